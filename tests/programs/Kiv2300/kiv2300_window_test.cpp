// The fee adjustment window driven as the clerk uses it: list, change by batch
// and in the grid, total and save.
#include "KIV2300F1.h"

#include "app/ending.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/fault_sweep.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/item_listing_test.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// GoogleTest finds this overload through the namespace QString itself lives in, the global one, so
// a failed comparison prints readable text instead of raw bytes. Moved into the anonymous
// namespace below, it would no longer be found that way.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::p2300::KIV2300F1;

namespace {

// The window shows dates in the Minguo calendar, whose year is the Western one less 1911: 2026
// becomes 115, hence the text 115/09/01 that the tests pick.
const QDate kDay(2026, 9, 1);

// The seed gives five item rows in three payments: student 00001 and student 00002 in group 1 with
// 1000 and 300 each, then 00001 in group 2 with 300. Tests address the grid by that order, with
// the amount in column 7.
class Kiv2300Test : public test::ItemListingTest<KIV2300F1> {
protected:
    // The base set-up has to run first, as the seeds write into the database it prepares. The
    // window is not opened here, so a test can still change or lock the file before calling
    // open().
    void SetUp() override {
        ItemListingTest::SetUp();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_student({.id = QStringLiteral("00001")});
        test::seed_student({.id = QStringLiteral("00002"), .seat = 2});
        test::seed_collection({.day = kDay,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}, {2, 300}}},
                                            {.id = QStringLiteral("00002"), .items = {{1, 1000}, {2, 300}}}}});
        // Item 2 occurs in group 2 as well as in group 1, so a batch change aimed at one group can
        // be seen to leave the other alone.
        test::seed_collection({.day = kDay, .group = 2, .payments = {{.id = QStringLiteral("00001"), .items = {{2, 300}}}}});
    }
    // The lunch collection listed: one payment's one item, 300.
    void list_lunch() {
        open();
        pick("CBO_TranDay", QStringLiteral("115/09/01"));
        pick("CBO_GrpID", QStringLiteral("午餐費"));
        // The answer is queued before the press because the search puts its whole-school question
        // while the press is still running.
        dialogs::script::queue(Answer::Yes);
        press("Cmd_Search");
    }
};

}  // namespace

TEST_F(Kiv2300Test, BatchUpdateGridCorrectionTotalsAndSave) {
    open();
    // Nothing is queued here: without a date the search stops at its message before it gets to the
    // whole-school question.
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("收款日期必須輸入")});
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    ASSERT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("1000"), QStringLiteral("300"), QStringLiteral("1000"),
                                      QStringLiteral("300"), QStringLiteral("300")}));

    // "%" is the code of the left arrow: typed, it is no amount.
    test::focus(w("Txt_Itemamt"));
    test::type_keys(w("Txt_Itemamt"), QStringLiteral("%"));
    EXPECT_EQ(w<QLineEdit>("Txt_Itemamt")->text(), QString());

    // Group and item together pick rows 1 and 3. Row 4 is the same item in the other group and
    // must keep its 300.
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    pick("CBO_Itemid", QStringLiteral("雜費"));
    w<QLineEdit>("Txt_Itemamt")->setText(QStringLiteral("-100"));
    EXPECT_TRUE(press("Cmd_updateamt").isEmpty());
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("1000"), QStringLiteral("-100"), QStringLiteral("1000"),
                                      QStringLiteral("-100"), QStringLiteral("300")}));
    EXPECT_TRUE(w_->modified());

    press("Cmd_Total");
    // Three counts the payments, not the five item rows or the two students. The sum is 1000 - 100
    // + 1000 - 100 + 300 = 2100, so negative amounts are subtracted.
    EXPECT_EQ(w<QLabel>("Label11")->text(), QStringLiteral("3"));
    EXPECT_EQ(w<QLabel>("Label14")->text(), QStringLiteral("2100"));
    EXPECT_TRUE(w<QLabel>("Label14")->isVisible());
    // KIV_SHOT=folder keeps a picture of the tab as the clerk sees it.
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv2300_adjust.png"));

    // A single cell is corrected on top of the batch change, so one save has to carry both kinds
    // of edit.
    test::enter_cell(grid(), 0, 7, QStringLiteral("1200"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
    EXPECT_FALSE(w_->modified());
    // The save recomputes each payment from its items: 1200 - 100 = 1100, 1000 - 100 = 900, and
    // 300 as before. The fee of 10 stays in its own column and is not part of PayAmt.
    EXPECT_EQ(
        rows_of(QStringLiteral("SELECT trim(StdID), GrpID, PayAmt, Fee FROM KIV8_Payment ORDER BY GrpID, StdID")),
        (QStringList{QStringLiteral("00001,1,1100,10"), QStringLiteral("00002,1,900,10"), QStringLiteral("00001,2,300,10")}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE GrpID = 1 ORDER BY StdID, ItemID")),
              (QStringList{QStringLiteral("1200"), QStringLiteral("-100"), QStringLiteral("1000"), QStringLiteral("-100")}));
}

TEST_F(Kiv2300Test, ATotalOfZeroRefusesAndKeepsTheEdits) {
    list_lunch();
    ASSERT_EQ(amounts(), QStringList{QStringLiteral("300")});
    // The payment has this one item, so a 0 here brings its whole total to 0, which the save
    // refuses.
    test::enter_cell(grid(), 0, 7, QStringLiteral("0"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("1年1班1號\r 繳費總金額必須大於零,才能存檔")});
    // The grid still holds the typed 0 while the table holds 300: a refusal neither writes nor
    // throws the clerk's work away.
    EXPECT_EQ(amounts(), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE GrpID = 2")), QStringList{QStringLiteral("300")});
    // A mere click in the grid counts as a change.
    test::click_cell(grid(), 0, 7);
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_exit2"), QStringList{QStringLiteral("資料已修改未儲存,你要離開嗎?")});
}

// Another program regenerates the listed payment with the same values meanwhile:
// its item rows are new, so the save is refused whole, and the box names the student.
TEST_F(Kiv2300Test, ASaveOverItemRowsRegeneratedMeanwhileNamesTheStudent) {
    list_lunch();
    ASSERT_EQ(amounts(), QStringList{QStringLiteral("300")});
    // Rows of another collection are written meanwhile too, so the regenerated row's rowid is a new one.
    sql(QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('00002', ?, 1, 3, 5)"),
        {kDay.addDays(1)});
    // SQLite normally gives a new row the highest rowid plus one. Deleting the last row and
    // inserting it again at once would return the same number, which is why the other collection's
    // row goes in before this.
    sql(QStringLiteral("DELETE FROM KIV9_PayItem WHERE GrpID = 2"));
    sql(QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES ('00001', ?, 2, 2, 300)"),
        {kDay});
    test::enter_cell(grid(), 0, 7, QStringLiteral("350"));
    // Builds the student's label as grade-class-seat and name, the form handed to the expected
    // message below.
    const QStringList student =
        rows_of(QStringLiteral("SELECT Grade || '-' || ClsID || '-' || SeatNo || ' ' || StdName FROM KIV7_Student "
                               "WHERE StdID = '00001'"));
    ASSERT_EQ(student.size(), 1);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{app::Ending::changed_since_listed(student).text});
    // Payment and item are both read back, since a save stopped halfway could leave a total that
    // no longer matches its items.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT PayAmt FROM KIV8_Payment WHERE GrpID = 2")), QStringList{QStringLiteral("300")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE GrpID = 2")), QStringList{QStringLiteral("300")});
}

TEST_F(Kiv2300Test, AltSSavesFromTheQueryTabToo) {
    list_lunch();
    test::enter_cell(grid(), 0, 7, QStringLiteral("350"));
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    // Focus is put on a box of the query tab, so the key press starts there and has to reach the
    // save from outside the grid's tab.
    test::focus(w("CBO_Grade"));
    // Listing has already shown its whole-school question; clearing it leaves the save's own
    // message alone in the list.
    dialogs::script::clear_shown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("存檔成功")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT PayAmt FROM KIV8_Payment WHERE GrpID = 2")), QStringList{QStringLiteral("350")});
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
}

TEST_F(Kiv2300Test, AFaultOfTheFileEndsTheSaveWholeAndIsTold) {
    // The save only rewrites rows in place and needs no new pages: a full disk does not reach it.
    for (const test::Fault f : {test::Fault::ReadOnly, test::Fault::Held}) {
        SCOPED_TRACE(test::fault_name(f));
        open();
        pick("CBO_TranDay", QStringLiteral("115/09/01"));
        dialogs::script::queue(Answer::Yes);
        press("Cmd_Search");
        ASSERT_EQ(grid()->grid()->data_rows(), 5);
        // The two edits fall into different payments, rows 0 and 2, so a save that stopped after
        // the first payment would be noticed.
        test::enter_cell(grid(), 0, 7, QStringLiteral("1200"));
        test::enter_cell(grid(), 2, 7, QStringLiteral("900"));
        test::expect_stopped_whole(f, [this] { press("Cmd_confirm"); });
        // The window is destroyed here so that the next fault starts with a newly opened one and
        // its own listing.
        w_.reset();
    }
}

TEST_F(Kiv2300Test, OpeningWhileTheFileIsHeldSaysTheDatesWereNotRead) {
    {
        // The lock lasts for this block alone: it is in place while the window reads its dates and
        // gone before the checks.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    const QStringList shown = dialogs::script::texts();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中"))) << shown.first().toStdString();
    EXPECT_EQ(w<QComboBox>("CBO_TranDay")->count(), 0);
}
