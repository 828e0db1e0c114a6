#pragma once
// RAII guard that puts the message-box, file-dialog, process and printing seams
// under test control for the life of a test, and gives the clock back when it
// ends. A test that forgets printing never opens a print dialog or a preview:
// a fixed-layout print or preview is recorded, a text report's printer reads as cancelled.
//
// The script is strict: a question (a box with a choice) takes the next queued
// answer, an OK-only box takes none. When the guard ends, a question that found
// no answer, an answer a question did not expect, and an answer or file path
// still queued each fail the test with the box texts. A dialog shown while a
// write transaction is open fails the test at once, naming its text.

#include "app/clock.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "dialogs/process.h"
#include "print/print_module.h"
#include "report/window/printing.h"

#include <gtest/gtest.h>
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
        // A box or dialog shown while a write transaction is open holds every other program's save.
        dialogs::set_open_write_fault([](const QString& fault) { ADD_FAILURE() << "dialog script: " << fault.toStdString(); });
    }
    ~Scripted() {
        // A test stopped by a fatal failure left its later answers queued on purpose.
        if (!::testing::Test::HasFatalFailure()) {
            for (const QString& fault : dialogs::script::faults() + dialogs::file_script::faults())
                ADD_FAILURE() << "dialog script: " << fault.toStdString();
        }
        dialogs::script::end();
        dialogs::file_script::end();
        dialogs::process_script::end();
        report::print_script::end();
        print::set_printer_provider({});
        dialogs::set_open_write_fault({});
        app::clock::reset();
    }
    // For a test whose point is what the default buttons do: questions left without
    // a queued answer take their default button and are no fault.
    void answer_by_default() { dialogs::script::answer_by_default(); }

    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
};

}  // namespace kiv::test
