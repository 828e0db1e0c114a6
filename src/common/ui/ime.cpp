#include "ui/ime.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QWidget>

namespace kiv::ui {
namespace {

void set_ime(QWidget* w, bool on) {
    if (!w || w->testAttribute(Qt::WA_InputMethodEnabled) == on) return;
    w->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

class FocusIme : public QObject {
public:
    FocusIme(QObject* parent, Ime mode) : QObject(parent), mode_(mode) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) set_ime(static_cast<QWidget*>(o), mode_ == Ime::On);
        return false;
    }

private:
    Ime mode_;
};

}  // namespace

void ime_on() { set_ime(QApplication::focusWidget(), true); }

void field_ime(QWidget* field, Ime mode) {
    field->setAttribute(Qt::WA_InputMethodEnabled, mode == Ime::On);
    field->installEventFilter(new FocusIme(field, mode));
}

bool ime_enabled(const QWidget* field) { return field->testAttribute(Qt::WA_InputMethodEnabled); }

}  // namespace kiv::ui
