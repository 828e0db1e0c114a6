/*
 * Builds the window that picks an installation folder and a mapping file, and starts the office
 * number change on them. The constructor creates the controls, connects the buttons and fills both
 * paths from root_. The choosers only rewrite the path fields, and the confirm handler passes the
 * texts of those fields to change_office_numbers, so the fields carry the choice from one step to
 * the next.
 */
#include "KIV_chgaccF1.h"

#include "kiv_chgacc_core.h"

#include "app/ming_faces.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/tab_order.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::pchgacc {

using ui::control;

namespace {
QFont times_bold() {
    QFont f(QStringLiteral("Times New Roman"), 9);
    f.setBold(true);
    return f;
}
}  // namespace

KIV_chgaccF1::KIV_chgaccF1(QWidget* parent) : QWidget(parent), root_(app::root()) {
    setObjectName(QStringLiteral("KIV_chgaccF1"));
    setWindowTitle(QStringLiteral("郵匯局Morvane"));
    fra_00 = ui::program_frame(
        this, "fra_00", QStringLiteral("程式代號 KIV_chgacc"), QStringLiteral("新舊局號更新程式"), 120, 120, 11685, 8055,
        {.caption = {240, 360, 1095, 255}, .name = {1440, 360, 2055, 495}, .caption_object = "lbl_00", .name_object = "lbl_01"});

    Frame2 = control<QGroupBox>(fra_00, "Frame2", 360, 1800, 9852, 4455);
    Frame2->setTitle(QStringLiteral("請選擇磁碟機代號"));
    Frame2->setFont(app::ming_font(12, true));
    // The selector matches the object name, which keeps the red off the labels, fields and buttons
    // inside the box; renaming the object would lose the colour.
    Frame2->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { color: red; }"));
    Label1 = ui::label(Frame2, QStringLiteral("郵局代收系統安裝路徑"), 120, 840, 2412, 252, {}, "Label1");
    mdb_path = control<QLineEdit>(Frame2, "mdb_path", 3240, 840, 3735, 300);
    Cmd_showfile = ui::button(Frame2, "Cmd_showfile", QStringLiteral("..."), 6960, 840, 300, 300);
    Label2 = ui::label(Frame2, QStringLiteral("新舊局號對照檔路徑及檔名"), 120, 3120, 3132, 372, {}, "Label2");
    Txt_path = control<QLineEdit>(Frame2, "Txt_path", 3240, 3120, 3735, 300);
    Cmd_showfile2 = ui::button(Frame2, "Cmd_showfile2", QStringLiteral("..."), 6960, 3120, 300, 300);
    for (QLabel* l : {Label1, Label2}) l->setFont(app::ming_font(12, true));
    for (QLineEdit* e : {mdb_path, Txt_path}) {
        // Paths change only through the choosers or setText, so the run never gets a hand-typed
        // one.
        e->setReadOnly(true);
        e->setFont(app::ming_font(12));
    }
    for (QPushButton* b : {Cmd_showfile, Cmd_showfile2}) b->setFont(times_bold());

    Frame1 = control<QGroupBox>(fra_00, "Frame1", 120, 7200, 11415, 735);
    Cmd_confirm = ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認"), 840, 240, 1455, 375);
    Cmd_exit = ui::button(Frame1, "Cmd_exit", QStringLiteral("離開"), 9600, 240, 1455, 375);
    for (QPushButton* b : {Cmd_confirm, Cmd_exit}) b->setFont(app::ming_font(12, true));

    ui::tab_order({Cmd_showfile, Cmd_showfile2, Cmd_confirm, Cmd_exit});

    connect(Cmd_showfile, &QPushButton::clicked, this, &KIV_chgaccF1::Cmd_showfile_Click);
    connect(Cmd_showfile2, &QPushButton::clicked, this, &KIV_chgaccF1::Cmd_showfile2_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV_chgaccF1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV_chgaccF1::Cmd_exit_Click);

    ui::centre_design_area(this);

    mdb_path->setText(root_);
    Txt_path->setText(QDir(root_).filePath(QStringLiteral("CRD089.TXT")));
    // mkpath also succeeds when the folder already exists, so the message appears only if it
    // cannot be made. The window opens either way.
    if (!QDir().mkpath(root_)) frame::show_ending(app::Ending::failed_with(root_), this);
    Cmd_showfile->setFocus();
}

void KIV_chgaccF1::Cmd_showfile_Click() {
    // One folder chooser stands for the drive and folder lists.
    const QString folder = dialogs::choose_folder(this, Frame2->title(), mdb_path->text());
    // An empty result means nothing was chosen, and the path shown before stays.
    if (folder.isEmpty()) return;
    // The folder is shown with one closing slash. The starting value root_ may lack it, which
    // database_path_of accepts as well.
    mdb_path->setText(folder.endsWith(u'/') ? folder : folder + u'/');
}

void KIV_chgaccF1::Cmd_showfile2_Click() {
    const QString file = dialogs::open_file(this, QStringLiteral("選擇欲載入之檔案"), root_, QString());
    if (!file.isEmpty()) Txt_path->setText(file);
}

void KIV_chgaccF1::Cmd_confirm_Click() {
    // The button stays disabled through the run and the call that shows its ending, so a click
    // handled meanwhile cannot start a second run.
    Cmd_confirm->setEnabled(false);
    frame::show_ending(change_office_numbers(mdb_path->text(), Txt_path->text()), this);
    Cmd_confirm->setEnabled(true);
}

void KIV_chgaccF1::Cmd_exit_Click() { close(); }

}  // namespace kiv::pchgacc
