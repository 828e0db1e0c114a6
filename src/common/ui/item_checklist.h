#pragma once
// The fee items of one collection as a list with a tick box
// per entry, the item id kept beside each entry. Windows differ in whether the
// entries come ticked and in how many ids the list keeps.

#include "db/database.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class QListWidget;

namespace kiv::ui {

struct ItemListOptions {
    bool tick_all = false;  // entries come ticked after a refill
    int capacity = 51;      // item ids kept; entries beyond are not listed
};

class ItemCheckList {
public:
    ItemCheckList(QListWidget* list, ItemListOptions options = {});

    // Refills the list with the distinct items of the collection (empty without
    // a date or a group); the failed outcome when they cannot be read (the list
    // then stays empty).
    db::Outcome refill(const std::optional<QDate>& day, const std::optional<qint64>& group);
    void clear();

    QList<qint64> ids() const { return ids_; }
    QSet<qint64> ticked() const;

private:
    QListWidget* list_;
    ItemListOptions options_;
    QList<qint64> ids_;
};

// The timer's memory of the collection last acted on: changed() is true once
// each time the date and group texts become a new complete pair.
class CollectionWatch {
public:
    enum class Step { Emptied, Changed, Same };
    Step tick(const QString& date_text, const QString& group_text);

private:
    QString date_, group_;
};

}  // namespace kiv::ui
