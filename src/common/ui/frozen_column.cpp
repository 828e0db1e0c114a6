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

    const auto sync_columns = [grid, frozen] {
        for (int c = 1; c < grid->model()->columnCount(); ++c) frozen->setColumnHidden(c, true);
        frozen->setColumnWidth(0, grid->columnWidth(0));
        frozen->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
        for (int r = 0; r < grid->model()->rowCount(); ++r) frozen->setRowHeight(r, grid->rowHeight(r));
        place_over(grid, frozen);
    };
    sync_columns();
    QObject::connect(grid->model(), &QAbstractItemModel::columnsInserted, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, frozen, sync_columns);
    QObject::connect(grid->model(), &QAbstractItemModel::layoutChanged, frozen, sync_columns);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, frozen, [grid, frozen](int index, int, int size) {
        if (index != 0) return;
        frozen->setColumnWidth(0, size);
        place_over(grid, frozen);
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
