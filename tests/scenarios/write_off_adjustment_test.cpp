// A write-off afternoon: the transfers of a collection have come back and the
// office corrects what they showed, through program 2320's window only. One
// seat's transfer was received with a different amount, another seat's failed,
// a third seat holds a student who left and the one who took the seat.

#include "KIV2320F1.h"

#include "app/clock.h"
#include "support/grid.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <QLabel>

using namespace kiv;
using dialogs::Answer;

namespace {

const QDate kDay(2024, 5, 13);
const QDateTime kAfternoon(kDay.addDays(9), QTime(15, 20, 7));
constexpr int kAmount = 7;  // the grid's 金額

class WriteOffAdjustmentScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(kAfternoon);
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_student({.id = QStringLiteral("00011"), .grade = 2, .cls = 3, .seat = 4, .name = QStringLiteral("林志明")});
        test::seed_student({.id = QStringLiteral("00012"), .grade = 2, .cls = 3, .seat = 5, .name = QStringLiteral("張美玲")});
        test::seed_student(
            {.id = QStringLiteral("00013"), .grade = 2, .cls = 3, .seat = 6, .name = QStringLiteral("李文華"), .deleted = true});
        test::seed_student({.id = QStringLiteral("00014"), .grade = 2, .cls = 3, .seat = 6, .name = QStringLiteral("黃建國")});
        test::seed_student({.id = QStringLiteral("00015"), .grade = 2, .cls = 3, .seat = 7, .name = QStringLiteral("吳淑芬")});
        const auto way1 = QStringLiteral("1");
        test::seed_collection(
            {.day = kDay,
             .written_off = true,
             .payments = {
                 // Received 4,510 where 4,600 and the fee of 10 were due.
                 {.id = QStringLiteral("00011"),
                  .items = {{1, 4000}, {2, 600}},
                  .more = {{QStringLiteral("PayWay"), way1},
                           {QStringLiteral("RealAmt"), 4510},
                           {QStringLiteral("Unequal"), true},
                           {QStringLiteral("Unusual"), QStringLiteral("b")}}},
                 {.id = QStringLiteral("00012"), .items = {{1, 4000}, {2, 600}}, .paid = true, .fail_fac = QStringLiteral("01")},
                 {.id = QStringLiteral("00013"), .items = {{1, 3000}}},
                 {.id = QStringLiteral("00014"), .items = {{1, 4000}, {2, 600}}},
                 {.id = QStringLiteral("00015"),
                  .items = {{1, 4000}, {2, 600}},
                  .paid = true,
                  .more = {{QStringLiteral("PayWay"), way1}}}}});
    }

    // Opens a list as the clerk does (it may refill) and picks an entry.
    void choose(const char* combo, const QString& text) {
        auto* c = f<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        c->showPopup();
        c->hidePopup();
        pick(combo, text);
    }
    void find_seat(const QString& seat) {
        show_tab(0);
        choose("CBO_Grade", QStringLiteral("2"));
        choose("CBO_ClsID", QStringLiteral("3"));
        choose("CBO_SeatNo1", seat);
        test::focus(f("CBO_SeatNo1"));
        EXPECT_TRUE(press_alt(Qt::Key_Q).isEmpty()) << "seat " << seat.toStdString();
        EXPECT_EQ(f<QTabWidget>("SSTab1")->currentIndex(), 1);
    }
    ui::CodeGrid* grid() { return f<ui::CodeGrid>("DGRD_student"); }
    QStringList grid_rows() {
        QStringList out;
        for (int r = 0; r < grid()->grid()->data_rows(); ++r)
            out << grid()->grid()->text(r, QStringLiteral("StdName")) + QLatin1Char('/') +
                       grid()->grid()->text(r, QStringLiteral("ItemName")) + QLatin1Char('/') + grid()->grid()->text(r, kAmount);
        return out;
    }
};

}  // namespace

TEST_F(WriteOffAdjustmentScenario, CorrectDeleteAndTotalSeatsOfACollectionBeingWrittenOff) {
    open<p2320::KIV2320F1>();
    choose("CBO_TranDay", QStringLiteral("113/05/13"));
    choose("CBO_GrpID", QStringLiteral("註冊費"));

    // The transfer received 4,510: the 雜費 was 500, not 600.
    find_seat(QStringLiteral("4"));
    EXPECT_EQ(grid_rows(), (QStringList{QStringLiteral("林志明/學費/4000"), QStringLiteral("林志明/雜費/600")}));
    test::click_cell(grid(), 1, 3);
    test::enter_cell(grid(), 1, kAmount, QStringLiteral("500"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存檔成功")});

    // The failed transfer is taken out of the collection.
    find_seat(QStringLiteral("5"));
    EXPECT_EQ(grid_rows(), (QStringList{QStringLiteral("張美玲/學費/4000"), QStringLiteral("張美玲/雜費/600")}));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_del"), (QStringList{QStringLiteral("要 刪 除 此 筆 之 繳 費 資 料"), QStringLiteral("刪 除 成 功")}));
    EXPECT_TRUE(grid_rows().isEmpty());

    // The shared seat: the student who left first, then the one who took the seat.
    find_seat(QStringLiteral("6"));
    EXPECT_EQ(grid_rows(), (QStringList{QStringLiteral("李文華/學費/3000"), QStringLiteral("黃建國/學費/4000"),
                                        QStringLiteral("黃建國/雜費/600")}));
    EXPECT_TRUE(press("Cmd_Total").isEmpty());
    EXPECT_EQ(f<QLabel>("Label11")->text(), QStringLiteral("2"));
    EXPECT_EQ(f<QLabel>("Label14")->text(), QStringLiteral("7600"));
    leave("Cmd_exit2");

    // The corrected transfer is paid and its marks are gone; the fee stays.
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas, PayAmt, Fee, PreWay, coalesce(RealAmt, 'null'), Unusual, Unequal "
                                  "FROM KIV8_Payment WHERE StdID = '00011'")),
              QStringList{QStringLiteral("1,4500,10,1,null,,0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemID, ItemAmt FROM KIV9_PayItem WHERE StdID = '00011' ORDER BY ItemID")),
              (QStringList{QStringLiteral("1,4000"), QStringLiteral("2,500")}));
    // The old rows under one stamp.
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(stdid), TranDay, Grpid, itemid, itemamt, updtime FROM KIV18_Payitem_log "
                                  "ORDER BY itemid")),
              (QStringList{QStringLiteral("00011,2024-05-13,1,1,4000,2024-05-22 15:20:07"),
                           QStringLiteral("00011,2024-05-13,1,2,600,2024-05-22 15:20:07")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(stdid), TranDay, Grpid, PayAmt, Fee, Payway, User_id, updtime "
                                  "FROM KIV17_PayMent_log")),
              QStringList{QStringLiteral("00011,2024-05-13,1,4600,10,1,000001,2024-05-22 15:20:07")});
    // The failed payment and its items are gone; the collection stays, still written off.
    EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT count(*) FROM KIV8_Payment WHERE StdID = '00012') || '/' || "
                                  "(SELECT count(*) FROM KIV9_PayItem WHERE StdID = '00012') || '/' || "
                                  "(SELECT count(*) FROM KIV8_Payment)")),
              QStringList{QStringLiteral("0/0/4")});
    EXPECT_EQ(rows(QStringLiteral("SELECT TranDay, GrpID, PayStas FROM KIV10_Agency")),
              QStringList{QStringLiteral("2024-05-13,1,1")});
}
