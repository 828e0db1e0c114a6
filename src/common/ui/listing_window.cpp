/*
 * Builds the parts that tabbed listing windows share and runs the checks between a query and its
 * listing. Free functions place the query rows, ListingWindow adds the frame, tabs and totals
 * line, and ItemListingWindow ties buttons to steps that a derived window supplies. The control
 * pointers are filled in as the tabs are built, so wire, order_tabs and Clear_Text come after
 * that. A search needs check_date and take_way first, because search_with reads the search_day_
 * and way_ they leave behind.
 */
#include "ui/listing_window.h"

#include "dialogs/message_box.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/refill_combo.h"
#include "ui/tab_order.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::ui {

namespace {

const QString kDateMissing = QStringLiteral("收款日期必須輸入");
const QString kWholeSchool = QStringLiteral("你要顯示全校名冊嗎?");

}  // namespace

// setEditText acts only on an editable combo, which is what list_box makes.
void empty_list(QComboBox* combo) {
    combo->clear();
    combo->setEditText(QString());
}

DateGroupRow date_group_row(QWidget* page) {
    DateGroupRow r;
    label(page, QStringLiteral("收款日期"), 240, 300, 1000);
    r.day = list_box<QComboBox>(page, "CBO_TranDay", 1300, 260, 1600);
    // WithDigits lets digits and Backspace through and makes Enter move the focus on; letters are
    // swallowed.
    combo_listonly_keypress(r.day, ListOnly::WithDigits);
    label(page, QStringLiteral("繳費群組"), 3200, 300, 1000);
    r.group = list_box<RefillComboBox>(page, "CBO_GrpID", 4200, 260, 2600);
    combo_listonly_keypress(r.group, ListOnly::WithDigits);
    return r;
}

std::pair<QLineEdit*, QLineEdit*> number_range(QWidget* parent, int top, const NumberRangePlaces& at, const char* from,
                                               const char* to) {
    label(parent, QStringLiteral("學號"), at.label_left, top + 40, at.label_width);
    auto* first = control<QLineEdit>(parent, from, at.from_left, top, at.width, 360);
    label(parent, QStringLiteral("至"), at.to_label_left, top + 40, at.to_label_width);
    // The pair, lower box first, can go straight to student_boxes, which sets the length and the
    // Enter key of both.
    return {first, control<QLineEdit>(parent, to, at.to_left, top, at.width, 360)};
}

void student_boxes(QWidget* name, std::initializer_list<QWidget*> plain, std::pair<QLineEdit*, QLineEdit*> numbers,
                   const std::function<void(QWidget*)>& dress) {
    field_ime(name, Ime::On);
    for (QWidget* w : plain) field_ime(w, Ime::Off);
    for (QLineEdit* e : {numbers.first, numbers.second}) {
        field_ime(e, Ime::Off);
        e->setMaxLength(10);
        // An empty std::function throws when called, so the default `dress` has to be tested
        // first.
        if (dress) dress(e);
        enter_next(e);
    }
}

// The frame ends at 60 + 780 = 840 twips and listing_tabs starts the tabs at 960, which leaves a
// gap of 120. A taller frame means moving the tabs down too.
ProgramWindowSetup program_setup(const ListingWindowSetup& setup) {
    return {setup.form, ProgramFrame{"fra_00", setup.code, setup.title, {120, 60, 11400, 780}}, setup.keys};
}

QTabWidget* listing_tabs(QWidget* window, const ListingWindowSetup& setup) {
    return control<QTabWidget>(window, "SSTab1", 120, 960, 11400, setup.tabs_height);
}

ListingWindow::ListingWindow(QWidget* parent, const ListingWindowSetup& setup) : ProgramWindow(parent, program_setup(setup)) {
    fra_00 = frame_box();
    SSTab1 = listing_tabs(this, setup);
}

ListingWindow::~ListingWindow() = default;

// Each piece starts where the one before it ends: the count runs from left + 320 to left + 1220,
// the middle caption from left + 1260 to left + 2260, and the sum begins there. The lines repeat
// the left edge and width of their figures, so change both together.
void ListingWindow::build_totals(QWidget* page, int left, int top, const QString& figure) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label9 = label(page, QStringLiteral("共"), left, top, 300, 300, {}, "Label9");
    Label11 = label(page, figure, left + 320, top, 900, 300, {.align = right}, "Label11");
    Label12 = label(page, QStringLiteral("筆  金額"), left + 1260, top, 1000, 300, {}, "Label12");
    Label14 = label(page, figure, left + 2260, top, 1500, 300, {.align = right}, "Label14");
    Line1 = control<QFrame>(page, "Line1", left + 320, top + 320, 900, 20);
    Line2 = control<QFrame>(page, "Line2", left + 2260, top + 320, 1500, 20);
    for (QFrame* l : {Line1, Line2}) l->setFrameShape(QFrame::HLine);
}

// Call it once, after all seven buttons exist: a second call would add another timer and run each
// step twice per click. The steps are virtual, so a click reaches the derived window's version.
void ItemListingWindow::wire(const std::function<void()>& tick) {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, tick);
    Timer1->start();

    connect(Cmd_Search, &QPushButton::clicked, this, [this] { search(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit(false); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { exit(true); });
    connect(Cmd_updateamt, &QPushButton::clicked, this, [this] { update_amounts(); });
    connect(Cmd_Total, &QPushButton::clicked, this, [this] { total(); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { save(); });
}

// Two separate chains, one for each tab. With `first` holding one box A, the query chain runs A,
// CBO_TranDay, CBO_GrpID and so on to Cmd_exit.
void ItemListingWindow::order_tabs(const QList<QWidget*>& first) {
    tab_order(first + QList<QWidget*>{CBO_TranDay, CBO_GrpID, CBO_item, CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2,
                                      CBO_StdName, Txt_StdNo1, Txt_StdNo2, CBO_Stdsex, CBO_Giro, Cmd_Search, Cmd_clear,
                                      Cmd_exit});
    tab_order({DGRD_student, Cmd_Total, CBO_GrpID2, CBO_Itemid, Txt_Itemamt, Cmd_updateamt, Cmd_confirm, Cmd_exit2});
}

// Creates the batch controls and the grid, but not Cmd_Total, Cmd_confirm or Cmd_exit2, which the
// derived window has to make before wire connects them.
void ItemListingWindow::build_adjust_top(QWidget* page, const AdjustTop& t) {
    const ListingTabTop top = build_listing_top(page, t.dress);
    Label10 = top.day;
    CBO_GrpID2 = top.group;
    CBO_Itemid = top.item;
    Txt_Itemamt = top.amount;
    take_only(Txt_Itemamt, t.amount_keys);
    field_ime(Txt_Itemamt, Ime::Off);
    enter_next(Txt_Itemamt);
    Cmd_updateamt = button(page, "Cmd_updateamt", QStringLiteral("整批金額更新"), 3200, 740, 1800, t.button_height);
    label(page, QStringLiteral("所需繳納之費用"), 240, 1300, 2000);
    DGRD_student = control<CodeGrid>(page, "DGRD_student", 240, 1660, 9600, t.grid_height);
    DGRD_student->set_setup(item_listing_grid(t.grid));
}

void ItemListingWindow::fill_adjust_lists(const ListSql& groups_sql, bool zero_is_every) {
    // The first pair of slots stays null. Each of the two combos goes with its own id array, so
    // that an entry's position leads to its id.
    fill_batch_lists({nullptr, nullptr, CBO_GrpID2, &grp2_keys_, CBO_Itemid, &itemid_keys_}, &listed_, groups_sql,
                     collection::listing_items_sql, zero_is_every, this);
}

void ItemListingWindow::Clear_Text() {
    // These four keep their entries and lose only the text. An old current index does no harm,
    // since list_index compares the entry with the text shown.
    for (QComboBox* c : {CBO_TranDay, CBO_Grade, CBO_Stdsex, CBO_Giro}) c->setEditText(QString());
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) e->clear();
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_GrpID, CBO_item, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName})
        empty_list(c);
    adjust_.clear();
    listed_ = {};
    Cmd_updateamt->setEnabled(false);
}

// A typed text that matches no entry gives an invalid day. Without `named_only` it still passes,
// and search_day_ is then an invalid date; with it, the user is asked for the date. When the
// result is false, search_day_ keeps its earlier value.
bool ItemListingWindow::check_date(bool named_only) {
    const QDate day = chosen_date(CBO_TranDay, tranday_keys_);
    if (!day.isValid() && !reads_.read(CBO_TranDay, this)) return false;
    if (CBO_TranDay->currentText().isEmpty() || (named_only && !day.isValid())) {
        dialogs::inform(kDateMissing, this);
        CBO_TranDay->setFocus(Qt::OtherFocusReason);
        return false;
    }
    search_day_ = day;
    return true;
}

// The trimmed texts are written back, so the query reads them without stray spaces and a box
// holding only spaces counts as empty. CBO_Stdsex and CBO_Giro are not looked at: a query by sex
// alone still brings up the question.
bool ItemListingWindow::whole_school_agreed() {
    bool empty = true;
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}) {
        c->setEditText(c->currentText().trimmed());
        empty = empty && c->currentText().isEmpty();
    }
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) {
        e->setText(e->text().trimmed());
        empty = empty && e->text().isEmpty();
    }
    return !empty ||
           dialogs::show({kWholeSchool, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) == dialogs::Answer::Yes;
}

void ItemListingWindow::take_way() {
    CBO_Giro->setEditText(CBO_Giro->currentText().trimmed());
    // The choice is compared with the list's own first two entries, so CBO_Giro must be filled
    // beforehand and the order of those entries matters.
    way_ = collection::listing_way(CBO_Giro->currentText(), CBO_Giro->itemText(0), CBO_Giro->itemText(1));
}

// Run check_date and take_way before this. When the search returns false, the current tab stays in
// front.
void ItemListingWindow::search_with(const ItemQueryBoxes& boxes,
                                    const std::function<db::Read<collection::Listing>(const collection::ItemSearch&)>& read) {
    if (adjust_.search(boxes, collection::ItemSearch{.day = search_day_, .way = way_}, read, CBO_TranDay->currentText(), &listed_,
                       this))
        SSTab1->setCurrentIndex(1);
}

// Only a Yes lets changed data go; any other answer keeps the window. modified_ is left as it is.
bool ListingWindow::may_leave(bool ask) {
    if (!ask || !modified_) return true;
    const QString question = QStringLiteral("資料已修改未儲存,你要離開嗎?");
    return dialogs::show({question, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) == dialogs::Answer::Yes;
}

}  // namespace kiv::ui
