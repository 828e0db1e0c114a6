// The restore run on backups of older layouts and of this release: the value
// forms and defaults of the table copies, what is passed over and listed, the
// versioned path's closing steps, and KIV.mdb untouched by every failure.
#include "kiv6300_core.h"

#include "app/passwords.h"
#include "db/backup_copy.h"
#include "db/database.h"
#include "db/schema.h"
#include "files/root.h"
#include "support/old_layout.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <sys/wait.h>
#include <unistd.h>

using namespace kiv;
using namespace kiv::p6300;

namespace {

class Restore6300 : public ::testing::Test {
protected:
    void TearDown() override { p6300::testing::set_restore_fault({}); }

    QString back() { return root.file("backup/back.mdb"); }
    // An old backup: the model's tables without the version table, changed as given.
    void old_backup(const QList<test::OldTable>& changes, const QStringList& missing = {}) {
        QDir().mkpath(root.file("backup"));
        test::write_old_layout(back(), changes, missing);
    }
    void in_backup(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(back());
        const db::Outcome o = db::exec(c, sql, params);
        ASSERT_TRUE(o.ok) << sql.toStdString() << ": " << o.description.toStdString();
    }
    QList<QVariantList> rows(const QString& sql) {
        db::Connection c;
        return db::select_rows(c, sql);
    }
    // The rows as texts, NULL as "<null>", numbers without a fraction of zero.
    QList<QStringList> texts(const QString& sql) {
        QList<QStringList> out;
        for (const QVariantList& r : rows(sql)) {
            QStringList t;
            for (const QVariant& v : r) {
                if (v.isNull()) t << "<null>";
                else if (v.typeId() == QMetaType::Double) t << QString::number(v.toDouble());
                else t << v.toString();
            }
            out << t;
        }
        return out;
    }
    // The rows an old backup always needs: a school row, a user, a chkvalue row.
    void minimal_rows(bool school = true, bool check_values = true) {
        if (school)
            in_backup("INSERT INTO KIV2_School (SchName, Schid, PayBasis, SndAmt, TrdAmt, OldTran, upgrade, mast1, unitno, StdMaxNum) "
                      "VALUES ('it''s', '001', 'it''s', NULL, NULL, 0, 0, '甲', '1234', ' 95 ')");
        in_backup("INSERT INTO KIV1_userid (Userid, Passwd, Setype, Limits, ChgTime) VALUES ('00001', 'abc', '1', '1', '2020-01-02 03:04:05')");
        if (check_values)
            in_backup("INSERT INTO KIV20_Chkvalue (TranDay, GrpID, check_value, count_point, total_amt) VALUES ('2020-09-01', 1, ' 12 ', 3, 300)");
    }
    test::TempRoot root;
};

}  // namespace

TEST_F(Restore6300, AnOldBackupIsCopiedWithItsValueFormsAndDefaults) {
    // A "3.4" backup: the identity adjustments have five columns.
    old_backup({{"KIV5_StsItem", {"reviserate", "onethird", "twothirds"}, {}}});
    minimal_rows();
    in_backup("INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, addamt, allsub) VALUES (1, 1, 150, -20, 'V')");
    in_backup("INSERT INTO KIV5_StsItem (StsID, ItemID, subamt, addamt, allsub) VALUES (1, 2, NULL, 5, '')");
    in_backup("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Deposit, IncGrd, DelMark, StdAddr, StdTel) "
              "VALUES ('10001', 1, 1, 1, ' 王小明 ', 0, 'p', 0, 1, '中山路''1號', NULL)");
    in_backup("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, Deposit, IncGrd, DelMark) "
              "VALUES ('10002', NULL, 1, 2, '李', 0, 'g', 0, 0)");
    in_backup("INSERT INTO KIV16_Group_Item (GrpID, ItemID) VALUES (1, 3)");
    in_backup("INSERT INTO KIV16_Group_Item (GrpID, ItemID) VALUES (1, 3)");
    in_backup("INSERT INTO KIV11_Class (Grade, ClsID, ClsID_name) VALUES (1, 1, ' 甲班 ')");
    in_backup("INSERT INTO KIV4_Item (ItemID, ItemName, Can_del) VALUES (1, '學費', '1')");

    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok) << r.failure.text.toStdString();
    EXPECT_EQ(texts("SELECT subamt, addamt, allsub, reviserate, onethird, twothirds FROM KIV5_StsItem ORDER BY ItemID"),
              (QList<QStringList>{{"150", "0", "V", "<null>", "", ""}, {"<null>", "5", "", "<null>", "", ""}}));
    EXPECT_EQ(texts("SELECT mast1, mast2, mast3, unitno, StdYr1, SndAmt, TrdAmt, TranFee, PayBasis, SchName, StdMaxNum FROM KIV2_School"),
              (QList<QStringList>{{"校長", "會計主任", "出納組長", "0000", "0", "100", "1000", "0", "its", "it's", " 95 "}}));
    EXPECT_EQ(texts("SELECT StdID, StdName, Deposit, StdAddr, StdTel, DelMark, Str_Grade FROM KIV7_Student"),
              (QList<QStringList>{{"10001", "王小明", "P", "中山路'1號", "", "1", "<null>"}}))
        << "a student without a grade is left out";
    EXPECT_EQ(texts("SELECT GrpID, ItemID FROM KIV16_Group_Item"), (QList<QStringList>{{"1", "3"}}));
    EXPECT_EQ(rows("SELECT ClsID_name FROM KIV11_Class")[0][0].toString(), " 甲班 ");
    EXPECT_EQ(rows("SELECT check_value FROM KIV20_Chkvalue")[0][0].toString(), " 12 ");
    EXPECT_EQ(texts("SELECT ItemID, ItemName FROM KIV4_Item"), (QList<QStringList>{{"1", "學費"}})) << "the template's items went";
    const auto user = rows("SELECT Passwd, ChgTime FROM KIV1_userid");
    ASSERT_EQ(user.size(), 1);
    EXPECT_TRUE(app::is_password_hash(user[0][0].toString())) << "a plain password is stored hashed";
    EXPECT_TRUE(app::verify_password(user[0][0].toString(), "abc"));
    EXPECT_EQ(user[0][1].toString(), "2020-01-02 03:04:05");
    EXPECT_EQ(rows("SELECT VersionNum FROM KIV99_Version")[0][0].toString(), QString::fromLatin1(db::current_version));
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0].table, "KIV7_Student");
    EXPECT_EQ(r.skipped[0].rows, 1);
    EXPECT_FALSE(QFile::exists(temp_database_path()));
}

TEST_F(Restore6300, ATableThatLacksAListedColumnIsPassedOverAndListed) {
    old_backup({{"KIV7_Student", {"Check_Box"}, {}}});
    minimal_rows();
    in_backup("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, IncGrd, DelMark) VALUES ('10001', 1, 1, 1, '王', 0, 0, 0)");
    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok) << r.failure.text.toStdString();
    EXPECT_TRUE(rows("SELECT * FROM KIV7_Student").isEmpty());
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_TRUE(r.skipped[0].all);
    EXPECT_EQ(skipped_text(r.skipped), "下 列 資 料 未 回 復\r\n\r\nKIV7_Student : 全 部");
    EXPECT_EQ(skipped_text({{"KIV8_Payment", false, 3}}), "下 列 資 料 未 回 復\r\n\r\nKIV8_Payment : 3 筆");
}

TEST_F(Restore6300, EveryFailureLeavesTheDatabaseAsItWas) {
    test::seed_school();
    test::seed_student({.id = "20001"});
    const QByteArray before = root.read("mdb/KIV.mdb");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no KIV20_Chkvalue", [&] { old_backup({}, {"KIV20_Chkvalue"}); minimal_rows(true, false); }},
        {"failure in the last table", [&] {
             old_backup({});
             minimal_rows();
             p6300::testing::set_restore_fault([](const QString& t) { return t == "KIV20_Chkvalue"; });
         }},
        {"no school table", [&] { old_backup({}, {"KIV2_School"}); minimal_rows(false); }},
        {"no database", [&] { root.write("backup/back.mdb", "this is no database at all, only text"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const RestoreOutcome r = kivexe_insert();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.failure.text.isEmpty());
        EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
        EXPECT_FALSE(QFile::exists(temp_database_path()));
        p6300::testing::set_restore_fault({});
    }
}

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
        in_backup("INSERT INTO KIV7_Student (StdID, StdName, Str_Grade) VALUES ('30001', '陳', '一年')");
        const RestoreOutcome r = kivexe_insert();
        ASSERT_TRUE(r.ok) << r.failure.text.toStdString();
        EXPECT_EQ(r.fee_check, k.fee_check);
        EXPECT_EQ(rows("SELECT VersionNum FROM KIV99_Version")[0][0].toString(), QString::fromLatin1(db::current_version));
        EXPECT_EQ(rows("SELECT count(*) FROM KIV12_CVS WHERE CVSItem1 = '6PA'")[0][0].toInt(), 1);
        EXPECT_EQ(texts("SELECT StdID, Str_Grade FROM KIV7_Student"), (QList<QStringList>{{"30001", "一年"}}))
            << "columns the table copy would not carry stay";
        QStringList model;
        for (const QString& n : db::column_names("KIV2_School")) model << n.toUpper();
        QStringList have = test::columns_of(files::database_path(), "KIV2_School");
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
            if (t == "KIV20_Chkvalue") _exit(9);
            return false;
        });
        kivexe_insert();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(root.read("mdb/KIV.mdb"), before);
    {
        db::Connection c;
        EXPECT_EQ(db::text(db::scalar(c, "PRAGMA integrity_check")), "ok");
    }
    const RestoreOutcome r = kivexe_insert();
    ASSERT_TRUE(r.ok) << r.failure.text.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM KIV20_Chkvalue")[0][0].toInt(), 1);
    EXPECT_FALSE(QFile::exists(temp_database_path()));
}
