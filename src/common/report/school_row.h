#pragma once
// Reading the school row as the report set-ups read it: columns matched
// without regard to case, texts trimmed, Null as empty text.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kiv::report {

QVariant column(const QVariantMap& row, const QString& name);
QString text_of(const QVariantMap& row, const QString& name);
// Yes/no columns: true when the value is true or a non-zero number; Null is false.
bool flag_of(const QVariantMap& row, const QString& name);
// Date columns hold a date or ISO text ("yyyy-MM-dd", a time may follow); Null or blank is no date.
QDate date_of(const QVariantMap& row, const QString& name);

}  // namespace kiv::report
