/*
 * Builds the group box that decides how a printed run is numbered, and keeps the school's prefix
 * as last read or stored. The chosen radio button gives the mode, and the mode decides which boxes
 * take input. The stored prefix is the baseline for saving: show_read_prefix or show_stored_run
 * must set it before store_prefix will save anything, whereas show_run changes the boxes alone.
 */
#include "ui/serial_frame.h"

#include "dialogs/message_box.h"
#include "ui/build.h"
#include "ui/place.h"

#include <QLineEdit>
#include <QRadioButton>

namespace kiv::ui {

SerialFrame::SerialFrame(QWidget* parent, int left, int top, SerialFrameOptions options)
    : QGroupBox(QStringLiteral("收據流水號"), parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("Frame5"));
    place(this, left, top, 3000, 1920);
    // The first row stands below the frame's top edge, which runs under its title.
    label(this, QStringLiteral("前置碼(最多7位)"), 120, 300, 1500, 300, {}, "Label15");
    T_abc = control<QLineEdit>(this, "T_abc", 1650, 300, 1200, 300);
    T_abc->setMaxLength(7);
    Option1 = control<QRadioButton>(this, "Option1", 120, 630, 1200, 300, QStringLiteral("流水號"));
    T_NUMBER = control<QLineEdit>(this, "T_NUMBER", 1650, 630, 1200, 300);
    T_NUMBER->setMaxLength(5);
    Option2 = control<QRadioButton>(this, "Option2", 120, 990, 1500, 300, QStringLiteral("學生識別碼"));
    Option3 = control<QRadioButton>(this, "Option3", 1650, 990, 1300, 300, QStringLiteral("不印流水號"));
    Opt_computer = control<QRadioButton>(this, "Opt_computer", 120, 1350, 1500, 300, QStringLiteral("電腦流水號"));
    Option1->setChecked(true);
    T_NUMBER->setText(QStringLiteral("1"));
    const QList<QWidget*> chain = focus_chain();
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    // clicked comes from the user's choice, not from setChecked, so code that checks an option
    // must call set_box_state itself.
    for (QRadioButton* o : {Option1, Option2, Option3, Opt_computer})
        connect(o, &QRadioButton::clicked, this, [this] { set_box_state(); });
    connect(T_NUMBER, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (Opt_computer->isChecked() || options_.warn_above <= 0) return;
        // With the default limit, 80000 passes and 80001 warns; the text stays as it is. A run
        // shown by show_run passes here too.
        if (slips::start_number(t) > options_.warn_above) dialogs::inform(options_.warning, window());
    });
}

QList<QWidget*> SerialFrame::focus_chain() const { return {T_abc, Option1, T_NUMBER, Option2, Option3, Opt_computer}; }

slips::SerialMode SerialFrame::mode() const {
    if (Opt_computer->isChecked()) return slips::SerialMode::Computer;
    if (Option2->isChecked()) return slips::SerialMode::StudentId;
    if (Option3->isChecked()) return slips::SerialMode::None;
    return slips::SerialMode::Typed;
}

void SerialFrame::set_box_state() {
    const slips::SerialMode m = mode();
    const bool typed = m != slips::SerialMode::Computer;
    // With boxes_per_mode, a student-id serial opens the prefix box alone, a typed one opens both,
    // and the other two modes open neither.
    T_abc->setEnabled(options_.boxes_per_mode ? typed && m != slips::SerialMode::None : typed);
    T_NUMBER->setEnabled(options_.boxes_per_mode ? m == slips::SerialMode::Typed : typed);
}

void SerialFrame::clear() {
    const bool typed = !Opt_computer->isChecked();
    T_abc->setEnabled(typed);
    T_NUMBER->setEnabled(typed);
    if (!typed) T_NUMBER->clear();
}

void SerialFrame::show_run(const QString& prefix, const QString& number) {
    T_abc->setText(prefix);
    T_NUMBER->setText(number);
}

void SerialFrame::show_stored_run(const QString& prefix, const QString& number) {
    show_run(prefix, number);
    stored_prefix_ = prefix;
}

void SerialFrame::show_read_prefix(const QString& flow_abc) {
    T_abc->setText(flow_abc);
    stored_prefix_ = flow_abc;
}

db::Guarded SerialFrame::store_prefix(const std::function<db::Guarded(const QString& loaded, const QString& box)>& save) {
    // Without a baseline there is nothing to compare the row with, so save is not called.
    if (!stored_prefix_) return db::Guarded::unchanged();
    const QString box = T_abc->text();
    const db::Guarded g = save(*stored_prefix_, box);
    // The baseline moves only on success; after a refusal the next press still compares with the
    // prefix read earlier.
    if (g) stored_prefix_ = box;
    return g;
}

}  // namespace kiv::ui
