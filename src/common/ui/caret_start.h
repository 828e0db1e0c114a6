#pragma once
// A text field that, entered by the keyboard or from code, puts the caret at
// its start with nothing selected. A mouse click places the caret itself, and a
// window or popup coming back leaves it where it was.

#include <QLineEdit>

namespace kiv::ui {

class CaretStartEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace kiv::ui
