/*
 * Shows one page of a report file as plain text and turns pages, with the report's path, page
 * total, paper and orientation kept in module() and only the current page number kept in the
 * window. print_preview fills module() first, then shows the single window and calls load, which
 * resets the fields and reads page 1. A paging button or key changes current_page_ and its label,
 * then show_page reads the file again and passes the text through preview_page to fill. Printing
 * writes the typed range to module() and hands over to print_pages.
 */
#include "print/preprint.h"

#include "dialogs/message_box.h"
#include "print/page_painter.h"
#include "print/preview_text.h"
#include "print/print_module.h"
#include "ui/build.h"
#include "ui/place.h"

#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace kiv::print {
namespace {

// Holds the one preview window. The window deletes itself on close and QPointer then turns null,
// so a closed window is never reached through a stale pointer.
QPointer<PREPRINT>& window_slot() {
    static QPointer<PREPRINT> w;
    return w;
}

QFont face(const char16_t* name, double points, bool bold = false) {
    ensure_ming_faces();
    QFont f(QString::fromUtf16(name));
    // The floating point setter is needed for half sizes such as the 13.5 points of the buttons.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, bool boxed, int left, int top, int width, int height) {
    auto* l = ui::control<QLabel>(parent, name, left, top, width, height, caption);
    l->setFont(face(kNewMingFace, 12));
    if (boxed) {
        l->setFrameShape(QFrame::Box);
        // A label does not paint its own background by default; without this the white set below
        // would not show.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
    }
    return l;
}

// The buttons stand in one row below the text.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int width = 1335) {
    // Top 7560 and height 372 are used again in resizeEvent, which moves the row; change them in
    // both places.
    auto* b = ui::button(parent, name, caption, left, 7560, width, 372);
    b->setFont(face(kMingFace, 13.5, true));
    return b;
}

}  // namespace

PREPRINT::PREPRINT(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PREPRINT"));
    setWindowTitle(QStringLiteral("Morvane"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Closing destroys the window, so page number and range are lost and the next preview builds a
    // new one.
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    ui::place(Frame1, 0, 0, 11895, 735);

    LBL_TOTALPAGE = label(Frame1, "LBL_TOTALPAGE", QStringLiteral("總頁數"), false, 120, 240, 1095, 255);
    LBL_TOTPAGE = label(Frame1, "LBL_TOTPAGE", QString(), true, 960, 240, 1095, 375);
    LBL_NOWPAGE = label(Frame1, "LBL_NOWPAGE", QStringLiteral("目前頁數:"), false, 2280, 240, 1095, 255);
    LAB_NOWSPAGE = label(Frame1, "LAB_NOWSPAGE", QString(), true, 3480, 240, 975, 375);
    LBL_SELECT = label(Frame1, "LBL_SELECT", QStringLiteral("選印區間"), false, 4800, 240, 1095, 255);

    TXT_PRIBEGIN = ui::control<QLineEdit>(Frame1, "TXT_PRIBEGIN", 6000, 240, 855, 375);
    TXT_PRIBEGIN->setFont(face(kNewMingFace, 12));

    Line2 = new QFrame(Frame1);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    // Joins the two range boxes: the first ends at 6000 + 855 = 6855 twips, the line runs from
    // 6960 to 7200, and the second box starts at 7440. The height is one pixel, not a twip value.
    Line2->setGeometry(ui::twips(6960), ui::twips(360), ui::twips(7200 - 6960), 1);

    TXT_PRIEND = ui::control<QLineEdit>(Frame1, "TXT_PRIEND", 7440, 240, 975, 375);
    TXT_PRIEND->setFont(face(kNewMingFace, 12));

    PREPRINT_TEXT = new QPlainTextEdit(this);
    PREPRINT_TEXT->setObjectName(QStringLiteral("PREPRINT_TEXT"));
    PREPRINT_TEXT->setFont(face(kMingFace, 12));
    PREPRINT_TEXT->setLineWrapMode(QPlainTextEdit::NoWrap);
    PREPRINT_TEXT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PREPRINT_TEXT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scrolled and selected, never changed.
    PREPRINT_TEXT->setReadOnly(true);
    // setReadOnly sets the interaction flags itself, so this call has to come after it, or
    // selecting with the keyboard would be lost.
    PREPRINT_TEXT->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui::place(PREPRINT_TEXT, 0, 840, 11895, 6615);

    CMD_PRINT = button(this, "CMD_PRINT", QStringLiteral("列印"), 0);
    CMD_FIRSTPAGE = button(this, "CMD_FIRSTPAGE", QStringLiteral("首頁"), 1440, 1455);
    CMD_PREPAGE = button(this, "CMD_PREPAGE", QStringLiteral("上一頁"), 3000);
    CMD_NEXTPAGE = button(this, "CMD_NEXTPAGE", QStringLiteral("下一頁"), 4440);
    CMD_LASTPAGE = button(this, "CMD_LASTPAGE", QStringLiteral("末頁"), 5880);
    CMD_EXCAPE = button(this, "CMD_EXCAPE", QStringLiteral("離開"), 7440);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap::fromImage(logo_picture()));
    // A child not hidden explicitly would appear together with the window.
    Picture1->hide();

    // PREPRINT_TEXT first in the tab order, then the controls in their order.
    setTabOrder(PREPRINT_TEXT, TXT_PRIBEGIN);
    setTabOrder(TXT_PRIBEGIN, TXT_PRIEND);
    setTabOrder(TXT_PRIEND, CMD_PRINT);
    setTabOrder(CMD_PRINT, CMD_FIRSTPAGE);
    setTabOrder(CMD_FIRSTPAGE, CMD_PREPAGE);
    setTabOrder(CMD_PREPAGE, CMD_NEXTPAGE);
    setTabOrder(CMD_NEXTPAGE, CMD_LASTPAGE);
    setTabOrder(CMD_LASTPAGE, CMD_EXCAPE);

    connect(CMD_PRINT, &QPushButton::clicked, this, &PREPRINT::CMD_PRINT_Click);
    connect(CMD_FIRSTPAGE, &QPushButton::clicked, this, &PREPRINT::CMD_FIRSTPAGE_Click);
    connect(CMD_PREPAGE, &QPushButton::clicked, this, &PREPRINT::CMD_PREPAGE_Click);
    connect(CMD_NEXTPAGE, &QPushButton::clicked, this, &PREPRINT::CMD_NEXTPAGE_Click);
    connect(CMD_LASTPAGE, &QPushButton::clicked, this, &PREPRINT::CMD_LASTPAGE_Click);
    connect(CMD_EXCAPE, &QPushButton::clicked, this, &PREPRINT::CMD_EXCAPE_Click);
    // The page text would scroll on the page keys; they turn pages instead.
    PREPRINT_TEXT->installEventFilter(this);
}

// Runs the paging action of a key and returns true if the key was used up. The keypad flag is
// ignored, so the keypad's paging keys work too. With any other modifier the key is left alone:
// Ctrl+End still moves inside the text and Shift+End still selects.
bool PREPRINT::page_key(const QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    switch (event->key()) {
        case Qt::Key_PageDown: CMD_NEXTPAGE_Click(); return true;
        case Qt::Key_PageUp: CMD_PREPAGE_Click(); return true;
        case Qt::Key_Home: CMD_FIRSTPAGE_Click(); return true;
        case Qt::Key_End: CMD_LASTPAGE_Click(); return true;
        case Qt::Key_Escape: CMD_EXCAPE_Click(); return true;
        default: return false;
    }
}

// The range boxes keep Home and End for their own text; what they leave comes here.
void PREPRINT::keyPressEvent(QKeyEvent* event) {
    if (!page_key(event)) QWidget::keyPressEvent(event);
}

bool PREPRINT::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the text box does; returning true keeps the box from
    // scrolling as well.
    if (watched == PREPRINT_TEXT && event->type() == QEvent::KeyPress && page_key(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

// Nothing is cached: each call opens the file at the path module() holds at that moment, so a page
// turn shows the file as it is on disk then. A missing file and one that cannot be opened give
// different messages.
db::Read<QString> PREPRINT::read_report() const {
    QFile file(module().path);
    if (!file.exists()) return db::Read<QString>::failed(db::failed(QStringLiteral("找不到檔案")));
    if (!file.open(QIODevice::ReadOnly)) return db::Read<QString>::failed(db::failed(QStringLiteral("檔案無法讀取")));
    return decode_report(file.readAll());
}

void PREPRINT::fill(const QStringList& lines) {
    // Hidden while the text is replaced, so the change is not painted step by step. Hiding a
    // focused widget moves the focus elsewhere, therefore the paging handlers call setFocus after
    // show_page, not before.
    PREPRINT_TEXT->hide();
    PREPRINT_TEXT->setPlainText(lines.join(QLatin1Char('\n')));
    PREPRINT_TEXT->show();
}

// Fields are reset before the file is read, so after a read error the window shows page 1, the
// full range and an empty text. The range starts as the whole report, for example 1 to 12 for a
// total of 12, and replaces what was typed for an earlier one.
void PREPRINT::load() {
    const auto& m = module();
    current_page_ = 1;
    PREPRINT_TEXT->clear();
    LBL_TOTPAGE->setText(QString::number(m.total_pages));
    LAB_NOWSPAGE->setText(QStringLiteral("1"));
    TXT_PRIBEGIN->setText(QStringLiteral("1"));
    TXT_PRIEND->setText(QString::number(m.total_pages));
    const auto text = read_report();
    if (!text) {
        dialogs::error(text.outcome().description, this);
        return;
    }
    // Uses the opening reader, which treats some control sequences differently from the
    // preview_page call in show_page.
    fill(preview_first_page(*text));
}

// Leaves current_page_ and its label alone; callers set both first.
void PREPRINT::show_page(int n) {
    const auto text = read_report();
    if (!text) {
        dialogs::error(text.outcome().description, this);
        // Without this the old page would stay visible under the new page number.
        PREPRINT_TEXT->clear();
        return;
    }
    fill(preview_page(*text, n));
}

void PREPRINT::page_message(const QString& text) {
    dialogs::Message m;
    m.text = text;
    m.title = QStringLiteral("預視列印訊息");
    dialogs::show(m, this);
}

void PREPRINT::CMD_FIRSTPAGE_Click() {
    // Already on page 1: no message and no new read, unlike the previous page button, which tells
    // the user.
    if (current_page_ == 1) return;
    current_page_ = 1;
    LAB_NOWSPAGE->setText(QString::number(current_page_));
    show_page(current_page_);
    PREPRINT_TEXT->setFocus();
}

void PREPRINT::CMD_PREPAGE_Click() {
    // From page 2 this goes to page 1; on page 1 the number stays and only the message appears.
    if (current_page_ < 2) {
        page_message(QStringLiteral("已是第一頁, 無前頁 !"));
    } else {
        --current_page_;
        LAB_NOWSPAGE->setText(QString::number(current_page_));
        show_page(current_page_);
    }
    PREPRINT_TEXT->setFocus();
}

void PREPRINT::CMD_NEXTPAGE_Click() {
    // The limit is the total given by the caller, not a count of the pages in the file. With a
    // total of 3, page 2 moves on to 3 and page 3 brings the message.
    if (current_page_ < module().total_pages) {
        ++current_page_;
        LAB_NOWSPAGE->setText(QString::number(current_page_));
        show_page(current_page_);
    } else {
        page_message(QStringLiteral("已是最後一頁, 無次頁 !"));
    }
    PREPRINT_TEXT->setFocus();
}

void PREPRINT::CMD_LASTPAGE_Click() {
    const int total = module().total_pages;
    if (current_page_ == total) return;
    current_page_ = total;
    LAB_NOWSPAGE->setText(QString::number(current_page_));
    show_page(current_page_);
    PREPRINT_TEXT->setFocus();
}

// Only the range is set here; path, paper and orientation are still those print_preview stored.
// The result is not needed, as print_pages reports its errors itself and a cancelled print dialog
// calls for no message.
void PREPRINT::CMD_PRINT_Click() {
    auto& m = module();
    m.first_page = leading_number(TXT_PRIBEGIN->text());
    m.last_page = leading_number(TXT_PRIEND->text());
    print_pages();
}

// With WA_DeleteOnClose, Qt deletes the window later from the event loop, so the handler that
// called this can still return into it.
void PREPRINT::CMD_EXCAPE_Click() { close(); }

void PREPRINT::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout's own size is the least: a larger window shows more of the page.
    const int width = std::max(ui::twips(11895), this->width());
    // 7560 - (840 + 6615) leaves 105 twips between text and buttons.
    const int gap = ui::twips(7560) - (ui::twips(840) + ui::twips(6615));
    const int row = ui::twips(372);
    // Room is kept for the gap, the button row and 120 twips below it. At a height of 9000 twips
    // the text ends at 9000 - 105 - 372 - 120 = 8403 and the buttons start at 8508. Below 8052
    // twips the text keeps its least height and the window cuts off the bottom.
    const int text_bottom = std::max(ui::twips(840) + ui::twips(6615), height() - gap - row - ui::twips(120));
    Frame1->resize(width, Frame1->height());
    PREPRINT_TEXT->setGeometry(0, ui::twips(840), width, text_bottom - ui::twips(840));
    for (QPushButton* b : {CMD_PRINT, CMD_FIRSTPAGE, CMD_PREPAGE, CMD_NEXTPAGE, CMD_LASTPAGE, CMD_EXCAPE})
        b->move(b->x(), text_bottom + gap);
}

PREPRINT* preview_window() { return window_slot().data(); }

bool print_preview(const QString& file_name, qint16 total_pages, const QString& paper, qint16 /*first_page*/,
                   qint16 orientation) {
    // These values have to be set before load, which reads path and total from module().
    auto& m = module();
    m.orientation = orientation;
    m.paper = paper;
    m.total_pages = total_pages;
    m.path = report_path(file_name);
    auto& slot = window_slot();
    // An open window is used again for the new report. A new one has no parent and is freed by its
    // own close.
    if (!slot) slot = new PREPRINT;
    slot->showMaximized();
    slot->raise();
    slot->activateWindow();
    slot->PREPRINT_TEXT->setFocus();
    // Runs after the window is shown, so a read error appears over a visible window.
    slot->load();
    return false;
}

bool print_or_preview(bool preview, const QString& file_name, qint16 total_pages, const QString& paper, qint16 first_page,
                      qint16 orientation) {
    return preview ? print_preview(file_name, total_pages, paper, first_page, orientation)
                   : print_report(file_name, total_pages, paper, first_page, orientation);
}

}  // namespace kiv::print
