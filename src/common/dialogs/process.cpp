/*
 * Starts detached programs, ends this process and opens documents with the desktop's handler.
 * While a script is active the three calls only record what was asked in one static state, and a
 * queued failure makes the next start or open fail once.
 */
#include "dialogs/process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

namespace kiv::dialogs {
namespace {
struct ProcessScript {
    bool active = false;
    QList<StartRequest> started;
    QStringList opened;
    bool exited = false;
    QString fail_next;
    bool fail_next_open = false;
};
ProcessScript& state() {
    static ProcessScript s;
    return s;
}
}  // namespace

Started start_detached(const StartRequest& request) {
    auto& s = state();
    if (s.active) {
        // The text itself is the flag, so fail_next_start("") arms nothing. A failed start is not
        // added to started().
        if (!s.fail_next.isEmpty()) {
            const Started failed{false, s.fail_next};
            s.fail_next.clear();
            return failed;
        }
        s.started.append(request);
        return {};
    }
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setProcessEnvironment(request.environment);
    // The child reads end of file at once instead of sharing this process's input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) return {false, process.errorString()};
    return {};
}

void exit_process(int code) {
    auto& s = state();
    if (s.active) {
        // Under a script this call returns, so the caller's code after it does run; the exit code
        // is not kept.
        s.exited = true;
        return;
    }
    // Windows are already closed by the caller; leave without running the event loop again.
    std::exit(code);
}

bool open_document(const QString& path) {
    auto& s = state();
    if (s.active) {
        if (s.fail_next_open) {
            s.fail_next_open = false;
            return false;
        }
        s.opened << path;
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace process_script {
void begin() {
    state() = ProcessScript{};
    state().active = true;
}
void end() { state() = ProcessScript{}; }
bool active() { return state().active; }
// A reference into the shared state: begin() and end() empty the list it refers to.
const QList<StartRequest>& started() { return state().started; }
QStringList opened() { return state().opened; }
bool exited() { return state().exited; }
void fail_next_start(const QString& error_text) { state().fail_next = error_text; }
void fail_next_open() { state().fail_next_open = true; }
}  // namespace process_script

}  // namespace kiv::dialogs
