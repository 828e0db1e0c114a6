/*
 * Holds line edits to two rules: a byte limit that cuts text at its end, and a character rule that
 * takes out what Big5 cannot hold. The limit hangs on textChanged, so text set from code is cut
 * too; the character rule hangs on textEdited and acts only on a user's edits. One
 * application-wide event filter ties a line edit to the character rule when it first gains the
 * focus.
 */
#include "ui/byte_limit.h"

#include "text/big5.h"

#include "dialogs/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kiv::ui {
namespace {

// The kept text, or the text itself when it fits.
QString limited(QString text, int bytes, bool* cut) {
    *cut = false;
    if (text.size() > bytes) {
        *cut = true;
        text.truncate(bytes);
    }
    // A character counts two bytes at most, so text of up to half the limit fits without counting:
    // with a limit of 5, two characters pass here and three are counted below.
    if (text.size() <= bytes / 2.0) return text;
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        count += text.at(i).isSurrogate() ? 2 : text::big5_width(text.at(i).unicode());
        // With a limit of 5, three two-byte characters count 2, 4, 6: the third is dropped and one
        // byte stays unused.
        if (count > bytes) {
            *cut = true;
            return text.left(i);
        }
    }
    return text;
}

}  // namespace

bool apply_byte_limit(QLineEdit* field, int bytes) {
    bool cut = false;
    const QString kept = limited(field->text(), bytes, &cut);
    if (cut) field->setText(kept);
    if (field->text().size() > bytes / 2.0) field->setCursorPosition(field->text().size());
    return cut;
}

void hold_to_bytes(QLineEdit* field, int bytes, std::function<void()> on_change) {
    // A cut sets the text and so enters this handler again; the inner pass finds nothing to cut,
    // which ends it. on_change then runs twice for that one edit, so it must bear repeating.
    QObject::connect(field, &QLineEdit::textChanged, field, [field, bytes, on_change] {
        apply_byte_limit(field, bytes);
        if (on_change) on_change();
    });
}

QString big5_refusal(QStringView text) {
    const qsizetype at = text::big5_unencodable(text);
    if (at < 0) return QString();
    const qsizetype units = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return QStringLiteral("「%1」無法以 Big5 儲存").arg(text.mid(at, units).toString());
}

QString big5_only(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    while (!text.isEmpty()) {
        const qsizetype at = text::big5_unencodable(text);
        if (at < 0) {
            kept += text;
            break;
        }
        kept += text.left(at);
        const qsizetype units = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        text = text.mid(at + units);
    }
    return kept;
}

// The caret is counted in the kept characters before it: with "a这b" and the caret at 2, only "a"
// remains on its left, so it goes to 1.
bool refuse_non_big5(QLineEdit* field) {
    const QString text = field->text();
    const QString message = big5_refusal(text);
    if (message.isEmpty()) return false;
    // The caret stays after what was typed before it.
    const int caret = int(big5_only(QStringView(text).left(field->cursorPosition())).size());
    field->setText(big5_only(text));
    field->setCursorPosition(caret);
    // Once the edit is over: a cell editor may close while the box is up.
    QTimer::singleShot(0, qApp, [message, window = QPointer<QWidget>(field->window())] { dialogs::inform(message, window); });
    return true;
}

namespace {

// Ties every line edit that takes the focus to the rule, once.
class Big5Fields : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->property(kTied).toBool()) {
                edit->setProperty(kTied, true);
                QObject::connect(edit, &QLineEdit::textEdited, edit, [e = QPointer<QLineEdit>(edit)] {
                    if (e) refuse_non_big5(e);
                });
            }
        }
        return false;
    }

private:
    static constexpr const char* kTied = "kiv_big5_only";
};

}  // namespace

void refuse_non_big5_everywhere() {
    // Clears itself when the application deletes the filter it owns, so a later application gets a
    // new one.
    static QPointer<Big5Fields> installed;
    if (installed || !qApp) return;
    installed = new Big5Fields(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace kiv::ui
