/*
 * Builds a two-tab window that queries a collection's item rows and adjusts their amounts. The
 * query tab's boxes go through check_Text() to search(), which lists rows by way of the shared
 * search_with(). The adjust tab edits that listing through adjust_, singly or in batch, and save()
 * writes it back. modified_ is set by a batch change or a click in the grid and cleared by a
 * successful save. The tabs must be built before anything is cleared or filled, since building
 * creates the boxes.
 */
#include "KIV2300F1.h"

#include "app/sql_messages.h"
#include "collection/pay_item_amounts.h"
#include "collection/range_lists.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_listing.h"
#include "ui/key_set.h"
#include "ui/refill_combo.h"
#include "ui/student_lists.h"
#include "ui/window_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <tuple>

namespace kiv::p2300 {

using namespace kiv::ui;

namespace {

const QString kSeatTooHigh = QStringLiteral("座號不能超過255");
// Identities past the first 1000 are left out of the box, and the key list stops at the same
// length.
constexpr int kStatusCapacity = 1000;

}  // namespace

KIV2300F1::KIV2300F1(QWidget* parent)
    : ItemListingWindow(
          parent, {"KIV2300F1", QStringLiteral("程式代號 KIV 2300"), QStringLiteral("轉帳\\臨櫃費用調整"), 7800, FormKeys{}}) {
    // The build order fixes the tab positions: the query page must be added first, because
    // eventFilter() tests for index 0 and search() reads its boxes from widget(0).
    build_tab0();
    build_tab1();
    order_tabs({Cbo_stsid, CBO_ClsID2});
    wire([this] { batch_button_rule(true, false); });

    // Seen before the form keys: Alt+S saves from the query tab as well.
    watch_application_events();
    // This class's own version runs here, even though the method is virtual, and it needs the
    // second class box that build_tab0() created.
    Clear_Text();
    fill_grade_list(CBO_Grade);
    CBO_Grade->setEditText(QString());
    // Adding entries to an empty combo box makes the first one current, so the text is blanked
    // afterwards; otherwise the query would start out narrowed to one sex.
    CBO_Stdsex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CBO_Stdsex->setEditText(QString());
    // A date list that could not be read is told, never taken for no collection.
    reads_.took(CBO_TranDay, insert_CBO_TranDay(tranday_keys_, CBO_TranDay, kAllDatesSql).outcome(), this);
    SSTab1->setCurrentIndex(0);
}

KIV2300F1::~KIV2300F1() = default;

// Handles Alt+S on the query tab only. Returning false passes an event on untouched, and that
// happens for anything that is not a key of this window, for other keys, and for Alt+S on the
// adjust tab. The modifiers must be exactly Alt, so Ctrl+Alt+S is passed on too.
bool KIV2300F1::eventFilter(QObject* watched, QEvent* event) {
    const QKeyEvent* key = window_key(this, watched, event);
    if (!key || key->modifiers() != Qt::AltModifier || key->key() != Qt::Key_S || SSTab1->currentIndex() != 0) return false;
    // The key goes through the button, so it does what a mouse click does and respects the
    // disabled state. It is swallowed even when the button is disabled.
    if (Cmd_confirm->isEnabled()) Cmd_confirm->click();
    return true;
}

void KIV2300F1::build_tab0() {
    auto* page = new QWidget;
    const DateGroupRow first = date_group_row(page);
    CBO_TranDay = first.day;
    CBO_GrpID = first.group;
    label(page, QStringLiteral("繳費項目"), 7000, 300, 1000);
    CBO_item = list_box<RefillComboBox>(page, "CBO_item", 8000, 260, 2600);
    combo_listonly_keypress(CBO_item, ListOnly::WithDigits);
    label(page, QStringLiteral("身分別"), 240, 800, 1000);
    Cbo_stsid = list_box<RefillComboBox>(page, "Cbo_stsid", 1300, 760, 2400);
    combo_listonly_keypress(Cbo_stsid, ListOnly::Standard);
    label(page, QStringLiteral("年級別"), 240, 1300, 1000);
    CBO_Grade = list_box<QComboBox>(page, "CBO_Grade", 1300, 1260, 900);
    combo_digits_keypress(CBO_Grade, grade_entry(QLatin1Char('6')));
    label(page, QStringLiteral("班別"), 2400, 1300, 600);
    CBO_ClsID = list_box<RefillComboBox>(page, "CBO_ClsID", 3000, 1260, 800);
    label(page, QStringLiteral("至"), 3900, 1300, 300);
    CBO_ClsID2 = list_box<RefillComboBox>(page, "CBO_ClsID2", 4200, 1260, 800);
    label(page, QStringLiteral("座號"), 5200, 1300, 600);
    CBO_SeatNo1 = list_box<RefillComboBox>(page, "CBO_SeatNo1", 5800, 1260, 900);
    label(page, QStringLiteral("至"), 6800, 1300, 300);
    CBO_SeatNo2 = list_box<RefillComboBox>(page, "CBO_SeatNo2", 7100, 1260, 900);
    label(page, QStringLiteral("學生姓名"), 240, 1800, 1000);
    CBO_StdName = list_box<RefillComboBox>(page, "CBO_StdName", 1300, 1760, 2400);
    std::tie(Txt_StdNo1, Txt_StdNo2) = number_range(page, 1760, {4000, 600, 4600, 6200, 300, 6500, 1500});
    label(page, QStringLiteral("性別"), 240, 2300, 1000);
    CBO_Stdsex = list_box<QComboBox>(page, "CBO_Stdsex", 1300, 2260, 900);
    label(page, QStringLiteral("收款別"), 2400, 2300, 800);
    CBO_Giro = list_box<QComboBox>(page, "CBO_Giro", 3200, 2260, 1200);
    CBO_Giro->addItems({QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    CBO_Giro->setEditText(QString());
    Cmd_Search = button(page, "Cmd_Search", QStringLiteral("查詢 Q"), 240, 3000, 1300, 450);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 1800, 3000, 1300, 450);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 3360, 3000, 1300, 450);
    label(page, QStringLiteral("已鎖定之收款資料將不顯示,如欲解鎖, 請至6800資料解鎖作業"), 240, 3700, 9000, 300, {.red = true});
    SSTab1->addTab(page, QStringLiteral("查詢條件輸入"));

    // Each box is paired with the key list that turns its chosen position into a database key. The
    // group list here takes agencies in any state, while the adjust tab's list in build_tab1()
    // takes only open ones.
    fill_query_lists(
        {CBO_TranDay, &tranday_keys_, CBO_GrpID, &grp_keys_, CBO_item, &item_keys_},
        [](bool with_day) { return groups_sql(with_day, false, false); }, items_sql, this);
    // Refills the identity box from the database. Box and key list are emptied together before the
    // read, so a failed read leaves both empty instead of old names beside missing keys.
    Cbo_stsid->set_filler([this](QComboBox*) {
        Cbo_stsid->clear();
        stsid_keys_.clear();
        db::Connection c;
        const auto statuses = collection::identities_by_id(c);
        if (!statuses) return frame::show_ending(app::Ending::unnumbered_failure(statuses.outcome()), this);
        for (const auto& [id, name] : *statuses) {
            if (stsid_keys_.size() >= kStatusCapacity) break;
            // Key and name are added as a pair: the name at position 3 belongs to stsid_keys_[3],
            // which is how search() can get from the chosen name to its id.
            stsid_keys_ << id;
            Cbo_stsid->addItem(name);
        }
    });
    for (RefillComboBox* cls : {CBO_ClsID, CBO_ClsID2}) combo_digits_keypress(cls, class_entry());
    wire_student_lists({CBO_Grade, {CBO_ClsID, CBO_ClsID2}, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}, this,
                       typed_seats(kSeatTooHigh));
    student_boxes(CBO_StdName, {CBO_Grade, CBO_ClsID, CBO_ClsID2, CBO_SeatNo1, CBO_SeatNo2}, {Txt_StdNo1, Txt_StdNo2});
    // The casts give the list one element type; a braced list mixing RefillComboBox and QComboBox
    // pointers would not compile.
    for (QWidget* w : {static_cast<QWidget*>(CBO_StdName), static_cast<QWidget*>(CBO_Stdsex), static_cast<QWidget*>(CBO_Giro)})
        enter_next(w);
}

// Builds the adjust page. The single amount box and the grid's amount column share one key filter,
// so both accept the same characters.
void KIV2300F1::build_tab1() {
    auto* page = new QWidget;
    // Digits and the minus sign only; "$", "%", "&", "(" are navigation keys, not amounts.
    build_adjust_top(
        page, {.amount_keys = signed_amount_key_passes,
               .button_height = 450,
               .grid_height = 4600,
               .grid = {.columns = collection::kListingTable, .amount = kItemAmt, .amount_takes = signed_amount_key_passes}});
    build_totals(page, 240, 6400);
    Cmd_Total = button(page, "Cmd_Total", QStringLiteral("總計"), 4400, 6360, 1300, 450);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 6000, 6360, 1300, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 7600, 6360, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("費用調整"));
    // adjust_ works on the finished page, so it is made after the controls. It carries out the
    // batch change, the totals and the save for this tab, and write_amounts is the function it is
    // given for storing item amounts.
    adjust_ = ListingTab::on(page, kItemAmt);
    adjust_.write_amounts = collection::write_item_amounts;

    fill_adjust_lists([](bool one_group) { return groups_sql(true, true, one_group); }, true);
    connect(Txt_Itemamt, &QLineEdit::textChanged, this, [this] { batch_button_rule(false, false); });
    // The seat box's focus loss asks for a positive amount.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        // Focus may sit in the seat box itself or in a widget inside it, so losing it from either
        // one counts as leaving the box.
        if (old && (old == CBO_SeatNo1 || CBO_SeatNo1->isAncestorOf(old))) batch_button_rule(false, true);
    });

    keep_to_amounts(DGRD_student, kItemAmt);
    connect(DGRD_student, &CodeGrid::clicked_grid, this, [this] {
        // The click itself sets the flag, without comparing amounts. The totals are refreshed at
        // once so that they follow the grid.
        modified_ = true;
        adjust_.show_totals(false);
    });
}

// Decides whether the batch button can be pressed, from the group, item and amount now shown. The
// flags tell how strictly the amount is judged: typing in the amount box passes false for both,
// the rule handed to wire() needs an amount, and leaving the seat box asks for a positive one.
void KIV2300F1::batch_button_rule(bool need_amount, bool positive) {
    Cmd_updateamt->setEnabled(
        batch_button_on(CBO_GrpID2->currentText(), CBO_Itemid->currentText(), Txt_Itemamt->text(), need_amount, positive));
}

// The base class clears the boxes it shares with other windows; the second class box belongs to
// this window and has to be emptied here.
void KIV2300F1::Clear_Text() {
    ItemListingWindow::Clear_Text();
    empty_list(CBO_ClsID2);
}

// The date is checked first, so the whole-school question is not asked for a query that is refused
// anyway. take_way() runs only after both have passed.
bool KIV2300F1::check_Text() {
    if (!check_date(false) || !whole_school_agreed()) return false;
    take_way();
    return true;
}

void KIV2300F1::search() {
    if (!check_Text()) return;
    // The boxes are read from the query page together with the key lists. Without a valid search
    // day the callback returns an empty listing as a successful read, and no query is sent. The
    // p2300:: prefix is needed because the member search() hides the function of that name.
    search_with(item_query_boxes(SSTab1->widget(0), &grp_keys_, &item_keys_, &stsid_keys_),
                [this](const Search& s) { return search_day_.isValid() ? p2300::search(s) : db::Read<Listing>(Listing{}); });
}

void KIV2300F1::update_amounts() {
    // A batch that reports no change leaves the flag as it was, so earlier unsaved edits still
    // count.
    if (adjust_.batch(listed_.on, this)) modified_ = true;
}

void KIV2300F1::total() { adjust_.total(); }

void KIV2300F1::save() {
    // Only what the last search listed is saved, under its conditions.
    if (!listed_.on) return;
    // The listing is passed by pointer so that the save can update it. If the save does not
    // succeed, modified_ stays set and the edits still count as unsaved.
    if (adjust_.save_listed(&listed_, p2300::save, this)) modified_ = false;
}

void KIV2300F1::exit(bool ask) {
    // If the user chooses to stay, nothing is started; otherwise control goes to the program
    // Kiv0000P1.
    if (!may_leave(ask)) return;
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p2300
