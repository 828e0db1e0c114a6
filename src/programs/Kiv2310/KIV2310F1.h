#pragma once
// Program 2310: transfer notices before the debit. The print tab selects the
// collection and students and previews or prints; the note tab keeps the
// school year, the term and the note every notice carries.

#include "db/guarded.h"
#include "kiv2310_core.h"
#include "ui/forward.h"
#include "ui/print_window.h"

namespace kiv::p2310 {

class KIV2310F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV2310F1(QWidget* parent = nullptr);

    // 列印
    QCheckBox* CheckAddFee;
    QGroupBox* Frame2;  // 選印項目
    QCheckBox* ChK_account;
    QCheckBox* Chk_id;
    QCheckBox* Chk_show;
    QCheckBox* CheckMast1;
    // 備註設定
    QLineEdit* Txt_Annual;
    QRadioButton* Opt_Term1;
    QRadioButton* Opt_Term2;
    QPlainTextEdit* Txt_memo;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool modified_flag() const { return modified_; }

private:
    void build_print_tab(QWidget* page);
    void build_notes_tab(QWidget* page);
    void load_notes_tab();
    void save_notes_tab();
    bool Check_Text();
    Selection selection_values() const;
    void select_data();
    void print_data(const FlowResult& flow);
    void leave();

    bool modified_ = false;
    bool notes_read_ = false;
    bool school_found_ = false;
    db::LoadedRecord notes_;  // the notes as read, over which a save writes
};

}  // namespace kiv::p2310
