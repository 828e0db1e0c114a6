#pragma once
// The restore window: the removable medium or an archive file, the fetch of
// the set, the unpacking and the restore run with its report.

#include "ui/drive_choice.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QString>
#include <QWidget>

namespace kiv::p6300 {

class KIV6300F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6300F1(QWidget* parent = nullptr);
    ~KIV6300F1() override;

    QGroupBox* fra_00 = nullptr;
    ui::DriveChoice drive;  // Frame1, Opt1, Opt2, txt_path, Cmd_showfile
    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();

private:
    bool copy_file();
    void unzip_file();
    void clear_all();

    QString dialog_dir_;
};

}  // namespace kiv::p6300
