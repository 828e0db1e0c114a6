// A cash receipt afternoon: the office stores the note printed on cash
// receipts, previews one-part receipts with computer serials and prints them,
// prints two-part receipts of a few items only, prints three-part blank forms
// for the stock and then three-part receipts onto it. All through program
// 4200's window, on posted cash payments of three classes of 3, 2 and 5.

#include "KIV4200F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace kiv;

namespace {

// Seeds ten paid cash payments, drives one window through runs of different forms, and after them
// checks the recorded previews and print jobs, the work table KIV2800_tmp and the serial counter
// in KIV2_School. State carries from step to step: the note saved first must turn up on the
// receipts, the serials given by the preview must survive the later runs, and the job list grows
// by one with every print. The steps therefore can't be reordered or cut without changing the
// counts that follow.
const QDate kDay(2024, 9, 1);

class CashReceiptRunScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 9, 3), QTime(14, 0)));
        // Flow_number is the last serial used, so ten receipts run over the end of the five
        // digits: C 99998, C 99999, then D 00001 to D 00008. The letter moves on and 00000 is
        // skipped.
        test::seed_school({{QStringLiteral("SchName"), QStringLiteral("測試國小")},
                           {QStringLiteral("Flow_abc"), QStringLiteral("C")},
                           {QStringLiteral("Flow_number"), 99997},
                           {QStringLiteral("mast1"), QStringLiteral("校長")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringLiteral("費用%1").arg(i));
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        c.written_off = true;
        // Two odd classes and an even one: the odd ones leave half a page open when receipts print
        // two to a page.
        const int sizes[] = {3, 2, 5};
        for (int cls = 1; cls <= 3; ++cls)
            for (int seat = 1; seat <= sizes[cls - 1]; ++seat) {
                test::StudentSeed s;
                // The seat is padded to three digits, so class 1 seat 1 becomes 41001 and class 3
                // seat 5 becomes 43005. Ordering by StdID thus follows class and seat.
                s.id = QStringLiteral("4%1%2").arg(cls).arg(seat, 3, 10, QLatin1Char('0'));
                s.grade = 4;
                s.cls = cls;
                s.seat = seat;
                s.name = QStringLiteral("學生%1%2").arg(cls).arg(seat);
                test::seed_student(s);
                test::PaymentSeed p;
                p.id = s.id;
                p.items = {{1, 1000}, {2, 300}, {3, 20}};
                p.pre_way = QStringLiteral("2");
                p.paid = true;
                // PayWay 3 with a PayDay is also what the cash morning scenario expects after a
                // payment taken at the desk.
                p.more = {{QStringLiteral("PayWay"), QStringLiteral("3")}, {QStringLiteral("PayDay"), kDay}};
                c.payments << p;
            }
        test::seed_collection(c);
    }
    // The window shows years of the Republic of China calendar: 2024 - 1911 = 113. The group list
    // is refilled after the day is picked, and index 0 is the one group seeded for that day.
    // Pending timers run before the caller goes on to the options.
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        auto* g = f<ui::RefillComboBox>("CBO_GrpID");
        g->refill();
        g->setCurrentIndex(0);
        test::run_timers();
    }
    void option(const char* name) { test::click(window.get(), QLatin1String(name)); }
    // Sorting by Seatno puts a filler row, which has seat 500, behind the real seats of its class.
    QStringList seats() { return rows(QStringLiteral("select Clsid, Seatno from KIV2800_tmp order by Grade, Clsid, Seatno")); }
    QStringList serials() { return rows(QStringLiteral("select StdID, flow_number from KIV8_Payment order by StdID")); }
};

}  // namespace

TEST_F(CashReceiptRunScenario, NoteOnePartTwoPartAndThreePartRuns) {
    open<p4200::KIV4200F1>();

    // The note, stored before any run.
    show_tab(1);
    f<QPlainTextEdit>("Txt_CashNote")->setPlainText(QStringLiteral("收訖請保存"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});

    // One part with computer serials: a preview, then the print with the same serials.
    show_tab(0);
    choose_collection();
    option("Opt_computer");
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv4200R1"));
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 6);  // (3 + 1) / 2 + 2 / 2 + (5 + 1) / 2
    // Class 1 has three receipts, so a filler with seat 500 completes its second page and class 2
    // starts on a fresh one. Class 3 is odd too but comes last and gets no filler: 10 receipts + 1
    // filler = 11 rows.
    EXPECT_EQ(seats(), (QStringList{"1,1", "1,2", "1,3", "1,500", "2,1", "2,2", "3,1", "3,2", "3,3", "3,4", "3,5"}));
    // Kept before the print, as the later checks compare against the serials the preview stored.
    const QStringList previewed = serials();
    EXPECT_EQ(previewed.first(), QStringLiteral("41001,C 99998"));
    EXPECT_EQ(previewed.last(), QStringLiteral("43005,D 00008"));
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{QStringLiteral("D,8")});
    dialogs::script::queue(dialogs::Answer::Yes, QStringLiteral("你 要 印 全 校 名 冊 嗎?"));
    EXPECT_EQ(press("Cmd_print"), QStringList{QStringLiteral("你 要 印 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 6);
    EXPECT_EQ(serials(), previewed);
    // The note reaches the work table with a carriage return at its end; the comparison is exact,
    // so the \r belongs to the expected value.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp where Seatno < 500 and Memo1 = ?"),
                   {QStringLiteral("收訖請保存\r")}),
              QStringList{QStringLiteral("10")});
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{QStringLiteral("D,8")});

    // Two parts, two items unticked: the third alone prints.
    choose_collection();
    option("Option8");
    auto* items = f<QListWidget>("Lst_item");
    ASSERT_EQ(items->count(), 3);
    items->item(0)->setCheckState(Qt::Unchecked);
    items->item(1)->setCheckState(Qt::Unchecked);
    dialogs::script::queue(dialogs::Answer::Yes);
    press("Cmd_print");
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].document.name, QStringLiteral("Kiv4200R4"));
    EXPECT_EQ(report::print_script::jobs()[1].pages, 6);
    // The remaining item moves up into the first item slot and the total shrinks from 1320 to 20.
    // One distinct row means that all ten receipts agree.
    EXPECT_EQ(rows(QStringLiteral("select distinct itemname1, Totalamt from KIV2800_tmp where Seatno < 500")),
              QStringList{QStringLiteral("費用3,20")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp where Seatno = 500")), QStringList{QStringLiteral("1")});

    // Three-part blank forms, without a date: two forms, nothing else touched.
    option("Option9");
    option("Option5");
    EXPECT_TRUE(press("Cmd_print").isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    EXPECT_EQ(report::print_script::jobs()[2].document.name, QStringLiteral("Kiv4200R8"));
    EXPECT_EQ(report::print_script::jobs()[2].pages, 2);
    // Still the 10 receipts and 1 filler of the run before, which shows that blank forms leave the
    // work table alone.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp")), QStringList{QStringLiteral("11")});

    // Three-part receipts onto the stock: one a page, no filler, the stored serials.
    choose_collection();
    option("Option6");
    dialogs::script::queue(dialogs::Answer::Yes);
    press("Cmd_print");
    ASSERT_EQ(report::print_script::jobs().size(), 4);
    EXPECT_EQ(report::print_script::jobs()[3].document.name, QStringLiteral("Kiv4200R9"));
    // One receipt to a page needs no filler, so ten payments give ten pages.
    EXPECT_EQ(report::print_script::jobs()[3].pages, 10);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp where Seatno = 500")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(serials(), previewed);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number, CashNote from KIV2_School")),
              QStringList{QStringLiteral("D,8,收訖請保存")});
    leave("Cmd_exit");
}
