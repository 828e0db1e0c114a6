// A collection day at the office, through program 2200's window alone: the
// fee structure, students and identities are in place; the office generates a
// collection, regenerates it, makes and deletes a second one by mistake, and
// applies the first one to a later date. Then every collection must hold
// together and the school's fees must be its snapshot.

#include "KIV2200F1.h"

#include "app/clock.h"
#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTabWidget>
#include <memory>

// Texts print readably when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using dialogs::Answer;

namespace {

// Every date in the scenario derives from these two days. The lists show them in the calendar that
// counts from 1911, so 2026-09-01 is picked as "115/09/01".
const QDate kToday(2026, 9, 1);
const QDate kLater(2026, 9, 15);
// Message texts are compared whole, so the blanks between the characters count.
const QString kAdded = QStringLiteral("新 增 成 功");

// Flattens each row into one comma-joined string, with "-" for NULL, so that a whole result
// compares with a short list and a NULL stays distinct from an empty text. Commas inside a value
// are not escaped.
QStringList rows(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    QStringList out;
    for (const QVariantList& r : test::select_rows(c, sql, params)) {
        QStringList fields;
        for (const QVariant& v : r) fields << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << fields.join(QLatin1Char(','));
    }
    return out;
}

qint64 number(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    return db::number(test::scalar(c, sql, params));
}

// Members are destroyed in reverse order, so the window goes first, while the script and the root
// are still there. The window stays null until the test body creates it after seeding; f, pick and
// press need it.
class CollectionDayScenario : public ::testing::Test {
protected:
    test::TempRoot root;
    test::Scripted script;
    std::unique_ptr<p2200::KIV2200F1> window;

    // Runs before the body, so the user and the clock are set before the window is built. The
    // first tab is never given a date: its collections get the day from this clock, which is why
    // 115/09/01 can be picked later.
    CollectionDayScenario() {
        app::session().user_id = QStringLiteral("000001");
        app::session().rights = QStringLiteral("1");
        app::clock::set(QDateTime(kToday, QTime(8, 30)));
    }

    template <typename T = QWidget>
    T* f(const char* name) {
        return test::find<T>(window.get(), QLatin1String(name));
    }
    void show_tab(int index) {
        f<QTabWidget>("SSTab1")->setCurrentIndex(index);
        QApplication::processEvents();
    }
    // Opens a list (it refills from the database) and picks an entry as with the mouse.
    void pick(const char* combo, const QString& text) {
        // The popup has to open before the search, since opening is what refills the list; a
        // collection made a moment ago would otherwise not be found. The assertion leaves only
        // this helper when it fails, and the test body goes on.
        auto* c = f<QComboBox>(combo);
        c->showPopup();
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString() << " is not offered in " << combo;
        c->setCurrentIndex(i);
        c->hidePopup();
        test::focus(c);  // a choice leaves the focus on the list
    }
    // Returns only the messages this press caused, in the order shown, because the earlier ones
    // are cleared first. An answer to an expected question has to be queued before the call, and
    // the clearing leaves it queued.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(window.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList press_alt_s() {
        dialogs::script::clear_shown();
        // The key goes to the widget that has the focus, as from a keyboard, so after pick it
        // passes through the list and has to reach the window's shortcut from there. Without a
        // focused widget the window gets it directly.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        test::key(target, Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
};

// The steps build on one another: the second run needs the first one's collection, and the later
// date is filled from the collection that the second run left.
TEST_F(CollectionDayScenario, GenerateRegenerateDeleteAndApplyToALaterDate) {
    // The school and its fee structure: tuition for the grade, a class with its own amounts,
    // lunch as a second group; a deduction item; identities that adjust items.
    test::seed_school({{QStringLiteral("TranFee"), 10},
                       {QStringLiteral("SndAmt"), 1000},
                       {QStringLiteral("TrdAmt"), 10000},
                       {QStringLiteral("SmallFee"), 10},
                       {QStringLiteral("BtwnFee"), 15},
                       {QStringLiteral("ExcdFee"), 20},
                       {QStringLiteral("IsUseCVS"), true},
                       {QStringLiteral("CVSName"), QStringLiteral("超商代收")},
                       {QStringLiteral("CVSItem1"), QStringLiteral("A01")},
                       {QStringLiteral("CVSItem2"), QStringLiteral("A02")},
                       {QStringLiteral("CVSSmallamt"), 5000},
                       {QStringLiteral("CVSBtwnAmt"), 20000},
                       {QStringLiteral("CVSMaxAmt"), 0},
                       {QStringLiteral("CVSSmallUserFee"), 15},
                       {QStringLiteral("CVSBtwnUserFee"), 20},
                       {QStringLiteral("CVSExcdUserFee"), 0},
                       {QStringLiteral("CVSSmallGiroFee"), 8},
                       {QStringLiteral("CVSBtwnGiroFee"), 10},
                       {QStringLiteral("CVSExcdGiroFee"), 0}});
    test::seed_group(1, QStringLiteral("註冊費"));
    test::seed_group(2, QStringLiteral("午餐費"));
    test::seed_item(1, QStringLiteral("學費"));
    test::seed_item(2, QStringLiteral("雜費"));
    test::seed_item(3, QStringLiteral("家長會費"));
    test::seed_item(4, QStringLiteral("減免"));
    test::seed_item(5, QStringLiteral("午餐"));
    // Arguments are group, item, grade and amount, then optionally a class. Without a class the
    // amount holds for the whole grade.
    test::seed_amount(1, 1, 1, 3000);
    test::seed_amount(1, 2, 1, 1500);
    test::seed_amount(1, 3, 1, 100);
    test::seed_amount(1, 1, 1, 2500, 2);  // class 1-2 has its own tuition only
    test::seed_amount(1, 4, 2, -200);     // grade 2 owes a deduction only
    test::seed_amount(2, 5, 1, 900);
    // The students cover one case each: 00001 and 00003 pay by transfer, 00002 and 00004 have giro
    // set and pay at the counter, 00005 is deleted and must get nothing, and 00006 is in the grade
    // that has only the deduction.
    test::seed_student({.id = QStringLiteral("00001"), .grade = 1, .cls = 1, .seat = 1});
    test::seed_student({.id = QStringLiteral("00002"), .grade = 1, .cls = 1, .seat = 2, .giro = true});
    test::seed_student({.id = QStringLiteral("00003"), .grade = 1, .cls = 2, .seat = 1});
    test::seed_student({.id = QStringLiteral("00004"), .grade = 1, .cls = 2, .seat = 2, .giro = true});
    test::seed_student({.id = QStringLiteral("00005"), .grade = 1, .cls = 1, .seat = 3, .deleted = true});
    test::seed_student({.id = QStringLiteral("00006"), .grade = 2, .cls = 1, .seat = 1});
    test::seed_status(1, QStringLiteral("低收入戶"));
    test::seed_status(2, QStringLiteral("原住民"));
    // Status 1 takes off the whole of item 1, and status 2 leaves 70 % of item 2. The two rows
    // after these give status 1 to 00001 and status 2 to 00002, so each rule touches one student.
    test::seed_row(
        QStringLiteral("KIV5_StsItem"),
        {{QStringLiteral("StsID"), 1}, {QStringLiteral("ItemID"), 1}, {QStringLiteral("allsub"), QStringLiteral("V")}});
    test::seed_row(QStringLiteral("KIV5_StsItem"),
                   {{QStringLiteral("StsID"), 2}, {QStringLiteral("ItemID"), 2}, {QStringLiteral("reviserate"), 70}});
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("00001")}, {QStringLiteral("StsID"), 1}});
    test::seed_row(QStringLiteral("KIV14_StuStas"),
                   {{QStringLiteral("StdID"), QStringLiteral("00002")}, {QStringLiteral("StsID"), 2}});

    window = std::make_unique<p2200::KIV2200F1>();
    window->show();
    QApplication::processEvents();

    // Today's collection of tuition: 00001 waived tuition, 00002 pays 70 % of the fees at the counter.
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    // Transfer: 00001 owes 0 + 1500 + 100 = 1600 and 00003 owes 2500, plus a fee of 10 each, makes
    // 4,120. Counter: 00002 owes 3000 + 1050 + 100 = 4150 and 00004 owes 2500, plus a fee of 15
    // each, makes 6,680. 00006 is in neither count.
    const QString summary = QStringLiteral(
        "轉 帳 總 數       2 筆\r\r轉 帳 總 金 額  4,120 元\r\r臨 櫃 總 數       2 筆\r\r臨 櫃 總 金 額  6,680 元");
    EXPECT_EQ(press("cmd_confirm"), (QStringList{summary, kAdded}));
    // Again, replacing it.
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("cmd_confirm"),
              (QStringList{QStringLiteral("此 筆 資 料 已 存 在,\r\r是 否 要 覆 蓋 之 前 所 有 的 資 料"), summary, kAdded}));

    // Lunch generated by mistake, then deleted on the delete tab.
    pick("CBO_GrpID", QStringLiteral("午餐費"));
    EXPECT_EQ(press("cmd_confirm").last(), kAdded);
    // Five rows for five students who are not deleted: 00006 gets a payment row although lunch has
    // no amount for grade 2.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE GrpID = 2")), 5);
    show_tab(1);
    pick("CBO_TranDay", QStringLiteral("115/09/01"));
    pick("CBO_GrpID2", QStringLiteral("午餐費"));
    EXPECT_EQ(press_alt_s(), QStringList{QStringLiteral("刪 除 成 功")});

    // Tuition applied to a later date.
    const QStringList old_collection = rows(
        QStringLiteral("SELECT * FROM KIV8_Payment WHERE TranDay = ? UNION ALL SELECT *, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                       "0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM KIV9_PayItem WHERE TranDay = ? ORDER BY 1, 2, 3, 4"),
        {kToday, kToday});
    show_tab(2);
    pick("CBO_GrpID3", QStringLiteral("1:註冊費"));
    pick("CBO_TranDay3", QStringLiteral("115/09/01"));
    // The list above names the collection to copy from, the calendar the day to copy to.
    f<QCalendarWidget>("CC_TranDay3")->setSelectedDate(kLater);
    // The amounts come out as before, so the summary is the same. No overwrite question is
    // expected, since the later day has no collection yet.
    EXPECT_EQ(press("cmd_confirm3"), (QStringList{summary, kAdded}));

    // Every collection holds together.
    for (const QDate& day : {kToday, kLater}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // PreWay is 1 for transfer, 2 for the counter and 3 where nothing is left to pay. 00006
        // has only -200 and gets 3; 00005 is missing because it is deleted.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT StdID, PreWay FROM KIV8_Payment WHERE TranDay = ? AND GrpID = 1 ORDER BY StdID"), {day}),
            (QStringList{"00001,1", "00002,2", "00003,1", "00004,2", "00006,3"}));
        // Counts payments whose amount is not the sum of their items. The coalesce matters for
        // 00006: without items the sum is NULL, and a comparison with NULL would never count the
        // row, whatever its PayAmt.
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM KIV8_Payment p WHERE TranDay = ? AND PayAmt <> (SELECT "
                                        "coalesce(sum(ItemAmt), 0) FROM KIV9_PayItem i WHERE i.StdID = p.StdID AND "
                                        "i.TranDay = p.TranDay AND i.GrpID = p.GrpID)"),
                         {day}),
                  0);
        // A payment with nothing to pay has no item rows, so the -200 of 00006 must not be stored.
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM KIV8_Payment p JOIN KIV9_PayItem i ON i.StdID = p.StdID AND "
                                        "i.TranDay = p.TranDay AND i.GrpID = p.GrpID WHERE p.TranDay = ? AND p.PreWay = '3'"),
                         {day}),
                  0);
        // The snapshot is the school row's fee table.
        EXPECT_EQ(rows(QStringLiteral("SELECT a.TranFee = s.TranFee AND a.SndAmt = s.SndAmt AND a.TrdAmt = s.TrdAmt AND "
                                      "a.SmallFee = s.SmallFee AND a.BtwnFee = s.BtwnFee AND a.ExcdFee = s.ExcdFee AND "
                                      "a.NetATMTrdAmt = s.NetATMTrdAmt AND a.IsUseCVS = s.IsUseCVS AND a.CVSName = s.CVSName AND "
                                      "a.CVSItem2 = s.CVSItem2 AND a.CVSBtwnAmt = s.CVSBtwnAmt AND a.CVSSmallGiroFee = "
                                      "s.CVSSmallGiroFee FROM KIV10_Agency a, KIV2_School s WHERE a.TranDay = ? AND a.GrpID = 1"),
                       {day}),
                  QStringList{"1"});
    }
    // The waived tuition of 00001 stays as a row with 0 and is not dropped. Class 1-2 gets its own
    // 2500 and none of the grade's 1500 and 100: amounts for a class replace the grade's whole
    // set, not just the same item.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT StdID, ItemID, ItemAmt FROM KIV9_PayItem WHERE TranDay = ? AND GrpID = 1 ORDER BY 1, 2"),
             {kToday}),
        (QStringList{"00001,1,0", "00001,2,1500", "00001,3,100", "00002,1,3000", "00002,2,1050", "00002,3,100", "00003,1,2500",
                     "00004,1,2500"}));
    // 00004 owes 2500. That lies between SndAmt 1000 and TrdAmt 10000, so Fee is BtwnFee 15; it is
    // below CVSSmallamt 5000, so CVSFee is CVSSmallUserFee 15 and the item is CVSItem1, A01.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Fee, CanUseCVS, CVSFee, CVSItem FROM KIV8_Payment WHERE StdID = '00004' AND TranDay = ?"),
             {kToday}),
        QStringList{"15,1,15,A01"});
    // No date or group in the condition, so this covers both days and the lunch run as well.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE StdID = '00005'")), 0);
    // Deleting the lunch collection has to clear its agency row, its payments and its items; a row
    // left in one of the three would be an orphan.
    for (const char* table : {"KIV10_Agency", "KIV8_Payment", "KIV9_PayItem"})
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM %1 WHERE GrpID = 2").arg(QLatin1String(table))), 0) << table;
    // Applying to a later date must only read its source: today's rows are the same as before it.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT * FROM KIV8_Payment WHERE TranDay = ? UNION ALL SELECT *, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                            "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM KIV9_PayItem WHERE TranDay = ? ORDER BY 1, 2, 3, 4"),
             {kToday, kToday}),
        old_collection);
}

}  // namespace
