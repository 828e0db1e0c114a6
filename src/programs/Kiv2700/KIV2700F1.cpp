/*
 * Runs the window that reads a transfer result file and shows the resulting counts. Confirming
 * first copies the file from the removable medium into the local folder, or takes the path chosen
 * by browsing. The member read_data then hands that path to the free function p2700::read_data and
 * shows its counters, messages and log. While that runs, running_ blocks both a second start and
 * leaving. The path box is shared: browsing fills it, reading uses it, and leaving stores it.
 */
#include "KIV2700F1.h"

#include "app/medium.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "postal/record_file.h"
#include "ui/build.h"
#include "ui/drive_choice.h"
#include "ui/form_keys.h"
#include "ui/log_viewer.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p2700 {

using ui::control;
using ui::label;

KIV2700F1::KIV2700F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV2700F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 2700"),
                                                           QStringLiteral("轉帳銷帳檔案讀入"),
                                                           {240, 120, 11400, 7200},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();

    // Must come before the labels below, which are placed inside its frame.
    drive = ui::drive_choice(fra_00, 1080, 4200);

    label(drive.frame, QStringLiteral("銷帳總筆數"), 600, 1560, 1800, 330, {}, "Label1");
    Label3 = ui::figure_box(drive.frame, "Label3", 2400, 1560, 2000, 330);
    label(drive.frame, QStringLiteral("總金額"), 5400, 1560, 1500, 330, {}, "Label2");
    Label4 = ui::figure_box(drive.frame, "Label4", 7000, 1560, 2000, 330);
    label(drive.frame, QStringLiteral("轉帳成功筆數"), 600, 2160, 1800, 330, {}, "Label5");
    Label7 = ui::figure_box(drive.frame, "Label7", 2400, 2160, 2000, 330);
    label(drive.frame, QStringLiteral("轉帳不成功筆數"), 600, 2760, 1800, 330, {}, "Label9");
    Label10 = ui::figure_box(drive.frame, "Label10", 2400, 2760, 2000, 330);
    L_cnt = label(drive.frame, QString(), 600, 3420, 4000, 330, {}, "L_cnt");
    L_cnt->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    lbl_msg = label(fra_00, QStringLiteral("磁片製作中，請稍後......"), 600, 5400, 6000, 330, {.red = true}, "lbl_msg");
    lbl_msg->hide();

    cmd_confirm = ui::button(fra_00, "cmd_confirm", QStringLiteral("確認 S"), 600, 6120, 1500, 495);
    cmd_exit = ui::button(fra_00, "cmd_exit", QStringLiteral("離開 E"), 9300, 6120, 1500, 495);

    connect(drive.browse, &QPushButton::clicked, this, &KIV2700F1::Cmd_showpath_Click);
    connect(cmd_confirm, &QPushButton::clicked, this, &KIV2700F1::cmd_confirm_Click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV2700F1::cmd_exit_Click);
    ui::tab_order({drive.medium, drive.other, drive.browse, cmd_confirm, cmd_exit});

    const QString medi = app::medi_dir() + u'/';
    QDir().mkpath(medi);
    // The folder is created before get_dir receives it. The result is both the starting folder of
    // the file dialog and the first text of the path box.
    dialog_dir_ = frame::get_dir(app::kTranFolder, medi, this);
    drive.path->setText(dialog_dir_);
    clear_counters();
}

KIV2700F1::~KIV2700F1() = default;

void KIV2700F1::clear_counters() {
    // The progress text in L_cnt is not among these; read_data clears it itself.
    for (QLabel* l : {Label3, Label4, Label7, Label10}) l->clear();
}

// Goes back to the removable medium as the source but leaves the path text as it is.
void KIV2700F1::clear_all() { drive.medium->setChecked(true); }

void KIV2700F1::Cmd_showpath_Click() {
    // The choice changes before the dialog opens, so it stays on the other source even when the
    // dialog is cancelled; the old path then stays too.
    drive.other->setChecked(true);
    const QString file = dialogs::open_file(this, kOpenFileTitle, dialog_dir_, QString());
    if (!file.isEmpty()) drive.path->setText(QDir::toNativeSeparators(file));
}

// The user has been told the reason whenever this returns false, so the caller only has to stop.
bool KIV2700F1::copy_file() {
    const QString source = app::resolve_case_insensitive(app::removable_folder(), kResultName);
    if (!QFileInfo::exists(source)) {
        dialogs::notify(QStringLiteral("找 不 到 檔 案 ( post1003.dat )"), this);
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        frame::show_ending(app::Ending::error(in.errorString(), app::kDeviceUnavailable), this);
        return false;
    }
    // The copy goes to the same name in the local folder that read_data opens when the medium is
    // chosen, so this must succeed before reading starts.
    if (const db::Outcome kept = postal::replace_file(QDir(app::medi_dir()).filePath(kResultName), in.readAll()); !kept) {
        frame::show_ending(app::Ending::file_error(kept.description), this);
        return false;
    }
    return true;
}

void KIV2700F1::cmd_confirm_Click() {
    if (running_) return;
    // Cleared before any check, so a refused or failed run leaves no figures of an earlier one on
    // the screen.
    clear_counters();
    QDir().mkpath(app::medi_dir());
    cmd_confirm->setEnabled(false);
    // The copy is tried only for the medium; a file chosen by browsing is read where it lies.
    if (drive.medium->isChecked() && !copy_file()) {
        cmd_confirm->setEnabled(true);
        return;
    }
    read_data();
    // Has to follow read_data, which looks at the checked source to find its path.
    clear_all();
    cmd_confirm->setEnabled(true);
}

void KIV2700F1::read_data() {
    QString path;
    if (drive.medium->isChecked()) {
        // Reads the local copy made by copy_file, not the medium itself.
        path = QDir(app::medi_dir()).filePath(kResultName);
    } else {
        path = drive.path->text().trimmed();
        if (path.isEmpty()) {
            dialogs::notify(kChooseFile, this);
            drive.browse->setFocus();
            return;
        }
        // A folder is refused as well, which covers the path box still holding the folder set by
        // the constructor.
        if (!QFileInfo(path).isFile()) {
            dialogs::notify(not_found_text(drive.path->text()), this);
            return;
        }
    }
    // Leaving is refused while the run holds its transaction.
    running_ = true;
    cmd_exit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The namespace is needed: a plain read_data would name this member function. The callback
    // writes progress such as "120 / 500" and lets the window paint, as the run keeps this call
    // busy until it ends.
    const RunResult r = p2700::read_data(path, [this](qint64 n, qint64 of) {
        L_cnt->setText(QStringLiteral("%1 / %2").arg(n).arg(of));
        dialogs::let_paint();
    });
    // The wait cursor holds for the whole application, so it is taken back before any message box
    // opens.
    QApplication::restoreOverrideCursor();
    cmd_exit->setEnabled(true);
    running_ = false;

    // A failed run returns here with the four figures still blank and without offering a log.
    if (r.ending.failed) {
        L_cnt->clear();
        frame::show_ending(r.ending, this);
        return;
    }
    if (!r.summary.isEmpty()) dialogs::notify(r.summary, this);
    Label3->setText(app::grouped_amount(r.counters.details));
    // The amount shown is written_amount, while the count above comes from details; the two counts
    // below split into written and failed.
    Label4->setText(app::grouped_amount(r.counters.written_amount));
    Label7->setText(app::grouped_amount(r.counters.written));
    Label10->setText(app::grouped_amount(r.counters.failed));
    // The write-off stored while its anomaly file could not be: said once the counts are shown.
    if (r.ending.shows()) frame::show_ending(r.ending, this);
    // The question is asked only when there is a log path, and the viewer opens only on Yes.
    if (!r.log_path.isEmpty() && dialogs::show({.text = anomaly_question(r.anomalies, QDir::toNativeSeparators(r.log_path)),
                                                .title = QString(),
                                                .buttons = dialogs::Buttons::YesNo},
                                               this) == dialogs::Answer::Yes)
        ui::show_log(r.log_path, this);
    L_cnt->clear();
}

// The path text is stored first, whether it is a file or still a folder. A failure to store it is
// shown but does not stop the leaving: compacting follows, and then the call of Kiv0000P1.
void KIV2700F1::cmd_exit_Click() {
    if (running_) return;
    const db::Outcome o = app::update_drive(app::kTranFolder, drive.path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    frame::compress_mdb(QString::fromLatin1(db::compact_temp_2700), db::CompactReport::Standard, this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p2700
