/*
 * Runs the numbering and composition of cash receipts against a seeded database and checks the
 * serials, the school's counter and the rows left in KIV2800_tmp. A run goes through four steps in
 * order: prepare the serial boxes, select the payments, let another program's changes happen if
 * the test supplies them, then compose. The tests set the counter and the stored serials by SQL
 * beforehand, as both live in tables that successive runs in one test share.
 */
#include "kiv4200_core.h"
#include "slips/receipt_rows.h"
#include "support/cash_school.h"
#include "support/reads.h"

#include "support/program_fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test::cash_school;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class CashReceipts : public ProgramTest<QWidget> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        seed_school({{QStringLiteral("CashNote"), u(" 收訖請保存 ")}});
        seed_item(1, u("學費"));
        seed_group(kGroup, u("註冊費"));
    }
    // `more` goes to the first student's payment only, which is why the test without a PayDay
    // reads the row of seat 1.
    void three_students(QVariantMap more = {}) {
        QList<PaymentSeed> pays;
        for (int i = 1; i <= 3; ++i) {
            student(QStringLiteral("2000%1").arg(i), 2, 7, i);
            pays << cash(QStringLiteral("2000%1").arg(i), {{1, 100}}, i == 1 ? more : QVariantMap{});
        }
        cash_collection(kGroup, pays, {}, true);
    }
    // `between`: what another program does after the run selected its payments
    // and before it composes them.
    slips::CashComposeResult run(slips::SerialMode mode, const QString& prefix, const QString& number,
                                 const std::function<void()>& between = {}) {
        // The boxes that the preparation returns are put back into the input, so the composition
        // sees what was proposed. `between` has to run after the selection and before the
        // composition: earlier, the selection would already see the change; later, the receipts
        // would be written.
        slips::CashReceiptInput in;
        in.selection.day = kDay;
        in.group = kGroup;
        in.serial = mode;
        in.prefix_box = prefix;
        in.number_box = number;
        const slips::CashComposeResult p = slips::prepare_cash_serial(in);
        EXPECT_TRUE(p.outcome.ok);
        in.prefix_box = p.prefix_box;
        in.number_box = p.number_box;
        db::Connection c;
        const auto selected = slips::select_cash_receipts(c, in);
        const auto school = slips::read_school();
        EXPECT_TRUE(selected.ok() && school.ok()) << selected.outcome().description.toStdString();
        if (between) between();
        return slips::compose_cash_receipts(in, selected.shown_or({}), slips::cash_note(school.shown_or({})));
    }
    // Seat order is the order in which the students were seeded. A null serial reads as an empty
    // string, which is what the case without serials expects.
    QStringList serials() {
        QStringList s;
        for (const QVariantList& r : rows(QStringLiteral("select autonum from KIV2800_tmp order by Seatno")))
            s << r[0].toString();
        return s;
    }
    QVariantList counter() { return rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0); }
};

}  // namespace

TEST_F(CashReceipts, SerialsByOptionAndCounter) {
    three_students({{QStringLiteral("PayDay"), QVariant()}});
    // Typed numbers count up from the box, so A and 7 give A 00007 to A 00009, and student serials
    // join prefix and number; neither touches the counter. Computer mode goes on from the counter:
    // after C 99998 comes C 99999, then the letter moves on and the number restarts, D 00001 and D
    // 00002, which leaves D and 2. A counter whose prefix is 9, at 99999, goes on with A 00001.
    const struct {
        slips::SerialMode mode;
        QVariant abc, number;  // the school row's counter before
        QString prefix_box, number_box;
        QStringList want;
        QVariantList after;
    } cases[] = {
        {slips::SerialMode::Typed,
         QStringLiteral("X"),
         5,
         QStringLiteral("A"),
         QStringLiteral("7"),
         {QStringLiteral("A 00007"), QStringLiteral("A 00008"), QStringLiteral("A 00009")},
         {QStringLiteral("X"), 5}},
        {slips::SerialMode::StudentId,
         QStringLiteral("X"),
         5,
         QStringLiteral("S"),
         QString(),
         {QStringLiteral("S 20001"), QStringLiteral("S 20002"), QStringLiteral("S 20003")},
         {QStringLiteral("X"), 5}},
        {slips::SerialMode::None,
         QStringLiteral("X"),
         5,
         QStringLiteral("A"),
         QStringLiteral("1"),
         {{}, {}, {}},
         {QStringLiteral("X"), 5}},
        {slips::SerialMode::Computer,
         QStringLiteral("C"),
         99998,
         QString(),
         QString(),
         {QStringLiteral("C 99999"), QStringLiteral("D 00001"), QStringLiteral("D 00002")},
         {QStringLiteral("D"), 2}},
        {slips::SerialMode::Computer,
         QStringLiteral("9"),
         99999,
         QString(),
         QString(),
         {QStringLiteral("A 00001"), QStringLiteral("A 00002"), QStringLiteral("A 00003")},
         {QStringLiteral("A"), 3}},
    };
    for (const auto& c : cases) {
        // A payment that already has a serial keeps it, so the serials of the previous case have
        // to be cleared or this one would number nothing.
        sql(QStringLiteral("update KIV8_Payment set flow_number = null"));
        sql(QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = ?"), {c.abc, c.number});
        const auto r = run(c.mode, c.prefix_box, c.number_box);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.description.toStdString();
        EXPECT_EQ(serials(), c.want) << c.want.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(counter(), c.after);
    }
    // A stored serial prints unchanged and moves nothing.
    sql(QStringLiteral("update KIV8_Payment set flow_number = 'Q 00042' where StdID = '20002'"));
    // The last case left serials on the payments, so all three are stored by now: seats 1 and 3
    // repeat theirs, seat 2 shows Q 00042, and the counter stays at A 3.
    ASSERT_TRUE(run(slips::SerialMode::Computer, QString(), QString()).outcome.ok);
    EXPECT_EQ(serials(), (QStringList{QStringLiteral("A 00001"), QStringLiteral("Q 00042"), QStringLiteral("A 00003")}));
    EXPECT_EQ(counter(), (QVariantList{QStringLiteral("A"), 3}));
    // Note, texts and the payment without a date.
    const QVariantList first =
        rows(QStringLiteral("select Memo1, grade_name, Clsid_name, payday from KIV2800_tmp order by Seatno")).value(0);
    EXPECT_EQ(first.value(0).toString(), u("收訖請保存") + QChar(13));
    EXPECT_EQ(first.value(1).toString(), u("二"));
    EXPECT_EQ(first.value(2).toString(), QStringLiteral("7"));
    EXPECT_TRUE(first.value(3).isNull());
}

TEST_F(CashReceipts, NullCounterStartsAtAOneAndDisplayNamesPrint) {
    student(QStringLiteral("20001"), 2, 7, 1);
    cash_collection(kGroup, {cash(QStringLiteral("20001"), {{1, 100}})}, {}, true);
    sql(QStringLiteral("update KIV2_School set Flow_abc = null, Flow_number = null"));
    // A stored name that differs from the plain grade or class is printed in brackets after it, as
    // in 二(資優).
    sql(QStringLiteral("update KIV15_Grade set Grade_name = ? where Grade = 2"), {u("資優")});
    sql(QStringLiteral("update KIV11_Class set ClsID_name = ? where Grade = 2 and ClsID = 7"), {u("和平")});
    ASSERT_TRUE(run(slips::SerialMode::Computer, QString(), QString()).outcome.ok);
    EXPECT_EQ(serials(), QStringList{QStringLiteral("A 00001")});
    EXPECT_EQ(counter(), (QVariantList{QStringLiteral("A"), 1}));
    EXPECT_EQ(rows(QStringLiteral("select grade_name, Clsid_name from KIV2800_tmp")).value(0),
              (QVariantList{u("二(資優)"), u("7(和平)")}));
}

// Another run that numbers between this run's preparation and its composition:
// this run counts on from the counter that run left, never from its own boxes,
// and a payment that run numbered meanwhile refuses the whole composition.
TEST_F(CashReceipts, AnotherRunBetweenTheSelectionAndTheCompositionIsCountedOnFromOrRefuses) {
    three_students();
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'C', Flow_number = 10"));
    // The boxes say C 00011; another run has given out up to C 00014 since.
    auto r = run(slips::SerialMode::Computer, QString(), QString(),
                 [this] { sql(QStringLiteral("update KIV2_School set Flow_number = 14")); });
    ASSERT_TRUE(r.outcome.ok) << r.outcome.description.toStdString();
    EXPECT_EQ(serials(), (QStringList{QStringLiteral("C 00015"), QStringLiteral("C 00016"), QStringLiteral("C 00017")}));
    EXPECT_EQ(counter(), (QVariantList{QStringLiteral("C"), 17}));
    // The box comes back with the first number really given, 15, not the 11 that was proposed.
    EXPECT_EQ(r.number_box, QStringLiteral("15"));

    // Another run gives the second student a serial after this run selected her.
    sql(QStringLiteral("update KIV8_Payment set flow_number = null"));
    sql(QStringLiteral("delete from KIV2800_tmp"));
    // The other run's serial for seat 2 makes the selection out of date. The whole run is refused,
    // with the student named as grade-class-seat, so seats 1 and 3 get no serial either, and the
    // one serial counted below is the other run's.
    r = run(slips::SerialMode::Computer, QString(), QString(), [this] {
        sql(QStringLiteral("update KIV8_Payment set flow_number = 'C 00018' where StdID = '20002'"));
        sql(QStringLiteral("update KIV2_School set Flow_number = 18"));
    });
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.changed, QStringList{u("2-7-2 學生20002")});
    EXPECT_EQ(r.receipts, 0);
    // Nothing of this run stays: no receipt, no serial, the other run's counter.
    EXPECT_TRUE(rows(QStringLiteral("select * from KIV2800_tmp")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where flow_number is not null")).value(0).value(0), 1);
    EXPECT_EQ(counter(), (QVariantList{QStringLiteral("C"), 18}));
}

// The receipts print from the rows the composition read back before its commit:
// another window's composition right after it cannot change what it prints.
TEST_F(CashReceipts, TheReceiptsPrintedAreTheRunsOwnWhateverAnotherRunWritesAfterIt) {
    three_students();
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'C', Flow_number = 10"));
    const slips::CashComposeResult mine = run(slips::SerialMode::Computer, QString(), QString());
    ASSERT_TRUE(mine.outcome.ok) << mine.outcome.description.toStdString();
    {
        db::Connection c;
        EXPECT_EQ(
            mine.composed.maps(),
            test::select(
                c, QStringLiteral("select %1 from KIV2800_tmp order by Grade, Clsid, Seatno")
                       .arg(slips::ReceiptWriter::printed_columns(slips::ReceiptColumns::Standard).join(QStringLiteral(", ")))))
            << "the rows the layouts get are the table as the run left it";
    }
    const slips::CashComposeResult other = run(slips::SerialMode::Typed, QStringLiteral("T"), QStringLiteral("1"));
    ASSERT_TRUE(other.outcome.ok);
    // The table has to differ by now, or the check below would also pass if the first result were
    // read from the table again.
    ASSERT_NE(serials(), (QStringList{QStringLiteral("C 00011"), QStringLiteral("C 00012"), QStringLiteral("C 00013")}));
    QStringList printed;
    for (const QVariantMap& r : mine.composed.maps()) printed << r.value(QStringLiteral("autonum")).toString();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("C 00011"), QStringLiteral("C 00012"), QStringLiteral("C 00013")}));
}
