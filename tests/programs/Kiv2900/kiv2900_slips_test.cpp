// Counter slip rows of failed transfers: the converted payments with their
// fees and serials, or the failed transfers as they stand with fees from the
// collection's snapshot.
#include "fixture.h"
#include "kiv2900_core.h"

#include "KIV2900F1.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "text/big5.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2900;
using namespace kiv::p2900::testing;

namespace {

// The runs on a connection of their own, as a window action opens one.
SlipFlow write_counter_slips(const SlipInput& in) {
    // The qualified name is needed: inside this helper the unqualified one finds the helper
    // itself, which hides the library's function of the same name. The connection ends with the
    // call, so a test's later reads go through a different one.
    db::Connection c;
    return kiv::p2900::write_counter_slips(c, in);
}

// Memo1 is one text with a carriage return after each line, the last one too. Splitting it on cr
// therefore gives an extra empty entry at the end, which the expected lists have to contain.
const QChar cr(13);

class Kiv2900Slips : public test::ProgramTest<KIV2900F1> {
protected:
    // Each call opens a connection of its own, so the checks look at the tables from outside the
    // run they are checking.
    static QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        return test::select(c, sql, params);
    }
    // Gives the first slip row in class and seat order. With no row, value(0) is an empty map
    // whose fields all read as null or empty text, so a check for emptiness proves something only
    // after the run's ready flag was asserted. The condition is pasted into the SQL text, not
    // bound.
    static QVariantMap work(const char* seat_condition = "1 = 1") {
        return rows(QStringLiteral("select * from KIV3500_tmp where %1 order by Grade, Clsid, Seatno")
                        .arg(QLatin1String(seat_condition)))
            .value(0);
    }
    // A student can have one payment in each group, so the id alone does not pick a row. An
    // unknown pair gives an empty map.
    static QVariantMap payment(const char* id, int group = kGroup) {
        return rows(QStringLiteral("select * from KIV8_Payment where StdID = ? and GrpID = ?"), {QLatin1String(id), group})
            .value(0);
    }
    static QVariantMap school_now() { return rows(QStringLiteral("select * from KIV2_School")).value(0); }
    // ASSERT_TRUE needs a function returning void and leaves only this helper. A failing statement
    // is recorded as a failure, but the calling test runs on after it.
    static void sql(const QString& statement, const QVariantList& params = {}) {
        db::Connection c;
        const db::Outcome o = db::exec(c, statement, params);
        ASSERT_TRUE(o) << o.description.toStdString();
    }
    // The road with convert set, which prints payments already converted and may number and clear
    // them. Tests change the returned copy.
    static SlipInput first_road() {
        SlipInput in;
        in.selection.tranday = kDay;
        in.selection.zero_items = true;
        in.convert = true;
        return in;
    }
    // The same day and items with convert off, which prints failed transfers without touching the
    // payments.
    static SlipInput second_road() {
        SlipInput in = first_road();
        in.convert = false;
        return in;
    }
    // A failed transfer already converted to counter payment, as the conversion leaves it.
    static test::PaymentSeed converted(const QString& id, const QList<QPair<int, qint64>>& items, qint64 fee = 20) {
        // Starts from a failed transfer and changes what the conversion changes, above all pre_way
        // to 2. The extra columns in more are assigned here, so a test that assigns more again
        // loses Pay_record 0 and must state it itself, while insert keeps it.
        test::PaymentSeed p = failed(id, items);
        p.pre_way = QStringLiteral("2");
        p.fee = fee;
        p.lock = QStringLiteral("0");
        p.more = {{"Pay_record", QStringLiteral("0")}};
        return p;
    }
};

}  // namespace

// Items of 12000 and 500 give Totalamt 12500. The payment's fee of 20 is added only in Totalamt1
// and its wording, 12520, while the amount to type at an ATM stays at 12500.
TEST_F(Kiv2900Slips, FirstRoadRowOfTheExampleStudent) {
    school({{"GiroNote", u("請至郵局臨櫃繳款")}});
    student("10425", 3, 21);
    collection(kGroup, {converted("10425", {{1, 12000}, {2, 500}})});
    const SlipFlow f = write_counter_slips(first_road());
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    EXPECT_EQ(f.rows, 1);
    QVariantMap r = work();
    // The slip code and the write-off number in the memo share their first fifteen digits and
    // differ in the last, 7 against 1, so neither can be copied from the other.
    EXPECT_EQ(r["mailid"].toString(), QStringLiteral("*7531010425245077*"));
    EXPECT_EQ(r["Memo1"].toString().split(cr),
              QStringList({u("另收手續費 20 元"), u("以ATM「一般繳費」功能繳款 :"), u("銷帳編號: 7531-0104-2524-5071"),
                           u("輸入金額:  12500"), u("請至郵局臨櫃繳款"), QString()}));
    EXPECT_EQ(r["stdfee"].toString(), u("上列繳款金額已含手續費 20 元"));
    EXPECT_EQ(r["Totalamt1"].toString(), QStringLiteral("*12520*"));
    EXPECT_EQ(r["AllTotalName"].toString(), u("壹萬貳仟伍佰貳拾"));
    EXPECT_EQ(r["TotalName"].toString(), u("壹萬貳仟伍佰"));
    EXPECT_EQ(r["Totalamt"].toInt(), 12500);
    EXPECT_EQ(r["itemname2"].toString(), u("雜費"));
    // The payment has two items, so the third place must stay null; a zero there would be an
    // amount.
    EXPECT_TRUE(r["itemamt3"].isNull());
    EXPECT_TRUE(r["CVSBarcode1"].toString().isEmpty());

    // The write-off number of a school that checks it against the amount.
    sql(QStringLiteral("update KIV2_School set CheckGATM = 1"));
    // With CheckGATM on, the same payment gets another first and last digit: 7531-0104-2524-5071
    // becomes 6531-0104-2524-5074.
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    EXPECT_TRUE(work()["Memo1"].toString().contains(u("銷帳編號: 6531-0104-2524-5074")));

    // A unit beginning with 8 pays through "郵局代收款" with the ATM fee; Chk_net drops those lines.
    sql(QStringLiteral("update KIV2_School set unitno = '8301', CheckGATM = 0"));
    // This fee is added to the amount to type at the ATM, 12500 + 10 = 12510.
    sql(QStringLiteral("update KIV8_Payment set NetATMfee = 10"));
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    const QStringList lines = work()["Memo1"].toString().split(cr);
    EXPECT_TRUE(lines.contains(u("寄款人代號: 7830-1104-2524-5078"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(u("輸入金額:  12510")));
    // With both flags set, the fee line and the ATM lines are gone, and only the school's note
    // with its closing carriage return is left.
    SlipInput quiet = first_road();
    quiet.hide_remitter = true;
    quiet.hide_fee_note = true;
    ASSERT_TRUE(write_counter_slips(quiet).ready);
    EXPECT_EQ(work()["Memo1"].toString(), u("請至郵局臨櫃繳款") + cr);
}

// The store section takes the school's IsUseCVS, the payment's own CanUseCVS and a usable unit
// number. The test starts with all three and then takes them away one after another on the same
// payment.
TEST_F(Kiv2900Slips, StoreSectionFollowsThePaymentsPermission) {
    school({{"IsUseCVS", 1}, {"CVSName", u("代收商店")}, {"Deadline", QDate(2024, 9, 30)}});
    student("10425", 3, 21);
    test::PaymentSeed p = converted("10425", {{1, 12000}, {2, 500}});
    // insert adds to what converted() put into more, so Pay_record stays 0 and the payment still
    // counts as one without a result.
    p.more.insert("CanUseCVS", 1);
    p.more.insert("CVSItem", QStringLiteral("6pb"));
    p.more.insert("CVSFee", 30);
    collection(kGroup, {p});
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    QVariantMap r = work();
    // The deadline 2024-09-30 is year 113 in the count the window uses (94 is 2005). Two digits of
    // the year, month and day give 130930, and the item 6pb follows in capitals.
    EXPECT_EQ(r["CVSBarcode1"].toString(), QStringLiteral("*1309306PB*"));
    EXPECT_EQ(r["CVSBarcode2"].toString(), QStringLiteral("*7531010425245077*"));
    // The amount at the end is 12500, the items alone. Neither the counter fee of 20 nor the store
    // fee of 30 is in it; the store fee is only announced in CVSMemo2.
    EXPECT_EQ(r["CVSBarcode3"].toString(), QStringLiteral("*0000A4000012500*"));
    EXPECT_EQ(r["CVSMemo1"].toString(), u("便利商店代收專用區 : 代收商店"));
    EXPECT_EQ(r["CVSMemo2"].toString(), u("需全額繳費,另自付手續費  30元"));
    EXPECT_EQ(r["CVSFee"].toInt(), 30);

    sql(QStringLiteral("update KIV2_School set unitno = '0000'"));
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    r = work();
    // With this unit number the row still says that stores are needed and keeps the fee, but every
    // barcode and text of the section stays blank.
    EXPECT_NE(r["NeedCVS"].toInt(), 0);
    EXPECT_EQ(r["CVSFee"].toInt(), 30);
    for (const char* c : {"CVSBarcode1", "CVSBarcode2", "CVSBarcode3", "CVSMemo1", "CVSMemo2"})
        EXPECT_TRUE(r[c].toString().isEmpty()) << c;

    // A payment that may not pay at stores gets no section, whatever the school does.
    sql(QStringLiteral("update KIV2_School set unitno = '5310'"));
    sql(QStringLiteral("update KIV8_Payment set CanUseCVS = 0, CVSItem = '', CVSFee = 0"));
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    EXPECT_TRUE(work()["CVSBarcode1"].toString().isEmpty());

    // With store collection the slips need a stored deadline.
    sql(QStringLiteral("update KIV2_School set Deadline = null"));
    // The payment's CanUseCVS is still 0 from the step before, so this refusal comes from the
    // school's IsUseCVS alone, before any payment's permission counts.
    const SlipFlow none = write_counter_slips(first_road());
    EXPECT_FALSE(none.ready);
    EXPECT_EQ(none.message, u("收 款 截 止 日 期 必 須 輸 入"));
}

// One student carries more items, reasons and note text than a slip can show, so the test sees
// what is cut, what is still counted and in which order reasons are listed.
TEST_F(Kiv2900Slips, ReasonsAndCountsOfTheFirstRoad) {
    // Each of these characters takes two bytes in Big5, so the note alone has 510 bytes and is
    // sure to pass the limit of 400.
    school({{"GiroNote", QString(255, u'中')}});
    test::seed_status(1, u("清寒"));
    test::seed_status(2, u("原住民"));
    student("10425", 3, 21);
    student("10426", 3, 22, true);  // counter only: converted elsewhere, never printed here
    test::seed_row("KIV14_StuStas", {{"StdID", "10425"}, {"StsID", 2}});
    // The statuses are stored as 2, then 1, yet the memo must name status 1 first. The order of
    // the reasons therefore does not follow the order of storing.
    test::seed_row("KIV14_StuStas", {{"StdID", "10425"}, {"StsID", 1}});
    QList<QPair<int, qint64>> seventeen;
    for (int i = 1; i <= 17; ++i) {
        // Only items from 4 up get a name here; items 1 to 3 are there from the fixture's setup,
        // and the first test already prints item 2 without seeding it.
        if (i > 3) test::seed_item(i, QStringLiteral("item%1").arg(i));
        seventeen << qMakePair(i, qint64(100));
    }
    collection(kGroup, {converted("10425", seventeen), converted("10426", {{1, 500}})});
    ASSERT_TRUE(write_counter_slips(first_road()).ready);
    const auto all = rows(QStringLiteral("select * from KIV3500_tmp"));
    ASSERT_EQ(all.size(), 1);
    const QVariantMap r = all.first();
    // Seventeen rows: fifteen shown, all counted.
    EXPECT_EQ(r["Totalamt"].toInt(), 1700);
    EXPECT_EQ(r["itemname15"].toString(), QStringLiteral("item15"));
    // A two-byte character that no longer fits whole is left out, so the memo ends at 399 or 400
    // bytes, depending on the length of the lines before the note. The reasons come before the
    // note, so the cut does not reach them.
    const QString memo = r["Memo1"].toString();
    EXPECT_TRUE(memo.contains(u("減免事由:清寒,原住民") + cr)) << memo.toStdString();
    // The long note is cut at 400 bytes, never inside a character.
    EXPECT_GE(text::big5_len(memo), 399);
    EXPECT_LE(text::big5_len(memo), 400);

    SlipInput no_reasons = first_road();
    no_reasons.hide_reasons = true;
    ASSERT_TRUE(write_counter_slips(no_reasons).ready);
    EXPECT_FALSE(work()["Memo1"].toString().contains(u("減免事由")));
}

// Four payments in seat order 25 to 28 cover the cases of numbering: a new serial, a stored one, a
// new one at the end of the prefix, and one whose recorded result is cleared first.
TEST_F(Kiv2900Slips, ComputerSerialsAcrossAPrefixChange) {
    school();
    for (const char* id : {"10425", "10426", "10427", "10428"}) student(QLatin1String(id), 3, QString(id).right(2).toInt());
    test::PaymentSeed numbered = converted("10426", {{1, 300}});
    // A stored serial is printed as it is and uses up no number, even though its letter differs
    // from the school's current prefix.
    numbered.more.insert("flow_number", QStringLiteral("C 00042"));
    test::PaymentSeed recorded = converted("10428", {{1, 300}});
    // This replaces the columns set by converted(), so the payment has a recorded result that the
    // run must clear before the payment gets a serial.
    recorded.more = {{"Pay_record", QStringLiteral("1")}, {"PayWay", QStringLiteral("1")}, {"RealAmt", 300}, {"Unusual", "2"}};
    collection(kGroup, {converted("10425", {{1, 300}}), numbered, converted("10427", {{1, 300}}), recorded});
    // Flow_number is the last number given out, so the next one, and the one in the box below, is
    // 99998.
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 99997"));
    SlipInput in = first_road();
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("99998");
    const SlipFlow f = write_counter_slips(in);
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    QStringList serials;
    for (const QVariantMap& r : rows(QStringLiteral("select autonum from KIV3500_tmp order by Seatno")))
        serials << r["autonum"].toString();
    // Seat 25 takes A 99998, seat 26 keeps C 00042, seat 27 takes A 99999. The number has five
    // digits, so seat 28 moves on to the next letter and starts at B 00001.
    EXPECT_EQ(serials, QStringList({"A 99998", "C 00042", "A 99999", "B 00001"}));
    EXPECT_EQ(payment("10425")["flow_number"].toString(), QStringLiteral("A 99998"));
    EXPECT_EQ(payment("10426")["flow_number"].toString(), QStringLiteral("C 00042"));
    const QVariantMap cleared = payment("10428");
    EXPECT_EQ(cleared["flow_number"].toString(), QStringLiteral("B 00001"));
    EXPECT_EQ(cleared["Pay_record"].toString(), QStringLiteral("0"));
    EXPECT_TRUE(cleared["PayWay"].isNull());
    EXPECT_TRUE(cleared["RealAmt"].isNull());
    EXPECT_EQ(cleared["Unusual"].toString(), QString());
    EXPECT_EQ(cleared["lock_data"].toString(), QStringLiteral("0"));
    // The school keeps the last serial given, letter and number together, so the next run would go
    // on at B 00002.
    EXPECT_EQ(school_now()["Flow_abc"].toString(), QStringLiteral("B"));
    EXPECT_EQ(school_now()["Flow_number"].toInt(), 1);
    EXPECT_EQ(f.prefix_box, QStringLiteral("B"));

    // A second run prints the stored serials and hands out none.
    ASSERT_TRUE(write_counter_slips(in).ready);
    // The boxes still hold A and 99998, but all four payments have serials by now. The stored ones
    // win over the boxes and the counter stays at 1.
    EXPECT_EQ(work("Seatno = 25")["autonum"].toString(), QStringLiteral("A 99998"));
    EXPECT_EQ(school_now()["Flow_number"].toInt(), 1);

    // The student id with no prefix; typed serials are printed only.
    in.serial_mode = slips::SerialMode::StudentId;
    in.prefix_box.clear();
    // Stored serials would be printed before any other, so they are removed to let the student id
    // show.
    sql(QStringLiteral("update KIV8_Payment set flow_number = null"));
    ASSERT_TRUE(write_counter_slips(in).ready);
    // A serial is prefix, blank, number. With an empty prefix the blank stays in front of the id,
    // and unlike a computer serial nothing is written to the payment.
    EXPECT_EQ(work("Seatno = 25")["autonum"].toString(), QStringLiteral(" 10425"));
    EXPECT_TRUE(payment("10425")["flow_number"].isNull());
}

// A serial stored as an empty blob is no serial: the payment gets a new one, on
// both the plain and the cleared conversion, and the print is not refused.
TEST_F(Kiv2900Slips, AnEmptyBlobSerialIsNumberedAsNone) {
    school();
    for (const char* id : {"10425", "10426"}) student(QLatin1String(id), 3, QString(id).right(2).toInt());
    test::PaymentSeed recorded = converted("10426", {{1, 300}});
    // The recorded result sends this payment through the conversion that clears, while the other
    // one takes the plain way.
    recorded.more = {{"Pay_record", QStringLiteral("1")}, {"PayWay", QStringLiteral("1")}};
    collection(kGroup, {converted("10425", {{1, 300}}), recorded});
    // An empty blob is not null in SQL, so a test for null alone would take it for a serial
    // already given.
    sql(QStringLiteral("update KIV8_Payment set flow_number = x''"));
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 10"));
    SlipInput in = first_road();
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("11");
    const SlipFlow f = write_counter_slips(in);
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    EXPECT_EQ(payment("10425")["flow_number"].toString(), QStringLiteral("A 00011"));
    EXPECT_EQ(payment("10426")["flow_number"].toString(), QStringLiteral("A 00012"));
    EXPECT_EQ(payment("10426")["Pay_record"].toString(), QStringLiteral("0"));
}

// The run is one transaction: work rows, cleared payments, serials and the school's counter are
// kept together or not at all.
TEST_F(Kiv2900Slips, AnErrorAtTheThirdRowLeavesEverythingAsBefore) {
    school();
    for (const char* id : {"10425", "10426", "10427"}) student(QLatin1String(id), 3, QString(id).right(2).toInt());
    test::PaymentSeed recorded = converted("10425", {{1, 300}});
    recorded.more = {{"Pay_record", QStringLiteral("1")}, {"PayWay", QStringLiteral("1")}};
    collection(kGroup, {recorded, converted("10426", {{1, 300}}), converted("10427", {{1, 300}})});
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 99997"));
    // A successful run replaces whatever the work table holds. This older row shows that a failed
    // run brings back the removed rows as well.
    sql(QStringLiteral("insert into KIV3500_tmp (Grade, Stdname) values (9, 'kept')"));
    // Seats 25 and 26 pass and seat 27 fails, so the error comes with part of the work done. In
    // SQLite raise(abort) undoes only the failing statement, so the rest has to be rolled back by
    // the run itself.
    sql(
        QStringLiteral("create trigger third before insert on KIV3500_tmp when new.Seatno = 27"
                       " begin select raise(abort, 'forced'); end"));
    SlipInput in = first_road();
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("99998");
    const SlipFlow f = write_counter_slips(in);
    EXPECT_FALSE(f.ready);
    EXPECT_TRUE(f.message.contains(QStringLiteral("forced"))) << f.message.toStdString();
    const auto table = rows(QStringLiteral("select Stdname from KIV3500_tmp"));
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.first()["Stdname"].toString(), QStringLiteral("kept"));
    // This payment had a result to clear and a serial to get, so its row shows that both changes
    // were taken back.
    EXPECT_TRUE(payment("10425")["flow_number"].isNull());
    EXPECT_EQ(payment("10425")["Pay_record"].toString(), QStringLiteral("1"));
    EXPECT_EQ(payment("10425")["PayWay"].toString(), QStringLiteral("1"));
    EXPECT_EQ(school_now()["Flow_abc"].toString(), QStringLiteral("A"));
    EXPECT_EQ(school_now()["Flow_number"].toInt(), 99997);
}

// This road only reads the payments: fees come from the snapshot of each payment's own group, and
// serials are neither printed nor used up, though the computer mode is set.
TEST_F(Kiv2900Slips, SecondRoadTakesFeesFromEachGroupsSnapshot) {
    school({{"Flow_abc", "A"}, {"Flow_number", 5}});
    student("10425", 3, 21);
    student("10426", 3, 22, true);  // counter only: printed on this road
    QVariantMap other = snapshot();
    // The second group differs from the first in its small fee, so a fee taken from the wrong
    // group's snapshot would show in the totals.
    other.insert("SmallFee", 30);
    collection(kGroup, {failed("10425", {{1, 12000}, {2, 500}})});
    collection(kOtherGroup, {failed("10426", {{1, 500}})}, other);
    // The whole row is kept for comparison, so a change to any column of the payment would be
    // noticed.
    const QVariantMap before = payment("10425");
    SlipInput in = second_road();
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = QStringLiteral("A");
    in.number_box = QStringLiteral("6");
    const SlipFlow f = write_counter_slips(in);
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    EXPECT_EQ(f.rows, 2);
    const QVariantMap a = work("Seatno = 21");
    // The first group's fee is 15: 12000 + 500 + 15 = 12515. The other group adds 30 to 500, which
    // makes 530.
    EXPECT_TRUE(a["Memo1"].toString().startsWith(u("另收手續費 15 元") + cr));
    EXPECT_EQ(a["Totalamt1"].toString(), QStringLiteral("*12515*"));
    EXPECT_TRUE(a["autonum"].toString().isEmpty());
    EXPECT_EQ(work("Seatno = 22")["Totalamt1"].toString(), QStringLiteral("*530*"));  // its own group's small fee
    EXPECT_EQ(payment("10425"), before);
    EXPECT_EQ(school_now()["Flow_number"].toInt(), 5);

    // A note is cut at 255 bytes on this road.
    sql(QStringLiteral("update KIV2_School set GiroNote = ?"), {QString(255, u'中')});
    ASSERT_TRUE(write_counter_slips(in).ready);
    const int bytes = text::big5_len(work("Seatno = 21")["Memo1"].toString());
    // Two-byte characters end the memo at 254 or 255 bytes, against 400 on the first road.
    EXPECT_GE(bytes, 254);
    EXPECT_LE(bytes, 255);

    // No snapshot for the second group: nothing is printed and the table keeps what it had.
    sql(QStringLiteral("delete from KIV10_Agency where GrpID = ?"), {kOtherGroup});
    const SlipFlow missing = write_counter_slips(in);
    EXPECT_FALSE(missing.ready);
    EXPECT_EQ(missing.message, u("查無手續費"));
    // The first group still has its snapshot, but its slip is not printed alone. The two rows are
    // those of the run before.
    EXPECT_EQ(rows(QStringLiteral("select * from KIV3500_tmp")).size(), 2);
}

// A slip without enough places is refused as a whole, with class and seat of the student at the
// start of the message.
TEST_F(Kiv2900Slips, ItemsWithoutAPlaceAreRefusedNamingTheStudent) {
    school();
    student("10425", 3, 21);
    QList<QPair<int, qint64>> many;
    // Seventeen items are still accepted in the test of the counts, with two of them only counted;
    // twenty-nine are refused.
    for (int i = 1; i <= 29; ++i) {
        if (i > 3) test::seed_item(i, QStringLiteral("item%1").arg(i));
        many << qMakePair(i, qint64(10));
    }
    collection(kGroup, {converted("10425", many)});
    SlipFlow f = write_counter_slips(first_road());
    EXPECT_FALSE(f.ready);
    EXPECT_TRUE(f.message.startsWith(u("6年3班21號"))) << f.message.toStdString();

    // A split whose fifteen counted items all fall in the first group.
    sql(QStringLiteral("delete from KIV9_PayItem where ItemID > 15"));
    SlipInput in = first_road();
    // Only item 16 is ticked, and the payment no longer has it. All fifteen remaining items are
    // unticked and compete for the fourteen places of the first group.
    for (qint64 i = 1; i <= 16; ++i) in.listed_items << i;
    in.ticked_items = {16};
    f = write_counter_slips(in);
    EXPECT_FALSE(f.ready);
    EXPECT_TRUE(f.message.startsWith(u("6年3班21號"))) << f.message.toStdString();
    EXPECT_TRUE(rows(QStringLiteral("select * from KIV3500_tmp")).isEmpty());

    // Fourteen unticked and one ticked fit.
    in.ticked_items = {15};
    f = write_counter_slips(in);
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    // Items 1 to 14 fill the first group, 14 x 10 = 140. The ticked item 15 opens the second group
    // at place 15 with a total of 10.
    const QVariantMap r = work();
    EXPECT_EQ(r["itemname14"].toString(), QStringLiteral("item14"));
    EXPECT_EQ(r["itemname15"].toString(), QStringLiteral("item15"));
    EXPECT_EQ(r["Stotalamt1"].toInt(), 140);
    EXPECT_EQ(r["Stotalamt2"].toInt(), 10);
}

// The computer serial's start and the slips are two steps of the window; another
// run numbering in between is counted on from, never set back. A payment that
// another program numbers or records after the selection, before its write,
// refuses the whole road by name, and nothing of the road stays.
TEST_F(Kiv2900Slips, AnotherProgramBetweenTheReadAndTheWriteIsCountedOnFromOrRefuses) {
    school();
    for (const char* id : {"10425", "10426"}) student(QLatin1String(id), 3, QString(id).right(2).toInt());
    test::PaymentSeed recorded = converted("10425", {{1, 300}});
    recorded.more = {{"Pay_record", QStringLiteral("1")}, {"PayWay", QStringLiteral("1")}};
    collection(kGroup, {recorded, converted("10426", {{1, 300}})});
    sql(QStringLiteral("update KIV8_Payment set flow_number = null"));
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'B', Flow_number = 7"));
    // The start reads and stores in one transaction: with nothing to store it writes nothing.
    sql(QStringLiteral("create table school_writes (n integer)"));
    // The trigger counts every update of the school's row, even one that stores the same values
    // again, so an empty table proves that the start wrote nothing.
    sql(QStringLiteral("create trigger counted after update on KIV2_School begin insert into school_writes values (1); end"));
    db::Connection c;
    const SerialStart start = start_computer_serial(c);
    ASSERT_TRUE(start.ok()) << start.refusal.toStdString();
    EXPECT_EQ(start.number, QStringLiteral("8"));
    EXPECT_TRUE(rows(QStringLiteral("select * from school_writes")).isEmpty());

    // Another run gives out B 00008 to B 00011 before the slips are written.
    sql(QStringLiteral("update KIV2_School set Flow_number = 11"));
    // The boxes still say 8, which is out of date by now. The run must go on from the stored 11
    // and not give B 00008 a second time.
    SlipInput in = first_road();
    in.serial_mode = slips::SerialMode::Computer;
    in.prefix_box = start.prefix;
    in.number_box = start.number;
    SlipFlow f = write_counter_slips(in);
    ASSERT_TRUE(f.ready) << f.message.toStdString();
    EXPECT_EQ(payment("10425")["flow_number"].toString(), QStringLiteral("B 00012"));
    EXPECT_EQ(payment("10426")["flow_number"].toString(), QStringLiteral("B 00013"));
    EXPECT_EQ(school_now()["Flow_number"].toInt(), 13);
    // The box comes back with the first number this run gave, 12, while the school keeps the last
    // one, 13.
    EXPECT_EQ(f.number_box, QStringLiteral("12"));

    // A change that lands after the selection, while the first slip is written.
    struct Case {
        const char* what;
        const char* change;  // of the second student's payment
    };
    // Each case changes another column of the payment, its serial, its paid state or its result,
    // and each one alone must be enough to refuse.
    const Case cases[] = {
        {"numbered by another run", "update KIV8_Payment set flow_number = 'B 00014' where StdID = '10426'"},
        {"recorded as paid", "update KIV8_Payment set PayStas = 1 where StdID = '10426'"},
        {"a result recorded", "update KIV8_Payment set Pay_record = '1' where StdID = '10426'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sql(QStringLiteral("update KIV8_Payment set flow_number = null, PayStas = 0, Pay_record = '0', PayWay = null"));
        // The first student gets a recorded result again, so a refused run has something cleared
        // that must come back.
        sql(QStringLiteral("update KIV8_Payment set Pay_record = '1', PayWay = '1' where StdID = '10425'"));
        sql(QStringLiteral("update KIV2_School set Flow_number = 20"));
        sql(QStringLiteral("delete from KIV3500_tmp"));
        sql(QStringLiteral("insert into KIV3500_tmp (Grade, Stdname) values (9, 'kept')"));
        // The trigger fires inside the run's own transaction, once the slip of seat 25 is in, and
        // so changes the second payment between its selection and its write.
        sql(QStringLiteral("create trigger meanwhile after insert on KIV3500_tmp when new.Seatno = 25 begin %1; end")
                .arg(QLatin1String(k.change)));
        const QVariantMap before = payment("10426");
        f = write_counter_slips(in);
        // Dropped before the checks, as the next case creates a trigger of the same name.
        sql(QStringLiteral("drop trigger meanwhile"));
        EXPECT_FALSE(f.ready);
        EXPECT_EQ(f.changed, QStringList{u("6-3-26 學生10426")});
        // The change was the trigger's, inside the road: the whole road went back with it.
        EXPECT_EQ(payment("10426"), before);
        EXPECT_TRUE(payment("10425")["flow_number"].isNull());
        EXPECT_EQ(payment("10425")["Pay_record"].toString(), QStringLiteral("1"));
        EXPECT_EQ(school_now()["Flow_number"].toInt(), 20);
        const auto table = rows(QStringLiteral("select Stdname from KIV3500_tmp"));
        ASSERT_EQ(table.size(), 1);
        EXPECT_EQ(table.first()["Stdname"].toString(), QStringLiteral("kept"));
    }
}

// Notices and slips print from the rows their run read back before its commit:
// another window's run that refills the work table right after cannot change
// what this run prints.
TEST_F(Kiv2900Slips, EachRunPrintsItsOwnRowsWhateverAnotherRunWritesAfterIt) {
    school();
    student("10425", 3, 21);
    student("10426", 3, 22);
    // One payment is still a failed transfer and the other is converted, so notices and slips pick
    // different students and their rows cannot be mistaken for each other.
    collection(kGroup, {failed("10425", {{1, 700}}), converted("10426", {{1, 500}})});
    const auto notices = [] {
        db::Connection c;
        NoticeInput in;
        in.selection = first_road().selection;
        in.selection.name = u("學生10425");
        // The lambda returns a value, so the fatal ASSERT macros cannot be used in it and EXPECT
        // takes their place.
        const FlowResult f = write_failure_notices(c, in);
        EXPECT_TRUE(f.ready) << f.message.toStdString();
        return f.printed.maps();
    };
    const auto slips = [] {
        const SlipFlow f = write_counter_slips(first_road());
        EXPECT_TRUE(f.ready) << f.message.toStdString();
        return f.printed.maps();
    };
    const auto names = [](const QList<QVariantMap>& rows) {
        QStringList n;
        for (const QVariantMap& r : rows) n << r.value(QStringLiteral("Stdname")).toString();
        return n;
    };
    const auto table = [] {
        // Reads the columns the writer prints, in class and seat order, so the result can be
        // compared as a whole with the rows a run returned.
        return rows(QStringLiteral("select %1 from KIV3500_tmp order by Grade, Clsid, Seatno")
                        .arg(slips::SlipWriter::printed_columns().join(QStringLiteral(", "))));
    };
    const struct {
        const char* what;
        std::function<QList<QVariantMap>()> mine, other;
        QStringList printed;
    } cases[] = {
        {"failure notices, then counter slips", notices, slips, {u("學生10425")}},
        {"counter slips, then failure notices", slips, notices, {u("學生10426")}},
    };
    for (const auto& c : cases) {
        const QList<QVariantMap> printed = c.mine();
        EXPECT_EQ(printed, table()) << c.what << ": the rows the layouts get are the table as the run left it";
        EXPECT_EQ(names(printed), c.printed) << c.what;
        const QList<QVariantMap> others = c.other();
        // The table must now hold the other run's rows; without that, unchanged printed rows would
        // prove nothing.
        ASSERT_EQ(table(), others) << c.what;
        EXPECT_NE(names(others), c.printed) << c.what;
        EXPECT_EQ(names(printed), c.printed) << c.what;
    }
}
