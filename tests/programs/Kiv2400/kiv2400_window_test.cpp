#include "KIV2400F1.h"
#include "media_seed.h"

#include "app/paths.h"
#include "support/fault_sweep.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;
using kiv::p2400::KIV2400F1;
namespace media = kiv::test::media;

namespace {

const QDate kDay(2024, 5, 13);

class Window : public test::ProgramTest<KIV2400F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                           {QStringLiteral("Stopid"), QStringLiteral("12")},
                           {QStringLiteral("FeeGirono"), QStringLiteral("87654321")}});
        test::seed_group(3, QStringLiteral("學雜費"));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    void pick_date(const QString& entry) {
        auto* c = w<QComboBox>("Cmb_tranday");
        const int i = c->findText(entry);
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
    qint64 made() { return db::number(rows(QStringLiteral("SELECT Make FROM KIV10_Agency WHERE GrpID = 3")).value(0).value(0)); }
    QStringList medi_files() { return QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

TEST_F(Window, StartsWithTheMediaFileTheNoticeAndTheDates) {
    media::make_collection(QDate(2010, 12, 31), 15);
    media::make_collection(kDay, 5);
    media::make_collection(kDay, 15);
    test::seed_group(5, QStringLiteral("學雜費"));
    test::seed_group(15, QStringLiteral("代辦費"));
    open();
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("郵政Morvane(") + root_.path() + QStringLiteral(")"));
    EXPECT_TRUE(w<QRadioButton>("Opt1")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), QDir(app::medi_dir()).filePath(QStringLiteral("post0001.dat")));
    EXPECT_EQ(w<QLabel>("Label1")->text(),
              QStringLiteral("注意事項:\n  1.產生後將鎖定該次收款資料\n  2.鎖定後將無法刪除及調整費用\n  "
                             "3.解除鎖定,請至[6800資料解鎖作業]"));
    auto* dates = w<QComboBox>("Cmb_tranday");
    ASSERT_EQ(dates->count(), 2);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("113/05/13"));
    EXPECT_EQ(dates->itemText(1), QStringLiteral("99/12/31"));

    pick_date(QStringLiteral("113/05/13"));
    auto* groups = w<QComboBox>("Cmb_group");
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->itemText(0), QString());
    EXPECT_EQ(groups->itemText(1), QStringLiteral("5   學雜費"));
    EXPECT_EQ(groups->itemText(2), QStringLiteral("15 代辦費"));
    EXPECT_EQ(groups->currentIndex(), 0);
    EXPECT_EQ(w_->group_ids(), (QList<int>{5, 15}));

    alt(Qt::Key_X);  // clear: lists refilled, A: chosen, the path kept
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(dates->count(), 2);
    EXPECT_TRUE(w<QRadioButton>("Opt1")->isChecked());
}

TEST_F(Window, ConfirmWithoutADateAsksForOne) {
    open();
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("請 選 取 < 收 款 日 期 >")});
}

TEST_F(Window, TwoPartsGoOntoTwoMediaWithTheirPrompts) {
    media::make_collection(kDay, 3);
    media::many_transfers(kDay, 12957);
    open();
    pick_date(QStringLiteral("113/05/13"));
    for (int medium = 1; medium <= 2; ++medium) dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("需 要 2 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                           QStringLiteral("是 否 要 格 式 化 磁 片 ？"),
                           QStringLiteral("本 張 磁 片 共 12956 筆 資 料\r\n\r\n總 金 額 為 13,150,340\r\n\r\n"
                                          "請 使 用 者 將 筆 數 及 金 額 寫 在 此 磁 片 上 。"),
                           QStringLiteral("請 放 入 第 2 張 空 白 磁 片 ！"), QStringLiteral("是 否 要 格 式 化 磁 片 ？"),
                           QStringLiteral("本 張 磁 片 共 1 筆 資 料\r\n\r\n總 金 額 為 1,015\r\n\r\n"
                                          "請 使 用 者 將 筆 數 及 金 額 寫 在 此 磁 片 上 。")}));
    // The last medium holds the last part; the parts are gone, the collection is made.
    EXPECT_EQ(root_.read(QStringLiteral("a/post0001.dat")).size(), 2 * 92);
    EXPECT_EQ(medi_files(), QStringList{QStringLiteral("post0001.dat")});
    EXPECT_EQ(made(), 1);
    EXPECT_FALSE(w<QLabel>("lbl_msg")->isVisible());
    EXPECT_TRUE(w<QPushButton>("cmd_confirm")->isEnabled());
}

TEST_F(Window, AFailedCopyKeepsTheLockDeletesThePartsAndLeavesTheCollectionUnmade) {
    media::make_collection(kDay, 3);
    media::many_transfers(kDay, 2);
    QDir(root_.file(QStringLiteral("a"))).removeRecursively();
    open();
    pick_date(QStringLiteral("113/05/13"));
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    alt(Qt::Key_S);
    const auto shown = dialogs::script::shown();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2].text, QStringLiteral("錯誤:磁碟未就緒,磁片資料夾 %1 不存在(68)").arg(root_.file("a")));
    EXPECT_EQ(shown.back().text, QStringLiteral("製 作 檔 案 至 磁 片 失 敗"));
    EXPECT_EQ(shown.back().icon, dialogs::Icon::Critical);
    EXPECT_EQ(made(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KIV8_Payment WHERE lock_data = '1'")).value(0).value(0).toInt(), 2);
    EXPECT_EQ(medi_files(), QStringList{QStringLiteral("post0001.dat")});
}

TEST_F(Window, AFileChosenInTheDialogGetsTheFileAndTheSummary) {
    media::make_collection(kDay, 3);
    media::many_transfers(kDay, 2);
    const QString target = root_.file(QStringLiteral("exchange/media"));
    dialogs::file_script::queue(target);
    open();
    test::click(w_.get(), QStringLiteral("Cmd_showpath"));
    EXPECT_TRUE(w<QRadioButton>("Opt2")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), target + QStringLiteral(".dat"));
    pick_date(QStringLiteral("113/05/13"));
    w<QComboBox>("Cmb_group")->setCurrentIndex(1);
    alt(Qt::Key_S);
    EXPECT_EQ(
        dialogs::script::texts(),
        QStringList{QStringLiteral("此 次 轉 帳 之 總 筆 數 為 2\r\n\r\n合 併 轉 帳 之 筆 數 為 0\r\n\r\n總 金 額 為 2,030")});
    EXPECT_EQ(root_.read(QStringLiteral("exchange/media.dat")).size(), 3 * 92);
    EXPECT_FALSE(QFileInfo::exists(root_.file(QStringLiteral("a/post0001.dat"))));
    EXPECT_EQ(made(), 1);

    // Made: the same group again asks, and No changes nothing.
    dialogs::script::queue(Answer::No);
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{
                  QStringLiteral("此 收 款 日 期 及 繳 費 群 組 已 做 過 媒 體 磁 片 製 作\r\n\r\n是 否 要 再 製 作 一 次 ？")});
}

// A fault of the database file ends the run whole: one box names it, no row is locked
// or stamped, no media file is left and no summary is told.
TEST_F(Window, AFaultOfTheFileEndsTheRunWhole) {
    constexpr int kStudents = 1200;
    constexpr int kSparePages = 1;
    media::make_collection(kDay, 3);
    media::many_transfers(kDay, kStudents);
    // Brothers and sisters paying from one account: the run stamps their rows, which makes them longer.
    sql(
        QStringLiteral("UPDATE KIV7_Student SET AcctNo = 1000000 + (StdID - 10000) / 2, "
                       "AcctID = 'A' || (100000000 + (StdID - 10000) / 2)"));
    sql(QStringLiteral("VACUUM"));
    const QString target = root_.file(QStringLiteral("exchange/media.dat"));
    open();
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        dialogs::file_script::queue(target);
        test::click(w_.get(), QStringLiteral("Cmd_showpath"));
        pick_date(QStringLiteral("113/05/13"));
        w<QComboBox>("Cmb_group")->setCurrentIndex(1);
        const QByteArray before = test::database_bytes();
        {
            test::FileFault fault(f, kSparePages);
            alt(Qt::Key_S);
        }
        EXPECT_TRUE(test::one_box_names(f));
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(medi_files(), QStringList{});
    }
    // With room on the disk the run goes through, having needed more than the spare pages.
    const qint64 pages = db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0));
    alt(Qt::Key_S);
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("此 次 轉 帳 之 總 筆 數 為 600")));
    EXPECT_GT(db::number(rows(QStringLiteral("PRAGMA page_count")).value(0).value(0)), pages + kSparePages);
}

TEST_F(Window, ExitStoresTheFolderOfThePathAndGoesBackToTheLauncher) {
    open();
    alt(Qt::Key_E);
    const auto stored = rows(QStringLiteral("SELECT MakeDrive, MakeDir FROM KIV2_School"));
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("/"));
    EXPECT_EQ(stored[0][1].toString(), app::medi_dir() + QStringLiteral("/"));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
}
