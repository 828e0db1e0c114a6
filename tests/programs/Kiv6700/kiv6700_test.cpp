#include "KIV6700F1.h"
#include "kiv6700_core.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>

using namespace kiv;
using kiv::p6700::KIV6700F1;
using kiv::ui::CodeGrid;

inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }

namespace {

enum { kOldGrade, kOldClass, kOldSeat, kName, kSeat };

class Kiv6700 : public test::ProgramTest<KIV6700F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school();
        // Grade 1 class 1: four students; one of them marked deleted. Kindergarten 15 class 2: two.
        test::seed_student({.id = "00001", .grade = 1, .cls = 1, .seat = 1, .name = "甲"});
        test::seed_student({.id = "00002", .grade = 1, .cls = 1, .seat = 2, .name = "乙"});
        test::seed_student({.id = "00003", .grade = 1, .cls = 1, .seat = 3, .name = "丙"});
        test::seed_student({.id = "00004", .grade = 1, .cls = 1, .seat = 4, .name = "丁", .deleted = true});
        test::seed_student({.id = "00005", .grade = 15, .cls = 2, .seat = 1, .name = "戊"});
        test::seed_student({.id = "00006", .grade = 15, .cls = 2, .seat = 2, .name = "己"});
    }
    // The new class chosen, the old grade and class as given, then "查詢 Q".
    void query(const QString& grade, const QString& cls, const QString& old_grade = {}, const QString& old_class = {}) {
        w_->CBO_Grade4->setCurrentText(grade);
        w_->CBO_ClsID4->setCurrentText(cls);
        w_->CBO_Grade3->setCurrentText(old_grade);
        w_->CBO_ClsID3->setCurrentText(old_class);
        QTest::keyClick(w_.get(), Qt::Key_Q, Qt::AltModifier);
    }
    QStringList names(CodeGrid* g) {
        QStringList out;
        for (int r = 0; r < g->grid()->data_rows(); ++r) out << g->grid()->text(r, 3);
        return out;
    }
    QStringList seats() {
        QStringList out;
        for (int r = 0; r < w_->Dgrd_Stsitem->grid()->data_rows(); ++r) out << w_->Dgrd_Stsitem->grid()->text(r, kSeat);
        return out;
    }
    // ">" on the left row of `name`.
    void move_right(const QString& name) {
        CodeGrid* l = w_->Dgrd_item;
        for (int r = 0; r < l->grid()->data_rows(); ++r)
            if (l->grid()->text(r, 3) == name) {
                test::click_cell(l, r, 0);
                test::click(w_.get(), "Cmd_insert");
                return;
            }
        ADD_FAILURE() << "no left row " << name.toStdString();
    }
};

TEST_F(Kiv6700, QueryNeedsTheNewClassAndLocksItSaveNeedsAQuery) {
    auto* w = open();
    test::click(w, "Cmd_confirm");
    query("2", "");
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"請 先 查 詢 資 料", "新編班級須輸入"}));
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
    EXPECT_TRUE(w->CBO_Grade4->isEnabled());

    dialogs::script::clear_shown();
    query("2", "1");
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // Every student of every grade, the deleted one too, by grade, class and seat; kindergarten grades by name.
    EXPECT_EQ(names(w->Dgrd_item), (QStringList{"甲", "乙", "丙", "丁", "戊", "己"}));
    EXPECT_EQ(w->Dgrd_item->grid()->text(4, 0), "幼大");
    EXPECT_FALSE(w->CBO_Grade4->isEnabled());
    EXPECT_FALSE(w->CBO_ClsID4->isEnabled());

    // The old grade narrows the list; an old class without an old grade does not.
    w->Clear_text();
    query("2", "1", "", "9");
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 6);
    w->Clear_text();
    query("2", "1", "幼大", "2");
    EXPECT_EQ(names(w->Dgrd_item), (QStringList{"戊", "己"}));

    // Alt+X: four boxes empty, both grids empty, the new class open again, a save needs a new query.
    QTest::keyClick(w, Qt::Key_X, Qt::AltModifier);
    for (QComboBox* c :
         {w->CBO_Grade3, static_cast<QComboBox*>(w->CBO_ClsID3), w->CBO_Grade4, static_cast<QComboBox*>(w->CBO_ClsID4)})
        EXPECT_TRUE(c->currentText().isEmpty());
    EXPECT_TRUE(w->CBO_Grade4->isEnabled());
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"請 先 查 詢 資 料"});
}

TEST_F(Kiv6700, TheSeatCounterProposesTheNextSeatAndMovesBackDoNotRenumber) {
    test::seed_row("KIV6700_tmp", {{"Stdid", "00005"},
                                   {"Grade", 2},
                                   {"Clsid", 3},
                                   {"Seatno", 1},
                                   {"Stdname", "戊"},
                                   {"Str_Old_grade", "幼大"},
                                   {"Old_clsid", 2},
                                   {"Old_seatno", 1},
                                   {"Old_grade", 15}});
    auto* w = open();
    query("2", "3", "1", "1");
    EXPECT_EQ(w->seat_counter(), 1);
    move_right("甲");
    move_right("乙");
    EXPECT_EQ(seats(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(w->Dgrd_Stsitem->current_column(), kSeat);
    EXPECT_EQ(w->Dgrd_Stsitem->current_row(), 2);
    // "<" of seat 2, then ">": seat 3 again, nothing refuses it.
    test::click_cell(w->Dgrd_Stsitem, 1, 0);
    test::click(w, "Cmd_delete");
    EXPECT_EQ(w->seat_counter(), 2);
    move_right("丙");
    EXPECT_EQ(seats(), (QStringList{"1", "3", "3"}));
    // The student moved back shows its old place on the left.
    EXPECT_TRUE(names(w->Dgrd_item).contains("甲"));
    // ">>" numbers the rest in order; "<<" empties the right list.
    test::click(w, "Cmd_insert_all");
    EXPECT_EQ(seats(), (QStringList{"1", "3", "3", "4", "5"}));
    EXPECT_EQ(w->Dgrd_item->grid()->data_rows(), 0);
    test::click(w, "Cmd_delete_all");
    EXPECT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), 0);
    EXPECT_EQ(w->seat_counter(), 0);
}

TEST_F(Kiv6700, SaveReplacesTheStagedRowsOfTheClassWithTypedSeats) {
    auto* w = open();
    query("2", "5", "1", "1");
    move_right("乙");
    move_right("甲");
    // A typed seat is saved; Enter goes down to the next seat cell.
    CodeGrid* r = w->Dgrd_Stsitem;
    test::type_cell(r, 0, kSeat, "7");
    test::grid_key(r, Qt::Key_Return);
    EXPECT_EQ(r->current_row(), 1);
    EXPECT_EQ(r->current_column(), kSeat);
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select Stdid, Grade, Clsid, Seatno, Stdname, Str_Old_grade, Old_clsid, Old_seatno, Old_grade "
                   "from KIV6700_tmp order by Stdid"),
              (QList<QVariantList>{{"00001", 2, 5, 2, "甲", "1", 1, 1, 1}, {"00002", 2, 5, 7, "乙", "1", 1, 2, 1}}));
    // The reload shows the stored rows; the staged students left the left list; the class stays locked.
    EXPECT_EQ(names(w->Dgrd_item), (QStringList{"丙", "丁"}));
    EXPECT_EQ(r->grid()->data_rows(), 2);
    EXPECT_TRUE(w->queried());
    EXPECT_FALSE(w->CBO_Grade4->isEnabled());
    // The staged-only class is offered again for its grade.
    w->Clear_text();
    w->CBO_Grade4->setCurrentText("2");
    w->CBO_ClsID4->refill();
    EXPECT_EQ(w->CBO_ClsID4->findText("5"), 0);

    // Saving an emptied list un-stages the class: its students come back on the left.
    query("2", "5", "1", "1");
    test::click(w, "Cmd_delete_all");
    test::click(w, "Cmd_confirm");
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{0}}));
    EXPECT_EQ(names(w->Dgrd_item), (QStringList{"甲", "乙", "丙", "丁"}));
}

TEST_F(Kiv6700, CompletionWritesEveryStagedStudentOrNothing) {
    test::seed_row("KIV11_Class", {{"Grade", 2}, {"ClsID", 1}, {"ClsID_name", "忠"}});
    const auto stage = [](const char* id, int grade, int cls, int seat) {
        test::seed_row("KIV6700_tmp", {{"Stdid", id}, {"Grade", grade}, {"Clsid", cls}, {"Seatno", seat}});
    };
    stage("00001", 2, 1, 3);
    stage("00002", 2, 4, 0);
    auto* w = open();
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"還有學生未編座號,請先編座號"});
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo from KIV7_Student where StdID = '00001'"), (QList<QVariantList>{{1, 1, 1}}));
    EXPECT_TRUE(w->Cmd_confirm2->isEnabled());

    sql("update KIV6700_tmp set Seatno = 9 where Stdid = '00002'");
    stage("00005", 2, 1, 4);
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"完成編班"});
    // Only grade, class and seat change: the promotion columns stay as they were.
    EXPECT_EQ(rows("select StdID, Grade, ClsID, SeatNo, IncGrd, PreGrd is null from KIV7_Student where StdID in "
                   "('00001','00002','00005') "
                   "order by StdID"),
              (QList<QVariantList>{{"00001", 2, 1, 3, 0, 1}, {"00002", 2, 4, 9, 0, 1}, {"00005", 2, 1, 4, 0, 1}}));
    // The missing class row is added without a name; the existing one keeps its name.
    EXPECT_EQ(rows("select Grade, ClsID, coalesce(ClsID_name, 'null') from KIV11_Class where Grade = 2 order by ClsID"),
              (QList<QVariantList>{{2, 1, "忠"}, {2, 4, "null"}}));
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{0}}));

    // An empty work table completes with nothing to write.
    dialogs::script::clear_shown();
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"完成編班"});
}

TEST_F(Kiv6700, AFailedCompletionKeepsTheWorkTableAndShowsTheDescriptionAlone) {
    test::seed_row("KIV6700_tmp", {{"Stdid", "00001"}, {"Grade", 2}, {"Clsid", 1}, {"Seatno", 3}});
    sql("create trigger refuse before update on KIV7_Student begin select raise(abort, 'refused'); end");
    auto* w = open();
    test::click(w, "Cmd_confirm2");
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(dialogs::script::shown().at(0).text.startsWith("refused")) << dialogs::script::shown().at(0).text.toStdString();
    EXPECT_EQ(dialogs::script::shown().at(0).icon, dialogs::Icon::None);
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(rows("select count(*) from KIV11_Class where Grade = 2"), (QList<QVariantList>{{0}}));
}

TEST_F(Kiv6700, TheExitStartsTheLauncherOnlyWhileTheCompletionIsNotRunning) {
    auto* w = open();
    w->Cmd_confirm2->setEnabled(false);
    w->Cmd_exit_Click();
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    w->Cmd_confirm2->setEnabled(true);
    QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
}

}  // namespace
