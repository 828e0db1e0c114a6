#include "dialogs/open_write_check.h"

#include "files/open_writes.h"

#include <QApplication>
#include <QFile>

namespace kiv::dialogs {
namespace {
std::function<void(const QString&)>& fault_hook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
}  // namespace

void set_open_write_fault(std::function<void(const QString&)> fault) { fault_hook() = std::move(fault); }

void check_no_open_write(const QString& dialog) {
    if (files::open_writes() == 0) return;
    const QString line = QStringLiteral("shown inside a write transaction: \"%1\"").arg(dialog);
    if (fault_hook()) {
        fault_hook()(line);
        return;
    }
    const QString log = qEnvironmentVariable(kOpenWriteLogVariable);
    if (log.isEmpty()) return;
    // A box may name a student: the note is the owner's alone, as every file with personal data.
    QFile file(log);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        file.write(line.toUtf8() + '\n');
}

void let_paint() {
    QApplication::processEvents(files::open_writes() > 0 ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

}  // namespace kiv::dialogs
