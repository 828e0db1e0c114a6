/*
 * Holds the database's tables as data and derives from them the SQL that creates tables and
 * indexes or adds a column, so a change to a definition in build() reaches all of these. The list
 * is built once, behind schema(), and looked up by name without regard to case; references() lists
 * beside it which columns point at which table's key. create_database() runs the derived
 * statements on a new file under a temporary name, has write_reference_rows() add the rows a new
 * database starts with, and renames the file last.
 */
#include "db/schema.h"

#include "db/owner_only.h"

#include "db/database.h"
#include "files/open_writes.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace kiv::db {

namespace {

// Column builders, short so that the table list below reads like the table definitions.
Column text(const QString& n, int size) { return {n, Type::Text, size, {}, false}; }
// No size is kept because definition() writes no length check for a memo; a note that may outgrow
// its limit belongs here, not in text().
Column memo(const QString& n) { return {n, Type::Memo, 0, {}, false}; }
Column lng(const QString& n) { return {n, Type::Long, 0, {}, false}; }
// The default fills the column only when an insert leaves it out; the column is not marked
// not-null, so a null written outright is stored as null.
Column lng0(const QString& n) { return {n, Type::Long, 0, QStringLiteral("0"), false}; }
Column dbl(const QString& n) { return {n, Type::Double, 0, {}, false}; }
Column cur(const QString& n) { return {n, Type::Currency, 0, {}, false}; }
// Not-null and default belong together: SQLite refuses to add a NOT NULL column to an existing
// table unless it has a default other than null, and add_column_sql() builds its statement from
// this same definition.
Column yesno(const QString& n) { return {n, Type::YesNo, 0, QStringLiteral("0"), true}; }
Column date(const QString& n) { return {n, Type::Date, 0, {}, false}; }
Column datetime(const QString& n) { return {n, Type::DateTime, 0, {}, false}; }
// The key is declared within the column itself, which is why definition() and create_sql() both
// treat this type apart.
Column counter(const QString& n) { return {n, Type::Counter, 0, {}, true}; }

// A text whose writers give no size: the old engine's largest text.
constexpr int any_text = 255;

// The order here is the order in which create_database() creates the tables, and each column list
// gives the order of the columns in a new file and in column_names(). Keys are named by column
// name; the loop at the end finds them by exact spelling, case included, and makes them not-null.
std::vector<Table> build() {
    std::vector<Table> t;

    // Accounts; Passwd holds the Argon2id hash string (or an old plain password).
    t.push_back({QStringLiteral("KIV1_userid"),
                 {text("Userid", 6), text("Passwd", 128), text("Setype", 1), text("Limits", 1), datetime("ChgTime")},
                 {QStringLiteral("Userid")},
                 {}});

    // The school row: identity, signatories, serial, form texts, fee tiers,
    // store settings, student-id counter, remembered folders, flags.
    {
        Table s{QStringLiteral("KIV2_School"), {}, {}, {}};
        // A reference into `s`, so every column has to be added before `s` is moved into the list
        // below.
        auto& c = s.columns;
        c = {text("SchName", 30),
             text("Schid", 3),
             text("Stopid", 4),
             text("Acctno", 7),
             text("Acctoff", 30),
             text("GiroName", 64),
             text("Girono", 8),
             text("FeeGirono", 8),
             text("SchTel", 20),
             text("SchFax", 20),
             text("SchAdd", 64),
             text("unitno", 4),
             text("sendcode", 8),
             lng("sublimit"),
             yesno("CheckGATM"),
             text("mast1", 8),
             text("mast2", 8),
             text("mast3", 8),
             text("Presidet", 10),
             text("Treasure", 10),
             text("Cashier", 10),
             text("print_select", 1),
             memo("mast_pic1"),
             memo("mast_pic2"),
             memo("mast_pic3"),
             memo("mast_pic4"),
             memo("mast_pic5"),
             yesno("IsUseSubTitle"),
             text("Mast11", 8),
             text("Mast12", 8),
             text("Mast13", 8),
             text("Mast11_Name", 10),
             text("Mast12_Name", 10),
             text("Mast13_Name", 10),
             memo("Mast11_Pic"),
             memo("Mast12_Pic"),
             memo("Mast13_Pic"),
             text("Flow_abc", 7),
             lng("Flow_number"),
             text("Annual", 8),
             text("Term", 1),
             text("PayBasis", 80),
             text("TranNote", 255),
             text("GiroNote", 255),
             text("CashNote", any_text),
             text("FailNote", 255),
             text("InfoNote", 255),
             datetime("Deadline"),
             datetime("Deadline_post"),
             text("Title_kiv", any_text),
             text("second_kiv", any_text),
             text("third_kiv", any_text),
             text("SIDChgNote", 255),
             lng("TranFee"),
             lng("SndAmt"),
             lng("TrdAmt"),
             lng("SmallFee"),
             lng("BtwnFee"),
             lng("ExcdFee"),
             lng("NetATMsndamt"),
             lng0("NetATMTrdAmt"),
             lng("NetATMsmallFee"),
             lng0("NetATMBtwnFee"),
             lng("NetATMexcdFee"),
             lng("NetSndAmt"),
             lng("NetTrdAmt"),
             lng("NetSmallFee"),
             lng("NetBtwnFee"),
             lng("NetExcdFee"),
             yesno("IsUseCVS"),
             text("CVSName", 30),
             text("CVSItem1", 3),
             text("CVSItem2", 3),
             text("CVSItem3", 3),
             lng("CVSSmallamt"),
             lng("CVSBtwnAmt"),
             lng("CVSSmallUserFee"),
             lng("CVSBtwnUserFee"),
             lng("CVSExcdUserFee"),
             lng("CVSSmallGiroFee"),
             lng("CVSBtwnGiroFee"),
             lng("CVSExcdGiroFee"),
             lng("CVSMaxAmt"),
             text("StdYr", 1),
             text("StdMaxNum", 4),
             text("StdYr1", 1)};
        // Each name gives two columns, first a drive and then a folder: "Make" becomes MakeDrive
        // and MakeDir. The ten names add twenty columns, in this order.
        for (const char* pair : {"Make", "TranI", "Giro", "IO", "Back", "Reco", "Inc", "Incu", "Test", "Old"}) {
            c.push_back(text(QLatin1String(pair) + QLatin1String("Drive"), any_text));
            c.push_back(memo(QLatin1String(pair) + QLatin1String("Dir")));
        }
        c.push_back(yesno("OldTran"));
        c.push_back(yesno("upgrade"));
        t.push_back(std::move(s));
    }

    t.push_back(
        {QStringLiteral("KIV3_Status"), {lng("StsID"), text("StsName", 20), text("Can_del", 1)}, {QStringLiteral("StsID")}, {}});
    t.push_back(
        {QStringLiteral("KIV4_Item"), {lng("ItemID"), text("ItemName", 7), text("Can_del", 1)}, {QStringLiteral("ItemID")}, {}});
    // The key is the pair, so a status has at most one row for an item, while the same item may
    // stand under many statuses.
    t.push_back({QStringLiteral("KIV5_StsItem"),
                 {lng("StsID"), lng("ItemID"), dbl("subamt"), dbl("addamt"), dbl("reviserate"), text("onethird", 1),
                  text("twothirds", 1), text("allsub", 1)},
                 {QStringLiteral("StsID"), QStringLiteral("ItemID")},
                 {}});
    t.push_back({QStringLiteral("KIV6_Group"),
                 {lng("GrpID"), text("GrpName", any_text), text("Can_del", 1)},
                 {QStringLiteral("GrpID")},
                 {}});

    // Students and their classes, grades and identities.
    t.push_back({QStringLiteral("KIV7_Student"),
                 {text("StdID", 5),    lng("Grade"),         lng("ClsID"),          lng("SeatNo"),        text("StdName", 12),
                  text("StdSex", 1),   text("StdNo", 10),    yesno("Giro"),         text("AcctName", 12), text("AcctID", 10),
                  text("Deposit", 1),  text("OffNo", 7),     text("AcctNo", 7),     text("GiroNo", 8),    text("StdTel", 20),
                  text("StdAddr", 80), yesno("IncGrd"),      yesno("DelMark"),      lng("PreGrd"),        lng("PreCls"),
                  lng("PreSNo"),       text("Check_Box", 1), text("Check_Giro", 1), text("Str_Grade", 6)},
                 {QStringLiteral("StdID")},
                 {{{QStringLiteral("Grade"), QStringLiteral("ClsID"), QStringLiteral("SeatNo")}, false}}});

    // Collections: payments, their items and one agency row per collection.
    t.push_back({QStringLiteral("KIV8_Payment"),
                 {text("StdID", 5),
                  date("TranDay"),
                  lng("GrpID"),
                  lng("PayAmt"),
                  lng("Fee"),
                  text("PreWay", 1),
                  text("PayWay", 1),
                  yesno("PayStas"),
                  text("FailFac", 2),
                  date("PayDay"),
                  yesno("Unequal"),
                  cur("RealAmt"),
                  text("Unusual", 1),
                  lng("RedAmt"),
                  date("TranDay2"),
                  text("lock_data", 1),
                  lng("NetFee"),
                  lng("NetATMfee"),
                  lng("CVSFee"),
                  yesno("CanUseCVS"),
                  text("CVSItem", 3),
                  yesno("Check_DL"),
                  text("flow_number", 12),
                  text("Pay_no", 11),
                  text("Pay_record", 1),
                  text("Acctid", 10),
                  text("offno", 14)},
                 {QStringLiteral("StdID"), QStringLiteral("TranDay"), QStringLiteral("GrpID")},
                 {{{QStringLiteral("TranDay"), QStringLiteral("GrpID")}, false}}});
    t.push_back({QStringLiteral("KIV9_PayItem"),
                 {text("StdID", 5), date("TranDay"), lng("GrpID"), lng("ItemID"), lng("ItemAmt")},
                 {QStringLiteral("StdID"), QStringLiteral("TranDay"), QStringLiteral("GrpID"), QStringLiteral("ItemID")},
                 {{{QStringLiteral("TranDay"), QStringLiteral("GrpID")}, false}}});
    t.push_back(
        {QStringLiteral("KIV10_Agency"),
         {date("TranDay"),       lng("GrpID"),           yesno("PayStas"),      yesno("Make"),          lng("TranFee"),
          lng("SndAmt"),         lng("TrdAmt"),          lng("SmallFee"),       lng("BtwnFee"),         lng("ExcdFee"),
          lng("NetSndAmt"),      lng("NetTrdAmt"),       lng("NetSmallFee"),    lng("NetBtwnFee"),      lng("NetExcdFee"),
          lng("NetATMsndamt"),   lng0("NetATMTrdAmt"),   lng("NetATMsmallFee"), lng0("NetATMBtwnFee"),  lng("NetATMexcdFee"),
          yesno("IsUseCVS"),     text("CVSName", 30),    text("CVSItem1", 3),   text("CVSItem2", 3),    text("CVSItem3", 3),
          lng("CVSSmallamt"),    lng("CVSBtwnAmt"),      lng("CVSMaxAmt"),      lng("CVSSmallUserFee"), lng("CVSBtwnUserFee"),
          lng("CVSExcdUserFee"), lng("CVSSmallGiroFee"), lng("CVSBtwnGiroFee"), lng("CVSExcdGiroFee")},
         {QStringLiteral("TranDay"), QStringLiteral("GrpID")},
         {}});

    t.push_back({QStringLiteral("KIV11_Class"),
                 {lng("Grade"), lng("ClsID"), text("ClsID_name", 10)},
                 {QStringLiteral("Grade"), QStringLiteral("ClsID")},
                 {}});
    // The counter is the only key, so the table accepts two rows with the same three item codes;
    // write_reference_rows() therefore counts before it inserts.
    t.push_back({QStringLiteral("KIV12_CVS"),
                 {counter("CVSNo"), text("CVSItem1", 3), text("CVSItem2", 3), text("CVSItem3", 3), lng("CVSSmallamt"),
                  lng("CVSBtwnAmt"), lng("CVSSmallUserFee"), lng("CVSBtwnUserFee"), lng("CVSExcdUserFee"), lng("CVSSmallGiroFee"),
                  lng("CVSBtwnGiroFee"), lng("CVSExcdGiroFee")},
                 {QStringLiteral("CVSNo")},
                 {}});
    // Item amounts: the programs keep (Grade, ClsID, GrpID, ItemID) unique; the table enforces nothing.
    t.push_back(
        {QStringLiteral("KIV13_ClsGrpItem"),
         {lng("Grade"), lng("ClsID"), lng("GrpID"), lng("ItemID"), lng("ItemAmt")},
         {},
         {{{QStringLiteral("GrpID"), QStringLiteral("Grade"), QStringLiteral("ClsID"), QStringLiteral("ItemID")}, false}}});
    // Neither index is unique and there is no key: the table would take the same student and
    // status twice, so whoever writes it has to keep the pairs single.
    t.push_back({QStringLiteral("KIV14_StuStas"),
                 {text("StdID", 5), lng("StsID")},
                 {},
                 {{{QStringLiteral("StdID")}, false}, {{QStringLiteral("StsID")}, false}}});
    t.push_back({QStringLiteral("KIV15_Grade"), {lng("Grade"), text("Grade_name", 10)}, {QStringLiteral("Grade")}, {}});
    // The index only speeds up the search for a group's items; as it is not unique, it does not
    // stop a pair from being stored twice.
    t.push_back({QStringLiteral("KIV16_Group_Item"),
                 {lng("GrpID"), lng("ItemID")},
                 {},
                 {{{QStringLiteral("GrpID"), QStringLiteral("ItemID")}, false}}});

    // Change logs of the item-amount utility: appended only, no key.
    t.push_back({QStringLiteral("KIV17_PayMent_log"),
                 {text("stdid", 5), date("TranDay"), lng("Grpid"), lng("PayAmt"), lng("Fee"), text("Payway", 1),
                  text("User_id", any_text), datetime("updtime")},
                 {},
                 {{{QStringLiteral("TranDay")}, false}}});
    t.push_back({QStringLiteral("KIV18_Payitem_log"),
                 {text("stdid", 5), date("TranDay"), lng("Grpid"), datetime("updtime"), lng("itemid"), lng("itemamt")},
                 {},
                 {{{QStringLiteral("TranDay")}, false}}});

    // Check values of the transfer media files, one row per date and group number.
    t.push_back({QStringLiteral("KIV20_Chkvalue"),
                 {date("Tranday"), lng("grpid"), text("check_value", 8), lng("count_point"), lng("total_amt")},
                 {},
                 {{{QStringLiteral("Tranday"), QStringLiteral("grpid")}, false}}});

    // Without a key an INSERT OR IGNORE would add a row each time, which is why
    // write_reference_rows() looks for an existing version row first.
    t.push_back({QStringLiteral("KIV99_Version"), {text("VersionNum", 10)}, {}, {}});

    // Work tables, one program each.
    t.push_back({QStringLiteral("KIV1600_tmp"),
                 {lng("Grade"), lng("ClsID"), lng("GrpID"), lng("ItemID"), text("ItemName", any_text), lng("ItemAmt")},
                 {},
                 {}});
    {
        Table g{QStringLiteral("Kiv_item_group"), {text("Grade", 6), lng("GrpID")}, {}, {}};
        // Item1 to Item30 follow the two columns above, and Grade_Order closes the table as its
        // 33rd column.
        for (int i = 1; i <= 30; ++i) g.columns.push_back(lng(QStringLiteral("Item%1").arg(i)));
        g.columns.push_back(lng0("Grade_Order"));
        t.push_back(std::move(g));
    }
    {
        Table w{QStringLiteral("KIV1800_tmp"),
                {text("StdID", 5), lng("SeatNo"), text("StdName", 12), lng("Grade"), text("Str_Grade", 6), lng("ClsID")},
                {},
                {}};
        // Stsid1 to Stsid20, one character each, bring the table from 6 to 26 columns.
        for (int i = 1; i <= 20; ++i) w.columns.push_back(text(QStringLiteral("Stsid%1").arg(i), 1));
        t.push_back(std::move(w));
    }
    t.push_back(
        {QStringLiteral("Kiv1800_StsItem_tmp"),
         {lng("Grade"), lng("ClsID"), lng("GrpID"), lng("ItemID"), text("ItemName", any_text), lng("ItemAmt"), lng("StsID")},
         {},
         {}});
    {
        // Receipts: columns 1 to 41 standard, 42 to 71 the itemized receipt.
        Table r{
            QStringLiteral("KIV2800_tmp"),
            {date("PayDay"), lng("Grade"), text("grade_name", any_text), lng("Clsid"), lng("Seatno"), text("Stdname", any_text)},
            {},
            {}};
        // Names and amounts alternate: after the six columns above, itemname1 is column 7 and
        // itemamt1 column 8, up to itemamt15 at 36. The five columns that follow complete the 41
        // of the standard part.
        for (int i = 1; i <= 15; ++i) {
            r.columns.push_back(text(QStringLiteral("itemname%1").arg(i), any_text));
            r.columns.push_back(lng(QStringLiteral("itemamt%1").arg(i)));
        }
        // Memo1: the cash receipts append a carriage return to a note of up to 255 characters.
        for (Column c :
             {lng("Totalamt"), text("TotamtName", any_text), memo("Memo1"), text("Clsid_name", any_text), text("autonum", 12)})
            r.columns.push_back(c);
        // The numbering goes on from 15, since a table cannot have two columns of one name. These
        // 13 pairs are columns 42 to 67, and the four subtotal columns after them are 68 to 71.
        // Unlike the first 15, their amounts default to 0 and their names are held to 14
        // characters.
        for (int i = 16; i <= 28; ++i) {
            r.columns.push_back(text(QStringLiteral("itemname%1").arg(i), 14));
            r.columns.push_back(lng0(QStringLiteral("itemamt%1").arg(i)));
        }
        for (Column c : {lng0("Stotalamt1"), lng0("Stotalamt2"), text("StotalName1", 40), text("StotalName2", 40)})
            r.columns.push_back(c);
        t.push_back(std::move(r));
    }
    {
        // Deposit slips and notices: 84 columns.
        Table s{QStringLiteral("KIV3500_tmp"),
                {lng("Grade"), text("grade_name", 6), lng("Clsid"), lng("Seatno"), text("Stdname", any_text), yesno("NeedCVS"),
                 text("CVSBarcode1", any_text), text("CVSBarcode2", any_text), text("CVSBarcode3", any_text), lng("CVSFee"),
                 text("CVSMemo1", any_text), text("CVSMemo2", any_text)},
                {},
                {}};
        // Here all names come before all amounts, not in pairs as in the receipts: itemname1 to
        // itemname28 are columns 13 to 40 and itemamt1 to itemamt28 columns 41 to 68. The 16
        // columns after them end at 84.
        for (int i = 1; i <= 28; ++i) s.columns.push_back(text(QStringLiteral("itemname%1").arg(i), any_text));
        for (int i = 1; i <= 28; ++i) s.columns.push_back(lng(QStringLiteral("itemamt%1").arg(i)));
        for (Column c : {lng("Totalamt"), text("Totalamt1", 10), text("TotalName", 24), text("AllTotalName", 24), memo("Memo1"),
                         text("stdaddr", any_text), text("stdtel", any_text), text("mailid", 25), text("Clsid_name", any_text),
                         text("Grade_name2", any_text), text("stdfee", any_text), lng("Stotalamt1"), lng("Stotalamt2"),
                         text("StotalName1", any_text), text("StotalName2", any_text), text("autonum", 12)})
            s.columns.push_back(c);
        t.push_back(std::move(s));
    }
    t.push_back({QStringLiteral("KIV6700_tmp"),
                 {text("Stdid", 5), lng("Grade"), lng("Clsid"), lng("Seatno"), text("Stdname", any_text),
                  text("Str_Old_grade", 6), lng("Old_clsid"), lng("Old_seatno"), lng("Old_grade")},
                 {},
                 {}});
    // Key columns never hold null (SQLite would allow it in a key that is not an integer one).
    for (Table& table : t)
        for (Column& c : table.columns)
            if (table.primary_key.contains(c.name)) c.not_null = true;
    return t;
}

// Puts quotes around a name but does not double a quote within it. That is enough for the names in
// build(), which contain none; existing_columns() takes its name from the caller and doubles them
// itself.
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Numbers the creations within this process, for the temporary file name and the connection name.
// It starts again at 0 with each start of the program.
std::atomic<quint64> next_creation{0};

}  // namespace

// Writes the column as it stands in CREATE TABLE and in ALTER TABLE ADD COLUMN. The type comes
// first, then NOT NULL and DEFAULT where they apply; only a counter returns early with its whole
// definition.
QString Column::definition() const {
    QString d = quoted(name);
    switch (type) {
        // SQLite does not enforce a declared text size, so the limit is a check: a Userid of size
        // 6 gets CHECK(length("Userid") <= 6). length() counts characters, not bytes, and a null
        // passes. NOCASE makes comparisons, keys and indexes ignore the case of ASCII letters, so
        // "ab" and "AB" are one and the same key.
        case Type::Text: d += QStringLiteral(" TEXT COLLATE NOCASE CHECK(length(%1) <= %2)").arg(quoted(name)).arg(size); break;
        case Type::Memo: d += QStringLiteral(" TEXT COLLATE NOCASE"); break;
        case Type::Long:
        // INTEGER is an affinity in SQLite and not a limit: 12.0 is stored as the integer 12, but
        // 12.5 stays a real number in the same column.
        case Type::Currency: d += QStringLiteral(" INTEGER"); break;
        case Type::Double: d += QStringLiteral(" REAL"); break;
        // A check whose result is null counts as passed, so IN (0, 1) alone would let a null in;
        // the NOT NULL that yesno() asks for is added further down.
        case Type::YesNo: d += QStringLiteral(" INTEGER CHECK(%1 IN (0, 1))").arg(quoted(name)); break;
        // SQLite has no date storage class. The declared name gives numeric affinity, under which
        // a text such as 2024-01-05 stays text because it does not read as a number.
        case Type::Date: d += QStringLiteral(" DATE"); break;
        case Type::DateTime: d += QStringLiteral(" DATETIME"); break;
        // AUTOINCREMENT is allowed only directly after INTEGER PRIMARY KEY on the column. The
        // early return keeps the second NOT NULL, which the flag would add, out of the definition.
        // SQLite does not give the number of a deleted row out again.
        case Type::Counter: d += QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"); return d;
    }
    if (not_null) d += QStringLiteral(" NOT NULL");
    // The default goes into the statement as SQL, so a text default would have to bring its own
    // quotes.
    if (!default_sql.isEmpty()) d += QStringLiteral(" DEFAULT ") + default_sql;
    return d;
}

// The pointer leads into this table's own column list and holds only while that list is unchanged;
// for a table from schema() that is the program's whole run. An unknown name gives null.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QStringList Table::column_names() const {
    QStringList names;
    for (const Column& c : columns) names << c.name;
    return names;
}

QString Table::create_sql() const {
    QStringList parts;
    for (const Column& c : columns) parts << c.definition();
    // A counter column already carries PRIMARY KEY in its definition, and SQLite refuses a table
    // with two, so the clause below is left out for such a table, as for KIV12_CVS. The lookup is
    // tested before its type is read, as column() may answer null.
    const bool counter_key =
        primary_key.size() == 1 && column(primary_key.first()) && column(primary_key.first())->type == Type::Counter;
    if (!primary_key.isEmpty() && !counter_key) {
        QStringList keys;
        for (const QString& k : primary_key) keys << quoted(k);
        // A single key column is also written this way, as a table constraint. For KIV5_StsItem
        // the line reads PRIMARY KEY ("StsID", "ItemID"), where the order of the columns decides
        // which searches the key's index can serve: by StsID, or by both.
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(quoted(name), parts.join(QStringLiteral(",\n  ")));
}

// Indexes are named after the table and their place in its list, counted from 1: KIV14_StuStas_ix1
// covers StdID and KIV14_StuStas_ix2 StsID. The table's name is part of it because index names are
// shared by the whole database. Inserting an index before another shifts the later names, so a new
// one is best put last.
QStringList Table::index_sql() const {
    QStringList out;
    int n = 0;
    for (const Index& i : indexes) {
        QStringList cols;
        for (const QString& c : i.columns) cols << quoted(c);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name + QStringLiteral("_ix%1").arg(++n)),
                        quoted(name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

const std::vector<Table>& schema() {
    // Built at the first call and never changed after, and C++ lets only one thread do the
    // building. Pointers from find_table() and Table::column() into this list therefore stay good.
    static const std::vector<Table> tables = build();
    return tables;
}

// These links are not part of create_sql(), which writes no foreign keys, so SQLite does not
// enforce them; they take effect only where code goes through this list. Columns and keys pair up
// by position: for KIV9_PayItem, StdID, TranDay and GrpID match the same three key columns of
// KIV8_Payment.
const std::vector<Reference>& references() {
    static const std::vector<Reference> r = [] {
        // `live` is left false unless given; the entries that set it all point at KIV7_Student.
        const auto ref = [](const char* table, std::initializer_list<const char*> columns, const char* names,
                            std::initializer_list<const char*> keys, bool live = false) {
            Reference x{QLatin1String(table), {}, QLatin1String(names), {}, live};
            for (const char* c : columns) x.columns << QLatin1String(c);
            for (const char* k : keys) x.keys << QLatin1String(k);
            return x;
        };
        return std::vector<Reference>{
            ref("KIV5_StsItem", {"StsID"}, "KIV3_Status", {"StsID"}),
            ref("KIV5_StsItem", {"ItemID"}, "KIV4_Item", {"ItemID"}),
            ref("KIV8_Payment", {"StdID"}, "KIV7_Student", {"StdID"}, true),
            ref("KIV8_Payment", {"GrpID"}, "KIV6_Group", {"GrpID"}),
            ref("KIV9_PayItem", {"StdID", "TranDay", "GrpID"}, "KIV8_Payment", {"StdID", "TranDay", "GrpID"}),
            ref("KIV9_PayItem", {"ItemID"}, "KIV4_Item", {"ItemID"}),
            ref("KIV10_Agency", {"GrpID"}, "KIV6_Group", {"GrpID"}),
            ref("KIV13_ClsGrpItem", {"GrpID"}, "KIV6_Group", {"GrpID"}),
            ref("KIV13_ClsGrpItem", {"ItemID"}, "KIV4_Item", {"ItemID"}),
            ref("KIV14_StuStas", {"StdID"}, "KIV7_Student", {"StdID"}, true),
            ref("KIV14_StuStas", {"StsID"}, "KIV3_Status", {"StsID"}),
            ref("KIV16_Group_Item", {"GrpID"}, "KIV6_Group", {"GrpID"}),
            ref("KIV16_Group_Item", {"ItemID"}, "KIV4_Item", {"ItemID"}),
            // A staged student is seated by the completion: she must stand, live, when staged.
            ref("KIV6700_tmp", {"Stdid"}, "KIV7_Student", {"StdID"}, true),
        };
    }();
    return r;
}

const Table* find_table(const QString& name) {
    for (const Table& t : schema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// An unknown table gives an empty list and no error, so a misspelled name shows only as missing
// columns.
QStringList column_names(const QString& table) {
    const Table* t = find_table(table);
    return t ? t->column_names() : QStringList();
}

QString add_column_sql(const QString& table, const QString& column) {
    const Table* t = find_table(table);
    const Column* c = t ? t->column(column) : nullptr;
    // An empty string stands for an unknown table, an unknown column or a counter, and the caller
    // has to test for it before running the statement. A counter is left out because SQLite cannot
    // add a PRIMARY KEY column to an existing table.
    if (!c || c->type == Type::Counter) return {};
    // The names come from the schema, whatever case the caller used. For KIV2_School and upgrade
    // the definition ends in NOT NULL DEFAULT 0, so rows already stored get 0. SQLite puts an
    // added column last, so in such a file the order can differ from column_names().
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(t->name), c->definition());
}

// Reads the columns the file really has, as opposed to column_names(), which gives those the
// schema asks for. SQLite answers table_info for an unknown table with no rows and no error, so an
// empty list with a good `out` means the table is not there.
QStringList existing_columns(Connection& c, const QString& table, Outcome& out) {
    QStringList names;
    // A quote within the name is doubled, as SQL asks within a quoted identifier: a"b becomes a""b
    // and cannot end the name early.
    QString escaped = table;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // PRAGMA takes no parameters; the name is quoted as an identifier.
    const auto rows = select_rows(c, QStringLiteral("PRAGMA table_info(\"%1\")").arg(escaped), {}, out);
    // Each row of table_info describes one column: its number at 0, its name at 1, its declared
    // type at 2.
    for (const QVariantList& r : rows) names << r.value(1).toString();
    return names;
}

bool table_exists(Connection& c, const QString& table, Outcome& out) {
    // SQLite treats table names without regard to case, hence NOCASE here; the type condition
    // keeps out views and indexes. The answer means something only when `out` is good, so the
    // caller checks that first.
    return number(scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                         {table}, out)) > 0;
}

// Can be run again on a database that already has these rows: each step adds only what is missing
// and leaves existing rows as they are. All steps share one transaction, and the first that fails
// ends it with its own outcome.
Outcome write_reference_rows(Connection& c) {
    // Becomes true only once every statement has gone through, which lets the end of the function
    // tell a failed statement from a failure in finishing the transaction.
    bool written = false;
    const Outcome done = in_transaction(c, [&]() -> Outcome {
        Outcome o;
        // Any version row at all counts, whatever number it holds, so an existing version is never
        // overwritten with current_version.
        const qint64 versions = number(scalar(c, QStringLiteral("SELECT count(*) FROM KIV99_Version"), {}, o));
        if (!o) return o;
        if (versions == 0) {
            o = exec(c, QStringLiteral("INSERT INTO KIV99_Version (VersionNum) VALUES (?)"),
                     {QString::fromLatin1(current_version)});
            if (!o) return o;
        }
        // Grade rows carry only the code; program 1200 names them.
        for (int g = 1; g <= 15; ++g) {
            // Grade is the table's key, so a grade already there is skipped and keeps its name; a
            // missing one is added with a null name.
            o = exec(c, QStringLiteral("INSERT OR IGNORE INTO KIV15_Grade (Grade) VALUES (?)"), {g});
            if (!o) return o;
        }
        // The row is recognized by its three item codes alone. One whose amounts or fees were
        // changed since still counts as present and is not reset.
        const qint64 cvs = number(
            scalar(c, QStringLiteral("SELECT count(*) FROM KIV12_CVS WHERE CVSItem1 = ? AND CVSItem2 = ? AND CVSItem3 = ?"),
                   {QStringLiteral("6PA"), QStringLiteral("6PB"), QStringLiteral("6PC")}, o));
        if (!o) return o;
        if (cvs == 0) {
            // The delivered row has the payer bear nothing, so a new installation can switch store collection on.
            o = exec(c,
                     QStringLiteral("INSERT INTO KIV12_CVS (CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSBtwnAmt, "
                                    "CVSSmallGiroFee, CVSBtwnGiroFee, CVSExcdGiroFee, "
                                    "CVSSmallUserFee, CVSBtwnUserFee, CVSExcdUserFee) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                     {QStringLiteral("6PA"), QStringLiteral("6PB"), QStringLiteral("6PC"), 20001, 40000, 10, 10, 10});
            if (!o) return o;
        }
        written = true;
        return {};
    });
    // A statement that failed has its own description and goes back unchanged. When all of them
    // went through and the transaction still failed, this message, that the basic data could not
    // be stored in the database, takes its place.
    if (!done && written) return failed(QStringLiteral("基本資料無法存入資料庫"));
    return done;
}

// Makes a complete database at `path` or returns a failure that says why. It works in stages:
// tables and indexes in one transaction over a plain Qt connection, then the first rows through
// Connection, then the permissions and the rename. Each stage that fails removes the temporary
// file before it returns.
Outcome create_database(const QString& path) {
    auto fail = [](const QString& why) { return failed(why); };
    // Refuses early, before any work is done; the rename at the end guards against a file that
    // appears after this check.
    if (QFileInfo::exists(path)) return fail(QStringLiteral("%1 已存在").arg(path));

    // Built beside the target under another name and renamed into place, so that
    // a failed creation never leaves a half-made database under the real name.
    const QString building = path + QStringLiteral(".new%1").arg(++next_creation);
    // The counter restarts with the program, so the first creation of every run uses the ending
    // .new1, and a file left by a run that was cut short may still bear that name. SQLite would
    // open it as an existing database, and creating the tables would fail.
    QFile::remove(building);
    // Students' identity numbers and accounts live here: owner only from the first byte.
    OwnerOnlyFiles owner_only;
    {
        const QString name = QStringLiteral("kiv_create_%1").arg(next_creation.load());
        bool ok = true;
        QString why;
        {
            // `db` and `q` live in this inner block so that both are gone before removeDatabase()
            // below; Qt warns about a connection still in use if a copy or a query outlives it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(building);
            if (!db.open()) {
                ok = false;
                why = db.lastError().text();
            } else {
                QSqlQuery q(db);
                const files::CountedWrite writing;
                ok = q.exec(QStringLiteral("BEGIN"));
                for (const Table& t : schema()) {
                    // The table comes before its indexes, since an index can only be created on a
                    // table that exists.
                    QStringList statements{t.create_sql()};
                    statements << t.index_sql();
                    for (const QString& s : statements) {
                        // After the first failure `ok` stays false and the remaining statements
                        // are passed over, so `why` keeps the first error together with the
                        // statement that caused it.
                        if (ok && !q.exec(s)) {
                            ok = false;
                            why = q.lastError().databaseText() + QStringLiteral(": ") + s;
                        }
                    }
                }
                // Without this commit the new tables are dropped when the connection closes; after
                // a failure the file is deleted anyway, so no rollback is sent.
                if (ok && !q.exec(QStringLiteral("COMMIT"))) {
                    ok = false;
                    why = q.lastError().databaseText();
                }
                // Replacing the query lets go of its statement, so that close() finds none still
                // open on the database.
                q = QSqlQuery();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (!ok) {
            QFile::remove(building);
            return fail(why);
        }
    }
    {
        // The block closes this connection before the file gets its final name, so the rename does
        // not move a database that is open here.
        Connection c(building);
        QString why;
        if (!c.is_open()) {
            why = c.error_text();
        } else if (const Outcome written = write_reference_rows(c); !written) {
            // An empty `why` means success in the test below, so a failure without a description
            // is given a text of its own here; otherwise it would pass as a finished database.
            why = written.description.isEmpty() ? QStringLiteral("基本資料無法寫入") : written.description;
        }
        if (!why.isEmpty()) {
            QFile::remove(building);
            return fail(why);
        }
    }
    // Sets reading and writing for the owner as the exact final rights while the file still has
    // its temporary name, so it never stands at `path` with others.
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    // A rename never replaces an existing file here: link() refuses, so a file
    // that appeared meanwhile is kept.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        return fail(QStringLiteral("無法建立 %1").arg(path));
    }
    return {};
}

}  // namespace kiv::db
