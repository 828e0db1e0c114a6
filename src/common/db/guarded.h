#pragma once
// A write guarded by what its window read. It ends one of four ways: written;
// nothing to write (what the clerk left stood as read); refused, because a row
// it would write was changed or deleted since it was read (the rows named for
// the box, nothing written); or failed in the engine.

#include "db/database.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace kiv::db {

struct [[nodiscard]] Guarded {
    enum class End { Written, Unchanged, Refused, Failed };
    End end = End::Written;
    Outcome outcome;      // Failed: the engine's reason; ok otherwise
    QStringList changed;  // Refused: the rows changed since they were read, as the box names them
    int rows = 0;         // Written: the rows changed
    // Written or Unchanged by write_changed: each record's loaded fields as they
    // stand after it (read in its own transaction), empty for one not found.
    QList<QVariantMap> stored;

    static Guarded written(int rows);
    static Guarded unchanged();
    static Guarded refused(const QStringList& changed);
    static Guarded failed(const Outcome& o);
    // A step that guards nothing itself (its rows are the run's own): written, or failed.
    static Guarded of(const Outcome& o);

    bool wrote() const { return end == End::Written; }
    bool refused() const { return end == End::Refused; }
    bool failed() const { return end == End::Failed; }
    explicit operator bool() const { return end == End::Written || end == End::Unchanged; }
};

// What a run's work returns to roll its transaction back on purpose: no fault of
// the engine, so the caller tells what it refused, not an engine's reason.
Outcome roll_back();
bool rolled_back(const Outcome& o);

// A record as a window loaded it: the table, the key that finds the one row,
// and the stored values of the fields it showed (not the shown text: a Null
// stays Null, so the condition matches what is stored).
struct LoadedRecord {
    QString table;
    QVariantMap key;
    QVariantMap loaded;
    QString name;  // how a refusal names it ("3-2-15 王小明", "1 學費")
    // What the window showed of a field, in the form it writes it (a Null fee
    // shown as 0, a term as its word, a text cut to its box). A field given here
    // is the clerk's change when the window's value differs from it (only Null
    // and an empty text are one), so blanks typed count and a form of showing
    // does not.
    QVariantMap shown;
    // The fields as the window calls them, in its order: a refusal names those
    // changed since (and the record by `name` only when it is gone or none is named).
    QList<std::pair<QString, QString>> labels;
};

// Whether two values are one as stored (Null is no empty text; a number and
// its text, a date and its ISO text are one; blanks count).
bool stored_alike(const QVariant& a, const QVariant& b);

// The fields of `now` a write stores: those whose value differs from the
// loaded one as stored (Null is no empty text; a number and its text, a date
// and its ISO text are one; blanks count). A field of `now` that was not loaded
// is never among them: a value never read is never written.
QVariantMap changed_fields(const LoadedRecord& r, const QVariantMap& now);

// After a write of `now`: the fields it stored stand as loaded and shown, so a
// second write of the same `now` writes nothing.
void keep_written(LoadedRecord& r, const QVariantMap& now);

// After a write of `now` that told `stored` (Guarded::stored): the record
// stands as stored, so a second write of what the window then shows writes
// nothing and refuses nothing. True when what is stored differs from `now`
// (another program's value kept, or set in a field the window left): the
// window must show the record again as stored. Without `stored`, keep_written.
bool keep_stored(LoadedRecord& r, const QVariantMap& now, const QVariantMap& stored);
bool keep_stored(LoadedRecord& r, const QVariantMap& now, const Guarded& g);

// Writes the changed fields of each record, counted. A field the clerk changed
// (against `shown` where the window gave it, else against the loaded text) is
// written over its loaded value in the window's form (`col IS ?`; a Null or an
// empty text read is the one empty box, `coalesce(col, '') = ''`): a record
// that no longer matches (changed or deleted since) rolls the whole write back
// and is named (its fields changed since, where it has labels). A field the window put in place
// of what it read, the clerk leaving it, is written only while it still holds
// the loaded value: another program's change of it is kept and refuses
// nothing. A record with no changed field is not touched. Runs in one
// transaction (a savepoint of the caller's); with nothing changed, none. What
// each record then holds is read back into `stored`; a read back that fails
// fails the write, whether or not anything was written.
Guarded write_changed(Connection& c, const QList<LoadedRecord>& records, const QList<QVariantMap>& now);
Guarded write_changed(Connection& c, const LoadedRecord& record, const QVariantMap& now);

}  // namespace kiv::db
