#pragma once
// Program 5300: the payment detail listing window.

#include "kiv5300_core.h"
#include "ui/forward.h"
#include "ui/listing_buttons.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p5300 {

class KIV5300F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV5300F1(QWidget* parent = nullptr);
    ~KIV5300F1() override;

    QGroupBox* fra_00;
    ui::SlipSelection* selection;  // CBO_TranDay, CBO_TranDay2, CBO_GrpID, grade, class, seat and student-number boxes
    ui::PaymentFilter* payments;   // Msk_payday1, Msk_payday2, Chk_1 to Chk_4, CBO_paystas, CBO_preway
    QCheckBox* Chk_ALL;
    ui::ChoiceList* statuses;    // Opt1, Opt2, Lst_status
    ui::ChoiceList* groups;      // Opt_group1, Opt_group2, Lst_group
    ui::ChoiceList* items;       // Opt_item1, Opt_item2, Lst_item
    ui::ListingButtons buttons;  // Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit
    QTimer* Timer1;

    // One tick of the fee-group refresh.
    void Timer1_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    bool Clear_Text();  // false: a list could not be read (told)
    void insert_group();
    bool insert_item();
    void insert_Payday();
    bool Check_Text(Selection* s);
    void select_data();
    void command(bool preview);
    void show_db_error(const db::Outcome& o);

    QString last_tranday_from_, last_tranday_to_;
    bool preview_flag_ = false;
    bool busy_ = false;
};

}  // namespace kiv::p5300
