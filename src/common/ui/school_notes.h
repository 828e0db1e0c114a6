#pragma once
// The notes tab ("備註設定") of the print windows: the school's texts the forms
// carry (the blank form's year and term, the fee's official basis, the note
// and, where a window shows them, the receipt's part titles), loaded from the
// school row, marked modified on a change and stored on "確認 S".

#include "db/guarded.h"
#include "frame/frame.h"
#include "slips/print_run.h"
#include "ui/text_limit.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kiv::ui {

// A multi-line box shows line feeds; the school row keeps CR LF.
QString stored_lines(const QString& shown);
QString shown_lines(const QString& stored);

// The frame "收據聯" with the receipt's title and the titles of its second and third parts.
struct ReceiptTitles {
    QGroupBox* Frame_kiv;
    QLineEdit* T_Title_kiv;
    QLineEdit* T_second_kiv;
    QLineEdit* T_third_kiv;
};
ReceiptTitles receipt_titles(QWidget* page, const QRect& twips);

// Where the tab's controls stand, in twips (labels: the year's, the basis's, the note's).
struct SchoolNotesLayout {
    QRect year_label{240, 300, 1800, 300};
    QRect year{2100, 270, 1500, 330};
    QRect term1{3900, 270, 1300, 330};
    QRect term2{5300, 270, 1300, 330};
    QRect basis_label{240, 780, 1800, 300};
    QRect basis{2100, 750, 9000, 330};
    QRect note_label{240, 1260, 1800, 300};
    QRect note{2100, 1230, 9000, 2400};
    QRect titles{240, 3900, 10860, 1500};  // the receipt titles, where shown
    QRect confirm{240, 8700, 1500, 500};
    QRect exit{1900, 8700, 1500, 500};
};

struct SchoolNotesOptions {
    SchoolNotesLayout layout;
    const char* note_name = "Txt_GiroNote";
    QString note_caption = QStringLiteral("臨櫃收據備註");
    int note_limit = 200;
    LimitUnit note_unit = LimitUnit::Bytes;
    bool box_lengths = true;  // the year and basis boxes also refuse typing past their length
    bool titles = false;      // the receipt titles are shown, and stored with the rest
    // Told at the start without a school row.
    QString no_school_load = QStringLiteral("查 無 學 校 基 本 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料");
    QString no_school_store = QStringLiteral("查 無 學 校 基 本 資 料");
    QString leave_question = frame::kLeaveUnsavedQuestion;  // "離開 E" with a change unsaved
    std::function<void()> confirm;                          // "確認 S"; unset: the texts are stored on the school row
};

// What the tab's boxes hold (the note in the school row's lines).
struct NoteTexts {
    QString annual, term, pay_basis, note;
};

class SchoolNotesTab : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls on `page` of `window`; owned by the page.
    SchoolNotesTab(QWidget* window, QWidget* page, SchoolNotesOptions options);

    QLineEdit* Txt_Annual;
    QRadioButton* Opt_Term1;
    QRadioButton* Opt_Term2;
    QLineEdit* Txt_PayBasis;
    QPlainTextEdit* note;
    ReceiptTitles titles{};
    QPushButton* Cmd_confirm;
    QPushButton* Cmd_exit2;

    bool modified() const { return modified_; }
    void set_modified(bool modified) { modified_ = modified; }

    // Reads the school row and shows its texts (see show_none without one).
    // Until a load has read the row, "確認 S" stores nothing: the boxes hold
    // no texts of the school to write back.
    const slips::SchoolTexts& load();
    bool row_read() const { return read_; }
    const slips::SchoolTexts& school() const { return school_; }

    // For a program that keeps the texts in its own row.
    void show_texts(const NoteTexts& t);
    NoteTexts typed() const;
    // Without a school row: the boxes emptied, the absence told.
    void show_none();

private:
    void store();
    // The fields the tab stores, as it calls them, and what its boxes hold of each.
    QList<std::pair<QString, QString>> fields() const;
    QVariantMap held() const;

    QWidget* window_;
    SchoolNotesOptions options_;
    slips::SchoolTexts school_;
    db::LoadedRecord record_;  // the fields as read, over which a store writes
    bool read_ = false;
    bool modified_ = false;
};

}  // namespace kiv::ui
