#include "slips/receipt_rows.h"
#include "text/big5.h"

#include "qstring_print.h"
#include "support/reads.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv::slips;
namespace db = kiv::db;
namespace test = kiv::test;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
const QChar cr(13);
}  // namespace

TEST(ReceiptRows, GradeAndClassLabelsCarryTheirDisplayNames) {
    EXPECT_EQ(receipt_grade_label(3, u(" 忠 ")), u("三(忠)"));
    EXPECT_EQ(receipt_grade_label(13, QString()), u("幼小"));
    EXPECT_EQ(receipt_grade_label(16, u("  ")), u("_"));
    EXPECT_EQ(receipt_class_label(2, u("仁班")), u("2(仁班)"));
    EXPECT_EQ(receipt_class_label(12, QString()), u("12"));
}

TEST(ReceiptRows, NoteBlockOfFeeLineIdentitiesAndTheSchoolsNote) {
    const QString ids = identity_line({u("低收入戶"), u(" "), u("原住民 ")});
    EXPECT_EQ(ids, u("身分別:低收入戶,原住民") + cr);
    EXPECT_EQ(identity_line({QString(), u("  ")}), QString());
    struct Case {
        qint64 fee;
        bool fee_line;
        QString identity;
        QString expected;
    };
    const Case cases[] = {
        {20, true, ids, u("另收手續費 20 元") + cr + u("身分別:低收入戶,原住民") + cr + u("本收據請妥善保存")},
        {0, true, ids, u("身分別:低收入戶,原住民") + cr + u("本收據請妥善保存")},
        {20, false, QString(), u("本收據請妥善保存")},
        {-5, true, QString(), u("本收據請妥善保存")},
    };
    for (const Case& c : cases) EXPECT_EQ(receipt_note(c.fee, c.fee_line, c.identity, u("  本收據請妥善保存 ")), c.expected);
}

TEST(ReceiptRows, ALongNoteIsCutWithoutSplittingACharacter) {
    // Two single bytes, then 126 characters of two bytes make 254: the 127th
    // would straddle the limit and is left out whole.
    const QString note = QStringLiteral("ab") + QString(200, QChar(0x4E2D));
    const QString out = receipt_note(0, true, QString(), note);
    EXPECT_EQ(kiv::text::big5_len(out), 254);
    EXPECT_EQ(out, QStringLiteral("ab") + QString(126, QChar(0x4E2D)));
    // With the fee line (17 bytes) the note fills the 255 exactly.
    EXPECT_EQ(kiv::text::big5_len(receipt_note(20, true, QString(), QString(200, QChar(0x4E2D)))), 255);
    EXPECT_EQ(receipt_note(0, true, QString(), u("abc")), u("abc"));
}

TEST(ReceiptRows, StandardAndFillerRowsLeaveTheItemizedColumnsAtTheirDefaults) {
    kiv::test::TempRoot root;
    db::Connection c;
    ReceiptWriter w(c, ReceiptColumns::Standard);
    ASSERT_TRUE(w.clear().ok);
    ReceiptRow r;
    r.payday = QDate(2013, 6, 26);
    r.grade = 3;
    r.grade_name = u("三");
    r.clsid = 1;
    r.seatno = 7;
    r.stdname = u("王小明");
    r.itemname[0] = u("學費");
    r.itemamt[0] = 1500;
    r.totalamt = 1500;
    r.totamt_name = u("壹仟伍佰");
    r.autonum = u("A 00001");
    r.itemname[15] = u("不寫");  // a standard writer names no itemized column
    ASSERT_TRUE(w.write(r).ok);
    ASSERT_TRUE(w.write_filler(3, u("三"), 1).ok);
    const auto rows = test::select(c, QStringLiteral("select * from KIV2800_tmp order by Seatno"));
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& s = rows[0];
    EXPECT_EQ(s.value("PayDay").toString(), u("2013-06-26"));
    EXPECT_EQ(s.value("itemname1").toString(), u("學費"));
    EXPECT_EQ(s.value("itemamt1").toInt(), 1500);
    EXPECT_EQ(s.value("itemname2").toString(), QString());
    EXPECT_FALSE(s.value("itemname2").isNull());
    EXPECT_TRUE(s.value("itemamt2").isNull());
    EXPECT_TRUE(s.value("itemname16").isNull());
    EXPECT_EQ(s.value("itemamt16").toInt(), 0);
    EXPECT_EQ(s.value("Stotalamt1").toInt(), 0);
    EXPECT_TRUE(s.value("StotalName2").isNull());
    const QVariantMap& f = rows[1];
    EXPECT_EQ(f.value("Seatno").toInt(), kFillerSeat);
    EXPECT_EQ(f.value("grade_name").toString(), u("三"));
    EXPECT_EQ(f.value("Clsid").toInt(), 1);
    EXPECT_TRUE(f.value("Stdname").isNull());
    EXPECT_TRUE(f.value("autonum").isNull());
    EXPECT_TRUE(f.value("PayDay").isNull());
    EXPECT_TRUE(f.value("Totalamt").isNull());
}

TEST(ReceiptRows, AnItemizedRowNamesAllSeventyOneColumns) {
    EXPECT_EQ(ReceiptWriter::column_names(ReceiptColumns::Standard).size(), 41);
    EXPECT_EQ(ReceiptWriter::column_names(ReceiptColumns::Itemized).size(), 71);
    kiv::test::TempRoot root;
    db::Connection c;
    ReceiptWriter w(c, ReceiptColumns::Itemized);
    ReceiptRow r;
    r.itemname[14] = u("書籍費");
    r.itemamt[14] = 900;
    r.stotalamt2 = 900;
    r.stotal_name2 = u("玖佰");
    ASSERT_TRUE(w.write(r).ok);
    const QVariantMap s = test::select(c, QStringLiteral("select * from KIV2800_tmp")).value(0);
    EXPECT_EQ(s.value("itemname15").toString(), u("書籍費"));
    EXPECT_EQ(s.value("itemname16").toString(), QString());
    EXPECT_TRUE(s.value("itemamt16").isNull());
    EXPECT_EQ(s.value("StotalName2").toString(), u("玖佰"));
    EXPECT_TRUE(s.value("StotalName1").isNull());
}
