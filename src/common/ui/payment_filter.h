#pragma once
// The rows the payment listings narrow their payments by, one below another: the
// debit dates, the ways of paying, paid or not, and the planned way; and the
// selection block as those listings use it.

#include "db/database.h"
#include "ui/refill_combo.h"
#include "ui/slip_selection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

namespace kiv::ui {

class ChoiceList;
class RocDateBox;

// A date as the listings show it: "100/03/07".
QString three_digit_year(const QDate& d);

// The selection block of a listing of collected payments: a range of the
// collection dates `dates_sql` lists, the groups of `groups_sql`, no deadlines
// and no name list; a list that cannot be read is told with its error number.
SlipSelectionOptions payment_listing_options(QWidget* window, const QString& dates_sql, const QString& groups_sql);

// Fills a choice list with every entry `load` reads, all chosen; a list that cannot
// be read is told, and answers false.
bool list_every(ChoiceList* list, db::Read<QList<QPair<QString, QString>>> (*load)(), QWidget* window);
// The same with the entries already read.
bool list_every(ChoiceList* list, const db::Read<QList<QPair<QString, QString>>>& rows, QWidget* window);

// Fills a class list of the block from the students, those marked deleted included.
void list_every_class(SlipSelection* s, RefillComboBox* list, QWidget* window);

class PaymentFilter : public QObject {
    Q_OBJECT
public:
    // The rows from `top` down on `parent`, which owns them, 420 twips apart: labels at
    // `label_left`, fields at `left`.
    PaymentFilter(QWidget* parent, int label_left, int left, int top);

    RocDateBox* Msk_payday1;
    RocDateBox* Msk_payday2;
    QCheckBox* Chk_1;  // transfer
    QCheckBox* Chk_2;  // counter
    QCheckBox* Chk_3;  // cash
    QCheckBox* Chk_4;  // every way, the three above included
    QComboBox* CBO_paystas;
    QComboBox* CBO_preway;
    int last_row;  // the top of the planned-way row, the last

    // The box "班級合併列印" beside the paid-or-not list, named `name`.
    QCheckBox* merged_box(const char* name);
    // The fixed entries of the two lists.
    void fill_lists();
    // Every way ticked, paid-or-not blank.
    void clear();
    // Shows the debit dates of a collection in the two date boxes.
    void show_paydays(const QDate& earliest, const QDate& latest);
    // The debit bounds typed (none for a blank box); false, told and the box focused,
    // when one names no day.
    bool read_paydays(std::optional<QDate>* from, std::optional<QDate>* to, QWidget* window) const;

    // A listing's conditions from the selection block's ranges and these rows.
    template <typename Conditions>
    void read(const SlipSelection& s, Conditions* c) const {
        c->grade = s.CBO_Grade->currentText();
        c->cls_from = s.CBO_ClsID->currentText();
        c->cls_to = s.CBO_ClsID2->currentText();
        c->seat_from = s.CBO_SeatNo1->currentText();
        c->seat_to = s.CBO_SeatNo2->currentText();
        c->std_from = s.Txt_StdNo1->text();
        c->std_to = s.Txt_StdNo2->text();
        c->preway = CBO_preway->currentText();
        c->paystas = CBO_paystas->currentText();
        c->transfer = Chk_1->isChecked();
        c->counter = Chk_2->isChecked();
        c->cash = Chk_3->isChecked();
        c->every = Chk_4->isChecked();
    }

private:
    QWidget* parent_;
    int left_;
    int paid_row_;
};

}  // namespace kiv::ui
