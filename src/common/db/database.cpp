#include "db/database.h"
#include "db/schema.h"

#include "files/open_writes.h"
#include "files/root.h"
#include "text/utf8.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace kiv::db {

namespace {

std::atomic<quint64> next_connection{0};
std::atomic<int> busy_timeout{kDefaultBusyWaitMs};
std::atomic<int> spare_pages{-1};
std::atomic<bool> read_only{false};
constexpr int sqlite_busy = 5;

// SQLite result codes the executor tells apart.
constexpr int constraint_primary_key = 1555;
constexpr int constraint_unique = 2067;

const QRegularExpression& too_long_pattern() {
    static const QRegularExpression p(QStringLiteral(R"re(CHECK constraint failed: length\("?([^")]+)"?\) <= (\d+))re"));
    return p;
}

Outcome failure(const QSqlError& e) {
    Outcome o;
    o.ok = false;
    o.description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    o.number = e.nativeErrorCode().toInt();
    o.engine = o.number != 0;
    o.file_fault = o.engine && file_fault_code(o.number);
    const QString d = o.description;
    if (o.number == constraint_unique || o.number == constraint_primary_key ||
        d.contains(QLatin1String("UNIQUE constraint failed")) || d.contains(QLatin1String("PRIMARY KEY must be unique")) ||
        d.contains(QLatin1String("is not unique"))) {
        o.kind = ErrorKind::Duplicate;
    } else if (const auto m = too_long_pattern().match(d); m.hasMatch()) {
        // The engine's English names the column; the clerk reads the suite's refusal.
        o.kind = ErrorKind::TooLong;
        const QString caption = column_caption(m.captured(1));
        o.description = too_long_text(caption.isEmpty() ? m.captured(1) : caption, m.captured(2).toInt());
    } else {
        o.kind = ErrorKind::Other;
    }
    return o;
}

// The outcome of a failed statement: the engine's text and result code, told apart as above.
Outcome engine_failure(const QString& text, int number) {
    return failure(QSqlError(QString(), text, QSqlError::StatementError, QString::number(number)));
}

QString engine_text(sqlite3* db) { return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(db))); }

}  // namespace

bool file_fault_code(int number) {
    switch (number & 0xff) {
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB: return true;
        default: return false;
    }
}

Outcome failed(const QString& description) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = description;
    return o;
}

Outcome open_failure(const Connection& c) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = c.error_text();
    o.number = c.error_number();
    o.engine = o.number != 0;
    // Nothing can run on a file that did not open.
    o.file_fault = true;
    return o;
}

// A statement on `c` failed with `o`. Inside a transaction, a fault of the file, or
// the engine having ended the transaction itself (it does so on a full disk, say),
// ends the run: from now on the connection refuses every statement with it, so the
// rest of a loop can never be written outside the transaction and committed alone.
void note_failure(Connection& c, Outcome& o) {
    if (o.ok) return;
    if (c.depth_ == 0 || !c.lost_.ok) return;
    const bool ended = c.raw_ && sqlite3_get_autocommit(c.raw_) != 0;
    if (!ended && !o.file_fault) return;
    o.file_fault = true;
    c.lost_ = o;
}

namespace {

Outcome not_open(const Connection& c) { return open_failure(c); }

bool run_plain(QSqlDatabase& db, const QString& sql, QSqlError* error = nullptr) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    if (error) *error = q.lastError();
    return false;
}

Outcome refused_outcome(const QString& why, int number) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = why.trimmed().isEmpty() ? QStringLiteral("database is locked") : why;
    o.number = number != 0 ? number : sqlite_busy;
    o.engine = true;
    o.file_fault = true;  // the run's transaction could not begin
    return o;
}

// A value with nothing in it binds as Null, as the Qt driver binds it: an
// invalid variant, a null text, bytes, date or time.
bool binds_null(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
        case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
        case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
        default: return false;
    }
}

int bind_text(sqlite3_stmt* st, int i, const QString& s) {
    // Most texts (ids, codes, dates) are ASCII: handed over as the file's own
    // UTF-8, so the engine has no UTF-16 to translate.
    constexpr qsizetype kShort = 64;
    if (s.size() <= kShort) {
        char bytes[kShort];
        const auto* u = reinterpret_cast<const char16_t*>(s.utf16());
        qsizetype n = 0;
        while (n < s.size() && u[n] < 0x80) {
            bytes[n] = char(u[n]);
            ++n;
        }
        if (n == s.size()) return sqlite3_bind_text(st, i, bytes, int(n), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// A valid date as "yyyy-MM-dd" without the locale's formatter, which a loop
// binding a date per row would pay for on every row.
int bind_day(sqlite3_stmt* st, int i, const QDate& d) {
    const int y = d.year();
    if (y < 1000 || y > 9999) return bind_text(st, i, d.toString(QStringLiteral("yyyy-MM-dd")));
    const int m = d.month(), day = d.day();
    const char text[10] = {char('0' + y / 1000),
                           char('0' + y / 100 % 10),
                           char('0' + y / 10 % 10),
                           char('0' + y % 10),
                           '-',
                           char('0' + m / 10),
                           char('0' + m % 10),
                           '-',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    return sqlite3_bind_text(st, i, text, 10, SQLITE_TRANSIENT);
}

// Binds one value in the type the Qt driver gives it, so stored rows stay as they were.
int bind(sqlite3_stmt* st, int i, const QVariant& value) {
    // Whole numbers first: the values of long runs of writes (amounts, keys).
    if (value.typeId() == QMetaType::LongLong && !value.isNull())
        return sqlite3_bind_int64(st, i, *static_cast<const qint64*>(value.constData()));
    if (value.typeId() == QMetaType::Int && !value.isNull())
        return sqlite3_bind_int(st, i, *static_cast<const int*>(value.constData()));
    if (value.typeId() == QMetaType::QDate) {
        const QDate& d = *static_cast<const QDate*>(value.constData());
        return d.isValid() ? bind_day(st, i, d) : sqlite3_bind_null(st, i);
    }
    if (value.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(value.constData());
        return s.isNull() ? sqlite3_bind_null(st, i) : bind_text(st, i, s);
    }
    const QVariant v = bindable(value);
    if (binds_null(v)) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const auto* b = static_cast<const QByteArray*>(v.constData());
            return sqlite3_bind_blob(st, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
        case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
        case QMetaType::QDateTime: return bind_text(st, i, v.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime: return bind_text(st, i, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        case QMetaType::QString: return bind_text(st, i, *static_cast<const QString*>(v.constData()));
        default: return bind_text(st, i, v.toString());
    }
}

// UTF-8 that the engine's own translation to UTF-16 reads exactly as it stands: whole
// sequences of their shortest form, no surrogate, nothing past U+10FFFF, and neither U+FFFE
// nor U+FFFF (which it reads as U+FFFD).
bool plain_utf8(const unsigned char* p, int n) {
    for (int k = 0; k < n;) {
        if (p[k] < 0x80) {
            ++k;
            continue;
        }
        const text::Utf8Sequence ch = text::utf8_sequence(p + k, n - k);
        if (ch.length == 0 || (ch.code >= 0xD800 && ch.code <= 0xDFFF) || ch.code == 0xFFFE || ch.code == 0xFFFF) return false;
        k += ch.length;
    }
    return true;
}

// A stored text that is not ASCII, as the engine gives it in UTF-16. Well-formed UTF-8 is
// read by Qt directly, which gives the same characters; the engine would allocate a
// translation for every value. Anything else goes through the engine.
QString wide_text(sqlite3_stmt* st, int i, const unsigned char* bytes, int n) {
    if (plain_utf8(bytes, n)) return QString::fromUtf8(reinterpret_cast<const char*>(bytes), n);
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
    return QString::fromUtf16(data, sqlite3_column_bytes16(st, i) / qsizetype(sizeof(char16_t)));
}

// A column's value as the Qt driver reads it: whole numbers as qint64, reals as
// double, bytes as QByteArray, Null as a null text, any other as text.
QVariant column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
            return QVariant(QByteArray(data, sqlite3_column_bytes(st, i)));
        }
        default: {
            // ASCII is read as it is stored; anything else through the engine's own UTF-16.
            const auto* bytes = sqlite3_column_text(st, i);
            const int n = sqlite3_column_bytes(st, i);
            int k = 0;
            while (k < n && bytes[k] < 0x80) ++k;
            if (k == n) return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(bytes), n));
            return QVariant(wide_text(st, i, bytes, n));
        }
    }
}

// Binds the parameters and runs a prepared statement to its first row (or its end).
// Returns the statement, left positioned for column reads while *row is set; the
// caller resets it. On failure it returns nullptr with `o` set and the statement reset.
// Why statements may not run on `c` now (not open, or a Transaction that could
// not begin lives); ok when they may.
Outcome closed_to_statements(const Connection& c) {
    Outcome o;
    if (!c.is_open()) return not_open(c);
    if (!c.lost().ok) return c.lost();
    if (!c.refused().isEmpty()) {
        o.ok = false;
        o.kind = ErrorKind::Other;
        o.description = c.refused();
        o.number = c.refused_number();
        o.engine = o.number != 0;
        o.file_fault = true;
    }
    return o;
}

Outcome not_prepared(const QString& why, int number) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = why;
    o.number = number;
    o.engine = number != 0;
    return o;
}

Outcome count_mismatch() {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = QStringLiteral("指令的參數個數不符");
    return o;
}

sqlite3_stmt* run(Connection& c, const QString& sql, const QVariantList& params, Outcome& o, bool* row) {
    if (o = closed_to_statements(c); !o.ok) return nullptr;
    const Connection::Prepared p = c.prepared(sql);
    sqlite3_stmt* st = p.statement;
    if (!st) {
        o = p.outcome;
        return nullptr;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (sqlite3_bind_parameter_count(st) != params.size()) {
        o = count_mismatch();
        return nullptr;
    }
    sqlite3* db = sqlite3_db_handle(st);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = bind(st, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            o = engine_failure(engine_text(db), rc);
            sqlite3_clear_bindings(st);
            return nullptr;
        }
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        *row = rc == SQLITE_ROW;
        return st;
    }
    o = engine_failure(engine_text(db), rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    note_failure(c, o);
    return nullptr;
}

// The names of a statement's columns as the Qt driver gives them: without quotes.
QStringList column_names(sqlite3_stmt* st) {
    QStringList names;
    const int n = sqlite3_column_count(st);
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.append(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i))).remove(u'"'));
    return names;
}

// Steps to the next row: false at the end, or on a failure, which `o` then tells.
bool next_row(Connection& c, sqlite3_stmt* st, Outcome& o) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        o = engine_failure(engine_text(sqlite3_db_handle(st)), rc);
        note_failure(c, o);
    }
    return false;
}

// Puts a statement back for its next use: no read left open, no values held.
void done_with(sqlite3_stmt* st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

}  // namespace

// ---- Connection -------------------------------------------------------------

Connection::Connection(const QString& path)
    : name_(QStringLiteral("kiv_db_%1").arg(++next_connection)), path_(path.isEmpty() ? files::database_path() : path) {
    if (!QFileInfo(path_).isFile()) {
        error_ = QStringLiteral("找不到資料庫檔案 %1").arg(path_);
        return;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path_);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busy_timeout.load());
    if (read_only) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db_.setConnectOptions(options);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        error_number_ = db_.lastError().nativeErrorCode().toInt();
        return;
    }
    // Opening never reads the file; the first read tells a database from any other file.
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"))) {
        error_ = probe.lastError().databaseText();
        error_number_ = probe.lastError().nativeErrorCode().toInt();
        busy_ = (error_number_ & 0xff) == sqlite_busy;
        probe = QSqlQuery();
        db_.close();
        return;
    }
    const QVariant h = db_.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) raw_ = *static_cast<sqlite3* const*>(h.constData());
    if (!raw_) {
        error_ = QStringLiteral("資料庫驅動程式無法使用");
        db_.close();
        return;
    }
    // A savepoint's journal and a large sort stay in memory: as temporary files
    // they cost a write call a page, for every student of an import.
    sqlite3_exec(raw_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    if (const int spare = spare_pages; spare >= 0) {
        sqlite3_int64 pages = 0;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw_, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            pages = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(pages + spare);
        sqlite3_exec(raw_, limit.constData(), nullptr, nullptr, nullptr);
    }
}

Connection::~Connection() {
    for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
    statements_.clear();
    if (db_.isValid()) {
        if (depth_ > 0) run_plain(db_, QStringLiteral("ROLLBACK"));
        db_.close();
    }
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void set_busy_wait(int milliseconds) { busy_timeout = std::max(0, milliseconds); }
int busy_wait() { return busy_timeout; }

bool Connection::is_open() const { return error_.isEmpty() && db_.isOpen(); }
QString Connection::error_text() const { return error_; }
QSqlDatabase& Connection::handle() { return db_; }

Connection::Prepared Connection::prepared(const QString& sql) {
    if (!is_open()) return {nullptr, not_prepared(error_, 0)};
    if (sqlite3_stmt* st = statements_.value(sql)) return {st, {}};
    sqlite3_stmt* st = nullptr;
    const void* tail = nullptr;
    const int rc =
        sqlite3_prepare16_v3(raw_, sql.utf16(), int((sql.size() + 1) * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) {
        const Outcome why = not_prepared(engine_text(raw_), rc);
        sqlite3_finalize(st);
        return {nullptr, why};
    }
    // One statement a call: a second one after it would be dropped unrun.
    const QString rest = tail ? QString::fromUtf16(static_cast<const char16_t*>(tail)).trimmed() : QString();
    if (!st || !rest.isEmpty()) {
        sqlite3_finalize(st);
        return {nullptr, not_prepared(QStringLiteral("一次只能執行一個指令"), SQLITE_MISUSE)};
    }
    statements_.insert(sql, st);
    return {st, {}};
}

// ---- Transaction ------------------------------------------------------------

namespace {

// A savepoint's statement, parsed once per connection: an import takes one a
// student, thousands in a run.
// Failed with the engine's text and number.
Outcome run_savepoint(Connection& c, const QString& sql) {
    const Connection::Prepared p = c.prepared(sql);
    sqlite3_stmt* st = p.statement;
    if (!st) return p.outcome;
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_DONE) return {};
    Outcome o = failed(engine_text(sqlite3_db_handle(st)));
    o.number = rc;
    return o;
}

// "SAVEPOINT kiv_1", "RELEASE kiv_1": the usual levels made once.
QString savepoint_sql(bool release, int level) {
    static const auto made = [](const char* verb) {
        QStringList l;
        for (int i = 0; i < 8; ++i) l << QLatin1String(verb) + QStringLiteral(" kiv_%1").arg(i);
        return l;
    };
    static const QStringList begins = made("SAVEPOINT"), releases = made("RELEASE");
    const QStringList& known = release ? releases : begins;
    if (level < known.size()) return known[level];
    return (release ? QStringLiteral("RELEASE kiv_%1") : QStringLiteral("SAVEPOINT kiv_%1")).arg(level);
}

}  // namespace

Transaction::Transaction(Connection& c) : c_(c) {
    if (!c_.is_open()) return;
    level_ = c_.depth_;
    // The run this would nest in is already lost: it begins nothing, and commits nothing.
    if (!c_.lost_.ok) return;
    bool begun = false;
    if (level_ == 0) {
        QSqlQuery begin(c_.db_);
        begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun) {
            begin_error_ = begin.lastError().databaseText();
            begin_number_ = begin.lastError().nativeErrorCode().toInt();
        }
    } else {
        const Outcome s = run_savepoint(c_, savepoint_sql(false, level_));
        begun = s.ok;
        if (!begun) {
            begin_error_ = s.description;
            begin_number_ = s.number;
        }
    }
    if (begun) {
        active_ = true;
        ++c_.depth_;
        if (level_ == 0) files::write_begun();
    } else {
        if (begin_error_.isEmpty()) begin_error_ = QStringLiteral("database is locked");
        if (begin_number_ == 0) begin_number_ = sqlite_busy;
        if (c_.refused_.isEmpty()) {
            refused_ = true;
            c_.refused_ = begin_error_;
            c_.refused_number_ = begin_number_;
        }
    }
}

Transaction::~Transaction() {
    if (active_) rollback();
    if (level_ == 0) c_.lost_ = Outcome();
    if (refused_) {
        c_.refused_.clear();
        c_.refused_number_ = 0;
    }
}

void Transaction::rollback() {
    // Statements left mid-read would keep the rollback from running.
    for (sqlite3_stmt* st : std::as_const(c_.statements_)) sqlite3_reset(st);
    if (level_ == 0) {
        run_plain(c_.db_, QStringLiteral("ROLLBACK"));
        files::write_ended();
    } else {
        run_plain(c_.db_, QStringLiteral("ROLLBACK TO kiv_%1").arg(level_));
        run_plain(c_.db_, QStringLiteral("RELEASE kiv_%1").arg(level_));
    }
    active_ = false;
    --c_.depth_;
}

Outcome Transaction::commit() {
    if (!c_.lost_.ok) {
        // The engine may have ended the transaction already; what is left goes back.
        if (active_) rollback();
        return c_.lost_;
    }
    if (!active_) {
        if (!c_.is_open()) return not_open(c_);
        // It never began (another writer held the file) or has already ended.
        return c_.refused_.isEmpty() ? refused_outcome(begin_error_, begin_number_)
                                     : refused_outcome(c_.refused_, c_.refused_number_);
    }
    for (sqlite3_stmt* st : std::as_const(c_.statements_)) sqlite3_reset(st);
    QSqlError error;
    bool done = false;
    if (level_ == 0) {
        done = run_plain(c_.db_, QStringLiteral("COMMIT"), &error);
    } else {
        const Outcome s = run_savepoint(c_, savepoint_sql(true, level_));
        done = s.ok;
        if (!done) error = QSqlError(QString(), s.description, QSqlError::StatementError, QString::number(s.number));
    }
    if (!done) {
        Outcome o = failure(error);
        if (o.description.trimmed().isEmpty()) {
            o.description = QStringLiteral("database is locked");
            if (o.number == 0) o.number = sqlite_busy;
            o.engine = true;
        }
        rollback();
        return o;
    }
    active_ = false;
    --c_.depth_;
    if (level_ == 0) files::write_ended();
    return {};
}

Outcome in_transaction(Connection& c, const std::function<Outcome()>& work) {
    if (!c.is_open()) return not_open(c);
    Transaction t(c);
    // Without a transaction each statement would commit on its own: write nothing.
    if (!t.active()) return t.commit();
    const Outcome done = work();
    if (!done) return done;  // the transaction rolls back as it goes
    const Outcome committed = t.commit();
    if (!committed) return committed;
    return done;
}

// ---- statements ---------------------------------------------------------------

Outcome exec(Connection& c, const QString& sql, const QVariantList& params) {
    Outcome o;
    bool row = false;
    sqlite3_stmt* st = run(c, sql, params, o, &row);
    if (!st) return o;
    o.rows_affected = sqlite3_changes(sqlite3_db_handle(st));
    done_with(st);
    return o;
}

// ---- Statement ----------------------------------------------------------------

namespace {

// The text as UTF-8 in `out`, as the engine would store its UTF-16; false for a
// text with a surrogate, which is left to the engine's own conversion. *nul tells
// a NUL inside it.
bool to_utf8(const QString& s, std::string& out, bool* nul) {
    const auto* u = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    out.resize(size_t(n) * 3);
    char* p = out.data();
    *nul = false;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t ch = u[k];
        if (ch < 0x80) {
            *nul = *nul || ch == 0;
            *p++ = char(ch);
        } else if (ch < 0x800) {
            *p++ = char(0xC0 | (ch >> 6));
            *p++ = char(0x80 | (ch & 0x3F));
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            return false;
        } else {
            *p++ = char(0xE0 | (ch >> 12));
            *p++ = char(0x80 | ((ch >> 6) & 0x3F));
            *p++ = char(0x80 | (ch & 0x3F));
        }
    }
    out.resize(size_t(p - out.data()));
    return true;
}

}  // namespace

Statement::Statement(Connection& c, const QString& sql) : c_(c) {
    if (!c_.is_open()) return;
    const Connection::Prepared p = c_.prepared(sql);
    st_ = p.statement;
    if (!st_) {
        unprepared_ = p.outcome;
        return;
    }
    // Another user of the kept statement may have left it mid-read or holding values.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    count_ = sqlite3_bind_parameter_count(st_);
    texts_.resize(size_t(count_) + 1);
    set_.assign(size_t(count_) + 1, false);
}

Statement::~Statement() {
    // The texts bound go with this object: the kept statement must not point at them.
    if (st_ && c_.is_open()) done_with(st_);
}

Statement& Statement::bound(int i, int rc) {
    if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
    if (!set_[size_t(i)]) {
        set_[size_t(i)] = true;
        ++set_count_;
    }
    return *this;
}

Statement& Statement::bind(int i, qint64 v) {
    if (!st_ || i < 1 || i > count_) return outside_ = true, *this;
    return bound(i, sqlite3_bind_int64(st_, i, v));
}

Statement& Statement::bind(int i, double v) {
    if (!st_ || i < 1 || i > count_) return outside_ = true, *this;
    return bound(i, sqlite3_bind_double(st_, i, v));
}

Statement& Statement::bind(int i, const QString& v) {
    if (!st_ || i < 1 || i > count_) return outside_ = true, *this;
    if (v.isNull()) return bound(i, sqlite3_bind_null(st_, i));
    std::string& bytes = texts_[size_t(i)];
    bool nul = false;
    if (!to_utf8(v, bytes, &nul)) return bound(i, bind_text(st_, i, v));
    // Handed over as ended by its NUL, the engine reads it in place where a column's
    // check measures it, instead of copying it to end it.
    return bound(i, sqlite3_bind_text(st_, i, bytes.c_str(), nul ? int(bytes.size()) : -1, SQLITE_STATIC));
}

Statement& Statement::bind(int i, const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return bind(i, *static_cast<const QString*>(v.constData()));
    if (!st_ || i < 1 || i > count_) return outside_ = true, *this;
    return bound(i, db::bind(st_, i, v));
}

Statement& Statement::bind_null(int i) {
    if (!st_ || i < 1 || i > count_) return outside_ = true, *this;
    return bound(i, sqlite3_bind_null(st_, i));
}

Outcome Statement::run() {
    Outcome o = closed_to_statements(c_);
    if (o.ok && !st_) o = unprepared_;
    if (o.ok && (outside_ || set_count_ != count_)) o = count_mismatch();
    if (o.ok && bind_rc_ != SQLITE_OK) o = engine_failure(engine_text(sqlite3_db_handle(st_)), bind_rc_);
    if (o.ok) {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            o.rows_affected = sqlite3_changes(sqlite3_db_handle(st_));
        else
            o = engine_failure(engine_text(sqlite3_db_handle(st_)), rc);
        sqlite3_reset(st_);
        note_failure(c_, o);
    }
    // The next row binds every value again.
    std::fill(set_.begin(), set_.end(), false);
    set_count_ = 0;
    bind_rc_ = SQLITE_OK;
    outside_ = false;
    return o;
}

QList<QVariantList> select_rows(Connection& c, const QString& sql, const QVariantList& params, Outcome& out,
                                QStringList* columns) {
    Outcome o;
    QList<QVariantList> rows;
    bool row = false;
    sqlite3_stmt* st = run(c, sql, params, o, &row);
    if (st) {
        const int n = sqlite3_column_count(st);
        if (columns) *columns = column_names(st);
        while (row) {
            QVariantList values;
            values.reserve(n);
            for (int i = 0; i < n; ++i) values.append(column(st, i));
            rows.append(std::move(values));
            row = next_row(c, st, o);
            if (!o.ok) rows.clear();
        }
        done_with(st);
    }
    out = o;
    return rows;
}

QList<QVariantMap> select(Connection& c, const QString& sql, const QVariantList& params, Outcome& out) {
    Outcome o;
    QList<QVariantMap> maps;
    bool row = false;
    sqlite3_stmt* st = run(c, sql, params, o, &row);
    if (st) {
        const QStringList columns = column_names(st);
        // Every row's map has the same keys: the first is built by name, the
        // others copied from it (no name compared again) and filled in key order.
        QVariantMap shape;
        for (const QString& name : columns) shape.insert(name, QVariant());
        std::vector<int> order;  // for each key in the map's order, its column (the last of that name)
        for (auto it = shape.cbegin(); it != shape.cend(); ++it) order.push_back(int(columns.lastIndexOf(it.key())));
        while (row) {
            QVariantMap m = shape;
            auto it = m.begin();
            for (const int col : order) *it++ = column(st, col);
            maps.append(std::move(m));
            row = next_row(c, st, o);
            if (!o.ok) maps.clear();
        }
        done_with(st);
    }
    out = o;
    return maps;
}

QVariant scalar(Connection& c, const QString& sql, const QVariantList& params, Outcome& out) {
    Outcome o;
    QVariant v;
    bool row = false;
    sqlite3_stmt* st = run(c, sql, params, o, &row);
    if (st) {
        if (row && sqlite3_column_count(st) > 0) v = column(st, 0);
        done_with(st);
    }
    out = o;
    return v;
}

// ---- Rows -------------------------------------------------------------------

int RowView::size() const { return sqlite3_column_count(st_); }

QString RowView::name(int i) const {
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st_, i))).remove(u'"');
}

QVariant RowView::value(int i) const { return column(st_, i); }

bool RowView::null(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

bool RowView::whole(int i) const { return sqlite3_column_type(st_, i) == SQLITE_INTEGER; }

std::optional<QByteArrayView> RowView::stored_text(int i) const {
    if (sqlite3_column_type(st_, i) != SQLITE_TEXT) return std::nullopt;
    const auto* bytes = sqlite3_column_text(st_, i);
    return QByteArrayView(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(st_, i));
}

namespace {

// A stored text trimmed as text() trims it, when it is all ASCII: its only white
// space is then 9-13 and 32, so it is trimmed as bytes.
std::optional<QByteArrayView> ascii_trimmed(sqlite3_stmt* st, int i) {
    const auto* bytes = sqlite3_column_text(st, i);
    const int n = sqlite3_column_bytes(st, i);
    int k = 0;
    while (k < n && bytes[k] < 0x80) ++k;
    if (k < n) return std::nullopt;
    const auto space = [](unsigned char b) { return b == ' ' || (b >= '\t' && b <= '\r'); };
    int from = 0, to = n;
    while (from < to && space(bytes[from])) ++from;
    while (to > from && space(bytes[to - 1])) --to;
    return QByteArrayView(reinterpret_cast<const char*>(bytes) + from, to - from);
}

}  // namespace

std::optional<QByteArrayView> RowView::ascii(int i, Digits& digits) const {
    switch (sqlite3_column_type(st_, i)) {
        case SQLITE_NULL: return QByteArrayView();
        case SQLITE_TEXT: return ascii_trimmed(st_, i);
        case SQLITE_INTEGER: {
            // As QString::number, without the engine's text of it, which it would allocate.
            const qint64 v = sqlite3_column_int64(st_, i);
            quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
            auto at = digits.end();
            do {
                *--at = char('0' + u % 10);
                u /= 10;
            } while (u > 0);
            if (v < 0) *--at = '-';
            return QByteArrayView(at, digits.end() - at);
        }
        default: return std::nullopt;
    }
}

std::optional<QByteArrayView> RowView::utf8(int i, Digits& digits) const {
    if (sqlite3_column_type(st_, i) != SQLITE_TEXT) return ascii(i, digits);
    const auto* bytes = sqlite3_column_text(st_, i);
    const int n = sqlite3_column_bytes(st_, i);
    if (!plain_utf8(bytes, n)) return std::nullopt;
    // trimmed() cuts the characters QChar::isSpace names at both ends; none of them
    // is above U+FFFF, so a character is cut here when the text would lose it there.
    const auto code_at = [bytes](int at, int end, int* length) {
        if (bytes[at] < 0x80) {
            *length = 1;
            return char32_t(bytes[at]);
        }
        const text::Utf8Sequence s = text::utf8_sequence(bytes + at, end - at);
        *length = s.length;
        return s.code;
    };
    // Qt's reading of UTF-8 drops a byte order mark at the start.
    int from = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    int to = n, length = 0;
    while (from < to && QChar::isSpace(code_at(from, to, &length))) from += length;
    while (to > from) {
        int start = to - 1;
        while (start > from && (bytes[start] & 0xC0) == 0x80) --start;
        if (!QChar::isSpace(code_at(start, to, &length))) break;
        to = start;
    }
    return QByteArrayView(reinterpret_cast<const char*>(bytes) + from, to - from);
}

// As text(column value), without the QVariant.
QString RowView::text(int i) const {
    switch (sqlite3_column_type(st_, i)) {
        case SQLITE_NULL: return QString();
        case SQLITE_INTEGER: return QString::number(qint64(sqlite3_column_int64(st_, i)));
        case SQLITE_TEXT: {
            // ASCII is read as it is stored.
            if (const auto a = ascii_trimmed(st_, i)) return QString::fromLatin1(*a);
            return wide_text(st_, i, sqlite3_column_text(st_, i), sqlite3_column_bytes(st_, i)).trimmed();
        }
        default: return db::text(column(st_, i));
    }
}

qint64 RowView::number(int i) const {
    if (sqlite3_column_type(st_, i) == SQLITE_INTEGER) return sqlite3_column_int64(st_, i);
    return db::number(column(st_, i));
}

Rows::Rows(Connection& c, const QString& sql, const QVariantList& params) : c_(c), view_(nullptr) {
    st_ = run(c, sql, params, outcome_, &row_);
    view_ = RowView(st_);
}

Rows::~Rows() {
    if (st_) done_with(st_);
}

bool Rows::next() {
    if (!st_) return false;
    if (!started_) {
        started_ = true;
        return row_;
    }
    if (!row_) return false;
    row_ = next_row(c_, st_, outcome_);
    return row_;
}

Outcome each_row(Connection& c, const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& row) {
    Rows rows(c, sql, params);
    while (rows.next()) row(rows.view());
    return rows.outcome();
}

QString too_long_text(const QString& field, int chars) {
    return QStringLiteral("「%1」太長,最多 %2 個字,無法儲存").arg(field).arg(chars);
}

namespace testing {
void set_busy_timeout(int milliseconds) { busy_timeout = milliseconds; }
void set_spare_pages(int pages) { spare_pages = pages; }
void set_read_only(bool on) { read_only = on; }
}  // namespace testing

// ---- values -----------------------------------------------------------------

QString like_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_')) out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString text(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    return v.toString().trimmed();
}

qint64 number(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return std::llround(v.toDouble());
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return 0;
            bool ok = false;
            const qint64 n = s.toLongLong(&ok);
            if (ok) return n;
            const double d = s.toDouble(&ok);
            return ok ? std::llround(d) : 0;
        }
        default: return v.toLongLong();
    }
}

QVariant amount_value(qint64 cents) {
    if (cents % 100 == 0) return QVariant(cents / 100);
    return QVariant(double(cents) / 100.0);
}

std::optional<qint64> amount_cents(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return std::llround(v.toDouble() * 100.0);
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return std::nullopt;
            bool ok = false;
            const qint64 n = s.toLongLong(&ok);
            if (ok) return n * 100;
            const double d = s.toDouble(&ok);
            return ok ? std::optional<qint64>(std::llround(d * 100.0)) : std::nullopt;
        }
        default: return v.toLongLong() * 100;
    }
}

QVariant bindable(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
        }
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                               : QVariant(QMetaType(QMetaType::QString));
        }
        case QMetaType::Bool: return QVariant(v.toBool() ? 1 : 0);
        default: return v;
    }
}

}  // namespace kiv::db
