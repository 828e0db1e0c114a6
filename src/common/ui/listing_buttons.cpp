#include "ui/listing_buttons.h"

#include "frame/frame.h"
#include "ui/build.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

namespace kiv::ui {

void ListingButtons::connect(QWidget* window, const std::function<void(bool preview)>& command,
                             const std::function<void()>& clear_fields) const {
    QObject::connect(print, &QPushButton::clicked, window, [command] { command(false); });
    QObject::connect(preview, &QPushButton::clicked, window, [command] { command(true); });
    QObject::connect(clear, &QPushButton::clicked, window, [clear_fields] { clear_fields(); });
    QObject::connect(exit, &QPushButton::clicked, window, [window] { frame::exit_button_handler(window, false); });
}

void ListingButtons::wait_while(const std::function<void()>& work) const {
    for (QPushButton* b : {print, preview, clear, exit}) b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work();
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {print, preview, clear, exit}) b->setEnabled(true);
}

ListingButtons listing_bar(QWidget* parent) {
    auto* bar = control<QGroupBox>(parent, "Frame2", 120, 7560, 11600, 900);
    ListingButtons b;
    b.print = button(bar, "Cmd_print", QStringLiteral("列印 P"), 480, 240, 1700, 500);
    b.preview = button(bar, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2760, 240, 1700, 500);
    b.clear = button(bar, "Cmd_clear", QStringLiteral("清除 X"), 4680, 240, 1700, 500);
    b.exit = button(bar, "Cmd_exit", QStringLiteral("離開 E"), 9120, 240, 1700, 500);
    return b;
}

}  // namespace kiv::ui
