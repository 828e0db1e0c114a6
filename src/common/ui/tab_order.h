#pragma once
// The focus order of a window's fields, as the forms number them.

#include <QList>

class QWidget;

namespace kiv::ui {

enum class TabOrder {
    Open,    // Tab past the last field leaves the order
    Closed,  // Tab past the last field comes back to the first
};

// Tab moves through `order` in the order given.
void tab_order(const QList<QWidget*>& order, TabOrder ends = TabOrder::Open);

}  // namespace kiv::ui
