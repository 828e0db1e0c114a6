#pragma once
// The all-or-chosen list of the statistics and listing windows: "全部" and a
// second option ("選擇部分群組", "選擇部分項目", "選擇部分身分") over a list
// with a tick box per entry, the id of each entry kept beside it. The list
// takes ticks only while the second option is chosen; switching options never
// changes the ticks, and "全部" restricts nothing.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QButtonGroup;
class QListWidget;
class QRadioButton;
class QWidget;

namespace kiv::ui {

class ChoiceList : public QObject {
    Q_OBJECT
public:
    // The controls are made on `parent` under the given object names; the
    // caller places them. At most `capacity` entries are listed.
    ChoiceList(QWidget* parent, const char* all_name, const char* some_name, const char* list_name, const QString& some_caption,
               int capacity);

    QRadioButton* all;
    QRadioButton* some;
    QListWidget* list;

    // Empties the list, then lists (id, name) rows, ticked or not. Rows past the
    // capacity are left out; returns false when there were such rows.
    bool fill(const QList<QPair<QString, QString>>& rows, bool ticked);
    // Empties the list and its ids.
    void clear();

    void choose_all();
    void choose_some();
    // Neither option chosen (a list not filled yet).
    void choose_none();
    bool all_chosen() const;

    // Ids of the ticked entries, in list order.
    QStringList ticked_ids() const;
    QStringList ids() const { return ids_; }
    // What the choice restricts to: nothing (nullopt) while "全部" is chosen,
    // else the ticked ids.
    std::optional<QStringList> restriction() const;
    // Ticks or unticks entry `row`.
    void tick(int row, bool on);

private:
    void apply();
    QButtonGroup* group_;
    QStringList ids_;
    int capacity_;
};

}  // namespace kiv::ui
