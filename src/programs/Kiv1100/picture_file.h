#pragma once
// Loading a seal or stamp picture from the file the school row names, with
// the errors the user is shown when it cannot be loaded.

#include <QString>

namespace kiv::p1100 {

struct PictureLoad {
    int number = 0;       // 0: loaded; 53 missing file, 76 missing folder, 481 not a picture
    QString description;  // the error's text
    bool ok() const { return number == 0; }
    // A picture that was moved or deleted: the row keeps its path.
    bool missing() const { return number == 53 || number == 76; }
};

PictureLoad load_picture(const QString& path);

}  // namespace kiv::p1100
