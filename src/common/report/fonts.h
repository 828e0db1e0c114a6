#pragma once
// The faces the layouts name, mapped to the fonts installed with the suite,
// and text measured in twips: fonts are sized in pixels of one twip each, so
// a painter scaled to twips draws them at their point size.

#include "report/layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <limits>

namespace kiv::report {

// Barcode faces draw bars instead of text; every other face maps to a family.
Barcode barcode_face(const QString& layout_font_name);
QString family_of(const QString& layout_font_name);

QFont qfont(const Font& f);
const QFontMetricsF& metrics(const Font& f);  // cached per face, size and style
double line_height(const Font& f);            // twips

// Breaks text at carriage returns and line feeds, then wherever the next
// character no longer fits the width; blanks at such a break are dropped. A
// run of Latin letters, digits and hyphens moves to the next line whole when
// it fits there and that line is among the first `shown` (the lines the box
// draws); a longer one, or one at the box's last line, breaks where it no
// longer fits. A run moves down only where the box then shows no less of the
// text than breaking it where the line is full: a box never shows less than
// the character break would.
QStringList wrap(const QString& text, const Font& f, double width, int shown = std::numeric_limits<int>::max());

}  // namespace kiv::report
