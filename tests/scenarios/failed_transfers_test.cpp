// After a written-off collection came back with failed transfers, the office
// sets the notes of program 2900, previews the failure notices, prints the
// split notices of one class, prints counter slips for one group converting
// its failed transfers with computer serials, and prints the other group's
// slips as they stand.

#include "KIV2900F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace kiv;

namespace {

// The windows show this day as 113/09/01, since 2024 less 1911 is 113. The text picked in choose
// must name the same day.
const QDate kDay(2024, 9, 1);

// The fee settings a collection carries with it. Just the three counter fees vary between callers,
// so a printed total reveals which group's settings were used. The bounds stay at 1000 and 20000:
// a total of 500 takes the small fee, 1150 the one between.
QVariantMap snapshot(int small, int between, int excess) {
    return {{"TranFee", 12},        {"SndAmt", 1000},        {"TrdAmt", 20000},       {"SmallFee", small},   {"BtwnFee", between},
            {"ExcdFee", excess},    {"NetSndAmt", 1000},     {"NetTrdAmt", 20000},    {"NetSmallFee", 1},    {"NetBtwnFee", 2},
            {"NetExcdFee", 3},      {"NetATMsndamt", 1000},  {"NetATMTrdAmt", 20000}, {"NetATMsmallFee", 5}, {"NetATMBtwnFee", 6},
            {"NetATMexcdFee", 7},   {"IsUseCVS", 1},         {"CVSName", "四大超商"}, {"CVSItem1", "6pa"},   {"CVSItem2", ""},
            {"CVSSmallamt", 20000}, {"CVSSmallUserFee", 25}, {"CVSSmallGiroFee", 0}};
}

// Three students and two groups of failed payments, where 10425 owes in both groups and so shows
// whether work on one leaks into the other.
class FailedTransferScenario : public test::Scenario {
protected:
    void SetUp() override {
        // Nine days after the collection day and before the deadline of 30 September that the test
        // types in.
        app::clock::set(QDateTime(QDate(2024, 9, 10), QTime(9, 0)));
        test::seed_school({{"unitno", "5310"},
                           {"IsUseCVS", 1},
                           {"CVSName", "四大超商"},
                           {"Girono", "12345678"},
                           {"GiroName", "示範國小代收專戶"},
                           {"SchName", "示範國小"},
                           {"Presidet", "王大明"},
                           {"mast1", "校長"}});
        test::seed_group(7, QStringLiteral("註冊費"));
        test::seed_group(8, QStringLiteral("代辦費"));
        for (int i = 1; i <= 3; ++i) test::seed_item(i, QStringList{"學費", "雜費", "午餐費"}[i - 1]);
        struct S {
            const char* id;
            int cls, seat;
            bool counter_only;
        };
        // Two students share class 3 and one sits in class 4, so both the class range and the
        // counter-only rule change which rows come out.
        for (const S& s : {S{"10425", 3, 21, false}, S{"10426", 3, 22, true}, S{"10427", 4, 1, false}}) {
            test::StudentSeed st;
            st.id = QLatin1String(s.id);
            st.grade = 6;
            st.cls = s.cls;
            st.seat = s.seat;
            st.name = QStringLiteral("學生") + st.id;
            // Set for 10426 alone, the student the printed rows below must leave out.
            st.giro = s.counter_only;
            st.more = {{"Deposit", "P"}, {"OffNo", "0040562"}, {"AcctNo", "7654321"}, {"AcctID", "F228193746"}};
            test::seed_student(st);
        }
        // The fee of 12 equals TranFee in the snapshot. Conversion has to replace it, while
        // payments left alone must still show 12.
        auto failed = [](const char* id, const QList<QPair<int, qint64>>& items) {
            test::PaymentSeed p;
            p.id = QLatin1String(id);
            p.items = items;
            p.fee = 12;
            p.fail_fac = QStringLiteral("03");
            return p;
        };
        test::CollectionSeed a;
        a.day = kDay;
        a.group = 7;
        a.written_off = true;
        a.agency = snapshot(10, 15, 20);
        a.payments = {failed("10425", {{1, 700}, {2, 450}}), failed("10426", {{1, 500}}), failed("10427", {{1, 300}})};
        test::seed_collection(a);
        // The copy keeps the day and the written-off state. Group, settings and payments are then
        // replaced, so anything added to the first collection above this line also reaches the
        // second.
        test::CollectionSeed b = a;
        b.group = 8;
        b.agency = snapshot(30, 40, 50);
        b.payments = {failed("10425", {{3, 800}})};
        test::seed_collection(b);
    }
    // The day is picked before the group list is refilled, and the timers run last so the window
    // catches up with the choice before the test goes on.
    void choose(const QString& group) {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", group);
        test::run_timers();
    }
};

}  // namespace

// All steps share one window and one database, so their order matters: the note and deadline saved
// first turn up on later slips, and the serials used by group 7 are the baseline for group 8.
TEST_F(FailedTransferScenario, NotesNoticesAndBothSlipRoads) {
    open<p2900::KIV2900F1>();

    // The notes tab: the counter note, the deadline and the titles.
    show_tab(1);
    // This text returns as the last line of the memo on group 8's slip.
    f<QPlainTextEdit>("Txt_GiroNote")->setPlainText(QStringLiteral("請至郵局臨櫃繳款"));
    enter("Txt_Deadline_yy", QStringLiteral("113"));
    f<QComboBox>("CBO_Deadline_mm")->setEditText(QStringLiteral("09"));
    f<QComboBox>("CBO_Deadline_dd")->setEditText(QStringLiteral("30"));
    enter("T_Title_kiv", QStringLiteral("代收款"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select GiroNote, substr(Deadline, 1, 10), Title_kiv from KIV2_School")),
              QStringList{QStringLiteral("請至郵局臨櫃繳款,2024-09-30,代收款")});
    show_tab(0);

    // Notices previewed without the principal's seal.
    choose(QStringLiteral("註冊費"));
    f<QCheckBox>("CheckMast1")->setChecked(false);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv2900R5"));
    // The counter-only student gets a notice neither.
    EXPECT_EQ(rows(QStringLiteral("select Seatno from KIV3500_tmp order by Clsid, Seatno")), QStringList({"21", "1"}));

    // Split notices for class 3.
    auto* items = f<QListWidget>("Lst_item");
    // Group 7's payments hold items 1 and 2. The third item is charged in group 8 alone and must
    // not appear.
    ASSERT_EQ(items->count(), 2);
    // Index 1 is 雜費. Ticking it moves it to the second part of the slip, which is why it is found
    // in itemname15 below.
    items->item(1)->setCheckState(Qt::Checked);
    // Class 3 at both ends leaves out 10427 of class 4. Since 10426 is counter-only, seat 21 is
    // the one row left.
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("3"));
    f<QComboBox>("CBO_ClsID2")->setEditText(QStringLiteral("3"));
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].document.name, QStringLiteral("Kiv2900R50"));
    EXPECT_EQ(rows(QStringLiteral("select Seatno, itemname1, itemname15 from KIV3500_tmp")), QStringList{"21,學費,雜費"});

    // Slips of group 7, converted, with computer serials.
    test::run_timers();  // the emptied selection empties the item list
    choose(QStringLiteral("註冊費"));
    f<QRadioButton>("Opt_giro")->click();
    test::click(window.get(), QStringLiteral("Opt_computer"));
    // Answers are queued before the key press, in the order the questions appear.
    dialogs::script::queue(dialogs::Answer::Yes);  // the whole school
    dialogs::script::queue(dialogs::Answer::Yes);  // convert
    EXPECT_EQ(press_alt(Qt::Key_P),
              QStringList({QStringLiteral("你 要 印 全 校 名 冊 嗎?"), QStringLiteral("你要將資料轉為臨櫃嗎?")}));
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].document.name, QStringLiteral("Kiv2900R3"));
    // For seat 21, 700 + 450 = 1150 lies between the bounds and takes 15, giving 1165. For seat 1,
    // 300 takes the small fee of 10, giving 310. The barcode starts with the deadline 113/09/30 as
    // 130930 and ends with the item code in capitals; the memo's 25 is CVSSmallUserFee.
    EXPECT_EQ(
        rows(QStringLiteral("select Seatno, Totalamt1, autonum, CVSBarcode1, CVSMemo2 from KIV3500_tmp order by Clsid, Seatno")),
        QStringList({"21,*1165*,A 00001,*1309306PA*,需全額繳費,另自付手續費  25元",
                     "1,*310*,A 00002,*1309306PA*,需全額繳費,另自付手續費  25元"}));
    // Each converted payment follows its own group's snapshot; the counter-only
    // student is converted but not printed; nothing is locked.
    EXPECT_EQ(rows(QStringLiteral("select StdID, GrpID, PreWay, Fee, NetATMfee, CanUseCVS, CVSFee, flow_number, lock_data"
                                  " from KIV8_Payment order by GrpID, StdID")),
              QStringList({"10425,7,2,15,6,1,25,A 00001,0", "10426,7,2,10,5,1,25,,0", "10427,7,2,10,5,1,25,A 00002,0",
                           "10425,8,1,12,,0,,,0"}));
    // Two slips used two serials. The converted but unprinted 10426 took none.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,2"});

    // Group 8's slips as they stand: fees from its own snapshot, no serial, nothing converted.
    choose(QStringLiteral("代辦費"));
    f<QRadioButton>("Opt_giro")->click();
    dialogs::script::queue(dialogs::Answer::Yes);
    // Refusing the conversion does not cancel the print.
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_EQ(press_alt(Qt::Key_P),
              QStringList({QStringLiteral("你 要 印 全 校 名 冊 嗎?"), QStringLiteral("你要將資料轉為臨櫃嗎?")}));
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    // 800 is below 1000, so group 8's small fee of 30 applies: 830 in total, while the amount to
    // key in at the ATM stays 800. Group 7's settings would have given 810.
    EXPECT_EQ(
        rows(QStringLiteral("select Seatno, Totalamt1, autonum, Memo1 from KIV3500_tmp")).join('|').toStdString(),
        QStringList{QStringLiteral("21,*830*,,另收手續費 30 元\r以ATM「一般繳費」功能繳款 :\r銷帳編號: 7531-0104-2524-5083\r"
                                   "輸入金額:  800\r請至郵局臨櫃繳款")}
            .join('|')
            .toStdString());
    EXPECT_EQ(rows(QStringLiteral("select PreWay, flow_number, lock_data from KIV8_Payment where GrpID = 8")),
              QStringList{"1,,0"});
    // Still the state group 7 left, so printing without conversion used no serial.
    EXPECT_EQ(rows(QStringLiteral("select Flow_abc, Flow_number from KIV2_School")), QStringList{"A,2"});

    leave("Cmd_exit");
}
