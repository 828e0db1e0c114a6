#pragma once
// Convenience-store settings of the school row: the read, the checks against
// the reference table KIV12_CVS, and the write.

#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p1410 {

// The store fields as the window holds them (texts as typed).
struct Store {
    bool use = false;
    QString name;
    QString item1, item2, item3;
    QString small_user_fee, small_giro_fee;  // tier 1
    QString small_amt, btwn_amt;             // bounds of tier 2
    QString btwn_user_fee, btwn_giro_fee;    // tier 2
    QString excd_user_fee, excd_giro_fee;    // tier 3
};

// What the school row holds. A tier whose item code is empty loads nothing of
// its own: its fields keep what the window shows.
struct Loaded {
    enum Result { Ok, NoSchool, NoUnit } result = NoSchool;  // NoUnit: the ATM unit code is 0000
    bool use = false;
    QString name;  // empty: keep the shown default
    std::optional<QString> item1, item2, item3;
    QString small_user_fee, small_giro_fee, small_amt, btwn_amt, btwn_user_fee, btwn_giro_fee, excd_user_fee, excd_giro_fee;
    QVariantMap stored;  // the row as stored, over which a save writes
};
db::Read<Loaded> load(db::Connection& c);

// Why a confirm is refused: the messages to show in turn and the field to go to.
struct Refusal {
    enum Field { None, Item1, Item2 };
    QStringList messages;
    Field focus = None;
    bool refused() const { return !messages.isEmpty(); }
};

// Whether the tiers in use match a row of KIV12_CVS (always true when the school
// does not use stores). A database fault is a refusal with its reason alone.
Refusal check_CVS(db::Connection& c, const Store& s);

// The checks of a confirm in their order: the item codes, the bounds of the
// second tier, the reference row, and numbers where numbers are stored.
Refusal check(db::Connection& c, const Store& s);

// The columns a save writes, as the window calls them, in its order, and
// their values for what the window holds (tiers not in use cleared).
extern const QList<std::pair<QString, QString>> kStoreColumns;
QVariantMap columns_of(const Store& s);

// The settings as loaded. What the window shows in place of what is stored (a
// code in capitals, a Null bound as its default) is written by the next save.
db::LoadedRecord loaded_record(const Loaded& loaded);

// Writes the settings where the form differs from those stored: one the clerk
// changed over its loaded value, one another program changed since refusing the
// whole save, named; the form's own form of one left only while it stands as loaded.
db::Guarded save(db::Connection& c, const db::LoadedRecord& loaded, const Store& s);

}  // namespace kiv::p1410
