// The takeover's rules: cutting customer numbers, the id counter, the file
// check and the conversion of the real old-format file and of SQLite sources;
// a file the run cannot take over, damaged or not, leaves the office's data as it was.
#include "kiv6600_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "office/old_database.h"
#include "support/held_file.h"
#include "support/mutate.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// PrintTo has to stand in the namespace of QString, because GoogleTest finds it by
// argument-dependent lookup.
QT_END_NAMESPACE

using namespace kiv;
using namespace kiv::p6600;

namespace {

// The variable, or else the working directory, must name a folder whose grandparent holds data:
// /r/build/tests leads to /r/build/tests/../../data/, which is /r/data/.
QString data_file(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../data/") + name;
}

// Four pairs of first and last positions, counted from 1, for grade, class, seat and student
// number, then the digit that stands for grade 1 and whether grades rise with the digit. With this
// layout 3051201 is cut into 3, 05, 12 and 01.
const Layout kLayout{1, 1, 2, 3, 4, 5, 6, 7, 1, true};

// A SQLite predecessor file with a CUSTOMER table of (custno, name, idno, case, girono, acctoff, acctno, delmark).
QString make_source(const QString& path, const QList<QStringList>& rows) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE CUSTOMER (custno TEXT, cusname TEXT, idno TEXT, \"case\" TEXT, girono TEXT, "
                                  "acctoff TEXT, acctno TEXT, telno TEXT, address TEXT, delmark INTEGER)")));
        for (const QStringList& r : rows) {
            q.prepare(QStringLiteral("INSERT INTO CUSTOMER VALUES (?, ?, ?, ?, ?, ?, ?, '02-1234', '台北市', ?)"));
            // A row may stop early: missing cells become null texts, and a missing eighth cell
            // becomes delmark "0", so a row of seven cells counts as not deleted. The INTEGER
            // column turns the bound text into a number.
            for (int i = 0; i < 8; ++i) q.addBindValue(r.value(i, i == 7 ? QStringLiteral("0") : QString()));
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    // The inner scope has ended the QSqlDatabase and QSqlQuery objects by now. Qt requires that
    // before a named connection is removed, and the name must be free again because later calls
    // reuse "source".
    QSqlDatabase::removeDatabase(QStringLiteral("source"));
    return path;
}

// A valid giro row at a customer number.
QStringList giro_row(const QString& custno, const QString& name = QStringLiteral("王小明")) {
    // The cells follow the column order of make_source, so index 2 is the identity number. Kind
    // "G" needs the giro number, and the two account cells after it stay empty.
    return {custno, name, QStringLiteral("K204813578"), QStringLiteral("G"), QStringLiteral("00012347"), {}, {}};
}

// Stands in for the window: it keeps what the run says, asks and reports, in order. The hooks
// capture this object's address, so a Recorder must stay in place and outlive the run. The answer
// is read when the question comes, so it may be set after hooks() was called. Without a change
// each question is answered no.
struct Recorder {
    QStringList informed;
    QStringList asked;
    QList<app::Ending> errors;
    bool answer = false;
    Hooks hooks() {
        Hooks h;
        h.inform = [this](const QString& t) { informed << t; };
        h.ask = [this](const QString& t) {
            asked << t;
            return answer;
        };
        h.error = [this](const app::Ending& e) { errors << e; };
        return h;
    }
};

// Returned as bytes so that tests can damage a copy in memory and leave the shared data file
// alone.
QByteArray sample() {
    QFile f(data_file(QStringLiteral("customer.mdb")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The check and the run, as the window does them.
RunResult take_over(const QString& path, const Layout& layout, const Hooks& hooks) {
    // The run gets no path of its own; it learns the file from the check's result. Tests that need
    // to look at the check, or reuse it for a second run, call the two steps themselves.
    return process_data(check_datadbase(path, layout), layout, hooks);
}

// Callers address the columns by position: 0 id, 1 grade, 2 class, 3 seat, 4 name, 5 student
// number, 6 AcctID, 7 Deposit, 8 OffNo, 9 AcctNo, 10 GiroNo. Sorting by id gives the order of
// storing, as ids are handed out upwards.
QList<QVariantList> students() {
    db::Connection c;
    return test::select_rows(
        c, QStringLiteral("SELECT StdID, Grade, ClsID, SeatNo, StdName, StdNo, AcctID, Deposit, OffNo, AcctNo, GiroNo "
                          "FROM KIV7_Student ORDER BY StdID"));
}

// The column goes in as text because SQL cannot bind an identifier; pass plain column names. A
// fresh connection sees what has been committed.
QVariant school(const QString& column) {
    db::Connection c;
    return test::scalar(c, QStringLiteral("SELECT %1 FROM KIV2_School").arg(column));
}

class Takeover : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty year and counter together with the fixed clock make ids predictable: 2013 ends
        // in 3, so the first student stored gets 30001.
        test::seed_school({{"StdYr", ""}, {"StdMaxNum", ""}, {"OldTran", 0}});
        app::clock::set(QDateTime(QDate(2013, 9, 1), QTime(9, 0)));
    }
    // An office with students, identities and a collection, as a takeover finds it.
    void seed_office() {
        // These ids start with 2 while a takeover in 2013 hands out ids starting with 3, so seeded
        // students can be told from imported ones. Each of the two has a payment, which gives the
        // wipe something to delete in KIV8_Payment too.
        test::seed_student({.id = QStringLiteral("20001"), .seat = 1});
        test::seed_student({.id = QStringLiteral("20002"), .seat = 2, .name = QStringLiteral("陳美玲")});
        test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20001"}, {"StsID", 2}});
        test::seed_collection({.day = QDate(2013, 3, 1),
                               .payments = {{.id = QStringLiteral("20001"), .items = {{1, 500}}},
                                            {.id = QStringLiteral("20002"), .items = {{1, 500}, {2, 300}}}}});
    }
    QString write(const QString& name, const QByteArray& bytes) {
        root_.write(QStringLiteral("old/") + name, bytes);
        return root_.file(QStringLiteral("old/") + name);
    }
    // The office's own database, not the predecessor's. Tests compare its digest to show that a
    // refused run changed not one byte.
    QString kiv_mdb() const { return root_.file(QStringLiteral("mdb/KIV.mdb")); }
    // The seeded office and a file of two rows, the second asking about its holder's id.
    QString office_and_doubtful_row() {
        seed_office();
        QStringList doubtful = giro_row(QStringLiteral("1010202"), QStringLiteral("乙"));
        // Only the last digit, the check digit, is off. K counts as 19, giving 1 + 9*9 = 82; the
        // digits 204813578 weighted 8,7,6,5,4,3,2,1,1 add 118, so the sum is 200 and divisible by
        // 10. Ending in 9 makes it 201, and the run has to ask.
        doubtful[2] = QStringLiteral("K204813579");
        return make_source(root_.file(QStringLiteral("mdb/kivi.mdb")),
                           {giro_row(QStringLiteral("1010101"), QStringLiteral("甲")), doubtful});
    }
    // Declared first, so the temporary root exists before script_ is built and goes after it.
    test::TempRoot root_;
    test::Scripted script_;
};

}  // namespace

TEST(CustomerNumber, CutsGroupsByTheLayout) {
    // Rising grades are digit - base + 1, falling ones base - digit + 1. With base 7 falling, 3
    // gives 7 - 3 + 1 = 5; with base 7 rising, 8 gives 2. Base 1 falling turns 3 into -1: cutting
    // does not judge the range, that is left to the run. A letter counts as 0. A group past the
    // end of a short number is empty, and so is one laid out as 0, 0.
    const struct {
        const char* custno;
        Layout layout;
        qint64 grade;
        const char* cls;
        const char* seat;
        const char* no;
    } cases[] = {
        {"3051201", kLayout, 3, "05", "12", "01"},
        {"3051201", {1, 1, 2, 3, 4, 5, 6, 7, 7, false}, 5, "05", "12", "01"},
        {"3051201", {1, 1, 2, 3, 4, 5, 6, 7, 1, false}, -1, "05", "12", "01"},
        {"9051201", {1, 1, 2, 3, 4, 5, 6, 7, 9, false}, 1, "05", "12", "01"},
        {"8051201", {1, 1, 2, 3, 4, 5, 6, 7, 7, true}, 2, "05", "12", "01"},
        {"60315", kLayout, 6, "03", "15", ""},
        {"3051201", {1, 1, 2, 3, 4, 5, 0, 0, 1, true}, 3, "05", "12", ""},
        {"301", kLayout, 3, "01", "", ""},
        {"A051201", kLayout, 0, "05", "12", "01"},
    };
    for (const auto& c : cases) {
        const CutNumber n = cut_number(QString::fromLatin1(c.custno), c.layout);
        EXPECT_EQ(n.grade, c.grade) << c.custno;
        EXPECT_EQ(n.grade_text, QString::number(c.grade));
        EXPECT_EQ(n.cls, QLatin1String(c.cls)) << c.custno;
        EXPECT_EQ(n.seat, QLatin1String(c.seat)) << c.custno;
        EXPECT_EQ(n.std_no, QLatin1String(c.no)) << c.custno;
    }
}

TEST(CustomerNumber, IdCounterKeepsTheYearsLastDigit) {
    // Counting goes on only while the stored year digit matches the current year: "3" and "0041"
    // give 30042, while "2" starts again at 30001. An empty year or counter also starts at 1. The
    // four places are a minimum width, so 9999 is followed by 310000, six characters long, and is
    // neither cut nor wrapped.
    const struct {
        const char* yr;
        const char* max;
        int year;
        const char* id;
    } cases[] = {
        {"3", "0041", 2013, "30042"}, {"3", "41", 2013, "30042"}, {"2", "0041", 2013, "30001"},
        {"", "0041", 2013, "30001"},  {"3", "", 2013, "30001"},   {"3", "9999", 2013, "310000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_id(QLatin1String(c.yr), QLatin1String(c.max), c.year).stdid(), QLatin1String(c.id))
            << c.yr << "/" << c.max;
}

// The import mark: "not imported" is a mark like "imported"; only a missing school row
// leaves it unknown (the window then names the missing school).
TEST_F(Takeover, TheImportMarkIsKnownOnlyFromASchoolRow) {
    const struct {
        int stored;
        std::optional<bool> mark;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        db::Connection conn;
        ASSERT_TRUE(db::exec(conn, QStringLiteral("UPDATE KIV2_School SET OldTran = ?"), {c.stored}).ok);
        // Two layers are tested: ok() says that the read worked, the optional inside says whether
        // there was a mark. A missing school row is a successful read with an empty optional, not
        // a database error.
        const auto mark = p6600::get_oldtran(conn);
        ASSERT_TRUE(mark.ok());
        EXPECT_EQ(*mark, c.mark);
    }
    db::Connection conn;
    ASSERT_TRUE(db::exec(conn, QStringLiteral("DELETE FROM KIV2_School")).ok);
    const auto none = p6600::get_oldtran(conn);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, std::nullopt);
}

TEST_F(Takeover, TheOldFormatFileIsTakenOverAsTheLayoutSays) {
    const QString path = root_.file(QStringLiteral("mdb/kivi.mdb"));
    QFile::copy(data_file(QStringLiteral("customer.mdb")), path);

    const FileCheck check = check_datadbase(path, kLayout);
    ASSERT_FALSE(check.ending.failed);
    // The 26 rows are fully accounted for below: 15 stored, 10 refused with a message and 1 asked
    // about, or 16 and 10 when the answer is yes.
    EXPECT_EQ(check.rows, 26);
    EXPECT_EQ(check.erroneous, 3);
    // The count of erroneous rows depends on the layout and not on the file alone: reading the
    // grades downwards from 9 raises it from 3 to 14.
    EXPECT_EQ(check_datadbase(path, {1, 1, 2, 3, 4, 5, 6, 7, 9, false}).erroneous, 14);

    // A class that no row of the file names. It must survive both runs, since the takeover
    // replaces students but adds to the classes.
    test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 9}, {"ClsID", 9}});
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Recorder rec;
        rec.answer = yes;
        const RunResult r = take_over(path, kLayout, rec.hooks());
        EXPECT_EQ(r.ending.text, kImported);
        EXPECT_EQ(r.stored, yes ? 16 : 15);
        // A no drops the doubtful row without a further message: informed and errors are the same
        // for both answers.
        ASSERT_EQ(rec.asked.size(), 1);
        EXPECT_TRUE(rec.asked[0].startsWith(QStringLiteral("1 年 02 班 03 號 ")));
        EXPECT_TRUE(rec.asked[0].endsWith(QStringLiteral(" 之 身 分 證 字 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？")));
        EXPECT_TRUE(rec.errors.isEmpty());
        // The refused rows, each with its message, in the file's order.
        const QString range = QStringLiteral(" 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！");
        const QString blank = QStringLiteral("年 級 、 班 級 代 號 、 座 號 、 學 生 姓 名 不 可 有 任 一 為 空 白 !!");
        // The first entry shows that the earlier row wins a place: 王小明 took 3-05-12, so 劉家豪 is
        // turned away. Customer number 301 has no seat group and fails the range check. The blank
        // message names no row, so two such rows give two equal entries.
        EXPECT_EQ(
            rec.informed,
            (QStringList{
                QStringLiteral("3 年 05 班 12 號 劉家豪 之 學 生 已 存 在\r\n\r\n不 可 新 增 ！！"),
                QStringLiteral("原號碼 0010110") + range,
                blank,
                blank,
                QStringLiteral("原號碼 301") + range,
                QStringLiteral("1 年 02 班 02 號 鄭宇翔 之 { 轉 帳 戶 名 | 轉 帳 戶 身 分 證 字 號 | 轉 帳 戶 名 及 轉 帳 戶 身 "
                               "分 證 字 號 } 為 空 白 "),
                QStringLiteral("4 年 02 班 01 號 郭俊宏 之 { 立 帳 局 號 | 存 簿 帳 號 | 立 帳 局 號 及 存 簿 帳 號 } 為 空 白"),
                QStringLiteral("4 年 02 班 02 號 洪詩涵 之 存 簿 帳 號 錯 誤 ！！"),
                QStringLiteral("5 年 01 班 02 號 邱子晴 之 劃 撥 帳 號 為 空 白 ！！"),
                QStringLiteral("6 年 02 班 01 號 廖品妤 之 劃 撥 帳 號 錯 誤 ！！"),
            }));

        // Keys use plain numbers, so class 05 and seat 12 of grade 3 become 3-5-12.
        const QList<QVariantList> rows = students();
        QHash<QString, QVariantList> by_place;
        for (const QVariantList& s : rows)
            by_place.insert(QStringLiteral("%1-%2-%3").arg(s[1].toInt()).arg(s[2].toInt()).arg(s[3].toInt()), s);
        // Ids follow the file's order from the year's first.
        EXPECT_EQ(rows.first()[0].toString(), QStringLiteral("30001"));
        EXPECT_EQ(by_place.value("3-5-12")[0].toString(), QStringLiteral("30001"));
        EXPECT_EQ(by_place.value("3-5-12")[4].toString(), QStringLiteral("王小明"));
        EXPECT_EQ(by_place.value("3-5-12")[5].toString(), QStringLiteral("01"));
        EXPECT_EQ(by_place.value("4-1-2")[8].toString(), QStringLiteral("0241054"));
        EXPECT_EQ(by_place.value("5-2-3")[6].toString(), QStringLiteral("L124680359"));
        EXPECT_EQ(by_place.value("5-2-3")[8].toString(), QStringLiteral("0013571"));
        EXPECT_EQ(by_place.value("5-1-1")[7].toString(), QStringLiteral("p"));
        EXPECT_EQ(by_place.value("2-5-1")[4].toString(), QStringLiteral("王喆堃"));
        EXPECT_EQ(by_place.value("6-3-15")[5].toString(), QString());
        QStringList places = by_place.keys();
        // A hash gives its keys in no fixed order, so both lists are sorted as text before they
        // are compared.
        places.sort();
        QStringList stored{"1-1-1", "1-1-2", "2-2-1",  "2-2-5",  "2-5-1",  "3-5-12", "3-5-13", "4-1-2",
                           "5-1-1", "5-2-3", "6-3-10", "6-3-11", "6-3-15", "7-1-1",  "8-1-1"};
        // The row asked about, grade 1, class 02, seat 03, is the single difference between the
        // two answers.
        if (yes) stored << QStringLiteral("1-2-3");
        stored.sort();
        EXPECT_EQ(places, stored);
        EXPECT_EQ(by_place.value("3-5-12")[0].toString(), QStringLiteral("30001"));
        // The counter moves with stored students, not with rows read: 15 students leave 0015,
        // although 26 rows were gone through.
        EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("%1").arg(rows.size(), 4, 10, QLatin1Char('0')));
        EXPECT_EQ(school("StdYr").toString(), QStringLiteral("3"));
        EXPECT_EQ(school("OldTran").toInt(), 1);
        // Refused rows still registered their classes; the class that was there stays.
        db::Connection c;
        // Both rows of class 4-02 were refused, so the class can only come from them, and it is
        // registered once although two rows name it.
        EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 4 AND ClsID = 2")).toInt(), 1);
        EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 9 AND ClsID = 9")).toInt(), 1);
        // Puts the school row back for the second pass. With year 3 and counter 0015 left in
        // place, next_id would go on with 30016 and the expected 30001 would not come.
        test::exec(c, QStringLiteral("UPDATE KIV2_School SET StdYr = '', StdMaxNum = '', OldTran = 0"));
    }
}

TEST_F(Takeover, SqliteSourcesAndTheGradeDirection) {
    const QString path = make_source(root_.file(QStringLiteral("mdb/kivi.mdb")), {giro_row(QStringLiteral("3051201"))});
    const struct {
        Layout layout;
        int grade;  // 0: refused by the range check
    } cases[] = {{kLayout, 3}, {{1, 1, 2, 3, 4, 5, 6, 7, 7, false}, 5}, {{1, 1, 2, 3, 4, 5, 6, 7, 1, false}, 0}};
    // The passes share one office, so each takeover also has to replace the student stored by the
    // pass before it.
    for (const auto& c : cases) {
        Recorder rec;
        EXPECT_EQ(take_over(path, c.layout, rec.hooks()).ending.text, kImported);
        const QList<QVariantList> rows = students();
        if (c.grade == 0) {
            // The list is empty although the previous pass stored a student: refusing every row of
            // a usable file is still a completed takeover, wipe included, and it ends with the
            // usual message.
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_EQ(
                rec.informed,
                QStringList{QStringLiteral("原號碼 3051201 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！")});
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][1].toInt(), c.grade);
        EXPECT_EQ(rows[0][2].toInt(), 5);
        EXPECT_EQ(rows[0][3].toInt(), 12);
        EXPECT_EQ(rows[0][5].toString(), QStringLiteral("01"));
    }
}

TEST_F(Takeover, ACounterFailureLeavesNeitherRowNorCounterAndTheRunGoesOn) {
    const QString path =
        make_source(root_.file(QStringLiteral("mdb/kivi.mdb")), {giro_row(QStringLiteral("1010101"), QStringLiteral("甲")),
                                                                 giro_row(QStringLiteral("1010202"), QStringLiteral("乙")),
                                                                 giro_row(QStringLiteral("1010303"), QStringLiteral("丙"))});
    {
        db::Connection c;
        // The trigger fires when the counter is updated while 乙 is already in the student table,
        // so it strikes between the two writes for the second row. RAISE(ABORT) undoes the counter
        // statement alone; taking the student back is left to the run. Were 乙 to stay, the trigger
        // would strike again at 丙.
        ASSERT_TRUE(
            db::exec(
                c, QStringLiteral("CREATE TRIGGER fail_counter BEFORE UPDATE OF StdMaxNum ON KIV2_School WHEN EXISTS "
                                  "(SELECT 1 FROM KIV7_Student WHERE StdName = '乙') BEGIN SELECT RAISE(ABORT, 'injected'); END"))
                .ok);
    }
    Recorder rec;
    const RunResult r = take_over(path, kLayout, rec.hooks());
    EXPECT_EQ(r.ending.text, kImported);
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].text.contains(QStringLiteral("injected")));
    const QList<QVariantList> rows = students();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("甲"));
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("丙"));
    // 丙 gets the id that 乙 would have had. The failed row used up no number, so the ids stay
    // without a gap and agree with the counter.
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("30002"));
    EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("0002"));
}

// A value longer than its column is named as the student's record calls the field, with no
// number of the engine; the run goes on with the next row.
TEST_F(Takeover, AValueTooLongForItsColumnIsNamedByItsField) {
    const struct {
        QStringList row;
        const char* text;
    } cases[] = {
        {giro_row(QStringLiteral("1010202"), QString(13, u'名')), "錯誤:「學生姓名」太長,最多 12 個字,無法儲存"},
    };
    for (const auto& k : cases) {
        Recorder rec;
        // Each case gets its own file, as make_source creates the table and would fail on a second
        // call with the same path. The index is the distance from the start of the array, so k has
        // to be a reference into it.
        const QString path = make_source(root_.file(QStringLiteral("mdb/kivi%1.mdb").arg(int(&k - cases))),
                                         {giro_row(QStringLiteral("1010101"), QStringLiteral("甲")), k.row});
        const RunResult r = take_over(path, kLayout, rec.hooks());
        // 甲 comes before the row with the name of 13 characters, one over the limit of 12, and
        // stays stored.
        EXPECT_EQ(r.stored, 1) << k.text;
        ASSERT_EQ(rec.errors.size(), 1) << k.text;
        EXPECT_EQ(rec.errors.first().text, QString::fromUtf8(k.text));
        EXPECT_EQ(rec.errors.first().box, app::Ending::Box::Critical) << k.text;
    }
}

TEST_F(Takeover, FilesThatCannotServe) {
    // One row, marked as deleted by its eighth cell. Such rows are not counted, so the check
    // passes with 0 rows, and it is the run that ends with the message that there is no data.
    const QString empty = make_source(root_.file(QStringLiteral("mdb/empty.mdb")),
                                      {{QStringLiteral("1010101"), {}, {}, {}, {}, {}, {}, QStringLiteral("1")}});
    const FileCheck none = check_datadbase(empty, kLayout);
    EXPECT_FALSE(none.ending.failed);
    EXPECT_EQ(none.rows, 0);
    Recorder rec;
    EXPECT_EQ(take_over(empty, kLayout, rec.hooks()).ending.text, QStringLiteral("查 無 資 料 ( CUSTOMER )"));
    EXPECT_EQ(school("OldTran").toInt(), 0);

    root_.write(QStringLiteral("mdb/text.mdb"), "not a database");
    EXPECT_TRUE(check_datadbase(root_.file(QStringLiteral("mdb/text.mdb")), kLayout).ending.failed);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(root_.file(QStringLiteral("mdb/other.mdb")));
        ASSERT_TRUE(db.open());
        // A sound database without a CUSTOMER table has to fail in the check as well, not just a
        // file that cannot be opened.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Students (custno TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(check_datadbase(root_.file(QStringLiteral("mdb/other.mdb")), kLayout).ending.failed);
    // A grade group starting at position 0 cannot be cut.
    const QString one = make_source(root_.file(QStringLiteral("mdb/one.mdb")), {giro_row(QStringLiteral("3051201"))});
    // A start of 0 is an error for the grade, while 0, 0 for the student number in the same layout
    // merely means that there is none.
    EXPECT_EQ(check_datadbase(one, {0, 1, 2, 3, 4, 5, 0, 0, 1, true}).ending.text, QStringLiteral("錯誤:無效的程序呼叫或引數"));
}

TEST_F(Takeover, LeavingDuringARunEndsItAndKeepsWhatWasStored) {
    const QString path =
        make_source(root_.file(QStringLiteral("mdb/kivi.mdb")), {giro_row(QStringLiteral("1010101"), QStringLiteral("甲")),
                                                                 giro_row(QStringLiteral("1010202"), QStringLiteral("乙")),
                                                                 giro_row(QStringLiteral("1010303"), QStringLiteral("丙"))});
    Recorder rec;
    Hooks hooks = rec.hooks();
    int row = 0;
    // The run announces the row it has come to and asks whether to stop; answering yes at row 3
    // leaves rows 1 and 2 stored. Both hooks share row by reference, so it must outlive the run.
    hooks.progress = [&row](int n) { row = n; };
    hooks.stop_requested = [&row] { return row == 3; };  // the exit is pressed while row 2 is stored
    const RunResult r = take_over(path, kLayout, hooks);
    // Leaving is an ending of its own: data was written, but there is no message to show.
    EXPECT_TRUE(r.ending.wrote && !r.ending.shows());
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(students().size(), 2);
    // The import mark is set by a run that reaches the end, whereas the counter is kept in step
    // with every student stored. After a stop the counter reads 0002 and the mark is still 0.
    EXPECT_EQ(school("OldTran").toInt(), 0);
    EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("0002"));
}

TEST_F(Takeover, AFileTheRunCannotTakeOverLeavesTheOfficesDataAsItWas) {
    seed_office();
    // One column name damaged in the table's definition: it was the custno and
    // delmark the check read that passed, and the run that failed after the wipe.
    QByteArray renamed = sample();
    // Looks for "idno" in UTF-16, low byte first, as the old file keeps its names. The length of 8
    // is given because the text holds zero bytes and would otherwise end after the "i". Offset 6
    // is the "o", so the column becomes "idnx" and nothing moves.
    const qsizetype at = renamed.indexOf(QByteArray("i\0d\0n\0o\0", 8));
    ASSERT_GT(at, 0);
    renamed[at + 6] = 'x';
    QByteArray torn = sample();
    // Blanks the second block of 4096 bytes and keeps the file's length, so the damage is in the
    // content and not a short file.
    torn.replace(4096, 4096, QByteArray(4096, '\0'));  // crashes the old-format library
    // Written to get the path and to have the folder there, then removed so that SQLite starts a
    // new database at that place.
    const QString no_address = write(QStringLiteral("sqlite.mdb"), {});
    QFile::remove(no_address);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("partial"));
        db.setDatabaseName(no_address);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.exec(
            QStringLiteral("CREATE TABLE CUSTOMER (custno TEXT, cusname TEXT, idno TEXT, \"case\" TEXT, girono TEXT, "
                           "acctoff TEXT, acctno TEXT, telno TEXT, delmark INTEGER)"));
        q.exec(QStringLiteral("INSERT INTO CUSTOMER VALUES ('3051201', '王小明', 'K204813578', 'G', '00012347', '', '', '', 0)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("partial"));
    const struct {
        const char* name;
        QString path;
        QString failure;
    } cases[] = {
        {"column renamed", write(QStringLiteral("renamed.mdb"), renamed), QStringLiteral("資料表 CUSTOMER 沒有欄位 idno")},
        {"torn page", write(QStringLiteral("torn.mdb"), torn),
         office::damaged_file_text(root_.file(QStringLiteral("old/torn.mdb")))},
        {"column missing", no_address, QStringLiteral("資料表 CUSTOMER 沒有欄位 address")},
    };
    // Taken after the office and the damaged files are in place. One digest serves all cases,
    // because none of them may change the database.
    const QByteArray before = test::file_digest(kiv_mdb());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCheck check = check_datadbase(c.path, kLayout);
        ASSERT_TRUE(check.ending.failed);
        // The reason alone: no number of the old engine a clerk cannot read.
        EXPECT_EQ(check.ending.text, QStringLiteral("錯誤:") + c.failure);
        Recorder rec;
        // A failed check is handed on deliberately: the run itself must refuse it before the wipe,
        // without relying on its caller to stop.
        EXPECT_EQ(process_data(check, kLayout, rec.hooks()).ending.box, app::Ending::Box::Critical);
        EXPECT_EQ(test::file_digest(kiv_mdb()), before);
    }
}

TEST_F(Takeover, AWipeOrCommitThatFailsTakesNothingAway) {
    seed_office();
    const QString path = write(QStringLiteral("kivi.mdb"), sample());
    // One check serves both runs below; the predecessor's file does not change between them.
    const FileCheck check = check_datadbase(path, kLayout);
    ASSERT_FALSE(check.ending.failed);
    {
        db::Connection c;
        // A row trigger fires for rows that are really deleted, so this needs the payments from
        // seed_office. With an empty payment table the wipe would go through.
        ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TRIGGER keep_payments BEFORE DELETE ON KIV8_Payment "
                                               "BEGIN SELECT RAISE(ABORT, 'payments held'); END"))
                        .ok);
    }
    QByteArray before = test::file_digest(kiv_mdb());
    Recorder rec;
    RunResult r = process_data(check, kLayout, rec.hooks());
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    // wipe_failed tells this ending from other critical ones, such as the failed commit further
    // down.
    EXPECT_TRUE(r.wipe_failed);
    EXPECT_TRUE(r.ending.text.contains(QStringLiteral("payments held")));
    EXPECT_EQ(test::file_digest(kiv_mdb()), before) << "the students deleted before the payments came back";
    {
        db::Connection c;
        // Dropping the trigger changes the database file, so the digest has to be taken anew
        // before the second run.
        ASSERT_TRUE(db::exec(c, QStringLiteral("DROP TRIGGER keep_payments")).ok);
    }

    // Another program reading the file lets the run write but not commit.
    before = test::file_digest(kiv_mdb());
    {
        // The reader is held for the run alone; the scope ends before the digest and the tables
        // are read again.
        test::HeldFile held(test::HeldFile::By::Reader);
        r = process_data(check, kLayout, rec.hooks());
    }
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    // Rows written but never committed must not be reported as stored.
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(test::file_digest(kiv_mdb()), before);
    EXPECT_EQ(students().size(), 2);
    EXPECT_EQ(school("OldTran").toInt(), 0);
}

// Damaged copies of the predecessor's file through the check and the run: each
// is refused with KIV.mdb as it was, or taken over whole; none ends the test.
TEST_F(Takeover, DamagedCopiesOfTheOldFileAreRefusedOrTakenOver) {
    seed_office();
    office::set_old_reader_limit(3000);
    const QByteArray good = sample();
    // Counts and sizes near the start of a page (row counts, row offsets, column
    // counts, page numbers) set to their largest values.
    const auto huge = [](const QByteArray& b, std::mt19937& rng) {
        QByteArray m = b;
        // Picks a page by number and turns it into an offset; qMax keeps the divisor at 1 for
        // input shorter than a page. Page 2 with an offset of 10 inside it gives byte 8202.
        const qsizetype page = qsizetype(rng() % std::uint32_t(qMax<qsizetype>(1, m.size() / 4096))) * 4096;
        const qsizetype at = page + qsizetype(rng() % 96);
        const int width = rng() % 2 ? 2 : 4;
        // Near the end of the data the run of bytes is cut short, so the mutant keeps its length.
        for (int i = 0; i < width && at + i < m.size(); ++i) m[at + i] = char(0xff);
        return test::Mutant{m, QStringLiteral("huge %1 bytes at %2").arg(width).arg(at)};
    };
    const QList<test::Mutant> inputs = test::mutants(good, 300, 6600, {huge});
    const QString path = root_.file(QStringLiteral("old/kivi.mdb"));
    int refused = 0, taken = 0, damaged = 0;
    QElapsedTimer clock;
    clock.start();
    for (const test::Mutant& m : inputs) {
        SCOPED_TRACE(m.how.toStdString());
        root_.write(QStringLiteral("old/kivi.mdb"), m.bytes);
        // Taken anew for each copy, because a copy that was taken over has changed the office's
        // database for the passes after it.
        const QByteArray before = test::file_digest(kiv_mdb());
        const FileCheck check = check_datadbase(path, kLayout);
        Recorder rec;
        rec.answer = true;
        const RunResult r = process_data(check, kLayout, rec.hooks());
        if (r.ending.failed) {
            ++refused;
            // Counts the refusals that the check put down to a damaged file. Others have different
            // reasons, such as a column that cannot be found, and count as refused only.
            if (check.ending.failed && check.ending.text == QStringLiteral("錯誤:") + office::damaged_file_text(path)) ++damaged;
            // Ends the test at the first change, since later copies would otherwise run against
            // data already spoilt.
            ASSERT_EQ(test::file_digest(kiv_mdb()), before);
            continue;
        }
        ++taken;
        ASSERT_FALSE(check.ending.failed);
        // Rows may still be refused one by one, so fewer may be stored than were counted. The
        // student table must hold exactly the stored ones: anything more would be left over from
        // before the wipe.
        EXPECT_LE(r.stored, check.rows);
        EXPECT_EQ(int(students().size()), r.stored);
        db::Connection c;
        EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
    }
    office::set_old_reader_limit(0);
    std::cout << inputs.size() << " damaged copies: " << taken << " taken over, " << refused << " refused (" << damaged
              << " as damaged files) in " << clock.elapsed() << " ms\n";
    // If every copy met the same fate, one of the two branches above would have gone untested, so
    // both outcomes must occur.
    EXPECT_GT(damaged, 0);
    EXPECT_GT(taken, 0);
}

// The question waits with the file free: another program's write while it is up goes
// through, and the takeover stores afterwards what the answer said.
TEST_F(Takeover, AnotherProgramWritesWhileTheQuestionIsUp) {
    const QString path = office_and_doubtful_row();
    int written = 0;
    Recorder rec;
    Hooks hooks = rec.hooks();
    hooks.ask = [&](const QString&) {
        db::Connection other;
        // Adds 1 when the write succeeds. A run that kept its write lock while asking would make
        // this update fail and leave the count at 0; the 1 expected below also shows that the
        // question came once.
        written += db::exec(other, QStringLiteral("UPDATE KIV2_School SET SchName = '其他程式'")).ok;
        return true;
    };
    const RunResult r = take_over(path, kLayout, hooks);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(r.ending.text, kImported);
    EXPECT_EQ(r.stored, 2);
    const QList<QVariantList> rows = students();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("乙"));
    // The takeover updates the same school row after the answer, and must do so without putting
    // back a name read earlier.
    EXPECT_EQ(school("SchName").toString(), QStringLiteral("其他程式"));
}

// The school row, without which no student is stored, went while the question was up:
// the takeover refuses whole, naming the rows, and the office's data stays as it was.
TEST_F(Takeover, ASchoolRowGoneWhileTheQuestionWasUpRefusesTheWholeTakeover) {
    const QString path = office_and_doubtful_row();
    // Read before the run, so the comparison at the end covers the students' contents and not just
    // their number.
    const QList<QVariantList> before = students();
    Recorder rec;
    Hooks hooks = rec.hooks();
    hooks.ask = [&](const QString&) {
        db::Connection other;
        EXPECT_TRUE(db::exec(other, QStringLiteral("DELETE FROM KIV2_School")).ok);
        return true;
    };
    const RunResult r = take_over(path, kLayout, hooks);
    EXPECT_EQ(
        r.ending.text,
        app::Ending::changed_since_listed({QStringLiteral("1 年 01 班 01 號 甲"), QStringLiteral("1 年 01 班 02 號 乙")}).text);
    // The refusal is told apart from a wipe that broke off, and the two seeded payments are still
    // there as well.
    EXPECT_FALSE(r.wipe_failed);
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(students(), before);
    db::Connection c;
    EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV8_Payment")).toInt(), 2);
}
