#include "kiv2700_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "app/paths.h"
#include "postal/record_file.h"
#include "postal/result_file.h"
#include "postal/write_off_run.h"
#include "text/big5.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <array>

namespace kiv::p2700 {
namespace {

using postal::ResultDetail;

const QString kNoPayment = QStringLiteral(",查無繳費記錄檔");
const QString kCashPaid = QStringLiteral(",已有現金繳費,不能重複銷帳");
const QString kRepeat = QStringLiteral(" 重複銷帳 ");
const QString kMergedMissing = QStringLiteral(" 合併轉帳寫入失敗,查無繳費記錄 ");
const QString kFailedMissing = QStringLiteral(" ,查無繳費記錄 ");
const QString kInsertFailed = QStringLiteral(" ,新增繳費記錄失敗 ");

struct Row {
    QString std_id;
    qint64 pay_amt = 0;
    qint64 fee = 0;
};

// A payment row of a line as select_payment reads it.
struct PaidRow {
    QString record, way, std_id, tranday2;
    qint64 pay_amt = 0, fee = 0, del_mark = 0;
    bool has_student = false;
};

// A collection (day and group) as a key: a run meets few of them, each on many lines.
using CollectionKey = QPair<qint64, int>;
CollectionKey collection_key(const QDate& day, int grp) { return {day.toJulianDay(), grp}; }

// One detail line on its payment rows: the routines of the write-off on one connection.
class Writer {
public:
    // `group` holds the students of a merged line's group (its rows found by Acctid and account).
    Writer(db::Connection& c, const ResultDetail& d, QStringList group = {})
        : c_(c), d_(d), day_(*d.date), grp_(*d.group), group_(std::move(group)) {}

    // The rows of the line in a collection: the student's row, or the merged group.
    QString rows_where(const QString& alias = QString()) const {
        if (!d_.merged) {
            // A single line's condition is always one of these two texts.
            static const QString plain = QStringLiteral("StdID = ? AND TranDay = ? AND GrpID = ?");
            static const QString with_p = QStringLiteral("p.StdID = ? AND p.TranDay = ? AND p.GrpID = ?");
            return alias.isEmpty() ? plain : with_p;
        }
        const QString p = alias.isEmpty() ? QString() : alias + u'.';
        if (group_.isEmpty()) return QStringLiteral("0 = 1");
        QStringList marks(group_.size(), QStringLiteral("?"));
        return QStringLiteral("%1TranDay = ? AND %1GrpID = ? AND %1StdID IN (%2)").arg(p, marks.join(u','));
    }
    QVariantList rows_params(const QDate& day) const {
        if (!d_.merged) return {d_.std_id, day, grp_};
        if (group_.isEmpty()) return {};
        QVariantList params{day, grp_};
        for (const QString& id : group_) params << id;
        return params;
    }

    void exec(const QString& sql, const QVariantList& params) { postal::exec_or_stop(c_, sql, params); }
    QList<QVariantList> select(const QString& sql, const QVariantList& params) { return postal::select_or_stop(c_, sql, params); }

    // Reads the line's payment row; false when it has none. The same read
    // serves find_data, which takes only the rows whose student exists: clearing
    // the rows in between changes none of the columns it needs.
    bool select_payment(bool* done, QString* way) {
        static const QString head = QStringLiteral(
            "SELECT p.Pay_record, p.PayWay, p.StdID, p.PayAmt, p.Fee, p.TranDay2, s.DelMark, "
            "s.StdID IS NOT NULL FROM KIV8_Payment p LEFT JOIN KIV7_Student s ON s.StdID = p.StdID "
            "WHERE ");
        static const QString order = QStringLiteral(" ORDER BY p.PayAmt, p.StdID");
        static const QString single = head + QStringLiteral("p.StdID = ? AND p.TranDay = ? AND p.GrpID = ?") + order;
        paid_rows_.clear();
        postal::each_row_or_stop(c_, d_.merged ? head + rows_where(QStringLiteral("p")) + order : single, rows_params(day_),
                                 [&](const db::RowView& r) {
                                     paid_rows_.push_back({r.text(0), r.text(1), r.text(2), r.text(5), r.number(3), r.number(4),
                                                           r.number(6), r.number(7) != 0});
                                 });
        *done = false;
        way->clear();
        for (const PaidRow& r : std::as_const(paid_rows_)) {
            if (r.record == u"1") *done = true;
            if (!r.way.isEmpty()) *way = r.way;
        }
        return !paid_rows_.isEmpty();
    }

    void default_kiv8() {
        exec(QStringLiteral("UPDATE KIV8_Payment SET PayWay = '', PayDay = NULL, FailFac = '', Unequal = 0, "
                            "RealAmt = NULL, PayStas = 0, Unusual = '' WHERE ") +
                 rows_where(),
             rows_params(day_));
    }

    // find_data: the rows with their students, in group order.
    bool find_data() {
        rows_.clear();
        bool first = true;
        for (const PaidRow& r : std::as_const(paid_rows_)) {
            if (!r.has_student) continue;
            if (first) {
                deleted_ = r.del_mark != 0;
                const QString& t2 = r.tranday2;
                tranday2_ =
                    t2.isEmpty() ? std::optional<QDate>() : std::optional<QDate>(QDate::fromString(t2.left(10), Qt::ISODate));
                due_ = r.fee;
                first = false;
            }
            rows_.push_back({r.std_id, r.pay_amt, r.fee});
            due_ += r.pay_amt;
        }
        if (rows_.isEmpty()) return false;
        // A single line is the student's own row.
        if (!d_.merged) due_ = rows_.first().pay_amt + rows_.first().fee;
        return true;
    }
    qint64 due_cents() const { return due_ * 100; }

    // The write-off of a paid line, in full or for a different amount, single and merged alike:
    // the group of one row is the single line. The credited amount is handed out
    // in hundredths, so the received amounts of the rows add up to it exactly.
    void write_off(bool equal) {
        qint64 remaining = *d_.cents;
        const int n = int(rows_.size());
        for (int i = 0; i < n; ++i) {
            const Row& r = rows_[i];
            bool paid = true;
            qint64 real = 0;
            if (!equal) {
                const qint64 due = 100 * ((i == 0 ? r.fee : 0) + r.pay_amt);
                if (!d_.merged) {
                    paid = false;
                    real = remaining;
                } else if (i == 0 ? remaining >= due : (remaining >= due && i < n - 1)) {
                    remaining -= due;
                } else {
                    paid = false;
                    real = remaining;
                    remaining = 0;
                }
            }
            const bool zero_fee = d_.merged && i > 0;
            write_row(r.std_id, day_, paid, real, zero_fee, false);
            if (tranday2_) {
                write_row(r.std_id, *tranday2_, paid, real, zero_fee, true);
                clean_up({r.std_id});
            }
        }
    }

    // update_3: the failure on the rows, handed back to the earlier rows of a re-collection.
    void update_3() {
        exec(QStringLiteral("UPDATE KIV8_Payment SET FailFac = ?, Pay_record = '1', PayWay = '1' WHERE ") + rows_where(),
             QVariantList{d_.fail} + rows_params(day_));
        if (!tranday2_) return;
        QStringList ids;
        for (const Row& r : rows_) ids << r.std_id;
        for (const QString& id : ids)
            exec(QStringLiteral("UPDATE KIV8_Payment SET FailFac = ?, PayWay = '1', PayDay = NULL, Unequal = 0, "
                                "RealAmt = NULL, PayStas = 0, Unusual = '', Pay_record = '1' "
                                "WHERE StdID = ? AND TranDay = ? AND GrpID = ?"),
                 {d_.fail, id, *tranday2_, grp_});
        clean_up(ids);
    }

private:
    // `real`: the received amount of an unequal row, in hundredths.
    void write_row(const QString& id, const QDate& day, bool paid, qint64 real, bool zero_fee, bool earlier) {
        QVariantList params{day_};
        if (!paid) params << db::amount_value(real) << (deleted_ ? QStringLiteral("c") : QStringLiteral("a"));
        params << id << day << grp_;
        exec(write_sql(paid, earlier && (!paid || equal_clears_), zero_fee), params);
    }

    // The statement of write_row for each shape of row, made once.
    static const QString& write_sql(bool paid, bool earlier, bool zero_fee) {
        static const auto texts = [] {
            std::array<QString, 8> t;
            for (int k = 0; k < 8; ++k) {
                QString set = QStringLiteral("PayWay = '1', PayDay = ?, Pay_record = '1'");
                if (k & 1) {
                    set += QStringLiteral(", PayStas = 1, FailFac = ''");
                    if (k & 2) set += QStringLiteral(", Unequal = 0, RealAmt = NULL, Unusual = ''");
                } else {
                    set += QStringLiteral(", RealAmt = ?, Unequal = 1, Unusual = ?");
                    if (k & 2) set += QStringLiteral(", FailFac = '', PayStas = 0");
                }
                if (k & 4) set += QStringLiteral(", Fee = 0");
                t[k] = QStringLiteral("UPDATE KIV8_Payment SET ") + set +
                       QStringLiteral(" WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
            }
            return t;
        }();
        return texts[(paid ? 1 : 0) | (earlier ? 2 : 0) | (zero_fee ? 4 : 0)];
    }

public:
    // A line paid in full clears an earlier row's anomaly; one paid for a different amount leaves it.
    bool equal_clears_ = true;

private:
    // The re-collection's rows of these students go; its agency row with the last of them.
    void clean_up(const QStringList& ids) {
        for (const QString& id : ids) {
            exec(QStringLiteral("DELETE FROM KIV9_PayItem WHERE StdID = ? AND TranDay = ? AND GrpID = ?"), {id, day_, grp_});
            exec(QStringLiteral("DELETE FROM KIV8_Payment WHERE StdID = ? AND TranDay = ? AND GrpID = ?"), {id, day_, grp_});
        }
        // Whether any is left, not how many: a count would walk the whole collection once a student.
        const auto left =
            select(QStringLiteral("SELECT EXISTS (SELECT 1 FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ?)"), {day_, grp_});
        if (db::number(left.value(0).value(0)) == 0)
            exec(QStringLiteral("DELETE FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?"), {day_, grp_});
    }

    db::Connection& c_;
    const ResultDetail& d_;
    QDate day_;
    int grp_;
    QStringList group_;
    QList<PaidRow> paid_rows_;
    QList<Row> rows_;
    qint64 due_ = 0;
    bool deleted_ = false;
    std::optional<QDate> tranday2_;
};

// The merged groups of one collection: the students whose rows carry the same
// holder (Acctid) and the same last seven characters of the account key (offno).
// Read once per collection; the stamps do not change during a run. A merge
// without a holder's id is stamped with ten spaces, and the result file gives
// the holder trimmed: both sides are compared trimmed, so such a debit is found.
class MergedGroups {
public:
    explicit MergedGroups(db::Connection& c) : c_(c) {}
    QStringList find(const QDate& day, int grp, const QString& payer, const QString& account) {
        const CollectionKey collection = collection_key(day, grp);
        auto it = cache_.find(collection);
        if (it == cache_.end()) {
            const auto rows =
                postal::select_or_stop(c_,
                                       QStringLiteral("SELECT StdID, Acctid, offno FROM KIV8_Payment WHERE TranDay = ? "
                                                      "AND GrpID = ? AND Acctid IS NOT NULL AND offno <> '' ORDER BY StdID"),
                                       {day, grp});
            QHash<QString, QStringList> groups;
            for (const QVariantList& r : rows) {
                const QString offno = r.value(2).toString();
                groups[r.value(1).toString().trimmed() + u'|' + QStringView(offno).trimmed().right(7).toString()]
                    << r.value(0).toString();
            }
            it = cache_.insert(collection, groups);
        }
        return it->value(payer + u'|' + account.mid(7, 7));
    }

private:
    db::Connection& c_;
    QHash<CollectionKey, QHash<QString, QStringList>> cache_;
};

}  // namespace

QString not_found_text(const QString& path) { return QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"); }

QString anomaly_question(int anomalies, const QString& log_path) {
    return QStringLiteral("共  %1 筆銷帳異常\r是否立刻查看").arg(anomalies) + log_path + QStringLiteral("檔案");
}

RunResult read_data(const QString& path, const std::function<void(qint64, qint64)>& progress) {
    RunResult result;
    const auto lines = postal::import_lines(path, &result.ending);
    if (!lines) return result;

    // Check pass: nothing is written unless every line is a record and the credited lines add up.
    qint64 credited_sum = 0;
    qint64 credited_total = 0;
    bool trailer_seen = false;
    // The details read here are the ones written off below, in the same order.
    QList<ResultDetail> details;
    for (const QString& line : *lines) {
        if (line.size() < postal::kShortestResultLine) continue;
        const QChar type = line.at(0);
        if (type == u'1' && !trailer_seen) {
            ++result.counters.details;
            details.push_back(postal::read_result_detail(line));
            const ResultDetail& d = details.last();
            if (d.fail.isEmpty()) credited_sum += d.cents.value_or(0);
        } else if (type == u'2') {
            trailer_seen = true;
            credited_total = postal::read_result_trailer(line).done_cents.value_or(0);
        } else {
            // A detail after the trailer would be counted here and never written off.
            result.ending = app::Ending::refusal(kWrongFormat, app::Ending::Box::Information);
            return result;
        }
    }
    if (credited_sum != credited_total) {
        result.ending = app::Ending::refusal(kSumMismatch, app::Ending::Box::Information);
        return result;
    }

    // Write-off pass.
    const QString log_path = QDir(app::medi_dir())
                                 .filePath(QStringLiteral("err27_") +
                                           app::now().toString(QStringLiteral("yyyyMMddHHmmss")).mid(3) + QStringLiteral(".txt"));
    Counters counters = result.counters;
    QString summary;
    qint64 anomalies = 0;
    const app::Ending ending = postal::write_off_run(
        log_path,
        [&](db::Connection& c, postal::AnomalyLog& log) {
            MergedGroups merged_groups(c);
            QSet<CollectionKey> marked;
            auto anomaly = [&](const QString& line, const QString& std_id, const QString& remark) {
                log.add(line, postal::student_place(c, std_id) + remark);
            };
            qint64 processed = 0;
            for (const QString& line : *lines) {
                if (line.size() < postal::kShortestResultLine) continue;
                if (line.at(0) != u'1') {
                    const postal::ResultTrailer tr = postal::read_result_trailer(line);
                    summary = QStringLiteral("此 銷 帳 檔 案 之 總 筆 數 為 %1\r\n\r\n入 帳 總 筆 數 為 %2\r\n\r\n總 金 額 為 ")
                                  .arg(counters.details)
                                  .arg(tr.done_count) +
                              postal::result_amount_text(tr.total_cents.value_or(0)) +
                              QStringLiteral("\r\n\r\n入 帳 總 金 額 為 ") +
                              postal::result_amount_text(tr.done_cents.value_or(0));
                    break;
                }
                const ResultDetail& d = details[processed];
                ++processed;
                if (progress) progress(processed, counters.details);
                if (!d.usable()) {
                    // A date, amount or group that is none cannot be matched to a payment.
                    anomaly(line, d.std_id, kNoPayment);
                    continue;
                }
                Writer w(c, d, d.merged ? merged_groups.find(*d.date, *d.group, d.payer_id, d.account) : QStringList());
                bool done = false;
                QString way;
                if (!w.select_payment(&done, &way)) {
                    anomaly(line, d.std_id, kNoPayment);
                    continue;
                }
                if (done) {
                    anomaly(line, d.std_id, way == u"3" ? kCashPaid : kRepeat);
                    continue;
                }
                // The collection now counts as written off; marking it once a run is enough.
                const CollectionKey collection = collection_key(*d.date, *d.group);
                if (!marked.contains(collection)) {
                    postal::exec_or_stop(c, QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = ? AND GrpID = ?"),
                                         {*d.date, *d.group});
                    marked.insert(collection);
                }
                w.default_kiv8();
                if (w.find_data()) {
                    if (!d.fail.isEmpty()) {
                        w.update_3();
                        ++counters.failed;
                    } else {
                        const bool equal = *d.cents == w.due_cents();
                        w.equal_clears_ = equal;
                        w.write_off(equal);
                        ++counters.written;
                        counters.written_amount += postal::round_to_yuan(*d.cents);
                    }
                } else if (d.merged) {
                    anomaly(line, d.std_id, kMergedMissing);
                } else if (!d.fail.isEmpty()) {
                    anomaly(line, d.std_id, kFailedMissing);
                } else {
                    // Adding the missing row is reached only when the student's row is gone, so nothing is added.
                    anomaly(line, d.std_id, kInsertFailed);
                }
            }
        },
        &anomalies);
    if (!ending) {
        RunResult failed;
        failed.ending = ending;
        return failed;
    }
    result.ending = ending;
    result.counters = counters;
    result.summary = summary;
    result.anomalies = int(anomalies);
    // The anomaly file is offered only when it took its place.
    if (anomalies > 0 && !ending.shows()) result.log_path = log_path;
    return result;
}

}  // namespace kiv::p2700
