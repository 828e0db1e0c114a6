#include "KIV6900F1.h"

#include "kiv6900_core.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace kiv::p6900 {

using ui::control;
using ui::label;

KIV6900F1::KIV6900F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6900F1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV6900"),
                                              QStringLiteral("歷史資料刪除作業"),
                                              {240, 120, 11400, 8040},
                                              {.caption_object = "lbl_00", .name_object = "lbl_01"}},
                             ui::FormKeys{.enter_tab = true, .filter = ui::CharFilter::DigitsOnly, .arrows_move = true}}) {
    fra_00 = frame_box();

    label(fra_00, QStringLiteral("收款日期"), 960, 2100, 1200);
    CBO_TranDay = control<QComboBox>(fra_00, "CBO_TranDay", 2280, 2040, 1800, 360);
    label(fra_00, QStringLiteral("至"), 4320, 2100, 360);
    CBO_TranDay2 = control<QComboBox>(fra_00, "CBO_TranDay2", 4800, 2040, 1800, 360);
    for (QComboBox* c : {CBO_TranDay, CBO_TranDay2}) {
        ui::make_list_combo(c);
        ui::combo_listonly_keypress(c);
    }

    Frame2 = control<QGroupBox>(fra_00, "Frame2", 240, 6000, 10920, 1680);
    Cmd_confirm = ui::button(Frame2, "Cmd_confirm", QStringLiteral("刪除 D"), 360, 600, 1500, 495);
    Cmd_clear = ui::button(Frame2, "Cmd_clear", QStringLiteral("清除 X"), 2160, 600, 1500, 495);
    Cmd_exit = ui::button(Frame2, "Cmd_exit", QStringLiteral("離開 E"), 9060, 600, 1500, 495);

    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6900F1::Cmd_confirm_Click);
    connect(Cmd_clear, &QPushButton::clicked, this, &KIV6900F1::Clear_Text);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6900F1::Cmd_exit_Click);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool left_first = old && (old == CBO_TranDay || CBO_TranDay->isAncestorOf(old));
        if (left_first && now && now->window() == this && now != CBO_TranDay && !CBO_TranDay->isAncestorOf(now))
            first_list_left();
    });
    ui::tab_order({Cmd_exit, Cmd_confirm, CBO_TranDay2, CBO_TranDay, Cmd_clear});

    Clear_Text();
    insert_CBO_TranDay();
    Cmd_exit->setFocus();
}

KIV6900F1::~KIV6900F1() = default;

void KIV6900F1::insert_CBO_TranDay() {
    frame::list_filled(ui::fill_date_lists(date_value_array_, {CBO_TranDay, CBO_TranDay2}, kAllDatesSql, list_text).outcome(),
                       this);
}

void KIV6900F1::Clear_Text() {
    CBO_TranDay->setEditText(QString());
    CBO_TranDay2->setEditText(QString());
}

void KIV6900F1::first_list_left() {
    const QString text = CBO_TranDay->currentText().trimmed();
    if (text.isEmpty()) return;
    if (read_list_text(text).isValid()) {
        // The range becomes that one date until another last date is chosen.
        CBO_TranDay2->setCurrentIndex(ui::list_index(CBO_TranDay));
        CBO_TranDay2->setEditText(CBO_TranDay->currentText());
        return;
    }
    CBO_TranDay->setFocus();
    dialogs::show({.text = kBadDate, .title = QString(), .icon = dialogs::Icon::Information}, this);
}

bool KIV6900F1::Check_Text() {
    // A shortened text names no entry: it counts as not chosen.
    from_date_value_ = ui::chosen_date(CBO_TranDay, date_value_array_);
    if (!from_date_value_.isValid()) {
        dialogs::inform(kNoDate, this);
        CBO_TranDay->setFocus();
        return false;
    }
    if (CBO_TranDay2->currentText().isEmpty()) {
        to_date_value_ = from_date_value_;
        return true;
    }
    if (CBO_TranDay->currentText() > CBO_TranDay2->currentText()) {
        dialogs::inform(kReversed, this);
        CBO_TranDay->setFocus();
        return false;
    }
    to_date_value_ = ui::chosen_date(CBO_TranDay2, date_value_array_);
    if (!to_date_value_.isValid()) {
        dialogs::inform(kNoDate, this);
        CBO_TranDay2->setFocus();
        return false;
    }
    return true;
}

void KIV6900F1::Cmd_confirm_Click() {
    if (!Check_Text()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const app::Ending ending = delete_range(from_date_value_, to_date_value_);
    QApplication::restoreOverrideCursor();
    frame::show_ending(ending, this);
}

void KIV6900F1::Cmd_exit_Click() { frame::call_exe(this, QStringLiteral("Kiv0000P1")); }

}  // namespace kiv::p6900
