#include "ui/grid_typing.h"

#include "dialogs/message_box.h"
#include "ui/byte_limit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace kiv::ui {

namespace {

// The key code a keyboard gives a character, for key rules that look at codes: a
// letter comes as its capital's key, any other character as its own code.
int key_code(const QString& typed) {
    const QList<uint> code = typed.toUcs4();
    return code.isEmpty() ? 0 : int(QChar::toUpper(code.first()));
}

}  // namespace

QString first_cell(const QString& clipboard) {
    qsizetype end = 0;
    while (end < clipboard.size() && clipboard.at(end) != u'\t' && clipboard.at(end) != u'\n' && clipboard.at(end) != u'\r')
        ++end;
    return clipboard.left(end).trimmed();
}

QList<QStringList> clipboard_fields(const QString& clipboard) {
    QString text = clipboard;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // a copied range ends with its line end
    QList<QStringList> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines << line.split(QLatin1Char('\t'));
    return lines;
}

bool several_fields(const QList<QStringList>& lines) {
    return lines.size() > 1 || (!lines.isEmpty() && lines.first().size() > 1);
}

QString quoted_field(const QString& text) {
    constexpr qsizetype kShown = 30;
    QString shown;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++characters) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (characters < kShown) {
            const char16_t u = text.at(i).unicode();
            // A control character would act on the box, or show as nothing.
            shown += (u < 32 || (u >= 127 && u < 160)) ? QStringLiteral("?") : text.mid(i, units);
        }
        i += units;
    }
    if (characters > kShown) shown += QStringLiteral("…(共 %1 字)").arg(characters);
    return shown;
}

namespace {

// What a check said, on one line of the box.
QString said_line(const QStringList& said) {
    QStringList lines;
    for (QString t : said)
        lines << t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    return lines.join(QStringLiteral(";"));
}

// A field of which the cell holds only a part: that part stays in the cell, so it
// is no field left out.
bool cut(const LeftOut& l) { return l.why == LeftOut::Why::Refused && !l.kept.isEmpty(); }

QString field_line(const LeftOut& l) {
    QString why;
    if (cut(l)) {
        // A cut to the cell's length and a character the cell does not take alike.
        why = QStringLiteral("已放入「%1」").arg(quoted_field(l.kept));
        if (!l.said.isEmpty()) why += QStringLiteral(";") + said_line(l.said);
    } else if (!l.said.isEmpty())
        why = said_line(l.said);
    else
        switch (l.why) {
            case LeftOut::Why::PastLastColumn: why = QStringLiteral("超過最後一欄"); break;
            case LeftOut::Why::PastLastRow: why = QStringLiteral("超過最後一列"); break;
            case LeftOut::Why::Refused:
            case LeftOut::Why::Noted: why = QStringLiteral("此欄不收"); break;
        }
    return QStringLiteral("\n第 %1 行第 %2 欄「%3」:%4").arg(l.line + 1).arg(l.field + 1).arg(quoted_field(l.text), why);
}

// The lines of `fields`, at most a screenful.
QString field_lines(const QList<const LeftOut*>& fields) {
    constexpr int kShown = 10;
    QString t;
    for (int i = 0; i < fields.size() && i < kShown; ++i) t += field_line(*fields.at(i));
    if (fields.size() > kShown) t += QStringLiteral("\n……另有 %1 欄").arg(fields.size() - kShown);
    return t;
}

}  // namespace

QString left_out_text(const QList<LeftOut>& left) {
    QList<const LeftOut*> out, part, noted;
    for (const LeftOut& l : left) (l.why == LeftOut::Why::Noted ? noted : cut(l) ? part : out).append(&l);
    QString t;
    const auto section = [&t](const QString& head, const QList<const LeftOut*>& fields) {
        if (fields.isEmpty()) return;
        if (!t.isEmpty()) t += QLatin1Char('\n');
        t += head.arg(fields.size()) + field_lines(fields);
    };
    section(QStringLiteral("貼上的資料有 %1 欄未能放入:"), out);
    section(QStringLiteral("貼上的資料有 %1 欄只放入一部分:"), part);
    section(QStringLiteral("已放入的資料有 %1 欄另有說明:"), noted);
    return t;
}

QList<LeftOut> paste_fields(const QList<QStringList>& lines, int row, int column, const PasteCells& cells) {
    QList<LeftOut> left;
    const auto rest = [&](int line, int from, LeftOut::Why why, QStringList said) {
        for (int f = from; f < lines.at(line).size(); ++f) {
            const QString t = lines.at(line).at(f).trimmed();
            if (!t.isEmpty()) left.append({line, f, t, why, {}, std::exchange(said, {})});
        }
    };
    // A cell's check tells the clerk in a box; one paste tells it all in its own box.
    dialogs::Gathered gathered;
    for (int i = 0; i < lines.size(); ++i) {
        const int r = row + i;
        const bool taken = cells.take_row(r);
        QStringList said = gathered.take();
        if (!taken) {
            rest(i, 0, LeftOut::Why::PastLastRow, said);
            for (int k = i + 1; k < lines.size(); ++k) rest(k, 0, LeftOut::Why::PastLastRow, {});
            break;
        }
        if (!said.isEmpty()) left.append({i, 0, lines.at(i).value(0).trimmed(), LeftOut::Why::Noted, {}, said});
        int c = column;
        for (int j = 0; j < lines.at(i).size(); ++j) {
            if (j > 0) c = cells.next_column(c);
            if (c < 0) {
                rest(i, j, LeftOut::Why::PastLastColumn, {});
                break;
            }
            const QString t = lines.at(i).at(j).trimmed();
            if (t.isEmpty()) continue;
            const QString took = cells.put(r, c, t);
            said = gathered.take();
            if (took != t)
                left.append({i, j, t, LeftOut::Why::Refused, took, said});
            else if (!said.isEmpty())
                left.append({i, j, t, LeftOut::Why::Noted, took, said});
        }
    }
    return left;
}

bool is_paste(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return key->matches(QKeySequence::Paste) || (mods == Qt::ControlModifier && key->key() == Qt::Key_V) ||
           (mods == Qt::ShiftModifier && key->key() == Qt::Key_Insert);
}

void type_into(QAbstractItemView* view, const OpenEditor& editor, const QString& text) {
    QString kept = text;
    const QString why = big5_refusal(text);
    if (!why.isEmpty()) {
        kept = big5_only(text);
        // After the typing, as for a typed character: the cell may close while the box is up.
        QTimer::singleShot(0, qApp, [why, window = QPointer<QWidget>(view->window())] { dialogs::inform(why, window); });
    }
    type_keys(view, editor, kept);
}

void type_keys(QAbstractItemView* view, const OpenEditor& editor, const QString& kept) {
    const QPointer<QAbstractItemView> grid(view);
    qsizetype typed_count = 0;
    for (qsizetype i = 0; i < kept.size() && grid && typed_count < kLongestCell; ++typed_count) {
        const qsizetype units = kept.at(i).isHighSurrogate() && i + 1 < kept.size() ? 2 : 1;
        const QString typed = kept.mid(i, units);
        i += units;
        const char16_t u = typed.at(0).unicode();
        if (u < 32 || u == 127) continue;  // tabs and line ends are keys, not characters of a cell
        QPointer<QWidget> target = editor();
        if (!target) target = grid.data();
        const int key = key_code(typed);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(target, &press);
        if (!target) continue;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(target, &release);
    }
}

void paste_into(QAbstractItemView* view, const OpenEditor& editor, QClipboard::Mode mode) {
    const QString text = first_cell(QGuiApplication::clipboard()->text(mode));
    if (!text.isEmpty()) type_into(view, editor, text);
}

bool editor_paste_event(QWidget* editor, QEvent* event, const std::function<void(QClipboard::Mode)>& paste) {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || edit->isReadOnly()) return false;
    if (event->type() == QEvent::ContextMenu) {
        // The editor's own menu, its Paste going the grid's way.
        QMenu* menu = edit->createStandardContextMenu();
        // The line editor's own Paste, known by its text in the language the editor speaks.
        const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* a : menu->actions()) {
            if (a->objectName() != QLatin1String("edit-paste") && !a->text().startsWith(caption)) continue;
            QObject::disconnect(a, nullptr, edit, nullptr);
            QObject::connect(a, &QAction::triggered, edit, [paste] { paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        paste(QClipboard::Selection);
        return true;
    }
    return false;
}

}  // namespace kiv::ui
