#pragma once
// Receipt serials of the slip and receipt printing windows. A serial is the
// prefix with one blank, cut to 7 characters, then the number in at least five
// digits ("A 00001", "ABCDEFG99999"). The computer serial counts on from the
// school row's Flow_abc / Flow_number, moves to the next prefix of the letter
// table past 99999, and gives each payment its serial for good.

#include "db/database.h"

#include <QString>
#include <QStringList>

namespace kiv::slips {

enum class SerialMode { Typed, StudentId, Computer, None };

// "A" to "Z", then "1" to "9".
const QStringList& serial_letters();
// The entry after `prefix` in the letter table ("A" after "9"); "A" for a text in none.
QString next_prefix(const QString& prefix);
// The prefix with one blank, cut to 7 characters, and the number in at least five digits.
QString serial_text(const QString& prefix, qint64 number);
// The leading number of a start-number box (0 when none).
qint64 start_number(const QString& box);

// The serials of one print or preview. The prefix and start-number boxes are
// handed in and read back, since the computer serial writes them.
class SerialRun {
public:
    SerialRun(SerialMode mode, QString prefix_box, QString number_box);

    // Computer serial: the school row's state, re-read on `c`; a start past
    // 99999 advances the prefix. Other modes: nothing.
    db::Outcome prepare(db::Connection& c);

    struct RowSerial {
        QString text;
        bool is_new = false;  // to be stored on the payment
    };
    // The serial of the next slip row. `stored` is the payment's flow_number.
    db::Outcome next(db::Connection& c, const QString& stored, const QString& stdid, RowSerial* out);

    // After every row: the last number issued goes to Flow_number.
    db::Outcome close(db::Connection& c);

    SerialMode mode() const { return mode_; }
    const QString& prefix_box() const { return prefix_; }
    const QString& number_box() const { return number_box_; }

private:
    db::Outcome advance(db::Connection& c);

    SerialMode mode_;
    QString prefix_;
    QString number_box_;
    qint64 start_ = 0;
    int counter_ = 0;
};

// After every print or preview: Flow_abc takes the prefix box's text.
db::Outcome save_flow_abc(db::Connection& c, const QString& prefix_box);

}  // namespace kiv::slips
