/*
 * Drives the store settings window through real key presses and clicks, then compares the boxes it
 * showed, its fields and the stored KIV2_School row. A test usually seeds the row, opens the
 * window, edits fields and confirms with Alt+S. Message boxes and started programs are recorded by
 * scripted doubles, so a test must clear the shown texts before the step it wants to observe.
 * Later tests change the row behind the open window or make a read fail, to fix what a save may
 * overwrite.
 */
#include "Kiv1410F1.h"

#include "app/ending.h"
#include "app/session.h"
#include "db/database.h"
#include "support/held_file.h"
#include "support/open_fault.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace kiv;
using dialogs::Answer;
using p1410::Kiv1410F1;

namespace {

// Compared as a whole, blanks included. One table below also uses this text to tell whether a case
// should have been stored.
const QString kSaved = QStringLiteral("修 改 成 功");
const QString kWrong = QStringLiteral("設 定 錯 誤 , 請 參 考 相 關 文 件 設 定");

using test::type_keys;

class Stores : public test::ProgramTest<Kiv1410F1> {
public:
    Stores() {
        // The allowed combinations of this office: three tiers, and one tier with a payer fee.
        db::Connection c;
        // Rows already in the table would widen what the window accepts, so the table is emptied
        // before the two known rows go in.
        test::exec(c, QStringLiteral("DELETE FROM KIV12_CVS"));
        const QString insert = QStringLiteral(
            "INSERT INTO KIV12_CVS (CVSItem1, CVSItem2, CVSItem3, CVSSmallamt, CVSBtwnAmt, CVSSmallUserFee, CVSBtwnUserFee, "
            "CVSExcdUserFee, CVSSmallGiroFee, CVSBtwnGiroFee, CVSExcdGiroFee) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        test::exec(c, insert,
                   {QStringLiteral("6PA"), QStringLiteral("6PB"), QStringLiteral("6PC"), 20001, 40000, 0, 0, 0, 10, 10, 10});
        // The bounds 1 and 2 differ from the window's initial 20001 and 40000. This row therefore
        // fits while its first tier stands alone and fails as soon as its second tier is used.
        test::exec(c, insert,
                   {QStringLiteral("7QA"), QStringLiteral("ZZZ"), QString(), 1, 2, 15, 99, QVariant(), 10, 99, QVariant()});
    }

    // Adds a school that may use stores, since its unit code is not 0000. set_sql is the part
    // after SET; it has no WHERE, so it reaches every row of the table. Tests that seed in a loop
    // delete the old row first.
    void seed(const QString& set_sql = QString(), const QVariantList& params = {}) {
        sql(QStringLiteral("INSERT INTO KIV2_School (SchName, unitno) VALUES ('測試國小', '1234')"));
        if (!set_sql.isEmpty()) sql(QStringLiteral("UPDATE KIV2_School SET ") + set_sql, params);
    }

    // Hides the base method in order to activate the window and let pending events run; the tests
    // rely on keyboard focus, which needs an active window. The returned pointer still belongs to
    // w_.
    Kiv1410F1* open() {
        ProgramTest::open()->activateWindow();
        QApplication::processEvents();
        return w_.get();
    }

    QLineEdit* f(const char* name) { return test::find<QLineEdit>(w_.get(), QLatin1String(name)); }
    QRadioButton* option(const char* name) { return test::find<QRadioButton>(w_.get(), QLatin1String(name)); }

    // Replaces the text as a user would, so key filters and clean-ups run. The old text goes with
    // Delete because the fee boxes ignore Backspace. An empty text just clears the box, and the
    // focus stays there.
    void set(const char* name, const QString& text) {
        QLineEdit* e = f(name);
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        type_keys(e, text);
    }

    // Forgets earlier boxes first, so texts() afterwards holds what this confirm showed. Alt+S
    // goes to the focused widget, or to the window itself when nothing has the focus.
    void confirm() {
        dialogs::script::clear_shown();
        test::key(QApplication::focusWidget() ? QApplication::focusWidget() : w_.get(), Qt::Key_S, Qt::AltModifier);
    }

    // Reads through a connection of its own, so it sees what is stored rather than what the window
    // holds. Without a row the map is empty, and toInt() on a missing value gives 0.
    QVariantMap row() {
        db::Connection c;
        const auto rows = test::select(c, QStringLiteral("SELECT * FROM KIV2_School"));
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }
};

TEST_F(Stores, SchoolsWithoutARowOrAnAtmUnitCodeAreSentBack) {
    open();
    EXPECT_EQ(
        dialogs::script::texts(),
        QStringList{QStringLiteral("                        查 無 資 料 \r\r 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料")});
    // Being sent back shows up as a started program. The count runs on through the test and
    // clear_shown leaves it alone, so the second refusal below makes it 2.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);

    seed(QStringLiteral("unitno = '0000', IsUseCVS = 1, CVSItem1 = '6PA'"));
    dialogs::script::clear_shown();
    open();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral(" 單 位 代 號(ATM) 為 0000 者\r\r 無 法 委 託 超 商 ")});
    EXPECT_EQ(dialogs::process_script::started().size(), 2);
    // The row holds 6PA, but a refused school does not get its settings put into the boxes.
    EXPECT_EQ(f("txtCVSItem1")->text(), QString());
}

// A school row that cannot be read is told once as such, not as a missing row, and
// the form goes back without its initial texts to confirm over the row.
TEST_F(Stores, ASchoolRowThatCannotBeReadIsToldAsSuch) {
    seed(QStringLiteral("IsUseCVS = 1, CVSItem1 = '6PA'"));
    {
        // The file is held just while the window opens; the hold ends with this block, before the
        // results are looked at.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
    }
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_TRUE(dialogs::script::texts()[0].contains(QStringLiteral("使用中"))) << dialogs::script::texts()[0].toStdString();
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

TEST_F(Stores, ANewRowOpensSwitchedOffWithTheInitialTexts) {
    seed();
    open();
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_TRUE(option("IsUseCVSN")->isChecked());
    EXPECT_FALSE(test::find<QGroupBox>(w_.get(), QStringLiteral("Frame1"))->isEnabled());
    EXPECT_EQ(f("txtCVSName")->text(), QStringLiteral("全家"));
    // The boxes ending in 2 show where a neighbouring range starts or ends: with 40000 as the
    // upper end of the second tier, the third starts at 40001 and runs to 60000.
    const std::pair<const char*, const char*> initial[] = {
        {"txtCVSSmallamt", "20001"}, {"txtCVSSmallamt2", "20001"}, {"txtCVSBtwnAmt", "40000"},
        {"txtCVSBtwnAmt2", "40001"}, {"Text1", "60000"},           {"txtCVSSmallUserFee", "0"},
        {"txtCVSExcdUserFee", "0"},  {"txtCVSSmallGiroFee", "10"}, {"txtCVSExcdGiroFee", "10"}};
    for (const auto& [name, text] : initial) EXPECT_EQ(f(name)->text(), QLatin1String(text)) << name;
    // The account fee is filled in although its box is hidden, and it still takes part in the
    // match with the reference table.
    EXPECT_TRUE(f("txtCVSSmallGiroFee")->isHidden());
    EXPECT_FALSE(f("txtCVSBtwnAmt")->isEnabled());
    // Filling the boxes while opening must not count as a change, or leaving an untouched window
    // would ask about it.
    EXPECT_FALSE(w_->modified());

    option("IsUseCVSY")->click();
    EXPECT_TRUE(test::find<QGroupBox>(w_.get(), QStringLiteral("Frame1"))->isEnabled());
    EXPECT_TRUE(w_->modified());
}

TEST_F(Stores, SwitchingOnNeedsTheTierCodesInOrder) {
    seed();
    open();
    option("IsUseCVSY")->click();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("必 須 設 定 代 收 項 目 代 號")});
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSItem1"));
    // A third code without a second cannot stand: the clean-up removes it at once.
    set("txtCVSItem1", QStringLiteral("6PA"));
    set("txtCVSItem3", QStringLiteral("6PC"));
    EXPECT_EQ(f("txtCVSItem3")->text(), QString());
    // Neither the refused confirm nor the typing after it has reached the row.
    EXPECT_EQ(row().value(QStringLiteral("IsUseCVS")).toInt(), 0);
}

// One set of typed values and the text expected for it. The arrays run by tier; an empty code
// means the tier is not used, and its payer fee is then skipped.
struct Combination {
    const char* name;
    const char* items[3];
    const char* payer[3];
    QString message;
};

TEST_F(Stores, OnlyCombinationsOfTheReferenceTableAreAccepted) {
    // In the last case 7QA and ZZZ with fees 15 and 99 agree with the second reference row, but
    // the window's 20001 and 40000 are not its 1 and 2. The third case passes with the same row
    // because a single tier does not bring the bounds into the match.
    const std::vector<Combination> cases = {
        {"three tiers as listed", {"6PA", "6PB", "6PC"}, {"0", "0", "0"}, kSaved},
        {"first two tiers of the listed row", {"6PA", "6PB", ""}, {"0", "0", "0"}, kSaved},
        {"first tier alone, other columns not compared", {"7QA", "", ""}, {"15", "0", "0"}, kSaved},
        {"payer fee the row does not hold", {"6PA", "", ""}, {"5", "0", "0"}, kWrong},
        {"codes of two rows mixed", {"7QA", "6PB", ""}, {"15", "0", "0"}, kWrong},
        {"unknown code", {"9ZZ", "", ""}, {"0", "0", "0"}, kWrong},
        {"second tier with its fee but other bounds", {"7QA", "ZZZ", ""}, {"15", "99", "0"}, kWrong},
    };
    for (const Combination& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row and a new window for each case, so the values of a saved case cannot help the
        // next one.
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        seed();
        open();
        option("IsUseCVSY")->click();
        const char* items[3] = {"txtCVSItem1", "txtCVSItem2", "txtCVSItem3"};
        const char* fees[3] = {"txtCVSSmallUserFee", "txtCVSBtwnUserFee", "txtCVSExcdUserFee"};
        // Tiers are filled from the first upwards, because a third code typed before the second
        // would be removed at once.
        for (int i = 0; i < 3; ++i) {
            if (*c.items[i]) set(items[i], QLatin1String(c.items[i]));
            if (*c.items[i]) set(fees[i], QLatin1String(c.payer[i]));
        }
        confirm();
        EXPECT_EQ(dialogs::script::texts(), QStringList{c.message});
        EXPECT_EQ(row().value(QStringLiteral("IsUseCVS")).toInt(), c.message == kSaved ? 1 : 0);
        // A successful save clears the changed state; a refused one leaves it, so the window still
        // knows there is something to lose.
        EXPECT_EQ(w_->modified(), c.message != kSaved);
    }
}

TEST_F(Stores, SavedTiersWriteEmptyCodesAndNullsForTiersNotInUse) {
    // The row starts with leftovers in tiers that will not be used, such as 5 in CVSBtwnAmt. NULL
    // after the save therefore proves that they were cleared, not just never filled.
    seed(QStringLiteral("CVSBtwnAmt = 5, CVSBtwnUserFee = 3, CVSExcdGiroFee = 10, CVSMaxAmt = 60000"));
    open();
    option("IsUseCVSY")->click();
    set("txtCVSItem1", QStringLiteral("7QA"));
    set("txtCVSSmallUserFee", QStringLiteral("15"));
    set("txtCVSItem2", QString());
    set("txtCVSName", QStringLiteral(" 統一超商 "));
    confirm();
    ASSERT_EQ(dialogs::script::texts(), QStringList{kSaved});
    QVariantMap r = row();
    EXPECT_EQ(r.value(QStringLiteral("IsUseCVS")).toInt(), 1);
    // The name was typed with a blank at both ends and is stored trimmed.
    EXPECT_EQ(r.value(QStringLiteral("CVSName")).toString(), QStringLiteral("統一超商"));
    EXPECT_EQ(r.value(QStringLiteral("CVSItem1")).toString(), QStringLiteral("7QA"));
    EXPECT_EQ(r.value(QStringLiteral("CVSSmallUserFee")).toInt(), 15);
    EXPECT_EQ(r.value(QStringLiteral("CVSSmallGiroFee")).toInt(), 10);
    EXPECT_EQ(r.value(QStringLiteral("CVSSmallamt")).toInt(), 20001);
    EXPECT_EQ(r.value(QStringLiteral("CVSItem2")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("CVSItem3")).toString(), QString());
    for (const char* column : {"CVSBtwnAmt", "CVSBtwnUserFee", "CVSBtwnGiroFee", "CVSExcdUserFee", "CVSExcdGiroFee", "CVSMaxAmt"})
        EXPECT_TRUE(r.value(QLatin1String(column)).isNull()) << column;

    // All three tiers: the upper end of the third is stored.
    set("txtCVSItem1", QStringLiteral("6PA"));
    set("txtCVSSmallUserFee", QStringLiteral("0"));
    set("txtCVSItem2", QStringLiteral("6PB"));
    set("txtCVSItem3", QStringLiteral("6PC"));
    confirm();
    ASSERT_EQ(dialogs::script::texts(), QStringList{kSaved});
    // The same window saves a second time over its own first save, so it must now compare with
    // what that save stored. The columns that were NULL a moment ago are filled again with the
    // third tier.
    r = row();
    EXPECT_EQ(r.value(QStringLiteral("CVSMaxAmt")).toInt(), 60000);
    EXPECT_EQ(r.value(QStringLiteral("CVSBtwnAmt")).toInt(), 40000);
    EXPECT_EQ(r.value(QStringLiteral("CVSExcdGiroFee")).toInt(), 10);
    EXPECT_EQ(r.value(QStringLiteral("CVSItem3")).toString(), QStringLiteral("6PC"));
}

TEST_F(Stores, LoadedCodesAreUpperCasedAndNullBoundsShownAsTheDefaults) {
    // The bounds are left NULL and the codes are in lower case, so what the window shows differs
    // from the row before anyone types.
    seed(
        QStringLiteral("IsUseCVS = 1, CVSItem1 = '6pa', CVSItem2 = '6pb', CVSSmallUserFee = 0, CVSBtwnUserFee = 0, "
                       "CVSSmallGiroFee = 10, CVSBtwnGiroFee = 10"));
    open();
    EXPECT_TRUE(option("IsUseCVSY")->isChecked());
    EXPECT_EQ(f("txtCVSItem1")->text(), QStringLiteral("6PA"));
    EXPECT_EQ(f("txtCVSItem2")->text(), QStringLiteral("6PB"));
    EXPECT_EQ(f("txtCVSSmallamt")->text(), QStringLiteral("20001"));
    EXPECT_EQ(f("txtCVSBtwnAmt")->text(), QStringLiteral("40000"));
    // Turning 6pa into 6PA and a NULL bound into 20001 happens while loading and does not count as
    // the clerk's change.
    EXPECT_FALSE(w_->modified());
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    EXPECT_EQ(row().value(QStringLiteral("CVSItem1")).toString(), QStringLiteral("6PA"));
    // The confirm still stores the shown values: the NULL bounds become 20001 and 40000 without an
    // edit.
    EXPECT_EQ(row().value(QStringLiteral("CVSSmallamt")).toInt(), 20001);
    EXPECT_EQ(row().value(QStringLiteral("CVSBtwnAmt")).toInt(), 40000);
}

TEST_F(Stores, BoundsBelowEachOtherBlockTheSaveUntilTheSecondTierGoes) {
    // The upper bound 20000 lies below the lower one, 30000, and matters as long as the second
    // code is there.
    seed(
        QStringLiteral("IsUseCVS = 1, CVSItem1 = '6PA', CVSItem2 = '6PB', CVSSmallamt = 30000, CVSBtwnAmt = 20000, "
                       "CVSSmallUserFee = 0, CVSSmallGiroFee = 10"));
    open();
    const QString bounds = QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{bounds});
    option("IsUseCVSN")->click();  // switched off, the bounds are still checked
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{bounds});
    // Switched on again before the code is edited, since Frame1 is disabled while stores are off.
    option("IsUseCVSY")->click();
    set("txtCVSItem2", QString());
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    // With one tier left the upper bound is out of use, so the wrong 20000 is not compared any
    // more and NULL replaces it.
    EXPECT_TRUE(row().value(QStringLiteral("CVSBtwnAmt")).isNull());
}

TEST_F(Stores, EmptyingTheFirstCodeClearsTheOtherTiersButNotTheAccountFees) {
    // The six fees all differ, so a value that lands in the wrong box or is wrongly reset can be
    // told apart.
    seed(
        QStringLiteral("IsUseCVS = 1, CVSItem1 = '6PA', CVSItem2 = '6PB', CVSItem3 = '6PC', CVSSmallUserFee = 1, "
                       "CVSBtwnUserFee = 2, CVSExcdUserFee = 3, CVSSmallGiroFee = 7, CVSBtwnGiroFee = 8, CVSExcdGiroFee = 9"));
    open();
    // Confirms that the fee was loaded as 3; otherwise the "0" expected after the clearing would
    // prove nothing.
    EXPECT_EQ(f("txtCVSExcdUserFee")->text(), QStringLiteral("3"));
    set("txtCVSItem1", QString());
    for (const char* item : {"txtCVSItem2", "txtCVSItem3"}) EXPECT_EQ(f(item)->text(), QString()) << item;
    for (const char* fee : {"txtCVSSmallUserFee", "txtCVSBtwnUserFee", "txtCVSExcdUserFee"})
        EXPECT_EQ(f(fee)->text(), QStringLiteral("0")) << fee;
    EXPECT_EQ(f("txtCVSSmallGiroFee")->text(), QStringLiteral("7"));
    EXPECT_EQ(f("txtCVSExcdGiroFee")->text(), QStringLiteral("9"));
}

TEST_F(Stores, SwitchingOffSavesWithoutTheReferenceTableAndKeepsTheCodes) {
    // ABC is in neither reference row. Confirming is refused while stores are on and goes through
    // once they are off, with the code and the fee 4 left in place.
    seed(QStringLiteral("IsUseCVS = 1, CVSItem1 = 'ABC', CVSSmallUserFee = 4, CVSSmallGiroFee = 10"));
    open();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kWrong});
    option("IsUseCVSN")->click();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    EXPECT_EQ(row().value(QStringLiteral("IsUseCVS")).toInt(), 0);
    EXPECT_EQ(row().value(QStringLiteral("CVSItem1")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(row().value(QStringLiteral("CVSSmallUserFee")).toInt(), 4);
}

TEST_F(Stores, AFeeWithoutANumberIsNeverWrittenIntoTheRow) {
    seed(QStringLiteral("CVSItem1 = 'ABC', CVSSmallUserFee = 4"));
    open();
    option("IsUseCVSY")->click();
    set("txtCVSSmallUserFee", QString());
    // Switching off takes the reference table out of the check, so the blank fee meets the test
    // for a number instead of the message about a wrong setting.
    option("IsUseCVSN")->click();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("錯誤:資料類型不符合")});
    // The old 4 must survive: the refusal comes before anything is written.
    EXPECT_EQ(row().value(QStringLiteral("CVSSmallUserFee")).toInt(), 4);
}

TEST_F(Stores, KeysOfTheStoreFields) {
    seed();
    open();
    option("IsUseCVSY")->click();
    // Fees: digits only; Backspace does nothing, Delete deletes.
    set("txtCVSSmallUserFee", QStringLiteral("1a.%2"));
    // The letter, the point and the percent sign are dropped, leaving the two digits.
    EXPECT_EQ(f("txtCVSSmallUserFee")->text(), QStringLiteral("12"));
    test::key(f("txtCVSSmallUserFee"), Qt::Key_Backspace);
    EXPECT_EQ(f("txtCVSSmallUserFee")->text(), QStringLiteral("12"));
    // Delete removes the character after the cursor, so the cursor goes to the start: 12 becomes
    // 2.
    f("txtCVSSmallUserFee")->setCursorPosition(0);
    test::key(f("txtCVSSmallUserFee"), Qt::Key_Delete);
    EXPECT_EQ(f("txtCVSSmallUserFee")->text(), QStringLiteral("2"));
    // A real keyboard's Delete carries the DEL character: still a key, not a typed one.
    set("txtCVSSmallUserFee", QStringLiteral("12"));
    f("txtCVSSmallUserFee")->setCursorPosition(0);
    // Sent with its text spelled out, because a filter that looks at the typed character alone
    // would take DEL for a forbidden one and swallow the key.
    QTest::sendKeyEvent(QTest::Click, f("txtCVSSmallUserFee"), Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    EXPECT_EQ(f("txtCVSSmallUserFee")->text(), QStringLiteral("2"));
    // Item codes take letters, as the reference codes have them, and show them as capitals.
    set("txtCVSItem1", QStringLiteral("6pa-"));
    EXPECT_EQ(f("txtCVSItem1")->text(), QStringLiteral("6PA"));
    // The store name takes any text up to 30 bytes.
    set("txtCVSName", QStringLiteral("abc"));
    EXPECT_EQ(f("txtCVSName")->text(), QStringLiteral("abc"));
    // Enter moves on in the window's order.
    test::focus(f("txtCVSItem1"));
    test::key(f("txtCVSItem1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSSmallUserFee"));
    // Down moves on to the next field just as Enter does.
    test::key(f("txtCVSSmallUserFee"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSItem2"));
    // Tab moves on from the filtered fields too.
    test::key(f("txtCVSItem2"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSBtwnUserFee"));
    test::key(f("txtCVSBtwnUserFee"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSItem3"));
    // From the exit button Tab reaches the chosen option only, then the store name.
    test::focus(test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_exit")));
    test::key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), option("IsUseCVSY"));
    test::key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f("txtCVSName"));
}

// Another window changes the settings between the load and the save: a field
// the clerk changed too refuses the save and is named; another window's stop of
// the store collection is kept; settings confirmed as stored write nothing.
TEST_F(Stores, ASaveWritesOnlyTheClerksChangesOverWhatTheWindowRead) {
    // The names of the fields in conflict follow the line break, so a case adds the name it
    // expects.
    const QString refused = QStringLiteral("資料在讀取後已被其他程式異動,本次未存檔,請重新開啟後再修改:\n");
    // Where the clerk left a field alone, the other window's value stays, even if this window
    // still shows the old one: IsUseCVS remains 0 although the option here is on. Just a field
    // changed on both sides refuses the save.
    const struct {
        const char* name;
        const char* meanwhile;
        const char* field;  // the field the clerk types into, or none
        const char* typed;
        QStringList shown;
        const char* use;  // IsUseCVS after
        const char* store_name;
    } cases[] = {
        {"another window stops the store collection",
         "UPDATE KIV2_School SET IsUseCVS = 0",
         "txtCVSName",
         "統一",
         {kSaved},
         "0",
         "統一"},
        {"the same, the clerk changing nothing", "UPDATE KIV2_School SET IsUseCVS = 0", nullptr, nullptr, {kSaved}, "0", "全家"},
        {"the same field",
         "UPDATE KIV2_School SET CVSName = '萊爾富'",
         "txtCVSName",
         "統一",
         {refused + QStringLiteral("代收超商名稱")},
         "1",
         "萊爾富"},
        {"a fee of the same tier", "UPDATE KIV2_School SET CVSSmallGiroFee = 12", "txtCVSName", "統一", {kSaved}, "1", "統一"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        seed(QStringLiteral(
            "IsUseCVS = 1, CVSName = '全家', CVSItem1 = '6PA', CVSItem2 = '6PB', CVSItem3 = '6PC', CVSSmallamt = 20001, "
            "CVSBtwnAmt = 40000, CVSMaxAmt = 60000, CVSSmallUserFee = 0, CVSBtwnUserFee = 0, CVSExcdUserFee = 0, "
            "CVSSmallGiroFee = 10, CVSBtwnGiroFee = 10, CVSExcdGiroFee = 10"));
        open();
        // Runs after the window has read the row, so the window's copy is already out of date when
        // it confirms.
        sql(QString::fromUtf8(k.meanwhile));
        if (k.field) set(k.field, QString::fromUtf8(k.typed));
        confirm();
        EXPECT_EQ(dialogs::script::texts(), k.shown);
        const QVariantMap r = row();
        EXPECT_EQ(db::text(r.value(QStringLiteral("IsUseCVS"))), QString::fromUtf8(k.use));
        EXPECT_EQ(db::text(r.value(QStringLiteral("CVSName"))), QString::fromUtf8(k.store_name));
    }
    EXPECT_EQ(db::number(row().value(QStringLiteral("CVSSmallGiroFee"))), 12);  // the last case: not shown, kept
}

// The save kept another window's stop of the store collection, and the boxes that
// would show it cannot be read: the save is told, then the failed read, and nothing
// more is saved from boxes that may not show what is stored.
TEST_F(Stores, AFailedReadOfWhatASaveStoredIsToldAndStopsTheNextSave) {
    seed(
        QStringLiteral("IsUseCVS = 1, CVSName = '全家', CVSItem1 = '6PA', CVSItem2 = '6PB', CVSItem3 = '6PC', "
                       "CVSSmallamt = 20001, CVSBtwnAmt = 40000, CVSMaxAmt = 60000, CVSSmallUserFee = 0, CVSBtwnUserFee = 0, "
                       "CVSExcdUserFee = 0, CVSSmallGiroFee = 10, CVSBtwnGiroFee = 10, CVSExcdGiroFee = 10"));
    // Stays alive to the end of the test, so the fault can still strike when the window reads
    // again after the save.
    test::OpenFault fault;
    open();
    sql(QStringLiteral("UPDATE KIV2_School SET IsUseCVS = 0"));
    // The trigger is added after the update above, so that update does not set it off. The
    // window's own save does: its write goes through, and the fault hits the file being opened
    // afterwards to read the row again.
    sql(QStringLiteral("CREATE TRIGGER taken AFTER UPDATE ON KIV2_School BEGIN SELECT arm_open_fault(); END"));
    set("txtCVSName", QStringLiteral("統一"));
    confirm();
    const QStringList shown = dialogs::script::texts();
    // Both entries are read by position below, so a wrong count ends the test here and prints what
    // was shown.
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.at(0), kSaved);
    EXPECT_EQ(shown.at(1), QStringLiteral("錯誤:資料庫檔案無法開啟(14)"));
    EXPECT_FALSE(w_->Cmd_confirm->isEnabled());
    // Alt+S is tried as well, because a disabled button alone would not prove that the shortcut is
    // shut off too.
    confirm();
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(Stores, ConfirmWithoutChangeSavesAndLeavingAsksOnlyAfterAChange) {
    seed();
    open();
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    // Still the one box from the save: leaving after it asks nothing, and the program the window
    // returns to is started.
    EXPECT_TRUE(dialogs::script::texts().size() == 1);
    EXPECT_EQ(dialogs::process_script::started().size(), 1);

    open();
    option("IsUseCVSY")->click();
    dialogs::script::clear_shown();
    // The answer has to be queued before the click, as the question appears while the click is
    // handled.
    dialogs::script::queue(Answer::No);
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?")});
    // No keeps the window open, so the count stays at the 1 from the first exit.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

}  // namespace
