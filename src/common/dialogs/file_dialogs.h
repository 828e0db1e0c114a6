#pragma once
// File and folder choosers behind one seam: a test sets the next answer
// instead of a dialog appearing. An empty answer means the user cancelled.

#include <QString>

class QWidget;

namespace kiv::dialogs {

QString open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString choose_folder(QWidget* parent, const QString& caption, const QString& dir);

namespace file_script {
void begin();
void end();
void queue(const QString& answer);  // "" answers as a cancel
// The folder the last dialog opened in, for tests of remembered folders.
QString last_dir();
}  // namespace file_script

}  // namespace kiv::dialogs
