#pragma once
// Receipt serials of the slip and receipt printing windows. A serial is the
// prefix with one blank, cut to 7 characters, then the number in at least five
// digits ("A 00001", "ABCDEFG99999"). The computer serial counts on from the
// school row's Flow_abc / Flow_number, moves to the next prefix of the letter
// table past 99999, and gives each payment its serial for good.

#include "db/database.h"
#include "db/guarded.h"
#include "db/read.h"
#include "db/row_table.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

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

// How a refusal names the school's prefix.
inline const QString kPrefixName = QStringLiteral("收據流水號前置碼");
// How a refusal names the student of a payment a run would have numbered ("2-1-5 王小明").
QString numbered_student(qint64 grade, qint64 clsid, qint64 seatno, const QString& name);

// The serials of one print or preview. The prefix and start-number boxes are
// handed in and read back, since the computer serial writes them. A computer
// serial counts from the school row as it reads it on the run's connection, in
// the run's transaction, never from the boxes: another run that advanced the
// counter meanwhile is counted on from, not set back. Every write of the counter
// is made over the values this run read or wrote, and counted.
class SerialRun {
public:
    SerialRun(SerialMode mode, QString prefix_box, QString number_box);

    // Computer serial: the school row's prefix and counter read on `c`, in a
    // transaction of its own (a savepoint of the caller's); a missing prefix or
    // counter is stored, and a start past 99999 advances the prefix. The run's
    // first new serial prepares it when the caller has not. Other modes: nothing.
    db::Outcome prepare(db::Connection& c);
    // After prepare: whether the school row was there.
    bool school_found() const { return found_; }

    struct RowSerial {
        QString text;
        bool is_new = false;  // to be stored on the payment
    };
    // The serial of the next slip row. `stored` is the payment's flow_number.
    db::Outcome next(db::Connection& c, const QString& stored, const QString& stdid, RowSerial* out);

    // After every row: the last number issued goes to Flow_number.
    db::Outcome close(db::Connection& c);
    // The same, then the work rows the run filled read back into `rows`, still in its
    // transaction: what the run prints, whatever another window fills after its commit.
    db::Outcome close(db::Connection& c, const std::function<db::Read<db::RowTable>()>& read_back, db::RowTable& rows);

    SerialMode mode() const { return mode_; }
    const QString& prefix_box() const { return prefix_; }
    const QString& number_box() const { return number_box_; }

private:
    db::Outcome advance(db::Connection& c);
    // A counter write's count: the school row still as this run read or wrote it,
    // read again as stored for the next write's guard.
    db::Outcome counted(db::Connection& c, const db::Outcome& written);

    SerialMode mode_;
    QString prefix_;
    QString number_box_;
    qint64 start_ = 0;
    int counter_ = 0;
    bool prepared_ = false;
    bool found_ = false;
    // The school row's Flow_abc and Flow_number as this run read or wrote them, as the
    // engine's hex of their bytes: a prefix that is not UTF-8 or an empty blob is
    // compared as it stands, not as it reads back.
    QString stored_abc_, stored_number_;
};

// After every print or preview: Flow_abc takes the prefix box's text, when the
// box differs from `loaded` (the prefix as the window last read it or a run left
// it stored), over that value. A prefix changed since is refused, naming it
// (kPrefixName), and nothing is written; a box as loaded writes nothing.
db::Guarded save_flow_abc(db::Connection& c, const QString& loaded, const QString& prefix_box);

}  // namespace kiv::slips
