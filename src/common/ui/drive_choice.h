#pragma once
// Where a file goes or comes from: drive A: or a path shown read-only beside
// its chooser.

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

namespace kiv::ui {

struct DriveChoice {
    QGroupBox* frame = nullptr;      // Frame1
    QRadioButton* medium = nullptr;  // "A:磁碟機"
    QRadioButton* other = nullptr;   // the path below
    QLineEdit* path = nullptr;       // txt_path
    QPushButton* browse = nullptr;   // the chooser of the path
};

// The object names of the two choices.
struct DriveChoiceNames {
    const char* medium = "Opt1";
    const char* other = "Opt2";
};

// The frame "請選擇磁碟機代號" across `parent` at `top` (twips), `height` high, its
// chooser "..." (Cmd_showpath); drive A: chosen.
DriveChoice drive_choice(QWidget* parent, int top, int height, const DriveChoiceNames& names = {});

// The frame of the backup archives, titled `title`: a longer path box and its
// "瀏覽" button (Cmd_showfile); no choice is made yet.
DriveChoice archive_choice(QWidget* parent, const QString& title);

}  // namespace kiv::ui
