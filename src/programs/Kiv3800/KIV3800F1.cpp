/*
 * Ties letter form 3800 to the shared letter window: the form supplies the four captions, and the
 * callback looks it up again when the letter is opened through dialogs::open_document.
 */
#include "KIV3800F1.h"

#include "dialogs/process.h"
#include "office/letter.h"

namespace kiv::p3800 {

namespace {
ui::LetterCaptions captions(const office::LetterForm& form) {
    return {form.code, form.title, form.print_caption, form.exit_caption};
}
}  // namespace

KIV3800F1::KIV3800F1(QWidget* parent)
    : ui::LetterWindow(parent, "KIV3800F1", captions(office::letter_form(3800)),
                       [] { return office::open_letter(office::letter_form(3800), dialogs::open_document); }) {}

}  // namespace kiv::p3800
