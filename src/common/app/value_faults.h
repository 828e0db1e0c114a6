#pragma once
// The message of a run that stops at a value: one that is empty where a number is
// needed, one beyond the width it is held in, a choice that is no entry of its list,
// a row that is gone. The old run time described these in English ("Invalid use of
// Null", "Overflow", "Subscript out of range", "No current record."), naming neither
// the value nor what to do; the runs show these texts in their place, as the
// description of their error, in the box and with the number they always had.

#include <QString>

namespace kiv::app {

enum class ValueFault {
    Empty,      // no value where a number is needed
    Overflow,   // beyond the width the value is held in
    NotListed,  // a choice typed that is no entry of its list
    TooMany,    // more entries than a list holds (kListCapacity)
    NoRecord,   // the row the run was to change is gone
};

// Where the value was read.
enum class ValueSource {
    Settings,    // the office's settings: the school row and its fees, the fee groups
    Collection,  // a collection's rows: its agency row's fee snapshot, its payments and items
    Grid,        // what the clerk typed in a grid
    Run,         // the run's own sums
};

// The text of `fault` at `column` (its name in the database: "TranFee", "NetSndAmt",
// "ItemAmt", "GrpID", "KIV8_Payment", ...): the value in the suite's words, and where
// the clerk sets it (the menu entry), e.g. "學校手續費設定不完整(轉帳手續費),請先在
// 1.4 轉帳及臨櫃之手續費設定 中輸入", or "溢位:" with the value named. The school's fee
// columns that no window sets say so. An unknown column is named as it is.
QString value_fault_text(ValueFault fault, ValueSource source, const QString& column);

}  // namespace kiv::app
