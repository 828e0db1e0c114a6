#pragma once
// Program 2800: receipts for account transfers the post office has written
// off. The print tab selects a collection and the receipt's form and prints
// or previews it; the notes tab keeps the school's texts for the receipts.

#include "kiv2800_core.h"
#include "ui/lists.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kiv::ui {
class ItemCheckList;
class PrintButtons;
class CollectionWatch;
class RefillComboBox;
class SerialFrame;
class SlipSelection;
}  // namespace kiv::ui

namespace kiv::p2800 {

class KIV2800F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV2800F1(QWidget* parent = nullptr);
    ~KIV2800F1() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    QTimer* Timer1;
    // 列印
    ui::SlipSelection* selection;
    ui::RefillComboBox* Cmb_payday;
    QListWidget* Lst_item;
    QCheckBox* Chk_zero;
    QCheckBox* Chk_giro;
    QCheckBox* Chk_Status;
    QCheckBox* Chk_PayDate;
    QGroupBox* Frame_parts;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QGroupBox* Frame_mode;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QLineEdit* Txt_userin_1;
    QLineEdit* Txt_userin_2;
    ui::SerialFrame* Frame5;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 備註設定
    QLineEdit* Txt_Annual;
    QRadioButton* Opt_Term1;
    QRadioButton* Opt_Term2;
    QLineEdit* Txt_PayBasis;
    QPlainTextEdit* Txt_TranNote;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool modified_flag() const { return modified_; }

    // Timer1's step: the item list follows the chosen date and group.
    void Timer1_Timer();

private:
    void build_print_tab(QWidget* page);
    void build_notes_tab(QWidget* page);
    void Form_Load();
    void save_text();
    void insert_Text();
    void Clear_Text();
    bool Check_Text();
    void insert_payday();
    void select_data();
    void save_Flow_abc();
    void tab_changed(int index);

    ui::ItemCheckList* items_ = nullptr;
    ui::CollectionWatch* watch_ = nullptr;
    ui::DateValueArray paydays_;
    Notes notes_;
    ui::PrintButtons* print_ = nullptr;
    bool modified_ = false;
    int shown_tab_ = 0;
};

}  // namespace kiv::p2800
