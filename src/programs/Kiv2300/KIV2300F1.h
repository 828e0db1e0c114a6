#pragma once
// Program 2300: lists the open item rows of a collection, lets the clerk change
// their amounts one by one or for one item of one group at once, and saves them
// with every listed payment's amount and fees recomputed.

#include "kiv2300_core.h"
#include "ui/forward.h"
#include "ui/listing_tab.h"
#include "ui/listing_window.h"
#include "ui/lists.h"

namespace kiv::p2300 {

class KIV2300F1 : public ui::ListingWindow {
    Q_OBJECT
public:
    explicit KIV2300F1(QWidget* parent = nullptr);
    ~KIV2300F1() override;

    // 查詢條件輸入
    QComboBox* CBO_TranDay;
    ui::RefillComboBox* CBO_GrpID;
    ui::RefillComboBox* CBO_item;
    ui::RefillComboBox* Cbo_stsid;
    QComboBox* CBO_Grade;
    ui::RefillComboBox* CBO_ClsID;
    ui::RefillComboBox* CBO_ClsID2;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void batch_button_rule(bool need_amount, bool positive);

    ui::DateValueArray tranday_keys_;
    ui::GroupIdArray grp_keys_;
    ui::GroupIdArray grp2_keys_;
    ui::GroupIdArray item_keys_;
    ui::GroupIdArray itemid_keys_;
    QStringList stsid_keys_;
    QDate search_day_;
    QString way_;
    ui::ListedSearch<Listing> listed_;
    ui::ListingTab adjust_;
};

}  // namespace kiv::p2300
