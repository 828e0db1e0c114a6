#include "KIV3700F1.h"
#include "counter_lines.h"

#include "app/clock.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/process.h"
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
    void alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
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
    EXPECT_TRUE(w<QPushButton>("Cmd_confirm")->isEnabled());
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
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"log_viewer" && top->isVisible()) viewer = top;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(
        test::find<QPlainTextEdit>(viewer, QStringLiteral("log_text"))->toPlainText().endsWith(QStringLiteral("\n無此學生\n")));
    viewer->close();

    alt(Qt::Key_E);
    const auto stored = rows(QStringLiteral("SELECT GiroDrive, GiroDir FROM KIV2_School"));
    EXPECT_EQ(stored[0][1].toString(), root_.file(QStringLiteral("down/")));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));

    // The next start opens in the stored folder.
    open();
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), root_.file(QStringLiteral("down/")));
}
