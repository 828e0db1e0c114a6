#include "ui/build.h"

#include "app/frame.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"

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
    refuse_non_big5_everywhere();
    install_field_entry_rules();
}

QGroupBox* program_frame(QWidget* window, const char* frame_name, const QString& frame_caption, const QString& program_name,
                         int left, int top, int width, int height) {
    auto* frame = control<QGroupBox>(window, frame_name, left, top, width, height, frame_caption);
    label(frame, QStringLiteral("程式名稱"), 240, 360, 1000);
    label(frame, program_name, 1260, 360, 3600, 300, {.underline = true});
    return frame;
}

}  // namespace kiv::ui
