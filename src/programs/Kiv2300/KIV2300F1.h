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

class KIV2300F1 : public ui::ItemListingWindow {
    Q_OBJECT
public:
    explicit KIV2300F1(QWidget* parent = nullptr);
    ~KIV2300F1() override;

    // 查詢條件輸入: its own identity list and second class box
    ui::RefillComboBox* Cbo_stsid;
    ui::RefillComboBox* CBO_ClsID2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_tab0();
    void build_tab1();
    void Clear_Text() override;
    bool check_Text();
    void search() override;
    void update_amounts() override;
    void total() override;
    void save() override;
    void exit(bool ask) override;
    void batch_button_rule(bool need_amount, bool positive);

    QStringList stsid_keys_;
};

}  // namespace kiv::p2300
