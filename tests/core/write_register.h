#pragma once
// The write statements of a source tree and the register that names them
// (docs/WRITES.md): what the sources hold, what the register says, and every
// difference between the two as "path: function: statement".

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
    QString function;
    QString statement;  // "UPDATE KIV10_Agency", "INSERT INTO %1", "DELETE FROM (built)", "db::write_listed"
    int line = 0;
    QString text;  // the statement's literal whole (adjacent literals joined); empty for a builder's use
};

// The statements of one source text, in their order. A statement is a string
// literal (adjacent literals joined, raw strings read whole) whose text starts,
// after white space, with a verb that changes rows; comments do not count.
QList<Found> scan_source(const QString& path, const QString& text, const QList<Builder>& builders);
// Every .h and .cpp under root/src.
QList<Found> scan_tree(const QString& root, const QList<Builder>& builders);

struct Entry {
    QString path, function, statement, kind, why;
};
struct Register {
    QList<Builder> builders;
    QList<Entry> entries;
    QStringList faults;  // lines of the register that could not be read
};
Register read_register(const QString& text);

// "path: function: statement", the form every difference is told in.
QString named(const QString& path, const QString& function, const QString& statement);

// Every difference: a statement without an entry, an entry without its
// statement, an entry given twice or of no known kind, an entry of kind `fault`
// not in `pending`, and a pending line whose entry is not a fault.
QStringList compare(const QList<Found>& found, const Register& r, const QStringList& pending);

// The tree's register and pending list held against its sources.
QStringList check_tree(const QString& root);

}  // namespace kiv::test::writes
