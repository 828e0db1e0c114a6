#include "ui/item_checklist.h"

#include "db/database.h"
#include "slips/selection_sql.h"

#include <QListWidget>

namespace kiv::ui {

ItemCheckList::ItemCheckList(QListWidget* list, ItemListOptions options) : list_(list), options_(options) {}

void ItemCheckList::clear() {
    list_->clear();
    ids_.clear();
}

db::Outcome ItemCheckList::refill(const std::optional<QDate>& day, const std::optional<qint64>& group) {
    clear();
    if (!day || !group) return {};
    db::Connection c;
    const db::Read<QList<QVariantMap>> rows = slips::collection_items(c, *day, *group);
    if (!rows) return rows.outcome();
    for (const QVariantMap& r : rows.value()) {
        if (ids_.size() >= options_.capacity) break;
        auto* item = new QListWidgetItem(db::text(r.value(QStringLiteral("shown"))), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(options_.tick_all ? Qt::Checked : Qt::Unchecked);
        ids_ << db::number(r.value(QStringLiteral("ItemID")));
    }
    return rows.outcome();
}

QSet<qint64> ItemCheckList::ticked() const {
    QSet<qint64> t;
    for (int i = 0; i < list_->count() && i < ids_.size(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) t.insert(ids_[i]);
    return t;
}

CollectionWatch::Step CollectionWatch::tick(const QString& date_text, const QString& group_text) {
    if (date_text.isEmpty() || group_text.isEmpty()) {
        date_ = date_text;
        group_ = group_text;
        return Step::Emptied;
    }
    if (date_text == date_ && group_text == group_) return Step::Same;
    date_ = date_text;
    group_ = group_text;
    return Step::Changed;
}

}  // namespace kiv::ui
