/*
 * Lets the clerk move students from a list on the left into a new class on the right, type their
 * seats and save that class. A query fills both lists and locks the new grade and class; saving is
 * refused until a query has succeeded, and a successful save loads both lists again. A seat
 * counter runs alongside: each load sets it to the number of rows on the right, each move shifts
 * it by one, and it supplies the seat for the next student moved right. The completion button
 * works apart from the lists, and the exit waits for it.
 */
#include "KIV6700F1.h"

#include "kiv6700_core.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/listed_grid.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/two_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <span>
#include <utility>

namespace kiv::p6700 {

using ui::button;
using ui::CodeGrid;
using ui::control;
using ui::GridColumn;
using ui::GridModel;
using ui::label;

namespace {

// A table's columns, every one locked.
QList<GridColumn> locked_columns(std::span<const db::ListedColumn> table) {
    QList<GridColumn> cols = ui::listed_grid_columns(table);
    // The lock is set on a fresh list, not on the shared table, so a caller can open a single
    // column again afterwards, as the right grid does for its seat column.
    for (GridColumn& c : cols) c.editable = false;
    return cols;
}

}  // namespace

// The order of building matters: the grids and the four move buttons must exist and the grids must
// have their columns before the two-list helper is created from them.
KIV6700F1::KIV6700F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6700F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV6700"),
                                                           QStringLiteral("編班作業"),
                                                           {120, 60, 13800, 840},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();
    Label3 = label(fra_00, QStringLiteral("本作業與6400學生升級編班作業皆可升級編班, 請選擇單一作業進行 "), 5400, 360, 8200, 330,
                   {}, "Label3");
    Label3->setStyleSheet(QStringLiteral("color: blue"));

    Frame1 = control<QGroupBox>(this, "Frame1", 120, 1020, 5400, 7200, QStringLiteral("所有學生"));
    label(Frame1, QStringLiteral("年級"), 120, 360, 600);
    CBO_Grade3 = control<QComboBox>(Frame1, "CBO_Grade3", 720, 300, 1200, 360);
    label(Frame1, QStringLiteral("班級"), 2160, 360, 600);
    CBO_ClsID3 = control<ui::RefillComboBox>(Frame1, "CBO_ClsID3", 2760, 300, 1200, 360);
    Dgrd_item = control<CodeGrid>(Frame1, "Dgrd_item", 120, 840, 5160, 6240);

    Cmd_insert = button(this, "Cmd_insert", QStringLiteral(">"), 5640, 2400, 720, 450);
    Cmd_delete = button(this, "Cmd_delete", QStringLiteral("<"), 5640, 3060, 720, 450);
    Cmd_insert_all = button(this, "Cmd_insert_all", QStringLiteral(">>"), 5640, 3720, 720, 450);
    Cmd_delete_all = button(this, "Cmd_delete_all", QStringLiteral("<<"), 5640, 4380, 720, 450);

    Frame2 = control<QGroupBox>(this, "Frame2", 6480, 1020, 7440, 7200, QStringLiteral("新編班級"));
    label(Frame2, QStringLiteral("年級"), 120, 360, 600);
    CBO_Grade4 = control<QComboBox>(Frame2, "CBO_Grade4", 720, 300, 1200, 360);
    label(Frame2, QStringLiteral("班級"), 2160, 360, 600);
    CBO_ClsID4 = control<ui::RefillComboBox>(Frame2, "CBO_ClsID4", 2760, 300, 1200, 360);
    Dgrd_Stsitem = control<CodeGrid>(Frame2, "Dgrd_Stsitem", 120, 840, 7200, 6240);

    Cmd_select2 = button(this, "Cmd_select2", QStringLiteral("查詢 Q"), 1200, 8400, 1500, 495);
    Cmd_confirm = button(this, "Cmd_confirm", QStringLiteral("確認 S"), 3600, 8400, 1500, 495);
    Cmd_Clear = button(this, "Cmd_Clear", QStringLiteral("清除 X"), 6000, 8400, 1500, 495);
    Cmd_confirm2 = button(this, "Cmd_confirm2", QStringLiteral("編班完成 V"), 8400, 8400, 1500, 495);
    Cmd_exit = button(this, "Cmd_exit", QStringLiteral("離開 E"), 10800, 8400, 1500, 495);

    {
        ui::GridSetup left;
        left.columns = locked_columns(kLeftTable);
        left.whole_row = true;
        Dgrd_item->set_setup(left);

        ui::GridSetup right;
        right.columns = locked_columns(kRightTable);
        // The new seat is the one column the clerk may type in; everything else on the right is
        // carried over from the left row or read from the database.
        right.columns[kSeat].editable = true;
        right.columns[kSeat].digits_only = true;
        right.columns[kSeat].takes = ui::digit_key_passes;
        Dgrd_Stsitem->set_setup(right);
    }
    ui::TwoListsSetup two;
    // A student moved right takes the next seat the counter proposes.
    two.carry_in = [this](const GridModel* l, int row) {
        // The counter is raised before it is used: with 3 rows on the right it stands at 3, so the
        // student moved gets seat 4. The number is also kept in proposed_ until the check for
        // taken seats has looked at it.
        ++seat_counter_;
        proposed_ << seat_counter_;
        // The values go in by position, so their order must follow the columns of the right table;
        // the last three have no value yet for a student just moved.
        return QVariantList{l->text(row, kLeftGrade),
                            l->value(row, kLeftClass),
                            l->value(row, kLeftSeat),
                            l->text(row, kLeftName),
                            QString::number(seat_counter_),
                            l->text(row, kLeftStdid),
                            QVariant(),
                            QVariant(),
                            QVariant()};
    };
    two.carry_out = [this](const GridModel* r, int row) {
        // The counter follows the number of rows, whichever seat the returning row held: at 5, one
        // student going back leaves 4.
        --seat_counter_;
        // The numeric grade of a left row is not carried to the right, so it is worked out again
        // here from the grade text.
        return QVariantList{r->text(row, kOldGrade),
                            r->value(row, kOldClass),
                            r->value(row, kOldSeat),
                            r->text(row, kName),
                            int(text::grade_num(r->text(row, kOldGrade))),
                            r->text(row, kStdid)};
    };
    lists_ = new ui::TwoLists(Dgrd_item, Dgrd_Stsitem, Cmd_insert, Cmd_delete, Cmd_insert_all, Cmd_delete_all, two, this);
    connect(lists_, &ui::TwoLists::moved, this, &KIV6700F1::note_taken_seats);
    // After ">" the new seat is typed at once.
    connect(Cmd_insert, &QPushButton::clicked, this, [this] {
        // Qt runs slots in the order they were connected, so this connection has to stay below the
        // creation of the two-list helper to find the student already moved. With an empty right
        // list the last row is -1 and the focus stays where it is.
        const int last = Dgrd_Stsitem->grid()->data_rows() - 1;
        if (last >= 0 && Dgrd_Stsitem->current_row() == last) Dgrd_Stsitem->focus_cell(last, kSeat);
    });
    Dgrd_Stsitem->on_enter = [this] { seat_enter(); };

    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QComboBox* c : {CBO_Grade3, static_cast<QComboBox*>(CBO_ClsID3), CBO_Grade4, static_cast<QComboBox*>(CBO_ClsID4)})
        ui::make_list_combo(c);
    ui::fill_grade_list(CBO_Grade3);
    ui::fill_grade_list(CBO_Grade4);
    ui::combo_digits_keypress(CBO_ClsID3, ui::class_entry());
    ui::combo_digits_keypress(CBO_ClsID4, ui::class_entry());
    // The classes on offer depend on the grade, so these boxes get a filler that reads the grade
    // when it runs, whereas the grade lists are filled once above.
    CBO_ClsID3->set_filler([this](QComboBox*) { insert_CBO_ClsID3(); });
    CBO_ClsID4->set_filler([this](QComboBox*) { insert_CBO_ClsID4(); });

    connect(Cmd_select2, &QPushButton::clicked, this, &KIV6700F1::Cmd_select2_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6700F1::Cmd_confirm_Click);
    connect(Cmd_confirm2, &QPushButton::clicked, this, &KIV6700F1::Cmd_confirm2_Click);
    connect(Cmd_Clear, &QPushButton::clicked, this, &KIV6700F1::Clear_text);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6700F1::Cmd_exit_Click);
}

KIV6700F1::~KIV6700F1() = default;

int KIV6700F1::new_grade() const { return text::grade_num(CBO_Grade4->currentText()); }

// The bound is the largest 32-bit int, to suit the cast; a text without a leading number gives
// class 0.
int KIV6700F1::new_class() const { return int(text::leading_whole(CBO_ClsID4->currentText(), 2147483647).value_or(0)); }

void KIV6700F1::insert_CBO_ClsID3() {
    frame::list_filled(
        ui::fill_class_list({CBO_ClsID3}, text::grade_num(CBO_Grade3->currentText()), ui::ClassSource::LiveStudents), this);
}

void KIV6700F1::insert_CBO_ClsID4() {
    const int grade = new_grade();
    frame::list_filled(ui::fill_text_list({CBO_ClsID4}, kNewClassesSql, {grade, grade}), this);
}

bool KIV6700F1::load_lists(bool grade_texts) {
    db::Connection c;
    // The right side is read only when the left succeeded; otherwise it takes over the left's
    // failure, so the one check below covers both reads.
    const auto left = left_rows(c, CBO_Grade3->currentText(), CBO_ClsID3->currentText(), grade_texts);
    const auto right = left ? right_rows(c, new_grade(), new_class()) : db::Read<QList<QVariantList>>::failed(left);
    if (!right) {
        // Nothing is listed from a read that failed, so nothing can be saved from it.
        lists_->clear();
        seat_counter_ = 0;
        // Clearing the flag makes saving refuse until a later query succeeds.
        query_flag_ = 0;
        frame::show_ending(app::Ending::told(right.outcome()), this);
        return false;
    }
    lists_->load(QVariant(), *left, *right);
    // Counting starts from the rows just read: 30 students in the new class make 31 the first seat
    // proposed.
    seat_counter_ = int(right->size());
    return true;
}

void KIV6700F1::Cmd_select2_Click() {
    if (CBO_Grade4->currentText().isEmpty() || CBO_ClsID4->currentText().isEmpty()) {
        dialogs::inform(kNoNewClass, this);
        return;
    }
    query_flag_ = 0;
    seat_counter_ = 0;
    if (!load_lists(true)) return;
    // Set only once both lists are loaded. The grade and class are then locked because the seat
    // check and the save read them from the boxes again; a change there would apply these rows to
    // another class.
    query_flag_ = 1;
    CBO_Grade4->setEnabled(false);
    CBO_ClsID4->setEnabled(false);
}

// The counter knows only the rows on the right: a seat it proposes may belong to a
// student who stays in the new class, and the clerk is told so at once.
void KIV6700F1::note_taken_seats() {
    // Emptied at once, so each proposed seat is checked a single time even if the read below
    // fails. Moves to the left propose nothing and end here without touching the database.
    const QList<int> proposed = std::exchange(proposed_, {});
    if (proposed.isEmpty()) return;
    db::Connection c;
    const auto read = seat_holders(c, new_grade(), new_class());
    // The note is a help, not a step: a failed read is told and leaves the move as it is.
    if (!read) return frame::show_ending(app::Ending::told(read.outcome()), this);
    QList<SeatHolder> holders = *read;
    const GridModel* r = Dgrd_Stsitem->grid();
    QSet<QString> moving;
    // Students now on the right are left out of the holders, since the grid, not the stored seat,
    // says where they will sit. The ids are compared in upper case on both sides.
    for (int i = 0; i < r->data_rows(); ++i) moving.insert(r->text(i, kStdid).toUpper());
    holders.removeIf([&](const SeatHolder& h) { return moving.contains(h.stdid.toUpper()); });
    const QString note = taken_seats_note(new_grade(), new_class(), proposed, holders);
    if (!note.isEmpty()) dialogs::inform(note, this);
}

void KIV6700F1::seat_enter() {
    // Enter walks down the seat column: with 3 rows, it goes from row 0 to 1 and from 1 to 2. On
    // the last row, or with no current row, it acts as Tab.
    const int row = Dgrd_Stsitem->current_row();
    if (row >= 0 && row + 1 < Dgrd_Stsitem->grid()->data_rows())
        Dgrd_Stsitem->set_current(row + 1, kSeat);
    else
        Dgrd_Stsitem->press_tab();
}

void KIV6700F1::Cmd_confirm_Click() {
    if (query_flag_ == 0) {
        dialogs::inform(kQueryFirst, this);
        return;
    }
    // A seat still being typed must reach the grid before the rows are gathered, or the save would
    // take its former value.
    Dgrd_Stsitem->commit_edit();
    QApplication::processEvents();
    const GridModel* r = Dgrd_Stsitem->grid();
    QList<StagedRow> rows;
    // Every row on the right is handed over, not just those moved or changed, each with its old
    // place and its new seat.
    for (int i = 0; i < r->data_rows(); ++i)
        rows.append({r->text(i, kStdid), r->text(i, kOldGrade), r->text(i, kOldClass), r->text(i, kOldSeat), r->text(i, kName),
                     r->text(i, kSeat)});
    db::Connection c;
    const app::Ending saved = save_class(c, new_grade(), new_class(), lists_->listed(), rows);
    // No reload after a failure: the moves and typed seats stay on screen, so the clerk can
    // correct them and confirm again.
    if (saved.failed) {
        frame::show_ending(saved, this);
        return;
    }
    // Reloading also resets the seat counter. If it fails, that error is shown first and the
    // message of the save still follows.
    load_lists(false);
    frame::show_ending(saved, this);
}

void KIV6700F1::Cmd_confirm2_Click() {
    // The disabled button also marks the work as in progress: the exit does nothing until it is
    // enabled again, after the result has been shown.
    Cmd_confirm2->setEnabled(false);
    db::Connection c;
    frame::show_ending(complete(c).ending, this);
    Cmd_confirm2->setEnabled(true);
}

void KIV6700F1::Clear_text() {
    for (QComboBox* c : {CBO_Grade3, static_cast<QComboBox*>(CBO_ClsID3), CBO_Grade4, static_cast<QComboBox*>(CBO_ClsID4)})
        c->setCurrentText(QString());
    // A save leaves the new grade and class locked; clearing is what frees them for another class.
    CBO_Grade4->setEnabled(true);
    CBO_ClsID4->setEnabled(true);
    lists_->clear();
    seat_counter_ = 0;
    query_flag_ = 0;
}

void KIV6700F1::Cmd_exit_Click() {
    if (!Cmd_confirm2->isEnabled()) return;
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p6700
