/*
 * Searches the students for duplicates of one chosen kind, shows them in a read-only grid and
 * prints that list. build() both creates the widgets and connects the search and print buttons.
 * The shared loaded_grid links the two: a successful search sets it to Duplicate, choosing another
 * kind resets it, and printing is refused without it.
 */
#include "duplicate_tab.h"

#include "KIV1200F1.h"
#include "query_tab.h"
#include "tab_common.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "ui/build.h"
#include "ui/code_grid.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p1200 {

using namespace tabs;
using ui::CodeGrid;
using ui::GridColumn;

DuplicateTab::DuplicateTab(KIV1200F1& window, WorkState& st) : w_(window), st_(st) {}

void DuplicateTab::build() {
    QWidget* tab = this;
    Frame5 = ui::control<QGroupBox>(tab, "Frame5", 240, 120, 8400, 780, QStringLiteral("查詢重複"));
    Option1 = ui::control<QRadioButton>(Frame5, "Option1", 240, 330, 1500, 330, QStringLiteral("身分證"));
    Option2 = ui::control<QRadioButton>(Frame5, "Option2", 2040, 330, 1500, 330, QStringLiteral("局帳號"));
    Option3 = ui::control<QRadioButton>(Frame5, "Option3", 3840, 330, 1900, 330, QStringLiteral("年班級座號"));
    Option4 = ui::control<QRadioButton>(Frame5, "Option4", 6000, 330, 1500, 330, QStringLiteral("姓名"));
    // One kind is chosen from the start, so a search can run without a selection.
    Option1->setChecked(true);
    Cmd_selectsame = ui::button(tab, "Cmd_selectsame", QStringLiteral("查詢 Q"), 9000, 330, 1300, 450);
    Label8 = ui::label(tab, QString(), 10500, 390, 3600, 330, {}, "Label8");
    DGRD_student3 = ui::control<CodeGrid>(tab, "DGRD_student3", 240, 1020, 14280, 7200);
    ui::grow_with_window(DGRD_student3);
    const int by = 8400;
    Cmd_print2 = ui::button(tab, "Cmd_print2", QStringLiteral("預覽列印 Z"), 9420, by, 1500, 450);
    Cmd_clear4 = ui::button(tab, "Cmd_clear4", QStringLiteral("清除 X"), 11100, by, 1300, 450);
    Command6 = ui::button(tab, "Command6", QStringLiteral("離開 E"), 12600, by, 1300, 450);

    // The list is for reading: every column locked.
    const QList<GridColumn> cols = student_columns(false);
    ui::GridSetup setup;
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    setup.double_click_edits = false;
    DGRD_student3->set_setup(setup);

    // Choosing another kind asks for a new search before printing.
    for (QRadioButton* o : {Option1, Option2, Option3, Option4})
        connect(o, &QRadioButton::clicked, this, [this] { st_.loaded_grid = LoadedGrid::None; });
    connect(Cmd_selectsame, &QPushButton::clicked, this, [this] { Cmd_selectsame_Click(); });
    connect(Cmd_print2, &QPushButton::clicked, this, [this] {
        // Also refuses when another tab has taken over the listing since the search, as
        // loaded_grid is shared.
        if (st_.loaded_grid != LoadedGrid::Duplicate) {
            dialogs::inform(QStringLiteral("請 先 查 出 再 列 印"), &w_);
            return;
        }
        print_date2();
    });
}

// The first button has no test of its own: AcctID is the answer whenever none of the other three
// is checked.
DuplicateKind DuplicateTab::duplicate_kind() const {
    if (Option2->isChecked()) return DuplicateKind::Account;
    if (Option3->isChecked()) return DuplicateKind::Seat;
    if (Option4->isChecked()) return DuplicateKind::Name;
    return DuplicateKind::AcctID;
}

// Runs the search and replaces the list. The outcome is a failure, an empty result or a listing,
// and only the last one opens the way to printing.
void DuplicateTab::Cmd_selectsame_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cmd_selectsame->setEnabled(false);
    Label8->setText(QStringLiteral("執行中,請稍後..."));
    // Lets the waiting text and the disabled button be painted before the query blocks the window.
    QApplication::processEvents();
    // Reset before the query, so a failed or empty search cannot leave an earlier result
    // printable.
    st_.loaded_grid = LoadedGrid::None;
    const DuplicateKind kind = duplicate_kind();
    db::Connection c;
    const auto found = search_duplicates(c, kind);
    // Restored before any message box opens, otherwise the wait cursor would stay over the dialog.
    QApplication::restoreOverrideCursor();
    const QList<QVariantList> rows = found.shown_or({});
    if (!found) {
        frame::show_ending(app::Ending::told(found.outcome()), &w_);
        DGRD_student3->grid()->clear();
    } else if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), &w_);
        DGRD_student3->grid()->clear();
    } else {
        st_.loaded_grid = LoadedGrid::Duplicate;
        st_.edit_state = EditState::None;
        // Remembered for printing, so the report is written for the kind that was searched.
        searched_kind_ = kind;
        DGRD_student3->grid()->load(rows);
        DGRD_student3->scrollToTop();
        // Zero because loaded_rows counts the stored rows of a batch listing, and this grid takes
        // no new rows.
        st_.loaded_rows = 0;
        w_.query_tab->unbind_query_grid();
    }
    st_.cur_stdid.clear();
    Cmd_selectsame->setEnabled(true);
    Label8->clear();
}

// Prints what the grid shows, without searching again: the rows are copied out, written to a list
// file and handed to the preview with its page count.
void DuplicateTab::print_date2() {
    const ui::GridModel* g = DGRD_student3->grid();
    QList<QVariantList> rows;
    for (int r = 0; r < g->data_rows(); ++r) rows << g->row_values(r);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListFile f = write_duplicates(searched_kind_, rows, app::today());
    QApplication::restoreOverrideCursor();
    // A file that could not be written ends here, so the preview never opens on a missing or older
    // report.
    if (!f.written) return frame::show_ending(app::Ending::failed_with(f.error), &w_);
    print::print_preview(QStringLiteral("rep_1201.txt"), qint16(f.pages), QStringLiteral("A4"), 1, 1);
}

void DuplicateTab::clear() {
    DGRD_student3->grid()->clear();
    // Back to the starting choice. setChecked does not raise clicked, so the handler that resets
    // loaded_grid does not run.
    Option1->setChecked(true);
}

}  // namespace kiv::p1200
