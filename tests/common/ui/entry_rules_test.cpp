// The shared entry rules: digit entries of grades, classes and seats, the seat
// limit, and the byte cap of a grid cell being typed.

#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/lists.h"
#include "ui/maxlen3.h"
#include "ui/seat_no.h"

#include "support/grid.h"
#include "support/scripted.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>

using namespace kiv;

namespace {

// A refused character is dropped and typing goes on, so later characters still count. In "1a2.3"
// the letter and the point are dropped, 1 and 2 fill the two places, and 3 is over the cap. With a
// top grade of 6, "70" leaves nothing, as 7 is too high and 0 too low.
TEST(DigitEntries, EachMemberTakesItsDigitsUpToItsCap) {
    struct Case {
        const char* what;
        ui::DigitEntry rule;
        QString typed, kept;
    };
    const QList<Case> cases = {
        {"grade 1 to 6", ui::grade_entry(QLatin1Char('6')), "70", ""},
        {"grade 1 to 9, one digit", ui::grade_entry(), "92", "9"},
        {"class, two digits", ui::class_entry(), "1a2.3", "12"},
        {"seat, three digits", ui::seat_entry(), "2555", "255"},
        {"single entry: any digit, no cap", ui::open_digits(), "0123%", "0123"},
    };
    for (const Case& c : cases) {
        QComboBox combo;
        ui::make_list_combo(&combo);
        ui::combo_digits_keypress(&combo, c.rule);
        combo.show();
        test::type(&combo, c.typed);
        EXPECT_EQ(combo.currentText(), c.kept) << c.what;
    }
    // Backspace, character 8, must pass although it is no grade digit, or a wrong entry could not
    // be erased.
    EXPECT_TRUE(ui::digit_entry_passes(ui::grade_entry(QLatin1Char('6')), QChar(8), 1));
    EXPECT_FALSE(ui::digit_entry_passes(ui::grade_entry(QLatin1Char('6')), QLatin1Char('7'), 0));
}

// The limit itself, 255, is accepted silently. 256 is cut to its first two characters, "25", and
// brings one message.
TEST(SeatNumber, AboveTwoHundredFiftyFiveKeepsTwoCharactersAndTells) {
    test::Scripted script;
    QLineEdit seat;
    int changes = 0;
    ui::seat_no_change(&seat, QStringLiteral("不能超過255號"), [&] { ++changes; });
    seat.setText(QStringLiteral("255"));
    EXPECT_EQ(seat.text(), QStringLiteral("255"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    seat.setText(QStringLiteral("256"));
    EXPECT_EQ(seat.text(), QStringLiteral("25"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("不能超過255號")});
    // A lower bound, because the cut changes the text once more and may report that change too.
    EXPECT_GE(changes, 2);
}

// The cap counts bytes, two for each of these characters: seven typed make 14 bytes, and the 12
// allowed hold six.
TEST(GridCellCap, TheCellBeingTypedIsCutInBytes) {
    ui::CodeGrid g;
    ui::GridSetup s;
    ui::GridColumn name;
    name.name = QStringLiteral("StdName");
    s.columns = {name};
    g.set_setup(s);
    g.grid()->load({{QStringLiteral("王")}});
    // The cap hangs on the change callback, so it works on the open editor and not on the stored
    // cell.
    g.on_cell_change = [&](int, int) { ui::maxlen3(&g, 12); };
    g.show();
    test::type_cell(&g, 0, 0, QStringLiteral("一二三四五六七"));
    // The editor is read before the commit, to show that the cut happens during typing; the cell
    // is then checked for the same text.
    auto* e = qobject_cast<QLineEdit*>(g.open_editor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("一二三四五六"));
    g.commit_edit();
    EXPECT_EQ(g.grid()->text(0, 0), QStringLiteral("一二三四五六"));
}

}  // namespace
