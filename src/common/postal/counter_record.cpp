/*
 * Cuts one write-off record into its fields by 1-based positions. counter_record_text() first
 * brings a line to at most 60 characters, and read_counter_record() then fixes two offsets: one
 * for the longer date, one for the place of the payer code, which code_class() looks up from the
 * transaction code. Every later position is computed from these two, so they must be settled
 * before the payer fields are read. A date or amount that cannot be read stays empty and does not
 * stop the rest.
 */
#include "postal/counter_record.h"

#include <QStringList>

namespace kiv::postal {
namespace {

// A position past the end gives an empty view, and a field that the end cuts through comes back
// shorter, so callers check sizes where the full width matters.
QStringView at(QStringView s, int pos, int len) {
    if (pos > s.size()) return {};
    return s.mid(pos - 1, len);
}

std::optional<int> number(QStringView v) {
    if (v.isEmpty()) return std::nullopt;
    int n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The size check catches a field cut short by the line's end. "1130513" with 3 year digits gives
// 113 + 1911, so 2024-05-13; "990513" with 2 gives 2010-05-13.
std::optional<QDate> roc_date(QStringView d, int year_digits) {
    if (d.size() != year_digits + 4) return std::nullopt;
    const auto y = number(d.left(year_digits));
    const auto m = number(d.mid(year_digits, 2));
    const auto dd = number(d.mid(year_digits + 2, 2));
    if (!y || !m || !dd) return std::nullopt;
    const QDate date(*y + 1911, *m, *dd);
    if (!date.isValid()) return std::nullopt;
    return date;
}

struct CodeClass {
    CounterClass kind;
    int shift;
};

std::optional<CodeClass> code_class(QStringView code) {
    static const QStringList counter = {
        QStringLiteral("0516"), QStringLiteral("0509"), QStringLiteral("050A"), QStringLiteral("058A"), QStringLiteral("0559"),
        QStringLiteral("0587"), QStringLiteral("0588"), QStringLiteral("0589"), QStringLiteral("050C"), QStringLiteral("051J")};
    static const QStringList net_fee = {QStringLiteral("057W"), QStringLiteral("0576")};
    static const QStringList atm = {QStringLiteral("A405"), QStringLiteral("B403"), QStringLiteral("B415"),
                                    QStringLiteral("B437"), QStringLiteral("B425"), QStringLiteral("B427"),
                                    QStringLiteral("B207"), QStringLiteral("B212"), QStringLiteral("B227"),
                                    QStringLiteral("B239"), QStringLiteral("04B1")};
    const QString c = code.toString();
    if (counter.contains(c)) return CodeClass{CounterClass::Counter, 0};
    if (net_fee.contains(c)) return CodeClass{CounterClass::NetAtmWithFee, 0};
    if (atm.contains(c)) return CodeClass{CounterClass::Atm, 5};
    if (c == u"BC72") return CodeClass{CounterClass::NetAtmWithoutFee, 5};
    if (c == u"C509") return CodeClass{CounterClass::Store, 5};
    return std::nullopt;
}

}  // namespace

QString counter_record_text(QStringView line) {
    const QStringView t = line.trimmed();
    if (t.size() <= 60) return t.toString();
    // 44 + 16 makes exactly 60: whatever stood between is dropped and the tail always lands at
    // 45-60, where the fixed positions expect it.
    return t.left(44).toString() + t.right(16).toString();
}

QString counter_pay_way(CounterClass c) {
    switch (c) {
        case CounterClass::Counter: return QStringLiteral("2");
        case CounterClass::NetAtmWithFee:
        case CounterClass::NetAtmWithoutFee: return QStringLiteral("5");
        case CounterClass::Atm: return QStringLiteral("4");
        case CounterClass::Store: return QStringLiteral("6");
    }
    return QString();
}

CounterRecord read_counter_record(QStringView r) {
    CounterRecord rec;
    const QStringView sign = at(r, 33, 1);
    rec.seven_digit_date = sign == u"+" || sign == u"-";
    // A seven-digit date pushes everything after it one position right: the amount is at 33-43
    // with b = 0 and at 34-44 with b = 1.
    const int b = rec.seven_digit_date ? 1 : 0;
    rec.pay_date = roc_date(at(r, 9, 6 + b), 2 + b);
    rec.code = at(r, b + 21, 4).toString();
    rec.pay_no = at(r, b + 21, 11).toString();
    if (const auto c = code_class(rec.code)) {
        rec.kind = c->kind;
        rec.shift = c->shift;
    } else if (at(r, b + 57, 2).trimmed().isEmpty()) {
        // No group where a counter record has it: the payer code sits where an ATM record has it.
        rec.kind = CounterClass::Atm;
        rec.shift = 5;
    }
    // Digits only; a sign at 33 chooses the layout and is not applied.
    const QStringView amount = at(r, b + 33, 11).trimmed();
    if (!amount.isEmpty()) {
        qint64 v = 0;
        bool ok = true;
        for (QChar c : amount) {
            ok = ok && c >= u'0' && c <= u'9';
            if (ok) v = v * 10 + (c.unicode() - u'0');
        }
        // One character that is not a digit leaves the amount empty, never a partial number.
        if (ok) rec.amount = v;
    }
    // With b = 0 the payer code is at 49-53 for shift 0 and at 44-48 for shift 5; the day and
    // group move with it.
    const int p = rec.shift;
    rec.std_id = at(r, b + 49 - p, 5).trimmed().toString();
    rec.day_of_year = at(r, b + 54 - p, 3).toString();
    rec.group = at(r, b + 57 - p, 2).trimmed().toString();
    return rec;
}

}  // namespace kiv::postal
