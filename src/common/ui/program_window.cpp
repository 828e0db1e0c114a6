#include "ui/program_window.h"

#include <QCoreApplication>

namespace kiv::ui {

ProgramWindow::ProgramWindow(QWidget* parent, const ProgramWindowSetup& setup) : QWidget(parent) {
    init_program_window(this, setup.form);
    if (const auto& f = setup.frame)
        frame_ = program_frame(this, f->name, f->caption, f->program, f->place.x(), f->place.y(), f->place.width(),
                               f->place.height(), f->labels);
    // The key rules look at the window's controls when a key comes, so they may
    // be installed before the controls exist.
    if (setup.keys) install_form_keys(this, *setup.keys);
}

ProgramWindow::~ProgramWindow() {
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    disconnect_controls(this);
}

void ProgramWindow::watch_application_events() {
    if (watching_ || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(this);
    watching_ = true;
}

}  // namespace kiv::ui
