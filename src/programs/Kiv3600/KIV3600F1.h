#pragma once
// Program 3600: counter deposit slips for the unpaid counter payments of one
// collection. The print tab selects and previews or prints; the notes tab
// keeps the school's per-print texts.

#include "kiv3600_core.h"
#include "ui/forward.h"
#include "ui/print_window.h"
#include "ui/school_notes.h"

namespace kiv::p3600 {

class KIV3600F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV3600F1(QWidget* parent = nullptr);

    // 列印
    QLabel* Label11;

    bool modified_flag() const { return notes->modified(); }

private:
    void build_print_tab(QWidget* page);
    void Clear_Text() override;
    bool Check_Text();
    void select_data();
};

}  // namespace kiv::p3600
