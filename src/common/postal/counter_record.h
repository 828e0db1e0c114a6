#pragma once
// A record of the counter write-off file: payments made with a deposit slip at
// a post-office counter, an ATM, by net ATM or at a convenience store. Two
// layouts (six- or seven-digit payment date) are told apart by position 33; the
// transaction code says how the payment was made and where the payer code sits.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kiv::postal {

inline constexpr int kShortestCounterRecord = 11;

// The trimmed line, reduced to its first 44 and last 16 characters when longer than 60.
QString counter_record_text(QStringView line);

enum class CounterClass { Counter, NetAtmWithFee, Atm, NetAtmWithoutFee, Store };

// PayWay written for a class: "2", "5", "4", "5", "6".
QString counter_pay_way(CounterClass c);

struct CounterRecord {
    bool seven_digit_date = false;  // "+" or "-" at 33
    std::optional<QDate> pay_date;  // at 9, ROC yymmdd or yyymmdd
    QString code;                   // transaction code
    QString pay_no;                 // the code and the 7 characters after it
    CounterClass kind = CounterClass::Counter;
    int shift = 0;                 // 5 moves the payer code 5 positions left
    std::optional<qint64> amount;  // whole yuan; nullopt when not a number
    QString std_id;
    QString day_of_year;  // three characters
    QString group;        // trimmed, two characters as written
};

// `record` is counter_record_text() of a line of at least kShortestCounterRecord characters.
CounterRecord read_counter_record(QStringView record);

}  // namespace kiv::postal
