#pragma once
// The preview window of text reports: one page at a time as plain text,
// paging buttons, and printing a chosen range of pages.

#include "db/read.h"

#include <QWidget>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kiv::print {

class PREPRINT : public QWidget {
    Q_OBJECT
public:
    explicit PREPRINT(QWidget* parent = nullptr);

    // Reloads the window on page 1 of the report in module().
    void load();
    // Replaces the shown text by page n.
    void show_page(int n);

protected:
    // The page area takes the window's width and its height down to the button row.
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    QFrame* Frame1;
    QLabel* LBL_TOTALPAGE;
    QLabel* LBL_TOTPAGE;
    QLabel* LBL_NOWPAGE;
    QLabel* LAB_NOWSPAGE;
    QLabel* LBL_SELECT;
    QLineEdit* TXT_PRIBEGIN;
    QFrame* Line2;
    QLineEdit* TXT_PRIEND;
    QPlainTextEdit* PREPRINT_TEXT;
    QPushButton* CMD_PRINT;
    QPushButton* CMD_FIRSTPAGE;
    QPushButton* CMD_PREPAGE;
    QPushButton* CMD_NEXTPAGE;
    QPushButton* CMD_LASTPAGE;
    QPushButton* CMD_EXCAPE;
    QLabel* Picture1;

private:
    void CMD_PRINT_Click();
    void CMD_FIRSTPAGE_Click();
    void CMD_PREPAGE_Click();
    void CMD_NEXTPAGE_Click();
    void CMD_LASTPAGE_Click();
    void CMD_EXCAPE_Click();

    bool page_key(const QKeyEvent* event);
    // The report's text, or why it cannot be read.
    db::Read<QString> read_report() const;
    void fill(const QStringList& lines);
    void page_message(const QString& text);

    int current_page_ = 1;
};

// The open preview window, or null.
PREPRINT* preview_window();

}  // namespace kiv::print
