// A new class typed in one sitting: the clerk loads grade 3 class 5, appends
// students with Enter, marks one counter-only, removes one typed by mistake
// and saves; then finds the class, prints its roster, exports it and lists the
// duplicate names. All through program 1200's window.

#include "KIV1200F1.h"

#include "app/clock.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "office/workbook.h"
#include "print/preprint.h"
#include "print/print_module.h"
#include "support/grid.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using namespace kiv::p1200;

namespace {

// Plays a clerk's session across three tabs of one window and checks it in the grid, the database
// and the files written. The students typed on the first tab feed the rest: saving gives them ids,
// the query tab lists, prints and exports them, and the duplicate tab pairs one of them with a
// seeded namesake. A later count therefore depends on the rows typed and removed earlier. These
// constants fill the account cells and return in the saved rows and the workbook.
const QString kId = QStringLiteral("K204813578");
const QString kOffNo = QStringLiteral("0001236");
const QString kAcctNo = QStringLiteral("1234569");

class ClassBatch : public test::Scenario {
protected:
    ClassBatch() {
        test::seed_school();
        test::seed_status(1, QStringLiteral("原住民"));
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(8, 30)));
        db::Connection c;
        // The next id joins StdYr to StdMaxNum plus one: 4 and 0017 give 40017. The seeded ids lie
        // below that, so they don't collide with new ones.
        test::exec(c, QStringLiteral("update KIV2_School set StdYr = '4', StdMaxNum = '0016', StdYr1 = '2'"));
        test::seed_student({.id = "40001", .grade = 3, .cls = 5, .seat = 1, .name = "王小明"});
        test::seed_student({.id = "40002", .grade = 3, .cls = 5, .seat = 2, .name = "李四", .giro = true});
    }

    ui::CodeGrid* grid() { return f<ui::CodeGrid>("DGrd_Student"); }
    // Tab ends the edit, so the typed text is taken over before the next cell is typed.
    void cell(int row, int column, const QString& text) {
        test::type_cell(grid(), row, column, text);
        test::grid_key(grid(), Qt::Key_Tab);
    }
    // A student typed across the row; Enter in the account number appends the next row.
    void type_row(int row, const QString& name, const QString& sex, const QString& holder) {
        cell(row, bStdName, name);
        cell(row, bStdSex, sex);
        // The row index ends the student number: row 2 gets 113002 and row 4 gets 113004, which
        // tells the typed rows apart in the checks below.
        cell(row, bStdNo, QStringLiteral("11300%1").arg(row));
        cell(row, bAcctName, holder);
        cell(row, bAcctID, kId);
        cell(row, bOffNo, kOffNo);
        // This cell doesn't go through cell(), because Enter has to end it instead of Tab.
        test::type_cell(grid(), row, bAcctNo, kAcctNo);
        test::grid_key(grid(), Qt::Key_Return);
    }
    // KIV_SHOT=folder keeps a picture of the window as the clerk sees it.
    void shot(const char* name) {
        if (qEnvironmentVariableIsSet("KIV_SHOT"))
            window->grab().save(qEnvironmentVariable("KIV_SHOT") + QLatin1Char('/') + QLatin1String(name));
    }
    // A file that can't be opened reads as empty, so a missing report fails the size and contains
    // checks below instead of stopping the run.
    static QByteArray file(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ClassBatch, ANewClassIsTypedSavedPrintedExportedAndChecked) {
    auto* w = open<KIV1200F1>();
    dialogs::script::clear_shown();

    // Tab 1: the class with its two students.
    show_tab(1);
    w->batch_tab->CBO_Grade2->setEditText("3");
    w->batch_tab->CBO_ClsID2->setEditText("5");
    ASSERT_EQ(press("Cmd_search"), QStringList{});
    ASSERT_EQ(grid()->grid()->data_rows(), 2);
    w->batch_tab->Txt_Grade_name2->setText(QStringLiteral("三年級"));
    w->batch_tab->Txt_Clsid_name2->setText(QStringLiteral("忠班"));

    // Enter at the end of the last student appends the first new row.
    grid()->setFocus();
    // Enter acts on the current cell, so the account number of the last row must be current. Row
    // indexes start at 0: row 1 is seat 2, and the appended row 2 becomes seat 3.
    grid()->set_current(1, bAcctNo);
    test::grid_key(grid(), Qt::Key_Return);
    ASSERT_EQ(grid()->grid()->data_rows(), 3);
    type_row(2, QStringLiteral("陳小華"), "2", QStringLiteral("陳大文"));
    type_row(3, QStringLiteral("誤植"), "1", QStringLiteral("誤植"));
    type_row(4, QStringLiteral("王小明"), "1", QStringLiteral("王大同"));
    // The code 2 typed for the sex is shown as its word.
    EXPECT_EQ(grid()->grid()->text(2, bStdSex), QStringLiteral("女"));
    EXPECT_EQ(grid()->grid()->text(4, bSeatNo), "5");

    // The last one pays at the counter only.
    test::double_click_cell(grid(), 4, bCheckGiro);
    EXPECT_EQ(grid()->grid()->text(4, bCheckGiro), "V");
    shot("kiv1200_batch_typed.png");
    // The one typed by mistake goes; its seat is free again.
    grid()->setFocus();
    // The current row decides what the button deletes; row 3 is the mistaken entry with seat 4.
    grid()->set_current(3, bStdName);
    // The question comes up inside the press, so its answer must already be queued.
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press("Cmd_delete2"), QStringList{"請 確 定 要 刪 除 此 筆 資 料 嗎?"});
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"新 增 成 功"});

    // Ids run on without a gap, as the deleted row uses none, while the seats keep theirs: 3 and
    // 5. The V in the grid is stored as Giro 1, and Deposit is P although no cell was typed for
    // it.
    EXPECT_EQ(rows("select StdID, SeatNo, StdName, StdSex, StdNo, AcctName, AcctID, OffNo, AcctNo, Giro, Deposit "
                   "from KIV7_Student where StdID > '40002' order by StdID"),
              (QStringList{"40017,3,陳小華,女,113002,陳大文,K204813578,0001236,1234569,0,P",
                           "40018,5,王小明,男,113004,王大同,K204813578,0001236,1234569,1,P"}));
    // 0016 plus the two students saved gives 0018; the two year fields stay as seeded.
    EXPECT_EQ(rows("select StdYr, StdMaxNum, StdYr1 from KIV2_School"), QStringList{"4,0018,2"});
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), QStringList{"忠班"});
    EXPECT_EQ(rows("select Grade_name from KIV15_Grade where Grade = 3"), QStringList{"三年級"});

    // Tab 2: the class found, its roster previewed and printed to PDF, then exported.
    show_tab(2);
    w->query_tab->CBO_Grade3->setEditText("3");
    w->query_tab->CBO_ClsID3->setEditText("5");
    ASSERT_EQ(press("Cmd_select"), QStringList{});
    ASSERT_EQ(w->query_tab->DGRD_student2->grid()->data_rows(), 4);
    shot("kiv1200_query_export.png");
    EXPECT_EQ(press_alt(Qt::Key_Z), QStringList{});
    EXPECT_EQ(print::module().total_pages, 1);
    print::PREPRINT* preview = nullptr;
    // The preview is a top-level window, so it is looked for among the application's windows. The
    // visibility test passes over one that is already closed but not yet destroyed.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<print::PREPRINT*>(top); p && p->isVisible()) preview = p;
    ASSERT_NE(preview, nullptr);
    const QString pdf = root.file(QStringLiteral("rpt/roster.pdf"));
    // Must be set before the click, so that the print goes to the PDF file.
    print::set_printer_provider(print::pdf_printer(pdf));
    test::click(preview, QStringLiteral("CMD_PRINT"));
    QApplication::processEvents();
    EXPECT_GT(file(pdf).size(), 1000);
    preview->close();
    const QByteArray roster = file(root.file(QStringLiteral("rpt/rep_1200.TXT")));
    EXPECT_TRUE(roster.contains("40017"));
    // Compared as raw bytes, because the report is not written in UTF-8.
    EXPECT_TRUE(roster.contains("   \xc1\x60\xa6\x40  4 \xb5\xa7\r\n"));  // "   總共  4 筆"

    EXPECT_EQ(press("Cmd_export"), QStringList{"共 4 筆 資 料 匯 出 成 功"});
    const QString book_path = QDir(app::exchange_dir()).filePath(QStringLiteral("std.xlsx"));
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        QFile::copy(book_path, qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/std.xlsx"));
    const office::ReadBook book = office::read_workbook(book_path);
    ASSERT_EQ(book.error, QString());
    // One heading row and four students, so rows[4] is the last student, seat 5.
    ASSERT_EQ(book.sheets.at(0).rows.size(), 5u);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("學生資料"));
    EXPECT_EQ(book.sheets[0].rows[4], (std::vector<QString>{"V", "3", "5", "5", QStringLiteral("王小明"), QStringLiteral("男"),
                                                            "113004", QStringLiteral("王大同"), kId, kOffNo, kAcctNo, "40018"}));
    // The workbook holds identity and account numbers, so its mode must be exactly read and write
    // for the owner; 0644 would fail. The mask drops the file type bits.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(book_path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Tab 3: the two students named 王小明.
    show_tab(3);
    f<QRadioButton>("Option4")->click();
    EXPECT_EQ(press("Cmd_selectsame"), QStringList{});
    // Ids 40001 and 40018 share the name; 40017 has a name of its own and must stay off the list.
    // The two positive checks also keep the negative one from passing on an empty file.
    ASSERT_EQ(w->duplicate_tab->DGRD_student3->grid()->data_rows(), 2);
    shot("kiv1200_duplicates.png");
    EXPECT_EQ(press("Cmd_print2"), QStringList{});
    const QByteArray list = file(root.file(QStringLiteral("rpt/rep_1201.TXT")));
    EXPECT_TRUE(list.contains("40001"));
    EXPECT_TRUE(list.contains("40018"));
    EXPECT_FALSE(list.contains("40017"));
    // Closes the previews still up, so that none stays visible after the test.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<print::PREPRINT*>(top)) top->close();
}

}  // namespace
