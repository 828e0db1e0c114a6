// The write-off fee adjustment window driven as the clerk uses it: choose a
// seat, correct amounts in the grid, total, save, delete and leave.
#include "KIV2320F1.h"

#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// googletest finds this overload in the global namespace, where QString itself is declared, so it
// has to stay outside the anonymous namespace below. Failed comparisons of strings and string
// lists then print readable quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::p2320::KIV2320F1;

namespace {

// The window writes the year counted from 1911, so 2026-09-01 is the entry 115/09/01 that choose()
// picks.
const QDate kDay(2026, 9, 1);
constexpr int kAmount = 7;

// Opens the window over a small seeded school and offers the clerk's gestures: picking, typing,
// pressing buttons and Alt keys. press() and alt() return the texts of the boxes shown, so an
// empty list means the program stayed silent.
class Kiv2320Test : public test::ProgramTest<KIV2320F1> {
protected:
    // The seeds leave five payments in KIV8_Payment: three for group 1, one for group 2 and one
    // for the day after. The counts of 5 checked further down rest on that.
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        // Two students hold seat 5 of the same class, one of them deleted. A search by seat brings
        // up both, the deleted one first, which the delete test needs.
        test::seed_student({.id = QStringLiteral("00001"), .seat = 5, .deleted = true});
        test::seed_student({.id = QStringLiteral("00002"),
                            .seat = 5,
                            .name = QStringLiteral("陳大文"),
                            .more = {{QStringLiteral("StdNo"), QStringLiteral("1002")}}});
        test::seed_student({.id = QStringLiteral("00003"), .seat = 6});
        // For group 1, seat 5 gives the grid rows 200, 1000 and 500 (one item of 00001, two of
        // 00002) and seat 6 the single row 1000.
        test::seed_collection({.day = kDay,
                               .written_off = true,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{1, 200}}},
                                            {.id = QStringLiteral("00002"), .items = {{1, 1000}, {2, 500}}},
                                            {.id = QStringLiteral("00003"), .items = {{1, 1000}}}}});
        // Group 2 has a payment for seat 6 only, so choosing it with seat 5 is a complete query
        // that finds nothing.
        test::seed_collection(
            {.day = kDay, .group = 2, .written_off = true, .payments = {{.id = QStringLiteral("00003"), .items = {{2, 300}}}}});
        // A collection nobody has written off yet is not offered.
        test::seed_collection({.day = kDay.addDays(1), .payments = {{.id = QStringLiteral("00003"), .items = {{1, 1}}}}});
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // The popup is opened before the lookup because a list can be filled as late as its opening. A
    // text that is not in the list ends this helper but not the calling test, which goes on with
    // the combo unchanged.
    void pick(const char* combo, const QString& text) {
        auto* c = w<QComboBox>(combo);
        c->showPopup();
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << "no entry " << text.toStdString() << " in " << combo;
        c->setCurrentIndex(i);
        c->hidePopup();
    }
    // The date goes first because the groups offered depend on it. An empty group leaves that box
    // as it stands, while grade, class and seat are typed rather than picked, so a test can enter
    // blanks or nothing at all.
    void choose(const QString& group, const QString& grade, const QString& cls, const QString& seat) {
        pick("CBO_TranDay", QStringLiteral("115/09/01"));
        if (!group.isEmpty()) pick("CBO_GrpID", group);
        w<QComboBox>("CBO_Grade")->setEditText(grade);
        w<QComboBox>("CBO_ClsID")->setEditText(cls);
        w<QComboBox>("CBO_SeatNo1")->setEditText(seat);
    }
    // Clears the record first, so the texts returned come from this press alone. Answers queued
    // beforehand survive the clearing, so a test queues its answer before it presses a button that
    // asks.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // The key goes to the widget holding the focus, or to the window if none does. What a key does
    // depends on the tab shown, so callers first set the focus inside that tab.
    QStringList alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        QTest::keyClick(target, k, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    ui::CodeGrid* grid() { return w<ui::CodeGrid>("DGRD_student"); }
    QStringList amounts() {
        QStringList out;
        for (int r = 0; r < grid()->grid()->data_rows(); ++r) out << grid()->grid()->text(r, kAmount);
        return out;
    }
    int tab() { return w<QTabWidget>("SSTab1")->currentIndex(); }
    QStringList rows_of(const QString& q) {
        QStringList out;
        for (const QVariantList& r : rows(q)) {
            QStringList f;
            for (const QVariant& v : r) f << v.toString();
            out << f.join(QLatin1Char(','));
        }
        return out;
    }
};

}  // namespace

TEST_F(Kiv2320Test, ListsOnlyWrittenOffCollections) {
    open();
    auto* day = w<QComboBox>("CBO_TranDay");
    ASSERT_EQ(day->count(), 1);
    EXPECT_EQ(day->itemText(0), QStringLiteral("115/09/01"));
    auto* group = w<QComboBox>("CBO_GrpID");
    group->showPopup();
    EXPECT_EQ(group->count(), 0) << "no date, no groups";
    group->hidePopup();
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    group->showPopup();
    EXPECT_EQ(group->count(), 2);
    group->hidePopup();
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QStringLiteral("CBO_TranDay"));
}

// Leaves out one choice at a time, then runs a good search, a refused one and one that finds
// nothing. A refused search must leave the loaded rows alone, while one that runs and finds
// nothing empties them.
TEST_F(Kiv2320Test, EachMissingChoiceIsNamedAndKeepsTheLoadedRows) {
    open();
    struct Step {
        QString group, grade, cls, seat;
        const char* message;
        const char* focus;
    };
    const QString reg = QStringLiteral("註冊費");
    const Step steps[] = {
        {QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"), "繳費群組必須選取", "CBO_GrpID"},
        {reg, QString(), QStringLiteral("1"), QStringLiteral("5"), "年級別必須輸入", "CBO_Grade"},
        {reg, QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("5"), "班別必須輸入", "CBO_ClsID"},
        {reg, QStringLiteral("1"), QStringLiteral("1"), QString(), "座號必須輸入", "CBO_SeatNo1"},
    };
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("收款日期必須輸入")});
    // A typed date that is no entry counts as none.
    w<QComboBox>("CBO_TranDay")->setEditText(QStringLiteral("11509"));
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("收款日期必須輸入")});
    for (const Step& s : steps) {
        // Empties the entries as well as the text. Without it the group of an earlier step could
        // stay, since choose() skips an empty group.
        w<QComboBox>("CBO_GrpID")->clear();
        choose(s.group, s.grade, s.cls, s.seat);
        EXPECT_EQ(press("Cmd_Search"), QStringList{QString::fromUtf8(s.message)});
        // The focus may sit on an unnamed inner widget, so the loop climbs to the nearest parent
        // with a name before comparing.
        QWidget* f = w_->focusWidget();
        while (f && f->objectName().isEmpty()) f = f->parentWidget();
        EXPECT_EQ(f ? f->objectName() : QString(), QLatin1String(s.focus)) << s.message;
        EXPECT_EQ(grid()->grid()->data_rows(), 0);
        EXPECT_FALSE(w_->result_loaded());
    }

    choose(QStringLiteral("註冊費"), QStringLiteral(" 1 "), QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_TRUE(press("Cmd_Search").isEmpty());
    EXPECT_EQ(w<QComboBox>("CBO_Grade")->currentText(), QStringLiteral("1"));
    ASSERT_EQ(tab(), 1);
    EXPECT_EQ(w<QLabel>("Label10")->text(), QStringLiteral("115/09/01"));
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("200"), QStringLiteral("1000"), QStringLiteral("500")}));
    EXPECT_EQ(w_->current_stdid(), QStringLiteral("00001")) << "the deleted student of the seat comes first";

    // Another collection chosen, the grade emptied: the loaded rows stay what save and delete act on.
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    choose(QStringLiteral("午餐費"), QString(), QStringLiteral("1"), QStringLiteral("6"));
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("年級別必須輸入")});
    // The result values still describe the group 1 search for seat 5, although the boxes now read
    // group 2 and seat 6.
    EXPECT_TRUE(w_->result_loaded());
    EXPECT_EQ(w_->result_date_value(), kDay);
    EXPECT_EQ(w_->result_group_id(), 1);
    EXPECT_EQ(w_->current_stdid(), QStringLiteral("00001"));
    EXPECT_EQ(amounts().size(), 3);

    // Nothing found: the grid empties and the query tab stays.
    choose(QStringLiteral("午餐費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("查無資料")});
    EXPECT_EQ(tab(), 0);
    EXPECT_FALSE(w_->result_loaded());
    EXPECT_EQ(grid()->grid()->data_rows(), 0);
    EXPECT_TRUE(w<QLabel>("Label10")->text().isEmpty());
}

TEST_F(Kiv2320Test, GridTakesAmountsOnlyAndTotalsTheEdits) {
    open();
    EXPECT_TRUE(press("Cmd_Total").isEmpty());
    EXPECT_FALSE(w<QLabel>("Label14")->isVisible());
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
    // Number and name narrow seat 5 to student 00002, so the 200 of the deleted student is missing
    // from the rows.
    w<QLineEdit>("Txt_StdNo1")->setText(QStringLiteral("1002"));
    w<QComboBox>("CBO_StdName")->setEditText(QStringLiteral("陳大文"));
    press("Cmd_Search");
    ASSERT_EQ(amounts(), (QStringList{QStringLiteral("1000"), QStringLiteral("500")}));

    // A click anywhere on a row lands on its 金額 and counts as work on the grid.
    test::click_cell(grid(), 1, 3);
    EXPECT_EQ(grid()->current_column(), kAmount);
    EXPECT_EQ(grid()->current_row(), 1);
    EXPECT_TRUE(w_->modified());

    for (const QString& typed : {QStringLiteral("'"), QStringLiteral("a")}) {
        test::type_cell(grid(), 1, kAmount, typed);
        grid()->commit_edit();
        EXPECT_EQ(amounts().at(1), QStringLiteral("500")) << typed.toStdString();
    }
    test::type_cell(grid(), 0, kAmount, QStringLiteral("1000"));
    test::grid_key(grid(), Qt::Key_Return);
    EXPECT_EQ(grid()->current_row(), 1) << "Enter goes to the next row's 金額";
    EXPECT_EQ(grid()->current_column(), kAmount);
    test::enter_cell(grid(), 1, kAmount, QStringLiteral("800"));
    EXPECT_TRUE(press("Cmd_Total").isEmpty());
    // The sum is 1000 + 800 = 1800. Label11 reads 1 although two rows are loaded, both belonging
    // to the one student.
    EXPECT_EQ(w<QLabel>("Label11")->text(), QStringLiteral("1"));
    EXPECT_EQ(w<QLabel>("Label14")->text(), QStringLiteral("1800"));
    EXPECT_TRUE(w<QLabel>("Label14")->isVisible());
    // KIV_SHOT=folder keeps a picture of the tab as the clerk sees it.
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv2320_adjust.png"));
    // Going back into the grid hides the total, so no sum stays on view beside amounts that may
    // change.
    test::click_cell(grid(), 0, kAmount);
    EXPECT_FALSE(w<QLabel>("Label14")->isVisible());
}

TEST_F(Kiv2320Test, AClickCutsTheAmountCellToSixBytes) {
    open();
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    press("Cmd_Search");
    ASSERT_EQ(amounts().size(), 1);
    // A Chinese character counts as two bytes. 一二三四 is 8 bytes and keeps three characters; abc一二
    // is 7, and since 二 would need bytes 6 and 7 it goes whole, leaving 5 bytes. ab一 has 4 and
    // stays as it is.
    const QPair<QString, QString> cases[] = {
        {QStringLiteral("一二三四"), QStringLiteral("一二三")},
        {QStringLiteral("abc一二"), QStringLiteral("abc一")},
        {QStringLiteral("abcdefg"), QStringLiteral("abcdef")},
        {QStringLiteral("ab一"), QStringLiteral("ab一")},
    };
    for (const auto& [held, kept] : cases) {
        // Set straight into the cell, because typing would refuse the letters before the click
        // could cut them.
        grid()->grid()->set_value(0, kAmount, held);
        test::click_cell(grid(), 0, kAmount);
        grid()->commit_edit();
        EXPECT_EQ(grid()->grid()->text(0, kAmount), kept) << held.toStdString();
    }
}

TEST_F(Kiv2320Test, AltKeysFollowTheTabShown) {
    open();
    test::focus(w("CBO_TranDay"));
    EXPECT_TRUE(alt(Qt::Key_S).isEmpty()) << "nothing to save before a search";
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    test::focus(w("CBO_SeatNo1"));
    EXPECT_TRUE(alt(Qt::Key_Q).isEmpty());
    ASSERT_EQ(tab(), 1);
    test::focus(grid());
    EXPECT_TRUE(alt(Qt::Key_D).isEmpty()) << "no key deletes";
    EXPECT_TRUE(alt(Qt::Key_Q).isEmpty());
    EXPECT_TRUE(alt(Qt::Key_X).isEmpty());
    EXPECT_TRUE(w_->result_loaded()) << "Alt+X does not clear from the adjustment tab";
    test::enter_cell(grid(), 0, kAmount, QStringLiteral("1200"));
    EXPECT_EQ(alt(Qt::Key_S), QStringList{QStringLiteral("存檔成功")});
    EXPECT_EQ(
        rows_of(QStringLiteral("SELECT PayAmt FROM KIV8_Payment WHERE StdID = '00003' AND GrpID = 1 AND TranDay = '2026-09-01'")),
        QStringList{QStringLiteral("1200")});
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    test::focus(w("CBO_Grade"));
    EXPECT_EQ(alt(Qt::Key_S), QStringList{QStringLiteral("存檔成功")}) << "the query tab saves too";
    // Each of the two saves wrote one log row, the second too, though no amount had changed in
    // between.
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV17_PayMent_log")), QStringList{QStringLiteral("2")});
    test::focus(w("CBO_Grade"));
    EXPECT_TRUE(alt(Qt::Key_D).isEmpty());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), QStringList{QStringLiteral("5")});
}

TEST_F(Kiv2320Test, OnlyTheAdjustmentTabAsksBeforeLeaving) {
    open();
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    press("Cmd_Search");
    test::click_cell(grid(), 0, kAmount);
    ASSERT_TRUE(w_->modified());
    // Clearing drops the rows, yet the exit of this tab still asks about unsaved changes
    // afterwards.
    press("Cmd_clear");
    EXPECT_FALSE(w_->result_loaded());
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_exit2"), QStringList{QStringLiteral("資料已修改未儲存,你要離開嗎?")});
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    // The query tab's exit never asks.
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    EXPECT_TRUE(press("Cmd_exit").isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
}

// Follows one delete from the refused question to the database. The target is the first student of
// the loaded rows, 00001, whatever the query fields say.
TEST_F(Kiv2320Test, DeleteRemovesTheFirstStudentsPaymentAndListsWhatIsLeft) {
    open();
    EXPECT_TRUE(press("Cmd_del").isEmpty()) << "nothing loaded, nothing asked";
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
    press("Cmd_Search");
    ASSERT_EQ(amounts().size(), 3);
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_del"), QStringList{QStringLiteral("要 刪 除 此 筆 之 繳 費 資 料")});
    EXPECT_TRUE(w<QPushButton>("Cmd_del")->isEnabled());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(dialogs::script::shown().first().title.isEmpty());

    // The fields changed after the search do not change which payment goes.
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    dialogs::script::queue(Answer::Yes);
    // Seat 6 is in the boxes, but the payment of 00001 goes and the grid lists seat 5 again: the
    // 200 disappears and the two rows of 00002 remain.
    EXPECT_EQ(press("Cmd_del"), (QStringList{QStringLiteral("要 刪 除 此 筆 之 繳 費 資 料"), QStringLiteral("刪 除 成 功")}));
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("1000"), QStringLiteral("500")}));
    // Pressed again, the payment is gone: no second success over nothing.
    dialogs::script::queue(Answer::Yes);
    // The second delete does not slide on to 00002, whose rows are now the first in the grid. It
    // finds no payment to remove and says so.
    EXPECT_EQ(press("Cmd_del"),
              (QStringList{QStringLiteral("要 刪 除 此 筆 之 繳 費 資 料"), QStringLiteral("查無此筆繳費資料,請重新查詢")}));
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("1000"), QStringLiteral("500")}));
    EXPECT_EQ(
        rows_of(QStringLiteral("SELECT trim(StdID) FROM KIV8_Payment WHERE GrpID = 1 AND TranDay = '2026-09-01' ORDER BY 1")),
        (QStringList{QStringLiteral("00002"), QStringLiteral("00003")}));
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE StdID = '00001'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV17_PayMent_log")), QStringList{QStringLiteral("0")});
}

TEST_F(Kiv2320Test, ListsAndSearchReportADatabaseFailure) {
    open();
    w<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
    // With the student table gone under that name, queries on it fail while the others still work,
    // so date and group can still be picked below.
    sql(QStringLiteral("ALTER TABLE KIV7_Student RENAME TO gone"));
    dialogs::script::clear_shown();
    // The class list reads the students as it opens, so opening it is enough to bring up the
    // error.
    w<QComboBox>("CBO_ClsID")->showPopup();
    w<QComboBox>("CBO_ClsID")->hidePopup();
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts().first().startsWith(QStringLiteral("錯誤:")));
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
    const QStringList shown = press("Cmd_Search");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:"))) << shown.first().toStdString();
    EXPECT_FALSE(w_->result_loaded());
}

TEST_F(Kiv2320Test, SelectionBoxesTakeOnlyTheirKeys) {
    open();
    struct Typed {
        const char* box;
        const char* keys;
        const char* kept;
    };
    // Wrong keys are dropped and the rest kept: 1x23 in the class box loses the x, then stops at
    // two digits, 12. A grade of 7 is refused, and of 12 only the 1 stays. Number and name take
    // all the keys typed here.
    const Typed cases[] = {
        {"CBO_TranDay", "a1", "1"},  {"CBO_GrpID", "b2", "2"},       {"CBO_Grade", "7", ""},       {"CBO_Grade", "12", "1"},
        {"CBO_ClsID", "1x23", "12"}, {"CBO_SeatNo1", "1234", "123"}, {"Txt_StdNo1", "A-1", "A-1"}, {"CBO_StdName", "ab", "ab"},
    };
    for (const Typed& t : cases) {
        // The cast gives null for a plain line edit, so the keys go either to the combo's inner
        // editor or to the field itself.
        auto* combo = qobject_cast<QComboBox*>(w(t.box));
        QLineEdit* edit = combo ? combo->lineEdit() : w<QLineEdit>(t.box);
        edit->clear();
        test::focus(edit);
        test::type_keys(edit, QLatin1String(t.keys));
        EXPECT_EQ(edit->text(), QLatin1String(t.kept)) << t.box << " " << t.keys;
    }
    // A seat above 255 keeps its first two digits.
    auto* seat = w<QComboBox>("CBO_SeatNo1")->lineEdit();
    seat->clear();
    dialogs::script::clear_shown();
    // 3 and 30 pass; the third digit would make 300, which is over 255, so it is taken back and
    // the box appears. The 123 kept above is under the limit.
    test::type_keys(seat, QStringLiteral("300"));
    EXPECT_EQ(seat->text(), QStringLiteral("30"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("座號不能超過255")});
}

TEST_F(Kiv2320Test, ARefusedSaveKeepsTheEditsAndTheUnsavedMark) {
    open();
    choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"));
    press("Cmd_Search");
    test::click_cell(grid(), 0, kAmount);
    test::enter_cell(grid(), 0, kAmount, QStringLiteral("0"));
    // The seat has one item, so an amount of 0 makes the payment's total 0 and the save is turned
    // down without a log row.
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("1年1班6號\r 繳費總金額必須大於零,才能存檔")});
    EXPECT_EQ(amounts(), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(w_->modified());
    EXPECT_EQ(rows_of(QStringLiteral("SELECT count(*) FROM KIV17_PayMent_log")), QStringList{QStringLiteral("0")});
    test::enter_cell(grid(), 0, kAmount, QStringLiteral("900"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
    EXPECT_FALSE(w_->modified());
    EXPECT_EQ(rows_of(QStringLiteral(
                  "SELECT ItemAmt FROM KIV9_PayItem WHERE StdID = '00003' AND GrpID = 1 AND TranDay = '2026-09-01'")),
              QStringList{QStringLiteral("900")});
    // The seat's only payment deleted, the grid is empty and a save has nothing to act on.
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_del").last(), QStringLiteral("刪 除 成 功"));
    EXPECT_EQ(grid()->grid()->data_rows(), 0);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("查無此筆繳費資料,請重新查詢")});
}

// Runs save and delete while the database file is read-only or held. Each must end in one error
// box, without the success text, and leave the file byte for byte as before.
TEST_F(Kiv2320Test, AFaultOfTheFileEndsEveryRoadWholeAndIsTold) {
    struct Road {
        const char* name;
        const char* button;
        bool asks;     // the clerk answers Yes first
        QString done;  // the success box it must not show
    };
    const Road roads[] = {{"save", "Cmd_confirm", false, QStringLiteral("存檔成功")},
                          {"delete", "Cmd_del", true, QStringLiteral("刪 除 成 功")}};
    // Both rewrite or delete rows in place, and the save's few log rows fit the pages
    // there are: a full disk does not reach them.
    for (const Road& road : roads) {
        for (const test::Fault f : {test::Fault::ReadOnly, test::Fault::Held}) {
            SCOPED_TRACE(std::string(road.name) + ", " + test::fault_name(f));
            open();
            choose(QStringLiteral("註冊費"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
            press("Cmd_Search");
            ASSERT_EQ(amounts().size(), 3);
            // The two edits are in rows of different students, 00001 and 00002, so a save that
            // stopped halfway would show in the bytes.
            test::enter_cell(grid(), 0, kAmount, QStringLiteral("250"));
            test::enter_cell(grid(), 1, kAmount, QStringLiteral("1100"));
            const QByteArray before = test::database_bytes();
            if (road.asks) dialogs::script::queue(Answer::Yes);
            QStringList shown;
            {
                // The fault lasts for this block only and is lifted before the file is compared
                // and the next round opens.
                test::FileFault fault(f);
                shown = press(road.button);
            }
            // The delete's question comes first in the list; once it is taken off, one error text
            // has to remain.
            if (road.asks && !shown.isEmpty()) shown.removeFirst();
            ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(shown[0].contains(QStringLiteral("唯讀")) || shown[0].contains(QStringLiteral("使用中")))
                << shown[0].toStdString();
            EXPECT_FALSE(shown.contains(road.done));
            EXPECT_EQ(test::database_bytes(), before);
            w_.reset();
        }
    }
}
