/*
 * Runs a two-tab window: one tab prints transfer notices, the other edits the school year, term
 * and note. For printing, control goes from Check_Text() through selection_values() and
 * write_transfer_notices() to print_data(), and each step can end the run. For the notes,
 * load_notes_tab() keeps the record as read in notes_, and save_notes_tab() writes over that
 * record so that a change made elsewhere is noticed. modified_ covers only the notes tab and
 * decides whether leaving asks first.
 */
#include "KIV2310F1.h"

#include "app/sql_messages.h"
#include "collection/lists_sql.h"
#include "collection/student_record.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/forms/notice_setup.h"
#include "report/forms/slip_print.h"
#include "report/window/output.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_checklist.h"
#include "ui/lists.h"
#include "ui/print_buttons.h"
#include "ui/refill_combo.h"
#include "ui/school_notes.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"
#include "ui/text_limit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p2310 {

using namespace kiv::ui;

KIV2310F1::KIV2310F1(QWidget* parent) : PrintWindow({"KIV2310F1", QStringLiteral("程式代號 KIV2310"), kTitle}, {kError}, parent) {
    build_print_tab(page(0));
    build_notes_tab(page(1));
    start([this] {
        load_notes_tab();
        // Filling the boxes fires their change signals, which set modified_. It is reset after the
        // load, or an untouched window would ask about unsaved changes on leaving.
        modified_ = false;
    });
}

void KIV2310F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = collection::kAllCollectionDatesSql;
    // The question mark is bound to a collection day, so the group list holds only the groups of
    // that day.
    options.groups_sql = collection::collection_groups_sql(QStringLiteral("p.TranDay = ?"));
    options.deadlines = false;
    // There is a single class box and no range, in step with the query, which takes one class per
    // run.
    options.class_to = false;
    options.student_number_length = 8;
    options.seat_message = kSeatTooHigh;
    options.last_grade_digit = QLatin1Char('6');
    add_selection(page, 240, 240, options);

    const int x2 = 5400;
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 240, 3700, 300, QStringLiteral("列印金額為零"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 600, 3700, 300, QStringLiteral("備註欄身分別不顯示"));
    CheckAddFee = control<QCheckBox>(page, "CheckAddFee", x2, 960, 3700, 300, QStringLiteral("加計轉帳手續費"));
    Frame2 = control<QGroupBox>(page, "Frame2", x2, 1400, 3700, 1500, QStringLiteral("選印項目"));
    ChK_account = control<QCheckBox>(Frame2, "ChK_account", 120, 300, 1700, 300, QStringLiteral("帳號"));
    Chk_id = control<QCheckBox>(Frame2, "Chk_id", 1900, 300, 1700, 300, QStringLiteral("身分證"));
    Chk_show = control<QCheckBox>(Frame2, "Chk_show", 120, 660, 3400, 300, QStringLiteral("隱藏部份數字"));
    CheckMast1 = control<QCheckBox>(Frame2, "CheckMast1", 120, 1020, 3400, 300, QStringLiteral("主管章"));
    // These five start ticked. Chk_zero and CheckAddFee stay unticked, so by default items of
    // amount zero are left out and no handling fee is added.
    for (QCheckBox* c : {Chk_Status, ChK_account, Chk_id, Chk_show, CheckMast1}) c->setChecked(true);

    const int x3 = 9400;
    add_band_titles(page, x3, 240, 5000);
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) field_ime(t, Ime::On);
    label(page, QStringLiteral("分項列印第二聯選印項目"), x3, 1680, 5000);
    add_items(page, {x3, 1980, 5000, 4000}, {false, kListCapacity});

    // Nothing is cleared after a print, and no serial is kept: a notice carries none.
    PrintActions actions{[this] { select_data(); }, [this] { Clear_Text(); }, {}, [this] { leave(); }};
    actions.print_clears = false;
    add_buttons(page, actions, {.names = {"Cmd_print", "Cmd_preprint", "CMD_clear", "Cmd_exit"}});
    // Tab order can only be set once all these controls exist, so this comes after the buttons and
    // the item list have been made.
    tab_order(selection->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_exit, Cmd_clear, Chk_zero, Chk_Status,
                                                         CheckAddFee, ChK_account, Chk_id, Chk_show, CheckMast1, Txt_userin_1,
                                                         Txt_userin_2, Lst_item});
}

void KIV2310F1::build_notes_tab(QWidget* page) {
    label(page, QStringLiteral("空白表單年度"), 240, 300, 1800);
    Txt_Annual = control<QLineEdit>(page, "Txt_Annual", 2100, 270, 1200, 330);
    Txt_Annual->setMaxLength(8);
    Opt_Term1 = control<QRadioButton>(page, "Opt_Term1", 3600, 300, 1400, 300, QStringLiteral("第一學期"));
    Opt_Term2 = control<QRadioButton>(page, "Opt_Term2", 5100, 300, 1400, 300, QStringLiteral("第二學期"));
    label(page, QStringLiteral("轉帳通知單備註(輸入上限255字)"), 240, 800, 5000);
    Txt_memo = control<QPlainTextEdit>(page, "Txt_memo", 240, 1100, 9000, 2400);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8700, 1500, 500);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 1900, 8700, 1500, 500);

    // Shared by all the inputs on this tab, so a new input has to be connected to it as well, or
    // its edits would be lost without a question.
    const auto mark = [this] { modified_ = true; };
    // This limit works in bytes while the user types. Saving applies a second limit, counted in
    // characters, in note_within_limit().
    hold_to_bytes(Txt_memo, kNoteTypedBytes, LimitUnit::Bytes, mark);
    connect(Txt_Annual, &QLineEdit::textChanged, this, mark);
    // clicked fires only for a user's action, not for setChecked(), so loading the term does not
    // mark the tab as changed.
    connect(Opt_Term1, &QRadioButton::clicked, this, mark);
    connect(Opt_Term2, &QRadioButton::clicked, this, mark);
    field_ime(Txt_memo, Ime::On);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { save_notes_tab(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { leave(); });
}

// Fills the tab and takes the baseline for the next save. It also runs again after a save that
// kept another program's value.
void KIV2310F1::load_notes_tab() {
    db::Connection c;
    const db::Read<Notes> read = load_notes(c);
    // Two flags are kept because a failed read and a missing school row are different cases, and
    // save_notes_tab() answers each with its own message.
    notes_read_ = read.ok();
    if (!read) {
        frame::show_ending(app::Ending::told(read.outcome(), kError), this);
        return;
    }
    const Notes& n = *read;
    school_found_ = n.found;
    if (!n.found) return;
    Txt_Annual->setText(n.annual);
    (n.first_term ? Opt_Term1 : Opt_Term2)->setChecked(true);
    Txt_memo->setPlainText(shown_lines(n.note));
    // The baseline is read back from the boxes, not taken from the row, because a box can alter
    // what it is given. A stored year of ten characters, for example, is cut to eight by the box's
    // maximum length, and that must not look like an edit by the user.
    notes_ = notes_record(n, notes_columns(Txt_Annual->text(), Opt_Term1->isChecked(), stored_lines(Txt_memo->toPlainText())));
}

void KIV2310F1::save_notes_tab() {
    // The boxes of a row that could not be read hold nothing of the school's to store.
    if (!notes_read_) {
        dialogs::inform(slips::kDbError, this);
        return;
    }
    if (!school_found_) {
        dialogs::inform(kNoSchoolNotes, this);
        return;
    }
    bool cut = false;
    // The note is measured in its stored form, since that is what the limit applies to. A note
    // that is too long does not stop the save: the user is told, the box shows the shortened text,
    // and that text is stored.
    const QString note = note_within_limit(stored_lines(Txt_memo->toPlainText()), &cut);
    if (cut) {
        dialogs::inform(kNoteTooLong, this);
        Txt_memo->setPlainText(shown_lines(note));
    }
    // Trimming serves only this test, so a year of blanks is refused while a valid one is stored
    // as typed.
    if (Txt_Annual->text().trimmed().isEmpty()) {
        dialogs::inform(kYearRequired, this);
        return;
    }
    const QVariantMap now = notes_columns(Txt_Annual->text(), Opt_Term1->isChecked(), note);
    const db::Guarded g = save_notes(notes_, now);
    // A failure is a database error; a refusal means that the stored values changed since they
    // were read. Both return with modified_ still set, so the edits stay in the boxes and still
    // count as unsaved.
    if (g.failed()) return dialogs::inform(kError + app::outcome_words(g.outcome), this);
    if (g.refused()) return frame::show_ending(app::Ending::changed_since_read(g.changed), this);
    if (db::keep_stored(notes_, now, g)) load_notes_tab();  // another program's value kept: shown as stored
    // Has to follow the possible reload above, whose text changes set the flag again.
    modified_ = false;
    dialogs::inform(kStored, this);
}

void KIV2310F1::leave() { frame::exit_button_handler(this, modified_, kLeaveUnsaved); }

Selection KIV2310F1::selection_values() const {
    Selection sel = selection->request();
    // The zero-amount choice has its box outside the shared selection controls, so it is added to
    // their request here.
    sel.zero_items = Chk_zero->isChecked();
    return sel;
}

// Returns true when the run may go on. The checks go from the date to the seats to the
// whole-school question, so the user is asked to confirm only what has passed the rest.
bool KIV2310F1::Check_Text() {
    auto* s = selection;
    if (!s->check_date(kDateRequired, this)) return false;
    // Trimming comes before the boxes are read, so the seat checks and the later query see the
    // same text.
    s->trim_texts();
    const QString grade = s->CBO_Grade->currentText(), cls = s->CBO_ClsID->currentText();
    db::Connection c;
    // A seat no student holds stops the run quietly at its box; a check that could not read says so.
    auto seat_held = [&](QComboBox* seat) {
        const db::Check taken = collection::student::any_student_at_seat(c, grade, cls, seat->currentText());
        if (!taken) frame::show_ending(app::Ending::told(taken.outcome(), kError), this);
        // Focus goes to the seat box both when the seat is empty and when the check could not be
        // read; only the second case has shown a message.
        if (!taken || !*taken) seat->setFocus();
        return taken.ok() && *taken;
    };
    // The first seat is looked up whenever it is filled in, the second only when grade and class
    // are given too.
    if (!s->CBO_SeatNo1->currentText().isEmpty() && !seat_held(s->CBO_SeatNo1)) return false;
    if (!grade.isEmpty() && !cls.isEmpty() && !s->CBO_SeatNo2->currentText().isEmpty() && !seat_held(s->CBO_SeatNo2))
        return false;
    return s->confirm_whole_school(preview(), kWholeSchool, this);
}

void KIV2310F1::select_data() {
    if (!Check_Text()) return;
    NoticeInput in;
    in.selection = selection_values();
    in.show_account = ChK_account->isChecked();
    in.show_identity = Chk_id->isChecked();
    in.mask_numbers = Chk_show->isChecked();
    in.add_fee = CheckAddFee->isChecked();
    in.hide_statuses = Chk_Status->isChecked();
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    // The notices are written here, before any preview or printing; print_data() only shows what
    // this call produced.
    const FlowResult flow = write_transfer_notices(in);
    if (!flow.ready) {
        // A result that is not ready and has no message ends the run quietly.
        if (!flow.message.isEmpty()) dialogs::inform(flow.message, this);
        return;
    }
    print_data(flow);
}

// Prints or previews the written rows. p.open holds references to cx and flow, so it may only be
// called while this function is running.
void KIV2310F1::print_data(const FlowResult& flow) {
    report::forms::NoticeContext cx{flow.school, CheckMast1->isChecked(), Txt_userin_1->text(), Txt_userin_2->text(),
                                    report::forms::window_notify(this)};
    report::forms::RowsPrint p;
    p.preview = preview();
    p.parent = this;
    p.school = flow.school;
    p.open = [&] { return report::forms::open_notice(flow.report, cx); };
    // The printer's own error text is ignored and one fixed message is shown for any printing
    // error.
    p.print_error = [](const QString&) { return kNoPrinter; };
    frame::show_ending(report::forms::print_rows(flow.printed, p), this);
}

}  // namespace kiv::p2310
