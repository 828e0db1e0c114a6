/*
 * Stars out fixed positions and skips those past the end of the text, so "12345" becomes "123*5".
 */
#include "text/mask.h"

namespace kiv::text {

QString mask_text(QStringView t, QStringView kind) {
    QString out = t.toString();
    auto hide = [&](qsizetype pos) {
        if (pos <= out.size()) out[pos - 1] = u'*';
    };
    for (qsizetype pos : {4, 6, 8, 10}) hide(pos);
    if (kind == u"2" || kind == u"3" || kind == u"4") hide(2);
    return out;
}

}  // namespace kiv::text
