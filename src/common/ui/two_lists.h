#pragma once
// Items assigned to an owner (the items a fee group offers, the adjusted
// items of an identity), edited as two lists: the items not assigned on the
// left, the assigned ones on the right, moved by ">", "<", ">>" and "<<".
// The owner's core saves them: it is handed the right list's rows as loaded
// (the owner's rows as listed) and as they stand, for the owner whose lists
// were loaded.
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

    // The right list's rows as loaded, in the grid's column order.
    const QList<QVariantList>& listed() const { return listed_; }
    // The right list's rows as they stand.
    QList<QVariantList> assigned() const;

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
    QList<QVariantList> listed_;
    bool loaded_ = false;
};

}  // namespace kiv::ui
