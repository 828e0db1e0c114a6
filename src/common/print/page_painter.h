#pragma once
// Draws the page model on any paint device: the printer, a PDF, a picture.

#include "print/page_model.h"

#include <QFont>
#include <QImage>

class QPainter;

namespace kiv::print {

// The fixed face of the reports, 細明體, which stands for the installed Ming face.
inline constexpr const char16_t* kMingFace = u"細明體";
inline constexpr const char16_t* kNewMingFace = u"新細明體";
void ensure_ming_faces();
QFont ming_font(double points, bool bold = false);

// The picture the logo control line prints (kept with the preview window).
QImage logo_picture();

// Draws `page` with the painter's origin at the top left of the printable
// area, `device_per_twip` device pixels to a twip.
void paint_page(QPainter& painter, const Page& page, double device_per_twip);

}  // namespace kiv::print
