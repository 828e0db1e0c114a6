#pragma once
// The preview window of fixed-layout reports: one page at a time at a chosen
// zoom, page buttons, and printing through the print dialog.

#include "report/page.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kiv::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const Document& doc, QWidget* parent = nullptr);

    int page() const { return page_; }
    void show_page(int index);

    QPushButton* Cmd_print = nullptr;
    QPushButton* Cmd_first = nullptr;
    QPushButton* Cmd_prev = nullptr;
    QPushButton* Cmd_next = nullptr;
    QPushButton* Cmd_last = nullptr;
    QPushButton* Cmd_close = nullptr;
    QComboBox* CBO_zoom = nullptr;
    QLabel* lbl_page = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool page_key(const QKeyEvent* event);
    void print();
    double zoom() const;

    Document doc_;
    int page_ = 0;
    QScrollArea* scroll_ = nullptr;
    QLabel* canvas_ = nullptr;
};

}  // namespace kiv::report
