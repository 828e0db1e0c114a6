#include "KIV1600F1.h"

#include "amount_delegate.h"
#include "app/frame.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "text/grades.h"
#include "ui/byte_limit.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/code_grid.h"
#include "ui/refill_combo.h"
#include "ui/two_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using kiv::dialogs::inform;
using kiv1600::AmountDelegate;
using kiv1600::is_numeric;
using kiv1600::leading_number;

namespace {

const QString kNotSaved = QStringLiteral("資 料 未 存 檔, 不 可 換 頁");
const QString kLeaveQuestion = QStringLiteral("資 料 已 修 改,你 要 離 開?");
const QString kClearQuestion = QStringLiteral("資 料 已 修 改, 你 要 清 除 嗎?");
const QString kTooManyItems = QStringLiteral("繳費項目不能超過15項");
const QString kNegativeNote = QStringLiteral("(繳費項目設定為負數者,不受身份別影響)");
// What the old runtime said when a list position found no id in the group array.
const QString kNoSuchEntry = QStringLiteral("陣列索引超出範圍");
// An amount too large for its column.
const QString kOverflow = QStringLiteral("溢位");

constexpr int kMaxGroupItems = 15;
constexpr int kWorkColumns = 30;   // Item1 ... Item30 of the grade work table
constexpr int kMaxStagedRows = 999;

template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align, bool editable) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(align | Qt::AlignVCenter);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    return it;
}

QString cell_text(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* it = grid->item(row, column);
    return it ? it->text() : QString();
}

// Empties a list combo's shown text without touching its entries.
void empty_text(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    if (combo->lineEdit()) combo->lineEdit()->clear();
}

// Calls `hook` for each key press a widget receives; the hook returns true to eat it.
class KeyHook : public QObject {
public:
    KeyHook(QObject* owner, std::function<bool(QKeyEvent*)> hook) : QObject(owner), hook_(std::move(hook)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress && hook_(static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QKeyEvent*)> hook_;
};

// Moves the focus past a grid to the next control, as Tab would outside a grid
// (inside one, Tab moves between cells).
void leave_grid(QWidget* grid) {
    for (QWidget* next = grid->nextInFocusChain(); next && next != grid; next = next->nextInFocusChain()) {
        if (grid->isAncestorOf(next)) continue;
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool is_enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The class condition of tab 2 over the ClsID column `col`; empty when the
// selection names no classes (the caller then finds none).
QString class_condition(const QString& col, const QString& from_text, const QString& to_text, QVariantList* params) {
    const qint64 f = leading_number(from_text).value_or(0);
    if (to_text.trimmed().isEmpty()) {
        *params << f;
        return col + QStringLiteral(" >= ?");
    }
    const qint64 t = leading_number(to_text).value_or(0);
    if (f > 0 && t > 0) {
        *params << f << t;
        return col + QStringLiteral(" >= ? and ") + col + QStringLiteral(" <= ?");
    }
    return {};
}

}  // namespace

KIV1600F1::KIV1600F1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KIV1600F1"));
    setWindowTitle(kiv::app::window_caption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build_frame();
    kiv::ui::install_form_keys(this);
    Form_Load();
}

KIV1600F1::~KIV1600F1() = default;

void KIV1600F1::show_error(const QString& description) {
    QApplication::restoreOverrideCursor();
    inform(description, this);
}

// ---------------------------------------------------------------------------
// Window frame

void KIV1600F1::build_frame() {
    auto* root = new QVBoxLayout(this);

    fra_00 = named(new QGroupBox(QStringLiteral("程式代號 KIV1600"), this), "fra_00");
    auto* head = new QHBoxLayout(fra_00);
    lbl_00 = named(new QLabel(QStringLiteral("程式名稱"), fra_00), "lbl_00");
    lbl_01 = named(new QLabel(QStringLiteral("繳費金額設定"), fra_00), "lbl_01");
    head->addWidget(lbl_00);
    head->addWidget(lbl_01);
    head->addStretch();
    root->addWidget(fra_00);

    SSTab1 = named(new QTabWidget(this), "SSTab1");
    const QString captions[4] = {QStringLiteral("設定繳費項目"), QStringLiteral("設定各年級繳費金額"),
                                 QStringLiteral("設定特殊班級繳費金額"), QStringLiteral("清除金額設定值")};
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(SSTab1);
        pages[i]->setObjectName(QStringLiteral("SSTab1_page%1").arg(i));
        SSTab1->addTab(pages[i], captions[i]);
    }
    build_tab0(pages[0]);
    build_tab1(pages[1]);
    build_tab2(pages[2]);
    build_tab3(pages[3]);
    root->addWidget(SSTab1, 1);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shown_tab_); });

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, &KIV1600F1::Timer1_Timer);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1500);
    connect(Timer2, &QTimer::timeout, this, &KIV1600F1::Timer2_Timer);
}

void KIV1600F1::Form_Load() {
    Clear_Text();
    insert_CBO();
    insert_CBO_GrpID2();
    insert_CBO_GrpID4();
    modified_tab2 = false;
    modified_tab1 = false;
    show_tab(0);
    Timer1->start();
    Timer2->start();
}

void KIV1600F1::show_tab(int tab) {
    guarding_tabs_ = true;
    SSTab1->setCurrentIndex(tab);
    guarding_tabs_ = false;
    shown_tab_ = tab;
}

void KIV1600F1::SSTab1_Click(int previous) {
    if (guarding_tabs_) return;
    const bool blocked = (previous == 0 && modified_tab0) || (previous == 1 && modified_tab1) ||
                         (previous == 2 && modified_tab2);
    if (blocked) {
        show_tab(previous);
        inform(kNotSaved, this);
        return;
    }
    shown_tab_ = SSTab1->currentIndex();
}

void KIV1600F1::Cmd_exit_Click() {
    if (modified_tab1 && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) {
        show_tab(1);
        return;
    }
    if (modified_tab2 && !kiv::dialogs::ask_yes_no(kLeaveQuestion, QString(), this)) {
        show_tab(2);
        return;
    }
    kiv::app::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV1600F1::Cmd_clear_Click() {
    if (modified_tab1 && !kiv::dialogs::ask_yes_no(kClearQuestion, QString(), this)) return;
    if (modified_tab2 && !kiv::dialogs::ask_yes_no(kClearQuestion, QString(), this)) return;
    Clear_Text();
}

void KIV1600F1::Clear_Text() {
    empty_text(CBO_GrpID);
    last_grp_text.clear();
    unbind_grade_grid();

    empty_text(CBO_Grade);
    CBO_ClsID->clear();
    CBO_ClsID_End->clear();
    empty_text(CBO_ClsID);
    empty_text(CBO_ClsID_End);
    empty_text(CBO_GrpID2);
    unbind_class_grid();

    CBO_GrpID->setEnabled(true);
    modified_tab2 = false;
    modified_tab1 = false;
    CBO_Grade->setEnabled(true);
    CBO_ClsID->setEnabled(true);
    CBO_ClsID_End->setEnabled(true);
    CBO_GrpID2->setEnabled(true);

    empty_text(CBO_Grade2);
    empty_text(CBO_GrpID3);
}

// ---------------------------------------------------------------------------
// List fillers

void KIV1600F1::insert_CBO() {
    QString error;
    if (!kiv::ui::fill_group_list(group_id_array, {CBO_GrpID, CBO_GrpID3}, kiv::ui::kAllGroupsSql, {}, &error))
        show_error(error);
    kiv::ui::fill_grade_list(CBO_Grade);
    kiv::ui::fill_grade_list(CBO_Grade2);
}

void KIV1600F1::insert_CBO_GrpID2() {
    QString error;
    if (!kiv::ui::fill_group_list(group_id_array2, {CBO_GrpID2},
                                  QStringLiteral("select distinct GrpID,GrpName from KIV6_Group  order by GrpID"), {},
                                  &error))
        show_error(error);
}

void KIV1600F1::insert_CBO_GrpID4() {
    QString error;
    if (!kiv::ui::fill_group_list(group_id_array4, {CBO_GrpID4},
                                  QStringLiteral("select distinct GrpID,GrpName from KIV6_Group  order by GrpID"), {},
                                  &error))
        show_error(error);
}

void KIV1600F1::insert_CBO_ClsID3() {
    QString error;
    const int grade = kiv::text::grade_num(CBO_Grade->currentText());
    if (!kiv::ui::fill_class_list({CBO_ClsID, CBO_ClsID_End}, grade, kiv::ui::ClassSource::Defined, &error))
        show_error(error);
}

// ---------------------------------------------------------------------------
// Tab 0: fee items of a group

void KIV1600F1::build_tab0(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    Label11 = named(new QLabel(QStringLiteral("繳費群組"), page), "Label11");
    CBO_GrpID4 = named(new QComboBox(page), "CBO_GrpID4");
    kiv::ui::make_list_combo(CBO_GrpID4);
    CBO_GrpID4->setMinimumContentsLength(16);
    kiv::ui::field_ime(CBO_GrpID4, kiv::ui::Ime::Off);
    top->addWidget(Label11);
    top->addWidget(CBO_GrpID4);
    top->addStretch();
    lay->addLayout(top);

    auto* mid = new QHBoxLayout;
    const kiv::ui::GridColumn code{QStringLiteral("ItemID"), QStringLiteral("繳費項目代號"), 1500, false};
    kiv::ui::GridColumn name{QStringLiteral("ItemName"), QStringLiteral("繳費項目名稱"), 2500, false};
    name.stored = false;
    kiv::ui::GridColumn owner{QStringLiteral("GrpID"), QString(), 0, false};
    owner.hidden = true;
    Frame3 = named(new QGroupBox(QStringLiteral("所有繳費項目"), page), "Frame3");
    Dgrd_item = named(new kiv::ui::CodeGrid(Frame3), "Dgrd_item");
    Dgrd_item->set_setup({.columns = {code, name}, .whole_row = true});
    (new QVBoxLayout(Frame3))->addWidget(Dgrd_item);
    mid->addWidget(Frame3, 1);

    auto* moves = new QVBoxLayout;
    Cmd_insert = button(page, "Cmd_insert", QStringLiteral(">"));
    Cmd_delete = button(page, "Cmd_delete", QStringLiteral("<"));
    Cmd_insert_all = button(page, "Cmd_insert_all", QStringLiteral(">>"));
    Cmd_delete_all = button(page, "Cmd_delete_all", QStringLiteral("<<"));
    moves->addStretch();
    for (QPushButton* b : {Cmd_insert, Cmd_delete, Cmd_insert_all, Cmd_delete_all}) moves->addWidget(b);
    moves->addStretch();
    mid->addLayout(moves);

    Frame2_3 = named(new QGroupBox(QStringLiteral("此繳費群組之繳費項目"), page), "Frame2_3");
    Dgrd_Stsitem = named(new kiv::ui::CodeGrid(Frame2_3), "Dgrd_Stsitem");
    Dgrd_Stsitem->set_setup({.columns = {owner, code, name}, .whole_row = true});
    (new QVBoxLayout(Frame2_3))->addWidget(Dgrd_Stsitem);
    mid->addWidget(Frame2_3, 1);
    lay->addLayout(mid, 1);

    item_lists_ = new kiv::ui::TwoLists(Dgrd_item, Dgrd_Stsitem, Cmd_insert, Cmd_delete, Cmd_insert_all, Cmd_delete_all,
                                        {QStringLiteral("GrpID"), {}, kMaxGroupItems, kTooManyItems}, this);
    connect(item_lists_, &kiv::ui::TwoLists::moved, this, [this] { modified_tab0 = true; });

    auto* bottom = new QHBoxLayout;
    Cmd_conform1 = button(page, "Cmd_conform1", QStringLiteral("確認 S"));
    Cmd_exit4 = button(page, "Cmd_exit4", QStringLiteral("離開 E"));
    Cmd_clear4 = button(page, "Cmd_clear4", QStringLiteral("清除 X"));
    Cmd_clear4->setVisible(false);
    bottom->addStretch();
    bottom->addWidget(Cmd_conform1);
    bottom->addWidget(Cmd_exit4);
    bottom->addWidget(Cmd_clear4);
    lay->addLayout(bottom);

    connect(Cmd_conform1, &QPushButton::clicked, this, &KIV1600F1::Cmd_conform1_Click);
    connect(Cmd_exit4, &QPushButton::clicked, this, &KIV1600F1::Cmd_exit_Click);
    connect(Cmd_clear4, &QPushButton::clicked, this, &KIV1600F1::Cmd_clear4_Click);
}

void KIV1600F1::load_item_lists(const QString& group_id) {
    const qint64 group = group_id.toLongLong();
    kiv::db::Connection con;
    kiv::db::Outcome out;
    const auto left = kiv::db::select_rows(con,
                                           QStringLiteral("select ItemID, ItemName from KIV4_Item where ItemID not in "
                                                          "(select ItemID from KIV16_Group_Item where GrpID = ?) "
                                                          "order by ItemID"),
                                           {group}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    const auto right = kiv::db::select_rows(con,
                                            QStringLiteral("select distinct g.GrpID, g.ItemID, i.ItemName "
                                                           "from KIV16_Group_Item g inner join KIV4_Item i "
                                                           "on g.ItemID = i.ItemID where g.GrpID = ? order by g.ItemID"),
                                            {group}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    item_lists_->load(group, left, right);
}

void KIV1600F1::Timer2_Timer() {
    const QString text = CBO_GrpID4->currentText();
    if (text == shown_group_text_) return;
    item_lists_->clear();  // pending moves of the group shown before are dropped
    if (text.isEmpty()) {
        shown_group_text_ = QStringLiteral("-1");
        return;
    }
    shown_group_text_ = text;
    // A typed text that names no group loads nothing.
    const QString id = kiv::ui::chosen_id(CBO_GrpID4, group_id_array4);
    if (!id.isEmpty()) load_item_lists(id);
}

bool KIV1600F1::Kiv1500exe_update() {
    kiv::db::Connection con;
    const auto out = item_lists_->save(con, QStringLiteral("KIV16_Group_Item"));
    if (!out) {
        show_error(out.description);
        return false;
    }
    return true;
}

void KIV1600F1::Cmd_conform1_Click() {
    if (!item_lists_->loaded()) {
        inform(QStringLiteral("必 須 查 出 資 料"), this);
        return;
    }
    if (!Kiv1500exe_update()) return;
    load_item_lists(item_lists_->owner().toString());
    inform(QStringLiteral("存 檔 成 功"), this);
    Cmd_clear4_Click();
}

void KIV1600F1::Cmd_clear4_Click() {
    empty_text(CBO_GrpID4);
    item_lists_->clear();
    modified_tab0 = false;
}

// ---------------------------------------------------------------------------
// Tab 1: amounts per grade

void KIV1600F1::build_tab1(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("繳費群組"), page));
    CBO_GrpID = named(new kiv::ui::RefillComboBox(page), "CBO_GrpID");
    kiv::ui::make_list_combo(CBO_GrpID);
    CBO_GrpID->setMinimumContentsLength(16);
    kiv::ui::combo_listonly_keypress(CBO_GrpID, kiv::ui::ListOnly::Stays);
    top->addWidget(CBO_GrpID);
    top->addStretch();
    lay->addLayout(top);

    Frame1 = named(new QGroupBox(QStringLiteral("輸入各年級繳費群組之繳費項目金額(最多不可超過15項)"), page), "Frame1");
    auto* fl = new QVBoxLayout(Frame1);
    Dgrd_item_group = named(new QTableWidget(Frame1), "Dgrd_item_group");
    Dgrd_item_group->verticalHeader()->setVisible(false);
    Dgrd_item_group->setSelectionMode(QAbstractItemView::SingleSelection);
    Dgrd_item_group->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    grade_delegate_ = new AmountDelegate(
        Dgrd_item_group,
        [](const QString& text, QChar c) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
            return c == QLatin1Char('-') && is_numeric(text);
        },
        [this] { grade_grid_enter(); });
    Dgrd_item_group->setItemDelegate(grade_delegate_);
    kiv::ui::field_ime(Dgrd_item_group, kiv::ui::Ime::Off);
    fl->addWidget(Dgrd_item_group, 1);
    lbl_note1 = named(new QLabel(kNegativeNote, Frame1), "lbl_note1");
    lbl_note1->setStyleSheet(QStringLiteral("color: #ff0000;"));
    fl->addWidget(lbl_note1);
    lay->addWidget(Frame1, 1);

    auto* bottom = new QHBoxLayout;
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"));
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"));
    Cmd_search = button(page, "Cmd_search", QStringLiteral("查詢 Q"));
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除"));
    Cmd_search->setVisible(false);
    Cmd_clear->setVisible(false);
    bottom->addStretch();
    for (QPushButton* b : {Cmd_confirm, Cmd_exit, Cmd_search, Cmd_clear}) bottom->addWidget(b);
    lay->addLayout(bottom);

    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1600F1::Cmd_confirm_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &KIV1600F1::Cmd_exit_Click);
    connect(Cmd_clear, &QPushButton::clicked, this, &KIV1600F1::Cmd_clear_Click);
    // Cmd_search stays without an action: the grid is loaded by the group choice alone.

    // Text typed into the list, and opening it, start the choice afresh.
    connect(CBO_GrpID->lineEdit(), &QLineEdit::textEdited, this, [this] {
        last_grp_text.clear();
        empty_text(CBO_GrpID);
    });
    CBO_GrpID->set_filler([this](QComboBox*) {
        last_grp_text.clear();
        empty_text(CBO_GrpID);
        unbind_grade_grid();
    });
    connect(Dgrd_item_group, &QTableWidget::cellClicked, this, [this](int row, int column) {
        modified_tab1 = true;
        QTableWidgetItem* it = Dgrd_item_group->item(row, column);
        if (!it || !(it->flags() & Qt::ItemIsEditable)) return;
        if (!grade_delegate_->editor()) Dgrd_item_group->edit(Dgrd_item_group->model()->index(row, column));
        if (QLineEdit* e = grade_delegate_->editor()) kiv::ui::apply_byte_limit(e, 6);
    });
    Dgrd_item_group->installEventFilter(new KeyHook(Dgrd_item_group, [this](QKeyEvent* k) {
        if (!is_enter(k)) return false;
        grade_grid_enter();
        return true;
    }));
}

void KIV1600F1::unbind_grade_grid() {
    if (grade_delegate_ && grade_delegate_->editor()) Dgrd_item_group->setCurrentIndex(QModelIndex());
    Dgrd_item_group->clear();
    Dgrd_item_group->setRowCount(0);
    Dgrd_item_group->setColumnCount(0);
    grid_group_id_.clear();
    grid_bound_ = false;
}

void KIV1600F1::Timer1_Timer() {
    const QString text = CBO_GrpID->currentText();
    if (text.isEmpty() || !CBO_GrpID->isEnabled()) {
        last_grp_text = text;
        return;
    }
    if (text == last_grp_text) return;
    last_grp_text = text;
    unbind_grade_grid();

    const QString group_id = kiv::ui::chosen_id(CBO_GrpID, group_id_array);
    if (group_id.isEmpty()) return;

    kiv::db::Connection con;
    kiv::db::Outcome out;
    const auto items = kiv::db::select_rows(con,
                                            QStringLiteral("select distinct g.ItemID, i.ItemName from KIV16_Group_Item g "
                                                           "inner join KIV4_Item i on g.ItemID = i.ItemID "
                                                           "where g.GrpID = ? order by g.ItemID"),
                                            {group_id.toLongLong()}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    item_list.clear();
    // The work table has room for thirty items.
    for (const auto& r : items) {
        if (int(item_list.size()) == kWorkColumns) break;
        item_list.emplace_back(kiv::db::text(r[0]), kiv::db::text(r[1]));
    }
    if (item_list.empty()) {
        CBO_GrpID->setEnabled(true);
        grid_group_id_ = group_id;
        grid_bound_ = true;
        return;
    }

    const auto amounts = kiv::db::select_rows(con,
                                              QStringLiteral("select c.Grade, c.ItemID, c.ItemAmt from KIV13_ClsGrpItem c "
                                                             "inner join KIV4_Item i on c.ItemID = i.ItemID "
                                                             "where c.ClsID = 0 and c.GrpID = ? "
                                                             "order by c.Grade, c.ItemID, i.ItemName"),
                                              {group_id.toLongLong()}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    for (auto& row : grade_amt) row.fill(QString());
    for (const auto& r : amounts) {
        const qint64 grade = kiv::db::number(r[0]);
        if (grade < 0 || grade > 15) continue;
        const QString code = kiv::db::text(r[1]);
        for (size_t j = 0; j < item_list.size(); ++j) {
            if (item_list[j].first == code) {
                grade_amt[size_t(grade)][j + 1] = kiv::db::text(r[2]);
                break;
            }
        }
    }

    if (!Kiv1600exe_insert_temp(group_id)) {
        CBO_GrpID->setEnabled(true);
        return;
    }
    if (!bind_grade_grid()) return;
    grid_group_id_ = group_id;
    grid_bound_ = true;
    modified_tab1 = false;
}

bool KIV1600F1::Kiv1600exe_insert_temp(const QString& group_id) {
    kiv::db::Connection con;
    if (!con.is_open()) {
        show_error(con.error_text());
        return false;
    }
    kiv::db::Transaction tx(con);
    auto out = kiv::db::exec(con, QStringLiteral("delete from Kiv_item_group"));
    QString columns = QStringLiteral("Grade, GrpID");
    QString marks = QStringLiteral("?, ?");
    for (int j = 1; j <= kWorkColumns; ++j) {
        columns += QStringLiteral(", Item%1").arg(j);
        marks += QStringLiteral(", ?");
    }
    const QString sql = QStringLiteral("insert into Kiv_item_group (%1, Grade_Order) values (%2, ?)").arg(columns, marks);
    for (int grade = 1; out && grade <= 15; ++grade) {
        QVariantList params = {kiv::text::grade_text(grade), group_id.toLongLong()};
        for (int j = 1; j <= kWorkColumns; ++j) params << leading_number(grade_amt[size_t(grade)][size_t(j)]).value_or(0);
        params << grade;
        out = kiv::db::exec(con, sql, params);
    }
    if (!out || !tx.commit()) {
        show_error(out ? con.handle().lastError().text() : out.description);
        return false;
    }
    return true;
}

bool KIV1600F1::bind_grade_grid() {
    const int n = int(item_list.size());
    QString columns = QStringLiteral("Grade");
    for (int j = 1; j <= n; ++j) columns += QStringLiteral(", Item%1").arg(j);
    kiv::db::Connection con;
    kiv::db::Outcome out;
    const auto rows = kiv::db::select_rows(
        con, QStringLiteral("select %1 from Kiv_item_group order by Grade_Order").arg(columns), {}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return false;
    }
    QStringList headers = {QStringLiteral("年級")};
    for (const auto& item : item_list) headers << item.second;
    Dgrd_item_group->setColumnCount(n + 1);
    Dgrd_item_group->setHorizontalHeaderLabels(headers);
    Dgrd_item_group->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        Dgrd_item_group->setItem(r, 0, cell(kiv::db::text(rows[r][0]), Qt::AlignHCenter, false));
        for (int j = 1; j <= n; ++j) {
            const bool editable = !item_list[size_t(j - 1)].second.isEmpty();
            Dgrd_item_group->setItem(r, j, cell(QString::number(kiv::db::number(rows[r][j])), Qt::AlignRight, editable));
        }
    }
    return true;
}

bool KIV1600F1::Check_grid() {
    const int n = int(item_list.size());
    for (int r = 0; r < Dgrd_item_group->rowCount(); ++r) {
        int positive = 0;
        for (int j = 1; j <= n; ++j)
            if (leading_number(cell_text(Dgrd_item_group, r, j)).value_or(0) > 0) ++positive;
        if (positive > kMaxGroupItems) {
            inform(QStringLiteral("第 ") + QString::number(r + 1) + QStringLiteral(" 年 級 所 選 項 目 超 過 15 個, 不 能 存 檔"),
                   this);
            return false;
        }
    }
    return true;
}

bool KIV1600F1::Kiv1600exe_insert_ClsGrpItem() {
    const qint64 group = grid_group_id_.toLongLong();
    const int n = int(item_list.size());
    kiv::db::Connection con;
    if (!con.is_open()) {
        show_error(con.error_text());
        return false;
    }
    kiv::db::Transaction tx(con);
    auto out = kiv::db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and ClsID = 0"), {group});
    for (int r = 0; out && r < Dgrd_item_group->rowCount(); ++r) {
        std::vector<qint64> values;
        bool any_positive = false;
        for (int j = 1; j <= n; ++j) {
            const auto v = leading_number(cell_text(Dgrd_item_group, r, j));
            if (!v) {
                show_error(kOverflow);
                return false;
            }
            values.push_back(*v);
            any_positive = any_positive || *v > 0;
        }
        if (!any_positive) continue;
        const int grade = r + 1;  // rows stand in grade order, one per grade code
        for (int j = 1; out && j <= n; ++j)
            out = kiv::db::exec(con,
                                QStringLiteral("insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) "
                                               "values (?, 0, ?, ?, ?)"),
                                {grade, group, item_list[size_t(j - 1)].first.toLongLong(), values[size_t(j - 1)]});
    }
    if (out)
        out = kiv::db::exec(con,
                            QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and ClsID <> 0 and not exists "
                                           "(select 1 from KIV13_ClsGrpItem w where w.Grade = KIV13_ClsGrpItem.Grade "
                                           "and w.GrpID = KIV13_ClsGrpItem.GrpID and w.ItemID = KIV13_ClsGrpItem.ItemID "
                                           "and w.ClsID = 0)"),
                            {group});
    if (!out) {
        show_error(out.description);
        return false;
    }
    if (!tx.commit()) {
        show_error(con.handle().lastError().text());
        return false;
    }
    return true;
}

void KIV1600F1::Cmd_confirm_Click() {
    grade_delegate_->commit();
    // The save writes the group whose amounts the grid shows; a group picked since
    // and not yet loaded has nothing to save.
    if (CBO_GrpID->currentText().isEmpty() || !grid_bound_) {
        inform(QStringLiteral("必 須 查 尋 後 才 能 確 認"), this);
        return;
    }
    if (!Check_grid() || !Kiv1600exe_insert_ClsGrpItem()) return;
    modified_tab1 = false;
    inform(QStringLiteral("修 改 成 功"), this);
    Clear_Text();
}

void KIV1600F1::grade_grid_enter() {
    const QModelIndex cur = Dgrd_item_group->currentIndex();
    if (!cur.isValid()) return;
    const int last = int(item_list.size());
    const int top = Dgrd_item_group->rowAt(0);
    if (cur.column() == last && cur.row() - std::max(top, 0) + 1 < 6 && cur.row() + 1 < Dgrd_item_group->rowCount()) {
        Dgrd_item_group->setCurrentCell(cur.row() + 1, 1);
        return;
    }
    // As Tab: the next cell, then the first cell of the next row.
    if (cur.column() + 1 < Dgrd_item_group->columnCount())
        Dgrd_item_group->setCurrentCell(cur.row(), cur.column() + 1);
    else if (cur.row() + 1 < Dgrd_item_group->rowCount())
        Dgrd_item_group->setCurrentCell(cur.row() + 1, 0);
    else
        leave_grid(Dgrd_item_group);
}

// ---------------------------------------------------------------------------
// Tab 2: amounts of special classes

void KIV1600F1::build_tab2(QWidget* page) {
    auto* lay = new QHBoxLayout(page);
    auto* left = new QGridLayout;
    CBO_Grade = named(new kiv::ui::RefillComboBox(page), "CBO_Grade");
    CBO_ClsID = named(new kiv::ui::RefillComboBox(page), "CBO_ClsID");
    CBO_ClsID_End = named(new QComboBox(page), "CBO_ClsID_End");
    CBO_GrpID2 = named(new kiv::ui::RefillComboBox(page), "CBO_GrpID2");
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), CBO_ClsID_End,
                         static_cast<QComboBox*>(CBO_GrpID2)}) {
        kiv::ui::make_list_combo(c);
        c->setMinimumContentsLength(10);
        kiv::ui::field_ime(c, kiv::ui::Ime::Off);
    }
    kiv::ui::combo_listonly_keypress(CBO_Grade, kiv::ui::ListOnly::Stays);
    kiv::ui::combo_listonly_keypress(CBO_ClsID, kiv::ui::ListOnly::Stays);
    kiv::ui::combo_listonly_keypress(CBO_GrpID2, kiv::ui::ListOnly::Stays);
    left->addWidget(new QLabel(QStringLiteral("年級別"), page), 0, 0);
    left->addWidget(CBO_Grade, 0, 1, 1, 3);
    left->addWidget(new QLabel(QStringLiteral("班別"), page), 1, 0);
    left->addWidget(CBO_ClsID, 1, 1);
    left->addWidget(new QLabel(QStringLiteral("至"), page), 1, 2);
    left->addWidget(CBO_ClsID_End, 1, 3);
    left->addWidget(new QLabel(QStringLiteral("繳費群組"), page), 2, 0);
    left->addWidget(CBO_GrpID2, 2, 1, 1, 3);
    Cmd_select = button(page, "Cmd_select", QStringLiteral("查詢 &Q"));
    left->addWidget(Cmd_select, 3, 1);
    left->setRowStretch(4, 1);

    auto* right = new QVBoxLayout;
    Frame4 = named(new QGroupBox(QStringLiteral("繳費項目之金額(最多不可超過15項)"), page), "Frame4");
    auto* fl = new QVBoxLayout(Frame4);
    DGRD_ClsGrpItm2 = named(new QTableWidget(0, 3, Frame4), "DGRD_ClsGrpItm2");
    DGRD_ClsGrpItm2->setHorizontalHeaderLabels(
        {QStringLiteral("繳費項目代號"), QStringLiteral("繳費項目名稱"), QStringLiteral("金   額")});
    DGRD_ClsGrpItm2->verticalHeader()->setVisible(false);
    DGRD_ClsGrpItm2->setSelectionMode(QAbstractItemView::SingleSelection);
    DGRD_ClsGrpItm2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    DGRD_ClsGrpItm2->horizontalHeader()->setStretchLastSection(true);
    class_delegate_ = new AmountDelegate(
        DGRD_ClsGrpItm2,
        [](const QString& text, QChar c) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
            return c == QLatin1Char('-') && is_numeric(text + QLatin1Char('0'));
        },
        [this] { class_grid_enter(); });
    DGRD_ClsGrpItm2->setItemDelegate(class_delegate_);
    kiv::ui::field_ime(DGRD_ClsGrpItm2, kiv::ui::Ime::Off);
    fl->addWidget(DGRD_ClsGrpItm2, 1);
    lbl_note2 = named(new QLabel(kNegativeNote, Frame4), "lbl_note2");
    lbl_note2->setStyleSheet(QStringLiteral("color: #ff0000;"));
    fl->addWidget(lbl_note2);
    right->addWidget(Frame4, 1);

    auto* bottom = new QHBoxLayout;
    Cmd_conform2 = button(page, "Cmd_conform2", QStringLiteral("確認 S"));
    Cmd_clear2 = button(page, "Cmd_clear2", QStringLiteral("清除 X"));
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"));
    bottom->addStretch();
    for (QPushButton* b : {Cmd_conform2, Cmd_clear2, Cmd_exit2}) bottom->addWidget(b);
    right->addLayout(bottom);

    lay->addLayout(left, 1);
    lay->addLayout(right, 2);

    connect(Cmd_select, &QPushButton::clicked, this, &KIV1600F1::Cmd_select_Click);
    connect(Cmd_conform2, &QPushButton::clicked, this, &KIV1600F1::Cmd_conform2_Click);
    connect(Cmd_clear2, &QPushButton::clicked, this, &KIV1600F1::Cmd_clear_Click);
    connect(Cmd_exit2, &QPushButton::clicked, this, &KIV1600F1::Cmd_exit_Click);

    // Any change of the selection empties the grid until the next query.
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), CBO_ClsID_End,
                         static_cast<QComboBox*>(CBO_GrpID2)})
        connect(c, &QComboBox::currentTextChanged, this, [this] { unbind_class_grid(); });
    CBO_Grade->set_filler([this](QComboBox*) { unbind_class_grid(); });
    CBO_GrpID2->set_filler([this](QComboBox*) { unbind_class_grid(); });
    CBO_ClsID->set_filler([this](QComboBox*) {
        unbind_class_grid();
        insert_CBO_ClsID3();
    });

    // Only the amount column is edited.
    connect(DGRD_ClsGrpItm2, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column != 2) DGRD_ClsGrpItm2->setCurrentCell(row, 2);
    });
    connect(DGRD_ClsGrpItm2, &QTableWidget::cellClicked, this, [this](int row, int) {
        modified_tab2 = true;
        if (!class_delegate_->editor()) DGRD_ClsGrpItm2->edit(DGRD_ClsGrpItm2->model()->index(row, 2));
        if (QLineEdit* e = class_delegate_->editor()) kiv::ui::apply_byte_limit(e, 6);
    });
    DGRD_ClsGrpItm2->installEventFilter(new KeyHook(DGRD_ClsGrpItm2, [this](QKeyEvent* k) {
        if (!is_enter(k)) return false;
        class_grid_enter();
        return true;
    }));
}

void KIV1600F1::unbind_class_grid() {
    if (!DGRD_ClsGrpItm2) return;
    if (class_delegate_ && class_delegate_->editor()) DGRD_ClsGrpItm2->setCurrentIndex(QModelIndex());
    DGRD_ClsGrpItm2->clearContents();
    DGRD_ClsGrpItm2->setRowCount(0);
}

void KIV1600F1::Cmd_select_Click() {
    query_done = false;
    if (CBO_Grade->currentText().isEmpty() || CBO_GrpID2->currentText().isEmpty() || CBO_ClsID->currentText().isEmpty())
        return;
    unbind_class_grid();
    const int grade = kiv::text::grade_num(CBO_Grade->currentText());
    const QString group_id = kiv::ui::chosen_id(CBO_GrpID2, group_id_array2);
    if (group_id.isEmpty()) {
        show_error(kNoSuchEntry);
        return;
    }
    const qint64 group = group_id.toLongLong();

    QVariantList class_params;
    const QString cond = class_condition(QStringLiteral("ClsID"), CBO_ClsID->currentText(), CBO_ClsID_End->currentText(),
                                         &class_params);
    kiv::db::Connection con;
    kiv::db::Outcome out;
    qint64 class_count = 0;
    if (!cond.isEmpty()) {
        const QVariant n = kiv::db::scalar(con, QStringLiteral("select count(*) from KIV11_Class where Grade = ? and ") + cond,
                                           QVariantList{grade} + class_params, &out);
        if (!out) {
            show_error(out.description);
            return;
        }
        class_count = kiv::db::number(n);
    }
    if (class_count == 0) {
        inform(QStringLiteral("查無資料"), this);
        return;
    }

    QVariantList cc_params;
    const QString class_cond = class_condition(QStringLiteral("c.ClsID"), CBO_ClsID->currentText(),
                                               CBO_ClsID_End->currentText(), &cc_params);
    const auto staged = kiv::db::select_rows(
        con,
        QStringLiteral("select c.ClsID, g.ItemID, i.ItemName from KIV11_Class c, KIV16_Group_Item g "
                       "inner join KIV4_Item i on g.ItemID = i.ItemID "
                       "where c.Grade = ? and ") +
            class_cond + QStringLiteral(" and g.GrpID = ? order by c.ClsID, g.ItemID"),
        QVariantList{grade} + cc_params + QVariantList{group}, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    class_item_rows.clear();
    if (int(staged.size()) > kMaxStagedRows) {
        show_error(kNoSuchEntry);
        return;
    }
    for (const auto& r : staged)
        class_item_rows.push_back({grade, kiv::db::number(r[0]), group_id, kiv::db::number(r[1]), kiv::db::text(r[2]), {}});
    if (class_item_rows.empty()) return;

    // Stored amounts are offered only when every class of the range has the same ones.
    const auto spread = kiv::db::select_rows(
        con,
        QStringLiteral("select ItemID, count(*), max(ItemAmt), min(ItemAmt) from KIV13_ClsGrpItem "
                       "where Grade = ? and GrpID = ? and ") +
            cond + QStringLiteral(" group by ItemID"),
        QVariantList{grade, group} + class_params, nullptr, &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    bool uniform = !spread.isEmpty();
    for (const auto& r : spread) {
        if (kiv::db::number(r[1]) != class_count || r[2] != r[3]) {
            uniform = false;
            break;
        }
    }
    if (uniform) {
        const auto stored = kiv::db::select_rows(
            con,
            QStringLiteral("select ItemID, ItemAmt from KIV13_ClsGrpItem where Grade = ? and GrpID = ? and ") + cond +
                QStringLiteral(" order by Grade, ClsID, GrpID, ItemID"),
            QVariantList{grade, group} + class_params, nullptr, &out);
        if (!out) {
            show_error(out.description);
            return;
        }
        for (const auto& r : stored)
            for (auto& row : class_item_rows)
                if (row.item_id == kiv::db::number(r[0])) row.amount = kiv::db::text(r[1]);
    }

    if (!Kiv1600exe_insert_temp2(grade)) return;

    const auto shown = kiv::db::select_rows(
        con,
        QStringLiteral("select distinct GrpID, ItemID, ItemName, ItemAmt from KIV1600_tmp order by ItemID"), {}, nullptr,
        &out);
    if (!out) {
        show_error(out.description);
        return;
    }
    DGRD_ClsGrpItm2->setRowCount(int(shown.size()));
    for (int r = 0; r < int(shown.size()); ++r) {
        DGRD_ClsGrpItm2->setItem(r, 0, cell(kiv::db::text(shown[r][1]), Qt::AlignLeft, false));
        DGRD_ClsGrpItm2->setItem(r, 1, cell(kiv::db::text(shown[r][2]), Qt::AlignLeft, false));
        DGRD_ClsGrpItm2->setItem(r, 2, cell(kiv::db::text(shown[r][3]), Qt::AlignRight, true));
    }
    modified_tab2 = false;
    query_done = true;
}

bool KIV1600F1::Kiv1600exe_insert_temp2(int grade) {
    kiv::db::Connection con;
    if (!con.is_open()) {
        show_error(con.error_text());
        return false;
    }
    kiv::db::Transaction tx(con);
    auto out = kiv::db::exec(con, QStringLiteral("delete from KIV1600_tmp"));
    for (size_t i = 0; out && i < class_item_rows.size(); ++i) {
        const ClassItemRow& r = class_item_rows[i];
        const QString amount = r.amount.trimmed();
        out = kiv::db::exec(con,
                            QStringLiteral("insert into KIV1600_tmp (Grade, ClsID, GrpID, ItemID, ItemName, ItemAmt) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {grade, r.cls_id, r.grp_id.toLongLong(), r.item_id, r.item_name,
                             amount.isEmpty() ? QVariant() : QVariant(leading_number(amount).value_or(0))});
    }
    if (!out) {
        show_error(out.description);
        return false;
    }
    if (!tx.commit()) {
        show_error(con.handle().lastError().text());
        return false;
    }
    return true;
}

void KIV1600F1::Cmd_conform2_Click() {
    class_delegate_->commit();
    if (!query_done) {
        inform(QStringLiteral("必 須 查 詢 後 才 能 確 認"), this);
        return;
    }
    int filled = 0;
    for (int r = 0; r < DGRD_ClsGrpItm2->rowCount(); ++r)
        if (!cell_text(DGRD_ClsGrpItm2, r, 2).trimmed().isEmpty()) ++filled;
    if (filled >= 16) {
        inform(QStringLiteral("繳 費 項 目 之 金 額,\n\n最 多 不 可 超 過 15 項"), this);
        return;
    }
    if (filled == 0) {
        inform(QStringLiteral("請 設 定 繳 費 項 目 之 金 額"), this);
        return;
    }
    if (!Kiv1600exe_insert_ClsGrpItem2()) return;
    modified_tab2 = false;
    inform(QStringLiteral("修 改 成 功"), this);
    Clear_Text();
}

bool KIV1600F1::Kiv1600exe_insert_ClsGrpItem2() {
    kiv::db::Connection con;
    if (!con.is_open()) {
        show_error(con.error_text());
        return false;
    }
    kiv::db::Transaction tx(con);
    auto out = kiv::db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where exists (select 1 from KIV1600_tmp t "
                                                 "where t.Grade = KIV13_ClsGrpItem.Grade and t.ClsID = KIV13_ClsGrpItem.ClsID "
                                                 "and t.GrpID = KIV13_ClsGrpItem.GrpID and t.ItemID = KIV13_ClsGrpItem.ItemID)"));
    for (int r = 0; out && r < DGRD_ClsGrpItm2->rowCount(); ++r) {
        const QString text = cell_text(DGRD_ClsGrpItm2, r, 2).trimmed();
        const auto amount = text.isEmpty() ? std::optional<qint64>(0) : leading_number(text);
        if (!amount) {
            show_error(kOverflow);
            return false;
        }
        out = kiv::db::exec(con,
                            QStringLiteral("insert into KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) "
                                           "select distinct Grade, ClsID, GrpID, ItemID, ? from KIV1600_tmp where ItemID = ?"),
                            {*amount, cell_text(DGRD_ClsGrpItm2, r, 0).toLongLong()});
    }
    if (!out) {
        show_error(out.description);
        return false;
    }
    if (!tx.commit()) {
        show_error(con.handle().lastError().text());
        return false;
    }
    return true;
}

void KIV1600F1::class_grid_enter() {
    const int row = DGRD_ClsGrpItm2->currentRow();
    if (row >= 0 && row + 1 < DGRD_ClsGrpItm2->rowCount()) {
        DGRD_ClsGrpItm2->setCurrentCell(row + 1, 2);
        return;
    }
    leave_grid(DGRD_ClsGrpItm2);
}

// ---------------------------------------------------------------------------
// Tab 3: clearing amounts

void KIV1600F1::build_tab3(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    CBO_Grade2 = named(new QComboBox(page), "CBO_Grade2");
    CBO_GrpID3 = named(new QComboBox(page), "CBO_GrpID3");
    for (QComboBox* c : {CBO_Grade2, CBO_GrpID3}) {
        kiv::ui::make_list_combo(c);
        c->setMinimumContentsLength(16);
    }
    kiv::ui::field_ime(CBO_Grade2, kiv::ui::Ime::Off);
    grid->addWidget(new QLabel(QStringLiteral("年級別"), page), 0, 0);
    grid->addWidget(CBO_Grade2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("繳費群組"), page), 1, 0);
    grid->addWidget(CBO_GrpID3, 1, 1);
    grid->setColumnStretch(2, 1);
    lay->addLayout(grid);
    lay->addStretch();

    auto* bottom = new QHBoxLayout;
    Cmd_clear3 = button(page, "Cmd_clear3", QStringLiteral("清除 X"));
    Cmd_exit3 = button(page, "Cmd_exit3", QStringLiteral("離開 E"));
    bottom->addStretch();
    bottom->addWidget(Cmd_clear3);
    bottom->addWidget(Cmd_exit3);
    lay->addLayout(bottom);

    connect(Cmd_clear3, &QPushButton::clicked, this, &KIV1600F1::Cmd_clear3_Click);
    connect(Cmd_exit3, &QPushButton::clicked, this, &KIV1600F1::Cmd_exit_Click);
}

void KIV1600F1::Cmd_clear3_Click() {
    if (CBO_Grade2->currentText().isEmpty() || CBO_GrpID3->currentText().isEmpty()) return;
    if (!kiv::dialogs::ask_yes_no(QStringLiteral("您確定將此年級的繳費群組金額清為0"), QString(), this)) return;
    if (Kiv1600exe_delete()) inform(QStringLiteral("清 除 成 功"), this);
}

bool KIV1600F1::Kiv1600exe_delete() {
    const QString group_id = kiv::ui::chosen_id(CBO_GrpID3, group_id_array);
    if (group_id.isEmpty()) {
        show_error(kNoSuchEntry);
        return false;
    }
    const int grade = kiv::text::grade_num(CBO_Grade2->currentText());
    kiv::db::Connection con;
    if (!con.is_open()) {
        show_error(con.error_text());
        return false;
    }
    kiv::db::Transaction tx(con);
    const auto out = kiv::db::exec(con, QStringLiteral("delete from KIV13_ClsGrpItem where GrpID = ? and Grade = ?"),
                                   {group_id.toLongLong(), grade});
    if (!out) {
        show_error(out.description);
        return false;
    }
    if (!tx.commit()) {
        show_error(con.handle().lastError().text());
        return false;
    }
    return true;
}
