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
    const QPointer<QAbstractItemView> grid(view);
    for (qsizetype i = 0; i < kept.size() && grid;) {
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
