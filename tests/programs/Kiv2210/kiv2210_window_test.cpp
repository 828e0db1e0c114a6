// The maintenance window driven as the clerk uses it: choose the collection,
// search, tick, confirm and answer; then the rows and the messages.
#include "KIV2210F1.h"

#include "app/clock.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/roc_date.h"
#include "ui/code_grid.h"
#include "ui/roc_date_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

// QString lives in the global namespace, so this overload has to sit there too, outside the
// unnamed namespace below, for googletest to find it by argument lookup. With it a failed
// comparison prints the text itself in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;
using kiv::p2210::KIV2210F1;

namespace {

// The fixed day for every test. In ROC years it is 115/09/01 (2026 - 1911 = 115), the entry the
// removal tests pick from CBO_TranDay2. It is also the first of a 30-day month, which the arrow
// key checks count on.
const QDate kToday(2026, 9, 1);
// The messages are compared whole, so the blanks between the characters are part of the expected
// text.
const QString kGenerated = QStringLiteral("資 料 產 生 完 成");
const QString kReplace = QStringLiteral("有 學 生 資 料 已 有 記 錄 , 你 要 重 新 產 生 嗎?");
const QString kWholeSchool = QStringLiteral("你 要 查 全 校 學 生 嗎?");

// Seeds one small school with two groups, and gives the tests short ways to find a widget, pick an
// entry, press a button and read a grid or the database. Students and collections are seeded by
// each test before it calls open().
class Kiv2210Test : public test::ProgramTest<KIV2210F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Set before the window is opened, because the window takes its starting date from this
        // clock; the first test expects DTP_TranDay to show kToday.
        app::clock::set(QDateTime(kToday, QTime(9, 0)));
        test::seed_school({{QStringLiteral("TranFee"), 10}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_status(1, QStringLiteral("原住民"));
        test::seed_amount(1, 1, 1, 1000);
    }
    // Looks a widget up by its object name in the open window. The default type is enough where a
    // test only needs to focus it or send keys.
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Chooses an entry as a clerk would, by its exact text. A missing entry is a fatal failure,
    // but ASSERT_GE returns only from pick itself, so the calling test runs on and may report
    // further failures after this one.
    void pick(const char* combo, const QString& text) {
        auto* c = w<QComboBox>(combo);
        // The popup must open before the search for the text, since lists such as CBO_GrpID read
        // their table when they drop down.
        c->showPopup();
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << "no entry " << text.toStdString() << " in " << combo;
        c->setCurrentIndex(i);
        c->hidePopup();
    }
    // Returns just the messages this one click brought up, in the order shown, questions included.
    // An answer the click will need has to be queued beforehand, because the dialog is met while
    // the click is still being handled.
    QStringList press(const char* button) {
        // Earlier messages would otherwise be counted with the new ones. Queued answers survive
        // this call, which is why tests can queue first and press afterwards.
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    ui::GridModel* grid(const char* name) { return w<ui::CodeGrid>(name)->grid(); }
    // One column's cell texts from top to bottom. A grid without data rows gives an empty list,
    // whereas an unticked row gives an empty string in column 0.
    QStringList column(const char* name, int c) {
        QStringList out;
        for (int r = 0; r < grid(name)->data_rows(); ++r) out << grid(name)->text(r, c);
        return out;
    }
    // Runs the query on a connection of its own, apart from the window, and takes the single value
    // as a number. It need not be a count: one test reads lock_data through it.
    qint64 count(const QString& query, const QVariantList& params = {}) {
        db::Connection c;
        return db::number(test::scalar(c, query, params));
    }
};

}  // namespace

TEST_F(Kiv2210Test, StartsOnTheAddTabWithTodayAndTheLists) {
    open();
    EXPECT_EQ(w<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_EQ(w<QDateEdit>("DTP_TranDay")->date(), kToday);
    auto items = [&](const char* name) {
        auto* c = w<QComboBox>(name);
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    // These two lists are filled without opening a popup and begin with a blank entry, so the
    // clerk can leave them unchosen. The group list below is checked with its popup open and has
    // no blank.
    EXPECT_EQ(items("CBO_stsid"), (QStringList{QString(), QStringLiteral("原住民")}));
    EXPECT_EQ(items("CBO_deposit2"), (QStringList{QString(), QStringLiteral("轉帳"), QStringLiteral("臨櫃")}));
    w<QComboBox>("CBO_GrpID")->showPopup();
    EXPECT_EQ(items("CBO_GrpID"), (QStringList{QStringLiteral("註冊費"), QStringLiteral("午餐費")}));
    w<QComboBox>("CBO_GrpID")->hidePopup();
    // Typed digits do not change the date.
    test::focus(w("DTP_TranDay"));
    test::type_keys(w("DTP_TranDay"), QStringLiteral("1999"));
    EXPECT_EQ(w<QDateEdit>("DTP_TranDay")->date(), kToday);
    // The suite's date picker: the ROC date, and the arrows change it.
    auto* picker = w<ui::RocDatePicker>("DTP_TranDay");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shown(), text::roc_format(kToday, u"eee/mm/dd"));
    // End goes to the last part of the date, the day, so that Up then turns the day and not the
    // year or month.
    test::key(picker, Qt::Key_End);
    test::key(picker, Qt::Key_Up);
    // The day turns round within its month. On the 1st of September the step is +1 and gives the
    // 2nd; on the 30th the formula would give 1 - 30 = -29 and lead back to the 1st.
    EXPECT_EQ(picker->date(), kToday.addDays(kToday.day() < kToday.daysInMonth() ? 1 : 1 - kToday.day()));
}

// Covers a first run with one student unticked, then a second run that meets an existing record,
// answered No and then Yes. The counts at the end of each run depend on what the run before left
// in the tables.
TEST_F(Kiv2210Test, AddsTickedStudentsAndAsksBeforeReplacing) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .name = QStringLiteral("李大同")});
    test::seed_student({.id = QStringLiteral("00003"), .grade = 13});
    open();
    // Without a group the search stops at this message and never reaches the whole-school
    // question, so no answer is queued.
    EXPECT_EQ(press("Cmd_search"), QStringList{QStringLiteral("繳 費 群 組 必 須 選 取")});
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("必 須 先 查 詢 出 資 料")});
    // With no grade entered the search asks whether to list the whole school; Yes lets it go on.
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_search"), QStringList{kWholeSchool});
    // The state is 1 while the add tab holds a list, 2 while the delete tab does and 0 when there
    // is none.
    EXPECT_EQ(w_->list_state(), 1);
    // Grade 13 is shown as a word and not as its number. All three rows start out ticked.
    EXPECT_EQ(column("DGRD_student", 1), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("幼小")}));
    EXPECT_EQ(column("DGRD_student", 0), (QStringList{QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("V")}));
    // KIV_SHOT=folder keeps a picture of the tab as the clerk sees it.
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv2210_add.png"));
    // Untick the second by a double-click on its tick; one on the name changes nothing.
    test::double_click_cell(w<ui::CodeGrid>("DGRD_student"), 1, 0);
    // Column 4 is not the tick column, so row 0 must keep its mark.
    test::double_click_cell(w<ui::CodeGrid>("DGRD_student"), 0, 4);
    EXPECT_EQ(column("DGRD_student", 0), (QStringList{QStringLiteral("V"), QString(), QStringLiteral("V")}));
    const QStringList said = press("Cmd_confirm");
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("轉 帳 總 數       1 筆")));
    EXPECT_EQ(said[1], kGenerated);
    // Two students are still ticked, 00001 and 00003, yet one payment is written. It belongs to
    // 00001, as the replace question in the grade 1 run below shows; 00003 gets none.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 1);
    EXPECT_EQ(w_->list_state(), 0);
    // A finished run drops the list and clears the group, so the second run has to pick the group
    // again.
    EXPECT_EQ(w<QComboBox>("CBO_GrpID")->currentText(), QString());
    // The student rows keep their stored marks.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE Check_Box = 'V'")), 0);

    pick("CBO_GrpID", QStringLiteral("註冊費"));
    // A grade narrows the list to 00001 and 00002 and also avoids the whole-school question, so no
    // answer is queued for this search.
    w<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
    press("Cmd_search");
    dialogs::script::queue(Answer::No);
    // 00001 already has a record from the first run. No ends the confirm with the question as its
    // only message.
    EXPECT_EQ(press("Cmd_confirm"), QStringList{kReplace});
    EXPECT_EQ(w_->list_state(), 1);  // the list stays for another try
    dialogs::script::queue(Answer::Yes);
    // The question counts as a message too, so there are three here against two in the first run.
    EXPECT_EQ(press("Cmd_confirm").size(), 3);
    // 00001 is replaced, not doubled, and 00002 is new: 1 + 1 = 2. A plain insert of both would
    // have made 3.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 2);
}

// The list belongs to the day it was searched for. If it outlived a change of date, a confirm
// could write the students found for one day into another, here onto a payment that is locked.
TEST_F(Kiv2210Test, AnotherDateAfterTheSearchDropsTheList) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = kToday.addDays(1),
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 5}}, .lock = QStringLiteral("1")}}});
    open();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    w<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
    press("Cmd_search");
    ASSERT_EQ(w_->list_state(), 1);
    // Setting the date from code is enough to drop the list; no key or click is involved.
    w<QDateEdit>("DTP_TranDay")->setDate(kToday.addDays(1));
    EXPECT_EQ(w_->list_state(), 0);
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("必 須 先 查 詢 出 資 料")});
    // The only payment row still carries its lock value of 1, so the refused confirm left it
    // alone.
    EXPECT_EQ(count(QStringLiteral("SELECT lock_data FROM KIV8_Payment")), 1);
}

TEST_F(Kiv2210Test, RemovesTickedStudentsWithTheGuardFirst) {
    test::seed_student({.id = QStringLiteral("00001")});
    // A deleted student can still have a payment to remove, so the delete tab is expected to list
    // this one too.
    test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .deleted = true});
    test::seed_collection({.day = kToday,
                           .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}},
                                        {.id = QStringLiteral("00002"), .items = {{1, 100}}}}});
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // Cmd_delete without a list does nothing and says nothing, unlike Cmd_confirm on the add tab,
    // which asks for a search first.
    EXPECT_TRUE(press("Cmd_delete").isEmpty());  // no list yet
    EXPECT_EQ(press("Cmd_search2"), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
    pick("CBO_TranDay2", QStringLiteral("115/09/01"));
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    dialogs::script::queue(Answer::Yes);
    press("Cmd_search2");
    ASSERT_EQ(w_->list_state(), 2);
    // Column 3 tells the two apart by seat: 1 for 00001 and 2 for the deleted 00002.
    EXPECT_EQ(column("DGRD_student2", 3), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(w<QLabel>("Lbl_GrpID")->text(), QStringLiteral("註冊費"));
    if (qEnvironmentVariableIsSet("KIV_SHOT"))
        w_->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv2210_delete.png"));
    // The box was ticked already: the rows show their stored marks.
    EXPECT_EQ(column("DGRD_student2", 0), (QStringList{QString(), QString()}));
    // Only 00001 is ticked, so the removal at the end must take one payment and leave the other.
    test::double_click_cell(w<ui::CodeGrid>("DGRD_student2"), 0, 0);

    dialogs::script::queue(Answer::No);
    press("Cmd_delete");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 2);

    // The guard looks at the schedule row in KIV10_Agency and wins over the clerk's Yes. The
    // question is shown first, so the refusal is the last message.
    sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 1"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete").last(), QStringLiteral("此 日 期 群 組 已 有 人 銷 過 帳,\r\r 不 能 刪 除 資 料"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 2);

    // Nothing is searched or ticked again here: the refusal has to leave the list and its tick
    // standing for the next try.
    sql(QStringLiteral("UPDATE KIV10_Agency SET PayStas = 0"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_delete").last(), QStringLiteral("刪 除 成 功"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 1);
    // The schedule row stays, as the payment of 00002 still belongs to it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV10_Agency")), 1);
    EXPECT_EQ(grid("DGRD_student2")->data_rows(), 1);  // read again
}

// A list whose table cannot be read says so instead of staying silently empty.
TEST_F(Kiv2210Test, ListsReportADatabaseFailure) {
    open();
    // Each list is paired with the table it reads when it drops down, so that exactly that read
    // can be made to fail.
    const QPair<const char*, const char*> lists[] = {
        {"CBO_GrpID", "KIV6_Group"},     {"CBO_TranDay2", "KIV10_Agency"}, {"CBO_ClsID", "KIV7_Student"},
        {"CBO_SeatNo1", "KIV7_Student"}, {"CBO_StdName", "KIV7_Student"},  {"CBO_ClsID4", "KIV7_Student"},
        {"CBO_SeatNo3", "KIV7_Student"}, {"CBO_StdName2", "KIV7_Student"},
    };
    for (const auto& [list, table] : lists) {
        // Set anew on every round, because CBO_ClsID is both one of these boxes and one of the
        // lists being opened.
        for (const char* box : {"CBO_Grade", "CBO_ClsID", "CBO_Grade2", "CBO_ClsID2"})
            w<QComboBox>(box)->setEditText(QStringLiteral("1"));
        // A renamed table makes the read fail but keeps its rows. The name is put back at the end
        // of the round, since several lists share KIV7_Student.
        sql(QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(QLatin1String(table)));
        dialogs::script::clear_shown();
        w<QComboBox>(list)->showPopup();
        w<QComboBox>(list)->hidePopup();
        const QStringList shown = dialogs::script::texts();
        // Exactly one message for one opening: none would be the silent empty list, two would mean
        // the failure was reported twice.
        ASSERT_EQ(shown.size(), 1) << list;
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:"))) << list << " " << shown.first().toStdString();
        sql(QStringLiteral("ALTER TABLE gone RENAME TO %1").arg(QLatin1String(table)));
    }
}

// Alt+Q and Alt+S press the search and the confirm of the tab shown.
TEST_F(Kiv2210Test, AltKeysPressTheButtonsOfTheTabShown) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = kToday, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 100}}}}});
    open();
    // The key goes to the widget that has the focus, as it would from a keyboard, and to the
    // window itself when nothing has it.
    auto alt = [this](Qt::Key k) {
        dialogs::script::clear_shown();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w_.get(), k, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    };
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    test::focus(w("CBO_Grade"));
    // No leaves the tab without a list, so the Alt+S that follows must bring the confirm's own
    // complaint. That message shows which button the key pressed.
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(alt(Qt::Key_Q), QStringList{kWholeSchool});
    EXPECT_EQ(alt(Qt::Key_S), QStringList{QStringLiteral("必 須 先 查 詢 出 資 料")});

    w<QTabWidget>("SSTab1")->setCurrentIndex(1);
    pick("CBO_TranDay2", QStringLiteral("115/09/01"));
    pick("CBO_GrpID2", QStringLiteral("註冊費"));
    // The focus moves to a box on the second tab, and the same two keys must now reach that tab's
    // buttons. Its whole-school question is worded differently, which tells the two searches
    // apart.
    test::focus(w("CBO_Grade2"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(alt(Qt::Key_Q), QStringList{QStringLiteral("你 要 顯 示 全 校 學 生 嗎?")});
    ASSERT_EQ(w_->list_state(), 2);
    // Rows on the delete tab start unticked, so one double-click ticks the student. The focus is
    // then taken back from the grid to a box.
    test::double_click_cell(w<ui::CodeGrid>("DGRD_student2"), 0, 0);
    test::focus(w("CBO_Grade2"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(alt(Qt::Key_S).last(), QStringLiteral("刪 除 成 功"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM KIV8_Payment")), 0);
}

TEST_F(Kiv2210Test, WithNoStudentTickedEitherTabSaysSoAndWritesNothing) {
    test::seed_student({.id = QStringLiteral("00001")});
    test::seed_collection({.day = kToday, .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}}}}});
    open();
    // One check runs over both tabs; an entry holds the steps that build the tab's list, the grid
    // to untick and the button to press.
    const struct {
        const char* name;
        std::function<void()> list;
        const char* grid;
        const char* confirm;
    } tabs[] = {
        {"add",
         [&] {
             pick("CBO_GrpID", QStringLiteral("註冊費"));
             dialogs::script::queue(Answer::Yes);
             press("Cmd_search");
         },
         "DGRD_student", "Cmd_confirm"},
        {"delete",
         [&] {
             w<QTabWidget>("SSTab1")->setCurrentIndex(1);
             pick("CBO_TranDay2", QStringLiteral("115/09/01"));
             pick("CBO_GrpID2", QStringLiteral("註冊費"));
             dialogs::script::queue(Answer::Yes);
             press("Cmd_search2");
         },
         "DGRD_student2", "Cmd_delete"},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.name);
        tab.list();
        ASSERT_EQ(grid(tab.grid)->data_rows(), 1);
        // The add tab starts with V and the delete tab with a blank. A double-click toggles, so it
        // is made only where a tick is present.
        if (column(tab.grid, 0).first() == QStringLiteral("V")) test::double_click_cell(w<ui::CodeGrid>(tab.grid), 0, 0);
        ASSERT_EQ(column(tab.grid, 0), QStringList{QString()});
        // Taken after the search, so only the button press is measured. Comparing the whole
        // content also catches a changed value that would leave the row counts equal.
        const QByteArray before = test::database_bytes();
        // The missing tick is noticed before anything is asked, so no answer is queued.
        EXPECT_EQ(press(tab.confirm), QStringList{QStringLiteral("未 選 取 學 生")});
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// The date box is walked part by part both ways: Tab from the tab bar through the
// year, month and day to the group, Shift+Tab from the group back through the day,
// month and year to the tab bar. The part reached is the one the arrows then change.
TEST_F(Kiv2210Test, TabAndShiftTabWalkTheDateBoxPartByPart) {
    open();
    // QApplication::focusWidget() reports a widget only while its window is active, and the walk
    // depends on it at every step.
    w_->activateWindow();
    using Part = ui::RocDatePicker::Part;
    auto* picker = w<ui::RocDatePicker>("DTP_TranDay");
    QWidget* bar = w<QTabWidget>("SSTab1")->tabBar();
    QWidget* group = w("CBO_GrpID");
    // Sends four keys from the given widget and notes where each one lands. Inside the picker the
    // focus widget stays the same, so the current part is noted instead; an unexpected widget
    // appears under its object name.
    const auto walk = [&](QWidget* from, bool forward) {
        test::focus(from);
        QStringList met;
        // Three steps visit the parts of the date and the fourth leaves the box.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            if (f != picker) {
                met << (f == bar ? QStringLiteral("bar") : f == group ? QStringLiteral("group") : f->objectName());
                continue;
            }
            const Part part = picker->current_part();
            met << (part == Part::Year    ? QStringLiteral("year")
                    : part == Part::Month ? QStringLiteral("month")
                                          : QStringLiteral("day"));
        }
        return met;
    };
    EXPECT_EQ(walk(bar, true), (QStringList{"year", "month", "day", "group"}));
    EXPECT_EQ(walk(group, false), (QStringList{"day", "month", "year", "bar"}));

    // Walked back to the month by keys typed faster than the box settles, Up turns the month.
    test::focus(group);
    // Two steps back from the group: the first lands on the day, the second on the month. Events
    // are processed only after both keys.
    for (int i = 0; i < 2; ++i) test::key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), picker);
    test::key(picker, Qt::Key_Up);
    // Up on the month turns 2026-09-01 into 2026-10-01; had the box stayed on the day, it would be
    // 2026-09-02.
    EXPECT_EQ(picker->date(), kToday.addMonths(1));
}
