#pragma once
// A box that shows a value chosen elsewhere (a path picked with 瀏覽): it looks
// read-only, and a clerk who types into it is told so instead of seeing the
// keys vanish.

#include <QString>

class QLineEdit;

namespace kiv::ui {

// Greys `box` as a box that takes no typing, with `hint` as its tip; a
// character or an erasing key typed into it shows the hint beside it.
void show_read_only(QLineEdit* box, const QString& hint);

}  // namespace kiv::ui
