/*
 * Settles where the caret lands when a line edit is entered. An application-wide filter notes a
 * mouse entry at FocusIn and finishes it at the button's release through caret_after_click; for a
 * keyboard entry it queues the selection of a zeros-only value. CaretStartEdit::focusInEvent runs
 * after the filter has seen the event but before that queued call, so zeros still end up selected
 * there.
 */
#include "ui/caret_start.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace kiv::ui {

namespace {

bool zeros_only(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// The blank character of a field's mask ("999999-9;_" -> '_').
QChar mask_blank(const QLineEdit* field) {
    const QString mask = field->inputMask();
    const int semicolon = int(mask.lastIndexOf(QLatin1Char(';')));
    return semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QLatin1Char(' ');
}

}  // namespace

int caret_after_click(const QLineEdit* field) {
    if (field->hasSelectedText()) return -2;  // the user dragged a selection
    // With the mask "999999-9;_" a display of "123___-_" gives 3, its first blank; "123456-7" has
    // none left and gives -1.
    if (!field->inputMask().isEmpty()) {
        const int blank = int(field->displayText().indexOf(mask_blank(field)));
        return blank >= 0 ? blank : -1;
    }
    return zeros_only(field->text()) ? -1 : -2;
}

namespace {

class FieldEntryRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field) return false;
        switch (event->type()) {
            case QEvent::FocusIn: {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::MouseFocusReason) {
                    // The press that follows this event places the caret itself and would undo a
                    // selection made here.
                    clicked_in_ = field;  // placed when the click is over
                } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason ||
                           reason == Qt::ShortcutFocusReason) {
                    if (zeros_only(field->text()) && !field->isReadOnly()) {
                        // After the field's own entry handling (which may put the caret at the start).
                        QTimer::singleShot(0, field, [f = QPointer<QLineEdit>(field)] {
                            // The focus or the text may have changed by the time the queued call
                            // runs, so both are tested again.
                            if (f && f->hasFocus() && zeros_only(f->text())) f->selectAll();
                        });
                    }
                }
                break;
            }
            case QEvent::MouseButtonRelease:
                // Only the click that brought the focus is handled; later clicks in the focused
                // field find clicked_in_ null and keep the caret where they put it.
                if (clicked_in_ == field && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    clicked_in_ = nullptr;
                    const int at = caret_after_click(field);
                    if (at == -1)
                        field->selectAll();
                    else if (at >= 0)
                        field->setCursorPosition(at);
                }
                break;
            default: break;
        }
        return false;
    }

private:
    QPointer<QLineEdit> clicked_in_;
};

}  // namespace

void install_field_entry_rules() {
    static QPointer<FieldEntryRules> installed;
    if (installed || !qApp) return;
    installed = new FieldEntryRules(qApp);
    qApp->installEventFilter(installed);
}

void CaretStartEdit::focusInEvent(QFocusEvent* event) {
    // The base class goes first because it selects the whole text on a Tab entry; deselecting
    // before it would have no effect.
    QLineEdit::focusInEvent(event);
    const auto reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    deselect();
    setCursorPosition(0);
}

}  // namespace kiv::ui
