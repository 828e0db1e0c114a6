/*
 * Drives the write-off window by key and click and checks what the user sees against what the
 * database and folders hold afterwards. The fixture seeds one unpaid row and fixes the clock; a
 * test then puts a result file in place, opens the window, presses Alt+S and reads labels, box
 * texts and rows. Besides a normal run and a chosen file, an SQL error and faults of the database
 * file are tried. An answer has to be queued before the key that brings up its box.
 */
#include "KIV2700F1.h"
#include "result_lines.h"

#include "app/clock.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;
using p2700::KIV2700F1;
namespace result = kiv::test::result;

namespace {

const QDate kDay(2004, 3, 10);

class Window : public test::ProgramTest<KIV2700F1> {
protected:
    // The clock is fixed before a window opens, since the name of the anomaly log is built from
    // it. The seeded row owes 1000 + 10, which a line of 101000 hundredths pays exactly.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2004, 3, 15), QTime(9, 5, 30)));
        test::seed_school();
        test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), kDay}, {QStringLiteral("GrpID"), 1}});
        test::seed_student({.id = QStringLiteral("10001"), .grade = 3, .cls = 2, .seat = 15});
        test::seed_row(QStringLiteral("KIV8_Payment"), {{QStringLiteral("StdID"), QStringLiteral("10001")},
                                                        {QStringLiteral("TranDay"), kDay},
                                                        {QStringLiteral("GrpID"), 1},
                                                        {QStringLiteral("PayAmt"), 1000},
                                                        {QStringLiteral("Fee"), 10},
                                                        {QStringLiteral("PreWay"), QStringLiteral("1")}});
    }
    // The clock is shared by the whole process, so the fixed time must not outlive the test.
    void TearDown() override { app::clock::reset(); }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Forgets the boxes shown so far, so that the texts read afterwards belong to this key alone.
    // The key goes to the focused widget, or to the window when nothing has the focus, and pending
    // events run before the caller looks.
    void alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
    QByteArray file(const QStringList& lines) {
        return text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value();
    }
    // In order: detail lines read, amount written off, lines written off, lines failed. An anomaly
    // has no label among them and shows only as the difference: 2 read, 1 written and 0 failed
    // leave 1.
    QStringList counters() {
        return {w<QLabel>("Label3")->text(), w<QLabel>("Label4")->text(), w<QLabel>("Label7")->text(),
                w<QLabel>("Label10")->text()};
    }
    // A missing row and a NULL both read as an empty string.
    QString pay_record() { return rows(QStringLiteral("SELECT Pay_record FROM KIV8_Payment")).value(0).value(0).toString(); }
};

}  // namespace

TEST_F(Window, ReadsTheMediumFileFillsTheCountersAndShowsTheLog) {
    open();
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), app::medi_dir() + u'/');
    EXPECT_EQ(counters(), (QStringList{QString(), QString(), QString(), QString()}));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("找 不 到 檔 案 ( post1003.dat )")});

    const QString unknown = result::detail({.cents = 50000, .std_id = QStringLiteral("10002")});
    root_.write(QStringLiteral("a/post1003.dat"), file({result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
                                                        unknown, result::trailer(2, 151000, 2, 151000)}));
    dialogs::script::queue(Answer::Yes, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    // The digits end in 0315090530, the month, day and time set by the fixture.
    const QString log = app::medi_dir() + QStringLiteral("/err27_40315090530.txt");
    // The summary repeats the trailer, not the outcome: 2 lines and 1510.0, that is 1010 + 500,
    // though only the line of 10001 is written off.
    EXPECT_EQ(
        dialogs::script::texts(),
        (QStringList{QStringLiteral("此 銷 帳 檔 案 之 總 筆 數 為 2\r\n\r\n入 帳 總 筆 數 為 2\r\n\r\n總 金 額 為 1510.0\r\n\r\n"
                                    "入 帳 總 金 額 為 1510.0"),
                     QStringLiteral("共  1 筆銷帳異常\r是否立刻查看") + log + QStringLiteral("檔案")}));
    EXPECT_EQ(counters(), (QStringList{"2", "1,010", "1", "0"}));
    EXPECT_EQ(pay_record(), QStringLiteral("1"));
    EXPECT_EQ(root_.read(QStringLiteral("medi/post1003.dat")), root_.read(QStringLiteral("a/post1003.dat")));
    EXPECT_TRUE(w<QLabel>("L_cnt")->text().isEmpty());
    EXPECT_TRUE(w<QPushButton>("cmd_confirm")->isEnabled());

    QWidget* viewer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"log_viewer" && top->isVisible()) viewer = top;
    // Must stop here on null, because the lines below use the pointer.
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(test::find<QPlainTextEdit>(viewer, QStringLiteral("log_text"))->toPlainText(),
              unknown + QStringLiteral("\n,查無繳費記錄檔\n"));
    viewer->close();
}

// A failed line is read but not credited, so the counters become 1, 0, 0 and 1. Choosing a file
// moves the source to Opt2 for that run only. Alt+E stores the folder with a closing slash and
// leaves no temporary database behind.
TEST_F(Window, AChosenFileThenExitStoresItsFolderCompactsAndStartsTheLauncher) {
    QDir().mkpath(root_.file(QStringLiteral("data")));
    root_.write(QStringLiteral("data/post1003.dat"),
                file({result::detail({.cents = 101000, .std_id = QStringLiteral("10001"), .fail = QStringLiteral("04")}),
                      result::trailer(1, 101000, 0, 0)}));
    open();
    dialogs::file_script::queue(root_.file(QStringLiteral("data/post1003.dat")));
    test::click(w_.get(), QStringLiteral("Cmd_showpath"));
    EXPECT_TRUE(w<QRadioButton>("Opt2")->isChecked());
    alt(Qt::Key_S);
    EXPECT_EQ(counters(), (QStringList{"1", "0", "0", "1"}));
    EXPECT_TRUE(w<QRadioButton>("Opt1")->isChecked());  // the next run reads the medium again

    alt(Qt::Key_E);
    const auto stored = rows(QStringLiteral("SELECT TranIDrive, TranIDir FROM KIV2_School"));
    EXPECT_EQ(stored[0][1].toString(), root_.file(QStringLiteral("data/")));
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("mdb/kiv2700tmp.mdb"))));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
}

TEST_F(Window, ADatabaseErrorShowsTheErrorAndLeavesTheButtonUsable) {
    // Updates pass unless they set PayStas to 1, so the error strikes inside the write-off, at the
    // line of 10001. Nothing of the run may remain: Pay_record is still empty and the labels are
    // blank.
    sql(
        QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE OF PayStas ON KIV8_Payment WHEN NEW.PayStas = 1 "
                       "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    root_.write(QStringLiteral("a/post1003.dat"), file({result::detail({.cents = 101000, .std_id = QStringLiteral("10001")}),
                                                        result::detail({.cents = 50000, .std_id = QStringLiteral("10002")}),
                                                        result::trailer(2, 151000, 2, 151000)}));
    open();
    alt(Qt::Key_S);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(dialogs::script::texts()[0].startsWith(QStringLiteral("錯誤:")));
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Critical);
    EXPECT_EQ(pay_record(), QString());
    EXPECT_EQ(counters(), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_TRUE(w<QPushButton>("cmd_confirm")->isEnabled());
    EXPECT_TRUE(QDir(app::medi_dir()).entryList({QStringLiteral("err27_*")}, QDir::Files).isEmpty());
}

// A fault of the database file ends the write-off whole: one box names it, no line is
// written off or counted, no anomaly file is left and no summary is told.
TEST_F(Window, AFaultOfTheFileEndsTheWriteOffWhole) {
    constexpr int kStudents = 600;
    constexpr int kSparePages = 1;
    QStringList lines;
    {
        // All rows go in under one transaction. The braces end it and its connection before
        // VACUUM, which SQLite refuses inside an open transaction.
        db::Connection c;
        db::Transaction t(c);
        for (int i = 0; i < kStudents; ++i) {
            const QString id = QString::number(20000 + i);
            ASSERT_TRUE(db::exec(c, "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) VALUES (?, 3, 2, ?, '學生')",
                                 {id, i + 1}));
            ASSERT_TRUE(db::exec(c,
                                 "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay) VALUES (?, ?, 1, 1000, "
                                 "10, '1')",
                                 {id, kDay}));
            lines << result::detail({.cents = 101000, .std_id = id});
        }
        ASSERT_TRUE(t.commit());
    }
    // Rebuilds the file without free pages, so the updates cannot be absorbed by space already
    // there and the file has to grow.
    sql(QStringLiteral("VACUUM"));
    // A line of nobody: the anomaly file is begun on the way.
    lines.prepend(result::detail({.cents = 50000, .std_id = QStringLiteral("29999")}));
    lines << result::trailer(kStudents + 1, kStudents * 101000 + 50000, kStudents + 1, kStudents * 101000 + 50000);
    root_.write(QStringLiteral("a/post1003.dat"), file(lines));
    open();
    const auto logs = [] { return QDir(app::medi_dir()).entryList({QStringLiteral("err27_*")}, QDir::Files); };
    // The faults run one after another on the same database and result file. That works only
    // because a stopped run leaves nothing behind: a line written off under one fault would still
    // be so for the next.
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        test::expect_stopped_whole(
            f, [this] { alt(Qt::Key_S); }, kSparePages);
        EXPECT_EQ(counters(), (QStringList{QString(), QString(), QString(), QString()}));
        EXPECT_TRUE(logs().isEmpty());
    }
    // With room on the disk the run goes through, having needed more than the spare pages.
    const qint64 pages = db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0));
    dialogs::script::queue(Answer::No, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().size(), 2);
    // 601 lines read and 600 written off at 1010 each, which is 606,000. The line of 29999 is the
    // one left over.
    EXPECT_EQ(counters(), (QStringList{"601", "606,000", "600", "0"}));
    // Growth beyond the one spare page shows that the room given to the faults was really too
    // small for this run.
    EXPECT_GT(db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0)), pages + kSparePages);
}
