#pragma once
// Program 3500: counter deposit slips for the unpaid counter payments of one
// collection, printed on pre-printed stock. The print tab selects and
// previews or prints; the remark tab keeps the school's per-print texts.

#include "kiv3500_core.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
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
class SerialFrame;
class SlipSelection;
}  // namespace kiv::ui

namespace kiv::p3500 {

class KIV3500F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV3500F1(QWidget* parent = nullptr);
    ~KIV3500F1() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    QTimer* Timer1;
    // 列印
    ui::SlipSelection* selection;
    QGroupBox* Frame_print;
    QCheckBox* Chk_school;
    QCheckBox* Chk_giro;
    QCheckBox* Chk_memo;
    QCheckBox* Chk_net;
    QCheckBox* Chk_Status;
    QCheckBox* Chk_zero;
    QListWidget* Lst_item;
    QLineEdit* Txt_userin_1;
    QLineEdit* Txt_userin_2;
    ui::SerialFrame* Frame5;
    QLabel* Label8;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 備註設定
    QLineEdit* Txt_Annual;
    QRadioButton* Opt_Term1;
    QRadioButton* Opt_Term2;
    QLineEdit* Txt_PayBasis;
    QPlainTextEdit* Txt_GiroNote;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool modified_flag() const { return modified_; }
    bool use_cvs_flag() const { return use_cvs_; }

    // Timer1's step: the item list and the post-office deadline follow the chosen collection.
    void Timer1_Timer();

private:
    void build_print_tab(QWidget* page);
    void build_notes_tab(QWidget* page);
    void Form_Load();
    void save_text();
    void insert_Text();
    void Clear_Text();
    bool Check_Text();
    void select_data();
    void save_Flow_abc();

    ui::ItemCheckList* items_ = nullptr;
    ui::CollectionWatch* watch_ = nullptr;
    slips::SchoolTexts school_;
    ui::PrintButtons* print_ = nullptr;
    bool use_cvs_ = false;
    bool modified_ = false;
};

}  // namespace kiv::p3500
