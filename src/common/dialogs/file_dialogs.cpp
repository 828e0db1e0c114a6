#include "dialogs/file_dialogs.h"

#include <QFileDialog>
#include <QQueue>

namespace kiv::dialogs {
namespace {
struct FileScript {
    bool active = false;
    QQueue<QString> answers;
    QString last_dir;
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
    *out = s.answers.isEmpty() ? QString() : s.answers.dequeue();
    return true;
}
}  // namespace

QString open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    QString answer;
    if (scripted(dir, &answer)) return answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    QString answer;
    if (scripted(dir, &answer)) return answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString choose_folder(QWidget* parent, const QString& caption, const QString& dir) {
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
}  // namespace file_script

}  // namespace kiv::dialogs
