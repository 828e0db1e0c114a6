// A school office reprints the receipts of a collection paid at the counter,
// at ATMs and at stores: it saves the receipt notes, previews the reprint with
// computer serials and prints it, prints item-split receipts of one class, and
// prints blank templates for its stock. The reprinted payments end locked with
// their serials, a transfer and an unpaid payment are left alone, and the
// templates change nothing.

#include "KIV3100F1.h"
#include "KIV3900F1.h"

#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace kiv;

namespace {

const QDate kDay(2024, 9, 1);

QString u(const char* s) { return QString::fromUtf8(s); }

class ReceiptReprintScenario : public test::Scenario {
protected:
    void SetUp() override {
        test::seed_school({{QStringLiteral("Girono"), QStringLiteral("90817263")},
                           {QStringLiteral("GiroName"), u("示範國小代收款專戶")},
                           {QStringLiteral("Flow_abc"), QStringLiteral("R")},
                           {QStringLiteral("Flow_number"), 41}});
        test::seed_group(1, u("註冊費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringList{u("學費"), u("雜費"), u("書籍費")}[i - 1]);
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        // Seats 1-3 of class 1 paid by ways 2, 4 and 6; seat 1 of class 2 by transfer; seat 2 of class 2 not yet.
        const struct {
            int cls, seat;
            const char* way;
            bool paid;
        } payers[] = {{1, 1, "2", true}, {1, 2, "4", true}, {1, 3, "6", true}, {2, 1, "1", true}, {2, 2, "2", false}};
        for (const auto& p : payers) {
            test::StudentSeed s;
            s.id = QStringLiteral("3%1%2").arg(p.cls).arg(p.seat, 3, 10, QLatin1Char('0'));
            s.grade = 3;
            s.cls = p.cls;
            s.seat = p.seat;
            s.name = QStringLiteral("學生%1%2").arg(p.cls).arg(p.seat);
            s.giro = true;
            test::seed_student(s);
            test::PaymentSeed pay;
            pay.id = s.id;
            pay.items = {{1, 2000}, {2, 500}, {3, 300}};
            pay.pre_way = QStringLiteral("2");
            pay.fee = 20;
            pay.paid = p.paid;
            pay.lock = QString();
            pay.more = {{QStringLiteral("PayWay"), QLatin1String(p.way)}};
            c.payments << pay;
        }
        test::seed_collection(c);
    }
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", u("註冊費"));
        test::run_timers();
    }
    // Every row of every table, to see that nothing changed.
    static QStringList everything() {
        QStringList all;
        for (const QString& t : rows(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
            all << t << rows(QStringLiteral("select * from \"%1\"").arg(t));
        return all;
    }
};

}  // namespace

TEST_F(ReceiptReprintScenario, NotesReprintSplitAndTemplates) {
    open<p3900::KIV3900F1>();

    // The notes the receipts carry.
    show_tab(1);
    enter("Txt_Annual", QStringLiteral("113"));
    f<QPlainTextEdit>("Txt_GiroNote")->setPlainText(u("請妥善保存"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{u("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select Annual, GiroNote from KIV2_School")), QStringList{u("113,請妥善保存")});
    show_tab(0);

    // The preview issues the computer serials; the print prints the same ones.
    choose_collection();
    test::click(window.get(), QStringLiteral("Opt_computer"));
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 3);
    EXPECT_EQ(rows(QStringLiteral("select StdID, lock_data, flow_number from KIV8_Payment order by StdID")),
              QStringList({"31001,1,R 00042", "31002,1,R 00043", "31003,1,R 00044", "32001,,", "32002,,"}));
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press_alt(Qt::Key_P), QStringList{u("你 要 顯 示 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 3);
    // (rows() reads texts trimmed: the note's closing carriage return is not shown.)
    EXPECT_EQ(rows(QStringLiteral("select autonum, Memo1 from KIV3500_tmp order by seatno")),
              QStringList({u("R 00042,另收臨櫃手續費 20 元\r請妥善保存"), u("R 00043,請妥善保存"), u("R 00044,請妥善保存")}));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"R,44"});

    // Two of the three items ticked, class 1: split receipts with the serials kept.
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
    EXPECT_EQ(report::print_script::jobs()[1].pages, 3);
    EXPECT_EQ(rows(QStringLiteral("select Seatno, itemname1, itemname15, itemname16, Stotalamt1, Stotalamt2, autonum"
                                  " from KIV3500_tmp order by seatno")),
              QStringList({u("1,學費,雜費,書籍費,2000,800,R 00042"), u("2,學費,雜費,書籍費,2000,800,R 00043"),
                           u("3,學費,雜費,書籍費,2000,800,R 00044")}));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"R,44"});
    leave("Cmd_exit");

    // The itemized template previewed with the account, then printed without it; nothing is written.
    const QStringList before = everything();
    open<p3100::KIV3100F1>();
    f<QRadioButton>("Option8")->click();
    f<QCheckBox>("Chk_Girno")->setChecked(true);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 2);
    const report::Item* digit = report::print_script::previews()[1].pages.value(0).find(QStringLiteral("Label19"));
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->lines.join(QString()), QStringLiteral("9"));
    f<QCheckBox>("Chk_Girno")->setChecked(false);
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    EXPECT_EQ(report::print_script::jobs()[2].document.pages.value(0).find(QStringLiteral("Label19")), nullptr);
    EXPECT_EQ(everything(), before);
    leave("Cmd_exit");
}
