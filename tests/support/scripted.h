#pragma once
// RAII guard that puts the message-box, file-dialog and process seams under
// test control for the life of a test, and gives the clock back when it ends.

#include "app/clock.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"

namespace kiv::test {

class Scripted {
public:
    Scripted() {
        dialogs::script::begin();
        dialogs::file_script::begin();
        dialogs::process_script::begin();
    }
    ~Scripted() {
        dialogs::script::end();
        dialogs::file_script::end();
        dialogs::process_script::end();
        app::clock::reset();
    }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
};

}  // namespace kiv::test
