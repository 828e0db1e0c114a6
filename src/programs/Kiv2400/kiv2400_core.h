#pragma once
// The transfer media file of one collection: the lists the window offers, and
// the run that takes the open transfer payments, refuses a debit over the
// school's limit, merges the payments debited from one account, writes
// post0001.dat with its per-medium parts, stamps and locks the rows and keeps
// the file's check value.

#include "app/ending.h"
#include "db/database.h"
#include "db/read.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kiv::p2400 {

// A part holds detail lines up to this many bytes (CR LF not counted).
inline constexpr qsizetype kPartBytes = 1166100;
inline const QString kPartPrefix = QStringLiteral("kiv2400t");
inline const QString kMediaName = QStringLiteral("post0001.dat");

inline const QString kChooseDate = QStringLiteral("請 選 取 < 收 款 日 期 >");
inline const QString kNoData = QStringLiteral("查 無 資 料");
inline const QString kCopyFailed = QStringLiteral("製 作 檔 案 至 磁 片 失 敗");
inline const QString kMediaNotStored = QStringLiteral("轉帳資料已存檔(已鎖定),但媒體檔未能寫入:%1\n%2\n請重新製作媒體檔");

// ---- lists ---------------------------------------------------------------------

// The collection dates, newest first, as the date list shows them ("113/05/13", "99/12/31").
db::Read<QStringList> tranday_entries();
// The date of a list entry; nullopt for a text that is no date.
std::optional<QDate> entry_date(const QString& entry);

struct GroupEntry {
    QString id;
    QString text;  // id, three spaces (one-character id) or one space, then the name
};
// The groups of a date, by id.
db::Read<QList<GroupEntry>> group_entries(const QDate& date);
QString group_entry_text(const QString& id, const QString& name);

// ---- the run ---------------------------------------------------------------------

struct Request {
    QDate date;
    std::optional<int> group;  // the chosen group; unset: all groups of the list
    QList<int> list_groups;    // the ids of the group list, in list order
    int list_entries = 0;      // entries of the group list, the empty first one included
    bool to_medium = true;     // the parts go onto media; the file is medi/post0001.dat
    QString path;              // otherwise the file written
};

struct [[nodiscard]] Result {
    // Written (wrote set): the files are complete and the database committed; the
    // window copies the parts or shows the summary. Otherwise the box to show; written
    // and failed: the database committed but the media file could not take its place
    // (kMediaNotStored), so nothing is copied or marked made.
    app::Ending ending;

    QList<int> groups;      // the groups taken
    int group_number = -1;  // the chosen group, -1 for all groups
    QString media_path;
    QStringList parts;  // the part files, in order
    QList<qint64> part_counts;
    QList<qint64> part_amounts;
    qint64 count = 0;
    qint64 total = 0;
    qint64 merged_payments = 0;  // payments in merged lines beyond the first of each
    QString check_value;
};

// A yes/no question; true on Yes.
using Ask = std::function<bool(const QString& question)>;

// Runs the generation up to the files and the committed database side on `c`, which must hold
// no transaction. Questions go through `ask`.
Result generate(db::Connection& c, const Request& request, const Ask& ask);

// Marks the collections of the run as made, on the run's connection once its parts are out.
db::Outcome mark_made(db::Connection& c, const QDate& date, const QList<int>& groups);

// The closing box of a run to a file.
QString summary_text(const Result& r);
// The box after part i has been copied to its medium.
QString part_copied_text(const Result& r, int i);

// The part files of medi.
QString part_folder();
// Removes them; failed, with the file's reason, when one could not be removed.
[[nodiscard]] db::Outcome kill_tmpfile();

}  // namespace kiv::p2400
