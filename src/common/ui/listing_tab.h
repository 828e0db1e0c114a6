#pragma once
// The adjustment tab of the fee-adjustment windows over an item listing: the
// listed collection's date, the batch update of one group's item, the listing
// grid and the totals line under it. Each window's own rules (which amount a
// batch takes, when the totals may be counted) stay with the window.

#include "db/database.h"
#include "db/listed_edits.h"
#include "db/read.h"
#include "frame/show_ending.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class QWidget;

namespace kiv::ui {

class CodeGrid;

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
// stores the grid's amounts on the save's connection; a failed ending (silent
// or with its box) when nothing was saved.
using WriteGrid = std::function<db::Guarded(db::Connection&)>;
using ListingSave = std::function<app::Ending(const QList<QVariantList>& rows, const WriteGrid& write)>;

// The id of the entry a list's text names; nothing when it names none.
std::optional<qint64> chosen_number(const QComboBox* combo, const GroupIdArray& ids);

// The query boxes of an item listing's search; a box the window lacks stays null.
struct ItemQueryBoxes {
    const QComboBox* group = nullptr;
    const GroupIdArray* group_keys = nullptr;
    const QComboBox* item = nullptr;
    const GroupIdArray* item_keys = nullptr;
    const QComboBox* status = nullptr;  // its entries' StsIDs in status_keys
    const QStringList* status_keys = nullptr;
    const QComboBox *grade = nullptr, *cls_from = nullptr, *cls_to = nullptr;
    const QComboBox *seat_from = nullptr, *seat_to = nullptr, *name = nullptr;
    const QLineEdit *std_no_from = nullptr, *std_no_to = nullptr;
    const QComboBox* sex = nullptr;
};

// The boxes on `page` by the names every item-listing window gives them
// (CBO_GrpID, CBO_item, Cbo_stsid, CBO_Grade, CBO_ClsID, CBO_ClsID2, ...); a
// window without one of them leaves it null, and the identity list is read only
// with `status_keys`.
ItemQueryBoxes item_query_boxes(const QWidget* page, const GroupIdArray* group_keys, const GroupIdArray* item_keys,
                                const QStringList* status_keys = nullptr);

// The search's conditions as the boxes hold them; a typed text that names no
// entry of the group, item or identity list counts as no choice.
template <typename Search>
void read_query(const ItemQueryBoxes& b, Search* s) {
    const auto text = [](const QComboBox* c) { return c ? c->currentText() : QString(); };
    s->group = b.group->currentText().isEmpty() ? std::nullopt : chosen_number(b.group, *b.group_keys);
    s->item = b.item->currentText().isEmpty() ? std::nullopt : chosen_number(b.item, *b.item_keys);
    if (b.status) {
        const int i = list_index(b.status);
        if (!b.status->currentText().isEmpty() && i >= 0 && i < b.status_keys->size()) s->status = b.status_keys->at(i);
    }
    s->grade = text(b.grade);
    s->cls_from = text(b.cls_from);
    s->cls_to = text(b.cls_to);
    s->seat_from = text(b.seat_from);
    s->seat_to = text(b.seat_to);
    s->name = text(b.name);
    s->std_no_from = b.std_no_from->text();
    s->std_no_to = b.std_no_to->text();
    s->sex = text(b.sex).trimmed();
}

// What the last search that listed rows listed, and the conditions it was listed
// with: the adjustment lists, the batch and the save act on it alone.
template <typename Listing>
struct ListedSearch {
    Listing listing{};
    QDate day;
    qint64 group = -1;  // -1: every group
    qint64 item = -1;   // -1: every item
    bool on = false;    // something is listed
};

// A list filler's failure, told as the listing windows tell it.
void tell_list_error(const db::Outcome& failed, QWidget* window);

// The lists whose last read failed. Where a choice from one is asked for, the
// failure is told again rather than taken for a choice the clerk did not make.
class ListReads {
public:
    // How a list's read went: a failure is told, and kept until the list reads
    // again. True when it read.
    bool took(const QComboBox* combo, const db::Outcome& read, QWidget* window);
    // True when the list's last read went through; else its failure is told again.
    bool read(const QComboBox* combo, QWidget* window) const;

private:
    QHash<const QComboBox*, db::Outcome> failed_;
};

// The query tab's group and item lists: the groups of the chosen collection date
// (`groups_sql(with_day)`; a typed date that names none lists every collection's),
// and the chosen group's items. A list that cannot be read is told.
struct QueryLists {
    QComboBox* day;
    const DateValueArray* day_keys;
    RefillComboBox* group;
    GroupIdArray* group_keys;
    RefillComboBox* item;
    GroupIdArray* item_keys;
};
// `items_sql(one_item)` gives an item list (of the collection's group, and of one item).
using ListSql = std::function<QString(bool)>;
void fill_query_lists(const QueryLists& l, const ListSql& groups_sql, const ListSql& items_sql, QWidget* window);

// The adjustment tab's batch lists, from what is listed: the listed collection's
// groups (`groups_sql(one_group)`, of the listed group alone when one was
// searched) and the chosen group's items (of the listed item alone). With
// `zero_is_every` a listed id 0 counts as no condition. A list that cannot be read is told.
template <typename Listing>
void fill_batch_lists(const QueryLists& l, const ListedSearch<Listing>* listed, const ListSql& groups_sql,
                      const ListSql& items_sql, bool zero_is_every, QWidget* window) {
    const auto one = [zero_is_every](qint64 id) { return id != -1 && !(zero_is_every && id == 0); };
    l.group->set_filler([=](QComboBox*) {
        l.group_keys->clear();
        l.group->clear();
        if (!listed->on) return;
        QVariantList params{listed->day};
        if (one(listed->group)) params << listed->group;
        if (const db::Outcome filled = fill_group_list(*l.group_keys, {l.group}, groups_sql(one(listed->group)), params); !filled)
            tell_list_error(filled, window);
    });
    l.item->set_filler([=](QComboBox*) {
        l.item_keys->clear();
        l.item->clear();
        const auto group = chosen_number(l.group, *l.group_keys);
        if (!listed->on || !group) return;
        QVariantList params{listed->day, *group};
        if (one(listed->item)) params << listed->item;
        if (const db::Outcome filled = fill_group_list(*l.item_keys, {l.item}, items_sql(one(listed->item)), params); !filled)
            tell_list_error(filled, window);
    });
}

struct ListingTab {
    QLabel* day = nullptr;        // the listed collection's date
    QComboBox* group = nullptr;   // the batch's group
    QComboBox* item = nullptr;    // the batch's item
    QLineEdit* amount = nullptr;  // the batch's amount
    CodeGrid* grid = nullptr;
    QLabel* count = nullptr;  // the totals: payments
    QLabel* sum = nullptr;    // the totals: amount
    QList<QWidget*> totals_line;
    int amount_column = -1;  // the grid's amount, as the listing's column table places it
    // The core's write of the grid's amounts over those listed (set by the window).
    // `listed`: the grid's rows as listing_rows gives them, to name a refused row's student.
    db::Guarded (*write_amounts)(db::Connection&, const db::ListedEdits&, const QList<QVariantList>& listed) = nullptr;

    // The tab's controls on `page`, by the names every such window gives them.
    static ListingTab on(const QWidget* page, int amount_column);

    void show_totals(bool shown) const;
    // A search's rows listed under `day_text`; none found is told and leaves
    // the date and the grid empty. False when nothing is listed.
    bool list(const QList<QVariantList>& rows, const QString& day_text, QWidget* parent) const;
    // Before a search: the totals hidden, the batch's lists and amount emptied.
    void start_search() const;
    // A search's read: listed, it becomes `*listed` with the conditions of `asked`
    // (day, group, item); a failed read is told once, and like a search that found
    // nothing it empties the date, the grid and `*listed`, so nothing is left to
    // save. True when rows are listed.
    template <typename Listing>
    bool take(const db::Read<Listing>& read, ListedSearch<Listing> asked, const QString& day_text, ListedSearch<Listing>* listed,
              QWidget* parent) const {
        *listed = {};
        if (!read) {
            clear_listing();
            frame::show_ending(app::Ending::told(read.outcome()), parent);
            return false;
        }
        if (!list(read->rows, day_text, parent)) return false;
        asked.listing = *read;
        asked.on = true;
        *listed = std::move(asked);
        return true;
    }
    // A search of the window's query: the batch's lists and totals emptied, the
    // conditions of `s` (its day and way set by the window) completed from the
    // boxes, read by `read`, and taken as above.
    template <typename Listing, typename Search, typename ReadListing>
    bool search(const ItemQueryBoxes& boxes, Search s, const ReadListing& read, const QString& day_text,
                ListedSearch<Listing>* listed, QWidget* parent) const {
        start_search();
        read_query(boxes, &s);
        return take(db::Read<Listing>(read(s)), {.day = s.day, .group = s.group.value_or(-1), .item = s.item.value_or(-1)},
                    day_text, listed, parent);
    }
    // The listed date and the grid emptied.
    void clear_listing() const;
    // "清除": the listing, the batch's lists and amount, and the totals.
    void clear() const;
    // Sets the chosen group's item to the typed amount in every listed row, once
    // something is listed and a group and an item are chosen (else told), and
    // `amount_ok` (when given) takes the amount. True when listed rows may have changed.
    bool batch(bool listed, QWidget* parent, const std::function<bool()>& amount_ok = {}) const;
    // The payments listed and the sum of their amounts, shown under the grid.
    void total() const;
    // The grid saved through `save` (its open edit first); the ending told, or
    // the success. True when saved.
    bool save(const ListingSave& save, QWidget* parent) const;
    // The save of what `listed` lists, under its conditions: `save_rows(day, rows,
    // one_item, listing, write)` is the program's save, its result's `ending` told;
    // saved, the listing holds what was written.
    template <typename Listing, typename SaveRows>
    bool save_listed(ListedSearch<Listing>* listed, const SaveRows& save_rows, QWidget* parent) const {
        return save(
            [&](const QList<QVariantList>& rows, const WriteGrid& write) {
                return save_rows(listed->day, rows, listed->item != -1, listed->listing, write).ending;
            },
            parent);
    }
};

}  // namespace kiv::ui
