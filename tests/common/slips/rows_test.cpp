#include "slips/rows.h"
#include "slips/serial.h"
#include "text/big5.h"

#include "qstring_print.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv::slips;
namespace db = kiv::db;
namespace test = kiv::test;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
const QChar cr(13);

SelectionRow item_row(qint64 itemid, qint64 amount, const QString& stdid = QStringLiteral("20318")) {
    SelectionRow r;
    r.stdid = stdid;
    r.grade = 3;
    r.clsid = 1;
    r.seatno = 18;
    r.grpid = 3;
    r.grade_name = u("三年級");
    r.stdname = u("王小明");
    r.tranday = QDate(2024, 3, 1);
    r.fee = 20;
    r.atm_fee = 10;
    r.itemid = itemid;
    r.itemname = QStringLiteral("item%1").arg(itemid);
    r.itemamt = amount;
    return r;
}
}  // namespace

TEST(SlipRows, AllItemsSlipOfTheExampleStudent) {
    const QList<SelectionRow> rows{item_row(1, 2000), item_row(2, 1000)};
    SlipContext cx;
    cx.unitno = QStringLiteral("0000");
    cx.giro_note = u("請於期限內繳費");
    cx.identities.insert(QStringLiteral("20318"), {u("低收入戶"), u(" "), u("原住民")});
    const auto r = build_slip(rows, {0, 2}, cx, Placement::all_items(), QStringLiteral("A 00001"));
    ASSERT_TRUE(r) << r.outcome().description.toStdString();
    const QStringList lines = r->memo1.split(cr);
    ASSERT_EQ(lines.size(), 8);  // seven lines and the empty end after the last carriage return
    EXPECT_EQ(lines[0], u("至郵局窗口繳款加收手續費 20 元"));
    EXPECT_EQ(lines[3], u("寄款人代號: 7000-0203-1806-1034"));
    EXPECT_EQ(lines[4], u("輸入金額:  3010"));
    EXPECT_EQ(lines[5], u("身分別:低收入戶,原住民"));
    EXPECT_EQ(lines[6], u("請於期限內繳費"));
    EXPECT_EQ(r->stdfee, u("上列繳款金額已含手續費 20 元"));
    EXPECT_EQ(r->totalamt1, QStringLiteral("*3020*"));
    EXPECT_EQ(r->alltotalname, u("參仟零貳拾"));
    EXPECT_EQ(r->totalname, u("參仟"));
    EXPECT_EQ(r->grade_name, u("三"));
    EXPECT_EQ(r->itemamt[1], QVariant(qint64(1000)));
    EXPECT_TRUE(r->itemamt[2].isNull());
    EXPECT_TRUE(r->itemname[2].isEmpty());
    EXPECT_EQ(r->autonum, QStringLiteral("A 00001"));
}

TEST(SlipRows, SplitPlacementFillsTwoBands) {
    const QList<SelectionRow> rows{item_row(2, 100), item_row(5, 200), item_row(7, 400), item_row(9, 800), item_row(11, 1600)};
    // Item 11 is in no list entry: no place, but in the total.
    const auto r = build_slip(rows, {0, 5}, {}, Placement::split({2, 5, 7, 9}, {5, 9}), {});
    ASSERT_TRUE(r) << r.outcome().description.toStdString();
    EXPECT_EQ(r->itemname[0], QStringLiteral("item2"));
    EXPECT_EQ(r->itemname[1], QStringLiteral("item7"));
    EXPECT_EQ(r->itemname[14], QStringLiteral("item5"));
    EXPECT_EQ(r->itemname[15], QStringLiteral("item9"));
    EXPECT_TRUE(r->itemname[2].isEmpty());
    EXPECT_EQ(r->stotalamt1, 500);
    EXPECT_EQ(r->stotalamt2, 1000);
    EXPECT_EQ(r->totalamt, 3100);
    EXPECT_EQ(r->stotalname2, u("壹仟"));
}

TEST(SlipRows, SplitSlipCarriesTheStoreSectionOfTheWholeTotal) {
    // Two items, one ticked: the store section is that of the all-items slip,
    // made from the student's total and never from a band's subtotal.
    QList<SelectionRow> rows{item_row(2, 1000), item_row(5, 2000)};
    for (SelectionRow& r : rows) {
        r.can_use_cvs = true;
        r.cvs_item = QStringLiteral("6pa");
        r.store_fee = 25;
    }
    SlipContext cx;
    cx.unitno = QStringLiteral("5310");
    cx.use_cvs = true;
    cx.deadline = QDate(2024, 3, 29);
    cx.store_name = u("示範國小");
    QString error;
    const auto all = build_slip(rows, {0, 2}, cx, Placement::all_items(), {});
    ASSERT_TRUE(all) << all.outcome().description.toStdString();
    const auto split = build_slip(rows, {0, 2}, cx, Placement::split({2, 5}, {5}), {});
    ASSERT_TRUE(split) << split.outcome().description.toStdString();
    EXPECT_TRUE(split->need_cvs);
    EXPECT_EQ(split->cvs_fee, 25);
    EXPECT_EQ(split->cvs_memo1, u("便利商店代收專用區 : 示範國小"));
    EXPECT_EQ(split->cvs_memo2, u("需全額繳費,另自付手續費  25元"));
    EXPECT_EQ(split->cvs_barcode1, QStringLiteral("*1303296PA*"));
    EXPECT_EQ(split->cvs_barcode2, u'*' + split->mailid.mid(split->mailid.size() - 17, 16) + u'*');
    EXPECT_EQ(QStringList({split->cvs_barcode1, split->cvs_barcode2, split->cvs_barcode3}),
              QStringList({all->cvs_barcode1, all->cvs_barcode2, all->cvs_barcode3}));
    EXPECT_TRUE(split->cvs_barcode3.contains(QStringLiteral("000003000"))) << split->cvs_barcode3.toStdString();
    EXPECT_EQ(split->stotalamt2, 2000);

    // The split slip keeps the store fee in 16 bits; the all-items slip does not.
    for (SelectionRow& r : rows) r.store_fee = 40000;
    EXPECT_TRUE(build_slip(rows, {0, 2}, cx, Placement::all_items(), {}));
    const auto refused = build_slip(rows, {0, 2}, cx, Placement::split({2, 5}, {5}), {});
    EXPECT_FALSE(refused);
    error = refused.outcome().description;
    EXPECT_EQ(error, u("溢位"));

    // The split writer writes the store columns beside the second band.
    const QStringList columns = column_list(WriteColumns::split());
    for (const char* c : {"NeedCVS", "CVSBarcode1", "CVSBarcode2", "CVSBarcode3", "CVSFee", "CVSMemo1", "CVSMemo2", "itemname28"})
        EXPECT_TRUE(columns.contains(QLatin1String(c))) << c;
}

TEST(SlipRows, LimitsOfItemsAndFees) {
    QList<SelectionRow> rows;
    QList<qint64> ids;
    QSet<qint64> ticked;
    for (int i = 1; i <= 16; ++i) {
        rows << item_row(i, 10);
        ids << i;
        ticked << i;
    }
    // All items: the 16th row takes no place and is in no total.
    auto r = build_slip(rows, {0, 16}, {}, Placement::all_items(), {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->totalamt, 150);
    EXPECT_EQ(r->itemname[14], QStringLiteral("item15"));
    // Fifteen ticked items need a place 29: the slip fails.
    QString error;
    const auto refused = build_slip(rows, {0, 16}, {}, Placement::split(ids, ticked), {});
    EXPECT_FALSE(refused);
    error = refused.outcome().description;
    EXPECT_FALSE(error.isEmpty());
    // Fifteen unticked items: the fifteenth takes place 15 and counts in the first subtotal.
    r = build_slip(rows, {0, 16}, {}, Placement::split(ids, {}), {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->itemname[14], QStringLiteral("item15"));
    EXPECT_EQ(r->stotalamt1, 150);
    EXPECT_TRUE(r->stotalname2.isNull());
    // A counter fee that does not fit 16 bits stops the slip.
    rows[0].fee = 40000;
    EXPECT_FALSE(build_slip(rows, {0, 1}, {}, Placement::all_items(), {}));
}

TEST(SlipRows, FeeNotesFollowTheOptions) {
    const QList<SelectionRow> rows{item_row(1, 100)};
    SlipContext cx;
    cx.unitno = QStringLiteral("0000");
    cx.hide_fee_note = true;
    cx.use_cvs = true;
    auto r = build_slip(rows, {0, 1}, cx, Placement::all_items(), {});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->memo1.contains(u("加收手續費")));
    EXPECT_EQ(r->stdfee, u("郵局繳款金額已含手續費") + cr);
    QList<SelectionRow> free = rows;
    free[0].fee = 0;
    r = build_slip(free, {0, 1}, cx, Placement::all_items(), {});
    EXPECT_TRUE(r->stdfee.isEmpty());
    EXPECT_EQ(r->alltotalname, r->totalname);
    // A long slip note is cut at 400 bytes.
    cx.giro_note = QString(300, u'中');
    r = build_slip(rows, {0, 1}, cx, Placement::all_items(), {});
    EXPECT_LE(kiv::text::big5_len(r->memo1), 400);
    EXPECT_FALSE(r->memo1.endsWith(cr));
}

TEST(SlipRows, SpansSplitByStudentAndGroup) {
    QList<SelectionRow> rows{item_row(1, 1), item_row(2, 1), item_row(1, 1), item_row(1, 1, QStringLiteral("20319"))};
    rows[2].grpid = 4;
    rows[3].seatno = 19;
    const auto spans = student_spans(rows);
    ASSERT_EQ(spans.size(), 3);
    EXPECT_EQ(spans[0].end, 2);
    EXPECT_EQ(spans[1].begin, 2);
}

namespace {

// One student's slip of two items, the second split to the second part.
db::Read<SlipRow> split_slip() {
    const QList<SelectionRow> rows{item_row(5, 200), item_row(9, 300)};
    return build_slip(rows, {0, 2}, {}, Placement::split({5, 9}, {9}), QStringLiteral("B 99998"));
}

}  // namespace

TEST(SlipWriter, WritesTheColumnSetsAndRefusesALongSerial) {
    kiv::test::TempRoot root;
    db::Connection c;
    const auto r = split_slip();
    ASSERT_TRUE(r);
    SlipWriter w(c, WriteColumns::split());
    ASSERT_TRUE(w.clear());
    ASSERT_TRUE(w.write(*r));
    auto back = test::select(c, QStringLiteral("select * from KIV3500_tmp"));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].value(QStringLiteral("itemname15")).toString(), QStringLiteral("item9"));
    EXPECT_EQ(back[0].value(QStringLiteral("Stotalamt1")).toInt(), 200);
    EXPECT_TRUE(back[0].value(QStringLiteral("itemamt2")).isNull());
    EXPECT_EQ(back[0].value(QStringLiteral("autonum")).toString(), QStringLiteral("B 99998"));
    EXPECT_EQ(column_list(WriteColumns::split()).size(), 84);
    EXPECT_EQ(column_list(WriteColumns::all_items()).size(), 84 - 26 - 4);
    SlipRow longer = *r;
    longer.autonum = serial_text(QStringLiteral("ABCDEFG"), 100000);
    EXPECT_EQ(longer.autonum.size(), 13);
    EXPECT_FALSE(SlipWriter(c, WriteColumns::all_items()).write(longer));
}

// The write binds each value in its own type; what it stores must be what the
// value list stores through exec(), column by column, for every column set.
TEST(SlipWriter, TheBoundWriteStoresWhatItsValueListStores) {
    kiv::test::TempRoot root;
    db::Connection c;
    const auto r = split_slip();
    ASSERT_TRUE(r);
    SlipRow row = *r;
    row.need_cvs = true;
    row.cvs_memo1 = QStringLiteral("超商代收");
    row.totalname = QVariant();
    for (const WriteColumns& columns : {WriteColumns::split(), WriteColumns::all_items()}) {
        SlipWriter w(c, columns);
        const auto stored = [&] {
            const QList<QVariantList> back = test::select_rows(c, QStringLiteral("select * from KIV3500_tmp"));
            test::exec(c, QStringLiteral("delete from KIV3500_tmp"));
            return back;
        };
        ASSERT_TRUE(w.clear());
        ASSERT_TRUE(w.write(row));
        const QList<QVariantList> bound = stored();
        ASSERT_TRUE(db::exec(c, w.statement(), w.values(row)));
        const QList<QVariantList> listed = stored();
        ASSERT_EQ(bound.size(), 1);
        ASSERT_EQ(listed.size(), 1);
        ASSERT_EQ(bound[0].size(), listed[0].size());
        for (qsizetype i = 0; i < bound[0].size(); ++i) {
            EXPECT_EQ(bound[0][i].isNull(), listed[0][i].isNull()) << "column " << i;
            EXPECT_EQ(bound[0][i].typeId(), listed[0][i].typeId()) << "column " << i;
            EXPECT_EQ(bound[0][i].toString(), listed[0][i].toString()) << "column " << i;
        }
    }
}

TEST(SerialText, FormsAndLetters) {
    EXPECT_EQ(serial_text(QStringLiteral("A"), 1), QStringLiteral("A 00001"));
    EXPECT_EQ(serial_text(QStringLiteral("2024"), 123), QStringLiteral("2024 00123"));
    EXPECT_EQ(serial_text(QStringLiteral("ABCDEFG"), 99999), QStringLiteral("ABCDEFG99999"));
    EXPECT_EQ(serial_text(QString(), 7), QStringLiteral(" 00007"));
    EXPECT_EQ(next_prefix(QStringLiteral("Z")), QStringLiteral("1"));
    EXPECT_EQ(next_prefix(QStringLiteral("9")), QStringLiteral("A"));
    EXPECT_EQ(next_prefix(QStringLiteral("ab")), QStringLiteral("A"));
    EXPECT_EQ(serial_letters().size(), 35);
    EXPECT_EQ(start_number(QStringLiteral("12ab")), 12);
    EXPECT_EQ(start_number(QStringLiteral("x")), 0);
}

TEST(SerialRun, ComputerSerialAdvancesThePrefix) {
    kiv::test::TempRoot root;
    kiv::test::seed_school({{QStringLiteral("Flow_abc"), QStringLiteral("B")}, {QStringLiteral("Flow_number"), 99997}});
    db::Connection c;
    SerialRun run(SerialMode::Computer, QString(), QString());
    ASSERT_TRUE(run.prepare(c));
    EXPECT_EQ(run.number_box(), QStringLiteral("99998"));
    QStringList got;
    for (int i = 0; i < 5; ++i) {
        SerialRun::RowSerial s;
        ASSERT_TRUE(run.next(c, QString(), QStringLiteral("00001"), &s));
        EXPECT_TRUE(s.is_new);
        got << s.text;
    }
    EXPECT_EQ(got, (QStringList{"B 99998", "B 99999", "C 00001", "C 00002", "C 00003"}));
    ASSERT_TRUE(run.close(c));
    const auto school = test::select(c, QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0);
    EXPECT_EQ(school.value(QStringLiteral("Flow_abc")).toString(), QStringLiteral("C"));
    EXPECT_EQ(school.value(QStringLiteral("Flow_number")).toInt(), 3);
    EXPECT_EQ(run.prefix_box(), QStringLiteral("C"));
}

TEST(SerialRun, StoredSerialsPrintAgainAndOtherModes) {
    kiv::test::TempRoot root;
    kiv::test::seed_school({{QStringLiteral("Flow_abc"), QVariant()}, {QStringLiteral("Flow_number"), QVariant()}});
    db::Connection c;
    SerialRun run(SerialMode::Computer, QStringLiteral("X"), QStringLiteral("5"));
    ASSERT_TRUE(run.prepare(c));
    SerialRun::RowSerial s;
    ASSERT_TRUE(run.next(c, QStringLiteral(" Q 00042 "), QString(), &s));
    EXPECT_EQ(s.text, QStringLiteral("Q 00042"));
    EXPECT_FALSE(s.is_new);
    ASSERT_TRUE(run.next(c, QString(), QString(), &s));
    EXPECT_EQ(s.text, QStringLiteral("A 00001"));
    ASSERT_TRUE(run.close(c));
    EXPECT_EQ(test::scalar(c, QStringLiteral("select Flow_number from KIV2_School")).toInt(), 1);

    SerialRun typed(SerialMode::Typed, QStringLiteral("2024"), QStringLiteral("98"));
    QStringList got;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(typed.next(c, QStringLiteral("Q 1"), QString(), &s));
        EXPECT_FALSE(s.is_new);
        got << s.text;
    }
    EXPECT_EQ(got, (QStringList{"2024 00098", "2024 00099", "2024 00100"}));
    SerialRun id(SerialMode::StudentId, QString(), QString());
    ASSERT_TRUE(id.next(c, QString(), QStringLiteral("318"), &s));
    EXPECT_EQ(s.text, QStringLiteral(" 00318"));
    SerialRun none(SerialMode::None, QStringLiteral("X"), QString());
    ASSERT_TRUE(none.next(c, QString(), QStringLiteral("318"), &s));
    EXPECT_TRUE(s.text.isEmpty());
}
