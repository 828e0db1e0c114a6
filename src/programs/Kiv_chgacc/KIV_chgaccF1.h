#pragma once
// The window of the post-office number change: the installation folder, the
// mapping file, and the run.

#include <QWidget>
#include "ui/forward.h"

namespace kiv::pchgacc {

class KIV_chgaccF1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV_chgaccF1(QWidget* parent = nullptr);

    QGroupBox* fra_00 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* mdb_path = nullptr;
    QPushButton* Cmd_showfile = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Txt_path = nullptr;
    QPushButton* Cmd_showfile2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_showfile2_Click();
    void Cmd_confirm_Click();
    void Cmd_exit_Click();

private:
    QString root_;
};

}  // namespace kiv::pchgacc
