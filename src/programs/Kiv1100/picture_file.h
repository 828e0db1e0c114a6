#pragma once
// Loading a seal or stamp picture from the file the school row names, with
// the errors the user is shown when it cannot be loaded.

#include "app/ending.h"

#include <QString>

namespace kiv::p1100 {

struct [[nodiscard]] PictureLoad {
    int number = 0;       // 0: loaded; 53 missing file, 76 missing folder, 481 not a picture
    QString description;  // the error's text
    bool ok() const { return number == 0; }
    // A picture that was moved or deleted: the row keeps its path.
    bool missing() const { return number == app::kFileNotFound || number == app::kPathNotFound; }
};

// The largest side of a picture a report draws in a seal's box (pixels).
inline constexpr int kMaxPictureSide = 4000;

PictureLoad load_picture(const QString& path);

}  // namespace kiv::p1100
