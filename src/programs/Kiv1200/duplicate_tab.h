#pragma once
// Program 1200's fourth tab: the students sharing an identity number, an
// account, a seat or a name, listed and printed.

#include "kiv1200_core.h"
#include "ui/forward.h"
#include "work_state.h"

#include <QWidget>

namespace kiv::p1200 {

class KIV1200F1;

class DuplicateTab : public QWidget {
public:
    DuplicateTab(KIV1200F1& window, WorkState& st);

    QGroupBox* Frame5;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QLabel* Label8;
    ui::CodeGrid* DGRD_student3;
    QPushButton* Cmd_selectsame;
    QPushButton* Cmd_clear4;
    QPushButton* Cmd_print2;
    QPushButton* Command6;

    void build();
    // The list emptied, the first kind chosen.
    void clear();

private:
    DuplicateKind duplicate_kind() const;
    void Cmd_selectsame_Click();
    void print_date2();

    KIV1200F1& w_;
    WorkState& st_;
    DuplicateKind searched_kind_ = DuplicateKind::AcctID;
};

}  // namespace kiv::p1200
