// The all-or-chosen list and the ROC date mask box.

#include "ui/choice_list.h"
#include "ui/caret_start.h"
#include "ui/roc_date_box.h"

#include "support/scripted.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QRadioButton>

using namespace kiv;

namespace {

// Follows one list through both options. An unset restriction means all entries, while an empty
// list means that the second option is on and nothing is ticked, so callers must tell the two
// apart.
TEST(ChoiceList, TheSecondOptionRestrictsToTheTicksAndSwitchingKeepsThem) {
    QWidget window;
    ui::ChoiceList c(&window, "Opt_a", "Opt_b", "Lst", QStringLiteral("選擇部分群組"), 2);
    // Three rows meet a capacity of 2: fill returns false and keeps the first two. The true ticks
    // the rows, which is why unticking row 0 below leaves "9".
    EXPECT_FALSE(c.fill({{"7", QStringLiteral("註冊費")}, {"9", QStringLiteral("午餐費")}, {"11", QStringLiteral("多")}}, true));
    EXPECT_EQ(c.ids(), QStringList({"7", "9"}));  // past the capacity nothing is listed
    c.choose_none();
    EXPECT_FALSE(c.all->isChecked() || c.some->isChecked());
    c.choose_all();
    EXPECT_FALSE(c.list->isEnabled());
    EXPECT_FALSE(c.restriction().has_value());
    c.some->click();
    EXPECT_TRUE(c.list->isEnabled());
    c.tick(0, false);
    EXPECT_EQ(c.restriction(), QStringList{"9"});
    c.all->click();
    EXPECT_FALSE(c.list->isEnabled());
    EXPECT_EQ(c.list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.ticked_ids(), QStringList{"9"});
    // Refilling replaces the old rows and their ticks; with false the new row starts unticked, so
    // the restriction is present but empty.
    c.fill({{"3", QStringLiteral("甲")}}, false);
    c.some->click();
    EXPECT_EQ(c.restriction(), QStringList());
}

// The slashes belong to the mask: seven typed digits, 1130229, fill the places around them and
// read 113/02/29.
TEST(RocDateBox, ReadsTheMaskWhenBlankAndTakesDigitsInPlace) {
    test::Scripted script;
    QWidget window;
    auto* box = new ui::RocDateBox(&window);
    window.show();
    EXPECT_EQ(box->shown(), QStringLiteral("___/__/__"));
    EXPECT_TRUE(box->blank());
    test::type(box, QStringLiteral("1130229"));
    EXPECT_EQ(box->shown(), QStringLiteral("113/02/29"));
    box->show_date(QString());
    EXPECT_TRUE(box->blank());
    box->show_date(QStringLiteral("095/09/01"));
    EXPECT_EQ(box->shown(), QStringLiteral("095/09/01"));
    box->setText(QStringLiteral("113"));
    EXPECT_EQ(box->shown(), QStringLiteral("113/__/__"));
    // "113" fills places 0 to 2 and the slash stands at 3, so the caret belongs at 4.
    EXPECT_EQ(ui::caret_after_click(box), 4);  // the first empty place
}

}  // namespace
