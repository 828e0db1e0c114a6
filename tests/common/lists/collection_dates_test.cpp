/*
 * Fills a combo box with the open collection dates of a temporary database and reads them back.
 * The fill call writes the shown texts into the combo and the dates into a separate array, both in
 * one order. That shared position is what turns a chosen entry back into a date, so the two must
 * be filled together.
 */
#include "ui/lists.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QComboBox>

using namespace kiv;

namespace {

void agency(const QDate& day, int group, bool paid) {
    db::Connection c;
    ASSERT_TRUE(
        db::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, ?, ?)"), {day, group, paid})
            .ok);
}

}  // namespace

TEST(CollectionDates, OpenDatesOnceNewestFirstWithTheDateBesideEach) {
    test::TempRoot root;
    agency(QDate(2011, 9, 1), 1, false);
    agency(QDate(2005, 3, 15), 1, false);
    agency(QDate(2011, 9, 1), 2, false);  // a second group of that day: listed once
    agency(QDate(2012, 1, 10), 1, true);  // written off: not open
    QComboBox c;
    c.setEditable(true);
    c.addItem(QStringLiteral("stale"));
    c.setEditText(QStringLiteral("typed"));
    ui::DateValueArray days;
    ASSERT_TRUE(ui::insert_CBO_TranDay(days, &c));
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.itemText(0), QStringLiteral("100/09/01"));
    EXPECT_EQ(c.itemText(1), QStringLiteral("94/03/15"));
    EXPECT_TRUE(c.currentText().isEmpty());
    // One entry, two forms: the combo shows the year less 1911, so 2011 reads 100, while the array
    // gives the Gregorian date month first.
    EXPECT_EQ(days.text_at(0), QStringLiteral("09/01/2011"));
    EXPECT_EQ(days.at(1), QDate(2005, 3, 15));
    EXPECT_FALSE(days.at(2).isValid());
    EXPECT_FALSE(days.at(-1).isValid());
    c.setCurrentIndex(1);
    EXPECT_EQ(ui::chosen_date(&c, days), QDate(2005, 3, 15));
    c.setEditText(QStringLiteral("94/03/16"));  // typed: no entry
    EXPECT_FALSE(ui::chosen_date(&c, days).isValid());
}

TEST(CollectionDates, HoldsThe501NewestDates) {
    test::TempRoot root;
    {
        db::Connection c;
        db::Transaction t(c);
        // Offsets 0 to 501 make 502 dates, one more than the list holds.
        for (int i = 0; i < 502; ++i)
            test::exec(c, QStringLiteral("INSERT INTO KIV10_Agency (TranDay, GrpID, PayStas) VALUES (?, 1, 0)"),
                       {QDate(2020, 1, 1).addDays(i)});
        ASSERT_TRUE(t.commit());
    }
    QComboBox c;
    ui::DateValueArray days;
    const db::Read<bool> filled = ui::insert_CBO_TranDay(days, &c);
    ASSERT_TRUE(filled.ok());
    EXPECT_FALSE(filled.value());  // not every date listed
    EXPECT_EQ(c.count(), ui::kListCapacity);
    // Newest first, offset 501 sits at position 0 and offset 1, 2 January, at position 500.
    EXPECT_EQ(days.at(0), QDate(2020, 1, 1).addDays(501));
    EXPECT_EQ(days.at(500), QDate(2020, 1, 2));  // the oldest is left out
}
