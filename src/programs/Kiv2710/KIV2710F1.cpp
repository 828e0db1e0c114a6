/*
 * Collects the selection for two lists, payment anomalies or unpaid payments, and writes the
 * chosen one to a report that is printed or previewed. The constructor builds the controls and
 * ends in Form_Load; the two print buttons enter command, which runs select_data, and that has
 * Check_Text turn the boxes into chosen_ before any query. preview_flag_ and chosen_ carry the
 * request between these steps, so both must be set before the query and the output. Leaving the
 * start date runs a check of its own through an event filter.
 */
#include "KIV2710F1.h"

#include "collection/lists_sql.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/listing_buttons.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p2710 {

using namespace kiv::ui;

namespace {

const QString kDateRequired = QStringLiteral("收款日期必須輸入");
const QString kDateOrder = QStringLiteral("收款日期起必須小於或等於收款日期迄");
const QString kDateWrong = QStringLiteral("收 款 日 期 錯 誤");
const QString kWholeSchool = QStringLiteral("你要顯示全校名冊嗎?");
const QString kNothing = QStringLiteral("查無資料");

}  // namespace

KIV2710F1::KIV2710F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV2710F1", ui::ProgramFrame{"fra_00",
                                                   QStringLiteral("程式代號KIV2710"),
                                                   QStringLiteral("轉帳\\臨櫃異常列印"),
                                                   {120, 60, 11880, 8745},
                                                   {{840, 360, 1300, 300}, {2160, 360, 4000, 300}, true, "lbl_00", "lbl_01"}}}) {
    fra_00 = frame_box();
    SlipSelectionOptions options;
    options.dates_sql = collection::kWrittenOffDatesSql;
    // The coalesce makes a null PayStas count as 0, so a group is offered for the bound day only
    // through a row whose PayStas is set and not 0.
    options.groups_sql = collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0 and p.TranDay = ?"));
    options.deadlines = false;
    options.last_grade_digit = QLatin1Char('6');
    options.name_box = false;
    options.end_date = true;
    options.seat_message = QStringLiteral("座號不能超過255");
    options.on_error = [this](const QString& d) {
        frame::show_ending(app::Ending::failed_with(d, app::Ending::Box::Plain), this);
    };
    selection = new SlipSelection(fra_00, 960, 960, options);

    // The rows below the selection hang on this value: 960 + 6 * 420 = 3480, which puts Frame_kind
    // at 3960 to 4660 and the button bar at 4860. Moving y moves them together.
    const int y = 960 + 6 * 420;
    label(fra_00, QStringLiteral("繳費方式"), 960, y, 1150);
    CBO_Giro = control<QComboBox>(fra_00, "CBO_Giro", 2160, y, 1500, 330);
    make_list_combo(CBO_Giro);
    enter_next(CBO_Giro);
    auto* kinds = control<QGroupBox>(fra_00, "Frame_kind", 960, y + 480, 6000, 700, QStringLiteral("報表別"));
    // Both radio buttons share this group box as parent, so Qt keeps them exclusive and command
    // needs to read only opt_nopay.
    Opt_pay = control<QRadioButton>(kinds, "Opt_pay", 240, 300, 2600, 330, QStringLiteral("繳費記錄異常清單"));
    opt_nopay = control<QRadioButton>(kinds, "opt_nopay", 3000, 300, 2400, 330, QStringLiteral("未繳費清單"));
    // A narrower bar than the other listings'.
    auto* bar = control<QGroupBox>(fra_00, "Frame2", 840, y + 1380, 9000, 900);
    buttons.print = button(bar, "Cmd_print", QStringLiteral("列印 P"), 240, 240, 1500, 500);
    buttons.preview = button(bar, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 1900, 240, 1500, 500);
    buttons.clear = button(bar, "Cmd_clear", QStringLiteral("清除 X"), 3560, 240, 1500, 500);
    buttons.exit = button(bar, "Cmd_exit", QStringLiteral("離開 E"), 5220, 240, 1500, 500);

    auto* s = selection;
    // The end date, the seat boxes and the end class come after the exit button, so tabbing from
    // the start date reaches printing without passing them.
    tab_order({s->CBO_TranDay, s->CBO_GrpID, s->CBO_Grade, s->CBO_ClsID, s->Txt_StdNo1, s->Txt_StdNo2, CBO_Giro, Opt_pay,
               opt_nopay, buttons.print, buttons.preview, buttons.exit, s->CBO_TranDay2, s->CBO_SeatNo1, s->CBO_SeatNo2,
               buttons.clear, s->CBO_ClsID2});
    s->CBO_TranDay->installEventFilter(this);

    buttons.connect(
        this, [this](bool preview) { command(preview); }, [this] { Clear_Text(); });
    // Comes last because it fills and focuses controls that must already exist.
    Form_Load();
}

// Qt deletes child widgets in the base destructor, after this class's part is gone; the filter is
// taken off while the combo box and selection are still there.
KIV2710F1::~KIV2710F1() { selection->CBO_TranDay->removeEventFilter(this); }

bool KIV2710F1::eventFilter(QObject* watched, QEvent* event) {
    // Leaving is moving to another control of the window; its own list opening
    // or a message box taking the keyboard is not.
    if (watched == selection->CBO_TranDay && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) CBO_TranDay_LostFocus();
    }
    // The event is passed on in either case, so the combo box still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

// Clears first and fills afterwards, ending with the anomaly list preselected and the cursor in
// the start date.
void KIV2710F1::Form_Load() {
    Clear_Text();
    selection->insert_CBO_grade();
    fill_fixed_list(CBO_Giro, {QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    selection->insert_CBO_TranDay();
    Opt_pay->setChecked(true);
    selection->CBO_TranDay->setFocus();
}

// Serves both the clear button and the start. The date, grade, payment and seat lists keep their
// entries and lose only the choice, while the group and class lists are emptied altogether. The
// chosen kind of list stays as it is.
void KIV2710F1::Clear_Text() {
    auto* s = selection;
    for (QComboBox* c : {static_cast<QComboBox*>(s->CBO_TranDay), static_cast<QComboBox*>(s->CBO_TranDay2), s->CBO_Grade,
                         CBO_Giro, static_cast<QComboBox*>(s->CBO_SeatNo1), static_cast<QComboBox*>(s->CBO_SeatNo2)}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QComboBox* c : {s->CBO_GrpID, s->CBO_ClsID, s->CBO_ClsID2}) {
        c->clear();
        c->setEditText(QString());
    }
    s->Txt_StdNo1->clear();
    s->Txt_StdNo2->clear();
}

// Leaving the start date: a date of the list is copied to the end box; any
// other text is refused (it would select no collection).
void KIV2710F1::CBO_TranDay_LostFocus() {
    auto* s = selection;
    const QString t = s->CBO_TranDay->currentText().trimmed();
    if (t.isEmpty()) return;
    if (s->chosen_date()) {
        // The index is carried over, not the text, which relies on both date lists holding the
        // same entries in the same order.
        s->CBO_TranDay2->setCurrentIndex(list_index(s->CBO_TranDay));
        return;
    }
    // The box that follows takes the focus by window activation, a reason eventFilter ignores, so
    // showing the message does not start this check again.
    s->CBO_TranDay->setFocus();
    dialogs::show({kDateWrong, QString(), dialogs::Icon::Information}, this);
}

// Returns true only with chosen_ filled anew; on a refusal or a declined question chosen_ keeps
// its former content and the caller must not query.
bool KIV2710F1::Check_Text() {
    auto* s = selection;
    const auto refuse = [&](const QString& message) {
        dialogs::inform(message, this);
        s->CBO_TranDay->setFocus();
        return false;
    };
    const auto from = s->chosen_date();
    if (s->CBO_TranDay->currentText().isEmpty() || !from) return refuse(kDateRequired);
    // An end text that names no entry counts as none: the start date alone.
    const auto to = s->CBO_TranDay2->currentText().isEmpty() ? std::nullopt : s->chosen_end_date();
    // Equal dates pass as a range of one day; only a start later than the end is refused.
    if (to && *from > *to) return refuse(kDateOrder);
    // Trimming precedes the whole-school question, so a grade box holding just blanks becomes
    // empty and counts as no restriction there.
    for (QComboBox* c : {s->CBO_Grade, static_cast<QComboBox*>(s->CBO_ClsID)})
        if (c->currentText() != c->currentText().trimmed()) c->setEditText(c->currentText().trimmed());
    for (QLineEdit* e : {s->Txt_StdNo1, s->Txt_StdNo2})
        if (e->text() != e->text().trimmed()) e->setText(e->text().trimmed());
    // Asked for printing only, since the && chain stops at once for a preview. Group, seats, end
    // class and payment way do not count as restrictions here: with only a seat range entered, the
    // question still appears.
    if (!preview_flag_ && s->CBO_Grade->currentText().isEmpty() && s->CBO_ClsID->currentText().isEmpty() &&
        s->Txt_StdNo1->text().isEmpty() && s->Txt_StdNo2->text().isEmpty() && !dialogs::ask_yes_no(kWholeSchool, QString(), this))
        return false;
    if (CBO_Giro->currentText() != CBO_Giro->currentText().trimmed()) CBO_Giro->setEditText(CBO_Giro->currentText().trimmed());
    chosen_ = {};
    chosen_.date_from = *from;
    chosen_.date_to = to;
    chosen_.grpid = s->chosen_group();  // a text that names no entry lists every group
    chosen_.grade = s->CBO_Grade->currentText();
    chosen_.cls_from = s->CBO_ClsID->currentText();
    chosen_.cls_to = s->CBO_ClsID2->currentText();
    chosen_.seat_from = s->CBO_SeatNo1->currentText();
    chosen_.seat_to = s->CBO_SeatNo2->currentText();
    chosen_.std_from = s->Txt_StdNo1->text();
    chosen_.std_to = s->Txt_StdNo2->text();
    chosen_.giro = CBO_Giro->currentText();
    chosen_.from_text = s->CBO_TranDay->currentText();
    chosen_.to_text = s->CBO_TranDay2->currentText();
    return true;
}

// The flag is set first because Check_Text and the final output both read it. Message boxes opened
// on the way run their own event loop, so the disabled buttons keep a second run from starting
// inside this one.
void KIV2710F1::command(bool preview) {
    preview_flag_ = preview;
    // Only the two print buttons wait; the cursor waits on the query alone.
    for (QPushButton* b : {buttons.print, buttons.preview}) b->setEnabled(false);
    select_data(opt_nopay->isChecked());
    for (QPushButton* b : {buttons.print, buttons.preview}) b->setEnabled(true);
}

void KIV2710F1::select_data(bool unpaid) {
    if (!Check_Text()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Connection c;
    const Rows r = unpaid ? select_unpaid(c, chosen_) : select_anomalies(c, chosen_);
    // Restored before the result is looked at, so no message box on the branches below appears
    // under the wait cursor.
    QApplication::restoreOverrideCursor();
    // A failed query and an empty result are told apart: the first shows the database outcome, the
    // second only says that nothing was found.
    if (!r) {
        frame::show_ending(app::Ending::plain_failure(r.outcome()), this);
        return;
    }
    if (r->isEmpty()) {
        dialogs::inform(kNothing, this);
        return;
    }
    print::ReportWriter w(QStringLiteral("2710"));
    const int pages = unpaid ? write_unpaid(w, *r, chosen_, app::today()) : write_anomalies(w, *r, chosen_, app::today());
    if (!w.finish()) return;  // the writer has said why; nothing half written is shown
    const qint16 orientation = unpaid ? 1 : 2;
    print::print_or_preview(preview_flag_, QStringLiteral("rep_2710.txt"), qint16(pages), QStringLiteral("A4"), 1, orientation);
}

}  // namespace kiv::p2710
