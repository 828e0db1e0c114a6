/*
 * Checks the deletion of collections by date range: a first date, an optional last date, then
 * Alt+D. The fixture puts the same four dates in five tables and left() reads back what each still
 * holds, so a deletion is judged by whether all five changed alike or none did. Leaving the first
 * list changes the second, so the order of choosing and focusing matters. Failures come from a
 * trigger and from faults of the database file; the last test checks the date texts without window
 * or database.
 */
#include "KIV6900F1.h"
#include "kiv6900_core.h"

#include "support/fault_sweep.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kiv;
using p6900::KIV6900F1;

namespace {

// In ascending order, so an index here is also the position in both lists. The lists count years
// from 1911, giving 88 to 101 here; padding to three digits keeps 088 ahead of 100 as text as
// well.
const QDate kDays[] = {QDate(1999, 1, 5), QDate(2006, 9, 1), QDate(2011, 9, 1), QDate(2012, 2, 1)};

class Deletion : public test::ProgramTest<KIV6900F1> {
protected:
    // Each date: a collection with one payment and its item, one row in each change log.
    void seed() {
        test::seed_group(1, QStringLiteral("學費"));
        for (const QDate& d : kDays) {
            test::seed_collection({.day = d, .payments = {{.id = "A", .items = {{1, 100}}, .paid = true, .lock = "1"}}});
            sql(QStringLiteral("INSERT INTO KIV17_PayMent_log (StdID, TranDay, GrpID) VALUES ('A', ?, 1)"), {d});
            sql(QStringLiteral("INSERT INTO KIV18_Payitem_log (StdID, TranDay, GrpID, ItemID) VALUES ('A', ?, 1, 1)"), {d});
        }
    }
    // The dates left in each of the five tables, one line per table.
    QStringList left() {
        // The first four characters are enough because the four dates have four different years. A
        // date left twice would show as a repeated year, and an empty table gives an empty string,
        // so a full deletion reads as five empty strings.
        QStringList out;
        for (const char* t : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV17_PayMent_log", "KIV18_Payitem_log"}) {
            QStringList days;
            for (const auto& r : rows(QStringLiteral("SELECT TranDay FROM %1 ORDER BY TranDay").arg(QLatin1String(t))))
                days << r[0].toString().left(4);
            out << days.join(u',');
        }
        return out;
    }
    QComboBox* list(const char* name) { return test::find<QComboBox>(w_.get(), QLatin1String(name)); }
    void confirm() {
        dialogs::script::clear_shown();
        test::key(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    }
};

TEST_F(Deletion, TheListsShowEveryDateOldestFirstInThreeDigitYears) {
    seed();
    open();
    const QStringList expected = {"088/01/05", "095/09/01", "100/09/01", "101/02/01"};
    for (const char* name : {"CBO_TranDay", "CBO_TranDay2"}) {
        QStringList texts;
        for (int i = 0; i < list(name)->count(); ++i) texts << list(name)->itemText(i);
        EXPECT_EQ(texts, expected);
    }
    EXPECT_EQ(QApplication::focusWidget(), test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_exit")));
}

TEST_F(Deletion, ExactlyTheRangeGoesFromAllFiveTables) {
    struct Case {
        const char* what;
        int first;
        int last;  // -1: the second list left empty
        QStringList message;
        QString left;
    };
    // The numbers are positions in kDays: 1 to 2 removes 2006 and 2011, both ends included, and
    // leaves 1999 and 2012. The reversed 2 to 1 is refused, not swapped.
    const Case cases[] = {
        {"a first date alone", 1, -1, {p6900::kDeleted}, "1999,2011,2012"},
        {"a range of two", 1, 2, {p6900::kDeleted}, "1999,2012"},
        {"the same date twice", 2, 2, {p6900::kDeleted}, "1999,2006,2012"},
        {"a reversed range", 2, 1, {p6900::kReversed}, "1999,2006,2011,2012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV17_PayMent_log", "KIV18_Payitem_log"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        sql(QStringLiteral("DELETE FROM KIV6_Group"));
        sql(QStringLiteral("DELETE FROM KIV4_Item"));
        seed();
        open();
        list("CBO_TranDay")->setCurrentIndex(c.first);
        if (c.last >= 0) list("CBO_TranDay2")->setCurrentIndex(c.last);
        // Focus stays in the first list for the press. Moving out of it would set the second list
        // to the same date, turning the range 1 to 2 into 1 to 1 and leaving 2011 behind.
        test::focus(list("CBO_TranDay"));
        confirm();
        EXPECT_EQ(dialogs::script::texts(), c.message);
        EXPECT_EQ(left(), QStringList(5, c.left));
    }
}

TEST_F(Deletion, LeavingTheFirstListMakesTheRangeThatOneDate) {
    seed();
    open();
    list("CBO_TranDay2")->setCurrentIndex(3);
    list("CBO_TranDay")->setCurrentIndex(1);
    test::focus(list("CBO_TranDay"));
    test::key(QApplication::focusWidget(), Qt::Key_Return);  // Enter moves on
    EXPECT_EQ(list("CBO_TranDay2")->currentText(), QStringLiteral("095/09/01"));
    EXPECT_NE(QApplication::focusWidget(), list("CBO_TranDay")->lineEdit());

    // A chosen text shortened by Backspace is no date: back to the list with the message.
    test::focus(list("CBO_TranDay"));
    // The cursor goes to the end with nothing selected, so Backspace takes one character and
    // "095/09/01" becomes "095/09/0". With the text selected it would be emptied instead.
    list("CBO_TranDay")->lineEdit()->end(false);
    test::key(list("CBO_TranDay")->lineEdit(), Qt::Key_Backspace);
    dialogs::script::clear_shown();
    test::focus(test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_clear")));
    ASSERT_EQ(dialogs::script::texts(), QStringList{p6900::kBadDate});
    EXPECT_EQ(dialogs::script::shown().first().title, QString());
    EXPECT_EQ(dialogs::script::shown().first().icon, dialogs::Icon::Information);
    EXPECT_TRUE(list("CBO_TranDay")->hasFocus());
}

TEST_F(Deletion, ClearOrNoDateDeletesNothing) {
    seed();
    open();
    list("CBO_TranDay")->setCurrentIndex(0);
    test::key(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(list("CBO_TranDay")->currentText(), QString());
    // Clearing drops the choice but keeps the entries.
    EXPECT_EQ(list("CBO_TranDay")->count(), 4);
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6900::kNoDate});
    EXPECT_EQ(left(), QStringList(5, QStringLiteral("1999,2006,2011,2012")));
}

TEST_F(Deletion, AFailureInTheThirdDeleteLeavesAllFiveTables) {
    seed();
    // ABORT undoes the one statement it stops, not earlier deletes of the same transaction. Those
    // come back only if the program rolls the whole deletion back, which the check on all five
    // tables proves.
    sql(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON KIV10_Agency BEGIN SELECT RAISE(ABORT, 'stopped'); END"));
    open();
    list("CBO_TranDay")->setCurrentIndex(0);
    test::focus(list("CBO_TranDay"));
    confirm();
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().first().contains(QStringLiteral("stopped")));
    EXPECT_EQ(left(), QStringList(5, QStringLiteral("1999,2006,2011,2012")));
}

// A fault of the database file ends the deletion whole: one box names it, all five
// tables keep every date and no success is told. A full disk does not stop it:
// deleting needs no room in the file.
TEST_F(Deletion, AFaultOfTheFileLeavesAllFiveTables) {
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        for (const char* t : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV17_PayMent_log", "KIV18_Payitem_log",
                              "KIV6_Group", "KIV4_Item"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        seed();
        open();
        list("CBO_TranDay")->setCurrentIndex(0);
        list("CBO_TranDay2")->setCurrentIndex(3);
        test::focus(list("CBO_TranDay2"));
        // Taken after seeding and choosing, so equal bytes afterwards mean the failed press left
        // no trace in the file.
        const QByteArray before = test::database_bytes();
        {
            test::FileFault fault(f, 0);
            confirm();
        }
        if (f == test::Fault::DiskFull) {
            EXPECT_EQ(dialogs::script::texts(), QStringList{p6900::kDeleted});
            EXPECT_EQ(left(), QStringList(5, QString()));
            continue;
        }
        EXPECT_TRUE(test::one_box_names(f));
        EXPECT_EQ(test::database_bytes(), before);
    }
}

TEST(DeletionCore, ListTextsReadBack) {
    // 095 stands for 2006, which has no February 30, and "095/09/0" is a character short; both
    // read as an invalid date, as does empty text. Valid dates must also turn back into the same
    // text, leading zero included.
    const std::pair<const char*, QDate> cases[] = {
        {"088/01/05", QDate(1999, 1, 5)},
        {"100/09/01", QDate(2011, 9, 1)},
        {"095/02/30", QDate()},
        {"095/09/0", QDate()},
        {"", QDate()},
    };
    for (const auto& [text, day] : cases) {
        EXPECT_EQ(p6900::read_list_text(QString::fromUtf8(text)), day) << text;
        if (day.isValid()) {
            EXPECT_EQ(p6900::list_text(day), QString::fromUtf8(text));
        }
    }
}

}  // namespace
