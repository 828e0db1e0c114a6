/*
 * Runs the import window for the counter write-off file. The constructor builds the widgets and
 * puts the starting folder in the path box, Cmd_showfile_Click replaces it with a chosen file, and
 * Cmd_confirm_Click checks the path and the school row, calls import_file and spreads its counters
 * over five boxes. running_ is shared by the confirm and exit handlers: while it is set, neither a
 * second run nor leaving the window is possible.
 */
#include "KIV3700F1.h"

#include "app/medium.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/log_viewer.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p3700 {

using ui::control;
using ui::label;

KIV3700F1::KIV3700F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV3700F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV3700"),
                                                           QStringLiteral("臨櫃銷帳檔案讀入"),
                                                           {240, 120, 11400, 7200},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();

    Frame2 = control<QGroupBox>(fra_00, "Frame2", 600, 1080, 10200, 4200, QStringLiteral("請選擇磁碟機代號"));
    // The only choice in its group, ticked from the start; no handler here reads it.
    Opt1 = control<QRadioButton>(Frame2, "Opt1", 240, 480, 300, 330);
    Opt1->setChecked(true);
    txt_path = control<QLineEdit>(Frame2, "txt_path", 600, 480, 8400, 330);
    // The path can change only through the file dialog, as typing is blocked.
    txt_path->setReadOnly(true);
    Cmd_showfile = ui::button(Frame2, "Cmd_showfile", QStringLiteral("..."), 9120, 480, 600, 330);
    L_cnt = label(Frame2, QString(), 600, 960, 4000, 330, {}, "L_cnt");
    L_cnt->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    label(Frame2, QStringLiteral("銷帳總筆數"), 600, 1560, 1600, 330, {}, "Label1");
    Label3 = ui::figure_box(Frame2, "Label3", 2300, 1560, 2000, 330);
    label(Frame2, QStringLiteral("總金額"), 5400, 1560, 1400, 330, {}, "Label2");
    Label4 = ui::figure_box(Frame2, "Label4", 6900, 1560, 2000, 330);
    label(Frame2, QStringLiteral("成功筆數"), 600, 2160, 1600, 330, {}, "Label5");
    Label7 = ui::figure_box(Frame2, "Label7", 2300, 2160, 2000, 330);
    label(Frame2, QStringLiteral("異常筆數"), 5400, 2160, 1400, 330, {}, "Label6");
    Label8 = ui::figure_box(Frame2, "Label8", 6900, 2160, 2000, 330);
    label(Frame2, QStringLiteral("不成功筆數"), 600, 2760, 1600, 330, {}, "Label9");
    Label10 = ui::figure_box(Frame2, "Label10", 2300, 2760, 2000, 330);

    Frame1 = control<QGroupBox>(fra_00, "Frame1", 600, 5520, 10200, 1200);
    Cmd_confirm = ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認 S"), 240, 420, 1500, 495);
    Cmd_exit = ui::button(Frame1, "Cmd_exit", QStringLiteral("離開 E"), 8400, 420, 1500, 495);

    connect(Cmd_showfile, &QPushButton::clicked, this, &KIV3700F1::Cmd_showfile_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV3700F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV3700F1::Cmd_exit_Click);
    ui::tab_order({Cmd_showfile, Cmd_confirm, Cmd_exit});

    const QString medi = app::medi_dir() + u'/';
    // The folder is created before get_dir receives it as the fallback path.
    QDir().mkpath(medi);
    dialog_dir_ = frame::get_dir(app::kGiroFolder, medi, this);
    // The box starts with a folder, not a file. Confirming without choosing a file therefore ends
    // at the isFile check below, not at the empty-path check.
    txt_path->setText(dialog_dir_);
    clear_all();
}

KIV3700F1::~KIV3700F1() = default;

void KIV3700F1::clear_all() {
    for (QLabel* l : {Label3, Label4, Label7, Label8, Label10}) l->clear();
}

void KIV3700F1::Cmd_showfile_Click() {
    const QString file = dialogs::open_file(this, kOpenFileTitle, dialog_dir_, QString());
    // A cancelled dialog returns an empty string, and the earlier path then stays in the box.
    if (!file.isEmpty()) txt_path->setText(QDir::toNativeSeparators(file));
}

// Each early return has to enable Cmd_confirm again, because the button is switched off before the
// checks start. The checks go from cheap to costly: path text, file on disk, then the database.
void KIV3700F1::Cmd_confirm_Click() {
    if (running_) return;
    Cmd_confirm->setEnabled(false);
    const QString path = txt_path->text().trimmed();
    if (path.isEmpty()) {
        dialogs::notify(kChooseFile, this);
        Cmd_confirm->setEnabled(true);
        return;
    }
    // isFile is false for a folder as well as for a missing path, so both get the not-found
    // message.
    if (!QFileInfo(path).isFile()) {
        dialogs::notify(not_found_text(txt_path->text()), this);
        Cmd_confirm->setEnabled(true);
        return;
    }
    // Two failures are kept apart: a read that failed shows the database ending, while a read that
    // worked but found no school row gives kNoSchool. The account text itself is not used here;
    // only its presence counts.
    const db::Read<std::optional<QString>> girono = get_girono();
    if (!girono) {
        frame::show_ending(app::Ending::failure(girono.outcome()), this);
        Cmd_confirm->setEnabled(true);
        return;
    }
    if (!girono->has_value()) {
        dialogs::notify(kNoSchool, this);
        Cmd_confirm->setEnabled(true);
        return;
    }
    // Leaving is refused while the run holds its transaction.
    running_ = true;
    Cmd_exit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The import runs on the window's own thread, so the label is repainted only because let_paint
    // is called after each change.
    const RunResult r = import_file(path, [this](qint64 n, qint64 of) {
        L_cnt->setText(QStringLiteral("%1 / %2").arg(n).arg(of));
        dialogs::let_paint();
    });
    // Cursor, exit button and running_ are restored before the result is looked at, so a failed
    // run leaves the window as usable as a good one. Each setOverrideCursor needs exactly one
    // restoreOverrideCursor, as Qt keeps them on a stack.
    QApplication::restoreOverrideCursor();
    Cmd_exit->setEnabled(true);
    running_ = false;
    Cmd_confirm->setEnabled(true);
    if (r.ending.failed) {
        L_cnt->clear();
        frame::show_ending(r.ending, this);
        return;
    }
    Label3->setText(app::grouped_amount(r.counters.records));
    Label4->setText(app::grouped_amount(r.counters.total));
    Label7->setText(app::grouped_amount(r.counters.written));
    Label8->setText(app::grouped_amount(r.counters.mismatched));
    Label10->setText(app::grouped_amount(r.counters.unsuccessful));
    dialogs::notify(kReadDone, this);
    // The write-off stored while its anomaly file could not be.
    if (r.ending.shows()) frame::show_ending(r.ending, this);
    // log_path is filled only when there are anomalies and the run's ending has nothing to show,
    // so a clean import skips the question. Only a Yes opens the log.
    if (!r.log_path.isEmpty() &&
        dialogs::show({.text = anomaly_question(r.counters.unsuccessful, QDir::toNativeSeparators(r.log_path)),
                       .title = QString(),
                       .buttons = dialogs::Buttons::YesNo},
                      this) == dialogs::Answer::Yes)
        ui::show_log(r.log_path, this);
    L_cnt->clear();
}

// A failure to store the path is shown but does not keep the user in the window: the compacting
// and the return to the menu still follow. The path is stored under the same kGiroFolder key the
// constructor reads its starting folder with.
void KIV3700F1::Cmd_exit_Click() {
    if (running_) return;
    const db::Outcome o = app::update_drive(app::kGiroFolder, txt_path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    frame::compress_mdb(QString::fromLatin1(db::compact_temp_3700), db::CompactReport::Standard, this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p3700
