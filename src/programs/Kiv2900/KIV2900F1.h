#pragma once
// Program 2900: failure notices or counter deposit slips for the failed
// transfers of a written-off collection. The print tab selects and previews or prints; the notes tab
// keeps the failure and counter notes, the deadline and the part titles.

#include "kiv2900_core.h"

#include "report/report.h"
#include "ui/forward.h"
#include "ui/print_window.h"
#include "ui/school_notes.h"

#include <functional>
#include <optional>

namespace kiv::p2900 {

class KIV2900F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV2900F1(QWidget* parent = nullptr);

    // 列印
    QGroupBox* Frame1;
    QRadioButton* Opt_note;
    QRadioButton* Opt_giro;
    QRadioButton* Opt_giro2;
    QGroupBox* Frame2;  // 通知單選印項目
    QCheckBox* ChK_account;
    QCheckBox* Chk_id;
    QCheckBox* ChK_numop;
    QCheckBox* CheckAddFee;
    QCheckBox* CheckMast1;
    QGroupBox* Frame3;  // 套印項目
    QCheckBox* Chk_school;
    QCheckBox* Chk_giro;
    // 備註設定
    QPlainTextEdit* Txt_FailNote;
    QPlainTextEdit* Txt_GiroNote;
    QLineEdit* Txt_Deadline_yy;
    QComboBox* CBO_Deadline_mm;
    QComboBox* CBO_Deadline_dd;
    ui::ReceiptTitles titles;  // Frame_kiv, T_Title_kiv, T_second_kiv, T_third_kiv
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool modified_flag() const { return modified_; }

private:
    void build_print_tab(QWidget* page);
    void build_notes_tab(QWidget* page);
    // Shows the stored notes; nothing when they could not be read (told).
    std::optional<Notes> save_text();
    void insert_Text();
    bool Check_Text();
    Selection selection_values() const;
    void select_data();
    void print_data(const FlowResult& flow);
    void leave();
    bool Check_Text1();
    void select_data1();
    // The work table's rows through the layout `open` gives, previewed or printed.
    void print_report(const QVariantMap& school, const db::RowTable& rows, const std::function<db::Read<report::Report>()>& open);

    bool modified_ = false;
    bool notes_read_ = false;
    bool school_found_ = false;
    db::LoadedRecord record_;  // the notes as read, over which a save writes
    DeadlineEntry typed_deadline() const;
    Notes typed_notes() const;
};

}  // namespace kiv::p2900
