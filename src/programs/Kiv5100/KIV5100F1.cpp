#include "KIV5100F1.h"

#include "app/clock.h"
#include "app/frame.h"
#include "app/medium.h"
#include "collection/lists_sql.h"
#include "collection/range_lists.h"
#include "dialogs/message_box.h"
#include "print/print_module.h"
#include "text/grades.h"
#include "text/roc_date.h"
#include "ui/build.h"
#include "ui/choice_list.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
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
const QString kBadDate = QStringLiteral("日期輸入錯誤");
const QString kBadCollectionDate = QStringLiteral("收 款 日 期 錯 誤");
const QString kWholeSchool = QStringLiteral("你要印全校名冊嗎?");
const QString kNothing = QStringLiteral("查無資料");

QString three_digit_year(const QDate& d) { return text::roc_format(d, u"eee/mm/dd"); }

// A two-digit year is compared as if it had its leading zero.
QString comparable(const QString& t) {
    const QString s = t.trimmed();
    return s.size() == 8 ? QStringLiteral("0") + s : s;
}

}  // namespace

KIV5100F1::KIV5100F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV5100F1");
    fra_00 =
        program_frame(this, "fra_00", QStringLiteral("程式代號 KIV5100"), QStringLiteral("繳費清單列印"), 120, 60, 11880, 8595);
    SlipSelectionOptions options;
    options.dates_sql = collection::kWrittenOffDatesSql;
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    options.groups_sql = collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0 and p.TranDay = ?"));
    options.deadlines = false;
    options.name_box = false;
    options.end_date = true;
    options.date_text = three_digit_year;
    options.on_numbered_error = [this](const QString& d, int number) { app::show_error(d, number, this); };
    selection = new SlipSelection(fra_00, 960, 750, options);
    auto* s = selection;
    // Both class lists read the students, deleted ones included.
    for (RefillComboBox* cls : {s->CBO_ClsID, s->CBO_ClsID2})
        cls->set_filler([this](QComboBox* c) {
            QString error;
            int number = 0;
            if (!fill_class_list({c}, text::grade_num(selection->CBO_Grade->currentText()), ClassSource::AllStudents, &error,
                                 &number))
                app::show_error(error, number, this);
        });

    const int lx = 960, bx = 2160;
    int y = 750 + 6 * 420;
    label(fra_00, QStringLiteral("實(扣)繳日期"), lx, y, 1200);
    Msk_payday1 = named(new RocDateBox(fra_00), "Msk_payday1");
    place(Msk_payday1, bx, y, 1500, 330);
    label(fra_00, QStringLiteral("至"), bx + 1600, y, 300);
    Msk_payday2 = named(new RocDateBox(fra_00), "Msk_payday2");
    place(Msk_payday2, bx + 1950, y, 1500, 330);
    y += 420;
    label(fra_00, QStringLiteral("繳費方式"), lx, y, 1200);
    Chk_1 = control<QCheckBox>(fra_00, "Chk_1", bx, y, 900, 330, QStringLiteral("轉帳"));
    Chk_2 = control<QCheckBox>(fra_00, "Chk_2", bx + 900, y, 900, 330, QStringLiteral("臨櫃"));
    Chk_3 = control<QCheckBox>(fra_00, "Chk_3", bx + 1800, y, 900, 330, QStringLiteral("現金"));
    Chk_4 = control<QCheckBox>(fra_00, "Chk_4", bx + 2700, y, 2500, 330, QStringLiteral("全部(包含前三項)"));
    y += 420;
    label(fra_00, QStringLiteral("繳費狀況"), lx, y, 1200);
    CBO_paystas = control<QComboBox>(fra_00, "CBO_paystas", bx, y, 1395, 330);
    make_list_combo(CBO_paystas);
    enter_next(CBO_paystas);
    Check1 = control<QCheckBox>(fra_00, "Check1", bx + 1900, y, 2292, 330, QStringLiteral("班級合併列印"));
    y += 420;
    label(fra_00, QStringLiteral("預繳方式"), lx, y, 1200);
    CBO_preway = control<QComboBox>(fra_00, "CBO_preway", bx, y, 1392, 330);
    make_list_combo(CBO_preway);

    statuses = new ChoiceList(fra_00, "Opt1", "Opt2", "Lst_status", QStringLiteral("選擇部分身分"), 1000);
    place(statuses->all, 7560, 750, 1100, 330);
    place(statuses->some, 8760, 750, 2200, 330);
    label(fra_00, QStringLiteral(" 所  有  身  分  別"), 7560, 1110, 3735);
    place(statuses->list, 7560, 1410, 3735, 5600);

    auto* bar = control<QGroupBox>(fra_00, "Frame2", 120, 7560, 11600, 900);
    Cmd_print = button(bar, "Cmd_print", QStringLiteral("列印 P"), 480, 240, 1700, 500);
    Cmd_preprint = button(bar, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2760, 240, 1700, 500);
    Cmd_clear = button(bar, "Cmd_clear", QStringLiteral("清除 X"), 4680, 240, 1700, 500);
    Cmd_exit = button(bar, "Cmd_exit", QStringLiteral("離開 E"), 9120, 240, 1700, 500);

    // Enter follows this order, so the second date and class boxes are off its path.
    tab_order({s->CBO_TranDay, s->CBO_GrpID,  Msk_payday1,    Msk_payday2, s->CBO_Grade,    s->CBO_ClsID,  s->CBO_SeatNo1,
               s->CBO_SeatNo2, s->Txt_StdNo1, s->Txt_StdNo2,  Chk_1,       Chk_2,           Chk_3,         CBO_paystas,
               Check1,         Cmd_print,     Cmd_preprint,   Cmd_exit,    s->CBO_TranDay2, s->CBO_ClsID2, Cmd_clear,
               statuses->list, statuses->all, statuses->some, Chk_4,       CBO_preway});
    for (RocDateBox* m : {Msk_payday1, Msk_payday2}) {
        enter_next(m);
        field_ime(m, Ime::Off);
    }
    Msk_payday1->installEventFilter(this);
    s->CBO_TranDay->installEventFilter(this);

    connect(Cmd_print, &QPushButton::clicked, this, [this] { command(false); });
    connect(Cmd_preprint, &QPushButton::clicked, this, [this] { command(true); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, false); });
    install_form_keys(this);
    Form_Load();
}

KIV5100F1::~KIV5100F1() { disconnect_controls(this); }

void KIV5100F1::show_db_error(const db::Outcome& o) { app::show_error(o.description, o.number, this); }

void KIV5100F1::Form_Load() {
    Clear_Text();
    insert_CBO_grade();
    selection->insert_CBO_TranDay();
}

void KIV5100F1::Clear_Text() {
    selection->clear();
    Msk_payday1->show_date(QString());
    Msk_payday2->show_date(QString());
    for (QCheckBox* c : {Chk_1, Chk_2, Chk_3, Chk_4}) c->setChecked(true);
    CBO_paystas->setCurrentIndex(-1);
    CBO_paystas->setEditText(QString());
    db::Outcome o;
    const auto rows = collection::identities(&o);
    if (!o) show_db_error(o);
    statuses->fill(rows, true);
    statuses->choose_all();
}

void KIV5100F1::insert_CBO_grade() {
    selection->insert_CBO_grade();
    for (auto [combo, entries] : {std::pair{CBO_paystas, QStringList{QStringLiteral("未繳"), QStringLiteral("已繳")}},
                                  std::pair{CBO_preway, QStringList{QStringLiteral("轉帳"), QStringLiteral("臨櫃")}}}) {
        fill_fixed_list(combo, entries);
    }
}

void KIV5100F1::insert_Payday() {
    const auto day = selection->chosen_date();
    if (!day) return;
    db::Outcome o;
    // The from date alone: every group of that day.
    const collection::DateBounds b = collection::payday_bounds(day, day, &o);
    if (!o) return show_db_error(o);
    if (!b.latest.isValid()) return;
    Msk_payday2->show_date(three_digit_year(b.latest));
    Msk_payday1->show_date(three_digit_year(b.earliest));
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
        if (real && watched == Msk_payday1 && event->type() == QEvent::FocusIn && Msk_payday1->blank()) insert_Payday();
        if (real && watched == selection->CBO_TranDay && event->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] { CBO_TranDay_LostFocus(); });
    }
    return QWidget::eventFilter(watched, event);
}

bool KIV5100F1::Check_Text(Selection* sel) {
    auto* s = selection;
    const auto refuse = [this](const QString& message, QWidget* focus) {
        dialogs::inform(message, this);
        focus->setFocus();
        return false;
    };
    // A date text that names no entry counts as none.
    const auto from = s->chosen_date();
    if (s->CBO_TranDay->currentText().isEmpty() || !from) return refuse(kDateNeeded, s->CBO_TranDay);
    if (!s->CBO_TranDay2->currentText().isEmpty() &&
        comparable(s->CBO_TranDay->currentText()) > comparable(s->CBO_TranDay2->currentText()))
        return refuse(kDateOrder, s->CBO_TranDay);
    sel->tranday_from = *from;
    sel->tranday_to = s->chosen_end_date();
    for (auto [box, bound] : {std::pair{Msk_payday1, &sel->payday_from}, std::pair{Msk_payday2, &sel->payday_to}}) {
        bound->reset();
        if (box->blank()) continue;
        *bound = text::read_roc_slashed(box->shown());
        if (!*bound) return refuse(kBadDate, box);
    }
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
    sel.grade = s->CBO_Grade->currentText();
    sel.cls_from = s->CBO_ClsID->currentText();
    sel.cls_to = s->CBO_ClsID2->currentText();
    sel.seat_from = s->CBO_SeatNo1->currentText();
    sel.seat_to = s->CBO_SeatNo2->currentText();
    sel.std_from = s->Txt_StdNo1->text();
    sel.std_to = s->Txt_StdNo2->text();
    sel.preway = CBO_preway->currentText();
    sel.paystas = CBO_paystas->currentText();
    sel.transfer = Chk_1->isChecked();
    sel.counter = Chk_2->isChecked();
    sel.cash = Chk_3->isChecked();
    sel.every = Chk_4->isChecked();
    const Payments p = select_payments(sel);
    if (!p.outcome) return show_db_error(p.outcome);
    if (p.rows.isEmpty()) return dialogs::inform(kNothing, this);
    Heading h;
    h.from_text = s->CBO_TranDay->currentText();
    h.to_text = s->CBO_TranDay2->currentText();
    h.today = app::today();
    print::ReportWriter w(QStringLiteral("5100"));
    const int pages = write_list(w, p.rows, Check1->isChecked(), h);
    if (!w.finish()) return;  // the writer said why; nothing half written is shown
    QApplication::restoreOverrideCursor();
    print::print_or_preview(preview_mode_, QStringLiteral("rep_5100.txt"), qint16(pages), QStringLiteral("A4"), 1, 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void KIV5100F1::command(bool preview) {
    if (busy_) return;
    preview_mode_ = preview;
    busy_ = true;
    for (QPushButton* b : {Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit}) b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    select_data();
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit}) b->setEnabled(true);
    busy_ = false;
}

}  // namespace kiv::p5100
