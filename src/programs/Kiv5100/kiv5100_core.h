#pragma once
// Program 5100: the student payment list of written-off collections, one
// line per payment with what was due, received, how and when, and the open
// state and failure code, with counts and sums per class (or of the whole
// list when classes are merged), written to rep_5100.TXT.

#include "collection/payment_conditions.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p5100 {

// A collection-date text as this window reads it: an 8-character text has a
// two-digit year ("94/09/01"), any other a three-digit one. nullopt when it
// names no day.
std::optional<QDate> read_date(const QString& text);

struct Selection : collection::PaymentConditions {
    std::optional<qint64> group;  // none: every group
};

struct PaymentRow {
    qint64 grade = 0, clsid = 0, seat = 0;
    QString name;
    bool deleted = false;
    QDate tranday;
    qint64 grpid = 0, payamt = 0, fee = 0;
    bool paid = false;
    QString payway, preway;
    QDate payday;
    QString failfac, unusual;
    std::optional<qint64> realamt;  // in hundredths
    QString grpname, grade_name, cls_name, acctid2;
};

using Payments = db::Read<QList<PaymentRow>>;
Payments select_payments(db::Connection& c, const Selection& s);

// What the page heads show besides the rows.
struct Heading {
    QString from_text, to_text;  // the collection dates as the lists show them
    QDate today;
};
// Writes rep_5100.TXT's lines and returns the page count.
int write_list(print::ReportWriter& w, const QList<PaymentRow>& rows, bool merged, const Heading& h);

}  // namespace kiv::p5100
