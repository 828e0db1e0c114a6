/*
 * Gives out the receipt serials of one print run and keeps the school row's counter in step with
 * them. In computer mode prepare loads prefix and counter, next hands out start_ + counter_ and
 * turns to advance when the numbers run out, and close stores the last number used. These updates
 * match on the hex of both columns as last seen, and counted refreshes that hex after each one, so
 * the steps have to follow one another on the same object. The remaining functions format the text
 * and save a prefix edited by hand.
 */
#include "slips/serial.h"

#include "db/read.h"
#include "text/grades.h"

namespace kiv::slips {

const QStringList& serial_letters() {
    static const QStringList letters = [] {
        QStringList l;
        for (char c = 'A'; c <= 'Z'; ++c) l << QString(QChar(c));
        for (char c = '1'; c <= '9'; ++c) l << QString(QChar(c));
        return l;
    }();
    return letters;
}

// The match is exact, so "a" or "AB" starts over at "A". With 35 entries, "Z" (index 25) leads to
// "1", and "9" (index 34) wraps to index 0.
QString next_prefix(const QString& prefix) {
    const QStringList& l = serial_letters();
    const int i = l.indexOf(prefix);
    if (i < 0) return l.first();
    return l[(i + 1) % l.size()];
}

// Only the number goes through arg, so a "%1" inside the prefix stays as typed. A prefix of seven
// characters or more loses the blank, and 100000 comes out with six digits, not cut.
QString serial_text(const QString& prefix, qint64 number) {
    return (prefix + u' ').left(7) + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// Takes ASCII digits only, since isDigit also accepts those of other scripts. Stopping at 18
// digits keeps the value within qint64. "12a" gives 12, "-5" gives 0.
qint64 start_number(const QString& box) {
    const QString t = box.trimmed();
    int n = 0;
    while (n < t.size() && n < 18 && t.at(n).isDigit() && t.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

// The name is filled in last, so a "%1" in it is not taken for a placeholder.
QString numbered_student(qint64 grade, qint64 clsid, qint64 seatno, const QString& name) {
    return QStringLiteral("%1-%2-%3 %4").arg(text::grade_text(int(grade))).arg(clsid).arg(seatno).arg(name.trimmed());
}

SerialRun::SerialRun(SerialMode mode, QString prefix_box, QString number_box)
    : mode_(mode), prefix_(std::move(prefix_box)), number_box_(std::move(number_box)) {
    // Read from the member, because the parameter has already been moved from.
    start_ = start_number(number_box_);
}

db::Outcome SerialRun::prepare(db::Connection& c) {
    if (mode_ != SerialMode::Computer) return {};
    return db::in_transaction(c, [&]() -> db::Outcome {
        const auto rows =
            db::read_rows(c, QStringLiteral("select Flow_abc, Flow_number, hex(Flow_abc), hex(Flow_number) from KIV2_School"));
        if (!rows) return rows.outcome();
        prepared_ = true;
        counter_ = 0;
        found_ = !rows->isEmpty();
        // Without a school row the run still numbers, from the boxes given to the constructor, and
        // stores no counter.
        if (!found_) return {};
        const QVariant abc = rows->first().value(0);
        const QVariant number = rows->first().value(1);
        stored_abc_ = db::text(rows->first().value(2));
        stored_number_ = db::text(rows->first().value(3));
        prefix_ = abc.isNull() ? QStringLiteral("A") : abc.toString().trimmed();
        // Flow_number holds the last number issued, so a stored 41 starts this run at 42. A Null
        // starts at 1, which agrees with the 0 written for it below.
        number_box_ = number.isNull() ? QStringLiteral("1") : QString::number(db::number(number) + 1);
        start_ = start_number(number_box_);
        // A stored 99999 gives 100000 and moves on at once. advance writes both columns, so a Null
        // in either is filled there too.
        if (start_ > 99999) return advance(c);
        if (!abc.isNull() && !number.isNull()) return {};
        // Only what is missing is written: a stored value stays as its bytes stand.
        const QVariant none(QMetaType::fromType<QString>());
        // A Null parameter makes coalesce keep the column. With Flow_abc "C" and Flow_number Null,
        // only the 0 is bound and the row ends as C / 0.
        return counted(c, db::exec(c,
                                   QStringLiteral("update KIV2_School set Flow_abc = coalesce(?, Flow_abc), Flow_number = "
                                                  "coalesce(?, Flow_number) where hex(Flow_abc) = ? and hex(Flow_number) = ?"),
                                   {abc.isNull() ? QVariant(prefix_) : none, number.isNull() ? QVariant(0) : none, stored_abc_,
                                    stored_number_}));
    });
}

db::Outcome SerialRun::counted(db::Connection& c, const db::Outcome& written) {
    if (!written) return written;
    // Inside the run's transaction the row cannot have moved; a write that
    // finds it moved all the same stores nothing of the run.
    if (written.rows_affected != 1) return db::failed(QStringLiteral("收 據 流 水 號 已 被 其 他 程 式 異 動"));
    // Without this second read, a close after an advance would compare with the old bytes and
    // match no row.
    const auto rows = db::read_rows(c, QStringLiteral("select hex(Flow_abc), hex(Flow_number) from KIV2_School"));
    if (!rows) return rows.outcome();
    stored_abc_ = db::text(rows->value(0).value(0));
    stored_number_ = db::text(rows->value(0).value(1));
    return {};
}

// Stores 0 because nothing has been issued under the new prefix yet; close later replaces it with
// the last number. The boxes move on even when there is no row to update.
db::Outcome SerialRun::advance(db::Connection& c) {
    prefix_ = next_prefix(prefix_);
    number_box_ = QStringLiteral("1");
    start_ = 1;
    counter_ = 0;
    if (!found_) return {};
    return counted(c, db::exec(c,
                               QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = 0"
                                              " where hex(Flow_abc) = ? and hex(Flow_number) = ?"),
                               {prefix_, stored_abc_, stored_number_}));
}

db::Outcome SerialRun::next(db::Connection& c, const QString& stored, const QString& stdid, RowSerial* out) {
    *out = {};
    switch (mode_) {
        case SerialMode::None: return {};
        // A numeric id is padded, so "123" under "A" gives "A 00123"; another id, such as "S12",
        // follows the prefix unpadded.
        case SerialMode::StudentId: {
            bool number = false;
            const qint64 n = stdid.trimmed().toLongLong(&number);
            out->text =
                (prefix_ + u' ').left(7) + (number ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : stdid.trimmed());
            return {};
        }
        case SerialMode::Typed: out->text = serial_text(prefix_, start_ + counter_++); return {};
        case SerialMode::Computer: {
            // Tested before prepare, so a payment that already has its serial uses up no number
            // and leaves is_new false. A run of such reprints does not touch the school row from
            // here.
            if (!stored.trimmed().isEmpty()) {
                out->text = stored.trimmed();
                return {};
            }
            if (!prepared_) {
                const db::Outcome p = prepare(c);
                if (!p) return p;
            }
            // Starting at 99998, the first two serials use 99998 and 99999; the third would be
            // 100000, so under "A" it becomes "B 00001".
            if (start_ + counter_ > 99999) {
                const db::Outcome a = advance(c);
                if (!a) return a;
            }
            out->text = serial_text(prefix_, start_ + counter_++);
            out->is_new = true;
            return {};
        }
    }
    return {};
}

// The rows are read only after the counter is stored, and `rows` is assigned only when both steps
// succeed.
db::Outcome SerialRun::close(db::Connection& c, const std::function<db::Read<db::RowTable>()>& read_back, db::RowTable& rows) {
    const db::Outcome o = close(c);
    if (!o) return o;
    auto read = read_back();
    if (!read) return read.outcome();
    rows = std::move(read).value();
    return o;
}

db::Outcome SerialRun::close(db::Connection& c) {
    // With no new serial since the last prepare or advance there is nothing to store; the formula
    // below would only give start_ - 1.
    if (mode_ != SerialMode::Computer || counter_ == 0 || !found_) return {};
    // Starting at 42 with three serials issued, this stores 44, and the next run begins at 45.
    const qint64 last = start_ + counter_ - 1;
    return counted(c, db::exec(c,
                               QStringLiteral("update KIV2_School set Flow_number = ? where hex(Flow_abc) = ? and "
                                              "hex(Flow_number) = ?"),
                               {last, stored_abc_, stored_number_}));
}

db::Guarded save_flow_abc(db::Connection& c, const QString& loaded, const QString& prefix_box) {
    if (prefix_box == loaded) return db::Guarded::unchanged();
    // Carries the result out of the lambda, which can return only an Outcome.
    db::Guarded saved = db::Guarded::unchanged();
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        const auto rows = db::read_rows(c, QStringLiteral("select Flow_abc, hex(Flow_abc) from KIV2_School"));
        if (!rows) return rows.outcome();
        if (rows->isEmpty()) return {};
        const QVariant stored = rows->first().value(0);
        // Already what the box holds: nothing of another program is overwritten.
        if (db::text(stored) == prefix_box) return {};
        // The window holds the prefix as text: a Null it read shows as empty,
        // and the blanks around it do not count.
        if (db::text(stored).trimmed() != loaded.trimmed()) {
            saved = db::Guarded::refused({kPrefixName});
            return db::roll_back();
        }
        // Over the bytes read: a prefix that is not UTF-8 reads back otherwise.
        const db::Outcome w = db::exec(c, QStringLiteral("update KIV2_School set Flow_abc = ? where hex(Flow_abc) = ?"),
                                       {prefix_box, rows->first().value(1)});
        if (!w) return w;
        // Any count but one is treated as a changed prefix, and the update is rolled back.
        if (w.rows_affected != 1) {
            saved = db::Guarded::refused({kPrefixName});
            return db::roll_back();
        }
        saved = db::Guarded::written(1);
        return db::Outcome{};
    });
    // Looked at before `o`, since a refusal leaves through roll_back and has to reach the caller
    // as a refusal. After that `o` outranks `saved`, which is set to written before the
    // transaction has ended.
    if (saved.refused()) return saved;
    if (!o) return db::Guarded::failed(o);
    return saved;
}

}  // namespace kiv::slips
