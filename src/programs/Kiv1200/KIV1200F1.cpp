#include "KIV1200F1.h"

#include "app/clock.h"
#include "app/frame.h"
#include "app/medium.h"
#include "app/paths.h"
#include "app/sql_messages.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "print/print_module.h"
#include "text/check_digits.h"
#include "text/grades.h"
#include "text/idno.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/key_set.h"
#include "ui/ime.h"
#include "ui/lists.h"
#include "ui/maxlen3.h"
#include "ui/refill_combo.h"
#include "ui/seat_no.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

namespace kiv::p1200 {

using ui::CodeGrid;
using ui::GridColumn;
using ui::Ime;

namespace {

const QColor kRequired(192, 0, 0);
const QColor kOptional(0, 64, 0);
const QColor kNotApplicable(224, 224, 224);
const QColor kOpenText(0, 0, 128);
const QColor kClosedText(128, 128, 128);

const QString kEmptyAcct = QStringLiteral("______-_");
const QString kEmptyGiro = QStringLiteral("_______-_");

void paint(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::WindowText) {
    QPalette p = w->palette();
    p.setColor(role, c);
    if (role == QPalette::WindowText) p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QString digits_of(const QLineEdit* field) {
    QString d;
    for (QChar c : field->text())
        if (c.isDigit()) d += c;
    return d;
}

// The number at the start of a text, 0 when there is none.
int leading(const QString& t) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch m = number.match(t);
    return m.hasMatch() ? m.captured(0).trimmed().toInt() : 0;
}

void trim(QLineEdit* field) {
    const QString t = field->text().trimmed();
    if (t != field->text()) field->setText(t);
}

void trim(QComboBox* combo) {
    const QString t = combo->currentText().trimmed();
    if (t != combo->currentText()) combo->setEditText(t);
}

// Calls `fn` when the widget loses the focus to another control of the window
// (not to a message box or a list popup).
class LostFocus : public QObject {
public:
    LostFocus(QWidget* w, std::function<void()> fn, QEvent::Type type = QEvent::FocusOut)
        : QObject(w), fn_(std::move(fn)), type_(type) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) fn_();
        }
        return false;
    }

private:
    std::function<void()> fn_;
    QEvent::Type type_;
};

void on_leave(QWidget* w, std::function<void()> fn) { new LostFocus(w, std::move(fn)); }
void on_enter(QWidget* w, std::function<void()> fn) { new LostFocus(w, std::move(fn), QEvent::FocusIn); }

// Up and Down move between the fields of the single-entry tab.
class Arrows : public QObject {
public:
    using QObject::QObject;
    std::function<bool(QWidget*, int)> special;  // true: the key was taken

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || ui::moving_in_list()) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const int k = key->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down) return false;
        auto* w = static_cast<QWidget*>(o);
        ui::move_in_list(w, key);  // a list moves as well: the sex is chosen with the arrows
        if (special && special(w, k)) return true;
        if (k == Qt::Key_Up)
            ui::focus_previous(w);
        else
            ui::focus_next(w);
        return true;
    }
};

// Letters and digits only (the identity number box), after the window's upper-casing.
class IdKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::InputMethod) return true;
        if (e->type() != QEvent::KeyPress) return false;
        const QChar c = ui::typed_char(static_cast<QKeyEvent*>(e), true);
        if (c.isNull()) return false;
        const ushort u = c.unicode();
        return !(u == 8 || u == 9 || u == 13 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'));
    }
};

QLabel* field_label(QWidget* tab, const QString& text, int top, const char* name) {
    return ui::label(tab, text, 240, top + 30, 2200, 300, {}, name);
}

GridColumn col(const char* name, const QString& header, int width, bool editable = true, Ime ime = Ime::Off) {
    GridColumn c;
    c.name = QLatin1String(name);
    c.header = header;
    c.width = width;
    c.editable = editable;
    c.ime = ime;
    return c;
}

GridColumn held(const char* name, bool numeric = false) {
    GridColumn c = col(name, QString(), 0, false);
    c.hidden = true;
    c.numeric = numeric;
    return c;
}

// A failed write: the database's reason, whatever kind of failure it was.
void show_error(const db::Outcome& o, QWidget* parent) {
    QApplication::restoreOverrideCursor();
    dialogs::inform(QStringLiteral("錯誤:") + app::outcome_text(o), parent);
}

bool is_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// "1" and "2" are typed for the two sexes; anything else leaves the cell empty.
QString sex_text(const QString& typed) {
    if (typed == QLatin1String("1") || typed == QStringLiteral("男")) return QStringLiteral("男");
    if (typed == QLatin1String("2") || typed == QStringLiteral("女")) return QStringLiteral("女");
    return QString();
}

// The sex list takes "1" and "2" as the hint beside it says: 1 男, 2 女.
class SexKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const QChar c = ui::typed_char(static_cast<QKeyEvent*>(e));
        if (c != QLatin1Char('1') && c != QLatin1Char('2')) return false;
        auto* combo = static_cast<QComboBox*>(o);
        combo->setCurrentIndex(combo->findText(sex_text(QString(c))));
        return true;
    }
};

}  // namespace

KIV1200F1::KIV1200F1(QWidget* parent) : QWidget(parent) {
    ui::init_program_window(this, "KIV1200F1");
    Frame1 = ui::program_frame(this, "Frame1", QStringLiteral("程式代號 KIV1200"), QStringLiteral("學生基本資料設定"), 120, 60,
                               14880, 780);
    Label7 = ui::label(this, QStringLiteral("請勿以修改姓名及座號的方式,將該學生改成另一學生, 以免發生<資料或帳款>的嚴重錯誤"),
                       5400, 390, 9500, 330, {.red = true}, "Label7");
    SST_Single = ui::control<QTabWidget>(this, "SST_Single", 120, 900, 14880, 9600);

    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    auto* tab3 = new QWidget;
    SST_Single->addTab(tab0, QStringLiteral("單筆資料登錄"));
    SST_Single->addTab(tab1, QStringLiteral("多筆資料登錄"));
    SST_Single->addTab(tab2, QStringLiteral("資料查詢及修改"));
    SST_Single->addTab(tab3, QStringLiteral("異常資料查詢"));
    build_single(tab0);

    build_batch(tab1);
    // The duplicate search keeps its place; its exit and clear work already.
    Cmd_exit2 = ui::button(tab1, "Cmd_exit2", QStringLiteral("離開 E"), 12600, 8400, 1300, 450);
    // Not shown: Alt+X on this tab (a button without size keeps its accelerator).
    Cmd_Clear2 = ui::named(new QPushButton(QStringLiteral("清除 X"), tab1), "Cmd_Clear2");
    Cmd_Clear2->setGeometry(0, 0, 0, 0);
    Cmd_Clear2->setFocusPolicy(Qt::NoFocus);
    build_query(tab2);
    build_duplicates(tab3);

    Timer1 = ui::named(new QTimer(this), "Timer1");  // ticks without work, as it always did
    Timer1->setInterval(1000);

    for (QPushButton* b : {Cmd_Clear2, Cmd_clear3, Cmd_clear4}) connect(b, &QPushButton::clicked, this, [this] { clear_Text(); });
    for (QPushButton* b : {Cmd_exit, Cmd_exit2, Cmd_exit3, Command6})
        connect(b, &QPushButton::clicked, this, [this] { exit_click(); });
    connect(SST_Single, &QTabWidget::currentChanged, this, [this](int i) { tab_changed(i); });

    wire_single();
    wire_batch();
    wire_query();
    ui::install_form_keys(
        this,
        {.uppercase = true, .enter_tab = true, .filter = ui::CharFilter::None, .arrows_move = false, .enter_tab_enabled = [this] {
             return SST_Single->currentIndex() != 1;
         }});
    form_load();
}

KIV1200F1::~KIV1200F1() {
    // Controls that signal on their way out (a grid ending its edit, the focus moving)
    // must not reach handlers whose state is already gone.
    ui::disconnect_controls(this);
    disconnect(qApp, nullptr, this, nullptr);
    for (CodeGrid* g : {DGRD_student2, DGrd_Student, DGRD_student3}) {
        g->before_col_edit = {};
        g->before_col_update = {};
        g->after_col_edit = {};
        g->on_cell_change = {};
        g->on_key = {};
        g->on_enter = {};
        g->key_rules_active = {};
    }
}

// ---------------------------------------------------------------- building

void KIV1200F1::build_single(QWidget* tab) {
    const int field = 2520;
    const int step = 450;
    int y = 240;
    auto next = [&] {
        const int t = y;
        y += step;
        return t;
    };
    int t = next();
    lbl_Grade = field_label(tab, QStringLiteral("年級"), t, "lbl_Grade");
    CBO_Grade = ui::control<ui::RefillComboBox>(tab, "CBO_Grade", field, t, 1200, 360);
    Txt_Grade_name = ui::control<ui::CaretStartEdit>(tab, "Txt_Grade_name", field + 1320, t, 2400, 360);
    t = next();
    lbl_ClsID = field_label(tab, QStringLiteral("班別"), t, "lbl_ClsID");
    CBO_ClsID = ui::control<ui::RefillComboBox>(tab, "CBO_ClsID", field, t, 1200, 360);
    Txt_Clsid_name = ui::control<ui::CaretStartEdit>(tab, "Txt_Clsid_name", field + 1320, t, 2400, 360);
    t = next();
    lbl_SeatNo = field_label(tab, QStringLiteral("座號"), t, "lbl_SeatNo");
    Txt_SeatNo = ui::control<ui::CaretStartEdit>(tab, "Txt_SeatNo", field, t, 1200, 360);
    t = next();
    lbl_StdName = field_label(tab, QStringLiteral("學生姓名"), t, "lbl_StdName");
    Txt_StdName = ui::control<ui::CaretStartEdit>(tab, "Txt_StdName", field, t, 2400, 360);
    t = next();
    lbl_StdSex = field_label(tab, QStringLiteral("性別"), t, "lbl_StdSex");
    CBO_StdSex = ui::control<ui::RefillComboBox>(tab, "CBO_StdSex", field, t, 1200, 360);
    ui::label(tab, QStringLiteral("1男 2女"), field + 1320, t + 30, 1200);
    t = next();
    lbl_StdNo = field_label(tab, QStringLiteral("學號"), t, "lbl_StdNo");
    Txt_StdNo = ui::control<ui::CaretStartEdit>(tab, "Txt_StdNo", field, t, 2400, 360);
    t = next();
    Chk_Giro = ui::control<QCheckBox>(tab, "Chk_Giro", field, t, 1200, 360, QStringLiteral("純臨櫃"));
    t = next();
    lbl_AcctName = field_label(tab, QStringLiteral("轉帳戶名"), t, "lbl_AcctName");
    Txt_AcctName = ui::control<ui::CaretStartEdit>(tab, "Txt_AcctName", field, t, 2400, 360);
    t = next();
    lbl_AcctID = field_label(tab, QStringLiteral("轉帳戶身分證編號"), t, "lbl_AcctID");
    MSK_AcctID = ui::control<ui::CaretStartEdit>(tab, "MSK_AcctID", field, t, 2400, 360);
    t = next();
    lbl_Deposit = field_label(tab, QStringLiteral("存款別"), t, "lbl_Deposit");
    OPT_Deposit_P = ui::control<QRadioButton>(tab, "OPT_Deposit_P", field, t, 1200, 360, QStringLiteral("存簿"));
    OPT_Deposit_G = ui::control<QRadioButton>(tab, "OPT_Deposit_G", field + 1320, t, 1200, 360, QStringLiteral("劃撥"));
    t = next();
    lbl_OffNo = field_label(tab, QStringLiteral("立帳局號"), t, "lbl_OffNo");
    Msk_OffNo = ui::control<ui::CaretStartEdit>(tab, "Msk_OffNo", field, t, 1800, 360);
    t = next();
    lbl_AcctNo = field_label(tab, QStringLiteral("存簿帳號"), t, "lbl_AcctNo");
    Msk_AcctNo = ui::control<ui::CaretStartEdit>(tab, "Msk_AcctNo", field, t, 1800, 360);
    t = next();
    lbl_GiroNo = field_label(tab, QStringLiteral("劃撥帳號"), t, "lbl_GiroNo");
    Msk_GiroNo = ui::control<ui::CaretStartEdit>(tab, "Msk_GiroNo", field, t, 1800, 360);
    t = next();
    lbl_StdTel = field_label(tab, QStringLiteral("電話號碼"), t, "lbl_StdTel");
    Txt_StdTel = ui::control<ui::CaretStartEdit>(tab, "Txt_StdTel", field, t, 3600, 360);
    t = next();
    lbl_StdAddr = field_label(tab, QStringLiteral("地址"), t, "lbl_StdAddr");
    Txt_StdAddr = ui::control<ui::CaretStartEdit>(tab, "Txt_StdAddr", field, t, 9000, 360);

    Label_status = ui::label(tab, QStringLiteral(" 所  有  身  分  別"), 9480, 240, 4800, 330, {}, "Label_status");
    Lst_status = ui::control<QListWidget>(tab, "Lst_status", 9480, 600, 4800, 5400);

    const int by = 8160;
    Cmd_confirm = ui::button(tab, "Cmd_confirm", QStringLiteral("確認 S"), 2520, by, 1300, 450);
    Cmd_delete = ui::button(tab, "Cmd_delete", QStringLiteral("刪除 D"), 4200, by, 1300, 450);
    Cmd_clear = ui::button(tab, "Cmd_clear", QStringLiteral("清除 X"), 5880, by, 1300, 450);
    Cmd_exit = ui::button(tab, "Cmd_exit", QStringLiteral("離開 E"), 7560, by, 1300, 450);

    QWidget* order[] = {CBO_Grade,     Txt_Grade_name, CBO_ClsID,  Txt_Clsid_name, Txt_SeatNo, Txt_StdName,
                        CBO_StdSex,    Txt_StdNo,      Chk_Giro,   Txt_AcctName,   MSK_AcctID, OPT_Deposit_P,
                        OPT_Deposit_G, Msk_OffNo,      Msk_AcctNo, Msk_GiroNo,     Txt_StdTel, Txt_StdAddr,
                        Lst_status,    Cmd_confirm,    Cmd_delete, Cmd_clear,      Cmd_exit};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void KIV1200F1::build_query(QWidget* tab) {
    Frame4 = ui::control<QGroupBox>(tab, "Frame4", 240, 120, 14280, 1380, QStringLiteral("查詢條件"));
    const int r1 = 330, r2 = 840;
    ui::label(Frame4, QStringLiteral("年級別"), 120, r1 + 30, 840);
    CBO_Grade3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_Grade3", 960, r1, 1080, 360);
    ui::label(Frame4, QStringLiteral("班別"), 2160, r1 + 30, 600);
    CBO_ClsID3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_ClsID3", 2760, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("座號"), 3780, r1 + 30, 600);
    CBO_SeatNo3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_SeatNo3", 4380, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("至"), 5340, r1 + 30, 300);
    CBO_SeatNo4 = ui::control<ui::RefillComboBox>(Frame4, "CBO_SeatNo4", 5700, r1, 900, 360);
    ui::label(Frame4, QStringLiteral("學生姓名"), 6720, r1 + 30, 1080);
    CBO_StdName3 = ui::control<ui::RefillComboBox>(Frame4, "CBO_StdName3", 7800, r1, 1800, 360);
    ui::label(Frame4, QStringLiteral("身分證"), 9720, r1 + 30, 840);
    Txt_Acctid3 = ui::control<QLineEdit>(Frame4, "Txt_Acctid3", 10560, r1, 1800, 360);
    ui::label(Frame4, QStringLiteral("學號"), 120, r2 + 30, 840);
    Txt_StdNo3 = ui::control<QLineEdit>(Frame4, "Txt_StdNo3", 960, r2, 1500, 360);
    ui::label(Frame4, QStringLiteral("至"), 2520, r2 + 30, 300);
    Txt_StdNo4 = ui::control<QLineEdit>(Frame4, "Txt_StdNo4", 2880, r2, 1500, 360);
    ui::label(Frame4, QStringLiteral("學生識別碼"), 4500, r2 + 30, 1320);
    Txt_StdID1 = ui::control<QLineEdit>(Frame4, "Txt_StdID1", 5820, r2, 1200, 360);
    ui::label(Frame4, QStringLiteral("至"), 7080, r2 + 30, 300);
    Txt_StdID2 = ui::control<QLineEdit>(Frame4, "Txt_StdID2", 7440, r2, 1200, 360);
    Cmd_select = ui::button(Frame4, "Cmd_select", QStringLiteral("查詢 Q"), 12600, r2 - 60, 1300, 450);

    DGRD_student2 = ui::control<CodeGrid>(tab, "DGRD_student2", 240, 1620, 14280, 6300);
    ui::grow_with_window(DGRD_student2);
    Label3 = ui::label(tab, QString(), 240, 8010, 3000, 300, {}, "Label3");
    const int by = 8400;
    Cmd_confirm3 = ui::button(tab, "Cmd_confirm3", QStringLiteral("確認 S"), 240, by, 1300, 450);
    Cmd_delete3 = ui::button(tab, "Cmd_delete3", QStringLiteral("全部刪除 A"), 1680, by, 1500, 450);
    Cmd_delete4 = ui::button(tab, "Cmd_delete4", QStringLiteral("刪除 D"), 3300, by, 1300, 450);
    Cmd_clear3 = ui::button(tab, "Cmd_clear3", QStringLiteral("清除 X"), 4740, by, 1300, 450);
    Cmd_exit3 = ui::button(tab, "Cmd_exit3", QStringLiteral("離開 E"), 6180, by, 1300, 450);
    Cmd_print = ui::button(tab, "Cmd_print", QStringLiteral("預覽列印 Z"), 7620, by, 1500, 450);
    Frame7 = ui::control<QGroupBox>(tab, "Frame7", 9300, 7980, 5220, 960, QStringLiteral("學生資料匯出功能"));
    Txt_path = ui::control<QLineEdit>(Frame7, "Txt_path", 120, 390, 2880, 360);
    Txt_path->setReadOnly(true);
    Cmd_showfile = ui::button(Frame7, "Cmd_showfile", QStringLiteral("瀏覽  N"), 3060, 345, 1020, 450);
    Cmd_export = ui::button(Frame7, "Cmd_export", QStringLiteral("匯出  O"), 4140, 345, 1020, 450);

    QList<GridColumn> cols = {
        col("Check_Giro", QStringLiteral("純臨櫃"), 720, false),
        col("Str_Grade", QStringLiteral("年級"), 720),
        col("ClsID", QStringLiteral("班別"), 495),
        col("SeatNo", QStringLiteral("座號"), 495),
        col("StdName", QStringLiteral("姓名"), 1050, true, Ime::On),
        col("StdSex", QStringLiteral("性別"), 570),
        col("StdNo", QStringLiteral("學號"), 1335),
        col("AcctName", QStringLiteral("轉帳戶名"), 1335, true, Ime::On),
        col("AcctID", QStringLiteral("轉帳戶身分證編號"), 2025),
        col("OffNo", QStringLiteral("立帳局號"), 1005),
        col("AcctNo", QStringLiteral("存簿帳號"), 1005),
        col("StdID", QStringLiteral("識別碼"), 840, false),
        held("Grade", true),
        held("Giro", true),
        held("Deposit"),
        held("GiroNo"),
        held("StdTel"),
        held("StdAddr"),
    };
    cols[kClsID].numeric = true;
    cols[kSeatNo].numeric = true;
    cols[kStdSex].takes = is_digit;
    cols[kStdSex].full_at = 2;
    cols[kAcctID].takes = [](QChar c) { return is_digit(c) || (c.unicode() >= 65 && c.unicode() <= 122); };
    cols[kAcctID].full_at = 10;
    cols[kOffNo].takes = is_digit;
    cols[kOffNo].full_at = 7;
    cols[kAcctNo].takes = is_digit;
    cols[kAcctNo].full_at = 7;
    ui::GridSetup setup;
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    setup.double_click_edits = false;
    DGRD_student2->set_setup(setup);
}

// ---------------------------------------------------------------- start-up, resets, lists

void KIV1200F1::form_load() {
    clear_Text();
    if (st_.status_list.isEmpty())
        dialogs::inform(QStringLiteral("無 身 分 別 資 料 ,\n請 到 1.5 各 項 身 分 別 減 免 設 定 增 加 身 分 別"), this);
    insert_CBO();
    st_.cell_edit_flag = 0;
    st_.query_done = 0;
    Txt_path->setText(QDir(app::exchange_dir()).filePath(QStringLiteral("std.xlsx")));
    SST_Single->setCurrentIndex(0);
    CBO_Grade->setFocus(Qt::OtherFocusReason);
    Timer1->start();
}

void KIV1200F1::insert_CBO() {
    const QScopedValueRollback<bool> filling(loading_, true);
    // This program lists the kindergarten years first.
    QStringList grades = {QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
    for (int g = 1; g <= 12; ++g) grades << QString::number(g);
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_Grade3)}) {
        c->clear();
        c->addItems(grades);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    CBO_StdSex->clear();
    CBO_StdSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CBO_StdSex->setCurrentIndex(-1);
    CBO_StdSex->setEditText(QString());
    if (!school_exists())
        dialogs::inform(
            QStringLiteral("查 無 學 校 基 本 資 料 不 能 新 增 資 料 存 檔,\n請 到 Kiv1100 學 校 基 本 設 定 去 新 增 資 料"),
            this);
}

void KIV1200F1::load_statuses(bool let_events_run) {
    Lst_status->clear();
    st_.status_list.clear();
    for (const Status& s : statuses()) {
        auto* item = new QListWidgetItem(s.name, Lst_status);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        st_.status_list << s.id;
        if (let_events_run) QApplication::processEvents();
    }
}

void KIV1200F1::empty_single_fields() {
    loading_ = true;
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade), static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_StdSex)}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {Txt_SeatNo, Txt_StdName, Txt_StdNo, Txt_AcctName, MSK_AcctID, Txt_StdTel, Txt_StdAddr}) e->clear();
    Chk_Giro->setChecked(false);
    OPT_Deposit_P->setChecked(true);
    giro_click();
    Msk_OffNo->setText(QString());
    Msk_AcctNo->setText(QString());
    Msk_GiroNo->setText(QString());
    loading_ = false;
}

void KIV1200F1::clear_Text1() {
    empty_single_fields();
    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(Txt_SeatNo)})
        w->setEnabled(true);
    load_statuses(false);
    st_.loaded_grid = QStringLiteral("0");
    st_.edit_state = 0;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
}

void KIV1200F1::clear_Text() {
    clear_Text1();
    Txt_Grade_name->clear();
    Txt_Clsid_name->clear();
    for (QComboBox* c :
         {static_cast<QComboBox*>(CBO_Grade3), static_cast<QComboBox*>(CBO_ClsID3), static_cast<QComboBox*>(CBO_SeatNo3),
          static_cast<QComboBox*>(CBO_SeatNo4), static_cast<QComboBox*>(CBO_StdName3)}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {Txt_StdNo3, Txt_StdNo4, Txt_StdID1, Txt_StdID2, Txt_Acctid3}) e->clear();
    Label3->clear();
    unbind_query_grid();
    DGRD_student3->grid()->clear();
    Option1->setChecked(true);
    {
        const QScopedValueRollback<bool> quiet(loading_, true);
        for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_ClsID2)}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        Txt_Grade_name2->clear();
        Txt_Clsid_name2->clear();
    }
    DGrd_Student->grid()->clear();
    st_.seat_list.clear();
    st_.cur_row_pos = 0;
    st_.acct_id_changed = false;
    // Loading the identity list lets pending events run after each entry.
    load_statuses(true);
    st_.loaded_grid = QStringLiteral("0");
    st_.edit_state = 0;
    st_.loaded_rows = 0;
    st_.cur_stdid.clear();
}

// ---------------------------------------------------------------- tab 0: fields

void KIV1200F1::track() {
    if (loading_) return;  // the program fills the lists; the caller sets the state after
    if (st_.edit_state == 0) st_.edit_state = 2;
}

void KIV1200F1::wire_single() {
    ui::make_list_combo(CBO_Grade);
    ui::make_list_combo(CBO_ClsID);
    ui::make_list_combo(CBO_StdSex);
    // Opening the grade or class list counts as a change; the class list is read afresh.
    CBO_Grade->set_filler([this](QComboBox*) { st_.edit_state = 2; });
    CBO_ClsID->set_filler([this](QComboBox* c) {
        ui::fill_class_list({c}, text::grade_num(CBO_Grade->currentText()), ui::ClassSource::LiveStudents);
        st_.edit_state = 2;
    });
    CBO_StdSex->set_filler([this](QComboBox*) { track(); });
    ui::combo_digits_keypress(CBO_Grade, ui::open_digits());
    ui::combo_digits_keypress(CBO_ClsID, ui::open_digits());
    ui::combo_digits_keypress(Txt_SeatNo, ui::open_digits());
    ui::combo_listonly_keypress(CBO_StdSex, ui::ListOnly::StaysBackspace);
    CBO_StdSex->installEventFilter(new SexKeys(CBO_StdSex));
    MSK_AcctID->installEventFilter(new IdKeys(MSK_AcctID));

    Txt_SeatNo->setMaxLength(3);
    Txt_StdName->setMaxLength(12);
    Txt_StdNo->setMaxLength(10);
    Txt_AcctName->setMaxLength(10);
    MSK_AcctID->setMaxLength(10);
    Txt_Grade_name->setMaxLength(10);
    Txt_Clsid_name->setMaxLength(10);
    Txt_StdTel->setMaxLength(20);
    Txt_StdAddr->setMaxLength(80);
    Msk_OffNo->setInputMask(QStringLiteral("999999-9;_"));
    Msk_AcctNo->setInputMask(QStringLiteral("999999-9;_"));
    Msk_GiroNo->setInputMask(QStringLiteral("9999999-9;_"));

    const auto tracked = [this] { track(); };
    for (const auto& [f, bytes] : {std::pair{Txt_Grade_name, 10},
                                   {Txt_Clsid_name, 10},
                                   {Txt_StdName, 12},
                                   {Txt_AcctName, 12},
                                   {Txt_StdTel, 20},
                                   {Txt_StdAddr, 80}})
        ui::hold_to_bytes(f, bytes, tracked);
    for (QLineEdit* f : {Txt_StdNo, Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) connect(f, &QLineEdit::textChanged, this, tracked);
    connect(CBO_Grade, &QComboBox::editTextChanged, this, tracked);
    connect(CBO_StdSex, &QComboBox::editTextChanged, this, tracked);
    connect(CBO_ClsID, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.size() > 2) CBO_ClsID->setEditText(t.left(2));
        track();
    });
    ui::seat_no_change(Txt_SeatNo, QStringLiteral("不能超過255號"), tracked);
    connect(MSK_AcctID, &QLineEdit::textChanged, this, [this] {
        track();
        st_.acct_id_changed = true;
    });
    ui::advance_when_full(Txt_StdNo, 10);

    for (QWidget* f : {static_cast<QWidget*>(CBO_Grade), static_cast<QWidget*>(CBO_ClsID), static_cast<QWidget*>(Txt_SeatNo),
                       static_cast<QWidget*>(Txt_StdNo), static_cast<QWidget*>(MSK_AcctID), static_cast<QWidget*>(Msk_OffNo),
                       static_cast<QWidget*>(Msk_AcctNo), static_cast<QWidget*>(Msk_GiroNo), static_cast<QWidget*>(Txt_StdTel)})
        ui::field_ime(f, Ime::Off);
    for (QWidget* f :
         {static_cast<QWidget*>(Txt_Grade_name), static_cast<QWidget*>(Txt_Clsid_name), static_cast<QWidget*>(Txt_StdName),
          static_cast<QWidget*>(CBO_StdSex), static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(Txt_StdAddr)})
        ui::field_ime(f, Ime::On);

    on_leave(CBO_Grade, [this] { grade_lost_focus(); });
    on_leave(CBO_ClsID, [this] { class_lost_focus(); });
    on_leave(Txt_StdName, [this] {
        if (Txt_AcctName->text().isEmpty()) Txt_AcctName->setText(Txt_StdName->text());
    });
    on_leave(Msk_OffNo, [this] { account_lost_focus(Msk_OffNo, 7, QStringLiteral("局 號 錯 誤")); });
    on_leave(Msk_AcctNo, [this] { account_lost_focus(Msk_AcctNo, 7, QStringLiteral("帳 號 錯 誤")); });
    on_leave(Msk_GiroNo, [this] { account_lost_focus(Msk_GiroNo, 8, QStringLiteral("帳 號 錯 誤")); });
    on_leave(MSK_AcctID, [this] { acct_id_lost_focus(); });
    on_enter(MSK_AcctID, [this] {
        if (!refocusing_) st_.acct_id_changed = false;
    });

    connect(Chk_Giro, &QCheckBox::toggled, this, [this] {
        track();
        giro_click();
    });
    for (QRadioButton* o : {OPT_Deposit_P, OPT_Deposit_G})
        connect(o, &QRadioButton::clicked, this, [this] {
            track();
            deposit_rule();
        });
    connect(Lst_status, &QListWidget::itemChanged, this, [this] {
        if (!loading_) st_.edit_state = 2;
    });
    // Validate: the focus leaves a control for any control but the exit button.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || now == Cmd_exit || !now || now->window() != this) return;
        if (old == Chk_Giro) giro_validate();
        if (old == OPT_Deposit_P || old == OPT_Deposit_G) deposit_rule();
        if (old == Lst_status) track();
    });

    auto* arrows = new Arrows(this);
    arrows->special = [this](QWidget* w, int k) {
        if (w == CBO_Grade && k == Qt::Key_Up) {
            Cmd_exit->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (w == Cmd_exit && k == Qt::Key_Down) {
            CBO_Grade->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    };
    for (QWidget* w :
         {static_cast<QWidget*>(CBO_Grade),      static_cast<QWidget*>(Txt_Grade_name), static_cast<QWidget*>(CBO_ClsID),
          static_cast<QWidget*>(Txt_Clsid_name), static_cast<QWidget*>(Txt_SeatNo),     static_cast<QWidget*>(Txt_StdName),
          static_cast<QWidget*>(CBO_StdSex),     static_cast<QWidget*>(Txt_StdNo),      static_cast<QWidget*>(Chk_Giro),
          static_cast<QWidget*>(Txt_AcctName),   static_cast<QWidget*>(MSK_AcctID),     static_cast<QWidget*>(OPT_Deposit_P),
          static_cast<QWidget*>(OPT_Deposit_G),  static_cast<QWidget*>(Msk_OffNo),      static_cast<QWidget*>(Msk_AcctNo),
          static_cast<QWidget*>(Msk_GiroNo),     static_cast<QWidget*>(Txt_StdTel),     static_cast<QWidget*>(Txt_StdAddr),
          static_cast<QWidget*>(Cmd_confirm),    static_cast<QWidget*>(Cmd_delete),     static_cast<QWidget*>(Cmd_clear),
          static_cast<QWidget*>(Cmd_exit)})
        w->installEventFilter(arrows);
    // Tab on the exit button wraps around to the grade.
    struct ExitTab : QObject {
        KIV1200F1* w;
        explicit ExitTab(KIV1200F1* win) : QObject(win), w(win) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Tab) return false;
            w->CBO_Grade->setFocus(Qt::TabFocusReason);
            return true;
        }
    };
    Cmd_exit->installEventFilter(new ExitTab(this));

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { Cmd_confirm_Click(); });
    connect(Cmd_delete, &QPushButton::clicked, this, [this] { Cmd_delete_Click(); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { clear_Text(); });

    for (QLabel* l : {lbl_Grade, lbl_ClsID, lbl_SeatNo, lbl_StdName}) paint(l, kRequired);
    for (QLabel* l : {lbl_StdSex, lbl_StdNo, lbl_StdTel, lbl_StdAddr}) paint(l, kOptional);
}

void KIV1200F1::grade_lost_focus() {
    const QString g = CBO_Grade->currentText();
    Txt_Grade_name->clear();
    if (g.isEmpty()) return;
    Txt_Grade_name->setText(grade_name(text::grade_num(g)));
    QApplication::processEvents();
}

void KIV1200F1::class_lost_focus() {
    const QString c = CBO_ClsID->currentText();
    const QString g = CBO_Grade->currentText();
    Txt_Clsid_name->clear();
    if (c.isEmpty() || g.isEmpty()) return;
    Txt_Clsid_name->setText(class_name(text::grade_num(g), leading(c)));
    QApplication::processEvents();
}

void KIV1200F1::giro_click() {
    const bool counter = Chk_Giro->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(MSK_AcctID),
                       static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        w->setEnabled(!counter);
    if (counter) {
        for (QLineEdit* f : {Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) f->setEnabled(false);
        for (QWidget* l :
             {static_cast<QWidget*>(lbl_AcctName), static_cast<QWidget*>(lbl_AcctID), static_cast<QWidget*>(lbl_Deposit),
              static_cast<QWidget*>(lbl_OffNo), static_cast<QWidget*>(lbl_AcctNo), static_cast<QWidget*>(lbl_GiroNo),
              static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
            paint(l, kNotApplicable);
        for (QLineEdit* f : {Txt_AcctName, MSK_AcctID, Msk_OffNo, Msk_AcctNo, Msk_GiroNo}) paint(f, kClosedText, QPalette::Text);
        return;
    }
    OPT_Deposit_P->setChecked(true);
    deposit_rule();
    if (Txt_AcctName->text().isEmpty() && !loading_) Txt_AcctName->setText(Txt_StdName->text());
    for (QLabel* l : {lbl_AcctName, lbl_AcctID}) paint(l, kRequired);
    for (QWidget* l :
         {static_cast<QWidget*>(lbl_Deposit), static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        paint(l, kOptional);
    for (QLineEdit* f : {Txt_AcctName, MSK_AcctID}) paint(f, kOpenText, QPalette::Text);
}

// Leaving the box: a counter-only student loses the holder and the identity number;
// a transfer student keeps the deposit kind shown and its numbers.
void KIV1200F1::giro_validate() {
    track();
    const bool counter = Chk_Giro->isChecked();
    if (counter) {
        giro_click();
        Txt_AcctName->clear();
        MSK_AcctID->clear();
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(Txt_AcctName), static_cast<QWidget*>(MSK_AcctID),
                       static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        w->setEnabled(true);
    for (QLabel* l : {lbl_AcctName, lbl_AcctID}) paint(l, kRequired);
    for (QWidget* l :
         {static_cast<QWidget*>(lbl_Deposit), static_cast<QWidget*>(OPT_Deposit_P), static_cast<QWidget*>(OPT_Deposit_G)})
        paint(l, kOptional);
    for (QLineEdit* f : {Txt_AcctName, MSK_AcctID}) paint(f, kOpenText, QPalette::Text);
    deposit_rule();
}

void KIV1200F1::deposit_rule() {
    if (Chk_Giro->isChecked()) return;  // the counter-only layout closes every account box
    const bool passbook = OPT_Deposit_P->isChecked();
    QLineEdit* open[] = {Msk_OffNo, Msk_AcctNo};
    if (passbook) {
        Msk_GiroNo->setEnabled(false);
        Msk_GiroNo->setText(QString());
        paint(Msk_GiroNo, kClosedText, QPalette::Text);
        paint(lbl_GiroNo, kNotApplicable);
        for (QLineEdit* f : open) {
            f->setEnabled(true);
            paint(f, kOpenText, QPalette::Text);
        }
        paint(lbl_OffNo, kRequired);
        paint(lbl_AcctNo, kRequired);
    } else {
        Msk_GiroNo->setEnabled(true);
        paint(Msk_GiroNo, kOpenText, QPalette::Text);
        paint(lbl_GiroNo, kRequired);
        for (QLineEdit* f : open) {
            f->setEnabled(false);
            f->setText(QString());
            paint(f, kClosedText, QPalette::Text);
        }
        paint(lbl_OffNo, kNotApplicable);
        paint(lbl_AcctNo, kNotApplicable);
    }
}

void KIV1200F1::account_lost_focus(QLineEdit* field, int length, const QString& message) {
    if (refocusing_ || loading_) return;
    const QString d = digits_of(field);
    if (d.isEmpty()) return;
    if (field == Msk_OffNo) st_.off_no_value = d;
    if (field == Msk_AcctNo) st_.acct_no_value = d;
    if (field == Msk_GiroNo) st_.giro_no_value = d;
    if (text::chk_acctno(d, length)) return;
    dialogs::inform(message, this);
    QApplication::processEvents();
    // The field losing the focus now is not checked, so two wrong fields do not trade it for ever.
    refocusing_ = true;
    field->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
}

void KIV1200F1::acct_id_lost_focus() {
    if (refocusing_ || loading_) return;
    if (MSK_AcctID->text().isEmpty() || !st_.acct_id_changed) return;
    st_.acct_id_changed = false;  // leaving it again unchanged passes without a word
    st_.acct_id_value = MSK_AcctID->text();
    const bool valid = st_.acct_id_value.size() >= 10 && text::chk_idno(st_.acct_id_value);
    if (!valid &&
        !dialogs::ask_yes_no(QStringLiteral("身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"), QStringLiteral("資料錯誤"), this)) {
        refocusing_ = true;
        MSK_AcctID->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
        return;
    }
    const QString m = select_id_message(QStringLiteral("1"), st_.acct_id_value);
    if (!m.isEmpty()) dialogs::inform(m, this);
}

// ---------------------------------------------------------------- tab 0: load, check, save, delete

void KIV1200F1::insert_Text2(int row) {
    const ui::GridModel* g = DGRD_student2->grid();
    const auto v = [&](int c) { return g->text(row, c); };
    loading_ = true;
    st_.cur_stdid = v(kStdID);
    CBO_Grade->setEditText(text::grade_text(int(db::number(g->value(row, kGrade)))));
    grade_lost_focus();
    CBO_ClsID->setEditText(v(kClsID));
    class_lost_focus();
    Txt_SeatNo->setText(v(kSeatNo));
    Txt_StdName->setText(v(kStdName));
    CBO_StdSex->setEditText(v(kStdSex));
    Txt_StdNo->setText(v(kStdNo));
    Chk_Giro->setChecked(db::number(g->value(row, kGiro)) != 0);
    giro_click();
    Txt_AcctName->setText(v(kAcctName));
    MSK_AcctID->setText(v(kAcctID));
    const QString deposit = v(kDeposit);
    if (deposit.isEmpty() || deposit == QLatin1String("P"))
        OPT_Deposit_P->setChecked(true);
    else
        OPT_Deposit_G->setChecked(true);
    deposit_rule();
    // The stored numbers are shown whatever the layout rules emptied.
    Msk_OffNo->setText(v(kOffNo));
    Msk_AcctNo->setText(v(kAcctNo));
    Msk_GiroNo->setText(v(kGiroNo));
    Txt_StdTel->setText(v(kStdTel));
    Txt_StdAddr->setText(v(kStdAddr));
    loading_ = false;
    st_.acct_id_changed = false;
}

bool KIV1200F1::check_Text() {
    const auto stop = [this](const QString& message, QWidget* focus) {
        dialogs::inform(message, this);
        if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
        return false;
    };
    trim(CBO_Grade);
    const QString grade = CBO_Grade->currentText();
    if (grade.isEmpty()) return stop(QStringLiteral("年 級 必 須 輸 入"), CBO_Grade);
    static const QStringList grades = [] {
        QStringList l{QStringLiteral("幼小"), QStringLiteral("幼中"), QStringLiteral("幼大")};
        for (int g = 1; g <= 12; ++g) l << QString::number(g);
        return l;
    }();
    if (!grades.contains(grade)) {
        // A number the suite knows no grade for is not stored; "13" to "15" are the kindergarten years.
        const int g = text::grade_num(grade);
        if (g < 1 || g > 15) return stop(QStringLiteral("年 級 輸 入 錯 誤"), CBO_Grade);
        dialogs::inform(QStringLiteral("年 級 輸 入 錯 誤"), this);
    }
    trim(Txt_Grade_name);
    trim(CBO_ClsID);
    if (CBO_ClsID->currentText().isEmpty()) return stop(QStringLiteral("班 別 必 須 輸 入"), CBO_ClsID);
    trim(Txt_Clsid_name);
    if (st_.loaded_grid != QLatin1String("0") && !class_exists(text::grade_num(grade), leading(CBO_ClsID->currentText())))
        return stop(QStringLiteral("班 別 輸 入 錯 誤"), nullptr);
    trim(Txt_SeatNo);
    if (Txt_SeatNo->text().isEmpty()) return stop(QStringLiteral("座 號 必 須 輸 入"), Txt_SeatNo);
    trim(Txt_StdName);
    if (Txt_StdName->text().isEmpty()) return stop(QStringLiteral("學 生 姓 名 必 須 輸 入"), Txt_StdName);
    trim(CBO_StdSex);
    trim(Txt_StdNo);
    const bool transfer = !Chk_Giro->isChecked();
    trim(Txt_AcctName);
    if (Txt_AcctName->text().isEmpty() && transfer) return stop(QStringLiteral("轉 帳 戶 名 必 須 輸 入"), Txt_AcctName);
    if (!MSK_AcctID->text().isEmpty())
        st_.acct_id_value = MSK_AcctID->text();
    else if (transfer)
        return stop(QStringLiteral("身 分 證 編 號 必 須 輸 入"), MSK_AcctID);
    else
        st_.acct_id_value.clear();
    const bool passbook = OPT_Deposit_P->isChecked();
    if (transfer) {
        if (passbook)
            Msk_GiroNo->setText(QString());
        else {
            Msk_OffNo->setText(QString());
            Msk_AcctNo->setText(QString());
        }
    }
    struct Account {
        QLineEdit* field;
        QString* value;
        int length;
        bool needed;
        QString missing, wrong;
    };
    const Account accounts[] = {
        {Msk_OffNo, &st_.off_no_value, 7, passbook && transfer, QStringLiteral("局 號 必 須 輸 入"),
         QStringLiteral("局 號 錯 誤")},
        {Msk_AcctNo, &st_.acct_no_value, 7, passbook && transfer, QStringLiteral("存 簿 帳 號 必 須 輸 入"),
         QStringLiteral("帳 號 錯 誤")},
        {Msk_GiroNo, &st_.giro_no_value, 8, !passbook && transfer, QStringLiteral("劃 撥 帳 號 必 須 輸 入"),
         QStringLiteral("帳 號 錯 誤")},
    };
    for (const Account& a : accounts) {
        *a.value = digits_of(a.field);
        if (a.value->isEmpty()) {
            if (a.needed) return stop(a.missing, a.field);
            continue;
        }
        if (!text::chk_acctno(*a.value, a.length)) return stop(a.wrong, a.field);
    }
    trim(Txt_StdTel);
    trim(Txt_StdAddr);
    if (st_.loaded_grid == QLatin1String("0")) {
        const std::optional<IssuedId> id = select_number();
        if (!id) {
            if (CBO_Grade->isEnabled()) CBO_Grade->setFocus(Qt::OtherFocusReason);
            return false;
        }
        st_.cur_stdid = id->stdid;
        st_.cur_stdyr1 = id->yr1;
    }
    return true;
}

Student KIV1200F1::student_values() const {
    Student s;
    s.stdid = st_.cur_stdid;
    s.grade = text::grade_num(CBO_Grade->currentText());
    s.cls = leading(CBO_ClsID->currentText());
    s.seat = leading(Txt_SeatNo->text());
    s.name = Txt_StdName->text();
    s.sex = CBO_StdSex->currentText();
    s.std_no = Txt_StdNo->text();
    s.giro = Chk_Giro->isChecked();
    s.acct_name = Txt_AcctName->text();
    s.acct_id = st_.acct_id_value;
    s.deposit = OPT_Deposit_P->isChecked() ? QStringLiteral("P") : QStringLiteral("G");
    s.off_no = st_.off_no_value;
    s.acct_no = st_.acct_no_value;
    s.giro_no = st_.giro_no_value;
    s.tel = Txt_StdTel->text();
    s.addr = Txt_StdAddr->text();
    s.check_giro = s.giro ? QStringLiteral("V") : QStringLiteral(" ");
    return s;
}

Companions KIV1200F1::companions() const {
    Companions c;
    c.grade_name = Txt_Grade_name->text();
    c.class_name = Txt_Clsid_name->text();
    for (int i = 0; i < Lst_status->count() && i < st_.status_list.size(); ++i)
        if (Lst_status->item(i)->checkState() == Qt::Checked) c.statuses << st_.status_list.at(i).toLongLong();
    return c;
}

void KIV1200F1::Cmd_confirm_Click() {
    Cmd_confirm->setEnabled(false);
    confirm();
    Cmd_confirm->setEnabled(true);
}

void KIV1200F1::confirm() {
    const bool new_student = st_.loaded_grid == QLatin1String("0") || st_.loaded_grid == QLatin1String("1") ||
                             (st_.cur_stdid.isEmpty() && !CBO_Grade->isEnabled());
    if (new_student) {
        st_.cur_stdid.clear();
        st_.loaded_grid = QStringLiteral("0");
        if (!check_Text()) {
            st_.cur_stdid.clear();
            return;
        }
        const Student s = student_values();
        if (select_repeat(s.grade, s.cls, s.seat)) {
            dialogs::inform(QStringLiteral("此 年 班 座 號 重 複, 不 能 新 增"), this);
            st_.cur_stdid.clear();
            return;
        }
        const db::Outcome o = exe_insert(s, st_.cur_stdyr1, companions());
        if (!o) {
            show_error(o, this);
            st_.cur_stdid.clear();
            return;
        }
        dialogs::inform(QStringLiteral("新 增 成 功"), this);
        clear_Text();
        CBO_Grade->setFocus(Qt::OtherFocusReason);
        st_.edit_state = 0;  // leaving the emptied fields is no change
        return;
    }
    if (st_.cur_stdid.isEmpty()) {
        dialogs::inform(QStringLiteral("現 為 修 改 狀 態,請 先 清 除 資 料 再 新 增"), this);
        return;
    }
    if (!check_Text()) return;
    if (st_.edit_state == 0) {
        dialogs::inform(QStringLiteral("修 改 成 功"), this);
        Txt_StdName->setFocus(Qt::OtherFocusReason);
        st_.edit_state = 0;
        return;
    }
    const db::Outcome o = exe_update(student_values(), companions());
    if (!o) {
        show_error(o, this);
        return;
    }
    if (st_.loaded_grid == QLatin1String("2")) show_rows(query(last_criteria_));
    dialogs::inform(QStringLiteral("修 改 成 功"), this);
    Txt_StdName->setFocus(Qt::OtherFocusReason);
    st_.edit_state = 0;  // after the focus moved: leaving a field is no change once saved
}

void KIV1200F1::Cmd_delete_Click() {
    // Without a loaded student there is nothing to delete.
    if (st_.loaded_grid == QLatin1String("0") || st_.cur_stdid.isEmpty()) {
        dialogs::inform(QStringLiteral("請先查詢資料再刪除"), this);
        return;
    }
    const db::Outcome o = exe_delete(st_.cur_stdid);
    if (!o) {
        show_error(o, this);
        return;
    }
    if (st_.loaded_grid == QLatin1String("2")) show_rows(query(last_criteria_));
    dialogs::inform(QStringLiteral("刪 除 成 功"), this);
    const bool grade = CBO_Grade->isEnabled(), cls = CBO_ClsID->isEnabled(), seat = Txt_SeatNo->isEnabled();
    const QString grade_name = Txt_Grade_name->text(), class_name = Txt_Clsid_name->text();
    empty_single_fields();
    Txt_Grade_name->setText(grade_name);
    Txt_Clsid_name->setText(class_name);
    CBO_Grade->setEnabled(grade);
    CBO_ClsID->setEnabled(cls);
    Txt_SeatNo->setEnabled(seat);
    st_.cur_stdid.clear();
    st_.edit_state = 0;
}

// ---------------------------------------------------------------- tab 2: query

void KIV1200F1::wire_query() {
    for (ui::RefillComboBox* c : {CBO_Grade3, CBO_ClsID3, CBO_SeatNo3, CBO_SeatNo4, CBO_StdName3}) ui::make_list_combo(c);
    CBO_Grade3->set_filler([](QComboBox*) {});  // filled once at start
    CBO_ClsID3->set_filler([this](QComboBox* c) {
        ui::fill_class_list({c}, text::grade_num(CBO_Grade3->currentText()), ui::ClassSource::LiveStudents);
    });
    CBO_SeatNo3->set_filler([this](QComboBox* c) { ui::insert_CBO_SeatNo(CBO_Grade3, CBO_ClsID3, c, ui::ListOrder::AsStored); });
    CBO_SeatNo4->set_filler([this](QComboBox* c) { ui::insert_CBO_SeatNo(CBO_Grade3, CBO_ClsID3, c, ui::ListOrder::AsStored); });
    CBO_StdName3->set_filler([this](QComboBox* c) { ui::insert_CBO_StdName_all(CBO_Grade3, CBO_ClsID3, c); });
    ui::combo_digits_keypress(CBO_Grade3, ui::grade_entry(QLatin1Char('9'), false));
    ui::combo_digits_keypress(CBO_ClsID3, ui::class_entry(false));
    ui::combo_digits_keypress(CBO_SeatNo3, ui::seat_entry(false));
    ui::combo_digits_keypress(CBO_SeatNo4, ui::seat_entry(false));
    for (QLineEdit* e : {Txt_StdNo3, Txt_StdNo4, Txt_Acctid3}) e->setMaxLength(10);
    for (QWidget* w : {static_cast<QWidget*>(CBO_Grade3), static_cast<QWidget*>(CBO_ClsID3), static_cast<QWidget*>(CBO_SeatNo3),
                       static_cast<QWidget*>(CBO_SeatNo4), static_cast<QWidget*>(Txt_StdNo3), static_cast<QWidget*>(Txt_StdNo4),
                       static_cast<QWidget*>(Txt_StdID1), static_cast<QWidget*>(Txt_StdID2)})
        ui::field_ime(w, Ime::Off);
    ui::field_ime(CBO_StdName3, Ime::On);

    connect(Cmd_select, &QPushButton::clicked, this, [this] { Cmd_select_Click(); });
    connect(Cmd_confirm3, &QPushButton::clicked, this, [this] { Cmd_confirm3_Click(); });
    connect(Cmd_delete3, &QPushButton::clicked, this, [this] { delete_query_rows(true); });
    connect(Cmd_delete4, &QPushButton::clicked, this, [this] { delete_query_rows(false); });
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        if (st_.loaded_grid == QLatin1String("0")) {
            dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), this);
            return;
        }
        print_date();
    });
    connect(Cmd_showfile, &QPushButton::clicked, this, [this] { Cmd_showfile_Click(); });
    connect(Cmd_export, &QPushButton::clicked, this, [this] { Cmd_export_Click(); });

    CodeGrid* g = DGRD_student2;
    connect(g, &CodeGrid::double_clicked, this, [this](int row, int column) { grid_double_click(row, column); });
    g->before_col_edit = [this](int row, int column) { return before_col_edit(row, column); };
    g->before_col_update = [this](int row, int column, QString& text) { return before_col_update(row, column, text); };
    g->after_col_edit = [this](int row, int column) { after_col_edit(row, column); };
    g->on_cell_change = [this](int row, int column) { cell_change(row, column); };
    g->key_rules_active = [this] { return st_.loaded_grid == QLatin1String("2"); };
    g->on_key = [](QKeyEvent* key) {
        // The keypad's decimal point does nothing in this grid.
        return key->key() == Qt::Key_Period && (key->modifiers() & Qt::KeypadModifier);
    };
    connect(g->grid(), &ui::GridModel::edited, this, [this] { st_.edit_state = 1; });
    // The grid never keeps the focus while the single-entry tab is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != DGRD_student2 || SST_Single->currentIndex() != 0) return;
        if (CBO_Grade->isEnabled())
            CBO_Grade->setFocus(Qt::OtherFocusReason);
        else
            Txt_StdName->setFocus(Qt::OtherFocusReason);
    });
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [g] { g->follow_ime(); });
}

Criteria KIV1200F1::criteria() const {
    const auto given = [](const QString& t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    Criteria k;
    k.grade = given(CBO_Grade3->currentText());
    k.cls = given(CBO_ClsID3->currentText());
    k.seat_from = given(CBO_SeatNo3->currentText());
    k.seat_to = given(CBO_SeatNo4->currentText());
    k.name = given(CBO_StdName3->currentText());
    k.std_no_from = given(Txt_StdNo3->text());
    k.std_no_to = given(Txt_StdNo4->text());
    k.acct_id = given(Txt_Acctid3->text());
    k.stdid_from = given(Txt_StdID1->text());
    k.stdid_to = given(Txt_StdID2->text());
    return k;
}

void KIV1200F1::show_rows(const QList<QVariantList>& rows) {
    DGRD_student2->grid()->load(rows);
    if (!rows.isEmpty()) DGRD_student2->scrollToTop();
}

void KIV1200F1::Cmd_select_Click() {
    const Criteria k = criteria();
    if (k.empty() && !dialogs::ask_yes_no(QStringLiteral("你 要 查 詢 全 校 資 料 嗎?"), QString(), this)) return;
    Cmd_select->setEnabled(false);
    clear_Text1();
    db::Outcome out;
    const QList<QVariantList> rows = search(k, &out);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        st_.cur_stdid.clear();
        Cmd_select->setEnabled(true);
        return;
    }
    if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), this);
        DGRD_student2->grid()->clear();
        kept_query_.clear();  // the query holds no rows now
        st_.cur_stdid.clear();
        Cmd_select->setEnabled(true);
        return;
    }
    st_.loaded_grid = QStringLiteral("2");
    st_.edit_state = 0;
    DGrd_Student->grid()->clear();
    last_criteria_ = k;
    kept_query_.clear();
    show_rows(rows);
    st_.loaded_rows = 0;
    Label3->setText(count_label(int(rows.size())));
    st_.cur_stdid.clear();
    Cmd_select->setEnabled(true);
    st_.query_done = 1;
}

void KIV1200F1::grid_double_click(int row, int column) {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 詢"), this);
        return;
    }
    ui::GridModel* g = DGRD_student2->grid();
    if (g->data_rows() == 0 || row < 0) return;
    if (column == kCheckGiro) {
        const bool counter = g->text(row, kCheckGiro) == QLatin1String("V");
        g->set_value(row, kCheckGiro, counter ? QStringLiteral(" ") : QStringLiteral("V"));
        g->set_value(row, kGiro, counter ? 0 : 1);
        st_.edit_state = 1;
        return;
    }
    if (st_.edit_state == 1) {
        dialogs::inform(QStringLiteral("請 先 確 認"), this);
        return;
    }
    const QStringList mine = student_statuses(g->text(row, kStdID));
    load_statuses(false);
    loading_ = true;
    for (const QString& code : mine) {
        const int i = int(st_.status_list.indexOf(code));
        if (i >= 0) Lst_status->item(i)->setCheckState(Qt::Checked);
    }
    loading_ = false;
    insert_Text2(row);
    st_.edit_state = 0;
    SST_Single->setCurrentIndex(0);
    CBO_Grade->setEnabled(false);
    CBO_ClsID->setEnabled(false);
    Txt_SeatNo->setEnabled(false);
    st_.edit_state = 0;
    Txt_StdName->setFocus(Qt::OtherFocusReason);
}

bool KIV1200F1::transfer_row(int row) const { return DGRD_student2->grid()->text(row, kCheckGiro) != QLatin1String("V"); }

void KIV1200F1::Cmd_confirm3_Click() {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), this);
        return;
    }
    Cmd_confirm3->setEnabled(false);
    DGRD_student2->commit_edit();
    ui::GridModel* g = DGRD_student2->grid();
    for (int r = 0; r < g->data_rows(); ++r) {
        if (db::number(g->value(r, kGiro)) != 0) continue;
        QString failure;
        int column = -1;
        const QString deposit = g->text(r, kDeposit);
        const bool passbook_check = deposit == QLatin1String("P") || (deposit.isEmpty() && g->text(r, kGiroNo).isEmpty());
        if (g->text(r, kAcctName).isEmpty()) {
            failure = QStringLiteral("轉帳戶名必須輸入");
            column = kAcctName;
        } else if (g->text(r, kAcctID).isEmpty()) {
            failure = QStringLiteral("轉帳戶身分證編號必須輸入");
            column = kAcctID;
        } else if (passbook_check && g->text(r, kOffNo).isEmpty()) {
            failure = QStringLiteral("立帳局號必須輸入");
            column = kOffNo;
        } else if (passbook_check && g->text(r, kAcctNo).isEmpty()) {
            failure = QStringLiteral("存簿帳號必須輸入");
            column = kAcctNo;
        } else if (deposit.isEmpty()) {
            g->set_value(r, kDeposit, g->text(r, kGiroNo).isEmpty() ? QStringLiteral("P") : QStringLiteral("G"));
        }
        if (column >= 0) {
            dialogs::inform(failure, this);
            DGRD_student2->focus_cell(r, column);
            Cmd_confirm3->setEnabled(true);
            return;
        }
    }
    QList<Correction> changes;
    for (int r : g->changed_rows()) {
        Correction c;
        c.stdid = db::text(g->original(r, kStdID));
        for (int column : g->changed_columns(r)) {
            const GridColumn& gc = g->column(column);
            c.columns << gc.name;
            const QString t = g->text(r, column);
            c.values << (gc.numeric ? (t.isEmpty() ? QVariant() : QVariant(leading(t))) : QVariant(g->value(r, column)));
        }
        changes << c;
    }
    // All rows or none: a refused row leaves every row as it was, and the changes stay to be saved.
    const db::Outcome o = save_corrections(changes);
    if (!o) {
        show_error(o, this);
        Cmd_confirm3->setEnabled(true);
        return;
    }
    g->accept_all();
    dialogs::inform(QStringLiteral("存 檔 成 功"), this);
    const QString twice = select_repeat2();
    if (!twice.isEmpty()) dialogs::inform(twice, this);
    DGRD_student2->setFocus(Qt::OtherFocusReason);
    DGRD_student2->press_tab();
    Cmd_confirm3->setEnabled(true);
    st_.edit_state = 0;
}

void KIV1200F1::delete_query_rows(bool all) {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), this);
        return;
    }
    ui::GridModel* g = DGRD_student2->grid();
    if (st_.loaded_grid != QLatin1String("2") || g->data_rows() == 0) return;
    QStringList ids;
    if (all) {
        for (int r = 0; r < g->data_rows(); ++r) ids << db::text(g->original(r, kStdID));
    } else {
        const int r = DGRD_student2->current_row();
        // Without a chosen row there is nothing to delete.
        if (r < 0) {
            dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), this);
            return;
        }
        ids << db::text(g->original(r, kStdID));
    }
    const QString question =
        all ? QStringLiteral("請 確 定 要 刪 除 全 部 資 料 嗎?") : QStringLiteral("請 確 定 要 刪 除 此 筆 資 料 嗎?");
    if (!dialogs::ask_yes_no(question, QString(), this, 1)) return;
    const db::Outcome o = delete_students(ids);
    if (!o) {
        show_error(o, this);
        return;
    }
    db::Outcome out;
    const QList<QVariantList> rows = query(last_criteria_, &out);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    show_rows(rows);
    st_.edit_state = 0;
    Label3->setText(count_label(int(rows.size())));
    dialogs::inform(QStringLiteral("刪 除 成 功"), this);
}

// ---------------------------------------------------------------- tab 2: cell rules

// Both grids keep an account holder's id only when it is valid or the clerk says to
// keep it; the message about other students with that id follows either way.
bool KIV1200F1::keep_acct_id(QString& text, const QString& kind, const QString& std_id) {
    st_.acct_id_value = text;
    const bool valid = text.size() >= 10 && text::chk_idno(st_.acct_id_value);
    if (!valid &&
        !dialogs::ask_yes_no(QStringLiteral("身 分 證 編 號 輸 入 錯 誤 , 是 否 保 留"), QStringLiteral("資料錯誤"), this)) {
        text.clear();
        st_.cell_edit_flag = 1;
        return false;
    }
    const QString m = select_id_message(kind, st_.acct_id_value, std_id);
    if (!m.isEmpty()) dialogs::inform(m, this);
    return true;
}

// An office or account number cell: a wrong check digit empties it and keeps the cell.
bool KIV1200F1::keep_account_number(QString& text, const QString& wrong_message) {
    if (text::chk_acctno(text, 7)) {
        st_.cell_edit_flag = 0;
        return true;
    }
    dialogs::inform(wrong_message, this);
    text.clear();
    st_.cell_edit_flag = 1;
    return false;
}

bool KIV1200F1::before_col_edit(int row, int column) {
    const bool account = column >= kAcctName && column <= kAcctNo;
    if (!account) {
        st_.cell_edit_flag = 0;
        return true;
    }
    const bool giro_account = DGRD_student2->grid()->text(row, kDeposit) == QLatin1String("G");
    if (!transfer_row(row) || (giro_account && column >= kOffNo)) {
        st_.cell_edit_flag = 0;
        return false;
    }
    st_.cell_edit_flag = 1;
    return true;
}

void KIV1200F1::cell_change(int, int column) {
    st_.edit_state = 1;
    static const int caps[] = {0, 4, 2, 3, 12, 0, 10, 12, 0, 0, 0, 0};
    if (column >= 0 && column < int(std::size(caps)) && caps[column] > 0) ui::maxlen3(DGRD_student2, caps[column]);
}

bool KIV1200F1::before_col_update(int row, int column, QString& text) {
    ui::GridModel* g = DGRD_student2->grid();
    switch (column) {
        case kStdName:
            if (g->text(row, kAcctName).isEmpty() && !text.isEmpty() && transfer_row(row)) g->set_value(row, kAcctName, text);
            return true;
        case kAcctID:
            if (text.isEmpty()) return true;
            return keep_acct_id(text, QStringLiteral("2"), g->text(row, kStdID));
        case kOffNo:
            if (text.isEmpty()) return true;
            return keep_account_number(text, QStringLiteral("局 號 錯 誤"));
        case kAcctNo:
            if (text.isEmpty()) {
                if (transfer_row(row)) {
                    dialogs::inform(QStringLiteral("帳 號 必 須 輸 入"), this);
                    st_.cell_edit_flag = 1;
                }
                return true;
            }
            if (!keep_account_number(text, QStringLiteral("帳 號 錯 誤"))) return false;
            // As the queued Enter did: the next row's seat becomes current.
            QTimer::singleShot(0, this, [this, row] {
                if (DGRD_student2->grid()->data_rows() > row + 1) DGRD_student2->set_current(row + 1, kSeatNo);
            });
            return true;
        default: return true;
    }
}

void KIV1200F1::after_col_edit(int row, int column) {
    ui::GridModel* g = DGRD_student2->grid();
    if (column == kStdSex) {
        const QString kept = sex_text(g->text(row, kStdSex));
        if (kept != g->value(row, kStdSex).toString()) g->set_value(row, kStdSex, kept);
    } else if (column == kStrGrade) {
        const int grade = text::grade_num(g->text(row, kStrGrade));
        if (grade >= 1 && grade <= 15) {
            g->set_value(row, kGrade, grade);
            // The grade text always matches the grade ("03" is stored as "3").
            g->set_value(row, kStrGrade, text::grade_text(grade));
        } else {
            dialogs::inform(QStringLiteral("年級輸入錯誤"), this);
            g->set_value(row, kStrGrade, QString());
        }
    }
}

// ---------------------------------------------------------------- tab 1: class batch

namespace {
constexpr int kMaxBatchRows = 150;
}

void KIV1200F1::build_batch(QWidget* tab) {
    const int r = 240;
    ui::label(tab, QStringLiteral("年級別"), 240, r + 30, 840);
    CBO_Grade2 = ui::control<ui::RefillComboBox>(tab, "CBO_Grade2", 1080, r, 1080, 360);
    Txt_Grade_name2 = ui::control<ui::CaretStartEdit>(tab, "Txt_Grade_name2", 2280, r, 1800, 360);
    ui::label(tab, QStringLiteral("班別"), 4320, r + 30, 600);
    CBO_ClsID2 = ui::control<ui::RefillComboBox>(tab, "CBO_ClsID2", 4920, r, 900, 360);
    Txt_Clsid_name2 = ui::control<ui::CaretStartEdit>(tab, "Txt_Clsid_name2", 5940, r, 1800, 360);
    ui::label(tab, QStringLiteral("1男 2女"), 7920, r + 30, 1200);
    Cmd_search = ui::button(tab, "Cmd_search", QStringLiteral("查詢 Q"), 12600, r - 60, 1300, 450);
    DGrd_Student = ui::control<CodeGrid>(tab, "DGrd_Student", 240, 840, 14280, 7320);
    ui::grow_with_window(DGrd_Student);
    Cmd_confirm2 = ui::button(tab, "Cmd_confirm2", QStringLiteral("確認 S"), 9600, 8400, 1300, 450);
    Cmd_delete2 = ui::button(tab, "Cmd_delete2", QStringLiteral("刪除 D"), 11100, 8400, 1300, 450);

    QList<GridColumn> cols = {
        col("Check_Giro", QStringLiteral("純臨櫃"), 765, false),
        held("Grade", true),
        held("ClsID", true),
        col("SeatNo", QStringLiteral("座號"), 600),
        col("StdName", QStringLiteral("姓名"), 1080, true, Ime::On),
        col("StdSex", QStringLiteral("性別"), 555),
        col("StdNo", QStringLiteral("學號"), 1350),
        col("AcctName", QStringLiteral("轉帳戶名"), 1320, true, Ime::On),
        col("AcctID", QStringLiteral("轉帳戶身分證編號"), 2040),
        col("OffNo", QStringLiteral("立帳局號"), 1155),
        col("AcctNo", QStringLiteral("存簿帳號"), 1515),
        held("Giro", true),
        held("StdID"),
    };
    // Grade and class are filled from the header and kept out of sight.
    cols[bGrade].header = QStringLiteral("年級");
    cols[bGrade].width = 15;
    cols[bClsID].header = QStringLiteral("班別");
    cols[bClsID].width = 15;
    cols[bSeatNo].numeric = true;
    cols[bStdSex].takes = is_digit;
    cols[bStdSex].full_at = 2;
    cols[bAcctID].takes = [](QChar c) { return is_digit(c) || (c.unicode() >= 'A' && c.unicode() <= 'Z'); };
    cols[bAcctID].full_at = 10;
    cols[bOffNo].takes = is_digit;
    cols[bOffNo].full_at = 7;
    cols[bAcctNo].takes = is_digit;
    cols[bAcctNo].full_at = 7;
    ui::GridSetup setup;
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    setup.allow_add = true;
    setup.max_rows = kMaxBatchRows;
    setup.double_click_edits = false;
    DGrd_Student->set_setup(setup);
}

void KIV1200F1::wire_batch() {
    ui::make_list_combo(CBO_Grade2);
    ui::make_list_combo(CBO_ClsID2);
    // Opening either list empties the grid; the class list is read afresh first.
    CBO_Grade2->set_filler([this](QComboBox*) { header_reset(); });
    CBO_ClsID2->set_filler([this](QComboBox* c) {
        ui::fill_class_list({c}, text::grade_num(CBO_Grade2->currentText()), ui::ClassSource::LiveStudents);
        header_reset();
    });
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_ClsID2)})
        connect(c, &QComboBox::editTextChanged, this, [this] { header_reset(); });
    ui::combo_digits_keypress(CBO_Grade2, ui::grade_entry(QLatin1Char('9'), false));
    ui::combo_digits_keypress(CBO_ClsID2, ui::class_entry(false));
    ui::field_ime(CBO_Grade2, Ime::Off);
    ui::field_ime(CBO_ClsID2, Ime::Off);
    for (QLineEdit* e : {Txt_Grade_name2, Txt_Clsid_name2}) {
        ui::hold_to_bytes(e, 10);
        ui::field_ime(e, Ime::On);
    }
    on_leave(CBO_Grade2, [this] { batch_name_lookup(true); });
    on_leave(CBO_ClsID2, [this] { batch_name_lookup(false); });

    connect(Cmd_search, &QPushButton::clicked, this, [this] { Cmd_search_Click(); });
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] { Cmd_confirm2_Click(); });
    connect(Cmd_delete2, &QPushButton::clicked, this, [this] { Cmd_delete2_Click(); });

    CodeGrid* g = DGrd_Student;
    g->key_rules_active = [this] { return st_.loaded_grid == QLatin1String("1"); };
    g->on_key = [this](QKeyEvent* key) { return batch_key(key); };
    g->on_enter = [this] { batch_enter(); };
    g->before_col_edit = [this](int row, int column) { return batch_before_col_edit(row, column); };
    g->before_col_update = [this](int row, int column, QString& text) { return batch_before_col_update(row, column, text); };
    g->after_col_edit = [this](int row, int column) { batch_after_col_edit(row, column); };
    g->on_cell_change = [this](int row, int column) { batch_cell_change(row, column); };
    connect(g, &CodeGrid::double_clicked, this, [this](int row, int column) { batch_double_click(row, column); });
    connect(g->grid(), &ui::GridModel::edited, this, [this](int row) {
        st_.edit_state = 1;
        // A row begun by typing on the new-record line takes the defaults of a new row.
        ui::GridModel* m = DGrd_Student->grid();
        if (m->value(row, bCheckGiro).isNull() && m->text(row, bStdID).isEmpty()) {
            const int seat = get_seat();
            m->set_value(row, bCheckGiro, QStringLiteral(" "));
            m->set_value(row, bGrade, text::grade_num(CBO_Grade2->currentText()));
            m->set_value(row, bClsID, leading(CBO_ClsID2->currentText()));
            m->set_value(row, bGiro, 0);
            if (m->text(row, bSeatNo).isEmpty()) m->set_value(row, bSeatNo, seat);
            register_seat(row + 1, leading(m->text(row, bSeatNo)));
            st_.cur_row_pos = row + 1;
        }
    });
    // The grid never keeps the focus while the single-entry tab is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != DGrd_Student || SST_Single->currentIndex() != 0) return;
        if (CBO_Grade->isEnabled())
            CBO_Grade->setFocus(Qt::OtherFocusReason);
        else
            Txt_StdName->setFocus(Qt::OtherFocusReason);
    });
    // The input method follows the column; the mark column leaves it as it is.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [g](const QModelIndex& now) {
        if (now.column() != bCheckGiro) g->follow_ime();
    });
}

void KIV1200F1::header_reset() {
    if (loading_) return;
    DGrd_Student->grid()->clear();
    st_.loaded_grid = QStringLiteral("0");
    st_.edit_state = 0;
    st_.cur_row_pos = 0;
}

void KIV1200F1::batch_name_lookup(bool grade) {
    const QString g = CBO_Grade2->currentText();
    if (grade) {
        Txt_Grade_name2->setText(g.isEmpty() ? QString() : grade_name(text::grade_num(g)).trimmed());
        return;
    }
    const QString c = CBO_ClsID2->currentText();
    Txt_Clsid_name2->setText(c.isEmpty() || g.isEmpty() ? QString() : class_name(text::grade_num(g), leading(c)).trimmed());
}

void KIV1200F1::show_class(const QList<QVariantList>& rows) {
    DGrd_Student->grid()->load(rows);
    DGrd_Student->setFocus(Qt::OtherFocusReason);
    DGrd_Student->set_current(0, rows.isEmpty() ? bStdName : bSeatNo);
}

void KIV1200F1::Cmd_search_Click() {
    st_.cur_stdid.clear();
    const QString grade = CBO_Grade2->currentText();
    const QString cls = CBO_ClsID2->currentText();
    if (grade.isEmpty() || cls.isEmpty()) {
        if (st_.loaded_grid == QLatin1String("0")) dialogs::inform(QStringLiteral("請 輸 入 年 級 及 班 級"), this);
        return;
    }
    clear_Text1();
    db::Outcome out;
    const QList<QVariantList> rows = load_class(text::grade_num(grade), leading(cls), &out);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    if (rows.size() > kMaxBatchRows) {
        dialogs::inform(QStringLiteral("本 班 學 生 超 過 150 人 , 無 法 載 入"), this);
        return;
    }
    st_.seat_list = QList<int>(kMaxBatchRows + 1, 0);
    st_.seat_count = 0;
    for (const QVariantList& r : rows) st_.seat_list[++st_.seat_count] = int(db::number(r.at(bSeatNo)));
    show_class(rows);
    st_.loaded_rows = int(rows.size());
    st_.cur_row_pos = st_.loaded_rows;
    st_.loaded_grid = QStringLiteral("1");
    st_.edit_state = 0;
    unbind_query_grid();
    Label3->clear();
}

bool KIV1200F1::counter_only(int row) const { return DGrd_Student->grid()->text(row, bCheckGiro) == QLatin1String("V"); }

bool KIV1200F1::register_seat(int pos, int seat) {
    if (pos < 1 || pos > kMaxBatchRows) {
        dialogs::inform(QStringLiteral("座 號 表 已 滿"), this);
        return false;
    }
    if (st_.seat_list.size() <= kMaxBatchRows) st_.seat_list.resize(kMaxBatchRows + 1);
    st_.seat_list[pos] = seat;
    if (st_.seat_count < pos) st_.seat_count = pos;
    return true;
}

int KIV1200F1::get_seat() const {
    int top = 0;
    for (int i = 1; i <= st_.seat_count && i < st_.seat_list.size(); ++i) top = std::max(top, st_.seat_list.at(i));
    return top + 1;
}

bool KIV1200F1::check_reseat(int pos, int seat) const {
    for (int i = 1; i <= st_.seat_count && i < st_.seat_list.size(); ++i)
        if (i != pos && st_.seat_list.at(i) == seat) return false;
    return true;
}

void KIV1200F1::sel_reseat() {
    const int row = DGrd_Student->current_row();
    if (row < 0) return;
    const QString t = DGrd_Student->grid()->text(row, bSeatNo);
    bool number = false;
    const double v = t.toDouble(&number);
    if (!number) return;  // no whole number: the row's entry stays as it was
    const int seat = int(std::lround(v));
    if (check_reseat(row + 1, seat))
        register_seat(row + 1, seat);
    else
        dialogs::inform(t + QStringLiteral("號 座 號 重 複"), this);
}

int KIV1200F1::add_batch_row() {
    ui::GridModel* m = DGrd_Student->grid();
    if (m->data_rows() >= kMaxBatchRows) return -1;
    const int seat = get_seat();
    QVariantList values(kBatchColumns);
    values[bCheckGiro] = QStringLiteral(" ");
    values[bGrade] = text::grade_num(CBO_Grade2->currentText());
    values[bClsID] = leading(CBO_ClsID2->currentText());
    values[bSeatNo] = seat;
    values[bGiro] = 0;
    const int row = m->append_row(values);
    if (!register_seat(row + 1, seat)) return row;
    st_.cur_row_pos = row + 1;
    DGrd_Student->set_current(row, bStdName);
    return row;
}

bool KIV1200F1::batch_key(QKeyEvent* key) {
    const QChar ch = ui::typed_char(key);
    const bool typed = !ch.isNull() && ch.unicode() >= 32;
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Commands (Alt, Ctrl) belong to the window.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    if (st_.loaded_grid != QLatin1String("1")) return typed;  // nothing loaded: nothing to type into
    CodeGrid* g = DGrd_Student;
    const QModelIndex at = g->currentIndex();
    if (at.isValid() && at.row() >= g->grid()->data_rows() && !g->open_editor() && (typed || enter)) {
        // The new-record line begins a row; a typed character goes on into its name cell.
        add_batch_row();
        return enter;
    }
    if (enter) return false;
    if (st_.cur_row_pos > st_.loaded_rows) return false;
    // Right after a load only movement is accepted.
    switch (k) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Control: return false;
        default: return true;
    }
}

void KIV1200F1::batch_enter() {
    pending_enter_ = false;
    CodeGrid* g = DGrd_Student;
    if (st_.loaded_grid != QLatin1String("1")) {
        g->press_tab();
        return;
    }
    const int r = g->current_row();
    const int c = g->current_column();
    const int n = g->grid()->data_rows();
    if (c == bAcctNo && r >= 0 && r == n - 1 && !g->grid()->text(r, bStdName).isEmpty()) {
        if (st_.cell_edit_flag == 1) return;
        if (add_batch_row() >= 0) ui::ime_on();
        return;
    }
    if (c == bAcctNo && r >= 0 && r < n - 1) {
        g->set_current(r + 1, bSeatNo);
        return;
    }
    if (st_.cell_edit_flag == 0) g->press_tab();
}

bool KIV1200F1::batch_before_col_edit(int row, int column) {
    if (st_.loaded_grid != QLatin1String("1")) return false;
    if (column >= bAcctID && column <= bAcctNo) {
        if (counter_only(row)) {
            st_.cell_edit_flag = 0;
            return false;
        }
        st_.cell_edit_flag = 1;
        return true;
    }
    st_.cell_edit_flag = 0;
    return true;
}

bool KIV1200F1::batch_before_col_update(int row, int column, QString& text) {
    if (text.isEmpty()) return true;
    switch (column) {
        case bAcctID:
            if (!keep_acct_id(text, QStringLiteral("1"), QString())) return false;
            st_.cell_edit_flag = 0;
            return true;
        case bOffNo: return keep_account_number(text, QStringLiteral("局 號 錯 誤"));
        case bAcctNo:
            if (!keep_account_number(text, QStringLiteral("帳 號 錯 誤"))) return false;
            // As if Enter were pressed in the cell, once the grid has kept the value.
            pending_enter_ = true;
            QTimer::singleShot(0, this, [this, row] {
                if (!pending_enter_) return;
                DGrd_Student->set_current(row, bAcctNo);
                batch_enter();
            });
            return true;
        default: return true;
    }
}

void KIV1200F1::batch_after_col_edit(int row, int column) {
    ui::GridModel* m = DGrd_Student->grid();
    if (column == bStdName) {
        if (!counter_only(row) && m->text(row, bAcctName).isEmpty() && !m->text(row, bStdName).isEmpty())
            m->set_value(row, bAcctName, m->value(row, bStdName));
    } else if (column == bStdSex) {
        const QString kept = sex_text(m->text(row, bStdSex));
        if (kept != m->value(row, bStdSex).toString()) m->set_value(row, bStdSex, kept);
    } else if (column == bSeatNo) {
        sel_reseat();
    }
}

void KIV1200F1::batch_cell_change(int row, int column) {
    st_.edit_state = 1;
    static const int caps[] = {0, 0, 0, 3, 12, 0, 10, 12};
    if (column >= 0 && column < int(std::size(caps)) && caps[column] > 0) ui::maxlen3(DGrd_Student, caps[column]);
    if (column != bSeatNo || row < 0) return;
    const auto* e = qobject_cast<QLineEdit*>(DGrd_Student->open_editor());
    const QString t = e ? e->text() : DGrd_Student->grid()->text(row, bSeatNo);
    bool number = false;
    const double v = t.toDouble(&number);
    if (number) register_seat(row + 1, int(std::lround(v)));
}

void KIV1200F1::batch_double_click(int row, int column) {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 詢"), this);
        return;
    }
    if (st_.loaded_rows > 0 && row + 1 <= st_.loaded_rows) return;  // a loaded row keeps its way of paying here
    if (row < 0 || column != bCheckGiro) return;
    ui::GridModel* m = DGrd_Student->grid();
    const bool counter = counter_only(row);
    m->set_value(row, bCheckGiro, counter ? QStringLiteral(" ") : QStringLiteral("V"));
    m->set_value(row, bGiro, counter ? 0 : 1);
}

void KIV1200F1::back_into(int row, int column) {
    DGrd_Student->setFocus(Qt::OtherFocusReason);
    DGrd_Student->set_current(row, column);
}

bool KIV1200F1::sel_reseat2(int row) {
    const QString t = DGrd_Student->grid()->text(row, bSeatNo);
    const int seat = int(std::lround(t.toDouble()));
    if (check_reseat(row + 1, seat)) {
        register_seat(row + 1, seat);
        return true;
    }
    dialogs::inform(t + QStringLiteral("號 座 號 重 複"), this);
    return false;
}

int KIV1200F1::Check_grid(int row) {
    ui::GridModel* m = DGrd_Student->grid();
    const auto refuse = [&](const char* message) {
        dialogs::inform(QString::fromUtf8(message), this);
        return 0;
    };
    const qint64 grade = db::number(m->value(row, bGrade));
    if (grade < 1) return refuse("年 級 必 須 輸 入");
    if (grade > 15) return refuse("年 級 錯 誤");
    if (m->text(row, bClsID).isEmpty()) return refuse("班 別 必 須 輸 入");
    const QString seat_text = m->text(row, bSeatNo);
    bool number = false;
    const double seat = seat_text.toDouble(&number);
    if (!number || seat < 0 || seat > 255) return refuse("座 號 錯 誤");
    // The values are kept trimmed in the row and so in the save.
    for (int c : {bStdName, bStdSex, bStdNo, bAcctName, bAcctID, bOffNo, bAcctNo}) {
        const QString raw = m->value(row, c).toString();
        if (!m->value(row, c).isNull() && raw != raw.trimmed()) m->set_value(row, c, raw.trimmed());
    }
    if (m->text(row, bStdName).isEmpty()) return refuse("學 生 姓 名 必 須 輸 入");
    const bool transfer = db::number(m->value(row, bGiro)) == 0;
    if (transfer && m->text(row, bAcctName).isEmpty()) return refuse("轉 帳 戶 名 必 須 輸 入");
    if (transfer && m->text(row, bAcctID).isEmpty()) return refuse("身 分 證 編 號 必 須 輸 入");
    if (transfer && m->text(row, bOffNo).isEmpty()) return refuse("立 帳 局 號 必 須 輸 入");
    if (transfer && m->text(row, bAcctNo).isEmpty()) return refuse("存 簿 帳 號 必 須 輸 入");
    return sel_reseat2(row) ? -1 : 0;
}

void KIV1200F1::Cmd_confirm2_Click() {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 出 再 確 認"), this);
        return;
    }
    if (st_.loaded_grid != QLatin1String("1") || st_.edit_state != 1) {
        dialogs::inform(QStringLiteral("存 檔 成 功"), this);
        st_.edit_state = 0;
        return;
    }
    CodeGrid* g = DGrd_Student;
    g->commit_edit();
    ui::GridModel* m = g->grid();
    const auto is_new = [m](int r) { return m->text(r, bStdID).isEmpty(); };
    const auto empty_row = [m](int r) {
        return m->text(r, bStdName).isEmpty() && m->text(r, bStdSex).isEmpty() && m->text(r, bStdNo).isEmpty();
    };
    // From the bottom up, so that of two rows sharing a seat the lower one is named.
    for (int r = m->data_rows() - 1; r >= 0; --r) {
        if (!is_new(r) || empty_row(r)) continue;
        g->set_current(r, bSeatNo);
        if (!Check_grid(r)) {
            back_into(r, bSeatNo);
            return;
        }
        QApplication::processEvents();
    }
    const std::optional<IssuedId> first = select_number();
    if (!first) {
        dialogs::inform(QStringLiteral("學 生 代 號 查 詢 失 敗"), this);
        return;
    }
    st_.cur_stdid = first->stdid;
    st_.cur_stdyr1 = first->yr1;
    // Rows empty in name, sex and number leave the grid.
    for (int r = m->data_rows() - 1; r >= 0; --r) {
        if (!is_new(r) || !empty_row(r)) continue;
        m->remove_row(r);
        del_seatno(r + 1);
        st_.edit_state = 1;
    }
    BatchSave save;
    save.first = *first;
    save.grade = text::grade_num(CBO_Grade2->currentText());
    save.cls = leading(CBO_ClsID2->currentText());
    save.grade_name = Txt_Grade_name2->text();
    save.class_name = Txt_Clsid_name2->text();
    QList<int> grid_rows;
    for (int r = 0; r < m->data_rows(); ++r) {
        if (!is_new(r)) continue;
        Student s;
        s.grade = int(db::number(m->value(r, bGrade)));
        s.cls = int(db::number(m->value(r, bClsID)));
        s.seat = int(std::lround(m->text(r, bSeatNo).toDouble()));
        s.name = m->text(r, bStdName);
        s.sex = m->text(r, bStdSex);
        s.std_no = m->text(r, bStdNo);
        s.giro = db::number(m->value(r, bGiro)) != 0;
        s.acct_name = m->text(r, bAcctName);
        s.acct_id = m->text(r, bAcctID);
        s.off_no = m->text(r, bOffNo);
        s.acct_no = m->text(r, bAcctNo);
        s.check_giro = m->value(r, bCheckGiro).toString();
        save.rows << s;
        grid_rows << r;
    }
    Cmd_confirm2->setEnabled(false);
    const BatchOutcome done = exe_insert_grid(save);
    Cmd_confirm2->setEnabled(true);
    if (!done.out) {
        if (done.seat_taken >= 0) {
            dialogs::inform(QStringLiteral("新 增 重 複"), this);
            back_into(grid_rows.value(done.seat_taken), bSeatNo);
        } else {
            app::show_failure(done.failed_sql, done.out, this);
        }
        return;
    }
    if (!done.last.stdid.isEmpty()) {
        st_.cur_stdid = done.last.stdid;
        st_.cur_stdyr1 = done.last.yr1;
    }
    db::Outcome out;
    const QList<QVariantList> rows = load_class(save.grade, save.cls, &out, false);
    m->load(rows);
    st_.loaded_rows = int(rows.size());
    st_.edit_state = 0;
    dialogs::inform(QStringLiteral("新 增 成 功"), this);
}

void KIV1200F1::del_seatno(int pos) {
    for (int q = pos; q < st_.seat_count && q + 1 < st_.seat_list.size(); ++q) st_.seat_list[q] = st_.seat_list[q + 1];
    if (st_.seat_count > 0) --st_.seat_count;
}

void KIV1200F1::Cmd_delete2_Click() {
    if (st_.loaded_grid == QLatin1String("0")) {
        dialogs::inform(QStringLiteral("請 先 查 尋 資 料 , 再 刪 除"), this);
        return;
    }
    CodeGrid* g = DGrd_Student;
    const int row = g->current_row();
    const int pos = row + 1;
    if (row < 0) return;  // the new-record line holds nothing to remove
    if (st_.loaded_rows > 0 && pos <= st_.loaded_rows) {
        dialogs::inform(QStringLiteral("只 能 刪 除 新 增 部 份"), this);
        return;
    }
    if (!dialogs::ask_yes_no(QStringLiteral("請 確 定 要 刪 除 此 筆 資 料 嗎?"), QString(), this, 1)) return;
    g->commit_edit();
    g->grid()->remove_row(row);
    del_seatno(pos);
    const int now = std::min(row, g->grid()->data_rows() - 1);
    if (now >= 0) g->set_current(now, bSeatNo);
    st_.cur_row_pos = now + 1;
    st_.edit_state = 1;
}

// ---------------------------------------------------------------- tab 2: roster and export

QList<QVariantList> KIV1200F1::query_rows() const {
    const ui::GridModel* g = DGRD_student2->grid();
    if (g->data_rows() == 0) return kept_query_;
    QList<QVariantList> rows;
    rows.reserve(g->data_rows());
    for (int r = 0; r < g->data_rows(); ++r) rows << g->row_values(r);
    return rows;
}

void KIV1200F1::unbind_query_grid() {
    DGRD_student2->commit_edit();
    if (DGRD_student2->grid()->data_rows() > 0) kept_query_ = query_rows();
    DGRD_student2->grid()->clear();
}

void KIV1200F1::print_date() {
    DGRD_student2->commit_edit();
    const QList<QVariantList> rows = query_rows();
    // An empty query leaves nothing to print: no pages, no preview.
    if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListFile f = write_roster(rows, app::today());
    QApplication::restoreOverrideCursor();
    if (f.written) print::print_preview(QStringLiteral("rep_1200.txt"), qint16(f.pages), QStringLiteral("A4"), 1, 1);
}

void KIV1200F1::check_exchange_dir() {
    if (QDir().mkpath(app::exchange_dir())) return;
    dialogs::inform(QStringLiteral("75.") + QStringLiteral("無法建立資料夾 ") + app::exchange_dir(), this);
}

void KIV1200F1::Cmd_showfile_Click() {
    QString chosen = dialogs::choose_file(this, dialogs::FileUse::WriteProgramAsks, QStringLiteral("匯出學生資料"),
                                          app::exchange_dir(), QStringLiteral("XLSX(*.xlsx)"));
    if (chosen.isEmpty()) return;  // cancelled
    // Workbooks are written as .xlsx; an old-style name gets the new ending.
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) chosen += QLatin1Char('x');
    Txt_path->setText(chosen);
}

void KIV1200F1::Cmd_export_Click() {
    check_exchange_dir();
    if (st_.query_done == 0) {
        dialogs::error(QStringLiteral("請先查詢學生資料"), this);
        return;
    }
    // One export at a time: the frame's buttons wait for it.
    Cmd_export->setEnabled(false);
    Cmd_showfile->setEnabled(false);
    QApplication::processEvents();
    QString path = Txt_path->text().trimmed();
    const bool workbook =
        path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive) || path.endsWith(QLatin1String("xlsx"), Qt::CaseInsensitive);
    bool cleared = true;
    if (workbook) {
        if (path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive)) path += QLatin1Char('x');
        if (save_xls(path)) {
            const db::Outcome o = app::update_drive(app::kIOFolder, path);
            if (!o) app::show_error(o.description, o.number, this);
            QString error;
            if (!kill_part_files(&error)) app::show_error(error, 75, this);
        } else {
            cleared = false;  // the path can be corrected without a new query
        }
    }
    QApplication::restoreOverrideCursor();
    if (cleared) st_.query_done = 0;
    Cmd_export->setEnabled(true);
    Cmd_showfile->setEnabled(true);
}

bool KIV1200F1::save_xls(const QString& path) {
    DGRD_student2->commit_edit();
    const QList<QVariantList> rows = query_rows();
    if (rows.isEmpty()) {
        dialogs::notify(QStringLiteral("並 沒 有 學 生 資 料\r\n\r\n請 確 定 學 生 資 料 欄 中 有 資 料\r\n\r\n再 執 行 匯 出"),
                        this);
        return false;
    }
    if (QFileInfo::exists(path) && dialogs::show({.text = QStringLiteral("檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？"),
                                                  .icon = dialogs::Icon::Question,
                                                  .buttons = dialogs::Buttons::YesNo},
                                                 this) != dialogs::Answer::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = export_students(path, rows);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        dialogs::error(QStringLiteral("錯誤:") + failure, this);
        return false;
    }
    dialogs::notify(QStringLiteral("共 %1 筆 資 料 匯 出 成 功").arg(rows.size()), this);
    return true;
}

// ---------------------------------------------------------------- tab 3: duplicates

void KIV1200F1::build_duplicates(QWidget* tab) {
    Frame5 = ui::control<QGroupBox>(tab, "Frame5", 240, 120, 8400, 780, QStringLiteral("查詢重複"));
    Option1 = ui::control<QRadioButton>(Frame5, "Option1", 240, 330, 1500, 330, QStringLiteral("身分證"));
    Option2 = ui::control<QRadioButton>(Frame5, "Option2", 2040, 330, 1500, 330, QStringLiteral("局帳號"));
    Option3 = ui::control<QRadioButton>(Frame5, "Option3", 3840, 330, 1900, 330, QStringLiteral("年班級座號"));
    Option4 = ui::control<QRadioButton>(Frame5, "Option4", 6000, 330, 1500, 330, QStringLiteral("姓名"));
    Option1->setChecked(true);
    Cmd_selectsame = ui::button(tab, "Cmd_selectsame", QStringLiteral("查詢 Q"), 9000, 330, 1300, 450);
    Label8 = ui::label(tab, QString(), 10500, 390, 3600, 330, {}, "Label8");
    DGRD_student3 = ui::control<CodeGrid>(tab, "DGRD_student3", 240, 1020, 14280, 7200);
    ui::grow_with_window(DGRD_student3);
    const int by = 8400;
    Cmd_print2 = ui::button(tab, "Cmd_print2", QStringLiteral("預覽列印 Z"), 9420, by, 1500, 450);
    Cmd_clear4 = ui::button(tab, "Cmd_clear4", QStringLiteral("清除 X"), 11100, by, 1300, 450);
    Command6 = ui::button(tab, "Command6", QStringLiteral("離開 E"), 12600, by, 1300, 450);

    // The list is for reading: every column locked.
    QList<GridColumn> cols = {
        col("Check_Giro", QStringLiteral("純臨櫃"), 720, false),
        col("Str_Grade", QStringLiteral("年級"), 720, false),
        col("ClsID", QStringLiteral("班別"), 495, false),
        col("SeatNo", QStringLiteral("座號"), 495, false),
        col("StdName", QStringLiteral("姓名"), 1050, false),
        col("StdSex", QStringLiteral("性別"), 570, false),
        col("StdNo", QStringLiteral("學號"), 1335, false),
        col("AcctName", QStringLiteral("轉帳戶名"), 1335, false),
        col("AcctID", QStringLiteral("轉帳戶身分證編號"), 2025, false),
        col("OffNo", QStringLiteral("立帳局號"), 1005, false),
        col("AcctNo", QStringLiteral("存簿帳號"), 1005, false),
        col("StdID", QStringLiteral("識別碼"), 840, false),
        held("Grade", true),
        held("Giro", true),
        held("Deposit"),
        held("GiroNo"),
        held("StdTel"),
        held("StdAddr"),
    };
    ui::GridSetup setup;
    setup.columns = cols;
    setup.key_column = QStringLiteral("StdID");
    setup.double_click_edits = false;
    DGRD_student3->set_setup(setup);

    // Choosing another kind asks for a new search before printing.
    for (QRadioButton* o : {Option1, Option2, Option3, Option4})
        connect(o, &QRadioButton::clicked, this, [this] { st_.loaded_grid = QStringLiteral("0"); });
    connect(Cmd_selectsame, &QPushButton::clicked, this, [this] { Cmd_selectsame_Click(); });
    connect(Cmd_print2, &QPushButton::clicked, this, [this] {
        if (st_.loaded_grid != QLatin1String("3")) {
            dialogs::inform(QStringLiteral("請 先 查 出 再 列 印"), this);
            return;
        }
        print_date2();
    });
}

DuplicateKind KIV1200F1::duplicate_kind() const {
    if (Option2->isChecked()) return DuplicateKind::Account;
    if (Option3->isChecked()) return DuplicateKind::Seat;
    if (Option4->isChecked()) return DuplicateKind::Name;
    return DuplicateKind::AcctID;
}

void KIV1200F1::Cmd_selectsame_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cmd_selectsame->setEnabled(false);
    Label8->setText(QStringLiteral("執行中,請稍後..."));
    QApplication::processEvents();
    st_.loaded_grid = QStringLiteral("0");
    const DuplicateKind kind = duplicate_kind();
    db::Outcome out;
    const QList<QVariantList> rows = search_duplicates(kind, &out);
    QApplication::restoreOverrideCursor();
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
    } else if (rows.isEmpty()) {
        dialogs::inform(QStringLiteral("查 無 資 料"), this);
        DGRD_student3->grid()->clear();
    } else {
        st_.loaded_grid = QStringLiteral("3");
        st_.edit_state = 0;
        searched_kind_ = kind;
        DGRD_student3->grid()->load(rows);
        DGRD_student3->scrollToTop();
        st_.loaded_rows = 0;
        unbind_query_grid();
    }
    st_.cur_stdid.clear();
    Cmd_selectsame->setEnabled(true);
    Label8->clear();
}

void KIV1200F1::print_date2() {
    const ui::GridModel* g = DGRD_student3->grid();
    QList<QVariantList> rows;
    for (int r = 0; r < g->data_rows(); ++r) rows << g->row_values(r);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListFile f = write_duplicates(searched_kind_, rows, app::today());
    QApplication::restoreOverrideCursor();
    if (f.written) print::print_preview(QStringLiteral("rep_1201.txt"), qint16(f.pages), QStringLiteral("A4"), 1, 1);
}

// ---------------------------------------------------------------- frame

void KIV1200F1::tab_changed(int index) {
    const int left = shown_tab_;
    QString refusal;
    if (st_.loaded_grid == QLatin1String("1") && left == 1 && st_.edit_state == 1)
        refusal = QStringLiteral("資  料 已 修 改 , 必 須 確 認 才 能 換 頁 夾");
    else if (st_.loaded_grid == QLatin1String("2") && left == 2 && st_.edit_state == 1)
        refusal = QStringLiteral("資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾");
    else if (left == 0 && st_.edit_state == 2)
        refusal = QStringLiteral("資 料 已 修 改 , 必 須 確 認 才 能 換 頁 夾, 或 按 清 除 取 消 修 改");
    if (refusal.isEmpty()) {
        shown_tab_ = index;
        return;
    }
    {
        const QSignalBlocker block(SST_Single);
        SST_Single->setCurrentIndex(left);
    }
    dialogs::inform(refusal, this);
}

void KIV1200F1::exit_click() {
    app::exit_button_handler(this, st_.edit_state == 1 || st_.edit_state == 2,
                             QStringLiteral("資 料 已 修 改 未 存 檔 , 你 要 離 開 嗎?"));
}

}  // namespace kiv::p1200
