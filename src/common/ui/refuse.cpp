#include "ui/refuse.h"

#include "dialogs/message_box.h"

#include <QWidget>

namespace kiv::ui {

bool refuse(const QString& message, QWidget* field, QWidget* window) {
    dialogs::inform(message, window);
    field->setFocus();
    return false;
}

}  // namespace kiv::ui
