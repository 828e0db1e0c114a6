// The special-identity register: the change table per class and identity, the
// run from the register tab, and rep_1800.TXT against golden files.
#include "KIV1800F1.h"

#include "app/clock.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// GoogleTest finds this by argument-dependent lookup, and QString lives in the global namespace,
// so the function has to stay outside the anonymous one. With it a failed comparison shows
// readable text, also for the strings inside a QStringList.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::p1800::RegisterCriteria;

namespace {

// The connection object is gone when this returns, so the tests read the change table back without
// it.
p1800::ItemTable select_cls_item(const RegisterCriteria& cr, const QList<qint64>& sts_ids) {
    db::Connection c;
    return p1800::select_cls_item(c, cr, sts_ids);
}

const QString kNothing = QStringLiteral("查無資料");

class Kiv1800RegisterTest : public test::ProgramTest<KIV1800F1> {
protected:
    // The clock is pinned so that whatever reads app::clock sees the same moment in every run; the
    // golden files are compared byte for byte.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2013, 6, 10), QTime(9, 0)));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    void cls(int grade, int c) { test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", grade}, {"ClsID", c}}); }
    // Columns in `more` win over the two set here, because QVariantMap::insert replaces the value
    // of a key already present.
    void rule(int sts, int item, const QVariantMap& more) {
        QVariantMap v{{"StsID", sts}, {"ItemID", item}};
        v.insert(more);
        test::seed_row(QStringLiteral("KIV5_StsItem"), v);
    }
    void link(const QString& id, int sts) {
        sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {id, sts});
    }
    // Kiv1800_StsItem_tmp as "grade/class/item/identity:change".
    QStringList change_rows() {
        // "3/1/1/3:-800" reads as grade 3, class 1, item 1, identity 3, a change of -800. The
        // query orders by all four keys, so whole lists can be compared.
        QStringList out;
        for (const auto& r : rows(QStringLiteral("select Grade, ClsID, ItemID, StsID, ItemAmt from Kiv1800_StsItem_tmp "
                                                 "order by Grade, ClsID, ItemID, StsID")))
            out << QStringLiteral("%1/%2/%3/%4:%5")
                       .arg(db::text(r[0]), db::text(r[1]), db::text(r[2]), db::text(r[3]), db::text(r[4]));
        return out;
    }
    // Answers to a question must be queued before this call, since the click runs the handler to
    // its end. Earlier messages are cleared first, so an empty result means that this click showed
    // none.
    QStringList run(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // A name that is not in the list gives index -1 and so leaves no group selected; seed the
    // group before opening the window.
    void choose_group(const QString& name) {
        auto* c = w<QComboBox>("CBO_GrpID");
        c->setCurrentIndex(c->findText(name));
    }
    // A report that was not written reads as empty, which is how the tests tell that a run stopped
    // before writing.
    QByteArray report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_1800.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The sizes are compared on their own so that a failure prints both; the content goes through
    // EXPECT_TRUE, which keeps two whole reports out of the log.
    void compare_golden(const char* name) {
        const QByteArray got = report();
        const QByteArray want = test::golden(QStringLiteral("golden/") + QLatin1String(name), got);
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << name;
    }
};

// ---------------------------------------------------------------- change table

TEST_F(Kiv1800RegisterTest, ChangeTableFollowsTheAmountsOfEachClass) {
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_item(2, QStringLiteral("書籍費"));
    // The arguments are group, item, grade, amount and, if given, class. A class with its own
    // amount uses that in place of the grade's, so item 1 costs 1000 in 3/1 but 1200 in 3/2.
    test::seed_amount(1, 1, 3, 1000);     // whole grade 3
    test::seed_amount(1, 1, 3, 1200, 2);  // class 3/2 has its own
    test::seed_amount(1, 2, 3, 500);      // item 2, whole grade
    test::seed_amount(1, 2, 3, -100, 2);  // class 3/2: negative, no row
    cls(3, 1);
    cls(3, 2);
    cls(4, 1);  // no amount rows at all
    rule(3, 1, {{"subamt", 800}});
    rule(3, 2, {{"subamt", 800}});
    rule(5, 1, {{"reviserate", 25}});
    rule(7, 1, {{"allsub", "v"}, {"reviserate", 70}});
    rule(7, 2, {{"addamt", 300}});

    RegisterCriteria cr;
    cr.group = 1;
    auto t = select_cls_item(cr, {3, 5});
    ASSERT_TRUE(t.ending) << t.ending.text.toStdString();
    // Class 3/1 loses 800 of 1000 under identity 3, and 750 under identity 5, whose rate leaves
    // 250. Item 2 costs only 500, so the 800 off stops at -500. In 3/2 the rate leaves 300 of
    // 1200, hence -900. Class 4/1 has no amounts and still gets its rows, with a change of 0.
    EXPECT_EQ(change_rows(), (QStringList{"3/1/1/3:-800", "3/1/1/5:-750", "3/1/2/3:-500", "3/2/1/3:-800", "3/2/1/5:-900",
                                          "4/1/1/3:0", "4/1/1/5:0", "4/1/2/3:0"}));

    // An empty identity list means all identities, so the rules of identity 7 come in as well.
    t = select_cls_item(cr, {});
    ASSERT_TRUE(t.ending) << t.ending.text.toStdString();
    // "v" is no waiver: the rate 70 applies; the surcharge stands without an amount too.
    EXPECT_TRUE(change_rows().contains(QStringLiteral("3/1/1/7:-300")));
    // The rate works on the class's own amount: 70 percent of 1200 is 840, a change of -360.
    EXPECT_TRUE(change_rows().contains(QStringLiteral("3/2/1/7:-360")));
    EXPECT_TRUE(change_rows().contains(QStringLiteral("4/1/2/7:300")));
    EXPECT_TRUE(change_rows().contains(QStringLiteral("3/1/2/7:300")));
    // A negative amount keeps the item out of the table altogether, even for a surcharge that
    // would stand without an amount.
    EXPECT_FALSE(change_rows().contains(QStringLiteral("3/2/2/7:300")));
    const QStringList before = change_rows();

    // Nothing found leaves the table as it was.
    RegisterCriteria none = cr;
    // Three searches come up empty for different reasons: a group without amounts, a grade without
    // classes and an identity without rules. Each has to be noticed before the table is refilled.
    none.group = 9;
    EXPECT_EQ(select_cls_item(none, {}).ending.text, kNothing);
    RegisterCriteria no_class = cr;
    no_class.grade = QStringLiteral("5");
    EXPECT_EQ(select_cls_item(no_class, {}).ending.text, kNothing);
    EXPECT_EQ(select_cls_item(cr, {42}).ending.text, kNothing);
    EXPECT_EQ(change_rows(), before);
}

// ---------------------------------------------------------------- the run

class RegisterRun : public Kiv1800RegisterTest {
protected:
    // The rows go in before open() so that the window's group and identity lists can offer them.
    // Identity 7 takes more off item 1 than identity 3 does, 500 against 200, and has no rule for
    // item 2; S0001 holds both and shows how items are shared out.
    void SetUp() override {
        Kiv1800RegisterTest::SetUp();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("書籍費"));
        test::seed_amount(1, 1, 14, 1000);
        test::seed_amount(1, 2, 14, 400);
        cls(14, 1);
        test::seed_status(3, QStringLiteral("低收入"));
        test::seed_status(7, QStringLiteral("原住民"));
        rule(3, 1, {{"subamt", 200}});
        rule(3, 2, {{"subamt", 100}});
        rule(7, 1, {{"subamt", 500}});
        // StdNo differs from StdID on purpose: a number range from A001 to A050 would match none
        // of the ids, so only a search by StdNo finds anybody.
        test::seed_student(
            {.id = "S0001", .grade = 14, .cls = 1, .seat = 1, .name = QStringLiteral("林一"), .more = {{"StdNo", "A0100"}}});
        test::seed_student(
            {.id = "S0002", .grade = 14, .cls = 1, .seat = 2, .name = QStringLiteral("陳二"), .more = {{"StdNo", "A0020"}}});
        test::seed_student(
            {.id = "S0003", .grade = 14, .cls = 1, .seat = 3, .name = QStringLiteral("張三"), .more = {{"StdNo", "B0001"}}});
        link("S0001", 3);
        link("S0001", 7);
        link("S0002", 7);
        link("S0003", 3);
        open();
        w<QTabWidget>("SSTab1")->setCurrentIndex(3);
        choose_group(QStringLiteral("註冊費"));
    }
};

TEST_F(RegisterRun, OnlyTheTickedIdentityHasASectionAndItemsGoToTheLowestChange) {
    w<QRadioButton>("Opt_Select")->click();
    auto* list = w<QListWidget>("Lst_status3");
    ASSERT_EQ(list->count(), 2);
    // Only identity 7 is unticked here; the test relies on identity 3 being ticked from the start.
    list->item(1)->setCheckState(Qt::Unchecked);  // identity 7
    w<QComboBox>("CBO_Grade4")->setEditText(QStringLiteral("幼中"));
    // The bounds compare as text: A0100 and A0020 both lie between A001 and A050, although 100 is
    // more than 50.
    w<QLineEdit>("Txt_StdNo4")->setText(QStringLiteral("A001"));
    w<QLineEdit>("Txt_StdNo5")->setText(QStringLiteral("A050"));
    EXPECT_TRUE(run("CmdBookPrePrint").isEmpty());  // a preview never asks
    // A report that cannot be decoded becomes an empty string. The first check below then fails,
    // so the absence checks after it cannot pass unnoticed on an empty text.
    const QString text = text::big5_decode(report()).value_or(QString());
    // S0001: item 1 goes to identity 7 (-500), so 0 under identity 3; item 2 stays with 3.
    EXPECT_TRUE(text.contains(QStringLiteral("林一                 0      -100"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("陳二")));  // holds only 7
    EXPECT_FALSE(text.contains(QStringLiteral("張三")));  // B0001 lies outside the number range
    EXPECT_FALSE(text.contains(QStringLiteral("原住民")));
    EXPECT_EQ(print::module().total_pages, 1);
    EXPECT_TRUE(w<QLabel>("Label11")->text().isEmpty());
}

TEST_F(RegisterRun, APrintWithoutCriteriaAsksAndNoWritesNothing) {
    // With No the run must end before the file is written; the same click with Yes then writes it.
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(run("CmdBookPrint"), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    EXPECT_TRUE(report().isEmpty());
    dialogs::script::queue(Answer::Yes);
    run("CmdBookPrint");
    EXPECT_FALSE(report().isEmpty());
    EXPECT_EQ(print::module().total_pages, 2);  // two sections
    EXPECT_EQ(print::module().orientation, 2);
}

TEST_F(RegisterRun, MessagesOfTheChecks) {
    // The combo box is editable, so both its index and its text are emptied. The checks run in a
    // fixed order, group, identities, then the search, and each click shows just the first message
    // that applies.
    w<QComboBox>("CBO_GrpID")->setCurrentIndex(-1);
    w<QComboBox>("CBO_GrpID")->setEditText(QString());
    EXPECT_EQ(run("CmdBookPrePrint"), QStringList{QStringLiteral("請選擇繳費群組")});
    choose_group(QStringLiteral("註冊費"));
    w<QRadioButton>("Opt_Select")->click();
    for (int i = 0; i < 2; ++i) w<QListWidget>("Lst_status3")->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(run("CmdBookPrePrint"), QStringList{QStringLiteral("請選擇身分別")});
    w<QListWidget>("Lst_status3")->item(0)->setCheckState(Qt::Checked);
    // Classes and amounts exist only for grade 14, so grade 3 passes the checks and fails in the
    // search.
    w<QComboBox>("CBO_Grade4")->setEditText(QStringLiteral("3"));
    EXPECT_EQ(run("CmdBookPrePrint"), QStringList{kNothing});
    EXPECT_TRUE(report().isEmpty());
}

// ---------------------------------------------------------------- golden files

TEST_F(Kiv1800RegisterTest, GoldenTwoSectionsOneEndingWithItsThirtyFirstRow) {
    // Identity 1 has 31 students and identity 2 has the three whose number divides by 10. Those
    // three hold both, so their item 2 has a change of 0 under one identity and -1500 under the
    // other.
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_item(2, QStringLiteral("家長會費"));  // four characters
    test::seed_item(3, QStringLiteral("平安保險費用"));
    for (int grade : {3, 11, 13}) {
        test::seed_amount(1, 1, grade, 1000);
        test::seed_amount(1, 2, grade, 1500);
        test::seed_amount(1, 3, grade, 250);
        cls(grade, 5);
    }
    test::seed_status(1, QStringLiteral("低收入戶"));
    test::seed_status(2, QStringLiteral("身心障礙"));
    rule(1, 1, {{"allsub", "V"}});
    rule(1, 2, {{"reviserate", 100}});  // a change of 0 that belongs to the identity
    rule(2, 2, {{"subamt", 1500}});
    rule(2, 3, {{"addamt", 50}});
    // 31 students of identity 1: the section ends with its 31st row.
    for (int i = 1; i <= 31; ++i) {
        // The grades take 10, 10 and 11 students, so the long section also crosses from one class
        // to the next.
        const int grade = i <= 10 ? 3 : i <= 20 ? 11 : 13;
        const QString id = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .grade = grade, .cls = 5, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
        link(id, 1);
        if (i % 10 == 0) link(id, 2);
    }
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    choose_group(QStringLiteral("註冊費"));
    EXPECT_TRUE(run("CmdBookPrePrint").isEmpty());
    // Two sections on two pages: the 31st row still fits and must not open a further page. The
    // preview's bytes are compared before the print run uses the same report name.
    const int preview_pages = print::module().total_pages;
    compare_golden("rep_1800_sections.TXT");
    dialogs::script::queue(Answer::Yes, QStringLiteral("你要印全校名冊嗎?"));
    run("CmdBookPrint");
    EXPECT_EQ(print::module().total_pages, preview_pages);
    EXPECT_EQ(preview_pages, 2);
}

TEST_F(Kiv1800RegisterTest, GoldenTwentyFiveItemsTakeThreeLinesARow) {
    // Half of 100 * i comes off item i, from -50 for the first to -1250 for the last, so each
    // column holds a different number and a swapped one shows in the golden file.
    test::seed_group(2, QStringLiteral("代收"));
    for (int i = 1; i <= 25; ++i) {
        test::seed_item(i, QStringLiteral("項目%1").arg(i));
        test::seed_amount(2, i, 4, 100 * i);
        test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 9}, {"ItemID", i}, {"reviserate", 50}});
    }
    cls(4, 1);
    test::seed_status(9, QStringLiteral("清寒"));
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
        test::seed_student({.id = id, .grade = 4, .cls = 1, .seat = i, .name = QStringLiteral("王%1").arg(i)});
        link(id, 9);
    }
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(3);
    choose_group(QStringLiteral("代收"));
    run("CmdBookPrePrint");
    compare_golden("rep_1800_items25.TXT");
}

}  // namespace
