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

}  // namespace kiv::app
