/*
 * Carries a button press through the window's steps: run, then clear after a print, then store.
 * When steps_.waits is false, only run is called.
 */
#include "ui/print_buttons.h"

#include <QApplication>
#include <QPushButton>

namespace kiv::ui {

// Qt stacks override cursors: this pops the one press() pushed, and the destructor pushes another
// for press() to pop.
CursorAside::CursorAside() { QApplication::restoreOverrideCursor(); }
CursorAside::~CursorAside() { QApplication::setOverrideCursor(Qt::WaitCursor); }

PrintButtons::PrintButtons(QPushButton* print, QPushButton* preview, PrintSteps steps)
    : QObject(print), print_(print), preview_button_(preview), steps_(std::move(steps)) {
    connect(print, &QPushButton::clicked, this, [this] { press(false); });
    connect(preview, &QPushButton::clicked, this, [this] { press(true); });
}

void PrintButtons::press(bool preview) {
    preview_ = preview;
    // Reset before the run, since the run may call skip_store().
    skip_store_ = false;
    if (!steps_.waits) {
        if (steps_.run) steps_.run();
        return;
    }
    QPushButton* b = preview ? preview_button_ : print_;
    b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (steps_.run) steps_.run();
    if (!preview && steps_.clear) steps_.clear();
    QApplication::restoreOverrideCursor();
    b->setEnabled(true);
    if (steps_.store && !skip_store_) steps_.store();
}

}  // namespace kiv::ui
