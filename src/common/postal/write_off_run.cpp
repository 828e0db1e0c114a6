/*
 * Runs a write-off import as one unit: a pass over the records works inside a single transaction
 * while its anomalies go to a side file. Failures in the statement helpers and the log travel as a
 * thrown Stop, which write_off_run turns into the ending shown to the user. The order matters: the
 * anomaly file is written inside the transaction and put in place only after it succeeds.
 */
#include "postal/write_off_run.h"

#include "app/sql_messages.h"

namespace kiv::postal {
namespace {

[[noreturn]] void stop_on_file(const QString& error) {
    throw Stop{{false, db::ErrorKind::Other, app::kPathFileAccess, error, 0}};
}

}  // namespace

std::optional<QStringList> import_lines(const QString& path, app::Ending* ending) {
    auto lines = read_lines(path);
    if (!lines) {
        // Bytes that are not Big5 were read whole: no access to the file failed, so no file
        // error number is told.
        const QString& why = lines.outcome().description;
        *ending = why == kNotBig5 ? app::Ending::failed_with(why) : app::Ending::file_error(why);
        return std::nullopt;
    }
    return std::move(lines).value();
}

QList<QVariantList> select_or_stop(db::Connection& c, const QString& sql, const QVariantList& params) {
    db::Outcome o;
    QList<QVariantList> rows = db::select_rows(c, sql, params, o);
    if (!o.ok) throw Stop{o};
    return rows;
}

void exec_or_stop(db::Connection& c, const QString& sql, const QVariantList& params) {
    const db::Outcome o = db::exec(c, sql, params);
    if (!o.ok) throw Stop{o};
}

void each_row_or_stop(db::Connection& c, const QString& sql, const QVariantList& params,
                      const std::function<void(const db::RowView&)>& row) {
    const db::Outcome o = db::each_row(c, sql, params, row);
    // The callback may already have handled some rows when this throws, so whatever it gathered
    // can be partial.
    if (!o.ok) throw Stop{o};
}

QString student_place(db::Connection& c, const QString& std_id) {
    const auto rows =
        select_or_stop(c, QStringLiteral("SELECT Grade, ClsID, SeatNo FROM KIV7_Student WHERE StdID = ?"), {std_id});
    // A student row with a blank Grade gives the same empty text as no row at all.
    if (rows.isEmpty() || db::text(rows.first().value(0)).isEmpty()) return {};
    const QVariantList& r = rows.first();
    return db::text(r.value(0)) + QStringLiteral("年") + db::text(r.value(1)) + QStringLiteral("班") + db::text(r.value(2)) +
           QStringLiteral("號");
}

void AnomalyLog::add(const QString& record, const QString& reason) {
    // A zero count also means the file was never opened; write() and commit() then succeed without
    // touching it. A failed open throws before the count moves.
    if (count_ == 0 && !file_.open(path_)) stop_on_file(file_.error());
    file_.line(record);
    file_.line(reason);
    ++count_;
}

bool AnomalyLog::write() { return count_ == 0 || file_.write(); }

bool AnomalyLog::commit() { return count_ == 0 || file_.commit(); }

app::Ending write_off_run(const QString& log_path, const std::function<void(db::Connection&, AnomalyLog&)>& pass,
                          qint64* anomalies) {
    AnomalyLog log(log_path);
    db::Connection c;
    try {
        if (!c.is_open()) throw Stop{db::open_failure(c)};
        const db::Outcome o = db::in_transaction(c, [&] {
            pass(c, log);
            // Done as the last step of the transaction, so a failed write can still stop the
            // database changes.
            if (!log.write()) stop_on_file(log.file_error());
            return db::Outcome{};
        });
        // A failure returned by the transaction joins the thrown ones, so both discard the log in
        // the same handler.
        if (!o.ok) throw Stop{o};
    } catch (const Stop& s) {
        log.discard();
        return app::Ending::failure(s.outcome);
    }
    // Set only once the transaction has succeeded; after a failure the caller's value is
    // unchanged.
    if (anomalies) *anomalies = log.count();
    if (!log.commit()) {
        // The write-off is stored: only the anomaly file is missing.
        app::Ending e =
            app::Ending::message(kLogNotStored.arg(app::failure_words(log.file_error()), log.path()), app::Ending::Box::Warning)
                .written();
        e.number = app::kPathFileAccess;
        // Comes after the message has taken the file's error text.
        log.discard();
        return e;
    }
    return app::Ending::silent();
}

}  // namespace kiv::postal
