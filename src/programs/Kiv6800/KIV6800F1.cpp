/*
 * Unlocks the data of one collection date, payment group and way of paying. The date list is
 * filled when the window is built, and the group list is refilled on demand for the date then
 * chosen. date_value_array_ and group_id_array_ hold the values behind the two lists and turn a
 * shown entry back into a date or an id. Confirming runs in a fixed order: check_Text gathers the
 * choice, check_unlock may refuse it, the user accepts a warning, and only then does unlock run.
 */
#include "KIV6800F1.h"

#include "kiv6800_core.h"

#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/refill_combo.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p6800 {

using ui::control;
using ui::label;

KIV6800F1::KIV6800F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6800F1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV 6800"),
                                              QStringLiteral("資料解鎖作業"),
                                              {240, 120, 11400, 7920},
                                              {.caption_object = "lbl_00", .name_object = "lbl_01"}},
                             ui::FormKeys{.uppercase = true, .enter_tab = true, .arrows_move = true}}) {
    fra_00 = frame_box();

    label(fra_00, QStringLiteral("收款日期"), 960, 1500, 1200);
    CBO_TranDay = control<QComboBox>(fra_00, "CBO_TranDay", 2280, 1440, 1800, 360);
    label(fra_00, QStringLiteral("繳費群組"), 960, 2340, 1200);
    CBO_GrpID = control<ui::RefillComboBox>(fra_00, "CBO_GrpID", 2280, 2280, 3600, 360);
    label(fra_00, QStringLiteral("繳費方式"), 960, 3180, 1200);
    OPT_1 = control<QRadioButton>(fra_00, "OPT_1", 2280, 3150, 1200, 360, QStringLiteral("轉帳"));
    OPT_2 = control<QRadioButton>(fra_00, "OPT_2", 3720, 3150, 1200, 360, QStringLiteral("臨櫃"));
    // One way is chosen from the start, so check_Text can read "OPT_1 not checked" as the second
    // way.
    OPT_1->setChecked(true);
    // The cast gives both entries of the braced list one type, without which the loop would not
    // compile.
    for (QComboBox* c : {CBO_TranDay, static_cast<QComboBox*>(CBO_GrpID)}) ui::make_list_combo(c);
    // The groups depend on the date, so they are not filled here but by insert_CBO when the box
    // calls its filler.
    CBO_GrpID->set_filler([this](QComboBox*) { insert_CBO(); });

    fra_04 = control<QGroupBox>(fra_00, "fra_04", 240, 5880, 10920, 1680);
    Cmd_confirm = ui::button(fra_04, "Cmd_confirm", QStringLiteral("確認 S"), 360, 600, 1500, 495);
    Label2 = label(fra_04, QString(), 2400, 690, 5400, 330, {.red = true, .align = Qt::AlignCenter}, "Label2");
    cmd_exit = ui::button(fra_04, "cmd_exit", QStringLiteral("離開 E"), 9060, 600, 1500, 495);

    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6800F1::Cmd_confirm_Click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV6800F1::cmd_exit_Click);
    ui::tab_order({Cmd_confirm, cmd_exit, CBO_TranDay, CBO_GrpID, OPT_1, OPT_2});

    insert_CBO_TranDay();
    Cmd_confirm->setFocus();
}

KIV6800F1::~KIV6800F1() = default;

void KIV6800F1::insert_CBO_TranDay() {
    // The `ui::` is needed: the bare name would find this method itself.
    frame::list_filled(ui::insert_CBO_TranDay(date_value_array_, CBO_TranDay, kLockedDatesSql).outcome(), this);
}

// The box and its ids are cleared together, since an id left from an earlier date would no longer
// belong to a shown entry. With no date chosen both stay empty.
void KIV6800F1::insert_CBO() {
    CBO_GrpID->clear();
    group_id_array_.clear();
    if (CBO_TranDay->currentText().isEmpty()) return;
    // A typed text that is no listed date gives an invalid day. The SQL is then built without the
    // date condition, and the parameters must be empty to match it.
    const QDate day = ui::chosen_date(CBO_TranDay, date_value_array_);
    const QVariantList params = day.isValid() ? QVariantList{day} : QVariantList{};
    frame::list_filled(ui::fill_group_list(group_id_array_, {CBO_GrpID}, group_list_sql(day.isValid()), params), this);
}

// Stops at the first missing choice, tells the user and puts the focus there. On success
// picked_date_value_ and picked_preway_ hold what Cmd_confirm_Click reads next.
bool KIV6800F1::check_Text() {
    // A typed text that names no entry counts as not chosen.
    picked_date_value_ = ui::chosen_date(CBO_TranDay, date_value_array_);
    if (!picked_date_value_.isValid()) {
        dialogs::inform(kNoDate, this);
        CBO_TranDay->setFocus();
        return false;
    }
    if (ui::chosen_id(CBO_GrpID, group_id_array_).isEmpty()) {
        dialogs::inform(kNoGroup, this);
        CBO_GrpID->setFocus();
        return false;
    }
    picked_preway_ = OPT_1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    return true;
}

void KIV6800F1::Cmd_confirm_Click() {
    if (!check_Text()) return;
    // Built once and used for both the check and the unlocking, so what the user was warned about
    // is what gets unlocked.
    const Choice choice{picked_date_value_, ui::chosen_id(CBO_GrpID, group_id_array_), picked_preway_};
    Label2->setText(kRunning);
    // Lets the running text be painted now; the check that follows keeps the event loop from doing
    // so.
    QApplication::processEvents();
    // Asked before the warning, so the user does not confirm something that would be refused
    // anyway.
    if (const app::Ending refused = check_unlock(choice); refused.failed) {
        frame::show_ending(refused, this);
        Label2->clear();
        return;
    }
    const dialogs::Answer answer =
        dialogs::show({.text = picked_preway_ == QLatin1String("1") ? kTransferWarning : kCounterWarning,
                       .title = QString(),
                       .icon = dialogs::Icon::Warning,
                       .buttons = dialogs::Buttons::OkCancel},
                      this);
    // Anything but Ok ends here, before unlock has been called.
    if (answer != dialogs::Answer::Ok) {
        Label2->clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Unlocked done = unlock(choice);
    // Restored before the result is shown, so the box does not appear under the wait cursor.
    // Override cursors stack, so the one set above needs exactly one restore.
    QApplication::restoreOverrideCursor();
    Label2->clear();
    frame::show_ending(done.ending, this);
}

void KIV6800F1::cmd_exit_Click() { frame::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = frame::Starter::EndOnError}); }

}  // namespace kiv::p6800
