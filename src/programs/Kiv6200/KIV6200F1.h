#pragma once
// The backup window: the removable medium or a folder, the folder chooser
// that names the archive, and the backup itself.

#include "ui/drive_choice.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QString>
#include <QWidget>

namespace kiv::p6200 {

class KIV6200F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6200F1(QWidget* parent = nullptr);
    ~KIV6200F1() override;

    QGroupBox* fra_00 = nullptr;
    QLabel* lbl_msg = nullptr;
    ui::DriveChoice drive;  // Frame1, Opt1, Opt2, txt_path, Cmd_showfile
    QGroupBox* Frame4 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();
    // The folder the chooser stands in (Dir1).
    QString folder() const { return dir1_; }

private:
    void set_folder(const QString& folder);
    void get_dir();
    void clear_all();
    bool backup();
    bool copy_file1(int pieces);
    void compact();

    QString dir1_;
};

}  // namespace kiv::p6200
