#include "ui/tab_order.h"

#include <QWidget>

namespace kiv::ui {

namespace {

// Qt moves a field and the child that hands it its focus (an editable list's edit
// line, a spin box's) as one block, from the field along the chain to that child. A
// child made after other fields (a list made editable once its neighbours exist)
// would take them into the block, and the order would split the chain in two rings:
// such a child is put right behind its field first.
void keep_focus_child_behind(QWidget* field) {
    for (QObject* o : field->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->focusProxy() != field) continue;
        if (field->nextInFocusChain() != child) {
            // Without its proxy the child moves alone.
            child->setFocusProxy(nullptr);
            QWidget::setTabOrder(field, child);
            child->setFocusProxy(field);
        }
        return;  // Qt's block ends at the first such child
    }
}

}  // namespace

void tab_order(const QList<QWidget*>& order, TabOrder ends) {
    for (QWidget* w : order)
        if (w) keep_focus_child_behind(w);
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    if (ends == TabOrder::Closed && order.size() > 1) QWidget::setTabOrder(order.back(), order.front());
}

}  // namespace kiv::ui
