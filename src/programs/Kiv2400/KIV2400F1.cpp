/*
 * Builds the window that makes a transfer media file and drives a run from the choices to the
 * finished medium. Choosing a date fills the group list; confirming packs the choices and the
 * target into a request, which generate turns into the media file and its parts, locking the
 * payments. The window then copies the parts when the medium is the target, and only afterwards
 * marks the collections as made, on the same connection. The last result is kept in a member
 * because the copy takes its parts, counts and amounts from there.
 */
#include "KIV2400F1.h"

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
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p2400 {

using ui::control;
using ui::label;

namespace {

// The notice's lines, broken where the system breaks them with a carriage return.
const QString kNotice = QStringLiteral(
    "注意事項:\n  1.產生後將鎖定該次收款資料\n  2.鎖定後將無法刪除及調整費用\n  3.解除鎖定,請至[6800資料解鎖作業]");

}  // namespace

KIV2400F1::KIV2400F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV2400F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV 2400"),
                                                           QStringLiteral("媒體檔案製作"),
                                                           {240, 120, 11400, 7200},
                                                           {.caption_object = "lbl_00", .name_object = "lbl_01"}}}) {
    fra_00 = frame_box();
    std::tie(lbl_00, lbl_01) = ui::frame_labels(fra_00);

    label(fra_00, QStringLiteral("收款日期"), 600, 1200, 1100, 330, {}, "lbl_08");
    Cmb_tranday = control<QComboBox>(fra_00, "Cmb_tranday", 1800, 1200, 1800, 330);
    Label3 = label(fra_00, QStringLiteral("繳費群組"), 600, 1800, 1100, 330, {}, "Label3");
    Cmb_group = control<QComboBox>(fra_00, "Cmb_group", 1800, 1800, 3000, 330);

    Label1 = label(fra_00, QString(), 5400, 1080, 5700, 1500, {.align = Qt::AlignLeft | Qt::AlignTop}, "Label1");
    Label1->setStyleSheet(QStringLiteral("color: blue;"));

    drive = ui::drive_choice(fra_00, 2880, 1500);

    lbl_msg = label(fra_00, QStringLiteral("檔案製作中，請稍後......"), 600, 4680, 6000, 330, {.red = true}, "lbl_msg");
    lbl_msg->hide();

    cmd_confirm = ui::button(fra_00, "cmd_confirm", QStringLiteral("確認 S"), 600, 5880, 1500, 495);
    CMD_clear = ui::button(fra_00, "CMD_clear", QStringLiteral("清除 X"), 4950, 5880, 1500, 495);
    cmd_exit = ui::button(fra_00, "cmd_exit", QStringLiteral("離開 E"), 9300, 5880, 1500, 495);

    // Fires on index changes made by code too; the flag keeps get_tranday's own clearing and
    // filling from loading groups or asking for a date halfway through.
    connect(Cmb_tranday, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) get_groupdata();
    });
    connect(drive.browse, &QPushButton::clicked, this, &KIV2400F1::Cmd_showpath_Click);
    connect(cmd_confirm, &QPushButton::clicked, this, &KIV2400F1::cmd_confirm_Click);
    connect(CMD_clear, &QPushButton::clicked, this, &KIV2400F1::clear_all);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV2400F1::cmd_exit_Click);

    ui::tab_order({Cmb_tranday, Cmb_group, drive.medium, drive.other, drive.browse, cmd_confirm, CMD_clear, cmd_exit});

    // Start-up: the window always starts with the media file in medi.
    QDir().mkpath(app::medi_dir());
    static_cast<void>(kill_tmpfile());  // one left here is told when a run ends
    drive.path->setText(QDir(app::medi_dir()).filePath(kMediaName));
    get_tranday();
    Label1->setText(kNotice);
    Cmb_tranday->setFocus();
}

KIV2400F1::~KIV2400F1() = default;

void KIV2400F1::get_tranday() {
    filling_ = true;
    Cmb_tranday->clear();
    Cmb_group->clear();
    const db::Read<QStringList> days = tranday_entries();
    Cmb_tranday->addItems(days.shown_or({}));
    Cmb_tranday->setCurrentIndex(-1);
    filling_ = false;
    // Told only once the flag is down again; a failed read leaves the list empty, and confirming
    // then asks for a date.
    if (!days) frame::show_ending(app::Ending::failure(days.outcome()), this);
}

void KIV2400F1::get_groupdata() {
    if (Cmb_tranday->currentText().trimmed().isEmpty()) {
        dialogs::notify(kChooseDate, this);
        Cmb_tranday->setFocus();
        return;
    }
    Cmb_group->clear();
    group_ids_.clear();
    // A text that is no date counts as a successful read of no groups, leaving just the empty
    // entry; confirming refuses such a text itself.
    const auto date = entry_date(Cmb_tranday->currentText());
    const db::Read<QList<GroupEntry>> entries = date ? group_entries(*date) : db::Read<QList<GroupEntry>>(QList<GroupEntry>{});
    // A list that could not be read is told and left empty: no group to run.
    if (!entries) return frame::show_ending(app::Ending::failure(entries.outcome()), this);
    // The empty first entry stands for all groups of the date.
    Cmb_group->addItem(QString());
    for (const GroupEntry& e : *entries) {
        group_ids_ << e.id.toInt();
        Cmb_group->addItem(e.text);
    }
    Cmb_group->setCurrentIndex(0);
}

void KIV2400F1::Cmd_showpath_Click() {
    // Set before the dialog opens, so the file choice stays even when the dialog is cancelled.
    drive.other->setChecked(true);
    const QString file = dialogs::save_file(this, QStringLiteral("存檔路徑"), app::medi_dir(), QStringLiteral("DAT(*.dat)"));
    if (file.isEmpty()) return;
    // The dialog's default extension.
    drive.path->setText(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".dat") : file);
}

// Goes back to the medium as target with no date selected; get_tranday empties the group list as
// well.
void KIV2400F1::clear_all() {
    drive.medium->setChecked(true);
    get_tranday();
}

void KIV2400F1::cmd_exit_Click() {
    // A failed store does not keep the user in the program.
    const db::Outcome o = app::update_drive(app::kMakeFolder, drive.path->text());
    if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV2400F1::cmd_confirm_Click() {
    if (Cmb_tranday->currentText().isEmpty()) {
        dialogs::notify(kChooseDate, this);
        Cmb_tranday->setFocus();
        return;
    }
    const auto date = entry_date(Cmb_tranday->currentText());
    if (!date) {
        dialogs::notify(kChooseDate, this);
        Cmb_tranday->setFocus();
        return;
    }
    Request request;
    request.date = *date;
    request.list_groups = group_ids_;
    // Counts the empty entry too, so two groups give 3. Zero means the groups could not be read,
    // which generate answers with its no-groups notice.
    request.list_entries = Cmb_group->count();
    // A group left unset makes generate walk list_groups, leaving out the made ones the user
    // declines.
    if (!Cmb_group->currentText().trimmed().isEmpty()) {
        const int index = Cmb_group->currentIndex();
        // With ids 3, 7 and 12, the entry of 7 has index 2 and its id is group_ids_[1].
        if (index >= 1 && index - 1 < group_ids_.size())
            request.group = group_ids_[index - 1];
        else
            request.group = Cmb_group->currentText().left(2).trimmed().toInt();
    }
    request.to_medium = drive.medium->isChecked();
    request.path = drive.path->text();

    // Blocks a second run while a box is open; the branches below all end in finish_run, which
    // enables the button again.
    cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window's one connection: the run, then the mark once the parts are out.
    db::Connection c;
    // A written result means the payments are already locked and committed; the callback asks
    // before a collection marked as made is run again.
    last_ = generate(c, request, [this](const QString& q) {
        return dialogs::show({.text = q, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, this) ==
               dialogs::Answer::Yes;
    });
    QApplication::restoreOverrideCursor();

    // Nothing is copied or marked on this branch, so the collections keep the mark they had.
    if (!last_.ending.wrote || last_.ending.failed) {
        frame::show_ending(last_.ending, this);
    } else if (request.to_medium) {
        lbl_msg->show();
        // The payments are locked by now. A failed copy leaves the mark untouched, so a first run
        // can be repeated without the question about making it again.
        if (!copy_file()) {
            static_cast<void>(kill_tmpfile());  // told as the run ends
            frame::show_ending(app::Ending::refusal(kCopyFailed, app::Ending::Box::Critical), this);
        } else {
            const db::Outcome o = mark_made(c, request.date, last_.groups);
            if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
        }
    } else {
        const db::Outcome o = mark_made(c, request.date, last_.groups);
        if (!o.ok) frame::show_ending(app::Ending::failure(o), this);
        dialogs::notify(summary_text(last_), this);
    }
    finish_run();
}

bool KIV2400F1::copy_file() {
    app::MediumCopy copy;
    copy.parts = last_.parts;
    copy.target_name = kMediaName;
    // Looks the part up in last_ by its index, so last_ must hold this run's result until the copy
    // returns.
    copy.after_copy = [this](int i) { return part_copied_text(last_, i); };
    const bool ok = frame::copy_file(copy, this);
    lbl_msg->hide();
    return ok;
}

// Needed after a run to a file as well, since write_files makes the parts whatever the target.
void KIV2400F1::finish_run() {
    cmd_confirm->setEnabled(true);
    if (const db::Outcome o = kill_tmpfile(); !o) frame::show_ending(app::Ending::file_error(o.description), this);
}

}  // namespace kiv::p2400
