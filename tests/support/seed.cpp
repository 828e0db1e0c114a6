/*
 * Fills the test database with rows by building column-to-value maps and passing them to one
 * checked insert. The helpers start from defaults or fields of a seed struct, and where the caller
 * may give extra values these are laid over the defaults. A collection copies its agency values
 * from the school row already stored, so the school has to be seeded first for them to carry over.
 * Each insert opens its own connection and no transaction spans them, so rows written before a
 * failure stay. A refused insert throws, which stops the test at the seeding step instead of
 * letting it run on half a fixture.
 */
#include "support/seed.h"

#include "db/database.h"
#include "db/schema.h"
#include "support/reads.h"

#include <stdexcept>

namespace kiv::test {

void seed_row(const QString& table, const QVariantMap& values) {
    // Table and column names go into the statement as text, since SQL cannot bind them; checking
    // them against the schema model first turns a misspelt name into a clear error. The values
    // themselves are bound.
    const db::Table* t = db::find_table(table);
    if (!t) throw std::runtime_error("seed: unknown table " + table.toStdString());
    QStringList columns;
    QStringList marks;
    QVariantList params;
    // Columns, marks and parameters grow together in the map's key order, so the nth mark always
    // belongs to the nth column. The map needs at least one entry: SQLite refuses an empty column
    // list.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!t->column(it.key())) throw std::runtime_error("seed: unknown column " + it.key().toStdString());
        columns << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    db::Connection c;
    const db::Outcome o = db::exec(c,
                                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(t->name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                   params);
    if (!o) throw std::runtime_error("seed " + table.toStdString() + ": " + o.description.toStdString());
}

// Only builds the map and writes nothing; the result can be handed on as column values. The five
// note columns share one text, so a note rewritten later stands out from those left alone.
QVariantMap school_notes(const QString& annual) {
    const QString old = QStringLiteral("舊備註");
    return {{QStringLiteral("Annual"), annual},
            {QStringLiteral("Term"), QStringLiteral("一")},
            {QStringLiteral("PayBasis"), QStringLiteral("依據")},
            {QStringLiteral("GiroNote"), old},
            {QStringLiteral("TranNote"), old},
            {QStringLiteral("InfoNote"), old},
            {QStringLiteral("FailNote"), old},
            {QStringLiteral("CashNote"), old},
            {QStringLiteral("Title_kiv"), QStringLiteral("收據")},
            {QStringLiteral("second_kiv"), QStringLiteral("第二聯")},
            {QStringLiteral("third_kiv"), QStringLiteral("第三聯")}};
}

void seed_school(const QVariantMap& values) {
    QVariantMap row = {
        {QStringLiteral("SchName"), QStringLiteral("測試國民小學")},
        {QStringLiteral("Schid"), QStringLiteral("123")},
        {QStringLiteral("Stopid"), QStringLiteral("4567")},
        {QStringLiteral("Acctno"), QStringLiteral("0001236")},
        {QStringLiteral("Girono"), QStringLiteral("12345678")},
        {QStringLiteral("GiroName"), QStringLiteral("測試國民小學學雜費專戶")},
        {QStringLiteral("unitno"), QStringLiteral("0000")},
        {QStringLiteral("print_select"), QStringLiteral("1")},
        {QStringLiteral("mast1"), QStringLiteral("校長")},
        {QStringLiteral("mast2"), QStringLiteral("會計主任")},
        {QStringLiteral("mast3"), QStringLiteral("出納組長")},
        {QStringLiteral("Flow_abc"), QStringLiteral("A")},
        {QStringLiteral("Flow_number"), 0},
        {QStringLiteral("sublimit"), 0},
        {QStringLiteral("TranFee"), 10},
        {QStringLiteral("SndAmt"), 1000},
        {QStringLiteral("TrdAmt"), 10000},
        {QStringLiteral("SmallFee"), 10},
        {QStringLiteral("BtwnFee"), 15},
        {QStringLiteral("ExcdFee"), 20},
        {QStringLiteral("NetATMsndamt"), 0},
        {QStringLiteral("NetATMTrdAmt"), 10000},
        {QStringLiteral("NetATMsmallFee"), 0},
        {QStringLiteral("NetATMBtwnFee"), 10},
        {QStringLiteral("NetATMexcdFee"), 15},
        {QStringLiteral("NetSndAmt"), 0},
        {QStringLiteral("NetTrdAmt"), 0},
        {QStringLiteral("NetSmallFee"), 0},
        {QStringLiteral("NetBtwnFee"), 0},
        {QStringLiteral("NetExcdFee"), 0},
    };
    // Inserting an existing key replaces its value: {TranFee: 12} turns the default 10 into 12 and
    // leaves the rest. Map keys are case-sensitive, so an override must be spelt as above to
    // replace its default.
    for (auto it = values.cbegin(); it != values.cend(); ++it) row.insert(it.key(), it.value());
    seed_row(QStringLiteral("KIV2_School"), row);
}

void seed_student(const StudentSeed& s) {
    QVariantMap row = {
        {QStringLiteral("StdID"), s.id},
        {QStringLiteral("Grade"), s.grade},
        {QStringLiteral("ClsID"), s.cls},
        {QStringLiteral("SeatNo"), s.seat},
        {QStringLiteral("StdName"), s.name},
        {QStringLiteral("StdSex"), QStringLiteral("男")},
        {QStringLiteral("Giro"), s.giro},
        {QStringLiteral("Check_Giro"), s.giro ? QStringLiteral("V") : QStringLiteral(" ")},
        {QStringLiteral("DelMark"), s.deleted},
        {QStringLiteral("Deposit"), QStringLiteral("P")},
    };
    // Laid over last, so an entry here wins over the struct's own fields.
    for (auto it = s.more.cbegin(); it != s.more.cend(); ++it) row.insert(it.key(), it.value());
    seed_row(QStringLiteral("KIV7_Student"), row);
    // The class row comes from s.grade and s.cls, not from the merged map. OR IGNORE lets a second
    // student of the same class pass when the class is already there, which the plain INSERT of
    // seed_row would not.
    db::Connection c;
    const db::Outcome o =
        db::exec(c, QStringLiteral("INSERT OR IGNORE INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)"), {s.grade, s.cls});
    if (!o) throw std::runtime_error("seed KIV11_Class: " + o.description.toStdString());
}

void seed_group(int grp_id, const QString& name) {
    seed_row(QStringLiteral("KIV6_Group"), {{QStringLiteral("GrpID"), grp_id}, {QStringLiteral("GrpName"), name}});
}

void seed_item(int item_id, const QString& name) {
    seed_row(QStringLiteral("KIV4_Item"), {{QStringLiteral("ItemID"), item_id}, {QStringLiteral("ItemName"), name}});
}

// Links the item to the group only when the link is missing, then adds the amount. Seeding item 2
// of group 1 for grades 3 and 4 gives one link row and two amount rows.
void seed_amount(int grp_id, int item_id, int grade, int amount, int cls) {
    db::Connection c;
    if (db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV16_Group_Item WHERE GrpID = ? AND ItemID = ?"),
                                {grp_id, item_id})) == 0)
        seed_row(QStringLiteral("KIV16_Group_Item"), {{QStringLiteral("GrpID"), grp_id}, {QStringLiteral("ItemID"), item_id}});
    seed_row(QStringLiteral("KIV13_ClsGrpItem"), {{QStringLiteral("Grade"), grade},
                                                  {QStringLiteral("ClsID"), cls},
                                                  {QStringLiteral("GrpID"), grp_id},
                                                  {QStringLiteral("ItemID"), item_id},
                                                  {QStringLiteral("ItemAmt"), amount}});
}

void seed_status(int sts_id, const QString& name) {
    seed_row(QStringLiteral("KIV3_Status"), {{QStringLiteral("StsID"), sts_id}, {QStringLiteral("StsName"), name}});
}

void seed_collection(const CollectionSeed& c) {
    QVariantMap agency;
    {
        db::Connection con;
        const QList<QVariantMap> school = test::select(con, QStringLiteral("SELECT * FROM KIV2_School LIMIT 1"));
        const db::Table* t = db::find_table(QStringLiteral("KIV10_Agency"));
        // Keeps only school values whose column the agency table also has. Nulls are left out, so
        // those columns take the table's default. Without a school row the map stays empty and the
        // caller's values must suffice.
        if (!school.isEmpty())
            for (auto it = school.first().cbegin(); it != school.first().cend(); ++it)
                if (t->column(it.key()) && !it.value().isNull()) agency.insert(it.key(), it.value());
    }
    for (auto it = c.agency.cbegin(); it != c.agency.cend(); ++it) agency.insert(it.key(), it.value());
    // Set after the caller's agency values, so the day and group always match those written to the
    // items and payments below.
    agency.insert(QStringLiteral("TranDay"), c.day);
    agency.insert(QStringLiteral("GrpID"), c.group);
    agency.insert(QStringLiteral("PayStas"), c.written_off);
    seed_row(QStringLiteral("KIV10_Agency"), agency);

    for (const PaymentSeed& p : c.payments) {
        // The amount due is summed from the items: 300 and 200 give a PayAmt of 500.
        qint64 total = 0;
        for (const auto& item : p.items) {
            total += item.second;
            seed_row(QStringLiteral("KIV9_PayItem"), {{QStringLiteral("StdID"), p.id},
                                                      {QStringLiteral("TranDay"), c.day},
                                                      {QStringLiteral("GrpID"), c.group},
                                                      {QStringLiteral("ItemID"), item.first},
                                                      {QStringLiteral("ItemAmt"), item.second}});
        }
        // With pre_way "3" the payment gets amount 0, fee 0 and no lock_data at all, while its
        // item rows keep their amounts.
        const bool nothing_due = p.pre_way == QLatin1String("3");
        QVariantMap row = {
            {QStringLiteral("StdID"), p.id},
            {QStringLiteral("TranDay"), c.day},
            {QStringLiteral("GrpID"), c.group},
            {QStringLiteral("PayAmt"), nothing_due ? 0 : total},
            {QStringLiteral("Fee"), nothing_due ? 0 : p.fee},
            {QStringLiteral("PreWay"), p.pre_way},
            {QStringLiteral("PayStas"), p.paid},
        };
        if (!nothing_due) row.insert(QStringLiteral("lock_data"), p.lock);
        // A failure code also marks the payment with PayWay and Pay_record "1"; without one all
        // three columns are left out.
        if (!p.fail_fac.isEmpty()) {
            row.insert(QStringLiteral("FailFac"), p.fail_fac);
            row.insert(QStringLiteral("PayWay"), QStringLiteral("1"));
            row.insert(QStringLiteral("Pay_record"), QStringLiteral("1"));
        }
        // Applied last, so it can replace even the computed PayAmt; the item rows are already
        // written and do not follow.
        for (auto it = p.more.cbegin(); it != p.more.cend(); ++it) row.insert(it.key(), it.value());
        seed_row(QStringLiteral("KIV8_Payment"), row);
    }
}

}  // namespace kiv::test
