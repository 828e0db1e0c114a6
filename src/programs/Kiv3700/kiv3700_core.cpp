/*
 * Imports a counter write-off file into the payment table. import_file first checks the account at
 * the head of every line and counts the usable records, then makes one pass inside write_off_run
 * that matches each record to a collection, a payment row and a student. Such a record ends in one
 * of three ways: logged as an anomaly, written, or stored as a mismatch. Run wraps the connection
 * for the queries of that pass, and the counters travel back only when the run as a whole
 * succeeds.
 */
#include "kiv3700_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "app/paths.h"
#include "postal/counter_record.h"
#include "postal/record_file.h"
#include "postal/write_off_run.h"
#include "text/big5.h"
#include "text/check_digits.h"
#include "text/roc_date.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace kiv::p3700 {
namespace {

using postal::CounterClass;
using postal::CounterRecord;

const QString kDateError = QStringLiteral("收款日期錯誤");
// The reasons that open with a comma are appended to the text student_place returns, so they are
// not complete messages alone.
const QString kCashPaid = QStringLiteral(",已有現金繳費記錄,不能銷帳");
const QString kRepeat = QStringLiteral(",重複銷帳");
const QString kPaidTwice = QStringLiteral(",已有一筆銷帳繳費記錄(繳款兩次),不能銷帳");
const QString kNoStudent = QStringLiteral("無此學生");

// One collection with its day and group held twice: as typed values for the SQL parameters, and as
// text in the form a file record is compared with.
struct Collection {
    QDate day;
    int group = 0;
    QString mmdd;
    QString group_text;
};

// Borrows the connection for one import, so it must not outlive the callback that receives it.
class Run {
public:
    explicit Run(db::Connection& c) : c_(c) {}

    QList<QVariantList> select(const QString& sql, const QVariantList& params = {}) {
        return postal::select_or_stop(c_, sql, params);
    }
    void exec(const QString& sql, const QVariantList& params) { postal::exec_or_stop(c_, sql, params); }

    // Every collection, newest first: a record's day of year and group name the
    // latest collection that matches, as a day of year repeats every year.
    QList<Collection> collections() {
        QList<Collection> list;
        for (const QVariantList& r :
             select(QStringLiteral("SELECT DISTINCT TranDay, GrpID FROM KIV10_Agency ORDER BY TranDay DESC, GrpID"))) {
            Collection col;
            // Only the first ten characters are parsed, so a stored time does no harm: "2024-03-05
            // 00:00:00" is read as 2024-03-05.
            col.day = QDate::fromString(db::text(r.value(0)).left(10), Qt::ISODate);
            col.group = int(db::number(r.value(1)));
            col.mmdd = text::month_day(col.day);
            // Padded to two digits because the match with the record's group is a text comparison:
            // group 3 becomes "03", and 12 stays "12".
            col.group_text = QStringLiteral("%1").arg(col.group, 2, 10, QLatin1Char('0'));
            list << col;
        }
        return list;
    }

    QString student_place(const QString& std_id) { return postal::student_place(c_, std_id); }

private:
    db::Connection& c_;
};

}  // namespace

QString not_found_text(const QString& path) { return QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"); }

QString anomaly_question(qint64 count, const QString& log_path) {
    return QStringLiteral("銷 帳 資 料 共  %1 筆 錯 誤\r\r 是否立刻查看 ").arg(count) + log_path + QStringLiteral(" 檔 案");
}

// Gives three results: a failed read, an empty optional when the table has no row, or the first
// row's account text.
db::Read<std::optional<QString>> get_girono() {
    db::Connection c;
    db::Outcome o;
    const auto rows = db::select_rows(c, QStringLiteral("SELECT Girono FROM KIV2_School"), {}, o);
    if (!o.ok) return db::Read<std::optional<QString>>::failed(o);
    if (rows.isEmpty()) return std::optional<QString>();
    return std::optional<QString>(db::text(rows.first().value(0)));
}

RunResult import_file(const QString& path, const std::function<void(qint64, qint64)>& progress) {
    RunResult result;
    const auto lines = postal::import_lines(path, &result.ending);
    if (!lines) return result;
    // Check pass: every line, short and empty ones too, begins with a postal account.
    for (const QString& line : *lines) {
        // A single failing line refuses the whole file. This happens before write_off_run is
        // called, so nothing has been written and there are no counters to return.
        if (!text::chk_acctno(postal::counter_record_text(line).left(8), 8)) {
            result.ending = app::Ending::refusal(kFileMismatch, app::Ending::Box::Information);
            return result;
        }
    }
    // Counted ahead of the write pass because progress needs the number of records from its first
    // call. The length test is the same one that makes the write pass skip a line.
    Counters n;
    for (const QString& line : *lines)
        if (postal::counter_record_text(line).size() >= postal::kShortestCounterRecord) ++n.records;

    // The name carries the time to the second, so 2024-03-05 14:30:00 gives
    // err37_240305143000.TXT.
    const QString log_path =
        QDir(app::medi_dir())
            .filePath(QStringLiteral("err37_") + app::now().toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".TXT"));
    const app::Ending ending = postal::write_off_run(
        log_path,
        [&](db::Connection& c, postal::AnomalyLog& log) {
            Run run(c);
            const QList<Collection> collections = run.collections();
            // Holds pointers into collections, which is const and lives as long as this callback;
            // copying or changing that list in mid-run would break the match.
            QSet<const Collection*> marked;
            auto anomaly = [&](const QString& line, const QString& reason) { log.add(line.trimmed(), reason); };
            qint64 line_no = 0;
            for (const QString& line : *lines) {
                ++line_no;
                if (progress) progress(line_no, n.records);
                const QString text = postal::counter_record_text(line);
                if (text.size() < postal::kShortestCounterRecord) continue;
                const CounterRecord rec = postal::read_counter_record(text);
                const QString mmdd = text::julian_mmdd(rec.day_of_year);
                const Collection* col = nullptr;
                // The list is sorted newest first, so the search must stop at the first hit. If 5
                // March with group 01 exists for both 2023 and 2024, the record goes to the 2024
                // collection.
                for (const Collection& k : collections) {
                    if (k.mmdd == mmdd && k.group_text == rec.group) {
                        col = &k;
                        break;
                    }
                }
                // A payment date or amount that is none is as unplaceable as an unknown collection.
                if (!col || !rec.pay_date || !rec.amount) {
                    anomaly(line, run.student_place(rec.std_id) + kDateError);
                    continue;
                }
                // The read uses the connection that the updates below write through, so a second
                // record for the same student and collection in one file already sees the result
                // of the first.
                const auto pay =
                    run.select(QStringLiteral("SELECT Pay_record, PayWay, Pay_no, Unusual, PayAmt, Fee, NetFee FROM KIV8_Payment "
                                              "WHERE StdID = ? AND GrpID = ? AND TranDay = ?"),
                               {rec.std_id, col->group, col->day});
                if (!pay.isEmpty()) {
                    const QVariantList& p = pay.first();
                    const QString unusual = db::text(p.value(3));
                    // A row added for an unmatched payment is answered as well: a second record is a repeat.
                    const bool done = db::text(p.value(0)) == u"1" || unusual == u"b" || unusual == u"d";
                    if (done) {
                        // The order matters: a cash payment is reported first, whatever its
                        // number. After that the same Pay_no means the same payment read again,
                        // and a different one means a second payment.
                        const QString reason = db::text(p.value(1)) == u"3"         ? kCashPaid
                                               : db::text(p.value(2)) == rec.pay_no ? kRepeat
                                                                                    : kPaidTwice;
                        anomaly(line, run.student_place(rec.std_id) + reason);
                        continue;
                    }
                }
                // The collection is marked as having payments, once per run.
                if (!marked.contains(col)) {
                    run.exec(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = ? AND GrpID = ?"),
                             {col->day, col->group});
                    marked.insert(col);
                }
                const auto student = run.select(QStringLiteral("SELECT DelMark FROM KIV7_Student WHERE StdID = ?"), {rec.std_id});
                if (student.isEmpty()) {
                    anomaly(line, kNoStudent);
                    continue;
                }
                const bool deleted = db::number(student.first().value(0)) != 0;
                // The order is that of the WHERE clauses in the two updates (student, day, group);
                // the select above takes group before day.
                const QVariantList key{rec.std_id, col->day, col->group};
                const QString way = postal::counter_pay_way(rec.kind);
                const qint64 amount = *rec.amount;
                // Reached only by records that will be written or stored as a mismatch, so the
                // amounts of anomaly lines are not in the total.
                n.total += amount;
                // No payment row was expected, so one is added with Unequal set to 1. Unusual is d
                // for a student marked as deleted and b otherwise, and the row counts as written,
                // not as mismatched.
                if (pay.isEmpty()) {
                    run.exec(QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayWay, PayDay, Unequal, RealAmt, "
                                            "Unusual, Pay_no) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                             {rec.std_id, col->day, col->group, way, *rec.pay_date, amount,
                              deleted ? QStringLiteral("d") : QStringLiteral("b"), rec.pay_no});
                    ++n.written;
                    continue;
                }
                // One statement clears the row's earlier result and writes this one.
                const QVariantList& row = pay.first();
                const qint64 pay_amt = db::number(row.value(4));
                // The amount due depends on the kind of payment. With PayAmt 1000 and Fee 10, a
                // Counter record must bring 1010, while a kind in the default branch must bring
                // 1000.
                qint64 due = pay_amt;
                // This text goes into the SQL as an expression, not as a parameter: "Fee" keeps
                // the column's value and "0" clears it. It must stay limited to the constants set
                // here.
                QString fee = QStringLiteral("Fee");
                switch (rec.kind) {
                    case CounterClass::Counter: due += db::number(row.value(5)); break;
                    case CounterClass::NetAtmWithFee:
                        due += db::number(row.value(6));
                        fee = QStringLiteral("NetATMfee");
                        break;
                    default: fee = QStringLiteral("0"); break;
                }
                const QString common = QStringLiteral("PayWay = ?, Fee = ") + fee +
                                       QStringLiteral(", PayDay = ?, RealAmt = ?, Pay_no = ?, Pay_record = '1'");
                // Only an exact match counts as paid. With 1010 due, 1000 or 1020 is stored with
                // PayStas 0 and Unequal 1, and Unusual is c for a deleted student or a for any
                // other.
                if (amount == due) {
                    run.exec(QStringLiteral("UPDATE KIV8_Payment SET ") + common +
                                 QStringLiteral(", PayStas = 1, FailFac = '', Unequal = 0, Unusual = '' "
                                                "WHERE StdID = ? AND TranDay = ? AND GrpID = ?"),
                             QVariantList{way, *rec.pay_date, amount, rec.pay_no} + key);
                    ++n.written;
                } else {
                    run.exec(QStringLiteral("UPDATE KIV8_Payment SET ") + common +
                                 QStringLiteral(", PayStas = 0, FailFac = '', Unequal = 1, Unusual = ? "
                                                "WHERE StdID = ? AND TranDay = ? AND GrpID = ?"),
                             QVariantList{way, *rec.pay_date, amount, rec.pay_no,
                                          deleted ? QStringLiteral("c") : QStringLiteral("a")} +
                                 key);
                    ++n.mismatched;
                }
            }
        },
        &n.unsuccessful);
    // A new result is returned so that the counts gathered in n for a failed run never reach the
    // window.
    if (!ending) {
        RunResult failed;
        failed.ending = ending;
        return failed;
    }
    result.ending = ending;
    result.counters = n;
    // The anomaly file is offered only when it took its place.
    if (n.unsuccessful > 0 && !ending.shows()) result.log_path = log_path;
    return result;
}

}  // namespace kiv::p3700
