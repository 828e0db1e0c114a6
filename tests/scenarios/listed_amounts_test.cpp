// A save from a listing writes only over the amounts it listed: when another
// window or program changed an item or the payment's total since, nothing is
// written and the student is named by grade, class, seat and name. And after
// every road that writes item amounts, a payment's total is the sum of its items.

#include "KIV2210F1.h"
#include "KIV2300F1.h"
#include "KIV2320F1.h"
#include "KIV_StatalF1.h"
#include "kiv2200_core.h"
#include "listing_scenario.h"

#include "collection/item_listing.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <functional>

using namespace kiv;
using dialogs::Answer;

namespace {

// Each kind of window gets a collection on a day of its own, so a save on one road leaves the
// listings of the others as seeded. The windows are given these days in years of the Republic of
// China, the western year less 1911: 2026-09-01 is chosen as 115/09/01.
const QDate kOpen(2026, 9, 1);       // still due: 2300
const QDate kOpenToo(2026, 9, 8);    // the same, for a second pair of windows
const QDate kPaid(2026, 10, 1);      // written off: the item-amount utility
const QDate kWriting(2026, 11, 1);   // being written off: 2320
const QDate kNew(2026, 12, 1);       // nothing yet: 2210's add
const QDate kGenerated(2027, 1, 4);  // nothing yet: 2200's generation
const QString kName = QStringLiteral("陳小美");
const QString kChanged = QStringLiteral("資料在查詢後已被其他程式異動");
constexpr int kAmount = collection::kItemAmt;

// 學費 0, 雜費 500, 午餐費 0, 書籍費 100: rows 0 to 3 of a student's payment in a listing.
const QList<QPair<int, qint64>> kItems = {{1, 0}, {2, 500}, {3, 0}, {4, 100}};
// Rows count from 0 and follow the order of kItems, so item 2 is row 1. In a listing of the whole
// collection the second student's rows start at kItems.size(): the 午餐費 of 00002 is row 4 + 2 = 6.
constexpr int kFeeRow = 1;    // 雜費
constexpr int kLunchRow = 2;  // 午餐費

class ListedAmounts : public test::ListingScenario {
protected:
    void SetUp() override;

public:
    // The helpers are public because the roads are lambdas that reach the fixture through a
    // ListedAmounts&. A test body belongs to a class derived from this one, and C++ does not let
    // it use a protected member through a reference to the base.
    ui::CodeGrid* grid(const char* name = "DGRD_student") { return f<ui::CodeGrid>(name); }
    // Types an amount into a listed row's cell.
    void amount(int row, qint64 value) { test::enter_cell(grid(), row, kAmount, QString::number(value)); }

    // The query of a fee-adjustment window (2300, the utility) for a whole collection, searched.
    void list_whole(const QString& day, const QString& item = {}) {
        // With an empty item the listing holds all four rows of each student; with an item named
        // it holds one row per student, so the row numbers given to amount() mean something else.
        choose("CBO_TranDay", day);
        if (!item.isEmpty()) {
            choose("CBO_GrpID", QStringLiteral("註冊費"));
            choose("CBO_item", item);
        }
        // The answer is queued before the press because the question comes up while the press
        // runs. That question is the one box expected; a second would mean the search had
        // something to complain of.
        dialogs::script::queue(Answer::Yes, QStringLiteral("你要顯示全校名冊嗎?"));
        ASSERT_EQ(press("Cmd_Search").size(), 1);
        ASSERT_GT(grid()->grid()->data_rows(), 0);
    }
    // 2320's query of one seat of the collection being written off.
    void list_seat(int cls, int seat) {
        choose("CBO_TranDay", QStringLiteral("115/11/01"));
        choose("CBO_GrpID", QStringLiteral("註冊費"));
        f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
        f<QComboBox>("CBO_ClsID")->setEditText(QString::number(cls));
        f<QComboBox>("CBO_SeatNo1")->setEditText(QString::number(seat));
        // A query of one seat asks nothing, so no answer is queued and no box may show. The four
        // rows are then those of one payment, which lets kFeeRow and kLunchRow be used as they
        // are.
        ASSERT_TRUE(press("Cmd_Search").isEmpty());
        ASSERT_EQ(grid()->grid()->data_rows(), kItems.size());
    }

    // Payments whose total is not the sum of their items.
    static QStringList unequal() {
        // The LEFT JOIN keeps a payment that has no items, and coalesce counts its sum, or a
        // missing total, as 0. The seeded payments hold 0 + 500 + 0 + 100 = 600 and give no row.
        // The whole table is looked at, so a save that upset another collection shows too.
        return rows(
            QStringLiteral("SELECT trim(B.StdID), B.TranDay, B.GrpID, B.PayAmt, coalesce(sum(C.ItemAmt), 0) FROM KIV8_Payment B "
                           "LEFT JOIN KIV9_PayItem C ON C.StdID = B.StdID AND C.TranDay = B.TranDay AND C.GrpID = B.GrpID "
                           "GROUP BY B.StdID, B.TranDay, B.GrpID HAVING coalesce(B.PayAmt, 0) <> coalesce(sum(C.ItemAmt), 0)"));
    }
    static QString payment(const QString& std_id, const QDate& day) {
        // The total is returned as text; value(0) gives an empty string when no payment matches.
        return rows(QStringLiteral("SELECT PayAmt FROM KIV8_Payment WHERE StdID = ? AND TranDay = ?"), {std_id, day}).value(0);
    }
    // 00001's 雜費 raised by 300 on another connection, as a fee-adjustment save writes it.
    static void other_program_raises_the_fee(const QDate& day) {
        db::Connection c;
        // Item and total move together, 500 to 800 and 600 to 900, so unequal() stays empty and a
        // refusal can only come from the change itself, not from a payment that no longer adds up.
        ASSERT_TRUE(db::in_transaction(c, [&] {
                        db::Outcome o =
                            db::exec(c,
                                     QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ItemAmt + 300 WHERE StdID = '00001' "
                                                    "AND TranDay = ? AND ItemID = 2"),
                                     {day});
                        // The second update runs only after the first went through, and the
                        // outcome handed back is that of the last statement run, so a failure of
                        // either one reaches the ASSERT_TRUE.
                        if (o)
                            o = db::exec(c,
                                         QStringLiteral("UPDATE KIV8_Payment SET PayAmt = PayAmt + 300 WHERE StdID = '00001' "
                                                        "AND TranDay = ?"),
                                         {day});
                        return o;
                    }).ok);
    }
    // One box telling that 00001 (1-1-1) changed since it was listed, and no other student.
    static void expect_refused_naming_the_first(const QStringList& shown) {
        // This must be a fatal check: first() may not be called on an empty list, which is what a
        // press without a box would give.
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.first().startsWith(kChanged)) << shown.first().toStdString();
        // Both students bear the same name, so the name alone would prove nothing; it is the 1-1-1
        // in front of it that tells 00001 from the student at 1-2-5.
        EXPECT_TRUE(shown.first().contains(QStringLiteral("1-1-1 ") + kName)) << shown.first().toStdString();
        EXPECT_FALSE(shown.first().contains(QStringLiteral("1-2-5"))) << "only the changed student is named";
    }
};

// Builds the school, the group with its items, the students and then the four collections that
// refer to them. No collection is seeded for kNew or kGenerated, because the roads using those
// days have to create the payments themselves.
void ListedAmounts::SetUp() {
    test::seed_school({{QStringLiteral("TranFee"), 10}});
    test::seed_group(1, QStringLiteral("註冊費"));
    int id = 0;
    // The ids run from 1 in the order of the names, which is what ties kItems and the row
    // constants to the items. The seeded amounts are 100, 200, 300 and 400, each different from
    // the amount that kItems gives the same item.
    for (const char* item : {"學費", "雜費", "午餐費", "書籍費"}) {
        test::seed_item(++id, QString::fromUtf8(item));
        test::seed_amount(1, id, 1, 100 * id);
    }
    // Two students of one name: a box names them apart.
    test::seed_student({.id = QStringLiteral("00001"), .name = kName});
    test::seed_student({.id = QStringLiteral("00002"), .cls = 2, .seat = 5, .name = kName});
    const QList<test::PaymentSeed> unpaid = {{.id = QStringLiteral("00001"), .items = kItems},
                                             {.id = QStringLiteral("00002"), .items = kItems}};
    test::seed_collection({.day = kOpen, .payments = unpaid});
    test::seed_collection({.day = kOpenToo, .payments = unpaid});
    test::seed_collection({.day = kWriting, .written_off = true, .payments = unpaid});
    // The collection written off carries its own agency figures, and its TranFee of 7 differs from
    // the 10 seeded for the school.
    const QVariantMap snapshot{{"TranFee", 7},   {"SndAmt", 100}, {"TrdAmt", 1000},
                               {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};
    // A copy is marked as paid, so the list the three unpaid collections were seeded from is not
    // changed.
    QList<test::PaymentSeed> paid = unpaid;
    for (test::PaymentSeed& p : paid) p.paid = true;
    test::seed_collection({.day = kPaid, .written_off = true, .agency = snapshot, .payments = paid});
}

}  // namespace

// Window A lists and types first, window B then lists the same collection and saves, and A saves
// last from figures that B has made old.
TEST_F(ListedAmounts, TheSecondOfTwoFeeAdjustmentWindowsToSaveIsRefused) {
    struct Case {
        const char* what;
        QDate day;
        int row_a, row_b;  // the rows window A and window B change
    };
    // The first case shows that A is refused even where the two windows touched different rows: B
    // takes 午餐費 from 0 to 900 and the total from 600 to 1500. In the second, 雜費 goes from 500 to
    // 900 and the total to 1000. Each case has its own day because B's save stays in the database.
    const Case cases[] = {
        {"different items", kOpen, kFeeRow, kLunchRow},
        {"the same item", kOpenToo, kFeeRow, kFeeRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The day is padded to two digits, as the list shows it: 8 becomes 115/09/08. The month is
        // fixed, so a new case needs a day in September 2026.
        const QString day = QStringLiteral("115/09/%1").arg(c.day.day(), 2, 10, QLatin1Char('0'));
        open<p2300::KIV2300F1>();
        list_whole(day);
        amount(c.row_a, 700);
        // The helpers work on whatever window holds. Moving A out keeps it alive, with its typed
        // 700, while B is opened in its place.
        std::unique_ptr<QWidget> a = std::move(window);

        open<p2300::KIV2300F1>();
        list_whole(day);
        amount(c.row_b, 900);
        ASSERT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
        // B's total is kept to show afterwards that A's press did not write over it: 1500 in the
        // first case, 1000 in the second.
        const QString saved = payment(QStringLiteral("00001"), c.day);
        EXPECT_TRUE(unequal().isEmpty()) << unequal().join(QStringLiteral(" | ")).toStdString();

        // Now A is the window that press() works on, and B stays open in a until the case is over.
        std::swap(window, a);
        // Taken after B's save and just before A's press, so the comparison covers that press
        // alone. Comparing the bytes of the database catches a write to any table, not just to the
        // amounts.
        const QByteArray before = test::database_bytes();
        expect_refused_naming_the_first(press("Cmd_confirm"));
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_EQ(payment(QStringLiteral("00001"), c.day), saved);
        a.reset();
    }
}

// Here the change comes from a plain connection instead of a second window, and it falls between
// the listing and the save of each road.
TEST_F(ListedAmounts, ASaveAfterAnotherProgramChangedTheAmountsIsRefused) {
    struct Road {
        const char* name;
        QDate day;
        std::function<void(ListedAmounts&)> list;
    };
    const Road roads[] = {
        {"2320", kWriting,
         [](ListedAmounts& t) {
             t.open<p2320::KIV2320F1>();
             t.list_seat(1, 1);
         }},
        {"item amounts", kPaid,
         [](ListedAmounts& t) {
             t.open<pstatal::KIV_StatalF1>();
             t.list_whole(QStringLiteral("115/10/01"));
         }},
        {"2300, one item listed", kOpen,
         [](ListedAmounts& t) {
             t.open<p2300::KIV2300F1>();
             // Only 書籍費 is listed, while the other program raises 雜費. The change therefore touches
             // what this window listed only through the payment's total, 600 to 900, and the save
             // must still be refused.
             t.list_whole(QStringLiteral("115/09/01"), QStringLiteral("書籍費"));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.list(*this);
        // A failed ASSERT inside a listing helper leaves only that helper, so the test has to stop
        // itself before typing into a grid that may be empty.
        if (HasFatalFailure()) return;
        other_program_raises_the_fee(road.day);
        // The 2320 listing has four rows and takes the 午餐費 row. The whole collection has eight and
        // the single item two; both take row 0, which belongs to 00001. In no road is this the 雜費
        // row that the other program raised, so the refusal does not depend on both writing the
        // same item.
        amount(grid()->grid()->data_rows() == int(kItems.size()) ? kLunchRow : 0, 200);
        const QByteArray before = test::database_bytes();
        expect_refused_naming_the_first(press("Cmd_confirm"));
        EXPECT_EQ(test::database_bytes(), before);
        EXPECT_TRUE(unequal().isEmpty()) << unequal().join(QStringLiteral(" | ")).toStdString();
    }
}

// The roads run one after another on one database, each starting from what the earlier ones saved,
// and the sums of all payments are checked after every road.
TEST_F(ListedAmounts, EveryRoadThatWritesItemAmountsKeepsEachPaymentTheSumOfItsItems) {
    struct Road {
        const char* name;
        std::function<QStringList(ListedAmounts&)> run;
        QString told;  // the box of a road that went through
    };
    const QString saved = QStringLiteral("存檔成功");
    const Road roads[] = {
        {"2300, all items",
         [](ListedAmounts& t) {
             t.open<p2300::KIV2300F1>();
             t.list_whole(QStringLiteral("115/09/01"));
             t.amount(kFeeRow, 650);
             // Row 6 is the 午餐費 of 00002, so one save covers two payments: 00001 goes from 600 to
             // 750 and 00002 from 600 to 640.
             t.amount(kItems.size() + kLunchRow, 40);
             return t.press("Cmd_confirm");
         },
         saved},
        {"2300, one item",
         [](ListedAmounts& t) {
             t.open<p2300::KIV2300F1>();
             t.list_whole(QStringLiteral("115/09/08"), QStringLiteral("午餐費"));
             // One item is listed, so row 1 is the second student. The total of 00002 must become
             // 850 although the other three items are not in the grid.
             t.amount(1, 250);
             return t.press("Cmd_confirm");
         },
         saved},
        {"2300, batch",
         [](ListedAmounts& t) {
             t.open<p2300::KIV2300F1>();
             t.list_whole(QStringLiteral("115/09/01"));
             t.choose("CBO_GrpID2", QStringLiteral("註冊費"));
             t.choose("CBO_Itemid", QStringLiteral("書籍費"));
             t.f<QLineEdit>("Txt_Itemamt")->setText(QStringLiteral("120"));
             // The batch button shows no box of its own; the box that counts is that of the save
             // after it. This is the collection the first road saved, so its totals start from 750
             // and 640.
             EXPECT_TRUE(t.press("Cmd_updateamt").isEmpty());
             return t.press("Cmd_confirm");
         },
         saved},
        {"2320",
         [](ListedAmounts& t) {
             t.open<p2320::KIV2320F1>();
             t.list_seat(2, 5);
             // Seat 1-2-5 is 00002: its 雜費 drops from 500 to 450 and the total from 600 to 550, so
             // a falling amount is covered as well.
             t.amount(kFeeRow, 450);
             return t.press("Cmd_confirm");
         },
         saved},
        {"item amounts, all items",
         [](ListedAmounts& t) {
             t.open<pstatal::KIV_StatalF1>();
             t.list_whole(QStringLiteral("115/10/01"));
             t.amount(kLunchRow, 300);
             return t.press("Cmd_confirm");
         },
         saved},
        {"item amounts, one item",
         [](ListedAmounts& t) {
             t.open<pstatal::KIV_StatalF1>();
             t.list_whole(QStringLiteral("115/10/01"), QStringLiteral("雜費"));
             // Row 1 is again 00002, whose 雜費 goes from 500 to 550. The road before saved to the
             // same collection, which is no hindrance because this window lists afresh.
             t.amount(1, 550);
             return t.press("Cmd_confirm");
         },
         saved},
        {"2210, add",
         [](ListedAmounts& t) {
             t.open<p2210::KIV2210F1>();
             t.f<QDateEdit>("DTP_TranDay")->setDate(kNew);
             t.choose("CBO_GrpID", QStringLiteral("註冊費"));
             dialogs::script::queue(Answer::Yes, QStringLiteral("你 要 查 全 校 學 生 嗎?"));
             // The boxes of the search are dropped; the road is judged by those of the save.
             t.press("Cmd_search");
             return t.press("Cmd_confirm");
         },
         QStringLiteral("資 料 產 生 完 成")},
        {"2200, generation",
         [](ListedAmounts&) {
             // Generation is called directly, without a window. Its closing text is put in a list
             // of one so that the loop can check it like the boxes of the other roads.
             const p2200::RunResult r = p2200::generate({.day = kGenerated, .group = 1});
             return QStringList{r.ending.text};
         },
         QStringLiteral("轉 帳 總 數")},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QStringList before = rows(QStringLiteral("SELECT * FROM KIV9_PayItem ORDER BY rowid"));
        const QStringList shown = road.run(*this);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(road.told)) << shown.join(QStringLiteral(" | ")).toStdString();
        // Without this check a road that wrote nothing would pass, since untouched payments still
        // equal the sum of their items.
        EXPECT_NE(rows(QStringLiteral("SELECT * FROM KIV9_PayItem ORDER BY rowid")), before) << "the road wrote items";
        EXPECT_TRUE(unequal().isEmpty()) << unequal().join(QStringLiteral(" | ")).toStdString();
    }
}

// A list left empty by a failed read looks just like one where the user chose nothing. The press
// must repeat the message of the failed read instead of asking for a choice.
TEST_F(ListedAmounts, AListThatCouldNotBeReadIsToldAgainNotTakenForAChoiceNotMade) {
    // Each road fills a list while another program holds the file, then presses.
    struct Road {
        const char* name;
        std::function<void(ListedAmounts&)> open;  // before the file is held
        std::function<void(ListedAmounts&)> fill;  // while it is held
        const char* button;
        QString missing;  // what the press would say of a choice not made
    };
    // For the lists of 2210, opening the popup is the step done while the file is held. The other
    // windows are opened in that time instead, so their road does nothing beforehand.
    const auto drop = [](const char* combo) {
        return [=](ListedAmounts& t) {
            auto* c = t.f<QComboBox>(combo);
            c->showPopup();
            c->hidePopup();
            QApplication::processEvents();
        };
    };
    const auto nothing = [](ListedAmounts&) {};
    const Road roads[] = {
        {"2210 add", [](ListedAmounts& t) { t.open<p2210::KIV2210F1>(); }, drop("CBO_GrpID"), "Cmd_confirm",
         QStringLiteral("繳 費 群 組 必 須 選 取")},
        {"2210 delete",
         [](ListedAmounts& t) {
             t.open<p2210::KIV2210F1>();
             t.show_tab(1, "SSTab1");
         },
         drop("CBO_TranDay2"), "Cmd_search2", QStringLiteral("收 款 日 期 必 須 輸 入")},
        {"2300", nothing, [](ListedAmounts& t) { t.open<p2300::KIV2300F1>(); }, "Cmd_Search", QStringLiteral("收款日期必須輸入")},
        {"2320", nothing, [](ListedAmounts& t) { t.open<p2320::KIV2320F1>(); }, "Cmd_Search", QStringLiteral("收款日期必須輸入")},
        {"item amounts", nothing, [](ListedAmounts& t) { t.open<pstatal::KIV_StatalF1>(); }, "Cmd_Search",
         QStringLiteral("收款日期必須輸入")},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.open(*this);
        // Boxes from opening the window are cleared, so texts() below holds what the failed fill
        // told and nothing else.
        dialogs::script::clear_shown();
        {
            // The block ends the hold before the button is pressed. The message is thus expected
            // again even though the file can be read by then.
            test::HeldFile held(test::HeldFile::By::Exclusive);
            road.fill(*this);
        }
        const QStringList failed = dialogs::script::texts();
        ASSERT_EQ(failed.size(), 1) << failed.join(QStringLiteral(" | ")).toStdString();
        const QStringList shown = press(road.button);
        // The whole list is compared, so the same text must come back exactly once, with no
        // further box beside it.
        EXPECT_EQ(shown, failed);
        EXPECT_FALSE(shown.join(QString()).contains(road.missing));
    }
}
