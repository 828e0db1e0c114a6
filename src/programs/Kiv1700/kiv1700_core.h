#pragma once
// Program 1700's class rosters: the repair that gives every live student's
// class its class row, the roster selection and the roster written into
// rep_1700.TXT, one table per class, 40 students a page.

#include "collection/student_texts.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kiv::p1700 {

inline constexpr int kPageRows = 40;

// Adds a class row (empty name) for every class a live student sits in that
// has none, all in one transaction.
db::Outcome add_missing_classes(db::Connection& c);

// The pay-kind filter of a pay-kind text: 0 transfer, -1 counter, 1 none.
int giro_filter(const QString& pay_kind);

// The roster inputs as typed (trimmed); empty texts give no condition.
struct RosterCriteria : collection::StudentCriteria {
    int giro = 1;  // giro_filter
};

struct RosterRow {
    int grade = 0;
    qint64 cls = 0;
    qint64 seat = 0;
    QString name;
    bool giro = false;  // true: pays at the counter only
    QString acct_id, deposit, giro_no, off_no, acct_no, acct_name, tel;
    QString grade_name, cls_name;
};

using Roster = db::Read<QList<RosterRow>>;
Roster select_roster(db::Connection& c, const RosterCriteria& criteria);

// The account as the roster shows it: giro "1234567-8", passbook
// "123456-7/123456-7" or either part alone; empty when incomplete.
QString account_text(const QString& deposit, const QString& giro_no, const QString& off_no, const QString& acct_no);

// Which optional columns are printed; unticked ones stay blank at their width.
struct RosterColumns {
    bool id = true;
    bool tel = true;
    bool account = true;
};

// Writes the roster; returns the pages written.
int write_roster(print::ReportWriter& w, const QList<RosterRow>& rows, const RosterColumns& columns, const QDate& today);

}  // namespace kiv::p1700
