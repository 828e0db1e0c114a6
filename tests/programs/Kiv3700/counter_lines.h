#pragma once
// Counter write-off records built by position, in either layout.

#include <QString>

namespace kiv::test::counter {

inline const QString kAccount = QStringLiteral("12345678");  // a giro account with its check digit

struct Record {
    QString code = QStringLiteral("0516");
    QString pay_date = QStringLiteral("930322");  // 6 digits; 7 for the "+"/"-" layout
    QChar sign;                                   // '+' or '-' chooses the seven-digit layout
    QString serial = QStringLiteral("0000001");
    qint64 amount = 0;
    int shift = 0;  // 5 for the classes whose payer code sits 5 positions left
    QString std_id;
    QString day = QStringLiteral("080");  // 20 March
    QString grp = QStringLiteral("01");
};

inline void put(QString& s, int pos, const QString& text) {
    if (s.size() < pos - 1 + text.size()) s.resize(pos - 1 + text.size(), u' ');
    for (int i = 0; i < text.size(); ++i) s[pos - 1 + i] = text[i];
}

inline QString line(const Record& r) {
    const int b = r.sign.isNull() ? 0 : 1;
    QString s;
    put(s, 1, kAccount);
    put(s, 9, r.pay_date);
    put(s, 15 + b, QStringLiteral("000000"));
    put(s, b + 21, r.code + r.serial);
    if (b) put(s, 33, QString(r.sign));
    put(s, b + 33, QStringLiteral("%1").arg(r.amount, 11, 10, QLatin1Char('0')));
    put(s, b + 49 - r.shift, r.std_id);
    put(s, b + 54 - r.shift, r.day);
    put(s, b + 57 - r.shift, r.grp);
    return s;
}

}  // namespace kiv::test::counter
