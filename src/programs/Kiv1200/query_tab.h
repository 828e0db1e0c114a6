#pragma once
// Program 1200's third tab: students found by criteria, corrected in the grid,
// deleted, printed as a roster and exported as a workbook.

#include "kiv1200_core.h"
#include "ui/forward.h"
#include "work_state.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

namespace kiv::p1200 {

class KIV1200F1;

class QueryTab : public QWidget {
public:
    QueryTab(KIV1200F1& window, WorkState& st);

    QGroupBox* Frame4;
    ui::RefillComboBox* CBO_Grade3;
    ui::RefillComboBox* CBO_ClsID3;
    ui::RefillComboBox* CBO_SeatNo3;
    ui::RefillComboBox* CBO_SeatNo4;
    ui::RefillComboBox* CBO_StdName3;
    QLineEdit* Txt_StdNo3;
    QLineEdit* Txt_StdNo4;
    QLineEdit* Txt_Acctid3;
    QLineEdit* Txt_StdID1;
    QLineEdit* Txt_StdID2;
    QPushButton* Cmd_select;
    ui::CodeGrid* DGRD_student2;
    QLabel* Label3;
    QPushButton* Cmd_confirm3;
    QPushButton* Cmd_delete3;
    QPushButton* Cmd_delete4;
    QPushButton* Cmd_clear3;
    QPushButton* Cmd_exit3;
    QPushButton* Cmd_print;
    QGroupBox* Frame7;  // the export
    QLineEdit* Txt_path;
    QPushButton* Cmd_showfile;
    QPushButton* Cmd_export;

    void build();
    void wire();
    // The criteria and the count emptied, the grid unbound.
    void clear();
    // A student saved or deleted on the first tab: a loaded query shows it as it is now.
    void refresh();
    // Shows the student of the refreshed grid on the first tab again, as stored.
    void show_again(const QString& stdid);
    // The grid emptied; the roster and the export still read its rows.
    void unbind_query_grid();

private:
    Criteria criteria() const;
    void Cmd_select_Click();
    void show_rows(const QList<QVariantList>& rows);
    void grid_double_click(int row, int column);
    void Cmd_confirm3_Click();
    void delete_query_rows(bool all);
    bool before_col_edit(int row, int column);
    bool before_col_update(int row, int column, QString& text);
    void after_col_edit(int row, int column);
    void cell_change(int row, int column);
    bool transfer_row(int row) const;
    QList<QVariantList> query_rows() const;
    void print_date();
    void Cmd_showfile_Click();
    void Cmd_export_Click();
    bool save_xls(const QString& path);
    void check_exchange_dir();

    KIV1200F1& w_;
    WorkState& st_;
    Criteria last_criteria_;
    // The rows of the last query once its grid was emptied (by a clearing or a
    // duplicate search): the roster and the export still read them.
    QList<QVariantList> kept_query_;
    // The cells the window filled itself since the rows were listed, by student:
    // no change of the clerk's.
    QHash<QString, QVariantMap> filled_;
    void fill(int row, int column, const QVariant& v);
};

}  // namespace kiv::p1200
