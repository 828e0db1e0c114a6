#include "dialogs/message_box.h"
#include "print/report_writer.h"

namespace kiv::print {

bool ReportWriter::finish() {
    QString error;
    if (write(&error)) return true;
    dialogs::error(QStringLiteral("錯誤:") + error);
    return false;
}

}  // namespace kiv::print
