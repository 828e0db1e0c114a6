/*
 * Edits amount cells in a right-aligned line editor and screens typed characters through a rule
 * the caller supplies. The delegate remembers the editor it opened last, so commit() can write its
 * text from outside the event flow. The event filter handles clicks and Enter itself and passes
 * what it does not swallow to the base class.
 */
#include "amount_delegate.h"

#include "text/number.h"
#include "ui/key_set.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <limits>

namespace kiv1600 {

std::optional<qint64> leading_number(const QString& raw) {
    return kiv::text::leading_whole(raw, std::numeric_limits<qint32>::max());  // beyond what an amount column holds: none
}

// One leading sign and one point are allowed, but at least one digit is required: "-.5" passes,
// while "", "-", "." and "1.2.3" do not.
bool is_numeric(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9') {
            digits = true;
        } else if (t[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

AmountDelegate::AmountDelegate(QObject* parent, std::function<bool(const QString&, QChar)> accepts,
                               std::function<void()> on_enter)
    : QStyledItemDelegate(parent), accepts_(std::move(accepts)), on_enter_(std::move(on_enter)) {}

QWidget* AmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor_ = e;
    return e;
}

void AmountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(index.data(Qt::EditRole).toString());
    e->deselect();
    e->setCursorPosition(e->text().size());
}

void AmountDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the remembered editor clears the pointer, so destroying an older one late does not lose
    // a newer one.
    if (editor == editor_) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void AmountDelegate::commit() {
    // The editor stays open; without one this does nothing.
    if (editor_) emit commitData(editor_);
}

bool AmountDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* e = qobject_cast<QLineEdit*>(object);
    if (e && event->type() == QEvent::MouseButtonRelease && on_click) on_click();
    if (e && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            // The zero timer runs the movement from the event loop, after this key event has
            // finished with the closing editor.
            if (on_enter_) QTimer::singleShot(0, this, on_enter_);
            return true;
        }
        // Backspace always edits the amount.
        const QChar c = kiv::ui::typed_char(key);
        // Returning true swallows a refused character before the line edit sees it.
        if (!c.isNull() && c.unicode() != 8 && !accepts_(e->text(), c)) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace kiv1600
