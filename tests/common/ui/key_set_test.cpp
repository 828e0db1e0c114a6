/*
 * Checks how a key event is turned into a typed character and how a field accepts or refuses that
 * character by a set. One test feeds hand-made events to the conversion, one types into a real
 * field limited to a set, and one asks the shared sets directly. The rule behind them is that a
 * set judges characters alone, so keys and commands that yield no character keep their normal
 * effect.
 */
#include "ui/key_set.h"

#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace kiv;

// The text of an event does not decide by itself: Tab, Escape and Delete carry a control character
// here and still count as no character, while Backspace and Enter count as 8 and 13.
TEST(KeySet, KeysTypeNothingAndCharactersAreWhatTheOldKeyPressSaw) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        // Lets a Ctrl combination through as its control character: Ctrl+V then gives 22, V being
        // the 22nd letter. Alt, alone or with Ctrl, gives none even so.
        bool control_letters;
        int typed;  // -1: no character
    } cases[] = {
        {"digit", Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), false, '5'},
        {"letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), false, 'a'},
        {"double-byte", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("學"), false, 0x5b78},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), false, 8},
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false, 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), false, 13},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false, -1},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"), false, -1},
        {"Delete with a DEL text", Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), false, -1},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), false, -1},
        {"arrow", Qt::Key_Left, Qt::NoModifier, QString(), false, -1},
        {"Alt+letter", Qt::Key_S, Qt::AltModifier, QStringLiteral("s"), false, -1},
        {"Alt+letter with control letters", Qt::Key_S, Qt::AltModifier, QStringLiteral("s"), true, -1},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, QString(QChar(22)), false, -1},
        {"Ctrl+V with control letters", Qt::Key_V, Qt::ControlModifier, QString(QChar(22)), true, 22},
        {"Ctrl+Alt+letter", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("v"), true, -1},
    };
    for (const auto& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        const QChar typed = ui::typed_char(&e, c.control_letters);
        // A null QChar stands for no character and is turned into -1, to keep it apart from real
        // codes.
        EXPECT_EQ(typed.isNull() ? -1 : int(typed.unicode()), c.typed) << c.name;
    }
}

TEST(KeySet, AFieldDropsWhatItsSetRefusesAndKeysKeepTheirEffect) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(next);
    // Backspace arrives as character 8, which this set lacks, so the key does nothing and "123"
    // stays whole.
    ui::take_only(field, ui::digits_enter);  // Backspace refused, as the store fees have it
    window.show();
    test::focus(field);

    QTest::keyClicks(field, QStringLiteral("1a2-3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    test::key(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    // Puts the caret before the 3, so that Delete has a character to remove and leaves "12". At
    // the end of the text it would change nothing, and the check could not tell a working key from
    // a refused one.
    test::key(field, Qt::Key_Left);
    test::key(field, Qt::Key_Delete);  // a key: it deletes
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    test::key(field, Qt::Key_A, Qt::ControlModifier);  // a command: it selects
    EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
    test::key(field, Qt::Key_Tab);  // a key: the focus moves
    EXPECT_EQ(test::focused(), next);
}

// The sets differ in their control characters: digits refuses Enter, digits_enter adds Enter but
// not Backspace, and digit_keys takes Backspace, Tab and Enter. Swapping one for another changes
// whether a field can be corrected with Backspace.
TEST(KeySet, TheSharedSets) {
    for (QChar c : QStringLiteral("0123456789")) {
        EXPECT_TRUE(ui::digits(c));
        EXPECT_TRUE(ui::digits_enter(c));
        EXPECT_TRUE(ui::digit_keys(c));
    }
    EXPECT_FALSE(ui::digits(QChar(13)));
    EXPECT_TRUE(ui::digits_enter(QChar(13)));
    EXPECT_FALSE(ui::digits_enter(QChar(8)));
    for (int k : {8, 9, 13}) EXPECT_TRUE(ui::digit_keys(QChar(k))) << k;
    // Neither a minus sign nor a point passes, so these sets suit whole numbers without a sign.
    for (QChar c : QStringLiteral("a-. 學")) {
        EXPECT_FALSE(ui::digits_enter(c));
        EXPECT_FALSE(ui::digit_keys(c));
    }
}
