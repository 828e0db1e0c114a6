/*
 * Builds the window that prints blank deposit-slip templates and turns a button press into one
 * run. The constructor lays out the controls and gives the print and preview buttons one shared
 * callback. On a press, select_data copies the ticks into a Request, passes it to run with the
 * window's outputs, and shows the reason and the ending that come back. No choice is kept between
 * presses: the controls are read afresh each time.
 */
#include "KIV3100F1.h"
#include "kiv3100_core.h"

#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/window/output.h"
#include "report/window/printing.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/print_buttons.h"
#include "ui/tab_order.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace kiv::p3100 {

using namespace kiv::ui;

KIV3100F1::KIV3100F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV3100F1", ui::ProgramFrame{"fra_00",
                                                   QStringLiteral("程式代號 KIV3100"),
                                                   kTitle,
                                                   {80, 120, 11685, 8415},
                                                   {{240, 480, 1095, 255}, {1440, 480, 3975, 375}, true, "lbl_00", "lbl_01"}}}) {
    fra_00 = frame_box();
    Frame1 = control<QGroupBox>(fra_00, "Frame1", 1290, 1590, 6855, 1896, QStringLiteral("套板列印項目"));
    Chk_school = control<QCheckBox>(Frame1, "Chk_school", 1200, 600, 1695, 300, QStringLiteral("學校名稱"));
    Chk_Girno = control<QCheckBox>(Frame1, "Chk_Girno", 1200, 1200, 1695, 300, QStringLiteral("收款帳戶"));
    Frame4 = control<QGroupBox>(fra_00, "Frame4", 1320, 4320, 5052, 1812, QStringLiteral("選印收據格式"));
    Option7 = control<QRadioButton>(Frame4, "Option7", 1200, 600, 2052, 300, QStringLiteral("一式二聯"));
    Option8 = control<QRadioButton>(Frame4, "Option8", 1200, 1200, 2412, 300, QStringLiteral("收費項目分項列印"));
    // One format is chosen from the start, and radio buttons in one box exclude each other, so
    // select_data needs to read Option8 alone.
    Option7->setChecked(true);
    Frame2 = control<QGroupBox>(fra_00, "Frame2", 240, 7440, 11175, 735);
    Cmd_print = button(Frame2, "Cmd_print", QStringLiteral("列印 P"), 720, 240, 1455, 375);
    Cmd_preprint = button(Frame2, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 3000, 240, 1455, 375);
    Cmd_exit = button(Frame2, "Cmd_exit", QStringLiteral("離開 E"), 9120, 240, 1455, 375);
    // Comes after the buttons are made, since it takes their pointers.
    tab_order({Chk_school, Chk_Girno, Cmd_print, Cmd_preprint, Cmd_exit});

    // Nothing is typed, so nothing is cleared and no serial is stored.
    print_ = new PrintButtons(Cmd_print, Cmd_preprint, {[this] { select_data(); }, {}, {}, false});
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, false); });
}

KIV3100F1::~KIV3100F1() = default;

void KIV3100F1::select_data() {
    Request r;
    r.school_name = Chk_school->isChecked();
    r.account = Chk_Girno->isChecked();
    r.itemized = Option8->isChecked();
    // One callback serves both buttons, so print_ has to say whether this run is a preview.
    r.preview = print_->preview();
    // Only the preview is replaced below; printing stays as window_output set it.
    Output output = report::forms::window_output(this);
    // The preview stays open beside the window, which stays usable.
    output.preview = [this](const report::Document& doc) { report::preview_modeless(doc, this); };
    const RunResult res = run(r, output);
    // A missing school row and a cancelled print dialog carry no reason; the test keeps an empty
    // box from opening for them.
    if (!res.reason.isEmpty()) dialogs::inform(res.reason, this);
    frame::show_ending(res.ending, this);
}

}  // namespace kiv::p3100
