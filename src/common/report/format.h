#pragma once
// Values of bound text boxes as the layouts format them.

#include <QString>
#include <QVariant>

namespace kiv::report {

// Null prints as empty text. A number format such as "#,##0" or "0.00"
// groups thousands when it holds a comma and keeps as many decimals as it has
// places after the point; a value that is no number prints as it stands.
QString format_value(const QVariant& value, const QString& format);

}  // namespace kiv::report
