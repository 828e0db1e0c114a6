#pragma once
// The selection lists of every window: group lists that show names while the
// program reads the chosen group's id back by list position, the fixed grade
// list, the class lists of one grade, and the key filter of combos whose text
// may only come from their list.

#include "app/lists.h"
#include "db/database.h"
#include "ui/key_set.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>

class QComboBox;
class QKeyEvent;
class QWidget;

namespace kiv::ui {

// group_id_array: the id kept beside each entry of a list, by position. A list
// indexes at most kListCapacity entries (positions 0 to 500); fillers stop there.
inline constexpr int kListCapacity = app::kListCapacity;

class GroupIdArray {
public:
    explicit GroupIdArray(int capacity = kListCapacity) : capacity_(capacity) {}
    void clear();
    // Appends an id at the next position; false when the array is full.
    bool append(const QString& id);
    // The id at a list position; empty for -1, a position beyond the filled
    // entries, or beyond the array (a failed lookup).
    QString at(int position) const;
    int size() const { return static_cast<int>(ids_.size()); }

private:
    QStringList ids_;
    int capacity_;
};

// The list index of a combo as the programs read it: the chosen entry while the
// text is that entry's, else the first entry whose text equals the combo's text,
// else -1 (a text that names no entry).
int list_index(const QComboBox* combo);

// The id of the group chosen in `combo` (empty when its text names no entry).
QString chosen_id(const QComboBox* combo, const GroupIdArray& ids);

// Every filler answers with its read's outcome, which the caller must look at:
// a failed fill leaves its lists empty, and that is no list of nothing. A window
// tells it once (frame::list_filled) and does not go on as if the list were empty.

// The group list filler (insert_CBO family). `sql` yields (id, shown text) rows
// in list order; every combo gets the texts, `ids` the ids, position for position.
// Combos sharing one array are filled by one call.
[[nodiscard]] db::Outcome fill_group_list(GroupIdArray& ids, std::initializer_list<QComboBox*> combos, const QString& sql,
                                          const QVariantList& params = {});
// The same on a connection the caller holds: a window's first lists read on one.
[[nodiscard]] db::Outcome fill_group_list(db::Connection& c, GroupIdArray& ids, std::initializer_list<QComboBox*> combos,
                                          const QString& sql, const QVariantList& params = {});

using app::kAllGroupsSql;

// date_value_array: the collection date kept beside each entry of a date list, by
// position (at most kListCapacity entries).
class DateValueArray {
public:
    void clear();
    bool append(const QDate& day);  // false when the array is full
    // The date at a list position; a null date for -1 or a position without an entry.
    QDate at(int position) const;
    // The "mm/dd/yyyy" text the programs carry the date in; empty when there is none.
    QString text_at(int position) const;
    int size() const { return static_cast<int>(days_.size()); }

private:
    QList<QDate> days_;
};

// The date chosen in `combo` (null when its text names no entry).
QDate chosen_date(const QComboBox* combo, const DateValueArray& days);

using app::kOpenCollectionDatesSql;

// insert_CBO_TranDay, the collection-date list of the suite: empties the combo (list
// and text) and `days`, then lists the first column of each row of `sql` (dates, in
// the query's order, newest first) as ROC dates ("94/03/15", "100/09/01") with the
// date kept beside each entry. No entry is chosen afterwards. A read that went
// through answers whether every date was listed (false: the query had more than
// 501); a failed one leaves the lists empty, or as they were when the database
// did not open.
[[nodiscard]] db::Read<bool> insert_CBO_TranDay(DateValueArray& days, QComboBox* combo,
                                                const QString& sql = kOpenCollectionDatesSql, const QVariantList& params = {});
// The same filling of several lists with one set of entries, each date shown by `text`.
[[nodiscard]] db::Read<bool> fill_date_lists(DateValueArray& days, std::initializer_list<QComboBox*> combos, const QString& sql,
                                             QString (*text)(const QDate&), const QVariantList& params = {});

// The fifteen grade texts in list order: "1" ... "12", "幼小", "幼中", "幼大".
const QStringList& grade_list_texts();
// Empties the combo and adds the fifteen grades.
void fill_grade_list(QComboBox* combo);

using app::ClassSource;

// The class list filler (insert_CBO_ClsID family): empties every combo and adds the
// distinct class numbers of `grade`, ascending, as text.
[[nodiscard]] db::Outcome fill_class_list(std::initializer_list<QComboBox*> combos, int grade,
                                          ClassSource source = ClassSource::Defined);

// A plain list: the first column of each row of `sql`, as trimmed text, into every combo.
[[nodiscard]] db::Outcome fill_text_list(std::initializer_list<QComboBox*> combos, const QString& sql,
                                         const QVariantList& params = {});

// combo_listonly_keypress: the combo takes no typed text; its entry is chosen from
// the list (mouse or arrow keys). The variants differ in the characters they let
// through and in whether Enter then moves on as Tab would.
enum class ListOnly {
    Standard,        // Enter moves on; Enter, Tab, Backspace pass
    Stays,           // Enter stays; Enter, Tab pass
    NoBackspace,     // Enter moves on; Enter, Tab pass
    StaysBackspace,  // Enter stays; Enter, Tab, Backspace pass
    WithDigits,      // Enter moves on; Enter, Tab, Backspace and 0-9 pass
};
void combo_listonly_keypress(QComboBox* combo, ListOnly variant = ListOnly::Standard);

// Whether a variant lets a typed character through (exposed for the grids that share the rule).
bool listonly_passes(ListOnly variant, QChar c);

// Makes a combo behave as the system's drop-down combos: an editable text above a
// list, typed text never added to the list, no completion.
void make_list_combo(QComboBox* combo);
// Puts fixed entries in a list and leaves it showing none of them.
void fill_fixed_list(QComboBox* combo, const QStringList& entries);

// The seat lists (the from-seat and the to-seat list alike): empties `seat`; with a grade and a
// class text, adds the seat of every distinct (grade, class, seat, name) of the
// live students of that grade (grade_num) and class (its leading number).
using app::ListOrder;
[[nodiscard]] db::Outcome insert_CBO_SeatNo(const QComboBox* grade, const QComboBox* cls, QComboBox* seat,
                                            ListOrder order = ListOrder::BySeat);

// The name-list family, standard member (insert_CBO_StdName): keeps the typed
// text, refills the list with the names of the live students of the grade and
// class, narrowed to the seat range where the seat lists hold text and to names
// beginning with the typed text, ordered by grade, class and seat.
[[nodiscard]] db::Outcome insert_CBO_StdName(const QComboBox* grade, const QComboBox* cls, const QComboBox* seat_from,
                                             const QComboBox* seat_to, QComboBox* name);
// Program 1200's member: every name of the grade and class, no order, and the
// list's text is empty afterwards.
[[nodiscard]] db::Outcome insert_CBO_StdName_all(const QComboBox* grade, const QComboBox* cls, QComboBox* name);

// The one-value lookup lives in app/lists.h; the windows reach it from here too.
using app::select_CBO;

}  // namespace kiv::ui
