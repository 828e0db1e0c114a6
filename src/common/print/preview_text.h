#pragma once
// The text the preview window shows of one page of a report: control
// sequences and tabs removed, lines without their line ends.

#include <QString>
#include <QStringList>

namespace kiv::print {

// Page 1 as the window reads it when it opens.
QStringList preview_first_page(const QString& file_text);
// Page n as the paging buttons read it (n = 1 reads page 1 the same way).
QStringList preview_page(const QString& file_text, int n);

}  // namespace kiv::print
