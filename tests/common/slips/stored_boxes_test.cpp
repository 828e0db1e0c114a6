// The prefix and the deadlines a print window keeps in the school row: written
// only where the box differs from what the window loaded, over that value, and
// refused by name when another program changed it since.
#include "slips/print_run.h"
#include "slips/serial.h"

#include "qstring_print.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv::slips;
namespace db = kiv::db;
namespace test = kiv::test;

namespace {

// Each call opens a connection of its own, so the checks compare what the database holds and not
// what the save reports about itself.
QVariantMap school_now() {
    db::Connection c;
    return test::select(c, QStringLiteral("select Flow_abc, Deadline, Deadline_post from KIV2_School")).value(0);
}

// The ASSERT needs a function returning void, and on a failed statement it leaves only this
// helper: the failure is recorded, but the calling test runs on.
void exec(const QString& sql, const QVariantList& params = {}) {
    db::Connection c;
    ASSERT_TRUE(db::exec(c, sql, params)) << sql.toStdString();
}

}  // namespace

// Three values decide each case: the prefix loaded, the box, and what is stored at the moment of
// the save. A box equal to the loaded prefix writes nothing, whatever is stored by then. A changed
// box is written only while the stored prefix is still the loaded one.
TEST(StoredPrefix, OnlyAChangedBoxIsStoredAndOnlyOverThePrefixItWasLoadedWith) {
    struct Case {
        const char* what;
        QVariant stored;      // Flow_abc when the window read it
        QString loaded, box;  // as the window holds them
        QVariant meanwhile;   // what another run stores before the press ends (unset: nothing)
        db::Guarded::End end;
        QString after;
    };
    using End = db::Guarded::End;
    // In the fourth row the box differs from the loaded A, yet B is already stored, so the result
    // is Unchanged and not Refused. In the last row " D " is stored and "D" loaded: the blanks
    // must not count as another run's change, or E would be refused.
    const Case cases[] = {
        {"an untouched box after another run moved the prefix on", "A", "A", "A", "B", End::Unchanged, "B"},
        {"a typed prefix over the one read", "A", "A", "X", {}, End::Written, "X"},
        {"a typed prefix after another run moved the prefix on", "A", "A", "X", "B", End::Refused, "B"},
        {"a box that already holds what is stored", "A", "A", "B", "B", End::Unchanged, "B"},
        {"a prefix read as Null", QVariant(), "", "C", {}, End::Written, "C"},
        {"blanks around the stored prefix", " D ", "D", "E", {}, End::Written, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRoot root;
        test::seed_school({{QStringLiteral("Flow_abc"), c.stored}});
        // Runs after the seed and before the save, which puts the other run's write between load
        // and press. An unset variant is invalid and skips it.
        if (c.meanwhile.isValid()) exec(QStringLiteral("update KIV2_School set Flow_abc = ?"), {c.meanwhile});
        db::Connection con;
        const db::Guarded g = save_flow_abc(con, c.loaded, c.box);
        EXPECT_EQ(g.end, c.end) << g.outcome.description.toStdString();
        if (c.end == End::Refused) {
            EXPECT_EQ(g.changed, QStringList{kPrefixName});
        }
        // toString() turns Null into an empty text, so this compares the text alone.
        EXPECT_EQ(school_now().value(QStringLiteral("Flow_abc")).toString(), c.after);
    }
}

// A prefix stored as bytes that are not UTF-8 reads back otherwise; a prefix typed
// over it is stored all the same, and one another run stored since still refuses.
TEST(StoredPrefix, APrefixThatIsNotUtf8IsComparedAsStored) {
    for (const bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "another run moved the prefix on" : "as read");
        test::TempRoot root;
        test::seed_school({});
        // B0 cannot begin a UTF-8 sequence, so the text read back does not encode to these two
        // bytes again. Comparing that text with the column would look like a change by another
        // run.
        exec(QStringLiteral("update KIV2_School set Flow_abc = cast(x'b0a1' as text)"));
        // Has to be read before the update below, since it stands for what the window loaded.
        const QString loaded = school_now().value(QStringLiteral("Flow_abc")).toString();
        if (meanwhile) exec(QStringLiteral("update KIV2_School set Flow_abc = 'B'"));
        db::Connection con;
        const db::Guarded g = save_flow_abc(con, loaded, QStringLiteral("X"));
        EXPECT_EQ(g.end, meanwhile ? db::Guarded::End::Refused : db::Guarded::End::Written)
            << g.outcome.description.toStdString();
        db::Connection c;
        // hex() shows the stored bytes without decoding them as text: 42 is B, the other run's
        // prefix, and 58 is the typed X.
        EXPECT_EQ(db::text(test::scalar(c, QStringLiteral("select hex(Flow_abc) from KIV2_School"))),
                  meanwhile ? QStringLiteral("42") : QStringLiteral("58"));
    }
}

// The two deadlines are compared one by one: a box left as loaded neither overwrites its column
// nor causes a refusal, even if that column has moved.
TEST(StoredDeadlines, OnlyChangedBoxesAreStoredAndOnlyOverTheDeadlinesTheyWereLoadedWith) {
    const QDate d1(2031, 3, 31), d2(2031, 4, 15), other(2031, 5, 1);
    struct Case {
        const char* what;
        // nullopt is an empty box. Over a loaded date it counts as a change and stores Null,
        // unless the box is closed.
        std::optional<QDate> store, post;  // the boxes at the press
        const char* meanwhile;             // another program's write after the load; empty: none
        db::Guarded::End end;
        QVariant after_store, after_post;
        bool store_open = true;  // false: the window closed its store boxes (a school without store collection)
    };
    using End = db::Guarded::End;
    const QString iso1 = d1.toString(Qt::ISODate), iso2 = d2.toString(Qt::ISODate), iso_other = other.toString(Qt::ISODate);
    // The fourth row loads 31 March, finds 1 May stored and leaves the store box at 31 March: only
    // the post-office date is written and 1 May stays. In the fifth the box says 2 May, which is
    // neither the loaded nor the stored day, so the save is refused.
    const Case cases[] = {
        {"boxes as loaded", d1, std::nullopt, "", End::Unchanged, iso1, QVariant()},
        {"the post-office deadline typed", d1, d2, "", End::Written, iso1, iso2},
        {"the store deadline emptied", std::nullopt, std::nullopt, "", End::Written, QVariant(), QVariant()},
        {"another program moved the store deadline, the box untouched", d1, d2, "update KIV2_School set Deadline = '2031-05-01'",
         End::Written, iso_other, iso2},
        {"another program moved the store deadline the clerk changed", other.addDays(1), std::nullopt,
         "update KIV2_School set Deadline = '2031-05-01'", End::Refused, iso_other, QVariant()},
        {"another program set the post-office deadline the clerk typed", d1, d2,
         "update KIV2_School set Deadline_post = '2031-05-01'", End::Refused, iso1, iso_other},
        {"the store boxes closed and empty: the stored date stays", std::nullopt, std::nullopt, "", End::Unchanged, iso1,
         QVariant(), false},
        {"the store boxes closed, another program moved the store deadline", std::nullopt, d2,
         "update KIV2_School set Deadline = '2031-05-01'", End::Written, iso_other, iso2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempRoot root;
        test::seed_school({{QStringLiteral("Deadline"), d1}, {QStringLiteral("Deadline_post"), QVariant()}});
        // The load comes before the other program's write, so stored_deadlines still carries the
        // old values to compare with.
        const SchoolTexts loaded = load_school_texts();
        ASSERT_TRUE(loaded.found);
        // Tests the first character: an empty statement means that no other program wrote.
        if (*c.meanwhile) exec(QString::fromLatin1(c.meanwhile));
        const db::Guarded g = store_deadline(loaded.stored_deadlines, c.store, c.post, c.store_open);
        EXPECT_EQ(g.end, c.end) << g.outcome.description.toStdString();
        if (c.end == End::Refused) {
            // The same name is reported whichever of the two columns was changed.
            EXPECT_EQ(g.changed, QStringList{kDeadlinesName});
        }
        const QVariantMap now = school_now();
        // Ten characters are the length of yyyy-MM-dd; anything stored after the day is left out
        // of the comparison.
        EXPECT_EQ(now.value(QStringLiteral("Deadline")).toString().left(10), c.after_store.toString());
        // Checked apart from the text, because Null and an empty text both give "" below.
        EXPECT_EQ(now.value(QStringLiteral("Deadline_post")).isNull(), c.after_post.isNull());
        EXPECT_EQ(now.value(QStringLiteral("Deadline_post")).toString().left(10), c.after_post.toString());
    }
}
