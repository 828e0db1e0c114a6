/*
 * Pins down the fee tiers without a window: the order of the checks, the wording of the faults,
 * the reading of typed text and the round trip through the database. The rule cases start from
 * good(), which breaks no rule, and then alter it, so an expected fault can be traced to that
 * change. The storage test turns the loaded texts into the record that save needs beside the new
 * fees.
 */
#include "kiv1400_core.h"

#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kiv;
using namespace kiv::p1400;

namespace {

// Counter fees 10/15/20 over 1000..5000, ATM fees 0/8/9 over 0..20000: every rule holds.
Fees good() {
    Fees f;
    f.SndAmt = 1000, f.TrdAmt = 5000, f.SmallFee = 10, f.BtwnFee = 15, f.ExcdFee = 20;
    f.NetATMsndamt = 0, f.NetATMTrdAmt = 20000, f.NetATMsmallFee = 0, f.NetATMBtwnFee = 8, f.NetATMexcdFee = 9;
    return f;
}

}  // namespace

TEST(FeeTiers, TheFirstBrokenRuleIsReportedInTheOrderTheyAreChecked) {
    const struct {
        const char* name;
        std::function<void(Fees&)> change;
        Fault fault;
    } cases[] = {
        {"all hold", [](Fees&) {}, Fault::None},
        {"equal fees and bounds hold", [](Fees& f) { f.SmallFee = f.BtwnFee = f.ExcdFee = 7, f.TrdAmt = f.SndAmt; }, Fault::None},
        {"small above between", [](Fees& f) { f.SmallFee = 16; }, Fault::CounterFees},
        {"between above exceed", [](Fees& f) { f.BtwnFee = 21; }, Fault::CounterFees},
        {"counter bounds reversed", [](Fees& f) { f.TrdAmt = 999; }, Fault::CounterBounds},
        {"fees before bounds", [](Fees& f) { f.TrdAmt = 999, f.ExcdFee = 1; }, Fault::CounterFees},
        {"ATM between above exceed", [](Fees& f) { f.NetATMBtwnFee = 10; }, Fault::AtmFees},
        {"ATM hidden small fee above between", [](Fees& f) { f.NetATMsmallFee = 9; }, Fault::AtmFees},
        {"ATM bounds reversed", [](Fees& f) { f.NetATMsndamt = 20001; }, Fault::AtmBounds},
        {"counter before ATM", [](Fees& f) { f.TrdAmt = 0, f.NetATMexcdFee = 0; }, Fault::CounterBounds},
        {"ATM fees before ATM bounds", [](Fees& f) { f.NetATMsndamt = 30000, f.NetATMexcdFee = 0; }, Fault::AtmFees},
    };
    // Each case gets a fresh good(), so no change leaks into the next. Where a case breaks two
    // rules, the earlier one is expected: TrdAmt 999 with ExcdFee 1 fails both 15 <= 1 and 1000 <=
    // 999, and the fees are reported.
    for (const auto& c : cases) {
        Fees f = good();
        c.change(f);
        EXPECT_EQ(check_tiers(f), c.fault) << c.name;
    }
}

TEST(FeeTiers, MessagesNameTheRuleAndTheAtmOnesSaySo) {
    EXPECT_TRUE(message(Fault::None).isEmpty());
    EXPECT_EQ(message(Fault::AtmFees), QStringLiteral("郵 局 代 收 款 ") + message(Fault::CounterFees));
    EXPECT_EQ(message(Fault::AtmBounds),
              QStringLiteral("郵 局 代 收 款 區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額"));
}

TEST(FeeTiers, FieldsReadTheirLeadingNumber) {
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"", 0}, {" 15", 15}, {"015", 15}, {"1 5", 15}, {"x", 0}, {"-3", -3}, {"99999999999999999999", 0}};
    // Blanks are skipped even between digits, so "1 5" gives 15. Text without a number and a
    // number too big for qint64 both give 0, not an error.
    for (const auto& c : cases) EXPECT_EQ(value_of(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(FeeTiers, LoadShowsNullsAsZeroAndSaveWritesWhatChanged) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_TRUE(load(c).ok());
    // A table without a row is no failure: the result is ok but holds an empty optional. This must
    // be read before the seeding below.
    EXPECT_FALSE(load(c)->has_value());
    test::seed_school({{QStringLiteral("TranFee"), QVariant()}, {QStringLiteral("SndAmt"), 300}});
    std::optional<FeeTexts> t = load(c).value();
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->TranFee, QStringLiteral("0"));
    EXPECT_EQ(t->SndAmt, QStringLiteral("300"));

    Fees f = good();
    f.TranFee = 7;
    // The record comes from the texts read above, so t may be overwritten only after this call.
    ASSERT_TRUE(save(c, loaded_record(*t), f).wrote());
    t = load(c).value();
    ASSERT_TRUE(t.has_value());
    const Fees back = values_of(*t);
    EXPECT_EQ(back.TranFee, 7);
    EXPECT_EQ(back.TrdAmt, 5000);
    EXPECT_EQ(back.NetATMBtwnFee, 8);
    EXPECT_EQ(back.NetATMTrdAmt, 20000);
}
