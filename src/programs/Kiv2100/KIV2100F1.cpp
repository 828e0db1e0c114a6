/*
 * Sets up the shared letter window for letter 2100: its form supplies the captions, and the
 * callback opens the letter through open_document when the window calls it.
 */
#include "KIV2100F1.h"

#include "dialogs/process.h"
#include "office/letter.h"

namespace kiv::p2100 {

namespace {
ui::LetterCaptions captions(const office::LetterForm& form) {
    return {form.code, form.title, form.print_caption, form.exit_caption};
}
}  // namespace

KIV2100F1::KIV2100F1(QWidget* parent)
    : ui::LetterWindow(parent, "KIV2100F1", captions(office::letter_form(2100)),
                       [] { return office::open_letter(office::letter_form(2100), dialogs::open_document); }) {}

}  // namespace kiv::p2100
