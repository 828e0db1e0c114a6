// A plain confirm in every window that saves the school row: the first stores
// what the window shows where the row held Null (an empty box, a fee shown as
// 0, the term 二), and tells the window's success; a second confirm finds the
// row as shown, writes nothing and tells the same success. What the window
// showed in place of a Null is its own: another program's value written there
// meanwhile is kept beside the clerk's change, refuses nothing, and the window
// then shows it.

#include "every_program.h"

#include "app/clock.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <vector>

using namespace kiv;

namespace {

// Turns the table's narrow literals, which hold Chinese text, into QString; a null pointer gives a
// null string.
QString u(const char* s) { return QString::fromUtf8(s); }

// Adds to the scenario what the window table needs: a way to open a window whose type the table no
// longer knows, and a direct look at the school row. Both tests run the whole table, and each pass
// starts from a freshly seeded row.
class RecordConfirms : public test::Scenario {
public:
    // Hides the window class behind a plain function type, so that windows of different classes
    // fit in one vector. It is public because windows() is a free function.
    template <typename W>
    static std::function<void(RecordConfirms&)> opens() {
        return [](RecordConfirms& s) { s.open<W>(); };
    }

protected:
    // Reads through a connection of its own, so the value comes from the database and not from
    // what a window holds. The column name is placed into the SQL text, since a name cannot be
    // bound as a parameter.
    static QVariant stored(const QString& column) {
        db::Connection c;
        return test::scalar(c, QStringLiteral("SELECT %1 FROM KIV2_School").arg(column));
    }
};

// One row of the table that drives both tests. The keys of after serve twice: they name the
// columns seeded as Null and, with their values, what the confirm must leave there. box, column
// and typed are set together or are all null.
struct Window {
    const char* name;
    std::function<void(RecordConfirms&)> open;
    int tab;  // -1: the window has none
    const char* confirm;
    const char* told;
    QVariantMap after;      // columns the office left Null, as the confirm stores them
    QVariantMap meanwhile;  // what another program writes in those columns after the load
    const char* box;        // a box of another field the clerk types into (none: the window stores one field)
    const char* column;     // what that box stores
    const char* typed;      // what she types, as it is stored
    const char* shows;      // a box of a Null column that then shows the other program's value
    const char* shown;      // as it shows it ("checked" for an option)
};

std::vector<Window> windows() {
    const QString empty = QStringLiteral("");
    return {
        {"1100",
         RecordConfirms::opens<p1100::KIV1100F1>(),
         -1,
         "Cmd_confirm",
         "修 改 成 功",
         {{"SchTel", empty}, {"SchFax", empty}, {"sublimit", qint64(0)}, {"print_select", u("1")}},
         {{"SchTel", u("02-1234")}, {"SchFax", u("02-5678")}, {"sublimit", qint64(5000)}, {"print_select", u("2")}},
         "Msk_Acctno",
         "Acctno",
         "0001236",
         "T_sublimit",
         "5000"},
        {"1400",
         RecordConfirms::opens<p1400::KIV1400F1>(),
         -1,
         "Cmd_confirm",
         "修 改 成 功",
         {{"NetATMsmallFee", qint64(0)}},
         {{"NetATMsmallFee", qint64(3)}},
         "Txt_TranFee",
         "TranFee",
         "117",
         "Txt_netSmallFee",
         "3"},
        {"1410",
         RecordConfirms::opens<p1410::Kiv1410F1>(),
         -1,
         "Cmd_confirm",
         "修 改 成 功",
         {{"CVSItem1", empty}},
         {{"CVSItem1", u("A1")}},
         "txtCVSName",
         "CVSName",
         "117",
         "txtCVSItem1",
         "A1"},
        {"1800",
         RecordConfirms::opens<p1800::KIV1800F1>(),
         4,
         "Cmd_confirm2",
         "存 檔 成 功",
         {{"SIDChgNote", empty}},
         {{"SIDChgNote", u("他的備註")}},
         nullptr,
         nullptr,
         nullptr,
         "Txt_SIDChgNote",
         "他的備註"},
        {"2310",
         RecordConfirms::opens<p2310::KIV2310F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"Term", u("二")}, {"InfoNote", empty}},
         {{"Term", u("一")}, {"InfoNote", u("他的備註")}},
         "Txt_Annual",
         "Annual",
         "117",
         "Opt_Term1",
         "checked"},
        {"2800",
         RecordConfirms::opens<p2800::KIV2800F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"Term", u("二")}, {"TranNote", empty}},
         {{"Term", u("一")}, {"TranNote", u("他的備註")}},
         "Txt_Annual",
         "Annual",
         "117",
         "Txt_TranNote",
         "他的備註"},
        {"2900",
         RecordConfirms::opens<p2900::KIV2900F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"FailNote", empty}, {"Title_kiv", empty}},
         {{"FailNote", u("他的備註")}, {"Title_kiv", u("存根")}},
         "T_second_kiv",
         "second_kiv",
         "117",
         "Txt_FailNote",
         "他的備註"},
        {"3500",
         RecordConfirms::opens<p3500::KIV3500F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"Term", u("二")}, {"GiroNote", empty}},
         {{"Term", u("一")}, {"GiroNote", u("他的備註")}},
         "Txt_Annual",
         "Annual",
         "117",
         "Opt_Term1",
         "checked"},
        {"3600",
         RecordConfirms::opens<p3600::KIV3600F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"Term", u("二")}, {"Title_kiv", empty}},
         {{"Term", u("一")}, {"Title_kiv", u("存根")}},
         "Txt_Annual",
         "Annual",
         "117",
         "T_Title_kiv",
         "存根"},
        {"3900",
         RecordConfirms::opens<p3900::KIV3900F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"Term", u("二")}, {"PayBasis", empty}},
         {{"Term", u("一")}, {"PayBasis", u("他的依據")}},
         "Txt_Annual",
         "Annual",
         "117",
         "Txt_PayBasis",
         "他的依據"},
        {"4100",
         RecordConfirms::opens<p4100::KIV4100F1>(),
         4,
         "Cmd_confirm6",
         "存 檔 成 功",
         {{"CashNote", empty}},
         {{"CashNote", u("他的備註")}},
         nullptr,
         nullptr,
         nullptr,
         "Txt_CashNote6",
         "他的備註"},
        {"4200",
         RecordConfirms::opens<p4200::KIV4200F1>(),
         1,
         "Cmd_confirm",
         "存 檔 成 功",
         {{"CashNote", empty}},
         {{"CashNote", u("他的備註")}},
         nullptr,
         nullptr,
         nullptr,
         "Txt_CashNote",
         "他的備註"},
    };
}

// Runs every window twice over the same row: the first confirm has Nulls to fill, the second has
// nothing left to do.
TEST_F(RecordConfirms, AConfirmStoresWhatTheWindowShowsOnceAndTellsItsSuccessEachTime) {
    app::clock::set(QDateTime(QDate(2027, 2, 3), QTime(9, 0)));
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        {
            db::Connection c;
            // All windows share this table, so the row left by the previous window is removed
            // before the next seeding. The inner block closes the connection first.
            ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV2_School")));
        }
        QVariantMap nulls = {{QStringLiteral("Annual"), QStringLiteral("116")},
                             {QStringLiteral("unitno"), QStringLiteral("1234")}};
        // An invalid QVariant stands for Null. For 1400 the map becomes Annual 116, unitno 1234
        // and NetATMsmallFee Null.
        for (auto it = w.after.cbegin(); it != w.after.cend(); ++it) nulls.insert(it.key(), QVariant());
        test::seed_school(nulls);
        w.open(*this);
        // The confirm button belongs to one tab in most of these windows; a tab of -1 skips the
        // switch for those without tabs.
        if (w.tab >= 0) {
            f<QTabWidget>("SSTab1")->setCurrentIndex(w.tab);
            QApplication::processEvents();
        }
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press == 0 ? "first" : "second");
            // data_version changes when another connection commits, and its values compare only
            // within one connection. So this connection is opened before the click and kept until
            // the comparison.
            db::Connection watch;
            const QVariant version = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
            // Drops earlier messages, so the check after the click sees the texts of this confirm
            // alone.
            dialogs::script::clear_shown();
            f<QPushButton>(w.confirm)->click();
            QApplication::processEvents();
            EXPECT_EQ(dialogs::script::texts(), QStringList{u(w.told)});
            for (auto it = w.after.cbegin(); it != w.after.cend(); ++it) {
                const QVariant v = stored(it.key());
                // Null and empty text both turn into an empty string in the next comparison, so
                // this check is what tells them apart.
                EXPECT_FALSE(v.isNull()) << it.key().toStdString();
                // Compared as text, so a fee matches as "0" whichever type the column gives back.
                EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
            }
            // The first confirm is expected to write, so the version is compared on the second one
            // only.
            if (press == 1) {
                EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), version) << "written twice";
            }
        }
    }
}

// Reads a box by its actual widget type. An unchecked option gives an empty string, and an unknown
// type or a null pointer gives "?", which matches no expected value in the table.
QString shown_in(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* b = qobject_cast<QRadioButton*>(w)) return b->isChecked() ? QStringLiteral("checked") : QString();
    return QStringLiteral("?");
}

// Covers two writers on one row: the window loads Nulls, another connection fills them, and the
// clerk then confirms a change to a different column. In 1100 she types account 0001236 while
// sublimit becomes 5000; both must be in the row afterwards.
TEST_F(RecordConfirms, AnotherProgramsValueWhereTheWindowShowedItsOwnIsKeptBesideTheClerksChangeAndThenShown) {
    app::clock::set(QDateTime(QDate(2027, 2, 3), QTime(9, 0)));
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        {
            db::Connection c;
            ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV2_School")));
        }
        QVariantMap nulls = {{QStringLiteral("Annual"), QStringLiteral("116")},
                             {QStringLiteral("unitno"), QStringLiteral("1234")}};
        for (auto it = w.after.cbegin(); it != w.after.cend(); ++it) nulls.insert(it.key(), QVariant());
        test::seed_school(nulls);
        w.open(*this);
        if (w.tab >= 0) {
            f<QTabWidget>("SSTab1")->setCurrentIndex(w.tab);
            QApplication::processEvents();
        }
        {
            // This must come after the window has opened. Written earlier, the values would simply
            // be loaded, and there would be no difference between the window and the row.
            db::Connection other;
            for (auto it = w.meanwhile.cbegin(); it != w.meanwhile.cend(); ++it)
                ASSERT_TRUE(db::exec(other, QStringLiteral("UPDATE KIV2_School SET %1 = ?").arg(it.key()), {it.value()}));
        }
        const QString typed = QString::fromLatin1(w.typed);
        // 1800, 4100 and 4200 have no such box. There the clerk confirms without typing, and the
        // other program's value must survive that too.
        if (w.box) {
            QWidget* box = f<QWidget>(w.box);
            // A box is either a QLineEdit or a QPlainTextEdit; the else branch relies on it, so a
            // new table entry must name one of the two.
            if (auto* e = qobject_cast<QLineEdit*>(box))
                e->setText(typed);
            else
                qobject_cast<QPlainTextEdit*>(box)->setPlainText(typed);
        }
        dialogs::script::clear_shown();
        f<QPushButton>(w.confirm)->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogs::script::texts(), QStringList{u(w.told)});
        if (w.column) {
            EXPECT_EQ(db::text(stored(QLatin1String(w.column))), typed);
        }
        for (auto it = w.meanwhile.cbegin(); it != w.meanwhile.cend(); ++it)
            EXPECT_EQ(stored(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        // The window has not been reopened, so the confirm itself must have refreshed the box:
        // T_sublimit in 1100 now reads 5000.
        EXPECT_EQ(shown_in(f<QWidget>(w.shows)), u(w.shown));
        // The window stands as stored: a second confirm writes nothing and refuses nothing.
        db::Connection watch;
        // Read after the first confirm, which may write, so that only a write by the second one
        // can move the version.
        const QVariant version = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
        dialogs::script::clear_shown();
        f<QPushButton>(w.confirm)->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogs::script::texts(), QStringList{u(w.told)});
        EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), version) << "written again";
    }
}

}  // namespace
