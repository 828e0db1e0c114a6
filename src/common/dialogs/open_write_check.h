#pragma once
// No dialog of the seam waits for a person while this process holds a write
// transaction: every other program's save would fail for as long as it is up.
// Each dialog asks here before it shows; the tests fail one that does not wait
// its turn, and the desktop cases have the real programs note it in a file.

#include <QString>
#include <functional>

namespace kiv::dialogs {

// Environment variable naming the file the real programs note such a dialog in.
inline constexpr char kOpenWriteLogVariable[] = "KIV_CHECK_DIALOG_IN_TRANSACTION";

// Called by every dialog of the seam with what it shows (the box's text, the chooser's caption).
void check_no_open_write(const QString& dialog);

// While set, a dialog shown inside a write transaction is reported to `fault`
// with its text (the test builds); unset, to the file the variable names, if any.
void set_open_write_fault(std::function<void(const QString&)> fault);

// A progress repaint: events are handled, but while a write transaction is open
// none from the keyboard or mouse, so no click starts another run inside it.
void let_paint();

}  // namespace kiv::dialogs
