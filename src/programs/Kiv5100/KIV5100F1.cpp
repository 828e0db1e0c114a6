#include "KIV5100F1.h"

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

namespace kiv::p5100 {

using namespace kiv::ui;

namespace {

const QString kDateNeeded = QStringLiteral("收款日期必須輸入");
const QString kDateOrder = QStringLiteral("收款日期起必須小於或等於收款日期迄");
const QString kBadCollectionDate = QStringLiteral("收 款 日 期 錯 誤");
const QString kWholeSchool = QStringLiteral("你要印全校名冊嗎?");
const QString kNothing = QStringLiteral("查無資料");

// A two-digit year is compared as if it had its leading zero.
QString comparable(const QString& t) {
    const QString s = t.trimmed();
    return s.size() == 8 ? QStringLiteral("0") + s : s;
}

}  // namespace

KIV5100F1::KIV5100F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV5100F1",
                     ui::ProgramFrame{
                         "fra_00", QStringLiteral("程式代號 KIV5100"), QStringLiteral("繳費清單列印"), {120, 60, 11880, 8595}}}) {
    fra_00 = frame_box();
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    selection = new SlipSelection(fra_00, 960, 750,
                                  payment_listing_options(this, collection::kWrittenOffDatesSql,
                                                          collection::collection_groups_sql(
                                                              QStringLiteral("coalesce(p.PayStas, 0) <> 0 and p.TranDay = ?"))));
    auto* s = selection;
    // Both class lists read the students, deleted ones included.
    for (RefillComboBox* cls : {s->CBO_ClsID, s->CBO_ClsID2}) list_every_class(s, cls, this);

    payments = new PaymentFilter(fra_00, 960, 2160, 750 + 6 * 420);
    auto* p = payments;
    enter_next(p->CBO_paystas);
    Check1 = p->merged_box("Check1");

    statuses = new ChoiceList(fra_00, "Opt1", "Opt2", "Lst_status", QStringLiteral("選擇部分身分"), 1000);
    place(statuses->all, 7560, 750, 1100, 330);
    place(statuses->some, 8760, 750, 2200, 330);
    label(fra_00, QStringLiteral(" 所  有  身  分  別"), 7560, 1110, 3735);
    place(statuses->list, 7560, 1410, 3735, 5600);

    buttons = listing_bar(fra_00);

    // Enter follows this order, so the second date and class boxes are off its path.
    tab_order({s->CBO_TranDay, s->CBO_GrpID,  p->Msk_payday1,  p->Msk_payday2, s->CBO_Grade,    s->CBO_ClsID,  s->CBO_SeatNo1,
               s->CBO_SeatNo2, s->Txt_StdNo1, s->Txt_StdNo2,   p->Chk_1,       p->Chk_2,        p->Chk_3,      p->CBO_paystas,
               Check1,         buttons.print, buttons.preview, buttons.exit,   s->CBO_TranDay2, s->CBO_ClsID2, buttons.clear,
               statuses->list, statuses->all, statuses->some,  p->Chk_4,       p->CBO_preway});
    p->Msk_payday1->installEventFilter(this);
    s->CBO_TranDay->installEventFilter(this);

    buttons.connect(
        this, [this](bool preview) { command(preview); }, [this] { Clear_Text(); });
    Form_Load();
}

KIV5100F1::~KIV5100F1() = default;

void KIV5100F1::show_db_error(const db::Outcome& o) { frame::show_ending(app::Ending::failure(o), this); }

void KIV5100F1::Form_Load() {
    const bool read = Clear_Text();
    insert_CBO_grade();
    // A file that refused the first list is told once: the dates would meet it again.
    if (read) selection->insert_CBO_TranDay();
}

bool KIV5100F1::Clear_Text() {
    selection->clear();
    payments->Msk_payday1->show_date(QString());
    payments->Msk_payday2->show_date(QString());
    payments->clear();
    return list_every(statuses, collection::identities, this);
}

void KIV5100F1::insert_CBO_grade() {
    selection->insert_CBO_grade();
    payments->fill_lists();
}

void KIV5100F1::insert_Payday() {
    const auto day = selection->chosen_date();
    if (!day) return;
    // The from date alone: every group of that day.
    const auto b = collection::payday_bounds(day, day);
    if (!b) return show_db_error(b.outcome());
    if (b->latest.isValid()) payments->show_paydays(b->earliest, b->latest);
}

void KIV5100F1::CBO_TranDay_LostFocus() {
    QComboBox* from = selection->CBO_TranDay;
    const QString t = from->currentText().trimmed();
    if (t.isEmpty()) return;
    if (!read_date(t)) {
        from->setFocus();
        dialogs::show({kBadCollectionDate, QString(), dialogs::Icon::Information, dialogs::Buttons::Ok}, this);
        return;
    }
    QComboBox* to = selection->CBO_TranDay2;
    const int i = from->currentIndex();
    if (i >= 0 && from->itemText(i) == from->currentText())
        to->setCurrentIndex(i);
    else
        to->setEditText(from->currentText());
}

bool KIV5100F1::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !busy_) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        const bool real = why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason;
        if (real && watched == payments->Msk_payday1 && event->type() == QEvent::FocusIn && payments->Msk_payday1->blank())
            insert_Payday();
        if (real && watched == selection->CBO_TranDay && event->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] { CBO_TranDay_LostFocus(); });
    }
    return QWidget::eventFilter(watched, event);
}

bool KIV5100F1::Check_Text(Selection* sel) {
    auto* s = selection;
    if (!s->check_date(kDateNeeded, this)) return false;
    const auto from = s->chosen_date();
    if (!s->CBO_TranDay2->currentText().isEmpty() &&
        comparable(s->CBO_TranDay->currentText()) > comparable(s->CBO_TranDay2->currentText()))
        return refuse(kDateOrder, s->CBO_TranDay, this);
    sel->tranday_from = *from;
    sel->tranday_to = s->chosen_end_date();
    if (!payments->read_paydays(&sel->payday_from, &sel->payday_to, this)) return false;
    for (QComboBox* c : {s->CBO_Grade, static_cast<QComboBox*>(s->CBO_ClsID), static_cast<QComboBox*>(s->CBO_SeatNo1),
                         static_cast<QComboBox*>(s->CBO_SeatNo2)})
        c->setEditText(c->currentText().trimmed());
    s->Txt_StdNo1->setText(s->Txt_StdNo1->text().trimmed());
    s->Txt_StdNo2->setText(s->Txt_StdNo2->text().trimmed());
    const bool none = s->CBO_Grade->currentText().isEmpty() && s->CBO_ClsID->currentText().isEmpty() &&
                      s->CBO_SeatNo1->currentText().isEmpty() && s->CBO_SeatNo2->currentText().isEmpty() &&
                      s->Txt_StdNo1->text().isEmpty() && s->Txt_StdNo2->text().isEmpty();
    if (none && !dialogs::ask_yes_no(kWholeSchool, QString(), this)) return false;
    return true;
}

void KIV5100F1::select_data() {
    Selection sel;
    if (!Check_Text(&sel)) return;
    auto* s = selection;
    // A group text that names no entry lists every group.
    if (!s->CBO_GrpID->currentText().isEmpty()) sel.group = s->chosen_group();
    if (!statuses->all_chosen()) sel.statuses = statuses->ticked_ids();
    payments->read(*s, &sel);
    db::Connection c;
    const Payments p = select_payments(c, sel);
    if (!p) return show_db_error(p.outcome());
    if (p->isEmpty()) return dialogs::inform(kNothing, this);
    Heading h;
    h.from_text = s->CBO_TranDay->currentText();
    h.to_text = s->CBO_TranDay2->currentText();
    h.today = app::today();
    print::ReportWriter w(QStringLiteral("5100"));
    const int pages = write_list(w, *p, Check1->isChecked(), h);
    if (!w.finish()) return;  // the writer said why; nothing half written is shown
    QApplication::restoreOverrideCursor();
    print::print_or_preview(preview_mode_, QStringLiteral("rep_5100.txt"), qint16(pages), QStringLiteral("A4"), 1, 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void KIV5100F1::command(bool preview) {
    if (busy_) return;
    preview_mode_ = preview;
    busy_ = true;
    buttons.wait_while([this] { select_data(); });
    busy_ = false;
}

}  // namespace kiv::p5100
