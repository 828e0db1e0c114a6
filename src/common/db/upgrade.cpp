/*
 * Brings an older database file up to the current table layout, in small steps that look at the
 * file first and change it only where something is missing or too narrow. The building blocks
 * report failure as an outcome, and KIV_TRY ends a step at the first one. New columns take their
 * definition from the schema model, while widening edits the statement stored in the file itself.
 * run_steps runs the steps in list order inside a transaction, and that order matters: some steps
 * count columns or read values that earlier ones change.
 */
#include "db/upgrade.h"

#include "db/schema.h"

#include <QRegularExpression>

namespace kiv::db::upgrade {

namespace {

// Embedded quotes are doubled, so a"b becomes "a""b" and stays one SQL identifier.
QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The statement that created the table, as the file keeps it; empty when there is none.
QString create_sql(Connection& c, const QString& table, QString* actual_name, Outcome& out) {
    const auto rows = select_rows(
        c, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table}, out);
    if (rows.isEmpty()) return {};
    // The spelling stored in the file may differ in case from the one asked for. widen_column
    // needs the stored one, because its search for indexes compares tbl_name exactly.
    if (actual_name) *actual_name = rows[0][0].toString();
    return rows[0][1].toString();
}

// "CHECK(length("col") <= n)" of one column in a CREATE statement.
QRegularExpression size_check(const QString& column) {
    // Group 1 captures the limit: CHECK(length("Flow_abc") <= 6) gives 6. The column may stand
    // bare or in any of three quoting styles, and its name is escaped because it becomes part of a
    // pattern.
    return QRegularExpression(QStringLiteral(R"(CHECK\s*\(\s*length\s*\(\s*["`\[]?%1["`\]]?\s*\)\s*<=\s*(\d+)\s*\))")
                                  .arg(QRegularExpression::escape(column)),
                              QRegularExpression::CaseInsensitiveOption);
}

// A step's statements run in order; the first failure ends the step.
#define KIV_TRY(expr)                 \
    do {                              \
        const Outcome kiv_o = (expr); \
        if (!kiv_o) return kiv_o;     \
    } while (false)

// Runs `add` when the table has exactly `count` columns (a missing table is a failure).
// A failure when the table is missing or the catalogue could not be read.
Outcome need_table(Connection& c, const QString& table) {
    Outcome o;
    const bool exists = table_exists(c, table, o);
    if (!o) return o;
    return exists ? Outcome{} : db::failed(QStringLiteral("缺少資料表 %1").arg(table));
}

// The column count stands for the layout a step expects. With 26 expected, a table of 26 gets its
// column and then has 27, so a second run does nothing. Any other count is passed over as success,
// but a missing table is a failure.
template <typename F>
Outcome when_count(Connection& c, const QString& table, int count, F add) {
    const Read<int> n = column_count(c, table);
    if (!n) return n.outcome();
    return *n == count ? add() : Outcome{};
}

}  // namespace

// A missing table is reported as a failure, not as 0 columns, so when_count cannot mistake it for
// a table that needs no change.
Read<int> column_count(Connection& c, const QString& table) {
    Outcome o;
    const bool exists = table_exists(c, table, o);
    if (!o) return Read<int>::failed(o);
    if (!exists) return Read<int>::failed(db::failed(QStringLiteral("缺少資料表 %1").arg(table)));
    const int n = int(existing_columns(c, table, o).size());
    if (!o) return Read<int>::failed(o);
    return n;
}

// SQLite appends the new column last, whatever its place in the model, so the column order of an
// upgraded file can differ from that of a newly created one.
Outcome add_column(Connection& c, const QString& table, const QString& column) {
    const QString sql = add_column_sql(table, column);
    if (sql.isEmpty()) return db::failed(QStringLiteral("本系統沒有欄位 %1.%2").arg(table, column));
    return exec(c, sql);
}

// An absent table gives an empty list and so a plain false, not a failure. Callers that must tell
// the two apart call need_table first.
Check has_column(Connection& c, const QString& table, const QString& column) {
    Outcome o;
    const QStringList columns = existing_columns(c, table, o);
    if (!o) return Check::failed(o);
    return columns.contains(column, Qt::CaseInsensitive);
}

Outcome drop_column(Connection& c, const QString& table, const QString& column) {
    return exec(c, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(table), quoted(column)));
}

Outcome create_table(Connection& c, const QString& table) {
    const Table* t = find_table(table);
    if (!t) return db::failed(QStringLiteral("本系統沒有資料表 %1").arg(table));
    KIV_TRY(exec(c, t->create_sql()));
    for (const QString& i : t->index_sql()) KIV_TRY(exec(c, i));
    return {};
}

Outcome ensure_column(Connection& c, const QString& table, const QString& column) {
    KIV_TRY(need_table(c, table));
    const Check has = has_column(c, table, column);
    if (!has) return has.outcome();
    return *has ? Outcome{} : add_column(c, table, column);
}

// Answers the limit the file itself enforces, not the size in the model. 0 means the stored
// statement has no length check for this column.
Read<int> text_size(Connection& c, const QString& table, const QString& column) {
    const Check has = has_column(c, table, column);
    if (!has) return Read<int>::failed(has);
    if (!*has) return Read<int>::failed(db::failed(QStringLiteral("缺少欄位 %1.%2").arg(table, column)));
    Outcome o;
    const QString sql = create_sql(c, table, nullptr, o);
    if (!o) return Read<int>::failed(o);
    const auto m = size_check(column).match(sql);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The limit is part of the CREATE statement, so the table is rebuilt: create under a temporary
// name, copy, drop the old one, rename, recreate the indexes. It opens no transaction of its own;
// the caller must hold one, or a failure after the drop would leave the data under the temporary
// name.
Outcome widen_column(Connection& c, const QString& table, const QString& column, int size) {
    const Read<int> read = text_size(c, table, column);
    if (!read) return read.outcome();
    const int enforced = *read;
    Outcome o;
    // Nothing enforced, or already as wide: the column holds what it must.
    if (enforced == 0 || enforced >= size) return {};

    QString name;
    const QString sql = create_sql(c, table, &name, o);
    if (!o) return o;
    QString widened = sql;
    const auto m = size_check(column).match(sql);
    // The match positions belong to the unedited statement, so the number is replaced before the
    // head, whose longer name shifts everything behind it. Going from 6 to 7 turns "<= 6" into "<=
    // 7" for this column and leaves the checks of the others alone.
    widened.replace(m.capturedStart(1), m.capturedLength(1), QString::number(size));
    const QString rebuilt = name + QStringLiteral("__widened");
    static const QRegularExpression head(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+("[^"]+"|\S+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    widened.replace(head, QStringLiteral("CREATE TABLE ") + quoted(rebuilt));

    // Read before the drop, because SQLite deletes a table's indexes along with it. Those without
    // sql are the ones SQLite makes for PRIMARY KEY and UNIQUE constraints; the new CREATE TABLE
    // brings them back by itself.
    QStringList indexes;
    for (const auto& r :
         select_rows(c, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                     {name}, o))
        indexes << r[0].toString();
    if (!o) return o;
    KIV_TRY(exec(c, widened));
    // `SELECT *` copies by position, which fits because the new table comes from the same
    // statement and so has the same column order.
    KIV_TRY(exec(c, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(rebuilt), quoted(name))));
    KIV_TRY(exec(c, QStringLiteral("DROP TABLE %1").arg(quoted(name))));
    KIV_TRY(exec(c, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(rebuilt), quoted(name))));
    // The stored index statements name the original table, so they can run only after the rename.
    for (const QString& i : indexes) KIV_TRY(exec(c, i));
    return {};
}

Outcome update_autonum(Connection& c) {
    KIV_TRY(widen_column(c, QStringLiteral("KIV2_School"), QStringLiteral("Flow_abc"), 7));
    KIV_TRY(widen_column(c, QStringLiteral("KIV2800_tmp"), QStringLiteral("autonum"), 12));
    KIV_TRY(widen_column(c, QStringLiteral("KIV3500_tmp"), QStringLiteral("autonum"), 12));
    return widen_column(c, QStringLiteral("KIV8_Payment"), QStringLiteral("flow_number"), 12);
}

Outcome update_onethird(Connection& c) {
    const QString t = QStringLiteral("KIV5_StsItem");
    return when_count(c, t, 6, [&] {
        KIV_TRY(add_column(c, t, QStringLiteral("onethird")));
        return add_column(c, t, QStringLiteral("twothirds"));
    });
}

Outcome checkKIV2_field1(Connection& c) {
    return ensure_column(c, QStringLiteral("KIV2_School"), QStringLiteral("NetATMTrdAmt"));
}

Outcome checkKIV2_field2(Connection& c) {
    const QString t = QStringLiteral("KIV2_School");
    // The column is found by looking for it, not by a failing read of the row.
    KIV_TRY(ensure_column(c, t, QStringLiteral("NetATMBtwnFee")));
    const Check flow = has_column(c, t, QStringLiteral("Flow_abc"));
    // A failed read passes its error on; a table without Flow_abc just ends the step.
    if (!flow || !*flow) return flow.outcome();
    Outcome o;
    const auto rows = select_rows(c, QStringLiteral("SELECT Flow_abc FROM KIV2_School LIMIT 1"), {}, o);
    if (!o) return o;
    if (!rows.isEmpty() && text(rows[0][0]).isEmpty()) return exec(c, QStringLiteral("UPDATE KIV2_School SET Flow_abc = 'A'"));
    return {};
}

Outcome checkKIV10_field1(Connection& c) {
    const QString t = QStringLiteral("KIV10_Agency");
    KIV_TRY(need_table(c, t));
    // The column's absence marks amounts still in the older scheme. Once it exists the step must
    // leave them alone, since a second run would subtract the fees again.
    if (const Check has = has_column(c, t, QStringLiteral("NetATMTrdAmt")); !has || *has) return has.outcome();
    KIV_TRY(add_column(c, t, QStringLiteral("NetATMTrdAmt")));
    Outcome o;
    // Rows stored under the older tier scheme: the bounds become the new ones, once.
    const QStringList have = existing_columns(c, t, o);
    if (!o) return o;
    // The assignments share one UPDATE, whose right-hand sides read the row as it was.
    // NetATMsndamt 1000 with NetATMsmallFee 10 gives NetATMTrdAmt 989, while SndAmt 1000 with
    // SmallFee 10 becomes 990; a difference of 0 or less gives 0. An assignment is left out when
    // the fee column it needs is absent.
    QStringList sets;
    if (have.contains(QStringLiteral("NetATMsndamt"), Qt::CaseInsensitive) &&
        have.contains(QStringLiteral("NetATMsmallFee"), Qt::CaseInsensitive))
        sets << QStringLiteral(
            "NetATMTrdAmt = CASE WHEN NetATMsndamt - NetATMsmallFee > 0 THEN NetATMsndamt - NetATMsmallFee - 1 ELSE 0 END");
    if (have.contains(QStringLiteral("SmallFee"), Qt::CaseInsensitive))
        sets << QStringLiteral("SndAmt = CASE WHEN SndAmt - SmallFee > 0 THEN SndAmt - SmallFee ELSE 0 END");
    if (have.contains(QStringLiteral("BtwnFee"), Qt::CaseInsensitive))
        sets << QStringLiteral("TrdAmt = CASE WHEN TrdAmt - BtwnFee > 0 THEN TrdAmt - BtwnFee ELSE 0 END");
    if (sets.isEmpty()) return {};
    return exec(c, QStringLiteral("UPDATE KIV10_Agency SET ") + sets.join(QStringLiteral(", ")));
}

// Must run after checkKIV10_field1, which computes from NetATMsndamt and NetATMsmallFee; this step
// sets both to 0.
Outcome checkKIV10_field2(Connection& c) {
    const QString t = QStringLiteral("KIV10_Agency");
    KIV_TRY(need_table(c, t));
    if (const Check has = has_column(c, t, QStringLiteral("NetATMBtwnFee")); !has || *has) return has.outcome();
    KIV_TRY(add_column(c, t, QStringLiteral("NetATMBtwnFee")));
    Outcome o;
    const QStringList have = existing_columns(c, t, o);
    if (!o) return o;
    if (!have.contains(QStringLiteral("NetATMsndamt"), Qt::CaseInsensitive) ||
        !have.contains(QStringLiteral("NetATMsmallFee"), Qt::CaseInsensitive))
        return {};
    // NetATMBtwnFee receives the old fee, not 0, because SQL evaluates the whole right side before
    // storing anything.
    return exec(c,
                QStringLiteral("UPDATE KIV10_Agency SET NetATMBtwnFee = NetATMsmallFee, NetATMsndamt = 0, NetATMsmallFee = 0"));
}

Outcome add_SIDChgNote(Connection& c) { return ensure_column(c, QStringLiteral("KIV2_School"), QStringLiteral("SIDChgNote")); }

Outcome update_barcode(Connection& c) {
    KIV_TRY(when_count(c, QStringLiteral("KIV8_Payment"), 26,
                       [&] { return add_column(c, QStringLiteral("KIV8_Payment"), QStringLiteral("Check_DL")); }));
    // Earlier steps can add up to three columns to KIV2_School in the target, and 107 is compared
    // with the count after them. Moving this step ahead of them would change which files match.
    KIV_TRY(when_count(c, QStringLiteral("KIV2_School"), 107,
                       [&] { return add_column(c, QStringLiteral("KIV2_School"), QStringLiteral("Deadline_post")); }));
    return widen_column(c, QStringLiteral("KIV3500_tmp"), QStringLiteral("mailid"), 25);
}

Outcome update_grade(Connection& c) {
    Outcome o;
    const qint64 tens = number(scalar(c, QStringLiteral("SELECT count(*) FROM KIV15_Grade WHERE Grade = 10"), {}, o));
    if (!o) return o;
    // Grade 10 answers for the whole range: if it is there, nothing is inserted. Otherwise OR
    // IGNORE passes over those of 10 to 15 whose key is already stored.
    if (tens < 1)
        for (int g = 10; g <= 15; ++g)
            KIV_TRY(exec(c, QStringLiteral("INSERT OR IGNORE INTO KIV15_Grade (Grade) VALUES (?)"), {g}));
    KIV_TRY(when_count(c, QStringLiteral("KIV1800_tmp"), 25,
                       [&] { return add_column(c, QStringLiteral("KIV1800_tmp"), QStringLiteral("Str_Grade")); }));
    KIV_TRY(when_count(c, QStringLiteral("KIV7_Student"), 23,
                       [&] { return add_column(c, QStringLiteral("KIV7_Student"), QStringLiteral("Str_Grade")); }));
    KIV_TRY(widen_column(c, QStringLiteral("Kiv_item_group"), QStringLiteral("Grade"), 6));
    KIV_TRY(when_count(c, QStringLiteral("Kiv_item_group"), 32,
                       [&] { return add_column(c, QStringLiteral("Kiv_item_group"), QStringLiteral("Grade_Order")); }));
    KIV_TRY(widen_column(c, QStringLiteral("KIV3500_tmp"), QStringLiteral("Grade_name"), 6));
    return when_count(c, QStringLiteral("KIV6700_tmp"), 8,
                      [&] { return add_column(c, QStringLiteral("KIV6700_tmp"), QStringLiteral("Str_Old_grade")); });
}

Outcome update_kiv2800_second(Connection& c) {
    const QString t = QStringLiteral("KIV2800_tmp");
    // 13 pairs and 4 totals take the table from 41 to 71 columns, so the count also keeps the step
    // from running twice.
    return when_count(c, t, 41, [&] {
        for (int i = 16; i <= 28; ++i) {
            KIV_TRY(add_column(c, t, QStringLiteral("itemname%1").arg(i)));
            KIV_TRY(add_column(c, t, QStringLiteral("itemamt%1").arg(i)));
        }
        for (const char* col : {"Stotalamt1", "Stotalamt2", "StotalName1", "StotalName2"})
            KIV_TRY(add_column(c, t, QLatin1String(col)));
        return Outcome{};
    });
}

Outcome run_steps(Connection& target, Connection* templ) {
    using Step = Outcome (*)(Connection&);
    struct Entry {
        Step step;
        // True when the step is also run on the template database, not just on the target.
        bool both;
    };
    static const Entry steps[] = {
        {update_autonum, true},     {update_onethird, true},       {checkKIV2_field1, false}, {checkKIV2_field2, false},
        {checkKIV10_field1, false}, {checkKIV10_field2, false},    {add_SIDChgNote, false},   {update_barcode, true},
        {update_grade, true},       {update_kiv2800_second, true},
    };
    // KIV_TRY inside the lambda returns from the lambda, which hands the failure to
    // in_transaction; the outer one then leaves run_steps before the template is touched.
    KIV_TRY(in_transaction(target, [&] {
        for (const Entry& e : steps) KIV_TRY(e.step(target));
        return Outcome{};
    }));
    if (!templ) return {};
    // A separate transaction on the other connection, begun after the target's has ended, so a
    // failure here does not take back the target's upgrade.
    return in_transaction(*templ, [&] {
        for (const Entry& e : steps)
            if (e.both) KIV_TRY(e.step(*templ));
        return Outcome{};
    });
}

}  // namespace kiv::db::upgrade
