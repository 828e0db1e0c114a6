#pragma once
// Collections for the media file tests: agency rows and payment rows written
// with bound SQL, many rows in one transaction.

#include "db/database.h"
#include "support/seed.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace kiv::test::media {

// Planned ways of a payment.
inline const QString kTransfer = QStringLiteral("1");
inline const QString kCounter = QStringLiteral("2");

inline void agency(const QDate& day, int grp, bool made = false) {
    seed_row(QStringLiteral("KIV10_Agency"),
             {{QStringLiteral("TranDay"), day}, {QStringLiteral("GrpID"), grp}, {QStringLiteral("Make"), made}});
}

struct Pay {
    QString std_id;
    int grp = 3;
    qint64 amount = 0;
    qint64 fee = 15;
    QString pre_way = kTransfer;
    bool paid = false;
};

inline void payment(const QDate& day, const Pay& p) {
    seed_row(QStringLiteral("KIV8_Payment"), {{QStringLiteral("StdID"), p.std_id},
                                              {QStringLiteral("TranDay"), day},
                                              {QStringLiteral("GrpID"), p.grp},
                                              {QStringLiteral("PayAmt"), p.amount},
                                              {QStringLiteral("Fee"), p.fee},
                                              {QStringLiteral("PreWay"), p.pre_way},
                                              {QStringLiteral("PayStas"), p.paid},
                                              {QStringLiteral("lock_data"), QStringLiteral("0")}});
}

// `count` transfer students 10000.. with passbook accounts of their own, each paying `amount` + 15 in group 3.
inline void many_transfers(const QDate& day, int count, qint64 amount = 1000, int first_id = 10000) {
    db::Connection c;
    db::Transaction t(c);
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(first_id + i).rightJustified(5, u'0');
        const db::Outcome s = db::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdNo, Giro, DelMark, Deposit, "
                           "OffNo, AcctNo, AcctID) VALUES (?, ?, ?, ?, '學生', ?, 0, 0, 'P', ?, ?, ?)"),
            {id, 1 + i % 12, 1 + (i / 12) % 20, 1 + i / 240, QStringLiteral("S") + id, QStringLiteral("0001234"),
             QString::number(1000000 + i), QStringLiteral("A%1").arg(100000000 + i)});
        const db::Outcome p = db::exec(c,
                                       QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, "
                                                      "PayStas, lock_data) VALUES (?, ?, 3, ?, 15, '1', 0, '0')"),
                                       {id, day, amount});
        if (!s || !p) throw std::runtime_error("seed: " + (s ? p : s).description.toStdString());
    }
    if (!t.commit()) throw std::runtime_error("seed: commit");
}

}  // namespace kiv::test::media
