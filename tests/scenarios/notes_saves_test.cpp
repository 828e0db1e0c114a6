// The notes tabs of the print windows and the cash notes, while another window
// stores the school's texts: a store writes only what the clerk changed, each
// over what the tab read; a text another window set meanwhile is kept, one it
// changed under the clerk's own change refuses the store and is named, and a
// store of texts that stood as read writes nothing and says so.

#include "KIV2310F1.h"
#include "KIV2800F1.h"
#include "KIV2900F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"
#include "KIV3900F1.h"
#include "KIV4100F1.h"
#include "KIV4200F1.h"

#include "app/clock.h"
#include "app/ending.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace kiv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct NotesWindow {
    const char* name;
    std::function<void(class NotesSaves&)> open;
    int tab;
    const char* box;     // the note box the clerk types into
    const char* column;  // what it stores
    const char* label;   // how the refusal names it
    const char* confirm;
    const char* other;        // another field the window shows (or not), which another window changes meanwhile
    const char* other_value;  // what that window sets
};

class NotesSaves : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 9, 3), QTime(9, 0)));
        test::seed_school(test::school_notes(QStringLiteral("113")));
    }
    static void exec(const QString& sql) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, sql).ok) << sql.toStdString();
    }
    template <typename W>
    static std::function<void(NotesSaves&)> opens() {
        return [](NotesSaves& s) { s.open<W>(); };
    }
    static QString stored(const char* column) {
        db::Connection c;
        return db::text(test::scalar(c, QStringLiteral("SELECT %1 FROM KIV2_School").arg(QLatin1String(column))));
    }
};

TEST_F(NotesSaves, AStoreWritesOnlyTheClerksChangesOverWhatTheTabRead) {
    const NotesWindow windows[] = {
        {"2310", opens<p2310::KIV2310F1>(), 1, "Txt_memo", "InfoNote", "轉帳通知單備註", "Cmd_confirm", "Annual", "114"},
        {"2800", opens<p2800::KIV2800F1>(), 1, "Txt_TranNote", "TranNote", "轉帳收據備註", "Cmd_confirm", "Annual", "114"},
        {"2900", opens<p2900::KIV2900F1>(), 1, "Txt_GiroNote", "GiroNote", "臨櫃存款單備註", "Cmd_confirm", "Title_kiv", "存根"},
        {"3500", opens<p3500::KIV3500F1>(), 1, "Txt_GiroNote", "GiroNote", "臨櫃收據備註", "Cmd_confirm", "Annual", "114"},
        {"3600", opens<p3600::KIV3600F1>(), 1, "Txt_GiroNote", "GiroNote", "臨櫃收據備註", "Cmd_confirm", "Title_kiv", "存根"},
        {"3900", opens<p3900::KIV3900F1>(), 1, "Txt_GiroNote", "GiroNote", "臨櫃收據備註", "Cmd_confirm", "Annual", "114"},
        {"4100", opens<p4100::KIV4100F1>(), 4, "Txt_CashNote6", "CashNote", "現金收據備註", "Cmd_confirm6", "Annual", "114"},
        {"4200", opens<p4200::KIV4200F1>(), 1, "Txt_CashNote", "CashNote", "現金收據備註", "Cmd_confirm", "Annual", "114"},
    };
    struct Road {
        const char* name;
        bool other_meanwhile;  // the other field changed meanwhile (else the note itself)
        bool clerk_types;
    };
    const Road roads[] = {{"another field changed meanwhile", true, true},
                          {"the note changed meanwhile", false, true},
                          {"nothing typed", true, false}};
    for (const NotesWindow& w : windows) {
        for (const Road& r : roads) {
            SCOPED_TRACE(std::string(w.name) + ": " + r.name);
            exec(QStringLiteral("UPDATE KIV2_School SET Annual = '113', Term = '一', Title_kiv = '收據', %1 = '舊備註'")
                     .arg(QLatin1String(w.column)));
            w.open(*this);
            f<QTabWidget>("SSTab1")->setCurrentIndex(w.tab);
            QApplication::processEvents();
            dialogs::script::clear_shown();
            const QString other_before = stored(w.other);
            if (r.other_meanwhile)
                exec(QStringLiteral("UPDATE KIV2_School SET %1 = '%2', Term = '二'")
                         .arg(QLatin1String(w.other), QString::fromUtf8(w.other_value)));
            else
                exec(QStringLiteral("UPDATE KIV2_School SET %1 = '別的備註'").arg(QLatin1String(w.column)));
            db::Connection watch;
            const QVariant version = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
            if (r.clerk_types) f<QPlainTextEdit>(w.box)->setPlainText(u("新備註"));
            f<QPushButton>(w.confirm)->click();
            QApplication::processEvents();
            if (!r.clerk_types) {
                EXPECT_EQ(dialogs::script::texts(), QStringList{u("存 檔 成 功")});
                EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), version);
                EXPECT_EQ(stored(w.other), QString::fromUtf8(w.other_value));
                EXPECT_EQ(stored("Term"), u("二"));
            } else if (r.other_meanwhile) {
                EXPECT_EQ(dialogs::script::texts(), QStringList{u("存 檔 成 功")});
                EXPECT_EQ(stored(w.column), u("新備註"));
                EXPECT_EQ(stored(w.other), QString::fromUtf8(w.other_value));  // 114 二 stays, not 113 一
                EXPECT_EQ(stored("Term"), u("二"));
            } else {
                EXPECT_EQ(dialogs::script::texts(), QStringList{app::Ending::changed_since_read({u(w.label)}).text});
                EXPECT_EQ(stored(w.column), u("別的備註"));
                EXPECT_EQ(stored(w.other), other_before);
            }
        }
    }
}

// A tab shows 第二學期 for an empty or missing term and a basis cut to its box:
// confirmed with a year typed, the term and the cut basis are stored, as the slips then
// print them; but only over what the tab read, so another window's term or basis
// set meanwhile stays.
TEST_F(NotesSaves, TheTermAndTheBasisATabShowsAreStoredOverWhatItRead) {
    struct TermWindow {
        const char* name;
        std::function<void(NotesSaves&)> open;
        const char* confirm;
        bool basis;  // the tab shows and stores the basis
    };
    const TermWindow windows[] = {
        {"2310", opens<p2310::KIV2310F1>(), "Cmd_confirm", false}, {"2800", opens<p2800::KIV2800F1>(), "Cmd_confirm", true},
        {"3500", opens<p3500::KIV3500F1>(), "Cmd_confirm", true},  {"3600", opens<p3600::KIV3600F1>(), "Cmd_confirm", true},
        {"3900", opens<p3900::KIV3900F1>(), "Cmd_confirm", true},
    };
    const QString long_basis(66, QChar(u'依'));
    struct Road {
        const char* name;
        const char* term;       // as the office has it
        const char* meanwhile;  // another window, after the tab read the row
    };
    const Road roads[] = {
        {"an empty term", "''", nullptr},
        {"no term", "NULL", nullptr},
        {"another window's term and basis since", "''", "UPDATE KIV2_School SET Term = '一', PayBasis = '他的依據'"}};
    for (const TermWindow& w : windows) {
        for (const Road& r : roads) {
            SCOPED_TRACE(std::string(w.name) + ": " + r.name);
            exec(QStringLiteral("UPDATE KIV2_School SET Annual = NULL, Term = %1, PayBasis = '%2'")
                     .arg(QLatin1String(r.term), long_basis));
            w.open(*this);
            f<QTabWidget>("SSTab1")->setCurrentIndex(1);
            QApplication::processEvents();
            EXPECT_TRUE(f<QRadioButton>("Opt_Term2")->isChecked());
            const QString basis_box = w.basis ? f<QLineEdit>("Txt_PayBasis")->text() : long_basis;
            if (w.basis) {
                EXPECT_LT(basis_box.size(), long_basis.size());
            }
            f<QLineEdit>("Txt_Annual")->setText(QStringLiteral("116"));  // as a new office starts its year
            if (r.meanwhile) exec(QString::fromUtf8(r.meanwhile));
            dialogs::script::clear_shown();
            f<QPushButton>(w.confirm)->click();
            QApplication::processEvents();
            EXPECT_EQ(dialogs::script::texts(), QStringList{u("存 檔 成 功")});
            EXPECT_EQ(stored("Term"), r.meanwhile ? u("一") : u("二"));
            EXPECT_EQ(stored("PayBasis"), r.meanwhile ? u("他的依據") : basis_box);
            EXPECT_EQ(stored("Annual"), QStringLiteral("116"));
        }
    }
}

}  // namespace
