/*
 * Runs a backup from one window: the database is copied, zipped, and either left in the chosen
 * folder or split into pieces and copied to the medium. The path box holds the archive name, which
 * is made from dir1_ and the current time whenever the folder changes. backup() holds a claim on
 * the copies throughout, reports each failure itself, and compacts the database only after the
 * archive is out. Leaving the window stores the path for the next opening.
 */
#include "KIV6200F1.h"

#include "kiv6200_core.h"

#include "app/clock.h"
#include "app/copy_claim.h"
#include "app/medium.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/drive_choice.h"
#include "ui/form_keys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace kiv::p6200 {

using ui::control;
using ui::label;

namespace {

// For display only; text read back from the path box goes through fromNativeSeparators before use.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

KIV6200F1::KIV6200F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6200F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 6200"),
                                                           QStringLiteral("備份處理"),
                                                           {120, 120, 11400, 8640},
                                                           {.caption = {240, 360, 1000, 300},
                                                            .name = {1440, 360, 3600, 300},
                                                            .caption_object = "lbl_00",
                                                            .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();
    drive = ui::archive_choice(fra_00, QStringLiteral("請選擇檔案備份之磁碟機及目錄"));
    lbl_msg = label(drive.frame, QStringLiteral("磁片製作中，請稍後......"), 2160, 600, 4200, 360, {.red = true}, "lbl_msg");
    lbl_msg->hide();
    Frame4 = control<QGroupBox>(fra_00, "Frame4", 0, 7320, 11400, 1080);
    Cmd_confirm = ui::button(Frame4, "Cmd_confirm", QStringLiteral("確認 S"), 480, 240, 1500, 495);
    Cmd_exit = ui::button(Frame4, "Cmd_exit", QStringLiteral("離開 E"), 9240, 240, 1500, 495);

    connect(drive.browse, &QPushButton::clicked, this, &KIV6200F1::Cmd_showfile_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6200F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6200F1::Cmd_exit_Click);

    // The opening state: the medium chosen, the archive named in the backup folder, the remembered folder read;
    // what a backup killed on the way left goes first.
    QDir().mkpath(backup_folder());
    frame::show_ending(app::removal_ending(remove_leftovers()), this);
    drive.medium->setChecked(true);
    drive.path->setText(native(backup_folder() + u'/'));
    // dir1_ is still empty here, so this counts as a change and replaces the bare folder just
    // shown with an archive name.
    set_folder(backup_folder());
    get_dir();
}

KIV6200F1::~KIV6200F1() = default;

// Dir1's change: a new folder names a new archive in it.
void KIV6200F1::set_folder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // The same folder leaves the path box as it is, including the name already in it.
    if (clean == dir1_) return;
    dir1_ = clean;
    drive.path->setText(native(default_archive_name(dir1_, app::now())));
}

void KIV6200F1::get_dir() {
    QDir().mkpath(backup_folder());
    set_folder(frame::get_dir(kBackFolder, backup_folder(), this));
}

// The path text is set before set_folder, since a changed folder then replaces it with an archive
// name; the other order would overwrite that name with the bare folder.
void KIV6200F1::clear_all() {
    drive.path->setText(native(backup_folder()));
    set_folder(backup_folder());
    drive.medium->setChecked(true);
}

void KIV6200F1::Cmd_showfile_Click() {
    drive.other->setChecked(true);
    const QString chosen = dialogs::choose_folder(this, QStringLiteral("備份處理"), dir1_);
    // The archive is always named here: the user chooses only the folder.
    if (!chosen.isEmpty()) dir1_ = QDir::cleanPath(chosen);
    // Runs after a cancelled chooser too, giving a fresh name in the unchanged folder. set_folder
    // would not do here, because it skips a folder that is already current.
    drive.path->setText(native(default_archive_name(dir1_, app::now())));
}

void KIV6200F1::Cmd_confirm_Click() {
    // The handler is public and can be called without the button, so the disabled button doubles
    // as the sign that a backup is running.
    if (!Cmd_confirm->isEnabled()) return;
    if (!ends_in_zip(drive.path->text())) {
        dialogs::inform(kChooseName, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cmd_confirm->setEnabled(false);
    backup();
    QApplication::restoreOverrideCursor();
    Cmd_confirm->setEnabled(true);
}

// Returns true once the archive is out, even if a temporary copy could not be removed afterwards.
// Each failed step shows its own box and ends the run, so the caller only restores the cursor and
// the button.
bool KIV6200F1::backup() {
    // Held to the end: no other backup, restore or year end touches the copies meanwhile.
    const db::CopyClaim claim(db::CopyingRun::Backup);
    if (!claim) {
        frame::show_ending(app::claim_refusal(claim), this);
        return false;
    }
    // A copy that stays is told once: by kill_tmpfile where it ran, else here.
    bool told = false;
    // Declared after the claim and so destroyed before it: the copies are removed while the claim
    // is still held, on every return below. It reads told by reference, at the end.
    const auto leftovers = qScopeGuard([&] {
        if (const db::Outcome o = remove_run_copies(); !o && !told) frame::show_ending(app::removal_ending(o), this);
    });
    if (const app::Ending r = copy_file(); !r) {
        frame::show_ending(r, this);
        return false;
    }
    const bool medium = drive.medium->isChecked();
    // With the medium chosen, the path box is not used as the target, though its text must still
    // have passed the .zip test.
    const QString archive = medium ? medium_archive() : QDir::fromNativeSeparators(drive.path->text());
    if (const app::Ending r = zip_file(archive); !r) {
        frame::show_ending(r, this);
        return false;
    }
    if (medium) {
        int pieces = 0;
        // Sets the piece count that copy_file1 needs to list the files for the medium.
        if (const app::Ending r = split_files(archive, &pieces); !r) {
            frame::show_ending(r, this);
            return false;
        }
        const bool copied = copy_file1(pieces);
        frame::show_ending(copied ? app::Ending::done(kSucceeded, app::Ending::Box::Information)
                                  : app::Ending::refusal(kMediumFailed, app::Ending::Box::Critical),
                           this);
        const app::Ending cleaned = kill_tmpfile();
        // The guard still tries the removal again at the end, but a second failure then stays
        // quiet.
        told = !cleaned;
        if (!cleaned) frame::show_ending(cleaned, this);
        // After a failed medium copy neither step runs, so the database is not compacted and the
        // user's choices stay in place for another try.
        if (copied) compact();
        if (copied && cleaned) clear_all();
        return copied;
    }
    frame::show_ending(app::Ending::done(kSucceeded, app::Ending::Box::Information), this);
    const app::Ending cleaned = kill_tmpfile();
    told = !cleaned;
    if (!cleaned) frame::show_ending(cleaned, this);
    compact();
    // A copy that could not be removed does not hold back the compaction, only the reset of the
    // window.
    if (cleaned) clear_all();
    return true;
}

// The database is compacted once its backup is out (the backup's copy is compact of its own):
// a compaction that fails follows the backup's box and says the data stays as it was.
void KIV6200F1::compact() { frame::compress_mdb(QString::fromLatin1(db::compact_temp_6200), db::CompactReport::Standard, this); }

bool KIV6200F1::copy_file1(int pieces) {
    lbl_msg->show();
    // Lets the label be painted before the copying starts.
    QApplication::processEvents();
    const bool ok = frame::copy_file(medium_copy(medium_archive(), pieces), this);
    lbl_msg->hide();
    return ok;
}

void KIV6200F1::Cmd_exit_Click() {
    // Stored under the same key that get_dir reads at the next opening. A failure is shown but
    // does not keep the user from leaving.
    const db::Outcome o = app::update_drive(kBackFolder, QDir::fromNativeSeparators(drive.path->text()));
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p6200
