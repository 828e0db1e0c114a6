/*
 * Runs identity numbers through three checks and compares the verdict and the text left behind.
 * chk_idno takes the citizen and the resident form, the other two take one form each. chk_idno and
 * chk_idno_citizen trim and capitalise the caller's string in place, also when they refuse it, so
 * each row gets a new QString.
 */
#include "text/idno.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace kiv::text;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

struct Case {
    const char* text;
    bool ok;
    const char* cleaned;
};
}  // namespace

// K204813578 worked through: K is 19, giving 1 + 9 x 9 = 82; the next eight digits weighted 8 down
// to 1 give 110; with the check digit 8 the sum is 200, a multiple of 10. Ending in 9 it is 201
// and refused.
TEST(IdentityNumber, Cases) {
    const Case cases[] = {
        {"K204813578", true, "K204813578"},
        {"K204813579", false, "K204813579"},
        {"  k204813578 ", true, "K204813578"},
        {"T329370468", false, "T329370468"},  // second digit must be 1 or 2
        {"S270369156", true, "S270369156"},
        {"K20481357", false, "K20481357"},    // nine characters
        {"1204813578", false, "1204813578"},  // no letter first
        {"KM20481350", true, "KM20481350"},   // resident certificate
        {"TB15937020", true, "TB15937020"},
        {"km20481350", true, "KM20481350"},
        {"KM20481351", false, "KM20481351"},
        {"I204813571", true, "I204813571"},     // I is 34
        {"O159370262", true, "O159370262"},     // O is 35
        {"W270369151", true, "W270369151"},     // W is 32
        {"Z293704686", true, "Z293704686"},     // Z is 33
        {"K2048135780", true, "K2048135780"},   // judged on its first ten
        {"K204813578X", false, "K204813578X"},  // letter in the digit part: resident form, second is no letter
        {"K2048+3578", false, "K2048+3578"},
        {"K2048.3578", false, "K2048.3578"},
        {"K2048 3578", false, "K2048 3578"},
        {"K20481357,", false, "K20481357,"},
        {"", false, ""},
        {"   ", false, ""},
    };
    for (const auto& c : cases) {
        QString id = u(c.text);
        EXPECT_EQ(chk_idno(id), c.ok) << c.text;
        EXPECT_EQ(id, u(c.cleaned)) << c.text;
    }
}

// The second letter counts with its last digit only. In KM20481350 M is 21 and counts as 1: 82 + 8
// + 80 = 170, so the check digit is 0.
TEST(IdentityNumber, ResidentFormAlone) {
    const std::pair<const char*, bool> cases[] = {
        {"KM20481350", true},  {"TB15937020", true}, {"KM20481351", false}, {"K120481350", false}, {"1M20481350", false},
        {"KM2048135A", false}, {"KM", false},        {"", false},           {"AA00000000", false},
    };
    // The text is const here: this check judges it as it stands and cleans nothing.
    for (const auto& [text, ok] : cases) {
        const QString id = u(text);
        EXPECT_EQ(chk_idno2(id), ok) << text;
        EXPECT_EQ(id, u(text));
    }
}

// Q211223340 has the right shape but sums to 104, so only its check digit fails.
TEST(IdentityNumber, CitizenFormAlone) {
    const Case cases[] = {
        {"K204813578", true, "K204813578"},
        {" l124680359 ", true, "L124680359"},
        {"Q211223340", false, "Q211223340"},
        {"KM20481350", false, "KM20481350"},  // a resident certificate is no citizen's number
        {"K2048135780", true, "K2048135780"},
        {"K204813578X", false, "K204813578X"},
        {"T329370468", false, "T329370468"},
        {"K20481357", false, "K20481357"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        QString id = u(c.text);
        EXPECT_EQ(chk_idno_citizen(id), c.ok) << c.text;
        EXPECT_EQ(id, u(c.cleaned)) << c.text;
    }
}
