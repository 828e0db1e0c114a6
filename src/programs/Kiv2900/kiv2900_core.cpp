/*
 * Works on payments whose transfer failed: it writes notices about them, converts them, writes
 * counter slips for them, and edits the school row's texts and deadline that those prints use. The
 * notice, conversion and slip roads each pick their payments through conditions(), where a Take
 * value sets the difference, and each writes inside one transaction. Conversion moves a payment
 * from PreWay '1' to '2', which is what the first slip road selects, so it has to run before that
 * road. The updates repeat the state the selection saw, and one payment that has since changed
 * rolls the whole run back.
 */
#include "kiv2900_core.h"
#include "app/sql_messages.h"
#include "db/guarded.h"
#include "slips/school_notes.h"

#include "collection/fees.h"
#include "slips/rows.h"
#include "slips/serial.h"
#include "text/grades.h"

#include <optional>

namespace kiv::p2900 {
namespace {

using slips::kPaymentItemJoins;
using slips::school_column;
using slips::school_row;

// Pads to two digits: 5 gives 05 and 12 stays 12. A longer number is not cut.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Which failed payments a statement takes, beyond the collection and the selection.
enum class Take { Notices, Conversion, FirstRoad, SecondRoad };

// The text and params grow together: collection_conditions adds its values first and
// student_conditions last, so the placeholders match the list by position. The clauses between
// them carry no placeholder; one that did would have to append its value at the same point in the
// order.
QString conditions(const Selection& s, Take take, QVariantList& params) {
    QString w = slips::collection_conditions(s, params);
    w += QStringLiteral(" and coalesce(p.PayStas, 0) = 0 and coalesce(p.FailFac, '') <> ''");
    // '1' is a failed transfer that has not been converted, '2' is what convert_failed_transfers
    // writes. Notices sets no condition on PreWay and so takes both.
    if (take == Take::Conversion || take == Take::SecondRoad) w += QStringLiteral(" and p.PreWay = '1'");
    if (take == Take::FirstRoad) w += QStringLiteral(" and p.PreWay = '2'");
    if (take == Take::Notices || take == Take::FirstRoad) w += QStringLiteral(" and coalesce(s.Giro, 0) = 0");
    // Conversion keeps items of 0 or less even when zero_items is off, because it needs the
    // payment's whole sum: items of 500, 0 and -100 give 400. The other takes work item by item
    // and leave such items out unless asked for them.
    if (take != Take::Conversion && !s.zero_items) w += QStringLiteral(" and i.ItemAmt > 0");
    return w + slips::student_conditions(s, params);
}

// Item names as a read gives them, each made once: a whole item number finds
// the same item row every time, so its name is the same text on every row.
class ItemNames {
public:
    // A row whose id is not a whole number takes its text straight from the row and is not
    // remembered. For the others the text is made on the first row of the id, and later copies
    // share its data, as QString copies do. One instance must serve a single read with the same
    // two columns, or it would answer with names from another query.
    QString at(const db::RowView& v, int id_column, int name_column) {
        if (!v.whole(id_column)) return v.text(name_column);
        const qint64 id = v.number(id_column);
        auto it = names_.constFind(id);
        if (it == names_.constEnd()) it = names_.insert(id, v.text(name_column));
        return *it;
    }

private:
    QHash<qint64, QString> names_;
};

// Makes its own parameter list because conditions() appends to the list it is given; passing the
// caller's filled list would add each value twice. The caller must pass the same Take as for its
// main select, so that the names cover the same payments.
db::Read<QHash<QString, QStringList>> select_reasons(db::Connection& c, const Selection& s, Take take) {
    QVariantList params;
    const QString where = conditions(s, take, params);
    return slips::identity_names(c, where, params);
}

}  // namespace

// ---- Notes

db::Read<Notes> load_notes(db::Connection& c) {
    // With no school row this goes back as a successful read with found left unset, so the caller
    // can tell an absent row from a closed connection or a failed select, which both give a failed
    // read.
    Notes n;
    if (!c.is_open()) return db::Read<Notes>::failed(db::open_failure(c));
    const auto read = school_row(c);
    if (!read) return db::Read<Notes>::failed(read);
    const std::optional<QVariantMap>& row = *read;
    if (!row) return n;
    n.found = true;
    n.fail_note = db::text(school_column(*row, QStringLiteral("FailNote")));
    n.giro_note = db::text(school_column(*row, QStringLiteral("GiroNote")));
    // The first ten characters are the date part, so 2024-03-05T00:00:00 is read as 2024-03-05. A
    // null or unreadable value gives an invalid date and the three boxes stay empty, which
    // read_deadline takes as no deadline.
    const QDate d = QDate::fromString(school_column(*row, QStringLiteral("Deadline")).toString().left(10), Qt::ISODate);
    if (d.isValid()) {
        // The boxes hold the year less 1911: 2024-03-05 becomes 113, 03 and 05. read_deadline adds
        // the 1911 again, so the two must change together.
        n.year = QString::number(d.year() - 1911);
        n.month = two(d.month());
        n.day = two(d.day());
    }
    n.title = db::text(school_column(*row, QStringLiteral("Title_kiv")));
    n.second = db::text(school_column(*row, QStringLiteral("second_kiv")));
    n.third = db::text(school_column(*row, QStringLiteral("third_kiv")));
    const QVariant cvs = school_column(*row, QStringLiteral("IsUseCVS"));
    n.use_cvs = !cvs.isNull() && cvs.toLongLong() != 0;
    const QVariant abc = school_column(*row, QStringLiteral("Flow_abc"));
    n.flow_abc = abc.isNull() ? QString() : abc.toString();
    // The row is kept as read beside the formatted fields, because notes_record starts from the
    // stored values and not from the texts made here.
    n.row = *row;
    return n;
}

// The result has three forms: no date and no error when all boxes are blank, an error without a
// date, or a date without an error. The caller can so tell a deadline that was cleared from one
// that was typed wrongly. Month or day without a year counts as a wrong year.
DeadlineEntry read_deadline(const QString& year, const QString& month, const QString& day) {
    const QString y = year.trimmed(), m = month.trimmed(), d = day.trimmed();
    if (y.isEmpty() && m.isEmpty() && d.isEmpty()) return {};
    if (y.isEmpty()) return {std::nullopt, kYearWrong};
    const qint64 roc = slips::leading_digits(y);
    // 80 to 150 stand for 1991 to 2061. The range is tested on the 64-bit value, before the cast
    // to int below, so a very large number is refused here and cannot be cut down to one that
    // looks valid.
    if (roc < 80 || roc > 150) return {std::nullopt, kYearWrong};
    bool mok = false, dok = false;
    const int mm = m.toInt(&mok), dd = d.toInt(&dok);
    // A month or day that is not a number becomes 0, which QDate does not accept, so the one
    // isValid test covers letters, blanks and impossible days. 113, 2, 29 gives 2024-02-29, while
    // 112, 2, 29 is refused because 2023 has no such day.
    const QDate date(int(roc) + 1911, mok ? mm : 0, dok ? dd : 0);
    if (!date.isValid()) return {std::nullopt, kDateWrong};
    return {date, {}};
}

// A missing deadline is stored as a null value under its key, so that clearing the boxes is a
// change to the column and not a column left out. The keys are the same six columns that
// notes_record lists; adding one here means adding it there too.
QVariantMap notes_columns(const Notes& n, const std::optional<QDate>& deadline) {
    return {{QStringLiteral("FailNote"), n.fail_note},
            {QStringLiteral("GiroNote"), n.giro_note},
            {QStringLiteral("Deadline"), deadline ? QVariant(*deadline) : QVariant()},
            {QStringLiteral("Title_kiv"), n.title},
            {QStringLiteral("second_kiv"), n.second},
            {QStringLiteral("third_kiv"), n.third}};
}

// Brings together the row as load_notes read it, the values as they were shown, and a caption for
// each of the six columns. The record goes to save_notes as the loaded state, next to the new
// values that notes_columns makes.
db::LoadedRecord notes_record(const Notes& loaded, const QVariantMap& shown) {
    return slips::school_record(loaded.row,
                                {{QStringLiteral("FailNote"), QStringLiteral("轉帳不成功通知單備註")},
                                 {QStringLiteral("GiroNote"), QStringLiteral("臨櫃存款單備註")},
                                 {QStringLiteral("Deadline"), QStringLiteral("收款截止日期")},
                                 {QStringLiteral("Title_kiv"), QStringLiteral("收據聯標題")},
                                 {QStringLiteral("second_kiv"), QStringLiteral("第二聯")},
                                 {QStringLiteral("third_kiv"), QStringLiteral("第三聯")}},
                                shown);
}

db::Guarded save_notes(db::Connection& c, const db::LoadedRecord& loaded, const QVariantMap& now) {
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return db::write_changed(c, loaded, now);
}

// ---- Report choice

QString report_for(ReportKind kind, bool split, bool use_cvs) {
    // A notice depends on split alone, a slip on both flags: an overprint slip with use_cvs is
    // Kiv2900R9 when split and Kiv2900R7 when not. There is no default label, so a compiler can
    // warn about a ReportKind added without a case; the empty name after the switch is for a value
    // outside the enum.
    switch (kind) {
        case ReportKind::Notice: return split ? QStringLiteral("Kiv2900R50") : QStringLiteral("Kiv2900R5");
        case ReportKind::Slip:
            if (split) return use_cvs ? QStringLiteral("Kiv2900R2") : QStringLiteral("Kiv2900R4");
            return use_cvs ? QStringLiteral("Kiv2900R3") : QStringLiteral("Kiv2900R1");
        case ReportKind::SlipOverprint:
            if (split) return use_cvs ? QStringLiteral("Kiv2900R9") : QStringLiteral("Kiv2900R8");
            return use_cvs ? QStringLiteral("Kiv2900R7") : QStringLiteral("Kiv2900R6");
    }
    return {};
}

// ---- Failure notices

FlowResult write_failure_notices(db::Connection& c, const NoticeInput& in) {
    // The steps run from reads to writes: the school row, the first selected row, the reasons,
    // then the transaction. ready is set to true at the very end, so each earlier return has its
    // message as its result.
    FlowResult r;
    const auto school = slips::print_school(c, kDbError, kNoSchoolNotice);
    if (!school) {
        r.message = school.outcome().description;
        return r;
    }
    db::Outcome out;
    r.school = *school;

    QVariantList params;
    const QString where = conditions(in.selection, Take::Notices, params);
    db::Rows rows(c,
                  QStringLiteral("select s.StdID, s.Grade, s.ClsID, s.SeatNo, p.GrpID, g.Grade_name, k.ClsID_name,"
                                 " s.StdName, s.Deposit, s.OffNo, s.AcctNo, s.GiroNo, s.AcctID, p.TranDay, p.Fee,"
                                 " i.ItemID, i.ItemAmt, coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除')") +
                      kPaymentItemJoins +
                      QStringLiteral(" left join KIV4_Item t on t.ItemID = i.ItemID"
                                     " left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
                                     " left join KIV15_Grade g on g.Grade = s.Grade") +
                      where + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, i.ItemID, p.GrpID"),
                  params);
    // Each notice is built and written as its rows come, so the selection is never
    // held whole; an empty one ends here, before anything waits for the write lock.
    if (!rows.next()) {
        // next() gives false both when there are no rows and when the read failed, so the outcome
        // has to be asked which of the two it was before the user is told that nothing was found.
        out = rows.outcome();
        r.message = out ? kNothingFound : app::lead_with(kDbError, app::outcome_words(out));
        return r;
    }

    slips::NoticeOptions o =
        in.options(QStringLiteral("減免事由:"), 400, db::text(school_column(*school, QStringLiteral("FailNote"))));
    if (!in.hide_reasons) {
        // The reasons must be in the options before the writer is made, because the options are
        // moved into it.
        auto reasons = select_reasons(c, in.selection, Take::Notices);
        if (!reasons) {
            r.message = app::lead_with(kDbError, app::outcome_words(reasons.outcome()));
            return r;
        }
        o.identities = std::move(reasons).value();
    }

    // The transfer fee of each notice's own collection and group, read once per group.
    QHash<qint64, qint64> fees;
    // fee_of gives back an amount and has no room for an error, so a failed read leaves its words
    // here for the function to report. The words of the first failure are kept.
    QString fee_error;
    auto fee_of = [&](const slips::NoticeSource& f) -> qint64 {
        if (in.hide_fee_memo) return 0;
        // The group gets its entry even when the read failed, so a failing group is not asked for
        // again on each of its notices.
        if (!fees.contains(f.grpid)) {
            db::Outcome fo;
            const QVariant v = db::scalar(c, QStringLiteral("select TranFee from KIV10_Agency where TranDay = ? and GrpID = ?"),
                                          {in.selection.tranday, f.grpid}, fo);
            if (!fo && fee_error.isEmpty()) fee_error = app::outcome_words(fo);
            fees.insert(f.grpid, db::number(v));
        }
        return fees.value(f.grpid);
    };
    slips::NoticeWriter writer(c, std::move(o), in.placement());
    out = db::in_transaction(c, [&]() -> db::Outcome {
        if (db::Outcome w = writer.clear(); !w) return w;
        QList<slips::NoticeSource> notice;  // the rows of the notice being read
        // Needs at least one gathered row, since the fee is looked up by the first one's group.
        // Both calls below keep to this: one tests isEmpty first, the other follows a loop that
        // has appended a row. The list is emptied whatever the write gave.
        auto flush = [&]() -> db::Outcome {
            const db::Outcome w = writer.write(notice, {0, int(notice.size())}, fee_of(notice.constFirst()));
            notice.clear();
            return w;
        };
        // A student's and payment's columns are read on the first of its rows in
        // a run; the rows after it read only their item.
        // The id's text is made only when its stored bytes change: the same bytes
        // are the same id.
        QString student;
        std::optional<QByteArray> student_bytes;
        ItemNames names;
        do {
            const db::RowView& v = rows.view();
            const std::optional<QByteArrayView> bytes = v.stored_text(0);
            const bool same_bytes = bytes && student_bytes && *bytes == QByteArrayView(*student_bytes);
            const qint64 grpid = v.number(4);
            slips::NoticeSource n;
            // The columns are read again when no row is gathered yet, when the student differs or
            // when the group differs. Bytes are compared first because that needs no new text; if
            // they differ or cannot be had, the text of the id decides, so an id stored in two
            // forms is still one student. This test does not end a notice, same_notice does that
            // further down.
            if (notice.isEmpty() || (!same_bytes && v.value(0).toString() != student) || grpid != notice.constFirst().grpid) {
                student = v.value(0).toString();
                // A QByteArrayView owns nothing, and the reader moves on to another row, so the
                // bytes are copied to be there for the comparison with later rows.
                student_bytes = bytes ? std::optional<QByteArray>(bytes->toByteArray()) : std::nullopt;
                n.stdid = v.text(0);
                n.grade = v.number(1);
                n.clsid = v.number(2);
                n.seatno = v.number(3);
                n.grpid = grpid;
                n.grade_name = v.text(5);
                n.clsid_name = v.text(6);
                n.stdname = v.text(7);
                n.deposit = v.text(8);
                n.offno = v.text(9);
                n.acctno = v.text(10);
                n.girono = v.text(11);
                n.acctid = v.text(12);
                n.tranday = QDate::fromString(v.value(13).toString().left(10), Qt::ISODate);
                n.fee = v.value(14);
                // The gathered notice goes out before the new row is appended. With rows A item 1,
                // A item 2 and B item 1, the first two gather; at the third same_notice tells B
                // from A, A's two rows are written, and B's row opens the next list.
                if (!notice.isEmpty() && !slips::same_notice(notice.constFirst(), n))
                    if (const db::Outcome w = flush(); !w) return w;
            }
            n.itemid = v.number(15);
            n.itemamt = v.number(16);
            n.itemname = names.at(v, 15, 17);
            notice.append(std::move(n));
        } while (rows.next());
        // The loop ends after the last row or at a failed read. The failure must be returned
        // before the flush, or a notice with part of its items would be written as if complete.
        // The flush then writes the last notice, which has no later row to push it out.
        if (!rows.outcome()) return rows.outcome();
        if (const db::Outcome w = flush(); !w) return w;
        auto written = writer.written(slips::SlipWriter::Order::BySeat);
        if (!written) return written.outcome();
        r.printed = std::move(written).value();
        return {};
    });
    if (!fee_error.isEmpty()) {
        r.printed.clear();
        r.message = app::lead_with(kDbError, fee_error);
        return r;
    }
    if (!out) {
        r.printed.clear();
        // A refusal from the writer is shown in its own words; without one, the outcome's words
        // follow the general database text.
        r.message = writer.refusal().isEmpty() ? app::lead_with(kDbError, app::outcome_words(out)) : writer.refusal();
        return r;
    }
    r.ready = true;
    r.rows = writer.notices();
    r.report = report_for(ReportKind::Notice, in.split(), false);
    return r;
}

// ---- Conversion

ConversionResult convert_failed_transfers(db::Connection& c, const Selection& s) {
    ConversionResult r;
    if (!c.is_open()) {
        r.ending = app::Ending::refusal(app::outcome_words(db::open_failure(c)));
        return r;
    }
    // Both are filled inside the transaction and read after it. The outcome tells that the run
    // failed; these tell the user why, either in one sentence or as a list of students.
    QString refusal;
    QStringList changed;
    const db::Outcome out = db::in_transaction(c, [&]() -> db::Outcome {
        QVariantList params;
        const QString where = conditions(s, Take::Conversion, params);
        db::Outcome o;
        // A payment's items follow it in the join, so its total is summed as they
        // come (grouped by the payment's place in the date index) and only the
        // payments are sorted.
        struct Payment {
            // Held as the value the read gave, so that the update is bound with it directly and
            // not with a text made from it.
            QVariant stdid;
            qint64 group = 0, total = 0;
            qint64 grade = 0, clsid = 0, seatno = 0;
            QString name;
            // "2-1-5 王小明", made only for a payment that changed.
            QString label() const {
                // The name goes in last, so a percent sign followed by a digit inside it cannot be
                // taken for a place marker by a later arg().
                return QStringLiteral("%1-%2-%3 %4").arg(text::grade_text(int(grade))).arg(clsid).arg(seatno).arg(name);
            }
        };
        QList<Payment> payments;
        {
            // The enclosing block ends this select before the first update touches the table it
            // reads from. Grouping by rowid gives one row per payment: items of 500 and 300 come
            // back as a single row with a total of 800.
            db::Rows rows(c,
                          QStringLiteral("select p.StdID, p.GrpID, sum(i.ItemAmt), s.Grade, s.ClsID, s.SeatNo, s.StdName") +
                              kPaymentItemJoins + where +
                              QStringLiteral(" group by p.GrpID, p.rowid order by p.GrpID, s.Grade, s.ClsID, s.SeatNo,"
                                             " p.StdID"),
                          params);
            while (rows.next()) {
                const db::RowView& v = rows.view();
                payments.append({v.value(0), rows.number(1), rows.number(2), v.number(3), v.number(4), v.number(5), v.text(6)});
            }
            if (!rows.outcome()) return rows.outcome();
        }
        QHash<qint64, collection::FeeSchedule> schedules;
        // One statement, bound anew for each payment. Its where clause repeats the selection's
        // tests, so a payment that was paid or altered meanwhile matches no row. Since it sets
        // PreWay to '2' and asks for '1', an already converted payment is not matched either. The
        // earlier payment result is emptied along with the new fees.
        db::Statement update(
            c, QStringLiteral("update KIV8_Payment set PreWay = '2', Fee = ?, NetFee = ?, NetATMfee = ?, CVSFee = ?,"
                              " CanUseCVS = ?, CVSItem = ?, PayStas = 0, Pay_record = '0', Unequal = 0,"
                              " Unusual = '', PayWay = null, PayDay = null, Acctid = null, offno = null,"
                              " RealAmt = null where StdID = ? and TranDay = ? and GrpID = ?"
                              // still the failed transfer the selection took
                              " and coalesce(PayStas, 0) = 0 and coalesce(FailFac, '') <> '' and PreWay = '1'"));
        const QVariant day(s.tranday);
        for (const Payment& row : payments) {
            const qint64 group = row.group;
            // The collection day is the same for the whole run, so the group number alone is
            // enough as a key.
            if (!schedules.contains(group)) {
                const auto read = collection::read_fee_schedule(c, s.tranday, group);
                if (!read) return read.outcome();
                schedules.insert(group, *read);
            }
            // The reference is taken again on each pass because a later insert into the QHash may
            // move its entries.
            const collection::FeeSchedule& sch = schedules[group];
            if (!sch.found) {
                refusal = kNoFeeSchedule;
                return db::failed(kNoFeeSchedule);
            }
            if (!sch.ok()) return db::failed(sch.error);
            const collection::PaymentFees f = collection::compute_fees(row.total, QStringLiteral("2"), sch.table);
            o = update.bind(1, f.fee)
                    .bind(2, f.net_fee)
                    .bind(3, f.net_atm_fee)
                    .bind(4, f.store.fee)
                    .bind(5, qint64(f.store.can_use ? 1 : 0))
                    .bind(6, f.store.item)
                    .bind(7, row.stdid)
                    .bind(8, day)
                    .bind(9, group)
                    .run();
            if (!o) return o;
            // A changed payment does not stop the loop; going on gathers the label of each of
            // them, so the user gets the whole list at once. These are counted as converted too,
            // which does no harm to the result because the count goes back to 0 when the run is
            // rolled back.
            if (o.rows_affected != 1) changed << row.label();
            ++r.converted;
        }
        if (!changed.isEmpty()) return db::roll_back();
        return {};
    });
    if (!out) {
        r.converted = 0;
        // The roll-back arrives here as a failed outcome as well. The list of changed payments is
        // reported unless the outcome stops the run; otherwise a refusal set above is preferred to
        // the outcome's general words.
        if (!changed.isEmpty() && !out.stops_run())
            r.ending = app::Ending::changed_since_listed(changed);
        else
            r.ending = app::Ending::refusal(refusal.isEmpty() ? app::outcome_words(out) : refusal);
    }
    return r;
}

// ---- Computer serial start

SerialStart start_computer_serial(db::Connection& c) {
    auto fail = [](const db::Outcome& why) { return SerialStart{{}, {}, app::lead_with(kDbError, app::outcome_words(why))}; };
    if (!c.is_open()) return fail(db::open_failure(c));
    // Read and stored in one transaction, over what it read.
    slips::SerialRun start(slips::SerialMode::Computer, QString(), QString());
    const db::Outcome out = start.prepare(c);
    // The outcome is tested before school_found, so that a database failure is not reported as a
    // missing school row.
    if (!out) return fail(out);
    if (!start.school_found()) return SerialStart{{}, {}, kNoSchoolSlip};
    return SerialStart{start.prefix_box(), start.number_box(), {}};
}

// ---- Counter slips

namespace {

// The selection of a slip road: one row per payment and item in collection,
// group, grade, class, seat and item order, read as the payments and their
// items, so that a student's columns are read once rather than per item.
struct SlipItems {
    // A payment with items 1 and 2 stands here as two rows that differ in their item fields alone,
    // while pay_record has one entry for it.
    QList<slips::SelectionRow> rows;
    QHash<QString, QString> pay_record;  // by student and group
};
// Student 12 in group 3 gives 12/3. The part after the last slash is a number, so two different
// pairs cannot give the same key even if an id contains a slash.
QString payment_key(const QString& stdid, qint64 grpid) { return stdid + u'/' + QString::number(grpid); }

db::Read<SlipItems> select_slip_items(db::Connection& c, const Selection& s, Take take) {
    SlipItems sel;
    QVariantList params;
    const QString where = conditions(s, take, params);
    QStringList names;
    db::Outcome read;
    // flow_number is read twice, once as it stands and once as hex. The hex form goes back into
    // the updates to check that the stored bytes are still the same; in SQLite hex() of null is an
    // empty text, so a payment without a number can be compared with = too.
    const auto payments = db::select_rows(
        c,
        QStringLiteral(
            "select s.StdID as Stdid, s.Grade as Grade, s.ClsID as Clsid, s.SeatNo as Seatno,"
            " s.StdName as StdName, s.StdAddr as StdAddr, s.StdTel as StdTel, p.TranDay as TranDay,"
            " p.GrpID as Grpid, p.Fee as Fee, p.NetATMfee as NetATMFee, p.CanUseCVS as CanUseCVS,"
            " p.CVSFee as CVSFee, p.CVSItem as CVSItem, p.flow_number as flow_number, hex(p.flow_number) as flow_stored,"
            " p.Pay_record as Pay_record, k.ClsID_name as Clsid_name, g.Grade_name as Grade_name") +
            kPaymentItemJoins +
            QStringLiteral(" left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
                           " left join KIV15_Grade g on g.Grade = s.Grade") +
            where +
            QStringLiteral(" group by p.GrpID, p.rowid"
                           " order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, p.StdID"),
        params, read, &names);
    if (!read) return db::Read<SlipItems>::failed(read);
    // The items of a payment come together, in item order: its key is made once.
    struct Item {
        qint64 itemid = 0, itemamt = 0;
        QString itemname;
    };
    QList<Item> items;
    QHash<QString, QList<int>> of_payment;
    {
        db::Rows rows(c,
                      QStringLiteral("select p.StdID, p.GrpID, i.ItemID, i.ItemAmt,"
                                     " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除')") +
                          kPaymentItemJoins + QStringLiteral(" left join KIV4_Item t on t.ItemID = i.ItemID") + where +
                          QStringLiteral(" order by p.GrpID, p.rowid, i.ItemID"),
                      params);
        QString stdid;
        qint64 grpid = 0;
        QList<int>* of = nullptr;
        ItemNames names;
        while (rows.next()) {
            const QString id = rows.text(0);
            const qint64 group = rows.number(1);
            if (!of || id != stdid || group != grpid) {
                stdid = id;
                grpid = group;
                // The pointer leads into the hash and is set anew at each change of payment. That
                // is also the one place where the hash can grow, so no insert leaves an old
                // pointer in use.
                of = &of_payment[payment_key(id, group)];
            }
            // Positions are stored and not addresses, because the list may move its elements as it
            // grows.
            of->append(int(items.size()));
            items.append({rows.number(2), rows.number(3), names.at(rows.view(), 2, 4)});
        }
        if (!rows.outcome()) return db::Read<SlipItems>::failed(rows.outcome());
    }

    // The loop below takes heads[h] and payments[h] for the same payment, so it relies on
    // selection_rows giving one row for each payment in the same order.
    const QList<slips::SelectionRow> heads = slips::selection_rows(payments, names);
    const int pay_record_at = int(names.indexOf(QStringLiteral("Pay_record")));
    sel.rows.reserve(items.size());
    for (int h = 0; h < heads.size(); ++h) {
        // The heads come in seat order and the items in rowid order; the key joins the two. The
        // output so keeps the heads' order, with each payment's items by item number.
        const QString key = payment_key(heads[h].stdid, heads[h].grpid);
        sel.pay_record.insert(key, db::text(payments[h].value(pay_record_at)));
        for (const int i : of_payment.value(key)) {
            slips::SelectionRow row = heads[h];
            row.itemid = items[i].itemid;
            row.itemamt = items[i].itemamt;
            row.itemname = items[i].itemname;
            sel.rows.append(std::move(row));
        }
    }
    return sel;
}

// Null, zero and text that toLongLong cannot read all count as off; any other number is on.
// load_notes applies the same test to IsUseCVS.
bool flag_value(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// The codes' context of the slips: the school's values, the request's switches
// and the fee note, reasons and bands as these slips word them.
slips::SlipContext slip_context(const QVariantMap& school, const QDate& deadline, bool use_cvs, const SlipInput& in) {
    // Two parts are left for later: slip_source adds the identities on the first road when reasons
    // are wanted, and follow_group_fees sets fees_of for each student on the second road.
    const bool first_road = in.convert;
    slips::SlipContext cx;
    cx.unitno = db::text(school_column(school, QStringLiteral("unitno"))).trimmed();
    cx.giro_note = db::text(school_column(school, QStringLiteral("GiroNote"))).trimmed();
    cx.store_name = db::text(school_column(school, QStringLiteral("CVSName"))).trimmed();
    cx.deadline = deadline;
    cx.check_gatm = flag_value(school_column(school, QStringLiteral("CheckGATM")));
    cx.use_cvs = use_cvs;
    cx.hide_fee_note = in.hide_fee_note;
    cx.hide_remitter = in.hide_remitter;
    cx.policy.fee_note_lead = QStringLiteral("另收手續費 ");
    cx.policy.fee_sentence_by_store = false;
    cx.policy.reasons_caption = QStringLiteral("減免事由:");
    cx.policy.memo_bytes = first_road ? 400 : 255;
    cx.policy.count_every_item = true;
    cx.policy.bands_of_fourteen = true;
    cx.policy.store_by_payment = true;
    return cx;
}

// What the slips are made from: the school row, the payments' item rows of the
// request's road and the codes' context; nullopt with the refusal in `message`.
struct SlipSource {
    QVariantMap school;
    SlipItems selected;
    slips::SlipContext cx;
};
std::optional<SlipSource> slip_source(db::Connection& c, const SlipInput& in, QString& message) {
    const auto school = slips::print_school(c, kDbError, kNoSchoolSlip);
    if (!school) {
        message = school.outcome().description;
        return std::nullopt;
    }
    const QDate deadline = QDate::fromString(school_column(*school, QStringLiteral("Deadline")).toString().left(10), Qt::ISODate);
    const bool use_cvs = flag_value(school_column(*school, QStringLiteral("IsUseCVS")));
    // A store barcode needs the deadline; without one the slips are not made.
    if (use_cvs && !deadline.isValid()) {
        message = kDeadlineRequired;
        return std::nullopt;
    }
    const bool first_road = in.convert;
    // The first road takes payments already converted, the second those still at PreWay '1'.
    auto read = select_slip_items(c, in.selection, first_road ? Take::FirstRoad : Take::SecondRoad);
    if (!read) {
        message = app::lead_with(kDbError, app::outcome_words(read.outcome()));
        return std::nullopt;
    }
    // An empty selection ends here, before write_counter_slips opens its transaction and clears
    // the rows of an earlier run.
    if (read->rows.isEmpty()) {
        message = kNothingFound;
        return std::nullopt;
    }
    SlipSource s{*school, std::move(read).value(), slip_context(*school, deadline, use_cvs, in)};
    if (first_road && !in.hide_reasons) {
        auto reasons = select_reasons(c, in.selection, Take::FirstRoad);
        if (!reasons) {
            message = app::lead_with(kDbError, app::outcome_words(reasons.outcome()));
            return std::nullopt;
        }
        s.cx.identities = std::move(reasons).value();
    }
    return s;
}

// The second road's fees: a student's from the snapshot of their own group,
// read once per group into `schedules`, its store name over the school's. A
// group without a snapshot sets `refusal`.
db::Outcome follow_group_fees(db::Connection& c, const slips::SelectionRow& f, QHash<qint64, collection::FeeSchedule>& schedules,
                              slips::SlipContext& cx, QString& refusal) {
    if (!schedules.contains(f.grpid)) {
        const auto read = collection::read_fee_schedule(c, f.tranday, f.grpid);
        if (!read) return read.outcome();
        schedules.insert(f.grpid, *read);
        const collection::FeeSchedule& sch = schedules[f.grpid];
        if (!sch.found) {
            refusal = kNoFeeSchedule;
            return db::failed(kNoFeeSchedule);
        }
        if (!sch.ok()) return db::failed(sch.error);
        if (sch.table.store.use) cx.store_name = sch.table.store.name.trimmed();
    }
    // The function stored in the policy outlives this call, so it captures its own copy of the
    // table. A reference into schedules could be left hanging when the next group is inserted.
    const collection::FeeTable table = schedules[f.grpid].table;
    cx.policy.fees_of = [table](qint64 total) {
        const collection::PaymentFees p = collection::compute_fees(total, QStringLiteral("2"), table);
        return slips::SlipFees{p.fee, p.net_atm_fee, p.store.can_use, p.store.fee, p.store.item};
    };
    return {};
}

// The first road's mark on a printed payment: its result cleared where a result
// stood (`cleared_update`), else its new serial (`serial_update`); a payment no
// longer as selected goes to `changed`.
db::Outcome mark_converted(db::Statement& serial_update, db::Statement& cleared_update, const slips::SelectionRow& f,
                           const slips::SerialRun::RowSerial& sn, const QString& pay_record, QStringList& changed) {
    // With a result mark of '1' the cleared_update runs in any case, and a null here makes it keep
    // the number already stored. With another mark, serial_update runs if the serial is new. With
    // another mark and an old serial there is nothing to write, and no statement runs.
    const QVariant stored = sn.is_new ? QVariant(sn.text) : QVariant();
    const bool cleared = pay_record == QLatin1String("1");
    db::Outcome o;
    if (cleared)
        o = cleared_update.bind(1, stored)
                .bind(2, f.stdid)
                .bind(3, QVariant(f.tranday))
                .bind(4, f.grpid)
                .bind(5, f.flow_stored)
                .run();
    else if (sn.is_new)
        o = serial_update.bind(1, sn.text)
                .bind(2, f.stdid)
                .bind(3, QVariant(f.tranday))
                .bind(4, f.grpid)
                .bind(5, f.flow_stored)
                .bind(6, pay_record)
                .run();
    if (!o) return o;
    // If neither statement ran, o is a fresh outcome whose row count says nothing, so the two
    // flags are tested before the count.
    if ((cleared || sn.is_new) && o.rows_affected != 1) changed << slips::numbered_student(f.grade, f.clsid, f.seatno, f.stdname);
    return o;
}

}  // namespace

SlipFlow write_counter_slips(db::Connection& c, const SlipInput& in) {
    SlipFlow r;
    // The boxes start out as entered, so a refused run hands the same values back; they take the
    // serial's new position after the transaction has succeeded.
    r.prefix_box = in.prefix_box;
    r.number_box = in.number_box;
    std::optional<SlipSource> source = slip_source(c, in, r.message);
    if (!source) return r;
    const bool first_road = in.convert;
    const SlipItems& selected = source->selected;
    // Not const, because follow_group_fees changes the fee policy and the store name between
    // students. Each slip must therefore be built in the same pass, right after that call.
    slips::SlipContext& cx = source->cx;
    const QList<slips::SelectionRow>& rows = selected.rows;
    // Placement and columns both follow this one flag, since the items a slip places and the
    // columns it is written to have to be of the same kind.
    const bool split = is_split(int(in.ticked_items.size()), int(in.listed_items.size()));
    const slips::Placement placement =
        split ? slips::Placement::split(in.listed_items, in.ticked_items) : slips::Placement::all_items();
    slips::WriteColumns columns = split ? slips::WriteColumns::split() : slips::WriteColumns::all_items();
    columns.autonum = first_road;

    QString refusal;
    QStringList changed;  // students whose payments changed since the selection: nothing is kept
    // A computer serial reads the counter again in the transaction and counts
    // from there, not from the boxes.
    slips::SerialRun serial(first_road ? in.serial_mode : slips::SerialMode::None, in.prefix_box, in.number_box);
    // Rows, payment updates, prefix changes and the counter are kept together or not at all.
    const db::Outcome out = db::in_transaction(c, [&]() -> db::Outcome {
        slips::SlipWriter writer(c, columns);
        db::Outcome o = writer.clear();
        if (!o) return o;
        // Each payment only while it is still the converted failed transfer the
        // selection took, with the serial and the result mark it was read with.
        db::Statement serial_update(
            c, QStringLiteral("update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?"
                              " and coalesce(PayStas, 0) = 0 and coalesce(FailFac, '') <> '' and PreWay = '2'"
                              " and hex(flow_number) = ? and coalesce(Pay_record, '') = coalesce(?, '')"));
        // mark_converted runs this for payments read with the mark '1', so that value stands fixed
        // in the where clause, while serial_update compares with the mark bound to it.
        db::Statement cleared_update(
            c, QStringLiteral("update KIV8_Payment set Pay_record = '0', PayWay = null, PayDay = null, Acctid = null,"
                              " offno = null, RealAmt = null, Unequal = 0, Unusual = '', flow_number = coalesce(?, flow_number)"
                              " where StdID = ? and TranDay = ? and GrpID = ?"
                              " and coalesce(PayStas, 0) = 0 and coalesce(FailFac, '') <> '' and PreWay = '2'"
                              " and hex(flow_number) = ? and Pay_record = '1'"));
        QHash<qint64, collection::FeeSchedule> schedules;
        // Within a span the order matters: the fees and the serial come before build_slip, which
        // uses both, and the payment is marked after its slip has been written. The span's first
        // row supplies the student and payment fields for all of these steps.
        for (const slips::StudentSpan& span : slips::student_spans(rows)) {
            const slips::SelectionRow& f = rows[span.begin];
            if (!first_road) {
                o = follow_group_fees(c, f, schedules, cx, refusal);
                if (!o) return o;
            }
            slips::SerialRun::RowSerial sn;
            o = serial.next(c, f.flow_number, f.stdid, &sn);
            if (!o) return o;
            const auto slip = slips::build_slip(rows, span, cx, placement, sn.text);
            if (!slip) {
                refusal = slip.outcome().description;
                return slip.outcome();
            }
            o = writer.write(*slip);
            if (!o) return o;
            if (first_road) {
                o = mark_converted(serial_update, cleared_update, f, sn, selected.pay_record.value(payment_key(f.stdid, f.grpid)),
                                   changed);
                if (!o) return o;
            }
            ++r.rows;
        }
        // Stands before serial.close, so with a changed payment nothing is read back for printing.
        // That is why the branch for changed students below has no printed rows to clear.
        if (!changed.isEmpty()) return db::roll_back();
        return serial.close(
            c, [&] { return writer.written(); }, r.printed);
    });
    if (!changed.isEmpty()) {
        r.rows = 0;
        r.changed = changed;
        return r;
    }
    if (!out) {
        r.rows = 0;
        r.printed.clear();
        r.message = refusal.isEmpty() ? app::lead_with(kDbError, app::outcome_words(out)) : refusal;
        return r;
    }
    r.prefix_box = serial.prefix_box();
    r.number_box = serial.number_box();
    r.school = source->school;
    r.ready = true;
    return r;
}

// ---- The slips' school row

db::Read<std::optional<QVariantMap>> print_school_row(db::Connection& c, bool overprint, bool with_school, bool with_account) {
    using Row = db::Read<std::optional<QVariantMap>>;
    if (!c.is_open()) return Row::failed(db::open_failure(c));
    auto read = school_row(c);
    // A failed read, a missing row and a print without overprint go back just as read; the
    // selection of columns below is for overprint alone.
    if (!read || !*read || !overprint) return read;
    const std::optional<QVariantMap>& row = *read;
    static const QStringList kOverprint{"SchName",    "Presidet",   "Treasure",     "Cashier",       "GiroName",    "Girono",
                                        "Mast11",     "Mast12",     "Mast13",       "Mast11_Name",   "Mast12_Name", "Mast13_Name",
                                        "Mast11_Pic", "Mast12_Pic", "Mast13_Pic",   "IsUseSubTitle", "Annual",      "Term",
                                        "PayBasis",   "GiroNote",   "TranNote",     "mast1",         "mast2",       "mast3",
                                        "Title_kiv",  "second_kiv", "third_kiv",    "unitno",        "mast_pic1",   "mast_pic2",
                                        "mast_pic3",  "mast_pic4",  "print_select", "mast_pic5"};
    // The map is built from the list and not by removing columns from the row, so a school column
    // that an overprint report comes to need must be added to kOverprint.
    QVariantMap kept;
    for (const QString& name : kOverprint) kept.insert(name, school_column(*row, name));
    // The values are blanked and not removed, so the map has the same keys whatever the two
    // switches say.
    if (!with_school) kept.insert(QStringLiteral("SchName"), QString());
    if (!with_account) {
        kept.insert(QStringLiteral("GiroName"), QString());
        kept.insert(QStringLiteral("Girono"), QString());
    }
    return std::optional<QVariantMap>(kept);
}

}  // namespace kiv::p2900
