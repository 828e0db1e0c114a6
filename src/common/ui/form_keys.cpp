#include "ui/form_keys.h"

#include "ui/key_set.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace kiv::ui {
namespace {

bool inside(QWidget* window, QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    return w && (w == window || window->isAncestorOf(w));
}

bool passes(CharFilter filter, QChar c) {
    const ushort code = c.unicode();
    if (code == 8 || code == 9 || code == 13) return true;
    switch (filter) {
        case CharFilter::None: return true;
        case CharFilter::DigitsOnly: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        case CharFilter::UserIds: return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (code >= 65 && code <= 92);
    }
    return true;
}

// A list box, or the edit line of one.
bool in_list(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    return w && (qobject_cast<QComboBox*>(w) || (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())));
}

void send_tab(QWidget* target, bool backward) {
    QKeyEvent press(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

bool g_moving_in_list = false;

class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, FormKeys keys) : QObject(window), window_(window), keys_(std::move(keys)) {
        qApp->installEventFilter(this);
    }
    ~KeyPreview() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !window_ || !inside(window_, receiver) || moving_in_list()) return false;
        // A key event reaches the focused widget and then propagates to its parents: judge it once.
        if (receiver != QApplication::focusWidget() && receiver != window_) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        return accelerator(key) || arrows(key, receiver) || typed(key, receiver);
    }

private:
    bool accelerator(QKeyEvent* key) {
        if (!(key->modifiers() & Qt::AltModifier)) return false;
        if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
        // Only Alt alone presses; with Shift or Ctrl the letter does nothing at all.
        if (key->modifiers() != Qt::AltModifier) return true;
        const QChar letter(QLatin1Char(char('A' + (key->key() - Qt::Key_A))));
        for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(window_) || accelerator_letter(b->text()) != letter) continue;
            if (b->isEnabled()) b->click();
            return true;
        }
        return true;  // Alt+letter never reaches a field
    }

    bool arrows(QKeyEvent* key, QObject* receiver) {
        if (!keys_.arrows_move || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)) return false;
        // Alt with an arrow opens a drop-down list; only the bare arrows move between fields.
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
        if (keys_.lists_keep_arrows && in_list(receiver)) return false;
        move_in_list(static_cast<QWidget*>(receiver), key);
        send_tab(static_cast<QWidget*>(receiver), key->key() == Qt::Key_Up);
        return true;
    }

    bool typed(QKeyEvent* key, QObject* receiver) {
        QChar c = typed_char(key);
        if (c.isNull()) return false;
        // Space on a button presses it (checks a radio); it types nothing a filter should judge.
        if (c == QLatin1Char(' ') && qobject_cast<QAbstractButton*>(receiver)) return false;
        if (c == QLatin1Char('\r')) {
            if (!keys_.enter_tab || (keys_.enter_tab_enabled && !keys_.enter_tab_enabled())) return false;
            send_tab(static_cast<QWidget*>(receiver), false);
            return true;
        }
        if (keys_.uppercase && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = c.toUpper();
            if (!passes(keys_.filter, c)) return true;
            QKeyEvent upper(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'A'), key->modifiers() | Qt::NoModifier, QString(c));
            QApplication::sendEvent(receiver, &upper);
            return true;
        }
        return !passes(keys_.filter, c);
    }

    QPointer<QWidget> window_;
    FormKeys keys_;
};

class EnterNext : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        send_tab(static_cast<QWidget*>(receiver), false);
        return true;
    }
};

// A typist who does not watch the screen ends a full field with Tab or Enter as
// well; after the field moved the focus on by itself that key would move it once
// more and skip a field. So the first key the new field gets is dropped when it
// is a bare Tab or Enter. Any other key, a click, or the focus going elsewhere
// ends the guard.
class AfterJump : public QObject {
public:
    explicit AfterJump(QWidget* landed) : QObject(landed), landed_(landed) { qApp->installEventFilter(this); }
    ~AfterJump() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                // The window system hands a key to the window before the field: judge it at the field.
                if (receiver != landed_ || is_modifier(key->key())) return false;  // or Shift on its way to a capital
                const bool again = !(key->modifiers() & ~Qt::KeypadModifier) &&
                                   (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
                end();
                return again;
            }
            case QEvent::MouseButtonPress:
            case QEvent::FocusOut:
                if (event->type() == QEvent::MouseButtonPress || receiver == landed_) end();
                return false;
            default: return false;
        }
    }

private:
    static bool is_modifier(int key) {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
               key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
    }
    void end() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> landed_;
};

}  // namespace

void install_form_keys(QWidget* window, const FormKeys& keys) { new KeyPreview(window, keys); }

QChar accelerator_letter(const QString& caption) {
    // A mnemonic marker ("查詢 &Q") is not part of the shown caption.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        shown += caption.at(i);
    }
    const QString t = shown.trimmed();
    if (t.size() < 2) return {};
    const QChar last = t.back();
    if (last < QLatin1Char('A') || last > QLatin1Char('Z') || t.at(t.size() - 2) != QLatin1Char(' ')) return {};
    return last;
}

void move_in_list(QWidget* widget, const QKeyEvent* key) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo || g_moving_in_list) return;
    g_moving_in_list = true;
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QApplication::sendEvent(combo, &again);
    g_moving_in_list = false;
}

bool moving_in_list() { return g_moving_in_list; }

void focus_next(QWidget* from) { send_tab(from, false); }
void focus_previous(QWidget* from) { send_tab(from, true); }

void enter_next(QWidget* field) { field->installEventFilter(new EnterNext(field)); }

void advance_when_full(QLineEdit* field, int length) {
    QObject::connect(field, &QLineEdit::textEdited, field, [field, length](const QString& text) {
        if (text.size() != length || field->cursorPosition() != text.size()) return;
        focus_next(field);
        QWidget* landed = QApplication::focusWidget();
        if (landed && landed != field) new AfterJump(landed);
    });
}

}  // namespace kiv::ui
