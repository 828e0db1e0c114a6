/*
 * Tests the run that turns locked-in payments into slips, without a window: a RunInput and a set
 * of output functions go in, and a RunResult comes out. The run picks a layout, writes one work
 * row per student to KIV3500_tmp, locks the payments, hands out serials and then previews or
 * prints. The tests check the result against the tables the run has touched, above all that a run
 * which fails or is cancelled leaves locks, serials and the school's counter as they were. The
 * deadline check and the layout choice are tested on their own first.
 */
#include "kiv3600_core.h"
#include "dialogs/print_dialog.h"
#include "report/window/printing.h"
#include "support/counter_school.h"

#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kiv;
using namespace kiv::p3600;
using namespace kiv::test::counter_school;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Gives each test a school with a remark and fifteen items, 費1 to 費15. The payers are left to the
// tests, since their number and amounts are what the tests vary.
class Kiv3600Core : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_school({{QStringLiteral("GiroNote"), u("請於期限內繳費")}});
        for (int i = 1; i <= 15; ++i) test::seed_item(i, QStringLiteral("費%1").arg(i));
    }
    // A preview over the whole seeded day and group is the starting point; tests change the fields
    // they are about.
    RunInput input() const {
        RunInput in;
        in.selection.tranday = kDay;
        in.selection.grpid = kGroup;
        in.preview = true;
        return in;
    }
    QList<QVariantMap> select(const QString& sql) {
        db::Connection c;
        return test::select(c, sql);
    }
    int locked() { return select(QStringLiteral("select * from KIV8_Payment where lock_data = '1'")).size(); }
    int slips() { return select(QStringLiteral("select * from KIV3500_tmp")).size(); }
    // As a window's: the printer chosen before the run's transaction, then printed on.
    Output output() {
        Output o;
        // The printer is shared by both functions below, because printing must go to the printer
        // that choose settled on. Shared ownership keeps it alive after this method returns and
        // lets Output be copied.
        auto printer = std::make_shared<report::ChosenPrinter>();
        o.choose = [printer](const QString& name) { return printer->choose(name); };
        o.print = [printer](const report::Document& doc) { return printer->print(doc); };
        // Counts pages, not calls, and adds up over several runs. It writes to the fixture, so an
        // Output must not outlive the test.
        o.preview = [this](const report::Document& doc) { previewed += int(doc.pages.size()); };
        return o;
    }
    test::TempRoot root_;
    test::Scripted script_;
    int previewed = 0;
};

}  // namespace

TEST(Kiv3600Deadline, Checks) {
    const QDate today(2024, 2, 20);
    struct Case {
        const char *y, *m, *d;
        const char* refusal;
        QDate date;
    };
    // Taking today as 2024-02-20: the same day is refused and the next one accepted; 30 February
    // of 2014 (103 + 1911) does not exist; a half-filled date is an error; three empty boxes are
    // no error and give no date.
    const Case cases[] = {
        {"113", "02", "20", "日 期 必 須 大 於 系 統 日 期", {}},
        {"113", "02", "21", "", QDate(2024, 2, 21)},
        {"103", "02", "30", "日 期 輸 入 錯 誤", {}},
        {"113", "02", "", "日 期 輸 入 錯 誤", {}},
        {"", "", "", "", {}},
    };
    for (const Case& c : cases) {
        const DeadlineCheck r = check_deadline({QLatin1String(c.y), QLatin1String(c.m), QLatin1String(c.d)}, today);
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal)) << c.y << "/" << c.m << "/" << c.d;
        // An absent date becomes an invalid QDate, which equals the {} in the table.
        EXPECT_EQ(r.date.value_or(QDate()), c.date);
    }
}

TEST(Kiv3600Layout, ChoiceByTicksAndStores) {
    // The arguments are the items ticked, the items listed and whether stores collect. None or all
    // ticked gives the plain layouts; some but not all, as 2 of 4, gives the split ones.
    EXPECT_EQ(layout_for(0, 4, false), QStringLiteral("Kiv3600R1"));
    EXPECT_EQ(layout_for(4, 4, true), QStringLiteral("Kiv3600R3"));
    EXPECT_EQ(layout_for(2, 4, false), QStringLiteral("Kiv3600R4"));
    EXPECT_EQ(layout_for(2, 4, true), QStringLiteral("Kiv3600R5"));
}

TEST_F(Kiv3600Core, PreviewOfTheExampleStudentLocksItsPayment) {
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}, {2, 1000}});
    test::seed_status(1, u("低收入戶"));
    test::seed_status(2, u("原住民"));
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("20318")}, {QStringLiteral("StsID"), 1}});
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("20318")}, {QStringLiteral("StsID"), 2}});
    RunInput in = input();
    // The identity line is one of the eight memo parts; the student's statuses are joined in it
    // with a comma.
    in.hide_identity = false;
    const RunResult r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3600R1"));
    EXPECT_EQ(previewed, 1);
    const auto rows = select(QStringLiteral("select * from KIV3500_tmp"));
    ASSERT_EQ(rows.size(), 1);
    const QStringList memo = rows[0].value(QStringLiteral("Memo1")).toString().split(QChar(13));
    ASSERT_EQ(memo.size(), 8);
    // The same sixteen digits as in mailid below, in groups of four.
    EXPECT_EQ(memo[3], u("寄款人代號: 7000-0203-1806-1034"));
    // Three amounts must be kept apart. The items make 2000 + 1000 = 3000, this line shows 3010,
    // and the slip's total with the fee of 20 is 3020, both in the barcode and in words.
    EXPECT_EQ(memo[4], u("輸入金額:  3010"));
    EXPECT_EQ(memo[5], u("身分別:低收入戶,原住民"));
    EXPECT_EQ(rows[0].value(QStringLiteral("stdfee")).toString(), u("上列繳款金額已含手續費 20 元"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Totalamt1")).toString(), QStringLiteral("*3020*"));
    EXPECT_EQ(rows[0].value(QStringLiteral("AllTotalName")).toString(), u("參仟零貳拾"));
    EXPECT_EQ(rows[0].value(QStringLiteral("mailid")).toString(), QStringLiteral("*7000020318061034*"));
    // No serial was asked for, so the column holds an empty prefix, the blank and five zeros.
    EXPECT_EQ(rows[0].value(QStringLiteral("autonum")).toString(), QStringLiteral(" 00000"));
    EXPECT_EQ(locked(), 1);
}

TEST_F(Kiv3600Core, NothingFoundAndNoSchool) {
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    RunInput in = input();
    // The payer exists but not in this grade, so the selection comes out empty while the school
    // row is still there. That keeps the two refusals apart.
    in.selection.grade = QStringLiteral("5");
    EXPECT_EQ(run(in, output()).ending.text, kNothingFound);
    db::Connection c;
    test::exec(c, QStringLiteral("delete from KIV2_School"));
    EXPECT_EQ(run(input(), output()).ending.text, kNoSchool);
    EXPECT_EQ(locked(), 0);
}

TEST_F(Kiv3600Core, ComputerSerialsCrossThePrefixAndPrintAgain) {
    {
        db::Connection c;
        test::exec(c, QStringLiteral("update KIV2_School set Flow_abc = 'B', Flow_number = 99997"));
    }
    QList<test::PaymentSeed> payments;
    // Student numbers and seats rise together, so sorting by StdID here and by seat further down
    // gives the same order.
    for (int i = 0; i < 5; ++i) payments << payer(QStringLiteral("2031%1").arg(i), 1, i + 1, {{1, 100}});
    counter_collection(payments);
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    RunResult r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    QStringList serials;
    for (const auto& row : select(QStringLiteral("select flow_number from KIV8_Payment order by StdID")))
        serials << row.value(QStringLiteral("flow_number")).toString();
    // The counter holds the last serial used. From B 99997 the run goes to 99998 and 99999, then
    // moves the prefix to C and starts again at 00001, so the fifth student gets C 00003.
    EXPECT_EQ(serials, (QStringList{"B 99998", "B 99999", "C 00001", "C 00002", "C 00003"}));
    auto school = select(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0);
    EXPECT_EQ(school.value(QStringLiteral("Flow_abc")).toString(), QStringLiteral("C"));
    EXPECT_EQ(school.value(QStringLiteral("Flow_number")).toInt(), 3);
    // The new prefix also goes back in the result, for the caller's box.
    EXPECT_EQ(r.prefix_box, QStringLiteral("C"));
    // A following print shows the same serials and moves no counter.
    in.preview = false;
    // The payments already carry serials. Printing after the preview has to reuse them, or the
    // paper would differ from what was previewed and the counter would rise from 3 to 8.
    r = run(in, output());
    ASSERT_FALSE(r.ending.failed);
    QStringList printed;
    for (const auto& row : select(QStringLiteral("select autonum from KIV3500_tmp order by seatno")))
        printed << row.value(QStringLiteral("autonum")).toString();
    EXPECT_EQ(printed, serials);
    EXPECT_EQ(select(QStringLiteral("select Flow_number from KIV2_School")).value(0).value(QStringLiteral("Flow_number")).toInt(),
              3);
    EXPECT_EQ(report::print_script::jobs().size(), 1);
}

TEST_F(Kiv3600Core, AFailedRunLeavesNothingBehind) {
    QList<test::PaymentSeed> payments;
    for (int i = 0; i < 3; ++i) payments << payer(QStringLiteral("2031%1").arg(i), 1, i + 1, {{1, 100}});
    counter_collection(payments);
    // A typed serial of 13 characters does not fit: the third student fails the run.
    RunInput in = input();
    in.prefix_box = QStringLiteral("ABCDEFG");
    in.number_box = QStringLiteral("99998");
    RunResult r = run(in, output());
    EXPECT_TRUE(r.ending.failed);
    EXPECT_FALSE(r.ending.text.isEmpty());
    // Nothing may remain of students handled before the failing one, neither slips nor locks.
    EXPECT_EQ(slips(), 0);
    EXPECT_EQ(locked(), 0);

    // A missing small seal file, a failing printer, a computer serial run: nothing kept.
    in = input();
    // Starting from a fresh input drops the overlong typed serial, so the failures below have
    // their own causes.
    in.serial_mode = slips::SerialMode::Computer;
    {
        db::Connection c;
        test::exec(c, QStringLiteral("update KIV2_School set mast_pic5 = ?"), {root_.file(QStringLiteral("pic/none.bmp"))});
    }
    r = run(in, output());
    // The message goes on after the fixed words, so its beginning is compared.
    EXPECT_TRUE(r.ending.text.startsWith(kNoSmallSeal));
    {
        db::Connection c;
        // Without the bad path the next run gets past the seal and fails at the printer instead.
        test::exec(c, QStringLiteral("update KIV2_School set mast_pic5 = ''"));
    }
    in.preview = false;
    report::print_script::fail_next(QStringLiteral("no printer"));
    r = run(in, output());
    // The clerk gets the program's own message, not the text the printer gave.
    EXPECT_EQ(r.ending.text, kNoPrinter);
    EXPECT_EQ(locked(), 0);
    EXPECT_EQ(
        select(QStringLiteral("select count(*) as n from KIV8_Payment where flow_number <> ''")).value(0).value("n").toInt(), 0);
    // Serials handed out before the failure are taken back, and the counter stands at its seeded
    // value; otherwise the next run would leave a gap.
    EXPECT_EQ(select(QStringLiteral("select Flow_number from KIV2_School")).value(0).value(QStringLiteral("Flow_number")).toInt(),
              0);
    EXPECT_EQ(previewed, 0);
}

// The slip print runs share their last step: a clerk who cancels the print
// dialog gets no box and nothing is kept as printed; a printer that will not
// start is told; an accepted dialog prints and keeps the locks and serials.
TEST_F(Kiv3600Core, ACancelledPrintDialogEndsSilentlyAndKeepsNothing) {
    struct Case {
        const char* name;
        bool installed, accept;
        const char* fail;  // the printer's own error; "" none
        bool kept;
        QString text;
    };
    // The order matters: the accepted case stands last because its lock and serial stay in the
    // database, while the first two must leave none.
    const Case cases[] = {
        {"dialog cancelled", false, false, "", false, QString()},
        {"printer will not start", true, false, "The printer cannot start: P", false, kNoPrinter},
        {"dialog accepted", false, true, "", true, QString()},
    };
    counter_collection({payer(QStringLiteral("20310"), 1, 1, {{1, 100}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::printer_script::set_installed(c.installed);
        // A dialog is expected only when no printer is installed; with one installed the run goes
        // to it directly.
        if (!c.installed) report::print_script::queue_dialog(c.accept);
        if (*c.fail) report::print_script::fail_next(QString::fromUtf8(c.fail));
        // The job list lasts through the loop, so the count is compared with the one before this
        // run.
        const qsizetype jobs = report::print_script::jobs().size();
        RunInput in = input();
        in.preview = false;
        in.serial_mode = slips::SerialMode::Computer;
        const RunResult r = run(in, output());
        // A cancelled dialog counts as failed, which undoes the run, but it has no text and so
        // shows no box.
        EXPECT_EQ(r.ending.failed, !c.kept);
        EXPECT_EQ(r.ending.shows(), !c.text.isEmpty());
        EXPECT_EQ(r.ending.text, c.text);
        EXPECT_EQ(locked(), c.kept ? 1 : 0);
        EXPECT_EQ(
            select(QStringLiteral("select count(*) as n from KIV8_Payment where flow_number <> ''")).value(0).value("n").toInt(),
            c.kept ? 1 : 0);
        EXPECT_EQ(report::print_script::jobs().size(), jobs + (c.kept ? 1 : 0));
    }
}

TEST_F(Kiv3600Core, SplitSlipsFillTwoBandsAndChooseTheSplitLayouts) {
    counter_payer(QStringLiteral("20318"), 1, 18, {{2, 100}, {5, 200}, {7, 400}, {9, 800}});
    RunInput in = input();
    in.listed_items = {2, 5, 7, 9};
    // Ticked items go to the second band, whose names start at itemname15, and the rest to the
    // first, in order. So 2 and 7 make 100 + 400 = 500, and 5 and 9 make 200 + 800 = 1000.
    in.ticked_items = {5, 9};
    RunResult r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3600R4"));
    auto row = select(QStringLiteral("select * from KIV3500_tmp")).value(0);
    EXPECT_EQ(row.value(QStringLiteral("itemname1")).toString(), u("費2"));
    EXPECT_EQ(row.value(QStringLiteral("itemname2")).toString(), u("費7"));
    EXPECT_EQ(row.value(QStringLiteral("itemname15")).toString(), u("費5"));
    EXPECT_EQ(row.value(QStringLiteral("itemname16")).toString(), u("費9"));
    EXPECT_EQ(row.value(QStringLiteral("Stotalamt1")).toInt(), 500);
    EXPECT_EQ(row.value(QStringLiteral("Stotalamt2")).toInt(), 1000);
    // The same ticks with store collection give the split layout for stores.
    in.use_cvs = true;
    EXPECT_EQ(run(in, output()).layout, QStringLiteral("Kiv3600R5"));
}

TEST_F(Kiv3600Core, FifteenTickedItemsStopTheRun) {
    QList<QPair<int, qint64>> items;
    RunInput in = input();
    for (int i = 1; i <= 15; ++i) {
        items << qMakePair(i, qint64(10));
        in.listed_items << i;
        in.ticked_items << i;
    }
    in.listed_items << 99;  // one entry more, so the ticks are some, not all
    counter_payer(QStringLiteral("20318"), 1, 18, items);
    const RunResult r = run(in, output());
    // Fifteen ticked out of sixteen listed is a split slip, and the run refuses that many in the
    // ticked band rather than dropping one. It must stop without slips or locks.
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(slips(), 0);
    EXPECT_EQ(locked(), 0);
}

// A statement the database refuses is told by its reason: no statement text in the box.
TEST_F(Kiv3600Core, AFailedWriteIsToldWithoutItsStatement) {
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    const struct {
        const char* what;
        const char* trigger;
    } cases[] = {
        {"emptying the slips", "CREATE TRIGGER refuse BEFORE DELETE ON KIV3500_tmp BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"writing a slip", "CREATE TRIGGER refuse BEFORE INSERT ON KIV3500_tmp BEGIN SELECT RAISE(ABORT, 'refused'); END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::Connection con;
            // The row has to be there before the trigger. A row trigger fires for rows actually
            // deleted, so on an empty table the DELETE would pass; and the second trigger would
            // refuse this insert.
            ASSERT_TRUE(db::exec(con, QStringLiteral("insert into KIV3500_tmp (grade) values (9)")).ok);
            ASSERT_TRUE(db::exec(con, QString::fromLatin1(c.trigger)).ok);
        }
        const RunResult r = run(input(), output());
        EXPECT_TRUE(r.ending.failed);
        // Neither the table's name nor the SQL verb may reach the clerk, in upper or lower case.
        EXPECT_FALSE(r.ending.text.contains(QStringLiteral("KIV3500_tmp"), Qt::CaseInsensitive)) << r.ending.text.toStdString();
        EXPECT_FALSE(r.ending.text.contains(QStringLiteral("insert"), Qt::CaseInsensitive)) << r.ending.text.toStdString();
        EXPECT_EQ(locked(), 0);
        db::Connection con;
        // The trigger goes first, since the one on DELETE would refuse the clean-up that follows.
        // Dropping it also frees its name for the next case.
        ASSERT_TRUE(db::exec(con, QStringLiteral("DROP TRIGGER refuse")).ok);
        ASSERT_TRUE(db::exec(con, QStringLiteral("delete from KIV3500_tmp")).ok);
    }
}
