/*
 * Fills combo boxes from the database or from fixed texts, and turns the text shown in them back
 * into an id or a date. Where a list has an id or date array, entry n of the combo belongs to
 * element n of the array, so the fillers add to both in step and list_index gives the position for
 * both. A failed fill can look just like an empty list, so callers have to look at the returned
 * outcome. A combo goes through make_list_combo before combo_listonly_keypress, which limits what
 * can be typed into it.
 */
#include "ui/lists.h"

#include "ui/key_set.h"

#include "db/database.h"
#include "db/read.h"
#include "text/grades.h"
#include "text/roc_date.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace kiv::ui {

void GroupIdArray::clear() { ids_.clear(); }

// A full array refuses the id and stays unchanged. The caller must then add no entry to the combo
// either, or positions and ids would drift apart.
bool GroupIdArray::append(const QString& id) {
    if (ids_.size() >= capacity_) return false;
    ids_.append(id);
    return true;
}

// Any position outside the array, including the -1 of list_index, gives an empty string, so
// chosen_id needs no check of its own.
QString GroupIdArray::at(int position) const {
    if (position < 0 || position >= ids_.size()) return {};
    return ids_.at(position);
}

// The current index alone is not enough, because the text can change after an entry was chosen.
// The current entry is tried first so that duplicates stay apart: with the same name at positions
// 2 and 5 and 5 chosen, the result is 5, where findText would give 2. Text that matches no entry
// exactly, case included, gives -1.
int list_index(const QComboBox* combo) {
    if (!combo) return -1;
    const QString text = combo->currentText();
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current) == text) return current;
    if (text.isEmpty()) return -1;
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString chosen_id(const QComboBox* combo, const GroupIdArray& ids) { return ids.at(list_index(combo)); }

namespace {

// Leaves no entry chosen and the text empty; the list stays.
void choose_none(QComboBox* combo) {
    // Qt selects the first entry when items go into an empty combo, so the fillers call this after
    // their last addItem. A combo that is not editable has no line edit, hence the test.
    combo->setCurrentIndex(-1);
    if (combo->lineEdit()) combo->lineEdit()->clear();
}

// Reads the number at the start of a text and ignores the rest: " 12A" gives 12 and "-3" gives -3.
// Text without leading digits, or a number too large for 64 bits, gives 0. Only ASCII digits
// count, since isDigit also accepts those of other scripts.
qint64 leading_number(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() && t.at(i) == QLatin1Char(' ')) ++i;
    qsizetype j = i;
    if (j < t.size() && (t.at(j) == QLatin1Char('+') || t.at(j) == QLatin1Char('-'))) ++j;
    while (j < t.size() && t.at(j).isDigit() && t.at(j).unicode() < 128) ++j;
    return t.mid(i, j - i).toLongLong();
}

// Empties a combo's list and its text.
void empty_combo(QComboBox* combo) {
    combo->clear();
    choose_none(combo);
}

// Empties the combos, then runs a filler's query; a failure leaves them empty.
db::Read<QList<QVariantList>> refill_rows(db::Connection& con, std::initializer_list<QComboBox*> combos, const QString& sql,
                                          const QVariantList& params) {
    for (QComboBox* c : combos) empty_combo(c);
    if (!con.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(con));
    return db::read_rows(con, sql, params);
}

// The students of the grade and class texts a seat or name list shows; nothing
// to read (no value) when either is empty.
std::optional<app::ClassStudents> class_students(const QComboBox* grade, const QComboBox* cls) {
    if (grade->currentText().isEmpty() || cls->currentText().isEmpty()) return std::nullopt;
    app::ClassStudents of;
    // A grade may be a word such as 幼小, so grade_num translates it; a class only needs the number
    // its text starts with.
    of.grade = int(text::grade_num(grade->currentText()));
    of.cls = leading_number(cls->currentText());
    return of;
}

db::Read<QList<QVariantList>> read_students(const app::ClassStudents& of) {
    db::Connection con;
    if (!con.is_open()) return db::Read<QList<QVariantList>>::failed(db::open_failure(con));
    return app::read_class_students(con, of);
}

}  // namespace

// Opens a connection for this one fill. The overload below takes an open one, so several fills can
// share it.
db::Outcome fill_group_list(GroupIdArray& ids, std::initializer_list<QComboBox*> combos, const QString& sql,
                            const QVariantList& params) {
    db::Connection c;
    return fill_group_list(c, ids, combos, sql, params);
}

db::Outcome fill_group_list(db::Connection& c, GroupIdArray& ids, std::initializer_list<QComboBox*> combos, const QString& sql,
                            const QVariantList& params) {
    // Cleared before the query, so that a failed read leaves no old ids beside the emptied combos.
    ids.clear();
    const auto rows = refill_rows(c, combos, sql, params);
    if (!rows) return rows.outcome();
    for (const QVariantList& row : *rows) {
        // The id goes in before the names do, so a refused id adds no entry. A full array ends the
        // fill, and the outcome still reports only on the read.
        if (row.size() < 2 || !ids.append(db::text(row.at(0)))) break;  // the list indexes 501 entries at most
        // A null name becomes an empty entry instead of being skipped, which keeps the positions
        // in line with the ids.
        const QString name = row.at(1).isNull() ? QString() : row.at(1).toString();
        for (QComboBox* c : combos) c->addItem(name);
    }
    for (QComboBox* c : combos) choose_none(c);
    return rows.outcome();
}

void DateValueArray::clear() { days_.clear(); }

bool DateValueArray::append(const QDate& day) {
    if (days_.size() >= kListCapacity) return false;
    days_.append(day);
    return true;
}

QDate DateValueArray::at(int position) const {
    if (position < 0 || position >= days_.size()) return {};
    return days_.at(position);
}

// 5 March 2024 gives "03/05/2024"; a position without a date gives an empty string.
QString DateValueArray::text_at(int position) const {
    const QDate d = at(position);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// The date is invalid when the text names no entry, which is what ItemListingWindow::check_date
// tests for.
QDate chosen_date(const QComboBox* combo, const DateValueArray& days) { return days.at(list_index(combo)); }

db::Read<bool> insert_CBO_TranDay(DateValueArray& days, QComboBox* combo, const QString& sql, const QVariantList& params) {
    return fill_date_lists(days, {combo}, sql, text::roc_list_date, params);
}

// The result has three cases: true when every valid date fitted, false when the array filled up
// and the rest was dropped, and a failure when nothing could be read. The connection is tested
// before `days` is cleared, so dates and entries still match if it cannot be opened.
db::Read<bool> fill_date_lists(DateValueArray& days, std::initializer_list<QComboBox*> combos, const QString& sql,
                               QString (*text)(const QDate&), const QVariantList& params) {
    db::Connection con;
    if (!con.is_open()) return db::Read<bool>::failed(db::open_failure(con));  // the lists keep what they showed
    days.clear();
    const auto rows = refill_rows(con, combos, sql, params);
    if (!rows) return db::Read<bool>::failed(rows);
    bool complete = true;
    for (const QVariantList& row : *rows) {
        // Only the date part is parsed: "2024-03-05T00:00:00" is cut to "2024-03-05". A row
        // without a valid date is left out of both the array and the combos.
        const QDate day = row.isEmpty() ? QDate() : QDate::fromString(db::text(row.at(0)).left(10), Qt::ISODate);
        if (!day.isValid()) continue;
        if (!days.append(day)) {  // the lists index 501 dates at most: the rest are left out
            complete = false;
            break;
        }
        for (QComboBox* combo : combos) combo->addItem(text(day));
    }
    for (QComboBox* combo : combos) choose_none(combo);
    return complete;
}

// Built on the first call and then shared by reference. The first twelve positions hold grades 1
// to 12, so position 8 is "9"; the three kindergarten years follow at 12 to 14.
const QStringList& grade_list_texts() {
    static const QStringList grades = {
        QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),    QStringLiteral("4"),    QStringLiteral("5"),
        QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),    QStringLiteral("9"),    QStringLiteral("10"),
        QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大"),
    };
    return grades;
}

void fill_grade_list(QComboBox* combo) {
    combo->clear();
    combo->addItems(grade_list_texts());
    choose_none(combo);
}

namespace {

// Each row's first column, as text, into every combo.
db::Outcome add_texts(std::initializer_list<QComboBox*> combos, const db::Read<QList<QVariantList>>& rows) {
    if (!rows) return rows.outcome();
    for (const QVariantList& row : *rows) {
        if (row.isEmpty()) continue;
        const QString t = db::text(row.at(0));
        for (QComboBox* c : combos) c->addItem(t);
    }
    for (QComboBox* c : combos) choose_none(c);
    return rows.outcome();
}

}  // namespace

db::Outcome fill_text_list(std::initializer_list<QComboBox*> combos, const QString& sql, const QVariantList& params) {
    db::Connection con;
    return add_texts(combos, refill_rows(con, combos, sql, params));
}

db::Outcome fill_class_list(std::initializer_list<QComboBox*> combos, int grade, ClassSource source) {
    // Emptied before the connection is tried, so the classes of an earlier grade never remain
    // under a new one.
    for (QComboBox* c : combos) empty_combo(c);
    db::Connection con;
    if (!con.is_open()) return db::open_failure(con);
    return add_texts(combos, app::read_classes(con, grade, source));
}

// Enter, line feed and Tab pass in every variant, so the keyboard can still leave the box. Beyond
// those, "5" passes only WithDigits, a letter passes none, and Backspace passes all but Stays and
// NoBackspace.
bool listonly_passes(ListOnly variant, QChar c) {
    const ushort code = c.unicode();
    if (code == 13 || code == 10 || code == 9) return true;
    const bool backspace = code == 8;
    switch (variant) {
        case ListOnly::Standard:
        case ListOnly::StaysBackspace: return backspace;
        case ListOnly::Stays:
        case ListOnly::NoBackspace: return false;
        case ListOnly::WithDigits: return backspace || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    return false;
}

namespace {

// With Stays and StaysBackspace, Enter still passes but the focus remains where it is.
bool moves_on(ListOnly variant) {
    return variant == ListOnly::Standard || variant == ListOnly::NoBackspace || variant == ListOnly::WithDigits;
}

// Returning true from eventFilter swallows the event, and false lets it go on to the widget. The
// combo is the filter's parent and deletes it, so combo_ stays valid for the filter's whole life.
class ListOnlyFilter : public QObject {
public:
    ListOnlyFilter(QComboBox* combo, ListOnly variant) : QObject(combo), combo_(combo), variant_(variant) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Typed text that the input method composes never reaches the list either.
        if (event->type() == QEvent::InputMethod) return true;
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Pasting and cutting by Shift+Insert and Shift+Delete change the text as typing would.
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) return true;
        // Ctrl with a letter counts as its control character, so that Ctrl+V pastes nothing.
        const QChar c = typed_char(key, true);
        // Keys that yield no character are not typing and pass untouched.
        if (c.isNull()) return false;
        if (!listonly_passes(variant_, c)) return true;
        if (c.unicode() == 13 && moves_on(variant_)) {
            // The Enter itself goes through; the focus moves after it, as a queued Tab would.
            QPointer<QComboBox> combo = combo_;
            // The combo is the timer's context object, so the call is dropped if the combo is
            // destroyed before the event loop gets to it.
            QTimer::singleShot(0, combo_, [combo] {
                if (combo) focus_next(combo);
            });
        }
        return false;
    }

private:
    QComboBox* combo_;
    ListOnly variant_;
};

}  // namespace

// One filter watches both the combo and its line edit, so a key is checked at whichever receives
// it. The line edit exists only once the combo is editable. A second call adds another filter and
// does not replace the first.
void combo_listonly_keypress(QComboBox* combo, ListOnly variant) {
    auto* filter = new ListOnlyFilter(combo, variant);
    combo->installEventFilter(filter);
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(filter);
}

void fill_fixed_list(QComboBox* combo, const QStringList& entries) {
    combo->clear();
    combo->addItems(entries);
    // addItems has just selected the first entry, so the choice is taken back to leave the box
    // blank.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

// setEditable comes first because it creates the line edit that the later calls work on. NoInsert
// keeps Enter from adding the typed text as an entry, which would break the match between
// positions and ids, and without a completer Qt does not finish the typed text by itself.
void make_list_combo(QComboBox* combo) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->clear();
}

// Without a grade and a class there is nothing to ask for: the list stays empty and a default
// outcome comes back. Column 2 of a student row holds the seat, column 3 the name that the two
// fillers below use.
db::Outcome insert_CBO_SeatNo(const QComboBox* grade, const QComboBox* cls, QComboBox* seat, ListOrder order) {
    empty_combo(seat);
    std::optional<app::ClassStudents> of = class_students(grade, cls);
    if (!of) return {};
    of->order = order;
    const auto rows = read_students(*of);
    if (!rows) return rows.outcome();
    for (const QVariantList& r : *rows) seat->addItem(db::text(r.value(2)));
    choose_none(seat);
    return rows.outcome();
}

// Lists the students whose names start with what is already typed, and keeps that text in the box.
// It is put back right after the list is emptied, so that it survives the early returns, and again
// at the end, because the first addItem selects its entry and overwrites the text.
db::Outcome insert_CBO_StdName(const QComboBox* grade, const QComboBox* cls, const QComboBox* seat_from, const QComboBox* seat_to,
                               QComboBox* name) {
    const QString typed = name->currentText();
    empty_combo(name);
    if (name->lineEdit()) name->lineEdit()->setText(typed);
    std::optional<app::ClassStudents> of = class_students(grade, cls);
    if (!of) return {};
    // An empty seat box leaves its end of the range open. Otherwise the leading number counts, so
    // "03" means seat 3.
    if (!seat_from->currentText().isEmpty()) of->seat_from = leading_number(seat_from->currentText());
    if (!seat_to->currentText().isEmpty()) of->seat_to = leading_number(seat_to->currentText());
    of->name_start = typed;
    const auto rows = read_students(*of);
    if (!rows) return rows.outcome();
    for (const QVariantList& r : *rows) name->addItem(db::text(r.value(3)));
    name->setCurrentIndex(-1);
    if (name->lineEdit()) name->lineEdit()->setText(typed);
    return rows.outcome();
}

// Takes the whole class in stored order, with no seat range or name start. Unlike
// insert_CBO_StdName, it drops whatever was typed in the name box.
db::Outcome insert_CBO_StdName_all(const QComboBox* grade, const QComboBox* cls, QComboBox* name) {
    empty_combo(name);
    std::optional<app::ClassStudents> of = class_students(grade, cls);
    if (!of) return {};
    of->order = ListOrder::AsStored;
    const auto rows = read_students(*of);
    if (!rows) return rows.outcome();
    for (const QVariantList& r : *rows) name->addItem(db::text(r.value(3)));
    choose_none(name);
    return rows.outcome();
}

}  // namespace kiv::ui
