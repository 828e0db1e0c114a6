/*
 * Shows Qt's file and folder choosers, or takes their answers from a queue in one static state
 * while a test script is active. Each chooser first passes its caption to the open-write check,
 * then asks scripted(), and a QFileDialog appears only when no script is on. begin() replaces the
 * whole state, so answers are queued after it.
 */
#include "dialogs/file_dialogs.h"

#include "dialogs/open_write_check.h"

#include <QFileDialog>
#include <QQueue>

namespace kiv::dialogs {
namespace {
struct FileScript {
    bool active = false;
    QQueue<QString> answers;
    QString last_dir;
    bool asked_file = false;
    FileUse last_use = FileUse::Read;
    QString last_filter;
};
FileScript& state() {
    static FileScript s;
    return s;
}
// Returns true when the script answered (into *out).
bool scripted(const QString& dir, QString* out) {
    auto& s = state();
    if (!s.active) return false;
    s.last_dir = dir;
    // Only choose_file sets this again, so after a folder chooser asked_file() is false while
    // last_use() and last_filter() still hold the earlier file chooser's values.
    s.asked_file = false;
    *out = s.answers.isEmpty() ? QString() : s.answers.dequeue();
    // True even when the queue was empty: the caller then gets an empty string, which reads as a
    // cancel, and no real dialog blocks the test.
    return true;
}
}  // namespace

QString choose_file(QWidget* parent, FileUse use, const QString& caption, const QString& dir, const QString& filter) {
    check_no_open_write(caption);
    QString answer;
    if (scripted(dir, &answer)) {
        state().asked_file = true;
        state().last_use = use;
        state().last_filter = filter;
        return answer;
    }
    switch (use) {
        case FileUse::Read: return QFileDialog::getOpenFileName(parent, caption, dir, filter);
        case FileUse::Write: return QFileDialog::getSaveFileName(parent, caption, dir, filter);
        case FileUse::WriteProgramAsks:
            // Without this option the chooser would ask before replacing a file, and the program
            // would then ask a second time.
            return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    return {};
}

QString open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return choose_file(parent, FileUse::Read, caption, dir, filter);
}

QString save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return choose_file(parent, FileUse::Write, caption, dir, filter);
}

QString choose_folder(QWidget* parent, const QString& caption, const QString& dir) {
    check_no_open_write(caption);
    QString answer;
    if (scripted(dir, &answer)) return answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

namespace file_script {
void begin() {
    state() = FileScript{};
    state().active = true;
}
void end() { state() = FileScript{}; }
void queue(const QString& answer) { state().answers.enqueue(answer); }
QString last_dir() { return state().last_dir; }
bool asked_file() { return state().asked_file; }
FileUse last_use() { return state().last_use; }
QString last_filter() { return state().last_filter; }
QStringList faults() {
    QStringList out;
    // Reads the queue without draining it. end() empties the queue, so ask before that: with two
    // answers queued and one chooser opened, one fault comes back.
    for (const QString& answer : state().answers)
        out << QStringLiteral("file answer \"%1\" was queued but no chooser took it").arg(answer);
    return out;
}
}  // namespace file_script

}  // namespace kiv::dialogs
