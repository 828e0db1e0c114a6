// Program 2710: the window's date range and checks, the two queries, and both
// listings of rep_2710.TXT against golden files.
#include "KIV2710F1.h"

#include "app/clock.h"
#include "collection/codes.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

// GoogleTest finds this by argument lookup in the namespace of QString, the global one, so it has
// to stay outside the namespaces below. A failed comparison then shows readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2710;
using dialogs::Answer;

namespace {

const QDate kOld(2010, 6, 30);  // 99/06/30
const QDate kNew(2011, 1, 3);   // 100/01/03
const QDate kToday(2011, 2, 1);

QByteArray golden(const char* name, const QByteArray& got) {
    return test::golden(QStringLiteral("golden/") + QLatin1String(name), got);
}

// Bytes that are not valid Big5 give an empty string, so a check for a text that must be present
// then fails.
QString decoded(const QByteArray& b) { return text::big5_decode(b).value_or(QString()); }
// Counts each form feed together with the 21 behind it. The literal is in two pieces because a hex
// escape takes all the hex digits that follow it, and in one piece the 21 would become part of the
// character code.
int form_feeds(const QByteArray& b) {
    return int(
        b.count(QByteArray("\x0c"
                           "21")));
}

// A row with usual values, which the map replaces by key. The seat goes into the default name, so
// a row can be found in the output by its text. realamt is assigned only when the map has it,
// which lets a row stand for no amount received.
Row row(int seat, QVariantMap v = {}) {
    Row r;
    r.grade = v.value("grade", 3).toLongLong();
    r.cls = v.value("cls", 2).toLongLong();
    r.seat = seat;
    r.name = v.value("name", QStringLiteral("學生%1").arg(seat)).toString();
    r.deleted = v.value("deleted").toBool();
    r.giro = v.value("giro").toBool();
    r.deposit = v.value("deposit", "P").toString();
    r.acct_id = v.value("acct_id", "A123456789").toString();
    r.off_no = v.value("off_no", "0001234").toString();
    r.acct_no = v.value("acct_no", "5678901").toString();
    r.giro_no = v.value("giro_no", "87654321").toString();
    r.tranday = kNew;
    r.payamt = v.value("payamt", 1500).toLongLong();
    r.fee = v.value("fee", 15).toLongLong();
    r.preway = v.value("preway", "1").toString();
    r.payway = v.value("payway", "1").toString();
    r.payday = v.value("payday").toDate();
    if (v.contains("realamt")) r.realamt = v.value("realamt").toLongLong() * 100;  // given in yuan, kept in hundredths
    r.unusual = v.value("unusual", "a").toString();
    r.fail_fac = v.value("fail_fac").toString();
    r.acctid2 = v.value("acctid2").toString();
    r.grpname = v.value("grpname", QStringLiteral("註冊費")).toString();
    return r;
}

Selection heads() {
    Selection s;
    s.from_text = QStringLiteral("100/01/03");
    return s;
}

}  // namespace

// ---------------------------------------------------------------- listings

TEST(Kiv2710Listing, GoldenAnomaliesWithTheWaysAndAPageOfTwentyFive) {
    // The first four rows bring out the special cases of way, fee, amount and marks; rows 5 to 25
    // are plain and fill the page to its limit.
    QList<Row> rows;
    rows << row(1, {{"payway", "5"}, {"payday", QDate(2011, 1, 5)}, {"realamt", 1400}})  // web ATM
         << row(2, {{"payway", "3"}, {"fee", 0}, {"unusual", "b"}})                      // cash, no fee, no amount received
         << row(3, {{"payway", "2"}, {"acctid2", "A111111111"}})                         // no "#" off a transfer
         << row(4, {{"payway", "1"}, {"acctid2", "A111111111"}, {"deleted", true}, {"unusual", "c"}});
    for (int i = 5; i <= 25; ++i) rows << row(i);
    print::ReportWriter one(QStringLiteral("2710"));
    EXPECT_EQ(write_anomalies(one, rows, heads(), kToday), 1);
    const QString t = decoded(one.bytes());
    EXPECT_TRUE(t.contains(QStringLiteral(" 網路ATM   100/01/05") + QString(10, u' ') + QStringLiteral("1,400      a")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("註冊費          ") + QString(10, u' ') + QString(12, u' ')));
    // Rows 3 and 4 both carry acctid2, yet the mark appears for way 1 and not for way 2.
    EXPECT_TRUE(t.contains(QStringLiteral("#轉帳")));
    EXPECT_FALSE(t.contains(QStringLiteral("#臨櫃")));
    EXPECT_TRUE(t.contains(QString(49, u'─') + QStringLiteral("\r\n")));
    // The 62-wide rule separates one class from the next, and so far all rows are in grade 3,
    // class 2.
    EXPECT_FALSE(t.contains(QString(62, u'─')));
    EXPECT_EQ(golden("rep_2710_anomalies.TXT", one.bytes()), one.bytes());

    rows << row(26, {{"grade", 14}, {"cls", 1}});  // its separator line stays on page 1
    print::ReportWriter two(QStringLiteral("2710"));
    EXPECT_EQ(write_anomalies(two, rows, heads(), kToday), 2);
    // Two feeds for two pages here, whereas the unpaid listing has a single feed for two pages.
    EXPECT_EQ(form_feeds(two.bytes()), 2);
    const QStringList pages = decoded(two.bytes())
                                  .split(QStringLiteral("\x0c"
                                                        "21\r\n"));
    EXPECT_TRUE(pages[0].contains(QString(62, u'─')));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("學生26")));
}

// Rows 1 to 7 each stand for one rule of the code, identity and account columns, and the rest
// bring the page to its 40 lines. Code 01 leaves identity and account blank, while 08 prints both.
TEST(Kiv2710Listing, GoldenUnpaidWithCodesAccountsAndAPageOfForty) {
    QList<Row> rows;
    rows << row(1, {{"fail_fac", "01"}})                                          // no identity, no account
         << row(2, {{"fail_fac", "08"}})                                          // passbook account
         << row(3, {{"fail_fac", "08"}, {"deposit", "G"}})                        // giro account
         << row(4, {{"fail_fac", "06"}})                                          // no text, printed as stored
         << row(5, {{"preway", "2"}, {"giro", true}})                             // a counter payer
         << row(6, {{"preway", "2"}})                                             // counter row of a transfer payer
         << row(7, {{"acctid2", "B222222222"}, {"name", QStringLiteral("陳")}});  // merged, no code
    for (int i = 8; i <= 38; ++i) rows << row(i, {{"fail_fac", "01"}});
    print::ReportWriter w(QStringLiteral("2710"));
    EXPECT_EQ(write_unpaid(w, rows, heads(), kToday), 1);  // 38 rows + 2 separator lines on one page
    const QString t = decoded(w.bytes());
    EXPECT_TRUE(t.contains(QStringLiteral("轉帳  01") + QString(33, u' ') + QStringLiteral("\r\n"))) << t.toStdString();
    // The office number 0001234 and the account 5678901 are joined to 14 digits. The giro number
    // of the next check has 8 digits and is set to the right in the same 14 places, behind 6
    // blanks.
    EXPECT_TRUE(t.contains(QStringLiteral("轉帳  08        A123456789 00012345678901\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("轉帳  08        A123456789       87654321\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("轉帳  06        A123456789")));
    // Rows 5 and 6 have the same way, the counter, and differ in giro alone: with it set the
    // identity stays blank, without it the identity is printed.
    EXPECT_TRUE(t.contains(QStringLiteral("臨櫃  未繳") + QString(33, u' ') + QStringLiteral("\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("臨櫃  未繳        A123456789")));
    // With no failure code the column after the way is blank. acctid2 only turns on the mark: the
    // identity printed is still acct_id, not B222222222.
    EXPECT_TRUE(t.contains(QStringLiteral("#轉帳          A123456789")));
    EXPECT_EQ(form_feeds(w.bytes()), 0);
    EXPECT_TRUE(t.endsWith(QStringLiteral("18.檢號錯誤\r\n")));
    EXPECT_EQ(golden("rep_2710_unpaid.TXT", w.bytes()), w.bytes());

    rows.clear();
    for (int i = 1; i <= 41; ++i) rows << row(i);
    // Plain rows this time: 40 fill one page, and the 41st opens a second with one feed.
    print::ReportWriter more(QStringLiteral("2710"));
    EXPECT_EQ(write_unpaid(more, rows.mid(0, 40), heads(), kToday), 1);
    print::ReportWriter most(QStringLiteral("2710"));
    EXPECT_EQ(write_unpaid(most, rows, heads(), kToday), 2);
    EXPECT_EQ(form_feeds(most.bytes()), 1);
}

// The unpaid legend gives the failure codes' own texts at their byte positions.
TEST(Kiv2710Listing, UnpaidLegendIsTheFailureCodeTable) {
    // The spaces are part of what is compared. A text that grows has to take up its own padding,
    // or the columns after it shift.
    const QStringList want = {
        QStringLiteral("扣繳失敗代碼說明：    姓名前有'*' 為刪除學生                            繳費方式前有'#'為合併轉帳之學生"),
        QStringLiteral("01.結存不足           02.未申請代繳或用戶號碼錯誤    03.已終止代繳      04.用戶號碼錯誤"),
        QStringLiteral("05.存簿帳號非活動戶   07.存簿帳號非有效戶            08.存簿帳號錯誤    09.存簿帳號已終止"),
        QStringLiteral("10.身分證字號不符     12.轉入帳號錯誤                15.超過金額上限    18.檢號錯誤"),
    };
    EXPECT_EQ(unpaid_legend(), want);
    // Twelve codes with a text, the same twelve that the legend lists, then 06 and 11, which the
    // legend leaves out and which give an empty string.
    const struct {
        const char* code;
        const char* text;
    } table[] = {{"01", "結存不足"},
                 {"02", "未申請代繳或用戶號碼錯誤"},
                 {"03", "已終止代繳"},
                 {"04", "用戶號碼錯誤"},
                 {"05", "存簿帳號非活動戶"},
                 {"07", "存簿帳號非有效戶"},
                 {"08", "存簿帳號錯誤"},
                 {"09", "存簿帳號已終止"},
                 {"10", "身分證字號不符"},
                 {"12", "轉入帳號錯誤"},
                 {"15", "超過金額上限"},
                 {"18", "檢號錯誤"},
                 {"06", ""},
                 {"11", ""}};
    for (const auto& c : table) EXPECT_EQ(collection::fail_fac_text(QLatin1String(c.code)), QString::fromUtf8(c.text)) << c.code;
}

// ---------------------------------------------------------------- window

namespace {

// On each of two dates the four students fall into different listings: S0001 is an anomaly paid by
// web ATM, S0002 failed with code 08 and S0004 pays at the counter, which leaves both unpaid, and
// S0003 is paid and belongs to neither. The tests tell the listings apart by these rows.
class Kiv2710Window : public test::ProgramTest<KIV2710F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(kToday, QTime(9, 0)));
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        for (int i = 1; i <= 4; ++i)
            test::seed_student(
                {.id = QStringLiteral("S000%1").arg(i),
                 .grade = 3,
                 .cls = 2,
                 .seat = i,
                 .name = QStringLiteral("生%1").arg(i),
                 .giro = i == 4,
                 .more = {{"AcctID", "A123456789"}, {"Deposit", "P"}, {"OffNo", "0001234"}, {"AcctNo", "5678901"}}});
        // The same rows on both dates, so the count of a text in the report tells how many dates
        // were taken in.
        for (const QDate& d : {kOld, kNew})
            test::seed_collection(
                {d,
                 1,
                 true,
                 {},
                 {{.id = "S0001", .items = {{1, 1000}}, .more = {{"Unequal", 1}, {"Unusual", "a"}, {"PayWay", "5"}}},
                  {.id = "S0002", .items = {{1, 1000}}, .fail_fac = "08"},
                  {.id = "S0003", .items = {{1, 1000}}, .paid = true},
                  {.id = "S0004", .items = {{1, 1000}}, .pre_way = "2"}}});
        open();
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Returns only the boxes this click brought up; an empty list means it ran without a message.
    QStringList run(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // A report that is not there reads as an empty string, so a caller cannot tell it from an
    // empty one.
    QString report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_2710.TXT"));
        return f.open(QIODevice::ReadOnly) ? decoded(f.readAll()) : QString();
    }
    // Chooses a start date and leaves the box, as the user does.
    void start(const QString& text) {
        // The box needs the focus first, because moving on to CBO_GrpID is what leaves it, and
        // leaving checks the text and copies the date to the end box. findText gives -1 for a text
        // not in the list, so the date has to be one of the seeded ones.
        auto* c = w<QComboBox>("CBO_TranDay");
        test::focus(c);
        c->setCurrentIndex(c->findText(text));
        test::focus(w("CBO_GrpID"));
    }
};

}  // namespace

TEST_F(Kiv2710Window, AnomaliesListTheRowsAddedForRecordsWithoutAPayment) {
    // Rows the counter import adds for a record that matched no payment: no amount due, the amount received kept exactly.
    const struct {
        const char* id;
        int group;
        const char* code;
        // Whole amounts print without decimals and others with two: 800 stays 800, 1234.5 becomes
        // 1,234.50.
        QVariant real;
        QString shown;
    } added[] = {
        {"S0004", 2, "b", 1234.5, QStringLiteral("1,234.50      b")},
        {"S0003", 2, "d", qint64(800), QStringLiteral("800      d")},
    };
    // Group 2 keeps these rows apart from the group 1 rows that the same students already have on
    // this date.
    for (const auto& a : added)
        test::seed_row(QStringLiteral("KIV8_Payment"), {{"StdID", a.id},
                                                        {"TranDay", kNew},
                                                        {"GrpID", a.group},
                                                        {"PayWay", "2"},
                                                        {"PayDay", QDate(2011, 1, 5)},
                                                        {"Unequal", 1},
                                                        {"RealAmt", a.real},
                                                        {"Unusual", a.code}});
    start(QStringLiteral("100/01/03"));
    w<QRadioButton>("Opt_pay")->setChecked(true);
    run("Cmd_preprint");
    const QString t = report();
    for (const auto& a : added) EXPECT_TRUE(t.contains(a.shown)) << a.code << t.toStdString();
}

// As text, 99/06/30 sorts after 100/01/03, because 9 is greater than 1. Comparing the strings
// would refuse the first range here and accept the reversed one, so both directions are tried.
TEST_F(Kiv2710Window, DateRangeIsCheckedAsDates) {
    auto* end = w<QComboBox>("CBO_TranDay2");
    start(QStringLiteral("99/06/30"));
    EXPECT_EQ(end->currentText(), QStringLiteral("99/06/30"));  // leaving copies the start date
    // Set after start(), since leaving the start box overwrites the end date.
    end->setCurrentIndex(end->findText(QStringLiteral("100/01/03")));
    EXPECT_TRUE(run("Cmd_preprint").isEmpty());
    EXPECT_EQ(report().count(QStringLiteral("網路ATM")), 2);  // both dates
    EXPECT_TRUE(report().contains(QStringLiteral("收款日期： 99/06/30 至 100/01/03")));

    start(QStringLiteral("100/01/03"));
    end->setCurrentIndex(end->findText(QStringLiteral("99/06/30")));
    EXPECT_EQ(run("Cmd_preprint"), QStringList{QStringLiteral("收款日期起必須小於或等於收款日期迄")});
    EXPECT_EQ(test::focused(), w("CBO_TranDay"));

    // A start text shortened out of the list is refused when left; the end box keeps its date.
    auto* c = w<QComboBox>("CBO_TranDay");
    test::focus(c);
    c->setEditText(QStringLiteral("95/02/2"));
    dialogs::script::clear_shown();
    test::focus(w("CBO_GrpID"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, QStringLiteral("收 款 日 期 錯 誤"));
    EXPECT_TRUE(dialogs::script::shown()[0].title.isEmpty());
    EXPECT_EQ(end->currentText(), QStringLiteral("99/06/30"));
    dialogs::script::clear_shown();
    // The refused text counts as no date at all, so the key is answered with the demand for one.
    test::key(c, Qt::Key_Z, Qt::AltModifier);  // the focus stays: no second leaving
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("收款日期必須輸入")});
}

TEST_F(Kiv2710Window, SeatOverTheLimitIsCut) {
    auto* seat = w<QComboBox>("CBO_SeatNo1");
    // The third digit would make 280, over 255, so it is dropped with a single message and 28
    // stays.
    test::type(seat, QStringLiteral("280"));
    EXPECT_EQ(seat->currentText(), QStringLiteral("28"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("座號不能超過255")});
}

// Each case picks a listing and a text for the way, then names what must and must not appear. Web
// ATM is kept under the counter and dropped under transfer, and blanks around the text do not
// matter.
TEST_F(Kiv2710Window, EachListingTakesItsOwnRowsAndTheWholeSchoolQuestionOnPrintOnly) {
    const struct {
        bool unpaid;
        QString giro;
        QStringList present, absent;
    } cases[] = {
        {false, QString(), {QStringLiteral("網路ATM")}, {QStringLiteral("生2")}},
        {false, QStringLiteral("轉帳"), {}, {}},  // web ATM is no transfer: nothing
        {false, QStringLiteral(" 臨櫃 "), {QStringLiteral("網路ATM")}, {}},
        {true, QString(), {QStringLiteral("08        A"), QStringLiteral("臨櫃  未繳")}, {QStringLiteral("網路ATM")}},
        {true, QStringLiteral("轉帳"), {QStringLiteral("08")}, {QStringLiteral("臨櫃  未繳")}},
    };
    for (const auto& c : cases) {
        // Removed first, or the report of the case before could satisfy the checks.
        QFile::remove(files::root() + QStringLiteral("/rpt/rep_2710.TXT"));
        start(QStringLiteral("100/01/03"));
        w<QRadioButton>(c.unpaid ? "opt_nopay" : "Opt_pay")->setChecked(true);
        w<QComboBox>("CBO_Giro")->setEditText(c.giro);
        const QStringList shown = run("Cmd_preprint");
        const QString t = report();
        // An empty list of expected texts stands for a run that finds nothing: one box and no
        // report.
        if (c.present.isEmpty()) {
            EXPECT_EQ(shown, QStringList{QStringLiteral("查無資料")});
            EXPECT_TRUE(t.isEmpty());
        }
        for (const QString& p : c.present) EXPECT_TRUE(t.contains(p)) << p.toStdString() << t.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(t.contains(a)) << a.toStdString() << t.toStdString();
    }
    EXPECT_EQ(print::module().orientation, 1);
    start(QStringLiteral("100/01/03"));
    w<QComboBox>("CBO_SeatNo1")->setEditText(QStringLiteral("1"));  // seats do not count for the question
    // Queued before the click, because the question comes up while the click is handled.
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(run("Cmd_print"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    EXPECT_TRUE(dialogs::script::shown()[0].title.isEmpty());
}
