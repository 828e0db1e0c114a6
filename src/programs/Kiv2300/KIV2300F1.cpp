#include "KIV2300F1.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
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
#include "ui/seat_no.h"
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

namespace kiv::p2300 {

using namespace kiv::ui;

namespace {

const QString kDateMissing = QStringLiteral("收款日期必須輸入");
const QString kWholeSchool = QStringLiteral("你要顯示全校名冊嗎?");
const QString kSeatTooHigh = QStringLiteral("座號不能超過255");
constexpr int kStatusCapacity = 1000;

}  // namespace

KIV2300F1::KIV2300F1(QWidget* parent)
    : ListingWindow(parent,
                    {"KIV2300F1", QStringLiteral("程式代號 KIV 2300"), QStringLiteral("轉帳\\臨櫃費用調整"), 7800, FormKeys{}}) {
    build_tab0();
    build_tab1();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] { batch_button_rule(true, false); });
    Timer1->start();

    connect(Cmd_Search, &QPushButton::clicked, this, [this] { search(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit(false); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { exit(true); });
    connect(Cmd_updateamt, &QPushButton::clicked, this, [this] { update_amounts(); });
    connect(Cmd_Total, &QPushButton::clicked, this, [this] { total(); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { save(); });

    // Seen before the form keys: Alt+S saves from the query tab as well.
    watch_application_events();
    Clear_Text();
    fill_grade_list(CBO_Grade);
    CBO_Grade->setEditText(QString());
    CBO_Stdsex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CBO_Stdsex->setEditText(QString());
    insert_CBO_TranDay(tranday_keys_, CBO_TranDay, kAllDatesSql);
    SSTab1->setCurrentIndex(0);
}

KIV2300F1::~KIV2300F1() = default;

bool KIV2300F1::eventFilter(QObject* watched, QEvent* event) {
    const QKeyEvent* key = window_key(this, watched, event);
    if (!key || key->modifiers() != Qt::AltModifier || key->key() != Qt::Key_S || SSTab1->currentIndex() != 0) return false;
    if (Cmd_confirm->isEnabled()) Cmd_confirm->click();
    return true;
}

void KIV2300F1::build_tab0() {
    auto* page = new QWidget;
    label(page, QStringLiteral("收款日期"), 240, 300, 1000);
    CBO_TranDay = list_box<QComboBox>(page, "CBO_TranDay", 1300, 260, 1600);
    combo_listonly_keypress(CBO_TranDay, ListOnly::WithDigits);
    label(page, QStringLiteral("繳費群組"), 3200, 300, 1000);
    CBO_GrpID = list_box<RefillComboBox>(page, "CBO_GrpID", 4200, 260, 2600);
    combo_listonly_keypress(CBO_GrpID, ListOnly::WithDigits);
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
    label(page, QStringLiteral("學號"), 4000, 1800, 600);
    Txt_StdNo1 = control<QLineEdit>(page, "Txt_StdNo1", 4600, 1760, 1500, 360);
    label(page, QStringLiteral("至"), 6200, 1800, 300);
    Txt_StdNo2 = control<QLineEdit>(page, "Txt_StdNo2", 6500, 1760, 1500, 360);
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

    CBO_GrpID->set_filler([this](QComboBox*) {
        grp_keys_.clear();
        CBO_GrpID->clear();
        if (CBO_TranDay->currentText().isEmpty()) return;
        const QDate day = chosen_date(CBO_TranDay, tranday_keys_);
        fill_group_list(grp_keys_, {CBO_GrpID}, groups_sql(day.isValid(), false, false),
                        day.isValid() ? QVariantList{day} : QVariantList{});
    });
    CBO_item->set_filler([this](QComboBox*) {
        item_keys_.clear();
        CBO_item->clear();
        const QDate day = chosen_date(CBO_TranDay, tranday_keys_);
        const auto group = chosen_number(CBO_GrpID, grp_keys_);
        if (!day.isValid() || !group) return;
        fill_group_list(item_keys_, {CBO_item}, items_sql(false), {day, *group});
    });
    Cbo_stsid->set_filler([this](QComboBox*) {
        Cbo_stsid->clear();
        stsid_keys_.clear();
        db::Connection c;
        // A list to choose a search by, as the other lists here: a failed read leaves it empty.
        db::Outcome ignored;
        for (const QVariantList& r : db::select_rows(c, kStatusesSql, {}, ignored)) {
            if (stsid_keys_.size() >= kStatusCapacity) break;
            stsid_keys_ << db::text(r[0]);
            Cbo_stsid->addItem(db::text(r[1]));
        }
    });
    for (RefillComboBox* cls : {CBO_ClsID, CBO_ClsID2}) {
        combo_digits_keypress(cls, class_entry());
        cls->set_filler([this, cls](QComboBox*) {
            fill_class_list({cls}, text::grade_num(CBO_Grade->currentText()), ClassSource::LiveStudents);
        });
    }
    for (RefillComboBox* seat : {CBO_SeatNo1, CBO_SeatNo2}) {
        combo_digits_keypress(seat, seat_entry());
        seat->set_filler([this, seat](QComboBox*) { insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, seat); });
        seat_no_change(seat->lineEdit(), kSeatTooHigh);
    }
    CBO_StdName->set_filler(
        [this](QComboBox*) { insert_CBO_StdName(CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName); });
    field_ime(CBO_StdName, Ime::On);
    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(CBO_ClsID2),
                       static_cast<QWidget*>(CBO_SeatNo1), static_cast<QWidget*>(CBO_SeatNo2), static_cast<QWidget*>(Txt_StdNo1),
                       static_cast<QWidget*>(Txt_StdNo2)})
        field_ime(w, Ime::Off);
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) {
        e->setMaxLength(10);
        enter_next(e);
    }
    for (QWidget* w : {static_cast<QWidget*>(CBO_StdName), static_cast<QWidget*>(CBO_Stdsex), static_cast<QWidget*>(CBO_Giro)})
        enter_next(w);
}

void KIV2300F1::build_tab1() {
    auto* page = new QWidget;
    const ListingTabTop top = build_listing_top(page);
    Label10 = top.day;
    CBO_GrpID2 = top.group;
    CBO_Itemid = top.item;
    Txt_Itemamt = top.amount;
    // Digits and the minus sign only; "$", "%", "&", "(" are navigation keys, not amounts.
    take_only(Txt_Itemamt, signed_amount_key_passes);
    field_ime(Txt_Itemamt, Ime::Off);
    enter_next(Txt_Itemamt);
    Cmd_updateamt = button(page, "Cmd_updateamt", QStringLiteral("整批金額更新"), 3200, 740, 1800, 450);
    label(page, QStringLiteral("所需繳納之費用"), 240, 1300, 2000);
    DGRD_student = control<CodeGrid>(page, "DGRD_student", 240, 1660, 9600, 4600);
    DGRD_student->set_setup(item_listing_grid({.amount_takes = signed_amount_key_passes}));
    build_totals(page, 240, 6400);
    Cmd_Total = button(page, "Cmd_Total", QStringLiteral("總計"), 4400, 6360, 1300, 450);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 6000, 6360, 1300, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 7600, 6360, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("費用調整"));
    adjust_ = ListingTab::on(page);

    CBO_GrpID2->set_filler([this](QComboBox*) {
        grp2_keys_.clear();
        CBO_GrpID2->clear();
        if (Label10->text().isEmpty()) return;
        const bool one_group = group_condition_ != -1 && group_condition_ != 0;
        QVariantList params{listed_day_};
        if (one_group) params << group_condition_;
        fill_group_list(grp2_keys_, {CBO_GrpID2}, groups_sql(true, true, one_group), params);
    });
    CBO_Itemid->set_filler([this](QComboBox*) {
        itemid_keys_.clear();
        CBO_Itemid->clear();
        const auto group = chosen_number(CBO_GrpID2, grp2_keys_);
        if (Label10->text().isEmpty() || !group) return;
        const bool one_item = item_condition_ != -1 && item_condition_ != 0;
        QVariantList params{listed_day_, *group};
        if (one_item) params << item_condition_;
        fill_group_list(itemid_keys_, {CBO_Itemid}, items_sql(one_item), params);
    });
    connect(Txt_Itemamt, &QLineEdit::textChanged, this, [this] { batch_button_rule(false, false); });
    // The seat box's focus loss asks for a positive amount.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old && (old == CBO_SeatNo1 || CBO_SeatNo1->isAncestorOf(old))) batch_button_rule(false, true);
    });

    keep_to_amounts(DGRD_student);
    connect(DGRD_student, &CodeGrid::clicked_grid, this, [this] {
        modified_ = true;
        adjust_.show_totals(false);
    });
}

void KIV2300F1::batch_button_rule(bool need_amount, bool positive) {
    Cmd_updateamt->setEnabled(
        batch_button_on(CBO_GrpID2->currentText(), CBO_Itemid->currentText(), Txt_Itemamt->text(), need_amount, positive));
}

void KIV2300F1::Clear_Text() {
    for (QComboBox* c : {CBO_TranDay, CBO_Grade, CBO_Stdsex, CBO_Giro}) c->setEditText(QString());
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2, Txt_Itemamt}) e->clear();
    Label10->clear();
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_GrpID, CBO_item, CBO_ClsID, CBO_ClsID2, CBO_SeatNo1, CBO_SeatNo2,
                                                          CBO_StdName, CBO_GrpID2, CBO_Itemid})
        empty_list(c);
    item_condition_ = 0;
    group_condition_ = 0;
    listed_day_ = QDate();
    DGRD_student->grid()->clear();
    listed_ = false;
    Cmd_updateamt->setEnabled(false);
    adjust_.show_totals(false);
}

bool KIV2300F1::check_Text() {
    if (CBO_TranDay->currentText().isEmpty()) {
        dialogs::inform(kDateMissing, this);
        CBO_TranDay->setFocus(Qt::OtherFocusReason);
        return false;
    }
    search_day_ = chosen_date(CBO_TranDay, tranday_keys_);
    bool empty = true;
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}) {
        c->setEditText(c->currentText().trimmed());
        empty = empty && c->currentText().isEmpty();
    }
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2}) {
        e->setText(e->text().trimmed());
        empty = empty && e->text().isEmpty();
    }
    if (empty &&
        dialogs::show({kWholeSchool, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) != dialogs::Answer::Yes)
        return false;
    CBO_Giro->setEditText(CBO_Giro->currentText().trimmed());
    way_ = collection::listing_way(CBO_Giro->currentText());
    return true;
}

void KIV2300F1::search() {
    if (!check_Text()) return;
    adjust_.show_totals(false);
    empty_list(CBO_GrpID2);
    empty_list(CBO_Itemid);
    Txt_Itemamt->clear();
    Search s;
    s.day = search_day_;
    // A typed text that names no entry counts as no choice.
    s.group = CBO_GrpID->currentText().isEmpty() ? std::nullopt : chosen_number(CBO_GrpID, grp_keys_);
    s.item = CBO_item->currentText().isEmpty() ? std::nullopt : chosen_number(CBO_item, item_keys_);
    const int sts = list_index(Cbo_stsid);
    if (!Cbo_stsid->currentText().isEmpty() && sts >= 0 && sts < stsid_keys_.size()) s.status = stsid_keys_.at(sts);
    s.grade = CBO_Grade->currentText();
    s.cls_from = CBO_ClsID->currentText();
    s.cls_to = CBO_ClsID2->currentText();
    s.seat_from = CBO_SeatNo1->currentText();
    s.seat_to = CBO_SeatNo2->currentText();
    s.name = CBO_StdName->currentText();
    s.std_no_from = Txt_StdNo1->text();
    s.std_no_to = Txt_StdNo2->text();
    s.sex = CBO_Stdsex->currentText().trimmed();
    s.way = way_;
    item_condition_ = s.item.value_or(-1);
    group_condition_ = s.group.value_or(-1);
    db::Outcome o;
    listing_ = search_day_.isValid() ? p2300::search(s, &o) : Listing{};
    listed_ = false;
    if (!o) {
        frame::show_ending(app::Ending::told(o), this);
        return;
    }
    listed_ = adjust_.list(listing_.rows, CBO_TranDay->currentText(), this);
    listed_day_ = listed_ ? search_day_ : QDate();
    if (listed_) SSTab1->setCurrentIndex(1);
}

void KIV2300F1::update_amounts() {
    if (adjust_.batch(listed_, this)) modified_ = true;
}

void KIV2300F1::total() { adjust_.total(); }

void KIV2300F1::save() {
    const auto run = [this](const QList<QVariantList>& rows, const WriteItems& write, QString* why) {
        const SaveResult r = p2300::save(listed_day_, rows, item_condition_ != -1, listing_, write);
        *why = r.ending.text;
        return r.ok();
    };
    if (adjust_.save(run, this)) modified_ = false;
}

void KIV2300F1::exit(bool ask) {
    if (!may_leave(ask)) return;
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p2300
