/*
 * Runs the slip program's core without a window and checks what it leaves behind. The fixture
 * seeds a school and its items, and the database tests add payers, adjust the school row with SQL
 * and call run() with an input and two output callbacks. Results are then read from the returned
 * ending and layout, from the payment, school and slip tables, and from the previewed pages or
 * recorded print jobs. Two plain tests cover the choice of template and the blanking of the print
 * row. The fault tests show that a failing run hands over no page.
 */
#include "kiv3500_core.h"
#include "report/window/printing.h"
#include "support/counter_school.h"

#include "support/file_faults.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p3500;
using namespace kiv::test::counter_school;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class Kiv3500Core : public ::testing::Test {
protected:
    // Items 1 to 15 exist for the tests here, but no payer does: each test adds its own before
    // calling run().
    void SetUp() override {
        test::seed_school({{QStringLiteral("GiroNote"), u("請於期限內繳費")}});
        for (int i = 1; i <= 15; ++i) test::seed_item(i, QStringLiteral("費%1").arg(i));
    }
    // Preview is the default; a test that wants paper sets preview to false on its copy. Tests
    // that number slips also set serial_mode themselves.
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
    // ASSERT_TRUE returns from this helper only, so after a failed statement the calling test
    // carries on, already marked as failed.
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, sql, params));
    }
    int locked() { return select(QStringLiteral("select * from KIV8_Payment where lock_data = '1'")).size(); }
    // Returns the first row without an ordering, so it suits runs with a single payer. An empty
    // table gives an empty map.
    QVariantMap slip_row() { return select(QStringLiteral("select * from KIV3500_tmp")).value(0); }
    // Printing goes through the scripted printer, where it can be counted or made to fail;
    // previews are appended to pages. The preview callback holds this, so the Output must not
    // outlive the fixture.
    Output output() {
        Output o;
        o.print = [](const report::Document& doc) {
            return report::print_document(doc, report::PrintMode::DefaultPrinter, nullptr);
        };
        o.preview = [this](const report::Document& doc) { pages << doc; };
        return o;
    }
    // Members are built before SetUp() runs, in the order written, so root_ and script_ are in
    // place when the seeding starts.
    test::TempRoot root_;
    test::Scripted script_;
    // Grows with each preview and is not touched by a print, so a test that previews in a loop has
    // to clear it.
    QList<report::Document> pages;
};

QString text(const report::Page& page, const char* name) {
    const report::Item* it = page.find(QLatin1String(name));
    return it ? it->lines.join(QString()) : QString();
}

}  // namespace

// Arguments are the items ticked, the items listed and the store flag. None ticked and all ticked
// both mean an undivided slip (R1, or R3 with stores); 2 of 4 means a split one (R4 or R5).
TEST(Kiv3500Layout, ChoiceByTicksAndStores) {
    EXPECT_EQ(layout_for(0, 4, false), QStringLiteral("Kiv3500R1"));
    EXPECT_EQ(layout_for(4, 4, true), QStringLiteral("Kiv3500R3"));
    EXPECT_EQ(layout_for(2, 4, false), QStringLiteral("Kiv3500R4"));
    EXPECT_EQ(layout_for(2, 4, true), QStringLiteral("Kiv3500R5"));
}

TEST(Kiv3500PrintRow, SchoolNameAndAccountOnlyWhenAskedFor) {
    // The account name is keyed GIRONAME in capitals here. Map keys are case-sensitive, so the
    // check below reads it by the same spelling, and the blanking has to reach that spelling too.
    const QVariantMap school{{"SchName", "示範國小"}, {"GIRONAME", "代收專戶"}, {"Girono", "12345678"}, {"Annual", "113"}};
    struct Case {
        bool school, giro;
        QStringList shown;  // SchName, GiroName, Girono
    };
    const Case cases[] = {
        {false, false, {"", "", ""}},
        {false, true, {"", "代收專戶", "12345678"}},
        {true, false, {"示範國小", "", ""}},
        {true, true, {"示範國小", "代收專戶", "12345678"}},
    };
    for (const Case& c : cases) {
        const QVariantMap row = print_row(school, c.school, c.giro);
        EXPECT_EQ(
            QStringList({row.value("SchName").toString(), row.value("GIRONAME").toString(), row.value("Girono").toString()}),
            c.shown);
        // Columns not governed by the two flags must come through unchanged.
        EXPECT_EQ(row.value("Annual").toString(), "113");
    }
}

TEST_F(Kiv3500Core, PreviewFromTheLastPrefixStartsTheNextAndAPrintReprints) {
    // 99999 is the last number that fits five digits, so the next serial moves on to the next
    // letter: C 99999 is followed by D 00001.
    exec(QStringLiteral("update KIV2_School set Flow_abc = 'C', Flow_number = 99999"));
    counter_collection({payer(QStringLiteral("20318"), 1, 1, {{1, 100}}), payer(QStringLiteral("20319"), 1, 2, {{1, 100}})});
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    RunResult r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3500R1"));
    const auto serials = [&] {
        QStringList s;
        for (const auto& row : select(QStringLiteral("select flow_number from KIV8_Payment order by StdID")))
            s << row.value(QStringLiteral("flow_number")).toString();
        return s;
    };
    EXPECT_EQ(serials(), QStringList({"D 00001", "D 00002"}));
    EXPECT_EQ(locked(), 2);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(text(pages[0].pages[0], "Text94"), QStringLiteral("D 00001"));
    // The preview has already stored serials and locks. Printing the same selection must reuse
    // both serials, so the school's counter stays at D and 2; taking new ones would bring it to 4.
    in.preview = false;
    r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(serials(), QStringList({"D 00001", "D 00002"}));
    const auto school = select(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0);
    EXPECT_EQ(school.value(QStringLiteral("Flow_abc")).toString(), QStringLiteral("D"));
    EXPECT_EQ(school.value(QStringLiteral("Flow_number")).toInt(), 2);
    // The preview went to pages, so the single job belongs to the second run.
    EXPECT_EQ(report::print_script::jobs().size(), 1);
}

TEST_F(Kiv3500Core, AMissingSealOrAFailingPrinterKeepsNothing) {
    counter_payer(QStringLiteral("20318"), 1, 1, {{1, 100}});
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    // Points the seal at a file the test does not create. The path is emptied again further down
    // so that the second run gets past the seal and reaches the printer.
    exec(QStringLiteral("update KIV2_School set mast_pic5 = ?"), {root_.file(QStringLiteral("pic/none.bmp"))});
    RunResult r = run(in, output());
    EXPECT_TRUE(r.ending.text.startsWith(slips::kNoSmallSeal)) << r.ending.text.toStdString();
    exec(QStringLiteral("update KIV2_School set mast_pic5 = ''"));
    in.preview = false;
    report::print_script::fail_next(QStringLiteral("no printer"));
    r = run(in, output());
    EXPECT_EQ(r.ending.text, slips::kNoPrinter);
    EXPECT_NE(r.ending.box, app::Ending::Box::Critical);
    // Covers both failed runs at once: no lock, no serial and no advance of the counter may
    // remain, though numbering was switched on.
    EXPECT_EQ(locked(), 0);
    EXPECT_EQ(
        select(QStringLiteral("select count(*) as n from KIV8_Payment where flow_number <> ''")).value(0).value("n").toInt(), 0);
    EXPECT_EQ(select(QStringLiteral("select Flow_number from KIV2_School")).value(0).value("Flow_number").toInt(), 0);
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(Kiv3500Core, StoreSectionOfAStoreSchoolAndTheSplitStoreCode) {
    exec(QStringLiteral("update KIV2_School set unitno = '8123', IsUseCVS = 1, Deadline = '2024-03-29', "
                        "Deadline_post = '2024-03-27', CVSName = ?"),
         {u("示範國小")});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}, {2, 1000}},
                  {{"CanUseCVS", 0}, {"CVSItem", "6pa"}, {"CVSFee", 25}, {"NetATMFee", 0}});
    RunInput in = input();
    in.use_cvs = true;
    RunResult r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3500R3"));
    QVariantMap row = slip_row();
    // The store section whatever the payment's own store flag says.
    EXPECT_EQ(row.value("CVSBarcode1").toString(), QStringLiteral("*1303296PA*"));
    EXPECT_EQ(row.value("CVSBarcode2").toString(), QStringLiteral("*7812320318061033*"));
    // Ends in 3000, the sum of the items 2000 and 1000. The fee of 25 is not added; it appears
    // only in the memo as an extra to be paid.
    EXPECT_EQ(row.value("CVSBarcode3").toString(), QStringLiteral("*000042000003000*"));
    EXPECT_EQ(row.value("CVSMemo2").toString(), u("需全額繳費,另自付手續費  25元"));
    EXPECT_TRUE(row.value("Memo1").toString().contains(u("寄款人代號: 7812-3203-1806-1033")));

    // Split rows with the post-office deadline take store barcode 2 from the start of the postal barcode.
    in.post_deadline = true;
    // One of two listed items is ticked, which makes the slip a split one and the template
    // Kiv3500R5.
    in.listed_items = {1, 2};
    in.ticked_items = {2};
    r = run(in, output());
    ASSERT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(r.layout, QStringLiteral("Kiv3500R5"));
    row = slip_row();
    const QString mailid = row.value("mailid").toString();
    // mid(1, 16) skips the leading asterisk and takes sixteen characters, which are then wrapped
    // in asterisks again. The postal deadline 2024-03-27 makes them begin with 1130327.
    EXPECT_EQ(row.value("CVSBarcode2").toString(), QLatin1Char('*') + mailid.mid(1, 16) + QLatin1Char('*'));
    EXPECT_TRUE(mailid.startsWith(QStringLiteral("*1130327"))) << mailid.toStdString();
}

TEST_F(Kiv3500Core, PrintRowAndDeadlinesReachTheOverlay) {
    exec(QStringLiteral("update KIV2_School set SchName = ?, GiroName = ?, Girono = '12345678', Deadline = '2016-03-05'"),
         {u("示範國小"), u("代收專戶")});
    counter_payer(QStringLiteral("20318"), 1, 18, {{1, 2000}});
    struct Case {
        bool school, giro;
        const char *name, *account, *box1;
    };
    // School name without account is left out here; the print row test above covers that pairing.
    const Case cases[] = {
        {false, false, "", "", ""}, {false, true, "", "代收專戶", "1"}, {true, true, "示範國小", "代收專戶", "1"}};
    for (const Case& c : cases) {
        RunInput in = input();
        in.print_school = c.school;
        in.print_giro = c.giro;
        pages.clear();
        ASSERT_FALSE(run(in, output()).ending.failed);
        ASSERT_EQ(pages.size(), 1);
        const report::Page& page = pages[0].pages[0];
        EXPECT_EQ(text(page, "Label82"), u(c.name));
        EXPECT_EQ(text(page, "Label83"), u(c.name));
        EXPECT_EQ(text(page, "Label114"), u(c.account));
        EXPECT_EQ(text(page, "Label19"), u(c.box1));
        // Compared through find(), because text() can't tell a blank item from an absent one:
        // without the account the barcode item must not be on the page at all.
        EXPECT_EQ(page.find(QStringLiteral("Label10")) != nullptr, c.giro);
        QStringList deadline;
        for (const char* n : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"})
            deadline << text(page, n);
        // 2016 less 1911 gives the local year 105; month and day keep their leading zero.
        EXPECT_EQ(deadline, QStringList({u("超商繳費期限 ："), "105", u("年"), "03", u("月"), "05", u("日")}));
    }
}

// The shared slip run (rows, locks and serials in one transaction, kept only once
// the pages went out) met by a fault of the file: one box names it, no page goes
// out, nothing of the run stays.
TEST_F(Kiv3500Core, AFaultOfTheFileEndsTheSlipRunWholeAndIsTold) {
    // Enough payers that a nearly full disk fills partway through the slip rows.
    QList<test::PaymentSeed> payers;
    // Student numbers run from 20001 to 20060. The integer division gives 1 for i up to 29, 2 for
    // 30 to 59 and 3 for 60, so the payers spread over three groups.
    for (int i = 1; i <= 60; ++i)
        payers << payer(QStringLiteral("2%1").arg(i, 4, 10, QLatin1Char('0')), 1 + i / 30, i, {{1, 100}, {2, 50}});
    counter_collection(payers);
    const QByteArray before = test::database_bytes();
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        RunInput in = input();
        in.serial_mode = slips::SerialMode::Computer;
        RunResult r;
        {
            // The inner block lifts the fault before the database file is read again and before
            // the next fault starts.
            test::FileFault fault(f);
            r = run(in, output());
        }
        EXPECT_TRUE(r.ending.failed);
        EXPECT_TRUE(r.ending.shows());
        // The loop doesn't tie a fault to its wording; one of the three reasons, disk full,
        // read-only or in use, has to be named.
        EXPECT_TRUE(r.ending.text.contains(u("磁碟空間已滿")) || r.ending.text.contains(u("唯讀")) ||
                    r.ending.text.contains(u("使用中")))
            << r.ending.text.toStdString();
        EXPECT_TRUE(pages.isEmpty());
        // Byte equality is stricter than comparing rows, and it also means the next fault starts
        // from the same file.
        EXPECT_EQ(test::database_bytes(), before);
    }
    // Unhindered, the same run goes through: it was fit to print.
    RunInput in = input();
    in.serial_mode = slips::SerialMode::Computer;
    EXPECT_FALSE(run(in, output()).ending.failed);
    EXPECT_EQ(locked(), 60);
}

// A run that cannot read the school row: the window's lead, then the reason on a
// line of its own, not run together into one phrase.
TEST_F(Kiv3500Core, AFailedReadIsToldAfterTheLeadOnALineOfItsOwn) {
    counter_collection({payer(QStringLiteral("20001"), 1, 1, {{1, 100}})});
    RunResult r;
    {
        // The file is held only while run() works and is released at the end of the block.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        r = run(input(), output());
    }
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(r.ending.text, u("資料庫發生異常\n資料庫正由其他程式使用中,請稍後再試"));
    EXPECT_TRUE(pages.isEmpty());
}
