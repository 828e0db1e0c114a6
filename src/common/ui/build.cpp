#include "ui/build.h"

#include "app/frame.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace kiv::ui {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    return control<QPushButton>(parent, name, left, top, width, height, caption);
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height, const LabelStyle& style,
              const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    if (style.red) l->setStyleSheet(QStringLiteral("color: #ff0000;"));
    if (style.underline) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }
    l->setAlignment(style.align);
    place(l, left, top, width, height);
    return l;
}

namespace {

constexpr const char* kOffset = "kiv_design_offset";
constexpr const char* kCentred = "kiv_design_centred";

class DesignCentre : public QObject {
public:
    DesignCentre(QWidget* window, bool vertical) : QObject(window), window_(window), vertical_(vertical) {}

    void apply() {
        const QPoint old = design_offset(window_);
        QRect area;
        QList<QWidget*> controls;
        for (QObject* o : window_->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow()) continue;
            controls.append(w);
            area |= w->geometry().translated(-old);
        }
        if (controls.isEmpty()) return;
        // The design's own margins on both sides: the right and bottom ones mirror the left and top.
        const QSize design(area.right() + 1 + area.left(), area.bottom() + 1 + area.top());
        const QPoint now(std::max(0, (window_->width() - design.width()) / 2),
                         vertical_ ? std::max(0, (window_->height() - design.height()) / 2) : 0);
        if (now == old) return;
        for (QWidget* w : controls) w->move(w->pos() - old + now);
        window_->setProperty(kOffset, now);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) apply();
        return false;
    }

private:
    QWidget* window_;
    bool vertical_;
};

}  // namespace

QPoint design_offset(const QWidget* window) { return window->property(kOffset).toPoint(); }

void centre_design_area(QWidget* window, bool vertical) {
    if (window->property(kCentred).toBool()) return;
    window->setProperty(kCentred, true);
    window->installEventFilter(new DesignCentre(window, vertical));
}

void init_program_window(QWidget* window, const char* form_name) {
    window->setObjectName(QLatin1String(form_name));
    window->setWindowTitle(app::window_caption());
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    refuse_non_big5_everywhere();
    install_field_entry_rules();
    centre_design_area(window);
}

QGroupBox* program_frame(QWidget* window, const char* frame_name, const QString& frame_caption, const QString& program_name,
                         int left, int top, int width, int height, const FrameLabels& labels) {
    auto* frame = control<QGroupBox>(window, frame_name, left, top, width, height, frame_caption);
    const QRect& c = labels.caption;
    const QRect& n = labels.name;
    label(frame, QStringLiteral("程式名稱"), c.x(), c.y(), c.width(), c.height(), {}, labels.caption_object);
    label(frame, program_name, n.x(), n.y(), n.width(), n.height(), {.underline = labels.underline}, labels.name_object);
    return frame;
}

std::pair<QLabel*, QLabel*> frame_labels(const QGroupBox* frame) {
    // The frame's two labels, in the order it made them.
    const auto labels = frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return {labels.value(0), labels.value(1)};
}

void disconnect_controls(QWidget* window) {
    for (QObject* child : window->findChildren<QObject*>()) QObject::disconnect(child, nullptr, window, nullptr);
    // The application's focus changes reach a window on its way out too.
    if (QCoreApplication::instance()) QObject::disconnect(QCoreApplication::instance(), nullptr, window, nullptr);
}

}  // namespace kiv::ui
