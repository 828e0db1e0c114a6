#include "slips/serial.h"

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

QString next_prefix(const QString& prefix) {
    const QStringList& l = serial_letters();
    const int i = l.indexOf(prefix);
    if (i < 0) return l.first();
    return l[(i + 1) % l.size()];
}

QString serial_text(const QString& prefix, qint64 number) {
    return (prefix + u' ').left(7) + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

qint64 start_number(const QString& box) {
    const QString t = box.trimmed();
    int n = 0;
    while (n < t.size() && n < 18 && t.at(n).isDigit() && t.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

SerialRun::SerialRun(SerialMode mode, QString prefix_box, QString number_box)
    : mode_(mode), prefix_(std::move(prefix_box)), number_box_(std::move(number_box)) {
    start_ = start_number(number_box_);
}

db::Outcome SerialRun::prepare(db::Connection& c) {
    if (mode_ != SerialMode::Computer) return {};
    db::Outcome out;
    const auto rows = db::select(c, QStringLiteral("select Flow_abc, Flow_number from KIV2_School"), {}, out);
    if (!out) return out;
    if (rows.isEmpty()) return {};
    const QVariant abc = rows.first().value(QStringLiteral("Flow_abc"));
    const QVariant number = rows.first().value(QStringLiteral("Flow_number"));
    QVariant store_abc = abc, store_number = number;
    if (abc.isNull()) {
        prefix_ = QStringLiteral("A");
        store_abc = prefix_;
    } else {
        prefix_ = abc.toString().trimmed();
    }
    if (number.isNull()) {
        number_box_ = QStringLiteral("1");
        store_number = 0;
    } else {
        number_box_ = QString::number(db::number(number) + 1);
    }
    start_ = start_number(number_box_);
    if (start_ > 99999) return advance(c);
    return db::exec(c, QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = ?"), {store_abc, store_number});
}

db::Outcome SerialRun::advance(db::Connection& c) {
    prefix_ = next_prefix(prefix_);
    number_box_ = QStringLiteral("1");
    start_ = 1;
    counter_ = 0;
    return db::exec(c, QStringLiteral("update KIV2_School set Flow_abc = ?, Flow_number = 0"), {prefix_});
}

db::Outcome SerialRun::next(db::Connection& c, const QString& stored, const QString& stdid, RowSerial* out) {
    *out = {};
    switch (mode_) {
        case SerialMode::None: return {};
        case SerialMode::StudentId: {
            bool number = false;
            const qint64 n = stdid.trimmed().toLongLong(&number);
            out->text =
                (prefix_ + u' ').left(7) + (number ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : stdid.trimmed());
            return {};
        }
        case SerialMode::Typed: out->text = serial_text(prefix_, start_ + counter_++); return {};
        case SerialMode::Computer: {
            if (!stored.trimmed().isEmpty()) {
                out->text = stored.trimmed();
                return {};
            }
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

db::Outcome SerialRun::close(db::Connection& c) {
    if (mode_ != SerialMode::Computer || counter_ == 0) return {};
    return db::exec(c, QStringLiteral("update KIV2_School set Flow_number = ?"), {start_ + counter_ - 1});
}

db::Outcome save_flow_abc(db::Connection& c, const QString& prefix_box) {
    return db::exec(c, QStringLiteral("update KIV2_School set Flow_abc = ?"), {prefix_box});
}

}  // namespace kiv::slips
