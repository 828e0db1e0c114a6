#pragma once
// The export of all live students to a workbook, 2000 per run: the chunk
// number on the command line chooses which 2000.

#include "app/ending.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kiv::p6110 {

inline constexpr int kChunkSize = 2000;

// The number at the start of the command line (sign and decimals allowed); 0 when none.
double chunk_number(const QString& command_line);

// Positions 2000k + 1 and 2000k + 2000, each rounded half to even; false when
// either does not fit a 32-bit integer.
bool chunk_positions(double chunk, int* first, int* last);

// "kiv6110t" + (k + 1) as plain decimal text + ".xlsx".
QString workbook_name(double chunk);

// The fifteen headings of row 1.
const QStringList& headings();

// "並 沒 有 學 生 資 料" ... : shown when there is no live student.
QString no_student_text();

struct [[nodiscard]] ExportResult {
    // Saved: silent and written; abandoned: silent; otherwise the box to show (no student,
    // or the error box of a failure).
    app::Ending ending;
    QString path;  // the workbook written
    int written = 0;
};

// Called after every student read with position n and the total of live students;
// false abandons the export before anything is saved.
using Progress = std::function<bool(int n, int total)>;

// The outside program that Command1 starts, from the settings, and its one argument.
QString outside_program();
inline const QString kOutsideArgument = QStringLiteral("123");

// What stands in the way of starting `program` before it is tried: the box text when
// it is missing or no program file; empty when it may be started.
QString outside_program_problem(const QString& program);

// The box of a start that failed or of a file that is no program.
QString outside_start_failed_text(const QString& program);

// Writes chunk `chunk` of the live students, in StdID order, into the exchange
// folder of the root. Reads the database only.
ExportResult export_chunk(double chunk, const Progress& progress = {});

}  // namespace kiv::p6110
