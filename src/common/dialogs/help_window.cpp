#include "dialogs/help_window.h"

#include "dialogs/message_box.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kiv::dialogs {

namespace {
const QString kHelpTitle = QStringLiteral("郵政Morvane 說明");
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kHelpTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setObjectName(QStringLiteral("help_browser"));
    // Links between the pages open here; links out of the suite are not followed.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    // The caption names the page shown, so that a clerk (and a script) sees where F1 led.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = browser_->documentTitle();
        setWindowTitle(page.isEmpty() || page == kHelpTitle ? kHelpTitle : kHelpTitle + QStringLiteral(" - ") + page);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(900, 700);
}

bool HelpWindow::open_page(const QString& page) {
    const QFileInfo info(page);
    if (!info.isFile() || !info.isReadable()) return false;
    browser_->setSearchPaths({info.absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Esc puts the page away, as it closes every box the clerk meets.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {
QPointer<HelpWindow>& the_window() {
    static QPointer<HelpWindow> window;
    return window;
}
}  // namespace

HelpWindow* open_help_window() { return the_window().data(); }

HelpWindow* show_help(const QString& page, QWidget* parent) {
    QPointer<HelpWindow>& window = the_window();
    if (!QFileInfo(page).isFile()) {
        inform(QStringLiteral("找不到說明檔案 %1").arg(page), parent);
        return nullptr;
    }
    if (!window) window = new HelpWindow(parent);
    window->open_page(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace kiv::dialogs
