#include "slips/notices.h"
#include "text/amounts.h"

#include "qstring_print.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::slips;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
const QChar cr(13);

NoticeSource student(qint64 itemid, qint64 amt, const char* name = nullptr) {
    NoticeSource s;
    s.stdid = QStringLiteral("10425");
    s.grade = 6;
    s.grade_name = u("畢業班");
    s.clsid = 3;
    s.clsid_name = u("孝");
    s.seatno = 21;
    s.grpid = 7;
    s.stdname = u("林小美");
    s.deposit = QStringLiteral("p");
    s.offno = QStringLiteral("0040562");
    s.acctno = QStringLiteral("7654321");
    s.acctid = QStringLiteral("F228193746");
    s.tranday = QDate(2024, 9, 1);
    s.itemid = itemid;
    s.itemname = name ? u(name) : QStringLiteral("item%1").arg(itemid);
    s.itemamt = amt;
    return s;
}

NoticeOptions failure_notice() {
    NoticeOptions o;
    o.reasons_caption = u("減免事由:");
    o.memo_bytes = 400;
    o.note = u(" 請於五日內至郵局繳款 ");
    return o;
}
}  // namespace

TEST(NoticeRules, ClassLineAccountPatternsAndCode) {
    EXPECT_EQ(notice_class_line(6, u("畢業班"), 3, u("孝"), 21), u("六(畢業班) 年 3(孝) 班 21號"));
    EXPECT_EQ(notice_class_line(3, u(" "), 2, QString(), 15), u("三 年 2 班 15號"));

    struct Case {
        const char *text, *pattern, *want;
    };
    const Case cases[] = {
        {"0040562", "@@@@@@-@", "004056-2"},     {"004*5*2", "@@@@@@-@", "004*5*-2"}, {"00405", "@@@@@@-@", "  0040-5"},
        {"123456789", "@@@@@@-@", "12345678-9"}, {"", "@@@@@@@-@", "       - "},      {"3*7*2*4*", "@@@@@@@-@", "3*7*2*4-*"},
    };
    for (const Case& c : cases) EXPECT_EQ(at_pattern(u(c.text), u(c.pattern)), u(c.want)) << c.text;

    EXPECT_EQ(account_line(u("p"), u("0040562"), u("7654321"), {}, true), u(" 轉帳帳號： 004*5*-2/7*5*3*-1"));
    EXPECT_EQ(account_line(u("P"), u("0040562"), u("7654321"), {}, false), u(" 轉帳帳號： 004056-2/765432-1"));
    EXPECT_EQ(account_line(u(""), u("0040562"), u("7654321"), u("30752846"), true), u(" 劃撥帳號： 3*7*2*4-*"));
    EXPECT_EQ(account_kind_line(u(" p ")), u("轉帳類別： 存簿"));
    EXPECT_EQ(account_kind_line(u("")), u("轉帳類別： 劃撥"));
    EXPECT_EQ(identity_number_line(u("F228193746"), true), u("轉帳戶身分證字號: F*2*1*3*4*"));
    EXPECT_EQ(identity_number_line(u("F228193746"), false), u("轉帳戶身分證字號: F228193746"));

    EXPECT_EQ(notice_mailid(u("10425"), QDate(2024, 9, 1), 7), u("*710425245075*"));
    EXPECT_EQ(notice_mailid(u("20518"), QDate(2024, 9, 1), 3), u("*720518245038*"));
}

// The failure notice of the worked example: fee 12, fee added to the words, two identities.
TEST(NoticeRows, WorkedExampleWithFeeAndReasons) {
    const QList<NoticeSource> rows{student(1, 700), student(2, 450)};
    NoticeOptions o = failure_notice();
    o.add_fee = true;
    o.identities.insert(QStringLiteral("10425"), {u("清寒"), u(" "), u("原住民")});
    auto r = build_notice(rows, {0, 2}, o, Placement::all_items(), 12);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->stdaddr, u("六(畢業班) 年 3(孝) 班 21號"));
    EXPECT_EQ(r->mailid, u("*710425245075*"));
    EXPECT_EQ(r->stdtel, u("2024/09/01"));
    EXPECT_EQ(r->grade_name, u("六"));
    EXPECT_EQ(r->clsid_name, u("孝"));
    EXPECT_EQ(r->grade_name2, u("轉帳類別： 存簿"));
    EXPECT_EQ(r->stotalname1.toString(), u(" 轉帳帳號： 004*5*-2/7*5*3*-1"));
    EXPECT_EQ(r->stotalname2.toString(), u("轉帳戶身分證字號: F*2*1*3*4*"));
    EXPECT_EQ(r->totalamt, 1150);
    EXPECT_EQ(r->totalname.toString(), u("壹仟壹佰陸拾貳"));
    EXPECT_EQ(r->memo1, u("另收手續費 12 元") + cr + u("減免事由:清寒,原住民") + cr + u("請於五日內至郵局繳款"));
    EXPECT_EQ(r->itemname[1], u("item2"));
    EXPECT_TRUE(r->itemamt[2].isNull());
    EXPECT_EQ(r->stotalamt1, 0);

    // No fee (the remarks' fee hidden): no fee line, words of the items alone.
    r = build_notice(rows, {0, 2}, o, Placement::all_items(), 0);
    EXPECT_EQ(r->totalname.toString(), u("壹仟壹佰伍拾"));
    EXPECT_EQ(r->memo1, u("減免事由:清寒,原住民") + cr + u("請於五日內至郵局繳款"));

    // Neither account nor identity line; a zero total has no words.
    o.show_account = o.show_identity = false;
    o.add_fee = false;
    const QList<NoticeSource> zero{student(1, 0)};
    r = build_notice(zero, {0, 1}, o, Placement::all_items(), 0);
    EXPECT_TRUE(r->stotalname1.isNull());
    EXPECT_TRUE(r->stotalname2.isNull());
    EXPECT_TRUE(r->totalname.isNull());
    EXPECT_EQ(r->itemamt[0].toLongLong(), 0);
}

TEST(NoticeRows, RemarkIsCutByBig5Bytes) {
    NoticeOptions o = failure_notice();
    o.note = QString(300, QChar(0x6536));  // 600 bytes of 收
    o.memo_bytes = 290;
    auto r = build_notice({student(1, 1)}, {0, 1}, o, Placement::all_items(), 15);
    ASSERT_TRUE(r);
    // "另收手續費 15 元" is 16 bytes, the carriage return one: 273 left, 136 whole characters.
    EXPECT_EQ(r->memo1.size(), 10 + 1 + 136);
}

TEST(NoticeRows, PlacesAndRefusals) {
    QList<NoticeSource> many;
    for (int i = 1; i <= 29; ++i) many << student(i, 10);
    QString why;
    // All items: 28 places, every one counted; a 29th refused naming the student.
    auto r = build_notice(many, {0, 28}, failure_notice(), Placement::all_items(), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->itemname[27], u("item28"));
    EXPECT_EQ(r->totalamt, 280);
    const auto refused = build_notice(many, {0, 29}, failure_notice(), Placement::all_items(), 0);
    EXPECT_FALSE(refused);
    why = refused.outcome().description;
    EXPECT_TRUE(why.startsWith(u("六 年 3 班 21 號"))) << why.toStdString();

    // Split: items 3 and 7 ticked, item 9 in no list line.
    const QList<NoticeSource> rows{student(2, 500), student(3, 200), student(5, 300), student(7, 100), student(9, 40)};
    r = build_notice(rows, {0, 5}, failure_notice(), Placement::split({2, 3, 5, 7}, {3, 7}), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->itemname[0], u("item2"));
    EXPECT_EQ(r->itemname[1], u("item5"));
    EXPECT_EQ(r->itemname[14], u("item3"));
    EXPECT_EQ(r->itemname[15], u("item7"));
    EXPECT_TRUE(r->itemamt[2].isNull());
    EXPECT_EQ(r->stotalamt1, 800);
    EXPECT_EQ(r->stotalamt2, 300);
    EXPECT_EQ(r->totalamt, 1140);

    // Split: only the first 15 rows count; a 15th item in one part is refused.
    QList<qint64> listed;
    for (int i = 1; i <= 29; ++i) listed << i;
    r = build_notice(many, {0, 20}, failure_notice(), Placement::split(listed, {1, 2}), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->totalamt, 150);
    EXPECT_EQ(r->stotalamt1 + r->stotalamt2, 150);
    const auto refused2 = build_notice(many, {0, 15}, failure_notice(), Placement::split(listed, {29}), 0);
    EXPECT_FALSE(refused2);
    why = refused2.outcome().description;
    EXPECT_TRUE(why.contains(u("第一聯"))) << why.toStdString();
    QSet<qint64> all_but_one(listed.begin(), listed.end());
    all_but_one.remove(29);
    const auto refused3 = build_notice(many, {0, 15}, failure_notice(), Placement::split(listed, all_but_one), 0);
    EXPECT_FALSE(refused3);
    why = refused3.outcome().description;
    EXPECT_TRUE(why.contains(u("第二聯"))) << why.toStdString();
}

TEST(NoticeRows, WritesAllOrNothing) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_TRUE(db::exec(c, QStringLiteral("insert into KIV3500_tmp (Grade, Stdname) values (1, 'old')")));
    NoticeSource other = student(1, 100);
    other.seatno = 22;
    other.stdid = QStringLiteral("10426");
    QList<NoticeSource> rows{student(1, 700), student(2, 450), other};
    NoticeRun run = write_notices(c, rows, failure_notice(), Placement::all_items(), [](const NoticeSource&) { return 5; });
    ASSERT_TRUE(run.outcome) << run.outcome.description.toStdString();
    EXPECT_EQ(run.notices, 2);
    auto back = test::select(c, QStringLiteral("select * from KIV3500_tmp order by Seatno"));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].value(QStringLiteral("Totalamt")).toInt(), 1150);
    EXPECT_EQ(back[0].value(QStringLiteral("stdfee")).toString(), QString());
    EXPECT_TRUE(back[0].value(QStringLiteral("Totalamt1")).isNull());
    EXPECT_TRUE(back[0].value(QStringLiteral("autonum")).isNull());
    EXPECT_EQ(back[1].value(QStringLiteral("mailid")).toString(), u("*710426245079*"));

    // A refused notice writes nothing: the table keeps the last run.
    for (int i = 3; i <= 29; ++i) rows.insert(2, student(i, 1));
    run = write_notices(c, rows, failure_notice(), Placement::all_items(), {});
    EXPECT_FALSE(run.outcome);
    EXPECT_FALSE(run.refusal.isEmpty());
    EXPECT_EQ(test::scalar(c, QStringLiteral("select count(*) from KIV3500_tmp")).toInt(), 2);
}
