#pragma once
// Test files for the post office, made from the transfer students without
// touching any collection: the test media file in the layout of the transfer
// media record with zero amounts (kind 1) and the data-check file of the
// passbook accounts for postal staff (kind 2), each with its per-medium parts.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/ending.h"
#include "postal/media_record.h"

namespace kiv::p1a00 {

inline constexpr qsizetype kPartBytes = 1166100;
inline const QString kPartPrefix = QStringLiteral("kiv1a00t");

enum class Kind { TestMedia = 1, DataCheck = 2, Backup = 3 };

// "post0001.dat", "vlmr-pay", "paybak.mdb".
QString file_name(Kind kind);
// A folder and a file name: a folder ending in a separator (a drive's top folder) is not doubled.
QString join_path(const QString& folder, const QString& name);

struct School {
    QString acctno, schid, stopid, girono, fee_girono;
};

struct Student {
    QString giro_no, off_no, acct_no, acct_id, grade, cls, seat, deposit, std_no;
};

// Kind 1: the 80-character trailer of the test file and of each of its parts.
QString test_trailer(const School& school, qint64 count, const QDate& today);

struct [[nodiscard]] Result {
    // Written (wrote set): the window copies the parts or shows the summary; otherwise the box to show.
    app::Ending ending;
    QString path;       // the whole file
    QStringList parts;  // the part files, in order
    QList<qint64> part_counts;
    qint64 lines = 0;  // detail lines written
};

// Writes the whole file (to medi when `to_medium`, else to `path`) and its parts.
Result generate(Kind kind, bool to_medium, const QString& path);

QString part_copied_text(qint64 count);
QString summary_text(qint64 lines);

// Removes the part files of medi when part 1 exists; silent, or the error box of one that stayed.
app::Ending kill_tmpfile();

}  // namespace kiv::p1a00
