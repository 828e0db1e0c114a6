#pragma once
// The launcher's main menu: every item and button starts one program of the
// suite; items that need a school row and students are enabled only then.

#include <QMainWindow>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;

namespace kiv::launcher {

class Kiv001 : public QMainWindow {
    Q_OBJECT
public:
    explicit Kiv001(QWidget* parent = nullptr);

    // Menus and their items, named after the menu item numbers (1.41 -> mmu141).
    QMenu *mmu1, *mmu2, *mmu3, *mmu4, *mmu5, *mmu6;
    QAction *mmu11, *mmu12, *mmu13, *mmu14, *mmu141, *mmu15, *mmu16, *mmu17, *mmu18, *mmu19, *mmu1A;
    QAction *mmu21, *mmu22, *mmu221, *mmu23, *mmu231, *mmu232, *mmu24, *mmu25, *mmu26, *mmu27, *mmu271, *mmu28, *mmu29;
    QAction *mmu31, *mmu32, *mmu321, *mmu33, *mmu331, *mmu34, *mmu35, *mmu36, *mmu37, *mmu371, *mmu38, *mmu39;
    QAction *mmu41, *mmu42;
    QAction *mmu51, *mmu52, *mmu53;
    QAction *mmu61, *mmu62, *mmu63, *mmu64, *mmu65, *mmu66, *mmu67, *mmu68, *mmu69;
    QAction* mmuDesc;
    QAction* mmuEnd;

    QGroupBox *fra_1, *fra_2, *fra_3, *fra_4, *fra_5;
    QPushButton *Cmd_16, *Cmd_22, *Cmd_23, *Cmd_26, *Cmd_24, *Cmd_25;
    QPushButton *Cmd_16_1, *Cmd_32, *Cmd_33, *Cmd_34, *Cmd_35;
    QPushButton *Cmd_27, *Cmd_271, *Cmd_28, *Cmd_29;
    QPushButton *Cmd_37, *Cmd_371;
    QPushButton *Cmd_221, *Cmd_231, *Cmd_51, *Cmd_52, *Cmd_53, *Cmd_61, *Cmd_62, *Cmd_end;

    bool school_present() const { return school_; }
    bool students_present() const { return students_; }
    bool leave_question() const { return leave_question_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void get_basic_data();
    void set_btn_mmu();
    void call_exe(const QString& program);
    void leave();
    void show_help();

    bool school_ = false;
    bool students_ = false;
    bool leave_question_ = true;
};

}  // namespace kiv::launcher
