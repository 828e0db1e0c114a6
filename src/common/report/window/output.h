#pragma once
// The window's side of a printed run: where its pages go (the default printer
// and the modal preview) and the box that tells a small seal not found. The
// run itself (report/forms) has no widgets and is handed these.

#include "report/forms/slip_print.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace kiv::report::forms {

// A box over the window.
Notify window_notify(QWidget* parent);

// A window's own output: the default printer, the modal preview with the
// wait cursor set aside while it shows, and the window's box.
Output window_output(QWidget* parent);

// The notices and slips whose rows the run has already written and read back
// (programs 2310 and 2900): the rows, the small seal looked for, the layout opened, and the
// pages printed or previewed with the wait cursor set aside.
struct RowsPrint {
    bool preview = false;
    QWidget* parent = nullptr;
    QVariantMap school;  // the small seal's path
    std::function<db::Read<Report>()> open;
    // What a layout that cannot be opened or a printer that fails says (a
    // cancelled print dialog says nothing).
    std::function<QString(const QString& error)> print_error;
};
app::Ending print_rows(const db::RowTable& rows, const RowsPrint& print);

}  // namespace kiv::report::forms
