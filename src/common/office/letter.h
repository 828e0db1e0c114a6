#pragma once
// Form letters: a template shipped in the rpt folder is copied over its
// working copy, which the desktop's word processor then opens for the office
// to edit and print. The suite merges nothing into the letter.

#include <QString>
#include <functional>

namespace kiv::office {

// A letter program's names: its template and working copy in rpt, and the
// captions of its window.
struct LetterForm {
    QString code;           // "2100"
    QString template_name;  // "Rpt-2100_1.doc"
    QString working_name;   // "Rpt-2100.doc"
    QString title;          // the program's name on the window
    QString print_caption;
    QString exit_caption;
};

// The form letters of programs 2100 and 3800.
LetterForm letter_form(int program);

// Copies the template over the working copy (written beside it and renamed
// in) and has the window's open (the desktop's) open the copy. Empty on
// success, else the reason ("找不到檔案" for a missing template).
QString open_letter(const LetterForm& form, const std::function<bool(const QString& path)>& open);

}  // namespace kiv::office
