/*
 * Drives the fee window by keyboard and checks what comes of it in the scripted dialogs, the
 * KIV2_School row and the list of started programs. A test seeds the row first and opens the
 * window afterwards, because the fees are read on opening. It then types with set(), saves with
 * confirm() and reads the stored result back with row(). Dialogs are answered and recorded by the
 * script, so no test waits for a user.
 */
#include "KIV1400F1.h"

#include "app/ending.h"
#include "app/session.h"
#include "db/database.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace kiv;
using dialogs::Answer;
using p1400::KIV1400F1;

namespace {

const QString kNoSchool = QStringLiteral("                        查 無 資 料 \r\r 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料");
const QString kCounterFees =
    QStringLiteral("超 過 手 續 費 必 須 大 於 或 等 於 區 間 手 續 費,\r\r區 間 手 續 費 必 須 大 於 或 等 於 未 滿 手 續 費");
const QString kCounterBounds = QStringLiteral("區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
const QString kAtmFees = QStringLiteral(
    "郵 局 代 收 款 超 過 手 續 費 必 須 大 於 或 等 於 區 間 手 續 費,\r\r區 間 手 續 費 必 須 大 於 或 等 於 未 滿 手 續 費");
const QString kAtmBounds = QStringLiteral("郵 局 代 收 款 區 間 上 限 金 額 必 須 大 於 或 等 於 區 間 下 限 金 額");
const QString kSaved = QStringLiteral("修 改 成 功");

// The order matters: the expected numbers in EnteredTiersAreSavedAndTheHiddenAtmValuesKept are
// matched to these columns by index. The older tiers, such as NetSndAmt, are left out because a
// save must not touch them.
const QStringList kFeeColumns = {
    QStringLiteral("TranFee"),       QStringLiteral("SndAmt"),       QStringLiteral("TrdAmt"),
    QStringLiteral("SmallFee"),      QStringLiteral("BtwnFee"),      QStringLiteral("ExcdFee"),
    QStringLiteral("NetATMsndamt"),  QStringLiteral("NetATMTrdAmt"), QStringLiteral("NetATMsmallFee"),
    QStringLiteral("NetATMBtwnFee"), QStringLiteral("NetATMexcdFee")};

// Only KIV1400F1 is taken from p1400 here, so this name does not clash with the fee struct that
// the core test uses.
class Fees : public test::ProgramTest<KIV1400F1> {
public:
    // A school row with the fee columns given (others Null).
    void seed(const QVariantMap& values = {}) {
        // Every call adds a row, and the updates below have no WHERE, so a test that seeds in a
        // loop has to delete the old row first. Column names are joined into the statement because
        // a placeholder can stand only for a value.
        sql(QStringLiteral("INSERT INTO KIV2_School (SchName, unitno) VALUES ('測試國小', '0000')"));
        for (auto it = values.begin(); it != values.end(); ++it)
            sql(QStringLiteral("UPDATE KIV2_School SET ") + it.key() + QStringLiteral(" = ?"), {it.value()});
    }

    KIV1400F1* open() {
        // The keys are sent to QApplication::focusWidget(), which is null while no window of the
        // program is active. Activating the window and letting the events run gives the later key
        // presses a target. The returned pointer stays owned by w_.
        ProgramTest::open()->activateWindow();
        QApplication::processEvents();
        return w_.get();
    }

    QLineEdit* f(const char* name) { return test::find<QLineEdit>(w_.get(), QLatin1String(name)); }

    // Types like a user instead of calling setText, so the digit filter and the length limit of
    // the field take part. With an empty text nothing is typed after the deletion, which leaves
    // the field empty.
    void set(const char* name, const QString& text) {
        QLineEdit* e = f(name);
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

    // Clears the earlier messages first, so texts() afterwards holds just what this save has
    // shown. Some widget must have the focus, as Alt+S is sent to it.
    void confirm() {
        dialogs::script::clear_shown();
        test::key(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    }

    // Reads through a connection of its own, apart from the window. Without a row the map is
    // empty, and toInt() on a missing column gives 0, the same as for a Null.
    QVariantMap row() {
        db::Connection c;
        const auto rows = test::select(c, QStringLiteral("SELECT * FROM KIV2_School"));
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }
};

TEST_F(Fees, WithoutASchoolRowTheWindowSendsTheUserBack) {
    open();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kNoSchool});
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    // Only the end of the path is compared, so the test does not depend on the folder the program
    // is started from.
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
    EXPECT_FALSE(w_->loaded());
}

TEST_F(Fees, NullColumnsShowZeroAndConfirmWritesZeroKeepingTheOlderTiers) {
    // These five columns belong to the older tiers. They are seeded with values other than 0 so
    // that a save which overwrote them would show up at the end of the test.
    seed({{QStringLiteral("NetSndAmt"), 100},
          {QStringLiteral("NetTrdAmt"), 200},
          {QStringLiteral("NetSmallFee"), 1},
          {QStringLiteral("NetBtwnFee"), 2},
          {QStringLiteral("NetExcdFee"), 3}});
    open();
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    for (const char* name :
         {"Txt_TranFee", "Txt_SndAmt", "Txt_FrsAmt", "Txt_TrdAmt", "Txt_LstAmt", "Txt_SmallFee", "Txt_equalFee", "Txt_ExcdFee",
          "Txt_netTrdAmt", "Txt_netLstAmt", "Txt_netequalFee", "Txt_netExcdFee", "Txt_netSndAmt", "Txt_netSmallFee"})
        EXPECT_EQ(f(name)->text(), QStringLiteral("0")) << name;
    // Showing a Null as 0 must not count as an edit, or leaving an untouched window would ask
    // about changes.
    EXPECT_FALSE(w_->modified());
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    const QVariantMap r = row();
    for (const QString& column : kFeeColumns) {
        // toInt() turns a Null into 0 as well, so this check is the one that proves a zero was
        // really written.
        EXPECT_FALSE(r.value(column).isNull()) << column.toStdString();
        EXPECT_EQ(r.value(column).toInt(), 0) << column.toStdString();
    }
    EXPECT_EQ(r.value(QStringLiteral("NetSndAmt")).toInt(), 100);
    EXPECT_EQ(r.value(QStringLiteral("NetExcdFee")).toInt(), 3);
}

TEST_F(Fees, EnteredTiersAreSavedAndTheHiddenAtmValuesKept) {
    // NetATMsndamt and NetATMsmallFee are never typed in this test, so the 1 and the 5 expected at
    // the end can come only from this row.
    seed({{QStringLiteral("NetATMsndamt"), 1}, {QStringLiteral("NetATMsmallFee"), 5}});
    open();
    EXPECT_EQ(f("Txt_netSndAmt")->text(), QStringLiteral("1"));
    set("Txt_TranFee", QStringLiteral("007"));
    set("Txt_SndAmt", QStringLiteral("1000"));
    set("Txt_TrdAmt", QStringLiteral("5000"));
    // Txt_FrsAmt and Txt_LstAmt repeat the two bounds and follow them as they are typed; they have
    // no column of their own in kFeeColumns.
    EXPECT_EQ(f("Txt_FrsAmt")->text(), QStringLiteral("1000"));
    EXPECT_EQ(f("Txt_LstAmt")->text(), QStringLiteral("5000"));
    set("Txt_SmallFee", QStringLiteral("10"));
    set("Txt_equalFee", QStringLiteral("15"));
    set("Txt_ExcdFee", QStringLiteral("20"));
    set("Txt_netTrdAmt", QStringLiteral("123456"));  // five characters at most
    EXPECT_EQ(f("Txt_netLstAmt")->text(), QStringLiteral("12345"));
    set("Txt_netequalFee", QStringLiteral("8"));
    set("Txt_netExcdFee", QString());  // an emptied field counts as 0 ...
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kAtmFees});  // ... below the between fee
    set("Txt_netExcdFee", QStringLiteral("9"));
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
    EXPECT_FALSE(w_->modified());
    const QVariantMap r = row();
    // Listed in the order of kFeeColumns: "007" is stored as 7, the five-character limit leaves
    // 12345, and the seeded 1 and 5 stand among the typed values.
    const int expected[] = {7, 1000, 5000, 10, 15, 20, 1, 12345, 5, 8, 9};
    for (int i = 0; i < kFeeColumns.size(); ++i)
        EXPECT_EQ(r.value(kFeeColumns[i]).toInt(), expected[i]) << kFeeColumns[i].toStdString();
}

// Another program changes the fees between the load and the save: a fee the
// clerk changed too refuses the save and is named; any other is kept; fees
// confirmed as they were stored write nothing and tell nothing.
TEST_F(Fees, ASaveWritesOnlyTheClerksChangesOverWhatTheWindowRead) {
    const QString refused = QStringLiteral("資料在讀取後已被其他程式異動,本次未存檔,請重新開啟後再修改:\n");
    const struct {
        const char* name;
        const char* meanwhile;
        const char* field;  // what the clerk changes
        const char* typed;
        QStringList shown;
        QVariantMap after;
    } cases[] = {
        {"the same fee",
         "UPDATE KIV2_School SET SmallFee = 12",
         "Txt_SmallFee",
         "8",
         {refused + QStringLiteral("臨櫃未滿手續費")},
         {{QStringLiteral("SmallFee"), 12}, {QStringLiteral("TranFee"), 15}}},
        {"another fee",
         "UPDATE KIV2_School SET SmallFee = 12",
         "Txt_TranFee",
         "20",
         {kSaved},
         {{QStringLiteral("SmallFee"), 12}, {QStringLiteral("TranFee"), 20}}},
        {"a hidden fee",
         "UPDATE KIV2_School SET NetATMsmallFee = 3",
         "Txt_netequalFee",
         "9",
         {kSaved},
         {{QStringLiteral("NetATMsmallFee"), 3}, {QStringLiteral("NetATMBtwnFee"), 9}}},
        {"nothing", "UPDATE KIV2_School SET ExcdFee = 40", nullptr, nullptr, {kSaved}, {{QStringLiteral("ExcdFee"), 40}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        QVariantMap stored;
        // The columns not named below stay at 1, which gives 1 <= 5 <= 10 for the ATM fees and 1
        // <= 300 for their bounds. The whole row keeps every rule, so a refusal can come only from
        // the change made meanwhile.
        for (const QString& column : kFeeColumns) stored.insert(column, 1);
        stored.insert({{QStringLiteral("TranFee"), 15},
                       {QStringLiteral("SmallFee"), 10},
                       {QStringLiteral("BtwnFee"), 20},
                       {QStringLiteral("ExcdFee"), 30},
                       {QStringLiteral("SndAmt"), 100},
                       {QStringLiteral("TrdAmt"), 200},
                       {QStringLiteral("NetATMBtwnFee"), 5},
                       {QStringLiteral("NetATMexcdFee"), 10},
                       {QStringLiteral("NetATMTrdAmt"), 300}});
        seed(stored);
        open();
        // This has to run between open() and confirm(): the window already holds the old fees,
        // while the table has the new one.
        sql(QString::fromUtf8(k.meanwhile));
        db::Connection watch;
        // SQLite changes data_version when another connection commits, and the numbers compare
        // only within one connection, so watch is kept for both reads. Taking the first one after
        // the update above leaves the window's save as the commit it can detect.
        const QVariant version = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
        if (k.field) set(k.field, QString::fromUtf8(k.typed));
        confirm();
        EXPECT_EQ(dialogs::script::texts(), k.shown);
        const QVariantMap r = row();
        for (auto it = k.after.begin(); it != k.after.end(); ++it)
            EXPECT_EQ(r.value(it.key()).toInt(), it.value().toInt()) << it.key().toStdString();
        if (k.shown != QStringList{kSaved}) {  // a refused or unchanged save commits nothing
            EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), version);
        }
    }
}

struct Bounds {
    const char* name;
    QVariantMap stored;  // the row as loaded
    QString message;     // empty: saved
    const char* focus;   // where the focus lands after the message
};

TEST_F(Fees, InconsistentBoundsAreRefusedWithTheirMessages) {
    auto tiers = [](int small, int between, int exceed, int snd, int trd) {
        return QVariantMap{{QStringLiteral("SmallFee"), small},
                           {QStringLiteral("BtwnFee"), between},
                           {QStringLiteral("ExcdFee"), exceed},
                           {QStringLiteral("SndAmt"), snd},
                           {QStringLiteral("TrdAmt"), trd}};
    };
    auto with = [](QVariantMap m, const char* column, int value) {
        m.insert(QLatin1String(column), value);
        return m;
    };
    const std::vector<Bounds> cases = {
        {"all equal", tiers(10, 10, 10, 500, 500), kSaved, nullptr},
        {"between below small", tiers(10, 5, 20, 0, 0), kCounterFees, "Txt_SmallFee"},
        {"exceed below between", tiers(5, 20, 10, 0, 0), kCounterFees, "Txt_SmallFee"},
        {"upper bound below lower", tiers(5, 10, 20, 1000, 500), kCounterBounds, "Txt_SndAmt"},
        {"hidden ATM small fee above the between fee", with(tiers(0, 0, 0, 0, 0), "NetATMsmallFee", 10), kAtmFees,
         "Txt_netequalFee"},
        {"hidden ATM lower bound above the upper", with(with(tiers(0, 0, 0, 0, 0), "NetATMsndamt", 100), "NetATMTrdAmt", 50),
         kAtmBounds, "Txt_SndAmt"},
    };
    // The stored rows themselves hold the inconsistent values; the clerk edits nothing but
    // TranFee, which is in none of the tiers. A refusal therefore shows that the check covers all
    // the tiers and not just the edited field. For tiers(5, 10, 20, 1000, 500) the fees pass, then
    // 500 < 1000 gives kCounterBounds.
    for (const Bounds& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        seed(c.stored);
        open();
        test::focus(f("Txt_TranFee"));
        set("Txt_TranFee", QStringLiteral("3"));
        confirm();
        EXPECT_EQ(dialogs::script::texts(), QStringList{c.message});
        const bool saved = c.message == kSaved;
        // TranFee was not seeded, so after a refusal it is still Null and reads as 0. The typed 3
        // stays in the window, which must go on counting as modified.
        EXPECT_EQ(row().value(QStringLiteral("TranFee")).toInt(), saved ? 3 : 0);
        EXPECT_EQ(w_->modified(), !saved);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), f(c.focus));
        }
    }
}

TEST_F(Fees, RaisingTheAtmBetweenFeeLetsTheHiddenSmallFeePass) {
    // The hidden small fee of 10 takes part in the check though it cannot be typed. Between fee 9
    // fails because 10 > 9; raised to 10, all three fees are equal, and equal fees pass.
    seed({{QStringLiteral("NetATMsmallFee"), 10}});
    open();
    set("Txt_netequalFee", QStringLiteral("9"));
    set("Txt_netExcdFee", QStringLiteral("10"));
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kAtmFees});
    set("Txt_netequalFee", QStringLiteral("10"));
    confirm();
    EXPECT_EQ(dialogs::script::texts(), QStringList{kSaved});
}

TEST_F(Fees, OnlyDigitsAreTypedAndEnterFollowsTheFocusOrder) {
    seed();
    open();
    set("Txt_SmallFee", QStringLiteral("1a.%2b"));
    EXPECT_EQ(f("Txt_SmallFee")->text(), QStringLiteral("12"));

    test::focus(f("Txt_TranFee"));
    // Enter does not go through one tier after the other: it passes from the lower bound to the
    // small fee and only then to the upper bound.
    const char* order[] = {"Txt_SndAmt", "Txt_SmallFee", "Txt_TrdAmt", "Txt_equalFee", "Txt_ExcdFee", "Txt_netequalFee"};
    for (const char* next : order) {
        test::key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f(next));
    }
    test::key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_confirm")));
    // The loop ended on Txt_netequalFee, from where Down leads to the button, so the remaining
    // links need a focus set by hand. Txt_netTrdAmt closes the ring to Txt_TranFee, and Up takes
    // the same link backwards.
    test::focus(f("Txt_netExcdFee"));
    test::key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f("Txt_netTrdAmt"));
    test::key(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f("Txt_TranFee"));
    test::key(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f("Txt_netTrdAmt"));
}

TEST_F(Fees, LeavingAsksOnlyAfterAChange) {
    seed();
    open();
    test::key(f("Txt_TranFee"), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(dialogs::process_script::started().size(), 1);

    open();
    set("Txt_netExcdFee", QStringLiteral("5"));
    // The answer must be queued before the key is sent, because the question is asked while that
    // key is being handled.
    dialogs::script::queue(Answer::No);
    test::key(f("Txt_netExcdFee"), Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, QStringLiteral("資 料 已 修 改 , 你 要 離 開 嗎 ?"));
    EXPECT_EQ(dialogs::script::shown()[0].title, QString());
    // The list of started programs runs on across both windows: the 1 is from the first leaving,
    // No adds nothing, and Yes brings it to 2.
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
    dialogs::script::queue(Answer::Yes);
    test::key(f("Txt_netExcdFee"), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(dialogs::process_script::started().size(), 2);
}

}  // namespace

// A school row that could not be read is no missing row: the fault is told, the
// window stays and saves nothing over fees it never read.
TEST_F(Fees, AHeldFileAtTheStartIsToldAndNothingIsSaved) {
    seed({{QStringLiteral("TranFee"), 12}});
    {
        // The lock lasts only to the end of this block. It is gone before confirm() below, so a
        // busy file cannot be the reason why nothing is written then.
        test::HeldFile held(test::HeldFile::By::Exclusive);
        open();
        const QStringList told = dialogs::script::texts();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中"))) << told[0].toStdString();
    }
    // A missing row would have started Kiv0000P1; a failed read must not, as the school data may
    // well exist.
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
    EXPECT_FALSE(w_->loaded());
    confirm();
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // The 12 must survive: had the window saved its unread fees, a different value would stand
    // here.
    EXPECT_EQ(row().value(QStringLiteral("TranFee")).toInt(), 12);
}
