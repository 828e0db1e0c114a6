/*
 * Checks the table model and the database files made from it. The SchemaModel tests open no file:
 * they ask the model for tables and columns by name and compare counts, forms and copied column
 * lists. The SchemaTest tests work in a temporary root, where they compare the files with the
 * model through the sqlite3 program, or run statements on a connection and look at what was
 * stored, refused or given a default. The lists written out here are a second statement of the
 * model, so a change to a listed table or column has to be made in both places.
 */
#include "db/schema.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace kiv;

namespace {

class SchemaTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so each one gets its own root and the
    // rows one test inserts are not there for the next.
    test::TempRoot root;
};

// What the sqlite3 command line reports of a table: "name|type|notnull|pk" per column.
QStringList cli_columns(const QString& file, const QString& table) {
    // A separate program reads the file, so the answer does not pass through the db code under
    // test. If it cannot start, the output is empty and the list comes back empty.
    QProcess p;
    // No shell is involved, so the statement goes over as one argument with its quotes intact. The
    // inner double quotes are needed because NOTNULL is a keyword of SQLite. The program's default
    // output puts | between the values and one row on each line.
    p.start(QStringLiteral("sqlite3"),
            {file, QStringLiteral("SELECT name, \"notnull\", pk FROM pragma_table_info('%1')").arg(table)});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(SchemaTest, DatabaseAndTemplateHoldEveryTableColumnAndKey) {
    // Without the program every table would seem to have no columns, so the test is skipped rather
    // than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) GTEST_SKIP() << "no sqlite3";
    for (const QString& file : {root.file(QStringLiteral("mdb/KIV.mdb")), root.file(QStringLiteral("mdb/KIV_B.mdb"))}) {
        for (const db::Table& t : db::schema()) {
            // Built in the model's order and compared as a whole list, so a column in the wrong
            // place fails just as a missing one does.
            QStringList expected;
            for (const db::Column& c : t.columns) {
                const int key = t.primary_key.indexOf(c.name) + 1;
                expected << QStringLiteral("%1|%2|%3").arg(c.name).arg(c.not_null ? 1 : 0).arg(key);
            }
            EXPECT_EQ(cli_columns(file, t.name), expected) << t.name.toStdString();
        }
    }
}

// Older files are recognised by their column counts; the current tables must
// not match any of those markers.
TEST(SchemaModel, ColumnCountsOfTheCurrentRelease) {
    // The counts are exact, so adding or dropping a column in one of these tables fails here until
    // the number is changed with it. First make sure the new count is not one that marks an older
    // file.
    const QList<std::pair<QString, int>> counts = {
        {QStringLiteral("KIV2_School"), 108}, {QStringLiteral("KIV5_StsItem"), 8}, {QStringLiteral("KIV7_Student"), 24},
        {QStringLiteral("KIV8_Payment"), 27}, {QStringLiteral("KIV1800_tmp"), 26}, {QStringLiteral("Kiv_item_group"), 33},
        {QStringLiteral("KIV6700_tmp"), 9},   {QStringLiteral("KIV2800_tmp"), 71}, {QStringLiteral("KIV3500_tmp"), 84},
        {QStringLiteral("KIV10_Agency"), 34},
    };
    for (const auto& [table, n] : counts) EXPECT_EQ(db::column_names(table).size(), n) << table.toStdString();
    // An unknown table gives an empty list, not an error, so a caller that misspells a name sees
    // no columns.
    EXPECT_TRUE(db::column_names(QStringLiteral("nothing")).isEmpty());
    // Names are found whatever their case: the lower-case table here and the upper-case column
    // below must both reach the model's entries.
    ASSERT_NE(db::find_table(QStringLiteral("kiv2_school")), nullptr);
    EXPECT_NE(db::find_table(QStringLiteral("KIV2_School"))->column(QStringLiteral("DEADLINE_POST")), nullptr);
}

// An older file brought up by the upgrade steps or the column tool gets these
// forms; a new file must have the same, or a restored database differs from a new one.
TEST(SchemaModel, ColumnsAddedOrWidenedByTheUpgradeHaveTheSameFormInANewFile) {
    using db::Type;
    struct Form {
        const char* table;
        const char* column;
        Type type;
        int size;              // Text only
        const char* fallback;  // default, "" for none
    };
    // The fallback is the default as SQL text, and a number column need not have one: in
    // Kiv_item_group, Grade_Order falls back to 0 while Item21 and Item30 have no default.
    const QList<Form> forms = {
        {"KIV2_School", "Flow_abc", Type::Text, 7, ""},
        {"KIV2_School", "NetATMTrdAmt", Type::Long, 0, "0"},
        {"KIV2_School", "NetATMBtwnFee", Type::Long, 0, "0"},
        {"KIV2_School", "SIDChgNote", Type::Text, 255, ""},
        {"KIV2_School", "Deadline_post", Type::DateTime, 0, ""},
        {"KIV2_School", "CheckGATM", Type::YesNo, 0, "0"},
        {"KIV8_Payment", "flow_number", Type::Text, 12, ""},
        {"KIV8_Payment", "Check_DL", Type::YesNo, 0, "0"},
        {"KIV10_Agency", "NetATMTrdAmt", Type::Long, 0, "0"},
        {"KIV10_Agency", "NetATMBtwnFee", Type::Long, 0, "0"},
        {"KIV4_Item", "ItemName", Type::Text, 7, ""},
        {"KIV4_Item", "Can_del", Type::Text, 1, ""},
        {"KIV3_Status", "Can_del", Type::Text, 1, ""},
        {"KIV6_Group", "Can_del", Type::Text, 1, ""},
        {"KIV5_StsItem", "onethird", Type::Text, 1, ""},
        {"KIV5_StsItem", "twothirds", Type::Text, 1, ""},
        {"KIV7_Student", "Str_Grade", Type::Text, 6, ""},
        {"KIV1800_tmp", "Str_Grade", Type::Text, 6, ""},
        {"KIV1800_tmp", "StdID", Type::Text, 5, ""},
        {"KIV1800_tmp", "Stsid20", Type::Text, 1, ""},
        {"Kiv_item_group", "Grade", Type::Text, 6, ""},
        {"Kiv_item_group", "Grade_Order", Type::Long, 0, "0"},
        {"Kiv_item_group", "Item21", Type::Long, 0, ""},
        {"Kiv_item_group", "Item30", Type::Long, 0, ""},
        {"KIV6700_tmp", "Str_Old_grade", Type::Text, 6, ""},
        {"KIV2800_tmp", "payday", Type::Date, 0, ""},
        {"KIV2800_tmp", "autonum", Type::Text, 12, ""},
        {"KIV2800_tmp", "itemname16", Type::Text, 14, ""},
        {"KIV2800_tmp", "itemamt28", Type::Long, 0, "0"},
        {"KIV2800_tmp", "Stotalamt2", Type::Long, 0, "0"},
        {"KIV2800_tmp", "StotalName1", Type::Text, 40, ""},
        {"KIV3500_tmp", "autonum", Type::Text, 12, ""},
        {"KIV3500_tmp", "mailid", Type::Text, 25, ""},
        {"KIV3500_tmp", "grade_name", Type::Text, 6, ""},
        {"KIV3500_tmp", "Totalamt1", Type::Text, 10, ""},
        {"KIV3500_tmp", "TotalName", Type::Text, 24, ""},
        {"KIV3500_tmp", "AllTotalName", Type::Text, 24, ""},
    };
    for (const Form& f : forms) {
        const QString where = QStringLiteral("%1.%2").arg(QLatin1String(f.table), QLatin1String(f.column));
        const db::Table* t = db::find_table(QLatin1String(f.table));
        // A table that is not found gives a null column too, so the check below reports either
        // case by its table.column name before anything is dereferenced. As an ASSERT it ends the
        // test there, and later entries are not looked at.
        const db::Column* c = t ? t->column(QLatin1String(f.column)) : nullptr;
        ASSERT_NE(c, nullptr) << where.toStdString();
        EXPECT_EQ(c->type, f.type) << where.toStdString();
        // The 0 given as size for the other types only fills the place and is not compared.
        if (f.type == Type::Text) {
            EXPECT_EQ(c->size, f.size) << where.toStdString();
        }
        EXPECT_EQ(c->default_sql, QLatin1String(f.fallback)) << where.toStdString();
    }
}

// The restore of an old backup inserts these fixed column lists; a column the
// model lacks would make every row of that table fail and be skipped silently.
TEST(SchemaModel, EveryColumnTheRestoreCopiesExists) {
    // Neighbouring literals are joined with nothing between them, so each line that is continued
    // must end in a space. Without it ExcdFee and StdYr in KIV2_School would become ExcdFeeStdYr
    // and be looked up as one column.
    const QList<std::pair<const char*, const char*>> lists = {
        {"KIV1_userid", "Userid Passwd Setype Limits ChgTime"},
        {"KIV2_School",
         "Schname Schid Stopid Presidet Treasure Cashier Acctno Acctoff Gironame Girono FeeGirono SchTel SchFax SchAdd "
         "Annual Term PayBasis TranNote GiroNote CashNote FailNote InfoNote TranFee SndAmt TrdAmt SmallFee BtwnFee ExcdFee "
         "StdYr StdMaxNum Deadline MakeDrive MakeDir TranIDrive TranIDir GiroDrive GiroDir IODrive IODir BackDrive BackDir "
         "RecoDrive RecoDir IncDrive IncDir OldTran TestDrive TestDir OldDrive OldDir IncuDrive IncuDir upgrade mast1 mast2 "
         "mast3 unitno StdYr1 Title_kiv second_kiv third_kiv Netsndamt Nettrdamt NetsmallFee NetbtwnFee NetexcdFee "
         "Sendcode Sublimit Flow_abc Flow_number Print_select mast_pic1 mast_pic2 mast_pic3 mast_pic4 mast_pic5"},
        {"KIV3_Status", "StsID StsName Can_del"},
        {"KIV4_Item", "ItemID ItemName Can_del"},
        {"KIV5_StsItem", "StsID ItemID subamt addamt allsub reviserate onethird twothirds"},
        {"KIV6_Group", "GrpID GrpName Can_del"},
        {"KIV7_Student",
         "StdID Grade ClsID SeatNo StdName StdSex StdNo Giro AcctName AcctID Deposit OffNo AcctNo GiroNo StdTel StdAddr "
         "IncGrd DelMark PreGrd PreCls PreSNo Check_Box Check_Giro"},
        {"KIV8_Payment",
         "StdID TranDay GrpID PayAmt Fee PayStas PayWay PayDay FailFac Unequal RealAmt Unusual PreWay RedAmt TranDay2 "
         "lock_data NetFee flow_number Pay_no Pay_record Acctid offno"},
        {"KIV9_PayItem", "StdID TranDay GrpID ItemID ItemAmt"},
        {"KIV10_Agency",
         "TranDay GrpID PayStas Make TranFee SndAmt TrdAmt SmallFee BtwnFee ExcdFee NetSndAmt NetTrdAmt NetSmallFee "
         "NetBtwnFee NetExcdFee"},
        {"KIV11_Class", "Grade ClsID ClsID_name"},
        {"KIV13_ClsGrpItem", "Grade ClsID GrpID ItemID ItemAmt"},
        {"KIV14_StuStas", "StdID StsID"},
        {"KIV15_Grade", "Grade Grade_name"},
        {"KIV16_Group_Item", "GrpID ItemID"},
        {"KIV20_Chkvalue", "TranDay GrpID check_value count_point total_amt"},
    };
    for (const auto& [table, columns] : lists) {
        // A missing table stops the test, since its columns could not be asked for, while a
        // missing column is only noted, so one run lists all that are absent from the tables it
        // reaches.
        const db::Table* t = db::find_table(QLatin1String(table));
        ASSERT_NE(t, nullptr) << table;
        for (const QString& c : QString::fromLatin1(columns).split(QLatin1Char(' ')))
            EXPECT_NE(t->column(c), nullptr) << table << "." << c.toStdString();
    }
}

TEST_F(SchemaTest, NewDatabaseCarriesVersionAndReferenceRows) {
    db::Connection c;
    ASSERT_TRUE(c.is_open());
    EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("SELECT VersionNum FROM KIV99_Version"))),
              QString::fromLatin1(db::current_version));
    // The version must stand in exactly one row, so that a read without a condition has only one
    // answer.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV99_Version"))), 1);
    const auto grades = test::select_rows(c, QStringLiteral("SELECT Grade, Grade_name FROM KIV15_Grade ORDER BY Grade"));
    // The size is settled before first() and last() are used, which need a list that is not empty.
    // With the rows in order of Grade, the ends must then be 1 and 15.
    ASSERT_EQ(grades.size(), 15);
    EXPECT_EQ(grades.first()[0].toInt(), 1);
    EXPECT_EQ(grades.last()[0].toInt(), 15);
    const auto cvs = test::select(c, QStringLiteral("SELECT * FROM KIV12_CVS"));
    ASSERT_EQ(cvs.size(), 1);
    EXPECT_EQ(cvs[0]["CVSItem1"].toString(), QStringLiteral("6PA"));
    EXPECT_EQ(cvs[0]["CVSItem3"].toString(), QStringLiteral("6PC"));
    EXPECT_EQ(cvs[0]["CVSSmallamt"].toInt(), 20001);
    EXPECT_EQ(cvs[0]["CVSBtwnAmt"].toInt(), 40000);
    EXPECT_EQ(cvs[0]["CVSExcdGiroFee"].toInt(), 10);
    // Payer fees are 0, not Null: the store settings compare them exactly.
    for (const char* fee : {"CVSSmallUserFee", "CVSBtwnUserFee", "CVSExcdUserFee"}) {
        // toInt turns a Null into 0 as well, so the comparison below would pass for a Null fee.
        // Only this check tells the two apart.
        EXPECT_FALSE(cvs[0][fee].isNull()) << fee;
        EXPECT_EQ(cvs[0][fee].toInt(), 0) << fee;
    }
    for (const char* empty : {"KIV1_userid", "KIV2_School", "KIV7_Student", "KIV8_Payment", "KIV4_Item"})
        EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(empty)))), 0) << empty;

    // Writing them again adds nothing.
    ASSERT_TRUE(db::write_reference_rows(c).ok);
    // Rows inserted a second time would make these counts 2 and 30.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV12_CVS"))), 1);
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV15_Grade"))), 15);
}

TEST_F(SchemaTest, CreationRefusesAnExistingFile) {
    const QString path = root.file(QStringLiteral("mdb/KIV.mdb"));
    // The whole content is kept, so that a refusal which had already emptied or rewritten part of
    // the file would show in the comparison below.
    const QByteArray before = root.read(QStringLiteral("mdb/KIV.mdb"));
    const db::Outcome refused = db::create_database(path);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.description.isEmpty());
    EXPECT_EQ(root.read(QStringLiteral("mdb/KIV.mdb")), before);

    const QString other = root.file(QStringLiteral("mdb/other.mdb"));
    const db::Outcome made = db::create_database(other);
    ASSERT_TRUE(made.ok) << made.description.toStdString();
    // Masking leaves just the group's and others' read bits, and both must be clear: mode 0600
    // leaves nothing and passes, 0640 leaves ReadGroup and fails.
    EXPECT_EQ(QFileInfo(other).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    const QStringList leftovers = QDir(root.file(QStringLiteral("mdb"))).entryList(QDir::Files);
    // The three are KIV.mdb, KIV_B.mdb and the new other.mdb. A working file left behind by the
    // creation would make a fourth.
    EXPECT_EQ(leftovers.size(), 3) << leftovers.join(QLatin1Char(' ')).toStdString();
}

// Old-engine behaviour the programs rely on.
TEST_F(SchemaTest, TextSizesYesNoAndCaseAreKept) {
    db::Connection c;
    struct Case {
        QString sql;
        QVariantList params;
        bool accepted;
    };
    // Only these two columns are named, so the yes/no columns and Grade get whatever the table
    // gives a column left out. The row read after the loop depends on that.
    const QString student = QStringLiteral("INSERT INTO KIV7_Student (StdID, StdName) VALUES (?, ?)");
    // The cases run in order on one connection and accepted rows stay, so the first one leaves
    // student 40001 for the read below. Lengths count characters, not bytes: the accepted name of
    // 12 characters takes 36 bytes in UTF-8. The others step just over a limit: 6 characters in
    // StdID, 15 in offno where 14 pass, and 2 in a yes/no column that takes true.
    const QList<Case> cases = {
        {student, {QStringLiteral("40001"), QStringLiteral("王小明")}, true},
        {student, {QStringLiteral("40002"), QStringLiteral("歐陽一二三四五六七八九十")}, true},     // 12 characters
        {student, {QStringLiteral("40003"), QStringLiteral("歐陽一二三四五六七八九十一")}, false},  // 13
        {student, {QStringLiteral("400045"), QStringLiteral("A")}, false},
        {QStringLiteral("INSERT INTO KIV7_Student (StdID, Giro) VALUES (?, ?)"), {QStringLiteral("40005"), 2}, false},
        {QStringLiteral("INSERT INTO KIV7_Student (StdID, Giro) VALUES (?, ?)"), {QStringLiteral("40006"), true}, true},
        {QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, offno) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("40001"), QStringLiteral("2024-01-01"), 1, QStringLiteral("12345671234567")},
         true},
        {QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, offno) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("40001"), QStringLiteral("2024-01-02"), 1, QStringLiteral("123456712345678")},
         false},
        // A cash receipt's note: the school's note of 255 characters and a carriage return.
        {QStringLiteral("INSERT INTO KIV2800_tmp (Memo1, Grade) VALUES (?, ?)"),
         {QString(255, QLatin1Char('n')) + QLatin1Char('\r'), 1},
         true},
    };
    for (const Case& k : cases) {
        const db::Outcome o = db::exec(c, k.sql, k.params);
        EXPECT_EQ(o.ok, k.accepted) << k.sql.toStdString() << " " << k.params.value(0).toString().left(20).toStdString() << " "
                                    << o.description.toStdString();
    }
    // A student saved without the yes/no columns is live and not promoted.
    const auto row = test::select(c, QStringLiteral("SELECT DelMark, IncGrd, Giro, Grade FROM KIV7_Student WHERE StdID = ?"),
                                  {QStringLiteral("40001")});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0]["DelMark"].toInt(), 0);
    EXPECT_EQ(row[0]["IncGrd"].toInt(), 0);
    // Unlike the yes/no columns, Grade stays Null when it is left out, so a reader must tell a
    // missing grade from 0.
    EXPECT_TRUE(row[0]["Grade"].isNull());

    test::exec(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"), {1, QStringLiteral("Books")});
    // The query uses a plain = and names no collation, so ignoring case has to come from the
    // database itself. Without it BOOKS would not find Books and the count would be 0.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item WHERE ItemName = ?"),
                                      {QStringLiteral("BOOKS")})),
              1);
}

TEST_F(SchemaTest, PasswordColumnHoldsTheHashForm) {
    // sodium_init gives 0 the first time, 1 if the library was already set up and -1 on failure,
    // so anything from 0 up will do.
    ASSERT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    // The salt is random, so the text differs on every run and cannot be compared with a fixed
    // one. The result is plain ASCII ended by a zero byte, which is why the Latin-1 conversions
    // below lose nothing.
    ASSERT_EQ(crypto_pwhash_str(hash, "A1B2C3", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits) VALUES (?, ?, ?, ?)"),
                         {QStringLiteral("ADMIN1"), QString::fromLatin1(hash), QStringLiteral("2"), QStringLiteral("1")}));
    const QByteArray stored = db::text(test::scalar(c, QStringLiteral("SELECT Passwd FROM KIV1_userid"))).toLatin1();
    // The check takes salt and cost from the stored text itself, so a hash cut short or altered by
    // the column would not verify. 0 means a match.
    EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), "A1B2C3", 6), 0);
}

// The upgrade adds model columns to an older table with the model's definition.
TEST_F(SchemaTest, AddColumnBringsAnOlderTableToTheModel) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TABLE Old_Agency (TranDay DATE, GrpID INTEGER)")));
    // This row must be there before the column is added: the later read of NetATMTrdAmt shows that
    // rows already stored get the default 0, not Null.
    test::exec(c, QStringLiteral("INSERT INTO Old_Agency VALUES ('2024-01-01', 1)"));
    db::Outcome o;
    EXPECT_TRUE(db::table_exists(c, QStringLiteral("old_agency"), o));
    EXPECT_FALSE(db::table_exists(c, QStringLiteral("KIV0_none"), o));
    // The names must come back in the model's order and spelling, as the two lists are compared
    // whole.
    EXPECT_EQ(db::existing_columns(c, QStringLiteral("KIV10_Agency"), o), db::column_names(QStringLiteral("KIV10_Agency")));

    const QString add = db::add_column_sql(QStringLiteral("kiv10_agency"), QStringLiteral("netatmtrdamt"));
    ASSERT_FALSE(add.isEmpty());
    // The statement is made for KIV10_Agency and is turned to the older table by replacing the
    // quoted name. That works only if it carries the model's spelling, though the names were asked
    // for in lower case. Left unreplaced, it would fail on a table that already has the column.
    ASSERT_TRUE(db::exec(c, QString(add).replace(QStringLiteral("\"KIV10_Agency\""), QStringLiteral("Old_Agency"))));
    // SQLite puts an added column at the end, so last() is the new one, again in the model's
    // spelling.
    EXPECT_EQ(db::existing_columns(c, QStringLiteral("Old_Agency"), o).last(), QStringLiteral("NetATMTrdAmt"));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT NetATMTrdAmt FROM Old_Agency"))), 0);
    // A column the model does not know gives an empty text instead of a statement, so a caller
    // must check for that before running it.
    EXPECT_TRUE(db::add_column_sql(QStringLiteral("KIV10_Agency"), QStringLiteral("nothing")).isEmpty());
}

}  // namespace
