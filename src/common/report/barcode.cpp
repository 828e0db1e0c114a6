/*
 * Turns a payload into Code 39 bars through zint and rescales them to multiples of the narrowest
 * bar. Results are cached by payload, encoding errors included. code39_payload takes off the stars
 * beforehand, because zint adds the start and stop characters itself.
 */
#include "report/barcode.h"

#include <zint.h>

#include <QHash>
#include <algorithm>
#include <limits>

namespace kiv::report {

QString code39_payload(const QString& text) {
    // Trimmed first, so blanks outside the stars do not hide them: " *123* " gives 123.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('*'))) t.remove(0, 1);
    if (t.endsWith(QLatin1Char('*'))) t.chop(1);
    return t;
}

Code39 code39(const QString& payload) {
    // A run prints the same few payloads (the account) on every page.
    static QHash<QString, Code39> cache;
    if (auto it = cache.constFind(payload); it != cache.constEnd()) return it.value();

    Code39 out;
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) {
        out.error = QStringLiteral("條碼無法產生:記憶體不足");
        return out;
    }
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray data = payload.toLatin1();
    int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(symbol, 0);
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromLatin1(symbol->errtxt);
    } else if (symbol->vector) {
        double min_x = std::numeric_limits<double>::max(), max_x = 0, narrow = std::numeric_limits<double>::max();
        QList<QRectF> raw;
        for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
            raw.append(QRectF(r->x, r->y, r->width, r->height));
            min_x = std::min<double>(min_x, r->x);
            max_x = std::max<double>(max_x, r->x + r->width);
            narrow = std::min<double>(narrow, r->width);
        }
        if (!raw.isEmpty() && narrow > 0) {
            // With a narrow bar of 2 and the leftmost at 10, a bar at 16 of width 4 becomes x 3,
            // width 2.
            for (const QRectF& r : raw) out.bars.append(QRectF((r.x() - min_x) / narrow, 0, r.width() / narrow, 1));
            out.modules = (max_x - min_x) / narrow;
        }
    }
    // Frees the rectangles and errtxt too, so both are copied out above.
    ZBarcode_Delete(symbol);
    if (cache.size() > 4096) cache.clear();
    cache.insert(payload, out);
    return out;
}

}  // namespace kiv::report
