#pragma once
// Program 1800's work on identities: the pages of the identity grid (students
// against at most 20 identities), saving and deleting the students' identity
// links, and the per-class changes the special-identity register prints.

#include "app/ending.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::p1800 {

inline constexpr int kPageColumns = 20;  // identity columns of one grid page
inline constexpr int kPages = 51;        // pages 0 to 50 can be reached

struct Identity {
    qint64 id = 0;
    QString name;
};

// Every identity in the order the table holds them (the identity lists).
db::Read<QList<Identity>> all_identities(db::Connection& c);

// The identities of a page: at most 21 from `first_id` up, in id order; a 21st
// only tells that a next page exists.
struct [[nodiscard]] IdentityPage {
    QList<Identity> identities;  // at most 20
    bool has_next = false;
    qint64 next_first = 0;  // the id that opens the next page
    db::Outcome outcome;
};
IdentityPage read_identity_page(db::Connection& c, qint64 first_id);

// Which students a search lists: a grade above 0 limits to that grade, and a
// class of at least 1 limits further, but only together with a grade.
struct StudentFilter {
    int grade = 0;
    int cls = 0;
};
StudentFilter student_filter(const QString& grade_text, const QString& class_text);

struct GridRow {
    QString std_id;
    qint64 seat = 0;
    QString name;
    int grade = 0;
    qint64 cls = 0;
    QList<bool> marks;  // one per identity of the page
};

struct [[nodiscard]] PageBuild {
    QList<GridRow> rows;
    // The rows as the grid shows them: StdID, Str_Grade, ClsID, SeatNo, StdName, one
    // mark per identity of the page ("V" or Null), ordered by grade, class and seat.
    QList<QVariantList> shown;
    db::Outcome outcome;
};
// The live students of the filter, ordered by grade, class and seat, each with
// its marks for the page's identities, in one read: nothing is written, so a
// file that cannot be written lists too.
PageBuild build_page(db::Connection& c, const StudentFilter& filter, const QList<qint64>& page_ids);

struct Link {
    QString std_id;
    qint64 sts_id = 0;
};
// A page as it was listed: its students, how a box names them, and their links to
// the page's identities then. A save writes only while those links still stand.
struct ListedPage {
    QStringList students;
    QHash<QString, QString> labels;  // by student id: "3-2-5 王小明"
    QList<Link> links;
    QHash<qint64, QString> identity_names;  // by code, as the page's columns show them
};
// `shown`: the page's identities with their names, for a refusal naming one gone.
ListedPage listed_page(const PageBuild& built, const QList<qint64>& page_ids, const QList<Identity>& shown = {});

// Replaces the links of the listed students to the page's identities by `links`, in
// one transaction, for the students whose links `links` changes; links to other identities
// and of other students stay, whatever another program made them. A written student
// whose links to the page changed since the listing writes nothing and is named; one
// whose link could not be added, the student or the code deleted since, is named with
// what is gone ("3-2-5 王小明(身分別 2 清寒 已刪除)").
app::Ending save_page(db::Connection& c, const ListedPage& listed, const QList<qint64>& page_ids, const QList<Link>& links);
// The save's writes alone, without its guard, inside the caller's transaction: the students'
// links to the page deleted, a bounded number of students a statement, and `links` inserted,
// each while its student and code still stand; `gone` gets the links not written (the
// student deleted, or the code, since the listing), and the caller rolls back.
db::Outcome write_page_links(db::Connection& c, const QStringList& students, const QList<qint64>& page_ids,
                             const QList<Link>& links, QList<Link>& gone);

// Deletes every identity link of the listed students, in one transaction, under the
// same condition.
app::Ending delete_links(db::Connection& c, const ListedPage& listed, const QList<qint64>& page_ids);

// ---------------------------------------------------------------- register changes

enum class RuleKind { Waived, Percentage, AmountOff, Surcharge, None };

// The kind of an identity's rule on an item: the first of waived ("V" exactly),
// rate, amount off, surcharge that holds.
RuleKind rule_kind(const QString& allsub, qint64 reviserate, qint64 subamt, qint64 addamt);

// The signed change a rule gives an item of amount `amount`: negative a reduction.
qint64 change_of(RuleKind kind, double value, qint64 amount);

// What the register covers, as the register tab holds it.
struct RegisterCriteria {
    qint64 group = 0;
    QString grade, cls_from, cls_to;  // class condition (the change table and the students)
    QString seat_from, seat_to, name, no_from, no_to;
    bool all_identities = true;
    QList<qint64> chosen;  // ticked identity codes when not all
};

struct GroupItem {
    qint64 id = 0;
    QString name;
};

// How a register run ended: silent when done, "查無資料" when nothing was found,
// "錯誤:" with the engine's reason when a statement failed.
struct [[nodiscard]] ItemTable {
    QList<GroupItem> items;
    // Kiv1800_StsItem_tmp read back in the transaction that wrote it: Grade, ClsID,
    // StsID, ItemID, ItemAmt, in that order.
    QList<QVariantList> changes;
    app::Ending ending = app::Ending::silent();
};
// The change of every item of the group per class and identity (limited to
// `sts_ids` when not empty), rewritten into Kiv1800_StsItem_tmp and read back in
// one transaction; nothing found or a failure leaves the table as it was.
ItemTable select_cls_item(db::Connection& c, const RegisterCriteria& criteria, const QList<qint64>& sts_ids);

struct RegisterStudent {
    QString std_id;
    int grade = 0;
    QString cls;   // at least two digits
    QString seat;  // at least two digits
    QString name;
    QList<qint64> identities;     // ascending
    QList<qint64> item_identity;  // per item: the identity its change belongs to (0: none)
    QList<qint64> item_change;    // per item: that change
};

struct [[nodiscard]] RegisterData {
    QList<Identity> identities;  // the sections, ascending code
    QList<GroupItem> items;
    QList<RegisterStudent> students;
    app::Ending ending = app::Ending::silent();
};
// The register run after the window's checks: identities, change table, students,
// each item of a student given to the identity with the lowest change.
RegisterData load_register(db::Connection& c, const RegisterCriteria& criteria);

// Writes the register into `w` (one section per identity that has students);
// returns the number of pages begun.
int write_register(print::ReportWriter& w, const RegisterData& data, const QString& group_name, const QDate& today);

}  // namespace kiv::p1800
