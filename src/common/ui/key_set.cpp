#include "ui/key_set.h"

#include <QKeyEvent>
#include <QWidget>

namespace kiv::ui {
namespace {

class KeySetFilter : public QObject {
public:
    KeySetFilter(QObject* parent, KeySet set) : QObject(parent), set_(std::move(set)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QChar c = typed_char(static_cast<QKeyEvent*>(event));
        return !c.isNull() && !set_(c);
    }

private:
    KeySet set_;
};

}  // namespace

QChar typed_char(const QKeyEvent* key, bool control_letters) {
    switch (key->key()) {
        case Qt::Key_Backspace: return QChar(8);
        case Qt::Key_Return:
        case Qt::Key_Enter: return QChar(13);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Escape: return {};
        default: break;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && control_letters && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return QChar(char16_t(key->key() - Qt::Key_A + 1));
    const QString t = key->text();
    if (t.isEmpty() || mods) return {};
    const QChar c = t.at(0);
    if (c.unicode() < 32 || c.unicode() == 127) return {};  // what a key sends, not a character
    return c;
}

void take_only(QWidget* field, KeySet set) { field->installEventFilter(new KeySetFilter(field, std::move(set))); }

bool digits(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool digits_enter(QChar c) { return digits(c) || c.unicode() == 13; }
bool digit_keys(QChar c) { return digits(c) || c.unicode() == 8 || c.unicode() == 9 || c.unicode() == 13; }

}  // namespace kiv::ui
