// Program 5200: the window's checks and lists, the statistics statement's
// conditions, and rep_5200.TXT in its three layouts.
#include "KIV5200F1.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "ui/choice_list.h"
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p5200;

namespace {

// Listed as 113/03/01 (2024 - 1911 = 113). The second collection of the window tests lies a week
// later, on 113/03/08.
const QDate kDay(2024, 3, 1);
const QDate kToday(2024, 5, 20);

// Splits a report into lines for checks by position. Bytes that cannot be decoded give a single
// empty line, so a check by index then fails on an empty value.
QStringList lines_of(const QByteArray& bytes) {
    return text::big5_decode(bytes).value_or(QString()).split(QStringLiteral("\r\n"));
}

// Without a line end, unlike a full page separator, so it can be compared with a line from
// lines_of(). Splitting into pages adds the line end. The literal is in two pieces so that 21 is
// not read into the hexadecimal escape.
const QString kFF = QStringLiteral(
    "\x0c"
    "21");

QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// The first line holding `part`, or -1.
qsizetype find_line(const QStringList& lines, const QString& part) {
    // The first match wins, so callers choose a text that is unique or add a trailing blank to it.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(part)) return i;
    return -1;
}

// Fixture for the tests that go through the window. The statement and the writers have tests of
// their own, which need no widgets.
class Kiv5200Test : public test::ProgramTest<KIV5200F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The report prints today's date, so the golden files match only under this fixed clock.
        app::clock::set(QDateTime(kToday, QTime(9, 0)));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    QComboBox* box(const char* name) { return w<QComboBox>(name); }
    ui::RocDateBox* mask(const char* name) { return w<ui::RocDateBox>(name); }
    // Returns the messages of this one click. Older ones are cleared first, and events are
    // processed so that posted work has run before the texts are read.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // Acts as a user's choice. Setting the index from code does not make Qt send activated, so the
    // signal is sent by hand.
    void choose_from(int index) {
        QComboBox* c = box("cmb_tranday1");
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Calls the timer's handler directly, so a test decides when the group list catches up with
    // the dates and need not wait for real time.
    void tick() {
        w_->Timer1_Timer();
        QApplication::processEvents();
    }
    // An empty result stands for both a missing and an empty report; tests use it to prove that
    // nothing was written.
    QByteArray report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_5200.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Raw bytes are compared, which covers padding and page marks as well as the text.
    void compare_golden(const char* name) {
        const QByteArray got = report();
        EXPECT_TRUE(got == test::golden(QStringLiteral("golden/") + QLatin1String(name), got)) << name;
    }

    // Two collections on kDay and a week later, groups 1 and 2, items 1 and 2.
    void two_collections() {
        // After this the date list reads 113/03/08 at index 0 and 113/03/01 at index 1, which is
        // what choose_from() calls rely on.
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        // A group without any collection, so a group list that wrongly showed all groups would
        // have three lines instead of two.
        test::seed_group(3, QStringLiteral("無收款"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("午餐"));
        test::seed_amount(1, 1, 1, 1000);
        test::seed_amount(2, 2, 1, 500);
        test::seed_status(1, QStringLiteral("低收"));
        test::seed_status(2, QStringLiteral("原住民"));
        test::seed_student({.id = QStringLiteral("S0001"), .grade = 1, .cls = 1, .seat = 1});
        test::seed_student({.id = QStringLiteral("S0002"), .grade = 1, .cls = 2, .seat = 1});
        // Adds classes of grades 3 and 13 that have no students. Rows that already exist are
        // skipped instead of failing the statement.
        sql(QStringLiteral("insert or ignore into KIV11_Class (Grade, ClsID) values (1, 1), (1, 2), (3, 1), (13, 1)"));
        // Two payments of 1000 on the same collection: a transfer debited on 3/10 and a counter
        // payment on 3/12. These two days are the debit range that later tests expect for
        // 113/03/01.
        test::seed_collection({kDay,
                               1,
                               true,
                               {},
                               {{.id = QStringLiteral("S0001"),
                                 .items = {{1, 1000}},
                                 .paid = true,
                                 .more = {{"PayWay", "1"}, {"PayDay", QDate(2024, 3, 10)}}},
                                {.id = QStringLiteral("S0002"),
                                 .items = {{1, 1000}},
                                 .pre_way = "2",
                                 .paid = true,
                                 .more = {{"PayWay", "2"}, {"PayDay", QDate(2024, 3, 12)}}}}});
        // One cash payment of 500 debited on 3/20, so this collection has a debit range of a
        // single day.
        test::seed_collection({kDay.addDays(7),
                               2,
                               false,
                               {},
                               {{.id = QStringLiteral("S0001"),
                                 .items = {{2, 500}},
                                 .paid = true,
                                 .more = {{"PayWay", "3"}, {"PayDay", QDate(2024, 3, 20)}}}}});
    }
};

// ---------------------------------------------------------------- core rules

TEST(Kiv5200Core, RocToAdAddsTheYearBeforeTheFirstSlash) {
    // The year is what stands before the first slash, plus 1911: 113 gives 2024 and 092 gives
    // 2003. The rest is copied as it is, so 5/1 gets no zeros. A text without a slash gives an
    // empty result, and an empty year counts as 0.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"113/02/29", "2024/02/29"}, {"", ""}, {"1130229", ""}, {"092/05/01", "2003/05/01"}, {"92/5/1", "2003/5/1"},
                 {"/05/01", "1911/05/01"}};
    for (const auto& c : cases) EXPECT_EQ(roc_to_ad(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Kiv5200Core, DatePiecesAreYearMonthAndDayOfTheListText) {
    QString y, m, d;
    // The pieces keep their leading zeros, because they are printed as text in the heading.
    date_pieces(QStringLiteral("113/03/01"), &y, &m, &d);
    EXPECT_EQ(QStringList({y, m, d}), QStringList({"113", "03", "01"}));
    // Empty text must still write all three outputs; the variables hold the earlier values here,
    // so untouched ones would be noticed.
    date_pieces(QString(), &y, &m, &d);
    EXPECT_TRUE(y.isEmpty() && m.isEmpty() && d.isEmpty());
}

// Each payment carries one item whose amount is a bit of its own, so the sum of
// what a selection takes names the payments taken.
class Kiv5200Ways : public test::ProgramTest<KIV5200F1> {
protected:
    // Builds one collection of eleven payments, one student each, all in grade 1, class 1. With
    // amounts 1, 2, 4 up to 1024, every selection has a sum that no other selection can have.
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        // The comment behind each row gives its amount and a letter. The rows differ in actual
        // way, planned way, failure code, anomaly, paid state and debit day, the values the
        // conditions look at.
        struct P {
            const char* pay_way;
            const char* pre_way;
            const char* fail;
            const char* unusual;
            bool paid;
            int payday;  // day of March 2024, 0 none
        } const payments[] = {
            {"1", "1", "", "", true, 10},     // 1 A transfer
            {"2", "2", "", "", true, 11},     // 2 B counter
            {"5", "2", "", "", true, 12},     // 4 C net ATM
            {"3", "1", "", "", true, 13},     // 8 D cash
            {"", "1", "01", "", false, 0},    // 16 E failed transfer, no way
            {"1", "1", "01", "A", false, 0},  // 32 F failure and anomaly
            {"", "2", "", "", false, 0},      // 64 G open counter payment
            {"", "3", "", "", false, 0},      // 128 H nothing due
            {"7", "2", "", "", true, 14},     // 256 I way 7
            {"8", "2", "", "", true, 15},     // 512 J a way of no column
            {"", "1", "", "", false, 0},      // 1024 K open transfer
        };
        test::CollectionSeed c{kDay, 1, true, {}, {}};
        // Doubles with each payment, so the eleventh gets 1024 and all together make 2047.
        qint64 bit = 1;
        int n = 0;
        for (const P& p : payments) {
            // The number runs with the payments and also serves as the seat: the first student is
            // S0001, the last S0011.
            const QString id = QStringLiteral("S%1").arg(++n, 4, 10, QLatin1Char('0'));
            test::seed_student({.id = id, .grade = 1, .cls = 1, .seat = n});
            QVariantMap more{{"PayWay", QString::fromUtf8(p.pay_way)},
                             {"FailFac", QString::fromUtf8(p.fail)},
                             {"Unusual", QString::fromUtf8(p.unusual)}};
            // Rows with day 0 get no debit date at all. The case with a debit bound depends on
            // this, since it expects such rows to drop out.
            if (p.payday) more.insert(QStringLiteral("PayDay"), QDate(2024, 3, p.payday));
            c.payments.push_back(
                {.id = id, .items = {{1, bit}}, .pre_way = QString::fromUtf8(p.pre_way), .paid = p.paid, .more = more});
            bit *= 2;
        }
        test::seed_collection(c);
    }
    // Runs the statement and adds the amounts of the returned rows. The sum does not depend on how
    // the rows are grouped, so the same check works at school and class level. A failed statement
    // is reported here with its description.
    static qint64 taken(const Selection& s) {
        db::Connection c;
        const StatResult r = select_statistics(c, s);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.description.toStdString();
        qint64 sum = 0;
        for (const StatRow& row : r.rows) sum += row.amt;
        return sum;
    }
};

TEST_F(Kiv5200Ways, TheWaysClauseTakesThePaymentsItsTableNames) {
    // Reading the sums back: the transfer box takes way 1, the counter box ways 2, 5 and 7, the
    // cash box way 3. Way 8 belongs to no box, so even "all" gives 2047 - 512 = 1535.
    const struct {
        const char* what;
        bool transfer, counter, cash, every;
        // For "all", unpaid means a failure code or an anomaly: E and F, 16 + 32. For transfer
        // alone it needs both, which leaves F with 32.
        const char* paystaus;
        // Open payments are chosen by the planned way, as they have no actual one. G and K
        // qualify, 64 + 1024. E is left out, having a failure code, and so is H, whose planned way
        // is 3.
        bool open;
        // The bound 113/03/11 takes the debits from the 11th on: B, C, D and I. A was debited on
        // the 10th, J has a way of no column, and rows without a date fall out.
        const char* payday_from;
        qint64 expected;
    } cases[] = {
        {"all four: every way and the empty one", true, true, true, true, "", false, "___/__/__", 2047 - 512},
        {"all alone decides", false, false, false, true, "", false, "___/__/__", 1535},
        {"all, unpaid: one of failure or anomaly", true, true, true, true, "未繳", false, "___/__/__", 16 + 32},
        {"all, paid", true, true, true, true, "已繳", false, "___/__/__", 1 + 2 + 4 + 8 + 256},
        {"counter only", false, true, false, false, "", false, "___/__/__", 2 + 4 + 256},
        {"transfer and counter", true, true, false, false, "", false, "___/__/__", 1 + 2 + 4 + 32 + 256},
        {"transfer and cash", true, false, true, false, "", false, "___/__/__", 1 + 32 + 8},
        {"cash only", false, false, true, false, "", false, "___/__/__", 8},
        {"no box", false, false, false, false, "", false, "___/__/__", 8},
        {"transfer, unpaid: failure and anomaly both", true, false, false, false, "未繳", false, "___/__/__", 32},
        {"transfer, paid", true, false, false, false, "已繳", false, "___/__/__", 1},
        {"a debit bound drops rows without a debit date", true, true, true, true, "", false, "113/03/11", 2 + 4 + 8 + 256},
        {"open, all", true, true, true, true, "", true, "___/__/__", 64 + 1024},
        {"open, transfer", true, false, false, false, "", true, "___/__/__", 1024},
        {"open, counter", false, true, true, false, "", true, "___/__/__", 64},
        {"open, no box: empty planned way", false, false, true, false, "", true, "___/__/__", 0},
    };
    for (const auto& c : cases) {
        // A new selection for each case, so no setting carries over from the one before.
        Selection s;
        // School level with just a from date keeps grade, class and range conditions out of the
        // result; the difference between cases is then due to the ways.
        s.level = Level::School;
        s.tranday_from = QStringLiteral("113/03/01");
        s.transfer = c.transfer, s.counter = c.counter, s.cash = c.cash, s.every = c.every;
        s.paystaus = QString::fromUtf8(c.paystaus);
        s.not_written_off = c.open;
        s.payday_from = QString::fromUtf8(c.payday_from);
        // The text of an empty date box, which means no bound on this side.
        s.payday_to = QStringLiteral("___/__/__");
        EXPECT_EQ(taken(s), c.expected) << c.what;
    }
}

TEST_F(Kiv5200Ways, ListsAndRangesRestrictAndAreBound) {
    test::seed_status(1, QStringLiteral("低收"));
    test::seed_status(2, QStringLiteral("原住民"));
    // A student of two chosen identities still counts once.
    sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('S0001', 1), ('S0001', 2), ('S0002', 2)"));
    // The boxes for the ways keep their default values here. The 1535 further down shows that
    // these take every way that has a column.
    Selection s;
    s.level = Level::Class;
    s.tranday_from = QStringLiteral("113/03/01");
    s.payday_from = s.payday_to = QStringLiteral("___/__/__");
    s.statuses = QStringList{"1", "2"};
    // S0001 has both chosen identities and S0002 one of them. A plain join would count S0001 twice
    // and give 4; the expected sum is 1 + 2 = 3.
    EXPECT_EQ(taken(s), 1 + 2);
    // Reset means no restriction at all, so the next check sees the effect of the groups alone.
    s.statuses.reset();
    // All payments belong to group 1, so asking for group 2 finds nothing.
    s.groups = QStringList{"2"};
    EXPECT_EQ(taken(s), 0);
    // Taken as a group number this matches no row, so the sum is 0. Read as part of the condition
    // it would hold for every row and bring back 1535.
    s.groups = QStringList{"1' or '1'='1"};  // a value, never statement text
    EXPECT_EQ(taken(s), 0);
    s.groups.reset();
    // All students are in class 1. If a lone to class meant "up to class 2" the sum would be 1535;
    // the 0 shows that it means class 2 itself.
    s.cls_to = QStringLiteral("2");  // only the to class: that class alone
    EXPECT_EQ(taken(s), 0);
    s.cls_to = QStringLiteral("1");
    EXPECT_EQ(taken(s), 1535);
    s.level = Level::School;  // the class boxes are not read at school level
    // The same value that gave 0 at class level changes nothing here.
    s.cls_to = QStringLiteral("2");
    EXPECT_EQ(taken(s), 1535);
    // A debit date that names no day stops before any statement runs.
    s.payday_from = QStringLiteral("113/02/30");
    db::Connection c;
    const StatResult r = select_statistics(c, s);
    EXPECT_EQ(r.error, QueryError::BadDebitDate);
}

// ---------------------------------------------------------------- writers

StatRow row(qint64 grade, qint64 cls, qint64 item, const char* payway, const char* preway, qint64 amt, qint64 cnt,
            const char* grade_name = "") {
    // The order differs from the parameters: the grade name is the third field of the row but
    // comes last in the call, so that most tests can leave it out.
    return {grade, cls, QString::fromUtf8(grade_name), QString::fromUtf8(payway), QString::fromUtf8(preway), item, amt, cnt};
}

// A heading for writer tests, with March 113 as its default range. An empty date gives empty
// pieces, which the writer takes as an open side of the range; both debit dates are blank.
Heading heading(const char* from = "113/03/01", const char* to = "113/03/31") {
    Heading h;
    date_pieces(QString::fromUtf8(from), &h.from_y, &h.from_m, &h.from_d);
    date_pieces(QString::fromUtf8(to), &h.to_y, &h.to_m, &h.to_d);
    h.payday_from = h.payday_to = QStringLiteral("___/__/__");
    h.today = kToday;
    return h;
}

// Names for items 1 to n. An item above n has no name here, which a test below uses to get the
// text for a deleted item.
ItemNames names(int n) {
    ItemNames out;
    for (int i = 1; i <= n; ++i) out.insert(i, QStringLiteral("項目%1").arg(i));
    return out;
}

TEST(Kiv5200Writers, TheDateLineOfEachLayout) {
    // Each layout ends the date line with its own words and blanks, and the open variant of a
    // level differs again. The number is the count of blanks printed when neither date is given.
    const struct {
        Level level;
        bool open;
        const char *range, *from, *to;
        int none;
    } layouts[] = {
        {Level::Class, false, "日  ", "日之後  ", "日之前  ", 14}, {Level::Class, true, "日 ", "日之後  ", "日之前  ", 17},
        {Level::Grade, false, "日 ", "日之後 ", "日之前 ", 16},    {Level::Grade, true, "日  ", "日之後  ", "日之前 ", 14},
        {Level::School, false, "日 ", "日之後 ", "日之前 ", 14},   {Level::School, true, "日 ", "日之後 ", "日之前 ", 16},
    };
    // One row is enough, because the line checked stands in the heading.
    const QList<StatRow> rows{row(1, 1, 1, "1", "1", 100, 1)};
    for (const auto& l : layouts) {
        // The four shapes of a range: both ends, from only, to only, and none.
        const struct {
            const char *from, *to;
            QString line;
        } dates[] = {
            {"113/03/01", "113/03/31", QStringLiteral("收款日期：113年03月01日至113年03月31") + QString::fromUtf8(l.range)},
            {"113/03/01", "", QStringLiteral("收款日期：113年03月01") + QString::fromUtf8(l.from)},
            {"", "113/03/31", QStringLiteral("收款日期：113年03月31") + QString::fromUtf8(l.to)},
            {"", "", QStringLiteral("收款日期：") + QString(l.none, QLatin1Char(' '))},
        };
        for (const auto& d : dates) {
            // A new writer each time; otherwise the lines of earlier reports would come first and
            // index 7 would stay on the first heading.
            print::ReportWriter w(QStringLiteral("5200"));
            write_statistics(w, l.level, l.open, rows, heading(d.from, d.to), names(1));
            // Index 7 is the eighth line of the report.
            EXPECT_EQ(lines_of(w.bytes()).value(7), d.line) << int(l.level) << l.open << d.from << d.to;
        }
    }
    // The debit dates follow on the same line.
    Heading h = heading("113/03/01", "");
    // Just the from side of the debit range is set, so the line closes with the word for "from
    // this day on".
    h.payday_from = QStringLiteral("113/03/05");
    print::ReportWriter w(QStringLiteral("5200"));
    write_statistics(w, Level::School, false, rows, h, names(1));
    EXPECT_EQ(lines_of(w.bytes()).value(7), QStringLiteral("收款日期：113年03月01日之後 實(扣)繳日期 :113/03/05 之後 "));
}

TEST(Kiv5200Writers, ClassLevelBreaksThePageAtTheFortiethLine) {
    QList<StatRow> rows;
    // Forty-one items of one class, one more than a page holds.
    for (int i = 1; i <= 41; ++i) rows << row(3, 2, i, "1", "1", 100, 1);
    print::ReportWriter w(QStringLiteral("5200"));
    // The writer returns the number of pages.
    EXPECT_EQ(write_statistics(w, Level::Class, false, rows, heading(), names(41)), 2);
    const QStringList lines = lines_of(w.bytes());
    // The trailing blank belongs to the padding after the name and makes sure that the item line
    // is found.
    const qsizetype forty = find_line(lines, QStringLiteral("項目40 "));
    ASSERT_GT(forty, 0);
    // After the name come four pairs of count and amount: transfer 1 and 100, counter 0, cash 0,
    // and the sum 1 and 100. The 13 leading blanks stand where grade and class would be, as they
    // were printed further up.
    EXPECT_EQ(lines.value(forty), sp(13) + QStringLiteral("項目40") + sp(8) + QStringLiteral("  ") + sp(4) +
                                      QStringLiteral("1 ") + sp(7) + QStringLiteral("100") + sp(8) + QStringLiteral("0 ") +
                                      sp(9) + QStringLiteral("0") + sp(8) + QStringLiteral("0 ") + sp(9) + QStringLiteral("0") +
                                      sp(8) + QStringLiteral("1   ") + sp(7) + QStringLiteral("100"));
    // The form feed follows the fortieth line directly, with no subtotal between, because the
    // class goes on.
    EXPECT_EQ(lines.value(forty + 1), kFF);
    // The first line of the new page names its grade and class again.
    const qsizetype next = find_line(lines, QStringLiteral("項目41"));
    EXPECT_TRUE(lines.value(next).startsWith(QStringLiteral(" 3    2      項目41"))) << lines.value(next).toStdString();
    // The heading printed between the two item lines carries the new page number.
    EXPECT_TRUE(lines.mid(forty, next - forty).join(QString()).contains(QStringLiteral("頁次 : 2")));
}

TEST(Kiv5200Writers, AnItemOfNoColumnGetsALineOfZeros) {
    // Item 2 has a row with way 8 and one with neither an actual nor a planned way. No column
    // takes either of them, so their 40 and 7 appear nowhere.
    const QList<StatRow> rows{row(1, 1, 1, "1", "1", 100, 1), row(1, 1, 2, "8", "2", 40, 1), row(1, 1, 2, "", "", 7, 1)};
    print::ReportWriter w(QStringLiteral("5200"));
    write_statistics(w, Level::Class, false, rows, heading(), names(2));
    // One count and amount pair of zero. The item still gets its line, and the sum at the end is
    // zero too, since it adds up the columns and not the rows.
    const QString zero = sp(4) + QStringLiteral("0 ") + sp(9) + QStringLiteral("0");
    EXPECT_TRUE(lines_of(w.bytes()).contains(sp(13) + QStringLiteral("項目2") + sp(9) + QStringLiteral("  ") + zero + sp(4) +
                                             zero + sp(4) + zero + sp(8) + QStringLiteral("0   ") + sp(9) + QStringLiteral("0")));
}

TEST(Kiv5200Writers, APageFilledAtTheEndOfAGradeIsHeadedByThatGrade) {
    // 37 item lines and the subtotal reach 40 at the close of grade 3; grade 4 follows.
    QList<StatRow> rows;
    // The grade name is given here because the checks below look for it in the page headings.
    for (int i = 1; i <= 37; ++i) rows << row(3, 1, i, "1", "1", 10, 1, "三年級");
    rows << row(4, 1, 1, "1", "1", 10, 1, "四年級");
    print::ReportWriter w(QStringLiteral("5200"));
    // Three pages: the items of grade 3, a page for what is left of that grade, and grade 4.
    EXPECT_EQ(write_statistics(w, Level::Class, false, rows, heading(), names(37)), 3);
    const QStringList pages = text::big5_decode(w.bytes()).value_or(QString()).split(kFF + QStringLiteral("\r\n"));
    ASSERT_EQ(pages.size(), 3);
    // The second page is begun when the next row already belongs to grade 4, yet it must carry
    // grade 3 in its heading, because the total on it is that of grade 3.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("3(三年級)年級"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("總計")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("4(四年級)年級")));
}

TEST(Kiv5200Writers, GradeLevelPutsTheItemNameAtByteTen) {
    // The class is 0 in these rows, as the grade layout has no class column.
    const QList<StatRow> rows{row(3, 0, 1, "1", "1", 100, 1), row(3, 0, 2, "2", "2", 200, 2), row(13, 0, 1, "3", "1", 50, 1)};
    print::ReportWriter w(QStringLiteral("5200"));
    write_statistics(w, Level::Grade, false, rows, heading(), names(2));
    const QStringList lines = lines_of(w.bytes());
    const qsizetype kinder = find_line(lines, QStringLiteral(" 幼小"));
    ASSERT_GT(kinder, 0);
    // A blank, the four bytes of 幼小 and four blanks make nine bytes, so the item begins at the
    // tenth.
    EXPECT_TRUE(lines[kinder].startsWith(QStringLiteral(" 幼小    項目1")));
    const qsizetype three = find_line(lines, QStringLiteral(" 3       項目1"));
    ASSERT_GT(three, 0);
    // The same place with a one-digit grade: one blank, one digit and seven blanks. Padding by
    // characters instead of bytes would shift the two kinds of line against each other.
    EXPECT_TRUE(lines[three].startsWith(QStringLiteral(" 3       項目1")));
    EXPECT_TRUE(lines[three + 1].startsWith(QStringLiteral("         項目2")));  // second item: the short form
    // Measured in Big5 bytes, where a Chinese character counts as two.
    EXPECT_EQ(text::big5_len(lines[three]), 103);
}

TEST(Kiv5200Writers, SchoolLevelHoldsFortyItemLinesAPage) {
    QList<StatRow> rows;
    // No actual way is given, so the planned way picks the column: the 21 odd items go to transfer
    // and the 20 even ones to cash.
    for (int i = 1; i <= 41; ++i) rows << row(0, 0, i, "", i % 2 ? "1" : "3", 1000, 1);
    // Its planned way is counter, but the actual way 8 is present and decides. The totals below
    // therefore stay at 41 and 41,000, with nothing under counter.
    rows << row(0, 0, 41, "8", "2", 5, 1);  // a way of no column adds to nothing
    print::ReportWriter w(QStringLiteral("5200"));
    // Forty names for 41 items: the last one is printed as a deleted code instead of a name.
    EXPECT_EQ(write_statistics(w, Level::School, false, rows, heading(), names(40)), 2);
    const QStringList pages = text::big5_decode(w.bytes()).value_or(QString()).split(kFF + QStringLiteral("\r\n"));
    ASSERT_EQ(pages.size(), 2);
    // Item lines are counted by their start, a line break and one blank before the name, so other
    // lines do not count.
    EXPECT_EQ(pages[0].count(QRegularExpression(QStringLiteral("\r\n 項目"))), 40);
    EXPECT_TRUE(pages[1].contains(QStringLiteral(" 代號41已刪除     ")));
    // Transfer 21 and 21,000, counter 0, cash 20 and 20,000, and the sum 41 and 41,000.
    const QString totals = QStringLiteral(" 總計") + sp(12) + QStringLiteral("  ") + sp(3) + QStringLiteral("21 ") + sp(5) +
                           QStringLiteral("21,000") + sp(8) + QStringLiteral("0 ") + sp(10) + QStringLiteral("0") + sp(7) +
                           QStringLiteral("20 ") + sp(5) + QStringLiteral("20,000") + sp(7) + QStringLiteral("41   ") + sp(5) +
                           QStringLiteral("41,000");
    EXPECT_TRUE(pages[1].contains(totals)) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("頁次 : 2")));
}

// ---------------------------------------------------------------- window

TEST_F(Kiv5200Test, ChecksComeInOrder) {
    two_collections();
    open();
    // With no date at all this check comes before the others, and the focus goes to the from date.
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("至 少 一 收 款 日 期 要 輸 入")});
    EXPECT_EQ(test::focused(), box("cmb_tranday1"));
    // Index 1 is 113/03/01. The tick that follows loads the groups of that date; without it the
    // group list would have no line to tick below.
    choose_from(1);
    tick();
    auto* groups = w<QRadioButton>("Opt_group2");
    // From here to the loop the group, item and identity options are all set to "chosen ones" with
    // nothing ticked. Three checks would fail at once, so each press shows which one comes first.
    groups->setChecked(true);
    w<QRadioButton>("Opt_item2")->setChecked(true);
    w<QListWidget>("Lst_item")->item(0)->setCheckState(Qt::Unchecked);
    w<QListWidget>("Lst_item")->item(1)->setCheckState(Qt::Unchecked);
    w<QRadioButton>("Opt2")->setChecked(true);
    for (int i = 0; i < w<QListWidget>("Lst_status")->count(); ++i)
        w<QListWidget>("Lst_status")->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("群 組 須 選 擇")});
    // Satisfies the first check, so the next press reaches the items.
    w<QListWidget>("Lst_group")->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("項 目 須 選 擇")});
    w<QRadioButton>("Opt_item1")->setChecked(true);  // "全部" restricts nothing, whatever is ticked
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("身 分 須 選 擇")});
    // The last restriction is lifted, and the same button now writes the report.
    w<QRadioButton>("Opt1")->setChecked(true);
    EXPECT_TRUE(press("cmd_preview").isEmpty());
    EXPECT_FALSE(report().isEmpty());
    // Switching the option never changed the ticks.
    EXPECT_EQ(w<QListWidget>("Lst_item")->item(0)->checkState(), Qt::Unchecked);
    // The list is disabled under "all", but keeps its ticks for a later switch back.
    EXPECT_FALSE(w<QListWidget>("Lst_item")->isEnabled());
}

TEST_F(Kiv5200Test, AFromDateFillsTheToDateAndAtTheNextTickTheGroups) {
    two_collections();
    open();
    auto* lst = w<QListWidget>("Lst_group");
    // Before a date is given there are no groups, and neither of the two group options is chosen.
    EXPECT_EQ(lst->count(), 0);
    EXPECT_FALSE(w<QRadioButton>("Opt_group1")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("Opt_group2")->isChecked());
    EXPECT_EQ(box("cmb_tranday1")->itemText(0), QStringLiteral("113/03/08"));  // newest first, three-digit year
    // The newest date, which is also the one with the cash payment of group 2.
    choose_from(0);
    EXPECT_EQ(box("cmb_tranday2")->currentText(), QStringLiteral("113/03/08"));
    tick();
    // Just the group with a collection in the range is listed, not all three seeded groups.
    ASSERT_EQ(lst->count(), 1);
    EXPECT_EQ(lst->item(0)->text(), QStringLiteral("午餐費"));
    EXPECT_EQ(lst->item(0)->checkState(), Qt::Unchecked);
    // Loading the groups chooses "all", which is also why the list is disabled.
    EXPECT_TRUE(w<QRadioButton>("Opt_group1")->isChecked());
    EXPECT_FALSE(lst->isEnabled());
    // A date being typed names no day: the list empties without a word.
    dialogs::script::clear_shown();
    // Set as text, like a date that is half typed. The tick must treat it as no range and must not
    // complain while the user is typing.
    box("cmb_tranday1")->setEditText(QStringLiteral("113/0"));
    tick();
    EXPECT_EQ(lst->count(), 0);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

// Opened while another program holds the file: one box for the four lists it could not read.
TEST_F(Kiv5200Test, AHeldFileAtTheStartIsToldOnce) {
    two_collections();
    {
        // Held only while the window opens; the block's end lets go of the file before the
        // messages are checked.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts()[0].contains(QStringLiteral("使用中"))) << dialogs::script::texts()[0].toStdString();
    // The window still opens, with its date list empty.
    EXPECT_EQ(box("cmb_tranday1")->count(), 0);
}

// The groups of a range that cannot be read are told once, not shown as a range without groups.
TEST_F(Kiv5200Test, AHeldFileIsToldWhenTheGroupsOfARangeAreRead) {
    two_collections();
    open();
    auto* lst = w<QListWidget>("Lst_group");
    dialogs::script::clear_shown();
    {
        // Taken after the window has opened, so the date list is filled and the groups are the
        // thing that fails.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        choose_from(0);
        tick();
        // The second tick has the same dates and must not repeat the message, or a running timer
        // would show one box after another.
        tick();
    }
    // The list stays empty, which alone would look like a range without groups; the message tells
    // the difference.
    EXPECT_EQ(lst->count(), 0);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts()[0].contains(QStringLiteral("使用中"))) << dialogs::script::texts()[0].toStdString();
}

TEST_F(Kiv5200Test, EnteringTheFromDebitBoxRefillsBothDebitBoxes) {
    two_collections();
    open();
    choose_from(1);  // 113/03/01: debits of 3/10 and 3/12
    box("cmb_tranday2")->setEditText(QStringLiteral("113/03/01"));
    test::focus(mask("med_payday2"));
    // Digits without slashes, as a user types into the date box. This gives 113/04/01, a value
    // that must be replaced below.
    test::type_keys(mask("med_payday2"), QStringLiteral("1130401"));
    // Entering the from box sets both boxes from the payments of the chosen dates: the earliest
    // debit, 3/10, and the latest, 3/12.
    test::focus(mask("med_payday1"));
    QApplication::processEvents();
    EXPECT_EQ(mask("med_payday1")->shown(), QStringLiteral("113/03/10"));
    EXPECT_EQ(mask("med_payday2")->shown(), QStringLiteral("113/03/12"));
}

TEST_F(Kiv5200Test, LeavingABoxChecksItsDate) {
    two_collections();
    open();
    // Each box has a case for a day that does not exist or for a range that runs backwards:
    // 113/02/01 lies before the from date 113/03/01, and 113/03/05 before the debit date
    // 113/03/10.
    const struct {
        const char* box;
        const char* text;
        const char* from_debit;
        QString message;
    } cases[] = {
        {"cmb_tranday1", "113/02/30", nullptr, QStringLiteral("收 款 日 期 錯 誤")},
        {"cmb_tranday2", "113/02/01", nullptr, QStringLiteral("收 款 日 期 區 間 錯 誤")},
        {"med_payday2", "1130230", nullptr, QStringLiteral("實 ( 扣 ) 繳 日 期 錯 誤")},
        {"med_payday2", "1130305", "113/03/10", QStringLiteral("實 ( 扣 ) 繳 日 期 區 間 錯 誤")},
    };
    for (const auto& c : cases) {
        // Puts the dates back for each case, so that a wrong value left by the previous one cannot
        // cause the message.
        box("cmb_tranday1")->setEditText(QStringLiteral("113/03/01"));
        box("cmb_tranday2")->setEditText(QString());
        QWidget* field = w(c.box);
        test::focus(field);
        if (auto* m = qobject_cast<ui::RocDateBox*>(field)) {
            m->show_date(QString());
            // Typing starts at the first position; otherwise the digits would land wherever the
            // cursor was left.
            m->setCursorPosition(0);
            test::type_keys(m, QString::fromUtf8(c.text));
            // Set while the focus is in the to box and without entering the from box, since
            // entering that one would refill both.
            if (c.from_debit) mask("med_payday1")->show_date(QString::fromUtf8(c.from_debit));
        } else {
            static_cast<QComboBox*>(field)->setEditText(QString::fromUtf8(c.text));
        }
        // Cleared just before the focus moves, so the message compared below comes from leaving
        // the box.
        dialogs::script::clear_shown();
        test::focus(w("cmb_type"));
        QApplication::processEvents();
        EXPECT_EQ(dialogs::script::texts(), QStringList{c.message}) << c.box << c.text;
        // The focus must return to the box with the wrong date, not stay on the one that was
        // entered.
        EXPECT_EQ(test::focused(), field) << c.box;
    }
    // A to debit date with a blank from box passes.
    mask("med_payday1")->show_date(QString());
    mask("med_payday2")->show_date(QStringLiteral("113/03/05"));
    test::focus(mask("med_payday2"));
    dialogs::script::clear_shown();
    test::focus(w("cmb_type"));
    QApplication::processEvents();
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(Kiv5200Test, TheUnitEnablesGradeAndClass) {
    two_collections();
    open();
    // The entries are class, grade and school at index 0, 1 and 2. The from boxes follow the unit:
    // school uses neither, grade uses the grade box, class uses both.
    const struct {
        int index;
        bool grade, cls;
    } cases[] = {{2, false, false}, {1, true, false}, {0, true, true}};
    for (const auto& c : cases) {
        box("cmb_type")->setCurrentIndex(c.index);
        // Setting the index does not send activated, so the signal is given by hand, as after a
        // user's choice.
        emit box("cmb_type")->activated(c.index);
        EXPECT_EQ(box("cmb_grade")->isEnabled(), c.grade) << c.index;
        EXPECT_EQ(box("cmb_clsid")->isEnabled(), c.cls) << c.index;
        // The two to boxes stay enabled for every unit.
        EXPECT_TRUE(box("cmb_grade2")->isEnabled());
        EXPECT_TRUE(box("cmb_clsid2")->isEnabled());
    }
}

TEST_F(Kiv5200Test, AClassListWithoutAGradeSaysSoAndListsEveryClass) {
    two_collections();
    open();
    EXPECT_GE(box("cmb_grade")->findText(QStringLiteral("幼小")), 0);
    dialogs::script::clear_shown();
    // Asking for the list without a grade gives the message, but the list is filled all the same.
    w<ui::RefillComboBox>("cmb_clsid")->refill();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("年級須輸入")});
    EXPECT_EQ(box("cmb_clsid")->count(), 2);  // classes 1 and 2 of the students, deleted ones too
}

TEST_F(Kiv5200Test, PrintClearsTheSelectionButKeepsWhatClearLeaves) {
    two_collections();
    open();
    choose_from(1);
    tick();
    // The values from here on differ from what the window starts with, so each check after the
    // print shows whether a field was reset or kept.
    box("cmb_grade")->setEditText(QStringLiteral("1"));
    box("cmb_grade2")->setEditText(QStringLiteral("3"));
    box("cmb_clsid2")->setEditText(QStringLiteral("2"));
    box("CBO_paystaus")->setEditText(QStringLiteral("已繳"));
    box("CBO_preway")->setEditText(QStringLiteral("轉帳"));
    // This box is ticked by default, the next one unticked. Both are reversed here, and the print
    // must put both back.
    w<QCheckBox>("Chk_3")->setChecked(false);
    w<QCheckBox>("chk_payed")->setChecked(true);
    w<QRadioButton>("Opt_item2")->setChecked(true);
    mask("med_payday1")->show_date(QStringLiteral("113/03/01"));
    // The messages are not looked at; this test is about the fields after the print.
    press("cmd_print");
    EXPECT_TRUE(box("cmb_tranday1")->currentText().isEmpty());
    EXPECT_TRUE(box("cmb_tranday2")->currentText().isEmpty());
    EXPECT_TRUE(box("cmb_grade")->currentText().isEmpty());
    EXPECT_TRUE(mask("med_payday1")->blank());
    EXPECT_FALSE(w<QCheckBox>("chk_payed")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("Chk_3")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("Opt_item1")->isChecked());
    // From here on the fields that the print leaves alone: the two to boxes, the paid state, the
    // planned way and the unit.
    EXPECT_EQ(box("cmb_grade2")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(box("cmb_clsid2")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(box("CBO_paystaus")->currentText(), QStringLiteral("已繳"));
    EXPECT_EQ(box("CBO_preway")->currentText(), QStringLiteral("轉帳"));
    EXPECT_EQ(box("cmb_type")->currentText(), QStringLiteral("班級"));
    tick();  // the emptied dates bring every group with a collection
    // Groups 1 and 2 have collections; group 3 has none and stays out.
    EXPECT_EQ(w<QListWidget>("Lst_group")->count(), 2);
    EXPECT_TRUE(w<QPushButton>("cmd_print")->isEnabled());
}

TEST_F(Kiv5200Test, EmptyResultsAndDatabaseErrorsWriteNothing) {
    two_collections();
    open();
    // Index 0 is 113/03/08, whose one payment is already paid, so a search for open payments must
    // come back empty.
    choose_from(0);
    tick();
    w<QCheckBox>("chk_payed")->setChecked(true);
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("此 收 款 區 間 無 未 銷 帳 之 繳 費 記 錄")});
    // With the box off again the planned way alone causes the empty result, and the message is a
    // different one.
    w<QCheckBox>("chk_payed")->setChecked(false);
    box("CBO_preway")->setEditText(QStringLiteral("臨櫃"));
    EXPECT_EQ(press("cmd_preview"), QStringList{QStringLiteral("此 收 款 區 間 無 資 料 可 列 印")});
    EXPECT_TRUE(report().isEmpty());
    // Lifts the last restriction, so the statement would find a row if its table were still there.
    box("CBO_preway")->setEditText(QString());
    sql(QStringLiteral("drop table KIV9_PayItem"));
    const QStringList shown = press("cmd_preview");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("錯誤:"))) << shown[0].toStdString();
    // The text names the missing table and ends with the engine's number in parentheses; the
    // number itself is left open.
    EXPECT_TRUE(shown[0].contains(QRegularExpression(QStringLiteral("KIV9_PayItem.*\\(-?\\d+\\)$")))) << shown[0].toStdString();
    EXPECT_TRUE(report().isEmpty());
    // An error in the statement must not leave the button disabled.
    EXPECT_TRUE(w<QPushButton>("cmd_preview")->isEnabled());
}

TEST_F(Kiv5200Test, GoldenClassLevelOfTwoGrades) {
    two_collections();
    test::seed_student({.id = QStringLiteral("S0003"), .grade = 3, .cls = 1, .seat = 1});
    test::seed_item(3, QStringLiteral("雜費"));
    sql(QStringLiteral("update KIV15_Grade set Grade_name = '三年級' where Grade = 3"));
    // A collection on 113/03/03 for a student of grade 3. The -300 checks that a negative amount
    // is printed and subtracted: 1200 - 300 = 900.
    test::seed_collection({kDay.addDays(2),
                           1,
                           true,
                           {},
                           {{.id = QStringLiteral("S0003"),
                             .items = {{1, 1200}, {3, -300}},
                             .paid = true,
                             .more = {{"PayWay", "1"}, {"PayDay", QDate(2024, 3, 11)}}}}});
    open();
    // There are three dates now, newest first, so index 2 is 113/03/01. With the to date set to
    // 113/03/08 below, all three collections are in the range.
    choose_from(2);
    box("cmb_tranday2")->setEditText(QStringLiteral("113/03/08"));
    tick();
    // Set from code, so the box is not entered and its refill does not replace the date.
    mask("med_payday1")->show_date(QStringLiteral("113/03/01"));
    EXPECT_TRUE(press("cmd_preview").isEmpty());
    // Each of the two grades begins a page of its own.
    EXPECT_EQ(print::module().total_pages, 2);
    const QStringList lines = lines_of(report());
    EXPECT_TRUE(lines.contains(QStringLiteral("                                 3(三年級)年級")));
    // One form feed for two pages: it stands between pages, with none after the last.
    EXPECT_EQ(lines.count(kFF), 1);
    // The label is empty again once the work is done.
    EXPECT_TRUE(w<QLabel>("L_cnt")->text().isEmpty());
    compare_golden("rep_5200_class.TXT");
}

TEST_F(Kiv5200Test, PrintSaysDoneOnlyWhenThePagesWentOut) {
    two_collections();
    open();
    choose_from(1);
    tick();
    // Index 2 is the whole school, which is the layout of the golden file below.
    box("cmb_type")->setCurrentIndex(2);
    const QString pdf = QDir(files::root()).filePath(QStringLiteral("out.pdf"));
    // Prints into a file, so the pages really go out and the completion message can be expected.
    print::set_printer_provider(print::pdf_printer(pdf));
    EXPECT_EQ(press("cmd_print"), QStringList{QStringLiteral("列 印 完 成")});
    EXPECT_TRUE(QFile::exists(pdf));
    // Compared before the second print, which would write the report file again.
    compare_golden("rep_5200_school.TXT");
    // No printer object stands for a print dialog that was cancelled.
    print::set_printer_provider([](const print::PageSetup&) { return std::unique_ptr<QPrinter>(); });
    // The first print emptied the dates, so they must be chosen again; without them the press
    // would end at the date check.
    choose_from(1);
    tick();
    EXPECT_TRUE(press("cmd_print").isEmpty());  // cancelled: no completion message
}

}  // namespace

namespace {

// Up and Down on a closed list choose its previous or next entry and stay there, as
// a list does; on the other fields they move to the previous or next field.
TEST_F(Kiv5200Test, DownOnAClosedListChoosesTheNextEntryAndStays) {
    two_collections();
    open();
    // Key presses go to the widget that has the focus, and that needs a visible, active window.
    w_->show();
    QApplication::setActiveWindow(w_.get());
    QComboBox* from = box("cmb_tranday1");
    test::focus(from);
    // Sends the key to whichever field has the focus at that moment. Had the first Down moved on,
    // the second would go to another field and the test would fail.
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    // Starts with nothing chosen: Down takes the first entry, Down again the second, and Up goes
    // back to the first. The first element names the pair type, which the braced ones after it
    // convert to.
    for (const auto& [k, text] : {std::pair{Qt::Key_Down, "113/03/08"}, {Qt::Key_Down, "113/03/01"}, {Qt::Key_Up, "113/03/08"}}) {
        key(k);
        EXPECT_EQ(from->currentText(), QString::fromUtf8(text));
        EXPECT_EQ(test::focused(), from);
        EXPECT_EQ(box("cmb_tranday2")->currentText(), QString::fromUtf8(text));  // a chosen from date is the to date too
    }
    // The contrast: on a date box the same key moves to the next field.
    test::focus(mask("med_payday1"));
    key(Qt::Key_Down);
    EXPECT_EQ(test::focused(), mask("med_payday2"));
}

// The debit range shown follows the collection dates at once, however they are
// chosen (keys, mouse, typed), so a print reports the collection chosen; blank
// debit boxes stay blank.
TEST_F(Kiv5200Test, TheDebitRangeShownFollowsTheCollectionDatesAtOnce) {
    two_collections();
    for (const char* how : {"keys", "mouse", "typed"}) {
        SCOPED_TRACE(how);
        // A new window for each way of choosing, so that all three start with blank debit boxes.
        open();
        w_->show();
        QApplication::setActiveWindow(w_.get());
        choose_from(0);                             // 113/03/08, its debits on 3/20
        EXPECT_TRUE(mask("med_payday1")->blank());  // not yet shown: blank, over every debit date
        // Entering the box fills in the range, 3/20 for this collection. From then on a range is
        // shown that has to follow the dates.
        test::focus(mask("med_payday1"));
        ASSERT_EQ(mask("med_payday1")->shown(), QStringLiteral("113/03/20"));
        const QString way = QString::fromUtf8(how);
        if (way == "keys") {
            test::focus(box("cmb_tranday1"));
            // Down moves from index 0 to index 1, just as the mouse case chooses it.
            QTest::keyClick(box("cmb_tranday1"), Qt::Key_Down);  // on to 113/03/01
        } else if (way == "mouse") {
            choose_from(1);
        } else {
            for (const char* name : {"cmb_tranday1", "cmb_tranday2"}) {
                test::focus(box(name));
                // With the old date selected, typing replaces it instead of adding to it.
                box(name)->lineEdit()->selectAll();
                test::type_keys(box(name), QStringLiteral("113/03/01"));
            }
        }
        QApplication::processEvents();
        ASSERT_EQ(box("cmb_tranday1")->currentText(), QStringLiteral("113/03/01"));
        // The debit boxes were not entered again and no tick has run, so the new range 3/10 to
        // 3/12 can only come from the change of the dates. Had 3/20 stayed, the report would look
        // for debits that this collection does not have.
        EXPECT_EQ(mask("med_payday1")->shown(), QStringLiteral("113/03/10"));
        EXPECT_EQ(mask("med_payday2")->shown(), QStringLiteral("113/03/12"));
        tick();  // the groups of the range chosen
        // No message means that rows were found for the new collection with the debit range now
        // shown.
        EXPECT_EQ(press("cmd_preview"), QStringList{});
        EXPECT_FALSE(report().isEmpty());
    }
}

}  // namespace
