/*
 * Recognises key presses typed in one window from the events an event filter sees, and passes
 * plain Alt+letter presses to a callback.
 */
#include "ui/window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kiv::ui {

const QKeyEvent* window_key(const QWidget* window, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return nullptr;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (target != window && !window->isAncestorOf(target))) return nullptr;
    // A press travelling up from the focused control is ignored at the containers in between. The
    // window itself is accepted even without the focus.
    if (target != QApplication::focusWidget() && target != window) return nullptr;
    return static_cast<const QKeyEvent*>(event);
}

bool alt_letter(const QWidget* window, QObject* watched, QEvent* event, const std::function<void(int key)>& accelerator) {
    const QKeyEvent* key = window_key(window, watched, event);
    if (!key || !(key->modifiers() & Qt::AltModifier) || key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
    if (key->modifiers() == Qt::AltModifier) accelerator(key->key());
    return true;
}

}  // namespace kiv::ui
