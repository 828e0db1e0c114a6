// Windows that list rows and then write them, while another program works on the
// same file: a listing that could not be read leaves nothing to save, and a save
// over rows another program changed since they were listed writes nothing and
// names them.

#include "KIV1800F1.h"
#include "KIV1900F1.h"
#include "KIV4100F1.h"
#include "KIV6700F1.h"

#include "app/clock.h"
#include "app/ending.h"
#include "files/root.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/held_file.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

// googletest finds this printer by argument-dependent lookup, so it must stay in the global
// namespace, where QString is declared. Without it a failed comparison would print a QString
// element by element instead of as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;

namespace {

// The two dates keep the 4100 listings apart: the unpaid and the cash-paid collections share the
// first, the abnormal one has the second to itself.
const QDate kDay(2024, 9, 1);
const QDate kOddDay(2024, 9, 2);

QString u(const char* s) { return QString::fromUtf8(s); }

class ListedSaves : public test::Scenario {
protected:
    // Seeds the rows that the roads below list. Class 2-1 carries the payments for 4100, class 3-1
    // the identities for 1800 and the class move for 6700. The expected names in the roads, such
    // as "2-1-2 乙生", are built from the grades, classes, seats and names given here, so a change
    // here must be carried over there.
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 9, 3), QTime(9, 0)));
        test::seed_school();
        test::seed_group(3, u("註冊費"));
        test::seed_group(4, u("午餐費"));
        test::seed_item(1, u("學費"));
        // Indexed by seat - 1: seat 2 gets id 20002 and the name 乙生.
        const char* names[] = {"甲生", "乙生", "丙生", "丁生", "戊生", "己生"};
        for (int seat = 1; seat <= 6; ++seat)
            test::seed_student(
                {.id = QStringLiteral("2000%1").arg(seat), .grade = 2, .cls = 1, .seat = seat, .name = u(names[seat - 1])});
        test::seed_student({.id = "30001", .grade = 3, .cls = 1, .seat = 1, .name = u("庚生")});
        test::seed_student({.id = "30002", .grade = 3, .cls = 1, .seat = 2, .name = u("辛生")});
        // Builds a payment of a single item. Columns without a field of their own in the seed come
        // in through `more`, which the unpaid rows leave empty.
        auto payment = [](const char* id, qint64 amount, bool paid, QVariantMap more = {}) {
            test::PaymentSeed p;
            p.id = QString::fromLatin1(id);
            p.items = {{1, amount}};
            p.pre_way = QStringLiteral("2");
            p.paid = paid;
            p.fee = 0;  // the abnormal rows balance as listed
            p.more = std::move(more);
            return p;
        };
        // The columns of a payment already taken in cash, which the cancel search has to find.
        const QVariantMap cash{{QStringLiteral("PayWay"), QStringLiteral("3")},
                               {QStringLiteral("Pay_record"), QStringLiteral("1")},
                               {QStringLiteral("PayDay"), QDate(2024, 9, 2)}};
        // RealAmt equals the item amount of 700 and the fee is 0, so these rows are flagged
        // Unequal while their amounts agree. The write of 650 in the abnormal road is what breaks
        // that.
        const QVariantMap odd{
            {QStringLiteral("Unequal"), true}, {QStringLiteral("PayWay"), QStringLiteral("2")}, {QStringLiteral("RealAmt"), 700}};
        // One collection for each 4100 search: group 3 unpaid, group 4 paid in cash and written
        // off, and on the second date the abnormal rows. Each has two payments, so a road can
        // change one listed row and leave the other as it was.
        test::seed_collection(
            {.day = kDay, .group = 3, .payments = {payment("20001", 500, false), payment("20002", 500, false)}});
        test::seed_collection({.day = kDay,
                               .group = 4,
                               .written_off = true,
                               .payments = {payment("20003", 400, true, cash), payment("20004", 400, true, cash)}});
        test::seed_collection(
            {.day = kOddDay, .group = 3, .payments = {payment("20005", 700, false, odd), payment("20006", 700, false, odd)}});
        test::seed_status(1, u("低收入戶"));
        test::seed_status(2, u("原住民"));
        // Only 30001 holds an identity. That lets one road add a row for 30002 and another delete
        // the row of 30001, and both really change what was listed.
        test::seed_row("KIV14_StuStas", {{"StdID", "30001"}, {"StsID", 1}});
    }

    // 4100: the page's search for the date `day` (the whole school, asked and answered).
    void cash_search(const char* option, const QDate& day) {
        f<QRadioButton>(option)->setChecked(true);
        auto* dates = f<QComboBox>("CBO_TranDay");
        // The list shows years of the Republic calendar: 2024 - 1911 = 113, so kDay is looked up
        // as "113/09/01". A date that is not in the list gives index -1, which clears the choice
        // instead of failing here.
        dates->setCurrentIndex(dates->findText(QStringLiteral("%1/%2").arg(day.year() - 1911).arg(day.toString("MM/dd"))));
        // The answer has to be queued before the click, since the question comes up while the
        // click is being handled.
        dialogs::script::queue(dialogs::Answer::Yes);
        test::click(window.get(), QStringLiteral("Cmd_search"));
    }
    // 6700: class 3-1 moved into 4-1, chosen on both sides.
    p6700::KIV6700F1* open_class_assignment() {
        auto* w = open<p6700::KIV6700F1>();
        w->CBO_Grade4->setCurrentText(QStringLiteral("4"));
        w->CBO_ClsID4->setCurrentText(QStringLiteral("1"));
        w->CBO_Grade3->setCurrentText(QStringLiteral("3"));
        w->CBO_ClsID3->setCurrentText(QStringLiteral("1"));
        return w;
    }
    // Marks the rows through column 0. With no data rows the loop does nothing, so after a failed
    // listing the save that follows is pressed with nothing ticked.
    void tick_all(const char* grid) {
        ui::CodeGrid* g = f<ui::CodeGrid>(grid);
        for (int r = 0; r < g->grid()->data_rows(); ++r) g->grid()->set_value(r, 0, QStringLiteral("V"));
    }
};

// One window's listing and save, and what another program may write in between.
struct Road {
    // Goes into the trace, so that a failure tells which road it came from.
    std::string name;
    std::function<void()> open;    // the window, before the listing
    std::function<void()> list;    // the listing read
    std::function<void()> change;  // the clerk's changes to what was listed
    std::function<void()> save;    // the save
    // Runs on a connection of its own after `change` and before `save`, so the window still holds
    // the values it listed.
    QString meanwhile;             // another program's write over one listed row
    // The row as it was listed, not as it now stands: the 6700 road moves 30002 to seat 9, yet the
    // box must still say "3-1-2 辛生".
    QString named;                 // how the box names that row
};

// Takes each road twice. First the listing is read while the file is held, and the save must leave
// the database byte for byte as seeded. Then the listing succeeds, another connection changes one
// listed row, and the save must write nothing and name just that row. The first pass leaves the
// file unchanged, so the second starts from the same seed.
TEST_F(ListedSaves, ASaveActsOnlyOnAListingThatWasReadAndStillHolds) {
    const std::vector<Road> roads = {
        {"4100 cash", [this] { open<p4100::KIV4100F1>(); }, [this] { cash_search("Opt_cash", kDay); },
         [this] { tick_all("DGRD_student"); }, [this] { press("Cmd_confirm"); },
         "update KIV8_Payment set PayStas = 1, PayWay = '1', Pay_record = '1', PayDay = '2024-09-02' where StdID = '20002'",
         u("2-1-2 乙生")},
        {"4100 cancel", [this] { open<p4100::KIV4100F1>(); }, [this] { cash_search("Opt_cancel_cash", kDay); },
         [this] { tick_all("DGRD_student2"); }, [this] { press("Cmd_confirm2"); },
         "update KIV8_Payment set PayStas = 0, PayWay = null, Pay_record = '0' where StdID = '20004'", u("2-1-4 丁生")},
        {"4100 abnormal", [this] { open<p4100::KIV4100F1>(); }, [this] { cash_search("Opt_nocash", kOddDay); },
         [this] { tick_all("DGRD_student3"); }, [this] { press("Cmd_confirm3"); },
         "update KIV8_Payment set RealAmt = 650 where StdID = '20006'", u("2-1-6 己生")},
        {"1800 identities",
         [this] {
             // The window, the tab and the typed grade are set up in `open`, so that the search
             // click is the only step made under the held file.
             open<p1800::KIV1800F1>();
             show_tab(1);
             f<QComboBox>("CBO_Grade2")->setEditText(QStringLiteral("3"));
         },
         [this] { test::click(window.get(), QStringLiteral("Cmd_search")); },
         [this] {
             auto* g = f<ui::CodeGrid>("Dgrd_item_group");
             for (int r = 0; r < g->grid()->data_rows(); ++r) test::double_click_cell(g, r, 6);  // identity 2 on
         },
         [this] { press("Cmd_confirm"); }, "insert into KIV14_StuStas (StdID, StsID) values ('30002', 1)", u("3-1-2 辛生")},
        {"1800 every identity of the listed students",
         [this] {
             // The same tab and grade as the road before, but `change` stays empty here: deleting
             // acts on the listed students themselves and needs no edit in the grid.
             open<p1800::KIV1800F1>();
             show_tab(1);
             f<QComboBox>("CBO_Grade2")->setEditText(QStringLiteral("3"));
         },
         [this] { test::click(window.get(), QStringLiteral("Cmd_search")); }, [] {},
         [this] {
             // Asked only over a listing.
             if (f<ui::CodeGrid>("Dgrd_item_group")->grid()->data_rows() > 0) dialogs::script::queue(dialogs::Answer::Yes);
             press("cmd_delete");
         },
         "delete from KIV14_StuStas where StdID = '30001'", u("3-1-1 庚生")},
        {"6700 completion", [this] { open_class_assignment(); },
         [this] { QTest::keyClick(window.get(), Qt::Key_Q, Qt::AltModifier); },
         [this] {
             // Two steps are needed before the save: this moves the listed students across, and
             // Cmd_confirm stages them. Only Cmd_confirm2, in `save`, is expected to meet the
             // other program's write.
             test::click(window.get(), QStringLiteral("Cmd_insert_all"));
             press("Cmd_confirm");  // staged as listed
         },
         [this] { press("Cmd_confirm2"); }, "update KIV7_Student set SeatNo = 9 where StdID = '30002'", u("3-1-2 辛生")},
    };
    // The whole file is kept, both to compare against after a save and to put back after each
    // road.
    const QByteArray seeded = test::database_bytes();
    for (const Road& road : roads) {
        {
            SCOPED_TRACE(road.name + ": the listing read fails");
            road.open();
            // Drops whatever opening the window showed, so that the count below covers the listing
            // alone.
            dialogs::script::clear_shown();
            {
                // The hold ends with this block, before `change` and `save`. If the file were
                // still held then, an unchanged database would prove nothing about the save.
                test::HeldFile held(test::HeldFile::By::Exclusive);
                road.list();
            }
            QStringList shown = dialogs::script::texts();
            shown.removeAll(u("你要顯示全校名冊嗎?"));  // asked before the read
            // Must be an ASSERT, because first() on an empty list is not allowed.
            ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(shown.first().contains(u("使用中"))) << shown.first().toStdString();
            road.change();
            road.save();
            EXPECT_EQ(test::database_bytes(), seeded);
        }
        {
            SCOPED_TRACE(road.name + ": a listed row changed meanwhile");
            road.open();
            road.list();
            road.change();
            // Declared inside the block so that the connection is gone before the file is
            // rewritten below.
            db::Connection other;
            ASSERT_TRUE(db::exec(other, road.meanwhile).ok);
            // Taken after the other program's write, so the comparison at the end expects that
            // write to be kept and nothing added to it.
            const QByteArray before = test::database_bytes();
            dialogs::script::clear_shown();
            road.save();
            QStringList shown = dialogs::script::texts();
            shown.removeAll(u("請 確 定 要 刪 除 全 部 身 分 別 設 定 嗎?"));  // asked before the save
            // The whole list is compared: a second box, or a second row named in the box, fails as
            // well.
            EXPECT_EQ(shown, QStringList{app::Ending::changed_since_listed({road.named}).text});
            EXPECT_EQ(test::database_bytes(), before);
        }
        // The window goes first, so that none is open on the database while its file is replaced.
        // The QFile is closed at the end of the loop body, which puts the seeded bytes on disk
        // before the next road opens.
        window.reset();
        QFile file(files::database_path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(seeded);
    }
}

// A read that fails under a held file is told once by the window that asked, and
// nothing goes on from it as from an empty answer.
TEST_F(ListedSaves, AReadThatFailsIsToldOnceByItsWindow) {
    // `open` runs with the file free and `act` with it held, so all that must succeed beforehand
    // belongs in `open`. The 6700 entry therefore makes its listing with Alt+Q there, leaving the
    // read behind Cmd_insert_all as the one that fails.
    const struct {
        const char* name;
        std::function<void()> open;  // the window, up to the step that reads
        std::function<void()> act;   // the step, while another program holds the file
    } reads[] = {
        {"1900 seat lookup",
         [this] {
             open<KIV1900F1>();
             f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("2"));
             f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
             f<QComboBox>("CBO_SeatNo1")->setEditText(QStringLiteral("1"));
         },
         [this] { test::click(window.get(), QStringLiteral("Cmd_preprint")); }},
        {"1800 the note's school row",
         [this] {
             open<p1800::KIV1800F1>();
             show_tab(4);
         },
         [this] { test::click(window.get(), QStringLiteral("Cmd_confirm2")); }},
        {"6700 the seats of the new class", [this] { QTest::keyClick(open_class_assignment(), Qt::Key_Q, Qt::AltModifier); },
         [this] { test::click(window.get(), QStringLiteral("Cmd_insert_all")); }},
    };
    const QByteArray seeded = test::database_bytes();
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        r.open();
        // Anything shown while opening is dropped, so exactly one box must come from the step
        // itself.
        dialogs::script::clear_shown();
        {
            test::HeldFile held(test::HeldFile::By::Exclusive);
            r.act();
        }
        const QStringList shown = dialogs::script::texts();
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.first().contains(u("使用中"))) << shown.first().toStdString();
        EXPECT_EQ(test::database_bytes(), seeded);
        window.reset();
    }
    // Checked once after the loop, so it covers all three steps: none may have left this report
    // behind.
    EXPECT_FALSE(QFile::exists(files::root() + QStringLiteral("/rpt/rep_1700.TXT")));
}

}  // namespace
