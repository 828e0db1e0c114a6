#pragma once
// F1 in a program window opens the help window on that program's own page
// (exe/HELP/Kiv2800.htm for Kiv2800P1); the index when the program has none.

#include <QString>

class QWidget;

namespace kiv::frame {

// "Kiv2800P1", "KIV2800P1", "kiv2800p1" -> "Kiv2800.htm"; "Kiv0000P1" (the
// launcher) -> "index.htm"; another name -> that name without a final "P1" + ".htm"
// ("Kiv_chgaccP1" -> "Kiv_chgacc.htm").
QString help_page_name(const QString& program);

// The page's path in the root's exe/HELP, the index when the page is missing.
QString help_page_path(const QString& program);

// Ties F1 anywhere in `window` to the page of `program` (default: this executable).
void install_help_key(QWidget* window, const QString& program = QString());

}  // namespace kiv::frame
