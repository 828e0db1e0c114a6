// A school that also collects at convenience stores prints its counter slips
// on pre-printed stock: the store deadline typed, only the receiving account
// asked for, computer serials, a preview and then the print of the whole
// school, then item-split slips of one class. The printer's offsets from the
// installation's settings move every page.

#include "KIV3500F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSettings>

using namespace kiv;

namespace {

// The date combo offers this day in the Republic of China calendar, where the year is the
// Gregorian one minus 1911, so 2024-09-01 is picked below as 113/09/01.
const QDate kDay(2024, 9, 1);

// Seeds one collection of four students, two in each of two classes of grade 3, before the test
// body opens the window.
class OverlaySlipScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(9, 0)));
        {
            // The inner block ends the QSettings object's life here, and its destructor writes
            // pending values to the ini file before the window is opened.
            QSettings ini(root.file(QStringLiteral("exe/kiv.ini")), QSettings::IniFormat);
            // Left and top differ so that swapping the two would fail the later comparison with
            // QPointF(100, 200).
            ini.setValue(QStringLiteral("report/offset_left"), 100);
            ini.setValue(QStringLiteral("report/offset_top"), 200);
        }
        test::seed_school({{QStringLiteral("SchName"), QStringLiteral("示範國小")},
                           {QStringLiteral("GiroName"), QStringLiteral("代收專戶")},
                           {QStringLiteral("Girono"), QStringLiteral("12345678")},
                           {QStringLiteral("unitno"), QStringLiteral("5310")},
                           {QStringLiteral("IsUseCVS"), true},
                           {QStringLiteral("CVSName"), QStringLiteral("示範國小")},
                           {QStringLiteral("GiroNote"), QStringLiteral("請於期限內繳費")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringList{"學費", "雜費", "書籍費"}[i - 1]);
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        // Runs on across both classes, so the names go from 學生1 to 學生4 without repeating.
        int n = 0;
        for (int cls = 1; cls <= 2; ++cls)
            for (int seat = 1; seat <= 2; ++seat) {
                test::StudentSeed s;
                // The seat is padded to three digits: class 2, seat 1 gives 12001. The payment
                // rows are checked by these ids at the end.
                s.id = QStringLiteral("1%1%2").arg(cls).arg(seat, 3, 10, QLatin1Char('0'));
                s.grade = 3;
                s.cls = cls;
                s.seat = seat;
                s.name = QStringLiteral("學生%1").arg(++n);
                s.giro = true;
                test::seed_student(s);
                test::PaymentSeed p;
                p.id = s.id;
                // The split run ticks items 2 and 3, so its expected separate total is 500 + 300 =
                // 800, leaving out the 2000 of item 1.
                p.items = {{1, 2000}, {2, 500}, {3, 300}};
                p.pre_way = QStringLiteral("2");
                p.fee = 20;
                p.lock = QString();
                p.more = {{QStringLiteral("CanUseCVS"), true}, {QStringLiteral("CVSItem"), QStringLiteral("6pa")}};
                c.payments << p;
            }
        test::seed_collection(c);
    }
    // The day is picked before the group list is refilled, and the timers run last so that pending
    // work is done before a caller touches other controls. The test calls this again before the
    // second print.
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", QStringLiteral("註冊費"));
        test::run_timers();
    }
    // A missing item and a blank one both give an empty string, so a comparison with QString()
    // does not prove that the item exists.
    static QString text(const report::Page& page, const char* name) {
        const report::Item* it = page.find(QLatin1String(name));
        return it ? it->lines.join(QString()) : QString();
    }
};

}  // namespace

TEST_F(OverlaySlipScenario, StoreSchoolPrintsItsAccountOnStockThenOneClassSplit) {
    open<p3500::KIV3500F1>();
    choose_collection();
    f<QLineEdit>("Txt_year")->setText(QStringLiteral("113"));
    f<QComboBox>("CBO_mm")->setEditText(QStringLiteral("09"));
    f<QComboBox>("CBO_dd")->setEditText(QStringLiteral("30"));
    test::click(window.get(), QStringLiteral("Chk_giro"));
    test::click(window.get(), QStringLiteral("Opt_computer"));

    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 4);

    // The answer has to be queued before the key press, because the whole-school question comes up
    // while the press is being handled.
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press_alt(Qt::Key_P), QStringList{QStringLiteral("你 要 印 全 校 名 冊 嗎?")});
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    const report::print_script::Job& job = report::print_script::jobs()[0];
    ASSERT_EQ(job.pages, 4);
    EXPECT_EQ(job.offset, QPointF(100, 200));
    for (const report::Page& page : job.document.pages) {
        EXPECT_EQ(text(page, "Label32"), QStringLiteral("12345678"));
        EXPECT_EQ(text(page, "Label114"), QStringLiteral("代收專戶"));
        EXPECT_EQ(text(page, "Label82"), QString());
        EXPECT_EQ(text(page, "Label80"), QStringLiteral("113"));
        // Stops the test here if the item is absent, since the next line dereferences the pointer.
        ASSERT_NE(page.find(QStringLiteral("Text15")), nullptr);
        // The payload joins the typed deadline 113/09/30, cut to 130930, with the seeded CVSItem
        // 6pa in upper case.
        EXPECT_EQ(page.find(QStringLiteral("Text15"))->payload, QStringLiteral("1309306PA"));
    }

    // Two of the three items ticked, class 1 only: split slips on the store stock.
    choose_collection();
    auto* items = f<QListWidget>("Lst_item");
    // Must hold before the rows are ticked, because QListWidget::item returns null for a row out
    // of range.
    ASSERT_EQ(items->count(), 3);
    items->item(1)->setCheckState(Qt::Checked);
    items->item(2)->setCheckState(Qt::Checked);
    // With a grade and a class range from 1 to 1 filled in, the print is expected to raise no
    // question, so no answer is queued.
    f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("3"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID2")->setEditText(QStringLiteral("1"));
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].pages, 2);
    EXPECT_EQ(report::print_script::jobs()[1].document.caption, report::print_script::jobs()[0].document.caption);

    // Class 1 keeps the numbers it already had: the split rows carry A 00001 and A 00002 rather
    // than continuing at A 00005.
    EXPECT_EQ(rows(QStringLiteral("select Clsid, Seatno, itemname1, itemname15, itemname16, Stotalamt2, autonum"
                                  " from KIV3500_tmp order by seatno")),
              QStringList({"1,1,學費,雜費,書籍費,800,A 00001", "1,2,學費,雜費,書籍費,800,A 00002"}));
    EXPECT_EQ(rows(QStringLiteral("select StdID, lock_data, flow_number from KIV8_Payment order by StdID")),
              QStringList({"11001,1,A 00001", "11002,1,A 00002", "12001,1,A 00003", "12002,1,A 00004"}));
    // The counter stays at 4, one per student, although six pages were printed, and the typed
    // deadline is stored as a Gregorian date.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number, Deadline from KIV2_School")), QStringList{"A,4,2024-09-30"});

    leave("Cmd_exit");
}
