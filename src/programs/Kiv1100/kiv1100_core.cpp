/*
 * Reads, checks and writes the school row for a caller that passes in a connection and plain
 * values; nothing here shows a message or touches a widget. load returns the row twice, as trimmed
 * texts to show and as stored values, and loaded_record turns the stored values into the baseline
 * that save compares with. An Entry goes through tidy first and check_Text second, because the
 * checks take blanks as already trimmed and an empty unit code as already filled. Failures come
 * back as values: an error text in Loaded, a message in Fault, a Guarded in Saved.
 */
#include "kiv1100_core.h"
#include "app/sql_messages.h"
#include "slips/school_notes.h"

#include "text/check_digits.h"
#include "text/number.h"

#include <QStringList>

namespace kiv::p1100 {

// Entries 0..2 belong to the titles mast1..mast3, and tidy and check_Text index them by signatory,
// so the order here has to match that of Entry::titles.
const std::array<QString, 6> kTitleDefaults = {QStringLiteral("校長"),     QStringLiteral("會計主任"), QStringLiteral("出納組長"),
                                               QStringLiteral("理事主席"), QStringLiteral("經理"),     QStringLiteral("司庫")};
const std::array<const char*, 8> kPictureColumns = {"mast_pic1", "mast_pic2",  "mast_pic3",  "mast_pic4",
                                                    "mast_pic5", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"};

// The result starts as Failed, so the early returns set just the error text. Empty is not an
// error: it tells the caller that the table was read and has no row.
Loaded load(db::Connection& c) {
    Loaded l;
    if (!c.is_open()) {
        l.error = app::outcome_words(db::open_failure(c));
        return l;
    }
    db::Outcome outcome;
    const auto rows = db::select(
        c,
        QStringLiteral(
            "SELECT SchName, Schid, Stopid, Presidet, Treasure, Cashier, Acctno, Acctoff, GiroName, Girono, FeeGirono, "
            "SchTel, SchFax, SchAdd, mast1, mast2, mast3, unitno, sendcode, sublimit, print_select, mast_pic1, mast_pic2, "
            "mast_pic3, mast_pic4, mast_pic5, IsUseSubTitle, Mast11, Mast12, Mast13, Mast11_Name, Mast12_Name, Mast13_Name, "
            "Mast11_Pic, Mast12_Pic, Mast13_Pic, Flow_abc, Flow_number, CheckGATM FROM KIV2_School"),
        {}, outcome);
    if (!outcome.ok) {
        l.error = app::outcome_words(outcome);
        return l;
    }
    if (rows.isEmpty()) {
        l.result = Loaded::Empty;
        return l;
    }
    const QVariantMap& row = rows.first();
    // Both forms are kept: the texts are for display, while the untouched values in stored let a
    // later save tell whether a column still holds what was read.
    for (auto it = row.begin(); it != row.end(); ++it) l.text.insert(it.key(), db::text(it.value()));
    l.stored = row;
    l.sub_title = db::number(row.value(QStringLiteral("IsUseSubTitle"))) != 0;
    l.gatm = db::number(row.value(QStringLiteral("CheckGATM"))) != 0;
    l.result = Loaded::Ok;
    return l;
}

QString flow_label(const Loaded& row) {
    const QString prefix = row.value("Flow_abc");
    const QString number = row.value("Flow_number");
    if (prefix.isEmpty() || number.isEmpty()) return QString();
    // Prefix "A" and number "42" give "A00042". Five digits is a minimum width, so 123456 is shown
    // whole, and a number text without a leading whole number counts as 0.
    return prefix + QStringLiteral("%1").arg(text::leading_whole(number).value_or(0), 5, 10, QLatin1Char('0'));
}

// The length counts the digits with the check digit and without the dash of the input field.
AccountRule account_rule(AccountField field) {
    switch (field) {
        case AccountField::Acctno: return {7, QStringLiteral("局 號 錯 誤")};
        case AccountField::Girono: return {8, QStringLiteral("撥 款 劃 撥 帳 號 錯 誤")};
        case AccountField::FeeGirono: return {8, QStringLiteral("扣 手 續 費 帳 號 錯 誤")};
    }
    return {0, QString()};
}

bool account_valid(AccountField field, const QString& digits) { return text::chk_acctno(digits, account_rule(field).length); }

Entry tidy(Entry e) {
    // Account digits, print_select and the picture flags are left as they came.
    for (QString* t : {&e.schname, &e.schid, &e.stopid, &e.presidet, &e.treasure, &e.cashier, &e.titles[0], &e.titles[1],
                       &e.titles[2], &e.unitno, &e.acctoff, &e.gironame, &e.tel, &e.fax, &e.address})
        *t = t->trimmed();
    const QString* names[3] = {&e.presidet, &e.treasure, &e.cashier};
    // This has to follow the trimming, so that a title of blanks counts as empty. With no name
    // beside it, an empty title stays empty.
    for (int k = 0; k < 3; ++k)
        if (e.titles[size_t(k)].isEmpty() && !names[k]->isEmpty()) e.titles[size_t(k)] = kTitleDefaults[size_t(k)];
    if (e.unitno.isEmpty()) e.unitno = QStringLiteral("0000");
    return e;
}

// The first fault ends the checks, so the order of the tests decides which message is shown.
// Reached tells the caller how many of the tidied texts it may put back into its fields.
Fault check_Text(const Entry& e) {
    if (e.schname.isEmpty()) return {QStringLiteral("學 校 名 稱 必 須 輸 入"), Fault::SchName, Fault::Name};
    if (e.unitno.size() < 4) return {QStringLiteral("單位代號(ATM)必須輸入4位"), Fault::UnitNo, Fault::Signatories};
    // The enum value doubles as the index into account_digits, so the order of AccountField and of
    // that array must stay the same.
    auto wrong = [&e](AccountField f) { return !account_valid(f, e.account_digits[size_t(f)]); };
    if (!e.account_digits[0].isEmpty() && wrong(AccountField::Acctno))
        return {account_rule(AccountField::Acctno).message, Fault::Acctno, Fault::Signatories};
    // The payout giro account is the one account that may not be empty; the other two are checked
    // only when digits were typed.
    if (e.account_digits[1].isEmpty()) return {QStringLiteral("撥 款 劃 撥 帳 號 必 需 輸 入"), Fault::None, Fault::Accounts};
    if (wrong(AccountField::Girono)) return {account_rule(AccountField::Girono).message, Fault::Girono, Fault::Accounts};
    if (!e.account_digits[2].isEmpty() && wrong(AccountField::FeeGirono))
        return {account_rule(AccountField::FeeGirono).message, Fault::FeeGirono, Fault::Accounts};
    // Signature pictures matter for print option "3" alone. The first one missing is named by its
    // title, or by the proposed title when that is empty; has_picture[3] is the receipt stamp.
    if (e.print_select == QLatin1String("3")) {
        for (int k = 0; k < 3; ++k) {
            if (e.has_picture[size_t(k)]) continue;
            const QString& title = e.titles[size_t(k)];
            return {(title.isEmpty() ? kTitleDefaults[size_t(k)] : title) + QStringLiteral("圖檔須輸入")};
        }
        if (!e.has_picture[3]) return {QStringLiteral("收款章圖檔須輸入")};
    }
    return {};
}

const QList<std::pair<QString, QString>> kSavedColumns = {
    {"SchName", "學校名稱"},
    {"Schid", "事業單位代號"},
    {"Stopid", "區處站所代號"},
    {"unitno", "單位代號(ATM)"},
    {"CheckGATM", "ATM轉帳之銷帳編號採用金額檢核"},
    {"Acctno", "受託局號"},
    {"Acctoff", "受託局名"},
    {"GiroName", "劃撥戶名"},
    {"Girono", "撥款劃撥帳號"},
    {"FeeGirono", "扣手續費帳號"},
    {"sublimit", "扣款上限"},
    {"sendcode", "直接傳輸識別碼"},
    {"SchTel", "學校電話"},
    {"SchFax", "學校傳真號碼"},
    {"SchAdd", "學校地址"},
    {"mast1", "主管章第一列職稱"},
    {"Presidet", "主管章第一列姓名"},
    {"mast_pic1", "主管章第一列圖檔"},
    {"mast2", "主管章第二列職稱"},
    {"Treasure", "主管章第二列姓名"},
    {"mast_pic2", "主管章第二列圖檔"},
    {"mast3", "主管章第三列職稱"},
    {"Cashier", "主管章第三列姓名"},
    {"mast_pic3", "主管章第三列圖檔"},
    {"IsUseSubTitle", "使用第二聯主管章"},
    {"Mast11", "第二聯主管章第一列職稱"},
    {"Mast11_Name", "第二聯主管章第一列姓名"},
    {"Mast11_Pic", "第二聯主管章第一列圖檔"},
    {"Mast12", "第二聯主管章第二列職稱"},
    {"Mast12_Name", "第二聯主管章第二列姓名"},
    {"Mast12_Pic", "第二聯主管章第二列圖檔"},
    {"Mast13", "第二聯主管章第三列職稱"},
    {"Mast13_Name", "第二聯主管章第三列姓名"},
    {"Mast13_Pic", "第二聯主管章第三列圖檔"},
    {"print_select", "收據列印方式"},
    {"mast_pic4", "收款章圖檔"},
    {"mast_pic5", "小官章圖檔"},
};

namespace {
const QString kRecord = QStringLiteral("學校基本資料");
}

db::LoadedRecord loaded_record(const Loaded& row) { return slips::school_record(row.stored, kSavedColumns); }

// With a loaded record the comparison and the refusal are left to write_changed. Without one the
// row is inserted, and inserted is set before the outcome is known, so it tells which way was
// tried, not that it worked.
Saved save(db::Connection& c, const db::LoadedRecord* loaded, const QVariantMap& columns) {
    Saved s;
    if (!c.is_open()) {
        s.written = db::Guarded::failed(db::open_failure(c));
        return s;
    }
    if (loaded) {
        s.written = db::write_changed(c, *loaded, columns);
        return s;
    }
    s.inserted = true;
    bool taken = false;
    // Count and insert share one transaction, so the decision to insert and the insert itself
    // stand or fall together.
    const db::Outcome o = db::in_transaction(c, [&] {
        // The table keeps one row: one another program put there since the window
        // found none is not overwritten by the form.
        db::Outcome read;
        taken = db::number(db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV2_School"), {}, read)) != 0;
        // A count that failed must end here: its number says nothing about whether a row exists.
        if (!read) return read;
        if (taken) return db::roll_back();
        // keys() and values() of a QVariantMap run in the same key order, so the n-th name, mark
        // and value belong together. Two columns give "(a, b) VALUES (?, ?)".
        const QStringList names = columns.keys();
        const QStringList marks(names.size(), QStringLiteral("?"));
        return db::exec(c,
                        QStringLiteral("INSERT INTO KIV2_School (") + names.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                        columns.values());
    });
    // taken is asked first, because the rollback it caused is a refusal to report by the record's
    // name and not a database failure.
    s.written = taken ? db::Guarded::refused({kRecord}) : o ? db::Guarded::written(1) : db::Guarded::failed(o);
    return s;
}

// There is no WHERE clause, as the table holds a single row. The prefix in Flow_abc stays as it
// is.
db::Outcome reset_flow_number(db::Connection& c) { return db::exec(c, QStringLiteral("UPDATE KIV2_School SET Flow_number = 0")); }

}  // namespace kiv::p1100
