/*
 * Exercises the account rules and the account table's writes without a window. The first test
 * feeds hand-made entries to check_Text and compares the message and the field to focus, so the
 * order in which the rules are tried is fixed by the table. The second test follows one account
 * through insert, password change and deletion on a database under a temporary root, and reads it
 * back through the app's own account reader. Its steps build on each other: every write relies on
 * what the one before it left.
 */
#include "kiv6500_core.h"

#include "app/settings.h"
#include "db/database.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p6500;

TEST(AccountChecks, TheFirstBrokenRuleIsToldWithItsField) {
    test::TempRoot root;  // the settings name the bootstrap account
    const app::Settings cfg = app::settings();
    // Several entries break more than one rule on purpose, to pin which is told first. "no id"
    // also lacks a password, yet the id is told; {"ABCDEF", "x", "x"} fails the id mix and the
    // password length, and the id wins. A focus of None does not mean the entry passed: the
    // bootstrap id has a message but no field. The empty message is what marks success.
    const struct {
        const char* name;
        Entry entry;
        bool default_account;
        const char* message;
        Check::Field focus;
    } cases[] = {
        {"strict and good", {"AB1234", "x1y2z3", "x1y2z3", true, false}, false, "", Check::None},
        {"loose takes short ids", {"ab", "1", "1", false, false}, false, "", Check::None},
        {"no id", {"", "", "", true, false}, false, "使 用 者 代 號 不 可 為 空 白", Check::Id},
        {"no password", {"AB1234", "", "x", true, false}, false, "使 用 者 密 碼 不 可 為 空 白", Check::Password},
        {"bootstrap id before confirmation",
         {cfg.bootstrap_id, cfg.bootstrap_password, "", true, true},
         false,
         "使 用 者 代 號 不 可 為 此 代 號",
         Check::None},
        {"no confirmation", {"AB1234", "x1y2z3", "", true, false}, false, "密 碼 確 認 不 可 為 空 白", Check::Confirmation},
        {"confirmation differs",
         {"AB1234", "x1y2z3", "x1y2z4", true, false},
         false,
         "密 碼 與 密 碼 確 認 必 須 相 等",
         Check::Confirmation},
        {"strict id length", {"AB123", "x1y2z3", "x1y2z3", true, false}, false, "使 用 者 代 碼 必 須 為 6 個 字", Check::Id},
        {"strict id mix", {"ABCDEF", "x1y2z3", "x1y2z3", true, false}, false, "使 用 者 代 碼 必 須 英 數 字 夾 雜", Check::Id},
        {"id before password length", {"ABCDEF", "x", "x", true, false}, false, "使 用 者 代 碼 必 須 英 數 字 夾 雜", Check::Id},
        {"strict password length", {"AB1234", "x1y2z", "x1y2z", true, false}, false, "密 碼 必 須 為 6 個 字", Check::Password},
        {"strict password repeats",
         {"AB1234", "aaaaaa", "aaaaaa", true, false},
         false,
         "密 碼 6 個 字 不 能 相 同",
         Check::Password},
        {"default account adds clerks not",
         {"AB1234", "x1y2z3", "x1y2z3", true, false},
         true,
         "使 用 預 設 帳 號 新 增 必 須 權 限 是 主 管",
         Check::Id},
        {"default account adds supervisors", {"AB1234", "x1y2z3", "x1y2z3", true, true}, true, "", Check::None},
        {"password rules before the default account",
         {"AB1234", "aaaaaa", "aaaaaa", true, false},
         true,
         "密 碼 6 個 字 不 能 相 同",
         Check::Password},
    };
    for (const auto& c : cases) {
        const Check r = check_Text(c.entry, c.default_account);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(r.focus, c.focus) << c.name;
    }
}

TEST(AccountChecks, WritesAndTheIdListFollowTheRights) {
    test::TempRoot root;
    db::Connection c;
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30));
    // Inserted in descending order, so the ascending list expected below must come from user_ids
    // and not from the order of insertion. The third argument, "h", is what lands in passwd, not
    // the password typed in the entry.
    for (const char* id : {"ZZ0001", "AA0001"})
        ASSERT_TRUE(insert_account(c, account_of({id, "x1y2z3", "x1y2z3", true, true}, when), QStringLiteral("h")).ok);
    EXPECT_EQ(insert_account(c, account_of({"AA0001", "p", "p", false, false}, when), QStringLiteral("h")).kind,
              db::ErrorKind::Duplicate);
    EXPECT_EQ(user_ids(c, false, QString()).value(), (QStringList{QStringLiteral("AA0001"), QStringLiteral("ZZ0001")}));
    EXPECT_EQ(user_ids(c, true, QStringLiteral("ZZ0001")).value(), QStringList{QStringLiteral("ZZ0001")});

    // Over a password other than the one stored: refused, nothing written.
    const db::Guarded stale = change_password(c, QStringLiteral("AA0001"), QStringLiteral("old"), QStringLiteral("h2"), when);
    EXPECT_TRUE(stale.refused());
    EXPECT_EQ(stale.changed, QStringList{QStringLiteral("AA0001 密碼")});
    // Succeeds only if "h" is still stored, which also proves the refused attempt wrote nothing.
    // The later day makes the new chg_time distinguishable from the one set at insertion.
    ASSERT_TRUE(change_password(c, QStringLiteral("AA0001"), QStringLiteral("h"), QStringLiteral("h2"), when.addDays(1)).wrote());
    const auto read = app::read_account(QStringLiteral("AA0001"));
    ASSERT_TRUE(read && read->has_value());
    const app::Account& a = **read;
    EXPECT_EQ(a.passwd, QStringLiteral("h2"));
    EXPECT_EQ(a.setype, QStringLiteral("2"));
    EXPECT_EQ(a.limits, QStringLiteral("1"));
    EXPECT_EQ(a.chg_time, when.addDays(1));
    ASSERT_TRUE(delete_account(c, QStringLiteral("AA0001")).ok);
    // A deleted account reads as a successful result holding no value, so ok() and has_value() are
    // tested apart.
    const auto gone = app::read_account(QStringLiteral("AA0001"));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
}
