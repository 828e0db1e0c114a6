/*
 * Turns written-off transfer payments into receipts: selects a row for each payment item, gathers
 * the neighbouring rows of a student into one receipt with its serial, and prints or previews the
 * result on the layout chosen. run() leads through these steps and answers with an ending and the
 * serial boxes to show. The transfers and the identities are selected with the same conditions, so
 * they cover the same students. compose() works in one transaction, so a failure, items that do
 * not fit or a payment changed meanwhile leave neither receipts nor new serials behind. The notes
 * functions stand apart from this path and load and store the school's texts for the notes tab.
 */
#include "kiv2800_core.h"
#include "app/sql_messages.h"
#include "slips/school_notes.h"

#include "kiv2800_layouts.h"
#include "report/forms/receipt_setup.h"
#include "report/forms/slip_print.h"
#include "report/report.h"
#include "report/school_row.h"
#include "slips/print_run.h"
#include "slips/receipt_rows.h"
#include "text/amounts.h"
#include "text/grades.h"

namespace kiv::p2800 {
namespace {

// The conditions of the selection and their bound values.
QString conditions(const Selection& s, QVariantList& params) {
    // params must receive its values in the order of the placeholders in the text. The debit date
    // therefore comes after the collection's conditions and before the student's, in both.
    QString w = slips::collection_conditions(s, params);
    if (s.payday) {
        w += QStringLiteral(" and p.PayDay = ?");
        params << *s.payday;
    }
    // A null status counts as 0, which is not written off, so such a payment gets no receipt.
    w += QStringLiteral(" and p.PayWay = '1' and coalesce(p.PayStas, 0) <> 0");
    // A null amount fails this comparison too, so leaving out zero items also leaves out those
    // without an amount.
    if (!s.zero_items) w += QStringLiteral(" and i.ItemAmt <> 0");
    return w + slips::student_conditions(s, params);
}

// The positions follow the column list in select_transfers; the two have to be changed together.
TransferRow transfer_row(const QVariantList& r) {
    TransferRow t;
    t.stdid = db::text(r.value(0));
    t.grade = db::number(r.value(1));
    t.clsid = db::number(r.value(2));
    t.seatno = db::number(r.value(3));
    t.stdname = db::text(r.value(4));
    t.fee = db::number(r.value(5));
    // Only the first ten characters, yyyy-mm-dd, are read, so a time behind the date does no harm.
    // An empty value leaves the date invalid.
    const QString payday = db::text(r.value(6));
    if (!payday.isEmpty()) t.payday = QDate::fromString(payday.left(10), Qt::ISODate);
    t.flow_number = db::text(r.value(7));
    t.itemid = db::number(r.value(8));
    t.itemamt = db::number(r.value(9));
    t.itemname = db::text(r.value(10));
    t.clsid_name = db::text(r.value(11));
    t.grade_name = db::text(r.value(12));
    // The serial once more, as the hex of its stored bytes. compose() compares this form when it
    // writes, so the test does not depend on how the text was decoded.
    t.flow_stored = db::text(r.value(13));
    return t;
}

// Compares the columns that select_transfers sorts by, which is what puts a student's items next
// to each other. It relies on grade, class and seat together naming one student.
bool same_student(const TransferRow& a, const TransferRow& b) {
    return a.grade == b.grade && a.clsid == b.clsid && a.seatno == b.seatno;
}

// An empty text is stored as null, not as an empty string.
QVariant null_if_empty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The texts every receipt of a student carries, whichever family.
struct StudentTexts {
    QString grade_label, class_label, name, note;
};

StudentTexts student_texts(const TransferRow& f, const ComposeInput& in) {
    StudentTexts t;
    t.grade_label = slips::receipt_grade_label(f.grade, f.grade_name);
    t.class_label = slips::receipt_class_label(f.clsid, f.clsid_name);
    t.name = f.stdname;
    // Without the option, or when no identities were read, the line is empty. A student missing
    // from the hash gives an empty list.
    const QString identity =
        in.show_identity && !in.identities.isEmpty() ? slips::identity_line(in.identities.value(f.stdid)) : QString();
    t.note = slips::receipt_note(f.fee, in.fee_line, identity, in.tran_note);
    return t;
}

// Sets only what both families share; items, totals and subtotals are added by standard_items or
// itemized_items.
slips::ReceiptRow base_row(const TransferRow& f, const StudentTexts& t, const QString& serial) {
    slips::ReceiptRow r;
    r.payday = f.payday;
    r.grade = f.grade;
    r.grade_name = t.grade_label;
    r.clsid = f.clsid;
    r.seatno = f.seatno;
    r.stdname = t.name;
    r.memo1 = t.note;
    r.clsid_name = t.class_label;
    r.autonum = serial;
    return r;
}

// Places the items of one student on a standard receipt; past 15 it answers
// why they do not fit (empty when placed).
QString standard_items(const QList<TransferRow>& rows, int begin, int end, slips::ReceiptRow& r) {
    // Tested before anything is placed, so no slot is written past the end. The text returned
    // makes compose() roll back the whole run.
    if (end - begin > slips::kReceiptSlots)
        return QStringLiteral("學生 %1 的收費項目超過 %2 項").arg(rows[begin].stdid).arg(slips::kReceiptSlots);
    qint64 total = 0;
    // Slots count from the student's first row: with begin 4 and end 7, rows 4, 5 and 6 go to
    // slots 0, 1 and 2.
    for (int i = begin; i < end; ++i) {
        r.itemname[i - begin] = rows[i].itemname;
        r.itemamt[i - begin] = rows[i].itemamt;
        total += rows[i].itemamt;
    }
    r.totalamt = total;
    r.totamt_name = text::amount_chinese(QString::number(total));
    return {};
}

// Places the items of one student in the two sections of an itemized receipt:
// ticked items from slot 15 on, the other listed ones from slot 1; an item
// not listed counts in the total only, and rows past the fifteenth in nothing.
// Answers why they do not fit (empty when placed).
QString itemized_items(const QList<TransferRow>& rows, int begin, int end, const ComposeInput& in, slips::ReceiptRow& r) {
    // Slots are counted from 0 here, and the second section starts halfway. For example, a listed
    // item of 100, a ticked one of 200 and an unlisted one of 50 give subtotals 100 and 200 and a
    // total of 350; the third takes no slot.
    int first = 0, second = slips::kItemizedSlots / 2;
    qint64 sub1 = 0, sub2 = 0, total = 0;
    for (int i = begin; i < end; ++i) {
        // This limit also bounds `first`, which has no check of its own.
        if (i - begin >= slips::kReceiptSlots) continue;
        const TransferRow& t = rows[i];
        // Because of these items the total can be more than the two subtotals together.
        if (!in.listed_items.contains(t.itemid)) {
            total += t.itemamt;
            continue;
        }
        int slot = 0;
        if (in.ticked_items.contains(t.itemid)) {
            if (second >= slips::kItemizedSlots)
                return QStringLiteral("學生 %1 的第二聯選印項目超過 %2 項").arg(t.stdid).arg(slips::kItemizedSlots / 2);
            slot = second++;
            sub2 += t.itemamt;
        } else {
            slot = first++;
            sub1 += t.itemamt;
        }
        total += t.itemamt;
        r.itemname[slot] = t.itemname;
        r.itemamt[slot] = t.itemamt;
    }
    r.totalamt = total;
    r.totamt_name = text::amount_chinese(QString::number(total));
    r.stotalamt1 = sub1;
    r.stotalamt2 = sub2;
    r.stotal_name1 = null_if_empty(text::amount_chinese(QString::number(sub1)));
    r.stotal_name2 = null_if_empty(text::amount_chinese(QString::number(sub2)));
    return {};
}

}  // namespace

db::Read<QList<QDate>> debit_dates(db::Connection& c, const QDate& tranday, qint64 grpid) {
    // A database that does not open is answered as a failed read, so the caller does not mistake
    // it for a collection without debit dates.
    if (!c.is_open()) return db::Read<QList<QDate>>::failed(db::open_failure(c));
    db::Outcome out;
    // Tests the same way and status as conditions() does, so the dates offered belong to payments
    // that the receipts can be printed for.
    const auto rows = db::select_rows(c,
                                      QStringLiteral("select distinct PayDay from KIV8_Payment where coalesce(PayStas, 0) <> 0"
                                                     " and TranDay = ? and GrpID = ? and PayWay = '1' and PayDay is not null"
                                                     " order by PayDay"),
                                      {tranday, grpid}, out);
    if (!out) return db::Read<QList<QDate>>::failed(out);
    QList<QDate> days;
    for (const QVariantList& r : rows) {
        const QDate d = QDate::fromString(db::text(r.value(0)).left(10), Qt::ISODate);
        // A stored value that is no date is passed over instead of being offered as an empty
        // entry.
        if (d.isValid()) days << d;
    }
    return days;
}

db::Read<QList<TransferRow>> select_transfers(db::Connection& c, const Selection& s) {
    QVariantList params;
    const QString where = conditions(s, params);
    // The left joins keep an item whose name, class name or grade name is gone; item 7 without its
    // row is then printed as "代號:7已刪除". The order is needed by compose(), which recognises a
    // student, and a new class, only between neighbouring rows.
    const QString sql =
        QStringLiteral(
            "select s.StdID, s.Grade, s.ClsID, s.SeatNo, s.StdName, p.Fee, p.PayDay, p.flow_number, i.ItemID, i.ItemAmt,"
            " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除'), c.ClsID_name, g.Grade_name, hex(p.flow_number)") +
        slips::kPaymentItemJoins +
        QStringLiteral(
            " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade g on g.Grade = s.Grade") +
        where + QStringLiteral(" order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, i.ItemID");
    db::Outcome out;
    const auto raw = db::select_rows(c, sql, params, out);
    if (!out) return db::Read<QList<TransferRow>>::failed(out);
    QList<TransferRow> rows;
    rows.reserve(raw.size());
    for (const QVariantList& r : raw) rows << transfer_row(r);
    return rows;
}

// Built from the same conditions as select_transfers. A condition added to only one of them would
// leave receipts without their identities.
db::Read<QHash<QString, QStringList>> select_identities(db::Connection& c, const Selection& s) {
    QVariantList params;
    const QString where = conditions(s, params);
    return slips::identity_names(c, where, params);
}

db::Read<Notes> load_notes(db::Connection& c) {
    if (!c.is_open()) return db::Read<Notes>::failed(db::open_failure(c));
    db::Outcome out;
    const auto rows =
        db::select(c, QStringLiteral("select Annual, Term, PayBasis, TranNote, Flow_abc from KIV2_School"), {}, out);
    if (!out) return db::Read<Notes>::failed(out);
    Notes n;
    // No school row is a successful read with found left false, so the caller can tell it apart
    // from a read that failed.
    if (rows.isEmpty()) return n;
    const QVariantMap& r = rows.first();
    n.found = true;
    n.annual = report::text_of(r, QStringLiteral("Annual"));
    n.term = report::text_of(r, QStringLiteral("Term"));
    n.pay_basis = report::text_of(r, QStringLiteral("PayBasis"));
    n.tran_note = report::text_of(r, QStringLiteral("TranNote"));
    n.flow_abc = report::text_of(r, QStringLiteral("Flow_abc"));
    // The whole row is kept because notes_record builds on it the record that a later store is
    // checked against.
    n.row = r;
    return n;
}

// Used for the record as loaded as well as for the store, so both sides name the same columns. The
// serial prefix is left out; save_flow_abc stores it on its own.
QVariantMap notes_columns(const Notes& n) {
    return {{QStringLiteral("Annual"), n.annual},
            {QStringLiteral("Term"), n.term},
            {QStringLiteral("PayBasis"), n.pay_basis},
            {QStringLiteral("TranNote"), n.tran_note}};
}

// The column names here have to be the keys that notes_columns gives.
db::LoadedRecord notes_record(const Notes& loaded, const Notes& shown) {
    return slips::school_record(loaded.row,
                                {{QStringLiteral("Annual"), QStringLiteral("空白表單年度")},
                                 {QStringLiteral("Term"), QStringLiteral("學期")},
                                 {QStringLiteral("PayBasis"), QStringLiteral("學費之公文依據")},
                                 {QStringLiteral("TranNote"), QStringLiteral("轉帳收據備註")}},
                                notes_columns(shown));
}

db::Guarded store_notes(db::Connection& c, const db::LoadedRecord& loaded, const Notes& n) {
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return db::write_changed(c, loaded, notes_columns(n));
}

db::Guarded save_flow_abc(db::Connection& c, const QString& loaded, const QString& prefix_box) {
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return slips::save_flow_abc(c, loaded, prefix_box);
}

// Two sections make sense only when each would get something. With 5 items listed, 0 or 5 ticked
// gives the standard receipt and 2 ticked the itemized one.
Family family_for(int ticked, int listed) { return ticked == 0 || ticked == listed ? Family::Standard : Family::Itemized; }

namespace {

// A row of the table below: 3 parts by 3 modes by 2 families make its 18 rows. A new value in one
// of these needs rows of its own, or layout_for answers with an empty name.
struct LayoutChoice {
    Parts parts;
    PrintMode mode;
    Family family;
    const char* layout;
};

// Each receipt form a run may print on, by its parts, mode and family.
constexpr LayoutChoice kLayoutChoices[] = {
    {Parts::One, PrintMode::Plain, Family::Standard, "Kiv2800R1"},
    {Parts::One, PrintMode::Blank, Family::Standard, "Kiv2800R2"},
    {Parts::One, PrintMode::Overlay, Family::Standard, "Kiv2800R3"},
    {Parts::Two, PrintMode::Plain, Family::Standard, "Kiv2800R4"},
    {Parts::Two, PrintMode::Blank, Family::Standard, "Kiv2800R5"},
    {Parts::Two, PrintMode::Overlay, Family::Standard, "Kiv2800R6"},
    {Parts::Three, PrintMode::Plain, Family::Standard, "Kiv2800R7"},
    {Parts::Three, PrintMode::Blank, Family::Standard, "Kiv2800R8"},
    {Parts::Three, PrintMode::Overlay, Family::Standard, "Kiv2800R9"},
    {Parts::One, PrintMode::Plain, Family::Itemized, "Kiv2800R10"},
    {Parts::One, PrintMode::Blank, Family::Itemized, "Kiv2800R20"},
    {Parts::One, PrintMode::Overlay, Family::Itemized, "Kiv2800R30"},
    {Parts::Two, PrintMode::Plain, Family::Itemized, "Kiv2800R40"},
    {Parts::Two, PrintMode::Blank, Family::Itemized, "Kiv2800R50"},
    {Parts::Two, PrintMode::Overlay, Family::Itemized, "Kiv2800R60"},
    {Parts::Three, PrintMode::Plain, Family::Itemized, "Kiv2800R70"},
    {Parts::Three, PrintMode::Blank, Family::Itemized, "Kiv2800R80"},
    {Parts::Three, PrintMode::Overlay, Family::Itemized, "Kiv2800R90"},
};

}  // namespace

QString layout_for(Parts parts, PrintMode mode, Family family) {
    for (const LayoutChoice& c : kLayoutChoices)
        if (c.parts == parts && c.mode == mode && c.family == family) return QLatin1String(c.layout);
    return {};  // every combination is listed
}

ComposeResult compose(db::Connection& c, const ComposeInput& in) {
    ComposeResult res;
    res.prefix_box = in.prefix_box;
    res.number_box = in.number_box;
    // Puts the result back to how it began: the boxes as they were passed in, no receipts and no
    // rows, because the serials counted so far were rolled back with everything else.
    auto ended = [&](const app::Ending& ending) {
        res.ending = ending;
        res.prefix_box = in.prefix_box;
        res.number_box = in.number_box;
        res.receipts = 0;
        res.composed.clear();
        return res;
    };
    const bool itemized = in.family == Family::Itemized;
    // A computer serial reads the counter again in the transaction and counts
    // from there, not from the boxes.
    slips::SerialRun serial(in.serial_mode, in.prefix_box, in.number_box);
    QString unplaced;     // a student whose items do not fit: the whole composition rolls back
    QStringList changed;  // students whose transfers changed since the selection: the same
    // A failed outcome from the function rolls everything back. The reasons for giving up are kept
    // in the two variables outside it, so they are still there to be told afterwards.
    const db::Outcome out = db::in_transaction(c, [&] {
        slips::ReceiptWriter writer(c, itemized ? slips::ReceiptColumns::Itemized : slips::ReceiptColumns::Standard);
        // The receipts of the run before are removed inside the transaction, so a run that fails
        // brings them back.
        db::Outcome o = writer.clear();
        if (!o) return o;
        // Only while the payment is still the written-off transfer it was
        // selected as, without a serial but the one it was read with.
        const QString store_serial = QStringLiteral(
            "update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ? and PayWay = '1'"
            " and coalesce(PayStas, 0) <> 0 and hex(flow_number) = ?");
        const bool fillers = !itemized && in.parts != Parts::Three;
        int class_count = 0;
        const QList<TransferRow>& rows = in.rows;
        for (int begin = 0; begin < rows.size();) {
            const TransferRow& f = rows[begin];
            // `end` is one past the student's last item. For seats 3, 3, 3, 4 the first receipt
            // takes rows 0 to 2 and the next begins at 3.
            int end = begin + 1;
            while (end < rows.size() && same_student(rows[end], f)) ++end;

            const StudentTexts texts = student_texts(f, in);
            slips::SerialRun::RowSerial sn;
            o = serial.next(c, f.flow_number, f.stdid, &sn);
            if (!o) return o;
            ++class_count;
            slips::ReceiptRow r = base_row(f, texts, sn.text);
            unplaced = itemized ? itemized_items(rows, begin, end, in, r) : standard_items(rows, begin, end, r);
            if (!unplaced.isEmpty()) return db::roll_back();
            o = writer.write(r);
            if (!o) return o;
            // Only a newly given serial is written to the payment; one it already had is printed
            // again unchanged.
            if (sn.is_new) {
                o = db::exec(c, store_serial, {sn.text, f.stdid, in.tranday, in.grpid, f.flow_stored});
                if (!o) return o;
                // No row updated means that the payment no longer is what was selected. The loop
                // goes on all the same, so the message can name every such student at once.
                if (o.rows_affected != 1) changed << slips::numbered_student(f.grade, f.clsid, f.seatno, f.stdname);
            }
            ++res.receipts;
            // A class of odd count on a sheet of two receipts leaves a half free:
            // the filler takes it, so the next class starts on a new sheet.
            if (end < rows.size() && (rows[end].grade != f.grade || rows[end].clsid != f.clsid)) {
                // A class of 3 receipts gets a filler as its fourth, while a class of 4 gets none.
                // The last class never gets one, as no class follows it.
                if (fillers && class_count % 2 == 1) {
                    o = writer.write_filler(f.grade, texts.grade_label, f.clsid);
                    if (!o) return o;
                }
                class_count = 0;
            }
            begin = end;
        }
        if (!changed.isEmpty()) return db::roll_back();
        // The composed rows are collected while the transaction is still open, so they are this
        // run's own and not those of another run that follows.
        return serial.close(
            c, [&] { return writer.composed(); }, res.composed);
    });
    // The two reasons of its own are tested before the database outcome, so the clerk reads which
    // students are concerned and not just the general message.
    if (!unplaced.isEmpty()) return ended(app::Ending::refusal(kInsertError + unplaced));
    if (!changed.isEmpty()) return ended(app::Ending::changed_since_listed(changed));
    if (!out) return ended(app::Ending::stopped(kInsertError, out));
    res.prefix_box = serial.prefix_box();
    res.number_box = serial.number_box();
    return res;
}

RunResult run(db::Connection& c, const RunInput& in, const Output& output) {
    RunResult res;
    res.prefix_box = in.prefix_box;
    res.number_box = in.number_box;
    // stop ends the run with a message of its own, stopped with a database outcome. Both return
    // the boxes as res holds them at that moment.
    auto stop = [&](const QString& message) {
        res.ending = app::Ending::refusal(message);
        return res;
    };
    auto stopped = [&](const db::Outcome& out) {
        res.ending = app::Ending::stopped(kDbError, out);
        return res;
    };
    if (!c.is_open()) return stopped(db::open_failure(c));
    const auto school_read = slips::school_row(c);
    if (!school_read) return stopped(school_read.outcome());
    std::optional<QVariantMap> school = *school_read;
    if (!school) return stop(kNoSchoolAtStart);

    const int ticked = int(in.ticked_items.size());
    // Decided from the counts alone. The same family goes to the layout and to compose(), since
    // the layout prints the columns that the composition fills.
    const Family family = family_for(ticked, int(in.listed_items.size()));
    res.layout = layout_for(in.parts, in.mode, family);
    report::forms::ReceiptContext cx;
    cx.tranday_text = in.tranday_text;
    cx.pay_date = in.pay_date;
    cx.band_title1 = in.band_title1;
    cx.band_title2 = in.band_title2;

    // Returns before a serial is prepared or a payment read, so printing the blank form changes
    // nothing in the database.
    if (in.mode == PrintMode::Blank) {
        // The pre-printed stock itself: the school row twice, no student.
        cx.school = school;
        const OpenedReceipt opened = open_receipt(res.layout, cx);
        if (!opened.report) return stop(kNoPrinter);
        if (!opened.inform.isEmpty() && output.inform) output.inform(opened.inform);
        const report::Document doc = opened.report->run({*school, *school});
        if (!in.preview) {
            res.ending = report::forms::print_ending(output.print, doc);
            return res;
        }
        if (output.preview) output.preview(doc, true);
        res.ending = app::Ending::silent();
        return res;
    }

    if (in.serial_mode == slips::SerialMode::Computer) {
        // Its own write, before the selection: an advanced prefix stays even
        // when nothing is selected afterwards.
        slips::SerialRun prep(in.serial_mode, in.prefix_box, in.number_box);
        const db::Outcome out = prep.prepare(c);
        if (!out) return stopped(out);
        res.prefix_box = prep.prefix_box();
        res.number_box = prep.number_box();
        if (output.serial_prepared) output.serial_prepared(res.prefix_box, res.number_box);
        // The school row is read again because preparing the serial may have changed the prefix in
        // it.
        const auto again = slips::school_row(c);
        if (!again) return stopped(again.outcome());
        school = *again;
        if (!school) return stop(kNoSchoolAfterSerial);
    }

    ComposeInput ci;
    const auto transfers = select_transfers(c, in.selection);
    if (!transfers) return stopped(transfers.outcome());
    ci.rows = *transfers;
    // Answered before compose(), which begins by clearing the stored receipts; an empty selection
    // therefore leaves those of the last run in place.
    if (ci.rows.isEmpty()) return stop(kNothingFound);
    if (in.show_identity) {
        const auto identities = select_identities(c, in.selection);
        if (!identities) return stopped(identities.outcome());
        ci.identities = *identities;
    }
    ci.show_identity = in.show_identity;
    ci.fee_line = in.fee_line;
    ci.parts = in.parts;
    ci.family = family;
    ci.serial_mode = in.serial_mode;
    // Taken from res and not from the input: with a computer serial they now hold what was
    // prepared, otherwise they are the boxes as typed.
    ci.prefix_box = res.prefix_box;
    ci.number_box = res.number_box;
    ci.listed_items = in.listed_items;
    ci.ticked_items = in.ticked_items;
    ci.tranday = in.selection.tranday;
    // The window refuses to print without a group, so the 0 is only for a caller that sets none.
    ci.grpid = in.selection.grpid.value_or(0);
    ci.tran_note = report::text_of(*school, QStringLiteral("TranNote"));
    const ComposeResult composed = compose(c, ci);
    if (!composed.ok()) {
        res.ending = composed.ending;
        return res;
    }
    // The composition is stored by now, so the boxes move on to the new serials even when opening
    // the layout or printing fails below.
    res.prefix_box = composed.prefix_box;
    res.number_box = composed.number_box;
    res.receipts = composed.receipts;

    // The receipts as this composition left them.
    const db::RowTable& receipts = composed.composed;
    if (receipts.isEmpty()) return stop(kNothingFound);
    const auto school_now = slips::school_row(c);
    if (!school_now) return stopped(school_now.outcome());
    cx.school = *school_now;
    const OpenedReceipt opened = open_receipt(res.layout, cx);
    if (!opened.report) return stop(kDbError);
    if (!opened.inform.isEmpty() && output.inform) output.inform(opened.inform);
    const report::Document doc = opened.report->run_table(receipts);
    if (!in.preview) {
        res.ending = report::forms::print_ending(output.print, doc);
        return res;
    }
    // The preview is modeless here, so this returns while it may still be open; the blank form
    // above is shown in a modal one.
    if (output.preview) output.preview(doc, false);
    res.ending = app::Ending::silent();
    return res;
}

}  // namespace kiv::p2800
