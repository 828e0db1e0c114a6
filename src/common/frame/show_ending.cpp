#include "frame/show_ending.h"

#include "dialogs/message_box.h"

#include <QApplication>

namespace kiv::app {

namespace {
dialogs::Icon icon_of(Ending::Box box) {
    switch (box) {
        case Ending::Box::None:
        case Ending::Box::Plain: return dialogs::Icon::None;
        case Ending::Box::Information: return dialogs::Icon::Information;
        case Ending::Box::Warning: return dialogs::Icon::Warning;
        case Ending::Box::Critical: return dialogs::Icon::Critical;
    }
    return dialogs::Icon::None;
}
}  // namespace

void show_ending(const Ending& ending, QWidget* parent) {
    if (!ending.shows()) return;
    QApplication::restoreOverrideCursor();
    dialogs::show({.text = ending.text, .title = ending.title, .icon = icon_of(ending.box)}, parent);
}

}  // namespace kiv::app
