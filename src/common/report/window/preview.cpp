/*
 * Shows a document page by page and keeps buttons, page label and picture in step. Buttons, keys
 * and the zoom list all end in show_page, the one place that changes the current page and draws
 * it. The window works on its own copy of the document, and printing sends that whole copy, not
 * just the page in view.
 */
#include "report/window/preview.h"

#include "dialogs/message_box.h"
#include "report/painter.h"
#include "report/window/printing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv::report {
namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // one the user never aimed at.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

PreviewWindow::PreviewWindow(const Document& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(doc_.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    Cmd_print = button(this, QStringLiteral("Cmd_print"), QStringLiteral("列印"));
    Cmd_first = button(this, QStringLiteral("Cmd_first"), QStringLiteral("|<"));
    Cmd_prev = button(this, QStringLiteral("Cmd_prev"), QStringLiteral("<"));
    Cmd_next = button(this, QStringLiteral("Cmd_next"), QStringLiteral(">"));
    Cmd_last = button(this, QStringLiteral("Cmd_last"), QStringLiteral(">|"));
    Cmd_close = button(this, QStringLiteral("Cmd_close"), QStringLiteral("關閉"));
    CBO_zoom = new QComboBox(this);
    CBO_zoom->setObjectName(QStringLiteral("CBO_zoom"));
    for (int z : {50, 75, 100, 150, 200}) CBO_zoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is 100%. It is set before the zoom signal is connected, so no page is drawn while
    // the label and canvas do not exist yet.
    CBO_zoom->setCurrentIndex(2);
    lbl_page = new QLabel(this);
    lbl_page->setObjectName(QStringLiteral("lbl_page"));

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Cmd_print), static_cast<QWidget*>(CBO_zoom), static_cast<QWidget*>(Cmd_first),
                       static_cast<QWidget*>(Cmd_prev), static_cast<QWidget*>(lbl_page), static_cast<QWidget*>(Cmd_next),
                       static_cast<QWidget*>(Cmd_last)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(Cmd_close);

    // Made without a parent because setWidget below gives it to the scroll area, which then
    // deletes it.
    canvas_ = new QLabel;
    canvas_->setObjectName(QStringLiteral("canvas"));
    canvas_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(scroll_, 1);

    connect(Cmd_print, &QPushButton::clicked, this, &PreviewWindow::print);
    connect(Cmd_first, &QPushButton::clicked, this, [this] { show_page(0); });
    connect(Cmd_prev, &QPushButton::clicked, this, [this] { show_page(page_ - 1); });
    connect(Cmd_next, &QPushButton::clicked, this, [this] { show_page(page_ + 1); });
    connect(Cmd_last, &QPushButton::clicked, this, [this] { show_page(int(doc_.pages.size()) - 1); });
    connect(Cmd_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(CBO_zoom, &QComboBox::currentIndexChanged, this, [this] { show_page(page_); });
    // The page keys turn pages wherever the focus is: the zoom list and the
    // scrolled page would take them for themselves.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Comes last because show_page writes to the label, the buttons and the canvas built above.
    show_page(0);
}

bool PreviewWindow::page_key(const QKeyEvent* event) {
    // The keypad's own page keys carry KeypadModifier and still count; with Ctrl, Shift or Alt
    // held the key is left to whichever widget has the focus.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    switch (event->key()) {
        case Qt::Key_PageDown: show_page(page_ + 1); return true;
        case Qt::Key_PageUp: show_page(page_ - 1); return true;
        case Qt::Key_Home: show_page(0); return true;
        case Qt::Key_End: show_page(int(doc_.pages.size()) - 1); return true;
        // Goes through the close button, so Escape ends the dialog with accept as the button does,
        // not with QDialog's reject.
        case Qt::Key_Escape: Cmd_close->click(); return true;
        default: return false;
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (!page_key(event)) QDialog::keyPressEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // True stops the key here; otherwise the watched widget would act on it as well.
    if (event->type() == QEvent::KeyPress && page_key(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

double PreviewWindow::zoom() const { return CBO_zoom->currentData().toInt() / 100.0; }

void PreviewWindow::show_page(int index) {
    const int count = int(doc_.pages.size());
    // Callers may pass a page outside the range: of 3 pages, index 3 becomes 2 and -1 becomes 0.
    // The inner qMax keeps the upper bound at 0 for an empty document, whose label then reads "0 /
    // 0".
    page_ = qBound(0, index, qMax(0, count - 1));
    lbl_page->setText(QStringLiteral("%1 / %2").arg(count ? page_ + 1 : 0).arg(count));
    Cmd_first->setEnabled(page_ > 0);
    Cmd_prev->setEnabled(page_ > 0);
    Cmd_next->setEnabled(page_ + 1 < count);
    Cmd_last->setEnabled(page_ + 1 < count);
    // 100% is 96 dots per logical inch. At 150% on a screen with ratio 2 the page is drawn at 96 *
    // 1.5 * 2 = 288, and the ratio set on the pixmap below brings it back to 144 logical dots,
    // sharp but not doubled in size.
    const double dpi = 96.0 * zoom() * devicePixelRatioF();
    QPixmap pm = QPixmap::fromImage(render_page(doc_, page_, dpi));
    pm.setDevicePixelRatio(devicePixelRatioF());
    canvas_->setPixmap(pm);
}

void PreviewWindow::print() {
    const Printed printed = print_document(doc_, PrintMode::Dialog, this);
    if (printed.is_failed()) dialogs::error(printed.outcome().description, this);
}

}  // namespace kiv::report
