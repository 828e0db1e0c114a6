#pragma once
// Program 2710's listings after a write-off: the payment records that did not
// match (the anomaly listing) and the payments still open or failed (the
// unpaid listing), both written to rep_2710.TXT.

#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p2710 {

// The selection as the window leaves it after its checks.
struct Selection {
    QDate date_from;
    std::optional<QDate> date_to;  // none: date_from alone
    std::optional<qint64> grpid;   // none: every group
    QString grade, cls_from, cls_to, seat_from, seat_to, std_from, std_to;
    QString giro;  // "轉帳", "臨櫃" or anything else for both
    // The date texts the listing heads show.
    QString from_text, to_text;
};

struct Row {
    qint64 grade = 0, cls = 0, seat = 0;
    QString name;
    bool deleted = false;
    bool giro = false;
    QString deposit, acct_id, off_no, acct_no, giro_no;
    QDate tranday;
    qint64 grpid = 0;
    qint64 payamt = 0, fee = 0;
    QString preway, payway;
    QDate payday;
    std::optional<qint64> realamt;  // in hundredths
    QString unusual, fail_fac, acctid2, grpname;
};

using Rows = db::Read<QList<Row>>;

// The anomaly rows: not paid, something due, marked unequal.
Rows select_anomalies(db::Connection& c, const Selection& s);
// The open rows: not paid, something due, not marked unequal.
Rows select_unpaid(db::Connection& c, const Selection& s);

// The listings into `w`; each returns the page count for the print module.
int write_anomalies(print::ReportWriter& w, const QList<Row>& rows, const Selection& s, const QDate& today);
int write_unpaid(print::ReportWriter& w, const QList<Row>& rows, const Selection& s, const QDate& today);

// The legend under every page of the unpaid listing: the failure codes and their texts.
QStringList unpaid_legend();

}  // namespace kiv::p2710
