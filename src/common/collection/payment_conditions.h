#pragma once
// What a listing of collected payments narrows by, as the clerk chose it, and the
// conditions it adds to a statement over KIV7_Student s and KIV8_Payment p. No widgets.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace kiv::collection {

struct PaymentConditions {
    QDate tranday_from;
    std::optional<QDate> tranday_to;  // none: the from date alone
    std::optional<QDate> payday_from, payday_to;
    std::optional<QStringList> statuses;  // none or empty: every student
    QString grade, cls_from, cls_to, seat_from, seat_to, std_from, std_to;
    QString preway, paystas;  // "轉帳"/"臨櫃", "未繳"/"已繳"; anything else: no condition
    bool transfer = true, counter = true, cash = true, every = true;
};

// "(?, ?, ?)": n bound values for an IN list.
QString in_marks(qsizetype n);

// Appends " and ..." to `sql` for each condition given, its values bound in order.
// Unpaid rows have no debit date and drop out of any debit bound; a student of two
// chosen identities is listed once.
void add_payment_conditions(const PaymentConditions& c, QString* sql, QVariantList* params);

}  // namespace kiv::collection
