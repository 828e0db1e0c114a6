/*
 * Turns an ending or a failed outcome into a message box. The list helpers wrap their outcome in
 * an Ending and pass through show_ending, so the cursor handling and the choice of icon stay in
 * one place.
 */
#include "frame/show_ending.h"

#include "dialogs/message_box.h"

#include <QApplication>

namespace kiv::frame {

namespace {
dialogs::Icon icon_of(app::Ending::Box box) {
    switch (box) {
        case app::Ending::Box::None:
        case app::Ending::Box::Plain: return dialogs::Icon::None;
        case app::Ending::Box::Information: return dialogs::Icon::Information;
        case app::Ending::Box::Warning: return dialogs::Icon::Warning;
        case app::Ending::Box::Critical: return dialogs::Icon::Critical;
    }
    return dialogs::Icon::None;
}
}  // namespace

void show_ending(const app::Ending& ending, QWidget* parent) {
    if (!ending.shows()) return;
    // Undoes one level of override cursor and does nothing when none is set. An ending without a
    // box returns above, leaving the cursor as it was.
    QApplication::restoreOverrideCursor();
    dialogs::show({.text = ending.text, .title = ending.title, .icon = icon_of(ending.box)}, parent);
}

void show_list_failure(const db::Outcome& failed, QWidget* parent) { show_ending(app::Ending::failure(failed), parent); }

bool list_filled(const db::Outcome& fill, QWidget* parent) {
    if (fill) return true;
    show_list_failure(fill, parent);
    return false;
}

}  // namespace kiv::frame
