#include "office/old_database.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <mdbtools.h>

#include <vector>

namespace kiv::office {

OldKind old_database_kind(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return OldKind::Unknown;
    const QByteArray head = f.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return OldKind::Sqlite;
    if (head.size() >= 19 && head.left(4) == QByteArray("\x00\x01\x00\x00", 4) &&
        (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return OldKind::Jet;
    return OldKind::Unknown;
}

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

struct OldDatabase::Impl {
    OldKind kind = OldKind::Unknown;
    QString error;
    MdbHandle* mdb = nullptr;
    QString connection;  // Qt Sql connection name for a SQLite file

    QStringList tables() const {
        QStringList names;
        if (mdb) {
            for (unsigned i = 0; i < mdb->num_catalog; ++i) {
                auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
                if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                    names << QString::fromUtf8(entry->object_name);
            }
        } else if (!connection.isEmpty()) {
            QSqlQuery q(QSqlDatabase::database(connection, false));
            q.exec(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
            while (q.next()) names << q.value(0).toString();
        }
        return names;
    }

    MdbCatalogEntry* jet_entry(const QString& name) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }

    OldRows read_jet(const QString& table, const QStringList& wanted) const;
    OldRows read_sqlite(const QString& table, const QStringList& wanted) const;
};

OldDatabase::OldDatabase(const QString& path) : d_(std::make_unique<Impl>()) {
    d_->kind = old_database_kind(path);
    switch (d_->kind) {
        case OldKind::Unknown:
            d_->error = QFile::exists(path) ? QStringLiteral("無法辨識的資料庫格式") : QStringLiteral("檔案不存在");
            return;
        case OldKind::Jet: {
            // Text of the oldest format carries no code page; this office's was Big5.
            if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET")) qputenv("MDB_JET3_CHARSET", "CP950");
            d_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
            if (!d_->mdb || !mdb_read_catalog(d_->mdb, MDB_ANY)) {
                if (d_->mdb) mdb_close(d_->mdb);
                d_->mdb = nullptr;
                d_->error = QStringLiteral("無法開啟資料庫");
                return;
            }
            mdb_set_date_fmt(d_->mdb, "%Y-%m-%d %H:%M:%S");
            mdb_set_boolean_fmt_numbers(d_->mdb);
            return;
        }
        case OldKind::Sqlite: {
            static QAtomicInt serial;
            d_->connection = QStringLiteral("kiv_old_%1").arg(serial.fetchAndAddRelaxed(1));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->connection);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // An unreadable file opens lazily in SQLite: ask the catalog at once so it shows here.
            if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                d_->error = db.lastError().text().isEmpty() ? QStringLiteral("無法開啟資料庫") : db.lastError().text();
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(d_->connection);
                d_->connection.clear();
            }
            return;
        }
    }
}

OldDatabase::~OldDatabase() {
    if (d_->mdb) mdb_close(d_->mdb);
    if (!d_->connection.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(d_->connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(d_->connection);
    }
}

bool OldDatabase::is_open() const { return d_->mdb || !d_->connection.isEmpty(); }
QString OldDatabase::error() const { return d_->error; }
OldKind OldDatabase::kind() const { return d_->kind; }
QStringList OldDatabase::tables() const { return d_->tables(); }

QString OldDatabase::find_table(const QString& name) const {
    for (const QString& t : d_->tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return {};
}

QStringList OldDatabase::columns(const QString& table) const {
    OldRows head = read(table, {QString()});  // no such column: only the names are wanted
    return head.columns;
}

OldRows OldDatabase::read(const QString& table, const QStringList& wanted) const {
    if (!is_open()) return {.error = d_->error};
    const QString name = find_table(table);
    if (name.isEmpty()) return {.error = QStringLiteral("找不到資料表 %1").arg(table)};
    return d_->mdb ? d_->read_jet(name, wanted) : d_->read_sqlite(name, wanted);
}

OldRows OldDatabase::Impl::read_sqlite(const QString& table, const QStringList& wanted) const {
    OldRows out;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The name comes from the file's own catalog, quoted as an identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted)) &&
        !q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(quoted))) {
        out.error = q.lastError().text();
        return out;
    }
    const QSqlRecord rec = q.record();
    QStringList have;
    for (int i = 0; i < rec.count(); ++i) have << rec.fieldName(i);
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
    while (q.next()) {
        QVariantList row;
        row.reserve(int(at.size()));
        for (int i : at) row << q.value(i);
        out.rows << row;
    }
    if (q.lastError().isValid()) out.error = q.lastError().text();
    return out;
}

OldRows OldDatabase::Impl::read_jet(const QString& table, const QStringList& wanted) const {
    OldRows out;
    MdbCatalogEntry* entry = jet_entry(table);
    MdbTableDef* t = entry ? mdb_read_table(entry) : nullptr;
    if (!t) return {.error = QStringLiteral("無法讀取資料表 %1").arg(table)};
    struct TableGuard {
        MdbTableDef* t;
        ~TableGuard() { mdb_free_tabledef(t); }
    } guard{t};
    if (!mdb_read_columns(t)) return {.error = QStringLiteral("無法讀取資料表 %1").arg(table)};

    QStringList have;
    for (unsigned i = 0; i < t->num_cols; ++i)
        have << QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name);
    if (wanted.size() == 1 && wanted.front().isEmpty()) {
        out.columns = have;
        return out;
    }
    const QStringList names = wanted.isEmpty() ? have : wanted;
    const std::vector<int> at = positions(have, names);
    for (size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0) return {.error = missing_column(names[int(i)], table)};
        out.columns << have[at[i]];
    }

    // One bound buffer per column of the table, so every value is converted by libmdb.
    const size_t size = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> buffers(t->num_cols, std::vector<char>(size + 1, 0));
    std::vector<int> lengths(t->num_cols, 0);
    std::vector<int> types(t->num_cols, 0);
    for (unsigned i = 0; i < t->num_cols; ++i) {
        mdb_bind_column(t, int(i) + 1, buffers[i].data(), &lengths[i]);
        types[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->col_type;
    }
    mdb_rewind_table(t);
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(t)) {
        // A NULL and an empty text both bind as "": the row's null mask tells them apart.
        std::vector<bool> null(t->num_cols, false);
        int start = 0;
        size_t length = 0;
        if (t->cur_row > 0 && mdb_find_row(mdb, int(t->cur_row) - 1, &start, &length) == 0) {
            const int n = mdb_crack_row(t, start, length, fields.data());
            for (int f = 0; f < n; ++f) {
                const int col = fields[f].colnum;
                if (col >= 0 && unsigned(col) < t->num_cols && types[col] != MDB_BOOL) null[col] = fields[f].is_null;
            }
        }
        QVariantList row;
        row.reserve(int(at.size()));
        for (int i : at) {
            if (null[i])
                row << QVariant();
            else
                row << QString::fromUtf8(buffers[i].data(), qstrnlen(buffers[i].data(), size));
        }
        out.rows << row;
    }
    return out;
}

}  // namespace kiv::office
