#pragma once
// Read-only access to the databases of earlier installations: the predecessor
// system's Access file and old backups. Access (Jet) files are read by the child
// program KivOldRead, which hands every row back over a pipe: the old-format
// library crashes on some damaged files, and then only the child ends and the file
// is refused as damaged. SQLite files are read through Qt Sql. Which one a file is
// comes from its first bytes, whatever its name. Table and column names are found
// without regard to case, as the old engine found them. Filtering and ordering are
// the caller's.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace kiv::office {

enum class OldKind { Unknown, Jet, Sqlite };

// The kind of the file at `path` by its first bytes; Unknown when it cannot be read.
OldKind old_database_kind(const QString& path);

struct [[nodiscard]] OldRows {
    QStringList columns;       // as the file spells them, in the order asked for
    QList<QVariantList> rows;  // in the file's own order; a NULL is an invalid QVariant
    QString error;             // empty when the read succeeded
    bool ok() const { return error.isEmpty(); }
};

class OldDatabase {
public:
    // Opens the file read-only; is_open() and error() tell how it went. An Access
    // file is read whole at once; with `only` just those tables are (the others
    // are named in tables() but cannot be read).
    explicit OldDatabase(const QString& path, const QStringList& only = {});
    ~OldDatabase();
    OldDatabase(const OldDatabase&) = delete;
    OldDatabase& operator=(const OldDatabase&) = delete;

    bool is_open() const;
    QString error() const;
    OldKind kind() const;

    // The user tables, spelled as in the file.
    QStringList tables() const;
    // The table's name as spelled in the file; empty when there is none.
    QString find_table(const QString& name) const;
    // The columns of a table, spelled as in the file; empty when the table is missing.
    QStringList columns(const QString& table) const;
    // Every row of `table` with the named columns (all of them when `wanted` is empty).
    // Jet values arrive as text (dates "yyyy-MM-dd HH:mm:ss", yes/no "1"/"0"), SQLite
    // values as stored. A missing table or column is an error.
    OldRows read(const QString& table, const QStringList& wanted = {}) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// A value as the old programs read a column: NULL as "", otherwise its text, trimmed.
QString old_text(const QVariant& value);

// The refusal of a file the child could not read to its end: "檔案損壞 ( path )".
QString damaged_file_text(const QString& path);

// The child reader's path: beside the running program, in the root's exe folder,
// or in the build's; empty when it is nowhere.
QString old_reader_program();

// How long one child may take before it is ended and its file refused, in
// milliseconds; 0 (the default) allows 30 seconds and 2 more per megabyte.
void set_old_reader_limit(int milliseconds);

namespace testing {
// Starts `program` in place of the child reader (a stand-in that hangs, crashes or
// garbles its output); empty returns to the search.
void set_old_reader_program(const QString& program);
}  // namespace testing

}  // namespace kiv::office
