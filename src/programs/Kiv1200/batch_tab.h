#pragma once
// Program 1200's second tab: a class loaded by grade and class, new students
// appended as rows and saved with consecutive identifiers.

#include "kiv1200_core.h"
#include "ui/forward.h"
#include "work_state.h"

#include <QWidget>
#include <optional>

class QKeyEvent;

namespace kiv::p1200 {

class KIV1200F1;

class BatchTab : public QWidget {
public:
    BatchTab(KIV1200F1& window, WorkState& st);

    ui::RefillComboBox* CBO_Grade2;
    QLineEdit* Txt_Grade_name2;
    ui::RefillComboBox* CBO_ClsID2;
    QLineEdit* Txt_Clsid_name2;
    QPushButton* Cmd_search;
    ui::CodeGrid* DGrd_Student;
    QPushButton* Cmd_confirm2;
    QPushButton* Cmd_delete2;
    QPushButton* Cmd_Clear2;  // not shown; Alt+X on this tab
    QPushButton* Cmd_exit2;

    void build();
    void wire();
    // The grade and class emptied without counting as a change, the grid emptied.
    void clear();

private:
    void header_reset();
    void batch_name_lookup(bool grade);
    void Cmd_search_Click();
    void Cmd_confirm2_Click();
    void Cmd_delete2_Click();
    void show_class(const QList<QVariantList>& rows);
    int add_batch_row();
    void batch_enter();
    bool batch_key(QKeyEvent* key);
    bool batch_before_col_edit(int row, int column);
    bool batch_before_col_update(int row, int column, QString& text);
    void batch_after_col_edit(int row, int column);
    void batch_cell_change(int row, int column);
    void batch_double_click(int row, int column);
    bool counter_only(int row) const;
    bool register_seat(int pos, int seat);
    int get_seat() const;
    bool check_reseat(int pos, int seat) const;
    void sel_reseat();
    bool sel_reseat2(int row);
    int Check_grid(int row);
    void del_seatno(int pos);
    void back_into(int row, int column);

    KIV1200F1& w_;
    WorkState& st_;
    bool pending_enter_ = false;  // an accepted account number moves on as Enter once
    // The grade's and class's names as last read for the header: what a save writes over.
    std::optional<LoadedName> grade_read_, class_read_;
    BatchSave header_save() const;
    void save_names_only();
    void names_saved(const BatchSave& save, bool class_row_added);
};

}  // namespace kiv::p1200
