/*
 * Builds two variants of the same framed choice between drive A: and a path, and returns pointers
 * to the widgets for the caller to read and connect. Nothing is connected here, so pressing the
 * chooser or switching the choice has no effect until the caller adds it. Positions inside a frame
 * count from that frame's corner.
 */
#include "ui/drive_choice.h"

#include "ui/build.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::ui {

DriveChoice drive_choice(QWidget* parent, int top, int height, const DriveChoiceNames& names) {
    DriveChoice d;
    d.frame = control<QGroupBox>(parent, "Frame1", 600, top, 10200, height, QStringLiteral("請選擇磁碟機代號"));
    d.medium = control<QRadioButton>(d.frame, names.medium, 240, 420, 1800, 330, QStringLiteral("A:磁碟機"));
    d.other = control<QRadioButton>(d.frame, names.other, 240, 900, 300, 330);
    d.path = control<QLineEdit>(d.frame, "txt_path", 600, 900, 8400, 330);
    d.path->setReadOnly(true);
    d.browse = button(d.frame, "Cmd_showpath", QStringLiteral("..."), 9120, 900, 600, 330);
    // Both radio buttons share the frame as parent, so Qt keeps them exclusive and checking the
    // path later unchecks this one.
    d.medium->setChecked(true);
    return d;
}

DriveChoice archive_choice(QWidget* parent, const QString& title) {
    DriveChoice d;
    d.frame = control<QGroupBox>(parent, "Frame1", 1080, 1440, 9000, 3000, title);
    d.medium = control<QRadioButton>(d.frame, "Opt1", 360, 600, 1680, 360, QStringLiteral("A:磁碟機"));
    d.other = control<QRadioButton>(d.frame, "Opt2", 360, 1200, 240, 360);
    // The path box spans the frame: a root's folders make a path longer than a drive letter did.
    d.path = control<QLineEdit>(d.frame, "txt_path", 600, 1200, 7080, 360);
    d.path->setReadOnly(true);
    d.browse = button(d.frame, "Cmd_showfile", QStringLiteral("瀏覽"), 7800, 1200, 960, 360);
    return d;
}

}  // namespace kiv::ui
