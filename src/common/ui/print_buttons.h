#pragma once
// The buttons "列印 P" and "預覽列印 Z" of a print window and the road of a
// press: the pressed button waits disabled under the wait cursor while the
// window's run works; a print then clears what was typed (a preview keeps it,
// so the clerk can print what was shown), and after either the serial's
// prefix is stored. The window gives its own run; the core decides what a
// preview locks and what a print asks.

#include <QObject>
#include <functional>

class QPushButton;

namespace kiv::ui {

// Sets the wait cursor aside while a box or the preview shows, and back after.
class CursorAside {
public:
    CursorAside();
    ~CursorAside();
    CursorAside(const CursorAside&) = delete;
    CursorAside& operator=(const CursorAside&) = delete;
};

struct PrintSteps {
    std::function<void()> run;    // the run; it reads preview()
    std::function<void()> clear;  // after a print only; unset: nothing is cleared
    std::function<void()> store;  // after a press whose run did not fail on the file, the cursor back; unset: nothing is stored
    // The pressed button waits disabled under the wait cursor; false for a run
    // that only lays out one template and leaves its preview beside the window.
    bool waits = true;
};

class PrintButtons : public QObject {
    Q_OBJECT
public:
    // Owned by the print button.
    PrintButtons(QPushButton* print, QPushButton* preview, PrintSteps steps);

    // The button last pressed was the preview.
    bool preview() const { return preview_; }
    void press(bool preview);
    // The run failed on the database file: this press stores nothing after it,
    // so the clerk is told the fault once.
    void skip_store() { skip_store_ = true; }

private:
    QPushButton* print_;
    QPushButton* preview_button_;
    PrintSteps steps_;
    bool preview_ = false;
    bool skip_store_ = false;
};

}  // namespace kiv::ui
