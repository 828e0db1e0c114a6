#include "db/guarded.h"

#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDate>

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
        return db::text(
            test::scalar(c, QStringLiteral("SELECT %1 FROM KIV6_Group WHERE GrpID=?").arg(QLatin1String(column)), {id}));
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
        const db::Guarded g = db::write_changed(
            c, {group(1, "學費"), group(2, "雜費")},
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

// A window that gives what it showed and its fields' names: a change is a
// difference from what it showed, blanks included, and a refusal names the
// fields changed since rather than the record.
TEST_F(GuardedTest, WhatAWindowShowedDecidesAChangeAndItsLabelsNameTheRefusal) {
    struct Case {
        const char* name;
        const char* meanwhile;
        QVariantMap now;
        db::Guarded::End end;
        QStringList changed;
        const char* grp_name;  // stored after
        const char* can_del;
    };
    const QVariantMap shown = {{QStringLiteral("GrpName"), QStringLiteral("學費")}, {QStringLiteral("Can_del"), 0}};
    const Case cases[] = {
        {"a Null shown as 0 left alone is stored as shown",
         "",
         {{QStringLiteral("GrpName"), QStringLiteral("學費")}, {QStringLiteral("Can_del"), 0}},
         db::Guarded::End::Written,
         {},
         "學費",
         "0"},
        {"the same fields as they stand",
         "",
         {{QStringLiteral("GrpName"), QStringLiteral("學費")}, {QStringLiteral("Can_del"), QVariant()}},
         db::Guarded::End::Unchanged,
         {},
         "學費",
         ""},
        {"a blank typed is a change",
         "",
         {{QStringLiteral("GrpName"), QStringLiteral(" 學費")}, {QStringLiteral("Can_del"), 0}},
         db::Guarded::End::Written,
         {},
         " 學費",
         "0"},
        {"the same field changed since",
         "UPDATE KIV6_Group SET GrpName='雜費' WHERE GrpID=1",
         {{QStringLiteral("GrpName"), QStringLiteral("學雜費")}, {QStringLiteral("Can_del"), 1}},
         db::Guarded::End::Refused,
         {QStringLiteral("名稱")},
         "雜費",
         ""},
        {"another field changed since",
         "UPDATE KIV6_Group SET Can_del='1' WHERE GrpID=1",
         {{QStringLiteral("GrpName"), QStringLiteral("學雜費")}, {QStringLiteral("Can_del"), 0}},
         db::Guarded::End::Written,
         {},
         "學雜費",
         "1"},
        {"gone",
         "DELETE FROM KIV6_Group WHERE GrpID=1",
         {{QStringLiteral("GrpName"), QStringLiteral("學雜費")}},
         db::Guarded::End::Refused,
         {QStringLiteral("1 學費")},
         "",
         ""},
        {"gone, with only the form of a field left to store",
         "DELETE FROM KIV6_Group WHERE GrpID=1",
         {{QStringLiteral("GrpName"), QStringLiteral("學費")}, {QStringLiteral("Can_del"), 0}},
         db::Guarded::End::Refused,
         {QStringLiteral("1 學費")},
         "",
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV6_Group")));
        SetUp();
        db::LoadedRecord r = group(1, "學費");
        r.shown = shown;
        r.labels = {{QStringLiteral("GrpName"), QStringLiteral("名稱")}, {QStringLiteral("Can_del"), QStringLiteral("可刪除")}};
        if (*k.meanwhile) {
            ASSERT_TRUE(db::exec(c, QString::fromUtf8(k.meanwhile)));
        }
        const db::Guarded g = db::write_changed(c, r, k.now);
        EXPECT_EQ(g.end, k.end);
        EXPECT_EQ(g.changed, k.changed);
        EXPECT_EQ(stored(1, "GrpName"), QString::fromUtf8(k.grp_name).trimmed());
        EXPECT_EQ(stored(1, "Can_del"), QString::fromUtf8(k.can_del));
        if (g.wrote()) {
            db::keep_written(r, k.now);
            EXPECT_EQ(db::write_changed(c, r, k.now).end, db::Guarded::End::Unchanged);  // what it wrote is what it read now
        }
    }
}

// What the window puts in place of what it read (a term for an empty column, a
// text cut to its box) is stored though the clerk left it, but only over the
// value read: another program's value of the field stays.
TEST_F(GuardedTest, AFormTheWindowGaveAFieldIsStoredOnlyOverTheValueRead) {
    for (const char* meanwhile : {"", "UPDATE KIV6_Group SET GrpName='別的' WHERE GrpID=1"}) {
        SCOPED_TRACE(meanwhile);
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV6_Group SET GrpName='學費很長的名稱' WHERE GrpID=1")));
        db::LoadedRecord r = group(1, "學費很長的名稱");
        r.shown = {{QStringLiteral("GrpName"), QStringLiteral("學費很長")}};
        const QVariantMap now = {{QStringLiteral("GrpName"), QStringLiteral("學費很長")}};
        if (*meanwhile) {
            ASSERT_TRUE(db::exec(c, QString::fromUtf8(meanwhile)));
        }
        const db::Guarded g = db::write_changed(c, r, now);
        EXPECT_TRUE(g.wrote());
        EXPECT_EQ(stored(1, "GrpName"), *meanwhile ? QStringLiteral("別的") : QStringLiteral("學費很長"));
        // The write tells what it left, and the record then stands as stored: the
        // window shows the kept value again, and a second write writes nothing.
        ASSERT_EQ(g.stored.size(), 1);
        EXPECT_EQ(db::text(g.stored.first().value(QStringLiteral("GrpName"))), stored(1, "GrpName"));
        EXPECT_EQ(db::keep_stored(r, now, g), bool(*meanwhile));
        EXPECT_EQ(db::text(r.loaded.value(QStringLiteral("GrpName"))), stored(1, "GrpName"));
        const QVariantMap shown_again = {{QStringLiteral("GrpName"), stored(1, "GrpName")}};
        EXPECT_EQ(db::write_changed(c, r, shown_again).end, db::Guarded::End::Unchanged);
    }
}

// A field the clerk changed is held to what she saw: a Null or an empty text read
// is the one empty box, so another window's '' over a Null (or Null over '') is no
// change of it; any other value set meanwhile refuses, named.
TEST_F(GuardedTest, AChangedFieldIsComparedInTheWindowsForm) {
    struct Case {
        const char* name;
        QVariant loaded;        // GrpName as the window read it
        const char* meanwhile;  // another program's GrpName, or none
        bool written;
    };
    const Case cases[] = {
        {"Null read, '' stored since", QVariant(), "''", true},
        {"'' read, Null stored since", QStringLiteral(""), "NULL", true},
        {"Null read, as it was", QVariant(), nullptr, true},
        {"'' read, as it was", QStringLiteral(""), nullptr, true},
        {"Null read, a name stored since", QVariant(), "'雜費'", false},
        {"'' read, a blank stored since", QStringLiteral(""), "' '", false},
        {"a name read, '' stored since", QStringLiteral("學費"), "''", false},
        {"a name read, Null stored since", QStringLiteral("學費"), "NULL", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV6_Group SET GrpName=? WHERE GrpID=1"), {k.loaded}));
        db::LoadedRecord r = group(1, "");
        r.loaded.insert(QStringLiteral("GrpName"), k.loaded);
        r.shown = {{QStringLiteral("GrpName"), db::text(k.loaded)}};
        r.labels = {{QStringLiteral("GrpName"), QStringLiteral("名稱")}};
        if (k.meanwhile) {
            ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV6_Group SET GrpName=%1 WHERE GrpID=1").arg(k.meanwhile)));
        }
        const QString before = stored(1, "GrpName");
        const db::Guarded g = db::write_changed(c, r, {{QStringLiteral("GrpName"), QStringLiteral("學雜費")}});
        EXPECT_EQ(g.wrote(), k.written);
        EXPECT_EQ(stored(1, "GrpName"), k.written ? QStringLiteral("學雜費") : before);
        if (!k.written) {
            EXPECT_TRUE(g.refused());
            EXPECT_EQ(g.changed, QStringList{QStringLiteral("名稱")});
        }
    }
}

// What stands is read back for the window though nothing was written: a read that
// fails is told, not passed off as nothing to write.
TEST_F(GuardedTest, AFailedReadBackIsToldWhenNothingChanged) {
    db::Connection c;
    db::LoadedRecord r = group(1, "學費");
    r.loaded.insert(QStringLiteral("NoSuchColumn"), QStringLiteral("甲"));
    const db::Guarded g = db::write_changed(c, r, {{QStringLiteral("GrpName"), QStringLiteral("學費")}});
    EXPECT_TRUE(g.failed());
    EXPECT_FALSE(g.outcome.ok);
    EXPECT_FALSE(bool(g));
}

TEST_F(GuardedTest, AValueDiffersFromTheLoadedOneAsTheEngineKeepsIt) {
    struct Case {
        const char* name;
        QVariant loaded, now;
        bool differs;
    };
    const Case cases[] = {
        {"Null and an empty text", QVariant(), QStringLiteral(""), true},
        {"Null and a null text", QVariant(), QString(), false},
        {"a blank", QStringLiteral("甲"), QStringLiteral("甲 "), true},
        {"a number and its text", qint64(116), QStringLiteral("116"), false},
        {"a number and another", 116, QStringLiteral("115"), true},
        {"a date and its ISO text", QStringLiteral("2027-01-25"), QDate(2027, 1, 25), false},
        {"a date and another", QStringLiteral("2027-01-25"), QDate(2027, 1, 26), true},
        {"no date and Null", QVariant(), QDate(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::LoadedRecord r{QStringLiteral("KIV6_Group"), {}, {{QStringLiteral("GrpName"), k.loaded}}, {}};
        EXPECT_EQ(db::changed_fields(r, {{QStringLiteral("GrpName"), k.now}}).size(), k.differs ? 1 : 0);
    }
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
