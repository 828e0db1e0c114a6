// The takeover window as a user works it: the layout checks before anything is
// deleted, the questions, the wipe, the run and the exit with its compaction.
#include "KIV6600F1.h"

#include "app/medium.h"
#include "db/compact.h"
#include "support/file_faults.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p6600::KIV6600F1;
using test::find;

namespace {

QString data_file(const QString& name) {
    return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()) + QStringLiteral("/../../data/") + name;
}

const QString kBlank = QStringLiteral("資 料 空 白\r\n\r\n請 輸 入");

class Window6600 : public test::ProgramTest<KIV6600F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school({{"OldTran", 0}});
        test::seed_student({.id = QStringLiteral("10001")});
        test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "10001"}, {"StsID", 2}});
    }
    // A SQLite source whose rows are giro students at the given customer numbers; those
    // at the `wrong_id` positions have a holder id with a wrong check digit.
    QString source(const QStringList& custnos, const QList<int>& wrong_id = {}) {
        const QString path = root_.file(QStringLiteral("old/kivi.mdb"));
        QDir().mkpath(root_.file(QStringLiteral("old")));
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("src"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.exec(QStringLiteral(
                "CREATE TABLE CUSTOMER (custno TEXT, cusname TEXT, idno TEXT, \"case\" TEXT, girono TEXT, acctoff TEXT, "
                "acctno TEXT, telno TEXT, address TEXT, delmark INTEGER)"));
            db.transaction();
            for (int i = 0; i < custnos.size(); ++i) {
                q.prepare(QStringLiteral("INSERT INTO CUSTOMER VALUES (?, '王小明', ?, 'G', '00012347', '', '', '', '', 0)"));
                q.addBindValue(custnos[i]);
                q.addBindValue(wrong_id.contains(i) ? QStringLiteral("K204813579") : QStringLiteral("K204813578"));
                EXPECT_TRUE(q.exec());
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("src"));
        return path;
    }
    // Opens the window with the layout typed into its boxes and the file chosen.
    KIV6600F1* layout(const QString& path, const QStringList& boxes = {"1", "1", "1", "2", "3", "4", "5", "6", "7"}) {
        KIV6600F1* w = open();
        const char* names[] = {"txt_grade1",  "txt_grade2",  "txt_value",  "txt_clsid1", "txt_clsid2",
                               "txt_seatno1", "txt_seatno2", "txt_stdno1", "txt_stdno2"};
        for (int i = 0; i < 9; ++i) {
            auto* box = find<QLineEdit>(w, QLatin1String(names[i]));
            box->clear();
            if (!boxes.value(i).isEmpty()) test::type(box, boxes.value(i));
        }
        dialogs::file_script::queue(path);
        test::click(w, QStringLiteral("Cmd_showfile"));
        return w;
    }
    int count(const QString& table) { return rows(QStringLiteral("SELECT count(*) FROM ") + table)[0][0].toInt(); }
};

}  // namespace

TEST_F(Window6600, LayoutChecksStopBeforeAnythingIsDeleted) {
    const QString path = source({QStringLiteral("3051201")});
    const struct {
        QStringList boxes;
        QString message;
        const char* focus;
    } cases[] = {
        {{}, kBlank, "txt_grade1"},
        {{"1", "1", "", "2", "3", "4", "5"}, kBlank, "txt_value"},
        // A class or seat group starting at position 0 addresses no character.
        {{"1", "1", "1", "0", "3", "4", "5"}, kBlank, "txt_clsid1"},
        {{"1", "1", "1", "2", "3", "0", "5"}, kBlank, "txt_seatno1"},
        {{"2", "1", "1", "2", "3", "4", "5"},
         QStringLiteral("年 級 第 一 欄 位 大 於 第 二 欄 位\r\n\r\n請 重 新 輸 入"),
         "txt_grade1"},
        {{"1", "1", "1", "2", "3", "4", "5", "5", ""},
         QStringLiteral("學 號 第 一 欄 位 大 於 第 二 欄 位\r\n\r\n請 重 新 輸 入"),
         "txt_stdno1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        KIV6600F1* w = layout(path, c.boxes);
        dialogs::script::clear_shown();
        test::key(w, Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(dialogs::script::texts(), QStringList{c.message});
        EXPECT_EQ(test::focused(), find<QWidget>(w, QLatin1String(c.focus)));
        EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
    }
}

// A number put into a box whole (a paste) reads as every typed number does: "2a" is 2.
TEST_F(Window6600, ABoxReadsItsLeadingNumber) {
    const QString path = source({QStringLiteral("3051201")});
    KIV6600F1* w = layout(path);
    w->txt_grade1->setText(QStringLiteral("2a"));
    w->txt_grade2->setText(QStringLiteral(" 1"));
    dialogs::script::clear_shown();
    test::key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("年 級 第 一 欄 位 大 於 第 二 欄 位\r\n\r\n請 重 新 輸 入")});
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
}

TEST_F(Window6600, LettersNeverReachTheBoxesAndEnterMovesOn) {
    KIV6600F1* w = open();
    auto* g1 = find<QLineEdit>(w, QStringLiteral("txt_grade1"));
    test::type(g1, QStringLiteral("a1b23"));
    EXPECT_EQ(g1->text(), QStringLiteral("12"));
    test::key(g1, Qt::Key_Return);
    EXPECT_EQ(test::focused(), find<QWidget>(w, QStringLiteral("txt_grade2")));
    test::key(test::focused(), Qt::Key_Down);
    EXPECT_EQ(test::focused(), find<QWidget>(w, QStringLiteral("txt_value")));
    test::key(test::focused(), Qt::Key_Up);
    EXPECT_EQ(test::focused(), find<QWidget>(w, QStringLiteral("txt_grade2")));
}

TEST_F(Window6600, FileProblemsAndQuestionsTouchNothing) {
    // A missing file, a folder, a file without CUSTOMER.
    KIV6600F1* w = layout(root_.file(QStringLiteral("old/none.mdb")));
    test::click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(dialogs::script::texts().last(),
              QStringLiteral("資 料 檔 不 存 在 ( ") + root_.file(QStringLiteral("old/none.mdb")) + QStringLiteral(" )"));
    root_.write(QStringLiteral("old/text.mdb"), "no database");
    w = layout(root_.file(QStringLiteral("old/text.mdb")));
    dialogs::script::clear_shown();
    test::click(w, QStringLiteral("Cmd_confirm"));
    // A file that cannot be read says why, once.
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(dialogs::script::shown()[0].text.startsWith(QStringLiteral("錯誤:")));

    // Nine erroneous rows ask nothing; ten ask, and No stops.
    QStringList custnos;
    for (int i = 0; i < 9; ++i) custnos << QStringLiteral("70101%1").arg(i, 2, 10, QLatin1Char('0'));
    w = layout(source(custnos + QStringList{QStringLiteral("1010101")}));
    sql(QStringLiteral("UPDATE KIV2_School SET OldTran = 1"));
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);  // the overwrite question
    test::click(w, QStringLiteral("Cmd_confirm"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text,
              QStringLiteral("舊 系 統 資 料 已 轉 入\r\n\r\n若 要 再 次 轉 入\r\n\r\n會 覆 蓋 資 料 庫 內 所 有 的 資 料"));
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);

    w = layout(source(custnos + QStringList{QStringLiteral("8010101")}));
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    test::click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("舊 系 統 錯 誤 資 料 超 過 十 筆\r\n\r\n要 轉 入 嗎 ？")});
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
    EXPECT_EQ(count(QStringLiteral("KIV14_StuStas")), 1);

    sql(QStringLiteral("DELETE FROM KIV2_School"));
    w = layout(source({QStringLiteral("1010101")}));
    dialogs::script::clear_shown();
    test::click(w, QStringLiteral("Cmd_confirm"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6600::kNoSchool});
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
}

TEST_F(Window6600, ATakeoverWipesConvertsAndResets) {
    test::seed_collection({.day = QDate(2013, 3, 1), .payments = {{.id = QStringLiteral("10001"), .items = {{1, 500}}}}});
    test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 6}, {"ClsID", 6}});
    const QString path = root_.file(QStringLiteral("old/kivi.mdb"));
    QDir().mkpath(root_.file(QStringLiteral("old")));
    QFile::copy(data_file(QStringLiteral("customer.mdb")), path);
    KIV6600F1* w = layout(path);
    dialogs::script::clear_shown();
    // Yes to the identity question of 1020315: the student is taken.
    dialogs::script::queue(dialogs::Answer::Yes, QStringLiteral("謝欣妤 之 身 分 證 字 號 有 誤"));
    test::key(w, Qt::Key_S, Qt::AltModifier);
    // The predecessor's names without a Big5 form are taken, and listed at the end for 1200.
    EXPECT_EQ(
        dialogs::script::texts().mid(dialogs::script::texts().size() - 2),
        (QStringList{
            QStringLiteral("匯 入 成 功"),
            QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 請 至 1.2 學 生 基 本 資 料 設 定 修 改\r\n\r\n"
                           "1 年 1 班 1 號 林志堃 ( 堃 )\r\n2 年 2 班 5 號 張喆 ( 喆 )\r\n2 年 5 班 1 號 王喆堃 ( 喆 堃 )")}));
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 16);
    for (const char* t : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV14_StuStas"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 6 AND ClsID = 6"))[0][0].toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT OldTran FROM KIV2_School"))[0][0].toInt(), 1);
    EXPECT_EQ(w->import_mark(), std::optional<bool>(true));
    EXPECT_EQ(w->txt_path->text(), QDir::toNativeSeparators(root_.file(QStringLiteral("mdb/kivi.mdb"))));
    EXPECT_TRUE(w->txt_grade1->text().isEmpty());
    EXPECT_TRUE(w->L_cnt->text().isEmpty());
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
}

TEST_F(Window6600, ADamagedFileOrAFailedWipeIsAMessageAndTakesNothingAway) {
    test::seed_collection({.day = QDate(2013, 3, 1), .payments = {{.id = QStringLiteral("10001"), .items = {{1, 500}}}}});
    QFile source(data_file(QStringLiteral("customer.mdb")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray torn = source.readAll();
    const QByteArray whole = torn;
    torn.replace(4096, 4096, QByteArray(4096, '\0'));  // the old-format library crashes on it
    root_.write(QStringLiteral("old/torn.mdb"), torn);
    const QString path = root_.file(QStringLiteral("old/torn.mdb"));
    KIV6600F1* w = layout(path);
    dialogs::script::clear_shown();
    test::click(w, QStringLiteral("Cmd_confirm"));
    // One box: the damage, not a missing file after it.
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(dialogs::script::shown()[0].text.startsWith(QStringLiteral("錯誤:檔案損壞 ( ") + path + QStringLiteral(" )")))
        << dialogs::script::shown()[0].text.toStdString();
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
    EXPECT_EQ(count(QStringLiteral("KIV8_Payment")), 1);

    // A wipe the database refuses, after the rows' own checks and questions: its reason, the
    // wipe's own message, and everything stays.
    root_.write(QStringLiteral("old/kivi.mdb"), whole);
    sql(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON KIV14_StuStas BEGIN SELECT RAISE(ABORT, 'held'); END"));
    w = layout(root_.file(QStringLiteral("old/kivi.mdb")));
    dialogs::script::clear_shown();
    script_.answer_by_default();
    test::click(w, QStringLiteral("Cmd_confirm"));
    const auto shown = dialogs::script::shown();
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[shown.size() - 2].text.startsWith(QStringLiteral("錯誤:"))) << shown[shown.size() - 2].text.toStdString();
    EXPECT_EQ(shown.back().text, QStringLiteral("資 料 檔 刪 除 失 敗"));
    EXPECT_EQ(count(QStringLiteral("KIV7_Student")), 1);
    EXPECT_EQ(count(QStringLiteral("KIV8_Payment")), 1);
    EXPECT_EQ(count(QStringLiteral("KIV14_StuStas")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT OldTran FROM KIV2_School"))[0][0].toInt(), 0);
}

TEST_F(Window6600, TheExitRemembersTheFolderCompactsAndReturns) {
    QStringList steps;
    db::testing::set_compaction_fault([&steps](const QString& step) {
        steps << step;
        return db::testing::Fault::None;
    });
    const QString path = source({QStringLiteral("1010101")});
    KIV6600F1* w = layout(path);
    // KIV_SHOT=folder keeps a picture of the window with its layout filled in.
    if (qEnvironmentVariableIsSet("KIV_SHOT")) w->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv6600.png"));
    test::key(w, Qt::Key_E, Qt::AltModifier);
    db::testing::set_compaction_fault({});
    EXPECT_TRUE(steps.contains(QStringLiteral("vacuum")));
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("mdb/kiv6600tmp.mdb"))));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
    const QList<QVariantList> pair = rows(QStringLiteral("SELECT OldDrive, OldDir FROM KIV2_School"));
    EXPECT_EQ(pair[0][1].toString(), QDir::toNativeSeparators(root_.file(QStringLiteral("old/"))));

    // The next start opens in the remembered folder while it exists, the default once it is gone.
    EXPECT_EQ(open()->txt_path->text(), QDir::toNativeSeparators(root_.file(QStringLiteral("old/"))));
    QDir(root_.file(QStringLiteral("old"))).removeRecursively();
    EXPECT_EQ(open()->txt_path->text(), QDir::toNativeSeparators(root_.file(QStringLiteral("mdb/kivi.mdb"))));
}

// A fault of the file met in the write stops the takeover whole: after the rows' questions,
// which come before anything is written, one box names it, the wipe and every student go
// back, and "匯 入 成 功" is not shown.
TEST_F(Window6600, AFaultOfTheFileStopsTheTakeoverWhole) {
    constexpr int kRows = 300;
    QStringList custnos;
    for (int i = 0; i < kRows; ++i)
        custnos << QStringLiteral("1%1%2%3")
                       .arg(i / 50 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i % 50 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i % 100, 2, 10, QLatin1Char('0'));
    // The third and the last but one row ask about their id.
    const QString path = source(custnos, {2, kRows - 2});
    const auto asked = [](int i) {
        return QStringLiteral("1 年 %1 班 %2 號 王小明 之 身 分 證 字 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？")
            .arg(i / 50 + 1, 2, 10, QLatin1Char('0'))
            .arg(i % 50 + 1, 2, 10, QLatin1Char('0'));
    };
    script_.answer_by_default();
    const struct {
        test::Fault fault;
        QStringList shown;
    } cases[] = {
        {test::Fault::DiskFull, {asked(2), asked(kRows - 2), QStringLiteral("錯誤:磁碟空間已滿,資料無法寫入(13)")}},
        // The wipe is the first statement the file refuses; its own message follows.
        {test::Fault::ReadOnly,
         {asked(2), asked(kRows - 2), QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(8)"), QStringLiteral("資 料 檔 刪 除 失 敗")}},
        {test::Fault::Held, {asked(2), asked(kRows - 2), QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(5)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::fault_name(c.fault));
        KIV6600F1* w = layout(path);
        const QByteArray before = test::database_bytes();
        {
            test::FileFault fault(c.fault, 4);
            if (c.fault == test::Fault::DiskFull) dialogs::script::queue(Answer::Yes);
            dialogs::script::clear_shown();
            test::key(w, Qt::Key_S, Qt::AltModifier);
        }
        EXPECT_EQ(dialogs::script::texts(), c.shown);
        EXPECT_FALSE(dialogs::script::texts().contains(QStringLiteral("匯 入 成 功")));
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_EQ(w->import_mark(), std::optional<bool>(false));
        EXPECT_TRUE(w->Cmd_confirm->isEnabled());
    }
}
