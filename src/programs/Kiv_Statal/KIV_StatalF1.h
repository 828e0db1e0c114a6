#pragma once
// The item-amount utility: lists the item amounts of a collection's paid
// transfer and counter payments, lets the office change them one by one or for
// one item of one group at once, and saves them with each payment's amount,
// fee and planned way recomputed from the collection's fee snapshot.

#include "kiv_statal_core.h"
#include "ui/forward.h"
#include "ui/listing_tab.h"
#include "ui/listing_window.h"
#include "ui/lists.h"

namespace kiv::pstatal {

class KIV_StatalF1 : public ui::ListingWindow {
    Q_OBJECT
public:
    explicit KIV_StatalF1(QWidget* parent = nullptr);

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
    // 費用調整 (and the listing window's own)
    ui::RefillComboBox* CBO_GrpID2;
    ui::RefillComboBox* CBO_Itemid;
    QLineEdit* Txt_Itemamt;
    QPushButton* Cmd_updateamt;
    QTimer* Timer1;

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

    ui::DateValueArray tranday_keys_;
    ui::GroupIdArray grp_keys_;
    ui::GroupIdArray grp2_keys_;
    ui::GroupIdArray item_keys_;
    ui::GroupIdArray itemid_keys_;
    QDate search_day_;
    QString way_;
    ui::ListedSearch<Listing> listed_;
    ui::ListingTab adjust_;
};

}  // namespace kiv::pstatal
