#pragma once
// The window of a listing program (2300, 2320, the item-amount utility): the
// program frame over the tabs "SSTab1", and on the listing tab the grid
// "DGRD_student" with the totals line under it and the buttons that total,
// save and leave. A listing window derives from ListingWindow and builds its
// tabs, its query and its rules itself; the pieces below serve 2210 as well.

#include "ui/build.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QString>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kiv::ui {

class CodeGrid;

// A drop-down list of a query row: placed in twips, a row high, and typed
// into only as a list lets.
template <typename Combo>
Combo* list_box(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<Combo>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

// A list with no entries and no text.
void empty_list(QComboBox* combo);

// The frame of a tabbed program window, in twips: "fra_00" at the top and the
// tabs "SSTab1" under it.
struct ListingWindowSetup {
    const char* form;  // the window's object name ("KIV2300F1")
    QString code;      // the frame's caption ("程式代號 KIV 2300")
    QString title;     // the program's name
    int tabs_height = 7800;
    std::optional<FormKeys> keys;  // none: the window has no form keys
};

// The program window a listing window is: its form, frame and keys.
ProgramWindowSetup program_setup(const ListingWindowSetup& setup);
// The window's (still empty) tabs under its frame.
QTabWidget* listing_tabs(QWidget* window, const ListingWindowSetup& setup);

class ListingWindow : public ProgramWindow {
    Q_OBJECT
public:
    ListingWindow(QWidget* parent, const ListingWindowSetup& setup);
    ~ListingWindow() override;

    bool modified() const { return modified_; }

    QGroupBox* fra_00;
    QTabWidget* SSTab1;
    // The listing tab.
    QLabel* Label10 = nullptr;  // the listed collection's date
    CodeGrid* DGRD_student = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label14 = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QPushButton* Cmd_Total = nullptr;
    QPushButton* Cmd_confirm = nullptr;
    QPushButton* Cmd_exit2 = nullptr;

protected:
    // The totals line on `page` from (left, top): "共" count "筆  金額" sum,
    // each figure underlined, both showing `figure` until counted.
    void build_totals(QWidget* page, int left, int top, const QString& figure = {});
    // Whether the window may go: unsaved changes ask first when `ask`.
    bool may_leave(bool ask);

    bool modified_ = false;
};

}  // namespace kiv::ui
