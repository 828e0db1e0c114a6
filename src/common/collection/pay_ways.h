#pragma once
// The ways of paying as the listings and statistics sort them into columns:
// "1" transfer; "2", "4", "5", "6" and "7" the counter class ("7" is never
// written but taken); "3" cash.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kiv::collection {

enum class WayColumn { None, Transfer, Counter, Cash };

inline const QStringList kTransferWays = {QStringLiteral("1")};
inline const QStringList kCounterWays = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                         QStringLiteral("7")};
inline const QString kCashWay = QStringLiteral("3");

// The column of a way code; any other code, the empty one included, has none.
inline WayColumn way_column(QStringView code) {
    if (code == u"1") return WayColumn::Transfer;
    if (code == u"3") return WayColumn::Cash;
    for (const QString& c : kCounterWays)
        if (code == c) return WayColumn::Counter;
    return WayColumn::None;
}

}  // namespace kiv::collection
