#include "KIV6400F1.h"
#include "kiv6400_core.h"

#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "office/archive.h"
#include "office/workbook.h"
#include "support/fault_sweep.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p6400::KIV6400F1;
using kiv::ui::CodeGrid;

namespace {

enum { kOldGrade, kOldClass, kOldSeat, kName, kNewSeat };

class Kiv6400 : public test::ProgramTest<KIV6400F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school();
    }
    void flag(bool pending) { sql("update KIV2_School set upgrade = ?", {pending ? 1 : 0}); }
    qint64 count(const QString& query, const QVariantList& params = {}) {
        return rows(query, params).value(0).value(0).toLongLong();
    }
    void choose(QComboBox* box, const QString& text) {
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
        QApplication::processEvents();
    }
    QSet<int> enabled() {
        QSet<int> on;
        for (int code : p6400::box_codes())
            if (w_->Check[code]->isEnabled()) on.insert(code);
        return on;
    }
    // A school at year end: grades 5 and 6 with classes, a collection, a deleted student.
    void seed_year() {
        test::seed_student({.id = "F0001", .grade = 5, .cls = 1, .seat = 1, .name = "五甲"});
        test::seed_student({.id = "F0002", .grade = 5, .cls = 2, .seat = 1, .name = "五乙"});
        test::seed_student({.id = "S0001", .grade = 6, .cls = 1, .seat = 1, .name = "六甲", .more = {{"StdNo", "0098765"}}});
        test::seed_student({.id = "S0002", .grade = 6, .cls = 1, .seat = 2, .name = "六乙"});
        test::seed_student({.id = "D0001", .grade = 4, .cls = 1, .seat = 9, .deleted = true});
        test::seed_group(1, "學費");
        test::seed_item(1, "學費");
        test::seed_collection({.day = QDate(2026, 9, 1), .payments = {{.id = "F0001", .items = {{1, 500}}}}});
    }
    void run_six(bool tick_five = true) {
        choose(w_->Cmb_grade1, "六");
        if (tick_five) w_->Check[5]->setChecked(true);
        QTest::keyClick(w_.get(), Qt::Key_S, Qt::AltModifier);
    }
};

TEST_F(Kiv6400, TheFlagDecidesTheTabsAndTheKeysFollowTheTabShown) {
    auto* w = open();
    EXPECT_TRUE(QDir(root_.file("backup")).exists());
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    for (int tab : {1, 2}) {
        w->SSTab1->setCurrentIndex(tab);
        EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    }
    // Alt+Q on tab 0 and Alt+Ctrl+E do nothing.
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    flag(true);
    w = open();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);  // nothing on tab 2
    EXPECT_TRUE(dialogs::script::texts().isEmpty());

    // "升級編班完成 V" answered Yes clears the flag; the next tab change shows tab 0.
    w->SSTab1->setCurrentIndex(1);
    dialogs::script::queue(Answer::Yes);
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"您 確 定 完 成 所 有 編 班 作 業 ？"});
    EXPECT_FALSE(p6400::get_upgrade().value());
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
}

TEST_F(Kiv6400, RememberedFoldersProposeTheWorkbookInThemOrFallBack) {
    QTemporaryDir kept;
    sql("update KIV2_School set IncDrive = '/', IncDir = ?, IncuDrive = '/', IncuDir = ?",
        {kept.path() + "/", kept.path() + "/"});
    auto* w = open();
    EXPECT_EQ(w->txt_path1->text(), kept.path() + "/backup.xlsx");
    EXPECT_EQ(w->txt_path2->text(), kept.path() + "/");
    sql("update KIV2_School set IncDir = ?, IncuDir = ?", {kept.path() + "/gone/", kept.path() + "/gone/"});
    w = open();
    EXPECT_EQ(w->txt_path1->text(), root_.file("backup/backup.xlsx"));
    EXPECT_EQ(w->txt_path2->text(), root_.file("a/"));
}

TEST_F(Kiv6400, TheGraduatingGradeEnablesBoxesAndKeepsTheirTicks) {
    auto* w = open();
    w->Check[3]->setChecked(true);
    choose(w->Cmb_grade1, "幼小");
    EXPECT_TRUE(enabled().isEmpty());
    EXPECT_TRUE(w->Check[3]->isChecked());
    choose(w->Cmb_grade1, "一");
    EXPECT_EQ(enabled(), (QSet<int>{13, 14, 15}));
    choose(w->Cmb_grade1, "十二");
    EXPECT_EQ(enabled().size(), 14);
    // A typed text changes nothing, and without a graduating grade the run says so.
    w->Cmb_grade1->setCurrentText("七七");
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"請 選 擇 畢 業 年 級"});
    EXPECT_EQ(enabled().size(), 14);
}

TEST_F(Kiv6400, AYearEndRunExportsArchivesPurgesAndPromotes) {
    seed_year();
    auto* w = open();
    run_six();
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6400::promoted_text()});
    // The message names the archive of the database as it was before the run.
    EXPECT_EQ(p6400::promoted_text(),
              "升 級 作 業 完 成\r\n\r\n升 級 前 的 資 料 已 備 份 於\r\n" + root_.file("backup/backup6400.zip"));
    // Graduates and the deleted student gone, grade 5 moved up, the old year emptied, the flag raised.
    EXPECT_EQ(rows("select StdID, Grade, PreGrd, PreCls, IncGrd from KIV7_Student order by StdID"),
              (QList<QVariantList>{{"F0001", 6, 5, 1, 1}, {"F0002", 6, 5, 2, 1}}));
    EXPECT_EQ(count("select count(*) from KIV8_Payment"), 0);
    EXPECT_TRUE(p6400::get_upgrade().value());
    EXPECT_TRUE(w->Cmb_grade1->currentText().isEmpty());
    EXPECT_FALSE(w->Check[5]->isChecked());
    // The workbook in the backup folder; the archive holds the database as it was; no copy left behind.
    const office::ReadBook book = office::read_workbook(root_.file("backup/backup.xlsx"));
    ASSERT_EQ(book.error, "");
    ASSERT_EQ(book.sheets.at(0).rows.size(), 3u);
    EXPECT_EQ(book.sheets.at(0).rows.at(1).at(5), "0098765");
    EXPECT_FALSE(QFile::exists(root_.file("backup/back.mdb")));
    EXPECT_EQ(QFile::permissions(root_.file("backup/backup6400.zip")) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    QTemporaryDir out;
    ASSERT_TRUE(office::extract_entry(root_.file("backup/backup6400.zip"), out.path()).ok());
    {
        db::Connection before(out.path() + "/back.mdb");
        EXPECT_EQ(db::number(test::scalar(before, "select count(*) from KIV7_Student")), 5);
        EXPECT_EQ(db::number(test::scalar(before, "select count(*) from KIV8_Payment")), 1);
    }
    // The next year's run, once the class assignment was declared finished, finds the workbook
    // and asks before replacing it; No stops before any change.
    flag(false);
    w = open();
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    choose(w->Cmb_grade1, "六");
    test::click(w, "Cmd_confirm1");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"畢 業 年 級 學 生 資 料 檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？"});
    EXPECT_EQ(count("select count(*) from KIV7_Student"), 2);
    EXPECT_FALSE(QFile::exists(root_.file("backup/back.mdb")));
}

// The run once more, in the window that made it and in one opened before it ended: it would
// take the promoted grade for graduates and overwrite the archive with promoted data.
TEST_F(Kiv6400, AYearEndRunsOnceWhicheverWindowPressesItAgain) {
    seed_year();
    KIV6400F1 before;
    before.show();
    auto* w = open();
    run_six();
    ASSERT_EQ(dialogs::script::texts(), QStringList{p6400::promoted_text()});
    // The window shows what it shows at its start: the class assignment.
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    const QList<QVariantList> students = rows("select StdID, Grade, ClsID, SeatNo, IncGrd from KIV7_Student order by StdID");
    const QByteArray archive = root_.read("backup/backup6400.zip");
    const QByteArray workbook = root_.read("backup/backup.xlsx");
    for (KIV6400F1* again : {w, &before}) {
        SCOPED_TRACE(again == w ? "the same window" : "a window opened before");
        dialogs::script::clear_shown();
        choose(again->Cmb_grade1, "六");
        again->Check[5]->setChecked(true);
        again->Cmd_confirm1_Click();
        EXPECT_EQ(dialogs::script::texts(), QStringList{p6400::kAlreadyPromoted});
        EXPECT_EQ(again->SSTab1->currentIndex(), 1);
    }
    EXPECT_EQ(rows("select StdID, Grade, ClsID, SeatNo, IncGrd from KIV7_Student order by StdID"), students);
    EXPECT_EQ(root_.read("backup/backup6400.zip"), archive);
    EXPECT_EQ(root_.read("backup/backup.xlsx"), workbook);
    EXPECT_EQ(QDir(root_.file("backup")).entryList(QDir::Files | QDir::Hidden), (QStringList{"backup.xlsx", "backup6400.zip"}));
}

// A listing that could not be read is emptied: nothing of the class listed before is left to
// be saved into the class asked for, nor kept on the query tab.
TEST_F(Kiv6400, AListingThatCouldNotBeReadLeavesNothingOnScreen) {
    flag(true);
    test::seed_student({.id = "L0001", .grade = 2, .cls = 3, .seat = 1, .more = {{"IncGrd", 1}, {"PreGrd", 1}}});
    test::seed_student({.id = "W0001", .grade = 1, .cls = 4, .seat = 7, .name = "等待"});
    auto* w = open();
    choose(w->Cmb_grade2, "二");
    w->Cmb_clsid->setCurrentText("3");
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    ASSERT_EQ(w->DGrd_Student->grid()->data_rows(), 1);
    w->Cmb_clsid->setCurrentText("4");
    {
        test::HeldFile held(test::HeldFile::By::Exclusive);
        QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    }
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().at(0).startsWith("錯誤:")) << dialogs::script::texts().at(0).toStdString();
    EXPECT_EQ(w->DGrd_Student->grid()->data_rows(), 0);
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6400::kQueryFirst});

    w->SSTab1->setCurrentIndex(2);
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    ASSERT_EQ(w->Dgrd_item->grid()->data_rows(), 1);
    dialogs::script::clear_shown();
    {
        test::HeldFile held(test::HeldFile::By::Exclusive);
        QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    }
    EXPECT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
}

TEST_F(Kiv6400, AnArchiveThatCannotBeWrittenStopsTheRunBeforeAnyChange) {
    seed_year();
    QDir().mkpath(root_.file("backup/backup6400.zip/in_the_way"));
    open();
    run_six();
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_NE(dialogs::script::shown().at(0).text, p6400::promoted_text());
    EXPECT_EQ(count("select count(*) from KIV7_Student"), 5);
    EXPECT_EQ(count("select count(*) from KIV8_Payment"), 1);
    EXPECT_FALSE(p6400::get_upgrade().value());
    // The copy of the database goes with the run; the workbook stays where the clerk asked for it.
    EXPECT_EQ(QDir(root_.file("backup")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.xlsx"});
}

TEST_F(Kiv6400, ADatabaseInUseStopsTheRunBeforeTheExport) {
    seed_year();
    open();
    {
        test::HeldFile held(test::HeldFile::By::Writer);
        run_six();
    }
    ASSERT_FALSE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(dialogs::script::texts().last(), "錯誤:資料檔正使用中，請關掉資料檔");
    EXPECT_FALSE(QFile::exists(root_.file("backup/back.mdb")));
    EXPECT_FALSE(QFile::exists(root_.file("backup/backup.xlsx")));
    EXPECT_EQ(count("select count(*) from KIV7_Student"), 5);
}

TEST_F(Kiv6400, AGraduatingGradeThatIsEmptyOrTooLargeAsksOrRefuses) {
    seed_year();
    auto* w = open();
    for (int code : p6400::box_codes()) w->Check[code]->setChecked(true);
    choose(w->Cmb_grade1, "十");
    dialogs::script::queue(Answer::Cancel);
    test::click(w, "Cmd_confirm1");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"並 沒 有 畢 業 年 級 學 生 資 料\r\n\r\n確 定 要 繼 續 升 級 作 業 嗎？"});
    for (int code : p6400::box_codes()) EXPECT_EQ(w->Check[code]->isChecked(), code > 8) << code;
    EXPECT_FALSE(QFile::exists(root_.file("backup/back.mdb")));
    EXPECT_EQ(count("select count(*) from KIV7_Student"), 5);

    {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 0; i < 2001; ++i)
            test::exec(c, "insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) values (?, 12, ?, ?, '生')",
                       {QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')), 1 + i / 200, 1 + i % 200});
        ASSERT_TRUE(t.commit());
    }
    dialogs::script::clear_shown();
    choose(w->Cmb_grade1, "十二");
    test::click(w, "Cmd_confirm1");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"畢 業 年 級 學 生 資 料 超 過 2000 筆"});
    EXPECT_FALSE(QFile::exists(root_.file("backup/backup.xlsx")));
    EXPECT_EQ(count("select count(*) from KIV7_Student"), 2006);

    sql("delete from KIV7_Student where StdID = 'T2000'");
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm1");
    EXPECT_EQ(dialogs::script::texts(), QStringList{p6400::promoted_text()});
    EXPECT_EQ(office::read_workbook(root_.file("backup/backup.xlsx")).sheets.at(0).rows.size(), 2001u);
}

TEST_F(Kiv6400, TheWorkbookGoesToTheMediumThroughTheExchangeFolder) {
    seed_year();
    auto* w = open();
    QDir().mkpath(root_.file("a"));
    w->txt_path1->setText(root_.file("a/grads.xlsx"));
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 清 空 磁 片 ？"));  // do not clear the one medium
    run_six();
    EXPECT_EQ(dialogs::script::texts().last(), p6400::promoted_text());
    EXPECT_EQ(office::read_workbook(root_.file("a/grads.xlsx")).sheets.at(0).rows.size(), 3u);
    EXPECT_TRUE(QDir(root_.file("exchange")).entryList({"kiv6400t*"}, QDir::Files).isEmpty());
}

TEST_F(Kiv6400, TheClassGridProposesSeatsRefusesDigitsOnLoadedRowsAndSavesAddedRows) {
    flag(true);
    for (int seat : {1, 2, 5})
        test::seed_student({.id = QStringLiteral("L000%1").arg(seat),
                            .grade = 2,
                            .cls = 3,
                            .seat = seat,
                            .more = {{"IncGrd", 1}, {"PreGrd", 1}, {"PreCls", 1}, {"PreSNo", seat}}});
    test::seed_student({.id = "W0001", .grade = 1, .cls = 4, .seat = 7, .name = "等待"});
    auto* w = open();
    choose(w->Cmb_grade2, "二");
    w->Cmb_clsid->setCurrentText("3");
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    CodeGrid* g = w->DGrd_Student;
    ASSERT_EQ(g->grid()->data_rows(), 3);
    EXPECT_EQ(g->grid()->text(0, kOldGrade), "1");
    // Digits are refused on a loaded row.
    test::type_cell(g, 0, kNewSeat, "8");
    g->commit_edit();
    EXPECT_EQ(g->grid()->text(0, kNewSeat), "1");
    // A save of loaded rows only writes nothing and says 0.
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"共 0 筆 升 級 編 班 成 功"});
    EXPECT_EQ(g->grid()->data_rows(), 0);

    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    w->Cmb_clsid->setCurrentText("3");
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    // Enter in the new seat of the last row adds a row with the next seat.
    g->set_current(2, kNewSeat);
    test::grid_key(g, Qt::Key_Return);
    ASSERT_EQ(g->grid()->data_rows(), 4);
    EXPECT_EQ(g->grid()->text(3, kNewSeat), "6");
    EXPECT_EQ(g->current_column(), kOldGrade);
    test::enter_cell(g, 3, kNewSeat, "9");
    EXPECT_EQ(w->get_seat(), 10);
    // The old place names its student; letters are never taken.
    test::enter_cell(g, 3, kOldGrade, "1x");
    test::enter_cell(g, 3, kOldClass, "4");
    test::enter_cell(g, 3, kOldSeat, "7");
    EXPECT_EQ(g->grid()->text(3, kOldGrade), "1");
    EXPECT_EQ(g->grid()->text(3, kName), "等待");
    // A second added row onto a loaded row's seat asks about the new place.
    g->set_current(3, kNewSeat);
    test::grid_key(g, Qt::Key_Return);
    test::enter_cell(g, 4, kOldGrade, "1");
    test::enter_cell(g, 4, kOldClass, "4");
    test::enter_cell(g, 4, kOldSeat, "7");
    test::enter_cell(g, 4, kNewSeat, "2");
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::Ok);
    // Row 3 moves the student to seat 9; row 4 then finds nobody at the old place.
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"此 < 原 年 級 > 1 、 < 原 班 級 > 4 、 < 原 座 號 > 7 之 學 生 不 存 在 或 已 升 級",
                           "共 1 筆 升 級 編 班 成 功"}));
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo, PreGrd, PreCls, PreSNo, IncGrd from KIV7_Student where StdID = 'W0001'"),
              (QList<QVariantList>{{2, 3, 9, 1, 4, 7, 1}}));
    EXPECT_FALSE(w->modified());
}

TEST_F(Kiv6400, LeavingTheClassBoxAddsTheClassAndAModifiedGridAsksBeforeLeaving) {
    flag(true);
    auto* w = open();
    choose(w->Cmb_grade2, "三");
    test::focus(w->Cmb_clsid);
    test::type_keys(w->Cmb_clsid, "7");
    test::focus(w->Cmd_query);
    EXPECT_EQ(count("select count(*) from KIV11_Class where Grade = 3 and ClsID = 7"), 1);

    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    test::click_cell(w->DGrd_Student, 0, 0);
    EXPECT_TRUE(w->modified());
    dialogs::script::queue(Answer::No);
    QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"資 料 已 修 改 未 存 檔\r\n\r\n你 要 離 開 嗎 ?"});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    // Tab 2's exit asks the same; Yes stores both folders and starts the launcher.
    w->SSTab1->setCurrentIndex(2);
    dialogs::script::queue(Answer::Yes);
    test::click(w, "Cmd_exit3");
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_EQ(rows("select IncDir from KIV2_School"), (QList<QVariantList>{{root_.file("backup/")}}));
}

TEST_F(Kiv6400, AReclassFileMovesStudentsAndSelectsTheGridAgain) {
    flag(true);
    test::seed_student({.id = "K0001", .grade = 14, .cls = 7, .seat = 15});
    root_.write("exchange/reclass.txt", "01030121407x015\r\n01030121407x015\r\n");
    auto* w = open();
    dialogs::file_script::queue(root_.file("exchange/reclass.txt"));
    test::click(w, "Cmd_showfile2");
    EXPECT_TRUE(w->Opt1->isChecked());
    EXPECT_FALSE(w->DGrd_Student->isEnabled());
    dialogs::script::queue(Answer::Ok);
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"此 < 原 年 級 > 14 、 < 原 班 級 > 7 、 < 原 座 號 > 15 之 學 生 不 存 在 或 已 升 級",
                           "共 1 筆 資 料 匯 入 成 功"}));
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo, PreGrd, PreCls, PreSNo, IncGrd from KIV7_Student"),
              (QList<QVariantList>{{1, 3, 12, 14, 7, 15, 1}}));
    EXPECT_TRUE(w->Opt2->isChecked());
    EXPECT_TRUE(w->Cmd_confirm2->isEnabled());

    // A file with an empty line is refused whole; a path of another kind runs nothing.
    root_.write("exchange/bad.txt", "01030131407x016\r\n\r\n");
    w->Opt1->setChecked(true);
    w->txt_path2->setText(root_.file("exchange/bad.txt"));
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm2");
    w->txt_path2->setText(root_.file("exchange/"));
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"此 資 料 檔 格 式 不 符"});
}

// A fault of the database file met on the way ends each write road of the window
// whole: one box names it, no success is told, and the data are as before the run,
// or, for the re-class file, whose records each commit alone, as after the records
// before the fault.
TEST_F(Kiv6400, AFaultOfTheFileEndsEveryWriteRoad) {
    // Students of class 12 on seats from 101: the old places a run keeps make their rows longer.
    const auto seed_students = [&](int grade, int n) {
        sql("delete from KIV7_Student");
        db::Connection c;
        db::Transaction t(c);
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(db::exec(c,
                                 "insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) values (?, ?, 12, ?, '學生')",
                                 {QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), grade, 100 + i}));
        ASSERT_TRUE(t.commit());
        // No free pages left inside the file: a run that needs room must grow it.
        ASSERT_TRUE(db::exec(c, "vacuum"));
    };
    // Every table's rows: what a refused year end must leave as it was.
    const auto contents = [&] {
        QList<QVariantList> all;
        for (const QVariantList& table : rows("select name from sqlite_schema where type = 'table' order by name"))
            all << QVariantList{table.at(0)} << rows("select * from \"" + table.at(0).toString() + "\" order by rowid");
        return all;
    };
    constexpr int kRecords = 800;
    constexpr int kStudents = 2000;
    // 3-12-s to 4-12-s, one line a student.
    {
        QByteArray lines;
        for (int i = 1; i <= kRecords; ++i) {
            const QByteArray seat = QByteArray::number(100 + i);
            lines += "0412" + seat + "0312x" + seat + "\r\n";
        }
        root_.write("exchange/reclass.txt", lines);
    }
    const struct Road {
        const char* name;
        int spare_pages;
        std::function<void()> arrange;  // the data and the window, before the fault
        std::function<void()> act;
        QString done;  // the box of a run that went through; empty: the fault's check shows the run got partway
    } roads[] = {
        // Graduates of grade 6 exported and purged, grade 5 moved up: one transaction after the archive.
        {"year end", 1,
         [&] {
             flag(false);
             seed_students(5, kStudents);
             test::seed_student({.id = "S0001", .grade = 6, .cls = 1, .seat = 1, .name = "六甲"});
             open();
             QFile::remove(root_.file("backup/backup.xlsx"));
         },
         [&] { run_six(); }, p6400::promoted_text()},
        // Each record moves its student in a transaction of its own: the disk fills on the way.
        {"re-class file", 0,
         [&] {
             flag(true);
             seed_students(3, kRecords);
             open();
             dialogs::file_script::queue(root_.file("exchange/reclass.txt"));
             test::click(w_.get(), "Cmd_showfile2");
         },
         [&] { QTest::keyClick(w_.get(), Qt::Key_S, Qt::AltModifier); }, QString()},
        // Rows added to the class grid, moved in one transaction.
        {"class grid", 1,
         [&] {
             flag(true);
             seed_students(3, kStudents);
             auto* w = open();
             choose(w->Cmb_grade2, "四");
             w->Cmb_clsid->setCurrentText("12");
             QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
             for (int i = 1; i <= kStudents; ++i) {
                 const QString seat = QString::number(100 + i);
                 w->DGrd_Student->grid()->append_row({"3", "12", seat, QString(), seat});
             }
         },
         [&] { QTest::keyClick(w_.get(), Qt::Key_S, Qt::AltModifier); }, p6400::saved_text(kStudents)},
    };
    for (const Road& road : roads) {
        const bool year_end = road.name == std::string("year end");
        const bool records = road.name == std::string("re-class file");
        for (const test::Fault f : test::kFaults) {
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            road.arrange();
            const QByteArray bytes = test::database_bytes();
            const QList<QVariantList> before = contents();
            dialogs::script::clear_shown();
            {
                test::FileFault fault(f, road.spare_pages);
                road.act();
            }
            // One box: the year end compacts only after a run that went through.
            EXPECT_TRUE(test::one_box_names(f));
            if (records && f == test::Fault::DiskFull) {
                // The records before the fault moved their students, in the file's order; none after it.
                const qint64 moved = count("select count(*) from KIV7_Student where IncGrd <> 0");
                EXPECT_GT(moved, 0);
                EXPECT_LT(moved, kRecords);
                EXPECT_EQ(count("select count(*) from KIV7_Student where Grade = 4 and SeatNo <= ?", {100 + moved}), moved);
            } else if (year_end) {
                EXPECT_EQ(contents(), before);
            } else {
                EXPECT_EQ(test::database_bytes(), bytes);
            }
        }
        // With room on the disk the same run goes through, having needed more than the spare pages.
        if (road.done.isEmpty()) continue;
        road.arrange();
        const qint64 pages = count("pragma page_count");
        dialogs::script::clear_shown();
        road.act();
        EXPECT_EQ(dialogs::script::texts(), QStringList{road.done}) << road.name;
        EXPECT_GT(count("pragma page_count"), pages + road.spare_pages) << road.name;
    }
}

TEST_F(Kiv6400, TheCopiesAKilledRunLeftGoAtTheNextStart) {
    for (const char* f : {"mdb/kiv6400tmp.mdb", "mdb/kiv6400tmp.mdb-journal", "backup/back.mdb", "backup/back.mdb-journal",
                          "backup/back.mdb.part", "backup/back.mdb.part-wal", "backup/back.mdb.part-shm", "backup/.kivzip.Ab12Cd",
                          "backup/.kivzip.Ab12Cd.xY34zW"})
        root_.write(f, "left by a killed run");
    root_.write("backup/backup6400.zip", "the last run's archive");
    open();
    EXPECT_TRUE(QDir(root_.file("mdb")).entryList({"kiv6400tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(root_.file("backup")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup6400.zip"});
}

TEST_F(Kiv6400, TheQueryTabListsWhoStillWaits) {
    flag(true);
    test::seed_student({.id = "Q0001", .grade = 13, .cls = 2, .seat = 1, .name = "小一", .more = {{"Str_Grade", "1"}}});
    test::seed_student({.id = "Q0002", .grade = 13, .cls = 1, .seat = 4, .name = "已刪", .deleted = true});
    test::seed_student({.id = "Q0003", .grade = 2, .cls = 1, .seat = 1, .name = "已升", .more = {{"IncGrd", 1}}});
    auto* w = open();
    w->SSTab1->setCurrentIndex(2);
    w->CBO_Grade3->setCurrentText("幼小");
    w->CBO_ClsID3->refill();
    EXPECT_EQ(w->CBO_ClsID3->count(), 1);  // only the live student's class
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    ASSERT_EQ(w->Dgrd_item->grid()->data_rows(), 2);
    EXPECT_EQ(w->Dgrd_item->grid()->text(0, 0), "幼小");
    EXPECT_EQ(w->Dgrd_item->grid()->text(0, 3), "已刪");
}

}  // namespace
