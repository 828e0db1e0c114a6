#include "KIV6700F1.h"
#include "kiv6700_core.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>
#include <functional>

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

// Two windows query, the second saves first: the first one's save refuses, naming the
// class, when its class's staging changed since its query, or the student it moves in
// was staged since; another class's staging alone does not refuse it.
TEST_F(Kiv6700, ASaveOverAStagingAnotherWindowChangedSinceItsQueryRefuses) {
    struct Case {
        const char* name;
        QString second_class;  // the class the second window stages 乙 into
        QString first_moves;   // the student the first window moves into 2-1
        QString told;
        QList<QVariantList> staged;
    };
    const Case cases[] = {
        {"the same class",
         "1",
         "甲",
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n2 年 1 班"),
         {{"00002", 2, 1}}},
        {"a student staged since",
         "2",
         "乙",
         QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1-1-2 乙"),
         {{"00002", 2, 2}}},
        {"another class", "2", "甲", QStringLiteral("存 檔 成 功"), {{"00001", 2, 1}, {"00002", 2, 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sql("delete from KIV6700_tmp");
        open();
        query("2", "1", "1", "1");
        std::unique_ptr<KIV6700F1> first = std::move(w_);
        open();
        query("2", k.second_class, "1", "1");
        move_right("乙");
        dialogs::script::clear_shown();
        test::click(w_.get(), "Cmd_confirm");
        ASSERT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});

        std::swap(w_, first);
        move_right(k.first_moves);
        dialogs::script::clear_shown();
        test::click(w_.get(), "Cmd_confirm");
        EXPECT_EQ(dialogs::script::texts(), QStringList{k.told});
        EXPECT_EQ(rows("select Stdid, Grade, Clsid from KIV6700_tmp order by Stdid"), k.staged);
        first.reset();
        w_.reset();
    }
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

// Grade 3 as an office has it before a class is rebuilt: class 1 with two students,
// class 2 with three, one of them deleted (a deleted student holds no seat).
class Kiv6700Seats : public Kiv6700 {
protected:
    void SetUp() override {
        Kiv6700::SetUp();
        test::seed_student({.id = "60021", .grade = 3, .cls = 1, .seat = 1, .name = "陳佳穎"});
        test::seed_student({.id = "60022", .grade = 3, .cls = 1, .seat = 2, .name = "林志明"});
        test::seed_student({.id = "60041", .grade = 3, .cls = 2, .seat = 1, .name = "王小明"});
        test::seed_student({.id = "60042", .grade = 3, .cls = 2, .seat = 2, .name = "張美玲"});
        test::seed_student({.id = "60043", .grade = 3, .cls = 2, .seat = 3, .name = "李退學", .deleted = true});
    }
    QList<QVariantList> places() {
        return rows("select StdID, Grade, ClsID, SeatNo from KIV7_Student where StdID like '600%' order by StdID");
    }
};

TEST_F(Kiv6700Seats, CompletionRefusesTwoStudentsOnOneSeatAndNamesThem) {
    auto* w = open();
    query("3", "2", "3", "1");
    // The counter knows only the staged rows: it proposes seat 1, which 王小明 keeps.
    move_right("陳佳穎");
    EXPECT_EQ(seats(), QStringList{"1"});
    EXPECT_EQ(dialogs::script::texts(), QStringList{"3 年 2 班 1 號已有學生:王小明"});
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    const QList<QVariantList> before = places();
    const QByteArray bytes = test::database_bytes();
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown().at(0).text, p6700::kSharedSeats + "\r\n3 年 2 班 1 號:陳佳穎、王小明");
    EXPECT_EQ(dialogs::script::shown().at(0).icon, dialogs::Icon::None);
    EXPECT_EQ(test::database_bytes(), bytes);
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(w->Cmd_confirm2->isEnabled());

    // The clerk gives her a free seat; then the class completes.
    test::type_cell(w->Dgrd_Stsitem, 0, kSeat, "4");
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"完成編班"});
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo from KIV7_Student where StdID = '60021'"), (QList<QVariantList>{{3, 2, 4}}));
}

TEST_F(Kiv6700Seats, EverySharedSeatIsNamedOnItsOwnLine) {
    const auto stage = [](const char* id, int cls, int seat) {
        test::seed_row("KIV6700_tmp", {{"Stdid", id}, {"Grade", 3}, {"Clsid", cls}, {"Seatno", seat}});
    };
    // Both of class 1 onto the seats of class 2's students; 甲 onto the seat of the deleted student, which is free.
    stage("60021", 2, 2);
    stage("60022", 2, 1);
    stage("00001", 2, 3);
    auto* w = open();
    test::click(w, "Cmd_confirm2");
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{p6700::kSharedSeats + "\r\n3 年 2 班 1 號:林志明、王小明\r\n3 年 2 班 2 號:陳佳穎、張美玲"});
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{3}}));
}

// The way it always went: every class rebuilt, or a seat left free by a student who moves out.
TEST_F(Kiv6700Seats, ARebuiltClassCompletesAsBefore) {
    auto* w = open();
    // Class 2 rebuilt whole from every student of grade 3: the seats proposed are taken by nobody who stays.
    query("3", "2", "3");
    test::click(w, "Cmd_insert_all");
    EXPECT_EQ(names(w->Dgrd_Stsitem), (QStringList{"陳佳穎", "林志明", "王小明", "張美玲", "李退學"}));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // The deleted student is listed, but not staged: she is named and nothing is saved.
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n3-2-3 李退學(學生 已刪除)")});
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{0}}));
    test::click_cell(w->Dgrd_Stsitem, 4, 0);
    test::click(w, "Cmd_delete");
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"存 檔 成 功", "完成編班"}));
    EXPECT_EQ(places(), (QList<QVariantList>{
                            {"60021", 3, 2, 1}, {"60022", 3, 2, 2}, {"60041", 3, 2, 3}, {"60042", 3, 2, 4}, {"60043", 3, 2, 3}}));

    // 陳佳穎 moves out of seat 1 of class 2 and 王小明 takes it: no note, no refusal.
    w->Clear_text();
    dialogs::script::clear_shown();
    query("3", "5", "3", "2");
    move_right("陳佳穎");
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    w->Clear_text();
    query("3", "2", "3", "2");
    move_right("王小明");
    EXPECT_EQ(seats(), QStringList{"1"});
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"存 檔 成 功", "存 檔 成 功", "完成編班"}));
    EXPECT_EQ(rows("select StdID, ClsID, SeatNo from KIV7_Student where StdID in ('60021', '60041') order by StdID"),
              (QList<QVariantList>{{"60021", 5, 1}, {"60041", 2, 1}}));
}

// Another program deletes a student (DelMark = 1) or purges her row after the window
// listed her, or after her row was staged: neither the save nor the completion writes
// anything, and the refusal names her as the window listed her.
TEST_F(Kiv6700, AStudentGoneSinceSheWasListedOrStagedIsNeitherStagedNorSeated) {
    const QString gone = QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1-1-1 甲(學生 已刪除)");
    const struct {
        const char* name;
        const char* remove;  // what the other program does to 甲
        bool after_save;     // between the save and the completion, else between the listing and the save
    } cases[] = {
        {"deleted before the save", "update KIV7_Student set DelMark = 1 where StdID = '00001'", false},
        {"purged before the save", "delete from KIV7_Student where StdID = '00001'", false},
        {"deleted before the completion", "update KIV7_Student set DelMark = 1 where StdID = '00001'", true},
        {"purged before the completion", "delete from KIV7_Student where StdID = '00001'", true},
    };
    const QList<p6700::StagedRow> moved = {{"00001", "1", "1", "1", "甲", "1"}, {"00002", "1", "1", "2", "乙", "2"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sql("delete from KIV6700_tmp");
        sql("delete from KIV7_Student where StdID = '00001'");
        test::seed_student({.id = "00001", .grade = 1, .cls = 1, .seat = 1, .name = "甲"});
        db::Connection c;
        const auto listed = p6700::right_rows(c, 2, 1);
        ASSERT_TRUE(listed);
        if (k.after_save) {
            ASSERT_EQ(p6700::save_class(c, 2, 1, *listed, moved).text, p6700::kSaved);
        }
        sql(k.remove);
        const QByteArray before = test::database_bytes();
        const app::Ending e = k.after_save ? p6700::complete(c).ending : p6700::save_class(c, 2, 1, *listed, moved);
        EXPECT_TRUE(e.failed);
        EXPECT_EQ(e.text, gone);
        EXPECT_EQ(test::database_bytes(), before);
        // 乙, live, was not staged alone nor moved alone; the staging waits for the clerk.
        EXPECT_EQ(rows("select Grade, ClsID, SeatNo from KIV7_Student where StdID = '00002'"), (QList<QVariantList>{{1, 1, 2}}));
        EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{k.after_save ? 2 : 0}}));
    }
}

// The clerk sees the refusal in the warning box, on a save and on a completion.
TEST_F(Kiv6700, TheRefusalOfAStudentGoneNamesHerInItsBox) {
    auto* w = open();
    query("2", "1", "1", "1");
    move_right("甲");
    move_right("乙");
    sql("delete from KIV7_Student where StdID = '00001'");
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown().at(0).text,
              QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1-1-1 甲(學生 已刪除)"));
    EXPECT_EQ(dialogs::script::shown().at(0).icon, dialogs::Icon::Warning);
    EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{0}}));
    // The lists stay as the clerk left them.
    EXPECT_EQ(names(w->Dgrd_Stsitem), (QStringList{"甲", "乙"}));

    // She moves 甲 back and saves 乙; then 乙 is deleted before the completion.
    test::click_cell(w->Dgrd_Stsitem, 0, 0);
    test::click(w, "Cmd_delete");
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(dialogs::script::texts(), QStringList{"存 檔 成 功"});
    sql("update KIV7_Student set DelMark = 1 where StdID = '00002'");
    dialogs::script::clear_shown();
    QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown().at(0).text,
              QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1-1-2 乙(學生 已刪除)"));
    EXPECT_EQ(dialogs::script::shown().at(0).icon, dialogs::Icon::Warning);
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo, DelMark from KIV7_Student where StdID = '00002'"),
              (QList<QVariantList>{{1, 1, 2, 1}}));
    EXPECT_EQ(rows("select Stdid from KIV6700_tmp"), (QList<QVariantList>{{"00002"}}));
    EXPECT_TRUE(w->Cmd_confirm2->isEnabled());
}

// Another program re-grades 甲 keeping her class and seat (a re-class, a grid correction),
// between the listing and the save or after the save: the completion moves nobody, keeps
// the other program's grade and names her as listed, as it does a student moved elsewhere.
TEST_F(Kiv6700, TheCompletionRefusesAStudentReGradedOrMovedSinceSheWasListed) {
    const QString refused = QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:\n1-1-1 甲");
    const struct {
        const char* name;
        const char* other;  // what the other program does to 甲
        bool after_save;
        QVariantList kept;  // her grade, class and seat after the completion
    } cases[] = {
        {"re-graded after the save", "update KIV7_Student set Grade = 3 where StdID = '00001'", true, {3, 1, 1}},
        {"re-graded before the save", "update KIV7_Student set Grade = 3 where StdID = '00001'", false, {3, 1, 1}},
        {"moved after the save", "update KIV7_Student set ClsID = 2, SeatNo = 5 where StdID = '00001'", true, {1, 2, 5}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sql("delete from KIV6700_tmp");
        sql("update KIV7_Student set Grade = 1, ClsID = 1, SeatNo = 1 where StdID = '00001'");
        auto* w = open();
        query("2", "1", "1", "1");
        move_right("甲");
        if (!k.after_save) sql(k.other);
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        if (k.after_save) sql(k.other);
        dialogs::script::clear_shown();
        QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
        ASSERT_EQ(dialogs::script::shown().size(), 1);
        EXPECT_EQ(dialogs::script::shown().at(0).text, refused);
        EXPECT_EQ(dialogs::script::shown().at(0).icon, dialogs::Icon::Warning);
        EXPECT_EQ(rows("select Grade, ClsID, SeatNo from KIV7_Student where StdID = '00001'"), QList<QVariantList>{k.kept});
        EXPECT_EQ(rows("select count(*) from KIV6700_tmp"), (QList<QVariantList>{{1}}));
    }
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

// A fault of the database file met on the way ends a save or a completion whole: one
// box names it, the file is as it was, and no success is told.
TEST_F(Kiv6700, AFaultOfTheFileEndsASaveOrACompletionWhole) {
    // Enough students that either run outgrows a nearly full disk partway: 600 in 4-1
    // for the save, the whole grade for the completion.
    constexpr int kStudents = 2000;
    constexpr int kMoved = 600;
    constexpr int kSparePages = 1;
    {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 0; i < kStudents; ++i)
            ASSERT_TRUE(db::exec(c, "insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) values (?, 4, ?, ?, '學生')",
                                 {QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), i < kMoved ? 1 : 2, i + 1}));
        ASSERT_TRUE(t.commit());
    }
    auto* w = open();
    // The save: every student of 4-1 moved into 5-1 on the screen.
    query("5", "1", "4", "1");
    test::click(w, "Cmd_insert_all");
    ASSERT_EQ(w->Dgrd_Stsitem->grid()->data_rows(), kMoved);
    const auto pages = [&] { return rows("pragma page_count").value(0).value(0).toLongLong(); };
    const struct {
        const char* name;
        std::function<void()> prepare;  // before the fault
        Qt::Key key;
        QString done;
    } roads[] = {
        // No free pages left inside the file: a run that needs room must grow it.
        {"save",
         [&] {
             sql("delete from KIV6700_tmp");
             sql("vacuum");
         },
         Qt::Key_S, "存 檔 成 功"},
        // The students staged into 6-9 on seats that make their rows longer.
        {"completion",
         [&] {
             sql("delete from KIV6700_tmp");
             sql("update KIV7_Student set Grade = 4, ClsID = 1 + (substr(StdID, 2) >= ?), SeatNo = 1 + substr(StdID, 2) "
                 "where StdID like 'M%'",
                 {kMoved});
             sql("insert into KIV6700_tmp (Stdid, Grade, Clsid, Seatno) select StdID, 6, 9, 1000 + SeatNo from "
                 "KIV7_Student where Grade = 4");
             sql("vacuum");
         },
         Qt::Key_V, "完成編班"},
    };
    for (const auto& road : roads) {
        for (const test::Fault f : test::kFaults) {
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            road.prepare();
            const QByteArray before = test::database_bytes();
            dialogs::script::clear_shown();
            {
                test::FileFault fault(f, kSparePages);
                QTest::keyClick(w, road.key, Qt::AltModifier);
            }
            EXPECT_TRUE(test::one_box_names(f));
            EXPECT_EQ(test::database_bytes(), before);
            EXPECT_TRUE(w->Cmd_confirm2->isEnabled());
        }
        // With room on the disk the same run completes, having needed more than the spare pages.
        road.prepare();
        const qint64 start = pages();
        dialogs::script::clear_shown();
        QTest::keyClick(w, road.key, Qt::AltModifier);
        EXPECT_EQ(dialogs::script::texts(), QStringList{road.done});
        EXPECT_GT(pages(), start + kSparePages) << road.name;
    }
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
