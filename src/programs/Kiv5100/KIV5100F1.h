#pragma once
// Program 5100: the student payment list window.

#include "kiv5100_core.h"
#include "ui/forward.h"

#include <QWidget>

namespace kiv::p5100 {

class KIV5100F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV5100F1(QWidget* parent = nullptr);
    ~KIV5100F1() override;

    QGroupBox* fra_00;
    ui::SlipSelection* selection;  // CBO_TranDay, CBO_TranDay2, CBO_GrpID, grade, class, seat and student-number boxes
    ui::RocDateBox* Msk_payday1;
    ui::RocDateBox* Msk_payday2;
    QCheckBox* Chk_1;
    QCheckBox* Chk_2;
    QCheckBox* Chk_3;
    QCheckBox* Chk_4;
    QComboBox* CBO_paystas;
    QCheckBox* Check1;
    QComboBox* CBO_preway;
    ui::ChoiceList* statuses;  // Opt1, Opt2, Lst_status
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Clear_Text();
    void insert_CBO_grade();
    void insert_Payday();
    void CBO_TranDay_LostFocus();
    bool Check_Text(Selection* s);
    void select_data();
    void command(bool preview);
    void show_db_error(const db::Outcome& o);

    bool preview_mode_ = false;
    bool busy_ = false;
};

}  // namespace kiv::p5100
