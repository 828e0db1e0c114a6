#pragma once
// The one frame of a program window: its name, caption and field rules, the
// program frame "程式代號 KIV nnnn", the form keys, and the teardown. A window
// derives from ProgramWindow and describes itself once, so no step is forgotten.

#include "ui/build.h"
#include "ui/form_keys.h"

#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

namespace kiv::ui {

// The program frame a window opens with, in twips.
struct ProgramFrame {
    const char* name;  // "fra_00"
    QString caption;   // "程式代號 KIV 1100"
    QString program;   // the program's name
    QRect place;       // left, top, width, height
    FrameLabels labels = {};
};

struct ProgramWindowSetup {
    const char* form;                           // the window's object name ("KIV1100F1")
    std::optional<ProgramFrame> frame;          // none where the window builds its frame otherwise
    std::optional<FormKeys> keys = FormKeys{};  // none for a window without the form keys
};

class ProgramWindow : public QWidget {
    Q_OBJECT
public:
    ~ProgramWindow() override;

protected:
    // Makes the window a program window (init_program_window), builds its program
    // frame and installs its form keys, in that order.
    ProgramWindow(QWidget* parent, const ProgramWindowSetup& setup);

    // The program frame the setup described (null without one).
    QGroupBox* frame_box() const { return frame_; }
    // The window's eventFilter sees every event of the application from now on
    // (installed after the form keys, so it is asked before them) until the window goes.
    void watch_application_events();

private:
    QGroupBox* frame_ = nullptr;
    bool watching_ = false;
};

}  // namespace kiv::ui
