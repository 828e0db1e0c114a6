/*
 * Composes the labels and notes of a receipt and stores receipt rows in the work table
 * KIV2800_tmp, to be read back in printing order. A caller clears the table, writes receipts and
 * filler rows, then reads them with composed(). The insert statement is built once from
 * column_names(), and write() lists its values in that same order, so a column added to one must
 * be added to the other at the same place.
 */
#include "slips/receipt_rows.h"

#include "slips/rows.h"

#include "text/big5.h"
#include "text/grades.h"

namespace kiv::slips {
namespace {

// A lone carriage return ends each line put in front of the school's note.
const QChar kCr(13);

// Texts are written as texts, an empty one included: a free slot's name is
// the empty text, not Null.
QVariant text_value(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Head "3" with name " A " gives "3(A)"; a blank name gives the head alone, without empty
// brackets.
QString bracketed(const QString& head, const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? head : head + QLatin1Char('(') + n + QLatin1Char(')');
}

}  // namespace

QString receipt_grade_label(qint64 grade, const QString& grade_name) {
    return bracketed(text::grade_chinese(QString::number(grade)), grade_name);
}

QString receipt_class_label(qint64 clsid, const QString& clsid_name) { return bracketed(QString::number(clsid), clsid_name); }

QString identity_line(const QStringList& names) {
    // Blank names are dropped before joining, so no stray commas appear: "A", " " and "B" come out
    // as "A,B" behind the heading.
    QStringList kept;
    for (const QString& n : names)
        if (!n.trimmed().isEmpty()) kept << n.trimmed();
    // Without names even the heading and its line end are left out, so the note gets no empty
    // line.
    if (kept.isEmpty()) return {};
    return QStringLiteral("身分別:") + kept.join(QLatin1Char(',')) + kCr;
}

QString receipt_note(qint64 fee, bool fee_line, const QString& identity, const QString& school_note) {
    QString note;
    // A fee of 15 gives a line with "15" between the two texts; a fee of 0 gives no line even when
    // fee_line asks for one.
    if (fee_line && fee > 0) note = QStringLiteral("另收手續費 ") + QString::number(fee) + QStringLiteral(" 元") + kCr;
    note += identity + school_note.trimmed();
    // The limit counts Big5 bytes, in which a Chinese character takes two. The cut falls at the
    // end, so the school's note is shortened before the identities or the fee line.
    return text::big5_left(note, kReceiptNoteBytes);
}

QStringList ReceiptWriter::column_names(ReceiptColumns columns) {
    QStringList names = {QStringLiteral("PayDay"), QStringLiteral("Grade"),  QStringLiteral("grade_name"),
                         QStringLiteral("Clsid"),  QStringLiteral("Seatno"), QStringLiteral("Stdname")};
    for (int i = 1; i <= kReceiptSlots; ++i) names << QStringLiteral("itemname%1").arg(i) << QStringLiteral("itemamt%1").arg(i);
    names << QStringLiteral("Totalamt") << QStringLiteral("TotamtName") << QStringLiteral("Memo1") << QStringLiteral("Clsid_name")
          << QStringLiteral("autonum");
    // The additional columns come after all the common ones, so the common part has the same
    // positions in both layouts.
    if (columns == ReceiptColumns::Itemized) {
        for (int i = kReceiptSlots + 1; i <= kItemizedSlots; ++i)
            names << QStringLiteral("itemname%1").arg(i) << QStringLiteral("itemamt%1").arg(i);
        names << QStringLiteral("Stotalamt1") << QStringLiteral("Stotalamt2") << QStringLiteral("StotalName1")
              << QStringLiteral("StotalName2");
    }
    return names;
}

ReceiptWriter::ReceiptWriter(db::Connection& c, ReceiptColumns columns)
    : c_(c), columns_(columns), sql_(insert_statement(QStringLiteral("KIV2800_tmp"), column_names(columns))) {}

db::Outcome ReceiptWriter::clear() { return db::exec(c_, QStringLiteral("delete from KIV2800_tmp")); }

db::Outcome ReceiptWriter::write(const ReceiptRow& r) {
    QVariantList v;
    v.reserve(71);
    // The values follow column_names() one for one; binding goes by position, so a swap here would
    // put a value in the wrong column without an error.
    v << r.payday << r.grade << text_value(r.grade_name) << r.clsid << r.seatno << text_value(r.stdname);
    // The arrays count from 0 and the column names from 1: itemname[0] is stored in itemname1.
    for (int i = 0; i < kReceiptSlots; ++i) v << text_value(r.itemname[i]) << r.itemamt[i];
    v << r.totalamt << text_value(r.totamt_name) << text_value(r.memo1) << text_value(r.clsid_name) << text_value(r.autonum);
    if (columns_ == ReceiptColumns::Itemized) {
        // Goes on where the first loop stopped, so no slot is written twice or skipped.
        for (int i = kReceiptSlots; i < kItemizedSlots; ++i) v << text_value(r.itemname[i]) << r.itemamt[i];
        v << r.stotalamt1 << r.stotalamt2 << r.stotal_name1 << r.stotal_name2;
    }
    return db::exec(c_, sql_, v);
}

db::Outcome ReceiptWriter::write_filler(qint64 grade, const QString& grade_label, qint64 clsid) {
    // Only the sorting columns and the grade label are filled; kFillerSeat takes the seat's place
    // and so decides where the row falls within its class.
    return db::exec(c_, QStringLiteral("insert into KIV2800_tmp (Grade, grade_name, Clsid, Seatno) values (?, ?, ?, ?)"),
                    {grade, grade_label, clsid, kFillerSeat});
}

QStringList ReceiptWriter::printed_columns(ReceiptColumns columns) {
    QStringList names = column_names(columns);
    // Whole names are compared, so grade_name and Clsid_name stay in the list.
    names.removeOne(QStringLiteral("Grade"));
    names.removeOne(QStringLiteral("Clsid"));
    return names;
}

db::Read<db::RowTable> ReceiptWriter::composed() const {
    // Grade and Clsid still order the rows although they are not selected. Columns in the result
    // are therefore placed as in printed_columns(), not as in column_names().
    return db::read_table(c_, QStringLiteral("select %1 from KIV2800_tmp order by Grade, Clsid, Seatno")
                                  .arg(printed_columns(columns_).join(QStringLiteral(", "))));
}

}  // namespace kiv::slips
