/*
 * Turns a group's class fee rows and the live students into item rows and payment rows, and words
 * the resulting totals for display. Both lists are read up front, then the students are walked
 * twice: first those whose own class has fee rows, then those who fall back to class 0 of their
 * grade. Each item passes through the identity table, the sum through payment_fees, and the rows
 * into two BatchInsert objects. These report into the result's statement and outcome, and the
 * final flushes write whatever has not filled a batch.
 */
#include "collection/generation.h"

#include "collection/codes.h"
#include "collection/identity.h"

#include <QSet>
#include <map>
#include <vector>

namespace kiv::collection {

namespace {

const QString kInsertItems = QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ");
const QString kPaymentColumns = QStringLiteral(
    "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, lock_data, NetFee, NetATMfee, CanUseCVS, CVSFee, "
    "CVSItem%1) VALUES ");
const QString kFeeRows = QStringLiteral(
    "SELECT Grade, ClsID, ItemID, ItemAmt FROM KIV13_ClsGrpItem WHERE GrpID = ? AND Grade IS NOT NULL AND ClsID IS NOT NULL "
    "ORDER BY Grade, ClsID, ItemID");
const QString kLiveStudents = QStringLiteral(
    "SELECT trim(StdID), Giro, Grade, ClsID FROM KIV7_Student WHERE DelMark = 0 AND Grade IS NOT NULL AND ClsID IS NOT NULL "
    "ORDER BY StdID");

// The sign is taken off first so that no comma can follow it, and commas go in from the right so
// that the positions still to come stay valid: -1234567 gets them at 4 and 1 and becomes
// -1,234,567, while 999 starts at 0 and gets none.
QString thousands(qint64 n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

QString summary_text(const Totals& t) {
    const QString cr2 = QStringLiteral("\r\r");
    return QStringLiteral("轉 帳 總 數       %1 筆").arg(thousands(t.transfer_count)) + cr2 +
           QStringLiteral("轉 帳 總 金 額  %1 元").arg(thousands(t.transfer_total)) + cr2 +
           QStringLiteral("臨 櫃 總 數       %1 筆").arg(thousands(t.counter_count)) + cr2 +
           QStringLiteral("臨 櫃 總 金 額  %1 元").arg(thousands(t.counter_total));
}

PassResult write_payments(db::Connection& c, const PassInput& in, const FeeTable& table, const IdentityTable& identities,
                          const PassProgress& progress) {
    PassResult r;
    // Success is the starting state because select and the batches touch the outcome only when
    // something fails.
    r.outcome.ok = true;
    const bool with_dl = in.check_dl.has_value();
    // The last argument is the number of placeholders in a row. It must match both the column list
    // and the values handed to add: twelve for a payment, thirteen once Check_DL is appended.
    BatchInsert item_rows(c, r.statement, r.outcome, kInsertItems, 5);
    BatchInsert payment_rows(c, r.statement, r.outcome, kPaymentColumns.arg(with_dl ? QStringLiteral(", Check_DL") : QString()),
                             with_dl ? 13 : 12);

    auto select = [&](const QString& sql, const QVariantList& params, QList<QVariantList>* rows) {
        r.statement = sql;
        db::Outcome o;
        *rows = db::select_rows(c, sql, params, o);
        if (!o) r.outcome = o;
        return o.ok;
    };
    QList<QVariantList> fee_rows;
    QList<QVariantList> students;
    if (!select(kFeeRows, {in.group}, &fee_rows) || !select(kLiveStudents, {}, &students)) return r;
    // An absent list means every live student, while a list that is present but empty leaves
    // nobody. The match is exact and case sensitive.
    if (in.students) {
        const QSet<QString> wanted(in.students->cbegin(), in.students->cend());
        QList<QVariantList> chosen;
        for (const QVariantList& s : students)
            if (wanted.contains(db::text(s[0]))) chosen << s;
        students = chosen;
    }

    using Class = std::pair<qint64, qint64>;                          // (Grade, ClsID)
    std::map<Class, std::vector<std::pair<qint64, qint64>>> fees_of;  // (ItemID, ItemAmt) by ItemID
    for (const QVariantList& row : fee_rows)
        fees_of[{db::number(row[0]), db::number(row[1])}].emplace_back(db::number(row[2]), db::number(row[3]));
    auto find = [&](qint64 grade, qint64 cls) -> const std::vector<std::pair<qint64, qint64>>* {
        auto it = fees_of.find({grade, cls});
        return it == fees_of.end() ? nullptr : &it->second;
    };

    // Rows of a student's own class replace the grade-wide ones and are not added to them. With
    // fee rows for (3,2) and (3,0), a student of class 2 is billed by (3,2) in the first pass and
    // skipped in the second; one of class 5 gets (3,0) in the second.
    for (const bool class_pass : {true, false}) {
        std::vector<std::pair<const QVariantList*, const std::vector<std::pair<qint64, qint64>>*>> pass;
        for (const QVariantList& s : students) {
            const qint64 grade = db::number(s[2]);
            const qint64 cls = db::number(s[3]);
            const auto* own = find(grade, cls);
            const auto* fees = class_pass ? own : (own ? nullptr : find(grade, 0));
            if (fees) pass.emplace_back(&s, fees);
        }
        if (pass.empty()) continue;
        // Set as soon as a student matches fee rows, even if nothing turns out to be due.
        r.rows_found = true;
        for (std::size_t i = 0; i < pass.size(); ++i) {
            const QVariantList& s = *pass[i].first;
            const QString id = db::text(s[0]);
            const bool counter = in.all_counter || db::number(s[1]) != 0;
            // Items are held back until the total is known, since a negative item can cancel the
            // others: 500 and -600 give -100, and the student must then leave no rows.
            std::vector<std::pair<qint64, qint64>> items;
            qint64 total = 0;
            for (const auto& [item, amount] : *pass[i].second) {
                const qint64 due = identities.amount_due(id, item, amount);
                items.emplace_back(item, due);
                total += due;
            }
            // Nothing due leaves neither item rows nor a payment row.
            if (total <= 0) continue;
            for (const auto& [item, due] : items)
                if (!item_rows.add({id, in.day, in.group, item, due})) return r;
            const PaymentFees f = payment_fees(total, counter, table);
            // The money totals are what payers hand over, fee included: 1000 with a fee of 15 adds
            // 1015.
            if (counter) {
                ++r.totals.counter_count;
                r.totals.counter_total += f.fee + total;
            } else {
                ++r.totals.transfer_count;
                r.totals.transfer_total += f.fee + total;
            }
            QVariantList row = {id,          in.day,    in.group,      total,           f.fee,       f.pre_way,
                                lock::kOpen, f.net_fee, f.net_atm_fee, f.store.can_use, f.store.fee, f.store.item};
            if (with_dl) row << *in.check_dl;
            if (!payment_rows.add(row)) return r;
            ++r.payments;
            if (progress) progress(r.payments, i + 1 == pass.size());
        }
    }
    if (!item_rows.flush() || !payment_rows.flush()) return r;
    return r;
}

BatchInsert::BatchInsert(db::Connection& c, QString& statement, db::Outcome& failure, const QString& head, int columns)
    : c_(c), statement_(statement), failure_(failure), head_(head), columns_(columns) {}

bool BatchInsert::add(const QVariantList& values) {
    params_ << values;
    return ++rows_ < kRowsPerStatement || flush();
}

bool BatchInsert::flush() {
    // An empty batch counts as success, so the closing flush can follow a batch that has just been
    // written.
    if (rows_ == 0) return true;
    QString one = QStringLiteral("(?");
    for (int i = 1; i < columns_; ++i) one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList all;
    for (int i = 0; i < rows_; ++i) all << one;
    // A failure names the statement of one row, not the hundred placeholders.
    statement_ = head_ + one;
    const db::Outcome o = db::exec(c_, head_ + all.join(QLatin1Char(',')), params_);
    params_.clear();
    rows_ = 0;
    // Written on failure alone, so a later success cannot cover an earlier error.
    if (!o) failure_ = o;
    return o.ok;
}

}  // namespace kiv::collection
