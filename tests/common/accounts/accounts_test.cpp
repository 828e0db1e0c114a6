/*
 * Exercises the account rules and the user table: when a password is due for change, how ids and
 * passwords are judged, and how an account is read and its plain password upgraded. The two rule
 * tests are tables of cases that touch no database. The UserTable tests each make their own
 * temporary root, seed users into it, call the app functions and then look at what is returned or
 * stored. Because the root is new each time, no test depends on rows left by another.
 */
#include "app/accounts.h"

#include "app/passwords.h"
#include "db/database.h"
#include "support/temp_root.h"
#include "support/users.h"

#include <gtest/gtest.h>

using namespace kiv;
using app::Account;

// The limit is today less one calendar month, and a change on or before that date is due. For
// 2024/05/15 the limit is 2024/04/15, so a change on the 15th is due at any hour and one on the
// 16th is not. A month without that day falls back to its last one: 2024/03/31 gives 2024/02/29.
TEST(PasswordAge, StrictAccountsAreDueOneCalendarMonthAfterTheLastChange) {
    struct Case {
        const char* setype;
        const char* changed;  // "yyyy/MM/dd HH:mm", empty when never set
        const char* today;
        bool due;
    };
    const Case cases[] = {
        {"2", "2024/04/15 00:00", "2024/05/15", true},   // exactly one month
        {"2", "2024/04/15 23:59", "2024/05/15", true},   // the date counts, not the time of day
        {"2", "2024/04/16 00:00", "2024/05/15", false},  // a day later
        {"2", "2023/01/10 09:00", "2024/05/15", true},
        {"2", "2023/02/28 12:00", "2023/03/31", true},  // 31 March: the limit is the last day of February
        {"2", "2023/03/01 12:00", "2023/03/31", false},
        {"2", "2024/02/29 12:00", "2024/03/31", true},  // leap year
        {"2", "", "2024/05/15", true},                  // never set
        {"1", "", "2024/05/15", false},                 // loose accounts are never due
        {"1", "2000/01/01 00:00", "2024/05/15", false},
        {"3", "", "2024/05/15", false},  // an unknown rule is never due
        {"", "2000/01/01 00:00", "2024/05/15", false},
    };
    for (const Case& k : cases) {
        Account a;
        a.setype = QString::fromLatin1(k.setype);
        // An empty text does not fit the format and gives an invalid QDateTime, which is how an
        // account whose password was never set looks.
        a.chg_time = QDateTime::fromString(QString::fromLatin1(k.changed), QStringLiteral("yyyy/MM/dd HH:mm"));
        const QDate today = QDate::fromString(QString::fromLatin1(k.today), QStringLiteral("yyyy/MM/dd"));
        EXPECT_EQ(app::password_due(a, today), k.due) << k.setype << " " << k.changed << " " << k.today;
    }
}

// The two checks are independent. The first needs at least one digit and one capital and lets
// other characters stand beside them, as the case with brackets shows. The second is true for six
// equal characters and false for the empty text, so 111111 fails the first and is caught by the
// second.
TEST(PasswordRules, StrictIdsMixDigitsAndCapitalsAndStrictPasswordsAreNotOneCharacterSixTimes) {
    struct Case {
        const char* text;
        bool eng_num;
        bool same;
    };
    const Case cases[] = {
        {"ABC123", true, false},  {"ABCDEF", false, false}, {"123456", false, false},
        {"abc123", false, false},  // lower case counts for neither
        {"[\\]1A_", true, false}, {"111111", false, true},  {"AAAAAA", false, true},
        {"AAAAAB", false, false}, {"", false, false},
    };
    for (const Case& k : cases) {
        const QString text = QString::fromLatin1(k.text);
        EXPECT_EQ(app::check_Eng_NUM(text), k.eng_num) << k.text;
        EXPECT_EQ(app::check_word_same(text), k.same) << k.text;
    }
}

// Takes one database through three states: no users, two users, and no user table.
TEST(UserTable, ReadsOneAccountAndCountsTheRows) {
    test::TempRoot root;
    EXPECT_FALSE(app::users_present().value());
    EXPECT_TRUE(app::is_bootstrap_account(QStringLiteral("58203"), QStringLiteral("8647")));
    EXPECT_FALSE(app::is_bootstrap_account(QStringLiteral("58203"), QStringLiteral("8648")));

    const QDateTime changed(QDate(2024, 4, 15), QTime(10, 30, 0));
    test::seed_user({.id = QStringLiteral("BOSS1"),
                     .password = QStringLiteral("AB12"),
                     .setype = QStringLiteral("1"),
                     .limits = QStringLiteral("1"),
                     .changed = changed});
    // Stored as plain text without a change time; the read must give both back unaltered, an
    // invalid time and the text itself.
    test::seed_user({.id = QStringLiteral("OLD1"), .password = QStringLiteral("1234"), .changed = QVariant(), .plain = true});
    EXPECT_TRUE(app::users_present().value());

    const auto boss = app::read_account(QStringLiteral("boss1"));
    // Two layers are tested here. The outer one says whether the read worked, the inner one
    // whether a row was found, hence the double dereference below.
    ASSERT_TRUE(boss && boss->has_value()) << "ids compare without regard to case";
    const Account& a = **boss;
    EXPECT_EQ(a.userid, QStringLiteral("BOSS1"));
    EXPECT_EQ(a.setype, QStringLiteral("1"));
    EXPECT_EQ(a.limits, QStringLiteral("1"));
    EXPECT_EQ(a.chg_time, changed);
    EXPECT_TRUE(app::verify_password(a.passwd, QStringLiteral("AB12")));

    const auto old = app::read_account(QStringLiteral("OLD1"));
    ASSERT_TRUE(old && old->has_value());
    EXPECT_FALSE((*old)->chg_time.isValid());
    EXPECT_EQ((*old)->passwd, QStringLiteral("1234"));
    const auto nobody = app::read_account(QStringLiteral("NOBODY"));
    ASSERT_TRUE(nobody.ok());
    EXPECT_FALSE(nobody->has_value());

    // A table that cannot be read is a failed read, neither "no such user" nor "no users".
    db::Connection c;
    // Has to stay last, as nothing that needs the user table works after it.
    ASSERT_TRUE(db::exec(c, QStringLiteral("DROP TABLE KIV1_userid")));
    EXPECT_FALSE(app::read_account(QStringLiteral("BOSS1")).ok());
    EXPECT_FALSE(app::users_present().ok());
}

TEST(UserTable, APlainPasswordIsReplacedByItsHashAndAHashIsLeftAlone) {
    test::TempRoot root;
    test::seed_user({.id = QStringLiteral("OLD1"), .password = QStringLiteral("1234"), .plain = true});
    test::seed_user({.id = QStringLiteral("NEW1"), .password = QStringLiteral("AB12")});
    for (const char* id : {"OLD1", "NEW1"}) {
        const auto a = app::read_account(QString::fromLatin1(id));
        ASSERT_TRUE(a && a->has_value());
        // The same password goes in for both accounts although it is not NEW1's. A row that
        // already holds a hash must stay as it is, whatever text comes with the call.
        app::upgrade_plain_password(**a, QStringLiteral("1234"));
    }
    // Read back from the table, because the account held in the loop is a copy from before the
    // upgrade.
    const QString upgraded = test::stored_password(QStringLiteral("OLD1"));
    EXPECT_TRUE(app::is_password_hash(upgraded)) << upgraded.toStdString();
    EXPECT_TRUE(app::verify_password(upgraded, QStringLiteral("1234")));
    EXPECT_TRUE(app::verify_password(test::stored_password(QStringLiteral("NEW1")), QStringLiteral("AB12")))
        << "a hash already stored stays";
}

// The account in hand still carries the old plain text when the upgrade runs, while its row
// already holds a new hash. The upgrade may therefore write only if the row still holds what was
// read; without that condition the hash of the old password would replace the new one.
TEST(UserTable, APasswordSetSinceTheSignInReadItIsNotReplaced) {
    test::TempRoot root;
    test::seed_user({.id = QStringLiteral("OLD1"), .password = QStringLiteral("1234"), .plain = true});
    const auto a = app::read_account(QStringLiteral("OLD1"));
    ASSERT_TRUE(a && a->has_value());
    // Another window sets a new password between the sign-in's read and its upgrade.
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("UPDATE KIV1_userid SET Passwd = ? WHERE Userid = 'OLD1'"),
                         {app::hash_password(QStringLiteral("ZZ99"))}));
    app::upgrade_plain_password(**a, QStringLiteral("1234"));
    const QString stored = test::stored_password(QStringLiteral("OLD1"));
    EXPECT_TRUE(app::verify_password(stored, QStringLiteral("ZZ99")));
    EXPECT_FALSE(app::verify_password(stored, QStringLiteral("1234")));
}
