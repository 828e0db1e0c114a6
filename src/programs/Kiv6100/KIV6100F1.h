#pragma once
// Student data exchange: the direction, the exchange file, the grade and class
// of an export, and the four runs (text or workbook, import or export), with
// the medium copy of exported parts and the way back to the launcher.

#include "kiv6100_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p6100 {

class KIV6100F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV6100F1(QWidget* parent = nullptr);
    ~KIV6100F1() override;

    QGroupBox* fra_00 = nullptr;
    QGroupBox* fra_01 = nullptr;
    QRadioButton* Opt1 = nullptr;
    QRadioButton* Opt2 = nullptr;
    QLineEdit* txt_path = nullptr;
    QPushButton* Cmd_showfile = nullptr;
    QLabel* L_grade = nullptr;
    QComboBox* Cmb_grade = nullptr;
    QLabel* L_clsid = nullptr;
    QComboBox* Cmb_clsid = nullptr;
    QLabel* L_cnt = nullptr;
    QLabel* lbl_msg = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_clear = nullptr;
    QPushButton* Cmd_exit = nullptr;

    void Cmd_showfile_Click();
    void Cmd_confirm_Click();
    void Cmd_clear_Click() { clear_all(); }
    void Cmd_exit_Click();
    void clear_all();

    int part_count() const { return part_count_; }
    bool overwrite_all() const { return overwrite_all_; }
    bool too_many_rows() const { return too_many_rows_; }

private:
    void show_filters(bool shown);
    void get_clsid();
    bool save_txt();
    bool save_xls();
    // The steps both exports share: their start (one part, the wait cursor), the selection
    // read with its count shown (false, with its box shown, when the read failed or holds no
    // student: `none`), the students of the filter as records, the parts written for the
    // medium copied onto it, the box of a failed export and the end of one that went through.
    void begin_export();
    bool selected(const db::Outcome& o, qsizetype students, const QString& none);
    std::optional<QList<Record>> records_to_export(const QString& none);
    bool parts_to_medium(const Parts& parts, const QString& path, const QString& extension);
    void export_failed();
    void exported(qsizetype count);
    bool read_txt();
    bool read_xls();
    bool copy_parts(const QStringList& parts, const QString& target);
    void return_to_launcher();
    void common_ending();
    bool in_medium(const QString& path) const;
    Filter filter() const;
    ImportHooks import_hooks();
    // The end of an import: its box, or the count stored (`done` with %1) and the screen cleared; false when it failed.
    bool imported(const ImportResult& r, const QString& done);

    int part_count_ = 0;
    bool overwrite_all_ = false;
    bool too_many_rows_ = false;
};

}  // namespace kiv::p6100
