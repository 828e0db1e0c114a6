/*
 * Drives real key events through small windows to check how fields and buttons answer them: Alt
 * letters, Enter and arrow moves, character filters, byte caps and the jump out of a full field.
 * Most of the key tests build the same two-tab window, send keys to its first field, then look at
 * the focus, the text or the click counters. The options passed at construction decide which rules
 * apply. The remaining tests call a single helper on a widget or caption of their own.
 */
#include "ui/form_keys.h"
#include "frame/frame.h"
#include "support/widgets.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace kiv;

namespace {

// Two fields and a confirm button on the first tab, a second confirm button on the other, and an
// exit button below both. The click handlers keep a pointer to this object, so it must stay where
// it was built.
struct Window {
    // Owns the whole tree: the layouts and the tab widget give the other widgets their parents, so
    // the plain pointers below must not be deleted.
    std::unique_ptr<QWidget> w{new QWidget};
    QTabWidget* tabs = new QTabWidget(w.get());
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QPushButton* exit = new QPushButton(QStringLiteral("離開 E"));
    QPushButton* confirm1 = new QPushButton(QStringLiteral("確認 S"));
    // Has the same letter as confirm1, so Alt+S can be settled by nothing but the tab shown.
    QPushButton* confirm2 = new QPushButton(QStringLiteral("確認 S"));
    int exits = 0, confirms1 = 0, confirms2 = 0;

    explicit Window(const ui::FormKeys& keys = {}) {
        auto* page1 = new QWidget;
        auto* l1 = new QVBoxLayout(page1);
        l1->addWidget(first);
        l1->addWidget(second);
        l1->addWidget(confirm1);
        auto* page2 = new QWidget;
        (new QVBoxLayout(page2))->addWidget(confirm2);
        tabs->addTab(page1, QStringLiteral("一"));
        tabs->addTab(page2, QStringLiteral("二"));
        auto* layout = new QVBoxLayout(w.get());
        layout->addWidget(tabs);
        layout->addWidget(exit);
        QObject::connect(exit, &QPushButton::clicked, [this] { ++exits; });
        QObject::connect(confirm1, &QPushButton::clicked, [this] { ++confirms1; });
        QObject::connect(confirm2, &QPushButton::clicked, [this] { ++confirms2; });
        ui::install_form_keys(w.get(), keys);
        w->show();
        // Comes after show, since a field can hold the keyboard focus only in a visible window.
        // Tests that send keys straight away count on starting here.
        test::focus(first);
    }
};

}  // namespace

TEST(FormKeys, AltWithTheCaptionLetterPressesTheButtonAndOnlyAltCounts) {
    Window win;
    // Alt with Shift is a different combination and must not press the button; the counter stays
    // at 0 until Alt comes alone.
    test::key(win.first, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(win.exits, 0);
    test::key(win.first, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(win.exits, 1);
    // The letter that pressed the button must not also be typed into the field.
    EXPECT_EQ(win.first->text(), QString());
}

TEST(FormKeys, AltPressesTheButtonOfTheTabShown) {
    Window win;
    // With the second page in front, confirm1 is hidden, so the press has to reach confirm2 alone.
    win.tabs->setCurrentIndex(1);
    test::focus(win.tabs);
    test::key(win.tabs, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(win.confirms2, 1);
    EXPECT_EQ(win.confirms1, 0);
}

TEST(FormKeys, EnterMovesToTheNextFieldWhenAsked) {
    Window win(ui::FormKeys{.enter_tab = true});
    test::key(win.first, Qt::Key_Return);
    EXPECT_EQ(test::focused(), win.second);
}

// The callback has the last word over enter_tab: it returns false here, so Enter leaves the focus
// where it is.
TEST(FormKeys, EnterStaysWhileTheWindowSaysSo) {
    bool allowed = false;
    Window win(ui::FormKeys{.enter_tab = true, .enter_tab_enabled = [&] { return allowed; }});
    test::key(win.first, Qt::Key_Return);
    EXPECT_EQ(test::focused(), win.first);
}

TEST(FormKeys, ArrowsMoveBetweenFieldsInTheProgramsThatHaveThem) {
    Window win(ui::FormKeys{.arrows_move = true});
    test::key(win.first, Qt::Key_Down);
    EXPECT_EQ(test::focused(), win.second);
    test::key(win.second, Qt::Key_Up);
    EXPECT_EQ(test::focused(), win.first);
}

struct FilterCase {
    const char* name;
    ui::FormKeys keys;
    const char* typed;
    const char* arrives;
};

// gtest finds this by argument type and prints the case name; without it a failure would show the
// raw bytes of the struct. It must stay in the namespace of FilterCase.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class CharFilters : public ::testing::TestWithParam<FilterCase> {};

// Capitals are made before the filter looks: "ab1" arrives as "AB1" under UserIds, while #, ' and
// the point are dropped.
TEST_P(CharFilters, PassAndDropExactlyTheirCharacters) {
    const auto& c = GetParam();
    Window win(c.keys);
    test::type(win.first, QString::fromUtf8(c.typed));
    EXPECT_EQ(win.first->text(), QString::fromUtf8(c.arrives));
}

// The last argument names the tests after their cases, so a case name must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Programs, CharFilters,
                         ::testing::Values(
                             // 6500: capitals first, then digits, A-Z, "[" and "\" only.
                             FilterCase{"users", {.uppercase = true, .filter = ui::CharFilter::UserIds}, "ab1#'[\\.Z", "AB1[\\Z"},
                             // 1400: digits only.
                             FilterCase{"digits", {.enter_tab = true, .filter = ui::CharFilter::DigitsOnly}, "12a.3 x", "123"},
                             // 1100: capitals, everything passes.
                             FilterCase{"capitals", {.uppercase = true, .enter_tab = true}, "ab-1", "AB-1"},
                             FilterCase{"plain", {}, "ab-1", "ab-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormKeys, DeleteIsAKeyTheCharacterFiltersNeverDrop) {
    Window win(ui::FormKeys{.filter = ui::CharFilter::DigitsOnly});
    test::type(win.first, QStringLiteral("123"));
    win.first->setCursorPosition(0);
    QTest::keyClick(win.first, Qt::Key_Delete, Qt::NoModifier);  // some platforms send it with a DEL text
    // Built by hand to carry the DEL text on every platform. Each of the two Deletes removes the
    // character after the caret, so "123" becomes "23" and then "3"; a filter judging by text
    // alone would drop the second.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(win.first, &del);
    EXPECT_EQ(win.first->text(), QStringLiteral("3"));
}

// Being full is not enough, the caret must also stand at the end. X typed at place 2 of "ABCDE"
// makes six characters but leaves the caret at 3, so someone correcting the middle is not thrown
// out of the field.
TEST(FullField, TheSixthCharacterAtTheEndMovesOnButNotInTheMiddle) {
    Window win;
    win.first->setMaxLength(6);
    ui::advance_when_full(win.first, 6);
    test::type(win.first, QStringLiteral("ABCDEF"));
    EXPECT_EQ(test::focused(), win.second);

    win.first->setText(QStringLiteral("ABCDE"));
    test::focus(win.first);
    win.first->setCursorPosition(2);
    QTest::keyClicks(win.first, QStringLiteral("X"));
    EXPECT_EQ(win.first->text(), QStringLiteral("ABXCDE"));
    EXPECT_EQ(test::focused(), win.first);
}

// A typist ends the six characters with Tab or Enter as well: that key must not
// carry the focus past the field the jump went to. Other keys, or a later Tab, do.
TEST(FullField, TheTabOrEnterTypedRightAfterTheJumpStaysInTheNextField) {
    for (const Qt::Key after : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(after);
        Window win;
        for (QLineEdit* e : {win.first, win.second}) {
            e->setMaxLength(6);
            // This window is built without enter_tab, so Enter moves on through this rule;
            // otherwise the Return and Enter rounds would prove nothing about the swallowed key.
            ui::enter_next(e);
            ui::advance_when_full(e, 6);
        }
        test::type(win.first, QStringLiteral("PW1234"));
        ASSERT_EQ(test::focused(), win.second);
        test::key(win.second, after);
        EXPECT_EQ(test::focused(), win.second) << "the key after the jump moved on";
        // The swallowed key must leave the second field working as usual: its own sixth character
        // moves the focus to confirm1.
        test::type_keys(win.second, QStringLiteral("PW1234"));
        EXPECT_EQ(win.second->text(), QStringLiteral("PW1234")) << "the confirmation is typed where it belongs";
        EXPECT_EQ(test::focused(), win.confirm1);
    }
    // The second field has no jump of its own here. The "x" ends the wait for a stray Tab, so the
    // Tab after it moves the focus.
    Window win;
    win.first->setMaxLength(6);
    ui::advance_when_full(win.first, 6);
    test::type(win.first, QStringLiteral("PW1234"));
    test::type_keys(win.second, QStringLiteral("x"));
    test::key(win.second, Qt::Key_Tab);
    EXPECT_EQ(test::focused(), win.confirm1) << "a Tab after other keys moves as ever";
}

// Where Up and Down move between fields, a list still chooses with them first.
TEST(FormKeys, ArrowsThatMoveBetweenFieldsStillChooseInAList) {
    Window win(ui::FormKeys{.arrows_move = true});
    auto* list = new ui::RefillComboBox;
    // The list joins the page after the constructor has installed the form keys, so the arrows
    // must also work in a field added later.
    win.first->parentWidget()->layout()->addWidget(list);
    ui::make_list_combo(list);
    ui::combo_listonly_keypress(list, ui::ListOnly::Stays);
    list->set_filler([](QComboBox* c) {
        c->clear();
        c->addItems({QStringLiteral("男"), QStringLiteral("女")});
    });  // filled only when it opens: the arrows fill it too
    test::focus(list);
    // The list is still empty at this point: Down has to fill it first, then choose 男 and move on.
    // The next Down gives 女, and Up goes back to 男. The focus is put back before each key because
    // the arrow before it moved it away.
    test::key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("男"));
    EXPECT_NE(test::focused(), list) << "and the focus moved on";
    test::focus(list);
    test::key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("女"));
    test::focus(list);
    test::key(list, Qt::Key_Up);
    EXPECT_EQ(list->currentText(), QStringLiteral("男"));
    EXPECT_NE(test::focused(), list);
}

// Alt+E leaves: the button taking that letter has the leave role a window close
// looks for, whatever else its caption holds.
TEST(Buttons, TheButtonAltEPressesHasTheLeaveRole) {
    QWidget window;
    // One blank, two blanks or an ampersand before the E make no difference.
    for (const char* caption : {"離開 E", "離開 &E", "離開  E"})
        EXPECT_TRUE(frame::is_leave_button(ui::button(&window, "Cmd_exit", QString::fromUtf8(caption), 0, 0, 900, 300)))
            << caption;
    // 離開 without the letter does not count, so the wording alone never gives the role.
    for (const char* caption : {"確認 S", "離開", "結束系統"})
        EXPECT_FALSE(frame::is_leave_button(ui::button(&window, "Cmd_other", QString::fromUtf8(caption), 0, 0, 900, 300)))
            << caption;
}

// Chinese characters take two bytes and ASCII one. "ab學校c" is 2 + 4 + 1 = 7 bytes, so the c goes.
// The caret is then at 4, because it counts characters and not bytes.
TEST(ByteLimit, CutsByBig5BytesAndSetsTheCaret) {
    QLineEdit field;
    int changes = 0;
    ui::hold_to_bytes(&field, 6, [&] { ++changes; });
    field.setText(QStringLiteral("學校名稱"));  // 8 bytes
    EXPECT_EQ(field.text(), QStringLiteral("學校名"));
    field.setText(QStringLiteral("ab學校c"));  // 7 bytes
    EXPECT_EQ(field.text(), QStringLiteral("ab學校"));
    EXPECT_EQ(field.cursorPosition(), 4);
    field.setText(QStringLiteral("abcdefgh"));  // more characters than bytes
    EXPECT_EQ(field.text(), QStringLiteral("abcdef"));
    EXPECT_GT(changes, 0);
}

TEST(Ime, FieldsSwitchTheInputMethodOnEntry) {
    Window win;
    ui::field_ime(win.first, ui::Ime::On);
    ui::field_ime(win.second, ui::Ime::Off);
    // The window opened with the focus in the first field, before the rules were set. Going to the
    // second field and back makes both entries happen under them.
    test::focus(win.second);
    EXPECT_FALSE(ui::ime_enabled(win.second));
    test::focus(win.first);
    EXPECT_TRUE(ui::ime_enabled(win.first));
}

TEST(RefillCombo, OpeningTheListRebuildsIt) {
    QStringList rows{QStringLiteral("甲")};
    ui::RefillComboBox combo;
    combo.set_filler([&](QComboBox* c) {
        // The filler must clear first: it runs again at each opening, and without this the count
        // below would be 3, one old row and two new.
        c->clear();
        c->addItems(rows);
    });
    combo.refill();
    rows << QStringLiteral("乙");  // added after the window opened
    combo.show();
    combo.showPopup();
    EXPECT_EQ(combo.count(), 2);
    combo.hidePopup();
}

// A blank must stand before the letter: "離開 E" and "瀏覽  N" have one, "確認S" does not. A null QChar
// means that the caption has no letter.
TEST(Accelerator, LetterIsTheCapitalAfterTheLastBlank) {
    EXPECT_EQ(ui::accelerator_letter(QStringLiteral("離開 E")), QLatin1Char('E'));
    EXPECT_EQ(ui::accelerator_letter(QStringLiteral("瀏覽  N")), QLatin1Char('N'));
    EXPECT_EQ(ui::accelerator_letter(QStringLiteral(">>")), QChar());
    EXPECT_EQ(ui::accelerator_letter(QStringLiteral("確認S")), QChar());
}
