#include "KIV1300F1.h"

#include "kiv1300_core.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <tuple>

namespace kiv::p1300 {

using namespace kiv::ui;

namespace {

const QString kRefuseDelete = QStringLiteral("此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除");
const QString kAskDelete = QStringLiteral("你 確 定 要 刪 除 嗎?");
const QString kLeaveQuestion = QStringLiteral("繳 費 群 組 設 定 的 資 料 已 修 改,\n\n你 要 離 開 嗎?");

// A tab of one code table: its grid, then its confirm, delete and exit buttons.
std::tuple<CodeGrid*, QPushButton*, QPushButton*, QPushButton*> code_tab(QTabWidget* tabs, const QString& caption,
                                                                         const char* grid, const char* confirm, const char* del,
                                                                         const char* exit) {
    auto* page = new QWidget;
    const std::tuple t{control<CodeGrid>(page, grid, 240, 240, 6000, 6000),
                       button(page, confirm, QStringLiteral("確認 S"), 240, 6600, 1300, 450),
                       button(page, del, QStringLiteral("刪除 D"), 2340, 6600, 1300, 450),
                       button(page, exit, QStringLiteral("離開 E"), 4440, 6600, 1300, 450)};
    tabs->addTab(page, caption);
    return t;
}

}  // namespace

KIV1300F1::KIV1300F1(QWidget* parent)
    : KIV1300F1(
          [] {
              kiv::db::Connection c;
              return read_tables(c);
          }(),
          parent) {}

KIV1300F1::KIV1300F1(Tables first, QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV1300F1", ui::ProgramFrame{"fra_00",
                                                   QStringLiteral("程式代號 KIV 1300"),
                                                   QStringLiteral("繳費項目資料設定"),
                                                   {120, 60, 11400, 780},
                                                   {{240, 330, 1200, 330}, {1560, 330, 3600, 330}, false, "lbl_00", "lbl_01"}}}) {
    SSTab1 = control<QTabWidget>(this, "SSTab1", 120, 960, 11400, 7800);

    std::tie(Dgrd_Group, Cmd_confirm, Cmd_del_group, Cmd_exit) =
        code_tab(SSTab1, QStringLiteral("繳費群組設定"), "Dgrd_Group", "Cmd_confirm", "Cmd_del_group", "Cmd_exit");
    std::tie(Dgrd_item, Cmd_confirm2, Cmd_del_item, Cmd_exit2) =
        code_tab(SSTab1, QStringLiteral("繳費項目設定"), "Dgrd_item", "Cmd_confirm2", "Cmd_del_item", "Cmd_exit2");

    Dgrd_Group->set_setup(kiv::ui::code_table({QStringLiteral("GrpID"), QStringLiteral("繳費群組代號"), 1800, 2},
                                              {QStringLiteral("GrpName"), QStringLiteral("繳費群組名稱"), 3600, 14}));
    // The item table grows to at most 100 rows through this window.
    Dgrd_item->set_setup(kiv::ui::code_table({QStringLiteral("ItemID"), QStringLiteral("繳費項目代號"), 1800, 2},
                                             {QStringLiteral("ItemName"), QStringLiteral("繳費項目名稱"), 3600, 14}, 100));

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &KIV1300F1::Timer1_Timer);

    connect(Dgrd_Group, &CodeGrid::clicked_grid, this, [this] { group_changed_ = true; });
    connect(Dgrd_Group, &CodeGrid::changed, this, [this] { group_changed_ = true; });
    connect(Dgrd_item, &CodeGrid::clicked_grid, this, [this] { item_changed_ = true; });
    connect(Dgrd_item, &CodeGrid::changed, this, [this] { item_changed_ = true; });
    Dgrd_Group->on_delete_key = [this] { delete_key(Dgrd_Group, &group_changed_); };
    Dgrd_item->on_delete_key = [this] { delete_key(Dgrd_item, &item_changed_); };

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] {
        Cmd_confirm->setEnabled(false);
        save(Dgrd_Group, QStringLiteral("KIV6_Group"), QStringLiteral(" 繳 費 群 組 代 號 不 能 空 白"),
             QStringLiteral("繳 費 群 組 不 能 空 白"), &group_changed_);
        Cmd_confirm->setEnabled(true);
    });
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] {
        save(Dgrd_item, QStringLiteral("KIV4_Item"), QStringLiteral(" 繳 費 項 目 代 號 不 能 空 白"),
             QStringLiteral("繳 費 項 目 名 稱 不 能 空 白"), &item_changed_);
    });
    connect(Cmd_del_group, &QPushButton::clicked, this, [this] { delete_button(Dgrd_Group, &group_changed_); });
    connect(Cmd_del_item, &QPushButton::clicked, this, [this] { delete_button(Dgrd_item, &item_changed_); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { exit(); });

    load(first);
    Timer1->start();
}

void KIV1300F1::load(const Tables& t) {
    Dgrd_Group->grid()->load(t.groups);
    Dgrd_item->grid()->load(t.items);
    // A list that cannot be read is not shown as an empty one without a word.
    if (const kiv::db::Outcome& read = t.groups_read.ok ? t.items_read : t.groups_read; !read)
        kiv::frame::show_ending(kiv::app::Ending::plain_failure(read), this);
    Dgrd_Group->grid()->mark_in_use(t.groups_used);
    Dgrd_item->grid()->mark_in_use(t.items_used);
    Dgrd_Group->set_current(0, 0);
    Dgrd_item->set_current(0, 0);
    group_changed_ = false;
    item_changed_ = false;
    SSTab1->setCurrentIndex(0);
    // Typing goes into the group grid at once, not into the tab bar.
    Dgrd_Group->setFocus(Qt::OtherFocusReason);
    Dgrd_Group->forget_ime_column();
    Dgrd_item->forget_ime_column();
}

bool KIV1300F1::save(CodeGrid* grid, const QString& table, const QString& no_code, const QString& no_name, bool* changed) {
    grid->commit_edit();
    kiv::ui::GridModel* m = grid->grid();
    for (int r = m->data_rows() - 1; r >= 0; --r) {
        const RowCheck check = check_row(m->text(r, 0), m->text(r, 1));
        if (check == RowCheck::Blank) {
            m->remove_row(r);
        } else if (check != RowCheck::Fine) {
            kiv::dialogs::inform(check == RowCheck::NoCode ? no_code : no_name, this);
            grid->focus_cell(r, 0);
            return false;
        }
    }
    kiv::db::Connection c;
    const kiv::db::Guarded w = m->save(table, [&](kiv::db::ListedEdits e) {
        e.name_column = m->column(1).name;
        return save_codes(c, table, e);
    });
    if (w.refused()) {
        // Put in use or changed by another window since the listing: nothing was written.
        kiv::frame::show_ending(kiv::app::Ending::changed_since_listed(w.changed), this);
        return false;
    }
    const kiv::db::Outcome& o = w.outcome;
    if (!o.ok) {
        kiv::dialogs::inform(save_failure_text(o), this);
        if (m->failed_row() >= 0) grid->focus_cell(m->failed_row(), m->failed_column());
        return false;
    }
    *changed = false;
    // The grid shows the table as stored: another program's change the save kept too.
    const bool groups = grid == Dgrd_Group;
    const Rows rows = groups ? read_groups(c) : read_items(c);
    const Rows used = rows ? (groups ? groups_in_use(c) : items_in_use(c)) : rows;
    const kiv::db::Outcome shown = grid->show_stored(rows, used);
    kiv::dialogs::inform(QStringLiteral("存 檔 成 功"), this);
    if (!shown) kiv::frame::show_ending(kiv::app::Ending::plain_failure(shown), this);
    return true;
}

void KIV1300F1::delete_button(CodeGrid* grid, bool* changed) {
    const int r = grid->current_row();
    if (r >= 0) {
        if (grid->grid()->in_use(r)) {
            kiv::dialogs::inform(kRefuseDelete, this);
        } else if (kiv::dialogs::ask_yes_no(kAskDelete, std::nullopt, this, 1)) {
            grid->grid()->remove_row(r);
            QApplication::processEvents();
            *changed = true;
        }
    }
    grid->setFocus(Qt::OtherFocusReason);
}

void KIV1300F1::delete_key(CodeGrid* grid, bool* changed) {
    const int r = grid->current_row();
    if (r < 0) return;
    kiv::ui::GridModel* m = grid->grid();
    if (m->in_use(r)) {
        kiv::dialogs::inform(kRefuseDelete, this);
        return;
    }
    if (!m->is_blank(r) && !kiv::dialogs::ask_yes_no(kAskDelete, std::nullopt, this, 1)) return;
    m->remove_row(r);
    *changed = true;
}

void KIV1300F1::exit() {
    if (group_changed_ && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) return;
    if (item_changed_ && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) return;
    kiv::frame::call_exe(this, QStringLiteral("Kiv0000P1"), {kiv::frame::Starter::EndOnError, false, {}});
}

void KIV1300F1::Timer1_Timer() {
    Dgrd_Group->follow_ime();
    Dgrd_item->follow_ime();
}

KIV1300F1::~KIV1300F1() = default;

}  // namespace kiv::p1300
