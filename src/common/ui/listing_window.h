#pragma once
// The window of a listing program (2300, 2320, the item-amount utility): the
// program frame over the tabs "SSTab1", and on the listing tab the grid
// "DGRD_student" with the totals line under it and the buttons that total,
// save and leave. A listing window derives from ListingWindow and builds its
// tabs, its query and its rules itself; the pieces below serve 2210 as well.

#include "collection/item_listing.h"
#include "ui/build.h"
#include "ui/item_listing.h"
#include "ui/listing_tab.h"
#include "ui/lists.h"
#include "ui/program_window.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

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

class RefillComboBox;
// The first query row of the collection adjustments on `page`: "收款日期" with
// CBO_TranDay and "繳費群組" with CBO_GrpID, both typed into as lists with digits.
struct DateGroupRow {
    QComboBox* day;
    RefillComboBox* group;
};
DateGroupRow date_group_row(QWidget* page);

// "學號" with its two boxes, from and to, in a query row whose boxes stand at
// `top` (the captions 40 twips lower); the places in twips.
struct NumberRangePlaces {
    int label_left, label_width;
    int from_left;
    int to_label_left, to_label_width;
    int to_left;
    int width;  // each box
};
std::pair<QLineEdit*, QLineEdit*> number_range(QWidget* parent, int top, const NumberRangePlaces& at,
                                               const char* from = "Txt_StdNo1", const char* to = "Txt_StdNo2");

// The student boxes of a query: the name typed in Chinese, the `plain` boxes not,
// and the two student numbers (`numbers`, typed plain too) ten characters long
// with Enter moving on, each dressed by `dress` where given.
void student_boxes(QWidget* name, std::initializer_list<QWidget*> plain, std::pair<QLineEdit*, QLineEdit*> numbers,
                   const std::function<void(QWidget*)>& dress = {});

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

// The item-listing windows (2300 and the item-amount utility): the query and
// adjustment controls and the state both have, under the same names; each
// builds them and adds its own.
class ItemListingWindow : public ListingWindow {
public:
    using ListingWindow::ListingWindow;

    // 查詢條件輸入
    QComboBox* CBO_TranDay = nullptr;
    RefillComboBox* CBO_GrpID = nullptr;
    RefillComboBox* CBO_item = nullptr;
    QComboBox* CBO_Grade = nullptr;
    RefillComboBox* CBO_ClsID = nullptr;
    RefillComboBox* CBO_SeatNo1 = nullptr;
    RefillComboBox* CBO_SeatNo2 = nullptr;
    RefillComboBox* CBO_StdName = nullptr;
    QLineEdit* Txt_StdNo1 = nullptr;
    QLineEdit* Txt_StdNo2 = nullptr;
    QComboBox* CBO_Stdsex = nullptr;
    QComboBox* CBO_Giro = nullptr;
    QPushButton* Cmd_Search = nullptr;
    QPushButton* Cmd_clear = nullptr;
    QPushButton* Cmd_exit = nullptr;
    // 費用調整
    RefillComboBox* CBO_GrpID2 = nullptr;
    RefillComboBox* CBO_Itemid = nullptr;
    QLineEdit* Txt_Itemamt = nullptr;
    QPushButton* Cmd_updateamt = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // The window's steps, which its buttons press. Clear_Text empties the query's
    // boxes and lists, the listing and what was listed; a window with boxes of its
    // own empties them too.
    virtual void search() = 0;
    virtual void Clear_Text();
    virtual void exit(bool ask) = 0;  // ask: unsaved changes ask first (the adjustment tab's button)
    virtual void update_amounts() = 0;
    virtual void total() = 0;
    virtual void save() = 0;
    // Timer1 ticking `tick` every two seconds, and the buttons wired to the steps.
    void wire(const std::function<void()>& tick);

    // The adjustment tab's top: the listed date, the batch's lists, amount and
    // button, the caption and the listing grid, their differences given.
    struct AdjustTop {
        std::function<void(QWidget*)> dress;     // the lists' and the amount box's look
        std::function<bool(QChar)> amount_keys;  // typed into the batch's amount
        int button_height;                       // twips
        int grid_height;                         // twips
        ListingGridOptions grid;
    };
    void build_adjust_top(QWidget* page, const AdjustTop& t);
    // Tab's order as the forms give it: the window's own query boxes `first`, then
    // the query's boxes and buttons; on the adjustment tab the listing and its
    // total, then the batch and the buttons.
    void order_tabs(const QList<QWidget*>& first = {});

    // The adjustment tab's batch lists over what is listed: the groups of
    // `groups_sql` and their items (fill_batch_lists).
    void fill_adjust_lists(const ListSql& groups_sql, bool zero_is_every);

    // The checks of a search every such window makes. The collection date into
    // search_day_: a date list that could not be read is told again, and an empty
    // box (with `named_only`, a typed date that names no collection too) asks for
    // the date. False when the search stops.
    bool check_date(bool named_only);
    // The student boxes trimmed; with none of them given, the whole school is asked first.
    bool whole_school_agreed();
    // The pay kind box trimmed, and the planned way it chose of its list's two entries into way_.
    void take_way();
    // The search of the query's `boxes` with search_day_ and way_, read by `read`;
    // rows listed turn the tabs to the adjustment tab.
    void search_with(const ItemQueryBoxes& boxes,
                     const std::function<db::Read<collection::Listing>(const collection::ItemSearch&)>& read);

    DateValueArray tranday_keys_;
    GroupIdArray grp_keys_;
    GroupIdArray grp2_keys_;
    GroupIdArray item_keys_;
    GroupIdArray itemid_keys_;
    QDate search_day_;
    QString way_;  // the planned way searched: "1", "2" or empty
    ListingTab adjust_;
    ListedSearch<collection::Listing> listed_;
    ListReads reads_;  // the query's lists that could not be read
};

}  // namespace kiv::ui
