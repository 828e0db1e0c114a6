// Program 5100: the window's checks and lists, and rep_5100.TXT against golden files.
#include "KIV5100F1.h"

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
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Lets a failed comparison print QString as readable text. It stands in the global namespace,
// where QString itself lives, because the test library finds it by the argument's type.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p5100;
using dialogs::Answer;

namespace {

// The collection day of most tests, listed as 100/03/01 (2011 - 1911 = 100).
const QDate kDay(2011, 3, 1);
// The literal is in two pieces on purpose. Written as one, the digits 21 would be read as part of
// the hexadecimal escape, and the form feed would be lost.
const QString kPageEnd = QStringLiteral(
    "\x0c"
    "21\r\n");
QString sp(int n) { return QString(n, QLatin1Char(' ')); }

class Kiv5100Test : public test::ProgramTest<KIV5100F1> {
protected:
    // Today is set to 2011/06/10, after the collection day and the debit day used in the tests, so
    // results do not depend on the day of the run.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2011, 6, 10), QTime(9, 0)));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    QComboBox* box(const char* name) { return w<QComboBox>(name); }
    // Clears old messages, queues the answers in the order the questions will come, clicks, and
    // returns the texts shown. Events are processed after the click so that work posted by the
    // handler is finished before the texts are read.
    QStringList press(const char* button, QList<Answer> answers = {}) {
        dialogs::script::clear_shown();
        for (Answer a : answers) dialogs::script::queue(a);
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // A missing file and an empty one both give an empty array, so isEmpty() stands for "no report
    // was written".
    QByteArray report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_5100.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bytes that are not valid Big5 give an empty string, which makes the contains() checks fail
    // rather than crash.
    QString report_text() { return text::big5_decode(report()).value_or(QString()); }
    // Compares raw bytes, so column padding, line ends and form feeds count too. The test is a
    // plain true or false, to keep a whole report out of the failure output; the name tells which
    // file differed.
    void compare_golden(const char* name) {
        const QByteArray got = report();
        EXPECT_TRUE(got == test::golden(QStringLiteral("golden/") + QLatin1String(name), got)) << name;
    }

    void school() {
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
    }
    // `n` students of a class, each paying 800 and a fee of 15 by transfer.
    static QList<test::PaymentSeed> students(int n, int grade, int cls) {
        QList<test::PaymentSeed> out;
        for (int i = 1; i <= n; ++i) {
            // The letter comes from the grade and the digits from class and seat. Grade 2, class
            // 3, seat 2 gives C0302, the form the update statements below rely on; grade 13, class
            // 1, seat 1 gives N0101.
            const QString id = QStringLiteral("%1%2").arg(QChar(u'A' + grade)).arg(cls * 100 + i, 4, 10, QLatin1Char('0'));
            test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
            // The received amount equals the item plus the fee, 800 + 15 = 815, so a paid row is
            // settled in full.
            out.push_back({.id = id,
                           .items = {{1, 800}},
                           .fee = 15,
                           .paid = true,
                           .more = {{"PayWay", "1"}, {"PayDay", QDate(2011, 3, 7)}, {"RealAmt", 815}}});
        }
        return out;
    }
    void one_class(int n) {
        school();
        test::seed_collection({kDay, 1, true, {}, students(n, 2, 3)});
    }
    // Sets the from date and leaves the to date blank. Both the index and the edit text of the to
    // box are reset, as an editable box can hold text that matches no entry.
    void choose_date(int index = 0) {
        box("CBO_TranDay")->setCurrentIndex(index);
        box("CBO_TranDay2")->setCurrentIndex(-1);
        box("CBO_TranDay2")->setEditText(QString());
    }
};

// ---------------------------------------------------------------- window

TEST_F(Kiv5100Test, ChecksInOrderWithTheirMessages) {
    one_class(2);
    // A later collection without payments gives the list two dates, newest first: index 0 is
    // 100/09/01 and index 1 is 100/03/01.
    test::seed_collection({QDate(2011, 9, 1), 1, true, {}, {}});
    open();
    EXPECT_EQ(box("CBO_TranDay")->itemText(0), QStringLiteral("100/09/01"));
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("收款日期必須輸入")});
    choose_date(1);
    // The to date becomes 100/03/01 and the from date 100/09/01, a range that runs backwards.
    box("CBO_TranDay2")->setCurrentIndex(1);
    box("CBO_TranDay")->setCurrentIndex(0);
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("收款日期起必須小於或等於收款日期迄")});
    EXPECT_EQ(test::focused(), w("CBO_TranDay"));
    choose_date(1);
    // Year 100 is 2011, which is no leap year, so 29 February does not exist.
    w<ui::RocDateBox>("Msk_payday1")->show_date(QStringLiteral("100/02/29"));
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("日期輸入錯誤")});
    EXPECT_EQ(test::focused(), w("Msk_payday1"));
    // Blanked again, otherwise the date check would stop each later press before the whole-school
    // question.
    w<ui::RocDateBox>("Msk_payday1")->show_date(QString());
    // The whole-school question comes for a preview too; No stops.
    EXPECT_EQ(press("Cmd_preprint", {Answer::No}), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    EXPECT_TRUE(report().isEmpty());
    EXPECT_EQ(press("Cmd_preprint", {Answer::Yes}), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    EXPECT_FALSE(report().isEmpty());
    // A bound needs no question; nothing found says so.
    box("CBO_Grade")->setEditText(QStringLiteral(" 5 "));
    EXPECT_EQ(press("Cmd_preprint"), QStringList{QStringLiteral("查無資料")});
    EXPECT_EQ(box("CBO_Grade")->currentText(), QStringLiteral("5"));
    // The button must be usable again even after a run that ended without data.
    EXPECT_TRUE(w<QPushButton>("Cmd_preprint")->isEnabled());
}

TEST_F(Kiv5100Test, ASeatAbove255IsCutToTwoDigits) {
    one_class(1);
    open();
    auto* seat = box("CBO_SeatNo1");
    dialogs::script::clear_shown();
    // 256 is the first value over the limit; the last digit is cut and 25 remains.
    test::type(seat, QStringLiteral("256"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("25"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("座號必須小於255")});
}

TEST_F(Kiv5100Test, LeavingTheFromDateCopiesItAndChecksIt) {
    one_class(1);
    test::seed_collection({QDate(2011, 9, 1), 1, true, {}, {}});
    open();
    // The to box starts on the other date, 100/09/01, so the copy has something to overwrite.
    box("CBO_TranDay2")->setCurrentIndex(0);
    test::focus(box("CBO_TranDay"));
    box("CBO_TranDay")->setCurrentIndex(1);
    // Leaving the from box is what triggers the copy; changing its index alone is not what this
    // test relies on.
    test::focus(box("CBO_Grade"));
    QApplication::processEvents();
    EXPECT_EQ(box("CBO_TranDay2")->currentText(), QStringLiteral("100/03/01"));
    // A shortened text that names no day: the message, the focus back, the to date kept.
    test::focus(box("CBO_TranDay"));
    // The last digit is missing, as when a user is still correcting the text. It must not be
    // copied over the good to date.
    box("CBO_TranDay")->setEditText(QStringLiteral("100/03/0"));
    dialogs::script::clear_shown();
    test::focus(box("CBO_Grade"));
    QApplication::processEvents();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("收 款 日 期 錯 誤")});
    EXPECT_EQ(dialogs::script::shown().last().title, QString());
    EXPECT_EQ(test::focused(), w("CBO_TranDay"));
    EXPECT_EQ(box("CBO_TranDay2")->currentText(), QStringLiteral("100/03/01"));
    // Entering the empty debit box brings the debit range of the from date.
    box("CBO_TranDay")->setCurrentIndex(1);
    // The seeded payments were all debited on 2011/03/07, so the first and last debit day are the
    // same and both boxes show 100/03/07.
    test::focus(w("Msk_payday1"));
    EXPECT_EQ(w<ui::RocDateBox>("Msk_payday1")->shown(), QStringLiteral("100/03/07"));
    EXPECT_EQ(w<ui::RocDateBox>("Msk_payday2")->shown(), QStringLiteral("100/03/07"));
}

// A list that cannot be read tells the engine's number as the report queries do.
// A window opened while another program holds the file tells it once: the lists
// after the first that failed are not read into the same fault.
TEST_F(Kiv5100Test, OpeningWhileTheFileIsHeldTellsItOnce) {
    one_class(2);
    {
        // The inner block limits the lock to the opening of the window; the file is free again
        // when the block ends.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    const QStringList shown = dialogs::script::texts();
    // One message for the whole opening. The texts are joined into the failure output so that
    // extra ones can be read.
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("使用中"))) << shown.first().toStdString();
    EXPECT_EQ(box("CBO_TranDay")->count(), 0);
}

TEST_F(Kiv5100Test, AListThatCannotBeReadShowsTheErrorNumber) {
    one_class(2);
    open();
    choose_date();
    // Dropped after the window has opened and a date is chosen, so the failures come from
    // refilling the lists and not from opening.
    sql(QStringLiteral("drop table KIV7_Student"));
    sql(QStringLiteral("drop table KIV6_Group"));
    test::expect_each_list_tells_its_table(w_.get(),
                                           {{"CBO_ClsID", "KIV7_Student"},
                                            {"CBO_ClsID2", "KIV7_Student"},
                                            {"CBO_SeatNo1", "KIV7_Student"},
                                            {"CBO_SeatNo2", "KIV7_Student"},
                                            {"CBO_GrpID", "KIV6_Group"}},
                                           [&] {
                                               // Fills in grade 2 and class 3, the class that
                                               // one_class() seeded, for the lists that depend on
                                               // them.
                                               box("CBO_Grade")->setEditText(QStringLiteral("2"));
                                               box("CBO_ClsID")->setEditText(QStringLiteral("3"));
                                           });
    // The window goes on: the lists are empty and the buttons usable.
    EXPECT_EQ(box("CBO_ClsID2")->count(), 0);
    EXPECT_TRUE(w<QPushButton>("Cmd_preprint")->isEnabled());
}

// ---------------------------------------------------------------- golden files

TEST_F(Kiv5100Test, GoldenClassOfFortyOneRows) {
    // Forty-one rows do not fit on one page, so this also covers the page break. The updates below
    // then give four single rows a special case each.
    one_class(41);
    // A paid counter payment without a received amount, and an open failed transfer.
    sql(QStringLiteral("update KIV8_Payment set PayWay = '2', RealAmt = null where StdID = 'C0302'"));
    // The one unpaid row: a failed transfer with a failure code, no amount and no debit date. It
    // accounts for the totals of 40 paid and 1 unpaid.
    sql(
        QStringLiteral("update KIV8_Payment set PayStas = 0, PayWay = '1', FailFac = '01', RealAmt = null, PayDay = null "
                       "where StdID = 'C0303'"));
    // This row and the next are there for the marks checked further down: one student with an
    // account number on the payment, one marked as deleted.
    sql(QStringLiteral("update KIV8_Payment set Acctid = 'A123456789' where StdID = 'C0304'"));
    sql(QStringLiteral("update KIV7_Student set DelMark = 1 where StdID = 'C0305'"));
    open();
    choose_date();
    EXPECT_EQ(press("Cmd_preprint", {Answer::Yes}), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    EXPECT_EQ(print::module().total_pages, 2);
    EXPECT_EQ(print::module().orientation, 1);
    const QStringList pages = report_text().split(kPageEnd);
    // Each page ends with the page mark, so splitting two pages gives three pieces, the last one
    // being what follows the second mark.
    ASSERT_EQ(pages.size(), 3);
    // The totals stand on the last page, while the legend of failure codes is already on the
    // first.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("應繳:")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("扣繳失敗代碼說明：")));
    // Spaces are spelled out with sp() because the columns are part of the expected layout.
    const QString totals = QStringLiteral("       應繳:41 人") + sp(18) + QStringLiteral("已繳:40 人") + sp(18) +
                           QStringLiteral("未繳:1 人") + sp(19);
    // Due is 41 x 815 = 33,415 and paid is 39 x 815 = 31,785. The counter payment counts as a
    // person paid but brings no amount, so paid and unpaid money together stay 815 below the
    // amount due.
    EXPECT_TRUE(pages[1].contains(totals + QStringLiteral("\r\n"))) << pages[1].toStdString();
    // Paid: 815 on 39 transfers; the counter payment adds nothing.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("       應繳總金額:33,415 元") + sp(8) + QStringLiteral("已繳總金額:31,785 元") +
                                  sp(8) + QStringLiteral("未繳總金額:815 元") + sp(11)));
    // The counter row still shows the 815 due and its debit date, although its received amount is
    // null.
    const QString counter = sp(7) + QStringLiteral("  2  03    02  學生2") + sp(13) + QStringLiteral("815  註冊費") + sp(9) +
                            sp(11) + QStringLiteral(" 臨櫃") + sp(6) + QStringLiteral("100/03/07");
    EXPECT_TRUE(pages[0].contains(counter)) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("學生3") + sp(13) + QStringLiteral("815  註冊費") + sp(9) + sp(10) + sp(1) +
                                  sp(11) + sp(12) + QStringLiteral("未繳  01\r\n")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("#轉帳")));
    // The student with DelMark set is still listed, with a star before the name.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("*學生5")));
    compare_golden("rep_5100_class41.TXT");
}

TEST_F(Kiv5100Test, GoldenTwoClassesMerged) {
    school();
    // Two classes of different grades: two students in grade 2, class 3 and one in grade 13, class
    // 1.
    test::seed_collection({kDay, 1, true, {}, students(2, 2, 3) + students(1, 13, 1)});
    open();
    // This box puts the classes on shared pages.
    w<QCheckBox>("Check1")->setChecked(true);
    choose_date();
    EXPECT_EQ(press("Cmd_print", {Answer::Yes}), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    const QString t = report_text();
    // Both classes fit on one page, so there is a single page mark.
    EXPECT_EQ(t.count(kPageEnd), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("學生2") + sp(10)));
    // One blank line between the classes; the kindergarten grade pushes its line one byte right.
    EXPECT_TRUE(t.contains(QStringLiteral("100/03/07") + sp(9) + QStringLiteral("\r\n\r\n       幼小  01    01  學生1")));
    // One total over both classes: 2 + 1 = 3.
    EXPECT_TRUE(t.contains(QStringLiteral("       應繳:3 人")));
    EXPECT_TRUE(t.contains(QStringLiteral("       ") + sp(35) + QStringLiteral("收款日期： 100/03/01\r\n")));
    compare_golden("rep_5100_merged.TXT");
}

}  // namespace
