#pragma once
// The system print dialog behind the seam tests script. Where no printer is
// installed, printing still works: the dialog opens with a PDF file chosen,
// proposed in the folder the caller names (the root's rpt folder), never in
// the user's home folder.

#include <QString>

class QPrinter;
class QWidget;

namespace kiv::dialogs {

bool printer_installed();

struct PrintChoice {
    QString pdf_path;        // the file proposed when no printer is installed
    bool page_range = true;  // false: the caller prints its own range of pages
};

// True when the user chose a printer (or a file) and pressed print; `printer` is then set up.
bool print_dialog(QPrinter& printer, const PrintChoice& choice, QWidget* parent = nullptr);

// Test script: while active, printer_installed() gives the scripted value (default true)
// and the dialog answers cancel without appearing.
namespace printer_script {
void begin();
void end();
void set_installed(bool installed);
int asked();         // dialogs asked since begin()
QString last_pdf();  // the file the last dialog proposed ("" where a printer was installed)
}  // namespace printer_script

}  // namespace kiv::dialogs
