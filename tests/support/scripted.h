#pragma once
// RAII guard that puts the message-box, file-dialog, process and printing seams
// under test control for the life of a test, and gives the clock back when it
// ends. A test that forgets printing never opens a print dialog or a preview:
// a fixed-layout print or preview is recorded, a text report's printer reads as cancelled.

#include "app/clock.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "print/print_module.h"
#include "report/printing.h"

#include <QPrinter>
#include <memory>

namespace kiv::test {

class Scripted {
public:
    Scripted() {
        dialogs::script::begin();
        dialogs::file_script::begin();
        dialogs::process_script::begin();
        report::print_script::begin();  // and the print dialog's seam
        print::set_printer_provider([](const print::PageSetup&) { return std::unique_ptr<QPrinter>(); });
    }
    ~Scripted() {
        dialogs::script::end();
        dialogs::file_script::end();
        dialogs::process_script::end();
        report::print_script::end();
        print::set_printer_provider({});
        app::clock::reset();
    }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
};

}  // namespace kiv::test
