/*
 * Drives the cash, cancellation and abnormal postings, the page searches and the receipt
 * composition against a seeded school database, then reads the tables back with plain SQL. A test
 * seeds students and collections, builds its ticked rows from the stored payments, runs one
 * operation and compares payments, agency marks, serials or the print table. The ticked rows are
 * copies taken at one moment, so seeding has to come before them and a later write makes them
 * stale. Several tests make an operation fail halfway and expect the database as it was before,
 * down to the bytes of the file in the last two.
 */
#include "kiv4100_core.h"
#include "support/cash_school.h"

#include "support/file_faults.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <functional>

using namespace kiv;
using namespace kiv::p4100;
using namespace kiv::test::cash_school;
using namespace kiv::test;

namespace {

// The expected texts are Chinese in UTF-8. QLatin1String would turn each byte into a character of
// its own, so it serves only the ASCII ids and codes.
QString u(const char* s) { return QString::fromUtf8(s); }

// The postings on a connection of their own, as a window action opens one.
PostResult post_cash(const QList<PostRow>& rows, const QDate& today) {
    // The tests call this name without a connection, and the number of arguments tells it from the
    // program's function. The qualified call below reaches the one that takes the connection,
    // which lives until the return.
    db::Connection c;
    return p4100::post_cash(c, rows, today);
}
PostResult cancel_cash(const QList<PostRow>& rows) {
    db::Connection c;
    return p4100::cancel_cash(c, rows);
}
PostResult write_off_abnormal(const QList<PostRow>& rows) {
    db::Connection c;
    return p4100::write_off_abnormal(c, rows);
}

// Base of the database tests here, the receipt tests included: one school, item 1 and two groups,
// so that a test can hold two collections and see that a posting marks the right one.
class Kiv4100Core : public ProgramTest<QWidget> {
protected:
    // The base set-up runs first, since the seeds are written on top of what it prepares.
    void SetUp() override {
        ProgramTest::SetUp();
        seed_school();
        seed_item(1, u("學費"));
        seed_group(kGroup, u("註冊費"));
        seed_group(kGroup2, u("午餐費"));
    }
    // Gives the first matching payment's columns in the order asked for, or an empty list if there
    // is none. The columns are pasted into the statement, so pass literals only; id and group are
    // bound. The day is not part of the search, so a student should have one payment in a group.
    QVariantList payment(const QString& id, const QString& columns, int group = kGroup) {
        return rows(QStringLiteral("select ") + columns + QStringLiteral(" from KIV8_Payment where StdID = ? and GrpID = ?"),
                    {id, group})
            .value(0);
    }
    // A missing agency row reads as 0 too, because value(0) of an empty list gives an empty value.
    // A check for 0 therefore does not prove that the row exists.
    qint64 agency_paid(int group) {
        return rows(QStringLiteral("select PayStas from KIV10_Agency where GrpID = ?"), {group}).value(0).value(0).toLongLong();
    }
    // Builds a ticked row as the grid would hand it over, with way and amounts as stored at this
    // moment. Call it after the collection is seeded: without a payment the amounts stay empty.
    // The day is set to kDay, so a test with a collection on another day must overwrite it, and
    // the cells for fee and adjustment are left blank.
    PostRow row(const QString& id, int group = kGroup) {
        const QVariantList p = payment(id, QStringLiteral("PreWay, PayAmt, RealAmt"), group);
        PostRow r;
        r.stdid = id;
        r.day = kDay;
        r.group = group;
        r.pre_way = p.value(0).toString();
        r.pay_amt = p.value(1);
        r.real_amt = p.value(2);
        return r;
    }
};

}  // namespace

// Cancels twelve paid payments in one call and checks that each gets its fees back from the tiers
// stored with the collection, with the payment marks cleared.
TEST_F(Kiv4100Core, CancellationRecomputesFeesFromTheSnapshot) {
    // Each fee differs from the others of its kind, so a result tells which tier it came from. The
    // account tiers part at 100 and 1000, the store tiers at 20001, 40000 and 60000.
    const QVariantMap snapshot{
        {QStringLiteral("TranFee"), 7},         {QStringLiteral("SndAmt"), 100},        {QStringLiteral("TrdAmt"), 1000},
        {QStringLiteral("SmallFee"), 10},       {QStringLiteral("BtwnFee"), 15},        {QStringLiteral("ExcdFee"), 20},
        {QStringLiteral("NetSndAmt"), 100},     {QStringLiteral("NetTrdAmt"), 1000},    {QStringLiteral("NetSmallFee"), 1},
        {QStringLiteral("NetBtwnFee"), 2},      {QStringLiteral("NetExcdFee"), 3},      {QStringLiteral("NetATMsndamt"), 100},
        {QStringLiteral("NetATMTrdAmt"), 1000}, {QStringLiteral("NetATMsmallFee"), 4},  {QStringLiteral("NetATMBtwnFee"), 5},
        {QStringLiteral("NetATMexcdFee"), 6},   {QStringLiteral("IsUseCVS"), true},     {QStringLiteral("CVSItem1"), u("A1")},
        {QStringLiteral("CVSItem2"), u("B2")},  {QStringLiteral("CVSItem3"), u("C3")},  {QStringLiteral("CVSSmallamt"), 20001},
        {QStringLiteral("CVSBtwnAmt"), 40000},  {QStringLiteral("CVSMaxAmt"), 60000},   {QStringLiteral("CVSSmallUserFee"), 30},
        {QStringLiteral("CVSBtwnUserFee"), 40}, {QStringLiteral("CVSExcdUserFee"), 50}, {QStringLiteral("CVSSmallGiroFee"), 20},
        {QStringLiteral("CVSBtwnGiroFee"), 25}, {QStringLiteral("CVSExcdGiroFee"), 35}};
    // Fields after the amount are the expected results: fee, net, atm and store are compared with
    // Fee, NetFee, NetATMfee and CVSFee, can_use and item with CanUseCVS and CVSItem.
    struct Case {
        const char* id;
        const char* pre_way;
        qint64 amount;
        qint64 fee, net, atm, store;
        bool can_use;
        const char* item;
    };
    // The amounts sit on both sides of each limit. 99 is below SndAmt and costs 10, 100 and 1000
    // cost 15, 1001 costs 20. The store limits are not all alike: 20001 already belongs to the
    // middle tier (40, B2), while 40000 is still in it and 40001 is the first of the top one (50,
    // C3). 60000 is the last amount a store takes.
    const Case cases[] = {
        {"10001", "2", 99, 10, 1, 4, 30, true, "A1"},
        {"10002", "2", 100, 15, 2, 5, 30, true, "A1"},
        {"10003", "2", 1000, 15, 2, 5, 30, true, "A1"},
        {"10004", "2", 1001, 20, 3, 6, 30, true, "A1"},
        {"10005", "2", 20000, 20, 3, 6, 30, true, "A1"},
        {"10006", "2", 20001, 20, 3, 6, 40, true, "B2"},
        {"10007", "2", 40000, 20, 3, 6, 40, true, "B2"},
        {"10008", "2", 40001, 20, 3, 6, 50, true, "C3"},
        {"10009", "2", 60000, 20, 3, 6, 50, true, "C3"},
        {"10010", "2", 60001, 20, 3, 6, 0, false, ""},
        // Not above the account's fee of its tier: no store.
        {"10011", "2", 20, 10, 1, 4, 0, false, ""},
        // A transfer takes TranFee and nothing else.
        {"10012", "1", 500, 7, 0, 0, 0, false, ""},
    };
    QList<PaymentSeed> pays;
    for (const Case& c : cases) {
        // The case's place in the table gives the seat number: the first case has seat 1, the
        // twelfth seat 12.
        student(QLatin1String(c.id), 1, 1, int(&c - cases) + 1);
        PaymentSeed p = cash(QLatin1String(c.id), {{1, c.amount}});
        p.pre_way = QLatin1String(c.pre_way);
        pays << p;
    }
    cash_collection(kGroup, pays, snapshot, true);
    QList<PostRow> ticked;
    // The rows are read only now, since row() takes the pre-payment way and the amount from the
    // payments just stored.
    for (const Case& c : cases) ticked << row(QLatin1String(c.id));
    const PostResult r = cancel_cash(ticked);
    ASSERT_TRUE(r.ok()) << r.ending.text.toStdString();
    for (const Case& c : cases) {
        const QVariantList p =
            payment(QLatin1String(c.id),
                    QStringLiteral("Fee, NetFee, NetATMfee, CVSFee, CanUseCVS, CVSItem, PayStas, Pay_record, PayWay, PayDay"));
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p.value(0).toLongLong(), c.fee);
        EXPECT_EQ(p.value(1).toLongLong(), c.net);
        EXPECT_EQ(p.value(2).toLongLong(), c.atm);
        EXPECT_EQ(p.value(3).toLongLong(), c.store);
        EXPECT_EQ(p.value(4).toBool(), c.can_use);
        EXPECT_EQ(p.value(5).toString(), QLatin1String(c.item));
        // Besides the fees, the cancellation has to take back the payment itself: state and record
        // return to 0, way and day to null.
        EXPECT_EQ(p.value(6).toLongLong(), 0);
        EXPECT_EQ(p.value(7).toString(), QStringLiteral("0"));
        EXPECT_TRUE(p.value(8).isNull());
        EXPECT_TRUE(p.value(9).isNull());
    }
    // The twelve payments were the whole collection, so its mark falls in the same call that
    // cancels them.
    EXPECT_EQ(agency_paid(kGroup), 0);
}

// The agency mark belongs to the collection, not to a payment: it stays at 1 while a paid payment
// is left and drops to 0 with the last one.
TEST_F(Kiv4100Core, AgencyMarkGoesWithTheLastPaidPayment) {
    for (const char* id : {"20001", "20002", "30001", "30002"})
        student(QLatin1String(id), 2, 1, QString(QLatin1String(id)).right(1).toInt());
    // The closing true seeds a collection already marked as paid. Without it the mark would start
    // at 0 and the first check after a cancellation could not find 1.
    cash_collection(kGroup, {cash(QStringLiteral("20001"), {{1, 500}}), cash(QStringLiteral("20002"), {{1, 500}})}, {}, true);
    // The other collection has a transfer written off besides its cash payment.
    PaymentSeed transfer = cash(QStringLiteral("30002"), {{1, 500}});
    // Replaces the cash way 3, so that this payment is paid but is no cash payment.
    transfer.more.insert(QStringLiteral("PayWay"), QStringLiteral("1"));
    cash_collection(kGroup2, {cash(QStringLiteral("30001"), {{1, 500}}), transfer}, {}, true);

    ASSERT_TRUE(cancel_cash({row(QStringLiteral("20001"))}).ok());
    EXPECT_EQ(agency_paid(kGroup), 1);
    ASSERT_TRUE(cancel_cash({row(QStringLiteral("20002"))}).ok());
    EXPECT_EQ(agency_paid(kGroup), 0);
    // 30001 is the only cash payment of this group. The mark must still stay, because the transfer
    // of 30002 counts as paid as well; a count of cash payments alone would clear it.
    ASSERT_TRUE(cancel_cash({row(QStringLiteral("30001"), kGroup2)}).ok());
    EXPECT_EQ(agency_paid(kGroup2), 1);
}

// The rows of one call stand or fall together: the first row can be cancelled, the second cannot,
// and afterwards the first must be paid as before.
TEST_F(Kiv4100Core, FailedCancellationUndoesTheEarlierRows) {
    student(QStringLiteral("20001"), 2, 1, 1);
    student(QStringLiteral("20002"), 2, 1, 2);
    cash_collection(kGroup, {cash(QStringLiteral("20001"), {{1, 500}})}, {}, true);
    cash_collection(kGroup2, {cash(QStringLiteral("20002"), {{1, 500}})}, {}, true);
    // Takes the agency row away from the second collection only, so the failure comes after the
    // first row has been dealt with.
    sql(QStringLiteral("delete from KIV10_Agency where GrpID = ?"), {kGroup2});
    const PostResult r = cancel_cash({row(QStringLiteral("20001")), row(QStringLiteral("20002"), kGroup2)});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.ending.text, u("查無手續費"));
    // Still paid, and in cash: the work on the first row was undone although nothing was wrong
    // with it.
    EXPECT_EQ(payment(QStringLiteral("20001"), QStringLiteral("PayStas, PayWay")), (QVariantList{1, QStringLiteral("3")}));
    EXPECT_EQ(agency_paid(kGroup), 1);
}

// One call posts rows of two collections. Both agency marks have to be set, and the fees and store
// data of the payments have to be cleared.
TEST_F(Kiv4100Core, CashPostingMarksPaymentsAndBothCollections) {
    student(QStringLiteral("20001"), 2, 1, 1);
    student(QStringLiteral("20002"), 2, 2, 1);
    // The store flag, the store item and a net fee of 3 are seeded so that their clearing shows.
    // With the defaults alone, a posting that left them untouched might pass.
    cash_collection(
        kGroup,
        {due(QStringLiteral("20001"), 800,
             {{QStringLiteral("CanUseCVS"), true}, {QStringLiteral("CVSItem"), u("A1")}, {QStringLiteral("NetFee"), 3}})});
    cash_collection(kGroup2, {due(QStringLiteral("20002"), 900)});
    // Nothing ticked: told, nothing written.
    const PostResult none = post_cash({}, QDate(2024, 3, 4));
    EXPECT_EQ(none.ending.text, u("請點選資料"));
    EXPECT_EQ(agency_paid(kGroup), 0);

    ASSERT_TRUE(post_cash({row(QStringLiteral("20001")), row(QStringLiteral("20002"), kGroup2)}, QDate(2024, 3, 4)).ok());
    // PayDay must be the date handed to the posting, written as year-month-day text. The ways out
    // through a store close with the payment: CanUseCVS is 0 and CVSItem empty.
    for (auto [id, group] : {std::pair{"20001", kGroup}, std::pair{"20002", kGroup2}}) {
        EXPECT_EQ(
            payment(QLatin1String(id),
                    QStringLiteral("PayStas, Pay_record, PayWay, PayDay, Fee, NetFee, NetATMfee, CVSFee, CanUseCVS, CVSItem"),
                    group),
            (QVariantList{1, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2024-03-04"), 0, 0, 0, 0, 0, QString()}))
            << id;
        EXPECT_EQ(agency_paid(group), 1);
    }
}

// Amount due plus fee must equal amount received plus adjustment. The check decides that and
// writes nothing; the write-off then stores the result.
TEST_F(Kiv4100Core, AbnormalWriteOffBalancesAmountsAndFees) {
    struct Case {
        const char* fee;
        const char* adjustment;
        qint64 pay, real;
        const char* message;  // empty: accepted
    };
    // 1000 + 10 equals 990 + 20, so the first case passes; with 19 it is 1010 against 1009 and is
    // refused. Blank cells count as 0 (700 = 700), and an adjustment may be negative: 700 + 0 =
    // 705 - 5.
    const Case cases[] = {
        {"10", "20", 1000, 990, ""},
        {"10", "19", 1000, 990, "繳 費 金 額 + 手 續 費 必 須 等 於 實 扣 金 額 + 差 額 調 整"},
        {"", "", 700, 700, ""},
        {"", "-5", 700, 705, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adjustment);
        // Each case seeds the same student and group again, so the rows of the case before must go
        // first.
        sql(QStringLiteral("delete from KIV8_Payment"));
        sql(QStringLiteral("delete from KIV7_Student"));
        sql(QStringLiteral("delete from KIV10_Agency"));
        sql(QStringLiteral("delete from KIV9_PayItem"));
        student(QStringLiteral("40001"), 4, 1, 1);
        // RedAmt, FailFac and Unusual get values beforehand, so the last check can tell what is
        // cleared from what is left alone.
        cash_collection(kGroup, {due(QStringLiteral("40001"), c.pay,
                                     {{QStringLiteral("Unequal"), true},
                                      {QStringLiteral("PayWay"), QStringLiteral("2")},
                                      {QStringLiteral("RealAmt"), c.real},
                                      {QStringLiteral("RedAmt"), 77},
                                      {QStringLiteral("FailFac"), QStringLiteral("03")},
                                      {QStringLiteral("Unusual"), QStringLiteral("1")}})});
        QList<PostRow> ticked{row(QStringLiteral("40001"))};
        ticked[0].fee_cell = QLatin1String(c.fee);
        ticked[0].adjustment_cell = QLatin1String(c.adjustment);
        // The check takes the list by reference and may change it, so the write-off below must get
        // this same list and not a fresh copy of the rows.
        const PostResult check = check_abnormal(ticked);
        // An empty message starts with the terminating zero, which makes this test false for the
        // accepted cases.
        if (*c.message) {
            EXPECT_FALSE(check.ok());
            EXPECT_EQ(check.ending.text, u(c.message));
            EXPECT_EQ(check.bad_row, 0);
            EXPECT_EQ(payment(QStringLiteral("40001"), QStringLiteral("PayStas, Unequal")), (QVariantList{0, 1}));
            continue;
        }
        ASSERT_TRUE(check.ok()) << check.ending.text.toStdString();
        // Holds for the blank cells too: the check fills in a fee where none was typed.
        EXPECT_FALSE(ticked[0].fee_cell.isEmpty());
        ASSERT_TRUE(write_off_abnormal(ticked).ok());
        // The adjustment goes into the received amount: 990 + 20 gives 1010, and 705 - 5 gives
        // 700. The two fault marks are emptied, while RedAmt keeps its 77.
        EXPECT_EQ(payment(QStringLiteral("40001"), QStringLiteral("PayStas, Unequal, FailFac, Unusual, RealAmt, Fee, RedAmt")),
                  (QVariantList{1, 0, QString(), QString(), c.real + leading_value(QLatin1String(c.adjustment)),
                                leading_value(QLatin1String(c.fee)), 77}));
    }
}

// An amount without value stops the posting with nothing written, named in Chinese.
TEST_F(Kiv4100Core, AnAmountWithoutValueIsNamed) {
    student(QStringLiteral("40001"), 4, 1, 1);
    cash_collection(kGroup, {cash(QStringLiteral("40001"), {{1, 500}}, {{QStringLiteral("RealAmt"), 500}})}, {}, true);
    const QString pay = u("收款資料的應繳金額空白,請先在 2.3 轉帳\\臨櫃費用調整 中輸入");
    const QString real = u("收款資料的實收金額空白");
    // Each posting is paired with the amount it must miss. The check looks at both amounts, so it
    // appears twice, once for each text. The functions take the list by reference because
    // check_abnormal needs one it can change.
    const struct {
        const char* what;
        bool pay_empty;
        std::function<PostResult(QList<PostRow>&)> post;
        QString text;
    } cases[] = {
        {"cancelled", true, [](QList<PostRow>& r) { return cancel_cash(r); }, pay},
        {"checked, paid", true, [](QList<PostRow>& r) { return check_abnormal(r); }, pay},
        {"checked, received", false, [](QList<PostRow>& r) { return check_abnormal(r); }, real},
        {"written off", false, [](QList<PostRow>& r) { return write_off_abnormal(r); }, real},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<PostRow> ticked{row(QStringLiteral("40001"))};
        (c.pay_empty ? ticked[0].pay_amt : ticked[0].real_amt) = QVariant();
        const PostResult r = c.post(ticked);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.ending.text, c.text);
        // The payment is seeded once for the four cases, so each must leave it paid in cash for
        // the next.
        EXPECT_EQ(payment(QStringLiteral("40001"), QStringLiteral("PayStas, PayWay")), (QVariantList{1, QStringLiteral("3")}));
    }
}

// One payment of each kind is seeded, and each page may show only its own: unpaid ones, paid cash,
// and those with unequal amounts. The selection then narrows the cash page.
TEST_F(Kiv4100Core, PagesListTheirPaymentsAndRefreshGradeTexts) {
    // The odd grade text x is there to be replaced by the refresh at the end.
    student(QStringLiteral("50001"), 13, 1, 1, {{QStringLiteral("Str_Grade"), QStringLiteral("x")}});
    student(QStringLiteral("50002"), 13, 1, 2);
    student(QStringLiteral("50003"), 5, 2, 3);
    student(QStringLiteral("50004"), 5, 2, 4);
    student(QStringLiteral("50005"), 5, 3, 5);
    // 50004 has both an amount of 0 and the pre-payment way 3 and must turn up on none of the
    // pages. The test shows that for the two together, not for either alone.
    cash_collection(
        kGroup,
        {due(QStringLiteral("50001"), 100), cash(QStringLiteral("50002"), {{1, 100}}),
         due(QStringLiteral("50003"), 100, {{QStringLiteral("Unequal"), true}, {QStringLiteral("PayWay"), QStringLiteral("4")}}),
         due(QStringLiteral("50004"), 0, {{QStringLiteral("PreWay"), QStringLiteral("3")}}), due(QStringLiteral("50005"), 100)});
    Selection s;
    s.day = kDay;
    // Runs the search and keeps the student ids in the order shown. It captures the selection by
    // reference, so a change to s counts from the next call on.
    auto ids = [&](Page p) {
        QStringList l;
        // The column is looked up by name because each page has a grid of its own. If the name
        // were missing, the index would be -1 and the ids would come out empty.
        const int at = int(grid_columns(p).indexOf(QStringLiteral("StdID")));
        db::Connection c;
        const auto found = search(c, p, s);
        EXPECT_TRUE(found.ok()) << found.outcome().description.toStdString();
        for (const QVariantList& r : found.shown_or({})) l << r.value(at).toString();
        return l;
    };
    // Grade 5 comes before grade 13, so the order follows the grade as a number; as text, 13 would
    // come first, and by student id 50001 would.
    EXPECT_EQ(ids(Page::Cash), (QStringList{QStringLiteral("50005"), QStringLiteral("50001")}));
    EXPECT_EQ(ids(Page::Cancel), QStringList{QStringLiteral("50002")});
    EXPECT_EQ(ids(Page::Abnormal), QStringList{QStringLiteral("50003")});
    // A class range without a grade narrows the whole school; the name must match whole.
    s.cls_from = QStringLiteral("3");
    EXPECT_EQ(ids(Page::Cash), QStringList{QStringLiteral("50005")});
    // The class has to be cleared again: 50001 is in class 1 and could not be found below with
    // class 3 still set.
    s.cls_from.clear();
    s.name = u("學生5000");
    EXPECT_TRUE(ids(Page::Cash).isEmpty());
    s.name = u("學生50001");
    EXPECT_EQ(ids(Page::Cash), QStringList{QStringLiteral("50001")});

    db::Connection c;
    // An empty selection reaches students of different grades: 13 gets its kindergarten text, 5
    // just its number.
    ASSERT_TRUE(refresh_str_grade(c, Selection{}).ok);
    EXPECT_EQ(rows(QStringLiteral("select Str_Grade from KIV7_Student where StdID = '50001'")).value(0).value(0).toString(),
              u("幼小"));
    EXPECT_EQ(rows(QStringLiteral("select Str_Grade from KIV7_Student where StdID = '50003'")).value(0).value(0).toString(),
              QStringLiteral("5"));
}

// ---- receipts ----------------------------------------------------------------------

namespace {

// Adds the steps from the receipt choices to the filled print table, with run() as the way in.
class Kiv4100Receipts : public Kiv4100Core {
protected:
    // The prefix and number boxes start at A and 1. They decide the first serial in typed mode; in
    // computer mode the counter of the school does, as the next test shows.
    ReceiptInput input(slips::SerialMode mode = slips::SerialMode::Computer) {
        ReceiptInput in;
        in.selection.day = kDay;
        in.group = kGroup;
        in.serial = mode;
        in.prefix_box = QStringLiteral("A");
        in.number_box = QStringLiteral("1");
        return in;
    }
    // Goes the program's way: prepare the serial, take the boxes it returns, select, compose. The
    // input is a copy, so the caller can run the same choices again. The checks are EXPECT because
    // ASSERT would need a function without a return value.
    ComposeResult run(ReceiptInput in) {
        const ComposeResult p = prepare_serial(in);
        EXPECT_TRUE(p.outcome.ok);
        in.prefix_box = p.prefix_box;
        in.number_box = p.number_box;
        db::Connection c;
        const auto r = select_receipts(c, in);
        EXPECT_TRUE(r.ok());
        return compose_receipts(in, r.shown_or({}), u("請妥善保存"));
    }
    // Sorted by grade, class and seat, so the tests can rely on row positions whatever order the
    // rows were written in.
    QList<QVariantList> tmp(const QString& cols) {
        return rows(QStringLiteral("select ") + cols + QStringLiteral(" from KIV2800_tmp order by Grade, Clsid, Seatno"));
    }
};

}  // namespace

// The counter holds the last serial issued. From A 99998 the first receipt gets A 99999; five
// digits are then used up, so the next is B 00001 and the last B 00002, which leaves B and 2 in
// the school row.
TEST_F(Kiv4100Receipts, ComputerSerialsMoveToTheNextPrefix) {
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 99998"));
    QList<PaymentSeed> pays;
    for (int i = 1; i <= 3; ++i) {
        student(QStringLiteral("6000%1").arg(i), 6, 1, i);
        pays << cash(QStringLiteral("6000%1").arg(i), {{1, 100}});
    }
    cash_collection(kGroup, pays, {}, true);
    const ComposeResult r = run(input());
    ASSERT_TRUE(r.outcome.ok) << r.outcome.description.toStdString();
    const QList<QVariantList> want{{QStringLiteral("A 99999")}, {QStringLiteral("B 00001")}, {QStringLiteral("B 00002")}};
    // The print table and the payments must carry the same serials. Seat and student id rise
    // together here, so both queries give the same order.
    EXPECT_EQ(tmp(QStringLiteral("autonum")), want);
    EXPECT_EQ(rows(QStringLiteral("select flow_number from KIV8_Payment order by StdID")), want);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("B"), 2}));
    // A second run prints the stored serials again and issues none.
    ASSERT_TRUE(run(input()).outcome.ok);
    EXPECT_EQ(tmp(QStringLiteral("autonum")), want);
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("B"), 2}));
}

// A serial stored as an empty blob is no serial: the payment is numbered, not refused.
TEST_F(Kiv4100Receipts, AnEmptyBlobSerialIsNumberedAsNone) {
    sql(QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 10"));
    student(QStringLiteral("60001"), 6, 1, 1);
    cash_collection(kGroup, {cash(QStringLiteral("60001"), {{1, 100}})}, {}, true);
    // In SQLite an empty blob equals neither an empty text nor null, so comparing the stored
    // serial with the value read could miss this row.
    sql(QStringLiteral("update KIV8_Payment set flow_number = x''"));
    const ComposeResult r = run(input());
    ASSERT_TRUE(r.outcome.ok) << r.outcome.description.toStdString();
    // A payment listed here would count as altered by someone else; the odd form of its empty
    // serial must not have that effect. The next number after 10 is then issued as usual.
    EXPECT_TRUE(r.changed.isEmpty()) << r.changed.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select flow_number from KIV8_Payment")), (QList<QVariantList>{{QStringLiteral("A 00011")}}));
}

// Composes the same receipts in two parts and in three, checks where filler rows appear, and then
// reads the texts of single rows.
TEST_F(Kiv4100Receipts, RowsCarryTextsItemsAndFillers) {
    sql(QStringLiteral("update KIV15_Grade set Grade_name = ? where Grade = 13"), {u("向日葵班")});
    QList<PaymentSeed> pays;
    // Grade 3 class 3 of two, grade 13 class 1 of three, grade 13 class 2 of three (the last class).
    const struct {
        const char* id;
        int grade, cls, seat;
    } kids[] = {{"70001", 13, 1, 1}, {"70002", 13, 1, 2}, {"70003", 13, 1, 3}, {"70004", 13, 2, 1},
                {"70005", 13, 2, 2}, {"70006", 3, 3, 1},  {"70007", 3, 3, 2},  {"70008", 13, 2, 3}};
    for (const auto& k : kids) {
        student(QLatin1String(k.id), k.grade, k.cls, k.seat);
        pays << cash(QLatin1String(k.id), {{1, 100}});
    }
    // Sixteen items: fifteen print, and only they count.
    QList<QPair<int, qint64>> many;
    for (int i = 1; i <= 16; ++i) {
        seed_item(100 + i, QStringLiteral("費%1").arg(i));
        many << qMakePair(100 + i, qint64(i * 10));
    }
    // Index 5 is 70006, grade 3 class 3 seat 1, which sorts first in the print table and is read
    // back below as the first row.
    pays[5].items = many;
    cash_collection(kGroup, pays, {}, true);

    // The order matters: the three-part run comes last and its rows are the ones examined after
    // the loop.
    for (bool three : {false, true}) {
        ReceiptInput in = input(slips::SerialMode::Typed);
        in.three_parts = three;
        ASSERT_TRUE(run(in).outcome.ok);
        QStringList seats;
        for (const QVariantList& r : tmp(QStringLiteral("Grade, Clsid, Seatno")))
            seats << QStringLiteral("%1/%2/%3").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt());
        // The filler is the row with seat 500, put after the odd third receipt of class 13/1.
        // Class 3/3 has an even two and needs none, and 13/2 is odd but the last class, so nothing
        // follows it.
        const QStringList with{QStringLiteral("3/3/1"),  QStringLiteral("3/3/2"),  QStringLiteral("13/1/1"),
                               QStringLiteral("13/1/2"), QStringLiteral("13/1/3"), QStringLiteral("13/1/500"),
                               QStringLiteral("13/2/1"), QStringLiteral("13/2/2"), QStringLiteral("13/2/3")};
        QStringList without = with;
        without.removeAll(QStringLiteral("13/1/500"));
        EXPECT_EQ(seats, three ? without : with);
    }
    // Three parts left no filler; the rows' texts.
    const QVariantList first = tmp(QStringLiteral("grade_name, Clsid_name, Memo1, Totalamt, itemname15, itemamt15, itemname16,"
                                                  " TotamtName, autonum, PayDay"))
                                   .value(0);
    EXPECT_EQ(first.value(0).toString(), u("三"));
    EXPECT_EQ(first.value(1).toString(), QStringLiteral("3"));
    // The memo is stored with a carriage return at its end.
    EXPECT_EQ(first.value(2).toString(), u("請妥善保存") + QChar(13));
    // With the sixteenth item the sum would be 1360, so 1200 shows that an item not printed is not
    // counted either.
    EXPECT_EQ(first.value(3).toLongLong(), 1200);  // 10 + 20 + ... + 150
    EXPECT_EQ(first.value(4).toString(), u("費15"));
    EXPECT_EQ(first.value(5).toLongLong(), 150);
    EXPECT_TRUE(first.value(6).isNull() || first.value(6).toString().isEmpty());
    EXPECT_EQ(first.value(7).toString(), u("壹仟貳佰"));
    EXPECT_EQ(first.value(8).toString(), QStringLiteral("A 00001"));
    EXPECT_EQ(first.value(9).toString(), QStringLiteral("2024-03-05"));
    // Row 2 is 70001, the first of grade 13. Its grade text has the name from KIV15_Grade in
    // brackets, and since it has one item, the second item's name is empty and its amount null.
    const QVariantList kinder = tmp(QStringLiteral("grade_name, itemname2, itemamt2")).value(2);
    EXPECT_EQ(kinder.value(0).toString(), u("幼小(向日葵班)"));
    EXPECT_EQ(kinder.value(1).toString(), QString());
    EXPECT_TRUE(kinder.value(2).isNull());
}

// A composition that fails at its third receipt must take back the serials and print rows of the
// first two, and also its clearing of the old print table.
TEST_F(Kiv4100Receipts, AFailedCompositionLeavesNothingOfItself) {
    QList<PaymentSeed> pays;
    for (int i = 1; i <= 3; ++i) {
        student(QStringLiteral("8000%1").arg(i), 6, 1, i);
        pays << cash(QStringLiteral("8000%1").arg(i), {{1, 100}});
    }
    cash_collection(kGroup, pays, {}, true);
    // A row from an earlier run. Finding it afterwards, alone, proves that the emptying of the
    // table was undone too.
    sql(QStringLiteral("insert into KIV2800_tmp (Grade, Seatno) values (9, 9)"));
    sql(QStringLiteral("update KIV2_School set Flow_number = 99998"));
    // The third serial cannot be stored.
    sql(
        QStringLiteral("create trigger refuse after update of flow_number on KIV8_Payment when new.flow_number = 'B 00002'"
                       " begin select raise(abort, 'disk full'); end"));
    const ComposeResult r = run(input());
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_TRUE(r.outcome.description.contains(QStringLiteral("disk full")));
    EXPECT_EQ(tmp(QStringLiteral("Grade, Seatno")), (QList<QVariantList>{{9, 9}}));
    // Null serials do not satisfy the comparison, so payments without a serial are left out
    // whether they hold null or an empty text.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where flow_number <> ''")).value(0).value(0).toInt(), 0);
    // The preparation was stored before the query; the run's prefix advance and counter were not.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")).value(0),
              (QVariantList{QStringLiteral("A"), 99998}));
}

// First the zero amounts are dropped: 90001 prints its one item of 100, and 90002, with nothing
// but a zero, gets no receipt. With zero items wanted and only item 2 chosen, both print that item
// alone. No serial is issued in this mode.
TEST_F(Kiv4100Receipts, ItemsAndZeroAmountsNarrowTheReceipts) {
    seed_item(2, u("雜費"));
    student(QStringLiteral("90001"), 6, 1, 1);
    student(QStringLiteral("90002"), 6, 1, 2);
    cash_collection(kGroup, {cash(QStringLiteral("90001"), {{1, 100}, {2, 0}}), cash(QStringLiteral("90002"), {{2, 0}})}, {},
                    true);
    ReceiptInput in = input(slips::SerialMode::None);
    ASSERT_TRUE(run(in).outcome.ok);
    EXPECT_EQ(tmp(QStringLiteral("Seatno, itemname1, itemname2")), (QList<QVariantList>{{1, u("學費"), QString()}}));
    in.zero_items = true;
    in.items = {2};
    ASSERT_TRUE(run(in).outcome.ok);
    EXPECT_EQ(tmp(QStringLiteral("Seatno, itemname1, autonum")),
              (QList<QVariantList>{{1, u("雜費"), QString()}, {2, u("雜費"), QString()}}));
}

// Three modes for each number of parts, counted through: the layout number is 3 * (parts - 1) +
// mode + 1, so two parts in mode 1 give 5.
TEST(Kiv4100Layouts, EachChoiceHasItsLayout) {
    const struct {
        int parts, mode;
        const char* layout;
    } cases[] = {{1, 0, "Kiv4200R1"}, {1, 1, "Kiv4200R2"}, {1, 2, "Kiv4200R3"}, {2, 0, "Kiv4200R4"}, {2, 1, "Kiv4200R5"},
                 {2, 2, "Kiv4200R6"}, {3, 0, "Kiv4200R7"}, {3, 1, "Kiv4200R8"}, {3, 2, "Kiv4200R9"}};
    for (const auto& c : cases) EXPECT_EQ(receipt_layout(c.parts, c.mode), QLatin1String(c.layout)) << c.parts << c.mode;
}

// Runs each posting with the database file read-only and then held. Each attempt must fail with a
// message that says so and leave the file byte for byte as it was.
TEST_F(Kiv4100Core, AFaultOfTheFileEndsEveryPostingWholeAndIsTold) {
    const QDate later = kDay.addDays(1);
    QList<PostRow> due_rows, paid_rows, odd_rows;
    QList<test::PaymentSeed> due_seeds, paid_seeds, odd_seeds;
    for (int i = 1; i <= 3; ++i) {
        const QString a = QStringLiteral("1000%1").arg(i), b = QStringLiteral("2000%1").arg(i),
                      c = QStringLiteral("4000%1").arg(i);
        student(a, 1, 1, i);
        student(b, 2, 1, i);
        student(c, 4, 1, i);
        due_seeds << due(a, 800);
        paid_seeds << cash(b, {{1, 500}});
        odd_seeds << due(c, 700,
                         {{QStringLiteral("Unequal"), true},
                          {QStringLiteral("PayWay"), QStringLiteral("2")},
                          {QStringLiteral("RealAmt"), 700}});
    }
    cash_collection(kGroup, due_seeds);
    cash_collection(kGroup2, paid_seeds, {}, true);
    // These payments share kGroup with the due ones, so they are put on the next day to form a
    // collection of their own.
    cash_collection(kGroup, odd_seeds, {}, false, later);
    for (int i = 1; i <= 3; ++i) {
        due_rows << row(QStringLiteral("1000%1").arg(i));
        paid_rows << row(QStringLiteral("2000%1").arg(i), kGroup2);
        PostRow r = row(QStringLiteral("4000%1").arg(i));
        // row() filled in kDay, which is not the day of this collection. The cells get 0 by hand
        // because check_abnormal, which fills blanks, is not called here; 700 + 0 = 700 + 0
        // balances.
        r.day = later;
        r.fee_cell = QStringLiteral("0");
        r.adjustment_cell = QStringLiteral("0");
        odd_rows << r;
    }
    const struct {
        const char* name;
        std::function<PostResult()> run;
    } roads[] = {
        {"cash", [&] { return post_cash(due_rows, QDate(2024, 3, 4)); }},
        {"cancel", [&] { return cancel_cash(paid_rows); }},
        {"abnormal", [&] { return write_off_abnormal(odd_rows); }},
    };
    // The postings rewrite rows in place and need no new pages: a full disk does not reach them.
    for (const auto& road : roads) {
        // Taken anew for each posting, since the one before ended with a run that succeeded and
        // changed the file.
        const QByteArray before = database_bytes();
        for (const Fault f : {Fault::ReadOnly, Fault::Held}) {
            SCOPED_TRACE(std::string(road.name) + ", " + fault_name(f));
            PostResult r;
            {
                // The fault lasts until the end of this block, so the bytes are compared and the
                // later run is made without it.
                FileFault fault(f);
                r = road.run();
            }
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.ending.text.contains(u("唯讀")) || r.ending.text.contains(u("使用中"))) << r.ending.text.toStdString();
            EXPECT_EQ(database_bytes(), before);
        }
        // Unhindered, the same posting goes through: the rows were fit to post.
        EXPECT_TRUE(road.run().ok()) << road.name;
    }
}

// Another program writes to the second of two listed rows. The posting must notice that the stored
// payment no longer matches the listing, leave the first row unwritten as well and name the
// changed one.
TEST_F(Kiv4100Core, APostingOverARowChangedSinceItWasListedWritesNothingAndNamesIt) {
    const QDate later = kDay.addDays(1);
    student(QStringLiteral("10001"), 1, 1, 1);
    student(QStringLiteral("10002"), 1, 1, 2);
    student(QStringLiteral("20001"), 2, 1, 1);
    student(QStringLiteral("20002"), 2, 1, 2);
    student(QStringLiteral("40001"), 4, 1, 1);
    student(QStringLiteral("40002"), 4, 1, 2);
    cash_collection(kGroup, {due(QStringLiteral("10001"), 800), due(QStringLiteral("10002"), 800)});
    cash_collection(kGroup2, {cash(QStringLiteral("20001"), {{1, 500}}), cash(QStringLiteral("20002"), {{1, 500}})}, {}, true);
    const QVariantMap odd{
        {QStringLiteral("Unequal"), true}, {QStringLiteral("PayWay"), QStringLiteral("2")}, {QStringLiteral("RealAmt"), 700}};
    cash_collection(kGroup, {due(QStringLiteral("40001"), 700, odd), due(QStringLiteral("40002"), 700, odd)}, {}, false, later);
    // Lists two payments as they stand now. The label is a made-up text around the id, so the
    // message can be checked for the label of the row and not just for its id.
    auto listed = [&](const QString& a, const QString& b, int group, const QDate& day) {
        QList<PostRow> l;
        for (const QString& id : {a, b}) {
            PostRow r = row(id, group);
            r.day = day;
            r.fee_cell = QStringLiteral("0");
            r.adjustment_cell = QStringLiteral("0");
            r.label = QStringLiteral("x-") + id;
            l << r;
        }
        return l;
    };
    // The three lists must be made before the loop, because the loop's updates are what makes them
    // out of date.
    const QList<PostRow> due_rows = listed(QStringLiteral("10001"), QStringLiteral("10002"), kGroup, kDay);
    const QList<PostRow> paid_rows = listed(QStringLiteral("20001"), QStringLiteral("20002"), kGroup2, kDay);
    const QList<PostRow> odd_rows = listed(QStringLiteral("40001"), QStringLiteral("40002"), kGroup, later);
    const struct {
        const char* name;
        const char* changed;    // the second row, which another program wrote after the listing
        const char* meanwhile;  // what it wrote
        std::function<PostResult()> run;
    } roads[] = {
        {"cash over a transfer written off", "10002",
         "update KIV8_Payment set PayStas = 1, PayWay = '1', Pay_record = '1', PayDay = '2024-03-02' where StdID = ?",
         [&] { return post_cash(due_rows, QDate(2024, 3, 4)); }},
        {"cancel of a cash payment cancelled elsewhere", "20002",
         "update KIV8_Payment set PayStas = 0, PayWay = null, Pay_record = '0' where StdID = ?",
         [&] { return cancel_cash(paid_rows); }},
        {"abnormal row whose received amount changed", "40002", "update KIV8_Payment set RealAmt = 650 where StdID = ?",
         [&] { return write_off_abnormal(odd_rows); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        sql(QString::fromUtf8(road.meanwhile), {QString::fromUtf8(road.changed)});
        // Read after the other program's write, which has to survive; only the posting itself may
        // leave no trace.
        const QByteArray before = database_bytes();
        const PostResult r = road.run();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.ending.text,
                  app::Ending::changed_since_listed({QStringLiteral("x-") + QString::fromUtf8(road.changed)}).text);
        // The kind of message box does not depend on the rows named, so an ending made without
        // labels serves for the comparison.
        EXPECT_EQ(r.ending.box, app::Ending::changed_since_listed({}).box);
        EXPECT_EQ(database_bytes(), before);
    }
}
