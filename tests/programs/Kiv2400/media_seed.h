#pragma once
// Collections for the media file tests: small ones through the shared seeding,
// thousands of transfer students and their payments in one transaction.

#include "collection/codes.h"
#include "db/database.h"
#include "support/seed.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace kiv::test::media {

struct Pay {
    QString std_id;
    qint64 amount = 0;
    qint64 fee = 15;
    QString pre_way = collection::pre_way::kTransfer;
    bool paid = false;
};

// A collection of one date and group as generation leaves it, each payment one item.
inline void make_collection(const QDate& day, int grp, const QList<Pay>& pays = {}, bool made = false) {
    CollectionSeed c{.day = day, .group = grp, .agency = {{QStringLiteral("Make"), made}}};
    for (const Pay& p : pays)
        c.payments.push_back({.id = p.std_id, .items = {{1, p.amount}}, .pre_way = p.pre_way, .fee = p.fee, .paid = p.paid});
    seed_collection(c);
}

// `count` transfer students 10000.. with passbook accounts of their own, each paying `amount` + 15 in group 3.
// The payments go into an existing collection of group 3.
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
