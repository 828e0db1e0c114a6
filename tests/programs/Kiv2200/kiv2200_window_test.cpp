// The batch window driven as the office uses it: choose on a tab, confirm,
// answer the boxes; then the rows and the messages.
#include "KIV2200F1.h"

#include "app/clock.h"
#include "app/session.h"
#include "app/sql_messages.h"
#include "db/compact.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// Texts print readably when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::p2200::KIV2200F1;

namespace {

const QDate kToday(2026, 9, 1);
const QString kAdded = QStringLiteral("新 增 成 功");
const QString kOverwrite = QStringLiteral("此 筆 資 料 已 存 在,\r\r是 否 要 覆 蓋 之 前 所 有 的 資 料");

class Kiv2200Test : public test::ProgramTest<KIV2200F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Set before a test opens the window, because the window takes its starting day and its
        // lower limit for a new collection from this clock.
        app::clock::set(QDateTime(kToday, QTime(9, 0)));
        // A transfer costs 10 in these tests, so an amount of 12345 is reported as 12,355.
        test::seed_school({{QStringLiteral("TranFee"), 10}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
    }

    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }

    // Opens the list (it refills) and picks the entry with that text, as with the mouse.
    void pick(const char* combo, const QString& text) {
        auto* c = w<QComboBox>(combo);
        c->showPopup();
        // Looked up after opening, since the refill decides which entries and positions exist. The
        // text has to match a whole entry.
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << "no entry " << text.toStdString() << " in " << combo;
        c->setCurrentIndex(i);
        c->hidePopup();
        test::focus(c);  // a choice leaves the focus on the list
    }
    QStringList entries(const char* combo) {
        auto* c = w<QComboBox>(combo);
        c->showPopup();
        c->hidePopup();
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    void show_tab(int i) {
        w<QTabWidget>("SSTab1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    QStringList press(const char* button) {
        // Clears the boxes already shown, while answers that a test queued before the press have
        // to stay in place for the boxes to come.
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList alt(Qt::Key k, Qt::KeyboardModifiers mods = Qt::AltModifier) {
        dialogs::script::clear_shown();
        // A key goes to the focused control, as it does for the user; the window itself takes it
        // when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, mods);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // The control that has (or, with the window inactive, would have) the focus is `name` or inside it.
    bool focus_in(const char* name) {
        QWidget* f = w_->focusWidget();
        QWidget* c = w(name);
        // A list that can be edited gives the focus to its inner edit field, hence the test for a
        // descendant.
        return f && (f == c || c->isAncestorOf(f));
    }
    qint64 count(const QString& query, const QVariantList& params = {}) {
        db::Connection c;
        return db::number(test::scalar(c, query, params));
    }
};

TEST_F(Kiv2200Test, GeneratesAndReportsTheSummary) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_amount(1, 1, 1, 12345);
    open();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    EXPECT_EQ(press("cmd_confirm"),
              (QStringList{QStringLiteral("轉 帳 總 數       1 筆\r\r轉 帳 總 金 額  12,355 元\r\r臨 櫃 總 數       0 筆\r\r"
                                          "臨 櫃 總 金 額  0 元"),
                           kAdded}));
    EXPECT_EQ(count(QStringLiteral("SELECT PayAmt + Fee FROM KIV8_Payment WHERE TranDay = ? AND GrpID = 1"), {kToday}), 12355);
    EXPECT_TRUE(w<QPushButton>("cmd_confirm")->isEnabled());
    EXPECT_FALSE(w<QLabel>("Label4")->isVisible());
    EXPECT_FALSE(w_->running());
    // The choice stays: the same confirm reaches the overwrite question; No changes nothing.
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("cmd_confirm"), QStringList{kOverwrite});
    EXPECT_EQ(dialogs::script::shown().first().title, QString());
    EXPECT_EQ(dialogs::script::shown().first().icon, dialogs::Icon::None);
    dialogs::script::queue(Answer::Yes);
    // Question, summary and success text. The count that follows stays at 1, so the new rows
    // replace the old ones and do not add to them.
    EXPECT_EQ(press("cmd_confirm").size(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 1);
}

TEST_F(Kiv2200Test, ACompactionThatFailsIsToldAfterTheAddIsConfirmed) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_amount(1, 1, 1, 12345);
    open();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    // Makes the vacuum step alone fail; the other steps of the compaction run as usual.
    db::testing::set_compaction_fault([](const QString& step) {
        return step == QLatin1String("vacuum") ? db::testing::Fault::Fail : db::testing::Fault::None;
    });
    const QStringList boxes = press("cmd_confirm");
    // Taken out before the first ASSERT, which may leave the test early; the hook is set through a
    // free function and would otherwise stay active for later tests.
    db::testing::set_compaction_fault({});
    // The summary, the add, and last the compaction that was not done: the data is saved.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1], kAdded);
    EXPECT_TRUE(boxes[2].startsWith(app::kCompactionNotDone)) << boxes[2].toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 1);
}

TEST_F(Kiv2200Test, DeadlineNoticesComeFirstAndMarkTheRows) {
    test::seed_student({.id = QStringLiteral("00001")});
    // Grade 2 has no amount, so this student gets a nothing-due row. It shows that the deadline
    // mark is put on payments with something due and not on the whole batch.
    test::seed_student({.id = QStringLiteral("00002"), .grade = 2});
    test::seed_amount(1, 1, 1, 500);
    open();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    w<QCheckBox>("Chk_DL")->setChecked(true);
    const QStringList said = press("cmd_confirm");
    // Two notices, then the summary and the success text; the texts below are read by position, so
    // the size is asserted first.
    ASSERT_EQ(said.size(), 4);
    EXPECT_EQ(said[0], QStringLiteral("首次設定者，請向Velmora公司儲匯處申請新增特戶存款資料條碼檢核方式"));
    EXPECT_EQ(said[1], QStringLiteral("ATM繳費無法控管繳費期限"));
    EXPECT_EQ(count(QStringLiteral("SELECT Check_DL FROM KIV8_Payment WHERE StdID = '00001'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Check_DL FROM KIV8_Payment WHERE StdID = '00002'")), 0);  // nothing due
}

TEST_F(Kiv2200Test, NothingToGenerateSaysSoAndDoesNotCompact) {
    test::seed_student({.id = QStringLiteral("00001")});
    open();
    pick("CBO_GrpID", QStringLiteral("午餐費"));
    // The single text also shows that neither the summary nor the success text follows a run
    // without amounts.
    EXPECT_EQ(press("cmd_confirm"), QStringList{QStringLiteral("無資料可產生")});
    // The payment row written for the student stays, marked with PreWay 3, although the run
    // reports that it had nothing to generate.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE PreWay = '3'")), 1);
}

TEST_F(Kiv2200Test, InputChecksRefuseWithTheirMessageAndFocus) {
    // Gives the lists of the other tabs an entry to choose. The count at the end shows that none
    // of the refused presses touched it.
    test::seed_collection({.day = kToday, .group = 1, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    open();
    // Generate: yesterday, then no group.
    w<QCalendarWidget>("CC_TranDay")->setSelectedDate(kToday.addDays(-1));
    EXPECT_EQ(press("cmd_confirm"), QStringList{QStringLiteral("收 款 日 期 必 須 大 於 或 等 於 今 日")});
    EXPECT_TRUE(focus_in("CC_TranDay"));
    // A refusal has to leave the button usable, or the user could not correct the input and
    // confirm again.
    EXPECT_TRUE(w<QPushButton>("cmd_confirm")->isEnabled());
    w<QCalendarWidget>("CC_TranDay")->setSelectedDate(kToday);
    EXPECT_EQ(press("cmd_confirm"), QStringList{QStringLiteral("繳 費 群 組 必 須 選 取")});
    EXPECT_TRUE(focus_in("CBO_GrpID"));

    // Delete: no date; the group is not looked at.
    show_tab(1);
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    EXPECT_FALSE(w<QLabel>("Label6")->isVisible());
    // The progress label was never filled, so the refusal came before the run started.
    EXPECT_TRUE(w<QLabel>("Label6")->text().isEmpty());

    // Apply: no date; a typed date; a new date equal to the old one.
    show_tab(2);
    EXPECT_EQ(press("cmd_confirm3"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    EXPECT_TRUE(focus_in("CBO_TranDay3"));
    pick("CBO_GrpID3", QStringLiteral("1:註冊費"));
    // A text that merely begins like a date counts as no date, and the message is the same as for
    // an empty field.
    w<QComboBox>("CBO_TranDay3")->setEditText(QStringLiteral("115/09/01x"));
    EXPECT_EQ(press("cmd_confirm3"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    pick("CBO_TranDay3", QStringLiteral("115/09/01"));
    // The calendar still stands on the opening day, which is also the day of the chosen
    // collection. The new day must be later, so an equal one is refused.
    EXPECT_EQ(press("cmd_confirm3"), QStringList{QStringLiteral("新 收 款 日 期 必 須 大 於 原 收 款 日 期")});
    EXPECT_TRUE(focus_in("CC_TranDay3"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 1);
}

// Choosing a tab while a field of the first has the focus moves it onto the tab's
// first field; Tab then goes round the tab's fields and the tab bar. A calendar
// shows the day the window opened, whenever its tab is first chosen.
TEST_F(Kiv2200Test, EachTabTakesTheFocusInItsOrderAndItsCalendarShowsTheOpeningDay) {
    open();
    // Moves the clock after the window is open. A calendar made on the first choice of its tab
    // would show a day 40 days later if it asked the clock again instead of keeping the opening
    // day.
    app::clock::set(QDateTime(kToday.addDays(40), QTime(9, 0)));
    // The named control the focus is in (a list's edit field, a calendar's day table, the tab bar).
    auto focused = [this] {
        QWidget* f = w_->focusWidget();
        while (f && (f->objectName().isEmpty() || f->objectName().startsWith(QLatin1String("qt_")))) f = f->parentWidget();
        return f ? f->objectName() : QString();
    };
    struct Case {
        int tab;
        const char* calendar;
        QStringList round;  // from the field the focus lands on, back to it
    };
    // The re-collect and apply tabs come first: their calendars are made on the first choice.
    const Case cases[] = {
        {3, "CC_TranDay4", {"CC_TranDay4", "CBO_TranDay4", "CBO_GrpID4", "Cmd_exit4", "cmd_confirm4", "SSTab1", "CC_TranDay4"}},
        {2, "CC_TranDay3", {"CBO_GrpID3", "CBO_TranDay3", "CC_TranDay3", "cmd_confirm3", "Cmd_exit3", "SSTab1", "CBO_GrpID3"}},
        {1, nullptr, {"CBO_TranDay", "CBO_GrpID2", "Cmd_confirm2", "Cmd_exit2", "SSTab1", "CBO_TranDay"}},
        {0, "CC_TranDay", {"CBO_GrpID", "cmd_confirm", "Cmd_exit", "Chk_DL", "SSTab1", "CC_TranDay", "CBO_GrpID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Goes to another tab first, so that choosing the tab under test is a real change. The
        // first tab is entered from the second, the others from the first.
        show_tab(c.tab == 0 ? 1 : 0);
        test::focus(w<QWidget>(c.tab == 0 ? "CBO_TranDay" : "CBO_GrpID"));
        show_tab(c.tab);
        QStringList round{focused()};
        // The expected length bounds the number of Tab presses, so a broken tab order ends in a
        // failed comparison and not in an endless loop.
        while (round.size() < c.round.size()) {
            test::key(QApplication::focusWidget(), Qt::Key_Tab);
            round << focused();
        }
        // The first entry is where the choice of the tab put the focus. On the first tab that is
        // the group list, although the calendar precedes it in the tab order, so the calendar
        // turns up near the end of the round.
        EXPECT_EQ(round, c.round);
        if (c.calendar) {
            EXPECT_EQ(w<QCalendarWidget>(c.calendar)->selectedDate().toString(Qt::ISODate), kToday.toString(Qt::ISODate));
        }
    }
}

TEST_F(Kiv2200Test, ListsOfferOpenCollectionsOnTheDeleteTabOnly) {
    test::seed_group(3, QStringLiteral("校外教學"));
    test::seed_collection({.day = kToday, .group = 2});
    test::seed_collection({.day = kToday, .group = 1});
    test::seed_collection({.day = QDate(2011, 9, 1), .group = 1});
    // The written-off collection is the one that separates the tabs: its day is missing from the
    // delete tab's dates but is offered on the apply tab.
    test::seed_collection({.day = QDate(2026, 8, 1), .group = 3, .written_off = true});
    open();
    EXPECT_EQ(entries("CBO_GrpID"), (QStringList{"註冊費", "午餐費", "校外教學"}));
    show_tab(1);
    // The year is counted from 1911, so 2026 reads 115 and 2011 reads 100. The newest day comes
    // first, and the two collections of one day make a single entry.
    EXPECT_EQ(entries("CBO_TranDay"), (QStringList{"115/09/01", "100/09/01"}));
    EXPECT_TRUE(entries("CBO_GrpID2").isEmpty());  // no date chosen yet
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    // Sorted by group number, although the collection of group 2 was seeded first.
    EXPECT_EQ(entries("CBO_GrpID2"), (QStringList{"註冊費", "午餐費"}));
    show_tab(2);
    // On these tabs an entry carries the group number before the name, so a test has to pick
    // "1:註冊費" here and plain "註冊費" on the first two tabs.
    EXPECT_EQ(entries("CBO_GrpID3"), (QStringList{"1:註冊費", "2:午餐費", "3:校外教學"}));
    pick("CBO_GrpID3", QStringLiteral("3:校外教學"));
    EXPECT_EQ(entries("CBO_TranDay3"), QStringList{"115/08/01"});
    pick("CBO_GrpID3", QStringLiteral("1:註冊費"));
    // Choosing another group changes which days are offered, so the group has to be picked before
    // the date on this tab.
    EXPECT_EQ(entries("CBO_TranDay3"), (QStringList{"115/09/01", "100/09/01"}));
    show_tab(3);
    EXPECT_EQ(entries("CBO_GrpID4"), (QStringList{"1:註冊費", "2:午餐費", "3:校外教學"}));
}

TEST_F(Kiv2200Test, TheDateListTakesNoTypingAndEnterMovesOn) {
    test::seed_collection({.day = kToday, .group = 1});
    open();
    show_tab(1);
    auto* days = w<QComboBox>("CBO_TranDay");
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    test::focus(days);
    // A letter, Backspace and a digit cover adding and removing text; neither may alter the chosen
    // day.
    for (Qt::Key k : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_5}) test::key(days, k);
    EXPECT_EQ(days->currentText(), QStringLiteral("115/09/01"));
    test::key(days, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(focus_in("CBO_GrpID2"));
}

TEST_F(Kiv2200Test, AltSOnTheDeleteTabDeletesAndEmptiesTheLists) {
    test::seed_collection({.day = kToday, .group = 1, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    test::seed_collection({.day = kToday, .group = 2, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    open();
    show_tab(1);
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    // With Shift held as well, the shortcut must not fire; for a key that deletes a whole batch a
    // near match is not enough.
    EXPECT_TRUE(alt(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 2);
    EXPECT_EQ(alt(Qt::Key_S), QStringList{QStringLiteral("刪 除 成 功")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE GrpID = 1")), 0);
    // The other group of the same day keeps its item, so the deletion goes by day and group
    // together.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE GrpID = 2")), 1);
    // The list is empty after the deletion, so a second Alt+S has no day to act on until the user
    // opens the list again.
    EXPECT_EQ(w<QComboBox>("CBO_TranDay")->count(), 0);
    EXPECT_TRUE(w<QComboBox>("CBO_GrpID2")->currentText().isEmpty());
}

TEST_F(Kiv2200Test, DeleteRefusesLockedAndWrittenOffCollectionsAndRollsBackAFailure) {
    test::seed_collection(
        {.day = kToday,
         .group = 1,
         .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}, .paid = true, .lock = QStringLiteral("1")}}});
    test::seed_collection({.day = kToday, .group = 2, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    open();
    show_tab(1);
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    // A group typed rather than chosen names no entry of the list.
    w<QComboBox>("CBO_GrpID2")->setEditText(QStringLiteral("註冊"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("繳費群組須從清單中選取")});
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("資 料 已 上 鎖 , 解 鎖 請 至 6800 資 料 解 鎖 作 業 ")});
    // Written off since the list was filled.
    pick("CBO_GrpID2", QStringLiteral("午餐費"));
    sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1 WHERE GrpID = 2"));
    EXPECT_EQ(
        press("Cmd_confirm2"),
        QStringList{QStringLiteral("此 <收 款 日 期> 及 <繳 費 群 組>\r\r之 整 批 資 料 已 存 在，\r\r且 有 部 份 學 生 已 經 "
                                   "銷 帳 \r\r不 能 刪 除 資 料")});
    // Opens the collection again, so that the next refusal can come from the trigger alone.
    sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 0 WHERE GrpID = 2"));
    sql(QStringLiteral("CREATE TRIGGER third BEFORE DELETE ON KIV10_Agency BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    // The database's own reason is shown after the prefix, and the item that still exists shows
    // that the deletion was undone as a whole.
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("錯誤:forced")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE GrpID = 2")), 1);
    EXPECT_TRUE(w<QPushButton>("Cmd_confirm2")->isEnabled());
}

// Another program writes the collection off, or locks a payment of it, after the
// delete tab's check found it open and before the deletion: the deletion reads the
// guard again in its own transaction and refuses with the guard's text, nothing deleted.
TEST_F(Kiv2200Test, AWriteOffOrLockCommittedAfterTheCheckRefusesTheDeletion) {
    struct Case {
        const char* name;
        QString meanwhile;
        QString refusal;
    };
    const Case cases[] = {
        {"written off", QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1 WHERE GrpID = 1"),
         QStringLiteral("此 <收 款 日 期> 及 <繳 費 群 組>\r\r之 整 批 資 料 已 存 在，\r\r且 有 部 份 學 生 已 經 銷 帳 "
                        "\r\r不 能 刪 除 資 料")},
        {"a slip locked", QStringLiteral("UPDATE KIV8_Payment SET lock_data = '1' WHERE GrpID = 1 AND StdID = '00002'"),
         QStringLiteral("資 料 已 上 鎖 , 解 鎖 請 至 6800 資 料 解 鎖 作 業 ")},
    };
    test::seed_collection({.day = kToday,
                           .group = 1,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 100}}}}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both cases use the same collection, which survives each refusal; the marks of the case
        // before have to be cleared.
        sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 0"));
        sql(QStringLiteral("UPDATE KIV8_Payment SET lock_data = '0'"));
        open();
        show_tab(1);
        pick("CBO_TranDay", QStringLiteral("115/09/01"));
        pick("CBO_GrpID2", QStringLiteral("註冊費"));
        // The other program commits on its own connection once the check is done,
        // as the deletion starts (its caption painted).
        auto* label = w<QLabel>("Label6");
        bool written = false;
        // With an interval of 0 the timer fires whenever the running deletion lets events through,
        // so it can act in the middle of the press.
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, [&] {
            // Waits for the caption that marks the start of the deletion, then acts once. Written
            // any earlier, the change would be caught by the first check and the second reading
            // would go untested.
            if (written || label->text() != QStringLiteral("執行 刪除")) return;
            written = true;
            sql(k.meanwhile);
        });
        other.start(0);
        EXPECT_EQ(press("Cmd_confirm2"), QStringList{k.refusal});
        // Proves that the change was really made during the run and that the refusal comes from
        // it.
        EXPECT_TRUE(written);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE GrpID = 1")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE GrpID = 1")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency WHERE GrpID = 1")), 1);
        EXPECT_TRUE(w<QPushButton>("Cmd_confirm2")->isEnabled());
        EXPECT_FALSE(w_->running());
    }
}

TEST_F(Kiv2200Test, RedatingOntoAnOpenLockedCollectionAsksAndReplacesIt) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection(
        {.day = QDate(2026, 8, 1), .group = 1, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 700}}}}});
    // The target holds a locked payment of a student who is not seeded. Re-dating does not test
    // for locks, so the question appears, and after Yes this row must give way to the one of
    // 00001.
    test::seed_collection({.day = QDate(2026, 9, 5),
                           .group = 1,
                           .payments = {{.id = QStringLiteral("00009"), .items = {{1, 1}}, .lock = QStringLiteral("1")}}});
    open();
    show_tab(2);
    pick("CBO_GrpID3", QStringLiteral("1:註冊費"));
    pick("CBO_TranDay3", QStringLiteral("115/08/01"));
    w<QCalendarWidget>("CC_TranDay3")->setSelectedDate(QDate(2026, 9, 5));
    dialogs::script::queue(Answer::Yes);
    const QStringList said = press("cmd_confirm3");
    // Question, summary, success text, in this order.
    ASSERT_EQ(said.size(), 3);
    EXPECT_EQ(said[0], kOverwrite);
    EXPECT_EQ(said[2], kAdded);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = '2026-09-05'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT PayAmt FROM KIV8_Payment WHERE TranDay = '2026-09-05' AND StdID = '00001'")), 700);
}

// Another program writes the collection off (or locks or pays a payment of it)
// while the overwrite question is open. The run's own transaction reads the guard
// again before it deletes anything: the whole run is refused with the guard's
// text, and what the other program wrote stays.
TEST_F(Kiv2200Test, WhatChangedWhileTheQuestionWasOpenRefusesTheRunWithTheGuardsText) {
    const QString written_off = QStringLiteral(
        "此 <收 款 日 期> 及 <繳 費 群 組>\r\r之 整 批 資 料 已 存 在，\r\r且 有 部 份 學 生 已 經 銷 帳 \r\r不 能 再 次 產 生 "
        "資 料");
    const QString locked = QStringLiteral("資 料 已 上 鎖,解 鎖 須 至 6800 程 式 更 正");
    const QDate old_day(2026, 8, 1), new_day(2026, 9, 5);
    // As 2700's result read: the agency row marked and the payments paid with their day and amount.
    const auto write_off = [this](const QDate& day, int group) {
        // Takes the day and the group as bound values, so each case touches its own target and not
        // the older source of the same group.
        sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = ? AND GrpID = ?"), {day, group});
        sql(QStringLiteral("UPDATE KIV8_Payment SET PayStas = 1, PayWay = '1', PayDay = ?, RealAmt = PayAmt + Fee "
                           "WHERE TranDay = ? AND GrpID = ?"),
            {day, day, group});
    };
    // As 4100's cash payment before its agency row is marked: one payment paid.
    const auto pay_one = [this](const QDate& day, int group) {
        sql(QStringLiteral("UPDATE KIV8_Payment SET PayStas = 1, PayWay = '4', PayDay = ?, RealAmt = PayAmt + Fee "
                           "WHERE TranDay = ? AND GrpID = ? AND StdID = '00001'"),
            {day, day, group});
    };
    const auto lock_one = [this](const QDate& day, int group) {
        sql(QStringLiteral("UPDATE KIV8_Payment SET lock_data = '1' WHERE TranDay = ? AND GrpID = ? AND StdID = '00002'"),
            {day, group});
    };
    // Describes one run with its tab, the change made meanwhile and the refusal expected. The last
    // two numbers make the test prove that the other program's changes survive, not merely that
    // rows exist.
    struct Case {
        const char* name;
        int tab;  // 0 generate, 2 apply, 3 re-collect
        std::function<void(const QDate&, int)> meanwhile;
        QString refusal;
        qint64 paid, locks;  // the target's payments as the other program left them
    };
    const QList<Case> cases = {
        {"generate, written off", 0, write_off, written_off, 2, 0},   {"generate, a payment paid", 0, pay_one, written_off, 1, 0},
        {"generate, a payment locked", 0, lock_one, locked, 0, 1},    {"apply, written off", 2, write_off, written_off, 2, 0},
        {"re-collect, written off", 3, write_off, written_off, 2, 0},
    };
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002")});
    // Raised before use, so the five cases take groups 3 to 7. With a group for each case nothing
    // has to be reset between them.
    int group = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++group;
        const QString name = QStringLiteral("群組%1").arg(group);
        test::seed_group(group, name);
        test::seed_amount(group, 1, 1, 500);
        // The generate tab keeps the opening day of its calendar, so its target is today; the
        // other two tabs get a later day set by hand.
        const QDate target = k.tab == 0 ? kToday : new_day;
        // The source of the apply and re-collect tabs: failed transfers of an older collection.
        test::seed_collection(
            {.day = old_day,
             .group = group,
             .payments = {{.id = QStringLiteral("00001"), .items = {{1, 700}}, .fail_fac = QStringLiteral("01")},
                          {.id = QStringLiteral("00002"), .items = {{1, 700}}, .fail_fac = QStringLiteral("01")}}});
        test::seed_collection({.day = target,
                               .group = group,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{1, 300}}},
                                            {.id = QStringLiteral("00002"), .items = {{1, 300}}}}});
        open();
        show_tab(k.tab);
        const char* button = "cmd_confirm";
        if (k.tab == 0) {
            pick("CBO_GrpID", name);
        } else {
            const QString listed = QStringLiteral("%1:%2").arg(group).arg(name);
            pick(k.tab == 2 ? "CBO_GrpID3" : "CBO_GrpID4", listed);
            pick(k.tab == 2 ? "CBO_TranDay3" : "CBO_TranDay4", QStringLiteral("115/08/01"));
            w<QCalendarWidget>(k.tab == 2 ? "CC_TranDay3" : "CC_TranDay4")->setSelectedDate(new_day);
            button = k.tab == 2 ? "cmd_confirm3" : "cmd_confirm4";
        }
        // The callback runs while the question is on the screen and before Yes is returned, which
        // puts the change between the first check and the run's own. It captures by reference,
        // which holds because press is called within the same pass of the loop.
        dialogs::script::queue(Answer::Yes, kOverwrite, [&] { k.meanwhile(target, group); });
        EXPECT_EQ(press(button), (QStringList{kOverwrite, k.refusal}));
        const QVariantList key{target, group};
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ?"), key), 2);
        // Two payments of 300 make 600. Rows written by the run would add up to another sum, from
        // the amounts of 500 or the source's 700, so this tells a kept target from a replaced one.
        EXPECT_EQ(count(QStringLiteral("SELECT sum(PayAmt) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ?"), key), 600);
        // Counts payments that are completely marked, with day and amount, so a partly restored
        // row would not pass as paid.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND PayStas = 1 "
                                       "AND PayDay IS NOT NULL AND RealAmt = PayAmt + Fee"),
                        key),
                  k.paid);
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND lock_data = '1'"), key),
            k.locks);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = ?"), key), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?"), key), 1);
        EXPECT_TRUE(w<QPushButton>(button)->isEnabled());
        EXPECT_FALSE(w_->running());
    }
}

TEST_F(Kiv2200Test, ATypedGroupOnTheApplyTabIsRefusedSilently) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection(
        {.day = QDate(2026, 8, 1), .group = 1, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 700}}}}});
    open();
    show_tab(2);
    pick("CBO_GrpID3", QStringLiteral("1:註冊費"));
    pick("CBO_TranDay3", QStringLiteral("115/08/01"));
    // The name without its number names no entry of this list. A valid choice is made first, so
    // the day stays chosen and the group text is the single thing wrong.
    w<QComboBox>("CBO_GrpID3")->setEditText(QStringLiteral("註冊費"));
    w<QCalendarWidget>("CC_TranDay3")->setSelectedDate(QDate(2026, 9, 5));
    // The delete tab answers a typed group with a message; here the press ends without a box, a
    // new collection or a progress label.
    EXPECT_TRUE(press("cmd_confirm3").isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 1);
    EXPECT_TRUE(w<QPushButton>("cmd_confirm3")->isEnabled());
    EXPECT_FALSE(w<QLabel>("Label10")->isVisible());
}

TEST_F(Kiv2200Test, RecollectsOnItsTabAndReportsOnlyTransfers) {
    // Set to pay at the counter today, yet the summary counts a transfer of 700 + 10 = 710:
    // re-collecting keeps the way of the failed payment.
    test::seed_student({.id = QStringLiteral("00001"), .giro = true});
    test::seed_collection({.day = QDate(2026, 8, 1),
                           .group = 1,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 700}}, .fail_fac = QStringLiteral("01")}}});
    open();
    show_tab(3);
    pick("CBO_GrpID4", QStringLiteral("1:註冊費"));
    pick("CBO_TranDay4", QStringLiteral("115/08/01"));
    w<QCalendarWidget>("CC_TranDay4")->setSelectedDate(QDate(2026, 9, 5));
    EXPECT_EQ(press("cmd_confirm4"),
              (QStringList{QStringLiteral("轉 帳 總 數       1 筆\r\r轉 帳 總 金 額  710 元\r\r臨 櫃 總 數       0 筆\r\r"
                                          "臨 櫃 總 金 額  0 元"),
                           kAdded}));
    // An old snapshot without its Net tiers cannot be collected again.
    sql(QStringLiteral("UPDATE KIV10_Agency SET NetExcdFee = NULL WHERE TranDay = '2026-08-01'"));
    // Another day is needed, because the first run now occupies 5 September and would bring up the
    // overwrite question instead.
    w<QCalendarWidget>("CC_TranDay4")->setSelectedDate(QDate(2026, 9, 6));
    // The refusal is the first and only box, so neither a summary nor a success text appears for a
    // snapshot with an empty tier.
    EXPECT_EQ(press("cmd_confirm4"), QStringList{QStringLiteral("新程式須網路郵局費用,套用日期無此費用")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = '2026-09-06'")), 0);
}

TEST_F(Kiv2200Test, WhileAGenerationRunsNothingElseIsActedOn) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_amount(1, 1, 1, 500);
    open();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    // Runs at the run's first look at pending events, as a click or key queued by the user would.
    bool label_shown = false;
    // Adds up the enabled state of the eight buttons, so 0 afterwards means that all of them were
    // locked during the run.
    int enabled = 0;
    QTimer::singleShot(0, w_.get(), [&] {
        label_shown = w<QLabel>("Label4")->isVisible() && w<QLabel>("Label4")->text() == QStringLiteral("執 行 中, 請 稍 後");
        for (const char* b :
             {"cmd_confirm", "Cmd_confirm2", "cmd_confirm3", "cmd_confirm4", "Cmd_exit", "Cmd_exit2", "Cmd_exit3", "Cmd_exit4"})
            enabled += w<QPushButton>(b)->isEnabled();
        // Tries both ways out, the shortcut and the button. Either would start the menu program,
        // so an empty list of started programs shows that the two were ignored.
        test::key(w_.get(), Qt::Key_E, Qt::AltModifier);
        test::click(w_.get(), QStringLiteral("Cmd_exit"));
    });
    // The attempts to leave must not cut the run short: it still ends with the success text and
    // one agency row.
    EXPECT_EQ(press("cmd_confirm").last(), kAdded);
    EXPECT_TRUE(label_shown);
    EXPECT_EQ(enabled, 0);
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 1);
}

TEST_F(Kiv2200Test, AGroupListThatCannotBeShownEndsTheStart) {
    sql(QStringLiteral("INSERT INTO KIV6_Group (GrpID) VALUES (9)"));  // a group without a name
    open();
    // The reason is followed directly by the code of the place that reports it, so the text has to
    // match to its end.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("繳費群組名稱空白,請先在 1.3 繳費項目資料設定 中輸入AS004")});
    EXPECT_TRUE(dialogs::process_script::exited());
}

TEST_F(Kiv2200Test, AltEReturnsToTheMenu) {
    open();
    show_tab(3);
    alt(Qt::Key_E);
    // Asserted before first() is used, which needs a list that is not empty. Alt+E is pressed on
    // the last tab to show that the shortcut does not depend on the first.
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("Kiv0000P1"), Qt::CaseInsensitive));
}

}  // namespace

// A list that cannot be read while another program holds the file says so, once
// a list and in Chinese, rather than staying empty for a later "date missing".
TEST_F(Kiv2200Test, ListsReadWhileTheFileIsHeldTellTheFault) {
    test::seed_collection({.day = QDate(2026, 8, 1), .group = 1, .payments = {}});
    open();
    show_tab(3);
    // Removes whatever opening the window showed, so that the count of boxes below concerns the
    // list alone.
    dialogs::script::clear_shown();
    {
        // Holds the file exclusively until the end of the block; the final check outside needs it
        // released.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        const QStringList groups = entries("CBO_GrpID4");
        EXPECT_TRUE(groups.isEmpty());
        const QStringList told = dialogs::script::texts();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中"))) << told[0].toStdString();
    }
    // Once the file is free, opening the list again fills it, so a failed read is not remembered
    // and needs no restart of the window.
    EXPECT_EQ(entries("CBO_GrpID4"), QStringList{QStringLiteral("1:註冊費")});
}
