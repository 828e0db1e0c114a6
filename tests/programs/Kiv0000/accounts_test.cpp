#include "accounts.h"

#include <gtest/gtest.h>

using kiv::launcher::Account;
using kiv::launcher::password_due;

TEST(PasswordAge, StrictAccountsAreDueOneCalendarMonthAfterTheLastChange) {
    struct Case {
        const char* setype;
        const char* changed;
        const char* today;
        bool due;
    };
    const Case cases[] = {
        {"2", "2024/04/15", "2024/05/15", true},   // exactly one month
        {"2", "2024/04/16", "2024/05/15", false},  // a day later
        {"2", "2023/01/10", "2024/05/15", true},
        {"2", "2023/02/28", "2023/03/31", true},   // 31 March: the limit is the last day of February
        {"2", "2023/03/01", "2023/03/31", false},
        {"2", "2024/02/29", "2024/03/31", true},   // leap year
        {"2", "", "2024/05/15", true},             // never set
        {"1", "", "2024/05/15", false},            // loose accounts are never due
        {"1", "2000/01/01", "2024/05/15", false},
        {"3", "", "2024/05/15", false},            // an unknown rule is never due
        {"", "2000/01/01", "2024/05/15", false},
    };
    for (const Case& k : cases) {
        Account a;
        a.setype = QString::fromLatin1(k.setype);
        a.chg_time = QString::fromLatin1(k.changed);
        const QDate today = QDate::fromString(QString::fromLatin1(k.today), QStringLiteral("yyyy/MM/dd"));
        EXPECT_EQ(password_due(a, today), k.due) << k.setype << " " << k.changed << " " << k.today;
    }
}
