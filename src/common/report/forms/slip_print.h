#pragma once
// The last step of a slip print run (programs 3500, 3600, 3900), inside the
// run's transaction: the small seal looked for, the layout set up afresh for
// the school row as the run sees it, and the pages printed (before the run
// commits) or previewed (after it). A cancelled print dialog ends silently and
// keeps nothing; a printer that will not start says so.

#include "report/forms/slip_setup.h"
#include "report/page.h"
#include "report/printed.h"
#include "slips/print_run.h"

#include <QString>
#include <QVariantMap>
#include <functional>

namespace kiv::report::forms {

// Where laid-out pages go: print answers done, cancelled (the clerk cancelled
// its dialog) or failed with the printer's reason; notify tells a small seal
// not found. A window's own is report::forms::window_output
// (report/window/output.h).
struct Output {
    // Asks for the printer before a run's transaction begins (`name`: the layout's,
    // for the PDF a dialog proposes), so print then asks nothing; false: the clerk
    // cancelled. Unset: print asks where it must.
    std::function<bool(const QString& name)> choose;
    std::function<Printed(const Document&)> print;
    std::function<void(const Document&)> preview;
    Notify notify;
};

struct SlipPrint {
    bool preview = false;
    Output output;
    QString name;                      // the layout's (a PDF's name where the printer box proposes one)
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2, as typed
    // Opens the run's layout and sets it up, or fails with why it cannot.
    std::function<db::Read<Report>(const SlipSetupContext&)> open;
    // The print row from the school row; unset: the school row itself (3500's
    // overlays blank the school name and account the clerk left unticked).
    std::function<QVariantMap(const QVariantMap& school)> print_row;
    // A layout that cannot be set up: the error box with its reason (3500's
    // overlays), or else "資料庫發生異常" and the reason in a plain box.
    bool open_failure_box = false;
};

// What a printed run returns after printing (the clerk cancelled: silent, and
// the run keeps nothing).
app::Ending print_ending(const std::function<Printed(const Document&)>& print, const Document& doc);

slips::FinishStep finish_slips(const SlipPrint& print);
// The printer asked for before the run's transaction (a print only): a cancelled
// question ends the run silently with nothing written.
slips::AskStep ask_slips(const SlipPrint& print);

}  // namespace kiv::report::forms
