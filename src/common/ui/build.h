#pragma once
// Building a program window: controls named as the system names them and placed
// in twips, the window frame every program has, and labels.

#include "ui/place.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

class QAbstractScrollArea;

namespace kiv::ui {

// Gives a control its name and returns it: `auto* b = named(new QPushButton(...), "Cmd_exit");`
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A new control of type T, named and placed in twips.
template <typename T, typename... Args>
T* control(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    place(w, left, top, width, height);
    return w;
}

// A button with its caption, named and placed; the one Alt+E presses has the leave role
// (frame::mark_leave_button), which a window close finds.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);

struct LabelStyle {
    bool red = false;  // labels of required fields
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A label placed in twips (unnamed unless `name` is given).
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height = 300, const LabelStyle& style = {},
              const char* name = nullptr);

// An empty boxed label a figure is shown in, right-aligned (a count, an amount).
QLabel* figure_box(QWidget* parent, const char* name, int left, int top, int width, int height);

// The main window of a program: its form name, the standard caption, no control box,
// its design area centred, and the field rules of every program.
void init_program_window(QWidget* window, const char* form_name);

// Keeps the design area of a window (its controls at their twips positions, with
// the margins they have from the window's edge) centred in the window however large
// it is; the controls keep their places relative to each other.
// With `vertical` false the design keeps its top (a banner across the top of the window).
void centre_design_area(QWidget* window, bool vertical = true);
// The offset the design area has in the window now.
QPoint design_offset(const QWidget* window);
// A wide grid of a centred window takes the room the window has beyond its design:
// it grows as wide as its columns need and down to the window's bottom margin,
// whatever rows it holds (the form keeps its place as they load); the
// containers it sits in grow with it, and the controls right of it and below it
// move with its edges. The growth is undone first whenever the window lays out again.
void grow_with_window(QAbstractScrollArea* grid);
// For a window's destructor: its controls are deleted after the window's own
// members are gone, and a control that signals on its way out (a grid ending
// its edit) must not reach the window's handlers any more.
void disconnect_controls(QWidget* window);

// Where a program frame puts its two labels, in twips within the frame.
struct FrameLabels {
    QRect caption{240, 360, 1000, 300};    // "程式名稱"
    QRect name{1260, 360, 3600, 300};      // the program's name
    bool underline = true;                 // the program's name underlined
    const char* caption_object = nullptr;  // object names of the labels; none when null
    const char* name_object = nullptr;
};

// The frame every program window opens with: "程式代號 KIV 1100" around
// "程式名稱" and the program's name. Returns the frame.
QGroupBox* program_frame(QWidget* window, const char* frame_name, const QString& frame_caption, const QString& program_name,
                         int left, int top, int width, int height, const FrameLabels& labels = {});
// The two labels of a program frame: "程式名稱" and the program's name.
std::pair<QLabel*, QLabel*> frame_labels(const QGroupBox* frame);

}  // namespace kiv::ui
