#pragma once
// Program 3900: the receipts of paid counter payments printed again. The print
// tab selects and previews or prints; the notes tab keeps the school's texts
// the receipts carry.

#include "kiv3900_core.h"
#include "ui/forward.h"
#include "ui/print_window.h"
#include "ui/school_notes.h"

namespace kiv::p3900 {

class KIV3900F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV3900F1(QWidget* parent = nullptr);

    // 列印

    bool modified_flag() const { return notes->modified(); }

private:
    void build_print_tab(QWidget* page);
    bool Check_Text();
    void select_data();
};

}  // namespace kiv::p3900
