/*
 * Builds the export window and runs one export per press of 確認, passing export_chunk the chunk
 * number from the command line and a progress callback. That callback draws the count and reports
 * whether 離開 has been pressed, so running_ and ended_ are how the click handlers reach an export
 * already under way. An export that ends silently leaves the window open, and one that has a box
 * to show closes it afterwards. Command1 is independent of this and starts the outside program.
 */
#include "KIV6110F1.h"

#include "kiv6110_core.h"

#include "app/ming_faces.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "dialogs/process.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>

namespace kiv::p6110 {

KIV6110F1::KIV6110F1(const QString& command_line, QWidget* parent) : QWidget(parent), command_line_(command_line) {
    setObjectName(QStringLiteral("KIV6110F1"));
    setWindowTitle(QStringLiteral("郵匯局Morvane"));
    setGeometry(ui::twips_rect(2340, 2430, 7170, 4200));

    // A small dialog-like window: a bare frame without the program's caption and name.
    fra_00 = ui::control<QGroupBox>(this, "fra_00", 120, 120, 6732, 3852);
    Command1 = ui::button(fra_00, "Command1", QStringLiteral("Command1"), 600, 360, 972, 372);
    L_cnt = ui::control<QLabel>(fra_00, "L_cnt", 600, 1320, 2772, 492);
    L_cnt->setFont(app::ming_font(12, true));
    L_cnt->setStyleSheet(QStringLiteral("color: blue;"));
    Cmd_confirm = ui::button(fra_00, "Cmd_confirm", QStringLiteral("確認"), 1320, 2280, 1455, 375);
    Cmd_exit = ui::button(fra_00, "Cmd_exit", QStringLiteral("離開"), 4440, 2280, 1455, 375);
    for (QPushButton* b : {Cmd_confirm, Cmd_exit}) b->setFont(app::ming_font(12, true));
    ui::tab_order({Command1, Cmd_confirm, Cmd_exit});

    connect(Command1, &QPushButton::clicked, this, &KIV6110F1::Command1_Click);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV6110F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV6110F1::Cmd_exit_Click);
    Command1->setFocus();
}

void KIV6110F1::Cmd_confirm_Click() {
    // The window answers events during the export; a second export must not start inside it.
    if (running_) return;
    // Set before the first progress call, because let_paint runs inside the export; every path out
    // of export_chunk comes back here to undo the flag, button and cursor together.
    running_ = true;
    Cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportResult r = export_chunk(chunk_number(command_line_), [this](int n, int total) {
        L_cnt->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(total));
        dialogs::let_paint();
        return !ended_;  // 離開 during the export: nothing is saved
    });
    QApplication::restoreOverrideCursor();
    Cmd_confirm->setEnabled(true);
    running_ = false;
    // Saved or abandoned: the window stays; a box ends the program after it.
    if (!r.ending.shows()) return;
    frame::show_ending(r.ending, this);
    end_program();
}

void KIV6110F1::Cmd_exit_Click() { end_program(); }

void KIV6110F1::Command1_Click() {
    const QString program = outside_program();
    QString box = outside_program_problem(program);
    if (box.isEmpty()) {
        dialogs::StartRequest start{program, {kOutsideArgument}, QProcessEnvironment::systemEnvironment()};
        // The child would otherwise inherit this process's whole environment, the password
        // variable included.
        start.environment.remove(QString::fromLatin1(frame::kPasswordVariable));
        // Tried only when the check above found no problem; either way at most one text reaches
        // the box below.
        if (!dialogs::start_detached(start)) box = outside_start_failed_text(program);
    }
    if (!box.isEmpty()) dialogs::show({.text = box, .title = QStringLiteral("Morvane"), .icon = dialogs::Icon::Critical}, this);
}

void KIV6110F1::end_program() {
    // Must come before close(): an export still running reads the flag at its next progress call
    // and gives up before saving.
    ended_ = true;
    close();  // the last window: the program ends
}

}  // namespace kiv::p6110
