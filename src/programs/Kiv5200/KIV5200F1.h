/*
 * Declares the window where the statistics conditions are entered, with its controls, the handlers
 * that keep groups and debit dates in line with the collection dates, and the run that checks,
 * queries and writes. The handlers share a busy flag and the date texts of the last group refresh.
 */
#pragma once
// Program 5200: the fee item statistics window.

#include "kiv5200_core.h"
#include "ui/forward.h"
#include "ui/program_window.h"

#include <QWidget>

namespace kiv::p5200 {

class KIV5200F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV5200F1(QWidget* parent = nullptr);
    // With the first lists already read (at the program's start, on the start check's connection).
    explicit KIV5200F1(FirstLists first, QWidget* parent = nullptr);
    ~KIV5200F1() override;

    QGroupBox* fra_00;
    QComboBox* cmb_tranday1;
    QComboBox* cmb_tranday2;
    ui::RocDateBox* med_payday1;
    ui::RocDateBox* med_payday2;
    QComboBox* cmb_type;
    QComboBox* cmb_grade;
    QComboBox* cmb_grade2;
    ui::RefillComboBox* cmb_clsid;
    ui::RefillComboBox* cmb_clsid2;
    QCheckBox* Chk_1;
    QCheckBox* Chk_2;
    QCheckBox* Chk_3;
    QCheckBox* Chk_4;
    QCheckBox* chk_payed;
    QLabel* L_cnt;
    QComboBox* CBO_paystaus;
    QComboBox* CBO_preway;
    ui::ChoiceList* statuses;  // Opt1, Opt2, Lst_status
    ui::ChoiceList* groups;    // Opt_group1, Opt_group2, Lst_group
    ui::ChoiceList* items;     // Opt_item1, Opt_item2, Lst_item
    QPushButton* cmd_print;
    QPushButton* cmd_preview;
    QPushButton* Cmd_clear;
    QPushButton* cmd_exit;
    QTimer* Timer1;

    // One tick of the group-list refresh.
    void Timer1_Timer();

protected:
    // Sees the focus moves of the four date boxes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load(const FirstLists& first);
    void insert_CBO(const QStringList& grades, const db::Outcome& read);
    void insert_cmb_ClsID(QComboBox* list);
    void insert_group();
    void get_tranday(const QStringList& dates, const db::Outcome& read);
    void get_max_min_payday();
    void cmb_type_Click();
    void tranday_LostFocus(QComboBox* box);
    void payday_LostFocus(ui::RocDateBox* box);
    void med_payday1_GotFocus();
    void follow_collection_dates();
    bool check_txt();
    void clear_all();
    void run(bool print);
    void set_busy(bool busy);
    void show_db_error(const db::Outcome& o);
    Selection selection() const;

    // Date texts at the last group refresh; a tick that finds either one changed refreshes again.
    QString last_tranday1_, last_tranday2_;
    // Set by get_max_min_payday and shown by med_payday1_GotFocus; empty when no debit date was
    // found.
    QString max_payday_, min_payday_;
    // True while a report runs; it keeps out a second run, timer ticks and the date handlers.
    bool busy_ = false;
};

}  // namespace kiv::p5200
