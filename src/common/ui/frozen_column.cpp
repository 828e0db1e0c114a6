#include "ui/frozen_column.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace kiv::ui {

namespace {

void place_over(QTableView* grid, QTableView* frozen) {
    frozen->setGeometry(grid->verticalHeader()->width() + grid->frameWidth(), grid->frameWidth(), grid->columnWidth(0),
                        grid->viewport()->height() + grid->horizontalHeader()->height());
}

}  // namespace

void freeze_first_column(QTableView* grid) {
    auto* frozen = new QTableView(grid);
    frozen->setObjectName(grid->objectName() + QStringLiteral("_frozen"));
    frozen->setModel(grid->model());
    frozen->setSelectionModel(grid->selectionModel());
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen->verticalHeader()->hide();
    frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollMode(grid->verticalScrollMode());
    frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    frozen->setFont(grid->font());
    grid->viewport()->stackUnder(frozen);

    // While the grid is being destroyed its model still signals (a table model clears
    // itself on the way out); by then the grid is no longer a table view and nothing follows.
    QObject* const grid_object = grid;
    const auto live_grid = [grid_object] { return qobject_cast<QTableView*>(grid_object); };
    const auto sync_columns = [live_grid, frozen] {
        QTableView* g = live_grid();
        if (!g) return;
        for (int c = 1; c < g->model()->columnCount(); ++c) frozen->setColumnHidden(c, true);
        frozen->setColumnWidth(0, g->columnWidth(0));
        frozen->verticalHeader()->setDefaultSectionSize(g->verticalHeader()->defaultSectionSize());
        for (int r = 0; r < g->model()->rowCount(); ++r) frozen->setRowHeight(r, g->rowHeight(r));
        place_over(g, frozen);
    };
    sync_columns();
    QObject::connect(grid->model(), &QAbstractItemModel::columnsInserted, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::layoutChanged, frozen, sync_columns);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, frozen,
                     [live_grid, frozen](int index, int, int size) {
                         QTableView* g = live_grid();
                         if (index != 0 || !g) return;
                         frozen->setColumnWidth(0, size);
                         place_over(g, frozen);
                     });
    QObject::connect(grid->verticalHeader(), &QHeaderView::sectionResized, frozen,
                     [frozen](int index, int, int size) { frozen->setRowHeight(index, size); });
    QObject::connect(frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(),
                     &QAbstractSlider::setValue);
    QObject::connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, frozen->verticalScrollBar(),
                     &QAbstractSlider::setValue);
    // The grid's own resizing (a window growing) moves the cover with it.
    class Follow : public QObject {
    public:
        Follow(QTableView* g, QTableView* f) : QObject(f), grid_(g), frozen_(f) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show) place_over(grid_, frozen_);
            return false;
        }

    private:
        QTableView* grid_;
        QTableView* frozen_;
    };
    grid->installEventFilter(new Follow(grid, frozen));
    frozen->show();
}

}  // namespace kiv::ui
