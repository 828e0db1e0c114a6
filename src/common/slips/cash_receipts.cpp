/*
 * Turns cash payments into numbered receipt rows. The select reads one row per payment item,
 * sorted by grade, class and seat; composing relies on that order, since it folds neighbouring
 * rows into one receipt. Composing writes the receipts and stores their new serials on the
 * payments in one transaction, and gives everything up if a payment has changed since it was
 * selected. The rest chooses the layout and reads or saves the school's note and serial prefix.
 */
#include "cash_receipts.h"
#include "slips/school_notes.h"

#include "db/text_cache.h"
#include "slips/receipt_rows.h"
#include "text/amounts.h"
#include "text/grades.h"

namespace kiv::slips {
// Reads the whole number at the front of a text: one optional sign, then ASCII digits up to the
// first other character. "-12a" gives -12, while "abc" and an empty text give 0. At most 15 digits
// are taken, which a qint64 always holds.
qint64 leading_value(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) negative = t.at(i++) == u'-';
    const int start = i;
    while (i < t.size() && i - start < 15 && t.at(i).unicode() < 128 && t.at(i).isDigit()) ++i;
    if (i == start) return 0;
    const qint64 v = t.mid(start, i - start).toLongLong();
    return negative ? -v : v;
}

CashSelection CashSelection::of(const Selection& s) {
    return {s.tranday, s.grade, s.cls_from, s.cls_to, s.seat_from, s.seat_to, s.name, s.std_from, s.std_to};
}

// Adds to the condition text and its parameters together, so call it at the point where its
// placeholders stand in the statement. The day is not passed on; the caller binds it.
void narrow_selection(const CashSelection& s, QString& w, QVariantList& params) {
    Selection students;
    students.grade = s.grade;
    students.cls_from = s.cls_from;
    students.cls_to = s.cls_to;
    students.seat_from = s.seat_from;
    students.seat_to = s.seat_to;
    students.name = s.name;
    students.std_from = s.std_from;
    students.std_to = s.std_to;
    w += student_conditions(students, params, {.number = leading_value});
}

db::Read<QList<CashReceiptItem>> select_cash_receipts(db::Connection& c, const CashReceiptInput& in) {
    QVariantList params{in.selection.day, in.group};
    QString where = QStringLiteral(" where p.TranDay = ? and p.GrpID = ? and p.PayWay = '3'");
    narrow_selection(in.selection, where, params);
    // This drops negative amounts as well as zeros.
    if (!in.zero_items) where += QStringLiteral(" and i.ItemAmt > 0");
    // An empty list means no limit by item. Otherwise each id gets its own placeholder, and its
    // value is bound rather than written into the SQL.
    if (!in.items.isEmpty()) {
        QStringList marks;
        for (qint64 id : in.items) {
            marks << QStringLiteral("?");
            params << id;
        }
        where += QStringLiteral(" and i.ItemID in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // An item deleted from the item table still prints: id 12 comes out as "代號:12已刪除". flow_stored
    // is the serial as hex, which composing later compares with the stored one to see whether the
    // payment was numbered meanwhile.
    const QString sql =
        QStringLiteral(
            "select s.StdID as StdID, s.Grade as Grade, s.ClsID as ClsID, s.SeatNo as SeatNo, s.StdName as StdName,"
            " p.PayDay as PayDay, p.flow_number as flow_number, i.ItemAmt as ItemAmt,"
            " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as itemname, c.ClsID_name as ClsID_name,"
            " g.Grade_name as Grade_name, hex(p.flow_number) as flow_stored") +
        kPaymentItemJoins +
        QStringLiteral(
            " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade g on g.Grade = s.Grade") +
        where + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, i.ItemID");
    // A payment's columns repeat on each of its items, and the items' names from
    // payment to payment: each text is decoded once while it repeats.
    db::TextCache ids(1), names(1), serials(1), items, classes, grades;
    QList<CashReceiptItem> rows;
    db::Rows q(c, sql, params);
    while (q.next()) {
        const db::RowView& r = q.view();
        CashReceiptItem x;
        x.stdid = ids.text(r, 0);
        x.grade = r.number(1);
        x.clsid = r.number(2);
        x.seatno = r.number(3);
        x.stdname = names.text(r, 4);
        x.payday = r.value(5);
        x.flow_number = serials.text(r, 6);
        x.itemamt = r.number(7);
        x.itemname = items.text(r, 8);
        x.clsid_name = classes.text(r, 9);
        x.grade_name = grades.text(r, 10);
        x.flow_stored = r.text(11);
        rows.push_back(std::move(x));
    }
    // The loop also stops when the query fails, so the outcome is checked here; a list cut short
    // must not pass for the full selection.
    if (!q.outcome()) return db::Read<QList<CashReceiptItem>>::failed(q.outcome());
    return rows;
}

CashComposeResult prepare_cash_serial(const CashReceiptInput& in) {
    CashComposeResult r;
    r.prefix_box = in.prefix_box;
    r.number_box = in.number_box;
    // Only a computer serial needs the database; in the other modes the boxes go back as they
    // came.
    if (in.serial != slips::SerialMode::Computer) return r;
    db::Connection c;
    if (!c.is_open()) {
        r.outcome = db::open_failure(c);
        return r;
    }
    slips::SerialRun serial(in.serial, in.prefix_box, in.number_box);
    r.outcome = db::in_transaction(c, [&] { return serial.prepare(c); });
    r.prefix_box = serial.prefix_box();
    r.number_box = serial.number_box();
    return r;
}

CashComposeResult compose_cash_receipts(const CashReceiptInput& in, const QList<CashReceiptItem>& rows, const QString& note) {
    CashComposeResult r;
    r.prefix_box = in.prefix_box;
    r.number_box = in.number_box;
    db::Connection c;
    if (!c.is_open()) {
        r.outcome = db::open_failure(c);
        return r;
    }
    // A computer serial reads the counter again in the transaction and counts
    // from there, not from the boxes the preparation filled.
    SerialRun serial(in.serial, in.prefix_box, in.number_box);
    const QString memo = note + QChar(13);
    // Only while the payment is still the cash payment it was selected as,
    // without a serial but the one it was read with.
    const QString store = QStringLiteral(
        "update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ? and PayWay = '3'"
        " and hex(flow_number) = ?");
    // Neighbouring rows with the same grade, class and seat make one receipt.
    const auto same_place = [](const CashReceiptItem& a, const CashReceiptItem& b) {
        return a.grade == b.grade && a.clsid == b.clsid && a.seatno == b.seatno;
    };
    int receipts = 0;
    r.outcome = db::in_transaction(c, [&] {
        ReceiptWriter writer(c, ReceiptColumns::Standard);
        db::Outcome out = writer.clear();
        if (!out) return out;
        int in_class = 0;
        qsizetype i = 0;
        while (i < rows.size()) {
            const CashReceiptItem& first = rows[i];
            ReceiptRow row;
            row.grade = first.grade;
            row.clsid = first.clsid;
            row.seatno = first.seatno;
            SerialRun::RowSerial sn;
            // Asked once for each receipt, with the serial found on its first row; the items that
            // follow share the answer.
            out = serial.next(c, first.flow_number, first.stdid, &sn);
            if (!out) return out;
            ++in_class;
            int slot = 0;
            // Rows beyond the slots are still stepped over: with 17 items, 15 are filled in and
            // two skipped. Leaving the loop early would start a second receipt for the same
            // student.
            for (; i < rows.size() && same_place(rows[i], first); ++i) {
                // Items past the fifteenth neither print nor count.
                if (slot >= kReceiptSlots) continue;
                row.itemname[slot] = rows[i].itemname;
                row.itemamt[slot] = rows[i].itemamt;
                row.totalamt += rows[i].itemamt;
                ++slot;
            }
            row.grade_name = receipt_grade_label(row.grade, first.grade_name);
            row.clsid_name = receipt_class_label(row.clsid, first.clsid_name);
            row.stdname = first.stdname;
            row.totamt_name = text::amount_chinese(QString::number(row.totalamt));
            row.memo1 = memo;
            row.payday = first.payday.isNull() ? QVariant() : first.payday;
            row.autonum = sn.text;
            out = writer.write(row);
            if (!out) return out;
            ++receipts;
            // A serial that is not new needs no update, so the payment is left untouched.
            if (sn.is_new) {
                out = db::exec(c, store, {sn.text, first.stdid, in.selection.day, in.group, first.flow_stored});
                if (!out) return out;
                // No match means the payment changed after the selection. The run carries on so
                // that every such student is collected, and the check after the loop then rolls it
                // all back.
                if (out.rows_affected != 1) r.changed << numbered_student(first.grade, first.clsid, first.seatno, first.stdname);
            }
            // Compares the next row with the receipt just written, so the last class gets no
            // filler. On two-part sheets a class of 3 receipts leaves half a sheet (3 % 2 = 1) and
            // gets one; a class of 4 does not.
            if (i < rows.size() && (rows[i].grade != row.grade || rows[i].clsid != row.clsid)) {
                // Two receipts to a sheet: the next class begins on a sheet of its own.
                if (!in.three_parts && in_class % 2 == 1) {
                    out = writer.write_filler(row.grade, row.grade_name, row.clsid);
                    if (!out) return out;
                }
                in_class = 0;
            }
        }
        if (!r.changed.isEmpty()) return db::roll_back();
        return serial.close(
            c, [&] { return writer.composed(); }, r.composed);
    });
    // The boxes move on only when the run succeeded; after a failure they keep the values passed
    // in. The list of changed students is kept either way, for the caller to tell.
    if (r.outcome) {
        r.prefix_box = serial.prefix_box();
        r.number_box = serial.number_box();
        r.receipts = receipts;
    } else {
        r.composed.clear();
    }
    return r;
}

// Any parts value but 1 and 2 takes the last layout of its mode, and any mode but 1 and 2 the
// plain set: 2 parts in mode 2 give Kiv4200R6, 3 parts in mode 0 give Kiv4200R7.
QString cash_receipt_layout(int parts, int mode) {
    if (mode == 1)
        return parts == 1 ? QStringLiteral("Kiv4200R2") : parts == 2 ? QStringLiteral("Kiv4200R5") : QStringLiteral("Kiv4200R8");
    if (parts == 1) return mode == 2 ? QStringLiteral("Kiv4200R3") : QStringLiteral("Kiv4200R1");
    if (parts == 2) return mode == 2 ? QStringLiteral("Kiv4200R6") : QStringLiteral("Kiv4200R4");
    return mode == 2 ? QStringLiteral("Kiv4200R9") : QStringLiteral("Kiv4200R7");
}

db::Read<SchoolRow> read_school() {
    db::Connection c;
    if (!c.is_open()) return db::Read<SchoolRow>::failed(db::open_failure(c));
    const auto row = school_row(c);
    if (!row) return db::Read<SchoolRow>::failed(row);
    SchoolRow s;
    // A missing school row is a successful read with found left false, so callers must check found
    // as well as the outcome.
    if (!*row) return s;
    s.found = true;
    s.row = **row;
    return s;
}

QString cash_note(const SchoolRow& s) { return db::text(school_column(s.row, QStringLiteral("CashNote"))).trimmed(); }

// The maps are joined by column name, so each must use the same key.
db::Guarded store_cash_note(const QVariant& loaded, const QString& shown, const QString& note, const QString& label) {
    const QString column = QStringLiteral("CashNote");
    return store_school_notes(school_record({{column, loaded}}, {{column, label}}, {{column, shown}}), {{column, note}});
}

db::Guarded store_flow_abc(const QString& loaded, const QString& prefix_box) {
    db::Connection c;
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return save_flow_abc(c, loaded, prefix_box);
}

}  // namespace kiv::slips
