#pragma once
// Program 2800: receipts for account transfers the post office has written
// off. The print tab selects a collection and the receipt's form and prints
// or previews it; the notes tab keeps the school's texts for the receipts.

#include "kiv2800_core.h"
#include "ui/forward.h"
#include "ui/lists.h"
#include "ui/print_window.h"
#include "ui/school_notes.h"

#include <optional>

namespace kiv::ui {
class RefillComboBox;
}

namespace kiv::p2800 {

class KIV2800F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV2800F1(QWidget* parent = nullptr);

    // 列印
    ui::RefillComboBox* Cmb_payday;
    QCheckBox* Chk_giro;
    QCheckBox* Chk_PayDate;
    QGroupBox* Frame_parts;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QGroupBox* Frame_mode;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;

    bool modified_flag() const { return notes->modified(); }

private:
    void build_print_tab(QWidget* page);
    void save_text();
    void insert_Text();
    void Clear_Text() override;
    bool Check_Text();
    void insert_payday();
    void select_data();
    void save_Flow_abc();
    void tab_changed(int index);

    ui::DateValueArray paydays_;
    std::optional<Notes> notes_;  // none until the school row was read
    db::LoadedRecord record_;     // the notes as read, over which a store writes
    Notes typed_notes() const;
    int shown_tab_ = 0;
};

}  // namespace kiv::p2800
