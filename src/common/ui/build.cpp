#include "ui/build.h"

#include "app/frame.h"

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

void init_program_window(QWidget* window, const char* form_name) {
    window->setObjectName(QLatin1String(form_name));
    window->setWindowTitle(app::window_caption());
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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
}

}  // namespace kiv::ui
