#include "ui/listing_tab.h"

#include "dialogs/message_box.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/item_listing.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace kiv::ui {

ListingTabTop build_listing_top(QWidget* page, const std::function<void(QWidget*)>& dress) {
    const auto list = [&](const char* name, int left) {
        auto* c = control<RefillComboBox>(page, name, left, 260, 2600, 360);
        make_list_combo(c);
        if (dress) dress(c);
        combo_listonly_keypress(c, ListOnly::NoBackspace);
        return c;
    };
    ListingTabTop t;
    label(page, QStringLiteral("收款日期"), 240, 300, 1000);
    t.day = label(page, QString(), 1300, 260, 1600, 360, {}, "Label10");
    t.day->setFrameShape(QFrame::Box);
    label(page, QStringLiteral("繳費群組"), 3200, 300, 1000);
    t.group = list("CBO_GrpID2", 4200);
    label(page, QStringLiteral("繳費項目"), 7000, 300, 1000);
    t.item = list("CBO_Itemid", 8000);
    label(page, QStringLiteral("金    額"), 240, 800, 1000);
    t.amount = control<QLineEdit>(page, "Txt_Itemamt", 1300, 760, 1600, 360);
    t.amount->setMaxLength(6);
    if (dress) dress(t.amount);
    return t;
}

std::optional<qint64> chosen_number(const QComboBox* combo, const GroupIdArray& ids) {
    bool ok = false;
    const qint64 id = chosen_id(combo, ids).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ListingTab ListingTab::on(const QWidget* page, int amount_column) {
    const auto find = [page](const char* name) { return page->findChild<QWidget*>(QLatin1String(name)); };
    ListingTab t;
    t.day = qobject_cast<QLabel*>(find("Label10"));
    t.group = qobject_cast<QComboBox*>(find("CBO_GrpID2"));
    t.item = qobject_cast<QComboBox*>(find("CBO_Itemid"));
    t.amount = qobject_cast<QLineEdit*>(find("Txt_Itemamt"));
    t.grid = qobject_cast<CodeGrid*>(find("DGRD_student"));
    t.count = qobject_cast<QLabel*>(find("Label11"));
    t.sum = qobject_cast<QLabel*>(find("Label14"));
    for (const char* name : {"Label9", "Label11", "Label12", "Label14", "Line1", "Line2"}) t.totals_line << find(name);
    t.amount_column = amount_column;
    return t;
}

void ListingTab::show_totals(bool shown) const {
    for (QWidget* w : totals_line) w->setVisible(shown);
}

ItemQueryBoxes item_query_boxes(const QWidget* page, const GroupIdArray* group_keys, const GroupIdArray* item_keys,
                                const QStringList* status_keys) {
    const auto combo = [page](const char* name) { return page->findChild<QComboBox*>(QLatin1String(name)); };
    const auto edit = [page](const char* name) { return page->findChild<QLineEdit*>(QLatin1String(name)); };
    ItemQueryBoxes b;
    b.group = combo("CBO_GrpID");
    b.group_keys = group_keys;
    b.item = combo("CBO_item");
    b.item_keys = item_keys;
    if (status_keys) {
        b.status = combo("Cbo_stsid");
        b.status_keys = status_keys;
    }
    b.grade = combo("CBO_Grade");
    b.cls_from = combo("CBO_ClsID");
    b.cls_to = combo("CBO_ClsID2");
    b.seat_from = combo("CBO_SeatNo1");
    b.seat_to = combo("CBO_SeatNo2");
    b.name = combo("CBO_StdName");
    b.std_no_from = edit("Txt_StdNo1");
    b.std_no_to = edit("Txt_StdNo2");
    b.sex = combo("CBO_Stdsex");
    return b;
}

void tell_list_error(const db::Outcome& failed, QWidget* window) { frame::show_list_failure(failed, window); }

bool ListReads::took(const QComboBox* combo, const db::Outcome& read, QWidget* window) {
    if (read) {
        failed_.remove(combo);
        return true;
    }
    failed_.insert(combo, read);
    tell_list_error(read, window);
    return false;
}

bool ListReads::read(const QComboBox* combo, QWidget* window) const {
    const auto it = failed_.constFind(combo);
    if (it == failed_.cend()) return true;
    tell_list_error(*it, window);
    return false;
}

void fill_query_lists(const QueryLists& l, const ListSql& groups_sql, const ListSql& items_sql, QWidget* window) {
    l.group->set_filler([=](QComboBox*) {
        l.group_keys->clear();
        l.group->clear();
        if (l.day->currentText().isEmpty()) return;
        const QDate day = chosen_date(l.day, *l.day_keys);
        if (const db::Outcome filled = fill_group_list(*l.group_keys, {l.group}, groups_sql(day.isValid()),
                                                       day.isValid() ? QVariantList{day} : QVariantList{});
            !filled)
            tell_list_error(filled, window);
    });
    l.item->set_filler([=](QComboBox*) {
        l.item_keys->clear();
        l.item->clear();
        const QDate day = chosen_date(l.day, *l.day_keys);
        const auto group = chosen_number(l.group, *l.group_keys);
        if (!day.isValid() || !group) return;
        if (const db::Outcome filled = fill_group_list(*l.item_keys, {l.item}, items_sql(false), {day, *group}); !filled)
            tell_list_error(filled, window);
    });
}

void ListingTab::clear() const {
    clear_listing();
    start_search();
}

void ListingTab::clear_listing() const {
    day->clear();
    grid->grid()->clear();
}

void ListingTab::start_search() const {
    show_totals(false);
    for (QComboBox* c : {group, item}) {
        c->clear();
        c->setEditText(QString());
    }
    amount->clear();
}

bool ListingTab::list(const QList<QVariantList>& rows, const QString& day_text, QWidget* parent) const {
    if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查無資料"), parent);
        clear_listing();
        return false;
    }
    day->setText(day_text);
    grid->grid()->load(rows);
    return true;
}

bool ListingTab::batch(bool listed, QWidget* parent, const std::function<bool()>& amount_ok) const {
    if (!listed) {
        dialogs::inform(QStringLiteral("必必須先查出資料"), parent);
        return false;
    }
    if (group->currentText().isEmpty()) {
        dialogs::inform(QStringLiteral("繳費群組必須選取"), parent);
        return false;
    }
    if (item->currentText().isEmpty()) {
        dialogs::inform(QStringLiteral("繳費項目必須選取"), parent);
        return false;
    }
    if (amount_ok && !amount_ok()) return false;
    batch_update(grid->grid(), amount_column, group->currentText(), item->currentText(),
                 text::leading_whole(amount->text(), 2147483647LL).value_or(0));
    const bool changed = grid->grid()->data_rows() > 0;
    amount->clear();
    show_totals(false);
    return changed;
}

void ListingTab::total() const {
    const ListingTotals t = listing_totals(grid->grid(), amount_column);
    count->setText(QString::number(t.count));
    sum->setText(QString::number(t.amount));
    show_totals(true);
}

bool ListingTab::save(const ListingSave& save, QWidget* parent) const {
    grid->commit_edit();
    GridModel* m = grid->grid();
    // The grid's amounts go in the save's transaction, after the payments.
    const auto write = write_amounts;
    const QList<QVariantList> listed = listing_rows(m, amount_column);
    const app::Ending e = save(listed, [m, write, &listed](db::Connection& c) {
        const db::Guarded w = write(c, m->edits(), listed);
        if (w) m->accept_all();
        return w;
    });
    if (e.failed) {
        frame::show_ending(e, parent);
        return false;
    }
    dialogs::inform(QStringLiteral("存檔成功"), parent);
    return true;
}

}  // namespace kiv::ui
