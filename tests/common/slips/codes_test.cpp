#include "slips/codes.h"
#include "text/roc_date.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace kiv::slips;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
const QChar cr(13);

CodeInput example() {
    CodeInput in;
    in.unitno = QStringLiteral("5310");
    in.stdid = QStringLiteral("10425");
    in.tranday = QDate(2024, 9, 1);
    in.grpid = 7;
    in.total = 12500;
    return in;
}
}  // namespace

// The worked example of the payer codes: unit 5310, student 10425, 1 September 2024, group 7, total 12500.
TEST(SlipCodes, WorkedExample) {
    struct Case {
        const char* what;
        bool post_deadline, gatm, cvs;
        const char *payer, *remitter, *mailid, *writeoff, *cvs1, *cvs2, *cvs3;
        bool leads = false;  // store segment 2 from the start of the postal barcode
    };
    const Case cases[] = {
        {"plain", false, false, true, "7531010425245077", "7531-0104-2524-5077", "*7531010425245077*", "7531-0104-2524-5071",
         "*1309306PB*", "*7531010425245077*", "*0000A4000012500*"},
        {"CheckGATM", false, true, false, "7531010425245077", "7531-0104-2524-5077", "*7531010425245077*", "6531-0104-2524-5074",
         "", "", ""},
        {"post-office deadline", true, false, true, "7531010425245077", "7531-0104-2524-5077", "*11309277531010425245076*",
         "7531-0104-2524-5071", "*1309306PB*", "*7531010425245076*", "*0000A3000012500*"},
        {"post-office deadline, leading store code", true, false, true, "7531010425245077", "7531-0104-2524-5077",
         "*11309277531010425245076*", "7531-0104-2524-5071", "*1309306PB*", "*1130927753101042*", nullptr, true},
        {"leading store code without a deadline", false, false, true, "7531010425245077", "7531-0104-2524-5077",
         "*7531010425245077*", "7531-0104-2524-5071", "*1309306PB*", "*7531010425245077*", "*0000A4000012500*", true},
    };
    for (const Case& c : cases) {
        CodeInput in = example();
        in.use_post_deadline = c.post_deadline;
        in.post_deadline = QDate(2024, 9, 27);
        in.check_gatm = c.gatm;
        in.use_cvs = c.cvs;
        in.store_code_leads = c.leads;
        in.store_deadline = QDate(2024, 9, 30);
        in.store_item = QStringLiteral("6pb");  // a lower-case item code is stored upper case
        const SlipCodes s = make_codes(in);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.base, QStringLiteral("753101042524507"));
        EXPECT_EQ(s.payer_code, QLatin1String(c.payer));
        EXPECT_EQ(s.remitter_text, QLatin1String(c.remitter));
        EXPECT_EQ(s.mailid, QLatin1String(c.mailid));
        EXPECT_EQ(s.writeoff_text, QLatin1String(c.writeoff));
        EXPECT_EQ(s.cvs_barcode1, QLatin1String(c.cvs1));
        EXPECT_EQ(s.cvs_barcode2, QLatin1String(c.cvs2));
        if (c.cvs3) {
            EXPECT_EQ(s.cvs_barcode3, QLatin1String(c.cvs3));
        }
        // Unit 5310 pays through "一般繳費": the write-off number and the total without the ATM fee.
        EXPECT_EQ(s.atm_section, u("以ATM「一般繳費」功能繳款 :") + cr + u("銷帳編號: ") + QLatin1String(c.writeoff) + cr +
                                     u("輸入金額:  12500") + cr);
    }
}

TEST(SlipCodes, UnitZeroGivesRemitterSectionAndNoStoreSection) {
    CodeInput in;
    in.unitno = QStringLiteral("0000");
    in.stdid = QStringLiteral("20318");
    in.tranday = QDate(2024, 3, 1);
    in.grpid = 3;
    in.total = 3000;
    in.atm_fee = 10;
    in.counter_fee = 20;
    in.use_cvs = true;
    const SlipCodes s = make_codes(in);
    EXPECT_EQ(s.payer_code, QStringLiteral("7000020318061034"));
    EXPECT_EQ(s.mailid, QStringLiteral("*7000020318061034*"));
    EXPECT_EQ(s.totalamt1, QStringLiteral("*3020*"));
    EXPECT_EQ(s.atm_section, u("以ATM「郵局代收款」功能繳款:") + cr + u(" (金額含手續費)") + cr +
                                 u("寄款人代號: 7000-0203-1806-1034") + cr + u("輸入金額:  3010") + cr);
    EXPECT_TRUE(s.cvs_barcode1.isEmpty());
    EXPECT_TRUE(s.cvs_memo1.isEmpty());
    in.hide_remitter = true;
    EXPECT_TRUE(make_codes(in).atm_section.isEmpty());
}

TEST(SlipCodes, StoreSectionTextsAndBrokenCodes) {
    CodeInput in = example();
    in.use_cvs = true;
    in.store_deadline = QDate(2024, 9, 30);
    in.store_name = QStringLiteral(" 某某學校 ");
    in.store_fee = 15;
    SlipCodes s = make_codes(in);
    EXPECT_EQ(s.cvs_memo1, u("便利商店代收專用區 : 某某學校"));
    EXPECT_EQ(s.cvs_memo2, u("需全額繳費,另自付手續費  15元"));
    // A unit code that is not all digits loses the check digit; store segment 2 becomes ERROR.
    in.unitno = QStringLiteral("53A0");
    s = make_codes(in);
    EXPECT_EQ(s.mailid.size(), 17);
    EXPECT_EQ(s.cvs_barcode2, QStringLiteral("*ERROR*"));
    // A unit beginning with 8 gets the remitter code and the store section.
    in.unitno = QStringLiteral("8123");
    s = make_codes(in);
    EXPECT_TRUE(s.atm_section.contains(u("郵局代收款")));
    EXPECT_FALSE(s.cvs_barcode1.isEmpty());
}

TEST(SlipCodes, DayOfYearAndGroupWidth) {
    CodeInput in = example();
    in.tranday = QDate(2023, 3, 1);
    EXPECT_EQ(make_codes(in).base.mid(10, 3), QStringLiteral("061"));
    in.tranday = QDate(2023, 12, 31);
    EXPECT_EQ(make_codes(in).base.mid(10, 3), QStringLiteral("366"));
    // A group above 99 makes the base 16 long: the payer code takes 15 of them, the barcode all.
    in.grpid = 123;
    const SlipCodes s = make_codes(in);
    EXPECT_EQ(s.base.size(), 16);
    EXPECT_EQ(s.payer_code.size(), 16);
    EXPECT_EQ(s.mailid.size(), 19);
}

TEST(RocDate7, Examples) {
    EXPECT_EQ(kiv::text::roc_date7(QDate(2024, 3, 5)), QStringLiteral("1130305"));
    EXPECT_EQ(kiv::text::roc_date7(QDate(2010, 12, 31)), QStringLiteral("0991231"));
    EXPECT_EQ(kiv::text::roc_date7(QDate(2012, 1, 1)), QStringLiteral("1010101"));
}
