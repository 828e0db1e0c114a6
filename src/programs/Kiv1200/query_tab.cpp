/*
 * Searches live students by the criteria typed, lists them in an editable grid, and saves,
 * deletes, prints or exports what is listed. A search fills the grid and remembers its criteria,
 * so that deletion and refreshing can read the same selection again. Edits pass through the grid's
 * hooks, which check and complete cells, and stay in the grid until the confirm button sends them
 * to save_corrections in one go. The state in st_ records which grid is loaded, whether edits are
 * pending and whether an export is allowed. When the grid is emptied, kept_query_ holds its rows
 * for printing and export.
 */
#include "query_tab.h"

#include "KIV1200F1.h"
#include "batch_tab.h"
#include "single_tab.h"
#include "tab_common.h"

#include "app/clock.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "frame/sql_messages.h"
#include "print/print_module.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/maxlen3.h"
#include "ui/refill_combo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p1200 {

using namespace tabs;
using ui::CodeGrid;
using ui::GridColumn;
using ui::Ime;

namespace {

// The Big5 bytes a clicked cell is cut to (maxlen3); 0: no cut.
int click_cut(int column) {
    switch (column) {
        case kStrGrade: return 4;
        case kClsID: return 2;
        case kSeatNo: return 3;
        case kStdName: return 12;
        case kStdNo: return 10;
        case kAcctName: return 12;
        default: return 0;
    }
}

}  // namespace

QueryTab::QueryTab(KIV1200F1& window, WorkState& st) : w_(window), st_(st) {}

// Creates the controls and the grid's column rules but connects nothing. It has to run before
// wire(), which uses the pointers set here.
void QueryTab::build() {
    QWidget* tab = this;
    Frame4 = ui::control<QGroupBox>(tab, "Frame4", 240, 120, 14280, 1380, QStringLiteral("查詢條件"));
    const int r1 = 330, r2 = 840;
    ui::label(Frame4, QStringLiteral("年級別"), 120, r1 + 30, 840);
    CBO_Grade3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_Grade3", 960, r1, 1080, 360);
    ui::label(Frame4, QStringLiteral("班別"), 2160, r1 + 30, 600);
    CBO_ClsID3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_ClsID3", 2760, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("座號"), 3780, r1 + 30, 600);
    CBO_SeatNo3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_SeatNo3", 4380, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("至"), 5340, r1 + 30, 300);
    CBO_SeatNo4 = ui::control<ui::RefillComboBox>(Frame4, "CBO_SeatNo4", 5700, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("學生姓名"), 6720, r1 + 30, 1080);
    CBO_StdName3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_StdName3", 7800, r1, 1800, 360);
    ui::label(Frame4, QStringLiteral("身分證"), 9720, r1 + 30, 840);
    Txt_Acctid3 = ui::control<QLineEdit>(Frame4, "Txt_Acctid3", 10560, r1, 1800, 360);
    ui::label(Frame4, QStringLiteral("學號"), 120, r2 + 30, 840);
    Txt_StdNo3 = ui::control<QLineEdit>(Frame4, "Txt_StdNo3", 960, r2, 1500, 360);
    ui::label(Frame4, QStringLiteral("至"), 2520, r2 + 30, 300);
    Txt_StdNo4 = ui::control<QLineEdit>(Frame4, "Txt_StdNo4", 2880, r2, 1500, 360);
    ui::label(Frame4, QStringLiteral("學生識別碼"), 4500, r2 + 30, 1320);
    Txt_StdID1 = ui::control<QLineEdit>(Frame4, "Txt_StdID1", 5820, r2, 1200, 360);
    ui::label(Frame4, QStringLiteral("至"), 7080, r2 + 30, 300);
    Txt_StdID2 = ui::control<QLineEdit>(Frame4, "Txt_StdID2", 7440, r2, 1200, 360);
    Cmd_select = ui::button(Frame4, "Cmd_select", QStringLiteral("查詢 Q"), 12600, r2 - 60, 1300, 450);

    DGRD_student2 = ui::control<CodeGrid>(tab, "DGRD_student2", 240, 1620, 14280, 6300);
    ui::grow_with_window(DGRD_student2);
    Label3 = ui::label(tab, QString(), 240, 8010, 3000, 300, {}, "Label3");
    const int by = 8400;
    Cmd_confirm3 = ui::button(tab, "Cmd_confirm3", QStringLiteral("確認 S"), 240, by, 1300, 450);
    Cmd_delete3 = ui::button(tab, "Cmd_delete3", QStringLiteral("全部刪除 A"), 1680, by, 1500, 450);
    Cmd_delete4 = ui::button(tab, "Cmd_delete4", QStringLiteral("刪除 D"), 3300, by, 1300, 450);
    Cmd_clear3 = ui::button(tab, "Cmd_clear3", QStringLiteral("清除 X"), 4740, by, 1300, 450);
    Cmd_exit3 = ui::button(tab, "Cmd_exit3", QStringLiteral("離開 E"), 6180, by, 1300, 450);
    Cmd_print = ui::button(tab, "Cmd_print", QStringLiteral("預覽列印 Z"), 7620, by, 1500, 450);
    Frame7 = ui::control<QGroupBox>(tab, "Frame7", 9300, 7980, 5220, 960, QStringLiteral("學生資料匯出功能"));
    Txt_path = ui::control<QLineEdit>(Frame7, "Txt_path", 120, 390, 2880, 360);
    // The path cannot be typed, so it comes from Cmd_showfile_Click, which has already adjusted
    // the file ending.
    Txt_path->setReadOnly(true);
    Cmd_showfile = ui::button(Frame7, "Cmd_showfile", QStringLiteral("瀏覽  N"), 3060, 345, 1020, 450);
    Cmd_export = ui::button(Frame7, "Cmd_export", QStringLiteral("匯出  O"), 4140, 345, 1020, 450);

    // The columns are indexed with the QueryColumn values below, so student_columns(true) must
    // return them in that enum's order. A column moved in one place alone would give these rules
    // to its neighbour.
    QList<GridColumn> cols = student_columns(true);
    // The numeric mark decides how Cmd_confirm3_Click stores the cell: "05" goes to the database
    // as the number 5, and an empty cell as Null instead of 0.
    cols[kClsID].numeric = true;
    cols[kSeatNo].numeric = true;
    cols[kStdSex].takes = is_digit;
    cols[kStdSex].full_at = 2;
    cols[kAcctID].takes = [](QChar c) { return is_digit(c) || (c.unicode() >= 65 && c.unicode() <= 122); };
    cols[kAcctID].full_at = 10;
    cols[kOffNo].takes = is_digit;
    cols[kOffNo].full_at = 7;
    cols[kAcctNo].takes = is_digit;
    cols[kAcctNo].full_at = 7;
    ui::GridSetup setup;
    // This takes a copy of cols, so any further column rule has to be set above this line to reach
    // the grid.
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    // A double click is already used by grid_double_click, which flips the counter mark or opens
    // the student in the single-entry tab.
    setup.double_click_edits = false;
    DGRD_student2->set_setup(setup);
}

// Connects the controls to their handlers. The fillers read the grade and class boxes each time
// they run, so a list follows what is chosen at that moment and not what was chosen when the tab
// was built.
void QueryTab::wire() {
    for (ui::RefillComboBox* c : {CBO_Grade3, CBO_ClsID3, CBO_SeatNo3, CBO_SeatNo4, CBO_StdName3}) ui::make_list_combo(c);
    CBO_Grade3->set_filler([](QComboBox*) {});  // filled once at start
    // A list that could not be read says so and does not open.
    CBO_ClsID3->set_checked_filler([this](QComboBox* c) {
        return frame::list_filled(
            ui::fill_class_list({c}, text::grade_num(CBO_Grade3->currentText()), ui::ClassSource::LiveStudents), c->window());
    });
    // Both ends of the seat range share one filler, which fills whichever box it is handed. They
    // are therefore offered the same seats for the grade and class chosen.
    for (ui::RefillComboBox* seat : {CBO_SeatNo3, CBO_SeatNo4})
        seat->set_checked_filler([this](QComboBox* c) {
            return frame::list_filled(ui::insert_CBO_SeatNo(CBO_Grade3, CBO_ClsID3, c, ui::ListOrder::AsStored), c->window());
        });
    CBO_StdName3->set_checked_filler(
        [this](QComboBox* c) { return frame::list_filled(ui::insert_CBO_StdName_all(CBO_Grade3, CBO_ClsID3, c), c->window()); });
    ui::combo_digits_keypress(CBO_Grade3, ui::grade_entry(QLatin1Char('9'), false));
    ui::combo_digits_keypress(CBO_ClsID3, ui::class_entry(false));
    ui::combo_digits_keypress(CBO_SeatNo3, ui::seat_entry(false));
    ui::combo_digits_keypress(CBO_SeatNo4, ui::seat_entry(false));
    for (QLineEdit* e : {Txt_StdNo3, Txt_StdNo4, Txt_Acctid3}) e->setMaxLength(10);
    // The casts give the list a single element type, since combo boxes and line edits do not
    // deduce to a common one.
    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade3), static_cast<QWidget*>(CBO_ClsID3), static_cast<QWidget*>(CBO_SeatNo3),
                       static_cast<QWidget*>(CBO_SeatNo4), static_cast<QWidget*>(Txt_StdNo3), static_cast<QWidget*>(Txt_StdNo4),
                       static_cast<QWidget*>(Txt_StdID1), static_cast<QWidget*>(Txt_StdID2)})
        ui::field_ime(w, Ime::Off);
    ui::field_ime(CBO_StdName3, Ime::On);

    connect(Cmd_select, &QPushButton::clicked, this, [this] { Cmd_select_Click(); });
    connect(Cmd_confirm3, &QPushButton::clicked, this, [this] { Cmd_confirm3_Click(); });
    connect(Cmd_delete3, &QPushButton::clicked, this, [this] { delete_query_rows(true); });
    connect(Cmd_delete4, &QPushButton::clicked, this, [this] { delete_query_rows(false); });
    // The check for a loaded grid sits here and not in print_date(), which tests just whether
    // there are rows.
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        if (st_.loaded_grid == LoadedGrid::None) {
            dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), &w_);
            return;
        }
        print_date();
    });
    connect(Cmd_showfile, &QPushButton::clicked, this, [this] { Cmd_showfile_Click(); });
    connect(Cmd_export, &QPushButton::clicked, this, [this] { Cmd_export_Click(); });

    CodeGrid* g = DGRD_student2;
    connect(g, &CodeGrid::double_clicked, this, [this](int row, int column) { grid_double_click(row, column); });
    // The hooks divide the work on a cell: before_col_edit decides whether it may be opened,
    // before_col_update checks or changes the typed text before it is stored, and after_col_edit
    // brings the stored cell and those depending on it into their final form.
    g->before_col_edit = [this](int row, int column) { return before_col_edit(row, column); };
    g->before_col_update = [this](int row, int column, QString& text) { return before_col_update(row, column, text); };
    g->after_col_edit = [this](int row, int column) { after_col_edit(row, column); };
    g->on_cell_change = [this](int row, int column) { cell_change(row, column); };
    g->key_rules_active = [this] { return st_.loaded_grid == LoadedGrid::Query; };
    g->on_key = [](QKeyEvent* key) {
        // The keypad's decimal point does nothing in this grid.
        return key->key() == Qt::Key_Period && (key->modifiers() & Qt::KeypadModifier);
    };
    // A pending edit makes grid_double_click refuse to open a student until the changes are
    // confirmed.
    connect(g->grid(), &ui::GridModel::edited, this, [this] { st_.edit_state = EditState::Grid; });
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [g] { g->follow_ime(); });
}

// Collects the criteria as typed. An empty box becomes an unset criterion and takes no part in the
// search, while "0" or a single blank counts as given, because nothing is trimmed here.
Criteria QueryTab::criteria() const {
    const auto given = [](const QString& t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    Criteria k;
    k.grade = given(CBO_Grade3->currentText());
    k.cls = given(CBO_ClsID3->currentText());
    k.seat_from = given(CBO_SeatNo3->currentText());
    k.seat_to = given(CBO_SeatNo4->currentText());
    k.name = given(CBO_StdName3->currentText());
    k.std_no_from = given(Txt_StdNo3->text());
    k.std_no_to = given(Txt_StdNo4->text());
    k.acct_id = given(Txt_Acctid3->text());
    k.stdid_from = given(Txt_StdID1->text());
    k.stdid_to = given(Txt_StdID2->text());
    return k;
}

// Replaces the grid's rows. The record of cells the window filled belongs to the rows being
// replaced, so it is dropped first; otherwise old values could be passed as shown when a student
// with the same StdID is saved later.
void QueryTab::show_rows(const QList<QVariantList>& rows) {
    filled_.clear();
    DGRD_student2->grid()->load(rows);
    if (!rows.isEmpty()) DGRD_student2->scrollToTop();
}

// Runs the search and changes the shared state after rows have been found. The button is disabled
// during the work, so each way out below has to enable it again.
void QueryTab::Cmd_select_Click() {
    const Criteria k = criteria();
    // Without any criterion the search covers the whole school, so it is confirmed first.
    // Answering no leaves the present list and state as they are.
    if (k.empty() && !dialogs::ask_yes_no(QStringLiteral("你 要 查 詢 全 校 資 料 嗎?"), QString(), &w_)) return;
    Cmd_select->setEnabled(false);
    // A list the file refused is told by the emptying already; the search would meet the same fault.
    const bool read = w_.clear_Text1();
    db::Connection c;
    // When the emptying failed, an empty but successful result stands in for the search. The
    // branch below is then entered because of read, and found is true, so no second message
    // appears.
    const SearchResult searched = read ? search(c, k) : SearchResult{QList<QVariantList>(), {}};
    const auto& found = searched.rows;
    if (!read || !found) {
        if (!found) frame::show_ending(app::Ending::told(found.outcome()), &w_);
        // Nothing listed: what the last search showed is no ground for a save.
        DGRD_student2->grid()->clear();
        kept_query_.clear();
        st_.cur_stdid.clear();
        Cmd_select->setEnabled(true);
        return;
    }
    const QList<QVariantList>& rows = *found;
    if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), &w_);
        DGRD_student2->grid()->clear();
        kept_query_.clear();  // the query holds no rows now
        st_.cur_stdid.clear();
        Cmd_select->setEnabled(true);
        return;
    }
    st_.loaded_grid = LoadedGrid::Query;
    st_.edit_state = EditState::None;
    // One grid is loaded at a time: loaded_grid now names the query, so the batch tab must not go
    // on showing rows as if they were the current ones.
    w_.batch_tab->DGrd_Student->grid()->clear();
    // The criteria are kept as searched, because the boxes may be changed afterwards.
    // delete_query_rows and refresh() read the list again with these and not with what the boxes
    // then show.
    last_criteria_ = k;
    // The grid is about to hold the new rows. Rows kept from an earlier search would otherwise
    // come back from query_rows() whenever the grid was empty.
    kept_query_.clear();
    show_rows(rows);
    st_.loaded_rows = 0;
    Label3->setText(count_label(int(rows.size())));
    st_.cur_stdid.clear();
    Cmd_select->setEnabled(true);
    // Permits an export; Cmd_export_Click withdraws this after a successful one, so the next
    // export needs a new search.
    st_.query_done = true;
    // The rows were read; only the columns derived from them could not be stored.
    if (!searched.unstored) frame::show_ending(app::Ending::plain_failure(searched.unstored), &w_);
}

// On the counter column a double click flips the mark, and on any other column it opens the
// student in the single-entry tab. The flip comes before the test for pending edits, so several
// rows can be marked one after another before confirming.
void QueryTab::grid_double_click(int row, int column) {
    if (st_.loaded_grid == LoadedGrid::None) {
        dialogs::inform(QStringLiteral("請 先 查 詢"), &w_);
        return;
    }
    ui::GridModel* g = DGRD_student2->grid();
    if (g->data_rows() == 0 || row < 0) return;
    if (column == kCheckGiro) {
        // The mark and Giro change together: "V" with 1 becomes a blank with 0, and the other way
        // round. transfer_row() reads the mark while the confirm check reads Giro, so changing one
        // alone would make the two disagree.
        const bool counter = g->text(row, kCheckGiro) == QLatin1String("V");
        g->set_value(row, kCheckGiro, counter ? QStringLiteral(" ") : QStringLiteral("V"));
        g->set_value(row, kGiro, counter ? 0 : 1);
        st_.edit_state = EditState::Grid;
        return;
    }
    if (st_.edit_state == EditState::Grid) {
        dialogs::inform(QStringLiteral("請 先 確 認"), &w_);
        return;
    }
    // When show_student reports a failure the window stays on this tab, and the single-entry tab
    // is neither brought forward nor locked.
    if (!w_.single_tab->show_student(g, row)) return;
    w_.SST_Single->setCurrentIndex(0);
    w_.single_tab->lock_student();
}

// A row without the "V" mark pays by transfer and so needs account data. Any other content, an
// empty cell included, counts as a transfer row.
bool QueryTab::transfer_row(int row) const { return DGRD_student2->grid()->text(row, kCheckGiro) != QLatin1String("V"); }

// Checks the listed rows, then saves the changed ones together. The check covers unchanged rows
// too, so incomplete account data anywhere in the list stops the save at the first such cell.
void QueryTab::Cmd_confirm3_Click() {
    if (st_.loaded_grid == LoadedGrid::None) {
        dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), &w_);
        return;
    }
    Cmd_confirm3->setEnabled(false);
    // A cell still open in the editor has not reached the grid's model yet; without this the check
    // and the save would miss its text.
    DGRD_student2->commit_edit();
    ui::GridModel* g = DGRD_student2->grid();
    for (int r = 0; r < g->data_rows(); ++r) {
        // A student paying at the counter needs no account data, so the row is passed over.
        if (db::number(g->value(r, kGiro)) != 0) continue;
        QString failure;
        int column = -1;
        const QString deposit = g->text(r, kDeposit);
        // The passbook numbers are required for deposit "P", and also when no deposit kind is
        // stored and there is no giro number. With an empty Deposit and GiroNo "1234567" the
        // result is false, and the office and passbook numbers may stay empty.
        const bool passbook_check = deposit == QLatin1String("P") || (deposit.isEmpty() && g->text(r, kGiroNo).isEmpty());
        if (g->text(r, kAcctName).isEmpty()) {
            failure = QStringLiteral("轉帳戶名必須輸入");
            column = kAcctName;
        } else if (g->text(r, kAcctID).isEmpty()) {
            failure = QStringLiteral("轉帳戶身分證編號必須輸入");
            column = kAcctID;
        } else if (passbook_check && g->text(r, kOffNo).isEmpty()) {
            failure = QStringLiteral("立帳局號必須輸入");
            column = kOffNo;
        } else if (passbook_check && g->text(r, kAcctNo).isEmpty()) {
            failure = QStringLiteral("存簿帳號必須輸入");
            column = kAcctNo;
        } else if (deposit.isEmpty()) {
            fill(r, kDeposit, g->text(r, kGiroNo).isEmpty() ? QStringLiteral("P") : QStringLiteral("G"));
        }
        if (column >= 0) {
            dialogs::inform(failure, &w_);
            DGRD_student2->focus_cell(r, column);
            Cmd_confirm3->setEnabled(true);
            return;
        }
    }
    // Builds one correction for each changed row, with the complete row as loaded beside the new
    // values. save_corrections compares against those loaded values to notice what another program
    // changed in the meantime.
    QList<Correction> changes;
    for (int r : g->changed_rows()) {
        Correction c;
        for (int column = 0; column < kQueryColumns; ++column) c.loaded << g->original(r, column);
        // filled_ is looked up by StdID, not by row number. A row in which the window filled
        // nothing gives an empty map.
        c.shown = filled_.value(g->text(r, kStdID));
        for (int column : g->changed_columns(r)) {
            const GridColumn& gc = g->column(column);
            c.columns << gc.name;
            const QString t = g->text(r, column);
            // Numeric cells are turned into whole numbers here, with an empty one sent as Null.
            // Other cells pass on the value the grid holds.
            c.values << (gc.numeric ? (t.isEmpty() ? QVariant() : QVariant(leading(t))) : QVariant(g->value(r, column)));
        }
        changes << c;
    }
    // All rows or none: a refused row leaves every row as it was, and the changes stay to be saved.
    db::Connection c;
    const db::Guarded saved = save_corrections(c, changes);
    if (!saved) {
        frame::show_ending(
            saved.refused() ? app::Ending::changed_since_listed(saved.changed) : app::Ending::plain_failure(saved.outcome), &w_);
        Cmd_confirm3->setEnabled(true);
        return;
    }
    // Another program's value kept over a cell the window filled: the grid shows what is stored.
    const QList<int> saved_rows = g->changed_rows();
    for (qsizetype i = 0; i < saved_rows.size() && i < saved.stored.size(); ++i)
        for (const db::ListedColumn& col : kQueryTable) {
            const auto stored = saved.stored.at(i).constFind(QLatin1String(col.name));
            if (stored != saved.stored.at(i).cend() && !db::stored_alike(stored.value(), g->value(saved_rows.at(i), col.id)))
                g->set_value(saved_rows.at(i), col.id, stored.value());
        }
    // The values now shown become the loaded ones, so the next confirmation compares with what
    // this save stored. Cells replaced by stored values just above have to be in place first.
    g->accept_all();
    filled_.clear();
    dialogs::inform(QStringLiteral("存 檔 成 功"), &w_);
    // The save is already complete at this point. A seat held twice, or a failure to look for one,
    // is reported but takes nothing back.
    const auto twice = select_repeat2(c);
    if (!twice)
        frame::show_ending(app::Ending::plain_failure(twice.outcome()), &w_);
    else if (!twice->isEmpty())
        dialogs::inform(*twice, &w_);
    DGRD_student2->setFocus(Qt::OtherFocusReason);
    DGRD_student2->press_tab();
    Cmd_confirm3->setEnabled(true);
    st_.edit_state = EditState::None;
}

// Deletes every listed student or the current one, then reads the list again. Nothing is written
// before the question is answered with yes.
void QueryTab::delete_query_rows(bool all) {
    if (st_.loaded_grid == LoadedGrid::None) {
        dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), &w_);
        return;
    }
    ui::GridModel* g = DGRD_student2->grid();
    if (st_.loaded_grid != LoadedGrid::Query || g->data_rows() == 0) return;
    QStringList ids, names;
    const auto take = [&](int r) {
        QVariantList listed;
        // The row is taken as loaded, not as edited. If a name was changed in the grid but not
        // saved, a refusal still names the student by the name the list was read with.
        for (int column = 0; column < kQueryColumns; ++column) listed << g->original(r, column);
        ids << db::text(listed.value(kStdID));
        names << query_record(listed).name;
    };
    if (all) {
        for (int r = 0; r < g->data_rows(); ++r) take(r);
    } else {
        const int r = DGRD_student2->current_row();
        // Without a chosen row there is nothing to delete.
        if (r < 0) {
            dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), &w_);
            return;
        }
        take(r);
    }
    const QString question =
        all ? QStringLiteral("請 確 定 要 刪 除 全 部 資 料 嗎?") : QStringLiteral("請 確 定 要 刪 除 此 筆 資 料 嗎?");
    if (!dialogs::ask_yes_no(question, QString(), &w_, 1)) return;
    db::Connection c;
    // The last argument is left at its default, so delete_students marks the students when any
    // collection exists and otherwise removes their rows.
    const db::Guarded deleted = delete_students(c, ids, names);
    if (!deleted) {
        frame::show_ending(
            deleted.refused() ? app::Ending::changed_since_listed(deleted.changed) : app::Ending::plain_failure(deleted.outcome),
            &w_);
        return;
    }
    // Reading again with the criteria of the last search shows what is left. Reloading the grid
    // also discards unsaved edits in the remaining rows, which is why edit_state returns to None
    // below.
    const auto rows = query(c, last_criteria_);
    if (!rows) {
        frame::show_ending(app::Ending::told(rows.outcome()), &w_);
        return;
    }
    show_rows(*rows);
    st_.edit_state = EditState::None;
    Label3->setText(count_label(int(rows->size())));
    dialogs::inform(QStringLiteral("刪 除 成 功"), &w_);
}

// Says whether a cell may be edited. The account columns run from kAcctName (7) to kAcctNo (10): a
// counter row refuses all four, and a giro row, deposit "G", refuses kOffNo and kAcctNo but leaves
// the holder's name and identity number open.
bool QueryTab::before_col_edit(int row, int column) {
    const bool account = column >= kAcctName && column <= kAcctNo;
    if (!account) {
        st_.cell_edit_flag = false;
        return true;
    }
    const bool giro_account = DGRD_student2->grid()->text(row, kDeposit) == QLatin1String("G");
    if (!transfer_row(row) || (giro_account && column >= kOffNo)) {
        st_.cell_edit_flag = false;
        return false;
    }
    st_.cell_edit_flag = true;
    return true;
}

void QueryTab::cell_change(int, int column) {
    st_.edit_state = EditState::Grid;
    if (const int cut = click_cut(column); cut > 0) ui::maxlen3(DGRD_student2, cut);
}

// Checks a typed cell before it is stored. The text is passed by reference, so a check can replace
// it with its corrected form; false turns the entry down.
bool QueryTab::before_col_update(int row, int column, QString& text) {
    ui::GridModel* g = DGRD_student2->grid();
    switch (column) {
        case kStdName:
            // The student's name is offered as account holder when none is entered and the row
            // pays by transfer. A holder already there is left alone, so correcting a name later
            // does not overwrite a parent's account.
            if (g->text(row, kAcctName).isEmpty() && !text.isEmpty() && transfer_row(row)) fill(row, kAcctName, text);
            return true;
        case kStdSex: return keep_sex(&w_, text);
        case kAcctID:
            if (text.isEmpty()) return true;
            return keep_acct_id(st_, &w_, text, QStringLiteral("2"), g->text(row, kStdID));
        case kOffNo:
            if (text.isEmpty()) return true;
            return keep_account_number(st_, &w_, text, Account::Office, QStringLiteral("局 號 錯 誤"));
        case kAcctNo:
            // An emptied passbook number is reported but let through, so the clerk can leave the
            // cell. Cmd_confirm3_Click still refuses the row if it needs the number.
            if (text.isEmpty()) {
                if (transfer_row(row)) {
                    dialogs::inform(QStringLiteral("帳 號 必 須 輸 入"), &w_);
                    st_.cell_edit_flag = true;
                }
                return true;
            }
            if (!keep_account_number(st_, &w_, text, Account::Passbook, QStringLiteral("帳 號 錯 誤"))) return false;
            // As the queued Enter did: the next row's seat becomes current.
            QTimer::singleShot(0, this, [this, row] {
                if (DGRD_student2->grid()->data_rows() > row + 1) DGRD_student2->set_current(row + 1, kSeatNo);
            });
            return true;
        default: return true;
    }
}

void QueryTab::after_col_edit(int row, int column) {
    ui::GridModel* g = DGRD_student2->grid();
    if (column == kStdSex) {
        // The cell is written when its final form differs from what it holds, which avoids marking
        // an unchanged row.
        const QString kept = sex_text(g->text(row, kStdSex));
        if (kept != g->value(row, kStdSex).toString()) g->set_value(row, kStdSex, kept);
    } else if (column == kStrGrade) {
        const int grade = text::grade_num(g->text(row, kStrGrade));
        if (student::grade_fault(grade) == student::GradeFault::None) {
            // Grade is the held number from which a search derives Str_Grade. If just the text
            // were changed, the next search would set it back to the old grade.
            g->set_value(row, kGrade, grade);
            // The grade text always matches the grade ("03" is stored as "3").
            g->set_value(row, kStrGrade, text::grade_text(grade));
        } else {
            dialogs::inform(QStringLiteral("年級輸入錯誤"), &w_);
            g->set_value(row, kStrGrade, QString());
        }
    }
}

// Returns the rows to print or export: those in the grid, edits included, or the kept ones when
// the grid is empty. After a search that found nothing, both are empty.
QList<QVariantList> QueryTab::query_rows() const {
    const ui::GridModel* g = DGRD_student2->grid();
    if (g->data_rows() == 0) return kept_query_;
    QList<QVariantList> rows;
    rows.reserve(g->data_rows());
    for (int r = 0; r < g->data_rows(); ++r) rows << g->row_values(r);
    return rows;
}

// Empties the grid but keeps its rows for query_rows(). An empty grid leaves kept_query_
// untouched, so calling this twice does not lose the rows saved the first time.
void QueryTab::unbind_query_grid() {
    DGRD_student2->commit_edit();
    if (DGRD_student2->grid()->data_rows() > 0) kept_query_ = query_rows();
    DGRD_student2->grid()->clear();
}

void QueryTab::print_date() {
    DGRD_student2->commit_edit();
    const QList<QVariantList> rows = query_rows();
    // An empty query leaves nothing to print: no pages, no preview.
    if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), &w_);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListFile f = write_roster(rows, app::today());
    QApplication::restoreOverrideCursor();
    if (!f.written) return frame::show_ending(app::Ending::failed_with(f.error), &w_);
    print::print_preview(QStringLiteral("rep_1200.txt"), qint16(f.pages), QStringLiteral("A4"), 1, 1);
}

// Creates the exchange folder together with missing parents; a folder that already exists counts
// as success. A failure is told, but the caller carries on.
void QueryTab::check_exchange_dir() {
    if (QDir().mkpath(app::exchange_dir())) return;
    dialogs::inform(QStringLiteral("%1.無法建立資料夾 ").arg(app::kPathFileAccess) + app::exchange_dir(), &w_);
}

void QueryTab::Cmd_showfile_Click() {
    QString chosen = dialogs::choose_file(&w_, dialogs::FileUse::WriteProgramAsks, QStringLiteral("匯出學生資料"),
                                          app::exchange_dir(), QStringLiteral("XLSX(*.xlsx)"));
    if (chosen.isEmpty()) return;  // cancelled
    // Workbooks are written as .xlsx; an old-style name gets the new ending.
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) chosen += QLatin1Char('x');
    Txt_path->setText(chosen);
}

void QueryTab::Cmd_export_Click() {
    check_exchange_dir();
    if (!st_.query_done) {
        frame::show_ending(app::Ending::refusal(QStringLiteral("請先查詢學生資料"), app::Ending::Box::Critical), &w_);
        return;
    }
    // One export at a time: the frame's buttons wait for it.
    Cmd_export->setEnabled(false);
    Cmd_showfile->setEnabled(false);
    // Lets the disabled state of both buttons be drawn before the writing occupies the thread.
    QApplication::processEvents();
    QString path = Txt_path->text().trimmed();
    const bool workbook =
        path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive) || path.endsWith(QLatin1String("xlsx"), Qt::CaseInsensitive);
    bool cleared = true;
    if (workbook) {
        if (path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive)) path += QLatin1Char('x');
        // The steps after it run for a workbook that was written. If one of them fails it is
        // reported, but the workbook stays and the export counts as done.
        if (save_xls(path)) {
            const db::Outcome o = app::update_drive(app::kIOFolder, path);
            if (!o) frame::show_ending(app::Ending::failure(o), &w_);
            if (const app::Ending e = kill_part_files(); e.failed) frame::show_ending(e, &w_);
        } else {
            cleared = false;  // the path can be corrected without a new query
        }
    }
    QApplication::restoreOverrideCursor();
    if (cleared) st_.query_done = false;
    Cmd_export->setEnabled(true);
    Cmd_showfile->setEnabled(true);
}

// Writes the workbook and returns true once it is in place. No rows, a declined replacement or a
// failed write give false, after which the caller leaves the query open for another attempt.
bool QueryTab::save_xls(const QString& path) {
    DGRD_student2->commit_edit();
    const QList<QVariantList> rows = query_rows();
    if (rows.isEmpty()) {
        dialogs::notify(QStringLiteral("並 沒 有 學 生 資 料\r\n\r\n請 確 定 學 生 資 料 欄 中 有 資 料\r\n\r\n再 執 行 匯 出"),
                        &w_);
        return false;
    }
    // The question is asked here because the ending may have been completed after the file was
    // chosen. It concerns the name that will really be written.
    if (QFileInfo::exists(path) && dialogs::show({.text = QStringLiteral("檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？"),
                                                  .icon = dialogs::Icon::Question,
                                                  .buttons = dialogs::Buttons::YesNo},
                                                 &w_) != dialogs::Answer::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = export_students(path, rows);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        frame::show_ending(app::Ending::failed_with(failure), &w_);
        return false;
    }
    dialogs::notify(QStringLiteral("共 %1 筆 資 料 匯 出 成 功").arg(rows.size()), &w_);
    return true;
}

void QueryTab::clear() {
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade3), static_cast<QComboBox*>(CBO_ClsID3), static_cast<QComboBox*>(CBO_SeatNo3),
          static_cast<QComboBox*>(CBO_SeatNo4), static_cast<QComboBox*>(CBO_StdName3)}) {
        // The chosen entry and the typed text are both reset, since criteria() reads the text of
        // the box and would take a remainder as a criterion.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {Txt_StdNo3, Txt_StdNo4, Txt_StdID1, Txt_StdID2, Txt_Acctid3}) e->clear();
    Label3->clear();
    unbind_query_grid();
}

// Sets a cell on the window's behalf and records it under the student's StdID and the column's
// stored name. The value is read back from the grid, so the record matches what the cell holds. It
// later travels as Correction::shown, which lets the save tell it from the clerk's own entry.
void QueryTab::fill(int row, int column, const QVariant& v) {
    ui::GridModel* g = DGRD_student2->grid();
    g->set_value(row, column, v);
    filled_[g->text(row, kStdID)].insert(QLatin1String(kQueryTable[column].name), g->value(row, column));
}

// Shows a listed student in the single-entry tab again, found by StdID because her row number may
// have changed. If she is no longer in the list, nothing happens.
void QueryTab::show_again(const QString& stdid) {
    if (st_.loaded_grid != LoadedGrid::Query) return;
    const ui::GridModel* g = DGRD_student2->grid();
    for (int r = 0; r < g->data_rows(); ++r)
        if (g->text(r, kStdID) == stdid) {
            // A failed read is told by show_student, which then shows nothing of it.
            static_cast<void>(w_.single_tab->show_student(g, r));
            return;
        }
}

// Reads the list again with the criteria of the last search, without storing derived columns as
// search() does. A failed read leaves the rows shown as they were.
void QueryTab::refresh() {
    if (st_.loaded_grid != LoadedGrid::Query) return;
    db::Connection c;
    const auto rows = query(c, last_criteria_);
    if (!rows) return frame::show_ending(app::Ending::plain_failure(rows.outcome()), &w_);
    show_rows(*rows);
}

}  // namespace kiv::p1200
