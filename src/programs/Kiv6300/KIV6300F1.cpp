/*
 * Runs the restore from one window: the clerk picks the removable medium or an archive file, and
 * confirming fetches, unpacks and restores it. For the medium, copy_file first brings the archive
 * or its pieces into the backup folder; a chosen file skips that and goes straight to unzip_file.
 * The work itself is done by the core functions, which return endings that this window shows as
 * boxes. A claim held for the whole run and a clean-up before and after it keep one attempt's
 * files apart from the next one's.
 */
#include "KIV6300F1.h"

#include "kiv6300_core.h"

#include "app/copy_claim.h"
#include "app/medium.h"
#include "app/session.h"
#include "app/sql_messages.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/drive_choice.h"
#include "ui/form_keys.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p6300 {

using ui::control;
using ui::label;

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

KIV6300F1::KIV6300F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6300F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 6300"),
                                                           QStringLiteral("回復處理"),
                                                           {120, 120, 11400, 8640},
                                                           {.caption = {240, 360, 1000, 300},
                                                            .name = {1440, 360, 3600, 300},
                                                            .caption_object = "lbl_00",
                                                            .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();
    drive = ui::archive_choice(fra_00, QStringLiteral("請選擇回復檔案之磁碟機及目錄後選擇檔案名稱"));
    label(drive.frame, QString(), 600, 1920, 8160, 300, {}, "Label2");
    Text1 = control<QLineEdit>(drive.frame, "Text1", 600, 2400, 1200, 360);
    Text1->hide();
    Label1 = label(fra_00, QString(), 1080, 4680, 9000, 360, {.red = true}, "Label1");
    Frame4 = control<QGroupBox>(fra_00, "Frame4", 0, 7320, 11400, 1080);
    Cmd_confirm = ui::button(Frame4, "Cmd_confirm", QStringLiteral("確認 S"), 480, 240, 1500, 495);
    Cmd_exit = ui::button(Frame4, "Cmd_exit", QStringLiteral("離開 E"), 9240, 240, 1500, 495);

    connect(drive.browse, &QPushButton::clicked, this, &KIV6300F1::Cmd_showfile_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6300F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6300F1::Cmd_exit_Click);

    // The opening state; what a run killed before its end left goes first.
    QDir().mkpath(backup_folder());
    frame::show_ending(app::removal_ending(remove_leftovers()), this);
    drive.medium->setChecked(true);
    const QString fallback = backup_folder() + u'/';
    // Opened over a missing or damaged database there is no remembered folder to read.
    const QString start = app::session().restore_only ? fallback : frame::get_dir(kRecoFolder, fallback, this);
    drive.path->setText(native(start));
    // Kept with forward slashes for the file dialog, while the field shows the same folder with
    // the system's separators.
    dialog_dir_ = start;
}

KIV6300F1::~KIV6300F1() = default;

void KIV6300F1::clear_all() {
    // Called after unzip_file, which still reads both the path and the option; resetting them
    // earlier would make it look for the wrong archive.
    drive.path->setText(native(backup_folder()));
    drive.medium->setChecked(true);
}

void KIV6300F1::Cmd_showfile_Click() {
    // The file option is selected even when the dialog is then cancelled; in that case the path
    // keeps its old text.
    drive.other->setChecked(true);
    const QString file = dialogs::open_file(this, QStringLiteral("回復處理"), dialog_dir_, kRestoreFilter);
    if (!file.isEmpty()) drive.path->setText(native(file));
}

void KIV6300F1::Cmd_confirm_Click() {
    // A disabled button marks a run in progress. The test is needed because this method is public
    // and can be entered without a click on the button.
    if (!Cmd_confirm->isEnabled()) return;
    // Held to the end: no other backup, restore or year end touches the copies meanwhile.
    const db::CopyClaim claim(db::CopyingRun::Restore);
    if (!claim) return frame::show_ending(app::claim_refusal(claim), this);
    // Nothing of an earlier attempt may be taken for this one's: a copy that stays stops it.
    if (const db::Outcome o = remove_run_copies(); !o) return frame::show_ending(app::removal_ending(o), this);
    Cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The medium option must fetch its files first, and a failed fetch skips the restore. With the
    // file option the left side is already true, so copy_file is not called.
    if (!drive.medium->isChecked() || copy_file()) {
        unzip_file();
        clear_all();
    }
    // Runs after a failed fetch or restore as well, and still under the claim, which is released
    // when this method returns.
    frame::show_ending(kill_tmpfile(), this);
    // unzip_file may have lifted the wait cursor already; Qt ignores a restore when no override
    // cursor is left.
    QApplication::restoreOverrideCursor();
    Cmd_confirm->setEnabled(true);
}

bool KIV6300F1::copy_file() {
    MediumSet set = MediumSet::Whole;
    if (const app::Ending r = find_medium_set(&set); !r) {
        frame::show_ending(r, this);
        return false;
    }
    if (set == MediumSet::Whole) {
        const app::Ending r = copy_whole_archive();
        frame::show_ending(r, this);
        return bool(r);
    }
    // A set of pieces: their count from Disk.dat, then each piece from its own medium.
    int n = 0;
    if (const app::Ending counted = medium_piece_count(&n); !counted) {
        frame::show_ending(counted, this);
        return false;
    }
    // Without a positive count there is no piece to ask for, so the fetch ends here with no
    // further box.
    if (n <= 0) return false;
    for (int i = 1; i <= n; ++i) {
        // The wait cursor is lifted while the clerk changes the medium and set again afterwards.
        // Each pass leaves one override in place, as Cmd_confirm_Click expects.
        QApplication::restoreOverrideCursor();
        dialogs::notify(insert_prompt(i), this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (const app::Ending r = copy_piece(i); !r) {
            frame::show_ending(r, this);
            return false;
        }
    }
    const app::Ending joined = join_files(n);
    frame::show_ending(joined, this);
    return bool(joined);
}

void KIV6300F1::unzip_file() {
    // The field holds the system's separators, so they are turned back before the path is used.
    // For the medium the field is ignored and the fetched archive in the backup folder is taken.
    const QString archive = drive.medium->isChecked() ? joined_archive() : QDir::fromNativeSeparators(drive.path->text());
    const Unpacked u = unpack(archive);
    for (const app::Ending& r : u.boxes) frame::show_ending(r, this);
    if (!u.ok()) return;
    // The callback runs as a table's copy begins, giving the window a chance to paint during a
    // long run. A versioned SQLite backup is copied as one file and reports no tables.
    const RestoreOutcome r = kivexe_insert([this](const QString& table) {
        if (table == QLatin1String("KIV1_userid")) Label1->setText(Label1->text() + QStringLiteral("    執行 KIV1_userid "));
        dialogs::let_paint();
    });
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
        frame::show_ending(r.ending, this);
        frame::show_ending(app::Ending::refusal(kRestoreFailed).with_title(QString()), this);
        return;
    }
    if (r.fee_check) dialogs::notify(kFeeCheck, this);
    frame::show_ending(app::Ending::done(restored_text(r.kept), app::Ending::Box::Information), this);
    if (const QString skipped = skipped_text(r.skipped); !skipped.isEmpty()) dialogs::notify(skipped, this);
}

void KIV6300F1::Cmd_exit_Click() {
    // With restore_only set, the folder is not stored in the database on leaving, just as it was
    // not read at the start. Otherwise a failed save is shown, but the program still goes back to
    // the menu.
    if (!app::session().restore_only) {
        const db::Outcome o = app::update_drive(kRecoFolder, QDir::fromNativeSeparators(drive.path->text()));
        if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    }
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p6300
