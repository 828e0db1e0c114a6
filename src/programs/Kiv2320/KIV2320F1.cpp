#include "KIV2320F1.h"

#include "app/session.h"
#include "app/sql_messages.h"
#include "collection/item_listing.h"
#include "collection/pay_item_amounts.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_listing.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"
#include "ui/window_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace kiv::p2320 {

using namespace kiv::ui;

namespace {

const QString kDateMissing = QStringLiteral("收款日期必須輸入");
const QString kGroupMissing = QStringLiteral("繳費群組必須選取");
const QString kGradeMissing = QStringLiteral("年級別必須輸入");
const QString kClassMissing = QStringLiteral("班別必須輸入");
const QString kSeatMissing = QStringLiteral("座號必須輸入");
const QString kNothingFound = QStringLiteral("查無資料");
const QString kSaved = QStringLiteral("存檔成功");
const QString kAskDelete = QStringLiteral("要 刪 除 此 筆 之 繳 費 資 料");
const QString kDeleted = QStringLiteral("刪 除 成 功");
const QString kSeatTooHigh = QStringLiteral("座號不能超過255");

void empty_text(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

}  // namespace

KIV2320F1::KIV2320F1(QWidget* parent)
    : ListingWindow(parent, {"KIV2320F1", QStringLiteral("程式代號 KIV 2320"), QStringLiteral("銷帳期間轉帳\\臨櫃費用調整")}) {
    build_tab0();
    build_tab1();

    connect(Cmd_Search, &QPushButton::clicked, this, [this] { search(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { exit(false); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { exit(true); });
    connect(Cmd_Total, &QPushButton::clicked, this, [this] { total(); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Cmd_del, &QPushButton::clicked, this, [this] { delete_clicked(); });
    // A click on a tab header only puts the carets home: no check, no clearing.
    connect(SSTab1->tabBar(), &QTabBar::tabBarClicked, this, [this](int) { carets_home(); });

    // The window's own Alt keys, seen before any control's.
    watch_application_events();
    Clear_Text();
    fill_grade_list(CBO_Grade);
    empty_text(CBO_Grade);
    CBO_Giro->addItems({QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    empty_text(CBO_Giro);
    reads_.took(CBO_TranDay, insert_CBO_TranDay(tranday_keys_, CBO_TranDay, kWrittenOffDatesSql).outcome(), this);
    modified_ = false;
    SSTab1->setCurrentIndex(0);
    CBO_TranDay->setFocus(Qt::OtherFocusReason);
}

KIV2320F1::~KIV2320F1() = default;

void KIV2320F1::build_tab0() {
    auto* page = new QWidget;
    const DateGroupRow first = date_group_row(page);
    CBO_TranDay = first.day;
    CBO_GrpID = first.group;
    label(page, QStringLiteral("年級別"), 240, 800, 1000);
    CBO_Grade = list_box<QComboBox>(page, "CBO_Grade", 1300, 760, 900);
    combo_digits_keypress(CBO_Grade, grade_entry(QLatin1Char('6')));
    label(page, QStringLiteral("班別"), 2400, 800, 600);
    CBO_ClsID = list_box<RefillComboBox>(page, "CBO_ClsID", 3000, 760, 800);
    combo_digits_keypress(CBO_ClsID, class_entry());
    label(page, QStringLiteral("座號"), 4000, 800, 600);
    CBO_SeatNo1 = list_box<RefillComboBox>(page, "CBO_SeatNo1", 4600, 760, 900);
    combo_digits_keypress(CBO_SeatNo1, seat_entry());
    seat_no_change(CBO_SeatNo1->lineEdit(), kSeatTooHigh);
    label(page, QStringLiteral("學生姓名"), 240, 1300, 1000);
    CBO_StdName = list_box<RefillComboBox>(page, "CBO_StdName", 1300, 1260, 2400);
    label(page, QStringLiteral("學號"), 4000, 1300, 600);
    Txt_StdNo1 = control<QLineEdit>(page, "Txt_StdNo1", 4600, 1260, 1500, 360);
    Txt_StdNo1->setMaxLength(10);
    label(page, QStringLiteral("收款別"), 240, 1800, 1000);
    CBO_Giro = list_box<QComboBox>(page, "CBO_Giro", 1300, 1760, 1200);
    Cmd_Search = button(page, "Cmd_Search", QStringLiteral("查詢 Q"), 240, 2500, 1300, 450);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 1800, 2500, 1300, 450);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 3360, 2500, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("查詢條件輸入"));

    CBO_GrpID->set_checked_filler([this](QComboBox*) {
        group_id_array_.clear();
        empty_list(CBO_GrpID);
        if (CBO_TranDay->currentText().isEmpty()) return true;
        // A typed date that names no entry offers the groups of every written-off collection.
        const QDate day = chosen_date(CBO_TranDay, tranday_keys_);
        return reads_.took(CBO_GrpID,
                           fill_group_list(group_id_array_, {CBO_GrpID}, groups_sql(day.isValid()),
                                           day.isValid() ? QVariantList{day} : QVariantList{}),
                           this);
    });
    CBO_ClsID->set_checked_filler([this](QComboBox*) {
        return frame::list_filled(
            fill_class_list({CBO_ClsID}, text::grade_num(CBO_Grade->currentText()), ClassSource::LiveStudents), this);
    });
    CBO_SeatNo1->set_checked_filler([this](QComboBox*) {
        return frame::list_filled(insert_CBO_SeatNo(CBO_Grade, CBO_ClsID, CBO_SeatNo1, ListOrder::BySeat), this);
    });
    CBO_StdName->set_checked_filler([this](QComboBox*) {
        return frame::list_filled(insert_CBO_StdName(CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo1, CBO_StdName), this);
    });
    field_ime(CBO_StdName, Ime::On);
    for (QWidget* w : std::initializer_list<QWidget*>{CBO_Grade, CBO_ClsID, CBO_SeatNo1, Txt_StdNo1}) field_ime(w, Ime::Off);
    for (QWidget* w : std::initializer_list<QWidget*>{CBO_StdName, Txt_StdNo1, CBO_Giro}) enter_next(w);
}

void KIV2320F1::build_tab1() {
    auto* page = new QWidget;
    label(page, QStringLiteral("收款日期"), 840, 300, 1000, 300, {}, "Label7");
    Label10 = label(page, QString(), 1900, 260, 1600, 360, {}, "Label10");
    Label10->setFrameShape(QFrame::Box);
    label(page, QStringLiteral("所需繳納之費用"), 840, 840, 2000);
    DGRD_student = control<CodeGrid>(page, "DGRD_student", 840, 1200, 9375, 4695);
    DGRD_student->set_setup(
        item_listing_grid({.columns = collection::kListingTable, .amount = kItemAmt, .amount_takes = signed_amount_key_passes}));
    build_totals(page, 840, 6000);
    for (QLabel* l : {Label11, Label14}) l->setStyleSheet(QStringLiteral("color: red"));
    for (QLabel* l : {Label9, Label12}) l->setStyleSheet(QStringLiteral("color: blue"));
    Cmd_Total = button(page, "Cmd_Total", QStringLiteral("總計"), 8900, 5960, 1300, 450);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 840, 6600, 1300, 450);
    Cmd_del = button(page, "Cmd_del", QStringLiteral("刪除此筆繳費資料 D"), 2400, 6600, 2600, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 5260, 6600, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("費用調整"));

    keep_to_amounts(DGRD_student, kItemAmt);
    // The grid cuts the clicked cell to its byte limit itself.
    connect(DGRD_student, &CodeGrid::clicked_grid, this, [this] {
        modified_ = true;
        visible_total(false);
    });
}

bool KIV2320F1::eventFilter(QObject* watched, QEvent* event) {
    return alt_letter(this, watched, event, [this](int key) { accelerator(key); });
}

bool KIV2320F1::accelerator(int key) {
    const bool query_tab = SSTab1->currentIndex() == 0;
    QPushButton* b = nullptr;
    switch (key) {
        case Qt::Key_E: b = query_tab ? Cmd_exit : Cmd_exit2; break;
        case Qt::Key_Q: b = query_tab ? Cmd_Search : nullptr; break;
        case Qt::Key_S: b = Cmd_confirm; break;  // both tabs
        case Qt::Key_X: b = query_tab ? Cmd_clear : nullptr; break;
        default: break;  // no Alt+D: the delete is pressed by its button only
    }
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

void KIV2320F1::carets_home() {
    for (QComboBox* c :
         std::initializer_list<QComboBox*>{CBO_TranDay, CBO_GrpID, CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_StdName, CBO_Giro})
        if (c->lineEdit()) c->lineEdit()->setCursorPosition(0);
    Txt_StdNo1->setCursorPosition(0);
}

void KIV2320F1::visible_total(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, Label11, Label12, Label14, Line1, Line2}) w->setVisible(shown);
}

void KIV2320F1::Clear_Text() {
    empty_text(CBO_TranDay);
    empty_list(CBO_GrpID);
    group_id_array_.clear();
    empty_text(CBO_Grade);
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_ClsID, CBO_SeatNo1, CBO_StdName}) empty_list(c);
    Txt_StdNo1->clear();
    empty_text(CBO_Giro);
    Label10->clear();
    result_date_ = QDate();
    result_group_id_ = 0;
    DGRD_student->grid()->clear();
    result_loaded_ = false;
    visible_total(false);
    current_stdid_.clear();
}

bool KIV2320F1::check_Text() {
    auto refuse = [this](const QString& message, QWidget* field) {
        dialogs::inform(message, this);
        field->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // A typed date or group that names no entry counts as none: only a chosen collection is queried.
    // A list that could not be read is told again, not taken for a choice not made.
    if (!chosen_date(CBO_TranDay, tranday_keys_).isValid() && !reads_.read(CBO_TranDay, this)) return false;
    if (CBO_TranDay->currentText().isEmpty()) return refuse(kDateMissing, CBO_TranDay);
    chosen_date_ = chosen_date(CBO_TranDay, tranday_keys_);
    if (!chosen_date_.isValid()) return refuse(kDateMissing, CBO_TranDay);
    if (chosen_id(CBO_GrpID, group_id_array_).isEmpty() && !reads_.read(CBO_GrpID, this)) return false;
    if (CBO_GrpID->currentText().isEmpty() || chosen_id(CBO_GrpID, group_id_array_).isEmpty())
        return refuse(kGroupMissing, CBO_GrpID);
    const std::pair<QComboBox*, const QString*> required[] = {
        {CBO_Grade, &kGradeMissing}, {CBO_ClsID, &kClassMissing}, {CBO_SeatNo1, &kSeatMissing}};
    for (const auto& [box, message] : required) {
        box->setEditText(box->currentText().trimmed());
        if (box->currentText().isEmpty()) return refuse(*message, box);
    }
    CBO_StdName->setEditText(CBO_StdName->currentText().trimmed());
    Txt_StdNo1->setText(Txt_StdNo1->text().trimmed());
    CBO_Giro->setEditText(CBO_Giro->currentText().trimmed());
    preway_filter_ = collection::listing_way(CBO_Giro->currentText());
    return true;
}

void KIV2320F1::search() {
    if (!check_Text()) return;
    visible_total(false);
    current_stdid_.clear();
    Search s;
    s.day = chosen_date_;
    s.group = chosen_id(CBO_GrpID, group_id_array_).toLongLong();
    s.grade = CBO_Grade->currentText();
    s.cls = CBO_ClsID->currentText();
    s.seat = CBO_SeatNo1->currentText();
    s.name = CBO_StdName->currentText();
    s.std_no = Txt_StdNo1->text();
    s.way = preway_filter_;
    result_group_id_ = s.group;
    const db::Read<QList<QVariantList>> read = p2320::search(s);
    result_loaded_ = false;
    if (!read) {
        // Nothing is left listed to save or delete.
        Label10->clear();
        result_date_ = QDate();
        DGRD_student->grid()->clear();
        listed_states_.clear();
        frame::show_ending(app::Ending::unnumbered_failure(read.outcome()), this);
        return;
    }
    const QList<QVariantList>& rows = *read;
    if (rows.isEmpty()) {
        dialogs::inform(kNothingFound, this);
        Label10->clear();
        result_date_ = QDate();
        DGRD_student->grid()->clear();
        return;
    }
    Label10->setText(CBO_TranDay->currentText());
    result_date_ = chosen_date_;
    last_search_ = s;
    load_grid(rows);
    current_stdid_ = db::text(rows.first().at(kStdID));
    SSTab1->setCurrentIndex(1);
    result_loaded_ = true;
}

void KIV2320F1::load_grid(const QList<QVariantList>& rows) {
    QList<QVariantList> grid_rows;
    listed_states_.clear();
    for (const QVariantList& r : rows) {
        listed_states_.insert(db::text(r[kStdID]), listed_state(r));
        grid_rows << r.mid(0, collection::kListingColumns);
    }
    DGRD_student->grid()->load(grid_rows);
}

void KIV2320F1::total() {
    DGRD_student->commit_edit();
    const GridModel* m = DGRD_student->grid();
    if (!result_loaded_ || m->data_rows() == 0) return;
    qint64 count = 0, amount = 0;
    qint64 last_group = -1;
    QString last_student;
    for (int r = 0; r < m->data_rows(); ++r) {
        const qint64 group = db::number(m->value(r, QStringLiteral("GrpID")));
        const QString student = m->text(r, QStringLiteral("StdID"));
        if (group != last_group || student != last_student) {
            ++count;
            last_group = group;
            last_student = student;
        }
        // An empty amount or a sum beyond 32 bits stops the count without a word.
        if (m->text(r, kItemAmt).isEmpty()) return;
        amount += qint64(text::leading_number(m->text(r, kItemAmt)));
        if (amount > 2147483647LL || amount < -2147483648LL) return;
    }
    Label11->setText(QString::number(count));
    Label14->setText(QString::number(amount));
    visible_total(true);
}

void KIV2320F1::confirm() {
    if (!result_loaded_) return;
    if (!Kiv2300exe_insert_data()) return;
    modified_ = false;
    dialogs::inform(kSaved, this);
}

bool KIV2320F1::Kiv2300exe_insert_data() {
    DGRD_student->commit_edit();
    GridModel* m = DGRD_student->grid();
    QList<SaveRow> rows;
    for (int r = 0; r < m->data_rows(); ++r) {
        const QString amount = m->text(r, kItemAmt);
        const QString std_id = m->text(r, QStringLiteral("StdID"));
        rows << SaveRow{std_id,
                        m->text(r, QStringLiteral("PreWay")),
                        db::number(m->value(r, QStringLiteral("GrpID"))),
                        db::number(m->value(r, QStringLiteral("Grade"))),
                        db::number(m->value(r, QStringLiteral("ClsID"))),
                        db::number(m->value(r, QStringLiteral("SeatNo"))),
                        amount.isEmpty() ? std::nullopt : std::optional<qint64>(qint64(text::leading_number(amount))),
                        m->text(r, QStringLiteral("StdName")),
                        listed_states_.value(std_id.trimmed()),
                        db::number(m->value(r, kItemID)),
                        db::number(m->original(r, kItemAmt))};
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid's amounts go in the save's transaction, after the payments.
    const WriteItems write = [m](db::Connection& c) {
        const db::Guarded w = collection::write_item_amounts(c, m->edits(), ui::listing_rows(m, kItemAmt));
        if (w) m->accept_all();
        return w;
    };
    const SaveResult r = save(result_date_, rows, app::session().user_id, write);
    QApplication::restoreOverrideCursor();
    frame::show_ending(r.ending, this);
    // What was saved is what is listed now: a second save carries it.
    for (auto it = r.saved.cbegin(); it != r.saved.cend(); ++it) listed_states_.insert(it.key(), it.value());
    return r.ok();
}

void KIV2320F1::delete_clicked() {
    if (!result_loaded_) return;
    if (dialogs::show({kAskDelete, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, this) != dialogs::Answer::Yes)
        return;
    Cmd_del->setEnabled(false);
    const bool done = Kiv2320exe_delete_data();
    Cmd_del->setEnabled(true);
    if (!done) return;
    dialogs::inform(kDeleted, this);
    // The grid shows what is left of the search's rows.
    const db::Read<QList<QVariantList>> rows = list_rows(last_search_);
    if (!rows) {
        DGRD_student->grid()->clear();
        listed_states_.clear();
        result_loaded_ = false;
        return frame::show_ending(app::Ending::unnumbered_failure(rows.outcome()), this);
    }
    load_grid(*rows);
}

bool KIV2320F1::Kiv2320exe_delete_data() {
    // Deleted here already and no longer listed: nothing is left to delete, and
    // saying it was deleted again would be a success over nothing.
    if (!listed_states_.contains(current_stdid_)) {
        frame::show_ending(payment_gone(), this);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString name;  // as a box names a student: grade-class-seat and name
    const GridModel* m = DGRD_student->grid();
    for (int r = 0; r < m->data_rows() && name.isEmpty(); ++r)
        if (m->text(r, kStdID).trimmed() == current_stdid_)
            name = collection::row_names({{db::number(m->value(r, kGrade)), db::number(m->value(r, kClsID)),
                                           db::number(m->value(r, kSeatNo)), m->text(r, kStdName)}})
                       .value(0);
    const app::Ending e =
        delete_payment(result_date_, result_group_id_, current_stdid_, name, listed_states_.value(current_stdid_));
    QApplication::restoreOverrideCursor();
    if (!e) frame::show_ending(e, this);
    return bool(e);
}

void KIV2320F1::exit(bool ask) {
    if (!may_leave(ask)) return;
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

}  // namespace kiv::p2320
