// Program 1200's window driven as the office uses it: one student typed on
// the first tab, students found, corrected and deleted on the query tab.

#include "KIV1200F1.h"

#include "app/clock.h"
#include "app/ending.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

// Readable failures: texts and values as they are.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p1200::EditState;
using kiv::p1200::LoadedGrid;
using kiv::ui::CodeGrid;

namespace {

const QString kOffNo = QStringLiteral("0001236");
const QString kAcctNo = QStringLiteral("1234569");
const QString kGiroNo = QStringLiteral("30169529");
const QString kId = QStringLiteral("K204813578");

enum { kCheckGiro, kStrGrade, kClsID, kSeatNo, kStdName, kStdSex, kStdNo, kAcctName, kAcctID, kOffNoCol, kAcctNoCol, kStdID };

class Kiv1200 : public test::ProgramTest<KIV1200F1> {
protected:
    void SetUp() override {
        test::ProgramTest<KIV1200F1>::SetUp();
        test::seed_school();
        test::seed_status(1, QStringLiteral("原住民"));
        test::seed_status(2, QStringLiteral("低收入戶"));
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(8, 30)));
    }

    KIV1200F1* start() {
        open();
        w_->activateWindow();
        QApplication::processEvents();
        dialogs::script::clear_shown();
        return w_.get();
    }

    template <typename T = QLineEdit>
    T* f(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }

    // Empties a field, types into it and leaves it with Tab.
    void enter(QWidget* w, const QString& text) {
        test::focus(w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            test::key(e, Qt::Key_Delete);
            e->setCursorPosition(0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditText(QString());
        }
        test::type_keys(w, text);
        test::key(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void enter(const char* name, const QString& text) { enter(f<QWidget>(name), text); }

    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }

    // A transfer student by passbook, typed field by field.
    void type_student(const QString& grade, const QString& cls, const QString& seat, const QString& name) {
        if (grade.at(0).isDigit()) {
            enter("CBO_Grade", grade);
        } else {  // the kindergarten years are picked from the list
            w_->single_tab->CBO_Grade->setCurrentIndex(w_->single_tab->CBO_Grade->findText(grade));
            test::focus(w_->single_tab->CBO_Grade);
            test::key(w_->single_tab->CBO_Grade, Qt::Key_Tab);
        }
        enter("CBO_ClsID", cls);
        enter("Txt_SeatNo", seat);
        enter("Txt_StdName", name);
        enter("MSK_AcctID", kId);
        enter("Msk_OffNo", kOffNo);
        enter("Msk_AcctNo", kAcctNo);
    }

    int students() { return rows("select count(*) from KIV7_Student")[0][0].toInt(); }

    CodeGrid* grid() { return w_->query_tab->DGRD_student2; }
    void show_tab(int i) {
        w_->SST_Single->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // A query of the identifiers from "0" on: every student, no question.
    QStringList query_all() {
        show_tab(2);
        w_->query_tab->Txt_StdID1->setText("0");
        return press("Cmd_select");
    }
    // Opens the cell, empties it and leaves it with Tab.
    void empty_cell(int row, int column) {
        grid()->setFocus();
        grid()->set_current(row, column);
        grid()->edit(grid()->model()->index(row, column));
        QApplication::processEvents();
        auto* e = qobject_cast<QLineEdit*>(grid()->open_editor());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        test::grid_key(grid(), Qt::Key_Tab);
    }
};

TEST_F(Kiv1200, StartsWithItsListsAndWarnsOfWhatIsMissing) {
    sql("delete from KIV2_School");
    sql("delete from KIV3_Status");
    open();
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"無 身 分 別 資 料 ,\n請 到 1.5 各 項 身 分 別 減 免 設 定 增 加 身 分 別",
                           "查 無 學 校 基 本 資 料 不 能 新 增 資 料 存 檔,\n請 到 Kiv1100 學 校 基 本 設 定 去 新 增 資 料"}));
    EXPECT_EQ(w_->single_tab->CBO_Grade->itemText(0), "幼小");
    EXPECT_EQ(w_->single_tab->CBO_Grade->itemText(3), "1");
    EXPECT_EQ(w_->single_tab->CBO_Grade->count(), 15);
    EXPECT_EQ(w_->SST_Single->count(), 4);
    EXPECT_EQ(w_->SST_Single->tabText(2), "資料查詢及修改");
    EXPECT_TRUE(w_->Label7->isVisible());
}

TEST_F(Kiv1200, TheThreeAccountLayoutsAreStoredAsTheyShow) {
    start();
    // Counter only: holder and identity number go when the box is left.
    type_student("3", "2", "15", "陳小華");
    test::focus(w_->single_tab->Chk_Giro);
    QTest::keyClick(w_->single_tab->Chk_Giro, Qt::Key_Space);
    EXPECT_FALSE(w_->single_tab->Msk_OffNo->isEnabled());
    EXPECT_EQ(w_->single_tab->lbl_AcctName->palette().color(QPalette::WindowText), QColor(224, 224, 224));
    test::key(w_->single_tab->Chk_Giro, Qt::Key_Tab);
    EXPECT_EQ(w_->single_tab->Txt_AcctName->text(), "");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"新 增 成 功"});
    // A giro account: the passbook boxes close and go empty.
    type_student("幼中", "1", "4", "林小美");
    test::click(w_.get(), "OPT_Deposit_G");
    EXPECT_EQ(w_->single_tab->Msk_OffNo->displayText(), "______-_");
    EXPECT_EQ(w_->single_tab->lbl_GiroNo->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    enter("Msk_GiroNo", kGiroNo);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"新 增 成 功"});
    EXPECT_EQ(rows("select StdID, Grade, Giro, Check_Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo from KIV7_Student "
                   "order by StdID"),
              (QList<QVariantList>{{"40001", 3, 1, "V", "", "", "P", kOffNo, kAcctNo, ""},
                                   {"40002", 14, 0, " ", "林小美", kId, "G", "", "", kGiroNo}}));
    EXPECT_EQ(rows("select StdYr, StdMaxNum, StdYr1 from KIV2_School"), (QList<QVariantList>{{"4", "0002", "2"}}));
}

TEST_F(Kiv1200, LeavingTheUncheckedCounterBoxKeepsTheGiroAccount) {
    start();
    type_student("3", "2", "15", "陳小華");
    test::click(w_.get(), "OPT_Deposit_G");
    enter("Msk_GiroNo", kGiroNo);
    test::focus(w_->single_tab->Chk_Giro);
    test::focus(w_->single_tab->Txt_StdTel);
    EXPECT_TRUE(w_->single_tab->OPT_Deposit_G->isChecked());
    EXPECT_EQ(w_->single_tab->Msk_GiroNo->text(), "3016952-9");
}

TEST_F(Kiv1200, ASeatOnlyADeletedStudentHeldIsFreeALiveOneIsNot) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .deleted = true});
    test::seed_student({.id = "30002", .grade = 3, .cls = 2, .seat = 16});
    start();
    type_student("3", "2", "16", "陳小華");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"此 年 班 座 號 重 複, 不 能 新 增"});
    EXPECT_EQ(students(), 2);
    enter("Txt_SeatNo", "15");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"新 增 成 功"});
    EXPECT_EQ(students(), 3);
}

TEST_F(Kiv1200, SeatsAboveTwoHundredFiftyFiveAndGradesOutsideTheListAreRefused) {
    start();
    test::type(w_->single_tab->Txt_SeatNo, "999");
    EXPECT_EQ(w_->single_tab->Txt_SeatNo->text(), "99");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"不能超過255號"});
    EXPECT_EQ(w_->state().edit_state, EditState::Fields);
    type_student("16", "2", "15", "陳小華");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"年 級 輸 入 錯 誤"});
    EXPECT_EQ(students(), 0);
    // The kindergarten years typed as numbers: warned, then stored.
    enter("CBO_Grade", "13");
    EXPECT_EQ(press("Cmd_confirm"), (QStringList{"年 級 輸 入 錯 誤", "新 增 成 功"}));
    EXPECT_EQ(rows("select Grade from KIV7_Student"), (QList<QVariantList>{{13}}));
}

TEST_F(Kiv1200, AnIdentityNumberOfALiveStudentIsTold) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .more = {{"AcctID", kId}}});
    start();
    enter("MSK_AcctID", kId.toLower());
    EXPECT_EQ(dialogs::script::texts(), QStringList{"與  3- 2- 15 ,\r\r身分證編號重覆"});
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    enter("MSK_AcctID", "K20481357");
    EXPECT_EQ(dialogs::script::texts(), QStringList{"身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"});
    EXPECT_EQ(dialogs::script::shown().last().title, "資料錯誤");
    EXPECT_EQ(test::focused(), w_->single_tab->MSK_AcctID);
}

TEST_F(Kiv1200, AfterAQueryANewStudentNeedsTheClearFirst) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15});
    start();
    EXPECT_EQ(query_all(), QStringList{});
    show_tab(0);
    type_student("3", "2", "16", "陳小華");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"現 為 修 改 狀 態,請 先 清 除 資 料 再 新 增"});
    EXPECT_EQ(students(), 1);
    EXPECT_EQ(alt(Qt::Key_X), QStringList{});
    type_student("3", "2", "16", "陳小華");
    EXPECT_EQ(alt(Qt::Key_S), QStringList{"新 增 成 功"});
    EXPECT_EQ(students(), 2);
}

TEST_F(Kiv1200, ACorrectionNeedsItsClassAndWritesOnlyAChange) {
    test::seed_student({.id = "30001",
                        .grade = 3,
                        .cls = 2,
                        .seat = 15,
                        .more = {{"AcctName", "陳大文"}, {"AcctID", kId}, {"OffNo", kOffNo}, {"AcctNo", kAcctNo}}});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('30001', 2)");
    start();
    query_all();
    test::double_click_cell(grid(), 0, kStdName);
    ASSERT_EQ(w_->SST_Single->currentIndex(), 0);
    EXPECT_FALSE(w_->single_tab->CBO_Grade->isEnabled());
    EXPECT_EQ(w_->single_tab->Txt_StdName->text(), "王小明");
    EXPECT_EQ(w_->single_tab->Msk_AcctNo->text(), "123456-9");
    EXPECT_EQ(w_->single_tab->Lst_status->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(w_->state().edit_state, EditState::None);
    sql("update KIV7_Student set StdTel = 'x' where StdID = '30001'");  // someone else's change, not to be overwritten
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
    EXPECT_EQ(rows("select StdTel from KIV7_Student"), (QList<QVariantList>{{"x"}}));

    enter("Txt_StdAddr", "台北市和平東路一段1號");
    sql("delete from KIV11_Class");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"班 別 輸 入 錯 誤"});
    sql("insert into KIV11_Class (Grade, ClsID) values (3, 2)");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
    // Only the address was the clerk's change: the telephone another program stored stays.
    EXPECT_EQ(rows("select StdAddr, StdTel from KIV7_Student"), (QList<QVariantList>{{"台北市和平東路一段1號", "x"}}));
    EXPECT_EQ(rows("select StsID from KIV14_StuStas"), (QList<QVariantList>{{2}}));
    // The save is what the next one is written over: a second correction is no change since.
    enter("Txt_StdAddr", "台北市和平東路一段2號");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
    EXPECT_EQ(rows("select StdAddr, StdTel from KIV7_Student"), (QList<QVariantList>{{"台北市和平東路一段2號", "x"}}));
}

// A student the single entry loaded, corrected while another program writes the
// same student: a change of a field the save writes refuses it whole, naming her;
// a change of any other field, or of an identity the clerk left alone, stays.
TEST_F(Kiv1200, ASingleCorrectionWritesOnlyItsChangesOverWhatWasLoaded) {
    const QString refused = app::Ending::changed_since_listed({"3-2-15 王小明"}).text;
    // A ticked code gone is named beside her, as the list shows it.
    const QString code_gone = app::Ending::changed_since_listed({"3-2-15 王小明(身分別 1 原住民 已刪除)"}).text;
    const struct Road {
        const char* what;
        std::function<void(p1200::SingleTab*)> clerk;  // besides a new address
        QStringList meanwhile;
        QStringList shown;
        QList<QVariantList> stored;  // grade, class, seat, name, address
        QList<QVariantList> identities;
    } roads[] = {
        {"moved to another class with another identity",
         {},
         {"update KIV7_Student set Grade = 4, ClsID = 1, SeatNo = 3 where StdID = '30001'",
          "update KIV14_StuStas set StsID = 1 where StdID = '30001'"},
         {"修 改 成 功"},
         {{4, 1, 3, "王小明", "新地址"}},
         {{1}}},
        {"an identity added",
         {},
         {"insert into KIV14_StuStas (StdID, StsID) values ('30001', 1)"},
         {"修 改 成 功"},
         {{3, 2, 15, "王小明", "新地址"}},
         {{1}, {2}}},
        {"the same field",
         {},
         {"update KIV7_Student set StdAddr = '別的地址' where StdID = '30001'"},
         {refused},
         {{3, 2, 15, "王小明", "別的地址"}},
         {{2}}},
        {"deleted",
         {},
         {"update KIV7_Student set DelMark = 1 where StdID = '30001'"},
         {refused},
         {{3, 2, 15, "王小明", ""}},
         {{2}}},
        {"the identity the clerk unticks, removed already",
         [](p1200::SingleTab* t) { t->Lst_status->item(1)->setCheckState(Qt::Unchecked); },
         {"delete from KIV14_StuStas where StdID = '30001'"},
         {refused},
         {{3, 2, 15, "王小明", ""}},
         {}},
        {"the identity the clerk ticks, added already",
         [](p1200::SingleTab* t) { t->Lst_status->item(0)->setCheckState(Qt::Checked); },
         {"insert into KIV14_StuStas (StdID, StsID) values ('30001', 1)"},
         {refused},
         {{3, 2, 15, "王小明", ""}},
         {{1}, {2}}},
        {"the clerk's own identity change, nothing meanwhile",
         [](p1200::SingleTab* t) {
             t->Lst_status->item(0)->setCheckState(Qt::Checked);
             t->Lst_status->item(1)->setCheckState(Qt::Unchecked);
         },
         {},
         {"修 改 成 功"},
         {{3, 2, 15, "王小明", "新地址"}},
         {{1}}},
        // Last: the code stays deleted for the roads after it.
        {"the identity the clerk ticks, its code deleted",
         [](p1200::SingleTab* t) { t->Lst_status->item(0)->setCheckState(Qt::Checked); },
         {"delete from KIV3_Status where StsID = 1"},
         {code_gone},
         {{3, 2, 15, "王小明", ""}},
         {{2}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        sql("delete from KIV7_Student");
        sql("delete from KIV14_StuStas");
        test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .giro = true});
        sql("insert into KIV14_StuStas (StdID, StsID) values ('30001', 2)");
        start();
        query_all();
        test::double_click_cell(grid(), 0, kStdName);
        ASSERT_EQ(w_->SST_Single->currentIndex(), 0);
        enter("Txt_StdAddr", "新地址");
        if (road.clerk) road.clerk(w_->single_tab);
        for (const QString& statement : road.meanwhile) sql(statement);  // another program, between load and save
        const QByteArray before = test::database_bytes();
        EXPECT_EQ(press("Cmd_confirm"), road.shown);
        if (road.shown.first() == refused || road.shown.first() == code_gone) {
            EXPECT_EQ(test::database_bytes(), before);
        }
        EXPECT_EQ(rows("select Grade, ClsID, SeatNo, StdName, StdAddr from KIV7_Student"), road.stored);
        EXPECT_EQ(rows("select StsID from KIV14_StuStas order by 1"), road.identities);
    }
}

// The query grid's corrections, saved while another program writes the same student
// between the search and the save.
TEST_F(Kiv1200, AGridCorrectionWritesOnlyItsCellsOverWhatWasListed) {
    const QString refused = app::Ending::changed_since_listed({"3-2-15 王小明"}).text;
    const struct Road {
        const char* what;
        const char* meanwhile;
        QStringList shown;
        QList<QVariantList> stored;  // name, seat, telephone
    } roads[] = {
        {"the same field",
         "update KIV7_Student set StdName = '林美華', SeatNo = 7 where StdID = '30001'",
         {refused},
         {{"林美華", 7, ""}}},
        {"deleted", "update KIV7_Student set DelMark = 1 where StdID = '30001'", {refused}, {{"王小明", 15, ""}}},
        {"another field",
         "update KIV7_Student set SeatNo = 7, StdTel = 'x' where StdID = '30001'",
         {"存 檔 成 功"},
         {{"王小名", 7, "x"}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        sql("delete from KIV7_Student");
        test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .giro = true});
        start();
        query_all();
        test::type_cell(grid(), 0, kStdName, "王小名");
        test::grid_key(grid(), Qt::Key_Tab);
        sql(road.meanwhile);
        const QByteArray before = test::database_bytes();
        EXPECT_EQ(press("Cmd_confirm3"), road.shown);
        if (road.shown.first() == refused) {
            EXPECT_EQ(test::database_bytes(), before);
            EXPECT_EQ(w_->state().edit_state, EditState::Grid) << "the correction stays to be saved or cleared";
            EXPECT_EQ(grid()->grid()->text(0, kStdName), "王小名");
        }
        EXPECT_EQ(rows("select StdName, SeatNo, StdTel from KIV7_Student"), road.stored);
    }
    // A saved correction is what the next one is written over.
    test::type_cell(grid(), 0, kStdName, "王小華");
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(press("Cmd_confirm3"), QStringList{"存 檔 成 功"});
    EXPECT_EQ(rows("select StdName, SeatNo from KIV7_Student"), (QList<QVariantList>{{"王小華", 7}}));
}

// The holder the window fills from the name where none was stored, and the
// deposit kind it shows for none, are the window's own: another program's holder
// written meanwhile is kept beside the clerk's change, and the window then shows it.
TEST_F(Kiv1200, AHolderTheWindowFilledFromTheNameKeepsAnotherProgramsHolder) {
    const auto seed = [this] {
        sql("delete from KIV7_Student");
        test::seed_student({.id = "30001",
                            .grade = 3,
                            .cls = 2,
                            .seat = 15,
                            .more = {{"AcctID", kId}, {"OffNo", kOffNo}, {"AcctNo", kAcctNo}, {"Deposit", QVariant()}}});
        start();
        query_all();
    };
    {
        SCOPED_TRACE("the single entry");
        seed();
        test::double_click_cell(grid(), 0, kStdName);
        ASSERT_EQ(w_->SST_Single->currentIndex(), 0);
        enter("Txt_StdName", "王小明");  // left: the holder is filled from the name
        EXPECT_EQ(w_->single_tab->Txt_AcctName->text(), "王小明");
        sql("update KIV7_Student set AcctName = '陳大文' where StdID = '30001'");
        enter("Txt_StdAddr", "新地址");
        EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
        EXPECT_EQ(rows("select AcctName, Deposit, StdAddr from KIV7_Student"), (QList<QVariantList>{{"陳大文", "P", "新地址"}}));
        EXPECT_EQ(w_->single_tab->Txt_AcctName->text(), "陳大文");  // what is stored
        enter("Txt_StdTel", "02-1234");
        EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
        EXPECT_EQ(rows("select AcctName, StdTel from KIV7_Student"), (QList<QVariantList>{{"陳大文", "02-1234"}}));
    }
    {
        SCOPED_TRACE("the query grid");
        seed();
        test::type_cell(grid(), 0, kStdName, "王小名");
        test::grid_key(grid(), Qt::Key_Tab);
        EXPECT_EQ(grid()->grid()->text(0, kAcctName), "王小名");
        sql("update KIV7_Student set AcctName = '陳大文' where StdID = '30001'");
        EXPECT_EQ(press("Cmd_confirm3"), QStringList{"存 檔 成 功"});
        EXPECT_EQ(rows("select StdName, AcctName, Deposit from KIV7_Student"), (QList<QVariantList>{{"王小名", "陳大文", "P"}}));
        EXPECT_EQ(grid()->grid()->text(0, kAcctName), "陳大文");  // what is stored
    }
}

// Two single entries hold 3-2-15 王小明, whose 電話 and 學號 are Null. The first
// one's save stores its empty boxes over the Nulls; to the second those are the same
// empty boxes, so its 電話 is stored beside the first one's address.
TEST_F(Kiv1200, TwoSingleEntriesOnOneStudentBothSave) {
    test::seed_student(
        {.id = "30001",
         .grade = 3,
         .cls = 2,
         .seat = 15,
         .name = "王小明",
         .more = {{"AcctID", kId}, {"OffNo", kOffNo}, {"AcctNo", kAcctNo}, {"StdTel", QVariant()}, {"StdNo", QVariant()}}});
    const auto load = [this] {
        start();
        query_all();
        test::double_click_cell(grid(), 0, kStdName);
        ASSERT_EQ(w_->SST_Single->currentIndex(), 0);
    };
    load();
    std::unique_ptr<KIV1200F1> first = std::move(w_);
    load();
    std::swap(w_, first);
    w_->activateWindow();
    QApplication::processEvents();
    enter("Txt_StdAddr", "新地址");
    ASSERT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
    ASSERT_EQ(rows("select StdTel is null, StdNo is null from KIV7_Student"), (QList<QVariantList>{{0, 0}}));
    std::swap(w_, first);
    w_->activateWindow();
    QApplication::processEvents();
    enter("Txt_StdTel", "02-1234");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{"修 改 成 功"});
    EXPECT_EQ(rows("select StdAddr, StdTel, StdNo from KIV7_Student"), (QList<QVariantList>{{"新地址", "02-1234", ""}}));
}

TEST_F(Kiv1200, AStudentWhoseIdentitiesCannotBeReadIsNotLoadedForASave) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('30001', 2)");
    start();
    query_all();
    {
        test::HeldFile held(test::HeldFile::By::Exclusive);
        dialogs::script::clear_shown();
        test::double_click_cell(grid(), 0, kStdName);
        QApplication::processEvents();
        const QStringList shown = dialogs::script::texts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QStringLiteral("資料庫正由其他程式使用中"))) << shown.first().toStdString();
        EXPECT_EQ(w_->SST_Single->currentIndex(), 2);
        EXPECT_EQ(w_->single_tab->Txt_StdName->text(), "");
    }
    show_tab(0);
    enter("Txt_StdAddr", "台北市和平東路一段1號");
    press("Cmd_confirm");
    EXPECT_EQ(rows("select StsID from KIV14_StuStas where StdID = '30001'"), (QList<QVariantList>{{2}}));
    EXPECT_EQ(rows("select StdAddr from KIV7_Student"), (QList<QVariantList>{{""}}));
}

// A read the file refuses is told once, as the file's fault: never as no school, no
// class or no other holder, and nothing goes on from it.
TEST_F(Kiv1200, AReadTheFileRefusesIsToldOnceAndNothingGoesOn) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .more = {{"AcctID", kId}}});
    const struct Case {
        const char* what;
        std::function<void()> prepare;  // before the file is held
        std::function<void()> act;      // while another program holds it
    } cases[] = {
        {"the identifier of a new student",
         [&] {
             start();
             type_student("3", "2", "16", "陳小華");
         },
         [&] { press("Cmd_confirm"); }},
        {"the class of a loaded student",
         [&] {
             start();
             query_all();
             test::double_click_cell(grid(), 0, kStdName);
             enter("Txt_StdAddr", "台北市和平東路一段1號");
         },
         [&] { press("Cmd_confirm"); }},
        {"the other holders of an identity number", [&] { start(); }, [&] { enter("MSK_AcctID", kId); }},
        {"the identities and the school at the start", [] {}, [&] { open(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const QByteArray before = test::database_bytes();
        QStringList shown;
        {
            test::HeldFile held(test::HeldFile::By::Exclusive);
            dialogs::script::clear_shown();
            c.act();
            shown = dialogs::script::texts();
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.first().contains(QStringLiteral("資料庫正由其他程式使用中"))) << shown.first().toStdString();
        EXPECT_EQ(test::database_bytes(), before);
    }
    EXPECT_EQ(students(), 1);
}

TEST_F(Kiv1200, TheSingleDeleteMarksTheLoadedStudentOnly) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('30001', 2)");
    start();
    EXPECT_EQ(press("Cmd_delete"), QStringList{"請先查詢資料再刪除"});
    query_all();
    show_tab(0);
    EXPECT_EQ(press("Cmd_delete"), QStringList{"請先查詢資料再刪除"}) << "no student loaded";
    show_tab(2);
    test::double_click_cell(grid(), 0, kStdName);
    // Deleted by another program since she was loaded: nothing is deleted here, and no success is told.
    sql("update KIV7_Student set DelMark = 1 where StdID = '30001'");
    EXPECT_EQ(press("Cmd_delete"), QStringList{app::Ending::changed_since_listed({"3-2-15 王小明"}).text});
    sql("update KIV7_Student set DelMark = 0 where StdID = '30001'");
    EXPECT_EQ(press("Cmd_delete"), QStringList{"刪 除 成 功"});
    EXPECT_EQ(rows("select DelMark from KIV7_Student"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(rows("select count(*) from KIV14_StuStas")[0][0].toInt(), 0);
    EXPECT_EQ(w_->single_tab->Txt_StdName->text(), "");
}

TEST_F(Kiv1200, AQueryCountsItsRowsAndRefreshesTheDerivedColumns) {
    for (int i = 1; i <= 25; ++i)
        test::seed_student(
            {.id = QString("3%1").arg(i, 4, 10, QLatin1Char('0')), .grade = i == 1 ? 14 : 3, .seat = i, .giro = i == 2});
    sql("update KIV7_Student set Check_Giro = null, Str_Grade = null");
    start();
    show_tab(2);
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_select"), QStringList{"你 要 查 詢 全 校 資 料 嗎?"});
    EXPECT_EQ(grid()->grid()->data_rows(), 0);
    dialogs::script::queue(Answer::Yes);
    press("Cmd_select");
    EXPECT_EQ(w_->query_tab->Label3->text(), "總共  25 筆");
    EXPECT_EQ(grid()->model()->columnCount() - 6, 12);
    EXPECT_EQ(grid()->grid()->text(24, kStrGrade), "幼中");
    EXPECT_EQ(rows("select Check_Giro, Str_Grade from KIV7_Student where StdID in ('30001','30002') order by StdID"),
              (QList<QVariantList>{{"", "幼中"}, {"V", "3"}}));
    w_->query_tab->CBO_SeatNo3->setEditText("5");
    w_->query_tab->CBO_SeatNo4->setEditText("3");
    EXPECT_EQ(press("Cmd_select"), QStringList{"查 無 資 料"});
    EXPECT_EQ(w_->state().loaded_grid, LoadedGrid::None);
}

TEST_F(Kiv1200, DoubleClicksToggleTheCounterMarkOrAskForTheSaveFirst) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15, .giro = true});
    start();
    show_tab(2);
    test::double_click_cell(grid(), 0, 0);
    query_all();
    test::double_click_cell(grid(), 0, kCheckGiro);
    EXPECT_EQ(grid()->grid()->text(0, kCheckGiro), "");
    EXPECT_EQ(w_->state().edit_state, EditState::Grid);
    dialogs::script::clear_shown();
    test::double_click_cell(grid(), 0, kStdName);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"請 先 確 認"});
    EXPECT_EQ(w_->SST_Single->currentIndex(), 2);
}

// The rules of the query grid's cells, one case per row of the table.
TEST_F(Kiv1200, GridCellsFollowTheirRules) {
    test::seed_student({.id = "30001",
                        .grade = 3,
                        .cls = 1,
                        .seat = 1,
                        .more = {{"AcctName", "陳大文"}, {"AcctID", kId}, {"OffNo", kOffNo}, {"AcctNo", kAcctNo}}});
    test::seed_student({.id = "30002", .grade = 3, .cls = 1, .seat = 2, .giro = true});
    test::seed_student({.id = "30003",
                        .grade = 3,
                        .cls = 1,
                        .seat = 3,
                        .more = {{"AcctName", "林大同"}, {"AcctID", kId}, {"Deposit", "G"}, {"GiroNo", kGiroNo}}});
    struct Case {
        const char* what;
        int row, column;
        QString typed;  // "" empties the cell
        QString cell;   // what the cell holds afterwards
        QStringList said;
        int grade = 0;  // the row's Grade afterwards, when set
    };
    const QList<Case> cases = {
        {"sex 1", 0, kStdSex, "1", "男", {}},
        {"sex 2", 0, kStdSex, "2", "女", {}},
        // Refused as a wrong post-office number is: the sex read stays.
        {"sex 3", 0, kStdSex, "3", "男", {"性 別 輸 入 錯 誤"}},
        {"kindergarten grade", 0, kStrGrade, "幼中", "幼中", {}, 14},
        {"grade with a leading zero", 0, kStrGrade, "03", "3", {}, 3},
        {"grade 16", 0, kStrGrade, "16", "", {"年級輸入錯誤"}, 3},
        {"counter row holder", 1, kAcctName, "李四", "", {}},
        {"counter row post office", 1, kOffNoCol, "1234569", "", {}},
        {"giro row post office", 2, kOffNoCol, "1234569", "", {}},
        {"giro row account", 2, kAcctNoCol, "1234569", "", {}},
        {"giro row holder", 2, kAcctName, "林", "林", {}},
        {"emptied account number", 0, kAcctNoCol, "", "", {"帳 號 必 須 輸 入"}},
        {"wrong post-office check digit", 0, kOffNoCol, "1234560", kOffNo, {"局 號 錯 誤"}},
        {"letters and an eighth digit", 0, kOffNoCol, "A12345699", "1234569", {}},
        {"name cut at twelve bytes", 0, kStdName, "一二三四五六七", "一二三四五六", {}},
        {"keypad point", 0, kStdNo, "", "", {}},
    };
    start();
    for (const Case& c : cases) {
        query_all();
        dialogs::script::clear_shown();
        if (QString(c.what) == "keypad point") {
            grid()->setFocus();
            grid()->set_current(0, kStdNo);
            test::type_cell(grid(), 0, kStdNo, "12");
            QTest::keyClick(grid()->open_editor(), Qt::Key_Period, Qt::KeypadModifier);
            test::grid_key(grid(), Qt::Key_Tab);
            EXPECT_EQ(grid()->grid()->text(0, kStdNo), "12") << c.what;
            continue;
        }
        if (c.typed.isEmpty()) {
            empty_cell(c.row, c.column);
        } else {
            test::type_cell(grid(), c.row, c.column, c.typed);
            test::grid_key(grid(), Qt::Key_Tab);
        }
        EXPECT_EQ(grid()->grid()->text(c.row, c.column), c.cell) << c.what;
        EXPECT_EQ(dialogs::script::texts(), c.said) << c.what;
        if (c.grade) {
            EXPECT_EQ(grid()->grid()->value(c.row, "Grade").toInt(), c.grade) << c.what;
        }
    }
}

TEST_F(Kiv1200, TheIdentityCellAsksAndTellsOtherHolders) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 1, .seat = 1, .more = {{"AcctName", "陳大文"}, {"AcctID", kId}}});
    test::seed_student({.id = "30002", .grade = 4, .cls = 2, .seat = 5, .more = {{"AcctName", "林"}, {"AcctID", "A123456789"}}});
    start();
    query_all();
    dialogs::script::clear_shown();
    test::type_cell(grid(), 1, kAcctID, kId);
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(dialogs::script::texts(), QStringList{" 3- 1- 1 ,\r\r身分證編號重覆"});
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    test::type_cell(grid(), 1, kAcctID, "K20481357");
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"});
    auto* e = qobject_cast<QLineEdit*>(grid()->open_editor());
    ASSERT_NE(e, nullptr) << "the cursor is back in the cell";
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(grid()->current_column(), kAcctID);
}

TEST_F(Kiv1200, ConfirmChecksAccountsThenSavesAllRowsOrNone) {
    test::seed_student({.id = "30001",
                        .grade = 3,
                        .cls = 1,
                        .seat = 1,
                        .more = {{"AcctName", "陳"}, {"AcctID", kId}, {"Deposit", ""}, {"OffNo", kOffNo}, {"AcctNo", kAcctNo}}});
    test::seed_student(
        {.id = "30002", .grade = 3, .cls = 1, .seat = 2, .more = {{"AcctName", "林"}, {"AcctID", kId}, {"Deposit", ""}}});
    start();
    show_tab(2);
    EXPECT_EQ(press("Cmd_confirm3"), QStringList{"請 先 查 出 再 確 認"});
    query_all();
    EXPECT_EQ(press("Cmd_confirm3"), QStringList{"立帳局號必須輸入"});
    EXPECT_EQ(grid()->current_row(), 1);
    EXPECT_EQ(grid()->current_column(), kOffNoCol);
    test::type_cell(grid(), 1, kOffNoCol, kOffNo);
    test::grid_key(grid(), Qt::Key_Tab);
    test::type_cell(grid(), 1, kAcctNoCol, kAcctNo);
    test::grid_key(grid(), Qt::Key_Tab);
    test::type_cell(grid(), 0, kStdName, "甲");
    test::grid_key(grid(), Qt::Key_Tab);
    // The second changed row is refused by the database: the first stays as it was.
    sql("create trigger refuse before update on KIV7_Student when new.StdID = '30002' begin select raise(abort, 'refused'); end");
    const QStringList said = press("Cmd_confirm3");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("錯誤:")) << said[0].toStdString();
    EXPECT_EQ(w_->state().edit_state, EditState::Grid);
    EXPECT_EQ(rows("select StdName, Deposit from KIV7_Student where StdID = '30001'"), (QList<QVariantList>{{"王小明", ""}}));
    sql("drop trigger refuse");
    // The seat of the first now given to the second too: saved, then the warning.
    test::type_cell(grid(), 1, kSeatNo, "1");
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(press("Cmd_confirm3"), (QStringList{"存 檔 成 功", " 3年 1班 1號重複"}));
    EXPECT_EQ(w_->state().edit_state, EditState::None);
    EXPECT_EQ(rows("select StdID, StdName, Deposit, OffNo, AcctNo, SeatNo from KIV7_Student order by StdID"),
              (QList<QVariantList>{{"30001", "甲", "P", kOffNo, kAcctNo, 1}, {"30002", "王小明", "P", kOffNo, kAcctNo, 1}}));
}

TEST_F(Kiv1200, QueryDeletesMarkWithACollectionAndRemoveWithout) {
    for (int i = 1; i <= 3; ++i) test::seed_student({.id = QString("3000%1").arg(i), .seat = i});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('30001', 1), ('30002', 1), ('30003', 1)");
    start();
    show_tab(2);
    EXPECT_EQ(press("Cmd_delete4"), QStringList{"請 先 查 尋 資 料 , 再 刪 除"});
    query_all();
    EXPECT_EQ(press("Cmd_delete4"), QStringList{"請 先 查 尋 資 料 , 再 刪 除"}) << "no row chosen";
    test::click_cell(grid(), 0, kStdName);
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_delete4"), QStringList{"請 確 定 要 刪 除 此 筆 資 料 嗎?"});
    EXPECT_EQ(students(), 3);
    test::click_cell(grid(), 0, kStdName);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete4"), (QStringList{"請 確 定 要 刪 除 此 筆 資 料 嗎?", "刪 除 成 功"}));
    EXPECT_EQ(rows("select StdID from KIV7_Student order by 1"), (QList<QVariantList>{{"30002"}, {"30003"}}));
    EXPECT_EQ(w_->query_tab->Label3->text(), "總共  2 筆");
    // One collection of any date: a deletion marks the student and its identities go.
    sql("insert into KIV10_Agency (TranDay, GrpID) values ('2024-09-01', 1)");
    test::click_cell(grid(), 0, kStdName);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete4"), (QStringList{"請 確 定 要 刪 除 此 筆 資 料 嗎?", "刪 除 成 功"}));
    EXPECT_EQ(rows("select StdID, DelMark from KIV7_Student order by 1"), (QList<QVariantList>{{"30002", 1}, {"30003", 0}}));
    EXPECT_EQ(rows("select StdID from KIV14_StuStas"), (QList<QVariantList>{{"30003"}}));
    EXPECT_EQ(w_->query_tab->Label3->text(), "總共  1 筆");
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(alt(Qt::Key_A), (QStringList{"請 確 定 要 刪 除 全 部 資 料 嗎?", "刪 除 成 功"}));
    EXPECT_EQ(rows("select StdID, DelMark from KIV7_Student order by 1"), (QList<QVariantList>{{"30002", 1}, {"30003", 1}}));
    EXPECT_EQ(rows("select count(*) from KIV14_StuStas")[0][0].toInt(), 0);
    EXPECT_EQ(press("Cmd_delete3"), QStringList{}) << "no rows left: nothing asked";
    EXPECT_EQ(w_->query_tab->Label3->text(), "總共  0 筆");
}

TEST_F(Kiv1200, TabsHoldUnsavedChangesAndAltKeysFollowTheTab) {
    test::seed_student({.id = "30001", .grade = 3, .cls = 1, .seat = 1, .giro = true});
    start();
    EXPECT_EQ(w_->state().edit_state, EditState::None);
    EXPECT_EQ(alt(Qt::Key_Q), QStringList{});
    EXPECT_EQ(alt(Qt::Key_A), QStringList{});
    test::type(w_->single_tab->Txt_StdName, "a");
    EXPECT_EQ(w_->single_tab->Txt_StdName->text(), "A");
    dialogs::script::clear_shown();
    show_tab(1);
    EXPECT_EQ(w_->SST_Single->currentIndex(), 0);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾, 或 按 清 除 取 消 修 改"});
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_exit"), QStringList{"資 料 已 修 改 未 存 檔 , 你 要 離 開 嗎?"});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    alt(Qt::Key_X);
    show_tab(1);
    EXPECT_EQ(w_->SST_Single->currentIndex(), 1);
    // The hidden clear of the batch tab still answers Alt+X.
    w_->clear_Text();
    query_all();
    EXPECT_EQ(alt(Qt::Key_S), QStringList{"存 檔 成 功"});
    test::type_cell(grid(), 0, kStdName, "甲");
    test::grid_key(grid(), Qt::Key_Tab);
    dialogs::script::clear_shown();
    show_tab(3);
    EXPECT_EQ(w_->SST_Single->currentIndex(), 2);
    EXPECT_EQ(dialogs::script::texts(), QStringList{"資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾"});
    alt(Qt::Key_X);
    show_tab(1);
    test::focus(w_->batch_tab->Cmd_exit2);
    w_->single_tab->Txt_StdName->setText("x");  // a change on tab 0, cleared by Alt+X from the batch tab
    EXPECT_EQ(w_->state().edit_state, EditState::Fields);
    alt(Qt::Key_X);
    EXPECT_EQ(w_->state().edit_state, EditState::None);
    EXPECT_EQ(press("Cmd_exit2"), QStringList{});
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().last().program.endsWith("Kiv0000P1", Qt::CaseInsensitive));
}

// How many of `n` new students of grade 3 class 5, from 40017 on, the file takes on a
// disk with no page to spare: the rest need a new page.
int fitting(int n) {
    test::FileFault full(test::Fault::DiskFull, 0);
    db::Connection c;
    db::Transaction t(c);  // never committed
    for (int i = 0; i < n; ++i)
        if (!db::exec(c,
                      "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, "
                      "OffNo, AcctNo, Check_Giro, Deposit) VALUES (?, 3, 5, ?, '丙', '男', '', 0, '丙', ?, ?, ?, ' ', 'P')",
                      {QString::number(40017 + i), 2 + i, kId, kOffNo, kAcctNo}))
            return i;
    return n;
}

// A fault of the file met by a save of several rows stops it whole: one box names the
// fault, nothing is stored and no success is told. Rows changed in place or removed need
// no new page, so a nearly full disk lets those saves through whole; the new students of
// the class batch need one and meet the full disk partway.
TEST_F(Kiv1200, AFaultOfTheFileStopsASaveOfSeveralRowsWhole) {
    constexpr int kNew = 4;
    sql("update KIV2_School set StdYr = '4', StdMaxNum = '0016', StdYr1 = '2'");
    test::seed_student({.id = "30001", .grade = 3, .cls = 1, .seat = 1, .giro = true});
    test::seed_student({.id = "30002", .grade = 3, .cls = 1, .seat = 2, .giro = true});
    test::seed_student({.id = "40001", .grade = 3, .cls = 5, .seat = 1, .name = "甲", .giro = true});
    // Students of another class until the batch's students no longer fit whole.
    const QString address(80, QChar(u'路'));
    for (int i = 0; fitting(kNew) == kNew || fitting(kNew) == 0; ++i) {
        ASSERT_LT(i, 500);
        test::seed_student({.id = QString::number(90000 + i),
                            .grade = 9,
                            .cls = 9,
                            .seat = i + 1,
                            .giro = true,
                            .more = {{"StdAddr", address}}});
    }

    // The class batch: grade 3 class 5 loaded, kNew students typed.
    const auto batch = [this] {
        start();
        show_tab(1);
        p1200::BatchTab* b = w_->batch_tab;
        b->CBO_Grade2->setEditText("3");
        b->CBO_ClsID2->setEditText("5");
        ASSERT_EQ(press("Cmd_search"), QStringList{});
        CodeGrid* g = b->DGrd_Student;
        g->setFocus();
        g->set_current(0, p1200::bAcctNo);
        test::grid_key(g, Qt::Key_Return);  // appends the first new row
        for (int r = 1; r <= kNew; ++r) {
            for (const auto& [column, text] : {std::pair{p1200::bStdName, QString("丙")},
                                               {p1200::bStdSex, QString("1")},
                                               {p1200::bAcctID, kId},
                                               {p1200::bOffNo, kOffNo}}) {
                test::type_cell(g, r, column, text);
                test::grid_key(g, Qt::Key_Tab);
            }
            test::type_cell(g, r, p1200::bAcctNo, kAcctNo);
            test::grid_key(g, Qt::Key_Return);
        }
    };
    // The query tab with every student; the two of class 1 renamed.
    const auto corrections = [this] {
        start();
        query_all();
        for (int r : {0, 1}) {
            test::type_cell(grid(), r, kStdName, "陳美玲");
            test::grid_key(grid(), Qt::Key_Tab);
        }
    };
    const auto every_student = [this] {
        start();
        query_all();
        dialogs::script::queue(Answer::Yes);
    };
    const struct Road {
        const char* name;
        std::function<void()> prepare;
        const char* button;
        QString done;      // the success box
        bool fits = true;  // the save needs no new page
    } roads[] = {
        {"class batch", batch, "Cmd_confirm2", "新 增 成 功", false},
        {"query corrections", corrections, "Cmd_confirm3", "存 檔 成 功"},
        {"query deletion", every_student, "Cmd_delete3", "刪 除 成 功"},
    };
    const struct {
        test::Fault fault;
        QString shown;
    } faults[] = {
        {test::Fault::ReadOnly, "錯誤:資料庫檔案唯讀,無法寫入(8)"},
        {test::Fault::Held, "錯誤:資料庫正由其他程式使用中,請稍後再試(5)"},
        {test::Fault::DiskFull, "錯誤:磁碟空間已滿,資料無法寫入(13)"},
    };
    for (const Road& road : roads) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f.fault));
            road.prepare();
            const QByteArray before = test::database_bytes();
            QStringList shown;
            {
                test::FileFault fault(f.fault, 0);
                shown = press(road.button);
            }
            shown.removeAll("請 確 定 要 刪 除 全 部 資 料 嗎?");
            if (f.fault == test::Fault::DiskFull && road.fits) {
                EXPECT_EQ(shown, QStringList{road.done});
                EXPECT_NE(test::database_bytes(), before);
            } else {
                EXPECT_EQ(shown, QStringList{f.shown});
                EXPECT_EQ(test::database_bytes(), before);
            }
        }
    }
    EXPECT_EQ(rows("select count(*) from KIV7_Student where DelMark = 0")[0][0].toInt(), 0);
}

// A query reads: on a file that cannot be written it lists all the same. Derived columns a
// student already holds write nothing; ones still to store are shown, and only their store's
// fault is told after the listing, nothing written.
TEST_F(Kiv1200, AQueryListsOnAFileThatCannotBeWritten) {
    const struct {
        test::Fault fault;
        QString told;
    } faults[] = {
        {test::Fault::ReadOnly, "錯誤:資料庫檔案唯讀,無法寫入(8)"},
        {test::Fault::Held, "錯誤:資料庫正由其他程式使用中,請稍後再試(5)"},
    };
    for (const auto& f : faults)
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(std::string(test::fault_name(f.fault)) + (stored ? ", derived columns stored" : ", still to store"));
            sql("delete from KIV7_Student");
            test::seed_student({.id = "30001", .grade = 3, .cls = 1, .seat = 1, .giro = true});
            test::seed_student({.id = "30002", .grade = 3, .cls = 1, .seat = 2});
            sql(stored ? "update KIV7_Student set Check_Giro = case Giro when 0 then '' else 'V' end, Str_Grade = '3'"
                       : "update KIV7_Student set Check_Giro = null, Str_Grade = null");
            start();
            const QByteArray before = test::database_bytes();
            QStringList shown;
            {
                test::FileFault fault(f.fault, 0);
                shown = query_all();
            }
            EXPECT_EQ(shown, stored ? QStringList{} : QStringList{f.told});
            ASSERT_EQ(grid()->grid()->data_rows(), 2);
            EXPECT_EQ(grid()->grid()->text(0, kCheckGiro), "V");
            EXPECT_EQ(grid()->grid()->text(1, kCheckGiro), "");
            EXPECT_EQ(grid()->grid()->text(1, kStrGrade), "3");
            EXPECT_EQ(test::database_bytes(), before);
            // Free again, the next query stores what was still to store.
            EXPECT_EQ(query_all(), QStringList{});
            EXPECT_EQ(rows("select Check_Giro, Str_Grade from KIV7_Student order by StdID"),
                      (QList<QVariantList>{{"V", "3"}, {"", "3"}}));
        }
}

}  // namespace

// Tab into 存款別 lands on the checked kind, wherever the focus was last in the
// group, and the next Tab leaves the group for the account the kind takes.
TEST_F(Kiv1200, TabIntoTheDepositKindLandsOnTheCheckedOne) {
    start();
    type_student("3", "2", "15", "陳小華");
    test::click(w_.get(), "OPT_Deposit_G");
    auto* s = w_->single_tab;
    test::focus(s->OPT_Deposit_P);  // the focus was last on the other kind
    ASSERT_TRUE(s->OPT_Deposit_G->isChecked());
    test::focus(s->MSK_AcctID);
    test::key(s->MSK_AcctID, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->OPT_Deposit_G);
    test::key(s->OPT_Deposit_G, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->Msk_GiroNo);
    test::key(s->Msk_GiroNo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), s->OPT_Deposit_G);
    EXPECT_TRUE(s->OPT_Deposit_G->isChecked());
}

namespace {

// Keys pressed on the single-entry tab right after Alt+X, while its identity list
// is being loaded again (the list lets pending events run after each entry).
void post_key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

}  // namespace

// What the clear empties or puts in (the names, the identity list's entries) and the
// names the grade and class lists show are no edit of the clerk's: the next Ctrl+Tab
// goes through, even when it is pressed while the clear still loads the list. A key
// the clerk types meanwhile stays an edit.
TEST_F(Kiv1200, AClearLeavesNothingEditedThoughKeysComeWhileItLoads) {
    for (int i = 3; i <= 40; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
    sql("update KIV15_Grade set Grade_name = '三年級' where Grade = 3");
    sql("insert into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 2, '忠班')");
    test::seed_student({.id = "30001", .grade = 3, .cls = 2, .seat = 15});
    start();
    struct Case {
        const char* what;
        std::function<void()> before;  // on the single-entry tab, before Alt+X
        bool typed;                    // a letter typed into the name while the list loads
    };
    const QList<Case> cases = {
        {"nothing typed", [] {}, false},
        {"the grade's and class's names shown",
         [this] {
             enter("CBO_Grade", "3");
             enter("CBO_ClsID", "2");
             ASSERT_EQ(w_->single_tab->Txt_Clsid_name->text(), "忠班");
         },
         false},
        {"a student loaded from the query grid",
         [this] {
             query_all();
             test::double_click_cell(grid(), 0, kStdName);
             ASSERT_EQ(w_->single_tab->Txt_StdName->text(), "王小明");
         },
         false},
        {"a letter typed while the list loads", [] {}, true},
    };
    for (const Case& c : cases) {
        show_tab(0);
        w_->clear_Text();
        test::focus(w_->single_tab->Txt_StdName);
        c.before();
        ASSERT_EQ(w_->SST_Single->currentIndex(), 0) << c.what;
        QWidget* at = QApplication::focusWidget();
        if (c.typed) post_key(w_->single_tab->Txt_StdName, Qt::Key_A, Qt::NoModifier, "a");
        post_key(at, Qt::Key_Tab, Qt::ControlModifier);
        const QStringList shown = alt(Qt::Key_X);
        EXPECT_EQ(w_->state().edit_state, c.typed ? EditState::Fields : EditState::None) << c.what;
        if (c.typed) {
            EXPECT_EQ(w_->single_tab->Txt_StdName->text(), "A") << c.what;
            EXPECT_EQ(w_->SST_Single->currentIndex(), 0) << c.what;
            EXPECT_EQ(shown, QStringList{"資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾, 或 按 清 除 取 消 修 改"}) << c.what;
        } else {
            EXPECT_EQ(w_->single_tab->Txt_Clsid_name->text(), "") << c.what;
            EXPECT_EQ(w_->SST_Single->currentIndex(), 1) << c.what;
            EXPECT_EQ(shown, QStringList{}) << c.what;
        }
    }
}

// Walking the single-entry tab changes nothing: Tab and Shift+Tab round its whole ring
// (the empty fields, the counter box and the deposit kind left as they were) leave it
// unchanged after every step, and Ctrl+Tab then turns the tab without a box.
TEST_F(Kiv1200, WalkingTheEmptySingleEntryLeavesItUnchanged) {
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        start();
        auto* s = w_->single_tab;
        test::focus(s->CBO_Grade);
        QStringList changed_after;
        for (int i = 0; i < 21; ++i) {
            QWidget* from = QApplication::focusWidget();
            test::key(from, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QApplication::processEvents();
            if (w_->state().edit_state != EditState::None && changed_after.isEmpty()) changed_after << from->objectName();
        }
        EXPECT_EQ(QApplication::focusWidget(), s->CBO_Grade);
        EXPECT_EQ(changed_after, QStringList{});
        EXPECT_EQ(dialogs::script::texts(), QStringList{});
        test::key(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w_->SST_Single->currentIndex(), 1);
        EXPECT_EQ(dialogs::script::texts(), QStringList{});
    }
}

// The tab's ring leaves the tab bar out both ways: Tab from 離開 E comes round to the
// grade, and Shift+Tab from the grade goes back to 離開 E.
TEST_F(Kiv1200, TheSingleEntryRingIsTheSameBothWays) {
    start();
    auto* s = w_->single_tab;
    test::focus(s->Cmd_exit);
    test::key(s->Cmd_exit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->CBO_Grade);
    test::key(s->CBO_Grade, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), s->Cmd_exit);
}
