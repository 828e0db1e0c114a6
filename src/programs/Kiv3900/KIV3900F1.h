#pragma once
// Program 3900: the receipts of paid counter payments printed again. The print
// tab selects and previews or prints; the notes tab keeps the school's texts
// the receipts carry.

#include "kiv3900_core.h"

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
class SerialFrame;
class SlipSelection;
}  // namespace kiv::ui

namespace kiv::p3900 {

class KIV3900F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV3900F1(QWidget* parent = nullptr);
    ~KIV3900F1() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    QTimer* Timer1;
    // 列印
    ui::SlipSelection* selection;
    QLineEdit* Txt_userin_1;
    QLineEdit* Txt_userin_2;
    ui::SerialFrame* Frame5;
    QCheckBox* Chk_zero;
    QCheckBox* Chk_memo;
    QCheckBox* Chk_Status;
    QListWidget* Lst_item;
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

    // Timer1's step: the item list follows the chosen collection.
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
    SchoolTexts school_;
    ui::PrintButtons* print_ = nullptr;
    bool modified_ = false;
};

}  // namespace kiv::p3900
