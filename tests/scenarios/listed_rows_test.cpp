// The windows that list payments and then write them act only on what they
// listed and on what still holds: a listing that could not be read leaves
// nothing to save, and a save after another program wrote a listed row
// changes nothing and names the row.

#include "KIV2210F1.h"
#include "KIV2300F1.h"
#include "KIV2320F1.h"
#include "KIV_StatalF1.h"
#include "listing_scenario.h"

#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <functional>

using namespace kiv;
using dialogs::Answer;

namespace {

// Each road has a collection day of its own, so the row another program writes for one road is not
// among the payments the next road lists.
const QDate kOpen(2026, 9, 1);                    // still due: 2300
const QDate kDue(2026, 9, 15);                    // still due: the delete of 2210
const QDate kPaid(2026, 10, 1);                   // written off: the item-amount utility
const QDate kWriting(2026, 11, 1);                // being written off: 2320
const QDate kNew(2026, 12, 1);                    // nothing yet: the add of 2210
// The other student keeps the name the seed gives by default, 王小明, so the tests can tell from the
// names in a box which row was meant.
const QString kOther = QStringLiteral("林小華");  // the student whose row another program writes

class ListedRows : public test::ListingScenario {
protected:
    // Each payment has a single item of 1000, so a listing of the whole school has one row per
    // student. One row can then be changed while the other still holds.
    void SetUp() override {
        test::seed_school({{QStringLiteral("TranFee"), 10}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_amount(1, 1, 1, 1000);
        test::seed_student({.id = QStringLiteral("00001")});
        test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .name = kOther});
        const QList<test::PaymentSeed> unpaid = {{.id = QStringLiteral("00001"), .items = {{1, 1000}}},
                                                 {.id = QStringLiteral("00002"), .items = {{1, 1000}}}};
        test::seed_collection({.day = kOpen, .payments = unpaid});
        test::seed_collection({.day = kDue, .payments = unpaid});
        test::seed_collection({.day = kWriting, .written_off = true, .payments = unpaid});
        const QVariantMap snapshot{{"TranFee", 7},   {"SndAmt", 100}, {"TrdAmt", 1000},
                                   {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};
        test::seed_collection({.day = kPaid,
                               .written_off = true,
                               .agency = snapshot,
                               .payments = {{.id = QStringLiteral("00001"), .items = {{1, 1000}}, .paid = true},
                                            {.id = QStringLiteral("00002"), .items = {{1, 1000}}, .paid = true}}});
    }

protected:
    static void write(const QString& statement) {
        // The statement runs on a connection of its own, apart from the open window, as a write by
        // another program would.
        db::Connection c;
        ASSERT_TRUE(db::exec(c, statement).ok) << statement.toStdString();
    }
};

// One window's road: open and fill the query, search (answering its questions),
// save; the grid it lists into and the statement another program runs on
// 00002's listed payment meanwhile.
struct Road {
    const char* name;
    // The steps take the fixture as an argument because roads() is a free function and builds them
    // without a test at hand. They are separate so that a test can hold the file or write a row
    // between them.
    std::function<void(ListedRows&)> open;
    std::function<QStringList(ListedRows&)> search;
    std::function<QStringList(ListedRows&)> save;
    const char* grid;
    QString other_program;
};

QString payment_of(const QDate& day, const QString& set) {
    // The set clause goes in as it stands and the day in ISO form. For kOpen and PayStas = 1 the
    // statement ends in WHERE StdID = '00002' AND TranDay = '2026-09-01'.
    return QStringLiteral("UPDATE KIV8_Payment SET %1 WHERE StdID = '00002' AND TranDay = '%2'")
        .arg(set, day.toString(Qt::ISODate));
}

std::vector<Road> roads() {
    // Gives back a search that queues its answer each time it is called. The first test searches
    // twice on each road, and a single answer queued up front would not serve both.
    const auto whole_school = [](const char* button, const QString& question) {
        return [=](ListedRows& t) {
            dialogs::script::queue(Answer::Yes, question);
            return t.press(button);
        };
    };
    return {
        {"2300",
         [](ListedRows& t) {
             t.open<p2300::KIV2300F1>();
             t.choose("CBO_TranDay", QStringLiteral("115/09/01"));
         },
         whole_school("Cmd_Search", QStringLiteral("你要顯示全校名冊嗎?")), [](ListedRows& t) { return t.press("Cmd_confirm"); },
         "DGRD_student", payment_of(kOpen, "PayStas = 1")},
        {"item amounts",
         [](ListedRows& t) {
             t.open<pstatal::KIV_StatalF1>();
             // This collection is seeded as paid, so the other program sets PayStas to 0 here,
             // where the other roads that change a payment set it to 1.
             t.choose("CBO_TranDay", QStringLiteral("115/10/01"));
         },
         whole_school("Cmd_Search", QStringLiteral("你要顯示全校名冊嗎?")), [](ListedRows& t) { return t.press("Cmd_confirm"); },
         "DGRD_student", payment_of(kPaid, "PayStas = 0")},
        {"2320",
         [](ListedRows& t) {
             t.open<p2320::KIV2320F1>();
             t.choose("CBO_TranDay", QStringLiteral("115/11/01"));
             t.choose("CBO_GrpID", QStringLiteral("註冊費"));
             t.f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
             t.f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
             // Seat 2 is that of 00002, the student whose payment the other program writes. With
             // seat 1 the listing would hold no changed row and the save would have nothing to
             // refuse.
             t.f<QComboBox>("CBO_SeatNo1")->setEditText(QStringLiteral("2"));
         },
         [](ListedRows& t) { return t.press("Cmd_Search"); }, [](ListedRows& t) { return t.press("Cmd_confirm"); },
         "DGRD_student", payment_of(kWriting, "PayStas = 1")},
        {"2210 delete",
         [](ListedRows& t) {
             t.open<p2210::KIV2210F1>();
             t.show_tab(1, "SSTab1");
             t.choose("CBO_TranDay2", QStringLiteral("115/09/15"));
             t.choose("CBO_GrpID2", QStringLiteral("註冊費"));
         },
         [](ListedRows& t) {
             dialogs::script::queue(Answer::Yes, QStringLiteral("你 要 顯 示 全 校 學 生 嗎?"));
             const QStringList shown = t.press("Cmd_search2");
             auto* all = t.f<QCheckBox>("Chk_allselect2");
             // A check box signals only a change of state. It is cleared first so that checking it
             // is a change even when it was still checked from an earlier search, and the new rows
             // get selected.
             all->setChecked(false);
             all->setChecked(true);
             return shown;
         },
         [](ListedRows& t) {
             // Asked only while a list is there to delete from.
             if (static_cast<p2210::KIV2210F1*>(t.window.get())->list_state() == 2)
                 dialogs::script::queue(Answer::Yes, QStringLiteral("要 刪 除 所 選 之 繳 費 資 料"));
             return t.press("Cmd_delete");
         },
         "DGRD_student2", payment_of(kDue, "PayStas = 1")},
        {"2210 add",
         [](ListedRows& t) {
             // On this day there are no payments yet, so the other program marks the student
             // instead. That mark stays in the database for the rest of the test, and a road
             // placed after this one would find 00002 with DelMark = 1.
             t.open<p2210::KIV2210F1>();
             t.f<QDateEdit>("DTP_TranDay")->setDate(kNew);
             t.choose("CBO_GrpID", QStringLiteral("註冊費"));
         },
         whole_school("Cmd_search", QStringLiteral("你 要 查 全 校 學 生 嗎?")),
         [](ListedRows& t) { return t.press("Cmd_confirm"); }, "DGRD_student",
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '00002'")},
    };
}

// The boxes of the last press that told something (no question the road answered).
QStringList told(const QStringList&) {
    // The argument is not read. Passing the call of a step as the argument makes the step run
    // first, and the body then reads its boxes from the script. A search whose only box was its
    // question gives an empty list.
    QStringList out;
    for (const dialogs::Shown& s : dialogs::script::shown())
        if (s.buttons == dialogs::Buttons::Ok) out << s.text;
    return out;
}

}  // namespace

// The first search must succeed and fill the grid; otherwise the 0 rows after the failed one would
// not show that the old listing was cleared away.
TEST_F(ListedRows, AListingThatCouldNotBeReadIsToldOnceAndLeavesNothingToSave) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        road.open(*this);
        ASSERT_TRUE(told(road.search(*this)).isEmpty());
        ASSERT_GT(f<ui::CodeGrid>(road.grid)->grid()->data_rows(), 0);
        QStringList shown;
        {
            // The file is held for the second search only. By the time of the save it is free
            // again, so an unchanged database is not owed to the hold.
            test::HeldFile held(test::HeldFile::By::Exclusive);
            shown = told(road.search(*this));
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.first().contains(QStringLiteral("使用中"))) << shown.first().toStdString();
        EXPECT_EQ(f<ui::CodeGrid>(road.grid)->grid()->data_rows(), 0);
        const QByteArray before = test::database_bytes();
        // Success is looked for by single characters because some windows put spaces between them:
        // 存檔成功 and 資 料 產 生 完 成 are both caught by 成. All boxes are looked at here, questions
        // included. A save that shows no box passes as well.
        for (const QString& s : road.save(*this))
            EXPECT_FALSE(s.contains(QStringLiteral("成")) || s.contains(QStringLiteral("完"))) << s.toStdString();
        EXPECT_EQ(test::database_bytes(), before);
    }
}

// Nothing is typed into the grid, so the refusal has to come from the changed row and not from a
// clash of amounts.
TEST_F(ListedRows, ARowAnotherProgramWroteAfterTheListingStopsTheWholeSaveAndIsNamed) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        road.open(*this);
        ASSERT_TRUE(told(road.search(*this)).isEmpty());
        ASSERT_GT(f<ui::CodeGrid>(road.grid)->grid()->data_rows(), 0);
        write(road.other_program);
        // The bytes are taken after the other program's write, which therefore belongs to the
        // expected state. If they are equal after the save, the rows that still held were not
        // written either: the save is refused as a whole.
        const QByteArray before = test::database_bytes();
        const QStringList shown = told(road.save(*this));
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("資料在查詢後已被其他程式異動"))) << shown.first().toStdString();
        EXPECT_TRUE(shown.first().contains(kOther));
        // Where the listing also holds 00001, that row is unchanged, and naming it would send the
        // user to the wrong student.
        EXPECT_FALSE(shown.first().contains(QStringLiteral("王小明"))) << "only the changed row is named";
        EXPECT_EQ(test::database_bytes(), before);
    }
}
