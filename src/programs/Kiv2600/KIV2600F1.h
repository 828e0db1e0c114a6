/*
 * Declares the form, with its controls public and its working state private. command() writes the
 * mode members, Check_Text writes the date, and the select, export and save methods read them.
 */
#pragma once
// Program 2600: the detail and totals listings of a collection, previewed,
// printed or exported as a workbook.

#include "kiv2600_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p2600 {

// Just referred to by reference here, so the declaration is enough.
struct BuiltBook;

class KIV2600F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV2600F1(QWidget* parent = nullptr);
    ~KIV2600F1() override;

    QGroupBox* fra_00;
    ui::SlipSelection* selection;
    QComboBox* CBO_Giro;
    QCheckBox* Chk_1;
    QComboBox* CBO_ReportType;
    QLabel* Label_note;
    QLineEdit* TextBrowser;
    QPushButton* CommandBrowser;
    QGroupBox* Frame2;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;

private:
    void Form_Load();
    void Clear_Text();
    bool Check_Text();
    void command(bool preview, bool report);
    void select_data();
    void select_data1();
    void browse();
    void export_detail_workbook(const DetailData& data);
    void export_totals_workbook(const TotalsData& data);
    void save_workbook(const BuiltBook& built);
    Selection selection_values() const;
    void set_busy(bool busy);
    void show_report(const QString& file_name, int pages, int orientation);

    // Set by Check_Text and valid once it has returned true.
    QDate chosen_tranday_;
    // The result of report_mode(): 0 keeps payments without items, 1 drops them, -1 stands for an
    // unknown kind.
    int report_mode_ = -1;
    bool is_preview_ = false;
    bool is_report_ = true;
    // The trimmed path of the last export command, also the start folder of browse().
    QString export_path_;
};

}  // namespace kiv::p2600
