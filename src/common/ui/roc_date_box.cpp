#include "ui/roc_date_box.h"

namespace kiv::ui {

RocDateBox::RocDateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("999/99/99;_"));
    setText(QString());
}

void RocDateBox::show_date(const QString& roc) {
    setText(roc);
}

}  // namespace kiv::ui
