/*
 * Drives the KIV4100F1 window through its own widgets and checks what it shows, stores and prints.
 * A test seeds students and payments, opens the window, presses buttons or keys, then reads the
 * boxes shown, the grid, the database tables and the recorded previews. Seeding comes before the
 * search or preview that reads it, and an answer to a question is queued before the click that
 * raises it. The tests cover cash posting and its cancellation, abnormal payments, receipts with
 * running serials, the cash note and the tab keys.
 */
#include "KIV4100F1.h"
#include "support/cash_school.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/window/printing.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p4100;
using namespace kiv::test::cash_school;
using namespace kiv::test;

namespace {

// The Chinese literals are UTF-8 bytes, so they need fromUtf8; QLatin1String, used for the ASCII
// widget names, would turn each byte into a character of its own.
QString u(const char* s) { return QString::fromUtf8(s); }

// Adds this window's seed data and shortcuts to the general program fixture. The helpers act on
// widgets by object name, so a renamed widget must be renamed here too.
class Kiv4100Window : public ProgramTest<KIV4100F1> {
protected:
    void SetUp() override {
        // The base set-up runs first, because the clock and the seeding below build on it.
        ProgramTest::SetUp();
        // The clock is fixed because posting stamps the current day: the cash test expects PayDay
        // to be 2024-03-06.
        app::clock::set(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        // The spaces around the note are deliberate. The editor and the printed memo are both
        // expected to hold the text without them.
        seed_school({{QStringLiteral("CashNote"), u("  現金收據請妥善保存  ")}});
        seed_item(1, u("學費"));
        seed_item(2, u("雜費"));
        seed_group(kGroup, u("註冊費"));
        seed_group(kGroup2, u("午餐費"));
    }
    // Collects the text of the boxes shown since the last clear_shown(). Tests compare the whole
    // list, so an extra box fails them just as a missing one does.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    // Picks the first date in the list. The default is the search page's box; the receipt page has
    // its own, CBO_TranDay5.
    void choose_date(KIV4100F1* w, const char* combo = "CBO_TranDay") {
        find<QComboBox>(w, QLatin1String(combo))->setCurrentIndex(0);
    }
    // Searches with the option given (none: no option set).
    void search(KIV4100F1* w, const char* option = nullptr) {
        if (option) find<QRadioButton>(w, QLatin1String(option))->setChecked(true);
        choose_date(w);
        // A search over the whole school asks first, and the question is answered while the click
        // is being handled, so the Yes has to be waiting already.
        dialogs::script::queue(dialogs::Answer::Yes);
        click(w, QStringLiteral("Cmd_search"));
    }
    ui::CodeGrid* grid(KIV4100F1* w, const char* name) { return find<ui::CodeGrid>(w, QLatin1String(name)); }
    // Toggles the tick of a row: the current cell is moved to column 0 and that cell is
    // double-clicked. Calling it twice on one row therefore leaves the row unticked.
    void tick(ui::CodeGrid* g, int row) {
        g->set_current(row, 0);
        double_click_cell(g, row, 0);
    }
    // Reads columns of one payment, in the order they are named; the names are pasted into the SQL
    // while id and group are bound. Only the first matching row is returned. With no match the
    // list is empty, and value(0).toInt() on it gives 0.
    QVariantList payment(const QString& id, const QString& columns, int group = kGroup) {
        return rows(QStringLiteral("select ") + columns + QStringLiteral(" from KIV8_Payment where StdID = ? and GrpID = ?"),
                    {id, group})
            .value(0);
    }
    // Fills in the receipt page's selection: date first, then the group list is refilled and its
    // first entry taken. Choosing the date alone leaves no group selected, which the
    // refused-selection test relies on. The timers run last, so that callers such as the receipt
    // test can read the item list at once.
    void choose_receipts(KIV4100F1* w) {
        choose_date(w, "CBO_TranDay5");
        auto* g = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID5"));
        g->refill();
        g->setCurrentIndex(0);
        run_timers();
    }
};

}  // namespace

// Two students are seeded: 20001 with a plain payment and a stored "V", 20002 with a payment
// marked Unequal. The abnormal page and the cash page must split them, and the refusals are
// checked before any search has succeeded.
TEST_F(Kiv4100Window, SearchLoadsTheChosenPageWithEveryTickBlank) {
    student(QStringLiteral("20001"), 2, 1, 1, {{QStringLiteral("Check_Box"), QStringLiteral("V")}});
    student(QStringLiteral("20002"), 2, 1, 2);
    cash_collection(kGroup, {due(QStringLiteral("20001"), 500), due(QStringLiteral("20002"), 600,
                                                                    {{QStringLiteral("Unequal"), true},
                                                                     {QStringLiteral("PayWay"), QStringLiteral("2")},
                                                                     {QStringLiteral("RealAmt"), 590}})});
    auto* w = open();
    // No date: refused.
    click(w, QStringLiteral("Cmd_search"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    // "全選" before a search does nothing.
    click(w, QStringLiteral("Command1"));
    EXPECT_EQ(grid(w, "DGRD_student")->grid()->data_rows(), 0);
    // The whole school is asked about; No cancels.
    dialogs::script::clear_shown();
    choose_date(w);
    // After a No the search mode must still be None, which shows that the cancelled search loaded
    // no page.
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_search"));
    EXPECT_EQ(shown(), QStringList{u("你要顯示全校名冊嗎?")});
    EXPECT_EQ(w->search_mode(), Page::None);
    // With no option set the abnormal page is loaded.
    search(w);
    EXPECT_EQ(w->search_mode(), Page::Abnormal);
    EXPECT_EQ(find<QTabWidget>(w, QStringLiteral("SSTab1"))->currentIndex(), 3);
    // The date is shown in the Republic of China calendar, whose year is the Gregorian year less
    // 1911: 2024 becomes 113.
    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("T_TranDay3"))->text(), QStringLiteral("113/03/01"));
    // The cash page: the student's stored "V" is no tick.
    search(w, "Opt_cash");
    ui::CodeGrid* g = grid(w, "DGRD_student");
    // Two payments are due in the group but one row is listed: the Unequal one of 20002 stays off
    // the cash page.
    ASSERT_EQ(g->grid()->data_rows(), 1);
    // A blank tick is stored as one space, not as an empty string.
    EXPECT_EQ(g->grid()->value(0, 0).toString(), QStringLiteral(" "));
    EXPECT_EQ(rows(QStringLiteral("select Str_Grade from KIV7_Student where StdID = '20001'")).value(0).value(0).toString(),
              QStringLiteral("2"));
    // Confirming on the cancellation page after a cash search.
    dialogs::script::clear_shown();
    // The last search was for cash, so the cancellation page has no list of its own to confirm and
    // must ask for a query first.
    click(w, QStringLiteral("Cmd_confirm2"));
    EXPECT_EQ(shown(), QStringList{u("請先查詢,再確認")});
    // A double-click ticks and unticks on 選取 only.
    tick(g, 0);
    EXPECT_EQ(g->grid()->value(0, 0).toString(), QStringLiteral("V"));
    tick(g, 0);
    EXPECT_EQ(g->grid()->value(0, 0).toString(), QStringLiteral(" "));
}

// A single cash payment by keyboard alone: the arrows to its row, Space ticks it as a
// double-click does, Alt+S posts it.
TEST_F(Kiv4100Window, SpaceTicksTheCurrentRowAsADoubleClickDoes) {
    student(QStringLiteral("20001"), 2, 1, 1);
    student(QStringLiteral("20002"), 2, 1, 2);
    cash_collection(kGroup, {due(QStringLiteral("20001"), 500), due(QStringLiteral("20002"), 600)});
    auto* w = open();
    search(w, "Opt_cash");
    ui::CodeGrid* g = grid(w, "DGRD_student");
    ASSERT_EQ(g->grid()->data_rows(), 2);
    g->setFocus(Qt::OtherFocusReason);
    g->set_current(0, 0);
    // Down moves from row 0 to row 1, so the Space that follows must tick 20002 and leave 20001
    // alone.
    key(g, Qt::Key_Down);
    key(g, Qt::Key_Space);
    // text() gives an empty string for a blank tick, where value() would give the single space.
    EXPECT_EQ(g->grid()->text(0, 0), QString());
    EXPECT_EQ(g->grid()->text(1, 0), QStringLiteral("V"));
    key(g, Qt::Key_Space);
    EXPECT_EQ(g->grid()->text(1, 0), QString());
    // Space toggles, and the second press has cleared the tick. This third one sets it again, so
    // that Alt+S has a row to post.
    key(g, Qt::Key_Space);
    dialogs::script::clear_shown();
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("繳 費 成 功")});
    // Both students were listed, but only the ticked one may be posted: 20001 stays at 0 and 20002
    // goes to 1.
    EXPECT_EQ(payment(QStringLiteral("20001"), QStringLiteral("PayStas")).value(0).toInt(), 0);
    EXPECT_EQ(payment(QStringLiteral("20002"), QStringLiteral("PayStas")).value(0).toInt(), 1);
}

// Follows cash payments through a whole cycle: refused with nothing ticked, posted for two groups
// in one go, then one of them cancelled. The two students are in different groups to show that a
// posting is not tied to a single group.
TEST_F(Kiv4100Window, CashPostingOfTwoGroupsAndItsCancellation) {
    student(QStringLiteral("20001"), 2, 1, 1);
    student(QStringLiteral("20002"), 2, 1, 2);
    cash_collection(kGroup, {due(QStringLiteral("20001"), 500)});
    cash_collection(kGroup2, {due(QStringLiteral("20002"), 600)});
    auto* w = open();
    search(w, "Opt_cash");
    ASSERT_EQ(w->search_mode(), Page::Cash);
    // Nothing ticked.
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(shown(), QStringList{u("請點選資料")});
    EXPECT_EQ(payment(QStringLiteral("20001"), QStringLiteral("PayStas")).value(0).toInt(), 0);

    dialogs::script::clear_shown();
    // Command1 ticks all the rows. That alone must not mark the data as changed, unlike the mouse
    // click in the grid at the end of this test.
    click(w, QStringLiteral("Command1"));
    EXPECT_TRUE(w->data_changed() == false);
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("繳 費 成 功")});
    for (auto [id, group] : {std::pair{"20001", kGroup}, std::pair{"20002", kGroup2}}) {
        // The posted state is compared field by field: PayStas 1, PayWay "3", the fixed clock's
        // day as PayDay, and Fee, CanUseCVS and CVSItem reset to 0, 0 and an empty string.
        EXPECT_EQ(
            payment(QLatin1String(id), QStringLiteral("PayStas, Pay_record, PayWay, PayDay, Fee, CanUseCVS, CVSItem"), group),
            (QVariantList{1, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2024-03-06"), 0, 0, QString()}));
        // The group's own row in KIV10_Agency must follow the payment, so it is checked for both
        // groups.
        EXPECT_EQ(rows(QStringLiteral("select PayStas from KIV10_Agency where GrpID = ?"), {group}).value(0).value(0).toInt(), 1);
    }
    // The posted rows left the grid.
    EXPECT_EQ(grid(w, "DGRD_student")->grid()->data_rows(), 0);

    // Cancel one of them.
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(0);
    search(w, "Opt_cancel_cash");
    ui::CodeGrid* g = grid(w, "DGRD_student2");
    ASSERT_EQ(g->grid()->data_rows(), 2);
    tick(g, 0);
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_confirm2"));
    EXPECT_EQ(shown(), QStringList{u("取 消 繳 費 成 功")});
    // Cancelling undoes the posting: PayStas returns to 0, PayWay to NULL rather than an empty
    // string, and Fee from the 0 written by the posting to 10.
    const QVariantList cancelled = payment(QStringLiteral("20001"), QStringLiteral("PayStas, PayWay, Fee"));
    EXPECT_EQ(cancelled.value(0).toInt(), 0);
    EXPECT_TRUE(cancelled.value(1).isNull());
    EXPECT_EQ(cancelled.value(2).toInt(), 10);
    EXPECT_EQ(g->grid()->data_rows(), 1);
    // The row still listed has to come out unticked, or a second confirm would cancel it as well.
    EXPECT_EQ(g->grid()->value(0, 0).toString(), QStringLiteral(" "));
    // A click in the grid counts as a change: leaving asks.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 5)).center());
    dialogs::script::clear_shown();
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit3"));
    EXPECT_EQ(shown(), QStringList{u("資 料 未 儲 存, 你 要 離 開 嗎?")});
    // Leaving would start another program; after a No none may have been started.
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
}

// Covers the two editable columns of the abnormal page, 9 for 手續費 and 10 for 差額調整: how the cursor
// moves between them, what they accept, and the sum that must balance before a row can be posted.
TEST_F(Kiv4100Window, AbnormalGridTakesFeesAndAdjustments) {
    student(QStringLiteral("40001"), 4, 1, 1);
    student(QStringLiteral("40002"), 4, 1, 2);
    // Both payments are due 1000 while RealAmt is 990. The fee and the adjustment entered later
    // have to close that gap.
    const QVariantMap odd{{QStringLiteral("Unequal"), true},
                          {QStringLiteral("PayWay"), QStringLiteral("1")},
                          {QStringLiteral("RealAmt"), 990},
                          {QStringLiteral("FailFac"), QStringLiteral("03")}};
    cash_collection(kGroup, {due(QStringLiteral("40001"), 1000, odd), due(QStringLiteral("40002"), 1000, odd)});
    auto* w = open();
    search(w, "Opt_nocash");
    ui::CodeGrid* g = grid(w, "DGRD_student3");
    ASSERT_EQ(g->grid()->data_rows(), 2);
    // A move into the other columns lands on 手續費.
    g->set_current(0, 4);
    EXPECT_EQ(g->current_column(), 9);
    // The fee takes no minus sign and at most six characters, so "-1234567" must not survive as
    // typed. The adjustment column below does keep its minus.
    type_cell(g, 0, 9, QStringLiteral("-1234567"));
    grid_key(g, Qt::Key_Return);
    EXPECT_EQ(g->grid()->value(0, 9).toString().right(6),
              QStringLiteral("123456").right(g->grid()->value(0, 9).toString().size()));
    EXPECT_LE(g->grid()->value(0, 9).toString().size(), 6);
    EXPECT_FALSE(g->grid()->value(0, 9).toString().contains(QLatin1Char('-')));
    EXPECT_EQ(g->current_column(), 10);
    type_cell(g, 0, 10, QStringLiteral("-5"));
    grid_key(g, Qt::Key_Return);
    EXPECT_TRUE(g->grid()->value(0, 10).toString().endsWith(QStringLiteral("-5")));
    // Enter in column 10 goes on to column 9 of the next row, so the rows can be filled in one
    // after another from the keyboard.
    EXPECT_EQ(g->current_row(), 1);
    EXPECT_EQ(g->current_column(), 9);
    // Enter in 差額調整 on the last row stays there.
    g->set_current(1, 10);
    grid_key(g, Qt::Key_Return);
    EXPECT_EQ(g->current_row(), 1);
    EXPECT_EQ(g->current_column(), 10);

    // The values are set straight in the grid's data, replacing what the typing left. 1000 + 10 is
    // 1010 but 990 + 19 is only 1009, so the first confirm must be refused and the payment left
    // unposted.
    g->grid()->set_value(0, 9, QStringLiteral("10"));
    g->grid()->set_value(0, 10, QStringLiteral("19"));
    tick(g, 0);
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_confirm3"));
    EXPECT_EQ(shown(), QStringList{u("繳 費 金 額 + 手 續 費 必 須 等 於 實 扣 金 額 + 差 額 調 整")});
    EXPECT_EQ(payment(QStringLiteral("40001"), QStringLiteral("PayStas")).value(0).toInt(), 0);
    // Now 990 + 20 equals 1000 + 10. The row is not ticked again: it kept its tick through the
    // refusal, and another double-click would clear it.
    g->grid()->set_value(0, 10, QStringLiteral("20"));
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_confirm3"));
    EXPECT_EQ(shown(), QStringList{u("異 常 銷 帳 成 功")});
    // Posting clears Unequal and FailFac, stores the fee of 10 and raises RealAmt from 990 to the
    // balanced sum, 1010.
    EXPECT_EQ(payment(QStringLiteral("40001"), QStringLiteral("PayStas, Unequal, FailFac, RealAmt, Fee")),
              (QVariantList{1, 0, QString(), 1010, 10}));
    EXPECT_EQ(g->grid()->data_rows(), 1);
}

// Typing "256" must leave "25" and show one box. The name typed beforehand is emptied, because the
// seat and the name are not kept side by side as search terms.
TEST_F(Kiv4100Window, SeatCutsToTwoDigitsAndEmptiesTheName) {
    auto* w = open();
    auto* name = find<QComboBox>(w, QStringLiteral("CBO_StdName"));
    name->setEditText(u("王"));
    auto* seat = find<QComboBox>(w, QStringLiteral("CBO_SeatNo1"));
    type(seat, QStringLiteral("256"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("25"));
    EXPECT_EQ(shown(), QStringList{u("座號必須小於255")});
    EXPECT_TRUE(name->currentText().isEmpty());
}

// Serials are given out at the preview and stored with the payments, and the print that follows
// must reuse them. The counter starts at 99998 so that three receipts run across the change of
// prefix.
TEST_F(Kiv4100Window, ReceiptsPreviewThenPrintWithTheSameSerials) {
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 99998"));
    student(QStringLiteral("60001"), 6, 1, 1);
    student(QStringLiteral("60002"), 6, 1, 2);
    student(QStringLiteral("60003"), 6, 2, 1);
    cash_collection(kGroup,
                    {cash(QStringLiteral("60001"), {{1, 100}, {2, 50}}), cash(QStringLiteral("60002"), {{1, 100}}),
                     cash(QStringLiteral("60003"), {{1, 100}})},
                    {}, true);
    auto* w = open();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(4);
    choose_receipts(w);
    auto* items = find<QListWidget>(w, QStringLiteral("Lst_item5"));
    // The group has two items, since 60001 pays items 1 and 2. The second entry is checked without
    // any click, so items start out selected.
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->item(1)->checkState(), Qt::Checked);
    // 學生識別碼 opens the prefix only; 電腦流水號 neither box.
    click(w, QStringLiteral("Option25"));
    EXPECT_TRUE(find<QLineEdit>(w, QStringLiteral("T_abc5"))->isEnabled());
    EXPECT_FALSE(find<QLineEdit>(w, QStringLiteral("T_NUMBER5"))->isEnabled());
    click(w, QStringLiteral("Opt_computer5"));
    EXPECT_FALSE(find<QLineEdit>(w, QStringLiteral("T_abc5"))->isEnabled());

    click(w, QStringLiteral("Cmd_preprint5"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report::print_script::previews().size(), 1);
    // From A 99998 the next serial is A 99999. The one after that moves the prefix to B and
    // restarts the number at 1, padded to five digits.
    const QList<QVariantList> serials{{QStringLiteral("A 99999")}, {QStringLiteral("B 00001")}, {QStringLiteral("B 00002")}};
    EXPECT_EQ(rows(QStringLiteral("select flow_number from KIV8_Payment order by StdID")), serials);
    // The preview keeps the selection; the print asks about the whole school, prints and clears.
    find<QRadioButton>(w, QStringLiteral("Option65"))->setChecked(true);
    dialogs::script::queue(dialogs::Answer::Yes);
    click(w, QStringLiteral("Cmd_print5"));
    EXPECT_EQ(shown(), QStringList{u("你 要 印 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    // The printed rows, ordered by class and seat, carry the same serials as the payments ordered
    // by student number; the seeded students fall in the same order both ways.
    EXPECT_EQ(rows(QStringLiteral("select autonum from KIV2800_tmp where Seatno <> 500 order by Clsid, Seatno")), serials);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp where Seatno = 500")).value(0).value(0).toInt(), 0);
    // The memo is the seeded note without its outer spaces, followed by a carriage return.
    EXPECT_EQ(rows(QStringLiteral("select Memo1 from KIV2800_tmp")).value(0).value(0).toString(),
              u("現金收據請妥善保存") + QChar(13));
    EXPECT_TRUE(find<QComboBox>(w, QStringLiteral("CBO_TranDay5"))->currentText().isEmpty());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option45"))->isChecked());
    // Three serials were used in all, so the counter stands at B 2. Had the print drawn new ones,
    // it would stand at B 5.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("B"), 2}));
}

// Receipts over a file the office may not write, or one another program holds:
// one press, one box. The prefix typed is not stored after it (that box would tell
// the same fault twice); unhindered, the next press stores it.
TEST_F(Kiv4100Window, AReceiptRunThatFailsOnTheFileShowsOneBox) {
    student(QStringLiteral("60001"), 6, 1, 1);
    cash_collection(kGroup, {cash(QStringLiteral("60001"), {{1, 100}})}, {}, true);
    auto* w = open();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(4);
    choose_receipts(w);
    // Both serial options are run against both faults, four presses in all. The prefix is set anew
    // before each press; setText() works even while Opt_computer5 keeps the field disabled.
    for (const char* serial : {"Opt_computer5", "Option25"}) {
        click(w, QLatin1String(serial));
        for (const Fault f : {Fault::ReadOnly, Fault::Held}) {
            SCOPED_TRACE(std::string(serial) + ", " + fault_name(f));
            find<QLineEdit>(w, QStringLiteral("T_abc5"))->setText(QStringLiteral("QZ"));
            dialogs::script::clear_shown();
            {
                // The fault lasts only for this block. It has ended before the query below reads
                // the prefix back.
                FileFault fault(f);
                click(w, QStringLiteral("Cmd_preprint5"));
            }
            ASSERT_EQ(shown().size(), 1) << shown().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(shown()[0].contains(u("唯讀")) || shown()[0].contains(u("使用中"))) << shown()[0].toStdString();
            EXPECT_TRUE(report::print_script::previews().isEmpty());
            EXPECT_NE(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(),
                      QStringLiteral("QZ"));
        }
    }
    dialogs::script::clear_shown();
    // Option25 and the typed prefix are still in place from the last pass, so the same press now
    // succeeds with no other input.
    click(w, QStringLiteral("Cmd_preprint5"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("QZ"));
}

TEST_F(Kiv4100Window, BlankFormsAndRefusedSelectionsStillStoreThePrefix) {
    student(QStringLiteral("60001"), 6, 1, 1);
    cash_collection(kGroup, {cash(QStringLiteral("60001"), {{1, 100}})}, {}, true);
    // This row marks the work table. Finding it alone and unchanged later proves that the blank
    // forms neither cleared the table nor filled it.
    sql(QStringLiteral("insert into KIV2800_tmp (Grade, Seatno) values (9, 9)"));
    auto* w = open();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(4);
    // No date: refused, and the prefix typed is stored all the same.
    find<QLineEdit>(w, QStringLiteral("T_abc5"))->setText(QStringLiteral("QZ"));
    click(w, QStringLiteral("Cmd_preprint5"));
    EXPECT_EQ(shown(), QStringList{u("收 款 日 期 必 須 輸 入")});
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")).value(0).value(0).toString(), QStringLiteral("QZ"));
    choose_date(w, "CBO_TranDay5");
    dialogs::script::clear_shown();
    click(w, QStringLiteral("Cmd_preprint5"));
    // With the date given, the check moves on to the group, which is still not chosen because only
    // the date was set.
    EXPECT_EQ(shown(), QStringList{u("繳 費 群 組 必 須 選 取")});
    // Blank forms: two to the sheet, nothing checked, the work table untouched.
    dialogs::script::clear_shown();
    find<QRadioButton>(w, QStringLiteral("Option55"))->setChecked(true);
    // The date is taken away on purpose: the same button refused an empty date above, but blank
    // forms must print without one.
    find<QComboBox>(w, QStringLiteral("CBO_TranDay5"))->setCurrentIndex(-1);
    click(w, QStringLiteral("Cmd_preprint5"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv4200R2"));
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select Grade, Seatno from KIV2800_tmp")), (QList<QVariantList>{{9, 9}}));
    // The two-part blank form prints through the shared cash receipt layouts, two to the sheet.
    find<QRadioButton>(w, QStringLiteral("Option85"))->setChecked(true);
    click(w, QStringLiteral("Cmd_preprint5"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report::print_script::previews().size(), 2);
    EXPECT_EQ(report::print_script::previews()[1].name, QStringLiteral("Kiv4200R5"));
    EXPECT_EQ(report::print_script::previews()[1].pages.size(), 1);
}

TEST_F(Kiv4100Window, CashNoteIsHeldTo255BytesAndSaved) {
    auto* w = open();
    auto* note = find<QPlainTextEdit>(w, QStringLiteral("Txt_CashNote6"));
    // Loading trims the seeded spaces. That must not count as an edit, so leaving right away asks
    // nothing and starts one process.
    EXPECT_EQ(note->toPlainText(), u("現金收據請妥善保存"));
    EXPECT_FALSE(w->note_changed());
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(5);
    click(w, QStringLiteral("Cmd_exit6"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(dialogs::process_script::started().size(), 1);

    const struct {
        QString typed;
        int kept;
    } cases[] = {{QString(300, u'a'), 255}, {QString(200, u'中'), 127}, {QStringLiteral("A") + QString(200, u'中'), 128}};
    // The limit counts bytes, with two for a Chinese character, and never splits one. 300 letters
    // are cut to 255; 127 Chinese characters make 254 bytes and a 128th would pass the limit; "A"
    // and 127 of them make exactly 255, which is 128 characters.
    for (const auto& c : cases) {
        note->setPlainText(c.typed);
        EXPECT_EQ(note->toPlainText().size(), c.kept);
    }
    dialogs::script::queue(dialogs::Answer::No);
    click(w, QStringLiteral("Cmd_exit6"));
    EXPECT_EQ(shown(), QStringList{u("修 改 未 存 檔,你 要 離 開 嗎?")});
    dialogs::script::clear_shown();
    // The No kept the window open with the last case's text in the editor, so that is what Alt+S
    // saves on this page.
    key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(shown(), QStringList{u("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select CashNote from KIV2_School")).value(0).value(0).toString(),
              QStringLiteral("A") + QString(127, u'中'));
    EXPECT_FALSE(w->note_changed());
}

TEST_F(Kiv4100Window, TwoAndThreePartReceiptsPrintThroughTheSharedLayouts) {
    sql(QStringLiteral("update KIV2_School set mast1 = ?, mast2 = ?"), {u("校長"), u("會計主任")});
    student(QStringLiteral("60001"), 6, 1, 1);
    student(QStringLiteral("60002"), 6, 1, 2);
    student(QStringLiteral("60003"), 6, 2, 1);
    cash_collection(kGroup,
                    {cash(QStringLiteral("60001"), {{1, 100}}), cash(QStringLiteral("60002"), {{1, 100}}),
                     cash(QStringLiteral("60003"), {{1, 100}})},
                    {}, true);
    auto* w = open();
    find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(4);
    const struct {
        const char *parts, *mode, *layout;
        int pages;
    } cases[] = {{"Option85", "Option65", "Kiv4200R6", 2},
                 {"Option95", "Option45", "Kiv4200R7", 3},
                 {"Option95", "Option65", "Kiv4200R9", 3}};
    int n = 0;
    // The layout depends on two options together: the same Option95 gives Kiv4200R7 with Option45
    // and Kiv4200R9 with Option65. The three receipts fill two pages in the first layout and three
    // in the others.
    for (const auto& c : cases) {
        choose_receipts(w);
        find<QRadioButton>(w, QLatin1String(c.parts))->setChecked(true);
        find<QRadioButton>(w, QLatin1String(c.mode))->setChecked(true);
        click(w, QStringLiteral("Cmd_preprint5"));
        EXPECT_TRUE(shown().isEmpty()) << c.layout;
        // Previews pile up over the passes, so their number must grow by exactly one each time.
        ASSERT_EQ(report::print_script::previews().size(), ++n);
        const report::Document& d = report::print_script::previews().last();
        EXPECT_EQ(d.name, QLatin1String(c.layout));
        EXPECT_EQ(d.pages.size(), c.pages) << c.layout;
    }
    // The three-part titles, from this window's school row: a colon on part one only.
    const report::Document& plain = report::print_script::previews()[1];
    ASSERT_NE(plain.pages[0].find(QStringLiteral("Label30")), nullptr);
    EXPECT_EQ(plain.pages[0].find(QStringLiteral("Label30"))->text(), u("校長:"));
    EXPECT_EQ(plain.pages[0].find(QStringLiteral("Label47"))->text(), u("校長"));
}

// The cash page listed, everything ticked; meanwhile the post office's result file is
// written off by another program. The posting then writes nothing and names the rows.
TEST_F(Kiv4100Window, CashPostingLeavesTheTransfersWrittenOffSinceTheListing) {
    QList<test::PaymentSeed> dues;
    for (int seat = 1; seat <= 5; ++seat) {
        const QString id = QStringLiteral("2000%1").arg(seat);
        // Two students share a name: the box tells them apart by class and seat.
        student(id, 2, 1, seat, seat >= 4 ? QVariantMap{{QStringLiteral("StdName"), u("王小明")}} : QVariantMap{});
        dues << due(id, 500 + seat);
    }
    cash_collection(kGroup, dues);
    auto* w = open();
    search(w, "Opt_cash");
    ASSERT_EQ(grid(w, "DGRD_student")->grid()->data_rows(), 5);
    click(w, QStringLiteral("Command1"));

    // Three of the five ticked rows are paid behind the window's back, while the grid still shows
    // them as due.
    for (const char* id : {"20002", "20004", "20005"})
        sql(QStringLiteral("update KIV8_Payment set PayWay = '1', PayDay = ?, Pay_record = '1', PayStas = 1, FailFac = ''"
                           " where StdID = ? and TranDay = ? and GrpID = ?"),
            {QDate(2024, 3, 5), QString::fromLatin1(id), kDay, kGroup});
    sql(QStringLiteral("update KIV10_Agency set PayStas = 1 where TranDay = ? and GrpID = ?"), {kDay, kGroup});
    // Taken after the outside changes, so that any difference found later can only come from the
    // posting.
    const QByteArray before = database_bytes();
    dialogs::script::clear_shown();
    key(w, Qt::Key_S, Qt::AltModifier);

    EXPECT_EQ(shown(),
              QStringList{app::Ending::changed_since_listed({u("2-1-2 學生20002"), u("2-1-4 王小明"), u("2-1-5 王小明")}).text});
    EXPECT_EQ(database_bytes(), before);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where PayWay = '1' and PayStas = 1")).value(0).value(0), 3);
    // 20001 and 20003 were still unpaid and ticked, yet they are not posted either: one changed
    // row stops the whole posting.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where PayWay = '3'")).value(0).value(0), 0);
}

// After a posting the focus is in the grid; the tab keys still leave it for the next query.
TEST_F(Kiv4100Window, TheTabKeysTurnTheTabsFromInsideTheGrid) {
    student(QStringLiteral("20001"), 2, 1, 1);
    cash_collection(kGroup, {due(QStringLiteral("20001"), 500)});
    auto* w = open();
    search(w, "Opt_cash");
    ui::CodeGrid* g = grid(w, "DGRD_student");
    g->setFocus(Qt::OtherFocusReason);
    g->set_current(0, 0);
    key(g, Qt::Key_Space);
    key(w, Qt::Key_S, Qt::AltModifier);
    auto* tabs = find<QTabWidget>(w, QStringLiteral("SSTab1"));
    const int listed = tabs->currentIndex();
    // The focus may be on the grid or on a widget inside it, and isAncestorOf() is false for the
    // widget itself, so both are tested.
    ASSERT_TRUE(g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int step;
    };
    for (const Case& c :
         {Case{Qt::Key_Tab, Qt::ControlModifier, 1}, Case{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
          Case{Qt::Key_PageDown, Qt::ControlModifier, 1}, Case{Qt::Key_PageUp, Qt::ControlModifier, -1}}) {
        SCOPED_TRACE(int(c.key));
        const int before = tabs->currentIndex();
        // The focus widget is looked up again for each key, because turning the page can move the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        // Adding count() keeps the remainder from going negative: a step back from tab 0 gives
        // count() - 1, the last tab.
        EXPECT_EQ(tabs->currentIndex(), (before + c.step + tabs->count()) % tabs->count());
    }
    // The steps 1, -1, 1 and -1 add up to zero, so the round must end on the tab it began with.
    EXPECT_EQ(tabs->currentIndex(), listed);
    // From the grid straight to the next page: the focus goes with the page shown.
    g->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(g, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_NE(tabs->currentIndex(), listed);
    EXPECT_FALSE(g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g);
}
