#pragma once
// Program 2210's work on one collection: the student searches of both tabs,
// the generation of ticked students' rows and the removal of their unpaid rows.

#include "app/ending.h"
#include "collection/generation.h"
#include "db/database.h"
#include "db/read.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p2210 {

// The optional conditions of a search, as typed (empty: no condition).
struct Conditions {
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_no_from, std_no_to;
    QString deposit;                // "轉帳", "臨櫃" or anything else (no condition)
    std::optional<QString> status;  // StsID of the chosen identity
};

// One listed student with the mark it was listed with.
struct Listed {
    QString std_id;
    qint64 grade = 0;
    QString grade_text;
    qint64 cls = 0;
    qint64 seat = 0;
    QString name;
    QString std_no;
    QString mark;  // Check_Box as stored
};

// The add tab: live students, none of whom has a locked payment row in the collection.
db::Read<QList<Listed>> search_to_add(const QDate& day, qint64 group, const Conditions& cond);
// The delete tab: students (deleted ones too) with an unpaid, unlocked, due payment row.
db::Read<QList<Listed>> search_to_remove(const QDate& day, qint64 group, const Conditions& cond);
db::Read<QList<Listed>> search_to_remove(db::Connection& c, const QDate& day, qint64 group, const Conditions& cond);

// How a generation ended: its box (the summary after rows were written, the
// written-off students with the refusal sentence, "無資料可產生", the engine's
// reason), nothing to show for no ticked student or no fee schedule, and
// `existing` where the replace question comes first.
struct [[nodiscard]] AddResult {
    app::Ending ending;
    bool existing = false;  // ticked students have rows there: ask, then run again with replace
    collection::Totals totals;
    db::Outcome outcome;
};

inline const QString kReplaceQuestion = QStringLiteral("有 學 生 資 料 已 有 記 錄 , 你 要 重 新 產 生 嗎?");
inline const QString kNothingToGenerate = QStringLiteral("無資料可產生");

// Generates the rows of the ticked students in the collection. Without `replace`
// it stops with `existing` when any of them already has a row there; with it their
// unpaid rows are replaced, unless one of them has a written-off row. A ticked
// student deleted or locked in the collection since the listing ends it unwritten, named.
AddResult add_students(const QDate& day, qint64 group, const QList<Listed>& ticked, bool all_counter, bool replace);

// Whether any payment of the collection is written off (its agency row marked).
db::Check written_off(db::Connection& c, const QDate& day, qint64 group);
inline const QString kWrittenOffGuard =
    QStringLiteral("此 日 期 群 組 已 有 人 銷 過 帳,") + QStringLiteral("\r\r") + QStringLiteral(" 不 能 刪 除 資 料");

// Deletes the ticked students' item rows and unpaid payment rows of the collection,
// and its agency row once no payment row is left; all or nothing. A payment no
// longer unpaid, unlocked and due as listed ends it unwritten, named.
app::Ending remove_students(db::Connection& c, const QDate& day, qint64 group, const QList<Listed>& ticked);

// List SQL of the window.
// Collections not written off: their dates, newest first, and their groups of one date.
inline const QString kOpenDatesSql =
    QStringLiteral("select distinct TranDay from KIV10_Agency where coalesce(PayStas, 0) = 0 order by TranDay desc");
inline const QString kOpenGroupsOfDaySql = QStringLiteral(
    "select distinct a.GrpID, coalesce(g.GrpName, '') from KIV10_Agency a left join KIV6_Group g on g.GrpID = a.GrpID "
    "where coalesce(a.PayStas, 0) = 0 and a.TranDay = ? order by 1");

}  // namespace kiv::p2210

namespace kiv::p2210 {
// Seats of a grade and class for the delete tab, deleted students included.
inline const QString kAllSeatsSql =
    QStringLiteral("select distinct SeatNo from KIV7_Student where Grade = ? and ClsID = ? order by SeatNo");
}  // namespace kiv::p2210
