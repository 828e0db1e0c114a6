/*
 * Builds the two-tab window for the school row, fills it from KIV2_School and writes it back on
 * confirm. The constructor creates the widgets, wires them and then loads, and later steps rely on
 * the earlier ones. The fields are the working copy, with the picture paths, the account digits
 * and the print option kept beside them in members. Leaving a field trims, checks or proposes
 * values, and check_Text goes over the form again before confirm_click saves it. load_failed_
 * blocks saving after a failed read, while modified_ is handed to the exit handler.
 */
#include "kiv1100f1.h"

#include "app/frame.h"
#include "app/paths.h"
#include "app/sql_messages.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "picture_file.h"
#include "text/check_digits.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/form_keys.h"
#include "ui/ime.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

using kiv::ui::control;
using kiv::ui::label;

namespace {
// A record that could not be read is never overwritten.
const QString kNotLoaded = QStringLiteral("學校資料未能讀取,不能存檔");
}  // namespace

namespace {

// form_load starts in insert mode; a completed load or a successful save switches to update mode.
// confirm_click accepts these two values and no other.
const QString kInsertMode = QStringLiteral("新增");
const QString kUpdateMode = QStringLiteral("修改");

// Proposed titles of the first and the second signatory set.
const QString kTitleDefaults[6] = {QStringLiteral("校長"),     QStringLiteral("會計主任"), QStringLiteral("出納組長"),
                                   QStringLiteral("理事主席"), QStringLiteral("經理"),     QStringLiteral("司庫")};

// Picture columns in the order of paths 1..8.
const char* const kPictureColumns[8] = {"mast_pic1", "mast_pic2",  "mast_pic3",  "mast_pic4",
                                        "mast_pic5", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"};

// The account digits a masked field shows, without the dash and the empty places.
QString digits_of(const QLineEdit* field) {
    // A masked field returns its dash even when nothing was typed, so emptiness has to be judged
    // on these digits and not on text(). "012345-6" gives "0123456", and an empty mask gives "".
    QString d;
    for (QChar c : field->text())
        if (c.isDigit()) d += c;
    return d;
}

// The number a text starts with, blanks ignored, as the old platform's Val reads it.
qint64 val_number(const QString& text) {
    // All blanks go first, inner ones too, so "1 2 5" reads as 125. Reading stops at the first
    // character that does not fit: "12a" gives 12 and "1,200" gives 1.
    QString s;
    for (QChar c : text)
        if (!c.isSpace()) s += c;
    int i = 0;
    bool negative = false;
    // The sign is consumed in the same step that tests it, so the digit loop below starts behind
    // it.
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) negative = s[i++] == QLatin1Char('-');
    double value = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (s[i].unicode() - '0');
        any = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        // Each decimal place weighs a tenth of the one before it: "12.5" becomes 12 + 5 * 0.1.
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i, scale /= 10) {
            value += (s[i].unicode() - '0') * scale;
            any = true;
        }
    }
    // Without a single digit, as in "", "-" or ".", the result is 0; an empty limit is therefore
    // saved as 0.
    if (!any) return 0;
    // llround rounds halves away from zero: 12.5 becomes 13 and -3.5 becomes -4.
    return std::llround(negative ? -value : value);
}

// Key sets of single fields: which typed characters pass.
bool digit_set(QChar c) {
    // Backspace (8), Tab (9), Return (13) and the blank (32) pass beside the digits. Blanks let
    // into the unit code this way are trimmed when the field is left.
    const ushort k = c.unicode();
    return k == 8 || k == 9 || k == 13 || k == 32 || (k >= '0' && k <= '9');
}
// Adds the codes 65 to 123 to the digit set, which takes in the letters of both cases.
bool code_set(QChar c) { return digit_set(c) || (c.unicode() >= 65 && c.unicode() <= 123); }

// Tab, Delete and the like are keys, not typed characters: no key set looks at them.
bool typed_character(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Escape: return false;
        default: break;
    }
    // Arrow and function keys carry no text. Ctrl combinations such as Ctrl+C can carry a control
    // character, which a key set would swallow, so they are let through by their modifier.
    return key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// setText clears the selection and the undo history and moves the caret, so a text that needs no
// trimming is left untouched.
void trim(QLineEdit* field) {
    const QString t = field->text().trimmed();
    if (t != field->text()) field->setText(t);
}

}  // namespace

KIV1100F1::KIV1100F1(QWidget* parent) : QWidget(parent) {
    kiv::ui::init_program_window(this, "KIV1100F1");
    Frame1 = kiv::ui::program_frame(this, "Frame1", QStringLiteral("程式代號 KIV 1100"), QStringLiteral("學校基本資料設定"), 240,
                                    120, 12120, 9000);

    // Both tabs must be built before accounts_, wire_fields and set_tab_order below, which use the
    // field pointers that the two builders assign.
    SSTab1 = control<QTabWidget>(Frame1, "SSTab1", 240, 780, 11640, 7320);
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    SSTab1->addTab(tab1, QStringLiteral("基本資料設定"));
    SSTab1->addTab(tab2, QStringLiteral("主管章設定"));
    build_first_tab(tab1);
    build_second_tab(tab2);

    Cmd_confirm = kiv::ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8280, 1500, 495);
    cmd_exit = kiv::ui::button(Frame1, "cmd_exit", QStringLiteral("離開 E"), 10380, 8280, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1100F1::confirm_click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV1100F1::exit_click);

    // The numbers are the digits each mask holds without its dash: 999999-9 has 6 + 1 = 7, and
    // 9999999-9 has 7 + 1 = 8. The order is fixed, since check_Text and confirm_click address the
    // accounts as 0, 1 and 2.
    accounts_ = {Account{Msk_Acctno, 7, QStringLiteral("局 號 錯 誤"), {}},
                 Account{Msk_Girono, 8, QStringLiteral("撥 款 劃 撥 帳 號 錯 誤"), {}},
                 Account{Msk_FeeGirono, 8, QStringLiteral("扣 手 續 費 帳 號 錯 誤"), {}}};

    wire_fields();
    set_tab_order();
    // No character filter is set for the whole form; the unit code and the station code have key
    // sets of their own in eventFilter.
    kiv::ui::install_form_keys(this, {.uppercase = true,
                                      .enter_tab = true,
                                      .filter = kiv::ui::CharFilter::None,
                                      .arrows_move = true,
                                      .enter_tab_enabled = {}});
    // Loading comes after the wiring, so filling the fields fires their change signals and raises
    // modified_; form_load lowers the flag again at its end.
    form_load();
    Cmd_confirm->setFocus();
}

void KIV1100F1::build_first_tab(QWidget* tab) {
    struct Entry {
        QLineEdit** field;
        const char* name;
        const char* caption;
        bool required;  // red label
        int row;
        int column;  // 0 left, 1 right
        int width;
        int max_chars;  // 0: a masked account
        const char* mask;
        bool caret_start;
    };
    // One line per field: the loop below creates the widget and stores it in the member through
    // the pointer in the first column. A new field also needs its place in wire_fields,
    // set_tab_order, the load and the save.
    const Entry entries[] = {
        {&T_Schname, "T_Schname", "學校名稱", true, 0, 0, 4680, 30, nullptr, true},
        {&T_Schid, "T_Schid", "事業單位代號", false, 1, 0, 720, 3, nullptr, true},
        {&T_Stopid, "T_Stopid", "區處站所代號", false, 1, 1, 840, 4, nullptr, true},
        {&T_unitno, "T_unitno", "單位代號(ATM)", true, 2, 0, 840, 8, nullptr, true},
        {&Msk_Acctno, "Msk_Acctno", "受託局號", false, 3, 0, 1320, 0, "999999-9;_", true},
        {&T_Acctoff, "T_Acctoff", "受託局名", false, 4, 0, 4680, 30, nullptr, true},
        {&T_GiroName, "T_GiroName", "劃撥戶名", false, 5, 0, 8880, 64, nullptr, true},
        // The giro fields keep the masked entry's own caret on entry.
        {&Msk_Girono, "Msk_Girono", "撥款劃撥帳號", true, 6, 0, 1440, 0, "9999999-9;_", false},
        {&Msk_FeeGirono, "Msk_FeeGirono", "扣手續費帳號", false, 6, 1, 1440, 0, "9999999-9;_", false},
        {&T_sublimit, "T_sublimit", "扣款上限", false, 7, 0, 1200, 7, nullptr, true},
        {&T_sendcode, "T_sendcode", "直接傳輸識別碼", false, 7, 1, 1440, 8, nullptr, true},
        {&T_SchTel, "T_SchTel", "學校電話", false, 8, 0, 2280, 20, nullptr, true},
        {&T_SchFax, "T_SchFax", "學校傳真號碼", false, 8, 1, 2280, 20, nullptr, true},
        {&T_SchAdd, "T_SchAdd", "學校地址", false, 9, 0, 8880, 128, nullptr, true},
    };
    const int label_left[2] = {240, 4680}, field_left[2] = {2160, 6480};
    for (const Entry& e : entries) {
        // Rows are 570 units apart, so row 2 has its label at 300 + 2 * 570 = 1440 and its field
        // 15 units higher at 1425.
        const int y = 300 + e.row * 570;
        label(tab, QString::fromUtf8(e.caption), label_left[e.column], y, 1800, 300, {.red = e.required});
        QLineEdit* f = e.caret_start ? control<kiv::ui::CaretStartEdit>(tab, e.name, field_left[e.column], y - 15, e.width, 330)
                                     : control<QLineEdit>(tab, e.name, field_left[e.column], y - 15, e.width, 330);
        // A masked account gets its length from the mask instead, which is why its max_chars is 0.
        if (e.max_chars > 0) f->setMaxLength(e.max_chars);
        if (e.mask) f->setInputMask(QLatin1String(e.mask));
        *e.field = f;
    }
    T_sublimit->setAlignment(Qt::AlignRight);

    // Same height as row 2 of the table, so the bracketed check box stands beside the unit code.
    // If that field moves to another row, the 2 here has to follow.
    const int y = 300 + 2 * 570;
    label(tab, QStringLiteral("("), 3120, y, 120);
    Chk_GATM = control<QCheckBox>(tab, "Chk_GATM", 3270, y - 15, 4260, 330, QStringLiteral("ATM轉帳之銷帳編號採用金額檢核"));
    // The box is narrowed to its caption before the closing bracket is placed, because the bracket
    // takes its position from the box's final right edge.
    Chk_GATM->resize(Chk_GATM->sizeHint().width(), Chk_GATM->height());
    auto* close_bracket = new QLabel(QStringLiteral(")"), tab);
    close_bracket->setGeometry(Chk_GATM->geometry().right() + 2, Chk_GATM->y() + 1, 10, Chk_GATM->height());
}

// A picture row's "選圖檔" and "清除" buttons side by side and its preview box.
void KIV1100F1::picture_controls(QWidget* parent, int k, int left, int top, int picture_left, int picture_top, int picture_width,
                                 int picture_height) {
    // k counts from 0 and the object names from 1, so k = 4 makes Cmd_showpath5, Cmd_clear5 and
    // Picture5. The first choose button is the exception and carries no number.
    const QByteArray number = QByteArray::number(k + 1);
    const QByteArray choose = k == 0 ? QByteArray("Cmd_showpath") : "Cmd_showpath" + number;
    Cmd_showpath[k] = kiv::ui::button(parent, choose.constData(), QStringLiteral("選圖檔"), left, top, 900, 390);
    Cmd_clear[k] = kiv::ui::button(parent, ("Cmd_clear" + number).constData(), QStringLiteral("清除"), left + 960, top, 720, 390);
    Picture[k] =
        control<QLabel>(parent, ("Picture" + number).constData(), picture_left, picture_top, picture_width, picture_height);
    Picture[k]->setFrameShape(QFrame::Box);
    Picture[k]->setAlignment(Qt::AlignCenter);
}

void KIV1100F1::build_second_tab(QWidget* tab) {
    fra_mast = control<QGroupBox>(tab, "fra_mast", 120, 420, 5280, 2460, QStringLiteral("主管章設定"));
    Chk_IsUseSubTitle = control<QCheckBox>(tab, "Chk_IsUseSubTitle", 5640, 120, 3000, 300, QStringLiteral("使用第二聯主管章"));
    fra_subtitle = control<QGroupBox>(tab, "fra_subtitle", 5640, 420, 5280, 2460);

    // Signatory rows: title, name, choose, clear, preview.
    struct Signatory {
        QGroupBox* frame;
        QLineEdit** title;
        const char* title_name;
        QLineEdit** name;
        const char* name_name;
        int k;  // picture row
    };
    // The picture rows are not consecutive: 0..2 belong to the first set and 5..7 to the second.
    // Rows 3 and 4, the receipt stamp and the small seal, are placed separately below.
    const Signatory rows[] = {
        {fra_mast, &T_mast1, "T_mast1", &T_Presidet, "T_Presidet", 0},
        {fra_mast, &T_mast2, "T_mast2", &T_Treasure, "T_Treasure", 1},
        {fra_mast, &T_mast3, "T_mast3", &T_Cashier, "T_Cashier", 2},
        {fra_subtitle, &T_Mast11, "T_Mast11", &T_Mast11_Name, "T_Mast11_Name", 5},
        {fra_subtitle, &T_Mast12, "T_Mast12", &T_Mast12_Name, "T_Mast12_Name", 6},
        {fra_subtitle, &T_Mast13, "T_Mast13", &T_Mast13_Name, "T_Mast13_Name", 7},
    };
    for (const Signatory& r : rows) {
        // The remainder puts both sets on the same heights: k = 0, 1, 2 and k = 5, 6, 7 each give
        // 480, 1200 and 1920.
        const int y = 480 + (r.k % 5) * 720;
        *r.title = control<kiv::ui::CaretStartEdit>(r.frame, r.title_name, 180, y, 1080, 330);
        (*r.title)->setMaxLength(8);
        *r.name = control<kiv::ui::CaretStartEdit>(r.frame, r.name_name, 1320, y, 1320, 330);
        (*r.name)->setMaxLength(10);
        picture_controls(r.frame, r.k, 2730, y - 30, 4500, y - 129, 588, 588);
    }

    fra_print = control<QGroupBox>(tab, "fra_print", 120, 3000, 5280, 1920, QStringLiteral("收據列印方式"));
    Option1 = control<QRadioButton>(fra_print, "Option1", 240, 360, 1080, 300, QStringLiteral("名字"));
    Option2 = control<QRadioButton>(fra_print, "Option2", 1440, 360, 1080, 300, QStringLiteral("印模"));
    Option3 = control<QRadioButton>(fra_print, "Option3", 2640, 360, 1080, 300, QStringLiteral("圖檔"));
    // One option is checked from the start, so Pic_enabled and check_Text find a choice even when
    // no row is loaded.
    Option1->setChecked(true);
    lbl_stamp = label(fra_print, QStringLiteral("收款章"), 240, 1020, 900, 300, {}, "lbl_stamp");
    picture_controls(fra_print, 3, 1200, 975, 3000, 720, 1215, 975);

    fra_flow = control<QGroupBox>(tab, "fra_flow", 120, 5040, 5280, 1020, QStringLiteral("收據電腦流水號控制"));
    label(fra_flow, QStringLiteral("目前流水號"), 240, 480, 1260);
    Label9 = control<QLabel>(fra_flow, "Label9", 1500, 450, 1560, 330);
    Label9->setFrameShape(QFrame::Panel);
    Label9->setFrameShadow(QFrame::Sunken);
    cmd_flownumber = kiv::ui::button(fra_flow, "cmd_flownumber", QStringLiteral("流水號歸零"), 3300, 405, 1560, 420);

    lbl_smallseal = label(tab, QStringLiteral("小官章"), 5760, 4500, 900, 300, {}, "lbl_smallseal");
    picture_controls(tab, 4, 6720, 4455, 8520, 4200, 1092, 972);
}

void KIV1100F1::wire_fields() {
    using kiv::ui::Ime;
    // Captures just this, so each connection below can keep its own copy after wire_fields has
    // returned.
    auto set_modified = [this] { modified_ = true; };

    // Byte limits and the modified flag.
    const std::pair<QLineEdit*, int> limited[] = {{T_Schname, 30},     {T_Acctoff, 30},     {T_GiroName, 64}, {T_SchTel, 20},
                                                  {T_SchFax, 20},      {T_SchAdd, 64},      {T_mast1, 8},     {T_mast2, 8},
                                                  {T_mast3, 8},        {T_Mast11, 8},       {T_Mast12, 8},    {T_Mast13, 8},
                                                  {T_Presidet, 10},    {T_Treasure, 10},    {T_Cashier, 10},  {T_Mast11_Name, 10},
                                                  {T_Mast12_Name, 10}, {T_Mast13_Name, 10}, {T_unitno, 4}};
    for (const auto& [field, bytes] : limited) kiv::ui::hold_to_bytes(field, bytes, set_modified);

    // Code fields that move on when full (the unit code after its byte cut above).
    const std::pair<QLineEdit*, int> advancing[] = {{T_Schid, 3}, {T_Stopid, 4}, {T_unitno, 4}, {T_sublimit, 7}, {T_sendcode, 8}};
    for (const auto& [field, length] : advancing) {
        QLineEdit* f = field;
        const int n = length;
        connect(f, &QLineEdit::textChanged, this, [this, f, n] {
            modified_ = true;
            // The focus test keeps a load from moving the focus about while it fills the fields.
            // The caret test limits the jump to typing at the end: the third character of T_Schid
            // moves on, while a correction in the middle of a full code stays there.
            if (f->hasFocus() && f->text().size() == n && f->cursorPosition() == n) kiv::ui::focus_next(f);
        });
    }
    // The masked accounts raise the modified flag but do not move on when full; their check runs
    // when they are left.
    for (QLineEdit* f : {Msk_Acctno, Msk_Girono, Msk_FeeGirono}) connect(f, &QLineEdit::textChanged, this, set_modified);

    for (QLineEdit* f : {T_Schname, T_Acctoff, T_GiroName, T_SchAdd, T_mast1, T_mast2, T_mast3, T_Presidet, T_Treasure, T_Cashier,
                         T_Mast11, T_Mast12, T_Mast13, T_Mast11_Name, T_Mast12_Name, T_Mast13_Name})
        kiv::ui::field_ime(f, Ime::On);
    for (QLineEdit* f :
         {T_Schid, T_Stopid, T_unitno, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_sublimit, T_sendcode, T_SchTel, T_SchFax})
        kiv::ui::field_ime(f, Ime::Off);

    // Key sets and leaving handlers.
    for (QLineEdit* f : {T_unitno, T_Stopid, T_Schname, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_mast1, T_mast2, T_mast3,
                         T_Mast11, T_Mast12, T_Mast13})
        f->installEventFilter(this);

    // clicked is not emitted by setChecked, so the load can set the options without running these
    // handlers and has to call Pic_enabled and SubTitle_enabled itself.
    for (QRadioButton* o : {Option1, Option2, Option3}) connect(o, &QRadioButton::clicked, this, &KIV1100F1::Pic_enabled);
    connect(Chk_IsUseSubTitle, &QCheckBox::clicked, this, &KIV1100F1::SubTitle_enabled);
    for (int k = 0; k < 8; ++k) {
        // k is captured by value, since the loop variable is gone by the time a button is clicked.
        // It is the index 0..7 shared by Picture, paths_ and kPictureColumns.
        connect(Cmd_showpath[k], &QPushButton::clicked, this, [this, k] { choose_picture(k); });
        connect(Cmd_clear[k], &QPushButton::clicked, this, [this, k] { clear_picture(k); });
    }
    connect(cmd_flownumber, &QPushButton::clicked, this, &KIV1100F1::flownumber_click);
}

void KIV1100F1::set_tab_order() {
    // Hidden and disabled widgets can stay in the list, because Qt passes over them when Tab is
    // pressed.
    QList<QWidget*> order = {Cmd_confirm, SSTab1,        T_Schname,         T_Schid,    T_Stopid,      T_unitno,   Chk_GATM,
                             Msk_Acctno,  T_Acctoff,     T_GiroName,        Msk_Girono, Msk_FeeGirono, T_sublimit, T_sendcode,
                             T_SchTel,    T_SchFax,      T_SchAdd,          T_mast1,    T_Presidet,    T_mast2,    T_Treasure,
                             T_mast3,     T_Cashier,     Chk_IsUseSubTitle, T_Mast11,   T_Mast11_Name, T_Mast12,   T_Mast12_Name,
                             T_Mast13,    T_Mast13_Name, Option1,           Option2,    Option3,       cmd_exit};
    for (int k = 0; k < 8; ++k) order << Cmd_showpath[k] << Cmd_clear[k];
    order << cmd_flownumber;
    // Each call puts one widget behind its predecessor, so the pairs have to be set from front to
    // back to form a single chain.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QString KIV1100F1::load_query() {
    // Each column that Kiv1100select_sql reads has to be named here: QVariantMap::value returns an
    // empty variant for a missing key and reports nothing.
    return QStringLiteral(
        "SELECT SchName, Schid, Stopid, Presidet, Treasure, Cashier, Acctno, Acctoff, GiroName, Girono, FeeGirono, "
        "SchTel, SchFax, SchAdd, mast1, mast2, mast3, unitno, sendcode, sublimit, print_select, mast_pic1, mast_pic2, "
        "mast_pic3, mast_pic4, mast_pic5, IsUseSubTitle, Mast11, Mast12, Mast13, Mast11_Name, Mast12_Name, Mast13_Name, "
        "Mast11_Pic, Mast12_Pic, Mast13_Pic, Flow_abc, Flow_number, CheckGATM FROM KIV2_School");
}

// Puts the window into its insert state first, so that this state stands if the read fails or
// finds no row. Kiv1100select_sql changes the mode to update when it has filled the form.
void KIV1100F1::form_load() {
    Clear_Text();
    mode_ = kInsertMode;
    modified_ = false;
    if (!Kiv1100select_sql(load_query())) {
        modified_ = false;
        // Kiv1100select_sql sets these states itself just when it reaches its end; after a failed
        // read or an empty table they are brought into line here.
        Pic_enabled();
        SubTitle_enabled();
    }
    // Filling the fields has raised the flag through their change signals, although the clerk has
    // typed nothing yet.
    modified_ = false;
}

void KIV1100F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first activation after loading: filling the fields has set the flag.
    if (!shown_once_) {
        // A window can be shown again after being hidden; without this mark the later show would
        // drop the flag of edits made in between.
        shown_once_ = true;
        modified_ = false;
    }
}

void KIV1100F1::propose_defaults() {
    QLineEdit* const titles[6] = {T_mast1, T_mast2, T_mast3, T_Mast11, T_Mast12, T_Mast13};
    // Overwrites whatever the six titles hold, so it belongs to a form without a record: the reset
    // in Clear_Text and the empty table in Kiv1100select_sql.
    for (int k = 0; k < 6; ++k) titles[k]->setText(kTitleDefaults[k]);
    T_unitno->setText(QStringLiteral("0000"));
}

void KIV1100F1::Clear_Text() {
    for (QLineEdit* f : {T_Schname, T_Schid, T_Stopid, T_Presidet, T_Treasure, T_Cashier, T_Acctoff, T_GiroName, T_SchTel,
                         T_SchFax, T_SchAdd, Msk_Acctno, Msk_Girono, Msk_FeeGirono})
        f->clear();
    for (int k = 0; k < 5; ++k) paths_[k].clear();
    // Comes in place of clearing the titles and the unit code, which start from proposed values
    // and not from blanks.
    propose_defaults();
}

// Returns true when a row has been put into the form. False has two meanings, told apart by
// load_failed_: still true after a failed connection or query, false when the table is just empty.
bool KIV1100F1::Kiv1100select_sql(const QString& query) {
    // Until the record has been read, a save would overwrite it with the form's blanks.
    load_failed_ = true;
    kiv::db::Connection c;
    if (!c.is_open()) {
        kiv::dialogs::inform(c.error_text(), this);
        return false;
    }
    kiv::db::Outcome outcome;
    const auto rows = kiv::db::select(c, query, {}, &outcome);
    if (!outcome.ok) {
        kiv::dialogs::inform(outcome.description, this);
        return false;
    }
    // Lowered before the test for rows, because an empty table counts as read and its first record
    // may be saved.
    load_failed_ = false;
    if (rows.isEmpty()) {
        propose_defaults();
        // Without a row there is no serial to set back, so the whole group is switched off.
        fra_flow->setEnabled(false);
        cmd_flownumber->setEnabled(false);
        return false;
    }

    const QVariantMap& row = rows.first();
    auto value = [&row](const char* column) { return kiv::db::text(row.value(QLatin1String(column))); };
    // An empty account leaves its field at the empty mask.
    auto put = [&value](std::initializer_list<std::pair<QLineEdit*, const char*>> fields) {
        for (const auto& [field, column] : fields) field->setText(value(column));
    };

    put({{T_Schname, "SchName"},
         {T_Schid, "Schid"},
         {T_Stopid, "Stopid"},
         {T_Presidet, "Presidet"},
         {T_Treasure, "Treasure"},
         {T_Cashier, "Cashier"},
         {T_mast1, "mast1"},
         {T_mast2, "mast2"},
         {T_mast3, "mast3"},
         {T_unitno, "unitno"},
         {T_sendcode, "sendcode"},
         {T_sublimit, "sublimit"}});

    const QString prefix = value("Flow_abc");
    const QString number = value("Flow_number");
    // The serial is shown with at least five digits: prefix "A" and number 42 give "A00042". If
    // either part is missing there is nothing to show, and the reset is switched off.
    if (!prefix.isEmpty() && !number.isEmpty()) {
        Label9->setText(prefix + QStringLiteral("%1").arg(val_number(number), 5, 10, QLatin1Char('0')));
    } else {
        fra_flow->setEnabled(false);
        cmd_flownumber->setEnabled(false);
    }

    put({{Msk_Acctno, "Acctno"},
         {T_Acctoff, "Acctoff"},
         {T_GiroName, "GiroName"},
         {Msk_Girono, "Girono"},
         {Msk_FeeGirono, "FeeGirono"},
         {T_SchTel, "SchTel"},
         {T_SchFax, "SchFax"},
         {T_SchAdd, "SchAdd"}});
    // Read back from the fields and not from the row, so the digits are those the mask accepted.
    // confirm_click saves these digits, not the field texts.
    for (Account& a : accounts_) a.digits = digits_of(a.field);

    print_select_ = value("print_select");
    // A stored value other than "2" or "3", an empty one included, selects the first option.
    // print_select_ itself keeps the stored value until check_Text sets it from the options.
    if (print_select_ == QLatin1String("2"))
        Option2->setChecked(true);
    else if (print_select_ == QLatin1String("3"))
        Option3->setChecked(true);
    else
        Option1->setChecked(true);

    auto load_picture = [&](int k) -> bool {
        const QString path = value(kPictureColumns[k]);
        if (path.isEmpty()) {
            paths_[k].clear();
            return true;
        }
        // Tried before anything is shown, so a missing or unreadable file is reported with its
        // reason and does not stop the load.
        const kiv1100::PictureLoad load = kiv1100::load_picture(path);
        if (load.ok()) {
            show_picture(k, path);
            paths_[k] = path;
            return true;
        }
        // A picture that cannot be shown keeps its path and an empty box; the load goes on,
        // so that every other field holds what is stored and a save keeps it.
        kiv::dialogs::inform(load.description, this);
        Picture[k]->clear();
        paths_[k] = path;
        return true;
    };
    for (int k = 0; k < 5; ++k)
        if (!load_picture(k)) return false;

    put({{T_Mast11, "Mast11"},
         {T_Mast12, "Mast12"},
         {T_Mast13, "Mast13"},
         {T_Mast11_Name, "Mast11_Name"},
         {T_Mast12_Name, "Mast12_Name"},
         {T_Mast13_Name, "Mast13_Name"}});
    for (int k = 5; k < 8; ++k)
        if (!load_picture(k)) return false;

    Chk_IsUseSubTitle->setChecked(kiv::db::number(row.value(QStringLiteral("IsUseSubTitle"))) != 0);
    Chk_GATM->setChecked(kiv::db::number(row.value(QStringLiteral("CheckGATM"))) != 0);

    // The options and check boxes were set by code, which emits no clicked signal, so the
    // dependent controls are adjusted by hand.
    Pic_enabled();
    SubTitle_enabled();
    // Set last, when all fields hold the stored values, so update mode stands for a completely
    // filled form.
    mode_ = kUpdateMode;
    return true;
}

void KIV1100F1::Pic_enabled() {
    bool show;
    // Signature pictures belong to the third option. If no option is checked, the controls keep
    // the state they have.
    if (Option3->isChecked())
        show = true;
    else if (Option1->isChecked() || Option2->isChecked())
        show = false;
    else
        return;
    // Index 4, the small seal, is left out on purpose of the list: its controls stay visible under
    // each print option. Hiding a picture does not clear its path, so it is still saved.
    for (int k : {0, 1, 2, 3, 5, 6, 7}) {
        Picture[k]->setVisible(show);
        Cmd_showpath[k]->setVisible(show);
        Cmd_clear[k]->setVisible(show);
    }
    lbl_stamp->setVisible(show);
}

void KIV1100F1::SubTitle_enabled() {
    // Switching the second set off greys it and stops entry, but clears nothing: its titles, names
    // and picture paths are still written by the next save.
    const bool on = Chk_IsUseSubTitle->isChecked();
    fra_subtitle->setEnabled(on);
    const QString style =
        on ? QStringLiteral("background-color: #ffffff;") : QStringLiteral("background-color: #c0c0c0; color: #404040;");
    for (QLineEdit* f : {T_Mast11, T_Mast12, T_Mast13, T_Mast11_Name, T_Mast12_Name, T_Mast13_Name}) f->setStyleSheet(style);
    for (int k = 5; k < 8; ++k) {
        Cmd_showpath[k]->setEnabled(on);
        Cmd_clear[k]->setEnabled(on);
    }
}

void KIV1100F1::show_picture(int index, const QString& path) {
    QPixmap pixmap(path);
    QLabel* box = Picture[index];
    // The picture keeps its proportions inside the box less 2 pixels each way, which leaves room
    // for the border. In a box of 40 x 40 a picture of 200 x 100 becomes 38 x 19.
    box->setPixmap(pixmap.scaled(box->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void KIV1100F1::choose_picture(int index) {
    const QString path = kiv::dialogs::open_file(this, QStringLiteral("選擇圖檔"), kiv::app::pic_dir(), QString());
    // An empty path means that no file was chosen, and the present picture stays.
    if (path.isEmpty()) return;
    const kiv1100::PictureLoad load = kiv1100::load_picture(path);
    // A file that cannot be loaded is refused before anything changes, so the old preview and the
    // old path remain together.
    if (!load.ok()) {
        kiv::dialogs::show({QStringLiteral("錯誤:") + load.description + QStringLiteral("(") + QString::number(load.number) +
                                QStringLiteral(")"),
                            QString(), kiv::dialogs::Icon::Critical, kiv::dialogs::Buttons::Ok, 0},
                           this);
        return;
    }
    show_picture(index, path);
    // show_picture draws and no more; the path has to be stored here for a save to write it.
    paths_[index] = path;
}

void KIV1100F1::clear_picture(int index) {
    Picture[index]->clear();
    // The empty path is what a save writes, and what check_Text takes as a missing picture under
    // the third print option.
    paths_[index].clear();
}

bool KIV1100F1::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress && (field == T_unitno || field == T_Stopid)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // False hands the key on to the field, so editing keys and shortcuts work as usual.
        if (!typed_character(key)) return false;
        const QChar c = key->text().at(0);
        // True swallows the key, so the result of the key set is negated: a letter typed in
        // T_unitno gives !false and never reaches the field.
        return field == T_unitno ? !digit_set(c) : !code_set(c);
    }

    if (event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the window away is no leaving of the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (field == T_Schname) {
            schname_lost_focus();
        } else if (field == T_unitno) {
            // Only trims; the length of four is checked on confirm, so a half-typed code does not
            // hold the clerk in the field.
            T_unitno->setText(T_unitno->text().trimmed());
        } else if (field == T_mast1 || field == T_mast2 || field == T_mast3 || field == T_Mast11 || field == T_Mast12 ||
                   field == T_Mast13) {
            trim(field);
        } else {
            // The fields left over here are the masked accounts, each matched to its Account by
            // pointer.
            for (Account& a : accounts_)
                if (a.field == field) account_lost_focus(a);
        }
    }
    // The event still has to reach the field, whose own handling of the lost focus would otherwise
    // not run.
    return false;
}

void KIV1100F1::schname_lost_focus() {
    trim(T_Schname);
    // Proposes the school name as the giro name while that is empty; a giro name already entered
    // is not replaced.
    if (T_GiroName->text().isEmpty()) T_GiroName->setText(T_Schname->text());
}

void KIV1100F1::focus_back(QWidget* field) {
    // Events still waiting are worked off first, so that a focus change among them cannot come
    // after the setFocus below and undo it.
    QApplication::processEvents();
    // The field that loses the focus now is not checked: two wrong fields
    // would otherwise hand the focus to each other for ever.
    checking_account_ = true;
    // The field losing the focus gets its FocusOut during this call, with a reason that
    // eventFilter treats as a real leaving. The flag therefore has to be up before the call and
    // down right after it.
    field->setFocus(Qt::OtherFocusReason);
    checking_account_ = false;
}

bool KIV1100F1::check_account(Account& account) {
    // Takes an empty field as a wrong account, so callers that allow an empty one have to test for
    // it first.
    if (kiv::text::chk_acctno(digits_of(account.field), account.length)) return true;
    kiv::dialogs::inform(account.message, this);
    focus_back(account.field);
    return false;
}

// An account that may stay empty: its empty mask passes unchecked.
bool KIV1100F1::check_optional_account(Account& account) {
    // Stored even when empty, so that an account the clerk has cleared is saved as empty and not
    // with its former digits.
    account.digits = digits_of(account.field);
    return account.digits.isEmpty() || check_account(account);
}

void KIV1100F1::account_lost_focus(Account& account) {
    // Raised by focus_back while it moves the focus: the field being left then is not checked, and
    // no second message follows the first.
    if (checking_account_) return;
    const QString digits = digits_of(account.field);
    // An empty account may be left without a message, the mandatory payout account too; that one
    // is asked for on confirm.
    if (digits.isEmpty()) return;
    account.digits = digits;
    // A valid payout account is proposed as the fee account while that is empty. The digits of the
    // fee account are not set here, since check_Text reads them again from the field.
    if (check_account(account) && account.field == Msk_Girono && digits_of(Msk_FeeGirono).isEmpty())
        Msk_FeeGirono->setText(Msk_Girono->text());
}

// Goes through the form in a fixed order and stops at the first fault with a message, leaving
// later fields as typed. It also changes the form on its way: texts are trimmed and defaults
// filled in. After true, the account digits and print_select_ are ready for confirm_click.
bool KIV1100F1::check_Text() {
    trim(T_Schname);
    if (T_Schname->text().isEmpty()) {
        kiv::dialogs::inform(QStringLiteral("學 校 名 稱 必 須 輸 入"), this);
        T_Schname->setFocus();
        return false;
    }
    for (QLineEdit* f : {T_Schid, T_Stopid, T_Presidet, T_Treasure, T_Cashier}) trim(f);

    // A title left empty beside a name takes the proposed one.
    const std::pair<QLineEdit*, QLineEdit*> signatories[3] = {{T_mast1, T_Presidet}, {T_mast2, T_Treasure}, {T_mast3, T_Cashier}};
    for (int k = 0; k < 3; ++k) {
        const auto [title, name] = signatories[k];
        trim(title);
        // Runs after the trimming, so a title of blanks counts as empty. A title without a name
        // beside it stays empty, as that row is not in use.
        if (title->text().isEmpty() && !name->text().isEmpty()) title->setText(kTitleDefaults[k]);
    }

    trim(T_unitno);
    // An empty code becomes "0000", while a code begun but too short, such as "12", is refused and
    // not padded.
    if (T_unitno->text().isEmpty()) {
        T_unitno->setText(QStringLiteral("0000"));
    } else if (T_unitno->text().size() < 4) {
        kiv::dialogs::inform(QStringLiteral("單位代號(ATM)必須輸入4位"), this);
        focus_back(T_unitno);
        return false;
    }

    if (!check_optional_account(accounts_[0])) return false;

    trim(T_Acctoff);
    trim(T_GiroName);

    Account& payout = accounts_[1];
    // Does not go through check_optional_account, because an empty payout account has to be
    // refused with a message of its own.
    payout.digits = digits_of(payout.field);
    if (payout.digits.isEmpty()) {
        kiv::dialogs::inform(QStringLiteral("撥 款 劃 撥 帳 號 必 需 輸 入"), this);
        return false;
    }
    if (!check_account(payout)) return false;

    if (!check_optional_account(accounts_[2])) return false;

    for (QLineEdit* f : {T_SchTel, T_SchFax, T_SchAdd}) trim(f);

    if (Option1->isChecked()) {
        print_select_ = QStringLiteral("1");
    } else if (Option2->isChecked()) {
        print_select_ = QStringLiteral("2");
    } else if (Option3->isChecked()) {
        // The pictures are asked for under this option alone; with the other two the save goes
        // ahead whether paths are set or not.
        print_select_ = QStringLiteral("3");
        for (int k = 0; k < 3; ++k) {
            // The path is what counts, not the preview: a stored picture that could not be shown
            // on loading has kept its path and passes.
            if (!paths_[k].isEmpty()) continue;
            // The message names the signatory by title. With the second title empty it reads
            // "會計主任圖檔須輸入".
            const QString title = signatories[k].first->text();
            kiv::dialogs::inform((title.isEmpty() ? kTitleDefaults[k] : title) + QStringLiteral("圖檔須輸入"), this);
            return false;
        }
        // Index 3 is the receipt stamp, which has no title field and so gets a fixed text.
        if (paths_[3].isEmpty()) {
            kiv::dialogs::inform(QStringLiteral("收款章圖檔須輸入"), this);
            return false;
        }
    }
    return true;
}

void KIV1100F1::confirm_click() {
    // Tested first: after a failed read the form holds blanks and proposed values, and the update
    // below would write them over the stored row.
    if (load_failed_) {
        kiv::dialogs::inform(kNotLoaded, this);
        return;
    }
    if (mode_ != kInsertMode && mode_ != kUpdateMode) {
        kiv::dialogs::inform(QStringLiteral("使 用 者 查 詢 錯 誤"), this);
        return;
    }
    // Has to run before the values are gathered, because it trims the fields, fills in defaults
    // and refreshes the account digits and print_select_.
    if (!check_Text()) return;

    // Name and value stand in one table so that the two lists built from it cannot get out of
    // step. Accounts go in as bare digits without the dash, and the limit as a whole number.
    const std::pair<const char*, QVariant> saved[] = {
        {"SchName", T_Schname->text()},
        {"Schid", T_Schid->text()},
        {"Stopid", T_Stopid->text()},
        {"Presidet", T_Presidet->text()},
        {"Treasure", T_Treasure->text()},
        {"Cashier", T_Cashier->text()},
        {"Acctno", accounts_[0].digits},
        {"Acctoff", T_Acctoff->text()},
        {"GiroName", T_GiroName->text()},
        {"Girono", accounts_[1].digits},
        {"FeeGirono", accounts_[2].digits},
        {"SchTel", T_SchTel->text()},
        {"SchFax", T_SchFax->text()},
        {"SchAdd", T_SchAdd->text()},
        {"mast1", T_mast1->text()},
        {"mast2", T_mast2->text()},
        {"mast3", T_mast3->text()},
        {"unitno", T_unitno->text()},
        {"sendcode", T_sendcode->text()},
        {"sublimit", val_number(T_sublimit->text())},
        {"print_select", print_select_},
        {kPictureColumns[0], paths_[0]},
        {kPictureColumns[1], paths_[1]},
        {kPictureColumns[2], paths_[2]},
        {kPictureColumns[3], paths_[3]},
        {kPictureColumns[4], paths_[4]},
        {"Mast11", T_Mast11->text()},
        {"Mast12", T_Mast12->text()},
        {"Mast13", T_Mast13->text()},
        {"Mast11_Name", T_Mast11_Name->text()},
        {"Mast12_Name", T_Mast12_Name->text()},
        {"Mast13_Name", T_Mast13_Name->text()},
        {kPictureColumns[5], paths_[5]},
        {kPictureColumns[6], paths_[6]},
        {kPictureColumns[7], paths_[7]},
        {"IsUseSubTitle", Chk_IsUseSubTitle->isChecked()},
        {"CheckGATM", Chk_GATM->isChecked()},
    };
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : saved) {
        columns << QLatin1String(column);
        values << value;
    }

    kiv::db::Connection c;
    if (!c.is_open()) {
        kiv::dialogs::inform(QStringLiteral("錯誤:") + c.error_text(), this);
        return;
    }
    // Both live outside the transaction because they are needed after it: rows chooses the success
    // message, and sql goes into the failure report.
    qint64 rows = 0;
    QString sql;
    const kiv::db::Outcome written = kiv::db::in_transaction(c, [&] {
        // The table keeps one row: whatever the mode says, a row already there is
        // updated (a load that failed half way leaves the mode at insert).
        kiv::db::Outcome o;
        rows = kiv::db::number(kiv::db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV2_School"), {}, &o));
        // A failed count must not be read as an empty table, which would lead to an insert. sql is
        // still empty in that case.
        if (!o) return o;
        if (rows == 0) {
            const QStringList marks(columns.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO KIV2_School (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        } else {
            // The separator closes one column and opens the next, and the tail closes the last
            // one: SchName and Schid give "SchName = ?, Schid = ?". With no WHERE clause, all
            // columns of the one row are written, changed or not.
            sql = QStringLiteral("UPDATE KIV2_School SET ") + columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
        }
        return kiv::db::exec(c, sql, values);
    });
    if (!written) {
        // A duplicate names the statement; anything else, a held file too, shows the engine's reason.
        kiv::app::show_failure(sql, written, this);
        return;
    }
    // The message follows the count and not the mode, so it tells what was really done.
    kiv::dialogs::inform(rows == 0 ? QStringLiteral("新 增 成 功") : QStringLiteral("修 改 成 功"), this);
    // From here on the row exists and equals the form, so leaving the window raises no question
    // about unsaved changes.
    mode_ = kUpdateMode;
    modified_ = false;
}

bool KIV1100F1::Kiv1100exe_update_flownumber() {
    // Returns whether the statement succeeded; the window is passed along for exe_sql to use.
    return kiv::app::exe_sql(QStringLiteral("UPDATE KIV2_School SET Flow_number = 0"), {}, this);
}

// Works on the table at once and apart from confirm_click: it neither saves the other fields nor
// changes modified_.
void KIV1100F1::flownumber_click() {
    const QString question = QStringLiteral("確 定 要 將 收 據 ( 包 含 轉 帳 、 臨 櫃 及 現 金 ) 流 水 號 歸 零 嗎 ?");
    if (!kiv::dialogs::ask_yes_no(question, QString(), this, 1)) return;
    // After a failure the old serial stays on show and the button stays enabled, so the reset can
    // be tried again.
    if (!Kiv1100exe_update_flownumber()) return;
    Label9->clear();
    kiv::dialogs::inform(QStringLiteral("流 水 號 歸 零 設 定 完 成"), this);
    // The label is empty now and is not read again, so the button stays off for as long as this
    // window lives.
    cmd_flownumber->setEnabled(false);
}

void KIV1100F1::exit_click() {
    // The question about leaving without saving goes along with modified_, which is why load and
    // save both have to lower that flag when they finish.
    kiv::app::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 離 開 不 儲 存?"),
                                  {kiv::app::Starter::EndOnError, false, {}});
}
