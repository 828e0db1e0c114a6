#include "db/guarded.h"

#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

class GuardedTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::Connection c;
        for (const auto& [id, name] : {std::pair{1, "學費"}, std::pair{2, "雜費"}})
            ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV6_Group (GrpID, GrpName, Can_del) VALUES (?, ?, NULL)"),
                                 {id, QString::fromUtf8(name)}));
    }
    static db::LoadedRecord group(int id, const char* name) {
        return {QStringLiteral("KIV6_Group"),
                {{QStringLiteral("GrpID"), id}},
                {{QStringLiteral("GrpName"), QString::fromUtf8(name)}, {QStringLiteral("Can_del"), QVariant()}},
                QString::number(id) + QLatin1Char(' ') + QString::fromUtf8(name)};
    }
    static QString stored(int id, const char* column) {
        db::Connection c;
        return db::text(test::scalar(c, QStringLiteral("SELECT %1 FROM KIV6_Group WHERE GrpID=?").arg(QLatin1String(column)), {id}));
    }
    test::TempRoot root;
    test::Scripted scripted;
};

TEST_F(GuardedTest, WritesOnlyTheChangedFieldAndKeepsAnotherProgramsChangeOfAnother) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV6_Group SET Can_del='1' WHERE GrpID=1")));
    const db::Guarded g = db::write_changed(
        c, group(1, "學費"), {{QStringLiteral("GrpName"), QStringLiteral("學雜費")}, {QStringLiteral("Can_del"), QString()}});
    EXPECT_TRUE(g.wrote());
    EXPECT_EQ(g.rows, 1);
    EXPECT_EQ(stored(1, "GrpName"), QStringLiteral("學雜費"));
    EXPECT_EQ(stored(1, "Can_del"), QStringLiteral("1"));  // shown as loaded (empty), so not written back
}

TEST_F(GuardedTest, ARecordChangedOrDeletedSinceRefusesTheWholeWriteAndNamesIt) {
    struct Case {
        const char* meanwhile;
        const char* why;
    };
    for (const Case& k : {Case{"UPDATE KIV6_Group SET GrpName='學費二' WHERE GrpID=2", "changed"},
                          Case{"DELETE FROM KIV6_Group WHERE GrpID=2", "deleted"}}) {
        SCOPED_TRACE(k.why);
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV6_Group")));
        SetUp();
        ASSERT_TRUE(db::exec(c, QString::fromUtf8(k.meanwhile)));
        const db::Guarded g =
            db::write_changed(c, {group(1, "學費"), group(2, "雜費")},
                              {{{QStringLiteral("GrpName"), QStringLiteral("甲")}}, {{QStringLiteral("GrpName"), QStringLiteral("乙")}}});
        EXPECT_TRUE(g.refused());
        EXPECT_FALSE(bool(g));
        EXPECT_EQ(g.changed, QStringList{QStringLiteral("2 雜費")});
        EXPECT_EQ(stored(1, "GrpName"), QStringLiteral("學費"));  // the first record's write rolled back too
    }
}

TEST_F(GuardedTest, NothingChangedWritesNothingAndSaysSo) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV6_Group SET GrpName='別的' WHERE GrpID=1")));
    // Null loaded and an empty text shown are one; a field that was never loaded is never written.
    const db::Guarded g = db::write_changed(c, group(1, "別的"),
                                            {{QStringLiteral("GrpName"), QStringLiteral("別的")},
                                             {QStringLiteral("Can_del"), QString()},
                                             {QStringLiteral("GrpID"), 9}});
    EXPECT_EQ(g.end, db::Guarded::End::Unchanged);
    EXPECT_TRUE(bool(g));
    EXPECT_EQ(stored(1, "GrpID"), QStringLiteral("1"));
}

TEST_F(GuardedTest, ADeliberateRollbackIsToldApartFromAnEnginesFault) {
    db::Connection c;
    const db::Outcome o = db::in_transaction(c, [&] {
        static_cast<void>(db::exec(c, QStringLiteral("DELETE FROM KIV6_Group")));  // undone by the rollback below
        return db::roll_back();
    });
    EXPECT_TRUE(db::rolled_back(o));
    EXPECT_EQ(stored(1, "GrpName"), QStringLiteral("學費"));
    EXPECT_FALSE(db::rolled_back(db::exec(c, QStringLiteral("SELECT * FROM no_such_table"))));
}

}  // namespace
