#pragma once
// The test file window: the kind of file, media in drive A: or a folder, and
// the run. The folder is chosen in one folder chooser and remembered.

#include "kiv1a00_core.h"
#include "ui/drive_choice.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QString>
#include <QWidget>

namespace kiv::p1a00 {

class KIV1A00F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1A00F1(QWidget* parent = nullptr);
    ~KIV1A00F1() override;

    QGroupBox* fra_00 = nullptr;
    QRadioButton* Opt1_1 = nullptr;
    QRadioButton* Opt1_2 = nullptr;
    QRadioButton* Opt1_3 = nullptr;
    ui::DriveChoice drive;  // Frame1, Opt2_1, Opt2_2, txt_path, Cmd_showpath
    QLabel* lbl_msg = nullptr;
    QPushButton* cmd_confirm = nullptr;
    QPushButton* cmd_exit = nullptr;

    // The folder the path box names.
    QString folder() const { return folder_; }

    void cmd_confirm_Click();
    void Cmd_showpath_Click();
    void cmd_exit_Click();
    void clear_all();

private:
    Kind kind() const;
    void follow_folder();
    bool copy_file();

    QString folder_;
    Result last_;
};

}  // namespace kiv::p1a00
