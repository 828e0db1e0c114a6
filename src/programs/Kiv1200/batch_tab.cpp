/*
 * Lists one class by grade and class number, lets new students be added as grid rows, and saves
 * them together with the grade and class names. build() creates the widgets and wire() connects
 * them, so they run in that order. A search sets loaded_rows; rows past that mark are new, and the
 * delete, paying and keyboard rules depend on it. The shared WorkState also holds a seat list that
 * runs parallel to the grid rows and must follow each append, removal and seat entry, because new
 * seat numbers and duplicate checks read only that list. loaded_grid tells whether this tab owns
 * the current listing, and edit_state whether confirm saves rows or names alone.
 */
#include "batch_tab.h"

#include "KIV1200F1.h"
#include "query_tab.h"
#include "tab_common.h"

#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/listed_grid.h"
#include "ui/lists.h"
#include "ui/maxlen3.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

namespace kiv::p1200 {

using namespace tabs;
using ui::CodeGrid;
using ui::GridColumn;
using ui::Ime;

namespace {
// One limit for three things: the grid's max_rows, the largest class a search accepts, and the
// seat list, which is sized one larger because its entries start at 1.
constexpr int kMaxBatchRows = 150;

// The Big5 bytes a clicked cell is cut to (maxlen3); 0: no cut.
int click_cut(int column) {
    switch (column) {
        case bSeatNo: return 3;
        case bStdName: return 12;
        case bStdNo: return 10;
        case bAcctName: return 12;
        default: return 0;
    }
}

}  // namespace

BatchTab::BatchTab(KIV1200F1& window, WorkState& st) : w_(window), st_(st) {}

void BatchTab::build() {
    QWidget* tab = this;
    const int r = 240;
    ui::label(tab, QStringLiteral("年級別"), 240, r + 30, 840);
    CBO_Grade2 = ui::control<ui::RefillComboBox>(tab, "CBO_Grade2", 1080, r, 1080, 360);
    Txt_Grade_name2 = ui::control<ui::CaretStartEdit>(tab, "Txt_Grade_name2", 2280, r, 1800, 360);
    ui::label(tab, QStringLiteral("班別"), 4320, r + 30, 600);
    CBO_ClsID2 = ui::control<ui::RefillComboBox>(tab, "CBO_ClsID2", 4920, r, 900, 360);
    Txt_Clsid_name2 = ui::control<ui::CaretStartEdit>(tab, "Txt_Clsid_name2", 5940, r, 1800, 360);
    ui::label(tab, QStringLiteral("1男 2女"), 7920, r + 30, 1200);
    Cmd_search = ui::button(tab, "Cmd_search", QStringLiteral("查詢 Q"), 12600, r - 60, 1300, 450);
    DGrd_Student = ui::control<CodeGrid>(tab, "DGrd_Student", 240, 840, 14280, 7320);
    ui::grow_with_window(DGrd_Student);
    Cmd_confirm2 = ui::button(tab, "Cmd_confirm2", QStringLiteral("確認 S"), 9600, 8400, 1300, 450);
    Cmd_delete2 = ui::button(tab, "Cmd_delete2", QStringLiteral("刪除 D"), 11100, 8400, 1300, 450);

    // Starts from the shared batch table and only adjusts it here, so the column indexes used
    // below must match the order of kBatchTable.
    QList<GridColumn> cols = ui::listed_grid_columns(kBatchTable);
    // The counter mark follows Giro; grade and class come from the header.
    cols[bCheckGiro].editable = false;
    for (int c : {bStdName, bAcctName}) cols[c].ime = Ime::On;
    for (int c : {bGrade, bClsID, bSeatNo, bGiro}) cols[c].numeric = true;
    cols[bStdSex].takes = is_digit;
    cols[bStdSex].full_at = 2;
    // Digits and capital A to Z pass this test; a small letter does not.
    cols[bAcctID].takes = [](QChar c) { return is_digit(c) || (c.unicode() >= 'A' && c.unicode() <= 'Z'); };
    cols[bAcctID].full_at = 10;
    cols[bOffNo].takes = is_digit;
    cols[bOffNo].full_at = 7;
    cols[bAcctNo].takes = is_digit;
    cols[bAcctNo].full_at = 7;
    ui::GridSetup setup;
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    setup.allow_add = true;
    setup.max_rows = kMaxBatchRows;
    // A double click switches the paying mark in batch_double_click, so it must not open an editor
    // as well.
    setup.double_click_edits = false;
    DGrd_Student->set_setup(setup);
    // The duplicate search keeps its place; its exit and clear work already.
    Cmd_exit2 = ui::button(tab, "Cmd_exit2", QStringLiteral("離開 E"), 12600, 8400, 1300, 450);
    // Not shown: Alt+X on this tab (a button without size keeps its accelerator).
    Cmd_Clear2 = ui::named(new QPushButton(QStringLiteral("清除 X"), tab), "Cmd_Clear2");
    Cmd_Clear2->setGeometry(0, 0, 0, 0);
    // Without this, Tab could stop on a button nobody can see.
    Cmd_Clear2->setFocusPolicy(Qt::NoFocus);
}

// Needs the widgets from build(). The grid's callbacks all lead to the batch_ methods, which
// decide by the shared state whether a key or an edit is allowed.
void BatchTab::wire() {
    ui::make_list_combo(CBO_Grade2);
    ui::make_list_combo(CBO_ClsID2);
    // Opening either list empties the grid; the class list is read afresh first.
    CBO_Grade2->set_filler([this](QComboBox*) { header_reset(); });
    // The class list depends on the grade typed at that moment. The grid is emptied even when the
    // fill fails, and the result tells the combo whether the list can be used.
    CBO_ClsID2->set_checked_filler([this](QComboBox* c) {
        const db::Outcome filled =
            ui::fill_class_list({c}, text::grade_num(CBO_Grade2->currentText()), ui::ClassSource::LiveStudents);
        header_reset();
        return frame::list_filled(filled, c->window());
    });
    // The casts give both entries one pointer type, which the braced list needs. Typing in either
    // box drops the listing too, so the grid never shows a class other than the one in the header.
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_ClsID2)})
        connect(c, &QComboBox::editTextChanged, this, [this] { header_reset(); });
    ui::combo_digits_keypress(CBO_Grade2, ui::grade_entry(QLatin1Char('9'), false));
    ui::combo_digits_keypress(CBO_ClsID2, ui::class_entry(false));
    ui::field_ime(CBO_Grade2, Ime::Off);
    ui::field_ime(CBO_ClsID2, Ime::Off);
    for (QLineEdit* e : {Txt_Grade_name2, Txt_Clsid_name2}) {
        ui::hold_to_bytes(e, 10);
        ui::field_ime(e, Ime::On);
    }
    // The name is read when the field is left, not at each keystroke, so a half-typed grade or
    // class causes no query.
    on_leave(CBO_Grade2, [this] { batch_name_lookup(true); });
    on_leave(CBO_ClsID2, [this] { batch_name_lookup(false); });

    connect(Cmd_search, &QPushButton::clicked, this, [this] { Cmd_search_Click(); });
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] { Cmd_confirm2_Click(); });
    connect(Cmd_delete2, &QPushButton::clicked, this, [this] { Cmd_delete2_Click(); });

    CodeGrid* g = DGrd_Student;
    // The grid's own key rules apply only while a class is listed here; batch_key handles the
    // other states itself.
    g->key_rules_active = [this] { return st_.loaded_grid == LoadedGrid::Batch; };
    g->on_key = [this](QKeyEvent* key) { return batch_key(key); };
    g->on_enter = [this] { batch_enter(); };
    g->before_col_edit = [this](int row, int column) { return batch_before_col_edit(row, column); };
    g->before_col_update = [this](int row, int column, QString& text) { return batch_before_col_update(row, column, text); };
    g->after_col_edit = [this](int row, int column) { batch_after_col_edit(row, column); };
    g->on_cell_change = [this](int row, int column) { batch_cell_change(row, column); };
    // A pasted line past the last row begins a new row as Enter does.
    g->add_row = [this] { return st_.loaded_grid == LoadedGrid::Batch ? add_batch_row() : -1; };
    connect(g, &CodeGrid::double_clicked, this, [this](int row, int column) { batch_double_click(row, column); });
    ui::space_double_clicks(g);
    // Each edit marks the grid as changed, which sends the next confirm down the row-saving path.
    connect(g->grid(), &ui::GridModel::edited, this, [this](int row) {
        st_.edit_state = EditState::Grid;
        // A row begun by typing on the new-record line takes the defaults of a new row.
        ui::GridModel* m = DGrd_Student->grid();
        // Null mark plus empty identifier means a row begun by typing. Rows from add_batch_row
        // already carry a blank mark and listed rows have an identifier, so neither is filled a
        // second time.
        if (m->value(row, bCheckGiro).isNull() && m->text(row, bStdID).isEmpty()) {
            // Taken before the row is registered, so the row's own seat cannot raise the maximum
            // it is computed from.
            const int seat = get_seat();
            // Once the mark holds a blank, the test above no longer matches and later edits of
            // this row leave its defaults alone.
            m->set_value(row, bCheckGiro, QStringLiteral(" "));
            m->set_value(row, bGrade, text::grade_num(CBO_Grade2->currentText()));
            m->set_value(row, bClsID, leading(CBO_ClsID2->currentText()));
            m->set_value(row, bGiro, 0);
            // A seat that came with the entry is kept; only an empty one gets the next free
            // number. Whichever stands is then registered.
            if (m->text(row, bSeatNo).isEmpty()) m->set_value(row, bSeatNo, seat);
            register_seat(row + 1, leading(m->text(row, bSeatNo)));
            st_.cur_row_pos = row + 1;
        }
    });
    // The input method follows the column; the mark column leaves it as it is.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [g](const QModelIndex& now) {
        if (now.column() != bCheckGiro) g->follow_ime();
    });
}

// Drops the listing whenever grade or class changes. With loaded_grid at None, confirm refuses
// until a new search, so rows cannot be saved under a header they were not listed for.
void BatchTab::header_reset() {
    // clear() empties the combos with loading set; their change signals arrive here and must not
    // count as a user's change.
    if (st_.loading) return;
    DGrd_Student->grid()->clear();
    st_.loaded_grid = LoadedGrid::None;
    st_.edit_state = EditState::None;
    st_.cur_row_pos = 0;
}

// Fills the name box beside the grade (true) or the class (false) and remembers what was read. A
// later save compares against that reading to see whether the name was altered.
void BatchTab::batch_name_lookup(bool grade) {
    const QString g = CBO_Grade2->currentText();
    const QString cls = CBO_ClsID2->currentText();
    QLineEdit* box = grade ? Txt_Grade_name2 : Txt_Clsid_name2;
    // A class is only meaningful within its grade, so an empty grade clears the class name as
    // well.
    if (g.isEmpty() || (!grade && cls.isEmpty())) return box->clear();
    db::Connection c;
    const auto name = grade ? read_grade_name(c, text::grade_num(g)) : read_class_name(c, text::grade_num(g), leading(cls));
    box->setText(name ? name->text() : QString());
    // On failure the box is already empty and the earlier reading is kept, because the assignment
    // below is not reached.
    if (!name) return frame::show_ending(app::Ending::plain_failure(name.outcome()), &w_);
    (grade ? grade_read_ : class_read_) = *name;
}

// Collects the header part of a save: the names as they stand in the boxes, next to the names as
// last read. Rows and the first identifier are added by Cmd_confirm2_Click.
BatchSave BatchTab::header_save() const {
    BatchSave save;
    save.grade = text::grade_num(CBO_Grade2->currentText());
    save.cls = leading(CBO_ClsID2->currentText());
    save.grade_name = Txt_Grade_name2->text();
    save.class_name = Txt_Clsid_name2->text();
    save.grade_read = grade_read_;
    save.class_read = class_read_;
    return save;
}

// The names as the save left them, for the next save of the header.
void BatchTab::names_saved(const BatchSave& save, bool class_row_added) {
    grade_read_ = name_after_save(grade_read_, save.grade, 0, save.grade_name, false);
    class_read_ = name_after_save(class_read_, save.grade, save.cls, save.class_name, class_row_added);
}

// No row typed: the names the header shows are what there is to store.
void BatchTab::save_names_only() {
    const BatchSave save = header_save();
    // Names left as the header read them are no save: the rows stay as they are.
    const auto left = [](const std::optional<LoadedName>& read, const QString& now) { return read && read->text() == now; };
    // Both names must be unchanged and both must have been read; a name never read counts as
    // changed. Success is then reported without writing.
    if (left(save.grade_read, save.grade_name) && left(save.class_read, save.class_name)) {
        dialogs::inform(QStringLiteral("存 檔 成 功"), &w_);
        st_.edit_state = EditState::None;
        return;
    }
    db::Connection c;
    const db::Guarded saved = save_names(c, save);
    // Two kinds of failure are told apart: a refusal, which carries what was changed since it was
    // read, and a plain database failure.
    if (!saved) {
        frame::show_ending(
            saved.refused() ? app::Ending::changed_since_listed(saved.changed) : app::Ending::plain_failure(saved.outcome), &w_);
        return;
    }
    // A save that wrote nothing leaves the remembered names as they are.
    if (saved.wrote()) names_saved(save, false);
    dialogs::inform(QStringLiteral("存 檔 成 功"), &w_);
    st_.edit_state = EditState::None;
}

void BatchTab::show_class(const QList<QVariantList>& rows) {
    DGrd_Student->grid()->load(rows);
    DGrd_Student->setFocus(Qt::OtherFocusReason);
    // With students listed the cursor goes to the first seat number. An empty class has only the
    // new-record line, so it goes to the name, where entry begins.
    DGrd_Student->set_current(0, rows.isEmpty() ? bStdName : bSeatNo);
}

// Loads the class in the header and makes it the shared listing. State is set only after the read
// and the size check succeed, so each early return past the clearing leaves an empty grid.
void BatchTab::Cmd_search_Click() {
    st_.cur_stdid.clear();
    const QString grade = CBO_Grade2->currentText();
    const QString cls = CBO_ClsID2->currentText();
    if (grade.isEmpty() || cls.isEmpty()) {
        // The prompt appears only when no tab has a listing; otherwise an incomplete header ends
        // the search silently.
        if (st_.loaded_grid == LoadedGrid::None) dialogs::inform(QStringLiteral("請 輸 入 年 級 及 班 級"), &w_);
        return;
    }
    // Whatever was listed before goes: a save takes only what this search lists.
    DGrd_Student->grid()->clear();
    // Has to precede the load: it resets the shared state to nothing loaded, which would wipe out
    // the values set further down.
    if (!w_.clear_Text1()) return;  // the file's fault is told; the search would meet it again
    db::Connection c;
    const auto found = load_class(c, text::grade_num(grade), leading(cls));
    if (!found) {
        frame::show_ending(app::Ending::told(found.outcome()), &w_);
        return;
    }
    const QList<QVariantList>& rows = *found;
    if (rows.size() > kMaxBatchRows) {
        dialogs::inform(QStringLiteral("本 班 學 生 超 過 150 人 , 無 法 載 入"), &w_);
        return;
    }
    // Entry 0 is unused, so position and grid row differ by one: row 0 is position 1 and row 149
    // is position 150. The size check above keeps the loop inside the list.
    st_.seat_list = QList<int>(kMaxBatchRows + 1, 0);
    st_.seat_count = 0;
    for (const QVariantList& r : rows) st_.seat_list[++st_.seat_count] = int(db::number(r.at(bSeatNo)));
    show_class(rows);
    st_.loaded_rows = int(rows.size());
    // Equal to loaded_rows means no new row has been started, and batch_key then accepts movement
    // keys only.
    st_.cur_row_pos = st_.loaded_rows;
    st_.loaded_grid = LoadedGrid::Batch;
    st_.edit_state = EditState::None;
    // All tabs share one loaded_grid, so the query tab gives up its rows once the batch listing
    // takes over.
    w_.query_tab->unbind_query_grid();
    w_.query_tab->Label3->clear();
}

// A V in the mark column means the student pays at the counter, which locks the account columns
// and lifts the demand for account data in Check_grid.
bool BatchTab::counter_only(int row) const { return DGrd_Student->grid()->text(row, bCheckGiro) == QLatin1String("V"); }

// Stores a seat at a position from 1 to 150 and stretches seat_count to reach it. It does not look
// for duplicates; check_reseat has to be asked first where that matters.
bool BatchTab::register_seat(int pos, int seat) {
    if (pos < 1 || pos > kMaxBatchRows) {
        dialogs::inform(QStringLiteral("座 號 表 已 滿"), &w_);
        return false;
    }
    // The list may still be shorter if no search has sized it, and writing to it by index would
    // then run past its end.
    if (st_.seat_list.size() <= kMaxBatchRows) st_.seat_list.resize(kMaxBatchRows + 1);
    st_.seat_list[pos] = seat;
    if (st_.seat_count < pos) st_.seat_count = pos;
    return true;
}

// Highest registered seat plus one; gaps are not filled. Seats 1, 2 and 5 give 6, and an empty
// list gives 1.
int BatchTab::get_seat() const {
    int top = 0;
    for (int i = 1; i <= st_.seat_count && i < st_.seat_list.size(); ++i) top = std::max(top, st_.seat_list.at(i));
    return top + 1;
}

// True when no other position holds the seat. The row's own position is skipped, so a seat already
// registered for that row does not clash with itself: with seats 1, 2, 3, seat 2 passes for
// position 2 and fails for position 3.
bool BatchTab::check_reseat(int pos, int seat) const {
    for (int i = 1; i <= st_.seat_count && i < st_.seat_list.size(); ++i)
        if (i != pos && st_.seat_list.at(i) == seat) return false;
    return true;
}

// Check made while typing: a duplicate is only announced and the list keeps its old entry. The
// refusal that stops a save comes from sel_reseat2.
void BatchTab::sel_reseat() {
    const int row = DGrd_Student->current_row();
    if (row < 0) return;
    const QString t = DGrd_Student->grid()->text(row, bSeatNo);
    bool number = false;
    const double v = t.toDouble(&number);
    if (!number) return;  // no whole number: the row's entry stays as it was
    const int seat = int(std::lround(v));
    if (check_reseat(row + 1, seat))
        register_seat(row + 1, seat);
    else
        dialogs::inform(t + QStringLiteral("號 座 號 重 複"), &w_);
}

// Returns the new row's index, or -1 when the grid already has 150 rows. The seat is chosen before
// the append and registered after it, because the position comes from the new row's index.
int BatchTab::add_batch_row() {
    ui::GridModel* m = DGrd_Student->grid();
    if (m->data_rows() >= kMaxBatchRows) return -1;
    const int seat = get_seat();
    QVariantList values(kBatchColumns);
    values[bCheckGiro] = QStringLiteral(" ");
    values[bGrade] = text::grade_num(CBO_Grade2->currentText());
    values[bClsID] = leading(CBO_ClsID2->currentText());
    values[bSeatNo] = seat;
    values[bGiro] = 0;
    const int row = m->append_row(values);
    if (!register_seat(row + 1, seat)) return row;
    st_.cur_row_pos = row + 1;
    DGrd_Student->set_current(row, bStdName);
    return row;
}

// True swallows the key, false lets it go on. The order of the tests matters: commands first, then
// the unloaded grid, then the new-record line, then the lock after a load.
bool BatchTab::batch_key(QKeyEvent* key) {
    const QChar ch = ui::typed_char(key);
    const bool typed = !ch.isNull() && ch.unicode() >= 32;
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Commands (Alt, Ctrl) belong to the window.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    if (st_.loaded_grid != LoadedGrid::Batch) return typed;  // nothing loaded: nothing to type into
    CodeGrid* g = DGrd_Student;
    const QModelIndex at = g->currentIndex();
    // Only when no editor is open: an open one means a row is already being typed, and a second
    // must not be added.
    if (at.isValid() && at.row() >= g->grid()->data_rows() && !g->open_editor() && (typed || enter)) {
        // The new-record line begins a row; a typed character goes on into its name cell.
        add_batch_row();
        // Enter is used up by starting the row, while a character is passed on so that it lands in
        // the name cell.
        return enter;
    }
    if (enter) return false;
    // Past loaded_rows a new row has been started and typing is free. With 30 students listed,
    // position 30 is still locked and position 31 is open.
    if (st_.cur_row_pos > st_.loaded_rows) return false;
    // Right after a load only movement is accepted.
    switch (k) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Control: return false;
        default: return true;
    }
}

// Moves on after Enter: from the last account number to a new row, from an earlier one to the next
// row's seat, and from elsewhere to the next cell.
void BatchTab::batch_enter() {
    // Cancels the step queued by batch_before_col_update, so a real Enter arriving first does not
    // lead to two moves.
    pending_enter_ = false;
    CodeGrid* g = DGrd_Student;
    if (st_.loaded_grid != LoadedGrid::Batch) {
        g->press_tab();
        return;
    }
    const int r = g->current_row();
    const int c = g->current_column();
    const int n = g->grid()->data_rows();
    // A new row is opened only if the last one has a name; otherwise Enter acts like Tab and no
    // chain of blank rows builds up.
    if (c == bAcctNo && r >= 0 && r == n - 1 && !g->grid()->text(r, bStdName).isEmpty()) {
        if (st_.cell_edit_flag) return;
        // The new row starts in its name cell, so the input method is switched on; at the row
        // limit nothing changes.
        if (add_batch_row() >= 0) ui::ime_on();
        return;
    }
    if (c == bAcctNo && r >= 0 && r < n - 1) {
        g->set_current(r + 1, bSeatNo);
        return;
    }
    if (!st_.cell_edit_flag) g->press_tab();
}

// Decides whether a cell may be edited and sets cell_edit_flag, which holds batch_enter back while
// an account cell is being edited.
bool BatchTab::batch_before_col_edit(int row, int column) {
    if (st_.loaded_grid != LoadedGrid::Batch) return false;
    // A range test over the column order: anything placed between bAcctID and bAcctNo would be
    // locked for counter payers as well.
    if (column >= bAcctID && column <= bAcctNo) {
        if (counter_only(row)) {
            st_.cell_edit_flag = false;
            return false;
        }
        st_.cell_edit_flag = true;
        return true;
    }
    st_.cell_edit_flag = false;
    return true;
}

// False refuses the entry. The text is passed by reference, so the checks can put a corrected form
// in its place.
bool BatchTab::batch_before_col_update(int row, int column, QString& text) {
    // Clearing a cell is allowed here; whether the value is required is decided at save time by
    // Check_grid.
    if (text.isEmpty()) return true;
    switch (column) {
        case bStdSex: return keep_sex(&w_, text);
        case bAcctID:
            if (!keep_acct_id(st_, &w_, text, QStringLiteral("1"), QString())) return false;
            st_.cell_edit_flag = false;
            return true;
        case bOffNo: return keep_account_number(st_, &w_, text, Account::Office, QStringLiteral("局 號 錯 誤"));
        case bAcctNo:
            if (!keep_account_number(st_, &w_, text, Account::Passbook, QStringLiteral("帳 號 錯 誤"))) return false;
            // As if Enter were pressed in the cell, once the grid has kept the value;
            // a paste goes on to its own next cell instead.
            if (DGrd_Student->pasting()) return true;
            pending_enter_ = true;
            // Delayed to the next turn of the event loop, because moving now would leave the cell
            // before the grid has stored its value.
            QTimer::singleShot(0, this, [this, row] {
                if (!pending_enter_) return;
                DGrd_Student->set_current(row, bAcctNo);
                batch_enter();
            });
            return true;
        default: return true;
    }
}

void BatchTab::batch_after_col_edit(int row, int column) {
    ui::GridModel* m = DGrd_Student->grid();
    if (column == bStdName) {
        // The account name defaults to the student's name, but only for transfer rows and only
        // while empty, so a parent's name already typed is not overwritten.
        if (!counter_only(row) && m->text(row, bAcctName).isEmpty() && !m->text(row, bStdName).isEmpty())
            m->set_value(row, bAcctName, m->value(row, bStdName));
    } else if (column == bStdSex) {
        const QString kept = sex_text(m->text(row, bStdSex));
        // Written back only when it differs, which avoids a needless further change to the cell.
        if (kept != m->value(row, bStdSex).toString()) m->set_value(row, bStdSex, kept);
    } else if (column == bSeatNo) {
        sel_reseat();
    }
}

void BatchTab::batch_cell_change(int row, int column) {
    st_.edit_state = EditState::Grid;
    if (const int cut = click_cut(column); cut > 0) ui::maxlen3(DGrd_Student, cut);
    if (column != bSeatNo || row < 0) return;
    // An open editor holds newer text than the model, so its content is preferred when the seat is
    // registered.
    const auto* e = qobject_cast<QLineEdit*>(DGrd_Student->open_editor());
    const QString t = e ? e->text() : DGrd_Student->grid()->text(row, bSeatNo);
    bool number = false;
    const double v = t.toDouble(&number);
    if (number) register_seat(row + 1, int(std::lround(v)));
}

// Switches a new row between transfer and counter payment. Mark and bGiro change together, blank
// with 0 and V with 1, because counter_only reads one and Check_grid the other.
void BatchTab::batch_double_click(int row, int column) {
    if (st_.loaded_grid == LoadedGrid::None) {
        dialogs::inform(QStringLiteral("請 先 查 詢"), &w_);
        return;
    }
    // With 30 rows loaded, row index 29 is refused and index 30, the first new one, can be
    // switched.
    if (st_.loaded_rows > 0 && row + 1 <= st_.loaded_rows) return;  // a loaded row keeps its way of paying here
    if (row < 0 || column != bCheckGiro) return;
    ui::GridModel* m = DGrd_Student->grid();
    const bool counter = counter_only(row);
    m->set_value(row, bCheckGiro, counter ? QStringLiteral(" ") : QStringLiteral("V"));
    m->set_value(row, bGiro, counter ? 0 : 1);
}

void BatchTab::back_into(int row, int column) {
    DGrd_Student->setFocus(Qt::OtherFocusReason);
    DGrd_Student->set_current(row, column);
}

// Save-time twin of sel_reseat for a given row: the answer is returned, so a duplicate stops the
// save.
bool BatchTab::sel_reseat2(int row) {
    const QString t = DGrd_Student->grid()->text(row, bSeatNo);
    const int seat = int(std::lround(t.toDouble()));
    if (check_reseat(row + 1, seat)) {
        register_seat(row + 1, seat);
        return true;
    }
    dialogs::inform(t + QStringLiteral("號 座 號 重 複"), &w_);
    return false;
}

// Returns -1 for a valid row and 0 after telling the first fault; callers only test for zero.
int BatchTab::Check_grid(int row) {
    ui::GridModel* m = DGrd_Student->grid();
    const auto refuse = [&](const char* message) {
        dialogs::inform(QString::fromUtf8(message), &w_);
        return 0;
    };
    switch (student::grade_fault(db::number(m->value(row, bGrade)))) {
        case student::GradeFault::Blank: return refuse("年 級 必 須 輸 入");
        case student::GradeFault::Unknown: return refuse("年 級 錯 誤");
        case student::GradeFault::None: break;
    }
    if (m->text(row, bClsID).isEmpty()) return refuse("班 別 必 須 輸 入");
    if (!student::seat_fits(m->text(row, bSeatNo))) return refuse("座 號 錯 誤");
    // The values are kept trimmed in the row and so in the save.
    for (int c : {bStdName, bStdSex, bStdNo, bAcctName, bAcctID, bOffNo, bAcctNo}) {
        const QString raw = m->value(row, c).toString();
        if (!m->value(row, c).isNull() && raw != raw.trimmed()) m->set_value(row, c, raw.trimmed());
    }
    if (m->text(row, bStdName).isEmpty()) return refuse("學 生 姓 名 必 須 輸 入");
    // Giro 0 is a transfer and needs all four account values; a counter payer may leave them
    // empty.
    const bool transfer = db::number(m->value(row, bGiro)) == 0;
    if (transfer && m->text(row, bAcctName).isEmpty()) return refuse("轉 帳 戶 名 必 須 輸 入");
    if (transfer && m->text(row, bAcctID).isEmpty()) return refuse("身 分 證 編 號 必 須 輸 入");
    if (transfer && m->text(row, bOffNo).isEmpty()) return refuse("立 帳 局 號 必 須 輸 入");
    if (transfer && m->text(row, bAcctNo).isEmpty()) return refuse("存 簿 帳 號 必 須 輸 入");
    // The seat comes last because success registers it; a row refused for another reason leaves
    // the seat list unchanged.
    return sel_reseat2(row) ? -1 : 0;
}

// Saves the new rows in stages: check each one, fetch the first identifier, drop blank rows,
// write, then list the class again. Everything up to the identifier can stop without having
// removed a row.
void BatchTab::Cmd_confirm2_Click() {
    // The names belong to the class listed here: another tab's search lists no class to name.
    if (st_.loaded_grid != LoadedGrid::Batch) {
        dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), &w_);
        return;
    }
    if (st_.edit_state != EditState::Grid) return save_names_only();
    CodeGrid* g = DGrd_Student;
    // Text still in an open editor would otherwise be missing from the checks and from the save.
    g->commit_edit();
    ui::GridModel* m = g->grid();
    // An empty identifier marks a row not yet stored; listed students are neither checked nor
    // written here.
    const auto is_new = [m](int r) { return m->text(r, bStdID).isEmpty(); };
    const auto empty_row = [m](int r) {
        return m->text(r, bStdName).isEmpty() && m->text(r, bStdSex).isEmpty() && m->text(r, bStdNo).isEmpty();
    };
    // From the bottom up, so that of two rows sharing a seat the lower one is named.
    for (int r = m->data_rows() - 1; r >= 0; --r) {
        if (!is_new(r) || empty_row(r)) continue;
        g->set_current(r, bSeatNo);
        if (!Check_grid(r)) {
            back_into(r, bSeatNo);
            return;
        }
        QApplication::processEvents();
    }
    db::Connection c;
    const auto issued = select_number(c);
    if (!issued) {
        frame::show_ending(app::Ending::plain_failure(issued.outcome()), &w_);
        return;
    }
    if (!issued->has_value()) {
        dialogs::inform(QStringLiteral("學 生 代 號 查 詢 失 敗"), &w_);
        return;
    }
    const IssuedId& first = **issued;
    st_.cur_stdid = first.stdid;
    st_.cur_stdyr1 = first.yr1;
    // Rows empty in name, sex and number leave the grid.
    for (int r = m->data_rows() - 1; r >= 0; --r) {
        if (!is_new(r) || !empty_row(r)) continue;
        m->remove_row(r);
        del_seatno(r + 1);
        st_.edit_state = EditState::Grid;
    }
    BatchSave save = header_save();
    save.first = first;
    // Maps an index in save.rows back to its grid row. With 30 listed and two new students it
    // holds 30 and 31, so seat_taken 1 points to row 31.
    QList<int> grid_rows;
    for (int r = 0; r < m->data_rows(); ++r) {
        if (!is_new(r)) continue;
        Student s;
        s.grade = int(db::number(m->value(r, bGrade)));
        s.cls = int(db::number(m->value(r, bClsID)));
        s.seat = int(std::lround(m->text(r, bSeatNo).toDouble()));
        s.name = m->text(r, bStdName);
        s.sex = m->text(r, bStdSex);
        s.std_no = m->text(r, bStdNo);
        s.giro = db::number(m->value(r, bGiro)) != 0;
        s.acct_name = m->text(r, bAcctName);
        s.acct_id = m->text(r, bAcctID);
        s.off_no = m->text(r, bOffNo);
        s.acct_no = m->text(r, bAcctNo);
        s.check_giro = m->value(r, bCheckGiro).toString();
        save.rows << s;
        grid_rows << r;
    }
    // Keeps a second click from starting another save while this one runs.
    Cmd_confirm2->setEnabled(false);
    const BatchOutcome done = exe_insert_grid(c, save);
    Cmd_confirm2->setEnabled(true);
    if (!done.out) {
        // The order separates the causes: names changed meanwhile, then a seat already in use,
        // where the cursor goes back to that row, and last a failed statement.
        if (!done.changed.isEmpty()) {
            frame::show_ending(app::Ending::changed_since_listed(done.changed), &w_);
        } else if (done.seat_taken >= 0) {
            dialogs::inform(QStringLiteral("新 增 重 複"), &w_);
            back_into(grid_rows.value(done.seat_taken), bSeatNo);
        } else {
            frame::show_ending(app::Ending::write_failure(done.failed_sql, done.out), &w_);
        }
        return;
    }
    // An empty last identifier means no student was written, as when only names were saved; the
    // current student then stays as it was.
    const bool added = !done.last.stdid.isEmpty();
    if (added) {
        st_.cur_stdid = done.last.stdid;
        st_.cur_stdyr1 = done.last.yr1;
    }
    names_saved(save, added);
    // The class as it now stands is the new listing; a failed read leaves nothing to save over.
    const auto now = load_class(c, save.grade, save.cls, false);
    m->load(now.shown_or({}));
    // The rows just saved now count as loaded, so they can no longer be deleted or switched here.
    st_.loaded_rows = m->data_rows();
    st_.edit_state = EditState::None;
    dialogs::inform(QStringLiteral("新 增 成 功"), &w_);
    if (!now) {
        // The save itself succeeded and has been reported; only the listing is lost, so a new
        // search is required before the next confirm.
        st_.loaded_grid = LoadedGrid::None;
        frame::show_ending(app::Ending::told(now.outcome()), &w_);
    }
}

// Closes the gap left by a removed row so that positions match rows again. With seats 1, 2, 3, 4,
// removing position 2 leaves 1, 3, 4 and a count of 3.
void BatchTab::del_seatno(int pos) {
    for (int q = pos; q < st_.seat_count && q + 1 < st_.seat_list.size(); ++q) st_.seat_list[q] = st_.seat_list[q + 1];
    if (st_.seat_count > 0) --st_.seat_count;
}

void BatchTab::Cmd_delete2_Click() {
    if (st_.loaded_grid == LoadedGrid::None) {
        dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), &w_);
        return;
    }
    CodeGrid* g = DGrd_Student;
    const int row = g->current_row();
    const int pos = row + 1;
    if (row < 0) return;  // the new-record line holds nothing to remove
    // Students already stored are out of reach here; only rows past loaded_rows can be taken away.
    if (st_.loaded_rows > 0 && pos <= st_.loaded_rows) {
        dialogs::inform(QStringLiteral("只 能 刪 除 新 增 部 份"), &w_);
        return;
    }
    if (!dialogs::ask_yes_no(QStringLiteral("請 確 定 要 刪 除 此 筆 資 料 嗎?"), QString(), &w_, 1)) return;
    g->commit_edit();
    g->grid()->remove_row(row);
    del_seatno(pos);
    // The cursor stays at the same index or moves up when the last row went. If the only new row
    // after 30 loaded ones is deleted, cur_row_pos becomes 30 and typing is locked again.
    const int now = std::min(row, g->grid()->data_rows() - 1);
    if (now >= 0) g->set_current(now, bSeatNo);
    st_.cur_row_pos = now + 1;
    st_.edit_state = EditState::Grid;
}

void BatchTab::clear() {
    {
        // Silences header_reset for the combo changes below; the flag returns to its former value
        // at the end of the block, even on an early exit.
        const QScopedValueRollback<bool> quiet(st_.loading, true);
        for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_ClsID2)}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        Txt_Grade_name2->clear();
        Txt_Clsid_name2->clear();
    }
    DGrd_Student->grid()->clear();
}

}  // namespace kiv::p1200
