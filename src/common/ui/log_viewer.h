#pragma once
// A read-only window showing an anomaly log as it was written (Big5), opened
// inside the program: a desktop editor may not read Big5, and no command line
// is built from the log's path.
//
// The log's lines are fixed-width records: each character stands on as many
// cells as it has Big5 bytes, so the columns line up as they do in the file.

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace kiv::ui {

// Opens the viewer on `path`; it closes on its own. Returns the window (named "log_viewer").
QWidget* show_log(const QString& path, QWidget* parent = nullptr);

// The width of one cell of the viewer's text (a single-byte character).
double log_cell_width(const QPlainTextEdit* view);

}  // namespace kiv::ui
