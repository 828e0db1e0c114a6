#pragma once
// The write statements that put a row naming another row (an identity code, an
// item, a group, a student) without naming that row's table in the statement:
// nothing in the engine stops such a write from naming a row deleted meanwhile,
// so each writes only where the statement's own condition (EXISTS, IN, a join)
// finds the row it names, or is exempted by name with the reason it cannot.

#include "core/write_register.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::test::writes {

// `columns` of `table` hold the key of a row of `names`; `live`: a student not deleted.
struct Named {
    QString table;
    QStringList columns;
    QString names;
    QStringList keys;  // of `names`, which the condition that finds the row reads
    bool live = false;
};

// One statement (its text's fingerprint tells it from others of its function)
// that may write a reference without finding the row in its condition, and why.
struct Exemption {
    QString path, function, statement, fingerprint, names, why;
};

// "path: function: statement" followed by ": names TABLE" (and "(DelMark not
// read)" where the student is found but not asked to be live) and the
// statement's fingerprint, for every reference written without a condition that
// finds the row (a select from its table over its key, compared with something
// other than itself or, outside EXISTS, selected; no `NOT EXISTS` or `NOT IN`
// around it, no OR beside it), unless exempted; then "exemption without its statement:
// …" for every exemption that matches nothing, so the list never outlives its writes.
QStringList unguarded(const QList<Found>& found, const QList<Named>& references, const QList<Exemption>& exempt);

// The exemption list: "path: function: statement #fingerprint: names-table: why"
// a line, '#' comments; a line that cannot be read, names no fingerprint, or
// whose reason is no sentence (six words, a full stop) is told in `faults`.
QList<Exemption> read_exemptions(const QString& text, QStringList* faults);

}  // namespace kiv::test::writes
