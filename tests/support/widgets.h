#pragma once
// Acting on a window as a user would: find controls by their objectName,
// type, press keys and click.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kiv::test {

template <typename T = QWidget>
T* find(QWidget* window, const QString& name) {
    T* w = window->findChild<T*>(name);
    if (!w && window->objectName() == name) w = qobject_cast<T*>(window);
    EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
    return w;
}

inline void focus(QWidget* w) {
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Types text of any script into the widget (QTest's own typing knows Latin-1 keys only).
inline void type_keys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void type(QWidget* w, const QString& text) {
    focus(w);
    type_keys(w, text);
}

inline void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, k, mods); }

inline void click(QWidget* window, const QString& button_name) {
    auto* b = find<QAbstractButton>(window, button_name);
    if (b) QTest::mouseClick(b, Qt::LeftButton);
}

inline QWidget* focused() { return QApplication::focusWidget(); }

// The window manager's close (title-bar close button, Alt+F4): a spontaneous close
// event, as the window system delivers it. Returns whether the window accepted it.
inline bool close_by_window_manager(QWidget* window) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(window, &e);
    QApplication::processEvents();
    return e.isAccepted();
}

// Runs one tick of every running timer of the open windows now, as if their
// intervals had passed, so no test waits on real time. Returns how many ran.
inline int run_timers() {
    int ran = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QTimer* t : top->findChildren<QTimer*>()) {
            if (!t->isActive() || t->objectName().isEmpty()) continue;  // the window's own, named timers
            QMetaObject::invokeMethod(t, "timeout");
            ++ran;
        }
    }
    return ran;
}

}  // namespace kiv::test
