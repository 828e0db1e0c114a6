#pragma once
// The suite's own help window: the installed help pages (exe/HELP/) shown in a
// browser of the suite, links between pages working, on any machine whether or
// not a desktop viewer is installed. It lives with the dialogs so that every
// program's frame can open it on F1.

#include <QWidget>

class QKeyEvent;
class QTextBrowser;

namespace kiv::dialogs {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows `page` (a file path); false when it cannot be read.
    bool open_page(const QString& page);
    QTextBrowser* browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Esc closes it

private:
    QTextBrowser* browser_;
};

// Opens the help window on `page` (one window for the process, brought to the front
// when open). When the page is missing, says so with its path and returns nullptr.
HelpWindow* show_help(const QString& page, QWidget* parent = nullptr);

// The help window of this process while it is open, else nullptr.
HelpWindow* open_help_window();

}  // namespace kiv::dialogs
