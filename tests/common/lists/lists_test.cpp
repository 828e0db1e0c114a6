/*
 * Fills the program's choice lists from a temporary database and checks what the combo boxes then
 * show and give back. Group lists keep their ids in an array beside the combo, joined to it by
 * position alone. Class, seat and name lists depend on the grade and class given, and later ones
 * also on the seat range and the text typed. The key filter is tried on a real window with focus,
 * since it acts on key events. Failed reads have to stay distinct from empty results.
 */
#include "ui/lists.h"

#include "support/held_file.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kiv;

namespace {

QStringList entries(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

TEST(GroupList, SharedArrayReadsGroupByPositionNotByName) {
    test::TempRoot root;
    test::seed_group(7, QStringLiteral("註冊費"));
    test::seed_group(2, QStringLiteral("代辦費"));
    test::seed_group(5, QStringLiteral("代辦費"));  // same name as group 2

    QComboBox a, b;
    ui::make_list_combo(&a);
    ui::make_list_combo(&b);
    ui::GroupIdArray ids;
    // One call fills both combos and the single id array, so position n means the same group in
    // either of them.
    ASSERT_TRUE(ui::fill_group_list(ids, {&a, &b}, ui::kAllGroupsSql));

    EXPECT_EQ(entries(&a), (QStringList{QStringLiteral("代辦費"), QStringLiteral("代辦費"), QStringLiteral("註冊費")}));
    EXPECT_EQ(entries(&a), entries(&b));
    EXPECT_TRUE(a.currentText().isEmpty());

    // The second of two equal names is group 5, read back by its position.
    a.setCurrentIndex(1);
    // The ids run 2, 5, 7 beside the sorted names, whatever the order of seeding, so position 1
    // gives 5. A lookup by name could not tell 2 from 5.
    EXPECT_EQ(ui::chosen_id(&a, ids), QStringLiteral("5"));
    b.setCurrentIndex(1);
    EXPECT_EQ(ui::chosen_id(&b, ids), QStringLiteral("5"));
    a.setCurrentIndex(2);
    EXPECT_EQ(ui::chosen_id(&a, ids), QStringLiteral("7"));

    // A typed text that names no entry finds no group; one that names an entry finds it.
    a.lineEdit()->setText(QStringLiteral("學費"));
    EXPECT_EQ(ui::list_index(&a), -1);
    EXPECT_TRUE(ui::chosen_id(&a, ids).isEmpty());
    // The selection is cleared first, so the id can come only from the typed text and not from an
    // entry chosen earlier.
    a.setCurrentIndex(-1);
    a.lineEdit()->setText(QStringLiteral("註冊費"));
    EXPECT_EQ(ui::chosen_id(&a, ids), QStringLiteral("7"));
}

TEST(GroupList, EmptyTableAndRefillLeaveNoStaleIds) {
    test::TempRoot root;
    QComboBox c;
    ui::make_list_combo(&c);
    ui::GroupIdArray ids;
    ASSERT_TRUE(ui::fill_group_list(ids, {&c}, ui::kAllGroupsSql));
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(ids.size(), 0);
    // A position outside the array gives an empty text, so callers need no range check before
    // reading.
    EXPECT_TRUE(ids.at(0).isEmpty());

    test::seed_group(1, QStringLiteral("學費"));
    ASSERT_TRUE(ui::fill_group_list(ids, {&c}, ui::kAllGroupsSql));
    // The second fill has to replace the first: appending would leave two entries and two ids for
    // the one group.
    ASSERT_TRUE(ui::fill_group_list(ids, {&c}, ui::kAllGroupsSql));
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(ids.size(), 1);
}

TEST(GroupList, HoldsAtMost501Groups) {
    test::TempRoot root;
    // Two groups more than the list holds. Positions start at 0, so group 501 is at position 500
    // and groups 502 and 503 are dropped from combo and array alike.
    for (int g = 1; g <= 503; ++g) test::seed_group(g, QStringLiteral("G%1").arg(g));
    QComboBox c;
    ui::GroupIdArray ids;
    ASSERT_TRUE(ui::fill_group_list(ids, {&c}, ui::kAllGroupsSql));
    EXPECT_EQ(c.count(), ui::kListCapacity);
    EXPECT_EQ(ids.size(), ui::kListCapacity);
    EXPECT_EQ(ids.at(500), QStringLiteral("501"));
    EXPECT_TRUE(ids.at(501).isEmpty());
}

TEST(GroupList, DatabaseFailureIsReported) {
    test::TempRoot root;
    QComboBox c;
    ui::GroupIdArray ids;
    const db::Outcome filled = ui::fill_group_list(ids, {&c}, QStringLiteral("select GrpID, GrpName from NoSuchTable"));
    EXPECT_FALSE(filled);
    EXPECT_FALSE(filled.description.isEmpty());
    EXPECT_EQ(c.count(), 0);
}

TEST(GradeAndClassLists, GradesAndClassesOfOneGrade) {
    test::TempRoot root;
    QComboBox g;
    ui::fill_grade_list(&g);
    EXPECT_EQ(entries(&g), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", QStringLiteral("幼小"),
                                        QStringLiteral("幼中"), QStringLiteral("幼大")}));

    // Seeded as 3, 1, 12 and expected as 1, 3, 12: the order is numeric, where sorting as text
    // would put 12 before 3. Class 9 belongs to grade 2 and must stay out.
    for (int cls : {3, 1, 12}) test::seed_row("KIV11_Class", {{"Grade", 13}, {"ClsID", cls}});
    test::seed_row("KIV11_Class", {{"Grade", 2}, {"ClsID", 9}});
    // Students straight into their table: the class table knows nothing of them.
    auto student = [](const char* id, int grade, int cls, bool deleted) {
        test::seed_row("KIV7_Student", {{"StdID", id}, {"Grade", grade}, {"ClsID", cls}, {"DelMark", deleted}});
    };
    // Class 7 has a live student and class 5 only a deleted one, so the live source gives 7 and
    // the source of all students gives 5 and 7.
    student("00001", 13, 7, false);
    student("00002", 13, 5, true);

    QComboBox from, to;
    // Without a source argument the classes come from the class table, so 5 and 7, known only from
    // students, do not appear.
    ASSERT_TRUE(ui::fill_class_list({&from, &to}, 13));
    EXPECT_EQ(entries(&from), (QStringList{"1", "3", "12"}));
    EXPECT_EQ(entries(&to), entries(&from));

    ASSERT_TRUE(ui::fill_class_list({&from}, 13, ui::ClassSource::LiveStudents));
    EXPECT_EQ(entries(&from), QStringList{"7"});
    ASSERT_TRUE(ui::fill_class_list({&from}, 13, ui::ClassSource::AllStudents));
    EXPECT_EQ(entries(&from), (QStringList{"5", "7"}));

    // A grade without defined classes lists none, even with students.
    student("00003", 4, 2, false);
    ASSERT_TRUE(ui::fill_class_list({&from}, 4));
    EXPECT_EQ(from.count(), 0);
}

// A combo with the key filter and a field after it, shown, focus on the combo.
struct ListOnlyForm {
    // Declared before the two widgets because their initialisers take its address as parent. As
    // their parent it also deletes them, so the form needs no destructor.
    QWidget window;
    QComboBox* combo = new QComboBox(&window);
    QLineEdit* next = new QLineEdit(&window);

    explicit ListOnlyForm(ui::ListOnly variant) {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(combo);
        lay->addWidget(next);
        ui::make_list_combo(combo);
        combo->addItems({"10", "11", QStringLiteral("甲")});
        combo->setCurrentIndex(0);
        ui::combo_listonly_keypress(combo, variant);
        // The window is shown before focus is asked for, because a hidden widget cannot hold the
        // keyboard focus.
        window.show();
        test::focus(combo);
    }
};

TEST(ListOnlyKeys, EachVariantLetsItsOwnCharactersThrough) {
    using ui::ListOnly;
    // What is expected of one variant: whether Backspace changes the text, whether a typed digit
    // gets in, and whether Enter moves on to the next field.
    struct Case {
        ListOnly variant;
        bool backspace_edits;
        bool digits_typed;
        bool enter_moves;
    };
    const Case cases[] = {
        {ListOnly::Standard, true, false, true},     {ListOnly::Stays, false, false, false},
        {ListOnly::NoBackspace, false, false, true}, {ListOnly::StaysBackspace, true, false, false},
        {ListOnly::WithDigits, true, true, true},
    };
    test::TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        // A new form for each variant, so neither text nor focus carries over from the one before.
        ListOnlyForm form(c.variant);
        ASSERT_EQ(test::focused(), form.combo);
        QTest::keyClicks(form.combo, QStringLiteral("ab-"));
        EXPECT_EQ(form.combo->currentText(), QStringLiteral("10")) << "letters never reach the list";

        QTest::keyClicks(form.combo, QStringLiteral("5"));
        EXPECT_EQ(form.combo->currentText(), c.digits_typed ? QStringLiteral("105") : QStringLiteral("10"));

        // Pasting is typing too, whichever keys do it.
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        for (const QKeySequence& paste : {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
            // The clipboard holds digits, yet even the variant that accepts typed digits keeps 105
            // and does not become 10599.
            test::key(form.combo, Qt::Key(paste[0].key()), paste[0].keyboardModifiers());
            EXPECT_EQ(form.combo->currentText(), c.digits_typed ? QStringLiteral("105") : QStringLiteral("10"));
        }

        // With the cursor at the end Backspace can take only the last character: 105 becomes 10
        // with digits allowed, 10 becomes 1 in the other variants that let it edit.
        form.combo->lineEdit()->setCursorPosition(form.combo->currentText().size());
        test::key(form.combo, Qt::Key_Backspace);
        const QString before = c.digits_typed ? QStringLiteral("105") : QStringLiteral("10");
        EXPECT_EQ(form.combo->currentText(), c.backspace_edits ? before.chopped(1) : before);

        // Arrow keys keep their list movement.
        form.combo->setCurrentIndex(0);
        test::key(form.combo, Qt::Key_Down);
        EXPECT_EQ(form.combo->currentText(), QStringLiteral("11"));

        test::key(form.combo, Qt::Key_Return);
        // Queued events are handled before the focus is read, so a move that was posted rather
        // than made at once is counted too.
        QApplication::processEvents();
        EXPECT_EQ(test::focused(), c.enter_moves ? static_cast<QWidget*>(form.next) : static_cast<QWidget*>(form.combo));
        EXPECT_EQ(form.combo->count(), 3) << "Enter never adds the text to the list";
    }
}

// The seat and name lists of a grade and class: live students only, the
// standard members ordered and narrowed, this program's name list as read.
TEST(StudentLists, SeatsAndNamesOfAClass) {
    test::TempRoot root;
    // Class 2 gets live seats 9, 3 and 5, seeded out of order, and a deleted student in seat 4;
    // the student of class 3 must never show up in its lists.
    test::seed_student({.id = "40003", .grade = 13, .cls = 2, .seat = 9, .name = QStringLiteral("林_小")});
    test::seed_student({.id = "40001", .grade = 13, .cls = 2, .seat = 3, .name = QStringLiteral("林大")});
    test::seed_student({.id = "40002", .grade = 13, .cls = 2, .seat = 5, .name = QStringLiteral("王五")});
    test::seed_student({.id = "40004", .grade = 13, .cls = 2, .seat = 4, .name = QStringLiteral("林去"), .deleted = true});
    test::seed_student({.id = "40005", .grade = 13, .cls = 3, .seat = 1, .name = QStringLiteral("林三")});
    QComboBox grade, cls, from, to, name;
    for (QComboBox* c : {&grade, &cls, &from, &to, &name}) ui::make_list_combo(c);
    // The combo carries the grade's text, not its number: 幼小 is the 13th entry of the grade list
    // and so stands for the 13 seeded above.
    grade.setEditText(QStringLiteral("幼小"));

    // No class: empty lists.
    ASSERT_TRUE(ui::insert_CBO_SeatNo(&grade, &cls, &from));
    EXPECT_EQ(from.count(), 0);
    // The class is matched as a number, so 02 finds class 2.
    cls.setEditText(QStringLiteral("02"));
    ASSERT_TRUE(ui::insert_CBO_SeatNo(&grade, &cls, &from));
    EXPECT_EQ(entries(&from), (QStringList{"3", "5", "9"}));
    // Only the count is checked here, since this order promises no sorting.
    ASSERT_TRUE(ui::insert_CBO_SeatNo(&grade, &cls, &to, ui::ListOrder::AsStored));
    EXPECT_EQ(to.count(), 3);

    from.setEditText(QStringLiteral("4"));
    to.setEditText(QStringLiteral("9"));
    name.setEditText(QStringLiteral("林_"));  // the underscore is a character, not a wildcard
    ASSERT_TRUE(ui::insert_CBO_StdName(&grade, &cls, &from, &to, &name));
    // Seats 4 to 9 leave the live seats 5 and 9, and the typed text keeps only seat 9.
    EXPECT_EQ(entries(&name), QStringList{QStringLiteral("林_小")});
    // The typed text survives the refill, unlike in the fill of all names further down, which
    // clears it.
    EXPECT_EQ(name.currentText(), QStringLiteral("林_"));
    name.setEditText(QString());
    ASSERT_TRUE(ui::insert_CBO_StdName(&grade, &cls, &from, &to, &name));
    EXPECT_EQ(entries(&name), (QStringList{QStringLiteral("王五"), QStringLiteral("林_小")}));

    name.setEditText(QStringLiteral("王"));
    ASSERT_TRUE(ui::insert_CBO_StdName_all(&grade, &cls, &name));
    // Neither the typed 王 nor the seat range narrows this list: all three live students of the
    // class are in it.
    EXPECT_EQ(name.count(), 3);
    EXPECT_TRUE(name.currentText().isEmpty());

    db::Connection c;
    const auto found = ui::select_CBO(c, QStringLiteral("select ClsID from KIV11_Class where Grade = ? and ClsID = ?"), {13, 3});
    ASSERT_TRUE(found.ok());
    // Two layers: the outer result tells whether the read worked, the optional inside whether a
    // row was found. Callers must check the outer one before looking inside.
    EXPECT_EQ(*found, std::optional<QString>(QStringLiteral("3")));
    const auto none = ui::select_CBO(c, QStringLiteral("select ClsID from KIV11_Class where Grade = ?"), {1});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    // A read that fails is no "nothing there".
    {
        // The file is held exclusively until the block ends, and the connection is made while it
        // is held, so the query meets a database it cannot read.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        db::Connection other;
        const auto failed = ui::select_CBO(other, QStringLiteral("select ClsID from KIV11_Class where Grade = ?"), {13});
        EXPECT_FALSE(failed.ok());
        EXPECT_TRUE(failed.outcome().file_fault);
    }
}
