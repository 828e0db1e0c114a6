// The identity window driven as the office uses it: the frame, the identity
// grid with its pages and marks, and the selection lists of the register tab.
#include "KIV1800F1.h"

#include "app/ending.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/fault_sweep.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

// QString lives in the global namespace, so GoogleTest finds this overload by argument-dependent
// lookup only if it stands there too, outside the unnamed namespace below. With it a failed
// comparison prints the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;

namespace {

// These texts are compared whole with what the window shows, so the spaces between the characters
// of kDeleteAll count as well.
const QString kSaved = QStringLiteral("存檔成功");
const QString kSwitch = QStringLiteral("資料已修改未存檔,確定要換頁夾嗎?");
const QString kLeave = QStringLiteral("資料已修改未存檔,確定要離開嗎?");
const QString kDeleteAll = QStringLiteral("請 確 定 要 刪 除 全 部 身 分 別 設 定 嗎?");

// Drives the window w_ through its widgets, found by object name, and checks the outcome in three
// places: the messages the dialog script recorded, the state of the widgets and the rows of the
// database. Tests seed first and call open() afterwards, because the identity lists are already
// filled when it returns.
class Kiv1800Test : public test::ProgramTest<KIV1800F1> {
protected:
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // The outer widget is asked for painting and hidden columns. Rows, cell values and the column
    // count come from the inner grid()->grid().
    ui::CodeGrid* grid() { return w<ui::CodeGrid>("Dgrd_item_group"); }
    // A switch may raise a question, so its answer must be queued before this call. The window can
    // also refuse the switch or land elsewhere, so a test that cares reads currentIndex()
    // afterwards. Messages shown earlier are not cleared here.
    void show_tab(int i) {
        w<QTabWidget>("SSTab1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // Clears the recorded messages first, so the result holds what this click told and nothing
    // older. Queued answers survive the clearing, which is why tests queue them before the press.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    void set_text(const char* combo, const QString& text) { w<QComboBox>(combo)->setEditText(text); }
    // The list is read after an explicit refill, so it follows the criteria standing in the other
    // boxes at this moment and not those of an earlier fill.
    QStringList entries(const char* combo) {
        auto* c = w<ui::RefillComboBox>(combo);
        c->refill();
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Both boxes are written on every call, so an argument left out wipes the criterion of the
    // search before. After search("1"), a call with an empty grade and class "2" runs without any
    // grade.
    void search(const QString& grade = {}, const QString& cls = {}) {
        show_tab(1);
        set_text("CBO_Grade2", grade);
        set_text("CBO_Clsid2", cls);
        press("Cmd_search");
    }
    // One entry per listed student, from top to bottom. Columns 0 to 4 hold number, grade, class,
    // seat and name; the identities of the current page start at column 5, so on page one identity
    // 2 stands in column 6.
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < grid()->grid()->data_rows(); ++r) out << db::text(grid()->grid()->value(r, c));
        return out;
    }
    // Reads the table itself, past the window, so a mark counts here once it is written. Sorting
    // by student and identity makes the lists comparable whatever order the rows were saved in.
    // Identity 2 of A0001 reads "A0001:2".
    QStringList links() {
        QStringList out;
        for (const auto& r : rows(QStringLiteral("select StdID, StsID from KIV14_StuStas order by StdID, StsID")))
            out << db::text(r[0]) + QLatin1Char(':') + db::text(r[1]);
        return out;
    }
    // Seeds n identities with consecutive codes from first on: statuses(3) gives 1, 2 and 3, named
    // 身分1 to 身分3.
    void statuses(int n, int first = 1) {
        for (int i = first; i < first + n; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
    }
    void link(const QString& id, int sts) {
        sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {id, sts});
    }
};

TEST_F(Kiv1800Test, StartsOnTheSurveyTabWithEveryIdentityTicked) {
    statuses(3);
    open();
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->count(), 5);
    EXPECT_EQ(w<QTabWidget>("SSTab1")->tabText(3), QStringLiteral("特殊身分增減清冊"));
    EXPECT_EQ(w_->status_id_array(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(entries("CBO_Grade2").size(), 15);
    EXPECT_EQ(entries("CBO_Grade2").last(), QStringLiteral("幼大"));
    // The count is asserted and not just expected, because item(i) returns null past the end of a
    // list and the loop below would dereference it.
    for (const char* name : {"Lst_status", "Lst_status2", "Lst_status3"}) {
        auto* l = w<QListWidget>(name);
        ASSERT_EQ(l->count(), 3) << name;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(l->item(i)->checkState(), Qt::Checked);
        EXPECT_FALSE(l->isEnabled()) << name;
    }
    // Clears never add entries.
    press("Cmd_clear");
    // If a clear appended the identities again, the list would hold 6 entries after one press and
    // 9 after two.
    press("Cmd_clear");
    EXPECT_EQ(w<QListWidget>("Lst_status3")->count(), 3);
}

TEST_F(Kiv1800Test, CheckTextAsksBeforeAWholeSchoolPrintOnly) {
    open();
    dialogs::script::clear_shown();  // the start says the school row is missing
    // Check_Text() asks while it runs, so the answer has to be waiting before the call.
    dialogs::script::queue(Answer::No);
    EXPECT_FALSE(w_->Check_Text());
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    dialogs::script::clear_shown();
    // A criterion only in the class-to box still counts as none.
    set_text("CBO_ClsID4", QStringLiteral("3"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_TRUE(w_->Check_Text());
    // The grade has blanks around it on purpose: it counts as a criterion, so no question comes
    // and no answer is queued, and the check leaves the trimmed "2" in the box.
    set_text("CBO_Grade", QStringLiteral(" 2 "));
    dialogs::script::clear_shown();
    EXPECT_TRUE(w_->Check_Text());
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(w<QComboBox>("CBO_Grade")->currentText(), QStringLiteral("2"));
}

// 查詢 Q reads only: on a file that cannot be written the page lists as on a free
// file, the same cells and the same picture, nothing told and nothing written.
TEST_F(Kiv1800Test, ThePageListsOnAFileThatCannotBeWritten) {
    statuses(3);
    test::seed_student({.id = "A0001", .grade = 1, .cls = 1, .seat = 2, .name = QStringLiteral("甲")});
    test::seed_student({.id = "A0002", .grade = 1, .cls = 1, .seat = 1, .name = QStringLiteral("乙")});
    test::seed_student({.id = "A0003", .grade = 2, .cls = 1, .seat = 1, .name = QStringLiteral("丙")});
    link("A0001", 2);
    link("A0003", 1);
    link("A0003", 3);
    open();
    // Flattens the grid row by row, 8 cells to a student: five fixed columns and three identities.
    // Cells 0 to 7 are the first row, 16 to 23 the third.
    const auto cells = [this] {
        QStringList out;
        for (int r = 0; r < grid()->grid()->data_rows(); ++r)
            for (int c = 0; c < 8; ++c) out << db::text(grid()->grid()->value(r, c));
        return out;
    };
    search();
    ASSERT_EQ(grid()->grid()->data_rows(), 3);
    const QStringList listed = cells();
    // A0002 comes before A0001 because seat 1 precedes seat 2 in the same class; the student
    // numbers do not decide the order.
    EXPECT_EQ(listed.mid(0, 8), (QStringList{"A0002", "1", "1", "1", "乙", "", "", ""}));
    EXPECT_EQ(listed.mid(16, 8), (QStringList{"A0003", "2", "1", "1", "丙", "V", "", "V"}));
    // The image catches differences in painting that equal cell texts would not show.
    const QImage picture = grid()->grab().toImage();
    for (const test::Fault f : test::kFaults) {
        SCOPED_TRACE(test::fault_name(f));
        const QByteArray before = test::database_bytes();
        // Declared outside the block so that the messages outlive the fault object. The
        // comparisons then run after that object is destroyed.
        QStringList told;
        {
            test::FileFault fault(f, 0);
            search();
            told = dialogs::script::texts();
        }
        EXPECT_EQ(told, QStringList{});
        EXPECT_EQ(cells(), listed);
        EXPECT_EQ(grid()->grab().toImage(), picture);
        EXPECT_EQ(test::database_bytes(), before);
    }
}

TEST_F(Kiv1800Test, ExactlyTwentyIdentitiesMakeOnePage) {
    statuses(20);
    test::seed_student({.id = "A0001", .grade = 1, .cls = 1, .seat = 1});
    open();
    search();
    // Twenty is the most one page holds, so neither paging button has anywhere to go. The 25
    // columns are the 5 fixed ones plus 20 identities.
    EXPECT_EQ(w_->grid_state().page_size, 20);
    EXPECT_FALSE(w<QPushButton>("CommandDown")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("CommandUpload")->isEnabled());
    EXPECT_EQ(grid()->grid()->columnCount(), 25);
}

TEST_F(Kiv1800Test, ListsStudentsOncePerStudentAndNeverTheDeleted) {
    statuses(3);
    // Class 1 ends with seat 5, class 2 starts with seat 5.
    test::seed_student({.id = "A0001", .grade = 1, .cls = 1, .seat = 5, .name = QStringLiteral("甲")});
    test::seed_student({.id = "A0002", .grade = 1, .cls = 2, .seat = 5, .name = QStringLiteral("乙")});
    // This student is in grade 1 and has a link, so only the deleted mark keeps the row out of the
    // list and out of the count of 2 below.
    test::seed_student({.id = "A0003", .grade = 1, .cls = 2, .seat = 6, .name = QStringLiteral("丙"), .deleted = true});
    test::seed_student({.id = "A0004", .grade = 2, .cls = 1, .seat = 1, .name = QStringLiteral("丁")});
    link("A0001", 1);
    link("A0001", 3);
    link("A0003", 2);
    open();
    search(QStringLiteral("1"));
    EXPECT_EQ(column(0), (QStringList{"A0001", "A0002"}));
    EXPECT_EQ(column(5), (QStringList{"V", ""}));
    EXPECT_EQ(column(7), (QStringList{"V", ""}));
    EXPECT_EQ(column(6), (QStringList{"", ""}));
    EXPECT_EQ(w<QLabel>("Label3")->text(), QStringLiteral("共  2 人"));

    // Class without grade lists everyone; grade and class one class.
    search(QString(), QStringLiteral("2"));
    EXPECT_EQ(column(0), (QStringList{"A0001", "A0002", "A0004"}));
    search(QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(column(0), (QStringList{"A0002"}));

    // Delete-all keeps the deleted student's link; No deletes nothing.
    search(QStringLiteral("1"));
    // Lets a question without a queued answer take its default button, which the next press relies
    // on.
    script_.answer_by_default();
    EXPECT_EQ(press("cmd_delete"), QStringList{kDeleteAll});  // unanswered: No is the default
    EXPECT_EQ(dialogs::script::shown().first().title, QString());
    EXPECT_EQ(links().size(), 3);
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("cmd_delete"), (QStringList{kDeleteAll, QStringLiteral("刪 除 成 功")}));
    // Both links of A0001 are gone. A0003 was not on the list, so the deletion passed it by.
    EXPECT_EQ(links(), QStringList{"A0003:2"});
}

TEST_F(Kiv1800Test, MarksToggleOnIdentityCellsAndSaveThePageOnly) {
    // One more than a page holds, so identity 21 stands alone on page 2.
    statuses(21);
    test::seed_student({.id = "A0001", .grade = 1, .cls = 1, .seat = 1});
    test::seed_student({.id = "A0002", .grade = 1, .cls = 1, .seat = 2});
    test::seed_student({.id = "B0001", .grade = 2, .cls = 1, .seat = 1});
    link("A0001", 21);  // page 2
    link("A0002", 1);
    link("B0001", 1);  // not listed
    open();
    search(QStringLiteral("1"));
    EXPECT_TRUE(w<QPushButton>("CommandDown")->isEnabled());

    // A name cell changes nothing.
    test::double_click_cell(grid(), 0, 4);
    EXPECT_FALSE(w_->grid_state().modified_flag);
    test::double_click_cell(grid(), 0, 6);  // A0001 gets identity 2
    test::double_click_cell(grid(), 1, 5);  // A0002 loses identity 1
    EXPECT_TRUE(w_->grid_state().modified_flag);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{kSaved});
    // A0001 keeps 21, which is on the other page, and B0001 keeps 1, since grade 2 was not
    // searched. A save that first emptied all links of a student, or the whole table, would lose
    // one of them.
    EXPECT_EQ(links(), (QStringList{"A0001:2", "A0001:21", "B0001:1"}));

    // "下" saves first, then shows the 21st identity alone.
    test::double_click_cell(grid(), 1, 7);
    EXPECT_EQ(press("CommandDown"), QStringList{kSaved});
    EXPECT_EQ(links(), (QStringList{"A0001:2", "A0001:21", "A0002:3", "B0001:1"}));
    // page_size is the number of identities on the current page, here 21 - 20 = 1, and not the
    // fixed maximum.
    EXPECT_EQ(w_->grid_state().page_size, 1);
    // Column 5 now stands for identity 21, so the V is the link A0001 had from the start.
    EXPECT_EQ(column(5), (QStringList{"V", ""}));
    EXPECT_TRUE(w<QPushButton>("CommandUpload")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("CommandDown")->isEnabled());
}

TEST_F(Kiv1800Test, SaveAndDeleteAskForASearchFirstAlsoAfterAClear) {
    statuses(2);
    test::seed_student({.id = "A0001"});
    link("A0001", 1);
    open();
    show_tab(1);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("請先查詢再確認")});
    // The refusal is the single message, so it comes before the delete-all question and no answer
    // has to be queued.
    EXPECT_EQ(press("cmd_delete"), QStringList{QStringLiteral("請 先 查 尋 資 料 , 再 刪 除")});
    search();
    // The clear takes back the state of having searched, so both buttons refuse as they did before
    // the first search.
    press("Command1");
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("請先查詢再確認")});
    EXPECT_EQ(press("cmd_delete"), QStringList{QStringLiteral("請 先 查 尋 資 料 , 再 刪 除")});
    EXPECT_EQ(links(), QStringList{"A0001:1"});
}

// A fault of the file met by a save or a deletion of the marks: nothing of it is written,
// one box names the fault and no success is told. The few links fit the pages the file
// has, so a nearly full disk lets the save through whole.
TEST_F(Kiv1800Test, AFaultOfTheFileChangesNoMarks) {
    statuses(3);
    for (int seat = 1; seat <= 3; ++seat) {
        const QString id = QStringLiteral("A000%1").arg(seat);
        test::seed_student({.id = id, .seat = seat});
        link(id, 1);
    }
    // Each road gives a name, the steps that lead up to the button, the press that writes and the
    // messages expected of a success.
    const std::vector<test::SaveRoad> roads = {
        {"marks of the page",
         [this] {
             open();
             search();
             for (int r = 0; r < 3; ++r) {
                 // Turning one identity off and another on makes the same save both remove and add
                 // links for three students, so a save written in part would show as a mixture.
                 test::double_click_cell(grid(), r, 5);  // identity 1 off
                 test::double_click_cell(grid(), r, 6);  // identity 2 on
             }
         },
         [this] { return press("Cmd_confirm"); },
         {kSaved}},
        {"every mark of the list",
         [this] {
             open();
             search();
             dialogs::script::queue(Answer::Yes);
         },
         [this] { return press("cmd_delete"); },
         {QStringLiteral("刪 除 成 功")}},
    };
    // The question is passed separately because the press of cmd_delete returns it along with the
    // outcome, while the road lists just the success message.
    test::sweep_saves(roads, {}, {kDeleteAll});
    EXPECT_EQ(links(), QStringList{});
}

TEST_F(Kiv1800Test, ScrollButtonsHideAndRestoreColumnsOneByOne) {
    statuses(3);
    test::seed_student({.id = "A0001"});
    open();
    search();
    EXPECT_FALSE(w<QPushButton>("Cmd_left")->isEnabled());
    press("Cmd_right");
    press("Cmd_right");
    // With columns 5 and 6 hidden, 7 is the last identity in view, and the button stops there so
    // that one stays visible.
    EXPECT_FALSE(w<QPushButton>("Cmd_right")->isEnabled());
    EXPECT_TRUE(grid()->isColumnHidden(5));
    EXPECT_TRUE(grid()->isColumnHidden(6));
    EXPECT_FALSE(grid()->isColumnHidden(7));
    // Columns return in the reverse order of hiding: 6 first, then 5.
    press("Cmd_left");
    EXPECT_FALSE(grid()->isColumnHidden(6));
    EXPECT_TRUE(grid()->isColumnHidden(5));
    press("Cmd_left");
    EXPECT_FALSE(grid()->isColumnHidden(5));
    EXPECT_FALSE(w<QPushButton>("Cmd_left")->isEnabled());
}

TEST_F(Kiv1800Test, UnsavedMarksGuardTheTabSwitchAndTheExit) {
    statuses(2);
    test::seed_student({.id = "A0001"});
    open();
    search();
    test::double_click_cell(grid(), 0, 5);
    // show_tab() does not clear the messages, so this has to happen by hand before each switch
    // that is checked.
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    show_tab(3);
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSwitch});
    // No puts the tab back to the grid and keeps the unsaved mark.
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_TRUE(w_->grid_state().modified_flag);

    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Command2"), QStringList{kLeave});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    // Alt+E on this tab asks the same.
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No);
    test::key(w_.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{kLeave});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::Yes);
    show_tab(3);
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSwitch});
    // Yes drops the marks without saving them, and the window lands on tab 0, not on the tab 3
    // that was clicked.
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_FALSE(w_->grid_state().modified_flag);
    EXPECT_TRUE(links().isEmpty());
}

TEST_F(Kiv1800Test, RegisterExitNeverAsks) {
    statuses(2);
    test::seed_student({.id = "A0001"});
    open();
    search();
    test::double_click_cell(grid(), 0, 5);
    EXPECT_TRUE(press("CmdBookExit").isEmpty());
    // Asserted because first() on an empty list is not allowed. The next line compares the end of
    // the program path without regard to case, so the folder does not matter.
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith(QStringLiteral("Kiv0000P1"), Qt::CaseInsensitive));
}

TEST_F(Kiv1800Test, KeyFiltersOfTheSelectionBoxes) {
    open();
    show_tab(3);
    struct Case {
        const char* box;
        QString typed;
        QString kept;
    } cases[] = {
        {"CBO_Grade4", "12", "1"},
        {"CBO_Grade4", "0a3", "3"},
        {"CBO_ClsID5", "123", "12"},
        {"CBO_SeatNo5", "1234", "123"},
    };
    for (const Case& c : cases) {
        auto* box = w<QComboBox>(c.box);
        // CBO_Grade4 occurs twice, and a digit left from the first case would block the typing of
        // the second.
        box->setEditText(QString());
        // The filters act on key presses, so the text is typed key by key here; setEditText()
        // would go around them.
        test::type_keys(box, c.typed);
        EXPECT_EQ(box->currentText(), c.kept) << c.box << " " << c.typed.toStdString();
        // Backspace has to pass the filter even when the box is full: "12" becomes "1".
        test::key(box->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(box->currentText(), c.kept.chopped(1)) << c.box;
    }
    // Enter stays in the grid tab's class box and the group box.
    show_tab(1);
    auto* cls = w<QComboBox>("CBO_Clsid2");
    test::focus(cls);
    test::key(cls, Qt::Key_Return);
    // In an editable combo box the focus may rest on the box or on its line edit, so either one
    // counts as having stayed.
    EXPECT_TRUE(test::focused() == cls || test::focused() == cls->lineEdit());
    auto* group = w<QComboBox>("CBO_GrpID");
    show_tab(3);
    test::focus(group);
    test::key(group, Qt::Key_Return);
    EXPECT_TRUE(test::focused() == group || test::focused() == group->lineEdit());
}

TEST_F(Kiv1800Test, SeatAbove255IsCutOnceAnd255Passes) {
    open();
    show_tab(3);
    dialogs::script::clear_shown();
    w<QComboBox>("CBO_SeatNo6")->setEditText(QStringLiteral("300"));
    // 300 loses its last digit and becomes 30. That change of text is checked again but is within
    // the limit, so one message is told and not two.
    EXPECT_EQ(w<QComboBox>("CBO_SeatNo6")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("座號必須小於255")});
    dialogs::script::clear_shown();
    w<QComboBox>("CBO_SeatNo5")->setEditText(QStringLiteral("255"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(Kiv1800Test, ClassListsCountDeletedStudentsSeatListsDoNot) {
    test::seed_student({.id = "A0001", .grade = 14, .cls = 3, .seat = 1, .deleted = true});
    test::seed_student({.id = "A0002", .grade = 14, .cls = 4, .seat = 7, .name = QStringLiteral("林一")});
    test::seed_student({.id = "A0003", .grade = 14, .cls = 4, .seat = 9, .name = QStringLiteral("陳二")});
    open();
    show_tab(3);
    // Without a grade there is no class to offer.
    EXPECT_TRUE(entries("CBO_ClsID5").isEmpty());
    // The box takes the name of the grade, while the students are stored with the number 14.
    set_text("CBO_Grade4", QStringLiteral("幼中"));
    QStringList classes = entries("CBO_ClsID6");
    // Sorted because the order of the classes is not what is tested.
    classes.sort();
    EXPECT_EQ(classes, (QStringList{"3", "4"}));
    set_text("CBO_ClsID5", QStringLiteral("3"));
    // Class 3 was offered above, yet its one student is deleted, so no seat and no name follow.
    EXPECT_TRUE(entries("CBO_SeatNo6").isEmpty());
    EXPECT_TRUE(entries("CBO_StdName2").isEmpty());
    set_text("CBO_ClsID5", QStringLiteral("4"));
    EXPECT_EQ(entries("CBO_SeatNo6"), (QStringList{"7", "9"}));
    // The text already in the name box narrows its own list: of the two students of class 4 the
    // one beginning with 陳 stays.
    set_text("CBO_StdName2", QStringLiteral("陳"));
    EXPECT_EQ(entries("CBO_StdName2"), QStringList{QStringLiteral("陳二")});
}

// Another program removes an identity the way the suite does, its links and items
// with the code, between the search and the save: the refusal names the students whose
// ticks name the code gone, with what is gone beside them, beside one the save writes
// whose link another program removed, and writes nothing. A student whose link went
// but whose ticks the clerk left is not written and refuses nothing.
TEST_F(Kiv1800Test, ARefusalNamesTheIdentityGoneWithItsLinks) {
    test::seed_status(1, QStringLiteral("原住民"));
    test::seed_status(2, QStringLiteral("清寒"));
    test::seed_student({.id = "A0001", .grade = 1, .cls = 1, .seat = 1, .name = QStringLiteral("林小明")});
    test::seed_student({.id = "A0002", .grade = 1, .cls = 1, .seat = 2, .name = QStringLiteral("陳小美")});
    test::seed_student({.id = "A0003", .grade = 1, .cls = 1, .seat = 3, .name = QStringLiteral("王小華")});
    // A0002 loses this link further down, but the clerk never touches the row, so the name must
    // not turn up in the refusal.
    link("A0002", 1);
    link("A0003", 2);
    open();
    search(QStringLiteral("1"));
    test::double_click_cell(grid(), 0, 5);  // 林小明 gets identity 1
    test::double_click_cell(grid(), 2, 6);  // 王小華 loses identity 2
    // Links and items go before the code they refer to.
    sql("delete from KIV14_StuStas where StsID = 1");
    sql("delete from KIV5_StsItem where StsID = 1");
    sql("delete from KIV3_Status where StsID = 1");
    // Identity 2 itself stays, so the refusal names 王小華 without the note about a removed identity.
    sql("delete from KIV14_StuStas where StdID = 'A0003'");
    // Taken after the outside deletions and before the save, so the comparison measures the save
    // alone.
    const QByteArray before = test::database_bytes();
    const QString gone = QStringLiteral("(身分別 1 原住民 已刪除)");
    // One box lists both students as grade-class-seat and name. 林小明 carries the note because the
    // tick names identity 1, which no longer exists.
    EXPECT_EQ(
        press("Cmd_confirm"),
        QStringList{
            app::Ending::changed_since_listed({QStringLiteral("1-1-1 林小明") + gone, QStringLiteral("1-1-3 王小華")}).text});
    EXPECT_EQ(test::database_bytes(), before);
    // The marks stay pending after the refusal, so the clerk's changes still count as unsaved.
    EXPECT_TRUE(w_->grid_state().modified_flag);
}

}  // namespace
