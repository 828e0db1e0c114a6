// A school office prints the receipts of a written-off transfer collection:
// the receipt note typed and stored first, then standard receipts with
// computer serials previewed and printed, itemized receipts for two items
// taken out of the rest, and the standard receipts once more. Every payment
// keeps the serial it got first, and the school row holds the counter.

#include "KIV2800F1.h"

#include "db/database.h"
#include "kiv2800_layouts.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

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
    // A click on the option's button, as the clerk clicks it.
    void choose_option(const char* name) {
        auto* o = f<QRadioButton>(name);
        ASSERT_NE(o, nullptr);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
        ASSERT_TRUE(o->isChecked()) << name;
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
    // same serials, two receipts a row and no filler: three sheets.
    auto* items = f<QListWidget>("Lst_item");
    ASSERT_EQ(items->count(), 4);
    items->item(0)->setCheckState(Qt::Unchecked);
    items->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].pages, 3);
    EXPECT_EQ(rows(QStringLiteral("select Seatno, itemname1, itemname2, itemname15, itemname16, Stotalamt1, Stotalamt2,"
                                  " StotalName2, autonum from KIV2800_tmp where Clsid = 2 order by Seatno")),
              QStringList({QStringLiteral("1,學費,雜費,書籍費,午餐費,2500,1100,壹仟壹佰,A 00011"),
                           QStringLiteral("2,學費,雜費,書籍費,午餐費,2500,1100,壹仟壹佰,A 00012")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp")), QStringList{"5"});

    // The standard receipts again: the same serials, no counter written.
    items->item(0)->setCheckState(Qt::Checked);
    items->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    EXPECT_EQ(serials(), numbered);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,12"});
    EXPECT_EQ(rows(QStringLiteral("select autonum from KIV2800_tmp where Seatno < 500 order by Clsid, Seatno")),
              QStringList({"A 00008", "A 00009", "A 00010", "A 00011", "A 00012"}));

    leave("Cmd_exit");
}

// The office prints two-part receipts on its own stock (the blank forms
// first, then the overlay onto them) and three-part receipts on plain paper
// with the debit date, the school row holding both signatory sets and their
// pictures in pic/.
TEST_F(TransferReceiptScenario, TwoPartStockAndOverlayThenThreePartsWithTheDebitDate) {
    QVariantMap pics;
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"}) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = root.file(QStringLiteral("pic/") + QLatin1String(c) + QStringLiteral(".png"));
        ASSERT_TRUE(img.save(path));
        pics.insert(QLatin1String(c), path);
    }
    pics.insert(QStringLiteral("IsUseSubTitle"), 1);
    pics.insert(QStringLiteral("print_select"), QStringLiteral("3"));
    pics.insert(QStringLiteral("Mast11"), QStringLiteral("董事長"));
    pics.insert(QStringLiteral("Mast11_Name"), QStringLiteral("張三"));
    {
        db::Connection c;
        for (auto it = pics.cbegin(); it != pics.cend(); ++it)
            ASSERT_TRUE(db::exec(c, QStringLiteral("update KIV2_School set %1 = ?").arg(it.key()), {it.value()}).ok)
                << it.key().toStdString();
    }

    open<p2800::KIV2800F1>();
    choose_collection();
    choose_option("Option8");  // 二聯
    choose_option("Option5");  // 套印空白單
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 1);
    choose_option("Option6");  // 套印
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    const report::Document overlay = report::print_script::jobs()[1].document;
    EXPECT_EQ(overlay.pages.size(), 3);  // the filler after the class of three

    // Names and totals where the plain two-part receipt prints them.
    db::Connection c;
    db::Outcome out;
    report::forms::ReceiptContext cx;
    cx.school = db::select(c, QStringLiteral("select * from KIV2_School"), {}, out).value(0);
    cx.tranday_text = QStringLiteral("102/06/20");
    auto plain = p2800::open_receipt(QStringLiteral("Kiv2800R4"), cx);
    ASSERT_TRUE(plain.report) << plain.report.outcome().description.toStdString();
    const report::Document r4 =
        plain.report->run(db::select(c, QStringLiteral("select * from KIV2800_tmp order by Grade, Clsid, Seatno"), {}, out));
    for (const char* field : {"Text4", "Text42", "Text27", "Text64"}) {
        SCOPED_TRACE(field);
        const report::Item* on_stock = overlay.pages[0].find(QLatin1String(field));
        ASSERT_NE(on_stock, nullptr);
        EXPECT_EQ(on_stock->rect, r4.pages[0].find(QLatin1String(field))->rect);
        EXPECT_EQ(on_stock->text(), r4.pages[0].find(QLatin1String(field))->text());
    }
    EXPECT_EQ(overlay.pages[0].find("Text64")->text(), QStringLiteral("3,600"));
    EXPECT_NE(overlay.pages[0].find("Image5"), nullptr);  // the second set's picture on part two

    choose_option("Option9");  // 三聯
    choose_option("Option4");  // 不套印
    f<QCheckBox>("Chk_PayDate")->setChecked(true);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 5);
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    const report::Document three = report::print_script::jobs()[2].document;
    ASSERT_EQ(three.pages.size(), 5);
    for (const report::Page& page : three.pages)
        for (const char* head : {"Text115", "Text116", "Text117"}) {
            ASSERT_NE(page.find(QLatin1String(head)), nullptr) << head;
            EXPECT_EQ(page.find(QLatin1String(head))->text(), QStringLiteral("102 年 6 月 26 日")) << head;
        }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp")), QStringList{"5"});

    leave("Cmd_exit");
}
