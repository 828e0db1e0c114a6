/*
 * Runs a callback at a window's first show event, through an event filter the window owns.
 */
#include "ui/first_show.h"

#include <QEvent>
#include <QWidget>

namespace kiv::ui {

namespace {

class FirstShow : public QObject {
public:
    FirstShow(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && work_) {
            // Moved out and cleared before the call, so a show event raised by the work itself
            // does not run it again.
            auto work = std::move(work_);
            work_ = nullptr;
            work();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void on_first_show(QWidget* window, std::function<void()> work) {
    window->installEventFilter(new FirstShow(window, std::move(work)));
}

}  // namespace kiv::ui
