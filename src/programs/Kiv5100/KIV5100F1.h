#pragma once
// Program 5100: the student payment list window.

#include "kiv5100_core.h"
#include "ui/forward.h"
#include "ui/listing_buttons.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p5100 {

class KIV5100F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV5100F1(QWidget* parent = nullptr);
    ~KIV5100F1() override;

    QGroupBox* fra_00;
    ui::SlipSelection* selection;  // CBO_TranDay, CBO_TranDay2, CBO_GrpID, grade, class, seat and student-number boxes
    ui::PaymentFilter* payments;   // Msk_payday1, Msk_payday2, Chk_1 to Chk_4, CBO_paystas, CBO_preway
    QCheckBox* Check1;
    ui::ChoiceList* statuses;    // Opt1, Opt2, Lst_status
    ui::ListingButtons buttons;  // Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    bool Clear_Text();  // false: a list could not be read (told)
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
