/*
 * Holds three flags: two record what the database was found to contain and decide which commands
 * are usable, the third decides whether closing the window must be confirmed. The constructor
 * builds the widgets and then runs get_basic_data before set_btn_mmu, because the second reads
 * what the first found. Menu items and buttons meet in call_exe, while the exit commands go
 * through leave and closeEvent.
 */
#pragma once
// The launcher's main menu: every item and button starts one program of the
// suite; items that need a school row and students are enabled only then.

#include <QMainWindow>
#include "ui/forward.h"

class QAction;
class QMenu;

namespace kiv::p0000 {

class Kiv001 : public QMainWindow {
    Q_OBJECT
public:
    // Queries the database as its last step, so an error box can appear before the window itself
    // is shown.
    explicit Kiv001(QWidget* parent = nullptr);

    // Menus and their items, named after the menu item numbers (1.41 -> mmu141).
    QMenu *mmu1 = nullptr, *mmu2 = nullptr, *mmu3 = nullptr, *mmu4 = nullptr, *mmu5 = nullptr, *mmu6 = nullptr;
    QAction *mmu11 = nullptr, *mmu12 = nullptr, *mmu13 = nullptr, *mmu14 = nullptr, *mmu141 = nullptr, *mmu15 = nullptr,
            *mmu16 = nullptr, *mmu17 = nullptr, *mmu18 = nullptr, *mmu19 = nullptr, *mmu1A = nullptr;
    QAction *mmu21 = nullptr, *mmu22 = nullptr, *mmu221 = nullptr, *mmu23 = nullptr, *mmu231 = nullptr, *mmu232 = nullptr,
            *mmu24 = nullptr, *mmu25 = nullptr, *mmu26 = nullptr, *mmu27 = nullptr, *mmu271 = nullptr, *mmu28 = nullptr,
            *mmu29 = nullptr;
    QAction *mmu31 = nullptr, *mmu32 = nullptr, *mmu321 = nullptr, *mmu33 = nullptr, *mmu331 = nullptr, *mmu34 = nullptr,
            *mmu35 = nullptr, *mmu36 = nullptr, *mmu37 = nullptr, *mmu371 = nullptr, *mmu38 = nullptr, *mmu39 = nullptr;
    QAction *mmu41 = nullptr, *mmu42 = nullptr;
    QAction *mmu51 = nullptr, *mmu52 = nullptr, *mmu53 = nullptr;
    QAction *mmu61 = nullptr, *mmu62 = nullptr, *mmu63 = nullptr, *mmu64 = nullptr, *mmu65 = nullptr, *mmu66 = nullptr,
            *mmu67 = nullptr, *mmu68 = nullptr, *mmu69 = nullptr;
    QAction* mmuDesc = nullptr;
    QAction* mmuEnd = nullptr;

    QGroupBox *fra_1 = nullptr, *fra_2 = nullptr, *fra_3 = nullptr, *fra_4 = nullptr, *fra_5 = nullptr;
    QPushButton *Cmd_16 = nullptr, *Cmd_22 = nullptr, *Cmd_23 = nullptr, *Cmd_26 = nullptr, *Cmd_24 = nullptr, *Cmd_25 = nullptr;
    // Cmd_16_1, Cmd_32, Cmd_33 and Cmd_34 start the same programs as Cmd_16, Cmd_22, Cmd_23 and
    // Cmd_26; a change to one of a pair, its enabling included, belongs in both.
    QPushButton *Cmd_16_1 = nullptr, *Cmd_32 = nullptr, *Cmd_33 = nullptr, *Cmd_34 = nullptr, *Cmd_35 = nullptr;
    QPushButton *Cmd_27 = nullptr, *Cmd_271 = nullptr, *Cmd_28 = nullptr, *Cmd_29 = nullptr;
    QPushButton *Cmd_37 = nullptr, *Cmd_371 = nullptr;
    QPushButton *Cmd_221 = nullptr, *Cmd_231 = nullptr, *Cmd_51 = nullptr, *Cmd_52 = nullptr, *Cmd_53 = nullptr,
                *Cmd_61 = nullptr, *Cmd_62 = nullptr, *Cmd_end = nullptr;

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

    // False stands for "no row" and also for "could not be read", so a failed query disables
    // commands just as an empty table does.
    bool school_ = false;
    bool students_ = false;
    // True while a close still has to be confirmed; cleared once the user has agreed or call_exe's
    // callback has run.
    bool leave_question_ = true;
};

}  // namespace kiv::p0000
