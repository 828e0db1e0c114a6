// The change an identity rule gives a fee item, as the register prints it.
#include "kiv1800_core.h"

#include <gtest/gtest.h>

using namespace kiv::p1800;

// The arguments are the waiver mark, the rate, the amount off and the surcharge, tried in that
// order. The mark is trimmed first, and it wins over the rate of 60 beside it.
TEST(Kiv1800Change, RuleKindTakesTheFirstThatHolds) {
    EXPECT_EQ(rule_kind(QStringLiteral("V"), 60, 0, 0), RuleKind::Waived);
    EXPECT_EQ(rule_kind(QStringLiteral(" V "), 0, 0, 0), RuleKind::Waived);
    // A small v is no waiver: the rate applies.
    EXPECT_EQ(rule_kind(QStringLiteral("v"), 60, 0, 0), RuleKind::Percentage);
    EXPECT_EQ(rule_kind(QString(), 0, 300, 200), RuleKind::AmountOff);
    EXPECT_EQ(rule_kind(QString(), 0, 0, 200), RuleKind::Surcharge);
    EXPECT_EQ(rule_kind(QString(), 0, 0, 0), RuleKind::None);
}

// A rate gives amount * value / 100 with the fraction dropped, less the amount: 110 on 999 is
// 1098.9, so 1098, a change of 99. An amount off stops at the amount, so 800 on 500 gives -500,
// while a surcharge stands even on 0.
TEST(Kiv1800Change, ChangeTable) {
    struct Case {
        RuleKind kind;
        qint64 value;
        qint64 amount;
        qint64 change;
    } cases[] = {
        {RuleKind::Waived, 0, 1000, -1000},     {RuleKind::AmountOff, 800, 500, -500},  {RuleKind::AmountOff, 800, 1000, -800},
        {RuleKind::AmountOff, 300, 1000, -300}, {RuleKind::Percentage, 25, 1000, -750}, {RuleKind::Percentage, 70, 333, -100},
        {RuleKind::Percentage, 110, 999, 99},   {RuleKind::Percentage, 60, 999, -400},  {RuleKind::Percentage, 33, 1001, -671},
        {RuleKind::Percentage, 150, 1000, 500}, {RuleKind::Percentage, 100, 1000, 0},   {RuleKind::Percentage, 60, 0, 0},
        {RuleKind::Surcharge, 200, 1000, 200},  {RuleKind::Surcharge, 300, 0, 300},     {RuleKind::None, 0, 1000, 0},
        {RuleKind::Waived, 0, -100, 0},         {RuleKind::AmountOff, 800, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change_of(c.kind, c.value, c.amount), c.change) << int(c.kind) << " " << c.value << " on " << c.amount;
}

// Without a grade the class falls back to 0, even when one was given. A kindergarten name is
// turned into its grade number.
TEST(Kiv1800Filter, ClassCountsOnlyWithAGrade) {
    EXPECT_EQ(student_filter(QStringLiteral("3"), QStringLiteral("2")).grade, 3);
    EXPECT_EQ(student_filter(QStringLiteral("3"), QStringLiteral("2")).cls, 2);
    EXPECT_EQ(student_filter(QString(), QStringLiteral("2")).cls, 0);
    EXPECT_EQ(student_filter(QStringLiteral("幼中"), QString()).grade, 14);
}
