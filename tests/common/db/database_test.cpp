/*
 * Checks the database layer against a real file: how values are bound and read back, when a
 * transaction takes effect and what an Outcome reports on a refusal. A Connection built without a
 * path opens the session database under the fixture's root; statements then go through exec,
 * select, each_row or Statement, and the results are often compared with a second route, such as
 * SQLite's typeof or the Qt driver. Transactions and statements are declared after their
 * connection and so end before it, which is why many tests use inner blocks. The last tests work
 * on plain values without a file.
 */
#include "db/database.h"
#include "db/read.h"
#include "db/text_cache.h"

#include "app/paths.h"
#include "dialogs/message_box.h"
#include "frame/sql_messages.h"
#include "support/file_faults.h"
#include "support/held_file.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>
#include <limits>
#include <optional>

using namespace kiv;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    test::TempRoot root;
    test::Scripted scripted;
};

TEST_F(DatabaseTest, MissingFileIsAnErrorAndIsNotCreated) {
    const QString path = root.file(QStringLiteral("mdb/none.mdb"));
    db::Connection c(path);
    EXPECT_FALSE(c.is_open());
    EXPECT_FALSE(c.error_text().isEmpty());
    // SQLite creates a missing file when it is opened in the default mode, so the test also looks
    // at the disk: no file may have appeared.
    EXPECT_FALSE(QFileInfo::exists(path));
    db::Outcome o = db::exec(c, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(o.ok);
}

TEST_F(DatabaseTest, FileThatIsNoDatabaseDoesNotOpen) {
    root.write(QStringLiteral("mdb/text.mdb"),
               QByteArray("Standard Jet DB, or anything else that is not SQLite", 52).repeated(100));
    // SQLite reads the header lazily, so a foreign file could open and fail only at the first
    // statement. Here is_open has to be false at once. The planted file is 52 * 100 = 5200 bytes,
    // long enough to fill the 100-byte header, and so is not refused for being short.
    db::Connection c(root.file(QStringLiteral("mdb/text.mdb")));
    EXPECT_FALSE(c.is_open());
}

TEST_F(DatabaseTest, ConnectionsAreIndependentAndOpenTheSessionDatabase) {
    // Neither connection is given a path, so both open the session database. The insert on the
    // first runs outside a transaction and commits at once, which is why the second can read it.
    db::Connection a;
    db::Connection b;
    ASSERT_TRUE(a.is_open()) << a.error_text().toStdString();
    ASSERT_TRUE(b.is_open());
    ASSERT_TRUE(
        db::exec(a, QStringLiteral("INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (?, ?)"), {1, QStringLiteral("學費")}));
    EXPECT_EQ(db::text(test::scalar(b, QStringLiteral("SELECT GrpName FROM KIV6_Group WHERE GrpID = ?"), {1})),
              QStringLiteral("學費"));
}

TEST_F(DatabaseTest, ValuesBindInTheStoredForms) {
    db::Connection c;
    ASSERT_TRUE(db::exec(
        c, QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, PayStas, PayDay) VALUES (?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("40001"), QDate(2024, 3, 5), 1, 1500, true, QDate()}));
    ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid, ChgTime) VALUES (?, ?)"),
                         {QStringLiteral("A1"), QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))}));
    const auto rows = test::select(c, QStringLiteral("SELECT TranDay, PayStas, PayDay, PayAmt FROM KIV8_Payment"));
    ASSERT_EQ(rows.size(), 1);
    // Values have fixed stored forms: a date is ISO text, true is 1 and an invalid QDate is NULL
    // rather than an empty text.
    EXPECT_EQ(rows[0]["TranDay"].toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(rows[0]["PayStas"].toInt(), 1);
    EXPECT_TRUE(rows[0]["PayDay"].isNull());
    EXPECT_EQ(db::number(rows[0]["PayAmt"]), 1500);
    // A date with a time is stored with a blank between the two parts, not the T of the ISO form.
    EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT ChgTime FROM KIV1_userid")).toString(),
              QStringLiteral("2024-03-05 08:09:10"));
    // A date bound as a parameter finds the row it was stored in.
    EXPECT_EQ(
        db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE TranDay = ?"), {QDate(2024, 3, 5)})),
        1);
}

TEST_F(DatabaseTest, RowsKeepTheQueryColumnOrder) {
    db::Connection c;
    for (int g : {3, 1, 2})
        test::exec(c, QStringLiteral("INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (?, ?)"), {g, QStringLiteral("g%1").arg(g)});
    QStringList columns;
    // GrpName is asked for before GrpID, the reverse of their alphabetical order, which tells this
    // list from the sorted keys that a map of the row would give.
    const auto rows = test::select_rows(c, QStringLiteral("SELECT GrpName, GrpID FROM KIV6_Group ORDER BY GrpID"), {}, &columns);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("GrpName"), QStringLiteral("GrpID")}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2][0].toString(), QStringLiteral("g3"));
}

TEST_F(DatabaseTest, SelectReportsABadStatement) {
    db::Connection c;
    db::Outcome o;
    // An empty list alone would look like a query without matches; the Outcome passed in is what
    // tells the two apart.
    const auto rows = db::select(c, QStringLiteral("SELECT nothing FROM KIV6_Group"), {}, o);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.kind, db::ErrorKind::Other);
    EXPECT_FALSE(o.description.isEmpty());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    {
        db::Connection c;
        // Left without a commit on purpose: at the end of the block the transaction is destroyed
        // before its connection, and that takes row 1 back.
        db::Transaction t(c);
        ASSERT_TRUE(t.active());
        test::exec(c, insert, {1, QStringLiteral("A")});
    }
    {
        db::Connection c;
        EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 0);
        db::Transaction outer(c);
        test::exec(c, insert, {2, QStringLiteral("B")});
        {
            db::Transaction inner(c);  // a savepoint: its rollback keeps the outer work
            test::exec(c, insert, {3, QStringLiteral("C")});
        }
        {
            db::Transaction inner(c);
            test::exec(c, insert, {4, QStringLiteral("D")});
            // Committing the inner transaction only hands row 4 to the outer one; it reaches the
            // file with the outer commit.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
    }
    db::Connection c;
    const auto rows = test::select_rows(c, QStringLiteral("SELECT ItemID FROM KIV4_Item ORDER BY ItemID"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), 2);
    EXPECT_EQ(rows[1][0].toInt(), 4);
}

TEST_F(DatabaseTest, ATransactionThatCannotBeginLetsNothingBeWrittenHalf) {
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    {
        db::Connection c;
        // A wait of 50 ms lets the begin fail quickly; the writer runs in this same thread, so a
        // longer wait could not succeed either.
        QSqlQuery(c.handle()).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        // Held in an optional so that it can begin inside the block where the other writer has the
        // lock and still exist after that block.
        std::optional<db::Transaction> t;
        {
            db::Connection other;
            db::Transaction holding(other);  // another writer holds the file while we begin
            ASSERT_TRUE(holding.active());
            t.emplace(c);
            EXPECT_FALSE(t->active());
            // Releases the lock, so the refusals that follow come from the failed begin and not
            // from a file still in use.
            ASSERT_TRUE(holding.commit());
        }
        // The file is free again, but these statements would each commit on their own.
        const db::Outcome first = db::exec(c, insert, {1, QStringLiteral("A")});
        EXPECT_FALSE(first.ok);
        EXPECT_FALSE(first.description.isEmpty());
        EXPECT_FALSE(db::exec(c, insert, {2, QStringLiteral("B")}).ok);
        // A transaction that never began has nothing to commit and must say so, or the caller
        // would take the two refused rows as saved.
        EXPECT_FALSE(t->commit());
    }
    db::Connection c;
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 0);
    EXPECT_TRUE(db::exec(c, insert, {1, QStringLiteral("A")}).ok)
        << "the connection works again once the refused transaction is gone";
}

TEST_F(DatabaseTest, AFailedBeginOrCommitSaysWhyAndWritesNothing) {
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    const auto count = [] {
        db::Connection c;
        return db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item")));
    };
    // A writer lets the transaction not begin; a reader lets it begin but not commit.
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        test::HeldFile held(by);
        db::Connection c;
        const db::Outcome o = db::in_transaction(c, [&] { return db::exec(c, insert, {1, QStringLiteral("A")}); });
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.description, QStringLiteral("database is locked"));
    }
    EXPECT_EQ(count(), 0);
    {
        test::HeldFile held(test::HeldFile::By::Reader);
        db::Connection c;
        db::Transaction t(c);
        ASSERT_TRUE(t.active());
        // The insert succeeds because SQLite, with a rollback journal, lets a writer prepare
        // changes beside a reader; writing them to the file needs the reader gone, so the fault
        // first shows at the commit.
        ASSERT_TRUE(db::exec(c, insert, {1, QStringLiteral("A")}).ok);
        const db::Outcome o = t.commit();
        EXPECT_FALSE(o);
        EXPECT_EQ(o.description, QStringLiteral("database is locked"));
        // A failed commit ends the transaction as well: left open, it would keep its lock and its
        // unsaved row on the connection.
        EXPECT_FALSE(t.active());
    }
    EXPECT_EQ(count(), 0);

    // The work's own failure rolls back what it wrote before; success commits.
    db::Connection c;
    // The Outcome that the function returns decides: the first insert succeeds, the second meets
    // the same key, and the Duplicate it reports both rolls back row 1 and is passed on to the
    // caller.
    db::Outcome o = db::in_transaction(c, [&] {
        test::exec(c, insert, {1, QStringLiteral("A")});
        return db::exec(c, insert, {1, QStringLiteral("B")});
    });
    EXPECT_EQ(o.kind, db::ErrorKind::Duplicate);
    EXPECT_EQ(count(), 0);
    o = db::in_transaction(c, [&] { return db::exec(c, insert, {1, QStringLiteral("A")}); });
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.rows_affected, 1);
    EXPECT_EQ(count(), 1);
}

// A fault of the file in the middle of a run ends the run: every later statement on
// the connection and its commit fail with that fault, so nothing is written outside
// the transaction the engine may have ended itself, and the file stays as it was.
TEST_F(DatabaseTest, AFaultOfTheFileOnTheWayEndsTheWholeRun) {
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    // One way of breaking a run. The loop below calls set_up, opens the connection and begins the
    // transaction, calls meet, and undoes the fault with tear_down once the connection is gone.
    struct Case {
        const char* name;
        std::function<void()> set_up;  // before the run's connection opens
        std::function<void()> tear_down;
        std::function<db::Outcome(db::Connection&)> meet;  // the statement that meets the fault
        int number;                                        // its primary result code
    };
    const Case cases[] = {
        {"disk full", [] { db::testing::set_spare_pages(2); }, [] { db::testing::set_spare_pages(-1); },
         [&](db::Connection& c) {
             // Has no end condition of its own: it inserts rows from id 100 upwards until the
             // spare pages are used up and returns the first failure.
             for (int id = 100;; ++id)
                 if (const db::Outcome o = db::exec(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
                                                    {id, QStringLiteral("item")});
                     !o)
                     return o;
         },
         13},
        {"read-only file", [] { db::testing::set_read_only(true); }, [] { db::testing::set_read_only(false); },
         [&](db::Connection& c) {
             return db::exec(c, insert, {1, QStringLiteral("A")});
         },
         8},
        // The engine ends the transaction itself; the run must not take the next statements as its own.
        {"transaction ended by the engine", [] {}, [] {},
         [&](db::Connection& c) {
             // This row has to exist first, as the OR ROLLBACK insert needs a key to collide with.
             // The collision makes SQLite roll back the whole transaction, row 1 included, so a
             // later statement would commit on its own.
             test::exec(c, insert, {1, QStringLiteral("A")});
             return db::exec(c, QStringLiteral("INSERT OR ROLLBACK INTO KIV4_Item (ItemID, ItemName) VALUES (1, 'B')"));
         },
         19},
    };
    // Taken once before the loop: after each case the file must be equal to this byte for byte,
    // which also shows changes that no row count would reveal.
    const QByteArray before = test::database_bytes();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.set_up();
        {
            db::Connection c;
            db::Transaction t(c);
            const db::Outcome met = k.meet(c);
            ASSERT_FALSE(met.ok);
            // An extended SQLite code keeps the primary one in its low byte: 1555 is 6 * 256 + 19,
            // and masking it gives 19.
            EXPECT_EQ(met.number & 0xff, k.number) << met.description.toStdString();
            EXPECT_TRUE(met.stops_run());
            EXPECT_FALSE(c.lost().ok);
            // Id 50 is not used by the cases, so the refusal cannot be a duplicate. It has to
            // repeat the full number of the first fault, extended part included.
            const db::Outcome later = db::exec(c, insert, {50, QStringLiteral("Z")});
            EXPECT_TRUE(later.stops_run());
            EXPECT_EQ(later.number, met.number);
            db::Outcome read;
            // Reading is refused too, even for a statement that touches no table, because the run
            // could otherwise act on what it reads after its changes are lost.
            EXPECT_EQ(db::select(c, QStringLiteral("SELECT 1"), {}, read).size(), 0);
            EXPECT_EQ(read.number, met.number);
            const db::Outcome committed = t.commit();
            EXPECT_TRUE(committed.stops_run());
            EXPECT_EQ(committed.number, met.number);
        }
        // Comes after the block, so the connection closes while the fault is still in force, and
        // before the new connection that counts the rows.
        k.tear_down();
        EXPECT_EQ(test::database_bytes(), before);
        db::Connection c;
        EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 0);
    }
    // Once the run is gone the connection works again, and a record's own refusal ends nothing.
    db::Connection c;
    db::Transaction t(c);
    ASSERT_TRUE(db::exec(c, insert, {1, QStringLiteral("A")}).ok);
    // The primary code is that of the last case above, but a plain insert fails alone and leaves
    // the transaction open. So stops_run cannot go by that code alone.
    const db::Outcome duplicate = db::exec(c, insert, {1, QStringLiteral("B")});
    EXPECT_EQ(duplicate.kind, db::ErrorKind::Duplicate);
    EXPECT_FALSE(duplicate.stops_run());
    EXPECT_TRUE(db::exec(c, insert, {2, QStringLiteral("B")}).ok);
    EXPECT_TRUE(t.commit().ok);
}

// A run that cannot begin, or a connection that did not open, is a fault of the file too.
TEST_F(DatabaseTest, AHeldOrUnopenedFileStopsARun) {
    {
        test::FileFault held(test::Fault::Held);
        db::Connection c;
        const db::Outcome o = db::in_transaction(c, [&] { return db::exec(c, QStringLiteral("DELETE FROM KIV4_Item")); });
        EXPECT_TRUE(o.stops_run());
    }
    // The path names no file, so the fault lies in opening; stops_run has to be true although no
    // transaction was asked for.
    db::Connection missing(root.file(QStringLiteral("mdb/none.mdb")));
    EXPECT_TRUE(db::exec(missing, QStringLiteral("SELECT 1")).stops_run());
}

TEST_F(DatabaseTest, ExecutorMessages) {
    db::Connection c;
    // Rows 1 and 2 are what the cases below collide with; adding them also shows that a statement
    // that succeeds brings up no box.
    ASSERT_TRUE(
        frame::exe_sql(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"), {1, QStringLiteral("A")}));
    ASSERT_TRUE(
        frame::exe_sql(c, QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"), {2, QStringLiteral("B")}));
    EXPECT_TRUE(dialogs::script::shown().isEmpty());

    struct Case {
        QString sql;
        QVariantList params;
        QString message;  // empty: no box; ending in ':' : the description follows
    };
    // The message depends on the kind of statement as well as on the failure. The second case has
    // leading blanks and small letters, so the verb must be recognised without regard to either;
    // the update moves row 2 onto key 1 and gets the wording for changes. The name 12345678 has
    // eight characters where seven fit.
    const QList<Case> cases = {
        {QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
         {1, QStringLiteral("X")},
         QStringLiteral("新 增 重 覆")},
        {QStringLiteral("  insert into KIV4_Item (ItemID) values (?)"), {2}, QStringLiteral("新 增 重 覆")},
        {QStringLiteral("UPDATE KIV4_Item SET ItemID = ? WHERE ItemID = ?"), {1, 2}, QStringLiteral("修 改 重 覆")},
        {QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) SELECT 1, 1 UNION ALL SELECT 1, 1"),
         {},
         QStringLiteral("新 增 重 覆")},
        {QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)"),
         {9, QStringLiteral("12345678")},
         QStringLiteral("「繳費項目名稱」太長,最多 7 個字,無法儲存")},
        {QStringLiteral("DELETE FROM NoSuchTable"), {}, QStringLiteral("錯誤:")},
    };
    for (const Case& k : cases) {
        dialogs::script::clear_shown();
        EXPECT_FALSE(frame::exe_sql(c, k.sql, k.params)) << k.sql.toStdString();
        const QStringList texts = dialogs::script::texts();
        ASSERT_EQ(texts.size(), 1) << k.sql.toStdString();
        if (k.message.endsWith(QLatin1Char(':'))) {
            EXPECT_TRUE(texts[0].startsWith(k.message)) << texts[0].toStdString();
            EXPECT_GT(texts[0].size(), k.message.size());
        } else {
            EXPECT_EQ(texts[0], k.message);
        }
    }
    // The failed statements changed nothing.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 2);
    // The insert offers the same key twice in one statement; its first row must go again with the
    // second.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV11_Class"))), 0);
}

TEST_F(DatabaseTest, OutcomeTellsDuplicateAndTooLongApart) {
    db::Connection c;
    test::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid) VALUES (?)"), {QStringLiteral("ABC123")});
    const db::Outcome dup =
        db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid) VALUES (?)"), {QStringLiteral("abc123")});
    EXPECT_EQ(dup.kind, db::ErrorKind::Duplicate);  // keys compare without regard to case
    // Seven characters against a limit of six; the key is also new, so the length is the sole
    // reason for the refusal.
    const db::Outcome long_id =
        db::exec(c, QStringLiteral("INSERT INTO KIV1_userid (Userid) VALUES (?)"), {QStringLiteral("ABC1234")});
    EXPECT_EQ(long_id.kind, db::ErrorKind::TooLong);
    const db::Outcome ok = db::exec(c, QStringLiteral("UPDATE KIV1_userid SET Limits = ? WHERE Userid = ?"),
                                    {QStringLiteral("1"), QStringLiteral("abc123")});
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.rows_affected, 1);
}

// A text too long for its column is refused naming the field as the windows call
// it, not the column; a column no window names keeps its own name.
TEST_F(DatabaseTest, ATooLongTextNamesTheFieldAsTheWindowsCallIt) {
    db::Connection c;
    // Each text is one character over its limit: 7 for 6, 13 for 12, 8 for 7 and 256 for 255. The
    // limit counts characters and not bytes: the thirteen Chinese characters take 39 bytes in
    // UTF-8, and the message still names 12.
    const struct {
        const char* sql;
        QVariantList params;
        const char* text;
    } cases[] = {
        {"INSERT INTO KIV1_userid (Userid) VALUES (?)", {QStringLiteral("ABC1234")}, "「使用者代號」太長,最多 6 個字,無法儲存"},
        {"INSERT INTO KIV7_Student (StdID, StdName) VALUES (?, ?)",
         {QStringLiteral("00001"), QString(13, QChar(0x6797))},
         "「學生姓名」太長,最多 12 個字,無法儲存"},
        {"INSERT INTO KIV7_Student (StdID, AcctNo) VALUES (?, ?)",
         {QStringLiteral("00002"), QStringLiteral("12345678")},
         "「存簿帳號」太長,最多 7 個字,無法儲存"},
        {"INSERT INTO KIV2800_tmp (Grade, itemname1) VALUES (?, ?)",
         {1, QString(256, QLatin1Char('x'))},
         "「繳費項目名稱」太長,最多 255 個字,無法儲存"},
        // The school's Acctno is not the student's AcctNo: no caption, the column's name.
        {"INSERT INTO KIV2_School (Acctno) VALUES (?)", {QStringLiteral("12345678")}, "「Acctno」太長,最多 7 個字,無法儲存"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        const db::Outcome o = db::exec(c, QString::fromUtf8(k.sql), k.params);
        EXPECT_EQ(o.kind, db::ErrorKind::TooLong);
        EXPECT_EQ(o.description, QString::fromUtf8(k.text));
    }
}

TEST_F(DatabaseTest, ExecutorWithoutConnectionUsesTheSessionDatabase) {
    EXPECT_TRUE(frame::exe_sql(QStringLiteral("INSERT INTO KIV3_Status (StsID, StsName) VALUES (?, ?)"),
                               {5, QStringLiteral("低收入戶")}));
    // The same key again: the refusal shows that both calls reached the same database although
    // neither was given a connection.
    EXPECT_FALSE(
        frame::exe_sql(QStringLiteral("INSERT INTO KIV3_Status (StsID, StsName) VALUES (?, ?)"), {5, QStringLiteral("x")}));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("新 增 重 覆")});
}

TEST_F(DatabaseTest, LikePatternsMatchTheirTextLiterally) {
    db::Connection c;
    const QStringList names = {QStringLiteral("50%"),  QStringLiteral("500"),    QStringLiteral("a_b"),   QStringLiteral("axb"),
                               QStringLiteral("c\\d"), QStringLiteral("王小明"), QStringLiteral("王大明")};
    int id = 0;
    for (const QString& n : names)
        test::exec(c, QStringLiteral("INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (?, ?)"), {++id, n});
    struct Case {
        QString typed;
        QStringList found;
    };
    // Unescaped, the first pattern would also find 500 and the second axb. Escaped, the typed 50%
    // becomes 50\%%, where only the last sign is a wildcard. The last case matches small letters
    // because LIKE ignores case for ASCII.
    const QList<Case> cases = {
        {QStringLiteral("50%"), {QStringLiteral("50%")}},
        {QStringLiteral("a_"), {QStringLiteral("a_b")}},
        {QStringLiteral("c\\"), {QStringLiteral("c\\d")}},
        {QStringLiteral("王小"), {QStringLiteral("王小明")}},
        {QStringLiteral("A"), {QStringLiteral("a_b"), QStringLiteral("axb")}},
    };
    for (const Case& k : cases) {
        QStringList found;
        for (const auto& r : test::select_rows(
                 c, QStringLiteral("SELECT GrpName FROM KIV6_Group WHERE GrpName LIKE ? ESCAPE '\\' ORDER BY GrpID"),
                 {db::like_escape(k.typed) + QLatin1Char('%')}))
            found << r[0].toString();
        EXPECT_EQ(found, k.found) << k.typed.toStdString();
    }
}

// Programs tell Null from blank and numbers from text by the variant they read
// back: each bound value must be stored as, and read back in, its own type.
TEST_F(DatabaseTest, ValuesComeBackInTheTypeTheyWereStoredIn) {
    db::Connection c;
    const struct {
        QVariant bound;
        const char* stored;  // typeof() of the stored value
        QMetaType::Type read;
        bool null;
        QVariant value;
    } cases[] = {
        {QStringLiteral(""), "text", QMetaType::QString, false, QStringLiteral("")},
        {QString(), "null", QMetaType::QString, true, QVariant()},
        {QVariant(), "null", QMetaType::QString, true, QVariant()},
        {QStringLiteral("王小明"), "text", QMetaType::QString, false, QStringLiteral("王小明")},
        {QStringLiteral("A1 王"), "text", QMetaType::QString, false, QStringLiteral("A1 王")},
        {QString(70, u'7'), "text", QMetaType::QString, false, QString(70, u'7')},
        {5, "integer", QMetaType::LongLong, false, qint64(5)},
        {qint64(3000000000), "integer", QMetaType::LongLong, false, qint64(3000000000)},
        {1000.5, "real", QMetaType::Double, false, 1000.5},
        {true, "integer", QMetaType::LongLong, false, qint64(1)},
        {QByteArray("\0ab", 3), "blob", QMetaType::QByteArray, false, QByteArray("\0ab", 3)},
        {QDate(2024, 3, 5), "text", QMetaType::QString, false, QStringLiteral("2024-03-05")},
        {QDate(2024, 12, 31), "text", QMetaType::QString, false, QStringLiteral("2024-12-31")},
        {QDate(987, 6, 5), "text", QMetaType::QString, false, QStringLiteral("0987-06-05")},
        {QDate(), "null", QMetaType::QString, true, QVariant()},
    };
    // SQLite has no type for a bool or a date, so true returns as the number 1 and a date as text;
    // an int comes back as a 64-bit number. An empty text stays text while a null QString becomes
    // NULL, and a NULL reads back as a null variant of type QString.
    for (const auto& k : cases) {
        const std::string what = k.stored + std::string(" ") + k.bound.toString().toStdString();
        db::Outcome o;
        // The value is bound twice, once to be read back and once for typeof, which reports what
        // SQLite itself holds.
        const auto rows = db::select_rows(c, QStringLiteral("SELECT ?, typeof(?)"), {k.bound, k.bound}, o);
        ASSERT_TRUE(o.ok) << what << ": " << o.description.toStdString();
        ASSERT_EQ(rows.size(), 1) << what;
        EXPECT_EQ(rows[0][1].toString().toStdString(), k.stored) << what;
        EXPECT_EQ(rows[0][0].typeId(), int(k.read)) << what;
        EXPECT_EQ(rows[0][0].isNull(), k.null) << what;
        if (!k.null) {
            EXPECT_EQ(rows[0][0], k.value) << what;
        }
        EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT ?"), {k.bound}).typeId(), int(k.read)) << what;
    }
}

TEST_F(DatabaseTest, ARowWalkedInPlaceReadsEveryValueAsTheListedRows) {
    db::Connection c;
    // Covers values where trimming, number parsing and rounding could differ between the two ways
    // of reading: blanks of several kinds, leading zeros, a number with letters after it, halves
    // of both signs and a blob.
    const QVariantList values = {QVariant(),
                                 QString(),
                                 QStringLiteral(""),
                                 QStringLiteral("  A12 "),
                                 QStringLiteral("\t x\r\n"),
                                 QStringLiteral(" 0012 "),
                                 QStringLiteral("12abc"),
                                 QStringLiteral("　王小明 "),
                                 QStringLiteral("\u00a0B\u00a0"),
                                 7,
                                 qint64(-3000000000),
                                 2.5,
                                 -2.5,
                                 QByteArray(" 41 "),
                                 QDate(2024, 3, 5)};
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    // The same 15 values fill both halves of the UNION ALL, so 30 are bound. The second row shows
    // that the view follows the cursor instead of keeping the values of the first.
    const QString sql = QStringLiteral("SELECT ") + marks.join(u',') + QStringLiteral(" UNION ALL SELECT ") + marks.join(u',');
    const auto listed = test::select_rows(c, sql, values + values);
    ASSERT_EQ(listed.size(), 2);
    int rows = 0;
    const db::Outcome o = db::each_row(c, sql, values + values, [&](const db::RowView& r) {
        // An ASSERT in this callback leaves the callback alone; rows is then not counted up, and
        // the check after the walk fails as well.
        ASSERT_EQ(r.size(), values.size());
        for (int i = 0; i < r.size(); ++i) {
            const QVariant& want = listed[rows][i];
            EXPECT_EQ(r.value(i), want) << i;
            EXPECT_EQ(r.value(i).typeId(), want.typeId()) << i;
            EXPECT_EQ(r.text(i), db::text(want)) << i;
            // Compared separately, because a null QString and an empty one count as equal in the
            // comparison above.
            EXPECT_EQ(r.text(i).isNull(), db::text(want).isNull()) << i;
            EXPECT_EQ(r.number(i), db::number(want)) << i;
        }
        ++rows;
    });
    EXPECT_TRUE(o.ok) << o.description.toStdString();
    EXPECT_EQ(rows, 2);

    // A statement that does not run calls for no row and says why.
    const db::Outcome bad = db::each_row(c, QStringLiteral("SELECT * FROM NoSuchTable"), {}, [&](const db::RowView&) { ++rows; });
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.description.contains(QStringLiteral("NoSuchTable"))) << bad.description.toStdString();
    EXPECT_EQ(rows, 2);
}

// A stored text reads as the engine's own UTF-16 gives it (the Qt driver reads that), also
// where its bytes are no well-formed UTF-8 or hold characters the engine reads otherwise.
TEST_F(DatabaseTest, AStoredTextReadsAsTheEngineTranslatesIt) {
    db::Connection c;
    const char* const stored[] = {
        "e78e8be5b08fe6988e",      // plain Big5-able text
        "e38080e78e8b20e3808020",  // ideographic spaces around it
        "c2a0420a",                // no-break space, a line end
        "f09f9880e78e8b",          // a character outside the basic plane
        "41e78e8b00e78e8b",        // a NUL inside
        "efbfbe41efbfbf",          // U+FFFE and U+FFFF
        "efbfbd",                  // U+FFFD itself
        "eda080e78e8b",            // an encoded surrogate
        "c0afe78e8b",              // an overlong two-byte form
        "e080afe78e8b",            // an overlong three-byte form
        "f08080af",                // an overlong four-byte form
        "f4908080",                // past U+10FFFF
        "e78e",                    // cut at its end
        "ff41",                    // a byte no sequence begins with
        "80e78e8b",                // a lone continuation byte
        "e78e41",                  // a sequence broken by ASCII
        "f4",                      // a lead byte alone
    };
    for (const char* hex : stored) {
        // The CAST takes the bytes as they are and marks them as text, so malformed sequences
        // reach the reader unchanged; binding a QString could not produce them.
        const QString sql = QStringLiteral("SELECT CAST(x'%1' AS TEXT)").arg(QLatin1String(hex));
        QSqlQuery q(c.handle());
        ASSERT_TRUE(q.exec(sql) && q.next()) << hex;
        const QString engine = q.value(0).toString();
        q = QSqlQuery();
        const QList<QVariantList> listed = test::select_rows(c, sql);
        ASSERT_EQ(listed.size(), 1) << hex;
        EXPECT_EQ(listed[0][0].toString(), engine) << hex;
        int rows = 0;
        const db::Outcome read = db::each_row(c, sql, {}, [&](const db::RowView& r) {
            ++rows;
            EXPECT_EQ(r.value(0).toString(), engine) << hex;
            // value keeps the text as the engine gives it, while text trims it, so the ideographic
            // spaces in the second sample are in the first result and not in the second.
            EXPECT_EQ(r.text(0), engine.trimmed()) << hex;
        });
        EXPECT_TRUE(read.ok) << hex;
        EXPECT_EQ(rows, 1) << hex;
    }
}

// A value read in place as bytes is its text when that is plain ASCII, and
// nothing otherwise, so a caller that falls back to text() reads the same.
TEST_F(DatabaseTest, AnAsciiReadIsTheRowsTextInBytesOrNothing) {
    db::Connection c;
    // NULL counts as an ASCII read with an empty text, so having no value here means not plain
    // ASCII rather than no data. A decimal and a blob are refused although their characters would
    // be ASCII.
    const struct {
        QVariant value;
        bool ascii;
    } cases[] = {
        {QVariant(), true},
        {QStringLiteral(""), true},
        {QStringLiteral("  A12 "), true},
        {QStringLiteral("\t x\r\n"), true},
        {QStringLiteral("1\x01"
                        "2"),
         true},
        {0, true},
        {7, true},
        {-42, true},
        {qint64(-3000000000), true},
        {std::numeric_limits<qint64>::min(), true},
        {std::numeric_limits<qint64>::max(), true},
        {QStringLiteral("　王小明 "), false},
        {QStringLiteral("A1\u00a0"), false},
        {2.5, false},
        {QByteArray(" 41 "), false},
    };
    QStringList marks;
    QVariantList values;
    for (const auto& k : cases) {
        marks << QStringLiteral("?");
        values << k.value;
    }
    int rows = 0;
    const db::Outcome o = db::each_row(c, QStringLiteral("SELECT ") + marks.join(u','), values, [&](const db::RowView& r) {
        for (int i = 0; i < r.size(); ++i) {
            // Declared outside the read so that it lives as long as the result is used. The
            // longest whole number here, the lowest 64-bit one, has 20 characters with its sign.
            db::RowView::Digits digits;
            const auto a = r.ascii(i, digits);
            ASSERT_EQ(a.has_value(), cases[i].ascii) << i;
            if (a) {
                EXPECT_EQ(QString::fromLatin1(*a), r.text(i)) << i;
            }
        }
        ++rows;
    });
    EXPECT_TRUE(o.ok) << o.description.toStdString();
    EXPECT_EQ(rows, 1);
}

// A value read in place as UTF-8 is its text's UTF-8 to the byte, where Qt's reading
// and trimming could differ from a cut of the stored bytes: a byte order mark, white
// space beyond ASCII, characters past U+FFFF, a NUL; bytes that are no text read nothing.
TEST_F(DatabaseTest, AUtf8ReadIsTheRowsTextInUtf8OrNothing) {
    db::Connection c;
    // The flag tells whether the bytes can be read in place. Whole numbers and NULL can; a
    // decimal, a blob and bytes that are no well-formed text cannot, and U+FFFE is refused too
    // although its encoding is valid.
    const struct {
        const char* value;  // the selected expression
        bool in_place;
    } cases[] = {
        {"NULL", true},
        {"-42", true},
        {"''", true},
        {"CAST(x'20e78e8be5b08fe6988e0a' AS TEXT)", true},  // " 王小明\n"
        {"CAST(x'e38080e78e8be38080' AS TEXT)", true},      // ideographic spaces around
        {"CAST(x'e38080' AS TEXT)", true},                  // nothing but white space
        {"CAST(x'efbbbf41' AS TEXT)", true},                // a byte order mark first
        {"CAST(x'efbbbfefbbbf41' AS TEXT)", true},          // two of them
        {"CAST(x'20efbbbf41' AS TEXT)", true},              // one after a blank
        {"CAST(x'efbbbf20e38080' AS TEXT)", true},          // one before white space alone
        {"CAST(x'41c2a0' AS TEXT)", true},                  // no-break space last
        {"CAST(x'c285412020' AS TEXT)", true},              // next line first
        {"CAST(x'e280a8f0a0808020' AS TEXT)", true},        // line separator, U+20000
        {"CAST(x'f0a08080e2808a' AS TEXT)", true},          // U+20000, hair space
        {"CAST(x'e78e8b00e5b08f' AS TEXT)", true},          // a NUL inside
        {"CAST(x'e78e8bff' AS TEXT)", false},
        {"CAST(x'eda080' AS TEXT)", false},  // a surrogate
        {"CAST(x'efbfbe' AS TEXT)", false},  // U+FFFE
        {"CAST(x'c0af' AS TEXT)", false},    // overlong
        {"2.5", false},
        {"x'41'", false},
    };
    for (const auto& k : cases) {
        int rows = 0;
        const db::Outcome o = db::each_row(c, QStringLiteral("SELECT ") + QLatin1String(k.value), {}, [&](const db::RowView& r) {
            ++rows;
            db::RowView::Digits digits;
            const auto bytes = r.utf8(0, digits);
            ASSERT_EQ(bytes.has_value(), k.in_place) << k.value;
            if (bytes) {
                // Compared as bytes and not as strings, since decoding both sides first could hide
                // a difference such as a lost byte order mark.
                EXPECT_EQ(bytes->toByteArray(), r.text(0).toUtf8()) << k.value;
            }
        });
        EXPECT_TRUE(o.ok) << k.value;
        EXPECT_EQ(rows, 1) << k.value;
    }
}

// Texts handed out again must be the very texts the row holds, whatever came
// before: repeats, returns after the cache has let them go, and values that are
// no text at all between them.
TEST_F(DatabaseTest, ACachedTextIsTheRowsTextAsItComesAndGoes) {
    db::Connection c;
    const QVariantList values = {QStringLiteral(" 王小明 "),
                                 QStringLiteral(" 王小明 "),
                                 QStringLiteral("王小明"),
                                 QVariant(),
                                 QStringLiteral("A1"),
                                 7,
                                 QStringLiteral("7"),
                                 QStringLiteral("A1 "),
                                 QStringLiteral("B"),
                                 QStringLiteral("C"),
                                 QStringLiteral(" 王小明 "),
                                 QString(),
                                 QStringLiteral(""),
                                 QStringLiteral("A1"),
                                 2.5,
                                 QStringLiteral("B")};
    QStringList selects;
    // The index becomes the first column and the sort key: UNION ALL promises no order by itself,
    // and the sequence of repeats and returns is the point of the list.
    for (qsizetype i = 0; i < values.size(); ++i) selects << QStringLiteral("SELECT %1, ?").arg(i);
    const QString sql = selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1");
    // Sizes 1 and 2 are smaller than the number of different texts in the list, so texts come back
    // after the cache has had to drop them; 16 is as many as there are rows.
    for (const int keep : {1, 2, 16}) {
        db::TextCache cache(keep);
        int rows = 0;
        const db::Outcome o = db::each_row(c, sql, values, [&](const db::RowView& r) {
            EXPECT_EQ(cache.text(r, 1), r.text(1)) << keep << " row " << rows;
            // The second call for the same row asks for a text the cache has just given out, so a
            // repeat is tested on every row; it also tells a null text from an empty one.
            EXPECT_EQ(cache.text(r, 1).isNull(), r.text(1).isNull()) << keep << " row " << rows;
            ++rows;
        });
        EXPECT_TRUE(o.ok) << o.description.toStdString();
        EXPECT_EQ(rows, values.size());
    }
}

TEST_F(DatabaseTest, ADateCacheGivesEachRowsOwnDate) {
    db::Connection c;
    // Runs of one day, a change back, no value, a text that is no date, a day that follows them.
    const QVariantList values{QStringLiteral("2026-09-01"),
                              QStringLiteral("2026-09-01"),
                              QStringLiteral("2026-09-02"),
                              QStringLiteral("2026-09-01"),
                              QVariant(),
                              QStringLiteral("x"),
                              QStringLiteral(""),
                              QStringLiteral("2026-09-01"),
                              QDate(2026, 9, 3)};
    QStringList selects;
    for (qsizetype i = 0; i < values.size(); ++i) selects << QStringLiteral("SELECT %1, ?").arg(i);
    // One cache serves all rows, so a date wrongly kept from an earlier row would show up in a
    // later one.
    db::DateCache days;
    int rows = 0;
    const db::Outcome o = db::each_row(c, selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1"), values,
                                       [&](const db::RowView& r) {
                                           // For NULL, the empty text and x the expected value is
                                           // an invalid date, not the last good one; the valid
                                           // date after them shows that the cache recovers.
                                           EXPECT_EQ(days.date(r, 1), r.value(1).toDate()) << "row " << rows;
                                           ++rows;
                                       });
    EXPECT_TRUE(o.ok) << o.description.toStdString();
    EXPECT_EQ(rows, values.size());
}

TEST_F(DatabaseTest, EachRowsMapHoldsItsOwnValuesAndTheLastOfColumnsNamedAlike) {
    db::Connection c;
    for (int g : {1, 2, 3})
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV6_Group (GrpID, GrpName) VALUES (?, ?)"),
                             {g, QStringLiteral("g%1").arg(g)}));
    // Two columns end up with the name GrpID; the map has one place for it, and the later column
    // takes it, so row 2 gives 20 and not 2.
    const auto rows =
        test::select(c, QStringLiteral("SELECT GrpName AS \"Name\", GrpID, GrpID * 10 AS GrpID FROM KIV6_Group ORDER BY GrpID"));
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Keys come in sorted order, so the order of the columns is lost here; select_rows keeps
        // it.
        EXPECT_EQ(rows[i].keys(), (QStringList{QStringLiteral("GrpID"), QStringLiteral("Name")}));
        EXPECT_EQ(rows[i]["Name"].toString(), QStringLiteral("g%1").arg(i + 1));
        EXPECT_EQ(rows[i]["GrpID"].toLongLong(), 10 * (i + 1));
    }
}

TEST_F(DatabaseTest, AStatementRunsOnlyWholeAndAlone) {
    db::Connection c;
    const QString insert = QStringLiteral("INSERT INTO KIV4_Item (ItemID, ItemName) VALUES (?, ?)");
    // Two placeholders stand in the insert, so one value is too few and three are too many. In the
    // first case the count of values is right and the text after the semicolon is the sole reason.
    const struct {
        const char* what;
        QString sql;
        QVariantList params;
    } refused[] = {
        {"a second statement after the first", insert + QStringLiteral("; DELETE FROM KIV4_Item"), {1, QStringLiteral("A")}},
        {"a placeholder left without a value", insert, {1}},
        {"a value without a placeholder", insert, {1, QStringLiteral("A"), 3}},
    };
    for (const auto& r : refused) {
        const db::Outcome o = db::exec(c, r.sql, r.params);
        EXPECT_FALSE(o.ok) << r.what;
        EXPECT_FALSE(o.description.isEmpty()) << r.what;
    }
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 0);
    // The refused statements leave the connection's statements usable.
    ASSERT_TRUE(db::exec(c, insert, {1, QStringLiteral("A")}));
    const db::Outcome twice = db::exec(c, insert, {1, QStringLiteral("B")});
    EXPECT_EQ(twice.kind, db::ErrorKind::Duplicate);
    EXPECT_TRUE(db::exec(c, insert, {2, QStringLiteral("B")}));
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV4_Item"))), 2);
}

// A loop's statement binds in types of its own: each value must be stored with the
// very bytes and type that exec() stores for it, texts of every kind included, row
// after row on the one statement (exec() of the same text in between).
TEST_F(DatabaseTest, AStatementStoresEachValueAsExecStoresIt) {
    db::Connection c;
    // Column v has no declared type, so SQLite converts nothing on the way in and the stored type
    // is the one that was bound.
    ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TABLE bound (n INTEGER, v)")));
    const QString insert = QStringLiteral("INSERT INTO bound (n, v) VALUES (?, ?)");
    const QString supplementary = QString::fromUcs4(U"\U00020000\u5b78");
    const struct {
        const char* what;
        QVariant value;  // as exec() takes it; invalid: bind_null
    } cases[] = {
        {"empty text", QStringLiteral("")},
        {"null text", QString()},
        {"Null", QVariant()},
        {"Big5 text", QStringLiteral("王小明")},
        {"mixed text", QStringLiteral("A1 王\u00a0é")},
        {"long ASCII", QString(70, u'7')},
        {"long Chinese", QString(70, u'學')},
        {"a NUL inside", QString::fromUtf16(u"a\0b", 3)},
        {"a surrogate pair", supplementary},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x")},
        {"whole number", 5},
        {"large number", qint64(3000000000)},
        {"bool", true},
        {"decimal", 1000.5},
    };
    // Prepared once and used for all cases, so a value left over from the row before would show up
    // in the next.
    db::Statement st(c, insert);
    int n = 0;
    for (const auto& k : cases) {
        // exec writes the odd number and the statement the even one after it: case 1 gives rows 1
        // and 2, case 2 rows 3 and 4.
        ASSERT_TRUE(db::exec(c, insert, {++n, k.value})) << k.what;
        st.bind(1, ++n);
        const QVariant& v = k.value;
        // Picks the typed bind for the variant. What is left after the tests for text, double and
        // bool is a whole number, so a new kind of case needs its own branch. A null QString takes
        // the text branch and must still be stored as NULL.
        if (!v.isValid())
            st.bind_null(2);
        else if (v.typeId() == QMetaType::QString)
            st.bind(2, v.toString());
        else if (v.typeId() == QMetaType::Double)
            st.bind(2, v.toDouble());
        else if (v.typeId() == QMetaType::Bool)
            st.bind(2, v.toBool());
        else
            st.bind(2, v.toLongLong());
        const db::Outcome o = st.run();
        ASSERT_TRUE(o.ok) << k.what << ": " << o.description.toStdString();
        EXPECT_EQ(o.rows_affected, 1) << k.what;
        // hex shows the bytes and typeof the type; both are needed, since the number 5 and the
        // text 5 have the same hex.
        const auto rows =
            test::select_rows(c, QStringLiteral("SELECT typeof(v), hex(v) FROM bound WHERE n IN (?, ?) ORDER BY n"), {n - 1, n});
        ASSERT_EQ(rows.size(), 2) << k.what;
        EXPECT_EQ(rows[1], rows[0]) << k.what << ": " << rows[0][0].toString().toStdString() << " "
                                    << rows[0][1].toString().toStdString();
    }
}

// Its refusals are exec()'s, word for word, and a refused row leaves it usable.
TEST_F(DatabaseTest, AStatementFailsAsExecFails) {
    const QString insert = QStringLiteral("INSERT INTO KIV1_userid (Userid, Limits) VALUES (?, ?)");
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, insert, {QStringLiteral("ABC123"), QStringLiteral("1")}));
    }
    using Binds = std::function<void(db::Statement&)>;
    // The same call in two forms: params go to exec, binds puts the same values into a Statement,
    // and the two failures are compared field by field.
    const struct {
        const char* what;
        QString sql;
        QVariantList params;
        Binds binds;
        bool held = false;  // another writer holds the file while a transaction begins
    } cases[] = {
        {"a duplicate key",
         insert,
         {QStringLiteral("abc123"), QStringLiteral("2")},
         [](db::Statement& s) { s.bind(1, QStringLiteral("abc123")).bind(2, QStringLiteral("2")); }},
        {"a text too long",
         insert,
         {QStringLiteral("ABC1234"), QStringLiteral("2")},
         [](db::Statement& s) { s.bind(1, QStringLiteral("ABC1234")).bind(2, QStringLiteral("2")); }},
        {"a placeholder left without a value",
         insert,
         {QStringLiteral("B")},
         [](db::Statement& s) { s.bind(1, QStringLiteral("B")); }},
        {"a value without a placeholder",
         insert,
         {QStringLiteral("B"), QStringLiteral("2"), 3},
         [](db::Statement& s) { s.bind(1, QStringLiteral("B")).bind(2, QStringLiteral("2")).bind(3, 3); }},
        {"no such table", QStringLiteral("DELETE FROM NoSuchTable WHERE x = ?"), {1}, [](db::Statement& s) { s.bind(1, 1); }},
        {"a second statement",
         insert + QStringLiteral("; DELETE FROM KIV1_userid"),
         {QStringLiteral("B"), QStringLiteral("2")},
         [](db::Statement& s) { s.bind(1, QStringLiteral("B")).bind(2, QStringLiteral("2")); }},
        {"a transaction that could not begin",
         insert,
         {QStringLiteral("B"), QStringLiteral("2")},
         [](db::Statement& s) { s.bind(1, QStringLiteral("B")).bind(2, QStringLiteral("2")); },
         true},
    };
    for (const auto& k : cases) {
        std::optional<test::HeldFile> held;
        if (k.held) held.emplace(test::HeldFile::By::Writer);
        db::Connection c;
        std::optional<db::Transaction> t;
        if (k.held) {
            t.emplace(c);
            ASSERT_FALSE(t->active()) << k.what;
            // The lock is released before the statements run, so both refusals come from the
            // transaction that did not begin.
            held.reset();
        }
        const db::Outcome want = db::exec(c, k.sql, k.params);
        db::Statement st(c, k.sql);
        k.binds(st);
        const db::Outcome got = st.run();
        ASSERT_FALSE(want.ok) << k.what;
        EXPECT_FALSE(got.ok) << k.what;
        EXPECT_EQ(got.kind, want.kind) << k.what;
        EXPECT_EQ(got.number, want.number) << k.what;
        EXPECT_EQ(got.engine, want.engine) << k.what;
        EXPECT_EQ(got.description, want.description) << k.what;
        // The failed transaction must go before the statement is tried again, as the connection
        // refuses writes while it exists.
        t.reset();
        // Only the plain insert can succeed on a second try; the missing table and the doubled
        // statement would fail again.
        if (k.sql != insert) continue;
        // The index of the case makes a new key, from OK0 to OK6. The two binds are enough even
        // after the case that bound a third value, so a run also clears what was bound.
        st.bind(1, QStringLiteral("OK%1").arg(&k - cases)).bind(2, QStringLiteral("3"));
        EXPECT_TRUE(st.run().ok) << k.what << ": the statement runs again";
    }
    db::Connection c;
    // ABC123 and one row from each of the five cases that use the plain insert: OK0, OK1, OK2, OK3
    // and OK6.
    EXPECT_EQ(db::number(test::scalar(c, QStringLiteral("SELECT count(*) FROM KIV1_userid"))), 6);
    // A connection that did not open refuses as exec() does.
    db::Connection none(root.file(QStringLiteral("mdb/none.mdb")));
    db::Statement st(none, insert);
    const db::Outcome o = st.bind(1, QStringLiteral("X")).bind(2, QStringLiteral("1")).run();
    const db::Outcome want = db::exec(none, insert, {QStringLiteral("X"), QStringLiteral("1")});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.description, want.description);
    EXPECT_EQ(o.number, want.number);
}

TEST(DatabaseValues, TextAndNumberReadAsTheSystemDoes) {
    EXPECT_EQ(db::text(QVariant()), QString());
    EXPECT_EQ(db::text(QVariant(QMetaType(QMetaType::QString))), QString());
    EXPECT_EQ(db::text(QStringLiteral("  王 ")), QStringLiteral("王"));
    EXPECT_EQ(db::text(12), QStringLiteral("12"));

    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A missing value and a text
    // that is no number both read as 0, so a caller that must tell them apart cannot use number.
    const QList<std::pair<QVariant, qint64>> numbers = {
        {QVariant(), 0},     {QStringLiteral(""), 0}, {QStringLiteral(" 42 "), 42}, {QStringLiteral("x"), 0},
        {QVariant(2.5), 3},  {QVariant(-2.5), -3},    {QStringLiteral("7.6"), 8},   {QVariant(qint64(3000000000)), 3000000000},
        {QVariant(true), 1},
    };
    for (const auto& [v, n] : numbers) EXPECT_EQ(db::number(v), n) << v.toString().toStdString();
}

TEST(DatabaseValues, AReceivedAmountKeepsItsHundredths) {
    // Amounts are counted in hundredths: 12.34 becomes 1234. Unlike number, a blank or unreadable
    // text gives no value instead of 0. A double cannot hold 1010.01 exactly, so cutting instead
    // of rounding could lose a hundredth.
    const QList<std::pair<QVariant, std::optional<qint64>>> read = {
        {QVariant(), std::nullopt},   {QStringLiteral(" "), std::nullopt}, {QVariant(qint64(1020)), 102000},
        {QVariant(1000.5), 100050},   {QVariant(1010.01), 101001},         {QStringLiteral("12.34"), 1234},
        {QStringLiteral(" 7 "), 700}, {QVariant(-25.75), -2575},           {QStringLiteral("x"), std::nullopt},
    };
    for (const auto& [v, cents] : read) EXPECT_EQ(db::amount_cents(v), cents) << v.toString().toStdString();
    EXPECT_EQ(db::amount_value(102000).typeId(), QMetaType::LongLong);
    EXPECT_EQ(db::amount_value(102000).toLongLong(), 1020);
    // Going to a value and back must return the same hundredths, also below one unit (5 is 0.05),
    // for a negative amount and for 999999999.99, where a double still has digits enough.
    for (const qint64 cents : {qint64(100050), qint64(101001), qint64(5), qint64(-2575), qint64(99999999999)})
        EXPECT_EQ(db::amount_cents(db::amount_value(cents)), cents);
}

}  // namespace

TEST(Read, AFailedReadCarriesItsReasonAndNoValue) {
    const db::Read<QStringList> good(QStringList{});
    EXPECT_TRUE(good.ok());
    EXPECT_TRUE(good.value().isEmpty());  // an empty answer of a read that went through

    db::Outcome why;
    why.ok = false;
    why.number = 5;
    why.description = QStringLiteral("database is locked");
    const auto bad = db::Read<QStringList>::failed(why);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.outcome().number, 5);
    // shown_or hands back its argument in place of the missing value, so a failed read can be used
    // without calling value, which would stop the program.
    EXPECT_EQ(bad.shown_or({QStringLiteral("x")}), QStringList{QStringLiteral("x")});
    // Passed on to a read of another type, it stays a failure with the same reason.
    const auto passed = db::Check::failed(bad);
    EXPECT_FALSE(passed.ok());
    EXPECT_EQ(passed.outcome().description, why.description);
    // A failure given an ok outcome by mistake still fails.
    EXPECT_FALSE(db::Check::failed(db::Outcome{}).ok());
}

TEST(ReadDeathTest, TakingTheValueOfAFailedReadStops) {
    // This style starts the test program afresh for the dying part instead of only forking, which
    // matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)db::Check::failed(db::Outcome{}).value(), "failed read");
}
