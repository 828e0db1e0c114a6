// The takeover's rules: cutting customer numbers, the id counter, the file
// check and the conversion of the real old-format file and of SQLite sources;
// a file the run cannot take over, damaged or not, leaves the office's data as it was.
#include "kiv6600_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using namespace kiv::p6600;

namespace {

QString data_file(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../data/") + name;
}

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
            for (int i = 0; i < 8; ++i) q.addBindValue(r.value(i, i == 7 ? QStringLiteral("0") : QString()));
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("source"));
    return path;
}

// A valid giro row at a customer number.
QStringList giro_row(const QString& custno, const QString& name = QStringLiteral("王小明")) {
    return {custno, name, QStringLiteral("K204813578"), QStringLiteral("G"), QStringLiteral("00012347"), {}, {}};
}

struct Recorder {
    QStringList informed;
    QStringList asked;
    QList<Failure> errors;
    bool answer = false;
    Hooks hooks() {
        Hooks h;
        h.inform = [this](const QString& t) { informed << t; };
        h.ask = [this](const QString& t) {
            asked << t;
            return answer;
        };
        h.error = [this](const Failure& f) { errors << f; };
        return h;
    }
};

// The check and the run, as the window does them.
RunResult take_over(const QString& path, const Layout& layout, const Hooks& hooks) {
    return process_data(check_datadbase(path, layout), layout, hooks);
}

QList<QVariantList> students() {
    db::Connection c;
    return db::select_rows(
        c, QStringLiteral("SELECT StdID, Grade, ClsID, SeatNo, StdName, StdNo, AcctID, Deposit, OffNo, AcctNo, GiroNo "
                          "FROM KIV7_Student ORDER BY StdID"));
}

QVariant school(const QString& column) {
    db::Connection c;
    return db::scalar(c, QStringLiteral("SELECT %1 FROM KIV2_School").arg(column));
}

class Takeover : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_school({{"StdYr", ""}, {"StdMaxNum", ""}, {"OldTran", 0}});
        app::clock::set(QDateTime(QDate(2013, 9, 1), QTime(9, 0)));
    }
    test::TempRoot root_;
    test::Scripted script_;
};

}  // namespace

TEST(CustomerNumber, CutsGroupsByTheLayout) {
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

TEST_F(Takeover, TheOldFormatFileIsTakenOverAsTheLayoutSays) {
    const QString path = root_.file(QStringLiteral("mdb/kivi.mdb"));
    QFile::copy(data_file(QStringLiteral("customer.mdb")), path);

    const FileCheck check = check_datadbase(path, kLayout);
    ASSERT_FALSE(check.failure);
    EXPECT_EQ(check.rows, 26);
    EXPECT_EQ(check.erroneous, 3);
    EXPECT_EQ(check_datadbase(path, {1, 1, 2, 3, 4, 5, 6, 7, 9, false}).erroneous, 14);

    test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 9}, {"ClsID", 9}});
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Recorder rec;
        rec.answer = yes;
        const RunResult r = take_over(path, kLayout, rec.hooks());
        EXPECT_EQ(r.end, RunEnd::Done);
        EXPECT_EQ(r.stored, yes ? 16 : 15);
        ASSERT_EQ(rec.asked.size(), 1);
        EXPECT_TRUE(rec.asked[0].startsWith(QStringLiteral("1 年 02 班 03 號 ")));
        EXPECT_TRUE(rec.asked[0].endsWith(QStringLiteral(" 之 身 分 證 字 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？")));
        EXPECT_TRUE(rec.errors.isEmpty());
        // The refused rows, each with its message, in the file's order.
        const QString range = QStringLiteral(" 之 { 年 級 、 班 級 、 座 號  } 錯 誤\r\n\r\n不 可 新 增 ！！");
        const QString blank = QStringLiteral("年 級 、 班 級 代 號 、 座 號 、 學 生 姓 名 不 可 有 任 一 為 空 白 !!");
        EXPECT_EQ(rec.informed,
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
        places.sort();
        QStringList stored{"1-1-1", "1-1-2", "2-2-1", "2-2-5", "2-5-1", "3-5-12", "3-5-13", "4-1-2",
                           "5-1-1", "5-2-3", "6-3-10", "6-3-11", "6-3-15", "7-1-1", "8-1-1"};
        if (yes) stored << QStringLiteral("1-2-3");
        stored.sort();
        EXPECT_EQ(places, stored);
        EXPECT_EQ(by_place.value("3-5-12")[0].toString(), QStringLiteral("30001"));
        EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("%1").arg(rows.size(), 4, 10, QLatin1Char('0')));
        EXPECT_EQ(school("StdYr").toString(), QStringLiteral("3"));
        EXPECT_EQ(school("OldTran").toInt(), 1);
        // Refused rows still registered their classes; the class that was there stays.
        db::Connection c;
        EXPECT_EQ(db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 4 AND ClsID = 2")).toInt(), 1);
        EXPECT_EQ(db::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 9 AND ClsID = 9")).toInt(), 1);
        db::exec(c, QStringLiteral("UPDATE KIV2_School SET StdYr = '', StdMaxNum = '', OldTran = 0"));
    }
}

TEST_F(Takeover, SqliteSourcesAndTheGradeDirection) {
    const QString path = make_source(root_.file(QStringLiteral("mdb/kivi.mdb")), {giro_row(QStringLiteral("3051201"))});
    const struct {
        Layout layout;
        int grade;  // 0: refused by the range check
    } cases[] = {{kLayout, 3}, {{1, 1, 2, 3, 4, 5, 6, 7, 7, false}, 5}, {{1, 1, 2, 3, 4, 5, 6, 7, 1, false}, 0}};
    for (const auto& c : cases) {
        Recorder rec;
        EXPECT_EQ(take_over(path, c.layout, rec.hooks()).end, RunEnd::Done);
        const QList<QVariantList> rows = students();
        if (c.grade == 0) {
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
        ASSERT_TRUE(
            db::exec(
                c, QStringLiteral("CREATE TRIGGER fail_counter BEFORE UPDATE OF StdMaxNum ON KIV2_School WHEN EXISTS "
                                  "(SELECT 1 FROM KIV7_Student WHERE StdName = '乙') BEGIN SELECT RAISE(ABORT, 'injected'); END"))
                .ok);
    }
    Recorder rec;
    const RunResult r = take_over(path, kLayout, rec.hooks());
    EXPECT_EQ(r.end, RunEnd::Done);
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral("injected")));
    const QList<QVariantList> rows = students();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("甲"));
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("丙"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("30002"));
    EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("0002"));
}

TEST_F(Takeover, FilesThatCannotServe) {
    const QString empty = make_source(root_.file(QStringLiteral("mdb/empty.mdb")),
                                      {{QStringLiteral("1010101"), {}, {}, {}, {}, {}, {}, QStringLiteral("1")}});
    const FileCheck none = check_datadbase(empty, kLayout);
    EXPECT_FALSE(none.failure);
    EXPECT_EQ(none.rows, 0);
    Recorder rec;
    EXPECT_EQ(take_over(empty, kLayout, rec.hooks()).end, RunEnd::NoRows);
    EXPECT_EQ(school("OldTran").toInt(), 0);

    root_.write(QStringLiteral("mdb/text.mdb"), "not a database");
    EXPECT_TRUE(check_datadbase(root_.file(QStringLiteral("mdb/text.mdb")), kLayout).failure);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(root_.file(QStringLiteral("mdb/other.mdb")));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Students (custno TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(check_datadbase(root_.file(QStringLiteral("mdb/other.mdb")), kLayout).failure);
    // A grade group starting at position 0 cannot be cut.
    const QString one = make_source(root_.file(QStringLiteral("mdb/one.mdb")), {giro_row(QStringLiteral("3051201"))});
    EXPECT_TRUE(check_datadbase(one, {0, 1, 2, 3, 4, 5, 0, 0, 1, true}).failure);
}

TEST_F(Takeover, LeavingDuringARunEndsItAndKeepsWhatWasStored) {
    const QString path =
        make_source(root_.file(QStringLiteral("mdb/kivi.mdb")), {giro_row(QStringLiteral("1010101"), QStringLiteral("甲")),
                                                                 giro_row(QStringLiteral("1010202"), QStringLiteral("乙")),
                                                                 giro_row(QStringLiteral("1010303"), QStringLiteral("丙"))});
    Recorder rec;
    Hooks hooks = rec.hooks();
    int row = 0;
    hooks.progress = [&row](int n) { row = n; };
    hooks.stop_requested = [&row] { return row == 3; };  // the exit is pressed while row 2 is stored
    const RunResult r = take_over(path, kLayout, hooks);
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(students().size(), 2);
    EXPECT_EQ(school("OldTran").toInt(), 0);
    EXPECT_EQ(school("StdMaxNum").toString(), QStringLiteral("0002"));
}
