/*
 * Holds the database access and the row rules behind the window, as free functions without state
 * of their own. Reads return either rows or a failure, so that an unreadable table is not taken
 * for an empty one. Adjustment rows pass through adjusted_rows on the way in, one_kind and
 * kept_kind while they are edited, and saved_values on the way out; these share the column indexes
 * and the convention that "V" marks a set flag.
 */
#include "kiv1500_core.h"

#include "app/gone.h"
#include "app/sql_messages.h"
#include "collection/owner_items.h"
#include "text/number.h"

namespace kiv::p1500 {

namespace {

Rows rows(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    db::Outcome o;
    QList<QVariantList> r = db::select_rows(c, sql, params, o);
    // The failure travels in the result, so callers must test it before using the rows.
    if (!o) return Rows::failed(o);
    return r;
}

// A category that an adjustment or a student names.
const QString kStatusInUse = QStringLiteral(
    "exists (select 1 from KIV5_StsItem s where s.StsID = KIV3_Status.StsID) "
    "or exists (select 1 from KIV14_StuStas t where t.StsID = KIV3_Status.StsID)");

}  // namespace

double leading_number(const QVariant& v) { return text::leading_number(v.toString()); }

// Turns 12.0 into the integer 12 and leaves 12.5 a double, so whole amounts appear without
// decimals. The value must lie within the range of qlonglong, as the cast is undefined outside it.
QVariant plain(double d) {
    if (d == static_cast<double>(static_cast<qlonglong>(d))) return static_cast<qlonglong>(d);
    return d;
}

Rows read_statuses(db::Connection& c) {
    return rows(c, QStringLiteral("select StsID,StsName,Can_del from KIV3_Status order by StsID"));
}

Rows statuses_in_use(db::Connection& c) {
    // Uses the condition that save_statuses passes on as well, so listing and saving judge use
    // alike.
    return rows(c, QStringLiteral("select StsID from KIV3_Status where ") + kStatusInUse + QStringLiteral(" order by 1"));
}

db::Guarded save_statuses(db::Connection& c, const db::ListedEdits& edits) {
    return db::write_listed_marked(c, QStringLiteral("KIV3_Status"), edits, QStringLiteral("Can_del"), kStatusInUse);
}

Rows status_choices(db::Connection& c) {
    return rows(c, QStringLiteral("select distinct StsID,StsName from KIV3_Status order by StsID"));
}

// An empty result means either a complete row or a blank one, so callers must look at blank first.
// Text is not trimmed: a code made of one space counts as filled.
QString check_status_row(const QString& code, const QString& name, bool* blank) {
    *blank = code.isEmpty() && name.isEmpty();
    if (*blank || (!code.isEmpty() && !name.isEmpty())) return {};
    return code.isEmpty() ? QStringLiteral(" 身 分 代 號 不 能 空 白") : QStringLiteral("身 分 名 稱 不 能 空 白");
}

// A duplicate key and an overlong value share one message; other failures get the general text.
QString status_save_failure_text(const db::Outcome& o) {
    const bool refused = o.kind == db::ErrorKind::Duplicate || o.kind == db::ErrorKind::TooLong;
    return refused ? QStringLiteral("更 新 重 覆") : app::outcome_text(o);
}

// Splits the items into those without and those with an adjustment for this identity. Both queries
// start from or join KIV4_Item, so an adjustment whose item no longer exists appears in neither
// list.
db::Read<Adjustments> read_adjustments(db::Connection& c, qint64 status) {
    Rows free = rows(c,
                     QStringLiteral("select ItemID,ItemName from KIV4_Item i where not exists "
                                    "(select 1 from KIV5_StsItem s where s.StsID=? and s.ItemID=i.ItemID) order by ItemID"),
                     {status});
    if (!free) return db::Read<Adjustments>::failed(free);
    Rows adjusted = adjusted_rows(c, status);
    if (!adjusted) return db::Read<Adjustments>::failed(adjusted);
    return Adjustments{std::move(free).value(), std::move(adjusted).value()};
}

Rows adjusted_rows(db::Connection& c, qint64 status) {
    Rows adjusted = rows(
        c,
        QStringLiteral("select %1 from KIV5_StsItem s join KIV4_Item i on i.ItemID=s.ItemID where s.StsID=? order by s.ItemID")
            .arg(db::select_list(kAdjustedTable, QStringLiteral(","))),
        {status});
    if (!adjusted) return adjusted;
    QList<QVariantList> a = std::move(adjusted).value();
    for (QVariantList& r : a) {
        // A null amount means "none" in the table; it becomes 0 here, and saved_values turns 0
        // back into null.
        for (int col : {kSubamt, kAddamt, kRate})
            if (r[col].isNull()) r[col] = 0;
        // allsub is derived, not taken from the stored value: a row with subamt 300 gets an empty
        // mark, a row with no amount, rate or fraction gets "V".
        const bool other = leading_number(r[kSubamt]) > 0 || leading_number(r[kAddamt]) > 0 || leading_number(r[kRate]) > 0 ||
                           !db::text(r[kOneThird]).isEmpty() || !db::text(r[kTwoThirds]).isEmpty();
        r[kAllsub] = other ? QString() : QStringLiteral("V");
        for (int col : {kSubamt, kAddamt, kRate}) r[col] = plain(leading_number(r[col]));
    }
    return a;
}

db::Guarded save_adjustments(db::Connection& c, qint64 status, const QList<QVariantList>& listed, const QList<QVariantList>& rows,
                             const collection::OwnerNames& names) {
    QList<QVariantMap> values;
    for (const QVariantList& r : rows) values << saved_values(r);
    // The callback rereads through adjusted_rows, which also produced the listed rows, so both
    // sides of a comparison have the same normalised form.
    return collection::replace_items(
        c,
        {QStringLiteral("KIV5_StsItem"), QStringLiteral("KIV3_Status"), QStringLiteral("StsID"), status, names,
         app::kGoneIdentity},
        listed, [status](db::Connection& con) { return adjusted_rows(con, status); }, values);
}

// Returns the cell changes that make column c the row's sole adjustment. Example: subamt 500 and c
// = kRate with 30 typed give subamt "0", both fractions empty, allsub empty and kind kRate. The
// tests need the amounts and the rate to come before the two fractions in column order.
QList<QPair<int, QVariant>> one_kind(const QVariantList& row, int c) {
    QList<QPair<int, QVariant>> set;
    if (c < kSubamt || c > kTwoThirds) return set;
    QVariantList r = row;
    while (r.size() <= kKind) r.append(QVariant());
    // Writes to the working copy as well as to the result, so the tests further down see the cells
    // already cleared.
    auto put = [&](int col, const QVariant& v) {
        r[col] = v;
        set.append({col, v});
    };
    for (int i : {kSubamt, kAddamt, kRate})
        if (i != c && leading_number(r[i]) > 0) put(i, QStringLiteral("0"));
    if (c <= kRate) {
        put(kOneThird, QString());
        put(kTwoThirds, QString());
    } else {
        put(c == kOneThird ? kTwoThirds : kOneThird, QString());
    }
    auto mark = [&](int col) { return db::text(r[col]) == QLatin1String("V"); };
    // If column c itself holds nothing, no adjustment is left and the row falls back to "V" in
    // allsub.
    const bool other = mark(kTwoThirds) || mark(kOneThird) || leading_number(r[c]) > 0;
    put(kAllsub, other ? QString() : QStringLiteral("V"));
    put(kKind, c);
    return set;
}

// The recorded kind wins; without one, the first filled column in the order below decides. An
// empty row yields kSubamt, for which one_kind sets allsub.
int kept_kind(const QVariantList& row) {
    const QVariant kind = row.value(kKind);
    if (!kind.isNull()) return kind.toInt();
    if (leading_number(row.value(kSubamt)) > 0) return kSubamt;
    if (leading_number(row.value(kAddamt)) > 0) return kAddamt;
    if (leading_number(row.value(kRate)) > 0) return kRate;
    if (db::text(row.value(kOneThird)) == QLatin1String("V")) return kOneThird;
    if (db::text(row.value(kTwoThirds)) == QLatin1String("V")) return kTwoThirds;
    return kSubamt;
}

QVariantMap saved_values(const QVariantList& row) {
    auto amount = [&](int col) {
        const double d = leading_number(row.value(col));
        // Zero, negative and unreadable amounts are stored as null.
        return d > 0 ? plain(d) : QVariant();
    };
    auto mark = [&](int col) {
        return row.value(col).toString() == QLatin1String("V") ? QVariant(QStringLiteral("V")) : QVariant();
    };
    // Compared as text, which works for a zero rate because adjusted_rows has reduced forms such
    // as 0.00 to 0.
    const QString rate = db::text(row.value(kRate));
    return QVariantMap{
        {QStringLiteral("ItemID"), plain(leading_number(row.value(kItemID)))},
        {QStringLiteral("subamt"), amount(kSubamt)},
        {QStringLiteral("addamt"), amount(kAddamt)},
        {QStringLiteral("reviserate"), rate.isEmpty() || rate == QLatin1String("0") ? QVariant() : plain(leading_number(rate))},
        {QStringLiteral("onethird"), mark(kOneThird)},
        {QStringLiteral("twothirds"), mark(kTwoThirds)},
        {QStringLiteral("allsub"), db::text(row.value(kAllsub))}};
}

}  // namespace kiv::p1500
