// The restore run on backups of older layouts and of this release: the value
// forms and defaults of the table copies, what is passed over and listed, the
// versioned path's closing steps, and KIV.mdb untouched by every failure.
#include "kiv6300_core.h"

#include "app/passwords.h"
#include "app/sql_messages.h"
#include "db/backup_copy.h"
#include "db/database.h"
#include "db/database_check.h"
#include "db/schema.h"
#include "files/root.h"
#include "office/archive.h"
#include "support/fault_sweep.h"
#include "support/mutate.h"
#include "support/old_layout.h"
#include "support/read_only_file.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace kiv;
using namespace kiv::p6300;

namespace {

// The name is joined to KIV_TEST_DATA, or to the current directory when that is unset, by a path
// that climbs two levels: with /a/b/c, the file "x" is sought at /a/data/x. Whichever directory
// serves must therefore lie two levels below the parent of data.
QString data_file(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../data/") + name;
}

QString current_version() { return QString::fromLatin1(db::current_version); }

class Restore6300 : public ::testing::Test {
protected:
    // The fault hook is set by a free function and not held by the fixture. Clearing it here, and
    // not at the end of a test body, also covers a test that stops early at a failed ASSERT, so
    // the next test does not inherit its fault.
    void TearDown() override { p6300::testing::set_restore_fault({}); }

    // kivexe_insert takes no path; the tests hand it a backup by writing this file before the
    // call.
    QString back() { return root.file("backup/back.mdb"); }
    // An old backup: the model's tables without the version table, changed as given.
    void old_backup(const QList<test::OldTable>& changes, const QStringList& missing = {}) {
        // mkpath also succeeds when the directory is already there, so tests may call this
        // repeatedly in a loop.
        QDir().mkpath(root.file("backup"));
        test::write_old_layout(back(), changes, missing);
    }
    // The connection lives only for this one statement, so the helper holds nothing open when the
    // restore runs. A failed ASSERT in here returns from the helper alone: the test is marked as
    // failed, but its caller goes on with the next line.
    void in_backup(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(back());
        const db::Outcome o = db::exec(c, sql, params);
        ASSERT_TRUE(o.ok) << sql.toStdString() << ": " << o.description.toStdString();
    }
    // A connection without a path reads mdb/KIV.mdb. It is opened anew for each query, so after a
    // restore the rows come from the file that the run has put in place.
    QList<QVariantList> rows(const QString& sql) {
        db::Connection c;
        return test::select_rows(c, sql);
    }
    // The rows as texts, NULL as "<null>", numbers without a fraction of zero.
    QList<QStringList> texts(const QString& sql) {
        QList<QStringList> out;
        for (const QVariantList& r : rows(sql)) {
            QStringList t;
            for (const QVariant& v : r) {
                // NULL must be tested first: toString() turns a null variant into an empty text,
                // and then a column left NULL could not be told from one filled with ''.
                if (v.isNull())
                    t << "<null>";
                else if (v.typeId() == QMetaType::Double)
                    t << QString::number(v.toDouble());
                else
                    t << v.toString();
            }
            out << t;
        }
        return out;
    }
    // The rows an old backup always needs: a school row, a user, a chkvalue row.
    void minimal_rows(bool school = true, bool check_values = true) {
        // A test that leaves KIV2_School or KIV20_Chkvalue out of its backup passes false for that
        // table, since the insert into a table that is not there would fail the test.
        if (school)
            in_backup(
                "INSERT INTO KIV2_School (SchName, Schid, PayBasis, SndAmt, TrdAmt, OldTran, upgrade, mast1, unitno, StdMaxNum) "
                "VALUES ('it''s', '001', 'it''s', NULL, NULL, 0, 0, '甲', '1234', ' 95 ')");
        // The password is plain text here. Tests that need a hash already in the backup overwrite
        // it afterwards.
        in_backup(
            "INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits, ChgTime) VALUES ('00001', 'abc', '1', '1', '2020-01-02 "
            "03:04:05')");
        // The check value has a blank at each end and is four characters long, well within the
        // eight the new column takes, so its blanks are expected to survive the copy.
        if (check_values)
            in_backup(
                "INSERT INTO KIV20_Chkvalue (TranDay, GrpID, check_value, count_point, total_amt) VALUES ('2020-09-01', 1, ' 12 "
                "', 3, 300)");
    }
    // GoogleTest builds a new fixture for each test, so no test sees the backup or the database
    // another one wrote.
    test::TempRoot root;
};

}  // namespace

TEST_F(Restore6300, AnOldBackupIsCopiedWithItsValueFormsAndDefaults) {
    // A "3.4" backup: the identity adjustments have five columns.
    old_backup({{"KIV5_StsItem", {"reviserate", "onethird", "twothirds"}, {}}});
    minimal_rows();
    // The two rows separate the forms of the amounts: a negative addamt of -20 arrives as 0 and a
    // positive 5 stays, while 150 and NULL in subamt both arrive unchanged.
    in_backup("INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, addamt, allsub) VALUES (1, 1, 150, -20, 'V')");
    in_backup("INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, addamt, allsub) VALUES (1, 2, NULL, 5, '')");
    // One row shows several forms at once: the name loses its outer blanks, the deposit mark 'p'
    // becomes 'P', the NULL telephone becomes an empty text, and the doubled quote in the address
    // stands for one apostrophe, which is kept.
    in_backup(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Deposit, IncGrd, DelMark, StdAddr, StdTel) "
        "VALUES ('10001', 1, 1, 1, ' 王小明 ', 0, 'p', 0, 1, '中山路''1號', NULL)");
    // The NULL grade is the only fault of this row. It is the one row that r.skipped counts at the
    // end of the test.
    in_backup(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Deposit, IncGrd, DelMark) "
        "VALUES ('10002', NULL, 1, 2, '李', 0, 'g', 0, 0)");
    // The same pair is stored twice on purpose. One copy arrives, and the dropped duplicate is not
    // reported: the list of skipped rows names only the student table.
    in_backup("INSERT INTO KIV16_Group_Item (GrpID, ItemID) VALUES (1, 3)");
    in_backup("INSERT INTO KIV16_Group_Item (GrpID, ItemID) VALUES (1, 3)");
    // Unlike a student's name, a class name keeps its outer blanks.
    in_backup("INSERT INTO KIV11_Class (Grade, ClsID, ClsID_name) VALUES (1, 1, ' 甲班 ')");
    in_backup("INSERT INTO KIV4_Item (ItemID, ItemName, Can_del) VALUES (1, '學費', '1')");

    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    EXPECT_EQ(texts("SELECT subamt, addamt, allsub, reviserate, onethird, twothirds FROM KIV5_StsItem ORDER BY ItemID"),
              (QList<QStringList>{{"150", "0", "V", "<null>", "", ""}, {"<null>", "5", "", "<null>", "", ""}}));
    // The backup's own 甲 and 1234 give way to fixed values, and the NULL amounts become 100 and
    // 1000. The same text "it's" was stored in two columns: PayBasis loses the apostrophe and
    // SchName keeps it, while StdMaxNum even keeps its blanks.
    EXPECT_EQ(
        texts(
            "SELECT mast1, mast2, mast3, unitno, StdYr1, SndAmt, TrdAmt, TranFee, PayBasis, SchName, StdMaxNum FROM KIV2_School"),
        (QList<QStringList>{{"校長", "會計主任", "出納組長", "0000", "0", "100", "1000", "0", "its", "it's", " 95 "}}));
    EXPECT_EQ(texts("SELECT StdID, StdName, Deposit, StdAddr, StdTel, DelMark, Str_Grade FROM KIV7_Student"),
              (QList<QStringList>{{"10001", "王小明", "P", "中山路'1號", "", "1", "<null>"}}))
        << "a student without a grade is left out";
    EXPECT_EQ(texts("SELECT GrpID, ItemID FROM KIV16_Group_Item"), (QList<QStringList>{{"1", "3"}}));
    EXPECT_EQ(rows("SELECT ClsID_name FROM KIV11_Class")[0][0].toString(), " 甲班 ");
    EXPECT_EQ(rows("SELECT check_value FROM KIV20_Chkvalue")[0][0].toString(), " 12 ");
    EXPECT_EQ(texts("SELECT ItemID, ItemName FROM KIV4_Item"), (QList<QStringList>{{"1", "學費"}}))
        << "the template's items went";
    const auto user = rows("SELECT Passwd, ChgTime FROM KIV1_userid");
    ASSERT_EQ(user.size(), 1);
    EXPECT_TRUE(app::is_password_hash(user[0][0].toString())) << "a plain password is stored hashed";
    // Looking like a hash is not enough: the stored value must also still accept the user's old
    // password.
    EXPECT_TRUE(app::verify_password(user[0][0].toString(), "abc"));
    EXPECT_EQ(user[0][1].toString(), "2020-01-02 03:04:05");
    EXPECT_EQ(rows("SELECT VersionNum FROM KIV99_Version")[0][0].toString(), QString::fromLatin1(db::current_version));
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0].table, "KIV7_Student");
    EXPECT_EQ(r.skipped[0].rows, 1);
    EXPECT_FALSE(QFile::exists(temp_database_path()));
}

// Leaving out a single listed column, Check_Box, costs the whole student table, even though the
// row itself is complete. The run still counts as a success, so the list of skipped tables is the
// only sign of the loss.
TEST_F(Restore6300, ATableThatLacksAListedColumnIsPassedOverAndListed) {
    old_backup({{"KIV7_Student", {"Check_Box"}, {}}});
    minimal_rows();
    in_backup(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark) VALUES ('10001', 1, 1, 1, '王', "
        "0, 0, 0)");
    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    EXPECT_TRUE(rows("SELECT * FROM KIV7_Student").isEmpty());
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_TRUE(r.skipped[0].all);
    EXPECT_EQ(skipped_text(r.skipped), "下 列 資 料 未 回 復\r\n\r\nKIV7_Student : 全 部");
    // With the second member false the text gives the number of rows; with true, as above, it says
    // that the whole table is absent and gives no number.
    EXPECT_EQ(skipped_text({{"KIV8_Payment", false, 3}}), "下 列 資 料 未 回 復\r\n\r\nKIV8_Payment : 3 筆");
}

TEST_F(Restore6300, EveryFailureLeavesTheDatabaseAsItWas) {
    test::seed_school();
    test::seed_student({.id = "20001"});
    // Read once, before the loop: no case may change the file, so the same bytes serve as the
    // measure for each of them.
    const QByteArray before = root.read("mdb/KIV.mdb");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no KIV20_Chkvalue",
         [&] {
             old_backup({}, {"KIV20_Chkvalue"});
             minimal_rows(true, false);
         }},
        {"failure in the last table",
         [&] {
             old_backup({});
             minimal_rows();
             // The hook returns true for the table that is to fail. KIV20_Chkvalue is chosen so
             // that the failure comes after other tables have been copied, when there is a
             // half-built database to discard.
             p6300::testing::set_restore_fault([](const QString& t) { return t == "KIV20_Chkvalue"; });
         }},
        {"no school table",
         [&] {
             old_backup({}, {"KIV2_School"});
             minimal_rows(false);
         }},
        {"no database", [&] { root.write("backup/back.mdb", "this is no database at all, only text"); }},
        // The old engine padded: two ids that differ only by a trailing blank are one.
        {"a user twice",
         [&] {
             old_backup({});
             minimal_rows();
             // minimal_rows has already stored '00001'. The backup takes '00001 ' as a second user
             // because SQLite's usual comparison counts the trailing blank; the restore must see
             // the two as one and refuse.
             in_backup("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits) VALUES ('00001 ', 'abc', '1', '1')");
         }},
    };
    // Two words of at least two letters with one blank between them count as English: "no such
    // table" matches, while a lone table name such as KIV20_Chkvalue does not and may appear in a
    // message.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const RestoreOutcome r = kivexe_insert();
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.ending.text.isEmpty());
        // The engine's English ("UNIQUE constraint failed: …", "no such table: …") is told in the suite's words.
        EXPECT_FALSE(QString(r.ending.text).remove(root.path()).contains(english)) << r.ending.text.toStdString();
        EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
        EXPECT_FALSE(QFile::exists(temp_database_path()));
        // Without this the fault of the second case would stay set, and the later cases could fail
        // for its sake instead of their own.
        p6300::testing::set_restore_fault({});
    }
}

// The new database is built record by record, and from the student table on a row the
// backup cannot give is passed over. A fault of the new file is no such row: the run
// ends at the table that met it, names the fault, and KIV.mdb stays as it was, as it
// does when KIV.mdb is held by another program.
TEST_F(Restore6300, AFaultOfTheNewFileEndsTheRunAtOnce) {
    test::seed_school();
    test::seed_student({.id = "20001"});
    old_backup({});
    minimal_rows();
    {
        db::Connection c(back());
        // The 2000 students, with ids 40000 to 41999, make this by far the largest table of the
        // backup; the DiskFull case expects the run to end in it. One transaction spares a commit
        // for each row.
        db::Transaction t(c);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(db::exec(c,
                                 "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark) "
                                 "VALUES (?, 1, 1, ?, '學生', 0, 0, 0)",
                                 {QString::number(40000 + i), i + 1}));
        ASSERT_TRUE(t.commit());
    }
    const QByteArray before = root.read("mdb/KIV.mdb");
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        QStringList tables;
        RestoreOutcome r;
        {
            // The inner block ends the fault before the checks below, which read files themselves
            // and must not meet it.
            test::FileFault fault(f, 4);
            // The callback notes the tables in the order the run comes to them, so the last entry
            // is the table at which it ended.
            r = kivexe_insert([&](const QString& table) { tables << table; });
        }
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.ending.text.contains(test::fault_words(f))) << r.ending.text.toStdString();
        if (f == test::Fault::DiskFull) {
            // value() returns an empty text for an index outside the list, so a run that reported
            // no table fails this comparison instead of reading out of bounds.
            EXPECT_EQ(tables.value(tables.size() - 1), "KIV7_Student");
        }
        EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
        EXPECT_FALSE(QFile::exists(temp_database_path()));
    }
}

// These backups carry a version table, and the run keeps their own file instead of copying listed
// columns. Of the three versions only 3.71 sets fee_check; the older 3.7 and the higher 9.9 do
// not. In each case the version ends up as the current one.
TEST_F(Restore6300, AVersionedBackupIsItsOwnFileBroughtUpToDate) {
    struct Case {
        QStringList school_without;
        QString version;
        bool fee_check;
    } cases[] = {
        {{"NetATMTrdAmt", "NetATMBtwnFee", "SIDChgNote", "Deadline_post"}, "3.71", true},  // 104 columns
        {{}, "9.9", false},
        {{"Deadline_post"}, "3.7", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version.toStdString());
        QDir().mkpath(root.file("backup"));
        test::write_old_layout(back(), {{"KIV2_School", k.school_without, {}}, {"KIV12_CVS", {}, {}}}, {}, true);
        in_backup("INSERT INTO KIV99_Version (VersionNum) VALUES (?)", {k.version});
        // The student has no grade, which the table copy would pass over, and a Str_Grade, which
        // it would leave NULL. Finding both the row and its 一年 afterwards shows that the file
        // itself was carried over.
        in_backup("INSERT INTO KIV7_Student (StdID, StdName, Str_Grade) VALUES ('30001', '陳', '一年')");
        const RestoreOutcome r = kivexe_insert();
        ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
        EXPECT_EQ(r.fee_check, k.fee_check);
        EXPECT_EQ(rows("SELECT VersionNum FROM KIV99_Version")[0][0].toString(), QString::fromLatin1(db::current_version));
        // The count must be exactly one: the closing steps have to provide this entry without
        // storing it twice.
        EXPECT_EQ(rows("SELECT count(*) FROM KIV12_CVS WHERE CVSItem1 = '6PA'")[0][0].toInt(), 1);
        EXPECT_EQ(texts("SELECT StdID, Str_Grade FROM KIV7_Student"), (QList<QStringList>{{"30001", "一年"}}))
            << "columns the table copy would not carry stay";
        QStringList model;
        for (const QString& n : db::column_names("KIV2_School")) model << n.toUpper();
        QStringList have = test::columns_of(files::database_path(), "KIV2_School");
        // Sorting both lists leaves the order of the columns out of the comparison; only a column
        // lacking or one too many makes it fail.
        model.sort();
        have.sort();
        EXPECT_EQ(have, model);
    }
}

TEST_F(Restore6300, AKilledRestoreLeavesAWholeDatabaseAndTheNextOneSucceeds) {
    test::seed_school();
    test::seed_student({.id = "20001"});
    const QByteArray before = root.read("mdb/KIV.mdb");
    old_backup({});
    minimal_rows();
    // The restore process dies in the middle of its table copies, as a killed one would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        p6300::testing::set_restore_fault([](const QString& t) {
            // _exit ends the process without running destructors. The child therefore cannot tidy
            // up its half-built database, nor remove the temporary root, which the parent goes on
            // using.
            if (t == "KIV20_Chkvalue") _exit(9);
            return false;
        });
        // The child is killed inside the run; it never returns.
        static_cast<void>(kivexe_insert());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 9 proves that the child reached the hook. A 0 would mean that the run returned
    // without coming to that table, and the rest of the test would show nothing.
    EXPECT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
    {
        // The block closes this connection before the next restore has to replace the file.
        db::Connection c;
        EXPECT_EQ(db::text(test::scalar(c, "PRAGMA integrity_check")), "ok");
    }
    // This run starts from whatever the killed one left behind, and it must succeed and leave no
    // temporary database of its own.
    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM KIV20_Chkvalue")[0][0].toInt(), 1);
    EXPECT_FALSE(QFile::exists(temp_database_path()));
}

TEST_F(Restore6300, OnlyASoundCandidateReplacesTheDatabaseAndTheReplacedOneIsKept) {
    test::seed_school();
    test::seed_student({.id = "20001"});
    QDir().mkpath(root.file("backup"));
    // A backup as the suite makes it: this release's database with other students.
    test::seed_student({.id = "20002", .name = "李小華"});
    // The order matters: the copy is taken while both students exist, and only then is 20002
    // deleted from the live database. The live file thus has one student and the backup two, so a
    // count of two proves that the restore took place.
    ASSERT_TRUE(db::copy_database(root.file("good.mdb")).ok());
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, "DELETE FROM KIV7_Student WHERE StdID = '20002'").ok);
    }
    const QByteArray live = root.read("mdb/KIV.mdb");
    const QByteArray good = root.read("good.mdb");

    // The backup with one page of a table overwritten, as a torn write or a bad medium leaves it.
    const auto damage_page = [&] {
        int page = 0, size = 0;
        {
            db::Connection c(back());
            // The schema table gives the number of the table's first page. SQLite counts pages
            // from 1, so page 5 with 4096 bytes a page begins at byte 16384.
            page = int(db::number(test::scalar(c, "SELECT rootpage FROM sqlite_schema WHERE name = 'KIV7_Student'")));
            size = int(db::number(test::scalar(c, "PRAGMA page_size")));
        }
        QByteArray bytes = root.read("backup/back.mdb");
        // Page 1 holds the file header and the schema. Damage there would make a different case
        // from a damaged table.
        ASSERT_GT(page, 1);
        // The first eight bytes of the page stay as they are; the rest is overwritten up to the
        // page's end, leaving the neighbouring pages whole.
        for (int k = 8; k < size; ++k) bytes[qsizetype(page - 1) * size + k] = char(0xA5 ^ k);
        root.write("backup/back.mdb", bytes);
    };
    struct Case {
        const char* name;
        std::function<void()> change;  // on the good backup
        const char* reason;            // part of the refusal; empty: restored
    } cases[] = {
        {"damaged page", damage_page, "資料庫檔案已損壞"},
        {"missing table", [&] { in_backup("DROP TABLE KIV20_Chkvalue"); }, "缺少資料表 KIV20_Chkvalue"},
        {"missing column", [&] { in_backup("ALTER TABLE KIV11_Class DROP COLUMN ClsID_name"); },
         "缺少欄位 KIV11_Class.ClsID_name"},
        {"foreign trigger",
         [&] { in_backup("CREATE TRIGGER wipe AFTER UPDATE ON KIV8_Payment BEGIN DELETE FROM KIV7_Student; END"); },
         "觸發程序 wipe"},
        {"foreign view", [&] { in_backup("CREATE VIEW everyone AS SELECT * FROM KIV7_Student"); }, "檢視 everyone"},
        {"foreign index", [&] { in_backup("CREATE UNIQUE INDEX one_name ON KIV7_Student (StdName)"); }, "索引 one_name"},
        {"model index on other columns",
         [&] {
             in_backup("DROP INDEX IF EXISTS KIV8_Payment_ix1");
             // The index keeps a name the model knows but covers another column, so a check that
             // compared names alone would let it through.
             in_backup("CREATE UNIQUE INDEX KIV8_Payment_ix1 ON KIV8_Payment (GrpID)");
         },
         "索引 KIV8_Payment_ix1"},
        {"foreign table", [&] { in_backup("CREATE TABLE notes (t TEXT)"); }, "資料表 notes"},
        // Definitions that differ from the model's: a user id of any length, a column of its own, a slower search.
        {"constraints removed",
         [&] {
             // The table is rebuilt with the same columns in the same order, which INSERT ...
             // SELECT * relies on, and then takes the old name. Only the definition of its columns
             // is left to tell it from the model's.
             in_backup(
                 "CREATE TABLE loose (\"Userid\" TEXT COLLATE NOCASE NOT NULL, \"Passwd\" TEXT COLLATE NOCASE, "
                 "\"Setype\" TEXT COLLATE NOCASE, \"Limits\" TEXT COLLATE NOCASE, \"ChgTime\" DATETIME, "
                 "PRIMARY KEY (\"Userid\"))");
             in_backup("INSERT INTO loose SELECT * FROM KIV1_userid");
             in_backup("DROP TABLE KIV1_userid");
             in_backup("ALTER TABLE loose RENAME TO KIV1_userid");
         },
         "含有本系統沒有的欄位定義 KIV1_userid.Userid"},
        {"column added", [&] { in_backup("ALTER TABLE KIV7_Student ADD COLUMN Nickname TEXT"); },
         "含有本系統沒有的欄位 KIV7_Student.Nickname"},
        {"index dropped", [&] { in_backup("DROP INDEX KIV7_Student_ix1"); }, "缺少索引 KIV7_Student_ix1"},
        {"wrong version", [&] { in_backup("DELETE FROM KIV99_Version"); }, "版本"},
        {"good backup", [] {}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts again from the undamaged bytes, so the changes do not add up.
        root.write("backup/back.mdb", good);
        k.change();
        const bool refused = *k.reason != '\0';
        // The check is also run on its own, so that its verdict and that of the whole restore are
        // compared on the same file.
        const db::DatabaseCheck backup_check = db::check_database(back(), current_version());
        EXPECT_EQ(backup_check.ok, !refused) << backup_check.reason.toStdString();
        const RestoreOutcome r = kivexe_insert();
        EXPECT_FALSE(QFile::exists(temp_database_path()));
        if (refused) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.ending.text.contains(QString::fromUtf8(k.reason))) << r.ending.text.toStdString();
            EXPECT_EQ(root.read("mdb/KIV.mdb"), live);
            EXPECT_FALSE(QFile::exists(kept_database_path()));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
        EXPECT_TRUE(r.kept);
        EXPECT_EQ(rows("SELECT count(*) FROM KIV7_Student")[0][0].toInt(), 2);
        EXPECT_TRUE(db::check_database(files::database_path(), current_version()).ok);
        EXPECT_EQ(root.read("mdb/KIV_before_restore.mdb"), live) << "the replaced database is kept as it was";
        // In Qt's permission flags the last two hexadecimal digits stand for the group and for
        // others. The mask 0x0077 covers both, so zero means that only the owner can reach the
        // kept database.
        EXPECT_EQ(QFileInfo(kept_database_path()).permissions() & 0x0077, 0);
        EXPECT_EQ(restored_text(true),
                  "回 復 成 功\r\n\r\n回復前的資料庫已保留為\r\n" + QDir::toNativeSeparators(kept_database_path()));
    }

    // The next restore keeps what the last one put in place.
    const QByteArray restored = root.read("mdb/KIV.mdb");
    root.write("backup/back.mdb", good);
    ASSERT_TRUE(kivexe_insert().ok());
    EXPECT_EQ(root.read("mdb/KIV_before_restore.mdb"), restored);
}

TEST_F(Restore6300, TheOldFormatBackupIsRestored) {
    QDir().mkpath(root.file("backup"));
    ASSERT_TRUE(QFile::copy(data_file("oldbackup.mdb"), back()));
    // QFile::copy also copies the permissions, so a read-only data file would give a read-only
    // backup. The owner's rights are set explicitly to make the test independent of that.
    QFile::setPermissions(back(), QFile::ReadOwner | QFile::WriteOwner);
    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    EXPECT_TRUE(db::check_database(files::database_path(), current_version()).ok);
    // The blank beyond the eight characters of the check value goes; nothing else changes.
    EXPECT_EQ(rows("SELECT check_value FROM KIV20_Chkvalue")[0][0].toString(), "5A3C9F01");
    EXPECT_EQ(texts("SELECT mast1, mast2, mast3, unitno, StdYr1 FROM KIV2_School"),
              (QList<QStringList>{{"校長", "會計主任", "出納組長", "0000", "0"}}))
        << "release 3.4 takes the constants, not the backup's values";
    EXPECT_EQ(rows("SELECT count(*) FROM KIV1_userid")[0][0].toInt(), 3);
    for (const auto& u : rows("SELECT Passwd FROM KIV1_userid")) EXPECT_TRUE(app::is_password_hash(u[0].toString()));
    EXPECT_EQ(texts("SELECT ClsID_name FROM KIV11_Class WHERE ClsID_name LIKE '%孝%' OR ClsID_name LIKE 'O''%'"),
              (QList<QStringList>{{" 孝班 "}, {"O'Neil班"}}));
    EXPECT_EQ(texts("SELECT StdName, Deposit FROM KIV7_Student WHERE StdID = '20002'"), (QList<QStringList>{{"陳美玲", "P"}}));
    EXPECT_EQ(texts("SELECT GrpName FROM KIV6_Group WHERE GrpName LIKE '%''A''%'"), (QList<QStringList>{{"才藝班'A'"}}));
}

TEST_F(Restore6300, OnlyTrailingBlanksBeyondTheColumnAreDropped) {
    struct Case {
        const char* value;
        const char* stored;  // nullptr: refused as too long
    } cases[] = {
        {"5A3C9F01 ", "5A3C9F01"}, {"5A3C9F01   ", "5A3C9F01"}, {"5A3 ", "5A3 "}, {"5A3C9F01X", nullptr}, {" 5A3C9F01", nullptr},
    };
    const QString hashed = app::hash_password("abc");  // hashed once: the restore keeps a hash as it is
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        // The old engine padded texts; its column held more than the new one.
        old_backup({{"KIV20_Chkvalue", {}, {{"check_value", 20}}}});
        minimal_rows(true, false);
        // This has to follow minimal_rows, which stores the plain password anew in each round.
        in_backup("UPDATE KIV1_userid SET Passwd = ?", {hashed});
        in_backup(
            "INSERT INTO KIV20_Chkvalue (TranDay, GrpID, check_value, count_point, total_amt) VALUES ('2020-09-01', 1, ?, 3, "
            "300)",
            {QString::fromLatin1(k.value)});
        const RestoreOutcome r = kivexe_insert();
        if (!k.stored) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.ending.text.startsWith("「check_value」太長,最多 8 個字")) << r.ending.text.toStdString();
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
        EXPECT_EQ(rows("SELECT check_value FROM KIV20_Chkvalue")[0][0].toString(), QString::fromLatin1(k.stored));
    }
}

// A damaged backup whose account id outgrew its column: the refusal names the field
// as the user window calls it, not the column.
TEST_F(Restore6300, AnAccountIdTooLongIsRefusedByItsFieldsName) {
    // The widened column lets the backup hold an id of eight characters, two more than the six
    // that the message allows.
    old_backup({{"KIV1_userid", {}, {{"Userid", 20}}}});
    minimal_rows(true, false);
    in_backup("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits) VALUES ('ABCDEFGH', ?, '1', '1')",
              {app::hash_password("abc")});
    const RestoreOutcome r = kivexe_insert();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.ending.text.startsWith(QString::fromUtf8("「使用者代號」太長,最多 6 個字,無法儲存")))
        << r.ending.text.toStdString();
}

// An archive that says it is one piece of a set spread over several media is refused in words,
// never by the library's code.
TEST_F(Restore6300, AnArchiveOfSeveralMediaIsToldInWords) {
    QDir().mkpath(root.file("backup"));
    root.write("backup/database.mdb", root.read("mdb/KIV.mdb"));
    const QString archive = root.file("backup/spread.zip");
    ASSERT_TRUE(office::zip_single(archive, root.file("backup/database.mdb")).ok());
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // These four bytes mark the record that closes a ZIP archive. The search runs from the end
    // because that record stands there.
    const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    ASSERT_GT(end, 0);
    // The two bytes after the mark hold the number of this medium, low byte first and counted from
    // 0. A 1 therefore claims that other media came before, although the archive is complete.
    bytes[end + 4] = 1;  // the number of this medium
    // readAll has left the position at the end, so without going back the bytes would be appended
    // as a second copy.
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    const Unpacked u = unpack(archive);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.boxes.first().text, QStringLiteral("壓縮檔為分割成多片的壓縮檔,無法讀取"));
    // Two boxes are expected in this order, first the reason and then the general failure.
    // value(1) gives an empty box if the second is absent, so the comparison fails without reading
    // past the list.
    EXPECT_EQ(u.boxes.value(1).text, kRestoreFailed);
}

// A backup that cannot be opened is named, with why: the engine's reason, or the system's.
TEST_F(Restore6300, ABackupThatCannotBeOpenedIsNamedWithWhy) {
    test::seed_school();
    QDir().mkpath(root.file("backup"));
    const QByteArray before = root.read("mdb/KIV.mdb");
    // The length of 16 is given so that the zero byte ending SQLite's header text is included.
    // With the 4080 bytes added below the file has 4096: it begins like a database, and what
    // follows is no valid content.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged += QByteArray(4080, '\x5a');
    const struct {
        const char* what;
        QByteArray bytes;
        bool unreadable;
        QString why;
    } cases[] = {
        {"damaged after its header", damaged, false, app::engine_fault_text(app::EngineFault::Damaged)},
        {"unreadable", damaged, true, app::system_words(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.write("backup/back.mdb", c.bytes);
        RestoreOutcome r;
        {
            ::chmod(QFile::encodeName(back()).constData(), c.unreadable ? 0 : S_IRUSR | S_IWUSR);
            // Root may open a file even with mode 0, and then the unreadable case would meet the
            // damage instead of EACCES. The guard lasts for this block only, so the checks below
            // run with the usual rights.
            test::WithoutOverride as_a_clerk;
            r = kivexe_insert();
        }
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.ending.text.contains(back())) << r.ending.text.toStdString();
        EXPECT_TRUE(r.ending.text.contains(c.why)) << r.ending.text.toStdString();
        EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
        EXPECT_FALSE(QFile::exists(temp_database_path()));
        ::chmod(QFile::encodeName(back()).constData(), S_IRUSR | S_IWUSR);
    }
}
