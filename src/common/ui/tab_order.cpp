#include "ui/tab_order.h"

#include <QWidget>

namespace kiv::ui {

void tab_order(const QList<QWidget*>& order, TabOrder ends) {
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    if (ends == TabOrder::Closed && order.size() > 1) QWidget::setTabOrder(order.back(), order.front());
}

}  // namespace kiv::ui
