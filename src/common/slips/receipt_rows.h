#pragma once
// Receipt rows of KIV2800_tmp, the work table every filled receipt of the
// suite prints from: transfer receipts (standard and itemized) and the cash
// receipts, which write the standard columns. One row is one receipt; filler
// rows of seat 500 take the free half of a sheet so a class starts on a new one.

#include "db/database.h"
#include "db/read.h"
#include "db/row_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>

namespace kiv::slips {

inline constexpr int kReceiptSlots = 15;   // item slots of a standard receipt
inline constexpr int kItemizedSlots = 28;  // of an itemized one: 1-14 and 15-28
inline constexpr int kFillerSeat = 500;    // sorts after every seat of its class
inline constexpr int kReceiptNoteBytes = 255;

struct ReceiptRow {
    QVariant payday;  // a date, or null
    qint64 grade = 0;
    QString grade_name;  // the printed grade label
    qint64 clsid = 0;
    qint64 seatno = 0;
    QString stdname;
    std::array<QString, kItemizedSlots> itemname;  // a free slot has an empty name ...
    std::array<QVariant, kItemizedSlots> itemamt;  // ... and a null amount
    qint64 totalamt = 0;
    QString totamt_name;  // the total in capital numerals
    QString memo1;
    QString clsid_name;  // the printed class label
    QString autonum;
    // Itemized receipts only.
    qint64 stotalamt1 = 0, stotalamt2 = 0;
    QVariant stotal_name1, stotal_name2;  // null when the words are empty
};

// "三(忠班)": the grade in Chinese numerals, with the grade's display name
// in brackets when it has one.
QString receipt_grade_label(qint64 grade, const QString& grade_name);
// "2(仁)": the class number, with the class's display name when it has one.
QString receipt_class_label(qint64 clsid, const QString& clsid_name);
// "身分別:低收入戶,原住民" and a carriage return; empty when no name is given.
QString identity_line(const QStringList& names);
// The note block: the handling-fee line (when `fee_line` and the fee is above
// 0), the identity line, then the school's note, cut to 255 Big5 bytes.
QString receipt_note(qint64 fee, bool fee_line, const QString& identity, const QString& school_note);

enum class ReceiptColumns { Standard, Itemized };

// Writes receipt rows on one connection (inside the caller's transaction).
class ReceiptWriter {
public:
    ReceiptWriter(db::Connection& c, ReceiptColumns columns);
    // Empties the table: the first statement of every composition.
    db::Outcome clear();
    // A standard row names columns 1 to 41 (the itemized ones keep their
    // defaults); an itemized row all 71.
    db::Outcome write(const ReceiptRow& row);
    // The filler row after a class of odd count: grade, its label, class, seat 500.
    db::Outcome write_filler(qint64 grade, const QString& grade_label, qint64 clsid);

    static QStringList column_names(ReceiptColumns columns);
    // What the read-back takes, and the filler test reads: the columns written but
    // the grade and class numbers, which sort the rows; every column the family's
    // layouts print is among them.
    static QStringList printed_columns(ReceiptColumns columns);
    // The table's receipts as the layouts print them, by grade, class and seat.
    // Read inside the composing transaction: a composition of another window
    // committed after this one cannot put its receipts in this run's print.
    db::Read<db::RowTable> composed() const;

private:
    db::Connection& c_;
    ReceiptColumns columns_;
    QString sql_;
};

}  // namespace kiv::slips
