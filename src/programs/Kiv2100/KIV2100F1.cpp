#include "KIV2100F1.h"

#include "office/letter.h"
#include "ui/build.h"
#include "ui/letter_window.h"

namespace kiv::p2100 {

namespace {
constexpr int kProgram = 2100;
}

KIV2100F1::KIV2100F1(QWidget* parent) : QWidget(parent) {
    const office::LetterForm form = office::letter_form(kProgram);
    const ui::LetterWindow w =
        ui::letter_window(this, "KIV2100F1", {form.code, form.title, form.print_caption, form.exit_caption},
                          [] { return office::open_letter(office::letter_form(kProgram)); });
    fra_00 = w.frame;
    Label2 = w.notice;
    cmd_print = w.print;
    fra_04 = w.exit_frame;
    cmd_exit = w.exit;
}

KIV2100F1::~KIV2100F1() { ui::disconnect_controls(this); }

}  // namespace kiv::p2100
