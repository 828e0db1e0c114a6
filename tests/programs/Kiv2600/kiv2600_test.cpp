// Program 2600: the window's checks and commands, and rep_2600.TXT / rep_2610.TXT
// against golden files.
#include "KIV2600F1.h"

#include "app/clock.h"
#include "app/medium.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "office/workbook.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in QString's own
// namespace, the global one. With it, a failed comparison prints quoted UTF-8 text instead of a
// list of QChar elements.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2600;
using dialogs::Answer;

namespace {

// The workbook test expects this day in the ROC calendar: 2013 - 1911 = 102, so 102/03/05.
const QDate kDay(2013, 3, 5);

// Drives the program's window as a user would: a test seeds rows, calls open(), fills the fields
// through the helpers, clicks with run(), then compares the returned messages and the report files
// under files::root().
class Kiv2600Test : public test::ProgramTest<KIV2600F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A fixed clock keeps the byte-for-byte golden comparisons independent of the day on which
        // the tests run.
        app::clock::set(QDateTime(QDate(2013, 6, 10), QTime(9, 0)));
    }
    // The default T suits checks that need no more than a QWidget, such as comparing the focused
    // widget or asking whether a button is enabled.
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Forgets the messages of earlier clicks, so the returned list holds just those of this one.
    // Answers to questions must be queued before the call, because the question comes up during
    // the click; clearing the shown texts leaves queued answers in place.
    QStringList run(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // Index 0 is the latest date and higher indexes are older ones; with a single seeded date, 0
    // is that date.
    void choose_date(int index = 0) { w<QComboBox>("CBO_TranDay")->setCurrentIndex(index); }
    // Refills the list before searching it, so that it offers the groups for the current
    // selection. An unknown name gives findText's -1, which leaves the box without a selection and
    // raises no failure here.
    void choose_group(const QString& name) {
        auto* c = w<ui::RefillComboBox>("CBO_GrpID");
        c->refill();
        c->setCurrentIndex(c->findText(name));
    }
    // Types the text instead of picking an entry, so a test can also enter a kind that the list
    // doesn't offer.
    void kind(const QString& k) { w<QComboBox>("CBO_ReportType")->setEditText(k); }
    // A missing report and an empty one both come back as an empty array, which is how the tests
    // recognise that nothing was written.
    QByteArray report(const char* name) {
        QFile f(files::root() + QStringLiteral("/rpt/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bytes that aren't valid Big5 give an empty string, so a check that some text is present then
    // fails instead of reading garbage.
    QString report_text(const char* name) { return text::big5_decode(report(name)).value_or(QString()); }
    // Compares raw bytes, so encoding, blanks and line ends count too. EXPECT_TRUE on the
    // comparison keeps the Big5 bytes out of the failure message, which shows the golden file's
    // name instead.
    void compare_golden(const char* file, const char* name) {
        const QByteArray got = report(file);
        EXPECT_TRUE(got == test::golden(QStringLiteral("golden/") + QLatin1String(name), got)) << name;
    }
    // Counts the form feed together with the digits 21 that follow it, not a bare form feed. The
    // literal is split in two because a hex escape takes in every hex digit after it: "\x0c21"
    // would be read as one oversized character.
    static int form_feeds(const QByteArray& b) {
        return int(
            b.count(QByteArray("\x0c"
                               "21")));
    }

    // One class of `n` students paying a fee of 15 and one item of 800.
    void one_class(int n, int grade = 3, int cls = 5) {
        // Each student owes 800 + 15 = 815, so expected totals are plain multiples of n.
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::CollectionSeed c{kDay, 1};
        for (int i = 1; i <= n; ++i) {
            // Pads the number to four digits, so student 1 is S0001 and student 31 is S0031, and
            // the ids sort in seat order.
            const QString id = QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
            test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
            c.payments.push_back({.id = id, .items = {{1, 800}}, .fee = 15});
        }
        test::seed_collection(c);
    }
};

}  // namespace

// ---------------------------------------------------------------- window

TEST_F(Kiv2600Test, ChecksInOrderWithTheirMessages) {
    one_class(2);
    // A second, later date puts kDay at index 1 of the date list, where the cases below pick it.
    // Its one payment has no items.
    test::seed_collection({kDay.addDays(1), 2, false, {}, {{.id = QStringLiteral("S0001"), .items = {}, .pre_way = "3"}}});
    open();
    // No date: the message, and print clears the selection afterwards.
    w<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("3"));
    kind(kDetail);
    EXPECT_EQ(run("Cmd_preprint"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    EXPECT_EQ(w<QComboBox>("CBO_Grade")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(run("Cmd_print"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    EXPECT_TRUE(w<QComboBox>("CBO_Grade")->currentText().isEmpty());
    EXPECT_TRUE(w<QComboBox>("CBO_ReportType")->currentText().isEmpty());

    // The answers are queued before the click, shown is the exact list of messages in order, and
    // written tells whether either report file came into being. Except for the one marked as
    // merged, the cases leave the group unselected without being refused for it.
    const struct {
        bool merged;
        QString kind;
        const char* button;
        QList<Answer> answers;
        QStringList shown;
        bool written;
    } cases[] = {
        {true, kDetail, "Cmd_preprint", {}, {QStringLiteral("繳費群組必須選取")}, false},
        {false, QString(), "Cmd_preprint", {}, {QStringLiteral("報表別必須選取")}, false},
        {false, QStringLiteral("任意"), "Cmd_preprint", {}, {}, true},  // free text: the plain detail listing
        {false, kTotals, "Cmd_preprint", {}, {}, true},                 // a preview never asks
        {false, kDetail, "Cmd_print", {Answer::No}, {QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?")}, false},
        {false, kDetail, "Cmd_print", {Answer::Yes}, {QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?")}, true},
    };
    for (const auto& c : cases) {
        // Both files go before each case, as a report left by an earlier case would otherwise
        // count as written. Detail kinds write rep_2600.TXT and totals write rep_2610.TXT.
        QFile::remove(files::root() + QStringLiteral("/rpt/rep_2600.TXT"));
        QFile::remove(files::root() + QStringLiteral("/rpt/rep_2610.TXT"));
        choose_date(1);  // the older date, with one group
        // The fields are set again for every case because a print empties the selection, as shown
        // above. That print also emptied the grade, so these cases cover the whole school, which
        // is what the question in the last two asks about.
        w<QCheckBox>("Chk_1")->setChecked(c.merged);
        kind(c.kind);
        for (Answer a : c.answers) dialogs::script::queue(a);
        EXPECT_EQ(run(c.button), c.shown) << c.kind.toStdString();
        const bool written = !report("rep_2600.TXT").isEmpty() || !report("rep_2610.TXT").isEmpty();
        EXPECT_EQ(written, c.written) << c.kind.toStdString();
        if (c.merged) {
            // The refusal also moves the focus to the box that has to be filled in.
            EXPECT_EQ(test::focused(), w("CBO_GrpID"));
        }
    }
    // Catches a question that came up in a case with no answer queued for it, for example if the
    // preview of the totals started to ask.
    EXPECT_EQ(dialogs::script::unanswered_questions(), 0);
}

TEST_F(Kiv2600Test, TheAllKindListsAPaymentWithoutItemsWithItsFeeAsTotal) {
    one_class(1);
    test::seed_student({.id = QStringLiteral("S0099"), .grade = 3, .cls = 5, .seat = 40, .name = QStringLiteral("無項目")});
    // Inserts the payment row directly, with a PayAmt of 0 and no KIV9_PayItem rows, so the fee of
    // 25 is all there is to pay.
    test::seed_row(QStringLiteral("KIV8_Payment"),
                   {{"StdID", "S0099"}, {"TranDay", kDay}, {"GrpID", 1}, {"PayAmt", 0}, {"Fee", 25}, {"PreWay", "2"}});
    open();
    choose_date();
    kind(kDetailAll);
    EXPECT_TRUE(run("Cmd_preprint").isEmpty());
    const QString all = report_text("rep_2600.TXT");
    // Seat 40, PreWay 2 printed as 臨櫃, then the fee 25 and the total 0 + 25 = 25 with the item
    // column left blank.
    EXPECT_TRUE(all.contains(QStringLiteral(" 40  無項目      臨櫃        25                    25"))) << all.toStdString();
    kind(kDetail);
    run("Cmd_preprint");
    // The plain detail kind writes to the same file name, so this reads the second preview; it
    // leaves out a payment that has no items.
    EXPECT_FALSE(report_text("rep_2600.TXT").contains(QStringLiteral("無項目")));
}

TEST_F(Kiv2600Test, AnEmptyResultSaysSoAndWritesNothing) {
    one_class(1);
    open();
    choose_date();
    kind(kDetail);
    // The seeded payments keep the default way of paying, which prints as 轉帳, so filtering on 臨櫃
    // matches none of them.
    w<QComboBox>("CBO_Giro")->setEditText(QStringLiteral("臨櫃"));
    EXPECT_EQ(run("Cmd_preprint"), QStringList{QStringLiteral("查 無 資 料")});
    EXPECT_TRUE(report("rep_2600.TXT").isEmpty());
}

// ---------------------------------------------------------------- golden files

TEST_F(Kiv2600Test, GoldenClassOfThirtyOneTakesTwoPages) {
    // 31 is the smallest class that spills over: the first page takes 30 students and the second
    // takes one.
    one_class(31);
    // The following statements vary single students after seeding and before the window opens: a
    // class with a name, a student with two statuses, one marked as deleted and one with an
    // Acctid. The checks below don't mention them, so it is the golden file that pins how they
    // print.
    sql(QStringLiteral("update KIV11_Class set ClsID_name = '忠' where Grade = 3 and ClsID = 5"));
    test::seed_status(1, QStringLiteral("低收"));
    test::seed_status(2, QStringLiteral("原住民"));
    sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('S0002', 1), ('S0002', 2)"));
    sql(QStringLiteral("update KIV7_Student set DelMark = 1 where StdID = 'S0003'"));
    sql(QStringLiteral("update KIV8_Payment set Acctid = 'A123456789' where StdID = 'S0004'"));
    open();
    choose_date();
    kind(kDetail);
    EXPECT_TRUE(run("Cmd_preprint").isEmpty());
    const QByteArray b = report("rep_2600.TXT");
    EXPECT_EQ(print::module().total_pages, 2);
    // Each page, the last one included, ends with a feed, so two pages give two feeds, and
    // splitting at them gives three parts with the third being what follows the last feed.
    EXPECT_EQ(form_feeds(b), 2);
    EXPECT_EQ(print::module().orientation, 2);
    const QString t = report_text("rep_2600.TXT");
    const QStringList pages =
        t.split(QStringLiteral("\x0c"
                               "21\r\n"));
    // Must stop the test on a mismatch, because the parts are indexed right after.
    ASSERT_EQ(pages.size(), 3);
    // The first page sums its own 30 students: 30 x 15 = 450, 30 x 800 = 24,000, together 24,450.
    for (const char* s : {"筆數:30", "450", "24,000", "24,450"}) EXPECT_TRUE(pages[0].contains(QString::fromUtf8(s))) << s;
    // The trailing blank keeps the check from matching counts such as 10 or 19.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("筆數:1 ")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("班總筆數:31")));
    // The amounts on the last page are those of the whole class: 31 x 15 = 465, 31 x 800 = 24,800,
    // together 25,265.
    for (const char* s : {"465", "24,800", "25,265"}) EXPECT_TRUE(pages[1].contains(QString::fromUtf8(s))) << s;
    compare_golden("rep_2600.TXT", "rep_2600_class31.TXT");
}

TEST_F(Kiv2600Test, GoldenTwelveItemsTakeTwoLinesAStudent) {
    test::seed_school();
    test::seed_group(1, QStringLiteral("註冊費"));
    test::CollectionSeed c{kDay, 1};
    QList<QPair<int, qint64>> items;
    for (int i = 1; i <= 12; ++i) {
        // Short names at odd numbers alternate with longer ones at even numbers (費1, 平安保險2號), so
        // the headings have to cope with both widths side by side.
        test::seed_item(i, i % 2 ? QStringLiteral("費%1").arg(i) : QStringLiteral("平安保險%1號").arg(i));
        // Amounts rise from 100 to 1200, so a value printed under the wrong item shows up in the
        // golden file. A student's total is 100 x 78 = 7800.
        items << qMakePair(i, qint64(100 * i));
    }
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .grade = 13, .cls = 1, .seat = i, .name = QStringLiteral("幼生%1").arg(i)});
        c.payments.push_back({.id = id, .items = items, .fee = 0});
    }
    test::seed_collection(c);
    open();
    choose_date();
    kind(kDetail);
    run("Cmd_preprint");
    const QString t = report_text("rep_2600.TXT");
    // Looks just for the start of the long names; how the rest is laid out is left to the golden
    // file.
    EXPECT_TRUE(t.contains(QStringLiteral("平安保險")));
    compare_golden("rep_2600.TXT", "rep_2600_items12.TXT");
}

TEST_F(Kiv2600Test, GoldenTotalsMergedWithAStudentInTwoGroups) {
    test::seed_school();
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_group(2, QStringLiteral("午餐費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_item(2, QStringLiteral("餐費"));
    // U0001 and U0002 share class 1 and U0003 is alone in class 2, so the totals cover more than
    // one class.
    for (int i = 1; i <= 3; ++i)
        test::seed_student({.id = QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')),
                            .grade = 2,
                            .cls = i < 3 ? 1 : 2,
                            .seat = i,
                            .name = QStringLiteral("生%1").arg(i),
                            .giro = i == 3});
    test::seed_collection({kDay,
                           1,
                           false,
                           {},
                           {{.id = QStringLiteral("U0001"), .items = {{1, 1000}}, .fee = 15},
                            {.id = QStringLiteral("U0002"), .items = {{1, 1000}}, .fee = 15},
                            {.id = QStringLiteral("U0003"), .items = {{1, 1000}}, .pre_way = "2", .fee = 0}}});
    // U0001 pays in this group as well. Over both groups that is 1000 + 640 = 1640, fees 15 + 10 =
    // 25, total 1665.
    test::seed_collection({kDay, 2, false, {}, {{.id = QStringLiteral("U0001"), .items = {{2, 640}}, .fee = 10}}});
    open();
    choose_date();
    kind(kTotals);
    EXPECT_TRUE(run("Cmd_preprint").isEmpty());
    const QString classes = report_text("rep_2610.TXT");
    // One line for the student of two groups, fees added.
    EXPECT_TRUE(classes.contains(QStringLiteral("1,000       640     1,640      25       1,665"))) << classes.toStdString();
    EXPECT_EQ(print::module().total_pages, form_feeds(report("rep_2610.TXT")));
    compare_golden("rep_2610.TXT", "rep_2610_classes.TXT");

    // Merging is refused without a group, as the window checks show, so one is chosen before the
    // box is ticked.
    choose_group(QStringLiteral("註冊費"));
    w<QCheckBox>("Chk_1")->setChecked(true);
    EXPECT_TRUE(run("Cmd_preprint").isEmpty());
    const QByteArray merged = report("rep_2610.TXT");
    // The merged listing doesn't close its last page with a feed, so there is one page more than
    // there are feeds, unlike the listing by class above. The preview has overwritten the same
    // file, which is why the first one was compared earlier.
    EXPECT_EQ(print::module().total_pages, form_feeds(merged) + 1);
    compare_golden("rep_2610.TXT", "rep_2610_merged.TXT");
}

// ---------------------------------------------------------------- workbooks

namespace {

// Adds the export path and a richer data set to the window helpers, so that single cells of the
// written workbook can be checked.
class Kiv2600Export : public Kiv2600Test {
protected:
    // Two groups on one date: five students, one of them in both groups.
    void two_groups() {
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(1000, QStringLiteral("學費"));  // same name, its own column
        test::seed_item(2, QStringLiteral("餐費"));
        test::seed_status(1, QStringLiteral("低收"));
        test::seed_status(2, QStringLiteral("原住民"));
        for (int i = 1; i <= 4; ++i)
            test::seed_student({.id = QStringLiteral("E000%1").arg(i),
                                .grade = 7,
                                .cls = 3,
                                .seat = 6 + i,
                                .name = QStringLiteral("生%1").arg(i)});
        // A two-digit grade and class and a three-digit seat, to check the name 十二 and that
        // padding to two digits leaves longer numbers alone.
        test::seed_student({.id = "E0005", .grade = 12, .cls = 11, .seat = 123, .name = QStringLiteral("生5")});
        sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('E0001', 1), ('E0001', 2)"));
        // The payments differ on purpose: E0001 has two items of the same name, E0002 no fee,
        // E0003 the other way of paying with an empty Acctid, and E0005 a filled Acctid, which the
        // sheet marks as 轉帳#.
        test::seed_collection({kDay,
                               1,
                               false,
                               {},
                               {{.id = "E0001", .items = {{1, 800}, {1000, 50}}, .fee = 15},
                                {.id = "E0002", .items = {{1, 800}}, .fee = 0},
                                {.id = "E0003", .items = {{1, 800}}, .pre_way = "2", .fee = 15, .more = {{"Acctid", ""}}},
                                {.id = "E0005", .items = {{1, 800}}, .fee = 15, .more = {{"Acctid", "A123456789"}}}}});
        test::seed_collection(
            {kDay,
             2,
             false,
             {},
             {{.id = "E0001", .items = {{2, 640}}, .fee = 10}, {.id = "E0004", .items = {{2, 640}}, .fee = 10}}});
    }
    QString path(const char* name) { return files::root() + QStringLiteral("/") + QLatin1String(name); }
    // Returns the messages of the export, so a question and the result after it both appear, in
    // that order.
    QStringList export_to(const QString& typed) {
        w<QLineEdit>("TextBrowser")->setText(typed);
        return run("Cmd_confirm");
    }
    // A position outside the sheet reads as an empty cell, so a short row fails a comparison with
    // text instead of reading past the end.
    static QString cell(const office::Sheet& s, size_t row, size_t col) {
        return row < s.rows.size() && col < s.rows[row].size() ? s.rows[row][col] : QString();
    }
};

}  // namespace

TEST_F(Kiv2600Export, DetailWorkbookHasASheetPerGroup) {
    two_groups();
    open();
    EXPECT_TRUE(w<QLineEdit>("TextBrowser")->text().endsWith(QStringLiteral("KIV2600.xlsx")));
    choose_date();
    kind(kDetail);
    EXPECT_EQ(export_to(path("out.xls")), QStringList{QStringLiteral("共 6 筆 資 料 匯 出 成 功")});  // E0001 on both sheets
    // The typed .xls ending is replaced: the workbook is written as out.xlsx and nothing appears
    // under the typed name.
    EXPECT_FALSE(QFile::exists(path("out.xls")));
    const office::ReadBook book = office::read_workbook(path("out.xlsx"));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The workbook holds names and payments of students, so group and others must have no read
    // permission.
    EXPECT_EQ(QFile(path("out.xlsx")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    ASSERT_EQ(book.sheets.size(), 2u);
    const office::Sheet& fee = book.sheets[0];
    EXPECT_EQ(fee.name, QStringLiteral("註冊費"));
    EXPECT_EQ(book.sheets[1].name, QStringLiteral("午餐費"));
    EXPECT_EQ(cell(fee, 0, 0), QStringLiteral("郵政轉帳\\臨櫃明細表"));
    EXPECT_TRUE(cell(fee, 1, 0).contains(QStringLiteral("收款日期 : 102/03/05")));
    // Seven fixed columns, one for each item and the total. Items 1 and 1000 share a name and
    // still get separate columns, as they are kept apart by number.
    const QStringList heads = {QStringLiteral("年"),        QStringLiteral("班"),       QStringLiteral("座號"),
                               QStringLiteral("學生姓名"),  QStringLiteral("繳款方式"), QStringLiteral("身分別"),
                               QStringLiteral("手續費"),    QStringLiteral("學費"),     QStringLiteral("學費"),
                               QStringLiteral("收款總金額")};
    for (int c = 0; c < heads.size(); ++c) EXPECT_EQ(cell(fee, 2, c), heads[c]) << c;
    // Student rows start at 3, below title, conditions and headings. E0001 adds up to 15 + 800 +
    // 50 = 865; the sums in row 7 are fees 45, items 4 x 800 = 3200 and 50, together 3295.
    const struct {
        size_t row;
        QStringList cells;
    } rows[] = {
        {3, {"七", "03", "07", "生1", "轉帳", "低收\n原住民", "15", "800", "50", "865"}},
        {4, {"七", "03", "08", "生2", "轉帳", "", "", "800", "", "800"}},  // a fee of 0: an empty cell
        {5, {"七", "03", "09", "生3", "臨櫃", "", "15", "800", "", "815"}},
        {6, {"十二", "11", "123", "生5", "轉帳#", "", "15", "800", "", "815"}},
        {7, {" 筆數: 4", "", "", "", "加總:", "", "45", "3,200", "50", "3,295"}},
    };
    // The expected sums are written with thousands separators for reading; the cells hold bare
    // digits, so the commas are removed before comparing.
    for (const auto& r : rows)
        for (int c = 0; c < r.cells.size(); ++c)
            EXPECT_EQ(cell(fee, r.row, c), QString(r.cells[c]).remove(u',')) << r.row << "/" << c;
    // This group has two payments in rows 3 and 4, so its sums stand in row 5.
    EXPECT_EQ(cell(book.sheets[1], 5, 0), QStringLiteral(" 筆數: 2"));
}

TEST_F(Kiv2600Export, TotalsWorkbookAndTheReplaceQuestion) {
    two_groups();
    // A file already under the chosen name makes the export ask first. After No its bytes must be
    // untouched.
    QFile old(path("KIV2600.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
    old.close();
    open();
    choose_date();
    kind(kTotalsAll);
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(export_to(path("KIV2600.xlsx")), QStringList{QStringLiteral("檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？")});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old bytes"));
    old.close();
    dialogs::script::queue(Answer::Yes);
    // The question is in the list too, so only the last message is the result. It counts 5
    // students here, where the detail workbook counted 6 payments.
    EXPECT_EQ(export_to(path("KIV2600.xlsx")).last(), QStringLiteral("共 5 筆 資 料 匯 出 成 功"));
    const office::ReadBook book = office::read_workbook(path("KIV2600.xlsx"));
    ASSERT_EQ(book.sheets.size(), 1u);
    const office::Sheet& s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("郵政轉帳臨櫃總表"));
    // The totals have a column per group instead of per item, in order of group number.
    EXPECT_EQ(cell(s, 2, 6), QStringLiteral("註冊費"));
    EXPECT_EQ(cell(s, 2, 7), QStringLiteral("午餐費"));
    // The student of both groups: one row, fees added.
    const QStringList first = {"七", "03", "07", "生1", "轉帳", "低收\n原住民", "850", "640", "1490", "25", "1515"};
    for (int c = 0; c < first.size(); ++c) EXPECT_EQ(cell(s, 3, c), first[c]) << c;
    EXPECT_EQ(cell(s, 8, 0), QStringLiteral(" 筆數: 5"));
    // An empty path asks for one; a path on the removable medium writes nothing and says nothing.
    EXPECT_EQ(export_to(QString()), QStringList{QStringLiteral("請選擇匯出檔路徑")});
    EXPECT_EQ(test::focused(), w("TextBrowser"));
    const QString medium = app::removable_folder();
    // The folder is created first, so the missing file can't be explained by a missing folder.
    QDir().mkpath(medium);
    EXPECT_TRUE(export_to(medium + QStringLiteral("/x.xlsx")).isEmpty());
    EXPECT_FALSE(QFile::exists(medium + QStringLiteral("/x.xlsx")));
    // The silent refusal must still leave the button usable for another try.
    EXPECT_TRUE(w("Cmd_confirm")->isEnabled());
}

// Grades 1 to 12 become Chinese numerals and 13 and 15 kindergarten names, while numbers outside
// the range and an empty text give an empty name.
TEST(Kiv2600Grades, GradeNamesOfTheWorkbooks) {
    const struct {
        const char* grade;
        const char* name;
    } cases[] = {{"1", "一"},    {"7", "七"}, {"10", "十"}, {"12", "十二"}, {"13", "幼小"},
                 {"15", "幼大"}, {"16", ""},  {"0", ""},    {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(getGrade(QString::fromUtf8(c.grade)), QString::fromUtf8(c.name)) << c.grade;
}
