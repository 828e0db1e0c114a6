#include "KIV1900F1.h"

#include "app/clock.h"
#include "app/frame.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "kiv1900_core.h"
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

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p1900 {

using namespace kiv::ui;

namespace {

RefillComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<RefillComboBox>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

void trim(QComboBox* c) { c->setEditText(c->currentText().trimmed()); }

}  // namespace

KIV1900F1::KIV1900F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV1900F1");
    Frame1 = program_frame(this, "Frame1", QStringLiteral("程式代號 KIV1900"), QStringLiteral("學生轉帳資料異動調查表列印"), 120,
                           60, 14880, 780);
    label(this, QStringLiteral("年級別"), 600, 1320, 1200);
    CBO_Grade = combo(this, "CBO_Grade", 1920, 1280, 1200);
    label(this, QStringLiteral("班別"), 600, 1840, 1200);
    CBO_ClsID = combo(this, "CBO_ClsID", 1920, 1800, 1200);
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
    Cmd_print = button(this, "Cmd_print", QStringLiteral("列印 P"), 600, 5400, 1300, 450);
    Cmd_preprint = button(this, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2040, 5400, 1500, 450);
    Cmd_print_blank = button(this, "Cmd_print_blank", QStringLiteral("列印空白調查表 V"), 3680, 5400, 2300, 450);
    Cmd_clear = button(this, "Cmd_clear", QStringLiteral("清除 X"), 6120, 5400, 1300, 450);
    Cmd_exit = button(this, "Cmd_exit", QStringLiteral("離開 E"), 7560, 5400, 1300, 450);

    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(CBO_SeatNo1),
                       static_cast<QWidget*>(CBO_SeatNo2), static_cast<QWidget*>(Txt_StdNo1), static_cast<QWidget*>(Txt_StdNo2)})
        field_ime(w, Ime::Off);
    field_ime(CBO_StdName, Ime::On);
    CBO_Grade->set_filler([](QComboBox*) {});  // the fixed grade list
    CBO_ClsID->set_filler([this](QComboBox* c) {
        fill_class_list({c}, text::grade_num(CBO_Grade->currentText().trimmed()), ClassSource::AllStudents);
    });
    CBO_SeatNo1->set_filler([this](QComboBox* c) { insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, c); });
    CBO_SeatNo2->set_filler([this](QComboBox* c) { insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, c); });
    CBO_StdName->set_filler([this](QComboBox* c) { insert_CBO_StdName(CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, c); });
    combo_digits_keypress(CBO_Grade, grade_entry());
    combo_digits_keypress(CBO_ClsID, class_entry());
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
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        is_preview_ = false;
        select_data();
    });
    connect(Cmd_print_blank, &QPushButton::clicked, this, [this] { print_date2(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this,
            [this] { app::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = app::Starter::EndOnError}); });
    install_form_keys(this);

    Clear_Text();
    fill_grade_list(CBO_Grade);
    CBO_Grade->setCurrentIndex(-1);
    CBO_Grade->setEditText(QString());
    is_preview_ = false;
}

KIV1900F1::~KIV1900F1() { disconnect_controls(this); }

void KIV1900F1::Clear_Text() {
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_SeatNo1),
          static_cast<QComboBox*>(CBO_SeatNo2), static_cast<QComboBox*>(CBO_StdName)})
        c->setEditText(QString());
    Txt_StdNo1->clear();
    Txt_StdNo2->clear();
}

bool KIV1900F1::Check_Text() {
    trim(CBO_Grade);
    trim(CBO_ClsID);
    trim(CBO_SeatNo1);
    const QString grade = CBO_Grade->currentText();
    const QString cls = CBO_ClsID->currentText();
    // A seat no student of the class holds sends the focus back to it, silently.
    if (!grade.isEmpty() && !cls.isEmpty() && !CBO_SeatNo1->currentText().isEmpty() &&
        !seat_taken(grade, cls, CBO_SeatNo1->currentText())) {
        CBO_SeatNo1->setFocus();
        return false;
    }
    trim(CBO_SeatNo2);
    if (!grade.isEmpty() && !cls.isEmpty() && !CBO_SeatNo2->currentText().isEmpty() &&
        !seat_taken(grade, cls, CBO_SeatNo2->currentText())) {
        CBO_SeatNo2->setFocus();
        return false;
    }
    trim(CBO_StdName);
    Txt_StdNo1->setText(Txt_StdNo1->text().trimmed());
    Txt_StdNo2->setText(Txt_StdNo2->text().trimmed());
    if (is_preview_) return true;
    bool empty = Txt_StdNo1->text().isEmpty() && Txt_StdNo2->text().isEmpty();
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_SeatNo1),
          static_cast<QComboBox*>(CBO_SeatNo2), static_cast<QComboBox*>(CBO_StdName)})
        empty = empty && c->currentText().isEmpty();
    if (!empty) return true;
    return dialogs::ask_yes_no(QStringLiteral("你要印全校名冊嗎?"), QString(), this);
}

void KIV1900F1::select_data() {
    if (!Check_Text()) return;
    SurveyCriteria cr;
    cr.grade = CBO_Grade->currentText();
    cr.cls = CBO_ClsID->currentText();
    cr.seat_from = CBO_SeatNo1->currentText();
    cr.seat_to = CBO_SeatNo2->currentText();
    cr.name = CBO_StdName->currentText();
    cr.no_from = Txt_StdNo1->text();
    cr.no_to = Txt_StdNo2->text();
    const Survey s = select_survey(cr);
    if (!s.outcome) {
        dialogs::inform(QStringLiteral("錯誤:") + app::outcome_text(s.outcome), this);
        return;
    }
    if (s.rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查無資料"), this);
        return;
    }
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_survey(w, s.rows, app::today());
    if (!w.finish()) return;
    print::print_or_preview(is_preview_, w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

// The blank survey needs no choice and is always previewed.
void KIV1900F1::print_date2() {
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_blank(w, app::today());
    if (w.finish()) print::print_preview(w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

}  // namespace kiv::p1900
