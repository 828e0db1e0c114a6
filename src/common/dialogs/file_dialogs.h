#pragma once
// File and folder choosers behind one seam: a test sets the next answer
// instead of a dialog appearing. An empty answer means the user cancelled.
//
// One rule for every "..." of the suite: a file to be read must exist; a file
// to be written may be a new name.

#include <QString>

class QWidget;

namespace kiv::dialogs {

enum class FileUse {
    Read,              // an existing file
    Write,             // new or existing; the chooser asks before an existing file is replaced
    WriteProgramAsks,  // new or existing; the program itself asks before it replaces a file
};

QString choose_file(QWidget* parent, FileUse use, const QString& caption, const QString& dir, const QString& filter);
QString open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);  // Read
QString save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);  // Write
QString choose_folder(QWidget* parent, const QString& caption, const QString& dir);

namespace file_script {
void begin();
void end();
void queue(const QString& answer);  // "" answers as a cancel
// Answers still queued when the test ends: a chooser the test meant never opened.
QStringList faults();
// The folder the last dialog opened in, for tests of remembered folders.
QString last_dir();
// What the last file chooser was asked for; unset after a folder chooser or none.
bool asked_file();
FileUse last_use();
// The filter the last file chooser offered; its first entry is the one it opens on.
QString last_filter();
}  // namespace file_script

}  // namespace kiv::dialogs
