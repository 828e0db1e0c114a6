#include "frame/show_ending.h"
#include "print/report_writer.h"

namespace kiv::print {

bool ReportWriter::finish() {
    QString error;
    if (write(&error)) return true;
    frame::show_ending(app::Ending::failed_with(error));
    return false;
}

}  // namespace kiv::print
