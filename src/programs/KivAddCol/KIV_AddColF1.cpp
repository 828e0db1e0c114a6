#include "KIV_AddColF1.h"

#include "kivaddcol_core.h"

#include "frame/show_ending.h"
#include "ui/build.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kiv::paddcol {

using ui::control;
using ui::label;

KIV_AddColF1::KIV_AddColF1(QWidget* parent)
    : ProgramWindow(parent, {"KIV_AddColF1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV_AddCol"),
                                              QStringLiteral("資料庫欄位更新作業"),
                                              {120, 240, 11715, 8055},
                                              {.caption = {240, 360, 1095, 255},
                                               .name = {1440, 360, 2895, 375},
                                               .caption_object = "lbl_00",
                                               .name_object = "lbl_01"}},
                             std::nullopt}) {
    setWindowTitle(QStringLiteral("郵匯局Morvane"));
    fra_00 = frame_box();
    Label1 = label(fra_00, QStringLiteral("請按執行更新欄位更新"), 3480, 3120, 4572, 612, {.red = true}, "Label1");
    QFont big = Label1->font();
    big.setPointSizeF(19.8);
    big.setBold(true);
    Label1->setFont(big);
    Frame1 = control<QGroupBox>(fra_00, "Frame1", 240, 7080, 11175, 735);
    Cmd_print = ui::button(Frame1, "Cmd_print", QStringLiteral("執行更新欄位"), 600, 240, 2532, 375);
    Cmd_exit = ui::button(Frame1, "Cmd_exit", QStringLiteral("離開"), 9240, 240, 1455, 375);
    ui::tab_order({Cmd_print, Cmd_exit});
    connect(Cmd_print, &QPushButton::clicked, this, &KIV_AddColF1::Cmd_print_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV_AddColF1::Cmd_exit_Click);
    Cmd_print->setFocus();
}

KIV_AddColF1::~KIV_AddColF1() = default;

void KIV_AddColF1::Cmd_print_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AddColRun run = kiv_addcol_exe1();
    QApplication::restoreOverrideCursor();
    frame::show_ending(run.ending, this);
}

// The tool starts no other program: it simply ends.
void KIV_AddColF1::Cmd_exit_Click() { close(); }

}  // namespace kiv::paddcol
