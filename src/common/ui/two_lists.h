#pragma once
// Items assigned to an owner (the items a fee group offers, the adjusted
// items of an identity), edited as two lists: the items not assigned on the
// left, the assigned ones on the right, moved by ">", "<", ">>" and "<<".
// The save rewrites the owner's rows from the right list in one transaction,
// always for the owner whose lists were loaded.
//
// The window owns the two grids and four buttons (named as its form names
// them) and hands them over; columns of the same name travel with a moved row.

#include "ui/code_grid.h"

#include <QObject>
#include <QVariantMap>
#include <functional>

class QAbstractButton;

namespace kiv::ui {

struct TwoListsSetup {
    QString owner_column;           // right-list column and table column naming the owner (GrpID, StsID)
    QVariantMap assigned_defaults;  // values of a row moved to the right that the left row lacks
    int max_assigned = 0;           // 0: no limit
    QString too_many;               // shown when a move would pass the limit
    // The receiving list's values of a moved row, where the two lists name their
    // columns differently; unset, columns of the same name travel.
    std::function<QVariantList(const GridModel* left, int row)> carry_in;
    std::function<QVariantList(const GridModel* right, int row)> carry_out;
};

class TwoLists : public QObject {
    Q_OBJECT
public:
    TwoLists(CodeGrid* left, CodeGrid* right, QAbstractButton* insert, QAbstractButton* remove, QAbstractButton* insert_all,
             QAbstractButton* remove_all, const TwoListsSetup& setup, QObject* parent = nullptr);

    // Shows the lists of `owner`: rows in the grids' column order.
    void load(const QVariant& owner, const QList<QVariantList>& left_rows, const QList<QVariantList>& right_rows);
    // Both lists empty, nothing loaded.
    void clear();
    bool loaded() const { return loaded_; }
    QVariant owner() const { return owner_; }

    // The moves of the four buttons; each returns the number of rows moved.
    int insert();
    int remove();
    int insert_all();
    int remove_all();

    // Deletes every row of the loaded owner from `table` and inserts one row per
    // right-hand row, in one transaction. `values` gives the table's columns of a
    // right row (the owner column is added); unset: the right list's stored columns.
    db::Outcome save(db::Connection& c, const QString& table, const std::function<QVariantMap(int right_row)>& values = {}) const;

    CodeGrid* left() const { return left_; }
    CodeGrid* right() const { return right_; }

signals:
    void moved();  // after a move of at least one row

private:
    bool move_in(int row);
    void move_out(int row);
    static QVariantList carry(const GridModel* from, int row, const GridModel* to, const QVariantMap& defaults);
    static void keep_current(CodeGrid* grid, int row);
    static void show_added(CodeGrid* grid, int row);

    CodeGrid* left_;
    CodeGrid* right_;
    TwoListsSetup setup_;
    QVariant owner_;
    bool loaded_ = false;
};

}  // namespace kiv::ui
