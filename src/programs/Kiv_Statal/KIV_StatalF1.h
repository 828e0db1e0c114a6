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

class KIV_StatalF1 : public ui::ItemListingWindow {
    Q_OBJECT
public:
    explicit KIV_StatalF1(QWidget* parent = nullptr);

    // One tick of Timer1 (tests call it instead of waiting).
    void Timer1_Timer();

private:
    // 查詢條件輸入
    void build_tab0();
    bool check_Text();  // the seats looked up, the whole school asked
    void search() override;
    void exit(bool ask) override;
    // 費用調整
    void build_tab1();
    void amount_rule();
    void grid_clicked();  // the click's own cut of the amount
    void update_amounts() override;
    void total() override;
    void save() override;
};

}  // namespace kiv::pstatal
