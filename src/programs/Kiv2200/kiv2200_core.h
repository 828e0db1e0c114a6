#pragma once
// Program 2200's work on collections: the guards before a collection is
// replaced or deleted, the deletion, generation, re-dating and re-collection.
// Each confirm's deletion and operation run in one transaction, so a failure
// leaves the database as it was before the confirm.

#include "app/ending.h"
#include "collection/fees.h"
#include "collection/generation.h"
#include "db/database.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kiv::p2200 {

// Progress captions for the tab's running label; the window paints them.
using Progress = std::function<void(const QString& caption)>;

enum class Verdict {
    Go,          // no collection there yet: go on without a question
    Exists,      // an open collection is there: the overwrite question (the delete tab goes on)
    Locked,      // a row of it is locked
    WrittenOff,  // a payment of it is written off
    Failed,      // the database failed (outcome)
};

struct [[nodiscard]] GuardResult {
    Verdict verdict = Verdict::Go;
    db::Outcome outcome;
};

// The guard of the collection about to be replaced or deleted. `test_lock`: the
// generate and delete tabs refuse locked rows; re-dating and re-collecting onto a
// collection do not look at its locks.
GuardResult check_collection(const QDate& day, qint64 group, bool test_lock, const Progress& progress = {});

// What the guard refuses with, as the window tells it: the lock message of the
// generate or delete tab, and the written-off message with its tab's last line.
inline const QString kLockedGenerate = QStringLiteral("資 料 已 上 鎖,解 鎖 須 至 6800 程 式 更 正");
inline const QString kLockedDelete = QStringLiteral("資 料 已 上 鎖 , 解 鎖 請 至 6800 資 料 解 鎖 作 業 ");
QString written_off_text(bool delete_tab);

// The delete tab: the collection's item, payment and agency rows, all or none,
// only while its guard still lets it: the locks and the written-off mark are read
// again in the deletion's transaction. Go when deleted; Locked or WrittenOff when
// that came since the question (nothing deleted); Failed with the engine's reason.
GuardResult delete_collection(const QDate& day, qint64 group, const Progress& progress = {});

using collection::summary_text;
using collection::Totals;

struct [[nodiscard]] RunResult {
    Totals totals;
    // How the run ended: the summary when the collection was written, "無資料可產生"
    // or "查無資料" when nothing was found, silent when there was no source (or a
    // generation failed), else the failure's message.
    app::Ending ending = app::Ending::refusal(QString(), app::Ending::Box::None);
    db::Outcome outcome;       // why it failed
    QString statement;         // the statement built last when it failed
    bool in_deletion = false;  // the failure came from the deletion of the target collection
    QString null_column;       // a fee column read without value (the failure's cause)
};

// Messages of the window, shown as the outcome of a run.
inline const QString kNothingToGenerate = QStringLiteral("無資料可產生");
inline const QString kNothingFound = QStringLiteral("查無資料");
inline const QString kNoNetFees = QStringLiteral("新程式須網路郵局費用,套用日期無此費用");

struct GenerateInput {
    QDate day;
    qint64 group = 0;
    bool check_dl = false;  // Chk_DL: a counter deadline is required
};

// Each run below replaces the collection of its date and group only while the
// guard would still let it: its own transaction reads the locks (generation),
// the written-off mark and the paid payments again before it deletes anything,
// and what changed since the question refuses the whole run with the guard's
// text, nothing written.

// The generate tab: deletes the collection of that date and group, writes the item
// rows adjusted by identities, one payment row per live student (transfer, counter
// or nothing due) and the agency row with the school's fee table.
RunResult generate(const GenerateInput& in, const Progress& progress = {});

// The apply tab: the old collection's item rows under the new date, payment rows by
// the students' current way of paying and the school's current fee table.
RunResult redate(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress = {});

// The re-collect tab: the failed, unpaid transfers of the old collection under the
// new date as transfers again, with the old collection's fee snapshot.
RunResult recollect(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress = {});

// The group list of the generate tab: (GrpID, GrpName) of every group by GrpID.
inline const QString kGroupsSql = QStringLiteral("select distinct GrpID, GrpName from KIV6_Group order by 1");
// Groups of open collections, of one date when `day` is valid.
QString open_groups_sql(bool with_day);
// Groups that have a collection, shown as "GrpID:GrpName".
inline const QString kCollectedGroupsSql = QStringLiteral(
    "select distinct a.GrpID, trim(cast(a.GrpID as text)) || ':' || trim(coalesce(g.GrpName, '')) from KIV10_Agency a "
    "left join KIV6_Group g on g.GrpID = a.GrpID order by 1");
// Dates of the collections of one group, newest first.
inline const QString kGroupDatesSql =
    QStringLiteral("select distinct TranDay from KIV10_Agency where GrpID = ? order by TranDay desc");
// Whether the group list can be shown: failed, its description in the suite's words, when
// it could not be read or holds a row the list cannot show (more than 501 groups, a group without a name).
[[nodiscard]] db::Outcome check_group_list(db::Connection& c);

}  // namespace kiv::p2200
