#pragma once
// The selection block of the slip and receipt printing windows: collection
// date and fee group, grade, class and seat ranges, one student's name, a
// student-number range, and the two deadlines (convenience store, post office).
// Each window's differences are data: where its dates come from and whether it
// shows the deadlines.

#include "slips/print_run.h"
#include "slips/selection_sql.h"
#include "ui/item_checklist.h"
#include "ui/lists.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kiv::ui {

class RefillComboBox;

struct SlipSelectionOptions {
    // Distinct collection dates, newest first.
    QString dates_sql = slips::kUnpaidDatesSql;
    // Groups of the chosen date (bound first), as (GrpID, GrpName).
    QString groups_sql = slips::kUnpaidGroupsSql;
    bool deadlines = true;  // the store and post-office deadline boxes
    bool name_box = true;   // the student-name list
    bool end_date = false;  // a second date box (CBO_TranDay2) for a range of dates
    QString seat_message = QStringLiteral("座號必須小於255");
    bool groups = true;              // the fee-group list (hidden and skipped when false)
    bool class_to = true;            // the class upper bound (CBO_ClsID2; null when false)
    bool class_to_digits = true;     // the upper class takes digits as the lower does; false: any text
    int student_number_length = 10;  // characters Txt_StdNo1/2 take
    // The one digit the grade box takes while empty runs from 1 to this; the
    // other grades are picked from the list.
    QChar last_grade_digit = QLatin1Char('9');
    // How a date list shows its dates; unset: "94/03/15".
    QString (*date_text)(const QDate&) = nullptr;
    // How a list that cannot be read is told (the description follows).
    std::function<void(const QString& description)> on_error;
    // After a box of a write that failed on the database file itself (a deadline
    // stored before the run); unset: nothing more.
    std::function<void()> on_file_failure;
    // The same with the engine's error number; when set, it is used instead of on_error.
    std::function<void(const QString& description, int number)> on_numbered_error;
};

class SlipSelection : public QObject {
    Q_OBJECT
public:
    // Builds the block's controls on `page`, its labels and boxes from `top` down.
    SlipSelection(QWidget* page, int left, int top, SlipSelectionOptions options = {});
    // The block's fields in the order Enter walks them, for a window's focus
    // chain; the upper class in its place after the lower where asked (else a
    // window puts it after its buttons).
    QList<QWidget*> focus_chain(bool upper_class_in_place = false) const;

    RefillComboBox* CBO_TranDay;
    RefillComboBox* CBO_TranDay2 = nullptr;
    RefillComboBox* CBO_GrpID;
    QComboBox* CBO_Grade;
    RefillComboBox* CBO_ClsID;
    RefillComboBox* CBO_ClsID2 = nullptr;
    RefillComboBox* CBO_SeatNo1;
    RefillComboBox* CBO_SeatNo2;
    RefillComboBox* CBO_StdName = nullptr;
    QLineEdit* Txt_StdNo1;
    QLineEdit* Txt_StdNo2;
    QLineEdit* Txt_year = nullptr;
    QComboBox* CBO_mm = nullptr;
    QComboBox* CBO_dd = nullptr;
    QLineEdit* Txt_year_post = nullptr;
    QComboBox* CBO_mm_post = nullptr;
    QComboBox* CBO_dd_post = nullptr;

    DateValueArray date_value_array;
    GroupIdArray group_value_array;
    bool post_deadline_flag = false;

    // Window start: the dates, the grades and deadline parts, the post-office deadline.
    bool insert_CBO_TranDay();  // false: the dates could not be read (told)
    void insert_CBO_grade();
    // All three, in that order (the deadline where the block shows the deadlines);
    // false when one could not be read: that fault was told and the rest not read.
    bool fill_lists();
    // Opens the post-office deadline boxes when an unpaid payment of the chosen
    // collection (all unpaid ones while none is chosen) was generated with it.
    void enable_deadline();
    void close_post_deadline();
    // Window start: the store deadline stored on the school row (`deadline`, a
    // date or null) in its boxes, which take input only where the school
    // collects through stores (`store`); the post-office deadline empty.
    void show_deadlines(const QVariant& deadline, bool store);
    // show_deadlines closed the store deadline boxes: a run neither stores
    // nor prints a store deadline from them.
    bool store_deadline_closed() const { return !store_deadline_open_; }
    // Window start: both deadlines as the school row stores them; check_deadlines
    // stores the boxes over them (and nothing before they were loaded).
    void load_deadlines(const slips::LoadedDeadlines& stored) { loaded_deadlines_ = stored; }
    // Clear_Text's part: every selection text, and the lists that refill.
    void clear();

    // The chosen date and group (nullopt when the text names no entry).
    std::optional<QDate> chosen_date() const;
    std::optional<QDate> chosen_end_date() const;
    std::optional<qint64> chosen_group() const;
    // The texts the whole-school question and the query read, trimmed in place.
    void trim_texts();

    // The timer's step: the item list follows the chosen collection, emptied
    // with it and refilled when it changes (`on_error` tells a list that cannot
    // be read), and so does the post-office deadline where the block shows
    // the deadlines. The step is returned for what else a window lets follow.
    CollectionWatch::Step follow_items(CollectionWatch& watch, ItemCheckList& items,
                                       const std::function<void(const db::Outcome& failed)>& on_error);

    // The selection as typed over `base` (what the program adds): the chosen
    // date (null when the text names no entry) and group, the texts as they
    // stand (the upper class trimmed).
    slips::Selection request(slips::Selection base = {}) const;
    // The collection date names an entry of the list; else `message` is told
    // and the date box takes the focus.
    bool check_date(const QString& message, QWidget* parent);
    // The same for the fee group, where a program asks for one.
    bool check_group(const QString& message, QWidget* parent);
    // The deadlines of a slip print, before anything runs: each asked for while
    // its boxes take input (the store's only for a school collecting through
    // stores), the selection's texts trimmed, both checked and stored on the
    // school row (`store`: there is one). `store_not_after_today`: the store
    // deadline's words for a date not after today. A store deadline whose boxes
    // are closed is left as stored. False when refused (told).
    bool check_deadlines(bool use_cvs, bool store, const QString& store_not_after_today, QWidget* parent);
    // A preview only shows, so only a print of the whole school is asked about.
    bool confirm_whole_school(bool preview, const QString& question, QWidget* parent) const;

private:
    void fail(const db::Outcome& failed) const;
    std::optional<slips::LoadedDeadlines> loaded_deadlines_;
    bool store_deadline_open_ = true;
    SlipSelectionOptions options_;
    mutable bool failed_ = false;  // a read of the block was told since fill_lists began
};

}  // namespace kiv::ui
