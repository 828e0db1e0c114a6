#pragma once
// Code 39 bars from zint's vector output, in modules of the narrow bar.

#include <QList>
#include <QRectF>
#include <QString>

namespace kiv::report {

struct [[nodiscard]] Code39 {
    QList<QRectF> bars;  // x and width in modules, y 0, height 1
    double modules = 0;  // full width, start and stop characters included
    QString error;       // zint's text when the payload cannot be encoded
};

// The payload is the text between the start and stop characters.
Code39 code39(const QString& payload);

// Text as a barcode face holds it: the "*" start and stop characters around
// the payload are taken off; a bare text is encoded as it stands.
QString code39_payload(const QString& text);

}  // namespace kiv::report
