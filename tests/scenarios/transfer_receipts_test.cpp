// A school office prints the receipts of a written-off transfer collection:
// the receipt note typed and stored first, then standard receipts with
// computer serials previewed and printed, itemized receipts for two items
// taken out of the rest, and the standard receipts once more. Every payment
// keeps the serial it got first, and the school row holds the counter.

#include "KIV2800F1.h"

#include "report/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QListWidget>
#include <QPlainTextEdit>

using namespace kiv;

namespace {

const QDate kDay(2013, 6, 20);

class TransferReceiptScenario : public test::Scenario {
protected:
    void SetUp() override {
        test::seed_school({{QStringLiteral("Presidet"), QStringLiteral("王大明")},
                           {QStringLiteral("Flow_abc"), QStringLiteral("A")},
                           {QStringLiteral("Flow_number"), 7}});
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int i = 1; i <= 4; ++i) test::seed_item(i, QStringList{"學費", "雜費", "書籍費", "午餐費"}[i - 1]);
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        c.written_off = true;
        for (int cls = 1; cls <= 2; ++cls)
            for (int seat = 1; seat <= 4 - cls; ++seat) {
                test::StudentSeed s;
                s.id = QStringLiteral("3%1%2").arg(cls).arg(seat, 3, 10, QLatin1Char('0'));
                s.grade = 3;
                s.cls = cls;
                s.seat = seat;
                test::seed_student(s);
                test::PaymentSeed p;
                p.id = s.id;
                p.items = {{1, 2000}, {2, 500}, {3, 300}, {4, 800}};
                p.paid = true;
                p.fee = 20;
                p.more = {{QStringLiteral("PayWay"), QStringLiteral("1")}, {QStringLiteral("PayDay"), QDate(2013, 6, 26)}};
                c.payments << p;
            }
        test::seed_collection(c);
    }
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("102/06/20"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", QStringLiteral("註冊費"));
        test::run_timers();
    }
    QStringList serials() { return rows(QStringLiteral("select StdID, flow_number from KIV8_Payment order by StdID")); }
};

}  // namespace

TEST_F(TransferReceiptScenario, NotesThenStandardItemizedAndStandardAgain) {
    open<p2800::KIV2800F1>();

    show_tab(1);
    enter("Txt_Annual", QStringLiteral("102"));
    enter("Txt_PayBasis", QStringLiteral("依教育部函辦理"));
    f<QPlainTextEdit>("Txt_TranNote")->setPlainText(QStringLiteral("本收據請妥善保存"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select Annual, PayBasis, TranNote from KIV2_School")),
              QStringList{QStringLiteral("102,依教育部函辦理,本收據請妥善保存")});
    show_tab(0);

    // Standard receipts with computer serials: the preview already numbers them.
    choose_collection();
    test::click(window.get(), QStringLiteral("Opt_computer"));
    test::click(window.get(), QStringLiteral("Option7"));
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_FALSE(report::print_script::previews_modal()[0]);
    // Three receipts, the filler after the odd class, two receipts: three sheets.
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 3);
    const QStringList numbered = {"31001,A 00008", "31002,A 00009", "31003,A 00010", "32001,A 00011", "32002,A 00012"};
    EXPECT_EQ(serials(), numbered);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,12"});

    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 3);
    EXPECT_EQ(serials(), numbered);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,12"});
    EXPECT_EQ(rows(QStringLiteral("select Seatno, Stdname is null, Totalamt, autonum, Memo1 from KIV2800_tmp"
                                  " where Clsid = 1 order by Seatno")),
              QStringList({QStringLiteral("1,0,3600,A 00008,另收手續費 20 元\r本收據請妥善保存"),
                           QStringLiteral("2,0,3600,A 00009,另收手續費 20 元\r本收據請妥善保存"),
                           QStringLiteral("3,0,3600,A 00010,另收手續費 20 元\r本收據請妥善保存"), QStringLiteral("500,1,,,")}));

    // Two items taken out into the second section: itemized rows with the
    // same serials. Its layout comes with the itemized receipts: the run
    // composes and stops at the layout.
    auto* items = f<QListWidget>("Lst_item");
    ASSERT_EQ(items->count(), 4);
    items->item(0)->setCheckState(Qt::Unchecked);
    items->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(press_alt(Qt::Key_P), QStringList{QStringLiteral("資料庫發生異常")});
    EXPECT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select Seatno, itemname1, itemname2, itemname15, itemname16, Stotalamt1, Stotalamt2,"
                                  " StotalName2, autonum from KIV2800_tmp where Clsid = 2 order by Seatno")),
              QStringList({QStringLiteral("1,學費,雜費,書籍費,午餐費,2500,1100,壹仟壹佰,A 00011"),
                           QStringLiteral("2,學費,雜費,書籍費,午餐費,2500,1100,壹仟壹佰,A 00012")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp")), QStringList{"5"});

    // The standard receipts again: the same serials, no counter written.
    items->item(0)->setCheckState(Qt::Checked);
    items->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(serials(), numbered);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,12"});
    EXPECT_EQ(rows(QStringLiteral("select autonum from KIV2800_tmp where Seatno < 500 order by Clsid, Seatno")),
              QStringList({"A 00008", "A 00009", "A 00010", "A 00011", "A 00012"}));

    leave("Cmd_exit");
}
