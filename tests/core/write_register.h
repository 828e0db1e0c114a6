#pragma once
// The write statements of a source tree and the register that names them
// (docs/WRITES.md): what the sources hold, what the register says, and every
// difference between the two as "path: function: statement".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::test::writes {

// A function or class that writes a statement it builds from pieces; the
// register names it as `name` (qualified, "db::write_listed"), and every use of
// it outside the files that define it is a write of its own.
struct Builder {
    QString name;
    QStringList files;
};

struct Found {
    QString path;  // from the tree's root: "src/programs/Kiv1100/kiv1100_core.cpp"
    // Where it runs: "save", or "unlock (kUnlock)" for a statement held in a
    // constant or member and run from that function.
    QString function;
    QString statement;  // "UPDATE KIV10_Agency", "INSERT INTO %1", "DELETE FROM (built)", "db::write_listed"
    int line = 0;
    QString text;         // the literal's text, white space simplified (empty for a builder's use)
    QString context;      // the source of the whole C++ statement it stands in, simplified
    QString body;         // the source of the function it runs in, comments left out, simplified
    QString fingerprint;  // of `text` ("#" and six hex digits); a builder's use: of `context`
};

// "#" and the first six hex digits of the SHA-1 of a statement's text.
QString fingerprint(const QString& text);

// The statements of one source text, in their order. A statement is a string
// literal (adjacent literals joined, raw strings read whole) whose text starts,
// after white space, with a verb that changes rows; comments do not count. A
// statement held in a constant or member is found where that name is used in a
// function of the same source; under its own name only when no function uses it.
QList<Found> scan_source(const QString& path, const QString& text, const QList<Builder>& builders);
// Every .h and .cpp under root/src.
QList<Found> scan_tree(const QString& root, const QList<Builder>& builders);
// The text of every .h and .cpp under root/src, by its path from the root.
QHash<QString, QString> read_sources(const QString& root);

struct Entry {
    QString path, function, statement, kind, why;
    QString fingerprint;  // the statement's, from its cell ("`UPDATE T` `#1a2b3c`"); empty when not given
    QStringList guards;   // the conditions, names and "caller: name" of its guard cell, each in backticks
};
struct Register {
    QList<Builder> builders;
    QList<Entry> entries;
    QStringList faults;  // lines of the register that could not be read
};
Register read_register(const QString& text);

// "path: function: statement", the form every difference is told in.
QString named(const QString& path, const QString& function, const QString& statement);

// Every difference: a statement without an entry (each text of a function's
// verb and table has its own, told by its fingerprint; each use of a builder,
// told by its call, and two alike in one function), an entry without its
// statement or its fingerprint, an entry given twice or of no known kind, a
// listed statement without a guard, a guard its statement does not carry (a
// condition not in its own text or C++ statement, or beside an OR there; a
// name not there or not defined, or whose definition holds no condition of
// the cell; a caller's guard around a call that some other function makes
// too), a run alone on its own connection without a condition of its own, an
// entry of kind `fault` not in `pending`, and a pending line whose entry is not
// a fault.
// `sources`: the text of each file of src/ (by its path from the root), where
// the names guards give are defined and a caller that holds a guard is found.
QStringList compare(const QList<Found>& found, const Register& r, const QStringList& pending,
                    const QHash<QString, QString>& sources = {});

// What a guard's name is defined as: a function's body, and each text the name
// is given (a constant's initialiser, an assignment, an append): in `body` (the
// function the statement runs in), else in the file of the statement, else (or
// for a qualified name, also) anywhere in `sources`.
struct Definition {
    bool function = false;
    QStringList texts;
};
Definition definition_of(const QHash<QString, QString>& sources, const QString& path, const QString& name,
                         const QString& body = {});

// The source of `function`'s body in `text` (comments left out, simplified); empty when it has none there.
QString function_body(const QString& text, const QString& function);

// A statement's text with its quoted SQL strings and `--` comments blanked
// (positions kept): words inside them are no condition and name no table.
QString sql_code(const QString& text);
// Whether the group of `code` that opens at `open` (-1: the whole statement)
// holds an OR at its own level, groups inside it left out.
bool or_at_level(const QString& code, qsizetype open);

// The tree's register and pending list held against its sources.
QStringList check_tree(const QString& root);

// One change of a copy of the tree: `from`, which stands `times` times in the
// file at `path` (from the root), becomes `to`.
struct Edit {
    QString path, from, to;
    int times = 1;
};
// Copies what the register's checks read (src/'s sources, docs/WRITES.md, the
// lists in tests/core) from `root` to `to` with `edits` made; returns what could
// not be done ("path: text stands N times, not M"), empty when all was.
QStringList copy_tree(const QString& root, const QString& to, const QList<Edit>& edits);

}  // namespace kiv::test::writes
