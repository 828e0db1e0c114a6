/*
 * Builds the two tabs of program 2900's window and carries a print request from the controls to a
 * report. A print starts in select_data, which writes failure notices itself or passes to
 * select_data1 for counter slips; both paths check the selection, have the rows written by
 * functions declared elsewhere and meet in print_report. The notes tab is filled by save_text and
 * stored by insert_Text. These two share record_, notes_read_ and school_found_, so nothing is
 * stored until a read has worked and found the school. The same read sets use_cvs_, which makes a
 * deadline compulsory for slips.
 */
#include "KIV2900F1.h"
#include "kiv2900_layouts.h"

#include "app/sql_messages.h"
#include "collection/lists_sql.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/forms/notice_setup.h"
#include "report/forms/slip_print.h"
#include "report/window/output.h"
#include "text/big5.h"
#include "ui/build.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_checklist.h"
#include "ui/key_set.h"
#include "ui/print_buttons.h"
#include "ui/refill_combo.h"
#include "ui/serial_frame.h"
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

namespace kiv::p2900 {

using namespace kiv::ui;

namespace {

const QString kShowWholeSchool = QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?");
const QString kPrintWholeSchool = QStringLiteral("你 要 印 全 校 名 冊 嗎?");
const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNoSmallSeal = QStringLiteral("找不到小官章檔案路徑");

// A title box keeps the longest beginning of its text within `bytes`.
void cut_to_bytes(QLineEdit* box, int bytes, const std::function<void()>& mark) {
    // setText fires textChanged again, so the handler re-enters once; the second pass finds
    // nothing left to cut and stops. With Chinese characters at two bytes in Big5, a limit of 8
    // keeps four of them. `mark` is captured by value because the connection outlives this call.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, bytes, mark](const QString& t) {
        mark();
        const QString cut = text::big5_left(t, bytes);
        if (cut != t) box->setText(cut);
    });
}

}  // namespace

KIV2900F1::KIV2900F1(QWidget* parent)
    : PrintWindow({"KIV2900F1", QStringLiteral("程式代號 KIV2900"), kTitle}, {kDbError}, parent) {
    // The page numbers matter later: the deadline checks bring the notes tab forward as index 1.
    // Both tabs must be built before the start step runs, because it writes into their boxes.
    build_print_tab(page(0));
    build_notes_tab(page(1));
    start([this] {
        // save_text has told a failed read; the prefix box then stays empty and is not stored.
        if (const auto notes = save_text()) show_read_prefix(notes->flow_abc);
        // Filling the boxes fires the change handlers, which set modified_; clearing it last keeps
        // a freshly opened window from counting as edited.
        modified_ = false;
    });
}

void KIV2900F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = collection::kWrittenOffDatesSql;
    options.groups_sql = collection::collection_groups_sql(QStringLiteral("p.TranDay = ?"));
    options.deadlines = false;
    options.last_grade_digit = QLatin1Char('6');
    add_selection(page, 240, 240, options);

    const int x2 = 5400;
    Frame1 = control<QGroupBox>(page, "Frame1", x2, 120, 3700, 1400, QStringLiteral("報表別"));
    Opt_note = control<QRadioButton>(Frame1, "Opt_note", 120, 300, 3400, 300, QStringLiteral("通知單"));
    Opt_giro = control<QRadioButton>(Frame1, "Opt_giro", 120, 640, 3400, 300, QStringLiteral("臨櫃存款單"));
    Opt_giro2 = control<QRadioButton>(Frame1, "Opt_giro2", 120, 980, 3400, 300, QStringLiteral("臨櫃存款單(套印)"));
    // Radio buttons with the same parent exclude one another, so one stays chosen once this is
    // set. That is why select_data tests just Opt_note and select_data1 just Opt_giro2.
    Opt_note->setChecked(true);

    Frame2 = control<QGroupBox>(page, "Frame2", x2, 1600, 3700, 2000, QStringLiteral("通知單選印項目"));
    ChK_account = control<QCheckBox>(Frame2, "ChK_account", 120, 300, 1700, 300, QStringLiteral("帳號"));
    Chk_id = control<QCheckBox>(Frame2, "Chk_id", 1900, 300, 1700, 300, QStringLiteral("身分證"));
    ChK_numop = control<QCheckBox>(Frame2, "ChK_numop", 120, 660, 3400, 300, QStringLiteral("隱藏部份數字"));
    CheckAddFee = control<QCheckBox>(Frame2, "CheckAddFee", 120, 1020, 3400, 300, QStringLiteral("加計轉帳手續費"));
    CheckMast1 = control<QCheckBox>(Frame2, "CheckMast1", 120, 1380, 3400, 300, QStringLiteral("主管章"));
    // CheckAddFee is left out of this list: the notices add the transfer fee only after the user
    // ticks it.
    for (QCheckBox* c : {ChK_account, Chk_id, ChK_numop, CheckMast1}) c->setChecked(true);

    // These two are read by the slip path alone, which passes them to print_school_row together
    // with the overprint choice.
    Frame3 = control<QGroupBox>(page, "Frame3", x2, 3700, 3700, 700, QStringLiteral("套印項目"));
    Chk_school = control<QCheckBox>(Frame3, "Chk_school", 120, 300, 1700, 300, QStringLiteral("學校名稱"));
    Chk_giro = control<QCheckBox>(Frame3, "Chk_giro", 1900, 300, 1700, 300, QStringLiteral("收款帳戶"));

    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 4500, 3700, 300, QStringLiteral("備註減免事由不顯示"));
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 4860, 3700, 300, QStringLiteral("備註欄手續費不顯示"));
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 5220, 3700, 300, QStringLiteral("列印金額為零"));
    Chk_zero->setChecked(true);
    Chk_net = control<QCheckBox>(page, "Chk_net", x2, 5580, 3700, 300, QStringLiteral("備註ATM「郵局代收款」不顯示"));

    const int x3 = 9400;
    label(page, QStringLiteral("分項列印第二聯選印項目"), x3, 240, 5000);
    add_items(page, {x3, 570, 5000, 2700});
    add_band_titles(page, x3, 3400, 5000);
    serial = new SerialFrame(page, x3, 4900);
    serial->setTitle(QStringLiteral("臨櫃存款單收據流水號"));  // this window names its slips

    add_buttons(page, {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_flow_abc(); }, [this] { leave(); }});
    // Stays at the end of the build, since the list takes the widget pointers by value and they
    // must already be set.
    tab_order(selection->focus_chain(true) + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit, Opt_note, Opt_giro,
                                                             Opt_giro2, ChK_account, Chk_id, ChK_numop, CheckAddFee, CheckMast1,
                                                             Chk_Status, Chk_memo, Chk_zero, Chk_net, Lst_item, Txt_userin_1,
                                                             Txt_userin_2});
}

void KIV2900F1::build_notes_tab(QWidget* page) {
    label(page, QStringLiteral("轉帳不成功通知單備註"), 240, 300, 2400);
    Txt_FailNote = control<QPlainTextEdit>(page, "Txt_FailNote", 2700, 270, 9000, 1800);
    label(page, QStringLiteral("臨櫃存款單備註"), 240, 2250, 2400);
    Txt_GiroNote = control<QPlainTextEdit>(page, "Txt_GiroNote", 2700, 2220, 9000, 1800);
    label(page, QStringLiteral("收款截止日期"), 240, 4320, 2400);
    Txt_Deadline_yy = control<QLineEdit>(page, "Txt_Deadline_yy", 2700, 4290, 700, 330);
    Txt_Deadline_yy->setMaxLength(3);
    label(page, QStringLiteral("年"), 3450, 4320, 300);
    CBO_Deadline_mm = control<QComboBox>(page, "CBO_Deadline_mm", 3800, 4290, 800, 330);
    label(page, QStringLiteral("月"), 4650, 4320, 300);
    CBO_Deadline_dd = control<QComboBox>(page, "CBO_Deadline_dd", 5000, 4290, 800, 330);
    label(page, QStringLiteral("日"), 5850, 4320, 300);
    // Besides typing, save_text relies on this: setEditText does nothing on a combo box that is
    // not editable.
    for (QComboBox* c : {CBO_Deadline_mm, CBO_Deadline_dd}) c->setEditable(true);
    // The first entry added to an empty combo box becomes the current one, so the month starts
    // blank instead of at the first number, and a blank can be picked again.
    CBO_Deadline_mm->addItem(QString());
    CBO_Deadline_mm->addItems(two_digit_entries(12));
    CBO_Deadline_dd->addItem(QString());
    CBO_Deadline_dd->addItems(two_digit_entries(31));
    for (QComboBox* c : {CBO_Deadline_mm, CBO_Deadline_dd}) number_list(c);
    take_only(Txt_Deadline_yy, digits);

    titles = receipt_titles(page, {240, 4900, 11460, 1100});
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8700, 1500, 500);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 1900, 8700, 1500, 500);

    // Set by every text change, including those made by the program itself. Code that fills the
    // boxes must therefore reset modified_ afterwards, as the start step and insert_Text do.
    const auto mark = [this] { modified_ = true; };
    hold_to_bytes(Txt_FailNote, 255, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_GiroNote, 255, LimitUnit::Bytes, mark);
    cut_to_bytes(titles.T_Title_kiv, 8, mark);
    cut_to_bytes(titles.T_second_kiv, 10, mark);
    cut_to_bytes(titles.T_third_kiv, 10, mark);
    connect(Txt_Deadline_yy, &QLineEdit::textChanged, this, mark);
    for (QComboBox* c : {CBO_Deadline_mm, CBO_Deadline_dd}) connect(c, &QComboBox::editTextChanged, this, mark);
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_FailNote, titles.T_Title_kiv, titles.T_second_kiv, titles.T_third_kiv})
        field_ime(w, Ime::On);
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_GiroNote, Txt_Deadline_yy, CBO_Deadline_mm, CBO_Deadline_dd})
        field_ime(w, Ime::Off);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { leave(); });
}

// Loads the notes, contrary to its name; it runs at the start and again after a save that kept
// another program's value. Nothing is returned when the read fails, whereas a school without a row
// still returns notes, with `found` false.
std::optional<Notes> KIV2900F1::save_text() {
    db::Connection c;
    const auto read = load_notes(c);
    // Set again on each call, so a failed reload after a save also blocks the next save.
    notes_read_ = read.ok();
    // A failed read shows empty boxes, and nothing is stored from them.
    const Notes n = read.shown_or({});
    school_found_ = n.found;
    Txt_FailNote->setPlainText(shown_lines(n.fail_note));
    Txt_GiroNote->setPlainText(shown_lines(n.giro_note));
    Txt_Deadline_yy->setText(n.year);
    CBO_Deadline_mm->setEditText(n.month);
    CBO_Deadline_dd->setEditText(n.day);
    // The boxes have been blanked by now, so notes from an earlier read do not stay on screen
    // behind the message.
    if (!read) {
        frame::show_ending(app::Ending::told(read.outcome(), kDbError), this);
        return std::nullopt;
    }
    // Without a row the titles, use_cvs_ and record_ keep their former values; school_found_ is
    // what stops insert_Text from saving over that old record.
    if (n.found) {
        titles.T_Title_kiv->setText(n.title);
        titles.T_second_kiv->setText(n.second);
        titles.T_third_kiv->setText(n.third);
        use_cvs_ = n.use_cvs;
        // A deadline the boxes cannot give back as a date is compared as stored.
        const DeadlineEntry d = typed_deadline();
        // Taken from the boxes instead of from `n`, because a box may alter what it is given: a
        // title over 8 bytes is cut on entry. insert_Text builds its columns the same way, so an
        // untouched box yields the same value both times. The boxes must be filled before this
        // line.
        QVariantMap shown = notes_columns(typed_notes(), d.date);
        if (!d.refusal.isEmpty()) shown.remove(QStringLiteral("Deadline"));
        record_ = notes_record(n, shown);
    }
    return n;
}

DeadlineEntry KIV2900F1::typed_deadline() const {
    return read_deadline(Txt_Deadline_yy->text(), CBO_Deadline_mm->currentText(), CBO_Deadline_dd->currentText());
}

// Fills the texts only. The deadline travels separately as a date from typed_deadline, and the
// remaining members keep their defaults.
Notes KIV2900F1::typed_notes() const {
    Notes n;
    n.fail_note = stored_lines(Txt_FailNote->toPlainText());
    n.giro_note = stored_lines(Txt_GiroNote->toPlainText());
    n.title = titles.T_Title_kiv->text();
    n.second = titles.T_second_kiv->text();
    n.third = titles.T_third_kiv->text();
    return n;
}

// Checks run from the broadest to the narrowest: a read that worked, a school row, then a deadline
// that can be read. A failed or refused save returns before modified_ is cleared, so the edits
// still count as unsaved.
void KIV2900F1::insert_Text() {
    if (!notes_read_) {
        dialogs::inform(kDbError, this);
        return;
    }
    if (!school_found_) {
        dialogs::inform(kNoSchoolNotes, this);
        return;
    }
    const DeadlineEntry d = typed_deadline();
    if (!d.refusal.isEmpty()) {
        dialogs::inform(d.refusal, this);
        Txt_Deadline_yy->setFocus();
        return;
    }
    const QVariantMap now = notes_columns(typed_notes(), d.date);
    db::Connection c;
    const db::Guarded g = save_notes(c, record_, now);
    if (g.failed()) return dialogs::inform(app::lead_with(kDbError, app::outcome_words(g.outcome)), this);
    if (g.refused()) return frame::show_ending(app::Ending::changed_since_read(g.changed), this);
    // Another program's value kept: the boxes show what is stored. A failed read is told by
    // save_text, which empties the boxes and keeps them from being saved (`notes_read_`).
    if (db::keep_stored(record_, now, g)) static_cast<void>(save_text());
    // Must come after the reload above, whose changes to the boxes set the flag again.
    modified_ = false;
    dialogs::inform(kStored, this);
}

// Serves the exit buttons of both tabs. Only the notes tab's boxes set modified_, so changed print
// options do not count as unsaved.
void KIV2900F1::leave() { frame::exit_button_handler(this, modified_, frame::kLeaveUnsavedQuestion, {frame::Starter::NoWait}); }

// Adds the zero-amount choice, which is a control of this window, to the shared selection. Notices
// and slips both start from this.
Selection KIV2900F1::selection_values() const {
    Selection sel = selection->request();
    sel.zero_items = Chk_zero->isChecked();
    return sel;
}

// Guards the notice path. The texts are trimmed before the whole-school question, so that question
// is decided on the trimmed values.
bool KIV2900F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this)) return false;
    selection->trim_texts();
    // The upper class alone does not narrow the print: the question is asked.
    return selection->confirm_whole_school(preview(), kShowWholeSchool, this);
}

// Guards the slip path. Unlike Check_Text it also wants a deadline when use_cvs_ is set, but looks
// only at the boxes; select_data1 later tests the stored deadline, so one typed but not yet saved
// passes here and is stopped there.
bool KIV2900F1::Check_Text1() {
    auto* s = selection;
    if (!s->check_date(kDateRequired, this)) return false;
    // One blank part is enough to stop: a year and month without a day is refused. Spaces count as
    // blank.
    if (use_cvs_ && (Txt_Deadline_yy->text().trimmed().isEmpty() || CBO_Deadline_mm->currentText().trimmed().isEmpty() ||
                     CBO_Deadline_dd->currentText().trimmed().isEmpty())) {
        dialogs::inform(kDeadlineRequired, this);
        // The tab comes forward first, so the focus lands on a box the user can see.
        SSTab1->setCurrentIndex(1);
        Txt_Deadline_yy->setFocus();
        return false;
    }
    s->trim_texts();
    return s->confirm_whole_school(preview(), kPrintWholeSchool, this);
}

// Everything that can refuse without changing data comes first: the selection, the school row and
// the stored deadline. Only then is the conversion offered, followed by the serial start, the
// conversion itself, the slips and the print.
void KIV2900F1::select_data1() {
    if (!Check_Text1()) return;
    const bool overprint = Opt_giro2->isChecked();
    db::Connection c;
    const auto school = print_school_row(c, overprint, Chk_school->isChecked(), Chk_giro->isChecked());
    if (!school) {
        frame::show_ending(app::Ending::told(school.outcome(), kDbError), this);
        return;
    }
    // A read that worked can still hold no row. The test above deals with a database failure, the
    // one below with a school that has no entry.
    const std::optional<QVariantMap>& print_row = *school;
    if (!print_row) {
        dialogs::inform(kNoSchoolSlip, this);
        return;
    }
    // The store barcodes print the stored deadline: without one nothing is converted or printed.
    const auto notes_read = use_cvs_ ? load_notes(c) : db::Read<Notes>(Notes());
    // When use_cvs_ is off, default notes stand in for the read, so this test and the next let the
    // print go on.
    if (!notes_read) {
        frame::show_ending(app::Ending::told(notes_read.outcome(), kDbError), this);
        return;
    }
    if (use_cvs_ && notes_read->year.isEmpty()) {
        dialogs::inform(kDeadlineRequired, this);
        SSTab1->setCurrentIndex(1);
        Txt_Deadline_yy->setFocus();
        return;
    }
    SlipInput in;
    in.selection = selection_values();
    // Answering no does not cancel: the serial start and the conversion are skipped and the slips
    // are still written.
    in.convert = dialogs::ask_yes_no(kConvertQuestion, QString(), this);
    in.hide_fee_note = Chk_memo->isChecked();
    in.hide_remitter = Chk_net->isChecked();
    in.hide_reasons = Chk_Status->isChecked();
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    in.serial_mode = serial->mode();
    if (in.convert) {
        // The start number is settled before the conversion, so a refusal here leaves the failed
        // transfers unconverted.
        if (in.serial_mode == slips::SerialMode::Computer) {
            const SerialStart start = start_computer_serial(c);
            if (!start.ok()) {
                dialogs::inform(start.refusal, this);
                return;
            }
            serial->show_stored_run(start.prefix, start.number);
        }
        const ConversionResult conversion = convert_failed_transfers(c, in.selection);
        if (!conversion.ok()) {
            frame::show_ending(conversion.ending, this);
            return;
        }
    }
    // Read only at this point, because in computer mode the serial frame has just been given the
    // start prefix and number.
    in.prefix_box = serial->T_abc->text();
    in.number_box = serial->T_NUMBER->text();
    const SlipFlow flow = write_counter_slips(c, in);
    // Placed ahead of the exits below, so the serial frame is updated even when no slip gets
    // printed. A run that is not ready goes through show_run instead of show_stored_run.
    if (in.convert && in.serial_mode == slips::SerialMode::Computer) {
        if (flow.ready)
            serial->show_stored_run(flow.prefix_box, flow.number_box);
        else
            serial->show_run(flow.prefix_box, flow.number_box);
    }
    if (!flow.changed.isEmpty()) {
        frame::show_ending(app::Ending::changed_since_listed(flow.changed), this);
        return;
    }
    // An empty message ends the print without a word.
    if (!flow.ready) {
        if (!flow.message.isEmpty()) dialogs::inform(flow.message, this);
        return;
    }
    // Only the two counts go in, not which items are ticked: 2 ticked out of 5 listed is passed as
    // (2, 5).
    const bool split = is_split(int(in.ticked_items.size()), int(in.listed_items.size()));
    const QString name = report_for(overprint ? ReportKind::SlipOverprint : ReportKind::Slip, split, use_cvs_);
    // Two school maps are needed: the row read at the top with the overprint choices, and the one
    // that came back with the written slips.
    const report::forms::SlipSetupContext cx{*print_row, flow.school, Txt_userin_1->text().trimmed(),
                                             Txt_userin_2->text().trimmed(), report::forms::window_notify(this)};
    // `name` and `cx` are captured by reference, so the layout has to be opened before this
    // function returns.
    print_report(flow.school, flow.printed, [&] { return open_slip(name, cx); });
}

// Entry point of the print buttons for all three report kinds. Both slip choices leave at once for
// select_data1, which makes its own checks; the rest is the notice path, which has neither
// conversion nor serial numbers.
void KIV2900F1::select_data() {
    if (!Opt_note->isChecked()) {
        select_data1();
        return;
    }
    if (!Check_Text()) return;
    NoticeInput in;
    in.selection = selection_values();
    in.show_account = ChK_account->isChecked();
    in.show_identity = Chk_id->isChecked();
    in.mask_numbers = ChK_numop->isChecked();
    in.add_fee = CheckAddFee->isChecked();
    in.hide_fee_memo = Chk_memo->isChecked();
    in.hide_reasons = Chk_Status->isChecked();
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    db::Connection c;
    const FlowResult flow = write_failure_notices(c, in);
    if (!flow.ready) {
        if (!flow.message.isEmpty()) dialogs::inform(flow.message, this);
        return;
    }
    print_data(flow);
}

// The layout name comes from the flow, where write_failure_notices has put it, whereas the slip
// path picks its name in this window.
void KIV2900F1::print_data(const FlowResult& flow) {
    report::forms::NoticeContext cx{flow.school, CheckMast1->isChecked(), Txt_userin_1->text(), Txt_userin_2->text(),
                                    report::forms::window_notify(this)};
    print_report(flow.school, flow.printed, [&] { return report::forms::open_notice(flow.report, cx); });
}

// Common end of both paths. The layout is handed on as a function instead of an opened report, so
// print_rows does the opening and a failure there can come back in the ending shown here.
void KIV2900F1::print_report(const QVariantMap& school, const db::RowTable& rows,
                             const std::function<db::Read<report::Report>()>& open) {
    report::forms::RowsPrint p;
    p.preview = preview();
    p.parent = this;
    p.school = school;
    p.open = open;
    p.print_error = [](const QString& error) { return QStringLiteral("print error ") + error; };
    frame::show_ending(report::forms::print_rows(rows, p), this);
}

}  // namespace kiv::p2900
