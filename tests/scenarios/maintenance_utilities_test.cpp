// A maintenance afternoon on a root with three collections: program 6800
// unlocks the transfer rows of the open one; the item-amount utility, signed in
// by a supervisor, changes the amounts of the written-off one and saves them;
// program 6900 deletes the oldest collection; the office-number change applies
// a two-line file; program 6110 exports the students, and the workbook read back
// shows the new office numbers; the column upgrade leaves the database as it is.

#include "KIV6110F1.h"
#include "KIV6800F1.h"
#include "KIV6900F1.h"
#include "KIV_AddColF1.h"
#include "KIV_StatalF1.h"
#include "KIV_chgaccF1.h"
#include "kiv6800_core.h"

#include "app/paths.h"
#include "frame/hand_sign_in.h"
#include "office/workbook.h"
#include "support/grid.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "support/users.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace kiv;
using dialogs::Answer;

namespace {

const QDate kOldest(2024, 3, 1);
const QDate kOpen(2024, 5, 13);
const QDate kPaid(2024, 9, 1);
const QVariantMap kSnapshot{{"TranFee", 7},   {"SndAmt", 100}, {"TrdAmt", 1000},
                            {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};

class MaintenanceScenario : public test::Scenario {
protected:
    void SetUp() override {
        test::seed_user({.id = "SUP1", .password = "PW12", .limits = "1"});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_student({.id = "00001", .name = QStringLiteral("林志明"), .more = {{"OffNo", "0123453"}}});
        test::seed_student({.id = "00002", .seat = 2, .name = QStringLiteral("張美玲"), .more = {{"OffNo", "0123453"}}});
        test::seed_student({.id = "00003", .seat = 3, .name = QStringLiteral("李文華"), .more = {{"OffNo", "1111111"}}});
        const QList<test::PaymentSeed> paid = {
            {.id = "00001", .items = {{1, 1000}, {2, 300}}, .paid = true},
            {.id = "00002", .items = {{1, 1000}, {2, 300}}, .pre_way = "2", .paid = true},
        };
        test::seed_collection({.day = kOldest, .written_off = true, .agency = kSnapshot, .payments = paid});
        test::seed_collection({.day = kOpen,
                               .agency = kSnapshot,
                               .payments = {{.id = "00001", .items = {{1, 500}}, .lock = "1"},
                                            {.id = "00002", .items = {{1, 500}}, .lock = "1"},
                                            {.id = "00003", .items = {{1, 500}}, .pre_way = "2", .lock = "1"}}});
        test::seed_collection({.day = kPaid, .written_off = true, .agency = kSnapshot, .payments = paid});
    }
    void refill_and_pick(const char* combo, const QString& text) {
        f<ui::RefillComboBox>(combo)->refill();
        pick(combo, text);
    }
};

}  // namespace

TEST_F(MaintenanceScenario, UnlockAdjustDeleteRenumberAndExport) {
    // 6800: the open collection's transfer rows.
    open<p6800::KIV6800F1>();
    f<QComboBox>("CBO_TranDay")->setCurrentIndex(0);
    f<ui::RefillComboBox>("CBO_GrpID")->refill();
    f<QComboBox>("CBO_GrpID")->setCurrentIndex(0);
    dialogs::script::queue(Answer::Ok);
    EXPECT_EQ(press("Cmd_confirm"), (QStringList{p6800::kTransferWarning, p6800::kDone}));
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(StdID), lock_data FROM KIV8_Payment WHERE TranDay = ? ORDER BY StdID"), {kOpen}),
              (QStringList{"00001,0", "00002,0", "00003,1"}));

    // The item-amount utility: a supervisor signs in, lists the paid collection,
    // sets every 雜費 to 200, corrects one 學費 and saves.
    frame::HandSignInBox box;
    box.T_account->setText(QStringLiteral("sup1"));
    box.T_password->setText(QStringLiteral("PW12"));
    box.Cmd_enter_Click();
    ASSERT_EQ(box.result(), QDialog::Accepted);
    auto* statal = open<pstatal::KIV_StatalF1>();
    pick("CBO_TranDay", QStringLiteral("113/09/01"));
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_Search"), QStringList{QStringLiteral("你要顯示全校名冊嗎?")});
    refill_and_pick("CBO_GrpID2", QStringLiteral("註冊費"));
    refill_and_pick("CBO_Itemid", QStringLiteral("雜費"));
    f<QLineEdit>("Txt_Itemamt")->setText(QStringLiteral("200"));
    EXPECT_TRUE(press("Cmd_updateamt").isEmpty());
    test::enter_cell(f<ui::CodeGrid>("DGRD_student"), 0, 7, QStringLiteral("900"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存檔成功")});
    EXPECT_FALSE(statal->modified());
    // A transfer pays TranFee; 1200 at the counter is beyond the middle tier.
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(StdID), PayAmt, Fee, PreWay FROM KIV8_Payment WHERE TranDay = ? ORDER BY StdID"),
                   {kPaid}),
              (QStringList{"00001,1100,7,1", "00002,1200,20,2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem WHERE TranDay = ? ORDER BY StdID, ItemID"), {kPaid}),
              (QStringList{"900", "200", "1000", "200"}));

    // 6900: the oldest collection goes from every table.
    open<p6900::KIV6900F1>();
    f<QComboBox>("CBO_TranDay")->setCurrentIndex(0);
    f<QComboBox>("CBO_TranDay2")->setCurrentIndex(0);
    test::focus(f<QComboBox>("CBO_TranDay2"));
    EXPECT_EQ(press_alt(Qt::Key_D), QStringList{QStringLiteral("刪 除 成 功")});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT TranDay FROM KIV10_Agency ORDER BY 1")),
              (QStringList{"2024-05-13", "2024-09-01"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV9_PayItem WHERE TranDay = ?"), {kOldest}), QStringList{"0"});

    // The office-number change: two lines, the second over the first's result.
    {
        QFile mapping(QDir(app::root()).filePath(QStringLiteral("CRD089.TXT")));
        ASSERT_TRUE(mapping.open(QIODevice::WriteOnly));
        mapping.write(
            "12345678"
            "0123453"
            "7654326"
            "\r\n"
            "12345678"
            "7654326"
            "3102585"
            "\r\n");
    }
    open<pchgacc::KIV_chgaccF1>();
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("新舊局號更新成功")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OffNo FROM KIV7_Student ORDER BY StdID")),
              (QStringList{"3102585", "3102585", "1111111"}));

    // 6110, chunk 0: the students read back with their new numbers.
    open<p6110::KIV6110F1>();
    EXPECT_TRUE(press("Cmd_confirm").isEmpty());
    const office::ReadBook book = office::read_workbook(QDir(app::exchange_dir()).filePath(QStringLiteral("kiv6110t1.xlsx")));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const office::Sheet& sheet = book.sheets.front();
    ASSERT_EQ(sheet.rows.size(), 4u);
    QStringList read;
    for (size_t r = 1; r < sheet.rows.size(); ++r) read << sheet.rows[r][3] + QLatin1Char(',') + sheet.rows[r][10];
    EXPECT_EQ(read, (QStringList{QStringLiteral("林志明,3102585"), QStringLiteral("張美玲,3102585"),
                                 QStringLiteral("李文華,1111111")}));

    // The column upgrade on a database of this release: done, and nothing changed.
    const auto layout = [] {
        db::Connection c;
        QStringList out;
        for (const auto& r :
             test::select_rows(c, QStringLiteral("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY name")))
            out << r[0].toString();
        return out;
    };
    const QStringList before = layout();
    const QStringList students = rows(QStringLiteral("SELECT StdID || OffNo FROM KIV7_Student ORDER BY StdID"));
    open<paddcol::KIV_AddColF1>();
    EXPECT_EQ(press("Cmd_print"), QStringList{QStringLiteral("更新完成")});
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT StdID || OffNo FROM KIV7_Student ORDER BY StdID")), students);
}
