/*
 * Saves the report through write() and shows the user the reason when that fails.
 */
#include "frame/show_ending.h"
#include "print/report_writer.h"

namespace kiv::print {

bool ReportWriter::finish() {
    const db::Outcome written = write();
    if (written) return true;
    frame::show_ending(app::Ending::failed_with(written.description));
    return false;
}

}  // namespace kiv::print
