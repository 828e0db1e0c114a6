#pragma once
// The receipt tab of the windows that print cash receipts of paid cash
// payments: the run's input read from the tab, the receipts composed in the
// work table with their serials, and the note printed on them kept in its box.
// What differs between the windows is named in CashRoad.

#include "slips/cash_receipts.h"

#include <QString>
#include <functional>

class QPlainTextEdit;
class QWidget;

namespace kiv::ui {

class ItemCheckList;
class SerialFrame;
class SlipSelection;

struct CashRoad {
    bool cursor_aside = false;         // its boxes show under the normal cursor, not the wait cursor
    bool school_after_serial = false;  // the school row is read again after the computer serial, and checked then
    QString read_error;                // what precedes a failed read of the payments
    QString no_school;                 // told without a school row
    QString nothing_found;             // told when the selection holds no payment
    // Told a failure on the database file itself, after its box (a print window
    // then stores nothing after the press); unset: nothing more.
    std::function<void()> failed_on_file;
};

// The selection and its group, the ticked items in the list's order, the serial as typed.
slips::CashReceiptInput cash_input(const SlipSelection& selection, const ItemCheckList& items, const SerialFrame& serial,
                                   bool zero_items, bool three_parts);

// Composes the receipts of `in` in the work table over `school` (its note), the
// computer serial prepared and reached shown. The receipts to print, as the
// composition read them back in its transaction; none when refused (told).
db::RowTable compose_cash_run(slips::CashReceiptInput in, slips::SchoolRow& school, SerialFrame& serial, const CashRoad& road,
                              QWidget* parent);

// The note the receipts carry, in its box; without a school row the box is
// emptied and `no_school` told.
void show_cash_note(QPlainTextEdit* box, const slips::SchoolRow& school, const QString& no_school, QWidget* parent);
// "確認 S": the school row read again and the box's note stored; true when stored (told).
// A box show_cash_note never filled stores nothing.
bool store_cash_note(QPlainTextEdit* box, slips::SchoolRow& school, const QString& no_school, QWidget* parent);

}  // namespace kiv::ui
