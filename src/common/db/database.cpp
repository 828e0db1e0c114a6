#include "db/database.h"

#include "files/root.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace kiv::db {

namespace {

std::atomic<quint64> next_connection{0};
std::atomic<int> busy_timeout{kDefaultBusyWaitMs};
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
    const QString d = o.description;
    if (o.number == constraint_unique || o.number == constraint_primary_key ||
        d.contains(QLatin1String("UNIQUE constraint failed")) || d.contains(QLatin1String("PRIMARY KEY must be unique")) ||
        d.contains(QLatin1String("is not unique"))) {
        o.kind = ErrorKind::Duplicate;
    } else if (const auto m = too_long_pattern().match(d); m.hasMatch()) {
        // The engine's English names the column; the clerk reads the suite's refusal.
        o.kind = ErrorKind::TooLong;
        o.description = too_long_text(m.captured(1), m.captured(2).toInt());
    } else {
        o.kind = ErrorKind::Other;
    }
    return o;
}

}  // namespace

Outcome open_failure(const Connection& c) {
    Outcome o;
    o.ok = false;
    o.kind = ErrorKind::Other;
    o.description = c.error_text();
    o.number = c.error_number();
    o.engine = o.number != 0;
    return o;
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
    return o;
}

// Binds the parameters and runs a prepared statement.
QSqlQuery* run(Connection& c, const QString& sql, const QVariantList& params, Outcome& o) {
    if (!c.is_open()) {
        o = not_open(c);
        return nullptr;
    }
    if (!c.refused().isEmpty()) {
        o.ok = false;
        o.kind = ErrorKind::Other;
        o.description = c.refused();
        o.number = c.refused_number();
        o.engine = o.number != 0;
        return nullptr;
    }
    QString why;
    int number = 0;
    QSqlQuery* q = c.prepared(sql, &why, &number);
    if (!q) {
        o.ok = false;
        o.kind = ErrorKind::Other;
        o.description = why;
        o.number = number;
        o.engine = number != 0;
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) q->bindValue(i, bindable(params[i]));
    if (!q->exec()) {
        o = failure(q->lastError());
        q->finish();
        return nullptr;
    }
    return q;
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
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busy_timeout.load()));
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
}

Connection::~Connection() {
    for (QSqlQuery* q : std::as_const(statements_)) delete q;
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

QSqlQuery* Connection::prepared(const QString& sql, QString* error, int* number) {
    if (!is_open()) {
        if (error) *error = error_;
        return nullptr;
    }
    if (QSqlQuery* q = statements_.value(sql)) return q;
    auto* q = new QSqlQuery(db_);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (error) *error = q->lastError().databaseText().isEmpty() ? q->lastError().text() : q->lastError().databaseText();
        if (number) *number = q->lastError().nativeErrorCode().toInt();
        delete q;
        return nullptr;
    }
    statements_.insert(sql, q);
    return q;
}

// ---- Transaction ------------------------------------------------------------

Transaction::Transaction(Connection& c) : c_(c) {
    if (!c_.is_open()) return;
    level_ = c_.depth_;
    const QString sql = level_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT kiv_%1").arg(level_);
    QSqlQuery begin(c_.db_);
    if (begin.exec(sql)) {
        active_ = true;
        ++c_.depth_;
    } else {
        begin_error_ = begin.lastError().databaseText();
        begin_number_ = begin.lastError().nativeErrorCode().toInt();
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
    if (refused_) {
        c_.refused_.clear();
        c_.refused_number_ = 0;
    }
}

void Transaction::rollback() {
    // Statements left mid-read would keep the rollback from running.
    for (QSqlQuery* q : std::as_const(c_.statements_)) q->finish();
    if (level_ == 0) {
        run_plain(c_.db_, QStringLiteral("ROLLBACK"));
    } else {
        run_plain(c_.db_, QStringLiteral("ROLLBACK TO kiv_%1").arg(level_));
        run_plain(c_.db_, QStringLiteral("RELEASE kiv_%1").arg(level_));
    }
    active_ = false;
    --c_.depth_;
}

Outcome Transaction::commit() {
    if (!active_) {
        if (!c_.is_open()) return not_open(c_);
        // It never began (another writer held the file) or has already ended.
        return c_.refused_.isEmpty() ? refused_outcome(begin_error_, begin_number_)
                                     : refused_outcome(c_.refused_, c_.refused_number_);
    }
    for (QSqlQuery* q : std::as_const(c_.statements_)) q->finish();
    const QString sql = level_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE kiv_%1").arg(level_);
    QSqlError error;
    if (!run_plain(c_.db_, sql, &error)) {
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
    QSqlQuery* q = run(c, sql, params, o);
    if (!q) return o;
    o.rows_affected = q->numRowsAffected();
    q->finish();
    return o;
}

QList<QVariantList> select_rows(Connection& c, const QString& sql, const QVariantList& params, QStringList* columns,
                                Outcome* out) {
    Outcome o;
    QList<QVariantList> rows;
    QSqlQuery* q = run(c, sql, params, o);
    if (q) {
        const QSqlRecord rec = q->record();
        if (columns) {
            columns->clear();
            for (int i = 0; i < rec.count(); ++i) columns->append(rec.fieldName(i));
        }
        const int n = rec.count();
        while (q->next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) row.append(q->value(i));
            rows.append(std::move(row));
        }
        if (q->lastError().isValid()) {
            o = failure(q->lastError());
            rows.clear();
        }
        q->finish();
    }
    if (out) *out = o;
    return rows;
}

QList<QVariantMap> select(Connection& c, const QString& sql, const QVariantList& params, Outcome* out) {
    QStringList columns;
    const QList<QVariantList> rows = select_rows(c, sql, params, &columns, out);
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (const QVariantList& r : rows) {
        QVariantMap m;
        for (int i = 0; i < columns.size(); ++i) m.insert(columns[i], r[i]);
        maps.append(std::move(m));
    }
    return maps;
}

QVariant scalar(Connection& c, const QString& sql, const QVariantList& params, Outcome* out) {
    Outcome o;
    QVariant v;
    QSqlQuery* q = run(c, sql, params, o);
    if (q) {
        if (q->next())
            v = q->value(0);
        else if (q->lastError().isValid())
            o = failure(q->lastError());
        q->finish();
    }
    if (out) *out = o;
    return v;
}

QString too_long_text(const QString& field, int chars) {
    return QStringLiteral("「%1」太長,最多 %2 個字,無法儲存").arg(field).arg(chars);
}

namespace testing {
void set_busy_timeout(int milliseconds) { busy_timeout = milliseconds; }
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
