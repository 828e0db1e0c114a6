/*
 * Runs frame::compress_mdb on a database file in a temporary folder and checks its result, the
 * files it leaves, the rows the tables still hold and the message boxes that were scripted. SetUp
 * fills the student table and deletes half of it, so a compaction has space to win back. Faults
 * come from a hook that the compaction calls with the name of the step it has reached; the hook
 * outlives the call that set it, so it has to be cleared before the next plain run. After a
 * compaction, expect_complete reopens the file and counts the rows.
 */
#include "frame/compact.h"

#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/read_only_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;

namespace {

// Half of them survive SetUp: ids run from 40001 to 40200 and the delete starts above 40100, so a
// change here also moves the count of 100 in expect_complete.
constexpr int students = 200;

class CompactTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 1; i <= students; ++i) {
            // Padding to four digits gives ids of one length, 7 becoming 40007, so the text
            // comparison in the delete below agrees with the order of the numbers.
            const QString id = QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV7_Student (StdID, StdName, StdAddr) VALUES (?, ?, ?)"),
                                 {id, QStringLiteral("學生%1").arg(i), QString(70, QChar(u'路'))}));
        }
        ASSERT_TRUE(t.commit());
        // Deleted rows leave free pages behind, which the compaction removes.
        test::exec(c, QStringLiteral("DELETE FROM KIV7_Student WHERE StdID > ?"), {QStringLiteral("40100")});
    }
    // Needed even where a test clears the hook itself: a failed ASSERT leaves the test early, and
    // some hooks capture loop variables by reference that are gone by then.
    void TearDown() override { db::testing::set_compaction_fault({}); }

    QString mdb(const QString& name) const { return root.file(QStringLiteral("mdb/") + name); }
    // The database is readable and holds every row that was left.
    void expect_complete() {
        // A connection of its own reads what is on disk, and it closes on return, so it does not
        // hold the file when a loop compacts again. A failed ASSERT leaves this helper but not the
        // test that called it.
        db::Connection c;
        ASSERT_TRUE(c.is_open()) << c.error_text().toStdString();
        EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV7_Student"))), 100);
        EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
    }

    test::TempRoot root;
    test::Scripted scripted;
};

TEST_F(CompactTest, CompactsInPlaceAndLeavesNoOtherFile) {
    const qint64 before = QFileInfo(mdb(QStringLiteral("KIV.mdb"))).size();
    EXPECT_TRUE(frame::compress_mdb());
    expect_complete();
    EXPECT_LT(QFileInfo(mdb(QStringLiteral("KIV.mdb"))).size(), before);
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("kiv6200tmp.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV1.mdb"))));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}

TEST_F(CompactTest, LeftoversOfAnEarlierRunAreRemovedFirst) {
    root.write(QStringLiteral("mdb/kiv2700tmp.mdb"), "half written");
    root.write(QStringLiteral("mdb/KIV1.mdb"), "old copy");
    EXPECT_TRUE(frame::compress_mdb(QString::fromLatin1(db::compact_temp_2700)));
    expect_complete();
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("kiv2700tmp.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV1.mdb"))));
}

// Whatever step fails or is cut off, KIV.mdb stays a complete database, and
// the next compaction goes through.
TEST_F(CompactTest, InterruptedAtAnyStepLeavesACompleteDatabase) {
    // Five steps with two faults give ten runs on one and the same database, so a run also meets
    // whatever the one before it left behind.
    for (const QString& step : {QStringLiteral("leftovers"), QStringLiteral("vacuum"), QStringLiteral("sync"),
                                QStringLiteral("lock"), QStringLiteral("rename")}) {
        for (const auto fault : {db::testing::Fault::Fail, db::testing::Fault::Crash}) {
            SCOPED_TRACE(step.toStdString() + (fault == db::testing::Fault::Fail ? " fail" : " crash"));
            dialogs::script::clear_shown();
            // Both loop variables are captured by reference, so the hook must be taken out at the
            // end of the round, before they go out of scope.
            db::testing::set_compaction_fault([&](const QString& s) { return s == step ? fault : db::testing::Fault::None; });
            EXPECT_FALSE(frame::compress_mdb());
            expect_complete();
            if (fault == db::testing::Fault::Fail) {
                ASSERT_EQ(dialogs::script::shown().size(), 1);
                // The data kept, the reason with its number, the folder.
                const dialogs::Shown& box = dialogs::script::shown().first();
                const QStringList lines = box.text.split(QLatin1Char('\n'));
                ASSERT_EQ(lines.size(), 3) << box.text.toStdString();
                EXPECT_EQ(lines[0], app::kCompactionNotDone);
                EXPECT_TRUE(lines[1].startsWith(QStringLiteral("錯誤:"))) << box.text.toStdString();
                EXPECT_TRUE(lines[1].endsWith(QLatin1Char(')')));
                EXPECT_EQ(lines[2], QStringLiteral("資料夾:") + root.file(QStringLiteral("mdb")));
                EXPECT_EQ(box.title, QStringLiteral("Morvane"));
                EXPECT_EQ(box.icon, dialogs::Icon::Warning);
            }
            db::testing::set_compaction_fault({});
        }
    }
    EXPECT_TRUE(frame::compress_mdb());
    expect_complete();
}

TEST_F(CompactTest, BatchReportCarriesTheStepCode) {
    struct Case {
        QString step;
        QString code;
    };
    for (const Case& k :
         {Case{QStringLiteral("vacuum"), QStringLiteral("(A002-01)")}, Case{QStringLiteral("lock"), QStringLiteral("(A003)")},
          Case{QStringLiteral("rename"), QStringLiteral("(A004)")}}) {
        dialogs::script::clear_shown();
        db::testing::set_compaction_fault(
            [&](const QString& s) { return s == k.step ? db::testing::Fault::Fail : db::testing::Fault::None; });
        EXPECT_FALSE(frame::compress_mdb(QString::fromLatin1(db::compact_temp_6200), db::CompactReport::Batch));
        ASSERT_EQ(dialogs::script::shown().size(), 1);
        const dialogs::Shown& box = dialogs::script::shown().first();
        const QStringList lines = box.text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << box.text.toStdString();
        EXPECT_EQ(lines[0], app::kCompactionNotDone);
        // Batch wording differs from that of the default report: a blank inside the first word,
        // the step code at the end and no title.
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("錯 誤:"))) << box.text.toStdString();
        EXPECT_TRUE(lines[1].endsWith(k.code)) << box.text.toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("資料夾:") + root.file(QStringLiteral("mdb")));
        EXPECT_EQ(box.title, QString());
        expect_complete();
    }
    // Program 2200 ignores a leftover it cannot remove at first.
    db::testing::set_compaction_fault(
        [](const QString& s) { return s == QStringLiteral("leftovers") ? db::testing::Fault::Fail : db::testing::Fault::None; });
    // With the default report the same fault makes the compaction fail, as InterruptedAtAnyStep
    // expects; in batch mode it succeeds without a box. TearDown takes the hook out.
    dialogs::script::clear_shown();
    EXPECT_TRUE(frame::compress_mdb(QString::fromLatin1(db::compact_temp_6200), db::CompactReport::Batch));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}

// A row committed by another connection while the copy is written must not be lost by the swap.
TEST_F(CompactTest, AWriteDuringTheCopyIsNeverLost) {
    // Here the hook serves as a moment rather than a fault: on reaching the lock step it commits a
    // row through a second connection, closes it and returns None.
    db::testing::set_compaction_fault([](const QString& s) {
        if (s == QStringLiteral("lock")) {
            db::Connection other;
            test::exec(other, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                       {1, QStringLiteral("書籍費")});
        }
        return db::testing::Fault::None;
    });
    // The copy lacks the new row, so the compaction has to give up and keep the original file,
    // where the row is then counted.
    EXPECT_FALSE(frame::compress_mdb());
    db::Connection c;
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 1);
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("kiv6200tmp.mdb"))));
}

// What the office may not write stops the compaction before the swap: one box that the
// data is kept, why, and the folder (never the temporary file's name).
TEST_F(CompactTest, AFileOrFolderTheOfficeMayNotWriteIsToldByTheFolder) {
    const QString folder = root.file(QStringLiteral("mdb"));
    const QString database = mdb(QStringLiteral("KIV.mdb"));
    // An empty path stands for the folder itself. Its mode still lets the files be listed and
    // opened but not created, renamed or removed.
    const struct {
        const char* what;
        const char* path;
        mode_t mode;
        QString reason;
    } cases[] = {
        {"read-only KIV.mdb", "KIV.mdb", S_IRUSR, QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(8)")},
        {"read-only mdb folder", "", S_IRUSR | S_IXUSR, QStringLiteral("錯誤:沒有存取檔案或資料夾的權限(%1)").arg(EACCES)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = *k.path ? mdb(QString::fromLatin1(k.path)) : folder;
        // Renaming a copy over KIV.mdb would put another inode under the name, while chmod keeps
        // the inode, so an equal number shows the file was not swapped.
        const auto inode = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(database).constData(), &st);
            return st.st_ino;
        };
        const ino_t before = inode();
        dialogs::script::clear_shown();
        {
            ::chmod(QFile::encodeName(path).constData(), k.mode);
            test::WithoutOverride as_a_clerk;
            EXPECT_FALSE(frame::compress_mdb());
        }
        ::chmod(QFile::encodeName(path).constData(), *k.path ? (S_IRUSR | S_IWUSR) : S_IRWXU);
        ASSERT_EQ(dialogs::script::texts(),
                  QStringList{app::kCompactionNotDone + QLatin1Char('\n') + k.reason + QStringLiteral("\n資料夾:") + folder});
        EXPECT_EQ(inode(), before) << "KIV.mdb was replaced";
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*tmp*")}, QDir::Files | QDir::Hidden), QStringList());
        expect_complete();
    }
}

TEST_F(CompactTest, DatabaseLeftOnlyUnderTheOldNameIsTakenBack) {
    ASSERT_TRUE(QFile::rename(mdb(QStringLiteral("KIV.mdb")), mdb(QStringLiteral("KIV1.mdb"))));
    // With KIV.mdb gone, the run has to start from the 100 rows in KIV1.mdb and end with them
    // under the usual name.
    EXPECT_TRUE(frame::compress_mdb());
    expect_complete();
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV1.mdb"))));
}

TEST_F(CompactTest, NoDatabaseAtAllTouchesNothing) {
    ASSERT_TRUE(QFile::rename(mdb(QStringLiteral("KIV.mdb")), mdb(QStringLiteral("kiv6200tmp.mdb"))));
    EXPECT_FALSE(frame::compress_mdb());
    EXPECT_EQ(dialogs::script::shown().size(), 1);
    // The complete data now sits under the temporary name, which a normal run clears as a
    // leftover, so that clearing must not happen when there is no KIV.mdb.
    EXPECT_TRUE(QFileInfo::exists(mdb(QStringLiteral("kiv6200tmp.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV.mdb"))));
}

}  // namespace
