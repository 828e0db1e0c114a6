#pragma once
// The suite's one database file, opened per operation. Every value reaches
// SQLite as a bound parameter; multi-row writes run inside a Transaction.

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kiv::db {

// RolledBack: a run that refused on purpose (db::roll_back, guarded.h), no fault of the engine.
enum class ErrorKind { None, Duplicate, TooLong, Other, RolledBack };

// The refusal of a text longer than its column: "「繳費項目名稱」太長,最多 7 個字,無法儲存".
// An outcome of kind TooLong carries it as its description.
QString too_long_text(const QString& field, int chars);

struct [[nodiscard]] Outcome {
    bool ok = true;
    ErrorKind kind = ErrorKind::None;
    int number = 0;       // the engine's error number (extended result code when known)
    QString description;  // the engine's text
    int rows_affected = 0;
    // The number and text are SQLite's result (not a file's or the suite's own), so
    // the number may be read as a result code.
    bool engine = false;
    // A fault of the database file itself (full, read-only, unreadable, damaged, held
    // past the wait, not opened) or of the run's transaction, which the engine may end
    // on its own: not a refusal of one record. A run that meets it stops whole.
    bool file_fault = false;
    explicit operator bool() const { return ok; }
    bool stops_run() const { return !ok && file_fault; }
};

// Whether an engine result code (extended codes count by their primary code) is a
// fault of the file rather than of the statement.
bool file_fault_code(int number);

// A scoped connection: opens root/mdb/KIV.mdb (or `path`) and closes it when it goes.
// A missing file is an error: only create_database() makes a database.
class Connection {
public:
    explicit Connection(const QString& path = QString());  // empty: the session's KIV.mdb
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool is_open() const;
    QString error_text() const;                         // why it did not open
    int error_number() const { return error_number_; }  // the engine's number for it; 0 when none
    // It did not open because another process held the file longer than the wait.
    bool busy() const { return busy_; }
    QString path() const { return path_; }
    // Why statements are refused while a Transaction that could not begin lives; empty otherwise.
    QString refused() const { return refused_; }
    int refused_number() const { return refused_number_; }
    // The fault that ended the run's transaction (the file full, read-only, unreadable,
    // damaged or held, or the engine ending the transaction on its own); ok while none
    // did. Until the outermost Transaction goes, every statement and commit on the
    // connection fails with it, so nothing after it is written outside the transaction.
    const Outcome& lost() const { return lost_; }
    QSqlDatabase& handle();

    // A prepared statement for `sql`, kept for the life of the connection so that
    // loops pay for the parse once; none, with why (the engine's number and text),
    // when it does not prepare.
    struct [[nodiscard]] Prepared;
    Prepared prepared(const QString& sql);

private:
    friend class Transaction;
    QString name_;
    QString path_;
    QSqlDatabase db_;
    QString error_;
    int error_number_ = 0;
    // The engine's own handle of db_: statements run on it directly, without a
    // wrapper object per call, which loops of thousands of rows would pay for.
    sqlite3* raw_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
    bool busy_ = false;
    int depth_ = 0;  // open transactions (outer one plus savepoints)
    // Set while a Transaction that could not begin lives: its statements must not
    // run one by one and commit on their own.
    QString refused_;
    int refused_number_ = 0;
    Outcome lost_;  // failed once a fault ended the transaction
    friend void note_failure(Connection& c, Outcome& o);
};

struct [[nodiscard]] Connection::Prepared {
    sqlite3_stmt* statement = nullptr;
    Outcome outcome;
};

// How long a statement waits for a file another process holds before it fails
// as busy (milliseconds; 5000 unless set, e.g. from the settings).
inline constexpr int kDefaultBusyWaitMs = 5000;
void set_busy_wait(int milliseconds);
int busy_wait();

// Why `c` did not open, as an outcome (the engine's number when it gave one).
Outcome open_failure(const Connection& c);
// A failure told by its description alone (no engine number): a check of the suite's own.
Outcome failed(const QString& description);

// Begins on construction; rolls back on destruction unless commit() succeeded.
// Nested on the same connection, it becomes a savepoint of the outer one.
// A run opens its transaction with in_transaction(); one is held by hand only
// where a run commits in steps (a savepoint per record), which says so where it does.
// While an outer one is open the process counts a write held (files/open_writes.h).
// When it cannot begin (another writer holds the file), every statement on the
// connection fails until it goes, so nothing is written half.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Ends the transaction; on failure it is rolled back and the outcome carries
    // the engine's reason (also when it never began).
    Outcome commit();
    bool active() const { return active_; }

private:
    void rollback();
    Connection& c_;
    bool active_ = false;
    bool refused_ = false;
    QString begin_error_;  // the engine's reason when it could not begin
    int begin_number_ = 0;
    int level_ = 0;
};

// Runs one statement with bound parameters (positional "?" placeholders) and reports the outcome.
// QDate binds as "yyyy-MM-dd", QDateTime as "yyyy-MM-dd HH:mm:ss", bool as 0/1.
Outcome exec(Connection& c, const QString& sql, const QVariantList& params = {});

// One statement run row after row in a loop: parsed once (the connection keeps
// it, as exec() does), each value bound by its position from 1 in its own type,
// without a QVariant, texts handed over as UTF-8. A value list of exec() binds the
// same way: a null text as Null, bool as 0/1. Every placeholder is bound again for
// each run(), which reports as exec() does (Duplicate, TooLong, the engine's text).
class Statement {
public:
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, qint64 v);
    Statement& bind(int i, int v) { return bind(i, qint64(v)); }
    Statement& bind(int i, double v);
    Statement& bind(int i, const QString& v);
    Statement& bind(int i, const QVariant& v);     // as exec() binds it (a value read back, a date)
    Statement& bind(int i, const char*) = delete;  // a literal binds as QStringLiteral
    Statement& bind_null(int i);
    // Runs the statement with the values bound since the last run; ready for the next row after.
    Outcome run();

private:
    Statement& bound(int i, int rc);
    Connection& c_;
    sqlite3_stmt* st_ = nullptr;
    Outcome unprepared_;              // why the statement did not prepare
    int count_ = 0;                   // its placeholders
    std::vector<std::string> texts_;  // the UTF-8 of each text bound, held until the run
    std::vector<bool> set_;           // placeholders bound since the last run
    int set_count_ = 0;
    int bind_rc_ = 0;       // the first failed bind since the last run
    bool outside_ = false;  // a position without a placeholder was bound
};

// Runs a query; returns rows as maps of column name to value. `out` tells how the
// read went: an empty list means no rows only while it is ok.
QList<QVariantMap> select(Connection& c, const QString& sql, const QVariantList& params, Outcome& out);
// The same rows as lists in the query's column order (for grids); `columns` receives the names.
QList<QVariantList> select_rows(Connection& c, const QString& sql, const QVariantList& params, Outcome& out,
                                QStringList* columns = nullptr);
// First column of the first row, or an invalid QVariant (no row, or a failed read).
QVariant scalar(Connection& c, const QString& sql, const QVariantList& params, Outcome& out);

// One row of a read, its values read as the suite reads columns, without a
// QVariant made for every value: for reads of thousands of rows.
class RowView {
public:
    explicit RowView(sqlite3_stmt* st) : st_(st) {}
    int size() const;
    QString name(int i) const;    // the column's name, as select() keys it
    QVariant value(int i) const;  // as select_rows() gives it
    bool null(int i) const;       // as value(i).isNull()
    QString text(int i) const;    // as text(value(i))
    qint64 number(int i) const;   // as number(value(i))
    bool whole(int i) const;      // value(i) is a whole number (a qint64)
    // The bytes of a stored text as they are stored, untrimmed, read in place (until
    // the next row); nothing for any other value. Equal bytes give equal value(i).
    std::optional<QByteArrayView> stored_text(int i) const;
    // The bytes of text(i) when it is plain ASCII, without a text made: an ASCII
    // text read in place (until the next row), a whole number written into
    // `digits`, Null as none; nothing for any other value.
    using Digits = std::array<char, 20>;
    std::optional<QByteArrayView> ascii(int i, Digits& digits) const;
    // The UTF-8 of text(i) without a text made: what ascii() reads, and a stored text
    // of well-formed UTF-8 read in place with the white space text() cuts cut from
    // its ends; nothing for any other value (a real, bytes, a text the engine translates).
    std::optional<QByteArrayView> utf8(int i, Digits& digits) const;

private:
    friend class TextCache;
    sqlite3_stmt* st_;
};

// A read walked row by row on the engine's own statement. The statement is
// put back when it goes.
class Rows {
public:
    Rows(Connection& c, const QString& sql, const QVariantList& params = {});
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    // Moves to the next row (the first on the first call); false at the end or on a failure.
    bool next();
    // The current row.
    const RowView& view() const { return view_; }
    QString text(int column) const { return view_.text(column); }
    qint64 number(int column) const { return view_.number(column); }
    // Why the read failed; ok while it has not.
    const Outcome& outcome() const { return outcome_; }

private:
    Connection& c_;
    sqlite3_stmt* st_ = nullptr;
    RowView view_;
    bool row_ = false;
    bool started_ = false;
    Outcome outcome_;
};

// Runs a query and hands each row to `row` while it is read; the outcome of the read.
[[nodiscard]] Outcome each_row(Connection& c, const QString& sql, const QVariantList& params,
                               const std::function<void(const RowView&)>& row);

// Runs `work` inside one transaction on `c`: commits when it returns ok and rolls
// back otherwise. Returns work's outcome, or why the transaction could not begin
// or commit (another writer holding the file, the engine's text).
Outcome in_transaction(Connection& c, const std::function<Outcome()>& work);

// Escapes %, _ and the escape character itself for `LIKE ? ESCAPE '\'`.
QString like_escape(const QString& text);

// Text as the system reads a column: Null as "", trimmed.
QString text(const QVariant& v);
// Number as the system reads a column: Null or blank as 0 (fractions rounded).
qint64 number(const QVariant& v);
// A received amount (RealAmt) keeps its hundredths: a whole amount is stored as
// an integer, any other as a decimal, which the column's integer affinity keeps
// as it is. Read back in hundredths, exact; nothing for Null or blank.
QVariant amount_value(qint64 cents);
std::optional<qint64> amount_cents(const QVariant& v);
// A value as it is bound: dates to ISO text, bool to 0/1, others unchanged.
QVariant bindable(const QVariant& v);

namespace testing {
// How long connections opened from now on wait for another program holding the
// file (5000 ms). Tests that hold the file on purpose shorten it.
void set_busy_timeout(int milliseconds);
// Connections opened from now on may grow the file by only `pages` pages, as on a
// nearly full disk; a negative number lifts the limit.
void set_spare_pages(int pages);
// Connections opened from now on open the file read-only, as a file the office may
// not write; false opens it as usual.
void set_read_only(bool read_only);
}  // namespace testing

}  // namespace kiv::db
