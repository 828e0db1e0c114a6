/*
 * Reads the store settings from the first row of KIV2_School, decides whether edited ones may be
 * stored, and writes them back. load turns the row into display texts with defaults and also keeps
 * it raw, and loaded_record pairs that raw row with kStoreColumns for the later save. check runs
 * its field tests first, then the lookup in check_CVS, then a number test on the same values_of
 * list that save writes through columns_of. save runs no checks itself, so check has to pass
 * before it is called.
 */
#include "kiv1410_core.h"
#include "app/sql_messages.h"
#include "slips/school_notes.h"

namespace kiv::p1410 {
namespace {

bool blank(const QString& t) { return t.trimmed().isEmpty(); }

// A fee or bound as it is compared and stored: the number when the whole field
// is one, otherwise its text, which matches no reference row and is refused
// before the write (a leading-number reading would turn "1x" into a valid 1).
QVariant number_of(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(t);
}
// True just for the qint64 that number_of makes: "150" counts, while "", "1.5" and a plain int
// such as the 60000 in values_of do not.
bool is_number(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }

// A box's text trimmed; an empty box is an empty text, not Null.
QString box_text(const QString& typed) {
    const QString t = typed.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// Entries stand in the order of kStoreColumns. columns_of pairs the two by index and check picks
// its number columns by index, so a change of order here must be made in those places too. Tier 3
// counts only together with tier 2: item3 filled with item2 blank leaves both tiers cleared.
QVariantList values_of(const Store& s) {
    const bool tier2 = !blank(s.item2);
    const bool tier3 = tier2 && !blank(s.item3);
    const QVariant null;
    // A choice is stored as the number the column holds.
    QVariantList values = {int(s.use),
                           box_text(s.name),
                           box_text(s.item1.toUpper()),
                           number_of(s.small_user_fee),
                           number_of(s.small_giro_fee),
                           number_of(s.small_amt)};
    // The lower bound is among the first six values, so it is written even when only tier 1 is in
    // use. The remaining numbers of an unused tier are empty variants, which the number test in
    // check skips.
    if (tier2)
        values << box_text(s.item2.toUpper()) << number_of(s.btwn_amt) << number_of(s.btwn_user_fee)
               << number_of(s.btwn_giro_fee);
    else
        values << QString() << null << null << null;
    if (tier3)
        values << box_text(s.item3.toUpper()) << number_of(s.excd_user_fee) << number_of(s.excd_giro_fee) << 60000;
    else
        values << QString() << null << null << null;
    return values;
}

}  // namespace

db::Read<Loaded> load(db::Connection& c) {
    Loaded l;
    db::Outcome outcome;
    // CVSMaxAmt fills no field of Loaded; it is read so that the raw row in stored holds each
    // column named in kStoreColumns.
    const auto rows = db::select(c,
                                 QStringLiteral("SELECT IsUseCVS, CVSName, CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, "
                                                "CVSSmallUserFee, CVSSmallGiroFee, unitno, CVSBtwnAmt, CVSBtwnUserFee, "
                                                "CVSBtwnGiroFee, CVSExcdUserFee, CVSExcdGiroFee, CVSMaxAmt FROM KIV2_School"),
                                 {}, outcome);
    if (!outcome) return db::Read<Loaded>::failed(outcome);
    // An empty table is a successful read whose result stays NoSchool, whereas a failed select
    // returns a failed Read; callers have to tell the two apart.
    if (rows.isEmpty()) return l;
    const QVariantMap& row = rows.first();
    auto text = [&row](const char* column) { return db::text(row.value(QLatin1String(column))); };
    auto shown = [&row](const char* column, const char* when_null) {
        const QVariant v = row.value(QLatin1String(column));
        return v.isNull() ? QString::fromLatin1(when_null) : v.toString().trimmed();
    };
    // Tested before anything is copied, so a NoUnit result carries no settings and an empty stored
    // row.
    if (text("unitno") == QLatin1String("0000")) {
        l.result = Loaded::NoUnit;
        return l;
    }
    l.result = Loaded::Ok;
    l.stored = row;
    l.use = db::number(row.value(QStringLiteral("IsUseCVS"))) != 0;
    l.name = text("CVSName");
    if (!text("CVSItem1").isEmpty()) {
        l.item1 = text("CVSItem1");
        l.small_user_fee = shown("CVSSmallUserFee", "0");
        l.small_giro_fee = shown("CVSSmallGiroFee", "0");
    }
    // Both bounds belong to tier 2 here. With a code present and Null bounds they load as 20001
    // and 40000; without a code item2 stays unset and the bounds stay empty texts.
    if (!text("CVSItem2").isEmpty()) {
        l.item2 = text("CVSItem2");
        l.btwn_user_fee = shown("CVSBtwnUserFee", "0");
        l.btwn_giro_fee = shown("CVSBtwnGiroFee", "0");
        l.small_amt = shown("CVSSmallamt", "20001");
        l.btwn_amt = shown("CVSBtwnAmt", "40000");
    }
    if (!text("CVSItem3").isEmpty()) {
        l.item3 = text("CVSItem3");
        l.excd_user_fee = shown("CVSExcdUserFee", "0");
        l.excd_giro_fee = shown("CVSExcdGiroFee", "0");
    }
    return l;
}

Refusal check_CVS(db::Connection& c, const Store& s) {
    const QString wrong = QStringLiteral("設 定 錯 誤 , 請 參 考 相 關 文 件 設 定");
    if (!s.use) return {};
    // Each filled tier adds its code and numbers as conditions that one reference row must meet
    // together. With only tier 1 filled the query has three conditions and three parameters; add
    // appends to both lists at once, which keeps every placeholder in step with its value.
    QStringList conditions;
    QVariantList params;
    auto add = [&](const char* column, const QVariant& value) {
        conditions << QLatin1String(column) + QStringLiteral(" = ?");
        params << value;
    };
    if (!blank(s.item1)) {
        add("CVSItem1", s.item1.trimmed());
        add("CVSSmallUserFee", number_of(s.small_user_fee));
        add("CVSSmallGiroFee", number_of(s.small_giro_fee));
    }
    if (!blank(s.item2)) {
        add("CVSItem2", s.item2.trimmed());
        add("CVSBtwnUserFee", number_of(s.btwn_user_fee));
        add("CVSBtwnGiroFee", number_of(s.btwn_giro_fee));
        add("CVSSmallamt", number_of(s.small_amt));
        add("CVSBtwnAmt", number_of(s.btwn_amt));
    }
    if (!blank(s.item3)) {
        add("CVSItem3", s.item3.trimmed());
        add("CVSExcdUserFee", number_of(s.excd_user_fee));
        add("CVSExcdGiroFee", number_of(s.excd_giro_fee));
    }
    QString query = QStringLiteral("SELECT CVSNo FROM KIV12_CVS");
    if (!conditions.isEmpty()) query += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    db::Outcome outcome;
    const auto rows = db::select(c, query, params, outcome);
    // The table not read says nothing of the setting.
    if (!outcome.ok) return {{app::outcome_words(outcome)}};
    if (rows.isEmpty()) return {{wrong}};
    return {};
}

Refusal check(db::Connection& c, const Store& s) {
    if (s.use) {
        if (blank(s.item1)) return {{QStringLiteral("必 須 設 定 代 收 項 目 代 號")}, Refusal::Item1};
        if (!blank(s.item3) && blank(s.item2))
            return {{QStringLiteral("必 須 設 定 第 二 組 代 收 項 目 代 號")}, Refusal::Item2};
    }
    // This runs even when stores are not used, because the tier is still written then. Equal
    // bounds pass: 20001 to 20001 is accepted, 20001 to 20000 is refused. The number tests come
    // first, so text is never compared as an amount.
    if (!blank(s.item2)) {
        if (blank(s.small_amt) || blank(s.btwn_amt)) return {{QStringLiteral(" 必 須 設 定 區 間 金 額 ")}};
        const QVariant low = number_of(s.small_amt), high = number_of(s.btwn_amt);
        if (!(is_number(low) && is_number(high) && high.toLongLong() >= low.toLongLong()))
            return {{QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額")}};
    }
    if (Refusal r = check_CVS(c, s); r.refused()) return r;
    // A fee or bound without a number is refused rather than written into a number column.
    const QVariantList values = values_of(s);
    // Positions of the fees and bounds in the values_of list. A blank fee of a tier in use is an
    // empty text, not a null variant, so it is refused here, also when check_CVS passed because
    // stores are not used.
    for (int i : {3, 4, 5, 7, 8, 9, 11, 12})
        if (!values[i].isNull() && !is_number(values[i])) return {{QStringLiteral("錯誤:資料類型不符合")}};
    return {};
}

// The order must match values_of entry by entry; a swapped pair would put a value under the wrong
// column without any error from columns_of.
const QList<std::pair<QString, QString>> kStoreColumns = {
    {"IsUseCVS", "委託或終止委託"},
    {"CVSName", "代收超商名稱"},
    {"CVSItem1", "第一組代收項目代號"},
    {"CVSSmallUserFee", "第一組由繳款人負擔手續費"},
    {"CVSSmallGiroFee", "第一組由帳戶負擔手續費"},
    {"CVSSmallamt", "區間下限金額"},
    {"CVSItem2", "第二組代收項目代號"},
    {"CVSBtwnAmt", "區間上限金額"},
    {"CVSBtwnUserFee", "第二組由繳款人負擔手續費"},
    {"CVSBtwnGiroFee", "第二組由帳戶負擔手續費"},
    {"CVSItem3", "第三組代收項目代號"},
    {"CVSExcdUserFee", "第三組由繳款人負擔手續費"},
    {"CVSExcdGiroFee", "第三組由帳戶負擔手續費"},
    {"CVSMaxAmt", "第三組上限金額"},
};

QVariantMap columns_of(const Store& s) {
    const QVariantList values = values_of(s);
    QVariantMap m;
    for (qsizetype i = 0; i < kStoreColumns.size(); ++i) m.insert(kStoreColumns.at(i).first, values.at(i));
    return m;
}

db::LoadedRecord loaded_record(const Loaded& loaded) { return slips::school_record(loaded.stored, kStoreColumns); }

// A connection that is not open is reported as a failed save before any write is tried.
db::Guarded save(db::Connection& c, const db::LoadedRecord& loaded, const Store& s) {
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return db::write_changed(c, loaded, columns_of(s));
}

}  // namespace kiv::p1410
