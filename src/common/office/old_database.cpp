/*
 * Gives one read interface over old Access and SQLite databases. The constructor tells the kind
 * from the file's first bytes. An Access file goes through a child program whose whole output is
 * parsed into memory before the object counts as open, while a SQLite file gets its own named Qt
 * connection and is queried at each read. read() finds the table without regard to case and passes
 * the stored spelling to the reader for that kind. Failures are kept as text, in error() or in the
 * returned rows.
 */
#include "office/old_database.h"

#include "db/database.h"
#include "files/root.h"
#include "office/old_stream.h"

#include <sqlite3.h>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::office {

// Decides by content, so the file's extension plays no part. A file that can't be opened, or is
// too short for either signature, is Unknown; the constructor then tells a missing file from an
// unrecognised one.
OldKind old_database_kind(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return OldKind::Unknown;
    const QByteArray head = f.read(32);
    // The literal's closing NUL is part of the 16-byte signature and is compared too.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return OldKind::Sqlite;
    // Four leading bytes plus a 15-character name make the 19 that must be present. The length is
    // passed explicitly because the four bytes contain NULs, at which a plain string would end.
    if (head.size() >= 19 && head.left(4) == QByteArray("\x00\x01\x00\x00", 4) &&
        (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return OldKind::Jet;
    return OldKind::Unknown;
}

// A null and a text of blanks both come back as an empty string, so callers can't tell them apart
// afterwards.
QString old_text(const QVariant& value) {
    if (value.isNull()) return {};
    return value.toString().trimmed();
}

namespace {

// Positions of `wanted` among `have`, found without regard to case; -1 for a missing one.
std::vector<int> positions(const QStringList& have, const QStringList& wanted) {
    std::vector<int> at;
    for (const QString& w : wanted) {
        int found = -1;
        for (int i = 0; i < have.size() && found < 0; ++i)
            if (have[i].compare(w, Qt::CaseInsensitive) == 0) found = i;
        at.push_back(found);
    }
    return at;
}

QString missing_column(const QString& column, const QString& table) {
    return QStringLiteral("資料表 %1 沒有欄位 %2").arg(table, column);
}

}  // namespace

// One table of an Access file as the child handed it over.
struct JetTable {
    // NotAsked is a table that the stream names without columns or an unreadable mark. It still
    // shows in tables(), but reading it is an error.
    enum class State { NotAsked, Read, Unreadable, Damaged };
    QString name;
    State state = State::NotAsked;
    QStringList columns;
    QList<QVariantList> rows;
};

namespace {

std::atomic<int> reader_limit{0};
QString& reader_override() {
    static QString program;
    return program;
}

// The child's stream taken apart; every count and length is checked against the
// bytes that are there, so a garbled stream is refused, never trusted.
class StreamReader {
public:
    explicit StreamReader(const QByteArray& bytes) : b_(bytes) {}
    // Failure is sticky: once a read runs past the end, number(), text() and tag() return zero or
    // empty values without moving on. Callers may therefore read several items and test ok()
    // afterwards.
    bool ok() const { return ok_; }
    bool at_end() const { return at_ == b_.size(); }
    std::uint32_t number() {
        if (!ok_ || b_.size() - at_ < 4) return fail();
        std::uint32_t n = 0;
        // Least significant byte first: 2C 01 00 00 is 0x2C + 0x01 * 256 = 300. The step through
        // uint8_t keeps a byte of 0x80 or more from being sign-extended.
        for (int i = 0; i < 4; ++i) n |= std::uint32_t(std::uint8_t(b_[at_ + i])) << (8 * i);
        at_ += 4;
        return n;
    }
    QString text() {
        const std::uint32_t n = number();
        // The length is compared with the bytes left, not added to the position, so a huge length
        // can't overflow the sum.
        if (!ok_ || qsizetype(n) > b_.size() - at_) return fail(), QString();
        const QString s = QString::fromUtf8(b_.constData() + at_, qsizetype(n));
        at_ += n;
        return s;
    }
    char tag() {
        if (!ok_ || at_ >= b_.size()) return fail(), '\0';
        return b_[at_++];
    }
    std::uint32_t fail() {
        ok_ = false;
        return 0;
    }

private:
    // Held by reference, so the byte array must outlive the reader.
    const QByteArray& b_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

using old_stream::Tag;

// The tables of the stream; false when the stream is garbled or unfinished, or
// the file had no readable catalog.
bool parse_stream(const QByteArray& bytes, QList<JetTable>* tables) {
    StreamReader in(bytes);
    if (in.text() != QLatin1String(old_stream::kMagic)) return false;
    char t = in.tag();
    while (in.ok() && t == char(Tag::Table)) {
        JetTable table;
        table.name = in.text();
        t = in.tag();
        if (t == char(Tag::Unreadable)) {
            table.state = JetTable::State::Unreadable;
            t = in.tag();
        } else if (t == char(Tag::Columns)) {
            const std::uint32_t n = in.number();
            // Bounds the work for each row. With no columns a row would take up just its tag, and
            // a garbled count could otherwise ask for a huge reserve below.
            if (n == 0 || n > 4096) return false;
            for (std::uint32_t i = 0; i < n && in.ok(); ++i) table.columns << in.text();
            table.state = JetTable::State::Read;
            t = in.tag();
            while (in.ok() && t == char(Tag::Row)) {
                QVariantList row;
                row.reserve(int(n));
                for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
                    // Each value starts with a null flag, 0 or 1, and a text follows only after 0.
                    // An empty text thus stays distinct from a null.
                    const std::uint32_t null = in.number();
                    if (null > 1) return false;
                    row << (null ? QVariant() : QVariant(in.text()));
                }
                table.rows << row;
                t = in.tag();
            }
            // The damage mark comes after the rows already sent. They are dropped so that part of
            // a table can't pass for the whole of it.
            if (t == char(Tag::Damaged)) {
                table.state = JetTable::State::Damaged;
                table.rows.clear();
                t = in.tag();
            }
        }
        *tables << table;
    }
    // Requiring the End tag as the very last byte catches output that was cut off between two
    // tables as well as output with extra bytes behind it.
    return in.ok() && t == char(Tag::End) && in.at_end();
}

// Milliseconds: 30 seconds plus 2 for each full megabyte, at most an hour. A 100 MB file gets
// 30000 + 200000 = 230000, and the ceiling is reached at 1785 MB. A limit set through
// set_old_reader_limit replaces this altogether.
int limit_for(const QString& path) {
    if (const int set = reader_limit.load(); set > 0) return set;
    const qint64 megabytes = QFileInfo(path).size() / (1024 * 1024);
    return int(qMin<qint64>(30000 + 2000 * megabytes, 3600000));
}

}  // namespace

QString damaged_file_text(const QString& path) { return QStringLiteral("檔案損壞 ( %1 )").arg(path); }

// Zero or a negative value brings back the limit worked out from the file's size.
void set_old_reader_limit(int milliseconds) { reader_limit.store(qMax(0, milliseconds)); }

void testing::set_old_reader_program(const QString& program) { reader_override() = program; }

// The first match wins: the override, which is returned without a check, then the application's
// folder, then "exe" under the root, then the build's folder if one was compiled in. Empty when no
// candidate is an executable file.
QString old_reader_program() {
    if (!reader_override().isEmpty()) return reader_override();
    const QString name = QStringLiteral("KivOldRead");
    QStringList dirs;
    if (QCoreApplication::instance()) dirs << QCoreApplication::applicationDirPath();
    if (!files::root().isEmpty()) dirs << QDir(files::root()).filePath(QStringLiteral("exe"));
#ifdef KIV_BUILD_EXE_DIR
    dirs << QStringLiteral(KIV_BUILD_EXE_DIR);
#endif
    for (const QString& dir : dirs) {
        const QFileInfo program(QDir(dir).filePath(name));
        if (program.isFile() && program.isExecutable()) return program.absoluteFilePath();
    }
    return {};
}

struct OldDatabase::Impl {
    OldKind kind = OldKind::Unknown;
    QString path;
    QString error;
    bool jet_open = false;
    QList<JetTable> jet;
    // Doubles as the open flag for SQLite: is_open() tests it and the destructor closes by it, so
    // it must be empty whenever the connection is gone.
    QString connection;  // Qt Sql connection name for a SQLite file

    QStringList tables() const {
        QStringList names;
        for (const JetTable& t : jet) names << t.name;
        if (!connection.isEmpty()) {
            QSqlQuery q(QSqlDatabase::database(connection, false));
            q.exec(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
            while (q.next()) names << q.value(0).toString();
        }
        return names;
    }

    void open_jet(const QStringList& only);
    OldRows read_jet(const QString& table, const QStringList& wanted) const;
    OldRows read_sqlite(const QString& table, const QStringList& wanted) const;
};

// The child reads the file and hands every row back; a crash, a hang past the
// limit, an output beyond any the file could give or a garbled stream refuses the
// file. The child writes nothing but its output, so KIV.mdb is never at stake.
void OldDatabase::Impl::open_jet(const QStringList& only) {
    const QString program = old_reader_program();
    if (program.isEmpty()) {
        error = QStringLiteral("找不到 KivOldRead");
        return;
    }
    QProcess child;
    child.setProgram(program);
    // The path goes first, followed by the table names the caller asked for.
    child.setArguments(QStringList{path} + only);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(10000)) {
        error = QStringLiteral("無法啟動 KivOldRead:%1").arg(child.errorString());
        return;
    }
    // Grows with the file: a 10 MB file may yield up to 64 + 640 = 704 MB of output before the
    // child is stopped.
    const qint64 cap = 64LL * 1024 * 1024 + 64 * QFileInfo(path).size();
    const int limit = limit_for(path);
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    bool stopped = false;
    while (child.state() != QProcess::NotRunning) {
        const qint64 left = limit - clock.elapsed();
        if (left <= 0 || out.size() > cap) {
            stopped = true;
            child.kill();
            child.waitForFinished(5000);
            break;
        }
        // Waits at most 200 ms at a time, so the time limit and the output cap are looked at again
        // even when the child is silent. Reading inside the loop also keeps the output pipe from
        // filling up and blocking the child.
        child.waitForReadyRead(int(qMin<qint64>(left, 200)));
        out += child.readAllStandardOutput();
    }
    // Picks up what was still buffered when the child ended; without it the tail of the stream,
    // End tag included, could be missed.
    out += child.readAllStandardOutput();
    // The order matters: the output is parsed only after a normal exit with code 0. Any failure
    // gives the same damaged-file text and leaves no tables behind.
    if (stopped || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !parse_stream(out, &jet)) {
        jet.clear();
        error = damaged_file_text(path);
        return;
    }
    jet_open = true;
}

OldDatabase::OldDatabase(const QString& path, const QStringList& only) : d_(std::make_unique<Impl>()) {
    d_->path = path;
    d_->kind = old_database_kind(path);
    switch (d_->kind) {
        case OldKind::Unknown:
            d_->error = QFile::exists(path) ? QStringLiteral("無法辨識的資料庫格式") : QStringLiteral("檔案不存在");
            return;
        case OldKind::Jet: d_->open_jet(only); return;
        case OldKind::Sqlite: {
            // Qt's connection names are global to the process and adding a name twice replaces the
            // first connection, so each object takes a fresh number.
            static QAtomicInt serial;
            d_->connection = QStringLiteral("kiv_old_%1").arg(serial.fetchAndAddRelaxed(1));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->connection);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // An unreadable file opens lazily in SQLite: ask the catalog at once so it shows here.
            const auto failure = [](const QSqlError& e) { return e.isValid() ? e : QSqlError({}, {}, QSqlError::UnknownError); };
            QSqlError why;
            if (!db.open()) {
                why = failure(db.lastError());
            } else {
                QSqlQuery catalog(db);
                if (!catalog.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) why = failure(catalog.lastError());
            }
            if (why.isValid()) {
                // The engine's reason: the open's, or the catalog's when the file opened lazily.
                d_->error = !why.databaseText().isEmpty() ? why.databaseText()
                            : !why.text().isEmpty()       ? why.text()
                                                    : QStringLiteral("無法開啟資料庫 %1").arg(QDir::toNativeSeparators(path));
                db.close();
                // Lets go of the last handle first; Qt warns that the connection is still in use
                // if removeDatabase runs while a copy exists.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(d_->connection);
                d_->connection.clear();
            }
            return;
        }
    }
}

OldDatabase::~OldDatabase() {
    if (!d_->connection.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(d_->connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(d_->connection);
    }
}

bool OldDatabase::is_open() const { return d_->jet_open || !d_->connection.isEmpty(); }
QString OldDatabase::error() const { return d_->error; }
OldKind OldDatabase::kind() const { return d_->kind; }
QStringList OldDatabase::tables() const { return d_->tables(); }

QString OldDatabase::find_table(const QString& name) const {
    for (const QString& t : d_->tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return {};
}

// A list of one empty name is the signal to both readers to return the column names without rows.
// An error is not passed on: the list is then simply empty.
QStringList OldDatabase::columns(const QString& table) const {
    OldRows head = read(table, {QString()});  // no such column: only the names are wanted
    return head.columns;
}

// An empty `wanted` means all columns in the table's own order; otherwise the rows follow the
// order of `wanted`, and one missing column fails the read.
OldRows OldDatabase::read(const QString& table, const QStringList& wanted) const {
    if (!is_open()) return {.error = d_->error};
    const QString name = find_table(table);
    if (name.isEmpty()) return {.error = QStringLiteral("找不到資料表 %1").arg(table)};
    return d_->jet_open ? d_->read_jet(name, wanted) : d_->read_sqlite(name, wanted);
}

OldRows OldDatabase::Impl::read_sqlite(const QString& table, const QStringList& wanted) const {
    OldRows out;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast, since the handle is an untyped QVariant whose
    // content depends on the driver.
    sqlite3* raw = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!raw) return {.error = QStringLiteral("無法開啟資料庫 %1").arg(QDir::toNativeSeparators(path))};
    // The name comes from the file's own catalog, quoted as an identifier. Rows are
    // walked on the engine's statement: a backup's item table has a row per student,
    // collection and item, each value read as the Qt driver reads it (db::RowView).
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sqlite3_stmt* st = nullptr;
    // Row order is insertion-like by rowid where the table has one. Preparing that fails for a
    // WITHOUT ROWID table, and the plain query is tried next.
    for (const QString& sql : {QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted),
                               QStringLiteral("SELECT * FROM \"%1\"").arg(quoted)}) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(raw, utf8.constData(), int(utf8.size()), &st, nullptr) == SQLITE_OK) break;
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (!st) return {.error = QString::fromUtf8(sqlite3_errmsg(raw))};
    // Finalizes the statement on each return from here on; it has to be gone before the connection
    // is closed.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    QStringList have;
    for (int i = 0; i < sqlite3_column_count(st); ++i) have << QString::fromUtf8(sqlite3_column_name(st, i)).remove(u'"');
    if (wanted.size() == 1 && wanted.front().isEmpty()) {  // names only
        out.columns = have;
        return out;
    }
    const QStringList names = wanted.isEmpty() ? have : wanted;
    const std::vector<int> at = positions(have, names);
    for (size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0) return {.error = missing_column(names[int(i)], table)};
        out.columns << have[at[i]];
    }
    const db::RowView view(st);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(qsizetype(at.size()));
        for (int i : at) row << view.value(i);
        out.rows << row;
    }
    // A step that fails midway leaves the rows read so far in the result with the error set, so
    // callers must look at the error before using the rows.
    if (rc != SQLITE_DONE) out.error = QString::fromUtf8(sqlite3_errmsg(raw));
    return out;
}

OldRows OldDatabase::Impl::read_jet(const QString& table, const QStringList& wanted) const {
    const JetTable* t = nullptr;
    for (const JetTable& candidate : jet)
        if (candidate.name == table) t = &candidate;
    if (!t || t->state == JetTable::State::NotAsked || t->state == JetTable::State::Unreadable)
        return {.error = QStringLiteral("無法讀取資料表 %1").arg(table)};
    if (t->state == JetTable::State::Damaged) return {.error = damaged_file_text(path)};
    OldRows out;
    if (wanted.size() == 1 && wanted.front().isEmpty()) {  // names only
        out.columns = t->columns;
        return out;
    }
    const QStringList names = wanted.isEmpty() ? t->columns : wanted;
    const std::vector<int> at = positions(t->columns, names);
    for (size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0) return {.error = missing_column(names[int(i)], table)};
        out.columns << t->columns[at[i]];
    }
    out.rows.reserve(t->rows.size());
    for (const QVariantList& r : t->rows) {
        QVariantList row;
        row.reserve(int(at.size()));
        // Picks the wanted values out of the full row: with `at` = {2, 0}, a row (a, b, c) becomes
        // (c, a).
        for (int i : at) row << r.value(i);
        out.rows << row;
    }
    return out;
}

}  // namespace kiv::office
