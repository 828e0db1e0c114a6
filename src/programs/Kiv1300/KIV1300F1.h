#pragma once
// Program 1300: the fee groups and the fee items, each edited in a grid on its own tab.

#include "kiv1300_core.h"

#include <QWidget>
#include "ui/forward.h"
#include "ui/program_window.h"

namespace kiv::ui {
class CodeGrid;
}

namespace kiv::p1300 {

class KIV1300F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1300F1(QWidget* parent = nullptr);
    // With the tables already read (at the program's start, on the start check's connection).
    explicit KIV1300F1(Tables first, QWidget* parent = nullptr);
    ~KIV1300F1() override;
    QTabWidget* SSTab1 = nullptr;
    kiv::ui::CodeGrid* Dgrd_Group = nullptr;
    kiv::ui::CodeGrid* Dgrd_item = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_del_group = nullptr;
    QPushButton* Cmd_exit = nullptr;
    QPushButton* Cmd_confirm2 = nullptr;
    QPushButton* Cmd_del_item = nullptr;
    QPushButton* Cmd_exit2 = nullptr;
    QTimer* Timer1 = nullptr;

    // Timer1's tick: the grids' input method follows their current column.
    void Timer1_Timer();

    bool group_changed() const { return group_changed_; }
    bool item_changed() const { return item_changed_; }

private:
    void load(const Tables& t);
    bool save(kiv::ui::CodeGrid* grid, const QString& table, const QString& no_code, const QString& no_name, bool* changed);
    void delete_button(kiv::ui::CodeGrid* grid, bool* changed);
    void delete_key(kiv::ui::CodeGrid* grid, bool* changed);
    void exit();

    bool group_changed_ = false;
    bool item_changed_ = false;
};

}  // namespace kiv::p1300
