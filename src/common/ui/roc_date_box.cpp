#include "ui/roc_date_box.h"

namespace kiv::ui {

RocDateBox::RocDateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("999/99/99;_"));
    show_date(QString());
}

void RocDateBox::show_date(const QString& roc) {
    setText(roc);
    // Typing starts at the year, not after the last place.
    setCursorPosition(0);
}

}  // namespace kiv::ui
