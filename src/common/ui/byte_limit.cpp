#include "ui/byte_limit.h"

#include "text/big5.h"

#include <QComboBox>
#include <QLineEdit>

namespace kiv::ui {
namespace {

// The kept text, or the text itself when it fits.
QString limited(QString text, int bytes, bool* cut) {
    *cut = false;
    if (text.size() > bytes) {
        *cut = true;
        text.truncate(bytes);
    }
    if (text.size() <= bytes / 2.0) return text;
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        count += text.at(i).isSurrogate() ? 2 : text::big5_width(text.at(i).unicode());
        if (count > bytes) {
            *cut = true;
            return text.left(i);
        }
    }
    return text;
}

}  // namespace

bool apply_byte_limit(QLineEdit* field, int bytes) {
    bool cut = false;
    const QString kept = limited(field->text(), bytes, &cut);
    if (cut) field->setText(kept);
    if (field->text().size() > bytes / 2.0) field->setCursorPosition(field->text().size());
    return cut;
}

void hold_to_bytes(QLineEdit* field, int bytes, std::function<void()> on_change) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field, bytes, on_change] {
        apply_byte_limit(field, bytes);
        if (on_change) on_change();
    });
}

void hold_to_bytes(QComboBox* combo, int bytes) {
    if (!combo->lineEdit()) return;
    QLineEdit* edit = combo->lineEdit();
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, bytes] { apply_byte_limit(edit, bytes); });
}

}  // namespace kiv::ui
