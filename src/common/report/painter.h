#pragma once
// One painter for the page model, whatever the device: printer, PDF or image.

#include "db/database.h"
#include "report/page.h"

#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

namespace kiv::report {

// Draws a page on a painter whose device has `dpi` dots per inch, with the
// paper's top-left corner at the device origin, moved by `offset` twips.
void paint_page(QPainter& painter, const Page& page, double dpi, QPointF offset = {});

// All pages into a PDF file of the document's paper; fails when the file cannot be written.
db::Outcome write_pdf(const Document& doc, const QString& path);

// One page as a white image at the given resolution.
QImage render_page(const Document& doc, int page, double dpi);

}  // namespace kiv::report
