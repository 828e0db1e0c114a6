// A class moves between two installations through the exchange windows only:
// installation A exports it as text and as a workbook, installation B imports
// the text file and then the workbook over it, and later takes the predecessor
// system's students over.
#include "KIV6100F1.h"
#include "KIV6600F1.h"

#include "files/root.h"
#include "office/workbook.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using dialogs::Answer;

namespace {

// The students without their ids, since an import numbers them anew: A's 20001 to 20003 become
// 30043 to 30045 in B. Ordering by grade, class and seat gives both installations the same
// sequence, so the two lists can be compared directly. Rows marked as deleted are left out.
const char* const kValues =
    "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, "
    "StdAddr "
    "FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo";

// The transfer folder belongs to the fixture and not to an installation's root, so the files A
// writes can still be reached after the test has moved on to B.
class ClassTransfer : public test::Scenario {
protected:
    // The exchange window: direction, a file chosen in the dialog, then Alt+S.
    void exchange(bool export_, const QString& path, const QList<Answer>& answers = {}) {
        // Opt2 exports and Opt1 imports. The path is queued before the click because the file
        // dialog opens inside it, and the answers before Alt+S for the same reason. The shown
        // texts are cleared last, so that texts() afterwards holds the messages of this run alone.
        auto* w = open<p6100::KIV6100F1>();
        (export_ ? w->Opt2 : w->Opt1)->setChecked(true);
        dialogs::file_script::queue(path);
        test::click(w, QStringLiteral("Cmd_showfile"));
        for (Answer a : answers) dialogs::script::queue(a);
        dialogs::script::clear_shown();
        test::key(w, Qt::Key_S, Qt::AltModifier);
    }
    QTemporaryDir transfer;
};

}  // namespace

TEST_F(ClassTransfer, AClassMovesAndThePredecessorIsTakenOver) {
    // TEMPORARY: the student imports still ask inside their transaction.
    test::allow_dialog_in_transaction_for_now();
    // Installation A: a kindergarten class and a first-grade class with accounts and identities.
    test::seed_school();
    test::seed_status(2, QStringLiteral("原住民"));
    test::seed_status(5, QStringLiteral("低收入戶"));
    const QVariantMap passbook{{"AcctName", "陳大文"}, {"AcctID", "K204813578"}, {"Deposit", "P"},
                               {"OffNo", "0241054"},   {"AcctNo", "1234569"},    {"StdSex", "女"},
                               {"StdNo", "0012"},      {"StdTel", "02-2345678"}, {"StdAddr", "台北市中正路1號"}};
    // A copy in which insert replaces the values of keys already there: the account moves from
    // OffNo and AcctNo to GiroNo, while holder, identity, address and the student number 0012 stay
    // as in passbook.
    QVariantMap giro = passbook;
    giro.insert({{"Deposit", "G"}, {"OffNo", ""}, {"AcctNo", ""}, {"GiroNo", "00012347"}, {"StdSex", "男"}});
    test::seed_student(
        {.id = QStringLiteral("20001"), .grade = 13, .cls = 1, .seat = 1, .name = QStringLiteral("陳美玲"), .more = passbook});
    test::seed_student(
        {.id = QStringLiteral("20002"), .grade = 13, .cls = 1, .seat = 2, .name = QStringLiteral("林志明"), .more = giro});
    test::seed_student({.id = QStringLiteral("20003"),
                        .grade = 1,
                        .cls = 2,
                        .seat = 3,
                        .name = QStringLiteral("王小明"),
                        .giro = true,
                        .more = {{"StdSex", "男"}, {"Deposit", ""}, {"StdTel", "03-1234567"}}});
    // Student 20001 has two statuses, 20003 has one and 20002 none, so the transfer meets several,
    // single and empty status cells.
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20001"}, {"StsID", 2}});
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20001"}, {"StsID", 5}});
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20003"}, {"StsID", 5}});
    // Taken while A is the current installation; after the switch below, rows() reads B's tables.
    const QStringList values_a = rows(QLatin1String(kValues));

    const QString text = transfer.filePath(QStringLiteral("class.txt"));
    const QString book = transfer.filePath(QStringLiteral("class.xls"));
    exchange(true, text);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("共 3 筆 資 料 匯 出 成 功")});
    exchange(true, book);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("共 3 筆 資 料 匯 出 成 功")});
    // Checked by its ending, so the folder in front of the program name may vary.
    EXPECT_TRUE(dialogs::process_script::started().last().program.endsWith(QStringLiteral("Kiv0000P1")));

    // The workbook as another program reads it.
    const office::ReadBook read = office::read_workbook(transfer.filePath(QStringLiteral("class.xlsx")));
    ASSERT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.sheets[0].rows.size(), 4u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("學生資料"));
    QStringList kinder;
    for (const auto& r : read.sheets[0].rows) {
        // Rows end at their last filled cell.
        auto at = [&r](size_t c) { return c < r.size() ? r[c] : QString(); };
        // Column 3 is the name, 5 the student number, 10 the office number and 15 the status ids
        // joined by commas. The giro student has neither of the last two, which gives 林志明/0012//
        // with two empty ends.
        if (at(0) == QStringLiteral("幼小")) kinder << at(3) + u'/' + at(5) + u'/' + at(10) + u'/' + at(15);
    }
    // Sorted, so the check doesn't depend on the order of rows in the sheet.
    kinder.sort();
    EXPECT_EQ(kinder, (QStringList{QStringLiteral("林志明/0012//"), QStringLiteral("陳美玲/0012/0241054/2,5")}));

    // Installation B, whose counter stands at 2013's forty-second id.
    test::TempRoot b;
    app::session().user_id = QStringLiteral("000001");
    // StdYr1 and StdYr are the last two digits of the year, 1 and 3 for 2013, and agree with the
    // clock set next. StdYr leads the new ids: 3 and 0043 give 30043.
    test::seed_school({{"StdYr1", "1"}, {"StdYr", "3"}, {"StdMaxNum", "0042"}});
    app::clock::set(QDateTime(QDate(2013, 9, 2), QTime(10, 0)));
    exchange(false, text);
    // The text import's message ends in a space and the workbook import's further down does not;
    // both are compared exactly.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("共 3 筆 資 料 匯 入 成 功 ")});
    EXPECT_EQ(rows(QLatin1String(kValues)), values_a);
    EXPECT_EQ(rows(QStringLiteral("SELECT StdID FROM KIV7_Student ORDER BY StdID")), (QStringList{"30043", "30044", "30045"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT StdMaxNum FROM KIV2_School")), QStringList{"0045"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Grade, ClsID FROM KIV11_Class ORDER BY Grade")), (QStringList{"1,2", "13,1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT s.StdName, t.StsID FROM KIV14_StuStas t JOIN KIV7_Student s ON s.StdID = t.StdID "
                                  "ORDER BY s.StdName, t.StsID")),
              (QStringList{QStringLiteral("王小明,5"), QStringLiteral("陳美玲,2"), QStringLiteral("陳美玲,5")}));

    // The workbook over it: Yes to the first overwrite question covers the rest.
    exchange(false, transfer.filePath(QStringLiteral("class.xlsx")), {Answer::Yes});
    // One question and the closing message, although all three students are already there.
    EXPECT_EQ(dialogs::script::texts().size(), 2);
    EXPECT_EQ(dialogs::script::texts().last(), QStringLiteral("共 3 筆 資 料 匯 入 成 功"));
    EXPECT_EQ(rows(QLatin1String(kValues)), values_a);
    // The workbook updates the students it finds by their place, so no new ids are drawn and the
    // counter stays. The three status rows are likewise not doubled.
    EXPECT_EQ(rows(QStringLiteral("SELECT StdMaxNum FROM KIV2_School")), QStringList{"0045"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV14_StuStas")), QStringList{"3"});

    // Then B takes the predecessor's ten students over.
    const QString old = transfer.filePath(QStringLiteral("kivi.mdb"));
    {
        // The old data is written as an SQLite file under an mdb name, through a named connection
        // of its own that leaves the default one alone. The block ends the life of db and q before
        // removeDatabase, which Qt requires; otherwise the connection would still count as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(old);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // "case" is quoted because it is an SQL keyword.
        q.exec(QStringLiteral(
            "CREATE TABLE CUSTOMER (custno TEXT, cusname TEXT, idno TEXT, \"case\" TEXT, girono TEXT, acctoff TEXT, "
            "acctno TEXT, telno TEXT, address TEXT, delmark INTEGER)"));
        // A customer number holds the grade in digit 1, the class in digits 2 to 3 and the seat in
        // digits 4 to 5; the last two digits play no part. So 1010202 is grade 1, class 1, seat 2,
        // and 2010104 falls on the same place as 2010101.
        const char* rows10[][4] = {
            {"1010101", "甲", "G", "00012347"}, {"1010202", "乙", "G", "00012347"}, {"1010303", "丙", "P", ""},
            {"2010101", "丁", "G", "00012347"}, {"2010202", "戊", "G", "00012348"},  // a bad giro number
            {"0010303", "己", "G", "00012347"},                                      // grade 0
            {"2010104", "庚", "G", "00012347"},                                      // the place of 2010101 again
            {"3010101", "辛", "G", "00012347"}, {"3010202", "壬", "G", "00012347"}, {"3010303", "癸", "G", "00012347"}};
        for (const auto& r : rows10) {
            q.prepare(QStringLiteral("INSERT INTO CUSTOMER VALUES (?, ?, 'K204813578', ?, ?, '0241054', '1234569', '', '', 0)"));
            q.addBindValue(QString::fromUtf8(r[0]));
            q.addBindValue(QString::fromUtf8(r[1]));
            q.addBindValue(QString::fromUtf8(r[2]));
            q.addBindValue(QString::fromUtf8(r[3]));
            ASSERT_TRUE(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    auto* w = open<p6600::KIV6600F1>();
    // These boxes tell the import which digits to read: grade from 1 to 1, class from 2 to 3 and
    // seat from 4 to 5.
    const char* boxes[][2] = {{"txt_grade1", "1"}, {"txt_grade2", "1"},  {"txt_value", "1"},  {"txt_clsid1", "2"},
                              {"txt_clsid2", "3"}, {"txt_seatno1", "4"}, {"txt_seatno2", "5"}};
    for (const auto& [name, value] : boxes) test::type(f<QLineEdit>(name), QLatin1String(value));
    dialogs::file_script::queue(old);
    test::click(w, QStringLiteral("Cmd_showfile"));
    dialogs::script::clear_shown();
    test::key(w, Qt::Key_S, Qt::AltModifier);
    // One message for every refused row, in the order of the rows, and then the success message: a
    // bad row is skipped and doesn't stop the takeover.
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("2 年 01 班 02 號 戊 之 劃 撥 帳 號 錯 誤 ！！"),
                           QStringLiteral("原號碼 0010303 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！"),
                           QStringLiteral("2 年 01 班 01 號 庚 之 學 生 已 存 在\r\n\r\n不 可 新 增 ！！"),
                           QStringLiteral("匯 入 成 功")}));
    // Ten rows less three refused leave seven, numbered without gaps from 30046 to 30052, as a
    // refused row uses no id. The three students from the exchange are gone: the takeover replaces
    // the students instead of adding to them, and their status rows go too.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT StdID, Grade, ClsID, SeatNo, StdName, Deposit, OffNo FROM KIV7_Student ORDER BY StdID")),
        (QStringList{"30046,1,1,1,甲,G,0241054", "30047,1,1,2,乙,G,0241054", "30048,1,1,3,丙,P,0241054",
                     "30049,2,1,1,丁,G,0241054", "30050,3,1,1,辛,G,0241054", "30051,3,1,2,壬,G,0241054",
                     "30052,3,1,3,癸,G,0241054"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV14_StuStas")), QStringList{"0"});
    // The takeover's counter goes on from the exchange's within the same year digit.
    EXPECT_EQ(rows(QStringLiteral("SELECT StdYr, StdMaxNum, OldTran FROM KIV2_School")), QStringList{"3,0052,1"});
    // Classes of both takeovers: the exchange's stay, the predecessor's are added.
    EXPECT_EQ(rows(QStringLiteral("SELECT Grade, ClsID FROM KIV11_Class ORDER BY Grade, ClsID")),
              (QStringList{"1,1", "1,2", "2,1", "3,1", "13,1"}));
}
