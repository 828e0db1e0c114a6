/*
 * Builds the controls that narrow a print run to certain students, fills their lists, and turns
 * what they hold into a slips::Selection. A window first calls fill_lists, then hands over the
 * school row's deadlines through show_deadlines and load_deadlines. Group, class, seat and name
 * lists refill through fillers that read the boxes above them at that moment. Dates and groups are
 * looked up through arrays kept in step with their lists. Before a print, check_deadlines
 * validates and stores the deadlines, and request collects the selection. Failed list reads go
 * through fail, which tells them in the way the window's options ask for.
 */
#include "ui/slip_selection.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "slips/selection_sql.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kiv::ui {
namespace {

// The caller picks the class: RefillComboBox where a filler rebuilds the entries from other boxes,
// plain QComboBox where the entries are fixed.
template <typename Combo>
Combo* list_combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<Combo>(parent, name, left, top, width, 330);
    make_list_combo(c);
    return c;
}

// The deadline month and day lists and the year box take digits only.
void deadline_digits(QWidget* w) { combo_digits_keypress(w, open_digits()); }

}  // namespace

// y runs down the page in steps of 420 twips, and an optional row takes a step only when it is
// shown. With top 0, the grade row stands at 840 with the group list and at 420 without it.
SlipSelection::SlipSelection(QWidget* page, int left, int top, SlipSelectionOptions options)
    : QObject(page), options_(std::move(options)) {
    const int x = left + 1200;
    int y = top;
    const int row = 420;
    label(page, QStringLiteral("收款日期"), left, y, 1150, 300, {true});
    CBO_TranDay = list_combo<RefillComboBox>(page, "CBO_TranDay", x, y, 1500);
    if (options_.end_date) {
        label(page, QStringLiteral("至"), x + 1600, y, 300);
        CBO_TranDay2 = list_combo<RefillComboBox>(page, "CBO_TranDay2", x + 1950, y, 1500);
    }
    y += row;
    QLabel* group_label = label(page, QStringLiteral("繳費群組"), left, y, 1150);
    CBO_GrpID = list_combo<RefillComboBox>(page, "CBO_GrpID", x, y, 2600);
    if (options_.groups) {
        y += row;
    } else {
        // The group box exists even when the block does not show it, so clear, chosen_group and
        // request can use it without a null check. As y has not moved, the grade row takes its
        // place.
        group_label->hide();
        CBO_GrpID->hide();
    }
    label(page, QStringLiteral("年級別"), left, y, 1150);
    CBO_Grade = list_combo<QComboBox>(page, "CBO_Grade", x, y, 900);
    y += row;
    label(page, QStringLiteral("班別"), left, y, 1150);
    CBO_ClsID = list_combo<RefillComboBox>(page, "CBO_ClsID", x, y, 900);
    if (options_.class_to) {
        label(page, QStringLiteral("至"), x + 1000, y, 300);
        CBO_ClsID2 = list_combo<RefillComboBox>(page, "CBO_ClsID2", x + 1350, y, 900);
    }
    y += row;
    label(page, QStringLiteral("座號"), left, y, 1150);
    CBO_SeatNo1 = list_combo<RefillComboBox>(page, "CBO_SeatNo1", x, y, 900);
    label(page, QStringLiteral("至"), x + 1000, y, 300);
    CBO_SeatNo2 = list_combo<RefillComboBox>(page, "CBO_SeatNo2", x + 1350, y, 900);
    if (options_.name_box) {
        y += row;
        label(page, QStringLiteral("學生姓名"), left, y, 1150);
        CBO_StdName = list_combo<RefillComboBox>(page, "CBO_StdName", x, y, 2250);
    }
    y += row;
    label(page, QStringLiteral("學號"), left, y, 1150);
    Txt_StdNo1 = control<QLineEdit>(page, "Txt_StdNo1", x, y, 1100, 330);
    label(page, QStringLiteral("至"), x + 1150, y, 300);
    Txt_StdNo2 = control<QLineEdit>(page, "Txt_StdNo2", x + 1450, y, 1100, 330);
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) {
        e->setMaxLength(options_.student_number_length);
        enter_next(e);
        field_ime(e, Ime::Off);
    }
    // Adds one deadline row and hands its three boxes back through the pointers. It moves y before
    // placing anything, so each call starts a fresh row below the last one used, whether or not
    // the name row is there.
    auto deadline_row = [&](const QString& caption, const char* year, const char* mm, const char* dd, QLineEdit** ye,
                            QComboBox** me, QComboBox** de) {
        y += row;
        label(page, caption, left, y, 1150);
        label(page, QStringLiteral("民 國"), x, y, 500);
        *ye = control<QLineEdit>(page, year, x + 500, y, 500, 330);
        (*ye)->setMaxLength(3);
        label(page, QStringLiteral("年"), x + 1020, y, 250);
        *me = list_combo<QComboBox>(page, mm, x + 1270, y, 650);
        label(page, QStringLiteral("月"), x + 1940, y, 250);
        *de = list_combo<QComboBox>(page, dd, x + 2190, y, 650);
        label(page, QStringLiteral("日"), x + 2860, y, 250);
        number_list(*me);
        number_list(*de);
        for (QWidget* w : {static_cast<QWidget*>(*ye), static_cast<QWidget*>(*me), static_cast<QWidget*>(*de)}) {
            deadline_digits(w);
            field_ime(w, Ime::Off);
        }
    };
    if (options_.deadlines) {
        deadline_row(QStringLiteral("超商截止日期"), "Txt_year", "CBO_mm", "CBO_dd", &Txt_year, &CBO_mm, &CBO_dd);
        deadline_row(QStringLiteral("郵局截止日期"), "Txt_year_post", "CBO_mm_post", "CBO_dd_post", &Txt_year_post, &CBO_mm_post,
                     &CBO_dd_post);
    }

    combo_listonly_keypress(CBO_TranDay);
    combo_listonly_keypress(CBO_GrpID);
    if (CBO_TranDay2) {
        combo_listonly_keypress(CBO_TranDay2);
        field_ime(CBO_TranDay2, Ime::Off);
    }
    combo_digits_keypress(CBO_Grade, grade_entry(options_.last_grade_digit));
    combo_digits_keypress(CBO_ClsID, class_entry());
    // Without class_to_digits the upper class gets no key filter and takes any text, while the
    // lower class keeps its filter.
    if (CBO_ClsID2 && options_.class_to_digits) combo_digits_keypress(CBO_ClsID2, class_entry());
    combo_digits_keypress(CBO_SeatNo1, seat_entry());
    combo_digits_keypress(CBO_SeatNo2, seat_entry());
    if (CBO_StdName) enter_next(CBO_StdName);
    for (QWidget* w :
         std::initializer_list<QWidget*>{CBO_TranDay, CBO_GrpID, CBO_Grade, CBO_ClsID, CBO_ClsID2, CBO_SeatNo1, CBO_SeatNo2})
        if (w) field_ime(w, Ime::Off);
    if (CBO_StdName) field_ime(CBO_StdName, Ime::On);
    // No mark_changed is passed, so a seat change here only meets the limit. The check hangs on
    // the combo's line edit and so sees typed and picked seats alike.
    for (RefillComboBox* seat : {CBO_SeatNo1, CBO_SeatNo2}) seat_no_change(seat->lineEdit(), options_.seat_message);

    CBO_GrpID->set_filler([this](QComboBox*) {
        // The id array and the list are emptied together, because chosen_group finds the id of the
        // shown entry through the array. Ids left from an earlier date could otherwise be matched
        // with new entries.
        group_value_array.clear();
        CBO_GrpID->clear();
        if (CBO_TranDay->currentText().isEmpty()) return;
        const auto day = chosen_date();
        // The SQL and its parameters must agree: a recognised date is bound to the placeholder,
        // and without one the whole condition is cut out. The replace matches the exact spelling,
        // as a further condition or as the only one, so a window's own groups_sql has to write it
        // in one of these two forms.
        QString sql = options_.groups_sql;
        QVariantList params;
        if (day)
            params << *day;
        else  // a shortened date text: the groups of every collection
            sql = QString(sql)
                      .replace(QStringLiteral(" and p.TranDay = ?"), QString())
                      .replace(QStringLiteral(" where p.TranDay = ?"), QString());
        if (const db::Outcome filled = fill_group_list(group_value_array, {CBO_GrpID}, sql, params); !filled) fail(filled);
    });
    // One filler serves both class boxes, and c is the box being filled. The grade is read when
    // the list is filled, not when the filler is set, so a changed grade needs no extra signal.
    for (RefillComboBox* cls : {CBO_ClsID, CBO_ClsID2})
        if (cls)
            cls->set_filler([this](QComboBox* c) {
                if (const db::Outcome filled =
                        fill_class_list({c}, text::grade_num(CBO_Grade->currentText()), ClassSource::LiveStudents);
                    !filled)
                    fail(filled);
            });
    for (RefillComboBox* seat : {CBO_SeatNo1, CBO_SeatNo2})
        seat->set_filler([this](QComboBox* c) {
            if (const db::Outcome filled = insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, c, ListOrder::BySeat); !filled) fail(filled);
        });
    if (CBO_StdName)
        CBO_StdName->set_filler([this](QComboBox*) {
            if (const db::Outcome filled = insert_CBO_StdName(CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName);
                !filled)
                fail(filled);
        });
}

// Picks one way of telling: on_numbered_error first, then on_error, else the standard ending box.
// failed_ is set before any of them runs, so fill_lists sees the failure however it was told. It
// is mutable because this method is const.
void SlipSelection::fail(const db::Outcome& o) const {
    failed_ = true;
    if (options_.on_numbered_error) return options_.on_numbered_error(o.description, o.number);
    // The engine's own English is told in Chinese, with its number.
    if (options_.on_error)
        options_.on_error(app::Ending::told(o).text);
    else
        frame::show_ending(app::Ending::told(o, QStringLiteral("資料庫發生異常")));
}

bool SlipSelection::insert_CBO_TranDay() {
    // A window with its own date_text needs fill_date_lists, which takes the format; the others
    // use the free function of the same name, hence the ui:: qualifier. Both fill
    // date_value_array, which chosen_date reads.
    const db::Read<bool> filled = options_.date_text
                                      ? fill_date_lists(date_value_array, {CBO_TranDay}, options_.dates_sql, options_.date_text)
                                      : ui::insert_CBO_TranDay(date_value_array, CBO_TranDay, options_.dates_sql);
    if (!filled) fail(filled.outcome());
    if (CBO_TranDay2) {
        // The end box offers the same dates, position for position.
        CBO_TranDay2->clear();
        // Copying in order lets both boxes share date_value_array: entry 3 of the end box is the
        // same date as entry 3 of the first.
        for (int i = 0; i < CBO_TranDay->count(); ++i) CBO_TranDay2->addItem(CBO_TranDay->itemText(i));
        CBO_TranDay2->setCurrentIndex(-1);
        CBO_TranDay2->setEditText(QString());
    }
    return filled.ok();
}

void SlipSelection::insert_CBO_grade() {
    fill_grade_list(CBO_Grade);
    CBO_Grade->setCurrentIndex(-1);
    // Without deadlines the month and day boxes were never built and are null.
    if (!options_.deadlines) return;
    const QStringList months = two_digit_entries(12), days = two_digit_entries(31);
    for (QComboBox* c : {CBO_mm, CBO_mm_post}) {
        c->clear();
        c->addItems(months);
        c->setCurrentIndex(-1);
    }
    for (QComboBox* c : {CBO_dd, CBO_dd_post}) {
        c->clear();
        c->addItems(days);
        c->setCurrentIndex(-1);
    }
}

// The flag falls even where the block shows no deadline boxes, since check_deadlines and the
// windows read it rather than the boxes' state.
void SlipSelection::close_post_deadline() {
    post_deadline_flag = false;
    if (!options_.deadlines) return;
    for (QWidget* w :
         {static_cast<QWidget*>(Txt_year_post), static_cast<QWidget*>(CBO_mm_post), static_cast<QWidget*>(CBO_dd_post)})
        w->setEnabled(false);
}

bool SlipSelection::fill_lists() {
    // A file that cannot be read fails every list alike: it is told once.
    failed_ = false;
    insert_CBO_TranDay();
    // The dates come first, and a failure there ends the start before the deadline query can tell
    // the same fault again.
    if (failed_) return false;
    insert_CBO_grade();
    if (options_.deadlines) enable_deadline();
    return !failed_;
}

// Fills the store deadline in Republic of China years, which count from 1911: 2005-03-15 shows as
// 94, 03 and 15. An invalid or null date leaves the three boxes empty. The boxes are used without
// a null check, so the block must have been built with deadlines.
void SlipSelection::show_deadlines(const QVariant& deadline, bool store) {
    const QDate d = deadline.toDate();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    Txt_year->setText(d.isValid() ? QString::number(d.year() - 1911) : QString());
    CBO_mm->setEditText(d.isValid() ? two(d.month()) : QString());
    CBO_dd->setEditText(d.isValid() ? two(d.day()) : QString());
    for (QComboBox* c : {CBO_mm_post, CBO_dd_post}) c->setEditText(QString());
    Txt_year_post->clear();
    // This flag is what check_deadlines goes by later. A closed deadline is also emptied here, so
    // the boxes do not show a date that the run will not store.
    store_deadline_open_ = store;
    if (store) return;
    Txt_year->clear();
    for (QComboBox* c : {CBO_mm, CBO_dd}) c->setEditText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_year, CBO_mm, CBO_dd}) w->setEnabled(false);
}

void SlipSelection::enable_deadline() {
    // Closing first makes closed the result of every early return: after a failed read or an
    // unused deadline, no open box is left over from the collection chosen before.
    close_post_deadline();
    db::Connection c;
    const db::Check used = slips::store_deadline_used(c, chosen_date(), chosen_group());
    if (!used) return fail(used.outcome());
    if (!used.value()) return;
    post_deadline_flag = true;
    if (!options_.deadlines) return;
    for (QWidget* w :
         {static_cast<QWidget*>(Txt_year_post), static_cast<QWidget*>(CBO_mm_post), static_cast<QWidget*>(CBO_dd_post)})
        w->setEnabled(true);
}

// Empties the selection but keeps the entries of the date and grade lists, which have no filler
// here and would stay empty. The other lists are rebuilt by their fillers. The deadline boxes are
// left alone.
void SlipSelection::clear() {
    CBO_TranDay->setCurrentIndex(-1);
    CBO_TranDay->setEditText(QString());
    if (CBO_TranDay2) {
        CBO_TranDay2->setCurrentIndex(-1);
        CBO_TranDay2->setEditText(QString());
    }
    CBO_Grade->setCurrentIndex(-1);
    CBO_Grade->setEditText(QString());
    group_value_array.clear();
    for (QComboBox* c :
         std::initializer_list<QComboBox*>{CBO_GrpID, CBO_ClsID, CBO_ClsID2, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}) {
        if (!c) continue;
        c->clear();
        c->setEditText(QString());
    }
    Txt_StdNo1->clear();
    Txt_StdNo2->clear();
}

std::optional<QDate> SlipSelection::chosen_date() const {
    // ui:: names the free function; without it the lookup would stop at this member. An invalid
    // date stands for a text that names no entry and becomes nullopt.
    const QDate d = ui::chosen_date(CBO_TranDay, date_value_array);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> SlipSelection::chosen_end_date() const {
    if (!CBO_TranDay2) return std::nullopt;
    const QDate d = ui::chosen_date(CBO_TranDay2, date_value_array);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// nullopt covers both an empty box and a text without an id in group_value_array; callers that
// must tell these apart have to look at the text themselves.
std::optional<qint64> SlipSelection::chosen_group() const {
    if (CBO_GrpID->currentText().isEmpty()) return std::nullopt;
    const QString id = chosen_id(CBO_GrpID, group_value_array);
    if (id.isEmpty()) return std::nullopt;
    return id.toLongLong();
}

// A text is set again only when trimming changes it, so a box already in order raises no change
// signal and keeps its cursor. The upper class is not trimmed here; request trims its own copy.
void SlipSelection::trim_texts() {
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName})
        if (c && c->currentText() != c->currentText().trimmed()) c->setEditText(c->currentText().trimmed());
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2})
        if (e->text() != e->text().trimmed()) e->setText(e->text().trimmed());
}

// Acts only on the two steps that alter the collection; other steps go back to the caller
// untouched. The caller still gets Changed when the refill failed, so the step alone does not
// prove that the items were read.
CollectionWatch::Step SlipSelection::follow_items(CollectionWatch& watch, ItemCheckList& items,
                                                  const std::function<void(const db::Outcome& failed)>& on_error) {
    const CollectionWatch::Step step = watch.tick(CBO_TranDay->currentText(), CBO_GrpID->currentText());
    if (step == CollectionWatch::Step::Emptied) {
        items.clear();
        if (options_.deadlines) close_post_deadline();
    }
    if (step == CollectionWatch::Step::Changed) {
        if (const db::Outcome o = items.refill(chosen_date(), chosen_group()); !o) {
            // The fault is told once: the deadline is not read after it.
            on_error(o);
            // The deadline may still be open from the former collection, so it is closed rather
            // than left standing beside a list that failed.
            if (options_.deadlines) close_post_deadline();
            return step;
        }
        if (options_.deadlines) enable_deadline();
    }
    return step;
}

// s is the caller's base, taken by value and written over. A field whose box was not built, such
// as cls_to without CBO_ClsID2 or name without CBO_StdName, keeps what the base had.
slips::Selection SlipSelection::request(slips::Selection s) const {
    s.tranday = chosen_date().value_or(QDate());
    s.grpid = chosen_group();
    s.grade = CBO_Grade->currentText();
    s.cls_from = CBO_ClsID->currentText();
    if (CBO_ClsID2) s.cls_to = CBO_ClsID2->currentText().trimmed();
    s.seat_from = CBO_SeatNo1->currentText();
    s.seat_to = CBO_SeatNo2->currentText();
    if (CBO_StdName) s.name = CBO_StdName->currentText();
    s.std_from = Txt_StdNo1->text();
    s.std_to = Txt_StdNo2->text();
    return s;
}

bool SlipSelection::check_date(const QString& message, QWidget* parent) {
    // A date text that names no entry of the list counts as none.
    if (!CBO_TranDay->currentText().isEmpty() && chosen_date()) return true;
    dialogs::inform(message, parent);
    CBO_TranDay->setFocus();
    return false;
}

bool SlipSelection::check_group(const QString& message, QWidget* parent) {
    if (!CBO_GrpID->currentText().isEmpty() && chosen_group()) return true;
    dialogs::inform(message, parent);
    CBO_GrpID->setFocus();
    return false;
}

// Works in stages: empty boxes, then the post-office notices, then the date rules for both
// deadlines, and last the write. A refusal returns at once, so nothing is stored unless both
// deadlines pass. The block must have been built with deadlines, since the boxes are read without
// a null check.
bool SlipSelection::check_deadlines(bool use_cvs, bool store, const QString& store_not_after_today, QWidget* parent) {
    const auto refuse = [parent](const QString& message, QWidget* focus) {
        dialogs::inform(message, parent);
        if (focus) focus->setFocus();
        return false;
    };
    const slips::DeadlineBoxes store_boxes{Txt_year->text(), CBO_mm->currentText(), CBO_dd->currentText()};
    const slips::DeadlineBoxes post_boxes{Txt_year_post->text(), CBO_mm_post->currentText(), CBO_dd_post->currentText()};
    // The store deadline is asked for only while its boxes take input (not for a school without an ATM unit).
    if (use_cvs && store_deadline_open_ && store_boxes.any_empty())
        return refuse(QStringLiteral("超 商 收 款 截 止 日 期 必 須 輸 入"), Txt_year);
    // The flag set by enable_deadline decides, not the boxes: while it is down, the post-office
    // texts are neither asked for nor checked, and d2 stays empty.
    if (post_deadline_flag) {
        if (post_boxes.any_empty()) return refuse(QStringLiteral("郵 局 收 款 截 止 日 期 必 須 輸 入"), Txt_year_post);
        dialogs::inform(QStringLiteral("首次設定者，請向Velmora公司儲匯處申請新增特戶存款資料條碼檢核方式"), parent);
        dialogs::inform(QStringLiteral("ATM繳費無法控管繳費期限"), parent);
    }
    trim_texts();
    // A deadline that could not be stored: its box, and the window told when the file itself failed.
    const auto refuse_stored = [&](const db::Outcome& out) {
        // The message is shown before on_file_failure runs, so the window reacts only after the
        // user has read it. No box takes the focus, since the typed dates are not at fault.
        const app::Ending e = app::Ending::told(out, slips::kDbError);
        refuse(e.text, nullptr);
        if (e.on_file && options_.on_file_failure) options_.on_file_failure();
        return false;
    };
    const QDate today = app::today();
    const slips::DeadlineCheck d1 = slips::check_deadline(store_boxes, today, store_not_after_today);
    if (!d1.refusal.isEmpty()) return refuse(d1.refusal, nullptr);
    std::optional<QDate> d2;
    if (post_deadline_flag) {
        const slips::DeadlineCheck c = slips::check_deadline(post_boxes, today);
        if (!c.refusal.isEmpty()) return refuse(c.refusal, nullptr);
        d2 = c.date;
    }
    // Both over what the window loaded: a deadline changed since refuses the run.
    if (store && loaded_deadlines_) {
        // The store is made against the deadlines as loaded, and skipped when none were. A refusal
        // means that the row has changed since; loaded_deadlines_ then stays as it was, so the
        // window must call load_deadlines again to take over the new values.
        const db::Guarded g = slips::store_deadline(*loaded_deadlines_, d1.date, d2, store_deadline_open_);
        if (g.refused()) {
            frame::show_ending(app::Ending::changed_since_listed(g.changed), parent);
            return false;
        }
        if (g.failed()) return refuse_stored(g.outcome);
        const auto value = [](const std::optional<QDate>& d) { return d ? QVariant(*d) : QVariant(); };
        // After a write the baseline becomes what was just stored, or a second print from the same
        // window would be refused over its own change. A closed store deadline keeps its loaded
        // value, and an absent post-office deadline becomes a null QVariant.
        if (g.wrote())
            loaded_deadlines_ =
                slips::LoadedDeadlines{store_deadline_open_ ? value(d1.date) : loaded_deadlines_->store, value(d2)};
    }
    return true;
}

bool SlipSelection::confirm_whole_school(bool preview, const QString& question, QWidget* parent) const {
    // request() takes the lower class, seats and numbers as they stand, so trim_texts should have
    // run before the question.
    if (preview || !request().whole_school()) return true;
    return dialogs::ask_yes_no(question, QString(), parent);
}

// Boxes that the options left out stay in the chain as null pointers, for instance CBO_StdName
// without name_box, and a hidden group box is listed too.
QList<QWidget*> SlipSelection::focus_chain(bool upper_class_in_place) const {
    QList<QWidget*> chain{CBO_TranDay, CBO_GrpID,   CBO_Grade,  CBO_ClsID, CBO_SeatNo1,
                          CBO_SeatNo2, CBO_StdName, Txt_StdNo1, Txt_StdNo2};
    // Index 4 is the place right after CBO_ClsID, so this position has to move with any change to
    // the order above.
    if (upper_class_in_place) chain.insert(4, CBO_ClsID2);
    return chain;
}

}  // namespace kiv::ui
