#pragma once
// The windows' style: the platform's own, but for bold text at the sizes the Ming
// face is drawn from its bitmaps, which is drawn in a face with a bold of its own
// (app::screen_bold_text), unsmoothed as the bitmaps beside it are (the screen's
// fontconfig rules), so the bold reads darker than the regular text and not lighter.
// Every caption a style draws passes here: labels, buttons, check boxes, group box
// titles and the current column's header.

class QStyle;

namespace kiv::frame {

// The style, the caller's to own.
QStyle* new_screen_style();
// Makes it the application's: after the QApplication and the screen's fontconfig
// rules (FontWarmUp), before the first window.
void use_screen_style();

}  // namespace kiv::frame
