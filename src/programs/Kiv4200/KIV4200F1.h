#pragma once
// Program 4200: cash receipts. The print tab chooses a collection with paid
// cash payments, narrows it and prints or previews one-, two- or three-part
// receipts on plain paper, as blank forms or onto pre-printed stock; the
// note tab keeps the note printed on them.

#include "kiv4200_core.h"
#include "ui/forward.h"
#include "ui/print_window.h"

namespace kiv::report {
class Report;
}

namespace kiv::p4200 {

class KIV4200F1 : public ui::PrintWindow {
    Q_OBJECT
public:
    explicit KIV4200F1(QWidget* parent = nullptr);

    // 列印 (the serial frame is Frame1)
    QGroupBox* Frame6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QGroupBox* Frame5;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    // 備註設定
    QPlainTextEdit* Txt_CashNote;
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool note_changed() const { return note_changed_; }

private:
    void build_print_tab(QWidget* page);
    void build_note_tab(QWidget* page);

    void Clear_Text() override;
    bool Check_Text();
    Choice choice(bool blank_form) const;
    void select_data();
    void print_data(const db::RowTable& rows);
    void show_document(const QString& layout, const db::RowTable& rows);
    void save_Flow_abc();
    void save_text();
    void insert_Text();

    slips::SchoolRow school_;
    bool note_changed_ = false;
};

}  // namespace kiv::p4200
