/*
 * Builds a two-tab window in the constructor and wires its grids, buttons and two timers to the
 * steps below. On the first tab, rows are edited in the grid and reach the database when
 * save_status runs. On the second, a timer polls the identity box, a new choice loads two lists
 * through read_adjustments, lists_ moves rows between them, and save_adjustments writes the result
 * back. shown_, read_failed_ and lists_ together tell what is loaded, and saving adjustments is
 * refused while nothing is. Two changed flags, one per tab, decide whether exit() asks before
 * leaving.
 */
#include "KIV1500F1.h"

#include "kiv1500_core.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/listed_grid.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/tab_keys.h"
#include "ui/two_lists.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p1500 {

using namespace kiv::ui;

namespace {

const QString kRefuseDelete = QStringLiteral("此 筆 記 錄 已 有 相 關 資 料,不 能 刪 除");

// A digits column gets both the typing restriction and the numeric flag; the input method is off
// in either case.
GridColumn column(const char* name, const QString& header, int width, bool editable, bool digits = false) {
    GridColumn c;
    c.name = QLatin1String(name);
    c.header = header;
    c.width = width;
    c.editable = editable;
    c.digits_only = digits;
    c.numeric = digits;
    c.ime = kiv::ui::Ime::Off;
    return c;
}

GridColumn hidden(const char* name, bool stored) {
    GridColumn c = column(name, QString(), 0, false);
    c.hidden = true;
    c.stored = stored;
    return c;
}

// Enter in the identity box with no identity chosen.
class IdentityEnter : public QObject {
public:
    // The box is the QObject parent, so the filter is deleted with it and box_ does not dangle
    // while events arrive.
    IdentityEnter(QComboBox* box, QWidget* window) : QObject(box), box_(box), window_(window) {}

protected:
    // Returns false on each path, so the box still handles the key itself; the filter adds a
    // message and blocks nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && kiv::ui::list_index(box_) < 0)
            kiv::dialogs::inform(QStringLiteral("身 分 必 須 選 取"), window_);
        return false;
    }

private:
    QComboBox* box_;
    QWidget* window_;
};

}  // namespace

// Order matters here: the grids and move buttons must exist before TwoLists receives their
// pointers, and the signals are connected before load_status runs. The timers start last, when
// everything their ticks touch has been built.
KIV1500F1::KIV1500F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV1500F1", ui::ProgramFrame{"fra_00",
                                                   QStringLiteral("程式代號 KIV1500"),
                                                   QStringLiteral("各項身分調整費用設定"),
                                                   {120, 60, 13800, 780},
                                                   {{240, 330, 1200, 330}, {1560, 330, 3600, 330}, false, "lbl_00", "lbl_01"}}}) {
    SSTab1 = control<QTabWidget>(this, "SSTab1", 120, 960, 13800, 8400);

    // Tab "身分設定"
    auto* tab0 = new QWidget;
    Dgrd_Status = control<CodeGrid>(tab0, "Dgrd_Status", 240, 240, 6000, 6600);
    Cmd_confirm = button(tab0, "Cmd_confirm", QStringLiteral("確認 S"), 240, 7200, 1300, 450);
    Cmd_del_status = button(tab0, "Cmd_del_status", QStringLiteral("刪除 D"), 2340, 7200, 1300, 450);
    Cmd_exit = button(tab0, "Cmd_exit", QStringLiteral("離開 E"), 4440, 7200, 1300, 450);
    SSTab1->addTab(tab0, QStringLiteral("身分設定"));
    Dgrd_Status->set_setup(kiv::ui::code_table({QStringLiteral("StsID"), QStringLiteral("身分代號"), 1500, 3},
                                               {QStringLiteral("StsName"), QStringLiteral("身分名稱"), 3600, 20}));

    // Tab "身分之調整費用設定"
    auto* tab1 = new QWidget;
    label(tab1, QStringLiteral("身分"), 240, 300, 600, 330, {}, "Label1");
    CBO_StsID = control<kiv::ui::RefillComboBox>(tab1, "CBO_StsID", 900, 240, 3000, 360);
    Frame1 = control<QGroupBox>(tab1, "Frame1", 240, 780, 3600, 6300, QStringLiteral("所有繳費項目"));
    Dgrd_item = control<CodeGrid>(Frame1, "Dgrd_item", 120, 300, 3360, 5880);
    Cmd_insert = button(tab1, "Cmd_insert", QStringLiteral(">"), 3960, 1800, 600, 450);
    Cmd_insert_all = button(tab1, "Cmd_insert_all", QStringLiteral(">>"), 3960, 2460, 600, 450);
    Cmd_delete = button(tab1, "Cmd_delete", QStringLiteral("<"), 3960, 3120, 600, 450);
    Cmd_delete_all = button(tab1, "Cmd_delete_all", QStringLiteral("<<"), 3960, 3780, 600, 450);
    Frame2 = control<QGroupBox>(tab1, "Frame2", 4680, 780, 8880, 6300, QStringLiteral("此項身分所調整之繳費項目"));
    Dgrd_Stsitem = control<CodeGrid>(Frame2, "Dgrd_Stsitem", 120, 300, 8640, 5400);
    label(Frame2, QStringLiteral("※多重身份增/減同一繳費項目時，採取對學生最優惠方式計算"), 120, 5820, 8640, 360, {.red = true},
          "Label2");
    Cmd_confirm2 = button(tab1, "Cmd_confirm2", QStringLiteral("確認 S"), 240, 7320, 1300, 450);
    Cmd_exit2 = button(tab1, "Cmd_exit2", QStringLiteral("離開 E"), 2340, 7320, 1300, 450);
    // Not shown: reached only by Alt+X on this tab (a button without size keeps its accelerator).
    Cmd_Clear = named(new QPushButton(QStringLiteral("清除 X"), tab1), "Cmd_Clear");
    Cmd_Clear->setGeometry(0, 0, 0, 0);
    Cmd_Clear->setFocusPolicy(Qt::NoFocus);
    SSTab1->addTab(tab1, QStringLiteral("身分之調整費用設定"));
    {
        kiv::ui::GridSetup left;
        left.columns = {column("ItemID", QStringLiteral("繳費項目代號"), 1300, false),
                        column("ItemName", QStringLiteral("繳費項目名稱"), 1600, false)};
        // Index 0 is the ItemID column appended just above.
        left.columns[0].numeric = true;
        left.whole_row = true;
        Dgrd_item->set_setup(left);

        kiv::ui::GridSetup right;
        right.columns = kiv::ui::listed_grid_columns(kAdjustedTable);
        // Holds the column index of the row's current adjustment. It follows the columns of
        // kAdjustedTable, so kKind must stay the index just past them; saved_values does not read
        // it.
        right.columns << hidden("kind", false);
        // Only the amounts and the rate are typed; the marks are clicked.
        for (GridColumn& c : right.columns) c.editable = false;
        // Must run after the loop that switches editing off for all columns, otherwise the amounts
        // and the rate would be locked too.
        for (int c : {kSubamt, kAddamt, kRate}) {
            right.columns[c].editable = true;
            right.columns[c].digits_only = true;
            right.columns[c].numeric = true;
        }
        for (int c : {kSubamt, kAddamt}) right.columns[c].amount = true;
        right.columns[kItemID].numeric = true;
        // The name comes from the join with KIV4_Item and is not among the values that
        // saved_values writes.
        right.columns[kItemName].stored = false;
        Dgrd_Stsitem->set_setup(right);
    }
    // The defaults below match what adjusted_rows gives for a row without amounts or marks: zeros,
    // empty marks and "V" in allsub. A row moved over by hand therefore looks the same as a stored
    // one.
    kiv::ui::TwoListsSetup two;
    two.owner_column = QStringLiteral("StsID");
    // A newly added row starts as waived entirely.
    two.assigned_defaults = {{QStringLiteral("allsub"), QStringLiteral("V")},
                             {QStringLiteral("subamt"), 0},
                             {QStringLiteral("addamt"), 0},
                             {QStringLiteral("reviserate"), 0},
                             {QStringLiteral("onethird"), QString()},
                             {QStringLiteral("twothirds"), QString()}};
    lists_ = new kiv::ui::TwoLists(Dgrd_item, Dgrd_Stsitem, Cmd_insert, Cmd_delete, Cmd_insert_all, Cmd_delete_all, two, this);
    // Moving an item either way counts as an unsaved change, even if no amount was typed.
    connect(lists_, &kiv::ui::TwoLists::moved, this, [this] { adjustments_changed_ = true; });

    kiv::ui::make_list_combo(CBO_StsID);
    kiv::ui::combo_listonly_keypress(CBO_StsID, kiv::ui::ListOnly::Stays);
    CBO_StsID->installEventFilter(new IdentityEnter(CBO_StsID, this));
    // The box takes its entries from the database through this filler, so categories saved on the
    // first tab appear without reopening the window.
    CBO_StsID->set_filler([this](QComboBox*) { insert_CBO_StsID(); });

    Timer1 = named(new QTimer(this), "Timer1");
    // No signal of the box is followed, so after a new choice the old identity's rows can stay
    // visible for up to about 1.5 seconds. Code that saves must therefore take the identity from
    // lists_, not from the box.
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, [this] { follow_choice(); });
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &KIV1500F1::Timer2_Timer);

    // Category grid
    connect(Dgrd_Status, &CodeGrid::clicked_grid, this, [this] { status_changed_ = true; });
    connect(Dgrd_Status, &CodeGrid::changed, this, [this] { status_changed_ = true; });
    Dgrd_Status->on_delete_key = [this] { delete_status(); };
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { save_status(); });
    // The button and the delete key share delete_status; the button also hands the focus back, so
    // that work can go on in the grid.
    connect(Cmd_del_status, &QPushButton::clicked, this, [this] {
        delete_status();
        Dgrd_Status->setFocus(Qt::OtherFocusReason);
    });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit(); });

    // Adjustment grid
    // The current cell never rests on the code, the name or the waived-entirely mark.
    kiv::ui::stand_from_column(Dgrd_Stsitem, kSubamt);
    connect(Dgrd_Stsitem, &CodeGrid::clicked_grid, this,
            [this] { cell_rule(Dgrd_Stsitem->current_row(), Dgrd_Stsitem->current_column()); });
    connect(Dgrd_Stsitem, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { double_click(i.row(), i.column()); });
    // A typed amount is a change of the list: it is remembered as the row's adjustment.
    connect(Dgrd_Stsitem->grid(), &kiv::ui::GridModel::edited, this, [this](int row, int col) {
        Dgrd_Stsitem->grid()->set_value(row, kKind, col);
        adjustments_changed_ = true;
    });
    Dgrd_Stsitem->on_enter = [this] { enter_in_adjustments(); };
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] { save_adjustments(); });
    connect(Cmd_Clear, &QPushButton::clicked, this, [this] { clear_adjustments(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { exit(); });

    load_status();
    Timer1->start();
    Timer2->start();
}

// ---------------------------------------------------------------- identity categories

void KIV1500F1::load_status() {
    // One connection serves both reads. If either fails, the grid stays empty and the failure is
    // shown.
    kiv::db::Connection c;
    kiv::ui::GridModel* m = Dgrd_Status->grid();
    const Rows rows = read_statuses(c);
    // Carries the failure of the first read on, so testing used covers both reads and the second
    // query is not run in vain.
    const Rows used = rows ? statuses_in_use(c) : Rows::failed(rows);
    // A row whose use could not be read is not shown: unmarked, it could be deleted.
    m->load(used ? rows.value() : QList<QVariantList>());
    // A list that cannot be read is not shown as an empty one without a word.
    if (!used) kiv::frame::show_ending(kiv::app::Ending::plain_failure(used.outcome()), this);
    // Comes after load because the marks belong to the rows just loaded; delete_status relies on
    // them.
    m->mark_in_use(used.shown_or({}));
    Dgrd_Status->set_current(0, 0);
    // Reset after the grid has been filled, so that change signals raised by the filling would not
    // count as edits.
    status_changed_ = false;
    SSTab1->setCurrentIndex(0);
    // Typing goes into the category grid at once, not into the tab bar.
    Dgrd_Status->setFocus(Qt::OtherFocusReason);
    Dgrd_Status->forget_ime_column();
}

// Validates the grid, writes the edits in one call and reloads what is stored. On a problem, a
// refusal or a failure it returns with status_changed_ untouched, so the edits remain marked as
// unsaved.
void KIV1500F1::save_status() {
    // Takes over text still in an open cell editor; otherwise the checks and the save would miss
    // the last entry.
    Dgrd_Status->commit_edit();
    kiv::ui::GridModel* m = Dgrd_Status->grid();
    // The header has no increment because removing a row moves the next one up. With rows A,
    // blank, C, row 1 is removed, C becomes row 1 and is checked in the next pass.
    for (int r = 0; r < m->data_rows();) {
        bool blank = false;
        const QString problem = check_status_row(m->text(r, 0), m->text(r, 1), &blank);
        if (blank) {
            m->remove_row(r);
            continue;
        }
        if (!problem.isEmpty()) {
            kiv::dialogs::inform(problem, this);
            Dgrd_Status->focus_cell(r, 0);
            return;
        }
        ++r;
    }
    Dgrd_Status->set_current(0, 0);
    kiv::db::Connection c;
    // The grid collects the edits and the callback adds the name column before writing, so the
    // grid model needs no knowledge of this table.
    const kiv::db::Guarded w = m->save(QStringLiteral("KIV3_Status"), [&](kiv::db::ListedEdits e) {
        e.name_column = QStringLiteral("StsName");
        return save_statuses(c, e);
    });
    if (w.refused()) {
        // Put in use or changed by another window since the listing: nothing was written.
        kiv::frame::show_ending(kiv::app::Ending::changed_since_listed(w.changed), this);
        return;
    }
    const kiv::db::Outcome& o = w.outcome;
    if (!o.ok) {
        kiv::dialogs::inform(status_save_failure_text(o), this);
        // A negative failed_row means that the failure belongs to no particular row, so the
        // current cell is left alone.
        if (m->failed_row() >= 0) Dgrd_Status->focus_cell(m->failed_row(), m->failed_column());
        return;
    }
    // Cleared before the reread: the data is stored by now, whether or not it can be read back.
    status_changed_ = false;
    // The grid shows the categories as stored: another program's change the save kept too.
    const Rows rows = read_statuses(c);
    const kiv::db::Outcome shown = Dgrd_Status->show_stored(rows, rows ? statuses_in_use(c) : rows);
    kiv::dialogs::inform(QStringLiteral("存 檔 成 功"), this);
    // Told after the success message, because a failed reread does not undo the save.
    if (!shown) kiv::frame::show_ending(kiv::app::Ending::plain_failure(shown), this);
}

// Takes the row out of the grid alone; the database row goes when save_status runs. The in-use
// mark dates from the last listing, and save_statuses passes the same in-use condition along with
// the write.
void KIV1500F1::delete_status() {
    const int r = Dgrd_Status->current_row();
    if (r < 0) return;
    if (Dgrd_Status->grid()->in_use(r)) {
        kiv::dialogs::inform(kRefuseDelete, this);
        return;
    }
    Dgrd_Status->grid()->remove_row(r);
    status_changed_ = true;
}

// ---------------------------------------------------------------- adjustments

bool KIV1500F1::loaded() const { return lists_->loaded(); }

void KIV1500F1::insert_CBO_StsID() {
    // Remembers the code and not the position, since a refill can shift positions. With nothing
    // chosen the index is negative, and value() returns an empty string for it.
    const QString chosen = status_codes_.value(kiv::ui::list_index(CBO_StsID));
    CBO_StsID->clear();
    // Entries and codes are parallel lists: both are emptied together and filled in the same loop,
    // so position n of the box means status_codes_[n].
    status_codes_.clear();
    kiv::db::Connection c;
    const Rows choices = status_choices(c);
    for (const QVariantList& r : choices.shown_or({})) {
        CBO_StsID->addItem(kiv::db::text(r.value(1)));
        status_codes_.append(kiv::db::text(r.value(0)));
    }
    if (!choices) kiv::frame::show_ending(kiv::app::Ending::plain_failure(choices.outcome()), this);
    // Opening the list keeps the identity chosen, so the rows shown are not dropped.
    const int keep = chosen.isEmpty() ? -1 : int(status_codes_.indexOf(chosen));
    CBO_StsID->setCurrentIndex(keep);
    if (keep < 0) CBO_StsID->lineEdit()->clear();
}

// Compares the box with shown_ and reloads on a difference. An unchanged choice is also reloaded
// when its lists were emptied: clear_adjustments leaves shown_ as it is, so picking the same
// identity again before the next tick still brings its rows back.
void KIV1500F1::follow_choice() {
    const QString chosen = status_codes_.value(kiv::ui::list_index(CBO_StsID));
    // A choice whose lists could not be read is told once, not on every tick.
    if (chosen == shown_ && (chosen.isEmpty() || lists_->loaded() || read_failed_)) return;
    // Emptied before the read, so a failure cannot leave the previous identity's rows under the
    // new choice.
    lists_->clear();
    shown_ = chosen;
    read_failed_ = false;
    if (chosen.isEmpty()) return;
    const qint64 code = chosen.toLongLong();
    kiv::db::Connection c;
    const kiv::db::Read<Adjustments> a = read_adjustments(c, code);
    if (!a) {
        // Nothing is loaded, so nothing can be saved over the rows that could not be read.
        read_failed_ = true;
        kiv::frame::show_ending(kiv::app::Ending::plain_failure(a.outcome()), this);
        return;
    }
    lists_->load(code, a->free, a->adjusted);
    kiv::ui::keep_standing(Dgrd_Stsitem);
}

// Applies the changes that one_kind works out for column c. The whole list is computed from the
// row before the first write, so a half-changed row is never its input. For the code or name
// column the list is empty and nothing happens.
void KIV1500F1::cell_rule(int row, int c) {
    kiv::ui::GridModel* m = Dgrd_Stsitem->grid();
    if (row < 0 || row >= m->data_rows()) return;
    for (const auto& [col, value] : one_kind(m->row_values(row), c)) m->set_value(row, col, value);
}

// Toggles one of the two fraction marks. Example: on a row with subamt 500, a double click in an
// empty onethird cell sets "V", and cell_rule then sets subamt to 0 and empties twothirds and
// allsub.
void KIV1500F1::double_click(int row, int c) {
    kiv::ui::GridModel* m = Dgrd_Stsitem->grid();
    if (row < 0 || row >= m->data_rows()) return;
    if (c == kOneThird || c == kTwoThirds) {
        const QString t = m->value(row, c).toString();
        // Empty text and a single space both count as unmarked; anything else is cleared.
        m->set_value(row, c, (!t.isEmpty() && t != QLatin1String(" ")) ? QString() : QStringLiteral("V"));
        adjustments_changed_ = true;
    }
    // Must follow the toggle, because one_kind reads the new mark to decide whether allsub
    // applies.
    cell_rule(row, c);
}

void KIV1500F1::normalise_rows() {
    // One adjustment per row, whatever was typed since the row's last click: the
    // column last set wins; a row never touched keeps the kind it was loaded with.
    kiv::ui::GridModel* m = Dgrd_Stsitem->grid();
    // Example: a row loaded with subamt 300 and reviserate 10, its kind still null, is settled as
    // kSubamt, and the rate becomes 0.
    for (int r = 0; r < m->data_rows(); ++r) cell_rule(r, kept_kind(m->row_values(r)));
}

void KIV1500F1::enter_in_adjustments() {
    const int r = Dgrd_Stsitem->current_row();
    // Enter on addamt goes on in the next row. On the last row, say r = 2 of 3, the test 3 < 3
    // fails and Enter acts as a plain Tab, as it does in the other columns.
    if (Dgrd_Stsitem->current_column() == kAddamt && r >= 0 && r + 1 < Dgrd_Stsitem->grid()->data_rows())
        Dgrd_Stsitem->set_current(r + 1, kAllsub);
    Dgrd_Stsitem->press_tab();
}

// Settles the open editor and the rows first, then replaces the stored adjustments of the loaded
// identity. After a refusal or failure the lists and the changed flag stay, so the entries are not
// lost.
void KIV1500F1::save_adjustments() {
    // Without this check, an empty list that was never read could replace the stored adjustments.
    if (!lists_->loaded()) {
        kiv::dialogs::inform(QStringLiteral("必 須 查 出 資 料"), this);
        return;
    }
    // Must precede normalise_rows, which has to see the amount still being typed.
    Dgrd_Stsitem->commit_edit();
    normalise_rows();
    // Another window saved this identity, or an item went, since the lists were read: named so.
    kiv::collection::OwnerNames names{shown_ + QLatin1Char(' ') + CBO_StsID->itemText(int(status_codes_.indexOf(shown_))), {}};
    // Row names are collected in the order of assigned(), so a row's position finds its name.
    for (int r = 0; r < lists_->assigned().size(); ++r)
        names.row_names << Dgrd_Stsitem->grid()->text(r, kItemID) + QLatin1Char(' ') + Dgrd_Stsitem->grid()->text(r, kItemName);
    kiv::db::Guarded w;
    {
        // The inner block closes the connection before a message box waits for the user.
        kiv::db::Connection c;
        // The qualified name is needed because the member function of the same name hides the free
        // one. The owner comes from lists_, as the box may already show another identity that the
        // timer has not followed yet.
        w = kiv::p1500::save_adjustments(c, lists_->owner().toLongLong(), lists_->listed(), lists_->assigned(), names);
    }
    if (w.refused()) {
        kiv::frame::show_ending(kiv::app::Ending::changed_since_listed(w.changed), this);
        return;
    }
    if (!w.outcome.ok) {
        kiv::frame::show_ending(kiv::app::Ending::told(w.outcome), this);
        return;
    }
    adjustments_changed_ = false;
    kiv::dialogs::inform(QStringLiteral("存 檔 成 功"), this);
    clear_adjustments();
}

// Discards the lists without asking. shown_ is left alone; the next tick of follow_choice sees the
// empty box and resets it.
void KIV1500F1::clear_adjustments() {
    CBO_StsID->setCurrentIndex(-1);
    CBO_StsID->lineEdit()->clear();
    lists_->clear();
    adjustments_changed_ = false;
}

// Asks separately for each tab with unsaved changes, and one "no" is enough to stay. Refusing the
// second question also opens the adjustments tab, where the unsaved rows are.
void KIV1500F1::exit() {
    if (status_changed_ &&
        !kiv::dialogs::ask_yes_no(QStringLiteral("繳 費 群 組 設 定 的 資 料 已 修 改,\n\n你 要 離 開 嗎?"), QString(), this))
        return;
    if (adjustments_changed_ &&
        !kiv::dialogs::ask_yes_no(QStringLiteral("資 料 已 修 改 未 儲 存,\n\n你 要 離 開 嗎?"), QString(), this)) {
        SSTab1->setCurrentIndex(1);
        return;
    }
    kiv::frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV1500F1::Timer2_Timer() { Dgrd_Status->follow_ime(); }

KIV1500F1::~KIV1500F1() = default;

}  // namespace kiv::p1500
