/*
 * Builds and runs a four-tab window: the fee items of a group, the amounts per grade, the amounts
 * of special classes, and the clearing of amounts. Tabs 0 and 1 have no query button in use; two
 * timers poll their group lists and load the chosen group, while tab 2 loads on Cmd_select. A load
 * keeps the rows as they were read, and the save passes them back with the edited ones so that
 * rows changed meanwhile are refused. The modified flags hold the user on tabs 0 to 2 until the
 * tab is saved or cleared. Database work goes through functions such as read_item_lists and
 * save_grade_amounts; the code here moves values between them and the widgets and tells the user
 * how it ended.
 */
#include "KIV1600F1.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "kiv1600_core.h"
#include "text/grades.h"
#include "ui/amount_grid.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/frozen_column.h"
#include "ui/ime.h"
#include "ui/refill_combo.h"
#include "ui/tab_keys.h"
#include "ui/two_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <tuple>

using kiv::dialogs::inform;
using kiv::ui::control;
using kiv::ui::label;

namespace kiv::p1600 {

namespace {

const QString kNotSaved = QStringLiteral("資 料 未 存 檔, 不 可 換 頁");
const QString kLeaveQuestion = QStringLiteral("資 料 已 修 改,你 要 離 開?");
const QString kClearQuestion = QStringLiteral("資 料 已 修 改, 你 要 清 除 嗎?");
const QString kTooManyItems = QStringLiteral("繳費項目不能超過15項");
const QString kNegativeNote = QStringLiteral("(繳費項目設定為負數者,不受身份別影響)");
const QString kConfirm = QStringLiteral("確認 S");
const QString kExit = QStringLiteral("離開 E");
const QString kClearX = QStringLiteral("清除 X");
const QString kGroupLabel = QStringLiteral("繳費群組");
const QString kGradeLabel = QStringLiteral("年級別");
// What the old runtime said when a list position found no id in the group array.
const QString kNoSuchEntry = QStringLiteral("陣列索引超出範圍");

// Twips of the window: one frame around the tabs, every tab's buttons on one row.
constexpr int kComboHeight = 360;
// The frames of tabs 0 to 2 end at 6600 twips (840 + 5760, or 240 + 6360), so the button row
// stands 240 below them. Moving a frame's bottom edge means checking this value too.
constexpr int kButtonTop = 6840;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 495;
constexpr int kLeftButton = 360;
constexpr int kMiddleButton = 5040;
// 9780 + 1500 = 11280, the right edge of the frames on tabs 0 to 2 (for instance 360 + 10920), so
// the exit button lines up with them.
constexpr int kRightButton = 9780;

// Empties a list combo's shown text without touching its entries.
void empty_text(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    // A combo has a line edit only while it is editable, hence the test before its typed text is
    // cleared.
    if (combo->lineEdit()) combo->lineEdit()->clear();
}

// A drop-down list of a tab, named and placed.
template <typename Combo = QComboBox>
Combo* list_combo(QWidget* page, const char* name, int left, int top, int width) {
    auto* c = control<Combo>(page, name, left, top, width, kComboHeight);
    kiv::ui::make_list_combo(c);
    return c;
}

}  // namespace

KIV1600F1::KIV1600F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV1600F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV1600"),
                                                           QStringLiteral("繳費金額設定"),
                                                           {240, 120, 12120, 9000},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    // The widgets must exist before Form_Load, which empties, fills and reads them.
    build_frame();
    Form_Load();
}

KIV1600F1::~KIV1600F1() = default;

// ---------------------------------------------------------------------------
// Window frame

void KIV1600F1::build_frame() {
    fra_00 = frame_box();

    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 240, 780, 11640, 8040);
    const QString captions[4] = {QStringLiteral("設定繳費項目"), QStringLiteral("設定各年級繳費金額"),
                                 QStringLiteral("設定特殊班級繳費金額"), QStringLiteral("清除金額設定值")};
    for (int i = 0; i < 4; ++i) {
        // The page is given its name and added first, then filled by its builder, so the tab order
        // is the loop index that shown_tab_ and show_tab use.
        auto* page = new QWidget(SSTab1);
        page->setObjectName(QStringLiteral("SSTab1_page%1").arg(i));
        SSTab1->addTab(page, captions[i]);
        switch (i) {
            case 0: build_tab0(page); break;
            case 1: build_tab1(page); break;
            case 2: build_tab2(page); break;
            default: build_tab3(page); break;
        }
    }
    // Connected after the pages are added, because adding the first page already emits
    // currentChanged. The signal comes after the change and carries the new index, so shown_tab_
    // is passed instead: it still holds the tab being left.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shown_tab_); });

    Timer1 = kiv::ui::named(new QTimer(this), "Timer1");
    Timer2 = kiv::ui::named(new QTimer(this), "Timer2");
    // Both timers tick every 1.5 seconds, so a chosen group appears with up to that delay. They
    // are started at the end of Form_Load, when the lists have been filled.
    for (QTimer* t : {Timer1, Timer2}) t->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, &KIV1600F1::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &KIV1600F1::Timer2_Timer);
}

// Creates the buttons of one tab on the common row and stores each pointer in the window member
// its entry names, so a builder can list its buttons as a table.
void KIV1600F1::bottom_buttons(QWidget* page, std::initializer_list<BottomButton> buttons) {
    for (const BottomButton& b : buttons) {
        QPushButton* button = kiv::ui::button(page, b.name, b.caption, b.left, kButtonTop, kButtonWidth, kButtonHeight);
        button->setVisible(b.visible);
        this->*b.member = button;
        // An entry with a null handler, as for Cmd_search, gets a button that does nothing when
        // clicked.
        if (b.click) connect(button, &QPushButton::clicked, this, b.click);
    }
}

// An amount grid filling its frame above the red note, growing with the window; Enter is the window's own.
kiv::ui::AmountGrid* KIV1600F1::amount_grid(QGroupBox* frame, const char* name, kiv::ui::MinusSign minus,
                                            void (KIV1600F1::*on_enter)()) {
    // The frame reports pixels while control takes twips, so the size is converted back. The 840
    // taken off the height is 360 above the grid and 480 below for the note: a frame of 5760 gives
    // a grid of 4920 that ends at 5280, and the note of tab 1 stands at 5340.
    const int width = frame->width() * kiv::ui::kTwipsPerPixel;
    const int height = frame->height() * kiv::ui::kTwipsPerPixel;
    auto* grid = control<kiv::ui::AmountGrid>(frame, name, 120, 360, width - 240, height - 840, minus);
    grid->on_enter = [this, on_enter] { (this->*on_enter)(); };
    kiv::ui::grow_with_window(grid);
    return grid;
}

// A click marks the tab changed and cuts the clicked amount to six bytes.
void KIV1600F1::amount_cell_clicked(kiv::ui::AmountGrid* grid, bool& modified, int row, int column) {
    // The click itself counts as a change, even if no digit is typed afterwards, and from then on
    // the tab cannot be left without a save or a clear.
    modified = true;
    grid->open_cut(row, column, 6);
}

void KIV1600F1::Form_Load() {
    Clear_Text();
    // A list that could not be read is told once; the lists after it are not tried.
    if (insert_CBO() && insert_CBO_GrpID2()) insert_CBO_GrpID4();
    modified_tab2 = false;
    modified_tab1 = false;
    show_tab(0);
    Timer1->start();
    Timer2->start();
}

// Changes the tab from code, past the check for unsaved changes. setCurrentIndex emits
// currentChanged before it returns, and the guard makes SSTab1_Click ignore that signal;
// shown_tab_ is therefore set here.
void KIV1600F1::show_tab(int tab) {
    guarding_tabs_ = true;
    SSTab1->setCurrentIndex(tab);
    guarding_tabs_ = false;
    shown_tab_ = tab;
}

// Decides whether the tab `previous` may be left. With tab 1 changed and tab 2 clicked,
// show_tab(1) goes back first, then the message appears over tab 1, and shown_tab_ is still 1. Tab
// 3 holds no pending edits and is free to leave.
void KIV1600F1::SSTab1_Click(int previous) {
    if (guarding_tabs_) return;
    const bool blocked = (previous == 0 && modified_tab0) || (previous == 1 && modified_tab1) || (previous == 2 && modified_tab2);
    if (blocked) {
        show_tab(previous);
        inform(kNotSaved, this);
        return;
    }
    // Reached when the change is allowed; the next call gets this value as the tab being left.
    shown_tab_ = SSTab1->currentIndex();
}

// Shared by the exit buttons of the four tabs. Answering no to a question brings the tab with the
// unsaved amounts to the front and keeps the window open.
void KIV1600F1::Cmd_exit_Click() {
    if (modified_tab1 && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) {
        show_tab(1);
        return;
    }
    if (modified_tab2 && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) {
        show_tab(2);
        return;
    }
    kiv::frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV1600F1::Cmd_clear_Click() {
    // The questions come before anything is emptied, so one refusal leaves both tabs untouched.
    // Tabs 1 and 2 share this handler because Clear_Text empties them together.
    for (bool modified : {modified_tab1, modified_tab2})
        if (modified && !kiv::dialogs::ask_yes_no(kClearQuestion, QString(), this)) return;
    Clear_Text();
}

// Returns tabs 1, 2 and 3 to their state before a choice. Tab 0 is left alone and has
// Cmd_clear4_Click for this. It asks nothing, so callers settle unsaved changes first.
void KIV1600F1::Clear_Text() {
    empty_text(CBO_GrpID);
    // Forgetting the text lets Timer1_Timer load the same group again if it is picked before the
    // next tick; otherwise the text would count as unchanged.
    last_grp_text.clear();
    unbind_grade_grid();

    // The class lists lose their entries, not just their text, because they belong to the grade
    // that is being cleared. They are filled again when CBO_ClsID is opened.
    CBO_ClsID->clear();
    CBO_ClsID_End->clear();
    for (QComboBox* c : tab2_selection()) empty_text(c);
    unbind_class_grid();

    // Timer1_Timer loads nothing while this list is disabled, so it is enabled again for the next
    // choice.
    CBO_GrpID->setEnabled(true);
    modified_tab2 = false;
    modified_tab1 = false;
    for (QComboBox* c : tab2_selection()) c->setEnabled(true);

    empty_text(CBO_Grade2);
    empty_text(CBO_GrpID3);
}

// ---------------------------------------------------------------------------
// List fillers

bool KIV1600F1::insert_CBO() {
    kiv::ui::fill_grade_list(CBO_Grade);
    kiv::ui::fill_grade_list(CBO_Grade2);
    // CBO_GrpID and CBO_GrpID3 are filled together and share group_id_array. chosen_id must be
    // given the array its list was filled with, so tab 3 uses this one as well. The result is
    // false when the read failed, which stops Form_Load from trying the next list.
    return frame::list_filled(kiv::ui::fill_group_list(group_id_array, {CBO_GrpID, CBO_GrpID3}, kiv::ui::kAllGroupsSql), this);
}

bool KIV1600F1::insert_CBO_GrpID2() {
    return frame::list_filled(kiv::ui::fill_group_list(group_id_array2, {CBO_GrpID2}, kiv::ui::kAllGroupsSql), this);
}

bool KIV1600F1::insert_CBO_GrpID4() {
    return frame::list_filled(kiv::ui::fill_group_list(group_id_array4, {CBO_GrpID4}, kiv::ui::kAllGroupsSql), this);
}

void KIV1600F1::insert_CBO_ClsID3() {
    // The first and the last class of a range come from the same grade, so both lists are filled
    // in one go. CBO_ClsID_End has no filler of its own and gets its entries when CBO_ClsID is
    // opened.
    const int grade = kiv::text::grade_num(CBO_Grade->currentText());
    frame::list_filled(kiv::ui::fill_class_list({CBO_ClsID, CBO_ClsID_End}, grade, kiv::ui::ClassSource::Defined), this);
}

// ---------------------------------------------------------------------------
// Tab 0: fee items of a group

void KIV1600F1::build_tab0(QWidget* page) {
    label(page, kGroupLabel, 360, 300, 1000, 300, {}, "Label11");
    CBO_GrpID4 = list_combo(page, "CBO_GrpID4", 1440, 240, 3600);
    kiv::ui::field_ime(CBO_GrpID4, kiv::ui::Ime::Off);

    const kiv::ui::GridColumn code{QStringLiteral("ItemID"), QStringLiteral("繳費項目代號"), 1500, false};
    kiv::ui::GridColumn name{QStringLiteral("ItemName"), QStringLiteral("繳費項目名稱"), 2500, false};
    name.stored = false;
    // The group column is hidden but still takes position 0 in the right-hand grid, so the item
    // code is column 1 and the name column 2 there. Kiv1500exe_update relies on these positions.
    kiv::ui::GridColumn owner{QStringLiteral("GrpID"), QString(), 0, false};
    owner.hidden = true;
    Frame3 = control<QGroupBox>(page, "Frame3", 360, 840, 4800, 5760, QStringLiteral("所有繳費項目"));
    Dgrd_item = control<kiv::ui::CodeGrid>(Frame3, "Dgrd_item", 120, 360, 4560, 5280);
    Dgrd_item->set_setup({.columns = {code, name}, .whole_row = true});
    Frame2_3 = control<QGroupBox>(page, "Frame2_3", 6480, 840, 4800, 5760, QStringLiteral("此繳費群組之繳費項目"));
    Dgrd_Stsitem = control<kiv::ui::CodeGrid>(Frame2_3, "Dgrd_Stsitem", 120, 360, 4560, 5280);
    Dgrd_Stsitem->set_setup({.columns = {owner, code, name}, .whole_row = true});

    // The moves stand between the lists, one under the other.
    const struct {
        QPushButton* KIV1600F1::*member;
        const char* name;
        const char* caption;
    } moves[] = {{&KIV1600F1::Cmd_insert, "Cmd_insert", ">"},
                 {&KIV1600F1::Cmd_delete, "Cmd_delete", "<"},
                 {&KIV1600F1::Cmd_insert_all, "Cmd_insert_all", ">>"},
                 {&KIV1600F1::Cmd_delete_all, "Cmd_delete_all", "<<"}};
    // The four buttons stand at 2160, 2880, 3600 and 4320, in the gap between the left frame,
    // which ends at 5160, and the right one, which starts at 6480.
    int top = 2160;
    for (const auto& m : moves) {
        this->*m.member = kiv::ui::button(page, m.name, QLatin1String(m.caption), 5400, top, 840, kButtonHeight);
        top += 720;
    }
    // Takes over the moves between the two grids and the limit of kMaxGroupItems, so the grids and
    // the four buttons must have been created above.
    item_lists_ = new kiv::ui::TwoLists(Dgrd_item, Dgrd_Stsitem, Cmd_insert, Cmd_delete, Cmd_insert_all, Cmd_delete_all,
                                        {QStringLiteral("GrpID"), {}, kMaxGroupItems, kTooManyItems}, this);
    // Moved items stay in the window until Cmd_conform1_Click saves them; until then this flag
    // holds the user on the tab.
    connect(item_lists_, &kiv::ui::TwoLists::moved, this, [this] { modified_tab0 = true; });

    bottom_buttons(page, {{&KIV1600F1::Cmd_conform1, "Cmd_conform1", kConfirm, kLeftButton, &KIV1600F1::Cmd_conform1_Click},
                          {&KIV1600F1::Cmd_exit4, "Cmd_exit4", kExit, kRightButton, &KIV1600F1::Cmd_exit_Click},
                          {&KIV1600F1::Cmd_clear4, "Cmd_clear4", kClearX, kMiddleButton, &KIV1600F1::Cmd_clear4_Click, false}});
}

// Reads the items of a group into the two lists. A failed read is told and leaves the lists as
// they were; Timer2_Timer has already emptied them by then.
void KIV1600F1::load_item_lists(const QString& group_id) {
    const qint64 group = group_id.toLongLong();
    kiv::db::Connection con;
    const kiv::db::Read<ItemLists> lists = read_item_lists(con, group);
    if (!lists) return frame::show_ending(app::Ending::told(lists.outcome()), this);
    item_lists_->load(group, lists->left, lists->right);
}

// Loads the lists of tab 0 when the shown group text differs from the text handled last, so an
// unchanged choice costs no database read.
void KIV1600F1::Timer2_Timer() {
    const QString text = CBO_GrpID4->currentText();
    if (text == shown_group_text_) return;
    item_lists_->clear();  // pending moves of the group shown before are dropped
    if (text.isEmpty()) {
        // The mark differs from an empty text, so while no group is chosen each tick empties the
        // lists again, and a group picked later counts as a change.
        shown_group_text_ = QStringLiteral("-1");
        return;
    }
    // Remembered before the load, so a failed read is told once and not again at every tick.
    shown_group_text_ = text;
    // A typed text that names no group loads nothing.
    const QString id = kiv::ui::chosen_id(CBO_GrpID4, group_id_array4);
    if (!id.isEmpty()) load_item_lists(id);
}

// Saves the right-hand list as the items of the group it was loaded for, taken from owner() and
// not from the combo, and passes along the rows as listed at the load. Returns false after telling
// the user why nothing was saved.
bool KIV1600F1::Kiv1500exe_update() {
    QList<QVariant> items;
    for (const QVariantList& r : item_lists_->assigned()) items << r.value(1);
    // Another window saved this group, or an item went, since the lists were read: named so.
    kiv::collection::OwnerNames names{CBO_GrpID4->currentText(), {}};
    for (int r = 0; r < items.size(); ++r)
        names.row_names << Dgrd_Stsitem->grid()->text(r, 1) + QLatin1Char(' ') + Dgrd_Stsitem->grid()->text(r, 2);
    kiv::db::Guarded w;
    {
        // The inner block ends the connection's life before a message box below waits for the
        // user.
        kiv::db::Connection con;
        w = save_group_items(con, item_lists_->owner().toLongLong(), item_lists_->listed(), items, names);
    }
    // A refusal is told with the rows that changed since they were listed; other failures are told
    // from the outcome below.
    if (w.refused()) {
        frame::show_ending(app::Ending::changed_since_listed(w.changed), this);
        return false;
    }
    if (!w.outcome.ok) {
        frame::show_ending(app::Ending::told(w.outcome), this);
        return false;
    }
    return true;
}

void KIV1600F1::Cmd_conform1_Click() {
    if (!item_lists_->loaded()) {
        inform(QStringLiteral("必 須 查 出 資 料"), this);
        return;
    }
    // After a failed save the lists and modified_tab0 stay as they are, so the user can try again.
    if (!Kiv1500exe_update()) return;
    // Reads the group back after the save, so the lists behind the success message come from the
    // database. Cmd_clear4_Click then empties them for the next group.
    load_item_lists(item_lists_->owner().toString());
    inform(QStringLiteral("存 檔 成 功"), this);
    Cmd_clear4_Click();
}

void KIV1600F1::Cmd_clear4_Click() {
    empty_text(CBO_GrpID4);
    item_lists_->clear();
    // Resetting the flag lets the user leave tab 0 again.
    modified_tab0 = false;
}

// ---------------------------------------------------------------------------
// Tab 1: amounts per grade

void KIV1600F1::build_tab1(QWidget* page) {
    label(page, kGroupLabel, 360, 300, 1000);
    // A RefillComboBox because opening this list has to run the filler set below.
    CBO_GrpID = list_combo<kiv::ui::RefillComboBox>(page, "CBO_GrpID", 1440, 240, 3600);
    kiv::ui::combo_listonly_keypress(CBO_GrpID, kiv::ui::ListOnly::Stays);

    Frame1 = control<QGroupBox>(page, "Frame1", 360, 840, 10920, 5760,
                                QStringLiteral("輸入各年級繳費群組之繳費項目金額(最多不可超過15項)"));
    // A minus sign only in front of a number already typed.
    Dgrd_item_group = amount_grid(Frame1, "Dgrd_item_group", kiv::ui::MinusSign::AfterNumber, &KIV1600F1::grade_grid_enter);
    // The grade stays in view while the items scroll sideways.
    kiv::ui::freeze_first_column(Dgrd_item_group);
    label(Frame1, kNegativeNote, 120, 5340, 6000, 300, {.red = true}, "lbl_note1");

    // Cmd_search stays without an action: the grid is loaded by the group choice alone.
    bottom_buttons(page,
                   {{&KIV1600F1::Cmd_confirm, "Cmd_confirm", kConfirm, kLeftButton, &KIV1600F1::Cmd_confirm_Click},
                    {&KIV1600F1::Cmd_exit, "Cmd_exit", kExit, kRightButton, &KIV1600F1::Cmd_exit_Click},
                    {&KIV1600F1::Cmd_search, "Cmd_search", QStringLiteral("查詢 Q"), 3480, nullptr, false},
                    {&KIV1600F1::Cmd_clear, "Cmd_clear", QStringLiteral("清除"), 6600, &KIV1600F1::Cmd_clear_Click, false}});

    // Text typed into the list, and opening it, start the choice afresh.
    connect(CBO_GrpID->lineEdit(), &QLineEdit::textEdited, this, [this] {
        last_grp_text.clear();
        empty_text(CBO_GrpID);
    });
    // The filler leaves the entries as they are. It forgets the last group and drops the grid, so
    // picking the same group again loads its amounts afresh.
    CBO_GrpID->set_filler([this](QComboBox*) {
        last_grp_text.clear();
        empty_text(CBO_GrpID);
        unbind_grade_grid();
    });
    connect(Dgrd_item_group, &kiv::ui::AmountGrid::clicked_cell, this,
            [this](int row, int column) { amount_cell_clicked(Dgrd_item_group, modified_tab1, row, column); });
}

// Drops the grid together with the state that describes it. With grid_bound_ false,
// Cmd_confirm_Click refuses to save, so amounts cannot be written under a listing that is gone.
// Text in an open editor is discarded, not committed.
void KIV1600F1::unbind_grade_grid() {
    Dgrd_item_group->drop_editor();
    // Headers and columns go as well as the rows, since the columns are the items of one group;
    // bind_grade_grid sets them anew.
    Dgrd_item_group->clear();
    Dgrd_item_group->setRowCount(0);
    Dgrd_item_group->setColumnCount(0);
    grid_group_id_.clear();
    grid_bound_ = false;
    grade_listing_ = {};
}

void KIV1600F1::Timer1_Timer() {
    const QString text = CBO_GrpID->currentText();
    // Recording the empty text here makes the next chosen group count as new, even if it is the
    // one loaded before.
    if (text.isEmpty() || !CBO_GrpID->isEnabled()) {
        last_grp_text = text;
        return;
    }
    if (text == last_grp_text) return;
    // Set before the read, so a group that fails to load is not tried again with a new message
    // every 1.5 seconds.
    last_grp_text = text;
    // Dropped before the new read, so a failure cannot leave the old group's amounts under the new
    // group's name.
    unbind_grade_grid();

    const QString group_id = kiv::ui::chosen_id(CBO_GrpID, group_id_array);
    if (group_id.isEmpty()) return;

    kiv::db::Connection con;
    const kiv::db::Read<GradeGrid> read = load_grade_grid(con, group_id.toLongLong());
    // Emptied ahead of the test of the read, because item_list sets how many columns are read back
    // from the grid.
    item_list.clear();
    if (!read) return frame::show_ending(app::Ending::told(read.outcome()), this);
    const GradeGrid& loaded = *read;
    grade_listing_ = loaded;
    // The name is added after the copy, which would overwrite it. It travels with the listing to
    // save_grade_amounts.
    grade_listing_.group_name = text;
    item_list = loaded.items;
    // A group without items counts as loaded, with a grid of no rows and no columns.
    if (item_list.empty()) {
        grid_group_id_ = group_id;
        grid_bound_ = true;
        return;
    }
    bind_grade_grid(loaded.rows);
    grid_group_id_ = group_id;
    grid_bound_ = true;
    modified_tab1 = false;
}

// Column 0 is the grade and columns 1 to n are the items in the order of item_list. With three
// items there are four columns, and column 3 belongs to item_list[2]. The values of each row must
// come in this same order.
void KIV1600F1::bind_grade_grid(const QList<QVariantList>& rows) {
    const int n = int(item_list.size());
    QStringList headers = {QStringLiteral("年級")};
    for (const auto& item : item_list) headers << item.second;
    Dgrd_item_group->setColumnCount(n + 1);
    Dgrd_item_group->setHorizontalHeaderLabels(headers);
    Dgrd_item_group->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QVariantList& row = rows.at(r);
        Dgrd_item_group->set_cell(r, 0, kiv::db::text(row.value(0)), Qt::AlignHCenter, false);
        for (int j = 1; j <= n; ++j) {
            // A column whose item has no name is shown but cannot be edited.
            const bool editable = !item_list[size_t(j - 1)].second.isEmpty();
            Dgrd_item_group->set_cell(r, j, QString::number(kiv::db::number(row.value(j))), Qt::AlignRight, editable);
        }
    }
}

// Reads the amounts back as text, without the grade column. Row r matches row r of the grid and
// entry j - 1 matches item_list, which is how the save finds the item and grade of an amount.
QList<QStringList> KIV1600F1::grade_amounts() const {
    QList<QStringList> amounts;
    for (int r = 0; r < Dgrd_item_group->rowCount(); ++r) {
        QStringList row;
        for (int j = 1; j <= int(item_list.size()); ++j) row << Dgrd_item_group->text(r, j);
        amounts << row;
    }
    return amounts;
}

void KIV1600F1::Cmd_confirm_Click() {
    // An amount still open in the editor has to reach its cell before the cells are read below.
    Dgrd_item_group->commit();
    // The save writes the group whose amounts the grid shows; a group picked since
    // and not yet loaded has nothing to save.
    if (CBO_GrpID->currentText().isEmpty() || !grid_bound_) {
        inform(QStringLiteral("必 須 查 尋 後 才 能 確 認"), this);
        return;
    }
    const QList<QStringList> amounts = grade_amounts();
    // The rows are checked before a connection is opened; an empty text means nothing was refused.
    if (const QString refused = check_grade_rows(amounts); !refused.isEmpty()) return inform(refused, this);
    QStringList grades;
    // The grade texts run parallel to the rows of `amounts`, so both must be taken from the grid
    // as it stands now.
    for (int r = 0; r < Dgrd_item_group->rowCount(); ++r) grades << Dgrd_item_group->text(r, 0);
    kiv::db::Connection con;
    const kiv::db::Guarded saved = save_grade_amounts(con, grade_listing_, amounts, grades);
    // Both failure paths return before the flag is reset and the grid cleared, so the typed
    // amounts stay in view.
    if (saved.refused()) return frame::show_ending(app::Ending::changed_since_listed(saved.changed), this);
    if (saved.failed()) return frame::show_ending(app::Ending::told(saved.outcome), this);
    modified_tab1 = false;
    inform(QStringLiteral("修 改 成 功"), this);
    Clear_Text();
}

// Moves the current cell on Enter. From the last item column in the upper part of the view it
// skips the grade and goes to the first amount of the next row; elsewhere it steps as Tab does.
void KIV1600F1::grade_grid_enter() {
    const QModelIndex cur = Dgrd_item_group->currentIndex();
    if (!cur.isValid()) return;
    const int last = int(item_list.size());
    // rowAt gives the topmost visible row, or -1 when there is none, which counts as 0 in the next
    // test.
    const int top = Dgrd_item_group->rowAt(0);
    // With row 0 on top, row 4 gives 4 - 0 + 1 = 5, so Enter goes to row 5, column 1. Row 5 gives
    // 6 and falls through to the Tab-like step, which goes to row 6, column 0.
    if (cur.column() == last && cur.row() - std::max(top, 0) + 1 < 6 && cur.row() + 1 < Dgrd_item_group->rowCount()) {
        Dgrd_item_group->setCurrentCell(cur.row() + 1, 1);
        return;
    }
    // As Tab: the next cell, then the first cell of the next row.
    if (cur.column() + 1 < Dgrd_item_group->columnCount())
        Dgrd_item_group->setCurrentCell(cur.row(), cur.column() + 1);
    else if (cur.row() + 1 < Dgrd_item_group->rowCount())
        Dgrd_item_group->setCurrentCell(cur.row() + 1, 0);
    else
        Dgrd_item_group->leave();
}

// ---------------------------------------------------------------------------
// Tab 2: amounts of special classes

std::array<QComboBox*, 4> KIV1600F1::tab2_selection() const { return {CBO_Grade, CBO_ClsID, CBO_ClsID_End, CBO_GrpID2}; }

void KIV1600F1::build_tab2(QWidget* page) {
    label(page, kGradeLabel, 360, 900, 900);
    CBO_Grade = list_combo<kiv::ui::RefillComboBox>(page, "CBO_Grade", 1320, 840, 2400);
    label(page, QStringLiteral("班別"), 360, 1560, 900);
    CBO_ClsID = list_combo<kiv::ui::RefillComboBox>(page, "CBO_ClsID", 1320, 1500, 960);
    label(page, QStringLiteral("至"), 2400, 1560, 300);
    CBO_ClsID_End = list_combo(page, "CBO_ClsID_End", 2760, 1500, 960);
    label(page, kGroupLabel, 360, 2220, 900);
    CBO_GrpID2 = list_combo<kiv::ui::RefillComboBox>(page, "CBO_GrpID2", 1320, 2160, 2400);
    // tab2_selection reads the four members, so it can be used from here on, after the last of
    // them has been created.
    for (QComboBox* c : tab2_selection()) kiv::ui::field_ime(c, kiv::ui::Ime::Off);
    for (QComboBox* c : {CBO_Grade, CBO_ClsID, CBO_GrpID2}) kiv::ui::combo_listonly_keypress(c, kiv::ui::ListOnly::Stays);
    Cmd_select = kiv::ui::button(page, "Cmd_select", QStringLiteral("查詢 &Q"), 1320, 2880, 1200, kButtonHeight);

    Frame4 = control<QGroupBox>(page, "Frame4", 4200, 240, 7080, 6360, QStringLiteral("繳費項目之金額(最多不可超過15項)"));
    // A minus sign in front of digits, also into an empty amount.
    DGRD_ClsGrpItm2 = amount_grid(Frame4, "DGRD_ClsGrpItm2", kiv::ui::MinusSign::BeforeDigits, &KIV1600F1::class_grid_enter);
    // The three columns are fixed, unlike the grid of tab 1, so they and their headers are set
    // once here.
    DGRD_ClsGrpItm2->setColumnCount(3);
    DGRD_ClsGrpItm2->setHorizontalHeaderLabels(
        {QStringLiteral("繳費項目代號"), QStringLiteral("繳費項目名稱"), QStringLiteral("金   額")});
    DGRD_ClsGrpItm2->horizontalHeader()->setStretchLastSection(true);
    label(Frame4, kNegativeNote, 120, 5940, 6000, 300, {.red = true}, "lbl_note2");

    bottom_buttons(page, {{&KIV1600F1::Cmd_conform2, "Cmd_conform2", kConfirm, kLeftButton, &KIV1600F1::Cmd_conform2_Click},
                          {&KIV1600F1::Cmd_clear2, "Cmd_clear2", kClearX, kMiddleButton, &KIV1600F1::Cmd_clear_Click},
                          {&KIV1600F1::Cmd_exit2, "Cmd_exit2", kExit, kRightButton, &KIV1600F1::Cmd_exit_Click}});
    connect(Cmd_select, &QPushButton::clicked, this, &KIV1600F1::Cmd_select_Click);

    // Any change of the selection empties the grid until the next query.
    for (QComboBox* c : tab2_selection()) connect(c, &QComboBox::currentTextChanged, this, [this] { unbind_class_grid(); });
    CBO_Grade->set_filler([this](QComboBox*) { unbind_class_grid(); });
    CBO_GrpID2->set_filler([this](QComboBox*) { unbind_class_grid(); });
    // Opening the first class list reads the classes again for the grade chosen at that moment,
    // which may have changed since the last time.
    CBO_ClsID->set_filler([this](QComboBox*) {
        unbind_class_grid();
        insert_CBO_ClsID3();
    });

    // Only the amount column is edited.
    kiv::ui::stand_from_column(DGRD_ClsGrpItm2, 2);
    connect(DGRD_ClsGrpItm2, &kiv::ui::AmountGrid::clicked_cell, this,
            [this](int row, int) { amount_cell_clicked(DGRD_ClsGrpItm2, modified_tab2, row, 2); });
}

// Takes the rows and their listing away together, so amounts from an earlier selection are not
// kept beside a new one.
void KIV1600F1::unbind_class_grid() {
    if (!DGRD_ClsGrpItm2) return;
    DGRD_ClsGrpItm2->drop_editor();
    // clearContents leaves the headers standing, which build_tab2 sets only once.
    DGRD_ClsGrpItm2->clearContents();
    DGRD_ClsGrpItm2->setRowCount(0);
    class_listing_ = {};
}

void KIV1600F1::Cmd_select_Click() {
    // Reset first, so that after an early return below Cmd_conform2_Click still asks for a query.
    query_done = false;
    // The last class may stay empty; its text is passed on to query_classes as it is.
    if (CBO_Grade->currentText().isEmpty() || CBO_GrpID2->currentText().isEmpty() || CBO_ClsID->currentText().isEmpty()) return;
    unbind_class_grid();
    const int grade = kiv::text::grade_num(CBO_Grade->currentText());
    const QString group_id = kiv::ui::chosen_id(CBO_GrpID2, group_id_array2);
    // Typed text that matches no group is told as a refusal, before a connection is opened.
    if (group_id.isEmpty()) {
        frame::show_ending(app::Ending::refusal(kNoSuchEntry), this);
        return;
    }
    kiv::db::Connection con;
    const ClassQuery q = query_classes(con, grade, group_id.toLongLong(), CBO_ClsID->currentText(), CBO_ClsID_End->currentText());
    // Just the Shown case goes on to fill the grid. NoItems ends without a message, and the grid
    // stays empty as unbind_class_grid left it.
    switch (q.result) {
        case ClassQuery::Failed: return frame::show_ending(app::Ending::told(q.out), this);
        case ClassQuery::NoClasses: return inform(QStringLiteral("查無資料"), this);
        case ClassQuery::TooMany: return frame::show_ending(app::Ending::refusal(kNoSuchEntry), this);
        case ClassQuery::NoItems: return;
        case ClassQuery::Shown: break;
    }
    // The listing is kept for the save, which compares against it; the group name is added for the
    // messages after the copy.
    class_listing_ = q.listed;
    class_listing_.group_name = CBO_GrpID2->currentText();
    DGRD_ClsGrpItm2->setRowCount(int(q.rows.size()));
    for (int r = 0; r < int(q.rows.size()); ++r) {
        const QStringList& row = q.rows.at(r);
        DGRD_ClsGrpItm2->set_cell(r, 0, row.value(0), Qt::AlignLeft, false);
        DGRD_ClsGrpItm2->set_cell(r, 1, row.value(1), Qt::AlignLeft, false);
        DGRD_ClsGrpItm2->set_cell(r, 2, row.value(2), Qt::AlignRight, true);
    }
    modified_tab2 = false;
    // Set last, when the grid and the listing belong to the same query.
    query_done = true;
}

void KIV1600F1::Cmd_conform2_Click() {
    DGRD_ClsGrpItm2->commit();
    if (!query_done) {
        inform(QStringLiteral("必 須 查 詢 後 才 能 確 認"), this);
        return;
    }
    int filled = 0;
    // Counts amounts that are not blank; a 0 counts as filled. A grid of 20 rows with 15 amounts
    // passes, and a sixteenth amount is refused.
    for (int r = 0; r < DGRD_ClsGrpItm2->rowCount(); ++r)
        if (!DGRD_ClsGrpItm2->text(r, 2).trimmed().isEmpty()) ++filled;
    if (filled >= 16) {
        inform(QStringLiteral("繳 費 項 目 之 金 額,\n\n最 多 不 可 超 過 15 項"), this);
        return;
    }
    // This also catches a selection changed after the query: the grid was emptied then, no rows
    // give a count of 0, and the emptied listing is not saved.
    if (filled == 0) {
        inform(QStringLiteral("請 設 定 繳 費 項 目 之 金 額"), this);
        return;
    }
    const kiv::db::Guarded saved = Kiv1600exe_insert_ClsGrpItem2();
    // The save has already told the user what went wrong, so this returns silently with the
    // amounts and modified_tab2 unchanged.
    if (!saved) return;
    modified_tab2 = false;
    inform(QStringLiteral("修 改 成 功"), this);
    Clear_Text();
}

// Passes every row of the grid, blank amounts included, as pairs of item code and amount text. The
// item names run parallel to the pairs. Shows any refusal or failure itself and returns the result
// for the caller to test.
kiv::db::Guarded KIV1600F1::Kiv1600exe_insert_ClsGrpItem2() {
    QList<QPair<QString, QString>> amounts;
    QStringList names;
    for (int r = 0; r < DGRD_ClsGrpItm2->rowCount(); ++r) {
        amounts.append({DGRD_ClsGrpItm2->text(r, 0), DGRD_ClsGrpItm2->text(r, 2)});
        names << DGRD_ClsGrpItm2->text(r, 1);
    }
    kiv::db::Connection con;
    const kiv::db::Guarded saved = save_class_amounts(con, class_listing_, amounts, CBO_Grade->currentText(), names);
    if (saved.refused())
        frame::show_ending(app::Ending::changed_since_listed(saved.changed), this);
    else if (saved.failed())
        frame::show_ending(app::Ending::told(saved.outcome), this);
    return saved;
}

// Enter goes down the amount column. On the last row, or with no current row, it leaves the grid.
void KIV1600F1::class_grid_enter() {
    const int row = DGRD_ClsGrpItm2->currentRow();
    if (row >= 0 && row + 1 < DGRD_ClsGrpItm2->rowCount()) {
        DGRD_ClsGrpItm2->setCurrentCell(row + 1, 2);
        return;
    }
    DGRD_ClsGrpItm2->leave();
}

// ---------------------------------------------------------------------------
// Tab 3: clearing amounts

void KIV1600F1::build_tab3(QWidget* page) {
    label(page, kGradeLabel, 360, 900, 900);
    CBO_Grade2 = list_combo(page, "CBO_Grade2", 1320, 840, 2400);
    kiv::ui::field_ime(CBO_Grade2, kiv::ui::Ime::Off);
    label(page, kGroupLabel, 360, 1560, 900);
    // Filled by insert_CBO along with the list of tab 1, so its positions refer to group_id_array.
    CBO_GrpID3 = list_combo(page, "CBO_GrpID3", 1320, 1500, 3600);
    bottom_buttons(page, {{&KIV1600F1::Cmd_clear3, "Cmd_clear3", kClearX, kLeftButton, &KIV1600F1::Cmd_clear3_Click},
                          {&KIV1600F1::Cmd_exit3, "Cmd_exit3", kExit, kRightButton, &KIV1600F1::Cmd_exit_Click}});
}

void KIV1600F1::Cmd_clear3_Click() {
    if (CBO_Grade2->currentText().isEmpty() || CBO_GrpID3->currentText().isEmpty()) return;
    // The amounts are cleared at once in the database, with nothing pending in the window to take
    // back, so the question comes first.
    if (!kiv::dialogs::ask_yes_no(QStringLiteral("您確定將此年級的繳費群組金額清為0"), QString(), this)) return;
    if (Kiv1600exe_delete()) inform(QStringLiteral("清 除 成 功"), this);
}

// Clears the amounts of one group in one grade. No listing is passed here, so there is no refusal
// for rows changed meanwhile, just success or a failure that is told.
bool KIV1600F1::Kiv1600exe_delete() {
    const QString group_id = kiv::ui::chosen_id(CBO_GrpID3, group_id_array);
    if (group_id.isEmpty()) {
        frame::show_ending(app::Ending::refusal(kNoSuchEntry), this);
        return false;
    }
    kiv::db::Connection con;
    const kiv::db::Outcome out = clear_amounts(con, group_id.toLongLong(), kiv::text::grade_num(CBO_Grade2->currentText()));
    if (!out) frame::show_ending(app::Ending::told(out), this);
    return out.ok;
}

}  // namespace kiv::p1600
