#pragma once
// Program 3500: counter deposit slips for the unpaid counter payments of one
// collection, printed on pre-printed stock. The print tab selects and
// previews or prints; the remark tab keeps the school's per-print texts.

#include "kiv3500_core.h"
#include "ui/forward.h"
#include "ui/print_window.h"
#include "ui/school_notes.h"

namespace kiv::p3500 {

class KIV3500F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV3500F1(QWidget* parent = nullptr);

    // 列印
    QGroupBox* Frame_print;
    QCheckBox* Chk_school;
    QCheckBox* Chk_giro;
    QLabel* Label8;

    bool modified_flag() const { return notes->modified(); }

private:
    void build_print_tab(QWidget* page);
    void Clear_Text() override;
    bool Check_Text();
    void select_data();
};

}  // namespace kiv::p3500
