/*
 * Runs check, load and save of the store settings against a temporary database. The fixture
 * refills KIV12_CVS with two allowed combinations, and the tests start from a Store that fits the
 * first of them. The check tests alter that Store and compare the messages and the focus they get
 * back. The last test sends it through KIV2_School and back, handing save the record of an earlier
 * load together with the new values.
 */
#include "kiv1410_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kiv;
using namespace kiv::p1410;

namespace {

// The blanks between the characters belong to the message; the comparisons below are exact.
const QString kWrong = QStringLiteral("設 定 錯 誤 , 請 參 考 相 關 文 件 設 定");

class StoreChecks : public ::testing::Test {
protected:
    StoreChecks() {
        test::exec(c_, QStringLiteral("DELETE FROM KIV12_CVS"));
        const QString insert = QStringLiteral(
            "INSERT INTO KIV12_CVS (CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSBtwnAmt, CVSSmallUserFee, CVSBtwnUserFee, "
            "CVSExcdUserFee, CVSSmallGiroFee, CVSBtwnGiroFee, CVSExcdGiroFee) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        test::exec(c_, insert,
                   {QStringLiteral("6PA"), QStringLiteral("6PB"), QStringLiteral("6PC"), 20001, 40000, 0, 0, 0, 10, 10, 10});
        // Here the second and third codes, both bounds and the fees of the upper tiers are NULL. A
        // Store using 7QA alone still fits although it carries 20001 and 40000, because with one
        // tier in use just the code and fees of that tier are matched.
        test::exec(c_, insert,
                   {QStringLiteral("7QA"), QString(), QString(), QVariant(), QVariant(), 15, QVariant(), QVariant(), 10,
                    QVariant(), QVariant()});
    }

    // Three tiers exactly as the first reference row allows them.
    static Store three_tiers() {
        Store s;
        s.use = true;
        s.name = QStringLiteral("全家");
        s.item1 = QStringLiteral("6PA"), s.item2 = QStringLiteral("6PB"), s.item3 = QStringLiteral("6PC");
        s.small_user_fee = s.btwn_user_fee = s.excd_user_fee = QStringLiteral("0");
        s.small_giro_fee = s.btwn_giro_fee = s.excd_giro_fee = QStringLiteral("10");
        s.small_amt = QStringLiteral("20001"), s.btwn_amt = QStringLiteral("40000");
        return s;
    }

    // Members are built in this order, so the temporary root exists before the connection opens
    // and outlives it. The constructor body above runs after both.
    test::TempRoot root_;
    db::Connection c_;
};

}  // namespace

TEST_F(StoreChecks, ConfirmChecksRunInTheirOrder) {
    const QString bounds_order = QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
    // An empty message list means the Store is accepted. Cases that break two rules at once fix
    // the order of the checks: codes first, then bounds, then the reference table. With the first
    // code and a bound both blank, just the code is reported.
    const struct {
        const char* name;
        std::function<void(Store&)> change;
        QStringList messages;
        Refusal::Field focus;
    } cases[] = {
        {"the reference row", [](Store&) {}, {}, Refusal::None},
        {"codes are matched trimmed", [](Store& s) { s.item1 = QStringLiteral(" 6PA "); }, {}, Refusal::None},
        {"one tier of the second row",
         [](Store& s) {
             s.item2.clear(), s.item3.clear(), s.item1 = QStringLiteral("7QA"), s.small_user_fee = QStringLiteral("15");
         },
         {},
         Refusal::None},
        {"no first code",
         [](Store& s) { s.item1 = QStringLiteral("  "); },
         {QStringLiteral("必 須 設 定 代 收 項 目 代 號")},
         Refusal::Item1},
        {"third without second",
         [](Store& s) { s.item2.clear(); },
         {QStringLiteral("必 須 設 定 第 二 組 代 收 項 目 代 號")},
         Refusal::Item2},
        {"codes before bounds",
         [](Store& s) { s.item1.clear(), s.btwn_amt.clear(); },
         {QStringLiteral("必 須 設 定 代 收 項 目 代 號")},
         Refusal::Item1},
        {"blank bound",
         [](Store& s) { s.btwn_amt = QStringLiteral(" "); },
         {QStringLiteral(" 必 須 設 定 區 間 金 額 ")},
         Refusal::None},
        {"bounds reversed", [](Store& s) { s.btwn_amt = QStringLiteral("20000"); }, {bounds_order}, Refusal::None},
        {"bound not a number", [](Store& s) { s.small_amt = QStringLiteral("2x"); }, {bounds_order}, Refusal::None},
        {"bounds before the reference",
         [](Store& s) { s.btwn_amt = QStringLiteral("1"), s.item1 = QStringLiteral("ZZZ"); },
         {bounds_order},
         Refusal::None},
        {"fee not in the reference", [](Store& s) { s.excd_user_fee = QStringLiteral("5"); }, {kWrong}, Refusal::None},
        {"hidden school fee counts", [](Store& s) { s.small_giro_fee = QStringLiteral("11"); }, {kWrong}, Refusal::None},
        {"fee that is no number", [](Store& s) { s.small_user_fee = QStringLiteral("0x"); }, {kWrong}, Refusal::None},
        {"not using stores skips codes and reference",
         [](Store& s) { s.use = false, s.item1.clear(), s.item3.clear(); },
         {},
         Refusal::None},
        {"not using stores still refuses a text fee",
         [](Store& s) { s.use = false, s.small_user_fee = QStringLiteral("abc"); },
         {QStringLiteral("錯誤:資料類型不符合")},
         Refusal::None},
    };
    for (const auto& c : cases) {
        Store s = three_tiers();
        // The change works on a fresh copy, so no case sees what an earlier one altered.
        c.change(s);
        const Refusal r = check(c_, s);
        EXPECT_EQ(r.messages, c.messages) << c.name;
        EXPECT_EQ(r.focus, c.focus) << c.name;
    }
}

// A reference table that cannot be read refuses with its reason alone: the setting is not called wrong.
TEST_F(StoreChecks, AReferenceTableThatCannotBeReadIsToldAndTheSettingIsNotCalledWrong) {
    test::exec(c_, QStringLiteral("DROP TABLE KIV12_CVS"));
    const Refusal r = check(c_, three_tiers());
    // Stops here if the list is empty, since the next lines index into it.
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_FALSE(r.messages[0].isEmpty());
    EXPECT_NE(r.messages[0], kWrong);
}

TEST_F(StoreChecks, LoadAndSaveKeepTiersNotInUseEmpty) {
    // A missing school row is a successful read with its own result, not a failed one, so value()
    // can be used.
    EXPECT_EQ(load(c_).value().result, Loaded::NoSchool);
    test::seed_school({{QStringLiteral("unitno"), QStringLiteral("0000")}});
    EXPECT_EQ(load(c_).value().result, Loaded::NoUnit);
    test::exec(c_, QStringLiteral("UPDATE KIV2_School SET unitno = '1234'"));

    // The first code goes in as lower case and must come back as capitals.
    Store s = three_tiers();
    s.item1 = QStringLiteral("6pa");
    ASSERT_TRUE(save(c_, loaded_record(load(c_).value()), s).wrote());
    Loaded l = load(c_).value();
    EXPECT_EQ(l.result, Loaded::Ok);
    EXPECT_TRUE(l.use);
    EXPECT_EQ(l.item1, QStringLiteral("6PA"));
    EXPECT_EQ(l.item3, QStringLiteral("6PC"));
    EXPECT_EQ(l.btwn_amt, QStringLiteral("40000"));
    // The test sets no upper end on the Store; 60000 is stored because the third tier is in use.
    EXPECT_EQ(test::scalar(c_, QStringLiteral("SELECT CVSMaxAmt FROM KIV2_School")).toInt(), 60000);

    s.item2.clear();  // the third tier goes with the second
    // The record now comes from the load after the first save, so the comparison starts from what
    // that save stored.
    ASSERT_TRUE(save(c_, loaded_record(l), s).wrote());
    l = load(c_).value();
    EXPECT_EQ(l.item1, QStringLiteral("6PA"));
    EXPECT_FALSE(l.item2.has_value());
    EXPECT_FALSE(l.item3.has_value());
    // The Store still holds "0" for this fee, yet NULL is written: clearing the second code puts
    // the third tier out of use, and its fees go with it.
    EXPECT_TRUE(test::scalar(c_, QStringLiteral("SELECT CVSExcdUserFee FROM KIV2_School")).isNull());
}
