/*
 * Counts a text against a limit in bytes or characters, and ties that count to the change signals
 * of line edits and plain-text boxes. When limit_text shortens the text, hold_to_bytes writes the
 * result back; this fires textChanged again, and the second pass finds nothing to cut and ends the
 * chain.
 */
#include "ui/text_limit.h"

#include "text/big5.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace kiv::ui {

// In bytes with limit 4, "ab" and two double-byte characters count 1, 2, 4, 6: the fourth passes
// the limit and the first three are returned.
QString limit_text(QStringView text, int limit, LimitUnit unit) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int w = 1;
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            w = 2;
        else if (unit == LimitUnit::Bytes)
            w = c.isSurrogate() ? 2 : text::big5_width(c.unicode());
        else if (c.isLowSurrogate())
            w = 0;
        count += w;
        if (count > limit) {
            // The low half of a surrogate pair passed the limit, so its high half goes too.
            if (i > 0 && text.at(i).isLowSurrogate()) --i;
            return text.left(i).toString();
        }
    }
    return text.toString();
}

void hold_to_bytes(QLineEdit* field, int limit, LimitUnit unit, std::function<void()> on_change) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field, limit, unit, on_change](const QString& t) {
        if (on_change) on_change();
        const QString kept = limit_text(t, limit, unit);
        if (kept.size() != t.size()) {
            field->setText(kept);
            field->setCursorPosition(int(kept.size()));
        }
    });
}

void hold_to_bytes(QPlainTextEdit* box, int limit, LimitUnit unit, std::function<void()> on_change) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit, unit, on_change] {
        if (on_change) on_change();
        const QString t = box->toPlainText();
        const QString kept = limit_text(t, limit, unit);
        if (kept.size() != t.size()) {
            box->setPlainText(kept);
            QTextCursor c = box->textCursor();
            c.movePosition(QTextCursor::End);
            box->setTextCursor(c);
        }
    });
}

}  // namespace kiv::ui
