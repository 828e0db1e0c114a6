#pragma once
// The adjustment tab of the fee-adjustment windows over an item listing: the
// listed collection's date, the batch update of one group's item, the listing
// grid and the totals line under it. Each window's own rules (which amount a
// batch takes, when the totals may be counted) stay with the window.

#include "db/database.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace kiv::ui {

class CodeGrid;
class GroupIdArray;
class RefillComboBox;

// The first two rows of the tab on `page`, placed alike in every such window:
// the listed date, the batch's group and item lists and its amount box (six
// characters). `dress` gives the lists and the box a window's own look.
struct ListingTabTop {
    QLabel* day;
    RefillComboBox* group;
    RefillComboBox* item;
    QLineEdit* amount;
};
ListingTabTop build_listing_top(QWidget* page, const std::function<void(QWidget*)>& dress = {});

// A program's save of the listed rows (the amounts as the cells read): `write`
// stores the grid's amounts on the save's connection; false with the reason
// (none when it ends silently) when nothing was saved.
using ListingSave =
    std::function<bool(const QList<QVariantList>& rows, const std::function<db::Outcome(db::Connection&)>& write, QString* why)>;

// The id of the entry a list's text names; nothing when it names none.
std::optional<qint64> chosen_number(const QComboBox* combo, const GroupIdArray& ids);

struct ListingTab {
    QLabel* day = nullptr;        // the listed collection's date
    QComboBox* group = nullptr;   // the batch's group
    QComboBox* item = nullptr;    // the batch's item
    QLineEdit* amount = nullptr;  // the batch's amount
    CodeGrid* grid = nullptr;
    QLabel* count = nullptr;  // the totals: payments
    QLabel* sum = nullptr;    // the totals: amount
    QList<QWidget*> totals_line;

    // The tab's controls on `page`, by the names every such window gives them.
    static ListingTab on(const QWidget* page);

    void show_totals(bool shown) const;
    // A search's rows listed under `day_text`; none found is told and leaves
    // the date and the grid empty. False when nothing is listed.
    bool list(const QList<QVariantList>& rows, const QString& day_text, QWidget* parent) const;
    // Sets the chosen group's item to the typed amount in every listed row, once
    // something is listed and a group and an item are chosen (else told), and
    // `amount_ok` (when given) takes the amount. True when listed rows may have changed.
    bool batch(bool listed, QWidget* parent, const std::function<bool()>& amount_ok = {}) const;
    // The payments listed and the sum of their amounts, shown under the grid.
    void total() const;
    // The grid saved through `save` (its open edit first); the reason told, or
    // the success. True when saved.
    bool save(const ListingSave& save, QWidget* parent) const;
};

}  // namespace kiv::ui
