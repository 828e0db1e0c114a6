#pragma once
// The Ming faces the forms and reports name (新細明體, 細明體 and their Latin
// names) and the faces installed here that draw them: one mapping for the
// windows, the print module and the report engine.

#include <QFont>
#include <QString>
#include <QStringList>

namespace kiv::app {

// Whether a face name is one of the Ming faces (any case).
bool is_ming_face(const QString& name);
// The installed faces that draw a Ming face, best first.
const QStringList& ming_substitutes();
// Makes every Ming name resolve to those faces in this process (once).
void install_ming_substitutes();
// A Ming font of `points` (新細明體 as the forms name it).
QFont ming_font(double points, bool bold = false);

// The windows' font: `base` for Latin text, the Ming face for Chinese, as the
// forms name it, rather than whichever face the machine falls back to.
QFont screen_font(const QFont& base);

// The fontconfig rules of the screen (the frame loads them as a program starts):
// the Ming face is drawn from its embedded bitmaps at the pixel sizes that have
// them, so a small caption keeps every stroke (實 no longer closes up into 冒), and
// the bold face that stands in for it there (screen_bold_text) is drawn unsmoothed,
// as black as those bitmaps. They name only those sizes of those faces; larger
// text keeps its outlines.
const char* screen_font_rules();
// Whether text of `pixels` is drawn from those bitmaps.
bool bitmap_pixel_size(double pixels);

// How bold screen text of `pixels` is drawn. The bitmaps have no bold: the Ming
// face's bold would be those bitmaps emboldened, which closes up dense characters
// (密 becomes a blot), so at their sizes the Ming face's place goes to a Ming face
// with bold outlines of its own, and the text's spaces keep their width. Any other
// text is drawn as it is asked for.
struct ScreenText {
    QFont font;
    QString text;
};
ScreenText screen_bold_text(const QFont& f, double pixels, const QString& text);

}  // namespace kiv::app
