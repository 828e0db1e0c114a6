/*
 * Turns a selection of payments into printed slips within one database transaction, and supplies
 * the school row and deadline helpers used around such a run. run_slips reads the selection once
 * to end early, puts the host's question, then opens the transaction in which SlipRun selects
 * again, prepares the serial, fills the work table and hands the rows read back to the host's
 * finish step. The SQL conditions are built in pieces that append their text and their bound
 * values together, so both stay in the same order. A step that ends the run inside the transaction
 * sets the ending in `res` and raises `ended`, and by that flag run_slips knows not to replace the
 * ending.
 */
#include "slips/print_run.h"

#include "app/sql_messages.h"

#include "text/grades.h"

namespace kiv::slips {
namespace {

// The conditions of the payment selection and their bound values.
QString conditions(const Selection& s, QVariantList& params) {
    // This piece brings the " where", so it must come first; the pieces after it all start with "
    // and".
    QString w = collection_conditions(s, params);
    if (s.paid_counter) {
        // A Null PayStas counts as 0, that is as unpaid, here and in the other branch.
        w += QStringLiteral(" and trim(p.PayWay) in ('2', '4', '5', '6', '7') and coalesce(p.PayStas, 0) <> 0");
        if (!s.zero_items) w += QStringLiteral(" and i.ItemAmt > 0");
    } else {
        // The payment's own amount must be above 0 even when zero_items lets items of 0 through.
        w += QStringLiteral(" and p.PreWay = '2' and coalesce(p.PayStas, 0) = 0 and p.PayAmt > 0");
        // Only items of exactly 0 are left out here, so a negative item stays on the slip; the
        // reprint above drops negative items as well.
        if (!s.zero_items) w += QStringLiteral(" and i.ItemAmt <> 0");
    }
    return w + student_conditions(s, params);
}

// A column holding only blanks reads as empty.
QString text_of(const QVariantMap& row, const char* name) { return db::text(school_column(row, QLatin1String(name))).trimmed(); }

QVariant value_of(const QVariantMap& row, const char* name) { return school_column(row, QLatin1String(name)); }

// Takes a date, a date with time or a text that starts with an ISO date: "2024-05-01 00:00:00" is
// cut to its first ten characters and gives 1 May 2024. Null and unreadable texts give an invalid
// QDate, so a caller tests isValid.
QDate date_of(const QVariantMap& row, const char* name) {
    const QVariant v = value_of(row, name);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Null is not set, a number is set unless it is 0, and a text is set unless it is empty, "0" or
// "false".
bool flag_of(const QVariantMap& row, const char* name) {
    const QVariant v = value_of(row, name);
    return !v.isNull() && (v.toBool() || v.toLongLong() != 0);
}

// The school row as a run prints it: no store deadline from a window whose
// store boxes were closed, though the row keeps one for another window.
QVariantMap printed_school(QVariantMap school, const RunInput& in) {
    if (!in.store_deadline_closed) return school;
    // The key stays and only its value becomes Null, so date_of later gives an invalid date. The
    // whole name is compared, so Deadline_post keeps its value.
    for (auto it = school.begin(); it != school.end(); ++it)
        if (it.key().compare(QLatin1String("Deadline"), Qt::CaseInsensitive) == 0) it.value() = QVariant();
    return school;
}

}  // namespace

qint64 leading_digits(const QString& t) {
    const QString s = t.trimmed();
    // Nine digits stay below the limit of a 32-bit int, which check_deadline relies on when it
    // casts the result. The test against 128 stops at full-width digits, which isDigit would
    // accept. "12a" gives 12, and "-3" gives 0 because the sign ends the scan at once.
    int n = 0;
    while (n < s.size() && n < 9 && s.at(n).isDigit() && s.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : s.left(n).toLongLong();
}

db::Read<std::optional<QVariantMap>> school_row(db::Connection& c) {
    const auto rows = db::read_maps(c, QStringLiteral("select * from KIV2_School"));
    if (!rows) return db::Read<std::optional<QVariantMap>>::failed(rows);
    // An empty table is a successful read holding nullopt, so callers test the read first and the
    // optional inside it second.
    if (rows->isEmpty()) return std::optional<QVariantMap>();
    return std::optional<QVariantMap>(rows->first());
}

db::Read<QVariantMap> print_school(db::Connection& c, const QString& error_lead, const QString& no_school) {
    // Each refusal is packed as a failed outcome whose description is the finished message for the
    // window.
    auto refused = [](const QString& message) { return db::Read<QVariantMap>::failed(db::failed(message)); };
    if (!c.is_open()) return refused(error_lead + app::outcome_words(db::open_failure(c)));
    const auto school = school_row(c);
    if (!school) return refused(error_lead + app::outcome_words(school.outcome()));
    if (!*school) return refused(no_school);
    // The first star opens the read and the second the optional; both were tested above.
    return **school;
}

// The map's own lookup minds case, so the keys are walked one by one; the first match in key order
// wins.
QVariant school_column(const QVariantMap& row, const QString& name) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

bool DeadlineBoxes::all_empty() const { return year.trimmed().isEmpty() && month.trimmed().isEmpty() && day.trimmed().isEmpty(); }
bool DeadlineBoxes::any_empty() const { return year.trimmed().isEmpty() || month.trimmed().isEmpty() || day.trimmed().isEmpty(); }

DeadlineCheck check_deadline(const DeadlineBoxes& b, const QDate& today, const QString& not_after_today) {
    // The result has neither date nor refusal, which means "no deadline" and is accepted. A
    // refused entry has no date either, so the caller must look at `refusal` to tell the two
    // apart.
    if (b.all_empty()) return {};
    if (b.any_empty()) return {std::nullopt, kDateWrong};
    // ROC years count from 1912 as year 1, hence the 1911: 113, 2, 29 becomes 29 February 2024,
    // while 112, 2, 29 falls in 2023 and is invalid. A month or day without digits reads as 0 and
    // is invalid too.
    const QDate d(int(leading_digits(b.year)) + 1911, int(leading_digits(b.month)), int(leading_digits(b.day)));
    if (!d.isValid()) return {std::nullopt, kDateWrong};
    // Today itself is refused as well; the earliest date accepted is tomorrow.
    if (d <= today) return {std::nullopt, not_after_today};
    return {d, {}};
}

db::Guarded store_deadline(const LoadedDeadlines& loaded, const std::optional<QDate>& store, const std::optional<QDate>& post,
                           bool store_open) {
    db::Connection c;
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    // A missing date becomes Null, so clearing the boxes clears the stored deadline.
    const auto value = [](const std::optional<QDate>& d) { return d ? QVariant(*d) : QVariant(); };
    const QString store_column = QStringLiteral("Deadline"), post_column = QStringLiteral("Deadline_post");
    // A column left out of the values is neither written nor guarded.
    QVariantMap now{{post_column, value(post)}};
    if (store_open) now.insert(store_column, value(store));
    return db::write_changed(
        c, {QStringLiteral("KIV2_School"), {}, {{store_column, loaded.store}, {post_column, loaded.post}}, kDeadlinesName}, now);
}

SchoolTexts load_school_texts() {
    SchoolTexts t;
    db::Connection c;
    if (!c.is_open()) {
        t.read = db::open_failure(c);
        return t;
    }
    const auto read = school_row(c);
    // The outcome is kept before the row is looked at: a failed read leaves it failed, an empty
    // table leaves it good, and `found` stays false in both cases.
    t.read = read.outcome();
    if (!read || !*read) return t;
    // The reference points into `read`, which lives until the function returns.
    const QVariantMap& r = **read;
    t.found = true;
    t.row = r;
    t.annual = text_of(r, "Annual");
    t.term = text_of(r, "Term");
    t.pay_basis = text_of(r, "PayBasis");
    t.giro_note = text_of(r, "GiroNote");
    t.title = text_of(r, "Title_kiv");
    t.second = text_of(r, "second_kiv");
    t.third = text_of(r, "third_kiv");
    t.unitno = text_of(r, "unitno");
    const QVariant abc = value_of(r, "Flow_abc");
    t.flow_number = value_of(r, "Flow_number");
    // Unlike the texts above, this one keeps its blanks.
    t.flow_abc = abc.isNull() ? QString() : abc.toString();
    const QDate d = date_of(r, "Deadline");
    // A Null or unreadable date leaves `deadline` Null instead of holding an invalid QDate.
    if (d.isValid()) t.deadline = d;
    // These are the raw column values, not the parsed date, because store_deadline compares them
    // with what the row holds when it writes.
    t.stored_deadlines = {value_of(r, "Deadline"), value_of(r, "Deadline_post")};
    t.use_cvs = flag_of(r, "IsUseCVS");
    return t;
}

QString collection_conditions(const Selection& s, QVariantList& params) {
    QString w = QStringLiteral(" where p.TranDay = ?");
    params << s.tranday;
    // The test is whether a group was chosen, not its value, so group 0 would narrow the selection
    // too.
    if (s.grpid) {
        w += QStringLiteral(" and p.GrpID = ?");
        params << *s.grpid;
    }
    return w;
}

QString student_conditions(const Selection& s, QVariantList& params, StudentMatch match) {
    QString w;
    if (!s.grade.trimmed().isEmpty()) {
        w += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade.trimmed()));
    }
    // Appends a condition and its value together, or neither when the text is blank, so
    // placeholders and values cannot drift apart.
    auto bound = [&](const QString& text, const char* sql) {
        if (text.trimmed().isEmpty()) return;
        w += QLatin1String(sql);
        params << (match.number ? match.number(text) : leading_digits(text));
    };
    // With one_class set, cls_to is not read at all.
    if (match.one_class) {
        bound(s.cls_from, " and s.ClsID = ?");
    } else {
        bound(s.cls_from, " and s.ClsID >= ?");
        bound(s.cls_to, " and s.ClsID <= ?");
    }
    bound(s.seat_from, " and s.SeatNo >= ?");
    bound(s.seat_to, " and s.SeatNo <= ?");
    if (!s.name.isEmpty()) {
        // The name has to match in full; there is no pattern search.
        w += QStringLiteral(" and s.StdName = ?");
        params << s.name;
    }
    // Compared as text, the numbers order character by character, so "10" comes before "9".
    const QString number = match.numbers_as_text ? QStringLiteral("cast(s.StdNo as text)") : QStringLiteral("s.StdNo");
    if (!s.std_from.isEmpty()) {
        w += QStringLiteral(" and ") + number + QStringLiteral(" >= ?");
        params << s.std_from;
    }
    if (!s.std_to.isEmpty()) {
        w += QStringLiteral(" and ") + number + QStringLiteral(" <= ?");
        params << s.std_to;
    }
    // Added whatever was typed, so the result is never empty; a Null DelMark counts as not
    // deleted.
    return w + QStringLiteral(" and coalesce(s.DelMark, 0) = 0");
}

bool Selection::whole_school() const {
    return grade.isEmpty() && cls_from.isEmpty() && seat_from.isEmpty() && seat_to.isEmpty() && name.isEmpty() &&
           std_from.isEmpty() && std_to.isEmpty();
}

// With five items listed, three ticked is a split, while none or all five ticked is not, and such
// a run uses the all-items placement.
bool RunInput::split() const { return is_split(int(ticked_items.size()), int(listed_items.size())); }

db::Read<QList<QVariantMap>> select_payments(db::Connection& c, const Selection& s) {
    QVariantList params;
    // The select list and the joins hold no placeholders of their own, so `params` matches the
    // statement as conditions() filled it.
    const QString where = conditions(s, params);
    // The left joins keep a fee item whose name, class or grade row is missing; an inner join
    // would silently drop it from the slip. A missing item name is replaced by a text carrying the
    // item's id. The order by settles the row sequence that student_spans later divides into
    // students.
    const QString sql =
        QStringLiteral(
            "select s.StdID as Stdid, s.Grade as Grade, s.ClsID as Clsid, s.SeatNo as Seatno, s.StdName as StdName,"
            " s.StdAddr as StdAddr, s.StdTel as StdTel, p.TranDay as TranDay, p.GrpID as Grpid, p.Fee as Fee,"
            " p.NetATMFee as NetATMFee, p.CanUseCVS as CanUseCVS, p.CVSFee as CVSFee, p.CVSItem as CVSItem,"
            " p.flow_number as flow_number, p.PayWay as PayWay, p.NetFee as NetFee, i.ItemID as Itemid, i.ItemAmt as Itemamt,"
            " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as itemname,"
            " c.ClsID_name as Clsid_name, g.Grade_name as Grade_name") +
        kPaymentItemJoins +
        QStringLiteral(
            " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade g on g.Grade = s.Grade") +
        where + QStringLiteral(" order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, i.ItemID");
    return db::read_maps(c, sql, params);
}

db::Read<QHash<QString, QStringList>> identity_names(db::Connection& c, const QString& where, const QVariantList& params) {
    // The students are found first and their identities read once each, rather
    // than once per item row and then made distinct.
    const QString sql = QStringLiteral(
                            "select distinct s.StdID, st.StsID, k.StsName from KIV7_Student s"
                            " left join KIV14_StuStas st on st.StdID = s.StdID left join KIV3_Status k on k.StsID = st.StsID"
                            " where s.StdID in (select p.StdID") +
                        kPaymentItemJoins + where + QStringLiteral(") order by s.StdID, st.StsID");
    const auto rows = db::read_rows(c, sql, params);
    if (!rows) return db::Read<QHash<QString, QStringList>>::failed(rows);
    QHash<QString, QStringList> ids;
    // Columns 0 and 2 are StdID and StsName; appending in row order keeps each student's names in
    // StsID order.
    for (const QVariantList& r : *rows) ids[db::text(r.value(0))] << db::text(r.value(2));
    return ids;
}

db::Read<QHash<QString, QStringList>> select_identities(db::Connection& c, const Selection& s) {
    QVariantList params;
    // Built from the same conditions as select_payments, so the names cover the students whose
    // payments are selected.
    const QString where = conditions(s, params);
    return identity_names(c, where, params);
}

namespace {

// The school row and the payments of the selection as a connection sees them.
struct Selected {
    QVariantMap school;
    QList<SelectionRow> rows;
};

// One slip run's steps and how it ended (`res.ending`). A step inside the
// transaction that ends the run on its own box rolls all of it back (`ended`).
class SlipRun {
public:
    // Holds `in` by reference, so the input must outlive the run. The placement is settled once
    // here and serves both the overflow test and the slips.
    explicit SlipRun(const RunInput& in)
        : in_(in), placement_(in.split() ? Placement::split(in.listed_items, in.ticked_items) : Placement::all_items()) {
        // The boxes go back as typed unless write_slips gets far enough to replace them with the
        // serial's own.
        res.prefix_box = in.prefix_box;
        res.number_box = in.number_box;
    }

    RunResult res;
    bool ended = false;

    // This and stopped() only set the ending, so they also work outside a transaction; refuse()
    // and stop() set it and roll back as well.
    void failed(const QString& message) { res.ending = app::Ending::refusal(message); }
    // A failed statement: its reason in Chinese, never the statement itself.
    void stopped(const QString& lead, const db::Outcome& why) { res.ending = app::Ending::stopped(lead, why); }
    db::Outcome refuse(const QString& message) {
        failed(message);
        return end();
    }
    db::Outcome stop(const QString& lead, const db::Outcome& why) {
        stopped(lead, why);
        return end();
    }
    // The run ends on the ending already set.
    db::Outcome end() {
        // Without this flag run_slips would take the rollback for a database failure and overwrite
        // the ending.
        ended = true;
        return db::roll_back();
    }

    // What prints as `c` sees it now, or nullopt with the run's ending when it
    // cannot be printed.
    std::optional<Selected> select(db::Connection& c) {
        // Runs both before and inside the transaction, so it writes nothing and never rolls back
        // itself; inside the transaction the caller has to call end() when it gets nullopt.
        const auto school_read = school_row(c);
        if (!school_read) {
            stopped(kDbError, school_read.outcome());
            return std::nullopt;
        }
        if (!*school_read) {
            failed(kNoSchool);
            return std::nullopt;
        }
        const auto selected = select_payments(c, in_.selection);
        if (!selected) {
            stopped(kDbError, selected.outcome());
            return std::nullopt;
        }
        if (selected->isEmpty()) {
            failed(kNothingFound);
            return std::nullopt;
        }
        Selected s{printed_school(**school_read, in_), {}};
        s.rows.reserve(selected->size());
        for (const QVariantMap& m : *selected) s.rows << selection_row(m);
        // Looked at before anything is written, and only for a split whose program supplies the
        // refusal text. The first student who overflows is named and ends the whole run.
        if (in_.split() && !in_.second_band_full.isEmpty())
            for (const StudentSpan& span : student_spans(s.rows))
                if (second_band_overflows(s.rows, span, placement_)) {
                    failed(in_.second_band_full.arg(student_place(s.rows[span.begin])));
                    return std::nullopt;
                }
        return s;
    }

    // The codes' context: the school's values and the request's switches.
    SlipContext context(const QVariantMap& school) const {
        // The row has already been through printed_school, so a window with closed store boxes
        // leaves cx.deadline invalid.
        SlipContext cx;
        cx.unitno = text_of(school, "unitno");
        cx.giro_note = text_of(school, "GiroNote");
        cx.store_name = text_of(school, "CVSName");
        cx.deadline = date_of(school, "Deadline");
        cx.deadline_post = date_of(school, "Deadline_post");
        cx.check_gatm = flag_of(school, "CheckGATM");
        cx.use_cvs = in_.use_cvs;
        cx.post_deadline = in_.post_deadline;
        cx.hide_fee_note = in_.hide_fee_note;
        cx.hide_remitter = in_.hide_remitter;
        cx.split_store_code_leads = in_.split_store_code_leads;
        cx.policy.fee_rule = in_.fee_rule;
        cx.policy.second_band_full = in_.second_band_full;
        return cx;
    }

    // The work table filled with a slip per student of `now`, each payment
    // locked and, where its serial is new, numbered; the serial closed; the
    // rows as written read back into `slip_rows`.
    db::Outcome write_slips(db::Connection& c, const Selected& now, SerialRun& serial, db::RowTable& slip_rows) {
        SlipContext cx = context(now.school);
        // The identities are read only when they will print, sparing the query otherwise.
        if (!in_.hide_identity) {
            auto identities = select_identities(c, in_.selection);
            if (!identities) return stop(kDbError, identities.outcome());
            cx.identities = std::move(identities).value();
        }
        // The columns follow the same split() answer as placement_, so the table layout and the
        // slips built for it agree.
        WriteColumns columns = in_.split() ? WriteColumns::split() : WriteColumns::all_items();
        columns.store = in_.store_columns;
        SlipWriter writer(c, columns);
        // Emptied before the first write, so the rows read back at the end belong to this run
        // alone.
        db::Outcome out = writer.clear();
        if (!out) return stop(QString(), out);

        const QString lock_sql =
            QStringLiteral("update KIV8_Payment set lock_data = '1' where StdID = ? and TranDay = ? and GrpID = ?");
        const QString serial_sql = QStringLiteral(
            "update KIV8_Payment set lock_data = '1', flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?");
        for (const StudentSpan& span : student_spans(now.rows)) {
            // The first row of the span stands for the payment: its student, date and group are
            // the key of the update below.
            const SelectionRow& f = now.rows[span.begin];
            SerialRun::RowSerial sn;
            // The serial stored on the payment goes in; the serial to print comes out, with is_new
            // telling whether it still has to be stored.
            out = serial.next(c, f.flow_number, f.stdid, &sn);
            if (!out) return stop(QString(), out);
            // A slip that cannot be built ends the run for everyone: refuse() also takes back the
            // slips, locks and serials of the students before.
            const auto slip = build_slip(now.rows, span, cx, placement_, sn.text);
            if (!slip) return refuse(slip.outcome().description);
            out = writer.write(*slip);
            if (!out) return stop(QString(), out);
            // A serial that is not new leaves flow_number untouched, so a slip printed again keeps
            // its number and the payment is only locked.
            out = sn.is_new ? db::exec(c, serial_sql, {sn.text, f.stdid, f.tranday, f.grpid})
                            : db::exec(c, lock_sql, {f.stdid, f.tranday, f.grpid});
            if (!out) return stop(QString(), out);
            ++res.slips;
        }
        // Closed once after the last student, and the boxes are taken only afterwards, when the
        // serial has settled them.
        out = serial.close(c);
        if (!out) return stop(QString(), out);
        res.prefix_box = serial.prefix_box();
        res.number_box = serial.number_box();
        auto written = writer.written();
        if (!written) return stop(kDbError, written.outcome());
        // Printing works from the rows as the table holds them, not from the slips in memory.
        slip_rows = std::move(written).value();
        return {};
    }

    // The host lays out and prints the rows written (`slip_rows`), over the
    // school row as this run sees it (the deadlines just stored included).
    db::Outcome print(db::Connection& c, const db::RowTable& slip_rows, const FinishStep& finish, Finish& done) {
        if (slip_rows.isEmpty()) return refuse(kNothingFound);
        const auto school_now_read = school_row(c);
        if (!school_now_read) return stop(kDbError, school_now_read.outcome());
        // If the row is gone by now the host gets an empty map, in which school_column finds Null
        // for every name.
        const QVariantMap school_now = printed_school(school_now_read->value_or(QVariantMap()), in_);
        // Still inside the transaction, so a print that fails can undo the locks and serials.
        // `done` belongs to run_slips, which needs its after_commit later.
        done = finish(c, school_now, slip_rows);
        if (done.ending.failed) {
            // Copied as it is, so a cancelled print dialog stays silent while its writes are still
            // rolled back.
            res.ending = done.ending;
            return end();
        }
        return {};
    }

private:
    const RunInput& in_;
    const Placement placement_;
};

}  // namespace

RunResult run_slips(const RunInput& in, const FinishStep& finish, const AskStep& ask) {
    SlipRun run(in);
    db::Connection c;
    if (!c.is_open()) {
        run.stopped(kDbError, db::open_failure(c));
        return run.res;
    }
    // A first look, so a selection that cannot print is told before the printer is
    // asked for; what prints is read again inside the transaction.
    if (!run.select(c)) return run.res;

    // The question is optional; without one the run goes straight to the transaction.
    if (ask) {
        const app::Ending asked = ask();
        if (asked.failed) {
            run.res.ending = asked;
            return run.res;
        }
    }
    // Everything the run writes is kept only when the slips went out.
    bool begun = false;
    Finish done;
    // The steps follow a fixed order: select, prepare the serial, write the slips, print. Each one
    // that fails has set its ending and rolled back before its outcome is returned.
    const db::Outcome committed = db::in_transaction(c, [&]() -> db::Outcome {
        SerialRun serial(in.serial_mode, in.prefix_box, in.number_box);
        begun = true;
        // The payments that qualify now, after the printer box: one paid (or, for a
        // reprint, cancelled) meanwhile gets no slip and no lock.
        const std::optional<Selected> now = run.select(c);
        // select() has already set the ending, so only the rollback is left to do.
        if (!now) return run.end();
        db::Outcome out = serial.prepare(c);
        if (!out) return run.stop(QString(), out);
        db::RowTable slip_rows;
        out = run.write_slips(c, *now, serial, slip_rows);
        // write_slips ends the run itself, so its outcome is passed on without a second stop().
        if (!out) return out;
        return run.print(c, slip_rows, finish, done);
    });
    // The run ended on its own box: all of it went back.
    if (run.ended) return run.res;
    // Refused from the start, the run ends as its first statement would have.
    if (!committed) {
        // Since `ended` is false here, `begun` being true means the steps went through and the
        // failure came on committing, which gets the general lead. When false, the transaction
        // never started and the reason stands without a lead.
        run.stopped(begun ? kDbError : QString(), committed);
        return run.res;
    }
    // Called only once the commit has held, so a preview never shows slips whose locks and serials
    // were rolled back.
    if (done.after_commit) done.after_commit();
    run.res.ending = app::Ending::silent().written();
    return run.res;
}

}  // namespace kiv::slips
