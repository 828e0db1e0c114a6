#pragma once
// The school record: the one row of KIV2_School read and written, the checks
// of a confirm, and the reset of the receipt serial.

#include "db/database.h"
#include "db/guarded.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <utility>
#include <vector>

namespace kiv::p1100 {

// Proposed titles of the first and the second signatory set.
extern const std::array<QString, 6> kTitleDefaults;
// Picture columns in the order of paths 1..8.
extern const std::array<const char*, 8> kPictureColumns;

struct [[nodiscard]] Loaded {
    enum Result { Ok, Empty, Failed } result = Failed;
    QString error;                 // Failed: the engine's text to show
    QHash<QString, QString> text;  // column -> text as the system reads it (Null as "", trimmed)
    QVariantMap stored;            // column -> the value as stored, for the save's conditions
    bool sub_title = false;        // IsUseSubTitle
    bool gatm = false;             // CheckGATM
    QString value(const char* column) const { return text.value(QLatin1String(column)); }
};
Loaded load(db::Connection& c);

// The receipt serial as it is shown: the prefix and the number in five digits;
// empty when either is missing (the serial cannot be reset then).
QString flow_label(const Loaded& row);

// The postal accounts of the form: post-office number, payout giro, fee giro.
enum class AccountField { Acctno, Girono, FeeGirono };
struct AccountRule {
    int length;
    QString message;
};
AccountRule account_rule(AccountField field);
// Whether typed account digits pass their check digit.
bool account_valid(AccountField field, const QString& digits);

// What a confirm checks, texts as typed.
struct Entry {
    QString schname, schid, stopid, presidet, treasure, cashier;
    std::array<QString, 3> titles;  // mast1..mast3
    QString unitno, acctoff, gironame, tel, fax, address;
    std::array<QString, 3> account_digits;  // Acctno, Girono, FeeGirono
    QString print_select;                   // "1", "2", "3"
    std::array<bool, 4> has_picture{};      // mast_pic1..4
};

// Where a check stopped: the message, the field to go back to and how far the
// clean-up of the texts reached (fields after that are left as typed).
struct Fault {
    enum Field { None, SchName, UnitNo, Acctno, Girono, FeeGirono };
    enum Reached { Name, Signatories, Accounts, All };
    QString message;
    Field focus = None;
    Reached reached = All;
    bool passes() const { return message.isEmpty(); }
};

// Trims the texts, gives a title left empty beside a name its proposed one and
// an empty unit code "0000".
Entry tidy(Entry e);
// The checks of a confirm in their order, on a tidied entry.
Fault check_Text(const Entry& tidied);

// The columns a save writes, as the window calls them, in its order.
extern const QList<std::pair<QString, QString>> kSavedColumns;

// The school row as loaded, over which a save writes: the stored values of the
// columns a save writes and the fields' names for a refusal. What the form
// shows in another form than the one stored (a Null limit as 0, untrimmed
// accounts as digits) is written by the next save, as the form holds it.
db::LoadedRecord loaded_record(const Loaded& row);

// Writes the row in one transaction. Without a loaded record (the table was
// empty when the window opened) the row is inserted, and a row that another
// program put there since refuses the insert. With one, the columns where the
// form differs from those stored are written: one the clerk changed over its
// loaded value, one changed since refusing the whole save, named; the form's own
// form of one left only while it stands as loaded. `inserted` says which.
struct [[nodiscard]] Saved {
    db::Guarded written;
    bool inserted = false;
};
Saved save(db::Connection& c, const db::LoadedRecord* loaded, const QVariantMap& columns);

// Sets the receipt serial back to 0.
db::Outcome reset_flow_number(db::Connection& c);

}  // namespace kiv::p1100
