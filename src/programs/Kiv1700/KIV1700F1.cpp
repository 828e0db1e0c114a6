#include "KIV1700F1.h"

#include "app/clock.h"
#include "app/frame.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "kiv1700_core.h"
#include "print/print_module.h"
#include "print/report_writer.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"
#include "ui/tab_order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p1700 {

using namespace kiv::ui;

namespace {

RefillComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<RefillComboBox>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

QCheckBox* ticked_box(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* b = control<QCheckBox>(parent, name, left, top, 2400, 360, caption);
    b->setChecked(true);
    return b;
}

}  // namespace

KIV1700F1::KIV1700F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV1700F1");
    Frame1 =
        program_frame(this, "Frame1", QStringLiteral("程式代號 KIV1700"), QStringLiteral("各年級名冊列印"), 120, 60, 14880, 780);
    // Created in the tab order of the inputs.
    label(this, QStringLiteral("年級別"), 600, 1320, 1200);
    CBO_Grade = combo(this, "CBO_Grade", 1920, 1280, 1200);
    label(this, QStringLiteral("班別"), 600, 1840, 1200);
    CBO_ClsID = combo(this, "CBO_ClsID", 1920, 1800, 1200);
    label(this, QStringLiteral("至"), 3240, 1840, 400);
    CBO_ClsID2 = combo(this, "CBO_ClsID2", 3720, 1800, 1200);
    label(this, QStringLiteral("座號"), 600, 2360, 1200);
    CBO_SeatNo1 = combo(this, "CBO_SeatNo1", 1920, 2320, 1200);
    label(this, QStringLiteral("至"), 3240, 2360, 400);
    CBO_SeatNo2 = combo(this, "CBO_SeatNo2", 3720, 2320, 1200);
    label(this, QStringLiteral("學生姓名"), 600, 2880, 1200);
    CBO_StdName = combo(this, "CBO_StdName", 1920, 2840, 3000);
    label(this, QStringLiteral("學號"), 600, 3400, 1200);
    Txt_StdNo1 = control<QLineEdit>(this, "Txt_StdNo1", 1920, 3360, 1500, 360);
    label(this, QStringLiteral("至"), 3540, 3400, 400);
    Txt_StdNo2 = control<QLineEdit>(this, "Txt_StdNo2", 4020, 3360, 1500, 360);
    Txt_StdNo1->setMaxLength(10);
    Txt_StdNo2->setMaxLength(10);
    Cmd_print = button(this, "Cmd_print", QStringLiteral("列印 P"), 600, 6600, 1300, 450);
    Cmd_preprint = button(this, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2040, 6600, 1500, 450);
    Cmd_clear = button(this, "Cmd_clear", QStringLiteral("清除 X"), 3680, 6600, 1300, 450);
    Cmd_exit = button(this, "Cmd_exit", QStringLiteral("離開 E"), 5120, 6600, 1300, 450);
    Frame2 = control<QGroupBox>(this, "Frame2", 6600, 1200, 3600, 2400, QStringLiteral("選印項目"));
    Chk_id = ticked_box(Frame2, "Chk_id", QStringLiteral("身分證字號"), 240, 360);
    Chk_tel = ticked_box(Frame2, "Chk_tel", QStringLiteral("電話"), 240, 840);
    Chk_account = ticked_box(Frame2, "Chk_account", QStringLiteral("轉帳帳號"), 240, 1320);
    label(this, QStringLiteral("收款別"), 600, 3920, 1200);
    CBO_giro = control<QComboBox>(this, "CBO_giro", 1920, 3880, 1500, 360);
    make_list_combo(CBO_giro);
    combo_listonly_keypress(CBO_giro);
    tab_order({Chk_tel, CBO_giro, Chk_account});

    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(CBO_ClsID2),
                       static_cast<QWidget*>(CBO_SeatNo1), static_cast<QWidget*>(CBO_SeatNo2), static_cast<QWidget*>(Txt_StdNo1),
                       static_cast<QWidget*>(Txt_StdNo2)})
        field_ime(w, Ime::Off);
    field_ime(CBO_StdName, Ime::On);
    CBO_Grade->set_filler([](QComboBox*) {});  // the fixed grade list
    const auto classes = [this](QComboBox* c) {
        fill_class_list({c}, text::grade_num(CBO_Grade->currentText().trimmed()), ClassSource::AllStudents);
    };
    CBO_ClsID->set_filler(classes);
    CBO_ClsID2->set_filler(classes);
    CBO_SeatNo1->set_filler([this](QComboBox* c) { insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, c); });
    CBO_SeatNo2->set_filler([this](QComboBox* c) { insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, c); });
    CBO_StdName->set_filler([this](QComboBox* c) { insert_CBO_StdName(CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, c); });
    combo_digits_keypress(CBO_Grade, grade_entry());
    combo_digits_keypress(CBO_ClsID, class_entry());
    combo_digits_keypress(CBO_ClsID2, class_entry());
    combo_digits_keypress(CBO_SeatNo1, seat_entry());
    combo_digits_keypress(CBO_SeatNo2, seat_entry());
    seat_no_change(CBO_SeatNo1->lineEdit(), QStringLiteral("座號必須小於255"));
    seat_no_change(CBO_SeatNo2->lineEdit(), QStringLiteral("座號必須小於255"));
    for (QWidget* w : {static_cast<QWidget*>(CBO_StdName), static_cast<QWidget*>(Txt_StdNo1), static_cast<QWidget*>(Txt_StdNo2)})
        enter_next(w);

    connect(Cmd_preprint, &QPushButton::clicked, this, [this] {
        is_preview_ = true;
        select_data();
    });
    // A print always ends with empty inputs, whatever it found or was answered.
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        is_preview_ = false;
        select_data();
        Clear_Text();
    });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this,
            [this] { app::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = app::Starter::EndOnError}); });
    install_form_keys(this);

    Clear_Text();
    fill_grade_list(CBO_Grade);
    CBO_Grade->setCurrentIndex(-1);
    CBO_Grade->setEditText(QString());
    CBO_giro->addItems({QString(), QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    CBO_giro->setCurrentIndex(0);
    is_preview_ = false;
    // The window opens whether or not the class rows could be added.
    const db::Outcome repaired = add_missing_classes();
    if (!repaired) dialogs::inform(app::outcome_text(repaired), this);
}

KIV1700F1::~KIV1700F1() { disconnect_controls(this); }

void KIV1700F1::Clear_Text() {
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_ClsID2),
          static_cast<QComboBox*>(CBO_SeatNo1), static_cast<QComboBox*>(CBO_SeatNo2), static_cast<QComboBox*>(CBO_StdName)})
        c->setEditText(QString());
    Txt_StdNo1->clear();
    Txt_StdNo2->clear();
}

bool KIV1700F1::Check_Text() {
    bool empty = true;
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_SeatNo1),
          static_cast<QComboBox*>(CBO_SeatNo2), static_cast<QComboBox*>(CBO_StdName)}) {
        c->setEditText(c->currentText().trimmed());
        empty = empty && c->currentText().isEmpty();
    }
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) {
        e->setText(e->text().trimmed());
        empty = empty && e->text().isEmpty();
    }
    giro_filter_ = giro_filter(CBO_giro->currentText());
    if (is_preview_ || !empty) return true;
    return dialogs::ask_yes_no(QStringLiteral("你要印全校名冊嗎?"), std::nullopt, this);
}

void KIV1700F1::select_data() {
    if (!Check_Text()) return;
    RosterCriteria cr;
    cr.grade = CBO_Grade->currentText();
    cr.cls_from = CBO_ClsID->currentText();
    cr.cls_to = CBO_ClsID2->currentText();
    cr.seat_from = CBO_SeatNo1->currentText();
    cr.seat_to = CBO_SeatNo2->currentText();
    cr.name = CBO_StdName->currentText();
    cr.no_from = Txt_StdNo1->text();
    cr.no_to = Txt_StdNo2->text();
    cr.giro = CBO_giro->currentText().isEmpty() ? 1 : giro_filter_;
    const Roster r = select_roster(cr);
    if (!r.outcome) {
        dialogs::inform(QStringLiteral("錯誤:") + app::outcome_text(r.outcome), this);
        return;
    }
    if (r.rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查無資料"), this);
        return;
    }
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages =
        write_roster(w, r.rows, {Chk_id->isChecked(), Chk_tel->isChecked(), Chk_account->isChecked()}, app::today());
    if (!w.finish()) return;
    print::print_or_preview(is_preview_, w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

}  // namespace kiv::p1700
