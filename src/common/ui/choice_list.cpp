#include "ui/choice_list.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QRadioButton>

namespace kiv::ui {

ChoiceList::ChoiceList(QWidget* parent, const char* all_name, const char* some_name, const char* list_name,
                       const QString& some_caption, int capacity)
    : QObject(parent), capacity_(capacity) {
    all = new QRadioButton(QStringLiteral("全部"), parent);
    all->setObjectName(QLatin1String(all_name));
    some = new QRadioButton(some_caption, parent);
    some->setObjectName(QLatin1String(some_name));
    list = new QListWidget(parent);
    list->setObjectName(QLatin1String(list_name));
    // Each pair is exclusive on its own, whatever else shares the parent.
    group_ = new QButtonGroup(this);
    group_->addButton(all);
    group_->addButton(some);
    connect(all, &QRadioButton::toggled, this, [this] { apply(); });
    connect(some, &QRadioButton::toggled, this, [this] { apply(); });
    list->setEnabled(false);
}

void ChoiceList::apply() { list->setEnabled(some->isChecked()); }

bool ChoiceList::fill(const QList<QPair<QString, QString>>& rows, bool ticked) {
    clear();
    for (const auto& [id, name] : rows) {
        if (ids_.size() >= capacity_) return false;
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        ids_.push_back(id);
    }
    return true;
}

void ChoiceList::clear() {
    list->clear();
    ids_.clear();
}

void ChoiceList::choose_all() { all->setChecked(true); }
void ChoiceList::choose_some() { some->setChecked(true); }

void ChoiceList::choose_none() {
    group_->setExclusive(false);
    all->setChecked(false);
    some->setChecked(false);
    group_->setExclusive(true);
    apply();
}

bool ChoiceList::all_chosen() const { return all->isChecked(); }

QStringList ChoiceList::ticked_ids() const {
    QStringList out;
    for (int i = 0; i < list->count() && i < ids_.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out.push_back(ids_[i]);
    return out;
}

std::optional<QStringList> ChoiceList::restriction() const {
    if (all_chosen()) return std::nullopt;
    return ticked_ids();
}

void ChoiceList::tick(int row, bool on) {
    if (QListWidgetItem* item = list->item(row)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace kiv::ui
