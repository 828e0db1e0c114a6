#pragma once
// Program 1800's work on identities: the pages of the identity grid (students
// against at most 20 identities), saving and deleting the students' identity
// links, and the per-class changes the special-identity register prints.

#include "db/database.h"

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
QList<Identity> all_identities(db::Outcome* out = nullptr);

// The identities of a page: at most 21 from `first_id` up, in id order; a 21st
// only tells that a next page exists.
struct IdentityPage {
    QList<Identity> identities;  // at most 20
    bool has_next = false;
    qint64 next_first = 0;  // the id that opens the next page
    db::Outcome outcome;
};
IdentityPage read_identity_page(qint64 first_id);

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

struct PageBuild {
    QList<GridRow> rows;
    db::Outcome outcome;
};
// The live students of the filter, ordered by grade, class and seat, each with
// its marks for the page's identities; also rewrites KIV1800_tmp in one transaction.
PageBuild build_page(const StudentFilter& filter, const QList<qint64>& page_ids);

// KIV1800_tmp as the grid shows it: StdID, Str_Grade, ClsID, SeatNo, StdName, Stsid1..n.
QList<QVariantList> work_rows(int page_size, db::Outcome* out = nullptr);

struct Link {
    QString std_id;
    qint64 sts_id = 0;
};
// Replaces the links of `students` to the page's identities by `links`, in one
// transaction; links to other identities and of other students stay.
db::Outcome save_page(const QStringList& students, const QList<qint64>& page_ids, const QList<Link>& links);

// Deletes every identity link of `students`, in one transaction.
db::Outcome delete_links(const QStringList& students);

// ---------------------------------------------------------------- register changes

enum class RuleKind { Waived, Percentage, AmountOff, Surcharge, None };

// The kind of an identity's rule on an item: the first of waived ("V" exactly),
// rate, amount off, surcharge that holds.
RuleKind rule_kind(const QString& allsub, qint64 reviserate, qint64 subamt, qint64 addamt);

// The signed change a rule gives an item of amount `amount`: negative a reduction.
qint64 change_of(RuleKind kind, qint64 value, qint64 amount);

}  // namespace kiv::p1800
