#include "KIV_StatalF1.h"

#include "app/ming_faces.h"
#include "app/sql_messages.h"
#include "collection/lists_sql.h"
#include "collection/pay_item_amounts.h"
#include "dialogs/message_box.h"
#include "frame/show_ending.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_listing.h"
#include "ui/key_set.h"
#include "ui/refill_combo.h"
#include "ui/student_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <tuple>

namespace kiv::pstatal {

using namespace kiv::ui;

namespace {

const QString kSearchFirst = QStringLiteral("必必須先查出資料");
const QString kAmountNegative = QStringLiteral("金額必須大於或等於零");
constexpr int kAmountBytes = 6;

template <typename Combo>
Combo* list_combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = list_box<Combo>(parent, name, left, top, width);
    c->setFont(app::ming_font(12));
    return c;
}

qint64 whole(const QString& text) { return text::leading_whole(text, 2147483647LL).value_or(0); }

}  // namespace

KIV_StatalF1::KIV_StatalF1(QWidget* parent)
    : ItemListingWindow(parent,
                        {"KIV_StatalF1", QStringLiteral("程式代號 KIV_StatalP1"), QStringLiteral("代收\\特戶費用調整"), 7500}) {
    setWindowTitle(QStringLiteral("郵匯局Morvane"));
    build_tab0();
    build_tab1();
    order_tabs();
    wire([this] { Timer1_Timer(); });

    Clear_Text();
    CBO_Grade->addItems({"1", "2", "3", "4", "5", "6"});
    CBO_Stdsex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CBO_Giro->addItems({QStringLiteral("代收"), QStringLiteral("特戶")});
    for (QComboBox* c : {CBO_Grade, CBO_Stdsex, CBO_Giro}) c->setEditText(QString());
    reads_.took(CBO_TranDay, insert_CBO_TranDay(tranday_keys_, CBO_TranDay, collection::kAllCollectionDatesSql).outcome(), this);
    modified_ = false;
    SSTab1->setCurrentIndex(0);
}

void KIV_StatalF1::build_tab0() {
    auto* page = new QWidget;
    label(page, QStringLiteral("收款日期"), 240, 300, 1000, 300, {.red = true});
    CBO_TranDay = list_combo<QComboBox>(page, "CBO_TranDay", 1300, 260, 1600);
    combo_listonly_keypress(CBO_TranDay, ListOnly::WithDigits);
    label(page, QStringLiteral("繳費群組"), 240, 780, 1000);
    CBO_GrpID = list_combo<RefillComboBox>(page, "CBO_GrpID", 1300, 740, 2800);
    combo_listonly_keypress(CBO_GrpID, ListOnly::WithDigits);
    label(page, QStringLiteral("繳費項目"), 240, 1260, 1000);
    CBO_item = list_combo<RefillComboBox>(page, "CBO_item", 1300, 1220, 2800);
    combo_listonly_keypress(CBO_item, ListOnly::WithDigits);
    label(page, QStringLiteral("年級別"), 240, 1740, 1000);
    CBO_Grade = list_combo<QComboBox>(page, "CBO_Grade", 1300, 1700, 900);
    combo_listonly_keypress(CBO_Grade, ListOnly::Standard);
    label(page, QStringLiteral("班別"), 2500, 1740, 600);
    CBO_ClsID = list_combo<RefillComboBox>(page, "CBO_ClsID", 3100, 1700, 900);
    combo_listonly_keypress(CBO_ClsID, ListOnly::Standard);
    label(page, QStringLiteral("座號"), 240, 2220, 1000);
    CBO_SeatNo1 = list_combo<RefillComboBox>(page, "CBO_SeatNo1", 1300, 2180, 900);
    combo_listonly_keypress(CBO_SeatNo1, ListOnly::Standard);
    label(page, QStringLiteral("至"), 2500, 2220, 600);
    CBO_SeatNo2 = list_combo<RefillComboBox>(page, "CBO_SeatNo2", 3100, 2180, 900);
    combo_listonly_keypress(CBO_SeatNo2, ListOnly::Standard);
    label(page, QStringLiteral("學生姓名"), 240, 2700, 1000);
    CBO_StdName = list_combo<RefillComboBox>(page, "CBO_StdName", 1300, 2660, 2800);
    enter_next(CBO_StdName);
    std::tie(Txt_StdNo1, Txt_StdNo2) = number_range(page, 3140, {240, 1000, 1300, 3000, 600, 3600, 1500});
    label(page, QStringLiteral("性別"), 240, 3660, 1000);
    CBO_Stdsex = list_combo<QComboBox>(page, "CBO_Stdsex", 1300, 3620, 900);
    label(page, QStringLiteral("收款別"), 240, 4140, 1000);
    CBO_Giro = list_combo<QComboBox>(page, "CBO_Giro", 1300, 4100, 1200);
    for (QComboBox* c : {CBO_Stdsex, CBO_Giro}) enter_next(c);
    auto* frame = control<QGroupBox>(page, "Frame1", 240, 4700, 5400, 800);
    Cmd_Search = button(frame, "Cmd_Search", QStringLiteral("查詢"), 240, 240, 1455, 420);
    Cmd_clear = button(frame, "Cmd_clear", QStringLiteral("清除"), 1960, 240, 1455, 420);
    Cmd_exit = button(frame, "Cmd_exit", QStringLiteral("離開"), 3680, 240, 1455, 420);
    for (QPushButton* b : {Cmd_Search, Cmd_clear, Cmd_exit}) b->setFont(app::ming_font(12, true));
    SSTab1->addTab(page, QStringLiteral("查詢條件輸入"));

    fill_query_lists({CBO_TranDay, &tranday_keys_, CBO_GrpID, &grp_keys_, CBO_item, &item_keys_}, query_groups_sql, items_sql,
                     this);
    // The grade list holds 1 to 6 alone, which read as those grades.
    wire_student_lists({CBO_Grade, {CBO_ClsID}, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}, this);
    student_boxes(CBO_StdName, {CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2}, {Txt_StdNo1, Txt_StdNo2},
                  [](QWidget* w) { w->setFont(app::ming_font(12)); });
}

void KIV_StatalF1::build_tab1() {
    auto* page = new QWidget;
    // The Ming face throughout; the click's cut is the program's own (maxlen2 below).
    build_adjust_top(page, {.dress = [](QWidget* w) { w->setFont(app::ming_font(12)); },
                            .amount_keys = digit_keys,
                            .button_height = 420,
                            .grid_height = 4300,
                            .grid = {.columns = collection::kListingTable,
                                     .amount = kItemAmt,
                                     .amount_width = 1212,
                                     .click_cut = 0,
                                     .amount_takes = digits}});
    build_totals(page, 240, 6100, QStringLiteral("0"));
    Cmd_Total = button(page, "Cmd_Total", QStringLiteral("總計"), 4400, 6060, 1300, 420);
    auto* frame = control<QGroupBox>(page, "Frame2", 6000, 5980, 3840, 700);
    Cmd_confirm = button(frame, "Cmd_confirm", QStringLiteral("確認"), 240, 180, 1455, 420);
    Cmd_exit2 = button(frame, "Cmd_exit2", QStringLiteral("離開"), 1960, 180, 1455, 420);
    for (QPushButton* b : {Cmd_updateamt, Cmd_Total, Cmd_confirm, Cmd_exit2}) b->setFont(app::ming_font(12, true));
    SSTab1->addTab(page, QStringLiteral("費用調整"));
    adjust_ = ListingTab::on(page, kItemAmt);
    adjust_.write_amounts = collection::write_item_amounts;

    fill_adjust_lists([](bool one_group) { return adjust_groups_sql(true, one_group); }, false);
    connect(Txt_Itemamt, &QLineEdit::textChanged, this, [this] { amount_rule(); });
    // Leaving the from-seat list applies the amount box's rule too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old && (old == CBO_SeatNo1 || CBO_SeatNo1->isAncestorOf(old))) amount_rule();
    });

    keep_to_amounts(DGRD_student, kItemAmt);
    connect(DGRD_student, &CodeGrid::clicked_grid, this, [this] { grid_clicked(); });
}

void KIV_StatalF1::amount_rule() {
    Cmd_updateamt->setEnabled(
        batch_button_on(CBO_GrpID2->currentText(), CBO_Itemid->currentText(), Txt_Itemamt->text(), false, true));
}

void KIV_StatalF1::Timer1_Timer() {
    Cmd_updateamt->setEnabled(
        batch_button_on(CBO_GrpID2->currentText(), CBO_Itemid->currentText(), Txt_Itemamt->text(), true, false));
}

bool KIV_StatalF1::check_Text() {
    // A typed date that names no collection counts as none.
    if (!check_date(true)) return false;
    for (QComboBox* c : {CBO_Grade, static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_SeatNo1)})
        c->setEditText(c->currentText().trimmed());
    const qint64 grade = whole(CBO_Grade->currentText());
    const qint64 cls = whole(CBO_ClsID->currentText());
    db::Connection c;
    // A seat no student sits at only takes the focus; one that could not be looked up is told.
    const auto seat_taken = [&](QComboBox* seat) {
        const db::Check taken = seat_exists(c, grade, cls, whole(seat->currentText()));
        if (!taken) frame::show_ending(app::Ending::told(taken.outcome()), this);
        if (taken && *taken) return true;
        seat->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!CBO_SeatNo1->currentText().isEmpty() && !seat_taken(CBO_SeatNo1)) return false;
    CBO_SeatNo2->setEditText(CBO_SeatNo2->currentText().trimmed());
    if (!CBO_Grade->currentText().isEmpty() && !CBO_ClsID->currentText().isEmpty() && !CBO_SeatNo2->currentText().isEmpty() &&
        !seat_taken(CBO_SeatNo2))
        return false;
    if (!whole_school_agreed()) return false;
    take_way();
    return true;
}

void KIV_StatalF1::search() {
    if (check_Text()) search_with(item_query_boxes(SSTab1->widget(0), &grp_keys_, &item_keys_), pstatal::search);
}

void KIV_StatalF1::update_amounts() {
    const auto not_negative = [this] {
        if (text::leading_number(Txt_Itemamt->text()) >= 0) return true;
        dialogs::inform(kAmountNegative, this);
        return false;
    };
    if (adjust_.batch(listed_.on, this, not_negative)) modified_ = true;
}

void KIV_StatalF1::grid_clicked() {
    modified_ = true;
    const int row = DGRD_student->current_row();
    if (row >= 0) {
        if (auto* edit = qobject_cast<QLineEdit*>(DGRD_student->open_editor())) {
            const Cut cut = maxlen2(edit->text(), kAmountBytes);
            if (cut.caret >= 0) {
                edit->setText(cut.text);
                edit->setCursorPosition(cut.caret);
            }
        } else {
            GridModel* m = DGRD_student->grid();
            const Cut cut = maxlen2(m->text(row, kItemAmt), kAmountBytes);
            if (cut.caret >= 0 && cut.text != m->text(row, kItemAmt)) m->set_value(row, kItemAmt, cut.text);
        }
    }
    adjust_.show_totals(false);
}

void KIV_StatalF1::total() {
    if (listed_.on) adjust_.total();  // nothing listed: the totals stay as they were
}

void KIV_StatalF1::save() {
    if (!listed_.on) return dialogs::inform(kSearchFirst, this);
    if (adjust_.save_listed(&listed_, pstatal::save, this)) modified_ = false;
}

void KIV_StatalF1::exit(bool ask) {
    if (!may_leave(ask)) return;
    // Nothing else is started: the program simply ends.
    close();
}

}  // namespace kiv::pstatal
