// A clerk's morning with new students: three typed one by one, their class
// found and one account number corrected in the grid, an address corrected,
// one student deleted; all through program 1200's window.

#include "KIV1200F1.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "support/grid.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace kiv;

namespace {

const QString kId = QStringLiteral("K204813578");
const QString kId2 = QStringLiteral("S270369156");
const QString kOffNo = QStringLiteral("0001236");
const QString kAcctNo = QStringLiteral("1234569");
const QString kNewAcctNo = QStringLiteral("7052807");
const QString kGiroNo = QStringLiteral("30169529");

class StudentMorning : public test::Scenario {
protected:
    StudentMorning() {
        test::seed_school();
        test::seed_status(1, QStringLiteral("原住民"));
        test::seed_status(2, QStringLiteral("低收入戶"));
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(8, 30)));
    }

    // Grade from the list, class typed, and the names the office gives them.
    void seat(const QString& grade, const QString& cls, const QString& seat_no) {
        pick("CBO_Grade", grade);
        test::focus(f("CBO_Grade"));
        test::key(f("CBO_Grade"), Qt::Key_Tab);
        auto* c = f<QComboBox>("CBO_ClsID");
        test::focus(c);
        c->setEditText(QString());
        test::type_keys(c, cls);
        test::key(c, Qt::Key_Tab);
        enter("Txt_SeatNo", seat_no);
    }
    void tick(int entry) {
        auto* list = f<QListWidget>("Lst_status");
        list->item(entry)->setCheckState(Qt::Checked);
    }
    ui::CodeGrid* grid() { return f<ui::CodeGrid>("DGRD_student2"); }
};

TEST_F(StudentMorning, NewStudentsAreTypedFoundCorrectedAndOneDeleted) {
    open<KIV1200F1>();
    dialogs::script::clear_shown();

    // A transfer student by passbook; the office names the grade and the class on the way.
    seat("3", "2", "1");
    enter("Txt_Grade_name", QStringLiteral("三年級"));
    enter("Txt_StdName", QStringLiteral("陳小華"));
    pick("CBO_StdSex", QStringLiteral("女"));
    enter("Txt_StdNo", QStringLiteral("113001"));
    EXPECT_EQ(f<QLineEdit>("Txt_AcctName")->text(), QStringLiteral("陳小華"));
    enter("Txt_AcctName", QStringLiteral("陳大文"));
    enter("MSK_AcctID", kId);
    enter("Msk_OffNo", kOffNo);
    enter("Msk_AcctNo", kAcctNo);
    enter("Txt_StdTel", QStringLiteral("02-2345-6789"));
    f<QLineEdit>("Txt_Clsid_name")->setText(QStringLiteral("忠班"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("新 增 成 功")});

    // A giro student in the same class: the names come back by themselves.
    seat("3", "2", "2");
    EXPECT_EQ(f<QLineEdit>("Txt_Grade_name")->text(), QStringLiteral("三年級"));
    EXPECT_EQ(f<QLineEdit>("Txt_Clsid_name")->text(), QStringLiteral("忠班"));
    enter("Txt_StdName", QStringLiteral("林小美"));
    enter("MSK_AcctID", kId2);
    test::click(window.get(), QStringLiteral("OPT_Deposit_G"));
    enter("Msk_GiroNo", kGiroNo);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("新 增 成 功")});

    // A counter-only student with two identities.
    seat("3", "2", "3");
    enter("Txt_StdName", QStringLiteral("王大明"));
    test::click(window.get(), QStringLiteral("Chk_Giro"));
    tick(0);
    tick(1);
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("新 增 成 功")});

    // The class found on the query tab; the passbook number of the first corrected in the grid.
    show_tab(2);
    pick("CBO_Grade3", QStringLiteral("3"));
    test::type(f("CBO_ClsID3"), QStringLiteral("2"));
    EXPECT_EQ(press_alt(Qt::Key_Q), QStringList{});
    ASSERT_EQ(grid()->grid()->data_rows(), 3);
    EXPECT_EQ(f<QLabel>("Label3")->text(), QStringLiteral("總共  3 筆"));
    test::type_cell(grid(), 0, 10, kNewAcctNo);
    test::grid_key(grid(), Qt::Key_Tab);
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});

    // The giro student opened on the first tab; a new address saved as a correction.
    test::double_click_cell(grid(), 1, 4);
    ASSERT_EQ(f<QTabWidget>("SST_Single")->currentIndex(), 0);
    EXPECT_FALSE(f("CBO_Grade")->isEnabled());
    EXPECT_TRUE(f<QRadioButton>("OPT_Deposit_G")->isChecked());
    enter("Txt_StdAddr", QStringLiteral("台北市和平東路一段1號"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("修 改 成 功")});

    // The counter-only student leaves the school before any collection: the row goes.
    show_tab(2);
    test::click_cell(grid(), 2, 4);
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press("Cmd_delete4"),
              (QStringList{QStringLiteral("請 確 定 要 刪 除 此 筆 資 料 嗎?"), QStringLiteral("刪 除 成 功")}));
    leave("Cmd_exit3");

    EXPECT_EQ(
        rows("SELECT StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, Check_Giro, AcctName, AcctID, Deposit, "
             "OffNo, AcctNo, GiroNo, StdTel, StdAddr, DelMark, Str_Grade FROM KIV7_Student ORDER BY StdID"),
        (QStringList{"40001,3,2,1,陳小華,女,113001,0,,陳大文," + kId + ",P," + kOffNo + "," + kNewAcctNo + ",,02-2345-6789,,0,3",
                     "40002,3,2,2,林小美,,,0,,林小美," + kId2 + ",G,,," + kGiroNo + ",,台北市和平東路一段1號,0,3"}));
    EXPECT_EQ(rows("SELECT count(*) FROM KIV14_StuStas"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT Grade, ClsID, ClsID_name FROM KIV11_Class"), QStringList{"3,2,忠班"});
    EXPECT_EQ(rows("SELECT Grade_name FROM KIV15_Grade WHERE Grade = 3"), QStringList{"三年級"});
    EXPECT_EQ(rows("SELECT StdYr, StdMaxNum, StdYr1 FROM KIV2_School"), QStringList{"4,0003,2"});
}

}  // namespace
