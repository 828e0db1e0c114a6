#pragma once
// Cash receipts: the selection of a collection's cash payments (one row per
// fee item) and their composition into KIV2800_tmp, one row per student with
// up to 15 items, the note, the payment date and the serial. Programs 4100 and
// 4200 print the same receipts from the same rows.

#include "db/database.h"
#include "db/guarded.h"
#include "slips/print_run.h"
#include "slips/serial.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace kiv::slips {

// The leading whole number of a typed text, as the old Val() read it ("12a" 12, "-3" -3, "" 0).
qint64 leading_value(const QString& text);

// What narrows a receipt run, as typed (already trimmed).
struct CashSelection {
    QDate day;
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_from, std_to;
    // The texts of a slip selection, its collection date the day.
    static CashSelection of(const Selection& s);
};

// The conditions of a selection over students `s`, appended to `where` with their values.
void narrow_selection(const CashSelection& s, QString& where, QVariantList& params);

struct CashReceiptInput {
    CashSelection selection;
    qint64 group = 0;
    bool zero_items = false;  // items of 0 or less print too
    QList<qint64> items;      // ticked item ids; empty: every item
    SerialMode serial = SerialMode::Typed;
    QString prefix_box, number_box;
    bool three_parts = false;  // one receipt a sheet: no filler rows
};

// One fee item of a cash payment, with its student and payment, as the receipts read it.
struct CashReceiptItem {
    QString stdid;
    qint64 grade = 0, clsid = 0, seatno = 0;
    QString stdname;
    QVariant payday;  // as stored; null when none
    QString flow_number;
    QString flow_stored;  // hex(flow_number): the guard compares the bytes stored
    qint64 itemamt = 0;
    QString itemname, clsid_name, grade_name;
};

// One row per item of each cash payment, by grade, class, seat, item.
db::Read<QList<CashReceiptItem>> select_cash_receipts(db::Connection& c, const CashReceiptInput& in);

struct [[nodiscard]] CashComposeResult {
    db::Outcome outcome;
    QString prefix_box, number_box;  // as the serial left them
    int receipts = 0;
    // The work table's rows as this run composed them, read back in its
    // transaction; what the receipts print from (empty when not composed).
    db::RowTable composed;
    // Refused: the students whose payments another program numbered or changed
    // after they were selected (numbered_student); nothing was written, and the
    // outcome is the deliberate rollback (db::rolled_back).
    QStringList changed;
};

// Computer serial preparation: the school's prefix and counter into the boxes,
// the prefix advanced past 99999; written to the school row at once.
CashComposeResult prepare_cash_serial(const CashReceiptInput& in);

// Empties KIV2800_tmp and writes the receipt rows, filler rows, new serials on
// the payments and the school's prefix and counter: all in one transaction,
// so a failure leaves rows, serials and counter as they were. A computer serial
// counts on from the counter as the transaction reads it; a payment takes its
// new serial only while it is still the cash payment of the collection without
// the serial it was selected with, else the whole run is refused (`changed`).
// The receipts are read back in the same transaction (`composed`).
CashComposeResult compose_cash_receipts(const CashReceiptInput& in, const QList<CashReceiptItem>& rows, const QString& cash_note);

// The layout of a print: parts 1..3 by print mode (0 plain, 1 blank form, 2 overlay).
QString cash_receipt_layout(int parts, int mode);

// The school row as the cash receipt windows hold it.
struct SchoolRow {
    bool found = false;
    QVariantMap row;  // every column, as read
};
// On a connection of its own.
db::Read<SchoolRow> read_school();
// The cash note, trimmed (Null as empty).
QString cash_note(const SchoolRow& s);
// Stores the cash note `note` over `loaded`, the note as the window read it
// (as stored); `shown`, what the box showed of it. Nothing when the box holds
// what it showed; refused, the note named as `label`, when another window
// stored another note since.
db::Guarded store_cash_note(const QVariant& loaded, const QString& shown, const QString& note, const QString& label);
// On a connection of its own: save_flow_abc.
db::Guarded store_flow_abc(const QString& loaded, const QString& prefix_box);

}  // namespace kiv::slips
