#pragma once
// The note an import shows about students whose texts have no Big5 form.

#include "app/non_big5.h"

class QWidget;

namespace kiv::frame {

// After an import: shows the note when live students hold such characters.
void list_non_big5_students(QWidget* parent);

}  // namespace kiv::frame
