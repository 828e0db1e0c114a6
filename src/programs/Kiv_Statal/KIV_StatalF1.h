#pragma once
// The item-amount utility: lists the item amounts of a collection's paid
// transfer and counter payments, lets the office change them one by one or for
// one item of one group at once, and saves them with each payment's amount,
// fee and planned way recomputed from the collection's fee snapshot.

#include "kiv_statal_core.h"
#include "ui/forward.h"
#include "ui/listing_tab.h"
#include "ui/lists.h"

#include <QWidget>

namespace kiv::pstatal {

class KIV_StatalF1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV_StatalF1(QWidget* parent = nullptr);
    ~KIV_StatalF1() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    // 查詢條件輸入
    QComboBox* CBO_TranDay;
    ui::RefillComboBox* CBO_GrpID;
    ui::RefillComboBox* CBO_item;
    QComboBox* CBO_Grade;
    ui::RefillComboBox* CBO_ClsID;
    ui::RefillComboBox* CBO_SeatNo1;
    ui::RefillComboBox* CBO_SeatNo2;
    ui::RefillComboBox* CBO_StdName;
    QLineEdit* Txt_StdNo1;
    QLineEdit* Txt_StdNo2;
    QComboBox* CBO_Stdsex;
    QComboBox* CBO_Giro;
    QPushButton* Cmd_Search;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 費用調整
    QLabel* Label10;
    ui::RefillComboBox* CBO_GrpID2;
    ui::RefillComboBox* CBO_Itemid;
    QLineEdit* Txt_Itemamt;
    QPushButton* Cmd_updateamt;
    ui::CodeGrid* DGRD_student;
    QLabel* Label9;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label14;
    QFrame* Line1;
    QFrame* Line2;
    QPushButton* Cmd_Total;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;
    QTimer* Timer1;

    bool modified() const { return modified_flag_; }
    // One tick of Timer1 (tests call it instead of waiting).
    void Timer1_Timer();

private:
    void build_tab0();
    void build_tab1();
    void Clear_Text();
    bool check_Text();
    void search();
    void update_amounts();
    void total();
    void save();
    void exit(bool ask);
    void amount_rule();
    void grid_clicked();

    ui::DateValueArray date_value_array_;
    ui::GroupIdArray group_id_array_;
    ui::GroupIdArray item_id_array_;
    ui::GroupIdArray adjust_group_id_array_;
    ui::GroupIdArray adjust_item_ids_;
    QDate query_date_value_;
    QString preway_filter_;
    QDate shown_date_value_;
    qint64 query_group_id_ = 0;
    qint64 query_item_id_ = 0;
    Listing listing_;
    ui::ListingTab adjust_;
    bool data_shown_ = false;
    bool modified_flag_ = false;
};

}  // namespace kiv::pstatal
