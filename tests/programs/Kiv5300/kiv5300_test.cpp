// Program 5300: the window's checks and lists, and rep_5300.TXT against golden files.
#include "KIV5300F1.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/held_file.h"
#include "support/list_faults.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "ui/choice_list.h"
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, and QString belongs to the global
// namespace, so this has to stand outside the anonymous namespace below. Moved inside, it would no
// longer be found and failures would lose the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p5300;
using dialogs::Answer;

namespace {

// ROC years count from 1911, so 2012 is year 101 and the window lists this date as 101/03/01.
const QDate kDay(2012, 3, 1);
QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// The literal is in two pieces because a hex escape takes every hex digit that follows it: joined,
// \x0c21 would be read as one character. The mark closes the last page as well, so splitting a
// report at it gives one piece more than there are pages.
const QString kPageEnd = QStringLiteral(
    "\x0c"
    "21\r\n");

// The tests seed the database first, open the window second and then work it by widget name
// through these helpers. A widget lookup before open() has no window to search.
class Kiv5300Test : public test::ProgramTest<KIV5300F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A fixed time keeps whatever the program takes from the clock the same on each run, which
        // a byte comparison with a golden file needs. It is set after the base class has done its
        // own set-up.
        app::clock::set(QDateTime(QDate(2012, 6, 10), QTime(9, 0)));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    QComboBox* box(const char* name) { return w<QComboBox>(name); }
    // Runs one click and returns the texts of the boxes it brought up, in order; an empty list
    // means that the program raised no message. The answers must be queued before the click,
    // because the boxes ask for them while the click is being handled.
    QStringList press(const char* button, QList<Answer> answers = {}) {
        dialogs::script::clear_shown();
        for (Answer a : answers) dialogs::script::queue(a);
        test::click(w_.get(), QLatin1String(button));
        // Work that the click left in the event queue is done here, before the texts are
        // collected.
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // Selects an entry and then runs the window's timer handler by hand, so that what the handler
    // does after a change has happened on return, without waiting for a real tick.
    void choose(const char* combo, int index) {
        box(combo)->setCurrentIndex(index);
        w_->Timer1_Timer();
    }
    // A report that cannot be opened gives empty bytes, the same as an empty one, so isEmpty()
    // serves as the check that nothing was printed.
    QByteArray report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_5300.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bytes that are not Big5 give an empty text. A check that something is absent would then pass
    // by itself, so pair it with one that something is present.
    QString report_text() { return text::big5_decode(report()).value_or(QString()); }
    // The raw bytes are compared, so blanks and line ends count too. Comparing inside EXPECT_TRUE
    // makes a failure print the file's name instead of two whole reports.
    void compare_golden(const char* name) {
        const QByteArray got = report();
        EXPECT_TRUE(got == test::golden(QStringLiteral("golden/") + QLatin1String(name), got)) << name;
    }

    // One class of `n` students, each paying the items 1..`items` (100 each) plus a fee of 15.
    void one_class(int n, int items = 1, int grade = 3, int cls = 5, int group = 1, const QDate& day = kDay) {
        // The empty set marks the first call of a test, so that further classes join the same
        // school. This relies on `items` being at least 1: with 0 the set stays empty and the next
        // call would seed the school again.
        if (seeded_items_.isEmpty()) test::seed_school();
        test::seed_group(group, QStringLiteral("註冊費%1").arg(group));
        QList<QPair<int, qint64>> amounts;
        for (int i = 1; i <= items; ++i) {
            // Items are shared between groups and seeded once per test, while the amount below
            // belongs to a group and grade and is seeded on each call.
            if (!seeded_items_.contains(i)) test::seed_item(i, QStringLiteral("項目%1").arg(i));
            seeded_items_.insert(i);
            test::seed_amount(group, i, grade, 100);
            amounts.push_back({i, 100});
        }
        test::CollectionSeed c{day, group, true, {}, {}};
        for (int i = 1; i <= n; ++i) {
            // Grade 3, class 5, seat 2 gives D0502: the letter is A moved on by the grade, the
            // digits are 5 * 100 + 2 padded to four. The group is no part of the id, so calls
            // within one test need different classes, and more than 100 students would run into
            // the next class's ids.
            const QString id = QStringLiteral("%1%2").arg(QChar(u'A' + grade)).arg(cls * 100 + i, 4, 10, QLatin1Char('0'));
            test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
            // With one item each student pays 100 + 15 = 115, the total looked for in the report.
            // The debit day is 101/03/07 in ROC form, which the debit range test expects in both
            // boxes.
            c.payments.push_back(
                {.id = id, .items = amounts, .fee = 15, .paid = true, .more = {{"PayWay", "1"}, {"PayDay", QDate(2012, 3, 7)}}});
        }
        test::seed_collection(c);
    }
    // The items already in the database of this test; see one_class().
    QSet<int> seeded_items_;
};

// ---------------------------------------------------------------- window

TEST_F(Kiv5300Test, DatesListWrittenOffCollectionsWithThreeDigitYears) {
    one_class(1);
    // 2003 is ROC year 92, shown as 092. The list runs from the newest date to the oldest.
    test::seed_collection({QDate(2003, 5, 1), 1, true, {}, {}});
    test::seed_collection({QDate(2013, 1, 1), 1, false, {}, {}});  // nothing written off: not listed
    open();
    QStringList dates;
    for (int i = 0; i < box("CBO_TranDay")->count(); ++i) dates << box("CBO_TranDay")->itemText(i);
    EXPECT_EQ(dates, QStringList({"101/03/01", "092/05/01"}));
    EXPECT_EQ(box("CBO_TranDay2")->count(), 2);
}

// Walks through the checks of merged printing in their order: first a single date, then a chosen
// group, and only then a report.
TEST_F(Kiv5300Test, MergedPrintingNeedsOneDateAndOneGroup) {
    one_class(1, 1, 3, 5, 1);
    one_class(1, 1, 3, 6, 2);
    one_class(1, 1, 3, 7, 3);
    // A second date is needed to make a range. Being the newer one it takes index 0 in both lists
    // and kDay takes index 1, so the two choices below differ.
    test::seed_collection({kDay.addDays(1), 1, true, {}, {}});
    open();
    w<QCheckBox>("Chk_ALL")->setChecked(true);
    choose("CBO_TranDay", 1);
    choose("CBO_TranDay2", 0);
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("採用班級合併列印,請限定同一收款日期")});
    EXPECT_EQ(test::focused(), w("CBO_TranDay2"));
    choose("CBO_TranDay2", 1);
    auto* lst = w<QListWidget>("Lst_group");
    ASSERT_EQ(lst->count(), 3);
    EXPECT_TRUE(w<QRadioButton>("Opt_group1")->isChecked());
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("採用班級合併列印,必須限定繳費群組,請選取繳費群組")});
    // The refusal itself has switched the window from all groups to chosen groups and opened the
    // list, so the clerk can tick one at once.
    EXPECT_TRUE(w<QRadioButton>("Opt_group2")->isChecked());
    EXPECT_TRUE(lst->isEnabled());
    lst->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_TRUE(report_text().contains(QStringLiteral("繳費群組： 註冊費2")));
    // Only the ticked group may appear; the check above also proves that the report could be
    // decoded.
    EXPECT_FALSE(report_text().contains(QStringLiteral("註冊費1")));
}

TEST_F(Kiv5300Test, ChosenIdentitiesMustNotBeNone) {
    one_class(2);
    test::seed_status(1, QStringLiteral("低收"));
    open();
    choose("CBO_TranDay", 0);
    w<QRadioButton>("Opt2")->setChecked(true);
    // With this identity unchecked none is left chosen, which is what the print has to refuse.
    w<QListWidget>("Lst_status")->item(0)->setCheckState(Qt::Unchecked);
    // The question about the whole school comes first and the identity check only after a Yes.
    // With No, below, the run ends before that check, so a single text is shown.
    EXPECT_EQ(press("Cmd_print", {Answer::Yes}),
              QStringList({QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?"), QStringLiteral("身分別須選擇")}));
    EXPECT_EQ(press("Cmd_print", {Answer::No}), QStringList{QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?")});
    // Neither the refused run nor the declined one may leave a report behind.
    EXPECT_TRUE(report().isEmpty());
    // A preview never asks.
    w<QRadioButton>("Opt1")->setChecked(true);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_FALSE(report().isEmpty());
    // The button has to be usable again once the run is over.
    EXPECT_TRUE(w<QPushButton>("Cmd_preprint")->isEnabled());
}

TEST_F(Kiv5300Test, DatesAndDebitBoundsAreChecked) {
    one_class(2);
    open();
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    // Typed text that matches no entry of the list counts as no date at all, hence the same
    // message as for an empty box.
    box("CBO_TranDay")->setEditText(QStringLiteral("101/03/0"));  // shortened: no entry
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    choose("CBO_TranDay", 0);
    // Entering the empty from box brings the debit range of the date.
    test::focus(w("Msk_payday1"));
    // Both students were debited on the same day, so the range starts and ends there.
    EXPECT_EQ(w<ui::RocDateBox>("Msk_payday1")->shown(), QStringLiteral("101/03/07"));
    EXPECT_EQ(w<ui::RocDateBox>("Msk_payday2")->shown(), QStringLiteral("101/03/07"));
    // February 2012 has 29 days, so this is well formed but no date. The focus then has to go to
    // the box at fault, not to the first one.
    w<ui::RocDateBox>("Msk_payday2")->show_date(QStringLiteral("101/02/30"));
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("日期輸入錯誤")});
    EXPECT_EQ(test::focused(), w("Msk_payday2"));
    // An empty upper box leaves the range open and is no error. The lower bound of 8 March lies
    // one day after the only debit day, so the run gets as far as the query and finds nothing.
    w<ui::RocDateBox>("Msk_payday2")->show_date(QString());
    w<ui::RocDateBox>("Msk_payday1")->show_date(QStringLiteral("101/03/08"));
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("查 無 資 料")});
}

TEST_F(Kiv5300Test, TheToClassListKeepsClassesOfDeletedStudents) {
    one_class(1);
    test::seed_student({.id = QStringLiteral("Z0001"), .grade = 3, .cls = 9, .seat = 1, .deleted = true});
    open();
    box("CBO_Grade")->setEditText(QStringLiteral("3"));
    auto* to = w<ui::RefillComboBox>("CBO_ClsID2");
    to->refill();
    // Classes 5 and 9: the to list counts the deleted student's class, while the from list below
    // has class 5 alone. Giving both lists the same query would break one of the two counts.
    EXPECT_EQ(to->count(), 2);
    auto* from = w<ui::RefillComboBox>("CBO_ClsID");
    from->refill();
    EXPECT_EQ(from->count(), 1);
}

// A list that cannot be read tells the engine's number as the report queries do.
TEST_F(Kiv5300Test, AListThatCannotBeReadShowsTheErrorNumber) {
    one_class(2);
    open();
    choose("CBO_TranDay", 0);
    // The tables go only after the window is open and the date chosen, so that the reads made up
    // to then succeed and the faults come from the lists under test.
    sql(QStringLiteral("drop table KIV7_Student"));
    sql(QStringLiteral("drop table KIV6_Group"));
    test::expect_each_list_tells_its_table(w_.get(),
                                           {{"CBO_ClsID", "KIV7_Student"},
                                            {"CBO_ClsID2", "KIV7_Student"},
                                            {"CBO_SeatNo1", "KIV7_Student"},
                                            {"CBO_SeatNo2", "KIV7_Student"},
                                            {"CBO_GrpID", "KIV6_Group"}},
                                           [&] {
                                               // Grade 3 and class 5 are the seeded ones, so an
                                               // empty list comes from the failed read and not from
                                               // a choice that matches nobody.
                                               box("CBO_Grade")->setEditText(QStringLiteral("3"));
                                               box("CBO_ClsID")->setEditText(QStringLiteral("5"));
                                           });
    // The window goes on: the lists are empty and the buttons usable.
    EXPECT_EQ(box("CBO_ClsID2")->count(), 0);
    EXPECT_TRUE(w<QPushButton>("Cmd_preprint")->isEnabled());
}

// A window opened while another program holds the file tells it once: the lists
// after the first that failed are not read into the same fault.
TEST_F(Kiv5300Test, OpeningWhileTheFileIsHeldTellsItOnce) {
    one_class(1);
    {
        // The hold covers just the opening: the seeding has to be finished before it, and it ends
        // with the block.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    const QStringList shown = dialogs::script::texts();
    // This has to be an ASSERT, since first() on an empty list is undefined.
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("使用中"))) << shown.first().toStdString();
}

// The groups of a date that cannot be read are told once, not shown as a date without groups.
TEST_F(Kiv5300Test, AHeldFileIsToldWhenTheGroupsOfADateAreRead) {
    one_class(1);
    open();
    dialogs::script::clear_shown();
    {
        test::HeldFile held(test::HeldFile::By::Exclusive);
        choose("CBO_TranDay", 0);
        // A second tick with the file still held: it must not tell the same fault again, so one
        // text is expected for the two.
        w_->Timer1_Timer();
    }
    EXPECT_EQ(w<QListWidget>("Lst_group")->count(), 0);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts()[0].contains(QStringLiteral("使用中"))) << dialogs::script::texts()[0].toStdString();
}

// ---------------------------------------------------------------- golden files

TEST_F(Kiv5300Test, GoldenClassOfThirtyOneTakesTwoPages) {
    // A page takes 30 student lines, so the 31st student opens a second page that has to be filled
    // up. The updates below give single students the special cases of the first page.
    one_class(31);
    sql(QStringLiteral("update KIV11_Class set ClsID_name = '忠' where Grade = 3 and ClsID = 5"));
    sql(QStringLiteral("update KIV8_Payment set PayWay = '4' where StdID = 'D0502'"));  // ATM: fee shown as 0
    sql(QStringLiteral("update KIV8_Payment set Acctid = 'A123456789', flow_number = '42' where StdID = 'D0503'"));
    sql(QStringLiteral("update KIV7_Student set DelMark = 1 where StdID = 'D0504'"));
    open();
    choose("CBO_TranDay", 0);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_EQ(print::module().total_pages, 2);
    EXPECT_EQ(print::module().orientation, 2);
    const QStringList pages = report_text().split(kPageEnd);
    // Two pages and the empty rest after the last page mark.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("筆數:30 ")));
    // The fee column shows 0 for this student, yet the total remains 100 + 15 = 115.
    EXPECT_TRUE(pages[0].contains(QStringLiteral(" 3   05   02  學生2") + sp(21) + QStringLiteral(" ATM") + sp(7) +
                                  QStringLiteral("0") + sp(7) + QStringLiteral("100") + sp(9) + QStringLiteral("115  101/03/07")))
        << pages[0].toStdString();
    // The flow number 42 is printed padded to five digits, and here the fee of 15 is shown.
    EXPECT_TRUE(pages[0].contains(QStringLiteral(" 3   05   03  學生3") + sp(9) + QStringLiteral("00042") + sp(5) +
                                  QStringLiteral("#轉帳") + sp(6) + QStringLiteral("15") + sp(7) + QStringLiteral("100") + sp(9) +
                                  QStringLiteral("115")));
    // A student deleted after paying stays on the list, marked with a star.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("*學生4")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("三(三) 年 05(忠) 班")) || pages[0].contains(QStringLiteral("三 年 05(忠) 班")));
    // Page 2: one student, 29 filler lines, the page's and the class's sums.
    const QStringList lines = pages[1].split(QStringLiteral("\r\n"));
    // indexOf() with an expression wants the whole line to match, hence the .* at both ends.
    const qsizetype student = lines.indexOf(QRegularExpression(QStringLiteral(".*學生31.*")));
    ASSERT_GT(student, 0);
    // 30 lines less one student leave 29 fillers, and two more empty lines stand before the rule,
    // so the rule comes 32 lines after the student.
    for (qsizetype i = student + 1; i <= student + 29 + 2; ++i) EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_TRUE(lines[student + 32].startsWith(QStringLiteral("    ____")));
    EXPECT_TRUE(lines[student + 33].startsWith(QStringLiteral("    筆數:1 ")));
    EXPECT_TRUE(lines[student + 34].startsWith(QStringLiteral("    班總筆數:31 ")));
    compare_golden("rep_5300_class31.TXT");
}

// The ninth item goes to a continuation line, so a student takes two of the 30 lines and a page
// ends after 15. The sixteenth student alone makes the second page.
TEST_F(Kiv5300Test, NineItemColumnsTakeTwoLineUnitsAStudent) {
    one_class(16, 9);
    open();
    choose("CBO_TranDay", 0);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_EQ(print::module().total_pages, 2);
    const QStringList pages = report_text().split(kPageEnd);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("學生15")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("學生16")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("筆數:15 ")));
    // The ninth item's column on the third and fourth head lines and on each continuation line.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("\r\n") + sp(56) + QStringLiteral("   項目9  \r\n")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("\r\n") + QString(54, QLatin1Char(' ')) + QStringLiteral("       100\r\n")));
    compare_golden("rep_5300_nine_items.TXT");
}

TEST_F(Kiv5300Test, MergedClassesShareColumnsUpToFifteen) {
    // Class 1 has items 1..10, class 2 items 11..16: sixteen names in all.
    test::seed_school();
    test::seed_group(1, QStringLiteral("註冊費"));
    for (int i = 1; i <= 16; ++i) test::seed_item(i, QStringLiteral("項目%1").arg(i));
    test::CollectionSeed c{kDay, 1, true, {}, {}};
    for (int cls = 1; cls <= 2; ++cls) {
        QList<QPair<int, qint64>> amounts;
        // Each amount equals its item's number, so a sum tells which items went into it: class 1
        // has 1 + ... + 10 = 55, and class 2 would have 81 with item 16 but has 65 without it.
        for (int i = cls == 1 ? 1 : 11; i <= (cls == 1 ? 10 : 16); ++i) amounts.push_back({i, i});
        const QString id = QStringLiteral("C000%1").arg(cls);
        test::seed_student({.id = id, .grade = 1, .cls = cls, .seat = 1, .name = QStringLiteral("生%1").arg(cls)});
        c.payments.push_back({.id = id, .items = amounts, .fee = 0, .paid = true, .more = {{"PayWay", "3"}}});
    }
    test::seed_collection(c);
    open();
    w<QCheckBox>("Chk_ALL")->setChecked(true);
    choose("CBO_TranDay", 0);
    // No group is ticked, yet nothing is asked: this date has a single group, unlike the three in
    // MergedPrintingNeedsOneDateAndOneGroup.
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    const QString t = report_text();
    // The heads are those of the page's first class; no column ever names the sixteenth.
    EXPECT_TRUE(t.contains(QStringLiteral("項目10")));
    EXPECT_FALSE(t.contains(QStringLiteral("項目16")));
    EXPECT_TRUE(t.contains(QStringLiteral("全部筆數:2 ")));
    // The second student's total leaves out the sixteenth item: 11 + ... + 15.
    EXPECT_TRUE(t.contains(QStringLiteral("          65  \r\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("         120\r\n")));  // the grand total: 1 + ... + 15
    // Merged, both classes stand on one page instead of each starting its own.
    EXPECT_EQ(print::module().total_pages, 1);
    compare_golden("rep_5300_merged.TXT");
}

}  // namespace
