/*
 * Builds the window that makes the test files and runs one production per confirm click. The
 * checked kind and the remembered folder together give the path in the box, and the click hands
 * kind, target and path to generate(). Its Result stays in last_, from which copy_file() takes the
 * parts and their counts when the target is the medium. The part files are removed at the end of
 * each run, so the copy has to come before that; start-up, exit and the destructor remove them as
 * well.
 */
#include "KIV1A00F1.h"

#include "app/medium.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/drive_choice.h"
#include "ui/form_keys.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p1a00 {

using ui::control;
using ui::label;

KIV1A00F1::KIV1A00F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV1A00F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 1A00"),
                                                           QStringLiteral("測試檔案製作"),
                                                           {240, 120, 11400, 7200},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();

    Opt1_1 = control<QRadioButton>(fra_00, "Opt1_1", 600, 1140, 7200, 360,
                                   QStringLiteral("使用業務資料傳輸系統 (資料及檔案格式檢核)"));
    Opt1_2 = control<QRadioButton>(fra_00, "Opt1_2", 600, 1620, 7200, 360, QStringLiteral("郵局人員協助使用 (資料檢核)"));
    Opt1_3 =
        control<QRadioButton>(fra_00, "Opt1_3", 600, 2100, 7200, 360, QStringLiteral("轉帳學生資料轉換至代發轉存系統備份檔"));
    // The remittance-system backup is not made by this suite.
    Opt1_3->setEnabled(false);
    // Checked before the toggled connections below exist, so no path is written yet: folder_ is
    // still empty here.
    Opt1_1->setChecked(true);

    drive = ui::drive_choice(fra_00, 2760, 1500, {"Opt2_1", "Opt2_2"});

    lbl_msg = label(fra_00, QStringLiteral("檔案製作中，請稍後......"), 600, 4560, 6000, 330, {.red = true}, "lbl_msg");
    lbl_msg->hide();
    cmd_confirm = ui::button(fra_00, "cmd_confirm", QStringLiteral("確認 S"), 600, 5880, 1500, 495);
    cmd_exit = ui::button(fra_00, "cmd_exit", QStringLiteral("離開 E"), 9300, 5880, 1500, 495);

    // toggled fires for the button that goes off as well as for the one that goes on; testing on
    // writes the path once per change.
    connect(Opt1_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) follow_folder();
    });
    connect(Opt1_2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) follow_folder();
    });
    connect(drive.browse, &QPushButton::clicked, this, &KIV1A00F1::Cmd_showpath_Click);
    connect(cmd_confirm, &QPushButton::clicked, this, &KIV1A00F1::cmd_confirm_Click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV1A00F1::cmd_exit_Click);
    ui::tab_order({Opt1_1, Opt1_2, drive.medium, drive.other, drive.browse, cmd_confirm, cmd_exit});

    // Start-up: the remembered test folder, or medi.
    QDir().mkpath(app::medi_dir());
    // Has to come before follow_folder(), which joins folder_ with the file name of the checked
    // kind.
    folder_ = frame::get_dir(app::kTestFolder, app::medi_dir(), this);
    follow_folder();
    frame::show_ending(kill_tmpfile(), this);
}

// The window is going: a part that stays is told at the next start.
KIV1A00F1::~KIV1A00F1() { static_cast<void>(kill_tmpfile()); }

Kind KIV1A00F1::kind() const {
    // Kind 1 is the fallback, so it also stands for a state in which no button is checked.
    if (Opt1_2->isChecked()) return Kind::DataCheck;
    if (Opt1_3->isChecked()) return Kind::Backup;
    return Kind::TestMedia;
}

// With the folder "D:/" and Opt1_2 checked the box reads D:/vlmr-pay; with "D:/test" it reads
// D:/test/vlmr-pay.
void KIV1A00F1::follow_folder() { drive.path->setText(join_path(folder_, file_name(kind()))); }

void KIV1A00F1::Cmd_showpath_Click() {
    // Browsing implies the folder target, so the choice stays on it even when no folder is chosen
    // afterwards.
    drive.other->setChecked(true);
    const QString chosen = dialogs::choose_folder(this, QStringLiteral("請選擇磁碟機代號"), folder_);
    if (!chosen.isEmpty()) {
        if (app::folder_state(chosen) == app::FolderState::Usable) {
            folder_ = chosen;
        } else {
            // A medium that is not ready never leaves the choice on it.
            frame::show_ending(app::Ending::error(app::not_ready_text(chosen), app::kDeviceUnavailable), this);
        }
    }
    // Also runs after an empty or refused choice and then writes the path from the unchanged
    // folder_.
    if (kind() != Kind::Backup) follow_folder();
}

void KIV1A00F1::clear_all() {
    // Checking Opt1_1 writes the path only if it was off; when it was on no signal fires, and the
    // direct call below does it. folder_ is kept.
    Opt1_1->setChecked(true);
    drive.medium->setChecked(true);
    follow_folder();
}

void KIV1A00F1::cmd_exit_Click() {
    const db::Outcome o = app::update_drive(app::kTestFolder, drive.path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    if (const app::Ending e = kill_tmpfile(); e.failed) frame::show_ending(e, this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV1A00F1::cmd_confirm_Click() {
    if (kind() == Kind::Backup) return;
    // One reading decides both where generate() writes the whole file and which branch follows.
    const bool to_medium = drive.medium->isChecked();
    // The early return stands above this line; from here on each path runs down to the line that
    // enables the button again.
    cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last_ = generate(kind(), to_medium, drive.path->text());
    QApplication::restoreOverrideCursor();
    if (!last_.ending.wrote) {
        // Without a written file there is nothing to copy or sum, and the inputs stay as they are
        // for another try.
        frame::show_ending(last_.ending, this);
    } else if (to_medium) {
        lbl_msg->show();
        if (!copy_file()) {
            // A part that stays is told once, by the removal at the end of this click.
            static_cast<void>(kill_tmpfile());
            frame::show_ending(app::Ending::refusal(QStringLiteral("製 作 檔 案 至 磁 片 失 敗"), app::Ending::Box::Critical),
                               this);
        }
    } else {
        // Parts of 1200, 1200 and 300 lines give 2700 in the summary.
        qint64 sum = 0;
        for (qint64 n : last_.part_counts) sum += n;
        dialogs::show({.text = summary_text(sum), .icon = dialogs::Icon::Information}, this);
        clear_all();
    }
    cmd_confirm->setEnabled(true);
    if (const app::Ending e = kill_tmpfile(); e.failed) frame::show_ending(e, this);
}

bool KIV1A00F1::copy_file() {
    app::MediumCopy copy;
    copy.parts = last_.parts;
    // Read before clear_all() puts the choice back to kind 1, which would change the name. The
    // parts keep their order, so index i of after_copy finds its count in part_counts; value()
    // gives 0 for an index out of range.
    copy.target_name = file_name(kind());
    copy.after_copy = [this](int i) { return part_copied_text(last_.part_counts.value(i)); };
    const bool ok = frame::copy_file(copy, this);
    if (ok) clear_all();
    lbl_msg->hide();
    return ok;
}

}  // namespace kiv::p1a00
