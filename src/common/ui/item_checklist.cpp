#include "ui/item_checklist.h"

#include "db/database.h"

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
    if (!c.is_open()) return db::open_failure(c);
    db::Outcome out;
    const auto rows = db::select(
        c,
        QStringLiteral("select distinct i.ItemID as ItemID, coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as shown"
                       " from KIV9_PayItem i left join KIV4_Item t on t.ItemID = i.ItemID"
                       " where i.TranDay = ? and i.GrpID = ? order by i.ItemID"),
        {*day, *group}, out);
    if (!out) return out;
    for (const QVariantMap& r : rows) {
        if (ids_.size() >= options_.capacity) break;
        auto* item = new QListWidgetItem(db::text(r.value(QStringLiteral("shown"))), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(options_.tick_all ? Qt::Checked : Qt::Unchecked);
        ids_ << db::number(r.value(QStringLiteral("ItemID")));
    }
    return out;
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
