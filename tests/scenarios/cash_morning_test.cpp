// A cash morning at the school office: two parents pay at the desk for
// different fee groups, their receipts are printed with computer serials, one
// payment taken by mistake is cancelled, the payment a write-off import left
// anomalous is written off with its fee and adjustment, and the note printed
// on cash receipts is changed. All through program 4100's window.

#include "KIV4100F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/grid.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <string>

using namespace kiv;

namespace {

const QDate kDay(2024, 9, 1);

class CashMorningScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 9, 3), QTime(9, 0)));
        test::seed_school({{QStringLiteral("CashNote"), QStringLiteral("收據請妥善保存")},
                           {QStringLiteral("Flow_abc"), QStringLiteral("C")},
                           {QStringLiteral("Flow_number"), 41}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("午餐費"));
        const struct {
            const char* id;
            int cls, seat;
            const char* name;
        } kids[] = {{"30101", 1, 1, "王小明"}, {"30102", 1, 2, "李小華"}, {"30201", 2, 1, "陳美美"}, {"30202", 2, 2, "林大同"}};
        for (const auto& k : kids) {
            test::StudentSeed s;
            s.id = QLatin1String(k.id);
            s.grade = 3;
            s.cls = k.cls;
            s.seat = k.seat;
            s.name = QString::fromUtf8(k.name);
            test::seed_student(s);
        }
        auto counter = [](const char* id, int item, qint64 amount) {
            test::PaymentSeed p;
            p.id = QLatin1String(id);
            p.items = {{item, amount}};
            p.pre_way = QStringLiteral("2");
            p.fee = 15;
            return p;
        };
        test::CollectionSeed registration{kDay, 1, false, {}, {}};
        registration.payments << counter("30101", 1, 2000);
        test::PaymentSeed transfer = counter("30102", 1, 2000);
        transfer.pre_way = QStringLiteral("1");
        transfer.fee = 10;
        registration.payments << transfer;
        test::seed_collection(registration);

        test::CollectionSeed lunch{kDay, 2, false, {}, {}};
        lunch.payments << counter("30201", 2, 900);
        // The write-off import found 885 debited for a payment of 900.
        test::PaymentSeed odd = counter("30202", 2, 900);
        odd.more = {{QStringLiteral("Unequal"), true},
                    {QStringLiteral("PayWay"), QStringLiteral("1")},
                    {QStringLiteral("RealAmt"), 885},
                    {QStringLiteral("FailFac"), QStringLiteral("03")},
                    {QStringLiteral("Unusual"), QStringLiteral("1")}};
        lunch.payments << odd;
        test::seed_collection(lunch);
    }

    // A query's rows as one text, so a mismatch prints readably.
    static std::string table(const QString& sql) { return rows(sql).join(QLatin1Char('|')).toStdString(); }
    static std::string lines(const QStringList& l) { return l.join(QLatin1Char('|')).toStdString(); }

    void search(const char* option) {
        show_tab(0);
        f<QRadioButton>(option)->setChecked(true);
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        dialogs::script::queue(dialogs::Answer::Yes);  // the whole school
        press_alt(Qt::Key_Q);
    }
    // The grid row of a student.
    int row_of(ui::CodeGrid* g, const QString& name) {
        for (int r = 0; r < g->grid()->data_rows(); ++r)
            if (g->grid()->text(r, QStringLiteral("StdName")) == name) return r;
        return -1;
    }
    void tick(ui::CodeGrid* g, const QString& name) {
        const int r = row_of(g, name);
        ASSERT_GE(r, 0) << name.toStdString();
        g->set_current(r, 0);
        test::double_click_cell(g, r, 0);
    }
    void print_receipts(const QString& group) {
        show_tab(4);
        pick("CBO_TranDay5", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID5")->refill();
        pick("CBO_GrpID5", group);
        test::run_timers();
        ASSERT_GT(f<QListWidget>("Lst_item5")->count(), 0);
        test::click(window.get(), QStringLiteral("Opt_computer5"));
        dialogs::script::queue(dialogs::Answer::Yes);  // the whole school
        EXPECT_EQ(press_alt(Qt::Key_P), QStringList{QStringLiteral("你 要 印 全 校 名 冊 嗎?")});
    }
};

}  // namespace

TEST_F(CashMorningScenario, CashPaymentsReceiptsCancellationWriteOffAndNote) {
    auto* w = open<p4100::KIV4100F1>();
    // Two parents pay at the desk.
    search("Opt_cash");
    ui::CodeGrid* cash = w->DGRD_student;
    ASSERT_EQ(cash->grid()->data_rows(), 3);
    tick(cash, QStringLiteral("王小明"));
    tick(cash, QStringLiteral("陳美美"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("繳 費 成 功")});
    EXPECT_EQ(cash->grid()->data_rows(), 1);

    // The receipt page lists the collections paid since it opened: the window is opened again.
    w = open<p4100::KIV4100F1>();
    print_receipts(QStringLiteral("註冊費"));
    print_receipts(QStringLiteral("午餐費"));
    EXPECT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(table(QStringLiteral("select Stdname, grade_name, Clsid_name, itemname1, itemamt1, Totalamt, TotamtName, autonum,"
                                   " PayDay, Memo1 from KIV2800_tmp order by Grade, Clsid, Seatno")),
              lines(QStringList{QStringLiteral("陳美美,三,2,午餐費,900,900,玖佰,C 00043,2024-09-03,收據請妥善保存")}));

    // The registration fee was taken by mistake: cancelled.
    search("Opt_cancel_cash");
    ui::CodeGrid* cancel = w->DGRD_student2;
    ASSERT_EQ(cancel->grid()->data_rows(), 2);
    tick(cancel, QStringLiteral("王小明"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{QStringLiteral("取 消 繳 費 成 功")});

    // The anomaly: 900 paid, 885 debited, fee 15 — adjustment 30 balances it.
    search("Opt_nocash");
    ui::CodeGrid* odd = w->DGRD_student3;
    ASSERT_EQ(odd->grid()->data_rows(), 1);
    test::type_cell(odd, 0, 9, QStringLiteral("15"));
    test::grid_key(odd, Qt::Key_Return);
    test::type_cell(odd, 0, 10, QStringLiteral("30"));
    test::grid_key(odd, Qt::Key_Return);
    tick(odd, QStringLiteral("林大同"));
    EXPECT_EQ(press("Cmd_confirm3"), QStringList{QStringLiteral("異 常 銷 帳 成 功")});

    // The note of the cash receipts.
    show_tab(5);
    f<QPlainTextEdit>("Txt_CashNote6")->setPlainText(QStringLiteral("本收據遺失不補發"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
    leave("Cmd_exit6");

    EXPECT_EQ(table(QStringLiteral("select StdID, GrpID, PayStas, Pay_record, PayWay, PayDay, Fee, RealAmt, Unequal,"
                                   " FailFac, Unusual, flow_number from KIV8_Payment order by GrpID, StdID")),
              lines({QStringLiteral("30101,1,0,0,,,15,,0,,,C 00042"), QStringLiteral("30102,1,0,,,,10,,0,,,"),
                     QStringLiteral("30201,2,1,1,3,2024-09-03,0,,0,,,C 00043"), QStringLiteral("30202,2,1,,1,,15,915,0,,,")}));
    EXPECT_EQ(table(QStringLiteral("select GrpID, PayStas from KIV10_Agency order by GrpID")),
              lines(QStringList{QStringLiteral("1,0"), QStringLiteral("2,1")}));
    EXPECT_EQ(table(QStringLiteral("select Flow_abc, Flow_number, CashNote from KIV2_School")),
              lines(QStringList{QStringLiteral("C,43,本收據遺失不補發")}));
}
