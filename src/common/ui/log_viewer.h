#pragma once
// A read-only window showing an anomaly log as it was written (Big5), opened
// inside the program: a desktop editor may not read Big5, and no command line
// is built from the log's path.

#include <QString>

class QWidget;

namespace kiv::ui {

// Opens the viewer on `path`; it closes on its own. Returns the window (named "log_viewer").
QWidget* show_log(const QString& path, QWidget* parent = nullptr);

}  // namespace kiv::ui
