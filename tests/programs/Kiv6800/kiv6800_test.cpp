/*
 * Drives the unlock window through its own controls and judges each press of Cmd_confirm by the
 * boxes it shows, in order, and by the lock_data values left in KIV8_Payment. A test seeds
 * payments, opens the window, chooses a date and a group, queues the answer to the warning and
 * then confirms. The answer has to be queued first because the box comes up while the click is
 * still running. Refusals are expected before the warning, so those tests queue nothing.
 */
#include "KIV6800F1.h"
#include "kiv6800_core.h"

#include "support/fault_sweep.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;
using p6800::KIV6800F1;

namespace {

const QDate kDay(2006, 9, 1);

class Unlock : public test::ProgramTest<KIV6800F1> {
protected:
    // Way 1: A open locked 100, B open unlocked 200, C open locked 0; D way 2 locked.
    void seed_collection(QList<test::PaymentSeed> more = {}) {
        test::seed_group(1, QStringLiteral("學費"));
        QList<test::PaymentSeed> payments = {
            {.id = "A", .items = {{1, 100}}, .lock = "1"},
            {.id = "B", .items = {{1, 200}}},
            {.id = "C", .items = {}, .lock = "1", .more = {{"PayAmt", 0}}},
            {.id = "D", .items = {{1, 300}}, .pre_way = "2", .lock = "1"},
        };
        payments += more;
        test::seed_collection({.day = kDay, .group = 1, .payments = payments});
    }
    // Reads the whole table with no filter on date or way, so a change outside the choice shows up
    // too. "A0 C1" would mean A unlocked and C locked.
    QString locks() {
        QStringList out;
        for (const auto& r : rows(QStringLiteral("SELECT StdID, lock_data FROM KIV8_Payment ORDER BY StdID")))
            out << r[0].toString() + r[1].toString();
        return out.join(u' ');
    }
    // The group list is refilled after the date is set, and its index 0 is taken after that.
    // Unless OPT_2 is clicked, the way stays at transfer, way 1.
    void choose(bool counter = false) {
        auto* dates = test::find<QComboBox>(w_.get(), QStringLiteral("CBO_TranDay"));
        dates->setCurrentIndex(0);
        auto* groups = test::find<ui::RefillComboBox>(w_.get(), QStringLiteral("CBO_GrpID"));
        groups->refill();
        groups->setCurrentIndex(0);
        if (counter) test::click(w_.get(), QStringLiteral("OPT_2"));
    }
    void confirm() {
        dialogs::script::clear_shown();
        test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    }
};

// Each seeded row tests one condition. A is locked, open and has 100, so it goes to 0; B was
// unlocked already; C keeps its lock because its amount is 0; D keeps it because it belongs to way
// 2.
TEST_F(Unlock, OkUnlocksTheOpenRowsOfTheChosenWayWithAnAmount) {
    seed_collection();
    open();
    choose();
    dialogs::script::queue(Answer::Ok);
    confirm();
    ASSERT_EQ(dialogs::script::texts(), (QStringList{p6800::kTransferWarning, p6800::kDone}));
    EXPECT_EQ(dialogs::script::shown().first().title, QString());
    EXPECT_EQ(locks(), QStringLiteral("A0 B0 C1 D1"));
}

TEST_F(Unlock, RefusalsAndCancelLeaveEveryLock) {
    struct Case {
        const char* what;
        QList<test::PaymentSeed> more;
        bool counter;
        std::optional<Answer> answer;  // to the warning, when it comes
        QStringList texts;
    };
    // The written-off transfer row is refused before the warning, so that case has no answer. In
    // the third case E is written off too, but in way 2, so it does not block way 1: the warning
    // appears and Cancel keeps the locks.
    const Case cases[] = {
        {"a written-off transfer row",
         {{.id = "E", .items = {{1, 50}}, .paid = true}},
         false,
         std::nullopt,
         {p6800::kWrittenOff}},
        {"cancel on the warning", {}, false, Answer::Cancel, {p6800::kTransferWarning}},
        {"a written-off counter row, the transfer way chosen",
         {{.id = "E", .items = {{1, 50}}, .pre_way = "2", .paid = true}},
         false,
         Answer::Cancel,
         {p6800::kTransferWarning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("DELETE FROM KIV8_Payment"));
        sql(QStringLiteral("DELETE FROM KIV9_PayItem"));
        sql(QStringLiteral("DELETE FROM KIV10_Agency"));
        sql(QStringLiteral("DELETE FROM KIV6_Group"));
        sql(QStringLiteral("DELETE FROM KIV4_Item"));
        seed_collection(c.more);
        const QString before = locks();
        open();
        choose(c.counter);
        if (c.answer) dialogs::script::queue(*c.answer);
        confirm();
        EXPECT_EQ(dialogs::script::texts(), c.texts);
        EXPECT_EQ(locks(), before);
        EXPECT_EQ(test::find<QLabel>(w_.get(), QStringLiteral("Label2"))->text(), QString());
    }
}

TEST_F(Unlock, NothingLockedSaysSoWithoutAWarning) {
    test::seed_group(1, QStringLiteral("學費"));
    test::seed_collection(
        {.day = kDay,
         .payments = {{.id = "A", .items = {{1, 100}}, .pre_way = "2", .lock = "1"}, {.id = "B", .items = {{1, 100}}}}});
    open();
    choose();  // transfer: its only row is not locked
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6800::kNotLocked});
}

// 2012 drops out because its row is unlocked, 2013 because its row is paid. The texts show the
// year minus 1911 without padding: 2011 gives 100, 1999 gives 88. The order has to go by date,
// since as descending text "88/01/05" would come before "100/09/01".
TEST_F(Unlock, TheDateListHoldsTheDatesWithAnOpenLockedRowNewestFirst) {
    test::seed_group(1, QStringLiteral("學費"));
    test::seed_collection({.day = QDate(1999, 1, 5), .payments = {{.id = "A", .items = {{1, 1}}, .lock = "1"}}});
    test::seed_collection({.day = QDate(2011, 9, 1), .payments = {{.id = "A", .items = {{1, 1}}, .lock = "1"}}});
    test::seed_collection({.day = QDate(2012, 3, 1), .payments = {{.id = "A", .items = {{1, 1}}}}});
    test::seed_collection({.day = QDate(2013, 3, 1), .payments = {{.id = "A", .items = {{1, 1}}, .paid = true, .lock = "1"}}});
    open();
    auto* dates = test::find<QComboBox>(w_.get(), QStringLiteral("CBO_TranDay"));
    ASSERT_EQ(dates->count(), 2);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("100/09/01"));
    EXPECT_EQ(dates->itemText(1), QStringLiteral("88/01/05"));
    EXPECT_EQ(QApplication::focusWidget(), test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_confirm")));
}

TEST_F(Unlock, MissingOrTypedChoicesAreNotChosen) {
    seed_collection();
    open();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6800::kNoDate});
    auto* dates = test::find<QComboBox>(w_.get(), QStringLiteral("CBO_TranDay"));
    // One day after the seeded 95/09/01: a readable date, yet refused like an empty box because
    // the list has no such entry.
    dates->setEditText(QStringLiteral("95/09/02"));  // typed, no entry
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6800::kNoDate});
    dates->setCurrentIndex(0);
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6800::kNoGroup});
    EXPECT_EQ(QApplication::focusWidget(), test::find<QComboBox>(w_.get(), QStringLiteral("CBO_GrpID")));
}

TEST_F(Unlock, AFailingCountRefusesWithItsDescription) {
    seed_collection();
    open();
    choose();
    // Renamed after the choice is made, so the lists fill normally and the press itself meets the
    // missing column. That happens before the warning, hence a single box.
    sql(QStringLiteral("ALTER TABLE KIV8_Payment RENAME COLUMN lock_data TO gone"));
    confirm();
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown().first().icon, dialogs::Icon::Critical);
    EXPECT_TRUE(dialogs::script::texts().first().contains(QStringLiteral("lock_data")));
}

// A fault of the database file ends the unlock whole: after the warning one box names
// it, every lock stays and no success is told. A full disk does not stop it: taking a
// lock off needs no room in the file.
TEST_F(Unlock, AFaultOfTheFileLeavesEveryLock) {
    seed_collection();
    open();
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        // The faults share one window and one database. The full disk pass succeeds and leaves A
        // at 0, so A is locked again each time; otherwise a later fault would find nothing to
        // unlock.
        sql(QStringLiteral("UPDATE KIV8_Payment SET lock_data = '1' WHERE StdID = 'A'"));
        choose();
        const QByteArray before = test::database_bytes();
        dialogs::script::queue(Answer::Ok);
        {
            // Lives for the press alone: its scope ends before locks() and database_bytes() read
            // the database again.
            test::FileFault fault(f, 0);
            confirm();
        }
        if (f == test::Fault::DiskFull) {
            EXPECT_EQ(dialogs::script::texts(), (QStringList{p6800::kTransferWarning, p6800::kDone}));
            EXPECT_EQ(locks(), QStringLiteral("A0 B0 C1 D1"));
            continue;
        }
        EXPECT_TRUE(test::one_box_names(f, 1));
        EXPECT_EQ(test::database_bytes(), before);
    }
}

}  // namespace
