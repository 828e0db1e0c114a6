#pragma once
// Starting another program and ending this one, behind one seam: a test
// captures the start (program, arguments, environment) and the exit instead
// of spawning a process or leaving the test runner.

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kiv::dialogs {

struct StartRequest {
    QString program;  // full path of the file to run
    QStringList arguments;
    QProcessEnvironment environment;  // the full environment the process gets
};

// How a start went: under way, or not, with the platform's text.
struct [[nodiscard]] Started {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

// Starts without waiting.
Started start_detached(const StartRequest& request);

// Ends the process. Under the script it is recorded and the caller returns.
void exit_process(int code = 0);

// Opens a document or folder with the desktop's viewer (help pages, anomaly files).
bool open_document(const QString& path);

namespace process_script {
void begin();
void end();
bool active();
const QList<StartRequest>& started();
QStringList opened();
bool exited();
// The next start fails with this text.
void fail_next_start(const QString& error_text);
// The next document open fails.
void fail_next_open();
}  // namespace process_script

}  // namespace kiv::dialogs
