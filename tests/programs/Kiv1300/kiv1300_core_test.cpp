/*
 * Checks the fee group and item logic beneath the window: row validation, the wording of a failed
 * save, which codes are in use, and the guarded save. The first two tests pass plain values and
 * need no database. The others open a temporary root first, seed rows into it, and only then read
 * or save through a connection of their own. Saving is checked both by the result returned and by
 * the item lists left in the table.
 */
#include "kiv1300_core.h"

#include "support/held_file.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p1300;

namespace {

// A row with both halves empty is Blank, a result of its own, so a caller can tell an unused line
// from one that lacks only its code or only its name.
TEST(Kiv1300Core, RowCheckNamesTheMissingHalf) {
    const struct {
        const char* code;
        const char* name;
        RowCheck want;
    } cases[] = {
        {"", "", RowCheck::Blank},
        {"", "學費", RowCheck::NoCode},
        {"12", "", RowCheck::NoName},
        {"12", "學費", RowCheck::Fine},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_row(QString::fromUtf8(c.code), QString::fromUtf8(c.name)), c.want) << c.code << "/" << c.name;
}

TEST(Kiv1300Core, AFailedSaveSaysDuplicateOrTheEnginesReason) {
    // The kind decides here: the engine's UNIQUE text does not appear in the message.
    db::Outcome dup;
    dup.ok = false;
    dup.kind = db::ErrorKind::Duplicate;
    dup.description = QStringLiteral("UNIQUE constraint failed");
    EXPECT_EQ(save_failure_text(dup), QStringLiteral("更 新 重 覆"));
    db::Outcome busy;
    busy.ok = false;
    busy.kind = db::ErrorKind::Other;
    busy.description = QStringLiteral("database is locked");
    EXPECT_EQ(save_failure_text(busy), QStringLiteral("資料庫正由其他程式使用中,請稍後再試(5)"));
}

TEST(Kiv1300Core, CodesInUseComeFromEveryTableThatNamesThem) {
    test::TempRoot root;
    for (int g : {1, 2, 3}) test::seed_group(g, QStringLiteral("群組%1").arg(g));
    for (int i : {1, 2, 3, 4}) test::seed_item(i, QStringLiteral("項目%1").arg(i));
    test::seed_amount(1, 1, 1, 100);  // group 1 and item 1 have amounts
    test::seed_row(QStringLiteral("KIV10_Agency"), {{"TranDay", "2024-09-01"}, {"GrpID", 2}});
    // Group 1 already counts through its amount, so this second use also checks that a code is
    // listed once. Item 2 is in use through this row alone.
    test::seed_row(QStringLiteral("KIV9_PayItem"),
                   {{"StdID", "00001"}, {"TranDay", "2023-02-01"}, {"GrpID", 1}, {"ItemID", 2}, {"ItemAmt", 500}});
    test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 1}, {"ItemID", 3}, {"allsub", "V"}});

    db::Connection c;
    EXPECT_EQ(groups_in_use(c).value(), (QList<QVariantList>{{1}, {2}}));
    EXPECT_EQ(items_in_use(c).value(), (QList<QVariantList>{{1}, {2}, {3}}));
    EXPECT_EQ(read_groups(c).value().size(), 3);
    // Index 3 is the fourth item, which nothing uses; mid(0, 2) compares just its code and name.
    EXPECT_EQ(read_items(c).value().value(3).mid(0, 2), (QVariantList{4, QStringLiteral("項目4")}));
}

// A fee group's item list names no code that a save removed: the rows go in the
// same transaction, and a save refused keeps them.
TEST(Kiv1300Core, ACodeGoneTakesItsRowsOfTheGroupsItemLists) {
    using Row = db::ListedEdits::Row;
    struct Case {
        const char* name;
        QString table;
        QList<Row> deleted, updated;
        bool written;
        QList<QVariantList> lists;  // KIV16_Group_Item after the save
    };
    // Each Row holds the key, the values as listed and the new values, empty for a deletion. The
    // refused case lists item 5 under a name other than the stored 測試費. Re-coding 5 to 6 removes
    // the pairs of 5 and does not carry them over to 6.
    const Case cases[] = {
        {"an item deleted", "KIV4_Item", {Row{5, {5, "測試費", QVariant()}, {}}}, {}, true, {{1, 4}, {2, 4}}},
        {"an item re-coded", "KIV4_Item", {}, {Row{5, {5, "測試費", QVariant()}, {6, "測試費", "0"}}}, true, {{1, 4}, {2, 4}}},
        {"a group deleted", "KIV6_Group", {Row{2, {2, "代辦費", QVariant()}, {}}}, {}, true, {{1, 4}, {1, 5}}},
        {"a save refused", "KIV4_Item", {Row{5, {5, "另一名", QVariant()}, {}}}, {}, false, {{1, 4}, {1, 5}, {2, 4}, {2, 5}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TempRoot root;
        test::seed_group(1, QStringLiteral("學雜費"));
        test::seed_group(2, QStringLiteral("代辦費"));
        test::seed_item(4, QStringLiteral("書籍費"));
        test::seed_item(5, QStringLiteral("測試費"));
        for (int g : {1, 2})
            for (int i : {4, 5}) test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", g}, {"ItemID", i}});
        const bool groups = k.table == QLatin1String("KIV6_Group");
        db::ListedEdits e;
        e.columns = {groups ? "GrpID" : "ItemID", groups ? "GrpName" : "ItemName", "Can_del"};
        // Taken from the first column, so columns must be filled before this.
        e.key_column = e.columns.first();
        e.deleted = k.deleted;
        e.updated = k.updated;
        db::Connection c;
        const db::Guarded w = save_codes(c, k.table, e);
        EXPECT_EQ(bool(w), k.written);
        // The changed list is empty exactly when the save was written; a refusal has to fill it.
        EXPECT_EQ(w.changed.isEmpty(), k.written);
        EXPECT_EQ(test::select_rows(c, QStringLiteral("select GrpID, ItemID from KIV16_Group_Item order by 1, 2")), k.lists);
    }
}

// With the file held, no table is shown, and each says why rather than passing for an empty one.
TEST(Kiv1300Core, AHeldFileShowsNoTable) {
    test::TempRoot root;
    test::seed_group(1, QStringLiteral("群組1"));
    test::seed_item(1, QStringLiteral("項目1"));
    // Taken after the seeding, which still has to write to the file.
    test::HeldFile held(test::HeldFile::By::Exclusive);
    db::Connection c;
    EXPECT_FALSE(read_groups(c).ok());
    EXPECT_FALSE(items_in_use(c).ok());
    const Tables t = read_tables(c);
    EXPECT_FALSE(t.groups_read.ok);
    EXPECT_FALSE(t.items_read.ok);
    EXPECT_TRUE(t.groups.isEmpty());
    EXPECT_TRUE(t.items.isEmpty());
}

}  // namespace
