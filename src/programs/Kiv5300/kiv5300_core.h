#pragma once
// Program 5300: the payment detail listing of written-off collections, one
// line per student and collection with each fee item in a column of its own,
// class by class or merged, written to rep_5300.TXT.

#include "collection/payment_conditions.h"
#include "db/database.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p5300 {

// The selection as the window leaves it after its checks.
struct Selection : collection::PaymentConditions {
    std::optional<QStringList> groups, items;  // nullopt or empty: every one
};

struct DetailRow {
    QDate tranday;
    qint64 grpid = 0;
    QString grpname;
    qint64 grade = 0, clsid = 0, seat = 0;
    QString std_id, name;
    bool deleted = false;
    qint64 fee = 0;
    QString payway, acctid2, flow_number;
    QDate payday;
    QString grade_name, cls_name;
    qint64 itemid = 0;
    QString itemname;  // "代號" & id & "已刪除" for an item that is gone
    qint64 itemamt = 0;
};

// The fee items of each class of each collection, in item order.
struct HeadingRow {
    QDate tranday;
    qint64 grpid = 0, grade = 0, clsid = 0, itemid = 0;
    QString itemname;
};

}  // namespace kiv::p5300

// Their members move as bytes: lists of tens of thousands of rows grow in place.
Q_DECLARE_TYPEINFO(kiv::p5300::DetailRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(kiv::p5300::HeadingRow, Q_RELOCATABLE_TYPE);

namespace kiv::p5300 {

struct [[nodiscard]] Detail {
    QList<DetailRow> rows;
    QList<HeadingRow> headings;
    db::Outcome outcome;
};

// The rows of the selection in listing order, and their item headings.
Detail select_detail(db::Connection& c, const Selection& s);

// Writes rep_5300.TXT's lines and returns the page count.
int write_listing(print::ReportWriter& w, const Detail& d, bool merged, const QDate& today);

}  // namespace kiv::p5300
