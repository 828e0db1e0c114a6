// The end of a school year: program 6400 graduates the sixth grade and moves
// one to five up, its second tab moves the kindergarten by a re-class file and
// by the grid, its third lists who still waits, and the assignment is declared
// finished; then program 6700 puts the last kindergarten class into grade one.
#include "KIV6400F1.h"
#include "KIV6700F1.h"

#include "office/archive.h"
#include "office/workbook.h"
#include "support/grid.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using dialogs::Answer;

namespace {

class YearEnd : public test::Scenario {
protected:
    // Grades 幼小 to 六, one class each with two students; identities, a collection
    // and its amounts, and two students marked deleted.
    void seed_school_year() {
        test::seed_school();
        int n = 0;
        for (int grade : {13, 14, 15, 1, 2, 3, 4, 5, 6}) {
            test::seed_row("KIV11_Class", {{"Grade", grade}, {"ClsID", 1}, {"ClsID_name", QStringLiteral("班%1").arg(grade)}});
            for (int seat : {1, 2})
                test::seed_student({.id = QStringLiteral("S%1").arg(++n, 4, 10, QLatin1Char('0')),
                                    .grade = grade,
                                    .cls = 1,
                                    .seat = seat,
                                    .name = QStringLiteral("生%1").arg(n),
                                    .more = {{"StdNo", QStringLiteral("00%1").arg(n)}}});
        }
        test::seed_student({.id = "D0001", .grade = 3, .cls = 1, .seat = 9, .deleted = true});
        test::seed_student({.id = "D0002", .grade = 13, .cls = 1, .seat = 9, .deleted = true});
        test::seed_status(1, "低收入戶");
        for (const char* id : {"S0001", "S0017", "S0018", "D0001", "S0009"})
            test::seed_row("KIV14_StuStas", {{"StdID", id}, {"StsID", 1}});
        test::seed_group(1, "學費");
        test::seed_item(1, "學費");
        test::seed_amount(1, 1, 6, 3000);
        test::seed_collection({.day = QDate(2026, 9, 1),
                               .payments = {{.id = "S0017", .items = {{1, 3000}}}, {.id = "S0009", .items = {{1, 3000}}}}});
    }
};

TEST_F(YearEnd, GraduationPromotionReclassAndClassAssignment) {
    seed_school_year();
    QTemporaryDir out;

    // 6400, tab 0: 六 graduates, 一 to 五 go up, the kindergarten waits; the workbook goes to a folder.
    auto* p = open<p6400::KIV6400F1>();
    EXPECT_EQ(p->SSTab1->currentIndex(), 0);
    p->Cmb_grade1->setCurrentIndex(p->Cmb_grade1->findText("六"));
    emit p->Cmb_grade1->activated(p->Cmb_grade1->currentIndex());
    for (int code = 1; code <= 5; ++code) p->Check[code]->setChecked(true);
    p->txt_path1->setText(out.filePath("graduates.xlsx"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{p6400::promoted_text()});

    EXPECT_EQ(rows("select StdID, Grade, ClsID, SeatNo, IncGrd, PreGrd from KIV7_Student order by StdID"),
              (QStringList{"S0001,13,1,1,0,", "S0002,13,1,2,0,", "S0003,14,1,1,0,", "S0004,14,1,2,0,", "S0005,15,1,1,0,",
                           "S0006,15,1,2,0,", "S0007,2,1,1,1,1", "S0008,2,1,2,1,1", "S0009,3,1,1,1,2", "S0010,3,1,2,1,2",
                           "S0011,4,1,1,1,3", "S0012,4,1,2,1,3", "S0013,5,1,1,1,4", "S0014,5,1,2,1,4", "S0015,6,1,1,1,5",
                           "S0016,6,1,2,1,5"}));
    EXPECT_EQ(rows("select Grade, ClsID_name from KIV11_Class order by Grade"),
              (QStringList{"2,班1", "3,班2", "4,班3", "5,班4", "6,班5"}));
    // The graduates' identities go; a deleted student's stay where the purge found them.
    EXPECT_EQ(rows("select StdID from KIV14_StuStas order by StdID"), (QStringList{"D0001", "S0001", "S0009"}));
    for (const char* table : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV13_ClsGrpItem"})
        EXPECT_EQ(rows(QStringLiteral("select count(*) from %1").arg(table)), QStringList{"0"}) << table;
    EXPECT_EQ(rows("select upgrade from KIV2_School"), QStringList{"1"});

    // The workbook read back: the two graduates, grades as digits, numbers kept as text.
    const office::ReadBook book = office::read_workbook(out.filePath("graduates.xlsx"));
    ASSERT_EQ(book.error, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "學生資料");
    ASSERT_EQ(book.sheets[0].rows.size(), 3u);
    EXPECT_EQ(book.sheets[0].rows[0][8], "轉帳戶身分證編號");
    EXPECT_EQ((QStringList{book.sheets[0].rows[1][0], book.sheets[0].rows[1][3], book.sheets[0].rows[1][5]}),
              (QStringList{"6", "生17", "0017"}));
    // The archive: one entry, the database before the run.
    QTemporaryDir unpacked;
    ASSERT_TRUE(office::extract_entry(root.file("backup/backup6400.zip"), unpacked.path()).ok());
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::Files), QStringList{"back.mdb"});
    {
        db::Connection before(unpacked.filePath("back.mdb"));
        EXPECT_EQ(db::number(test::scalar(before, "select count(*) from KIV7_Student")), 20);
        EXPECT_EQ(db::number(test::scalar(before, "select count(*) from KIV8_Payment")), 2);
        EXPECT_EQ(db::number(test::scalar(before, "select upgrade from KIV2_School")), 0);
    }
    EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb")));

    // Tab 1: the flag now opens the class assignment. 幼小 moves to 幼中 class 1 by a re-class file.
    show_tab(2);
    p->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(p->SSTab1->currentIndex(), 1);
    root.write("exchange/reclass.txt", "14010011301-001\r\n14010021301-002\r\n");
    dialogs::file_script::queue(root.file("exchange/reclass.txt"));
    test::click(p, "Cmd_showfile2");
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{"共 2 筆 資 料 匯 入 成 功"});

    // Two more by the grid: 幼中 to 幼大 class 1, seats proposed 1 and 2.
    p->Cmb_grade2->setCurrentIndex(p->Cmb_grade2->findText("幼大"));
    emit p->Cmb_grade2->activated(p->Cmb_grade2->currentIndex());
    test::focus(p->Cmb_clsid);
    test::type_keys(p->Cmb_clsid, "1");
    EXPECT_TRUE(press_alt(Qt::Key_Q).isEmpty());
    ui::CodeGrid* g = p->DGrd_Student;
    EXPECT_EQ(g->grid()->data_rows(), 0);
    test::enter_cell(g, 0, 0, "幼中");
    test::enter_cell(g, 0, 1, "1");
    test::enter_cell(g, 0, 2, "1");
    EXPECT_EQ(g->grid()->text(0, 3), "生3");
    EXPECT_EQ(g->grid()->text(0, 4), "1");
    g->set_current(0, 4);
    test::grid_key(g, Qt::Key_Return);
    test::enter_cell(g, 1, 0, "14");
    test::enter_cell(g, 1, 1, "1");
    test::enter_cell(g, 1, 2, "2");
    EXPECT_EQ(g->grid()->text(1, 4), "2");
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{"共 2 筆 升 級 編 班 成 功"});

    // Tab 2: only 幼大 still waits.
    show_tab(2);
    EXPECT_TRUE(press_alt(Qt::Key_Q).isEmpty());
    EXPECT_EQ(p->Dgrd_item->grid()->data_rows(), 2);
    EXPECT_EQ(p->Dgrd_item->grid()->text(0, 0), "幼大");

    // Finished: the flag goes down.
    show_tab(1);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_upgrade"), QStringList{"您 確 定 完 成 所 有 編 班 作 業 ？"});
    EXPECT_EQ(rows("select upgrade from KIV2_School"), QStringList{"0"});
    leave("Cmd_exit2");

    // 6700: the waiting 幼大 class becomes grade 1 class 1.
    auto* c = open<p6700::KIV6700F1>();
    c->CBO_Grade4->setCurrentText("1");
    c->CBO_ClsID4->setCurrentText("1");
    c->CBO_Grade3->setCurrentText("幼大");
    EXPECT_TRUE(press_alt(Qt::Key_Q).isEmpty());
    // 幼大 now also holds the two moved there on tab 1: only the two still waiting go.
    EXPECT_EQ(c->Dgrd_item->grid()->data_rows(), 4);
    for (const char* name : {"生5", "生6"}) {
        ui::CodeGrid* left = c->Dgrd_item;
        for (int r = 0; r < left->grid()->data_rows(); ++r)
            if (left->grid()->text(r, 3) == name) {
                test::click_cell(left, r, 0);
                break;
            }
        EXPECT_TRUE(press("Cmd_insert").isEmpty());
    }
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select Stdid, Grade, Clsid, Seatno, Str_Old_grade from KIV6700_tmp order by Stdid"),
              (QStringList{"S0005,1,1,1,幼大", "S0006,1,1,2,幼大"}));
    EXPECT_EQ(press_alt(Qt::Key_V), QStringList{"完成編班"});
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), QStringList{"0"});

    EXPECT_EQ(
        rows("select StdID, Grade, ClsID, SeatNo, IncGrd, PreGrd, PreCls, PreSNo from KIV7_Student where Grade in (1, 14, 15) "
             "order by StdID"),
        (QStringList{"S0001,14,1,1,1,13,1,1", "S0002,14,1,2,1,13,1,2", "S0003,15,1,1,1,14,1,1", "S0004,15,1,2,1,14,1,2",
                     "S0005,1,1,1,0,,,", "S0006,1,1,2,0,,,"}));
    EXPECT_EQ(rows("select Grade, ClsID, ClsID_name from KIV11_Class order by Grade, ClsID"),
              (QStringList{"1,1,", "2,1,班1", "3,1,班2", "4,1,班3", "5,1,班4", "6,1,班5", "14,1,", "15,1,"}));
}

}  // namespace
