/*
 * Checks which characters an amount takes under each minus sign rule, then drives a shown grid
 * with mouse and keys. The rule is tested as a plain function of the text so far and the next
 * character. The window tests share a fixture with one locked column, one amount column and a
 * button after the grid, which is where the focus should go on leaving. Enter reaches the window
 * through the on_enter callback, which the fixture counts.
 */
#include "ui/amount_grid.h"

#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;
using kiv::ui::AmountGrid;
using kiv::ui::MinusSign;

namespace {

TEST(AmountGrid, TypedCharactersFollowTheMinusSignRule) {
    const struct {
        MinusSign rule;
        const char* text;
        char c;
        bool taken;
    } cases[] = {
        // clang-format off
        {MinusSign::AfterNumber, "", '7', true},
        {MinusSign::AfterNumber, "", '-', false},    // nothing to sign yet
        {MinusSign::AfterNumber, "12", '-', true},
        {MinusSign::AfterNumber, "1a", '-', false},  // the text is no number
        {MinusSign::BeforeDigits, "", '-', true},    // also into an empty amount
        {MinusSign::BeforeDigits, "12", '-', true},
        {MinusSign::BeforeDigits, "1a", '-', false},
        {MinusSign::BeforeDigits, "1", 'a', false},
        {MinusSign::BeforeDigits, "1", '.', false},
        {MinusSign::AfterNumber, "1", ' ', false},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::amount_accepts(c.rule, QString::fromLatin1(c.text), QLatin1Char(c.c)), c.taken)
            << int(c.rule) << " '" << c.text << "' + '" << c.c << "'";
}

// The grid and button are children of window_, which deletes them, so the fixture keeps plain
// pointers.
class AmountGridWindow : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        grid_ = new AmountGrid(MinusSign::BeforeDigits, &window_);
        after_ = new QPushButton(QStringLiteral("next"), &window_);
        layout->addWidget(grid_);
        layout->addWidget(after_);
        grid_->setColumnCount(2);
        grid_->setRowCount(2);
        for (int r = 0; r < 2; ++r) {
            // The last argument decides whether open_cut may open the cell: false for the names,
            // true for the amounts.
            grid_->set_cell(r, 0, QStringLiteral("item%1").arg(r), Qt::AlignLeft, false);
            grid_->set_cell(r, 1, QStringLiteral("1234567"), Qt::AlignRight, true);
        }
        grid_->on_enter = [this] { ++enters_; };
        window_.show();
        QApplication::processEvents();
    }
    QWidget window_;
    AmountGrid* grid_ = nullptr;
    QPushButton* after_ = nullptr;
    int enters_ = 0;
};

TEST_F(AmountGridWindow, AClickOpensTheAmountCutToItsBytesAndEnterIsTheWindows) {
    QList<std::pair<int, int>> clicks;
    QObject::connect(grid_, &AmountGrid::clicked_cell, [&](int r, int c) { clicks.append({r, c}); });
    // The click goes to the viewport because visualRect gives viewport coordinates. It only has to
    // report the cell; the test opens the editor itself.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->visualRect(grid_->model()->index(1, 1)).center());
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{1, 1}}));
    // The third argument is the length kept: "1234567" opens as "123456".
    grid_->open_cut(1, 1, 6);
    ASSERT_NE(grid_->editor(), nullptr);
    EXPECT_EQ(grid_->editor()->text(), QStringLiteral("123456"));
    // A name cell does not open.
    grid_->drop_editor();
    // The earlier editor was dropped first, so a null editor here shows that the name cell refused
    // to open.
    grid_->open_cut(0, 0, 6);
    EXPECT_EQ(grid_->editor(), nullptr);

    // Enter in an open amount keeps what was typed, closes it and hands over to the window.
    grid_->setCurrentCell(0, 1);
    grid_->open_cut(0, 1, 6);
    ASSERT_NE(grid_->editor(), nullptr);
    // The cell opens as "123456", the x is not taken and the 9 goes to the end, giving "1234569".
    test::type_keys(grid_->editor(), QStringLiteral("x9"));
    QTest::keyClick(grid_->editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid_->text(0, 1), QStringLiteral("1234569"));
    EXPECT_EQ(enters_, 1);
    // Enter on the grid itself too.
    QTest::keyClick(grid_, Qt::Key_Enter);
    EXPECT_EQ(enters_, 2);
}

TEST_F(AmountGridWindow, LeavingMovesTheFocusToTheNextControl) {
    test::focus(grid_);
    grid_->leave();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), after_);
}

}  // namespace
