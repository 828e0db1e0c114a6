#include "ui/read_only.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolTip>

namespace kiv::ui {
namespace {

class TypingHint : public QObject {
public:
    TypingHint(QLineEdit* box, QString hint) : QObject(box), hint_(std::move(hint)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) ||
                            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (typing) {
            auto* box = static_cast<QWidget*>(watched);
            QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), hint_, box);
        }
        return false;
    }

private:
    QString hint_;
};

}  // namespace

void show_read_only(QLineEdit* box, const QString& hint) {
    box->setReadOnly(true);
    QPalette p = box->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    box->setPalette(p);
    box->setToolTip(hint);
    box->installEventFilter(new TypingHint(box, hint));
}

}  // namespace kiv::ui
