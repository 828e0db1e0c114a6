/*
 * Builds the filter rows of the payment listings, prepares the selection block they sit beside,
 * and fills choice and class lists, telling a failed read in the window. The constructor only
 * creates the controls: the two combos have no entries until fill_lists() runs. Dates are shown
 * with a three-digit ROC year and parsed back by read_paydays(), which the caller asks before
 * using the bounds.
 */
#include "ui/payment_filter.h"

#include "frame/show_ending.h"
#include "text/grades.h"
#include "text/roc_date.h"
#include "ui/build.h"
#include "ui/choice_list.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/refuse.h"
#include "ui/roc_date_box.h"

namespace kiv::ui {

QString three_digit_year(const QDate& d) { return text::roc_format(d, u"eee/mm/dd"); }

SlipSelectionOptions payment_listing_options(QWidget* window, const QString& dates_sql, const QString& groups_sql) {
    SlipSelectionOptions options;
    options.dates_sql = dates_sql;
    options.groups_sql = groups_sql;
    options.deadlines = false;
    options.name_box = false;
    options.end_date = true;
    options.date_text = three_digit_year;
    // The handler runs later, whenever a list read fails, so `window` must outlive the block that
    // holds these options.
    options.on_numbered_error = [window](const QString& d, int number) {
        frame::show_ending(app::Ending::error(d, number), window);
    };
    return options;
}

bool list_every(ChoiceList* list, db::Read<QList<QPair<QString, QString>>> (*load)(), QWidget* window) {
    return list_every(list, load(), window);
}

bool list_every(ChoiceList* list, const db::Read<QList<QPair<QString, QString>>>& rows, QWidget* window) {
    // A list that could not be read is told and stays empty.
    if (!rows) frame::show_ending(app::Ending::failure(rows.outcome()), window);
    // After a failed read the list is handed no rows, so choose_all() has nothing to choose and
    // only the false answer tells this from an empty table.
    list->fill(rows.shown_or({}), true);
    list->choose_all();
    return rows.ok();
}

void list_every_class(SlipSelection* s, RefillComboBox* list, QWidget* window) {
    // The grade is read when the filler runs, not here, so each refill follows the grade then
    // shown. Both `s` and `window` must live as long as the list can refill.
    list->set_checked_filler([s, window](QComboBox* c) {
        return frame::list_filled(fill_class_list({c}, text::grade_num(s->CBO_Grade->currentText()), ClassSource::AllStudents),
                                  window);
    });
}

PaymentFilter::PaymentFilter(QWidget* parent, int label_left, int left, int top) : QObject(parent), parent_(parent), left_(left) {
    int y = top;
    label(parent, QStringLiteral("實(扣)繳日期"), label_left, y, 1200);
    Msk_payday1 = named(new RocDateBox(parent), "Msk_payday1");
    place(Msk_payday1, left, y, 1500, 330);
    label(parent, QStringLiteral("至"), left + 1600, y, 300);
    Msk_payday2 = named(new RocDateBox(parent), "Msk_payday2");
    place(Msk_payday2, left + 1950, y, 1500, 330);
    y += 420;
    label(parent, QStringLiteral("繳費方式"), label_left, y, 1200);
    Chk_1 = control<QCheckBox>(parent, "Chk_1", left, y, 900, 330, QStringLiteral("轉帳"));
    Chk_2 = control<QCheckBox>(parent, "Chk_2", left + 900, y, 900, 330, QStringLiteral("臨櫃"));
    Chk_3 = control<QCheckBox>(parent, "Chk_3", left + 1800, y, 900, 330, QStringLiteral("現金"));
    Chk_4 = control<QCheckBox>(parent, "Chk_4", left + 2700, y, 2500, 330, QStringLiteral("全部(包含前三項)"));
    y += 420;
    // Kept for merged_box(), which is called after construction and puts its box on this row. With
    // top 1000 it is 1840, and last_row is 2260.
    paid_row_ = y;
    label(parent, QStringLiteral("繳費狀況"), label_left, y, 1200);
    CBO_paystas = control<QComboBox>(parent, "CBO_paystas", left, y, 1395, 330);
    make_list_combo(CBO_paystas);
    y += 420;
    last_row = y;
    label(parent, QStringLiteral("預繳方式"), label_left, y, 1200);
    CBO_preway = control<QComboBox>(parent, "CBO_preway", left, y, 1392, 330);
    make_list_combo(CBO_preway);
    for (RocDateBox* m : {Msk_payday1, Msk_payday2}) {
        enter_next(m);
        field_ime(m, Ime::Off);
    }
}

// Starts 1900 twips right of the fields, clear of the paid-or-not combo, which ends at 1395.
QCheckBox* PaymentFilter::merged_box(const char* name) {
    return control<QCheckBox>(parent_, name, left_ + 1900, paid_row_, 2292, 330, QStringLiteral("班級合併列印"));
}

void PaymentFilter::fill_lists() {
    fill_fixed_list(CBO_paystas, {QStringLiteral("未繳"), QStringLiteral("已繳")});
    fill_fixed_list(CBO_preway, {QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
}

void PaymentFilter::clear() {
    for (QCheckBox* c : {Chk_1, Chk_2, Chk_3, Chk_4}) c->setChecked(true);
    // The combo is editable and read() takes its text, not its index, so both are reset. The dates
    // and the planned way keep what they show.
    CBO_paystas->setCurrentIndex(-1);
    CBO_paystas->setEditText(QString());
}

void PaymentFilter::show_paydays(const QDate& earliest, const QDate& latest) {
    Msk_payday2->show_date(three_digit_year(latest));
    Msk_payday1->show_date(three_digit_year(earliest));
}

// Each bound is reset before its box is looked at, so a blank box yields no bound. A blank first
// box and "100/03/07" in the second give no `from` and 7 March 2011 as `to`. The first bad box
// ends the loop with the second bound untouched, so use the bounds only after true.
bool PaymentFilter::read_paydays(std::optional<QDate>* from, std::optional<QDate>* to, QWidget* window) const {
    for (auto [box, bound] : {std::pair{Msk_payday1, from}, std::pair{Msk_payday2, to}}) {
        bound->reset();
        if (box->blank()) continue;
        *bound = text::read_roc_slashed(box->shown());
        if (!*bound) return refuse(QStringLiteral("日期輸入錯誤"), box, window);
    }
    return true;
}

}  // namespace kiv::ui
