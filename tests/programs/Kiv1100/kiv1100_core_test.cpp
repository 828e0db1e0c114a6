/*
 * Checks the rules of the school record without a window. The first two tests work on an Entry in
 * memory: tidy() returns a trimmed and completed copy, and check_Text() judges that copy and stops
 * at the first broken rule. The last test takes a database row through load(), save() and
 * reset_flow_number(), where the record read earlier decides between inserting and updating.
 */
#include "kiv1100_core.h"

#include "db/database.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kiv;
using namespace kiv::p1100;

namespace {

// A school that passes every check: name, unit code and the payout account.
Entry good() {
    Entry e;
    e.schname = QStringLiteral("測試國小");
    e.unitno = QStringLiteral("1234");
    // In order: post-office number, payout account, fee account, as bare digits without the dash.
    // Cases break them by index.
    e.account_digits = {QStringLiteral("7052807"), QStringLiteral("30169529"), QStringLiteral("20950710")};
    e.print_select = QStringLiteral("1");
    return e;
}

}  // namespace

TEST(SchoolChecks, TheFirstBrokenRuleIsToldWithItsFieldAndHowFarTheTextsWereTidied) {
    // Each case changes a valid entry and names the expected outcome. Reached follows the order of
    // the rules: Name for a missing name, Signatories for the unit code and the post-office
    // number, Accounts for the payout and fee accounts, All for pictures and for a pass. A message
    // with focus None belongs to a rule that points to no field.
    const struct {
        const char* name;
        std::function<void(Entry&)> change;
        const char* message;
        Fault::Field focus;
        Fault::Reached reached;
    } cases[] = {
        {"all good", [](Entry&) {}, "", Fault::None, Fault::All},
        {"optional accounts may stay empty", [](Entry& e) { e.account_digits[0].clear(), e.account_digits[2].clear(); }, "",
         Fault::None, Fault::All},
        {"no name", [](Entry& e) { e.schname = QStringLiteral("   "); }, "學 校 名 稱 必 須 輸 入", Fault::SchName, Fault::Name},
        {"name before unit code", [](Entry& e) { e.schname.clear(), e.unitno = QStringLiteral("1"); }, "學 校 名 稱 必 須 輸 入",
         Fault::SchName, Fault::Name},
        {"empty unit code becomes 0000", [](Entry& e) { e.unitno = QStringLiteral(" "); }, "", Fault::None, Fault::All},
        {"short unit code", [](Entry& e) { e.unitno = QStringLiteral(" 12 "); }, "單位代號(ATM)必須輸入4位", Fault::UnitNo,
         Fault::Signatories},
        {"post-office check digit", [](Entry& e) { e.account_digits[0] = QStringLiteral("7052806"); }, "局 號 錯 誤",
         Fault::Acctno, Fault::Signatories},
        {"partial post-office number", [](Entry& e) { e.account_digits[0] = QStringLiteral("70528"); }, "局 號 錯 誤",
         Fault::Acctno, Fault::Signatories},
        {"no payout account", [](Entry& e) { e.account_digits[1].clear(); }, "撥 款 劃 撥 帳 號 必 需 輸 入", Fault::None,
         Fault::Accounts},
        {"payout check digit", [](Entry& e) { e.account_digits[1] = QStringLiteral("30169528"); }, "撥 款 劃 撥 帳 號 錯 誤",
         Fault::Girono, Fault::Accounts},
        {"post office before payout", [](Entry& e) { e.account_digits[0] = QStringLiteral("1"), e.account_digits[1].clear(); },
         "局 號 錯 誤", Fault::Acctno, Fault::Signatories},
        {"fee account check digit", [](Entry& e) { e.account_digits[2] = QStringLiteral("20950711"); }, "扣 手 續 費 帳 號 錯 誤",
         Fault::FeeGirono, Fault::Accounts},
        {"seals printed need the first title's picture", [](Entry& e) { e.print_select = QStringLiteral("3"); }, "校長圖檔須輸入",
         Fault::None, Fault::All},
        {"a title of its own names the picture",
         [](Entry& e) {
             // The flags stand for the three titles' pictures and then the stamp. The first is
             // there, so the second is asked for, by its title with the blanks trimmed.
             e.print_select = QStringLiteral("3"), e.has_picture = {true, false, false, false},
             e.titles[1] = QStringLiteral(" 主計 ");
         },
         "主計圖檔須輸入", Fault::None, Fault::All},
        {"an empty title beside a name takes the proposed one",
         [](Entry& e) {
             // The cashier has a name but no title, so tidy() puts in 出納組長 and the message about
             // the third picture carries it.
             e.print_select = QStringLiteral("3"), e.has_picture = {true, true, false, false}, e.cashier = QStringLiteral("王");
         },
         "出納組長圖檔須輸入", Fault::None, Fault::All},
        {"then the stamp",
         [](Entry& e) {
             e.print_select = QStringLiteral("3"), e.has_picture = {true, true, true, false};
         },
         "收款章圖檔須輸入", Fault::None, Fault::All},
        {"every picture there",
         [](Entry& e) {
             e.print_select = QStringLiteral("3"), e.has_picture = {true, true, true, true};
         },
         "", Fault::None, Fault::All},
        {"pictures only for printed seals", [](Entry& e) { e.print_select = QStringLiteral("2"); }, "", Fault::None, Fault::All},
    };
    for (const auto& c : cases) {
        Entry e = good();
        c.change(e);
        // The entry is tidied before it is checked. Otherwise " 12 " would be judged at four
        // characters instead of two, and a blank unit code would not yet be 0000.
        const Fault f = check_Text(tidy(e));
        EXPECT_EQ(f.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(f.focus, c.focus) << c.name;
        EXPECT_EQ(f.reached, c.reached) << c.name;
    }
}

TEST(SchoolChecks, TidyTrimsAndProposesTitlesOnlyBesideANameAndTheUnitCode) {
    Entry e = good();
    e.schname = QStringLiteral("  測試國小 ");
    e.presidet = QStringLiteral(" 李 ");
    // One title of each kind: empty beside a name, empty without one, and typed. The typed one is
    // kept though no name stands beside it.
    e.titles = {QString(), QString(), QStringLiteral(" 主任 ")};
    e.unitno.clear();
    const Entry t = tidy(e);
    EXPECT_EQ(t.schname, QStringLiteral("測試國小"));
    EXPECT_EQ(t.presidet, QStringLiteral("李"));
    EXPECT_EQ(t.titles[0], QStringLiteral("校長"));
    EXPECT_EQ(t.titles[1], QString());  // no name beside it
    EXPECT_EQ(t.titles[2], QStringLiteral("主任"));
    EXPECT_EQ(t.unitno, QStringLiteral("0000"));
}

TEST(SchoolRow, SaveInsertsTheFirstRowThenUpdatesItAndTheSerialIsShownAndReset) {
    test::TempRoot root;
    db::Connection c;
    EXPECT_EQ(load(c).result, Loaded::Empty);
    const QVariantMap first = {{QStringLiteral("SchName"), QStringLiteral("甲")},
                               {QStringLiteral("unitno"), QStringLiteral("0000")}};
    // A null record says that the caller found no row when it loaded, so save() inserts. If a row
    // exists by then, as in the second call, it refuses.
    Saved s = save(c, nullptr, first);
    ASSERT_TRUE(s.written.wrote());
    EXPECT_TRUE(s.inserted);
    // A second window that also found no row does not add one.
    s = save(c, nullptr, first);
    EXPECT_TRUE(s.written.refused());
    // The refusal names the record as a whole, since there is no loaded row whose fields could be
    // compared.
    EXPECT_EQ(s.written.changed, QStringList{QStringLiteral("學校基本資料")});
    const Loaded read = load(c);
    const db::LoadedRecord r = loaded_record(read);
    // With the record that was read, the same function updates, and the table still holds one row.
    s = save(c, &r, {{QStringLiteral("SchName"), QStringLiteral("乙")}, {QStringLiteral("unitno"), QStringLiteral("0000")}});
    ASSERT_TRUE(s.written.wrote());
    EXPECT_FALSE(s.inserted);
    EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV2_School")).toInt(), 1);

    test::exec(c, QStringLiteral("UPDATE KIV2_School SET Flow_abc = 'A', Flow_number = 42"));
    Loaded l = load(c);
    ASSERT_EQ(l.result, Loaded::Ok);
    EXPECT_EQ(l.value("SchName"), QStringLiteral("乙"));
    // The label is the prefix followed by the number padded to five digits: A and 42 give A00042.
    // The reset touches only the number, giving A00000, and without a prefix the label is empty.
    EXPECT_EQ(flow_label(l), QStringLiteral("A00042"));
    ASSERT_TRUE(reset_flow_number(c).ok);
    EXPECT_EQ(flow_label(load(c)), QStringLiteral("A00000"));
    test::exec(c, QStringLiteral("UPDATE KIV2_School SET Flow_abc = NULL"));
    EXPECT_EQ(flow_label(load(c)), QString());
}
