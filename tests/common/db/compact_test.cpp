#include "frame/compact.h"

#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;

namespace {

constexpr int students = 200;

class CompactTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 1; i <= students; ++i) {
            const QString id = QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV7_Student (StdID, StdName, StdAddr) VALUES (?, ?, ?)"),
                                 {id, QStringLiteral("學生%1").arg(i), QString(70, QChar(u'路'))}));
        }
        ASSERT_TRUE(t.commit());
        // Deleted rows leave free pages behind, which the compaction removes.
        db::exec(c, QStringLiteral("DELETE FROM KIV7_Student WHERE StdID > ?"), {QStringLiteral("40100")});
    }
    void TearDown() override { db::testing::set_compaction_fault({}); }

    QString mdb(const QString& name) const { return root.file(QStringLiteral("mdb/") + name); }
    // The database is readable and holds every row that was left.
    void expect_complete() {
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
    for (const QString& step : {QStringLiteral("leftovers"), QStringLiteral("vacuum"), QStringLiteral("sync"),
                                QStringLiteral("lock"), QStringLiteral("rename")}) {
        for (const auto fault : {db::testing::Fault::Fail, db::testing::Fault::Crash}) {
            SCOPED_TRACE(step.toStdString() + (fault == db::testing::Fault::Fail ? " fail" : " crash"));
            dialogs::script::clear_shown();
            db::testing::set_compaction_fault([&](const QString& s) { return s == step ? fault : db::testing::Fault::None; });
            EXPECT_FALSE(frame::compress_mdb());
            expect_complete();
            if (fault == db::testing::Fault::Fail) {
                ASSERT_EQ(dialogs::script::shown().size(), 1);
                const dialogs::Shown& box = dialogs::script::shown().first();
                EXPECT_TRUE(box.text.startsWith(QStringLiteral("錯誤:"))) << box.text.toStdString();
                EXPECT_TRUE(box.text.endsWith(QLatin1Char(')')));
                EXPECT_EQ(box.title, QStringLiteral("Morvane"));
                EXPECT_EQ(box.icon, dialogs::Icon::Critical);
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
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("錯 誤:"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(k.code)) << box.text.toStdString();
        EXPECT_EQ(box.title, QString());
        expect_complete();
    }
    // Program 2200 ignores a leftover it cannot remove at first.
    db::testing::set_compaction_fault(
        [](const QString& s) { return s == QStringLiteral("leftovers") ? db::testing::Fault::Fail : db::testing::Fault::None; });
    dialogs::script::clear_shown();
    EXPECT_TRUE(frame::compress_mdb(QString::fromLatin1(db::compact_temp_6200), db::CompactReport::Batch));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}

// A row committed by another connection while the copy is written must not be lost by the swap.
TEST_F(CompactTest, AWriteDuringTheCopyIsNeverLost) {
    db::testing::set_compaction_fault([](const QString& s) {
        if (s == QStringLiteral("lock")) {
            db::Connection other;
            db::exec(other, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                     {1, QStringLiteral("書籍費")});
        }
        return db::testing::Fault::None;
    });
    EXPECT_FALSE(frame::compress_mdb());
    db::Connection c;
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 1);
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("kiv6200tmp.mdb"))));
}

TEST_F(CompactTest, DatabaseLeftOnlyUnderTheOldNameIsTakenBack) {
    ASSERT_TRUE(QFile::rename(mdb(QStringLiteral("KIV.mdb")), mdb(QStringLiteral("KIV1.mdb"))));
    EXPECT_TRUE(frame::compress_mdb());
    expect_complete();
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV1.mdb"))));
}

TEST_F(CompactTest, NoDatabaseAtAllTouchesNothing) {
    ASSERT_TRUE(QFile::rename(mdb(QStringLiteral("KIV.mdb")), mdb(QStringLiteral("kiv6200tmp.mdb"))));
    EXPECT_FALSE(frame::compress_mdb());
    EXPECT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(mdb(QStringLiteral("kiv6200tmp.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(mdb(QStringLiteral("KIV.mdb"))));
}

}  // namespace
