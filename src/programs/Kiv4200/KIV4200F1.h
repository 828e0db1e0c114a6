#pragma once
// Program 4200: cash receipts. The print tab chooses a collection with paid
// cash payments, narrows it and prints or previews one-, two- or three-part
// receipts on plain paper, as blank forms or onto pre-printed stock; the
// note tab keeps the note printed on them.

#include "kiv4200_core.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kiv::ui {
class CollectionWatch;
class ItemCheckList;
class PrintButtons;
class SerialFrame;
class SlipSelection;
}  // namespace kiv::ui

namespace kiv::report {
class Report;
}

namespace kiv::p4200 {

class KIV4200F1 : public QWidget {
    Q_OBJECT
public:
    explicit KIV4200F1(QWidget* parent = nullptr);
    ~KIV4200F1() override;

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    QTimer* Timer1;
    // 列印
    ui::SlipSelection* selection;  // CBO_TranDay, CBO_GrpID, CBO_Grade ... Txt_StdNo2
    QCheckBox* Chk_zero;
    QLabel* Label11;
    QListWidget* Lst_item;
    ui::SerialFrame* Frame1;
    QGroupBox* Frame6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QGroupBox* Frame5;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QPushButton* Cmd_print;
    QPushButton* Cmd_preprint;
    QPushButton* Cmd_clear;
    QPushButton* Cmd_exit;
    // 備註設定
    QLabel* Label8;
    QPlainTextEdit* Txt_CashNote;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool note_changed() const { return note_changed_; }
    // Timer1's step: the item list follows the chosen collection.
    void Timer1_Timer();

private:
    void build_print_tab(QWidget* page);
    void build_note_tab(QWidget* page);
    void Form_Load();

    void Clear_Text();
    bool Check_Text();
    slips::CashSelection typed_selection() const;
    Choice choice(bool blank_form) const;
    void set_serial_boxes();
    void select_data();
    void print_data();
    void show_document(const QString& layout, const QList<QVariantMap>& rows);
    void save_Flow_abc();
    void save_text();
    void insert_Text();

    ui::ItemCheckList* items_ = nullptr;
    ui::CollectionWatch* watch_ = nullptr;
    slips::SchoolRow school_;
    bool note_changed_ = false;
    ui::PrintButtons* print_ = nullptr;
};

}  // namespace kiv::p4200
