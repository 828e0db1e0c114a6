/*
 * Drives the import form the way a user does and checks the boxes, the result labels, the log
 * viewer and the stored folder. SetUp seeds everything but the school row and writes a two-record
 * file; a test adds the school if it needs one, calls open, and then works by clicks and Alt keys.
 * File choices and box answers are queued before the action that asks for them, and the boxes
 * shown are read back afterwards. The last test repeats the import under database faults and then
 * once without.
 */
#include "KIV3700F1.h"
#include "counter_lines.h"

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

using namespace kiv;
using dialogs::Answer;
using p3700::KIV3700F1;
namespace counter = kiv::test::counter;

namespace {

class Window : public test::ProgramTest<KIV3700F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2004, 3, 25), QTime(14, 7, 9)));
        test::seed_row(QStringLiteral("KIV10_Agency"),
                       {{QStringLiteral("TranDay"), QDate(2004, 3, 20)}, {QStringLiteral("GrpID"), 1}});
        test::seed_student({.id = QStringLiteral("30001"), .grade = 4, .cls = 3, .seat = 1});
        test::seed_row(QStringLiteral("KIV8_Payment"), {{QStringLiteral("StdID"), QStringLiteral("30001")},
                                                        {QStringLiteral("TranDay"), QDate(2004, 3, 20)},
                                                        {QStringLiteral("GrpID"), 1},
                                                        {QStringLiteral("PayAmt"), 1000},
                                                        {QStringLiteral("Fee"), 20},
                                                        {QStringLiteral("PreWay"), QStringLiteral("2")}});
        QDir().mkpath(root_.file(QStringLiteral("down")));
        // One record that can be written off and one of an unknown student, so an import both
        // succeeds and has an anomaly to ask about.
        root_.write(
            QStringLiteral("down/pay.txt"),
            text::big5_encode(counter::line({.amount = 1020, .std_id = QStringLiteral("30001")}) + QStringLiteral("\r\n") +
                              counter::line({.amount = 1020, .std_id = QStringLiteral("39999")}) + QStringLiteral("\r\n"))
                .value());
    }
    void TearDown() override { app::clock::reset(); }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Forgets earlier boxes first, so that texts() afterwards holds only those raised by this key.
    // The key goes to the focused widget, or to the form when nothing has focus, and pending
    // events are run before the caller checks.
    void alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
    // Texts in the order records, total, written, mismatched, unsuccessful. For pay.txt that is 2,
    // 1,020, 1, 0, 1: the record of the unknown student is counted but its amount is not added.
    QStringList results() {
        QStringList out;
        for (const char* n : {"Label3", "Label4", "Label7", "Label8", "Label10"}) out << w<QLabel>(n)->text();
        return out;
    }
};

}  // namespace

TEST_F(Window, NoSchoolRowRefusesTheImport) {
    open();
    dialogs::file_script::queue(root_.file(QStringLiteral("down/pay.txt")));
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("查 無 資 料 ( KIV2_School )")});
    // The button has to be enabled after the refusal, so that another try is possible.
    EXPECT_TRUE(w<QPushButton>("Cmd_confirm")->isEnabled());
}

// A school without an account is no missing school: the file is read in.
TEST_F(Window, ASchoolWithoutAnAccountImports) {
    test::seed_school({{QStringLiteral("Girono"), QVariant()}});
    open();
    dialogs::file_script::queue(root_.file(QStringLiteral("down/pay.txt")));
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    // The unknown student's record brings a question after the success box; its answer has to be
    // waiting before Alt+S.
    dialogs::script::queue(Answer::No, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().value(0), QStringLiteral("讀 入 成 功"));
    EXPECT_EQ(results(), (QStringList{"2", "1,020", "1", "0", "1"}));
}

TEST_F(Window, ImportsTheChosenFileShowsTheLogAndLeaves) {
    test::seed_school();
    open();
    EXPECT_EQ(results(), (QStringList{QString(), QString(), QString(), QString(), QString()}));
    alt(Qt::Key_S);  // the path is still the folder
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QStringLiteral("找 不 到 檔 案 ( ") + app::medi_dir() + QStringLiteral("/ )")});

    dialogs::file_script::queue(root_.file(QStringLiteral("down/pay.txt")));
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    EXPECT_EQ(dialogs::file_script::last_dir(), app::medi_dir() + u'/');
    dialogs::script::queue(Answer::Yes, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    const QString log = app::medi_dir() + QStringLiteral("/err37_040325140709.TXT");
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("讀 入 成 功"),
                           QStringLiteral("銷 帳 資 料 共  1 筆 錯 誤\r\r 是否立刻查看 ") + log + QStringLiteral(" 檔 案")}));
    EXPECT_EQ(results(), (QStringList{"2", "1,020", "1", "0", "1"}));
    QWidget* viewer = nullptr;
    // The viewer is a top-level window; one that was closed but still exists is passed over by the
    // visibility check.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"log_viewer" && top->isVisible()) viewer = top;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(
        test::find<QPlainTextEdit>(viewer, QStringLiteral("log_text"))->toPlainText().endsWith(QStringLiteral("\n無此學生\n")));
    viewer->close();

    // Leaving stores the chosen file's folder, trailing slash included, in GiroDir and starts
    // Kiv0000P1.
    alt(Qt::Key_E);
    const auto stored = rows(QStringLiteral("SELECT GiroDrive, GiroDir FROM KIV2_School"));
    EXPECT_EQ(stored[0][1].toString(), root_.file(QStringLiteral("down/")));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));

    // The next start opens in the stored folder.
    open();
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), root_.file(QStringLiteral("down/")));
}

// A fault of the database file ends the write-off whole: one box names it, no record is
// written off or counted, no anomaly file is left and no success is told.
TEST_F(Window, AFaultOfTheFileEndsTheWriteOffWhole) {
    constexpr int kStudents = 600;
    // Room the database file may still grow by. The test means something only if the run needs
    // more, which the last check proves.
    constexpr int kSparePages = 1;
    test::seed_school();
    // A record of nobody first: the anomaly file is begun on the way.
    QString lines = counter::line({.amount = 1020, .std_id = QStringLiteral("39999")}) + QStringLiteral("\r\n");
    {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 0; i < kStudents; ++i) {
            const QString id = QString::number(31000 + i);
            // Seats start at 2 because 30001 already has seat 1 in this class.
            ASSERT_TRUE(db::exec(c, "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) VALUES (?, 4, 3, ?, '學生')",
                                 {id, i + 2}));
            ASSERT_TRUE(db::exec(c,
                                 "INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay) VALUES (?, ?, 1, 1000, "
                                 "20, '2')",
                                 {id, QDate(2004, 3, 20)}));
            // Serials run from 0000002 to 0000601, after the 0000001 of the first record, so no
            // two records share a number.
            lines += counter::line(
                         {.serial = QStringLiteral("%1").arg(i + 2, 7, 10, QLatin1Char('0')), .amount = 1020, .std_id = id}) +
                     QStringLiteral("\r\n");
        }
        ASSERT_TRUE(t.commit());
    }
    // SQLite refuses VACUUM inside a transaction, so it follows the commit. It removes free pages,
    // which the import could otherwise fill without the file growing.
    sql(QStringLiteral("VACUUM"));
    root_.write(QStringLiteral("down/many.txt"), text::big5_encode(lines).value());
    open();
    dialogs::file_script::queue(root_.file(QStringLiteral("down/many.txt")));
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    const auto logs = [] { return QDir(app::medi_dir()).entryList({QStringLiteral("err37_*")}, QDir::Files); };
    // The same form and file serve every fault, which works because a stopped run has to leave
    // nothing behind.
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        test::expect_stopped_whole(
            f, [this] { alt(Qt::Key_S); }, kSparePages);
        EXPECT_EQ(results(), (QStringList{QString(), QString(), QString(), QString(), QString()}));
        EXPECT_TRUE(logs().isEmpty());
    }
    // With room on the disk the run goes through, having needed more than the spare pages.
    const qint64 pages = db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0));
    dialogs::script::queue(Answer::No, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts().first(), QStringLiteral("讀 入 成 功"));
    // 600 students at 1020 make 612,000; the first record, of nobody, is the one refused.
    EXPECT_EQ(results(), (QStringList{"601", "612,000", "600", "0", "1"}));
    EXPECT_GT(db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0)), pages + kSparePages);
}
