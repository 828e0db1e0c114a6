// A school office prints the counter deposit slips of a collection: first all
// items for the whole school with computer serials, previewed and then printed,
// then item-split slips for one class. Every printed payment ends locked with
// its serial, and the school row holds the serial state as issued.

#include "KIV3600F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QImage>
#include <QListWidget>
#include <QRadioButton>

using namespace kiv;

namespace {

const QDate kDay(2024, 9, 1);

class CounterSlipScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(9, 0)));
        QImage seal(60, 60, QImage::Format_RGB32);
        seal.fill(Qt::red);
        root.write(QStringLiteral("pic/seal.png"), QByteArray());
        seal.save(root.file(QStringLiteral("pic/seal.png")));
        test::seed_school({{QStringLiteral("Presidet"), QStringLiteral("王大明")},
                           {QStringLiteral("Treasure"), QStringLiteral("李小華")},
                           {QStringLiteral("Cashier"), QStringLiteral("陳美")},
                           {QStringLiteral("print_select"), QStringLiteral("2")},
                           {QStringLiteral("mast_pic5"), root.file(QStringLiteral("pic/seal.png"))},
                           {QStringLiteral("GiroNote"), QStringLiteral("請於期限內繳費")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringList{"學費", "雜費", "書籍費"}[i - 1]);
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        int n = 0;
        for (int cls = 1; cls <= 2; ++cls)
            for (int seat = 1; seat <= 2; ++seat) {
                test::StudentSeed s;
                s.id = QStringLiteral("1%1%2").arg(cls).arg(seat, 3, 10, QLatin1Char('0'));
                s.grade = 3;
                s.cls = cls;
                s.seat = seat;
                s.name = QStringLiteral("學生%1").arg(++n);
                s.giro = true;
                test::seed_student(s);
                test::PaymentSeed p;
                p.id = s.id;
                p.items = {{1, 2000}, {2, 500}, {3, 300}};
                p.pre_way = QStringLiteral("2");
                p.fee = 20;
                p.lock = QString();
                c.payments << p;
            }
        test::seed_collection(c);
    }
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", QStringLiteral("註冊費"));
        test::run_timers();
    }
};

}  // namespace

TEST_F(CounterSlipScenario, WholeSchoolThenOneClassSplit) {
    open<p3600::KIV3600F1>();
    choose_collection();
    test::click(window.get(), QStringLiteral("Opt_computer"));
    EXPECT_FALSE(f<QLineEdit>("T_abc")->isEnabled());

    // The preview shows a slip per student and already issues the serials.
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 4);

    // The print asks about the whole school, prints the same serials and clears the selection.
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press_alt(Qt::Key_P), QStringList{QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 4);
    EXPECT_TRUE(f<QComboBox>("CBO_TranDay")->currentText().isEmpty());

    // Two of the three items ticked, class 1 only: split slips.
    choose_collection();
    auto* items = f<QListWidget>("Lst_item");
    ASSERT_EQ(items->count(), 3);
    items->item(1)->setCheckState(Qt::Checked);
    items->item(2)->setCheckState(Qt::Checked);
    f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("3"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID2")->setEditText(QStringLiteral("1"));
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].pages, 2);

    EXPECT_EQ(rows(QStringLiteral("select Clsid, Seatno, itemname1, itemname15, itemname16, Stotalamt1, Stotalamt2, autonum"
                                  " from KIV3500_tmp order by seatno")),
              QStringList({"1,1,學費,雜費,書籍費,2000,800,A 00001", "1,2,學費,雜費,書籍費,2000,800,A 00002"}));
    EXPECT_EQ(rows(QStringLiteral("select StdID, lock_data, flow_number from KIV8_Payment order by StdID")),
              QStringList({"11001,1,A 00001", "11002,1,A 00002", "12001,1,A 00003", "12002,1,A 00004"}));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,4"});

    leave("Cmd_exit");
}
