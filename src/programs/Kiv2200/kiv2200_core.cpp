#include "kiv2200_core.h"
#include "app/lists.h"
#include "app/sql_messages.h"
#include "app/value_faults.h"
#include "db/guarded.h"

#include "collection/codes.h"
#include "collection/identity.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kiv::p2200 {

using collection::FeeTable;
using collection::FeeTableRead;

namespace {

const QString kInsertRedated = QStringLiteral(
    "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, CanUseCVS, CVSFee, "
    "CVSItem) VALUES ");
const QString kInsertRecollected = QStringLiteral(
    "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, TranDay2, lock_data, NetFee, NetATMfee, CanUseCVS, "
    "CVSFee, CVSItem) VALUES ");
// Every live student without a payment row of the collection owes nothing in it.
const QString kInsertNothingDue = QStringLiteral(
    "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay) SELECT trim(s.StdID), ?, ?, 0, 0, ? "
    "FROM KIV7_Student s WHERE s.DelMark = 0 AND NOT EXISTS (SELECT 1 FROM KIV8_Payment p "
    "WHERE p.StdID = trim(s.StdID) AND p.TranDay = ? AND p.GrpID = ?)");

// The students of an old collection with item rows, live ones only: the trimmed id,
// the current way of paying, the sum of the items and the number of items without
// value. Walked payment by payment (3,000 rows), each student's items found by key.
const QString kOldStudents = QStringLiteral(
    "SELECT id, giro, amount, missing FROM (SELECT p.StdID AS k, trim(p.StdID) AS id, s.Giro AS giro, "
    "(SELECT sum(i.ItemAmt) FROM KIV9_PayItem i WHERE i.StdID = p.StdID AND i.TranDay = p.TranDay AND i.GrpID = p.GrpID) "
    "AS amount, (SELECT count(*) - count(i.ItemAmt) FROM KIV9_PayItem i WHERE i.StdID = p.StdID AND i.TranDay = p.TranDay "
    "AND i.GrpID = p.GrpID) AS missing, EXISTS (SELECT 1 FROM KIV9_PayItem i WHERE i.StdID = p.StdID AND i.TranDay = "
    "p.TranDay AND i.GrpID = p.GrpID) AS has_items FROM KIV8_Payment p CROSS JOIN KIV7_Student s WHERE s.StdID = p.StdID "
    "AND p.GrpID = ? AND p.TranDay = ? AND s.DelMark = 0%1) WHERE has_items ORDER BY k");
// Their item rows, copied unchanged under the new date.
const QString kCopyItems = QStringLiteral(
    "INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) SELECT trim(p.StdID), ?, ?, i.ItemID, i.ItemAmt "
    "FROM KIV8_Payment p CROSS JOIN KIV7_Student s CROSS JOIN KIV9_PayItem i WHERE s.StdID = p.StdID AND i.StdID = p.StdID "
    "AND i.TranDay = p.TranDay AND i.GrpID = p.GrpID AND p.GrpID = ? AND p.TranDay = ? AND s.DelMark = 0%1");
// Re-collection takes the failed, unpaid transfers only.
const QString kFailedOnly = QStringLiteral(" AND p.PayStas = 0 AND p.PreWay = '1' AND coalesce(p.FailFac, '') <> ''");

// A run that stops without a word: nothing to copy from, or a generation rolled back.
app::Ending quiet_stop() { return app::Ending::refusal(QString(), app::Ending::Box::None); }

// A failed run's message in the plain box, with the engine's number.
app::Ending failed_with(const QString& text, const db::Outcome& o) {
    app::Ending e = app::Ending::refusal(text);
    e.number = o.number;
    return e;
}

void say(const Progress& progress, const QString& caption) {
    if (progress) progress(caption);
}

QString running_count(qint64 n) { return QStringLiteral("執行第%1筆").arg(n); }

// The statements of one run on its connection; remembers the statement built last.
class Run {
public:
    Run(db::Connection& c, RunResult& result) : c_(c), r_(result) {}
    // `shown`: the statement as a failure message names it, when not `sql` itself.
    bool exec(const QString& sql, const QVariantList& params, const QString& shown = QString()) {
        r_.statement = shown.isEmpty() ? sql : shown;
        const db::Outcome o = db::exec(c_, sql, params);
        if (!o) r_.outcome = o;
        return o.ok;
    }
    bool select(const QString& sql, const QVariantList& params, QList<QVariantList>* rows) {
        r_.statement = sql;
        db::Outcome o;
        *rows = db::select_rows(c_, sql, params, o);
        if (!o) r_.outcome = o;
        return o.ok;
    }
    bool fail(const db::Outcome& o) {
        r_.outcome = o;
        return false;
    }
    RunResult& result() { return r_; }
    db::Connection& connection() { return c_; }

private:
    db::Connection& c_;
    RunResult& r_;
};

db::Outcome delete_rows(db::Connection& c, const QDate& day, qint64 group, QString* statement) {
    for (const char* table : {"KIV9_PayItem", "KIV8_Payment", "KIV10_Agency"}) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE TranDay = ? AND GrpID = ?").arg(QLatin1String(table));
        if (statement) *statement = sql;
        const db::Outcome o = db::exec(c, sql, {day, group});
        if (!o) return o;
    }
    return {};
}

// The guard's reads on `c`: the locks (when asked), then the agency row's mark.
GuardResult guard_on(db::Connection& c, const QDate& day, qint64 group, bool test_lock, const Progress& progress) {
    GuardResult g;
    if (test_lock) {
        const QVariant locked =
            db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND lock_data = ?"),
                       {day, group, collection::lock::kLocked}, g.outcome);
        if (!g.outcome) {
            g.verdict = Verdict::Failed;
            return g;
        }
        if (db::number(locked) > 0) {
            g.verdict = Verdict::Locked;
            return g;
        }
    }
    say(progress, QStringLiteral("執行 Kiv10"));
    const QList<QVariantList> rows = db::select_rows(
        c, QStringLiteral("SELECT PayStas FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ? LIMIT 1"), {day, group}, g.outcome);
    if (!g.outcome)
        g.verdict = Verdict::Failed;
    else if (rows.isEmpty())
        g.verdict = Verdict::Go;
    else
        g.verdict = db::number(rows.first().first()) != 0 ? Verdict::WrittenOff : Verdict::Exists;
    return g;
}

// The guard again inside the run's transaction, before anything is deleted, and
// no payment of the collection paid: a collection written off, locked or paid
// while the question was open is not replaced.
GuardResult still_replaceable(db::Connection& c, const QDate& day, qint64 group, bool test_lock) {
    GuardResult g = guard_on(c, day, group, test_lock, {});
    if (g.verdict != Verdict::Go && g.verdict != Verdict::Exists) return g;
    const QVariant paid = db::scalar(
        c, QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND coalesce(PayStas, 0) <> 0"),
        {day, group}, g.outcome);
    if (!g.outcome)
        g.verdict = Verdict::Failed;
    else if (db::number(paid) > 0)
        g.verdict = Verdict::WrittenOff;
    return g;
}

// The guard read again as a run's transaction begins, before anything is
// deleted: nothing when the run goes on; else what ends the transaction, a
// rollback for a verdict the guard refuses with (noted in `refused`) or the
// failed read.
std::optional<db::Outcome> guard_again(const GuardResult& now, std::optional<Verdict>& refused) {
    if (now.verdict == Verdict::Failed) return now.outcome;
    if (now.verdict == Verdict::Locked || now.verdict == Verdict::WrittenOff) {
        refused = now.verdict;
        return db::roll_back();
    }
    return std::nullopt;
}

// What a confirm's run answers: the ending to commit with, or nothing when it
// failed (its outcome noted in the result) and all of it goes back.
using Committed = std::optional<app::Ending>;

// One confirm on a connection of its own, in one transaction: the guard read
// again (`test_lock` as the guard asked it), the target collection deleted, then
// `work`; what the run wrote is committed with the ending it answers.
void confirm_run(RunResult& r, const QDate& day, qint64 group, bool test_lock, const Progress& progress,
                 const std::function<Committed(db::Connection&)>& work) {
    db::Connection c;
    if (!c.is_open()) {
        r.outcome = db::open_failure(c);
        r.in_deletion = true;
        return;
    }
    bool begun = false;
    bool quiet = false;  // failed without an outcome of its own: rolled back, nothing told
    Committed ending;
    std::optional<Verdict> refused;  // the guard refuses now: nothing written
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        begun = true;
        if (const auto end = guard_again(still_replaceable(c, day, group, test_lock), refused)) {
            if (!refused) r.in_deletion = true;
            return *end;
        }
        say(progress, QStringLiteral("執行刪資料"));
        if (const db::Outcome d = delete_rows(c, day, group, &r.statement); !d) {
            r.in_deletion = true;
            return d;
        }
        ending = work(c);
        if (ending) return {};
        quiet = r.outcome.ok;
        return quiet ? db::roll_back() : r.outcome;
    });
    if (refused) {
        r.ending = app::Ending::refusal(*refused == Verdict::Locked ? kLockedGenerate : written_off_text(false));
        return;
    }
    if (!o) {
        if (!begun) r.in_deletion = true;
        if (!quiet) r.outcome = o;
        return;
    }
    r.ending = *ending;
}

}  // namespace

GuardResult check_collection(const QDate& day, qint64 group, bool test_lock, const Progress& progress) {
    say(progress, QStringLiteral("執行 Kiv10_conn"));
    db::Connection c;
    if (!c.is_open()) {
        GuardResult g;
        g.verdict = Verdict::Failed;
        g.outcome = db::open_failure(c);
        return g;
    }
    return guard_on(c, day, group, test_lock, progress);
}

QString written_off_text(bool delete_tab) {
    const QString cr2 = QStringLiteral("\r\r");
    return QStringLiteral("此 <收 款 日 期> 及 <繳 費 群 組>") + cr2 + QStringLiteral("之 整 批 資 料 已 存 在，") + cr2 +
           QStringLiteral("且 有 部 份 學 生 已 經 銷 帳 ") + cr2 +
           (delete_tab ? QStringLiteral("不 能 刪 除 資 料") : QStringLiteral("不 能 再 次 產 生 資 料"));
}

GuardResult delete_collection(const QDate& day, qint64 group, const Progress& progress) {
    GuardResult g;
    db::Connection c;
    if (!c.is_open()) {
        g.verdict = Verdict::Failed;
        g.outcome = db::open_failure(c);
        return g;
    }
    say(progress, QStringLiteral("執行 刪除"));
    std::optional<Verdict> refused;
    const db::Outcome o = db::in_transaction(c, [&] {
        if (const auto end = guard_again(guard_on(c, day, group, true, {}), refused)) return *end;
        return delete_rows(c, day, group, nullptr);
    });
    if (refused) {
        g.verdict = *refused;
    } else if (!o) {
        g.verdict = Verdict::Failed;
        g.outcome = o;
    } else {
        say(progress, QStringLiteral("執行 刪除結束"));
    }
    return g;
}

namespace {

// Every run ends with the agency row of the new collection and the commit.
Committed write_agency(Run& run, const QDate& day, qint64 group, const collection::FeeTable& table) {
    RunResult& r = run.result();
    r.statement = QStringLiteral("INSERT INTO KIV10_Agency");
    const db::Outcome o = collection::insert_agency_row(run.connection(), day, group, table);
    if (!o) {
        run.fail(o);
        return std::nullopt;
    }
    return app::Ending::done(summary_text(r.totals));
}

// The rows of a generation, written inside its confirm.
Committed generate_rows(db::Connection& c, RunResult& r, const GenerateInput& in, const Progress& progress) {
    Run run(c, r);

    const auto fees = collection::read_school_fee_table(c);
    if (!fees) {
        run.fail(fees.outcome());
        return std::nullopt;
    }
    // A tier the school never set counts as 0 here, as a missing school row does: a
    // generation that failed silently on it could never be run at all.
    const FeeTable table = *fees ? (*fees)->table : FeeTable{};

    say(progress, QStringLiteral("查詢學生資料"));
    collection::IdentityTable identities;
    db::Outcome o = identities.load(c);
    if (!o) {
        run.fail(o);
        return std::nullopt;
    }

    collection::PassInput pass;
    pass.day = in.day;
    pass.group = in.group;
    pass.check_dl = in.check_dl;
    const collection::PassResult written =
        collection::write_payments(c, pass, table, identities, [&](qint64 payments, bool last_of_pass) {
            if (last_of_pass || payments % 5 == 1) say(progress, running_count(payments));
        });
    r.totals = written.totals;
    if (!written.outcome) {
        r.statement = written.statement;
        run.fail(written.outcome);
        return std::nullopt;
    }
    const bool data_found = written.rows_found;
    if (!run.exec(kInsertNothingDue, {in.day, in.group, collection::pre_way::kNothingDue, in.day, in.group})) return std::nullopt;
    say(progress, QStringLiteral("執 行 中, 請 稍 後"));
    if (!data_found) {
        // The nothing-due rows stay; no agency row is written.
        return app::Ending::refusal(kNothingToGenerate);
    }
    return write_agency(run, in.day, in.group, table);
}

RunResult run_generate(const GenerateInput& in, const Progress& progress) {
    RunResult r;
    confirm_run(r, in.day, in.group, true, progress, [&](db::Connection& c) { return generate_rows(c, r, in, progress); });
    return r;
}

struct OldStudent {
    QString id;
    bool giro = false;
    qint64 total = 0;
};

// The students of the old collection (all with item rows, or the failed transfers),
// read before anything is written; nullopt after a failure.
std::optional<QList<OldStudent>> old_students(Run& run, const QDate& old_day, qint64 group, bool failed_only) {
    QList<QVariantList> rows;
    if (!run.select(kOldStudents.arg(failed_only ? kFailedOnly : QString()), {group, old_day}, &rows)) return std::nullopt;
    QList<OldStudent> students;
    students.reserve(rows.size());
    for (const QVariantList& row : rows) {
        if (db::number(row[3]) > 0) {  // an item amount without value cannot be summed
            run.fail(db::failed(
                app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Collection, QStringLiteral("ItemAmt"))));
            return std::nullopt;
        }
        students.append({db::text(row[0]), db::number(row[1]) != 0, db::number(row[2])});
    }
    return students;
}

// The old item rows under the new date, then one payment row per student from `values`.
bool copy_collection(Run& run, const QList<OldStudent>& students, const QDate& old_day, const QDate& new_day, qint64 group,
                     bool failed_only, const Progress& progress, const QString& insert_payment, int columns,
                     const std::function<QVariantList(const OldStudent&)>& values) {
    if (!run.exec(kCopyItems.arg(failed_only ? kFailedOnly : QString()), {new_day, group, group, old_day})) return false;
    collection::BatchInsert payment_rows(run.connection(), run.result().statement, run.result().outcome, insert_payment, columns);
    qint64 done = 0;
    for (const OldStudent& st : students) {
        ++done;
        if (done % 5 == 1 || done == students.size()) say(progress, running_count(done));
        if (!payment_rows.add(values(st))) return false;
    }
    return payment_rows.flush();
}

// What re-dating and re-collecting copy: the fee table of their source and the old
// collection's students. Nothing when the run ends here: a failed read, no source
// (silent), a fee column without value, or no students ("查無資料").
struct Source {
    FeeTableRead fees;
    QList<OldStudent> students;
};
std::optional<Source> read_source(Committed& stop, Run& run, const QString& statement,
                                  const std::function<db::Read<std::optional<FeeTableRead>>()>& read_fees, const QDate& old_day,
                                  qint64 group, bool failed_only, const Progress& progress) {
    RunResult& r = run.result();
    r.statement = statement;
    const auto fees = read_fees();
    if (!fees) {
        run.fail(fees.outcome());
        return std::nullopt;
    }
    if (!*fees) {
        stop = quiet_stop();
        return std::nullopt;
    }
    Source s{**fees, {}};
    if (!s.fees.ok()) {
        r.null_column = s.fees.null_column;
        run.fail(db::failed(collection::fee_null_text(s.fees)));
        return std::nullopt;
    }
    say(progress, QStringLiteral("查詢學生資料"));
    auto students = old_students(run, old_day, group, failed_only);
    if (!students) return std::nullopt;
    if (students->isEmpty()) {
        stop = app::Ending::refusal(kNothingFound);
        return std::nullopt;
    }
    s.students = std::move(*students);
    return s;
}

// Re-dating and re-collecting run alike: the new collection checked, the old
// one's fees (`read_fees`, its failure naming `statement`) and students read,
// the program's `copy` of them, then the new agency row.
template <typename ReadFees, typename Copy>
RunResult copy_run(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress, const QString& statement,
                   bool failed_only, const ReadFees& read_fees, const Copy& copy) {
    RunResult r;
    confirm_run(r, new_day, group, false, progress, [&](db::Connection& c) -> Committed {
        Run run(c, r);
        Committed stop;  // a run that ends on what it read still commits the deletion
        const auto source = read_source(
            stop, run, statement, [&] { return read_fees(c); }, old_day, group, failed_only, progress);
        if (!source) return stop;
        if (!copy(run, *source)) return std::nullopt;
        say(progress, QStringLiteral("執 行 中, 請 稍 後"));
        return write_agency(run, new_day, group, source->fees.table);
    });
    return r;
}

RunResult run_redate(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress) {
    const auto read_fees = [](db::Connection& c) { return collection::read_school_fee_table(c); };
    return copy_run(
        old_day, new_day, group, progress, QStringLiteral("SELECT * FROM KIV2_School"), false, read_fees,
        [&](Run& run, const Source& source) {
            RunResult& r = run.result();
            // The way of paying and the fees are today's, not the old collection's.
            auto values = [&](const OldStudent& st) {
                const collection::PaymentFees f = collection::payment_fees(st.total, st.giro, source.fees.table);
                if (st.giro) {
                    ++r.totals.counter_count;
                    r.totals.counter_total += f.fee + st.total;
                } else {
                    ++r.totals.transfer_count;
                    r.totals.transfer_total += f.fee + st.total;
                }
                return QVariantList{
                    st.id,     new_day,       group,           st.total,    f.fee,       f.pre_way, collection::lock::kOpen,
                    f.net_fee, f.net_atm_fee, f.store.can_use, f.store.fee, f.store.item};
            };
            return copy_collection(run, source.students, old_day, new_day, group, false, progress, kInsertRedated, 12, values) &&
                   run.exec(kInsertNothingDue, {new_day, group, collection::pre_way::kNothingDue, new_day, group});
        });
}

RunResult run_recollect(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress) {
    const auto read_fees = [&](db::Connection& c) { return collection::read_agency_fee_table(c, old_day, group); };
    return copy_run(old_day, new_day, group, progress, QStringLiteral("SELECT * FROM KIV10_Agency"), true, read_fees,
                    [&](Run& run, const Source& source) {
                        RunResult& r = run.result();
                        // A transfer again, whatever the student pays by now, with the old snapshot's fee.
                        const qint64 fee = source.fees.table.tran_fee;
                        auto values = [&](const OldStudent& st) {
                            ++r.totals.transfer_count;
                            r.totals.transfer_total += st.total + fee;
                            return QVariantList{st.id,
                                                new_day,
                                                group,
                                                st.total,
                                                fee,
                                                collection::pre_way::kTransfer,
                                                old_day,
                                                collection::lock::kOpen,
                                                0,
                                                0,
                                                false,
                                                0,
                                                QStringLiteral("")};
                        };
                        return copy_collection(run, source.students, old_day, new_day, group, true, progress, kInsertRecollected,
                                               13, values);
                    });
}
}  // namespace

RunResult generate(const GenerateInput& in, const Progress& progress) {
    // Generation fails silently; everything it wrote has been rolled back. A fault of
    // the file itself is told, or the clerk would take the silence for a collection made.
    RunResult r = run_generate(in, progress);
    if (!r.ending && r.outcome.stops_run()) r.ending = app::Ending::failure(r.outcome);
    return r;
}

RunResult redate(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress) {
    RunResult r = run_redate(old_day, new_day, group, progress);
    // Beyond the deletion a failure is told by its reason alone: the statement it
    // met stays in the result, never in the box.
    if (!r.ending && !r.outcome)
        r.ending = r.in_deletion ? app::Ending::plain_failure(r.outcome) : failed_with(app::outcome_text(r.outcome), r.outcome);
    return r;
}

RunResult recollect(const QDate& old_day, const QDate& new_day, qint64 group, const Progress& progress) {
    RunResult r = run_recollect(old_day, new_day, group, progress);
    if (!r.ending && !r.outcome)
        r.ending = r.null_column.isEmpty() ? app::Ending::plain_failure(r.outcome) : app::Ending::refusal(kNoNetFees);
    return r;
}

QString open_groups_sql(bool with_day) {
    return QStringLiteral(
               "select distinct a.GrpID, trim(coalesce(g.GrpName, '')) from KIV10_Agency a left join KIV6_Group g "
               "on g.GrpID = a.GrpID where a.PayStas = 0%1 order by 1")
        .arg(with_day ? QStringLiteral(" and a.TranDay = ?") : QString());
}

db::Outcome check_group_list(db::Connection& c) {
    db::Outcome o;
    const QList<QVariantList> rows =
        db::select_rows(c, QStringLiteral("select count(*), sum(GrpName is null) from KIV6_Group"), {}, o);
    if (!o) return db::failed(app::outcome_words(o));
    if (rows.isEmpty()) return {};
    if (db::number(rows[0][1]) > 0)
        return db::failed(app::value_fault_text(app::ValueFault::Empty, app::ValueSource::Settings, QStringLiteral("GrpName")));
    if (db::number(rows[0][0]) > app::kListCapacity)
        return db::failed(app::value_fault_text(app::ValueFault::TooMany, app::ValueSource::Settings, QStringLiteral("GrpID")));
    return {};
}

}  // namespace kiv::p2200
