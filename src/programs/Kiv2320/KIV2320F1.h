#pragma once
// Program 2320: while a collection is being written off, corrects the fee
// items of one seat's unpaid or failed payments, saving them with change logs
// and fees recomputed from the collection's snapshot, or deletes a payment.

#include "kiv2320_core.h"
#include "ui/forward.h"
#include "ui/listing_window.h"
#include "ui/lists.h"

#include <QHash>

namespace kiv::p2320 {

class KIV2320F1 : public ui::ListingWindow {
    Q_OBJECT
public:
    explicit KIV2320F1(QWidget* parent = nullptr);
    ~KIV2320F1() override;

    // 查詢條件輸入
    QComboBox* CBO_TranDay;
    ui::RefillComboBox* CBO_GrpID;
    QComboBox* CBO_Grade;
    ui::RefillComboBox* CBO_ClsID;
    ui::RefillComboBox* CBO_SeatNo1;
    ui::RefillComboBox* CBO_StdName;
    QLineEdit* Txt_StdNo1;
    QComboBox* CBO_Giro;
    QPushButton* Cmd_Search;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 費用調整 (and the listing window's own)
    QPushButton* Cmd_del;

    bool result_loaded() const { return result_loaded_; }
    // What the last search that loaded rows recorded; save and delete act on it.
    QDate result_date_value() const { return result_date_; }
    qint64 result_group_id() const { return result_group_id_; }
    QString current_stdid() const { return current_stdid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_tab0();
    void build_tab1();
    void Clear_Text();
    void visible_total(bool shown);
    bool check_Text();
    void search();
    void load_grid(const QList<QVariantList>& rows);
    void total();
    void confirm();
    bool Kiv2300exe_insert_data();
    void delete_clicked();
    bool Kiv2320exe_delete_data();
    void exit(bool ask);
    void carets_home();
    bool accelerator(int key);

    ui::DateValueArray tranday_keys_;
    ui::GroupIdArray group_id_array_;
    ui::ListReads reads_;  // the query's lists that could not be read
    QDate chosen_date_;
    QString preway_filter_;
    Search last_search_;
    QDate result_date_;
    qint64 result_group_id_ = 0;
    QString current_stdid_;
    bool result_loaded_ = false;
    // Each listed payment's state, by student: the save and the delete carry it.
    QHash<QString, ListedState> listed_states_;
};

}  // namespace kiv::p2320
