/*
 * Runs the window that prints or previews the payment detail listing. The constructor builds the
 * selection, payment, status, group and item controls, then Form_Load fills their lists and starts
 * Timer1, which refills the groups when a collection date text changes. Both print buttons go
 * through command to select_data, which has Check_Text turn the controls into a Selection, reads
 * the rows, writes the report and hands it to the printer or the preview. busy_ is held during
 * such a run and keeps the timer, the payday lookup and a second run out.
 */
#include "KIV5300F1.h"

#include "app/clock.h"
#include "app/medium.h"
#include "collection/lists_sql.h"
#include "collection/range_lists.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "text/grades.h"
#include "text/roc_date.h"
#include "ui/build.h"
#include "ui/choice_list.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/listing_buttons.h"
#include "ui/lists.h"
#include "ui/payment_filter.h"
#include "ui/refill_combo.h"
#include "ui/refuse.h"
#include "ui/roc_date_box.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace kiv::p5300 {

using namespace kiv::ui;

namespace {

const QString kDateNeeded = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kMergedOneDate = QStringLiteral("採用班級合併列印,請限定同一收款日期");
const QString kMergedOneGroup = QStringLiteral("採用班級合併列印,必須限定繳費群組,請選取繳費群組");
const QString kWholeSchool = QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?");
const QString kStatusNeeded = QStringLiteral("身分別須選擇");
const QString kNothing = QStringLiteral("查 無 資 料");

}  // namespace

KIV5300F1::KIV5300F1(QWidget* parent)
    : ProgramWindow(
          parent, {"KIV5300F1",
                   ui::ProgramFrame{
                       "fra_00", QStringLiteral("程式代號 KIV5300"), QStringLiteral("繳費明細表列印"), {120, 60, 11880, 8595}}}) {
    fra_00 = frame_box();
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    SlipSelectionOptions options = payment_listing_options(
        this, collection::kWrittenOffDatesSql, collection::collection_groups_sql(QStringLiteral("1 = 1 and p.TranDay = ?")));
    options.class_to_digits = false;  // the to-class has no key filter here
    selection = new SlipSelection(fra_00, 960, 750, options);
    auto* s = selection;
    // The to-class list also offers classes whose students are all marked deleted.
    list_every_class(s, s->CBO_ClsID2, this);

    payments = new PaymentFilter(fra_00, 960, 2160, 750 + 6 * 420);
    auto* p = payments;
    Chk_ALL = p->merged_box("Chk_ALL");
    // font() gives the current font by value into a copy, so the bold setting takes effect only
    // once the copy is set back.
    QFont bold = Chk_ALL->font();
    bold.setBold(true);
    Chk_ALL->setFont(bold);
    // The status block hangs below the last payment row: were last_row 4000, y would be 4480, the
    // label would stand at 4840 and the list at 5140. A row added to the payment block moves all
    // of it down.
    const int y = p->last_row + 480;
    statuses = new ChoiceList(fra_00, "Opt1", "Opt2", "Lst_status", QStringLiteral("選擇部分身分"), 1000);
    place(statuses->all, 720, y, 1100, 330);
    place(statuses->some, 1920, y, 2200, 330);
    label(fra_00, QStringLiteral(" 所  有  身  分  別"), 720, y + 360, 3735);
    place(statuses->list, 720, y + 660, 3735, 1200);

    auto* group_frame = control<QGroupBox>(fra_00, "Frame1", 7560, 360, 4100, 3000);
    groups = new ChoiceList(group_frame, "Opt_group1", "Opt_group2", "Lst_group", QStringLiteral("選擇部分群組"), 501);
    place(groups->all, 240, 300, 1100, 330);
    place(groups->some, 1440, 300, 2400, 330);
    label(group_frame, QStringLiteral("繳 費 群 組"), 240, 660, 3600);
    place(groups->list, 240, 960, 3600, 1900);
    auto* item_frame = control<QGroupBox>(fra_00, "Frame3", 7560, 3480, 4100, 3900);
    items = new ChoiceList(item_frame, "Opt_item1", "Opt_item2", "Lst_item", QStringLiteral("選擇部分項目"), 101);
    place(items->all, 240, 300, 1100, 330);
    place(items->some, 1440, 300, 2400, 330);
    label(item_frame, QStringLiteral("繳 費 項 目"), 240, 660, 3600);
    place(items->list, 240, 960, 3600, 2800);

    buttons = listing_bar(fra_00);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds. Polling covers typed dates as well as picked ones, so the groups can lag a
    // new date by about three seconds.
    Timer1->setInterval(3000);

    // Takes pointers from every block, so it has to stay after the last of them is built.
    tab_order({s->CBO_TranDay, s->CBO_GrpID,   s->CBO_Grade,    s->CBO_ClsID, s->CBO_SeatNo1,  s->CBO_SeatNo2, s->Txt_StdNo1,
               s->Txt_StdNo2,  buttons.print,  buttons.preview, buttons.exit, s->CBO_TranDay2, p->Msk_payday1, p->Msk_payday2,
               s->CBO_ClsID2,  p->Chk_4,       p->Chk_3,        p->Chk_2,     p->Chk_1,        p->CBO_paystas, statuses->some,
               statuses->all,  statuses->list, buttons.clear,   groups->some, groups->all,     groups->list,   items->list,
               items->all,     items->some,    p->CBO_preway,   Chk_ALL});
    p->Msk_payday1->installEventFilter(this);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    buttons.connect(
        this, [this](bool preview) { command(preview); }, [this] { Clear_Text(); });
    // Has to come last: it uses the lists, the payment block and Timer1 created above.
    Form_Load();
}

KIV5300F1::~KIV5300F1() = default;

void KIV5300F1::show_db_error(const db::Outcome& o) { frame::show_ending(app::Ending::failure(o), this); }

void KIV5300F1::Form_Load() {
    // A file that refused a list is told once: the lists after it would meet it again.
    const bool read = Clear_Text() && selection->insert_CBO_TranDay();
    selection->insert_CBO_grade();
    if (read) insert_item();
    payments->fill_lists();
    groups->choose_none();  // filled once a date is chosen
    Timer1->start();
}

// Returns whether the identity list could be filled; Form_Load uses that to decide on further
// reads, the clear button ignores it. The group and item lists are not touched here.
bool KIV5300F1::Clear_Text() {
    selection->clear();
    payments->clear();
    return list_every(statuses, collection::identities, this);
}

bool KIV5300F1::insert_item() { return list_every(items, collection::fee_items, this); }

// An empty date text leaves its end of the range unset and is no error. "113/02/29" is a day (2024
// is a leap year), while "112/02/29" is none and empties the list. After a successful fill all
// groups are chosen, so earlier ticks do not survive a change of date.
void KIV5300F1::insert_group() {
    std::optional<QDate> from, to;
    const QString t1 = selection->CBO_TranDay->currentText().trimmed(), t2 = selection->CBO_TranDay2->currentText().trimmed();
    // A text that names no day empties the list without a word.
    if ((!t1.isEmpty() && !(from = text::read_roc_slashed(t1))) || (!t2.isEmpty() && !(to = text::read_roc_slashed(t2)))) {
        groups->clear();
        return;
    }
    const auto rows = collection::groups_in_range(from, to);
    if (!rows) {
        groups->clear();
        return show_db_error(rows.outcome());
    }
    if (!groups->fill(*rows, false)) {
        groups->clear();
        return;
    }
    groups->choose_all();
}

void KIV5300F1::Timer1_Timer() {
    if (busy_) return;
    const QString t1 = selection->CBO_TranDay->currentText(), t2 = selection->CBO_TranDay2->currentText();
    if (t1 == last_tranday_from_ && t2 == last_tranday_to_) return;
    // Remembered before the refill, so a failed read is reported once and not again at each tick;
    // a new attempt needs a changed text.
    last_tranday_from_ = t1;
    last_tranday_to_ = t2;
    insert_group();
}

// Proposes the span of debit dates found for the chosen collection dates. Without a start date, or
// when no debit date is found, the boxes stay as they are.
void KIV5300F1::insert_Payday() {
    const auto from = selection->chosen_date();
    if (!from) return;
    std::optional<QDate> to;
    if (!selection->CBO_TranDay2->currentText().isEmpty()) to = selection->chosen_end_date();
    const auto b = collection::payday_bounds(from, to);
    if (!b) return show_db_error(b.outcome());
    if (b->latest.isValid()) payments->show_paydays(b->earliest, b->latest);
}

bool KIV5300F1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == payments->Msk_payday1 && event->type() == QEvent::FocusIn && !busy_) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // Focus also returns when a popup closes or the window is activated again. Without these
        // exclusions, closing the error box of a failed lookup would start the same lookup anew,
        // as the box is still blank. The blank test keeps dates already entered from being
        // overwritten.
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && payments->Msk_payday1->blank()) insert_Payday();
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the dates of sel and returns false once a check has refused or the user has declined.
// Needs preview_flag_ set beforehand, as the whole-school question is asked for printing only.
bool KIV5300F1::Check_Text(Selection* sel) {
    auto* s = selection;
    if (!s->check_date(kDateNeeded, this)) return false;
    const auto from = s->chosen_date();
    sel->tranday_from = *from;
    sel->tranday_to.reset();
    if (!s->CBO_TranDay2->currentText().isEmpty()) sel->tranday_to = s->chosen_end_date();
    if (!payments->read_paydays(&sel->payday_from, &sel->payday_to, this)) return false;
    // The trimmed texts go back into the boxes, so a box holding only spaces counts as empty in
    // the whole-school test below. The casts give the braced list a single element type.
    for (QComboBox* c : {s->CBO_Grade, static_cast<QComboBox*>(s->CBO_ClsID), static_cast<QComboBox*>(s->CBO_ClsID2),
                         static_cast<QComboBox*>(s->CBO_SeatNo1)})
        c->setEditText(c->currentText().trimmed());
    if (Chk_ALL->isChecked()) {
        // An end date equal to the start date passes, as does an empty one: 113/09/01 to 113/09/01
        // is accepted, 113/09/01 to 113/09/30 is refused.
        if (sel->tranday_to && *sel->tranday_to != sel->tranday_from) return refuse(kMergedOneDate, s->CBO_TranDay2, this);
        // With no group or a single one listed there is nothing to choose. With three listed,
        // exactly one must be ticked; none or two are refused, and the list is opened for a
        // partial choice.
        if (groups->list->count() >= 2 && groups->ticked_ids().size() != 1) {
            dialogs::inform(kMergedOneGroup, this);
            groups->choose_some();
            groups->list->setFocus();
            return false;
        }
    }
    s->CBO_SeatNo2->setEditText(s->CBO_SeatNo2->currentText().trimmed());
    s->Txt_StdNo1->setText(s->Txt_StdNo1->text().trimmed());
    s->Txt_StdNo2->setText(s->Txt_StdNo2->text().trimmed());
    if (!preview_flag_) {
        // Only grade, class, seat and student number count as narrowing; ticked groups, items or
        // identities do not prevent the question.
        bool none = s->Txt_StdNo1->text().isEmpty() && s->Txt_StdNo2->text().isEmpty();
        for (QComboBox* c : {s->CBO_Grade, static_cast<QComboBox*>(s->CBO_ClsID), static_cast<QComboBox*>(s->CBO_ClsID2),
                             static_cast<QComboBox*>(s->CBO_SeatNo1), static_cast<QComboBox*>(s->CBO_SeatNo2)})
            none = none && c->currentText().isEmpty();
        if (none && !dialogs::ask_yes_no(kWholeSchool, QString(), this)) return false;
    }
    return true;
}

void KIV5300F1::select_data() {
    Selection sel;
    if (!Check_Text(&sel)) return;
    // With all identities chosen, sel.statuses is left unset; a partial choice with nothing ticked
    // is refused before the database is used.
    if (!statuses->all_chosen()) {
        const QStringList ids = statuses->ticked_ids();
        if (ids.isEmpty()) {
            dialogs::inform(kStatusNeeded, this);
            return;
        }
        sel.statuses = ids;
    }
    sel.groups = groups->restriction();
    sel.items = items->restriction();
    auto* s = selection;
    payments->read(*s, &sel);
    db::Connection c;
    const Detail d = select_detail(c, sel);
    if (!d.outcome) return show_db_error(d.outcome);
    if (d.rows.isEmpty()) return dialogs::inform(kNothing, this);
    print::ReportWriter w(QStringLiteral("5300"));
    const int pages = write_listing(w, d, Chk_ALL->isChecked(), app::today());
    if (!w.finish()) return;  // the writer said why; nothing half written is shown
    // The wait cursor is lifted while the report is shown and pushed again afterwards, which
    // leaves the cursor stack as deep as the caller had it.
    QApplication::restoreOverrideCursor();
    print::print_or_preview(preview_flag_, QStringLiteral("rep_5300.txt"), qint16(pages), QStringLiteral("A4"), 1, 2);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void KIV5300F1::command(bool preview) {
    if (busy_) return;
    // Set before select_data runs, because both Check_Text and the final print call read it.
    preview_flag_ = preview;
    // One run at a time, and no list refill while it lasts.
    busy_ = true;
    // Message boxes and other dialogs run their own event loop, in which timer ticks and clicks
    // would still arrive. The restart below begins a full interval.
    Timer1->stop();
    buttons.wait_while([this] { select_data(); });
    busy_ = false;
    Timer1->start();
}

}  // namespace kiv::p5300
