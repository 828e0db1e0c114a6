/*
 * Shows, checks and stores the school's basic data in a window of two tabs. The constructor builds
 * the tabs, wires the signals and then loads the stored row, keeping it in loaded_ together with a
 * snapshot of what the form showed. A confirm runs check_Text, which tidies the fields, and then
 * hands loaded_ and the map from saved_columns() to the save. load_failed_ blocks a confirm until
 * a read has succeeded, modified_ feeds the question asked on leaving, and paths_ holds the
 * picture paths behind the previews. Program fills, such as a copied name, go through filled() so
 * that the snapshot includes them.
 */
#include "KIV1100F1.h"

#include "kiv1100_core.h"

#include "app/paths.h"
#include "app/sql_messages.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "picture_file.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kiv::p1100 {

using ui::control;
using ui::label;

namespace {

// A record that could not be read is never overwritten.
const QString kNotLoaded = QStringLiteral("學校資料未能讀取,不能存檔");

// mode_ holds one of these two texts. confirm_click tests only that it is one of them; what the
// save receives is loaded_, a null pointer when no record has been read or written yet.
const QString kInsertMode = QStringLiteral("新增");
const QString kUpdateMode = QStringLiteral("修改");

// The account digits a masked field shows, without the dash and the empty places.
QString digits_of(const QLineEdit* field) {
    // A full "123456-7" gives "1234567", and an untouched mask, whose text is just the dash, gives
    // an empty string. Callers rely on that empty result to tell a blank account from a partly
    // typed one.
    QString d;
    for (QChar c : field->text())
        if (c.isDigit()) d += c;
    return d;
}

// Key sets of single fields: which typed characters pass.
bool digit_set(QChar c) {
    // Backspace, tab, return and space pass along with the ten digits, so the editing keys keep
    // working in a digits field. A space that gets into the unit code is trimmed when the field is
    // left.
    const ushort k = c.unicode();
    return k == 8 || k == 9 || k == 13 || k == 32 || (k >= '0' && k <= '9');
}
bool code_set(QChar c) { return digit_set(c) || (c.unicode() >= 65 && c.unicode() <= 123); }

void trim(QLineEdit* field) {
    // setText moves the caret to the end and drops the undo history, so it is called only when
    // trimming really changes something.
    const QString t = field->text().trimmed();
    if (t != field->text()) field->setText(t);
}

}  // namespace

KIV1100F1::KIV1100F1(QWidget* parent)
    : ProgramWindow(
          parent,
          {"KIV1100F1",
           ui::ProgramFrame{
               "Frame1", QStringLiteral("程式代號 KIV 1100"), QStringLiteral("學校基本資料設定"), {240, 120, 12120, 9000}},
           ui::FormKeys{.uppercase = true,
                        .enter_tab = true,
                        .filter = ui::CharFilter::None,
                        .arrows_move = true,
                        .enter_tab_enabled = {}}}) {
    // The box made by the base window is the parent of the tabs and of both buttons, so it has to
    // be fetched before any of them is built.
    Frame1 = frame_box();

    SSTab1 = control<QTabWidget>(Frame1, "SSTab1", 240, 780, 11640, 7320);
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    SSTab1->addTab(tab1, QStringLiteral("基本資料設定"));
    SSTab1->addTab(tab2, QStringLiteral("主管章設定"));
    build_first_tab(tab1);
    build_second_tab(tab2);

    Cmd_confirm = ui::button(Frame1, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8280, 1500, 495);
    cmd_exit = ui::button(Frame1, "cmd_exit", QStringLiteral("離開 E"), 10380, 8280, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1100F1::confirm_click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV1100F1::exit_click);

    // The entries copy the field pointers, which are set while the first tab is built; filling the
    // list any earlier would store pointers that do not yet lead to the fields. Each entry ties a
    // field to the kind of account whose rule applies to it.
    accounts_ = {Account{Msk_Acctno, AccountField::Acctno, {}}, Account{Msk_Girono, AccountField::Girono, {}},
                 Account{Msk_FeeGirono, AccountField::FeeGirono, {}}};

    // The signals are connected before the load, so filling the fields raises modified_ as typing
    // would; Form_Load lowers it again once it is done.
    wire_fields();
    set_tab_order();
    Form_Load();
    Cmd_confirm->setFocus();
}

// Lays the fields out from a table: one line of it makes a label and its edit field and stores the
// field in the member it points to. A new field needs a line here, and also its places in the
// wiring, the tab order, the load and saved_columns().
void KIV1100F1::build_first_tab(QWidget* tab) {
    struct Entry {
        // The address of the member, not its value: the member is assigned in the loop below,
        // after the table has been made.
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
    // Indexed by the entry's column, so two fields of one row stand side by side: the left one
    // starts at 2160, the right one at 6480.
    const int label_left[2] = {240, 4680}, field_left[2] = {2160, 6480};
    for (const Entry& e : entries) {
        // Rows are 570 apart. Row 3 gives 300 + 1710 = 2010 for the label, and its field starts 15
        // higher, at 1995.
        const int y = 300 + e.row * 570;
        label(tab, QString::fromUtf8(e.caption), label_left[e.column], y, 1800, 300, {.red = e.required});
        QLineEdit* f = e.caret_start ? control<ui::CaretStartEdit>(tab, e.name, field_left[e.column], y - 15, e.width, 330)
                                     : control<QLineEdit>(tab, e.name, field_left[e.column], y - 15, e.width, 330);
        // A masked account has max_chars 0 and skips this, as its mask already fixes the length.
        if (e.max_chars > 0) f->setMaxLength(e.max_chars);
        if (e.mask) f->setInputMask(QLatin1String(e.mask));
        *e.field = f;
    }
    T_sublimit->setAlignment(Qt::AlignRight);

    // The height of row 2, where the unit code stands. That field ends at 2160 + 840 = 3000, so
    // the opening bracket at 3120 follows it directly.
    const int y = 300 + 2 * 570;
    label(tab, QStringLiteral("("), 3120, y, 120);
    Chk_GATM = control<QCheckBox>(tab, "Chk_GATM", 3270, y - 15, 4260, 330, QStringLiteral("ATM轉帳之銷帳編號採用金額檢核"));
    // The width is cut to what the caption needs in the current font, so that the closing bracket
    // can stand right behind the text and not at the end of the reserved 4260.
    Chk_GATM->resize(Chk_GATM->sizeHint().width(), Chk_GATM->height());
    auto* close_bracket = new QLabel(QStringLiteral(")"), tab);
    // Placed in pixels from the box's final geometry, so this must follow the resize above.
    close_bracket->setGeometry(Chk_GATM->geometry().right() + 2, Chk_GATM->y() + 1, 10, Chk_GATM->height());
}

// A picture row's "選圖檔" and "清除" buttons side by side and its preview box.
void KIV1100F1::picture_controls(QWidget* parent, int k, int left, int top, int picture_left, int picture_top, int picture_width,
                                 int picture_height) {
    // Object names count from 1 while k counts from 0, and the first choose button carries no
    // number: k = 0 gives Cmd_showpath, Cmd_clear1 and Picture1, k = 5 gives Cmd_showpath6,
    // Cmd_clear6 and Picture6.
    const QByteArray number = QByteArray::number(k + 1);
    const QByteArray choose = k == 0 ? QByteArray("Cmd_showpath") : "Cmd_showpath" + number;
    Cmd_showpath[k] = ui::button(parent, choose.constData(), QStringLiteral("選圖檔"), left, top, 900, 390);
    Cmd_clear[k] = ui::button(parent, ("Cmd_clear" + number).constData(), QStringLiteral("清除"), left + 960, top, 720, 390);
    Picture[k] =
        control<QLabel>(parent, ("Picture" + number).constData(), picture_left, picture_top, picture_width, picture_height);
    Picture[k]->setFrameShape(QFrame::Box);
    Picture[k]->setAlignment(Qt::AlignCenter);
}

// Picture rows are numbered across the whole tab: 0 to 2 for the first signatories, 3 for the
// receipt stamp, 4 for the small seal, 5 to 7 for the second copy's signatories. The same number
// indexes paths_, Picture and kPictureColumns, so changing it here would attach a picture to
// another column.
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
    const Signatory rows[] = {
        {fra_mast, &T_mast1, "T_mast1", &T_Presidet, "T_Presidet", 0},
        {fra_mast, &T_mast2, "T_mast2", &T_Treasure, "T_Treasure", 1},
        {fra_mast, &T_mast3, "T_mast3", &T_Cashier, "T_Cashier", 2},
        {fra_subtitle, &T_Mast11, "T_Mast11", &T_Mast11_Name, "T_Mast11_Name", 5},
        {fra_subtitle, &T_Mast12, "T_Mast12", &T_Mast12_Name, "T_Mast12_Name", 6},
        {fra_subtitle, &T_Mast13, "T_Mast13", &T_Mast13_Name, "T_Mast13_Name", 7},
    };
    for (const Signatory& r : rows) {
        // The remainder folds rows 5 to 7 onto 0 to 2, so both groups share the same heights: k =
        // 1 and k = 6 both give 480 + 720 = 1200.
        const int y = 480 + (r.k % 5) * 720;
        *r.title = control<ui::CaretStartEdit>(r.frame, r.title_name, 180, y, 1080, 330);
        (*r.title)->setMaxLength(8);
        *r.name = control<ui::CaretStartEdit>(r.frame, r.name_name, 1320, y, 1320, 330);
        (*r.name)->setMaxLength(10);
        // The offsets centre three different heights on one line: the 330 high field, the 390 high
        // buttons at y - 30 and the 588 high preview at y - 129 all have their middle at y + 165.
        picture_controls(r.frame, r.k, 2730, y - 30, 4500, y - 129, 588, 588);
    }

    fra_print = control<QGroupBox>(tab, "fra_print", 120, 3000, 5280, 1920, QStringLiteral("收據列印方式"));
    Option1 = control<QRadioButton>(fra_print, "Option1", 240, 360, 1080, 300, QStringLiteral("名字"));
    Option2 = control<QRadioButton>(fra_print, "Option2", 1440, 360, 1080, 300, QStringLiteral("印模"));
    Option3 = control<QRadioButton>(fra_print, "Option3", 2640, 360, 1080, 300, QStringLiteral("圖檔"));
    // One button is checked from the start, because Pic_enabled does nothing when none is. The
    // three share a parent, so Qt keeps them exclusive.
    Option1->setChecked(true);
    lbl_stamp = label(fra_print, QStringLiteral("收款章"), 240, 1020, 900, 300, {}, "lbl_stamp");
    picture_controls(fra_print, 3, 1200, 975, 3000, 720, 1215, 975);

    fra_flow = control<QGroupBox>(tab, "fra_flow", 120, 5040, 5280, 1020, QStringLiteral("收據電腦流水號控制"));
    label(fra_flow, QStringLiteral("目前流水號"), 240, 480, 1260);
    // Shows the current serial as text only; it is filled by the load and emptied after a reset,
    // and saved_columns() does not include it.
    Label9 = control<QLabel>(fra_flow, "Label9", 1500, 450, 1560, 330);
    Label9->setFrameShape(QFrame::Panel);
    Label9->setFrameShadow(QFrame::Sunken);
    cmd_flownumber = ui::button(fra_flow, "cmd_flownumber", QStringLiteral("流水號歸零"), 3300, 405, 1560, 420);

    label(tab, QStringLiteral("小官章"), 5760, 4500, 900, 300, {}, "lbl_smallseal");
    picture_controls(tab, 4, 6720, 4455, 8520, 4200, 1092, 972);
}

void KIV1100F1::wire_fields() {
    using ui::Ime;
    // Raised by program fills as well as by typing, which is why the load and a successful confirm
    // have to lower the flag as their last step.
    auto set_modified = [this] { modified_ = true; };

    // Byte limits and the modified flag.
    const std::pair<QLineEdit*, int> limited[] = {{T_Schname, 30},     {T_Acctoff, 30},     {T_GiroName, 64}, {T_SchTel, 20},
                                                  {T_SchFax, 20},      {T_SchAdd, 64},      {T_mast1, 8},     {T_mast2, 8},
                                                  {T_mast3, 8},        {T_Mast11, 8},       {T_Mast12, 8},    {T_Mast13, 8},
                                                  {T_Presidet, 10},    {T_Treasure, 10},    {T_Cashier, 10},  {T_Mast11_Name, 10},
                                                  {T_Mast12_Name, 10}, {T_Mast13_Name, 10}, {T_unitno, 4}};
    // These limits count bytes, whereas setMaxLength counts characters. A field of Chinese text
    // can therefore be full here long before its character limit is reached.
    for (const auto& [field, bytes] : limited) ui::hold_to_bytes(field, bytes, set_modified);

    // Code fields that move on when full (the unit code after its byte cut above).
    const std::pair<QLineEdit*, int> advancing[] = {{T_Schid, 3}, {T_Stopid, 4}, {T_unitno, 4}, {T_sublimit, 7}, {T_sendcode, 8}};
    for (const auto& [field, length] : advancing) {
        // Plain copies, because a structured binding cannot be captured by a lambda in C++17;
        // being copies, they also stay valid after the loop has ended.
        QLineEdit* f = field;
        const int n = length;
        connect(f, &QLineEdit::textChanged, this, [this, f, n] {
            modified_ = true;
            // The focus test keeps the load, which fills fields from code, from moving the focus.
            // The caret test keeps corrections in place: the third character typed at the end of
            // T_Schid moves on, but replacing the first of three leaves the caret at 1 and the
            // field keeps the focus.
            if (f->hasFocus() && f->text().size() == n && f->cursorPosition() == n) ui::focus_next(f);
        });
    }
    // The masks already limit the accounts, so these fields need only the flag.
    for (QLineEdit* f : {Msk_Acctno, Msk_Girono, Msk_FeeGirono}) connect(f, &QLineEdit::textChanged, this, set_modified);

    // The input method is switched on for names, titles and the address, and off below for codes,
    // accounts and telephone numbers.
    for (QLineEdit* f : {T_Schname, T_Acctoff, T_GiroName, T_SchAdd, T_mast1, T_mast2, T_mast3, T_Presidet, T_Treasure, T_Cashier,
                         T_Mast11, T_Mast12, T_Mast13, T_Mast11_Name, T_Mast12_Name, T_Mast13_Name})
        ui::field_ime(f, Ime::On);
    for (QLineEdit* f :
         {T_Schid, T_Stopid, T_unitno, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_sublimit, T_sendcode, T_SchTel, T_SchFax})
        ui::field_ime(f, Ime::Off);

    // Key sets and leaving handlers.
    for (QLineEdit* f : {T_unitno, T_Stopid, T_Schname, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_mast1, T_mast2, T_mast3,
                         T_Mast11, T_Mast12, T_Mast13})
        f->installEventFilter(this);
    ui::take_only(T_unitno, digit_set);
    ui::take_only(T_Stopid, code_set);

    // clicked comes from the user's action and not from setChecked, so code that sets these
    // buttons or the tick box has to call Pic_enabled and SubTitle_enabled itself, as the load
    // does.
    for (QRadioButton* o : {Option1, Option2, Option3}) connect(o, &QRadioButton::clicked, this, &KIV1100F1::Pic_enabled);
    connect(Chk_IsUseSubTitle, &QCheckBox::clicked, this, &KIV1100F1::SubTitle_enabled);
    // k is captured by value, so each button keeps its own row number after the loop has moved on.
    for (int k = 0; k < 8; ++k) {
        connect(Cmd_showpath[k], &QPushButton::clicked, this, [this, k] { choose_picture(k); });
        connect(Cmd_clear[k], &QPushButton::clicked, this, [this, k] { clear_picture(k); });
    }
    connect(cmd_flownumber, &QPushButton::clicked, this, &KIV1100F1::flownumber_click);
}

void KIV1100F1::set_tab_order() {
    // Starts with the confirm button, which also receives the focus when the window is built. The
    // picture buttons come after the exit button, so tabbing through the texts does not stop at
    // them.
    QList<QWidget*> order = {Cmd_confirm, SSTab1,        T_Schname,         T_Schid,    T_Stopid,      T_unitno,   Chk_GATM,
                             Msk_Acctno,  T_Acctoff,     T_GiroName,        Msk_Girono, Msk_FeeGirono, T_sublimit, T_sendcode,
                             T_SchTel,    T_SchFax,      T_SchAdd,          T_mast1,    T_Presidet,    T_mast2,    T_Treasure,
                             T_mast3,     T_Cashier,     Chk_IsUseSubTitle, T_Mast11,   T_Mast11_Name, T_Mast12,   T_Mast12_Name,
                             T_Mast13,    T_Mast13_Name, Option1,           Option2,    Option3,       cmd_exit};
    for (int k = 0; k < 8; ++k) order << Cmd_showpath[k] << Cmd_clear[k];
    order << cmd_flownumber;
    ui::tab_order(order);
}

// Starts from a blank form in insert mode; a row that is found switches the mode to update. A read
// that fails or finds no row leaves insert mode standing, and load_failed_ tells those two apart.
void KIV1100F1::Form_Load() {
    Clear_Text();
    mode_ = kInsertMode;
    modified_ = false;
    // The load sets the visibility of the pictures and the state of the second copy only when it
    // has filled the form, so both are done here for the blank one.
    if (!Kiv1100select_sql()) {
        modified_ = false;
        Pic_enabled();
        SubTitle_enabled();
    }
    modified_ = false;
}

// Only the first show lowers the flag. A window can be shown again after it was minimised, and
// lowering it then would make the exit button forget what the clerk has typed.
void KIV1100F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first activation after loading: filling the fields has set the flag.
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

void KIV1100F1::propose_defaults() {
    // The order has to match kTitleDefaults: the three titles of the first copy, then the three of
    // the second. Whatever these fields and the unit code held is overwritten.
    QLineEdit* const titles[6] = {T_mast1, T_mast2, T_mast3, T_Mast11, T_Mast12, T_Mast13};
    for (int k = 0; k < 6; ++k) titles[k]->setText(kTitleDefaults[k]);
    T_unitno->setText(QStringLiteral("0000"));
}

// The titles and the unit code are not cleared here, because propose_defaults() writes over them
// at the end.
void KIV1100F1::Clear_Text() {
    for (QLineEdit* f : {T_Schname, T_Schid, T_Stopid, T_Presidet, T_Treasure, T_Cashier, T_Acctoff, T_GiroName, T_SchTel,
                         T_SchFax, T_SchAdd, Msk_Acctno, Msk_Girono, Msk_FeeGirono})
        f->clear();
    for (int k = 0; k < 5; ++k) paths_[k].clear();
    propose_defaults();
}

// Returns true only when a row has filled the form. False has two meanings: after a failed read
// load_failed_ stays true and confirm_click refuses to save, while an empty table lowers it, so
// that a first record can be entered.
bool KIV1100F1::Kiv1100select_sql() {
    // Until the record has been read, a save would overwrite it with the form's blanks.
    load_failed_ = true;
    // Dropped before the read, so a failed or empty result leaves no earlier record behind, and
    // filled() has nothing to write to while the fields are being set.
    loaded_.reset();
    db::Connection c;
    const Loaded row = load(c);
    if (row.result == Loaded::Failed) {
        dialogs::inform(row.error, this);
        return false;
    }
    load_failed_ = false;
    if (row.result == Loaded::Empty) {
        // With no row there is no serial to show or to put back to zero, so that group is switched
        // off.
        propose_defaults();
        fra_flow->setEnabled(false);
        cmd_flownumber->setEnabled(false);
        return false;
    }

    auto value = [&row](const char* column) { return row.value(column); };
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

    // An empty label means there is no serial to show, and the reset is then switched off as well.
    const QString serial = flow_label(row);
    if (!serial.isEmpty()) {
        Label9->setText(serial);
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
    // Taken from the fields after they have been filled, so the digits are what the masks accepted
    // and not the raw column values.
    for (Account& a : accounts_) a.digits = digits_of(a.field);

    // "2" and "3" choose their own buttons; any other value, an empty one included, falls to the
    // first button. A confirm then stores "1" for it, since saved_columns() reads the buttons.
    print_select_ = value("print_select");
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
        // The file is tried before anything is shown, so an unreadable one leads to a message with
        // the reason.
        const p1100::PictureLoad load = p1100::load_picture(path);
        if (load.ok()) {
            show_picture(k, path);
            paths_[k] = path;
            return true;
        }
        // A picture that cannot be shown keeps its path and an empty box; the load goes on,
        // so that every other field holds what is stored and a save keeps it.
        dialogs::inform(load.description, this);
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

    // Setting the ticks and buttons from code sends no clicked signal, so the two calls below
    // bring the pictures and the second copy's group into line with them.
    Chk_IsUseSubTitle->setChecked(row.sub_title);
    Chk_GATM->setChecked(row.gatm);

    Pic_enabled();
    SubTitle_enabled();
    mode_ = kUpdateMode;
    // The snapshot is taken last, when the texts, paths and ticks are in place. Taken earlier, it
    // would hold old values for the fields still to be filled, and the load itself would look like
    // the clerk's work.
    loaded_ = loaded_record(row);
    loaded_->shown = shown_columns();
    return true;
}

void KIV1100F1::Pic_enabled() {
    // Pictures belong to the third print choice. Row 4, the small seal, is left out of the list
    // below and stays visible whatever is chosen. Hiding a row does not touch paths_, so its path
    // is still saved and reappears when the choice goes back.
    bool show;
    if (Option3->isChecked())
        show = true;
    else if (Option1->isChecked() || Option2->isChecked())
        show = false;
    else
        return;
    for (int k : {0, 1, 2, 3, 5, 6, 7}) {
        Picture[k]->setVisible(show);
        Cmd_showpath[k]->setVisible(show);
        Cmd_clear[k]->setVisible(show);
    }
    lbl_stamp->setVisible(show);
}

void KIV1100F1::SubTitle_enabled() {
    // The tick governs access and colour only. The second copy's texts and paths stay in the form
    // while it is off, and saved_columns() stores them all the same.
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

// The callers have already tested the file with load_picture. Two pixels are taken off each
// dimension for the box's frame: in a box of 40 by 40, a picture of 200 by 100 is scaled to 38 by
// 19.
void KIV1100F1::show_picture(int index, const QString& path) {
    QPixmap pixmap(path);
    QLabel* box = Picture[index];
    box->setPixmap(pixmap.scaled(box->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void KIV1100F1::choose_picture(int index) {
    const QString path = dialogs::open_file(this, QStringLiteral("選擇圖檔"), app::pic_dir(), QString());
    // A cancelled dialog leaves the present picture and path as they were. So does a file that
    // cannot be loaded, as both are replaced only after the test below.
    if (path.isEmpty()) return;
    const p1100::PictureLoad load = p1100::load_picture(path);
    if (!load.ok()) {
        frame::show_ending(app::Ending::error(load.description, load.number).with_title(QString()), this);
        return;
    }
    show_picture(index, path);
    paths_[index] = path;
}

// Empties the form's side only: the picture file is not touched, and the stored path goes with the
// next confirm.
void KIV1100F1::clear_picture(int index) {
    Picture[index]->clear();
    paths_[index].clear();
}

bool KIV1100F1::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) return QWidget::eventFilter(watched, event);

    // Leaving a field is caught here and not by a signal, because the handlers need the reason for
    // the focus change.
    if (event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the window away is no leaving of the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (field == T_Schname) {
            schname_lost_focus();
        } else if (field == T_unitno) {
            T_unitno->setText(T_unitno->text().trimmed());
        } else if (field == T_mast1 || field == T_mast2 || field == T_mast3 || field == T_Mast11 || field == T_Mast12 ||
                   field == T_Mast13) {
            trim(field);
        } else {
            // Reached by the watched fields without a branch of their own; only the three accounts
            // find a match.
            for (Account& a : accounts_)
                if (a.field == field) account_lost_focus(a);
        }
    }
    // False lets the field handle the event itself; true would keep the line edit from noticing
    // that it lost the focus.
    return false;
}

void KIV1100F1::schname_lost_focus() {
    trim(T_Schname);
    // The giro name takes over the school name only while it is empty, so a name entered by the
    // clerk is never replaced. The trim comes first, so the copy carries no outer spaces.
    if (!T_GiroName->text().isEmpty()) return;
    T_GiroName->setText(T_Schname->text());
    filled(QStringLiteral("GiroName"));
}

void KIV1100F1::filled(const QString& column) {
    // Takes one column into the snapshot, so that a value the window filled in does not count as
    // the clerk's change. Replacing the whole snapshot would swallow the clerk's other edits too.
    // While no record is loaded there is no snapshot and nothing happens.
    if (loaded_) loaded_->shown.insert(column, shown_columns().value(column));
}

void KIV1100F1::focus_back(QWidget* field) {
    // Events already waiting are handled first, so that they do not run after the focus has been
    // moved.
    QApplication::processEvents();
    // The field that loses the focus now is not checked: two wrong fields
    // would otherwise hand the focus to each other for ever.
    checking_account_ = true;
    field->setFocus(Qt::OtherFocusReason);
    // setFocus delivers the focus-out event before it returns, so the flag can be lowered at once;
    // left raised, it would switch off the check for later leavings.
    checking_account_ = false;
}

bool KIV1100F1::check_account(Account& account) {
    // On a wrong number the message comes first and the focus goes back afterwards, when the box
    // has closed. The false result also keeps the caller from copying the number any further.
    if (account_valid(account.kind, digits_of(account.field))) return true;
    dialogs::inform(account_rule(account.kind).message, this);
    focus_back(account.field);
    return false;
}

void KIV1100F1::account_lost_focus(Account& account) {
    if (checking_account_) return;
    const QString digits = digits_of(account.field);
    // A blank account may be left without a message; whether it may stay blank is judged at the
    // confirm.
    if (digits.isEmpty()) return;
    account.digits = digits;
    // The check stands first, so a wrong transfer account is not copied. With a valid 1234567-8 in
    // Msk_Girono and no digits in Msk_FeeGirono, the fee account becomes 1234567-8 as well; one
    // that already holds digits is left alone.
    if (check_account(account) && account.field == Msk_Girono && digits_of(Msk_FeeGirono).isEmpty()) {
        Msk_FeeGirono->setText(Msk_Girono->text());
        filled(QStringLiteral("FeeGirono"));
    }
}

Entry KIV1100F1::typed_entry() const {
    // The values are matched to the members of Entry by position, and most are plain strings, so
    // two swapped lines would still compile. The order has to follow the struct. Of the first four
    // pictures only their presence is passed on, not their paths.
    return Entry{T_Schname->text(),
                 T_Schid->text(),
                 T_Stopid->text(),
                 T_Presidet->text(),
                 T_Treasure->text(),
                 T_Cashier->text(),
                 {T_mast1->text(), T_mast2->text(), T_mast3->text()},
                 T_unitno->text(),
                 T_Acctoff->text(),
                 T_GiroName->text(),
                 T_SchTel->text(),
                 T_SchFax->text(),
                 T_SchAdd->text(),
                 {digits_of(Msk_Acctno), digits_of(Msk_Girono), digits_of(Msk_FeeGirono)},
                 saved_columns().value(QStringLiteral("print_select")).toString(),
                 {!paths_[0].isEmpty(), !paths_[1].isEmpty(), !paths_[2].isEmpty(), !paths_[3].isEmpty()}};
}

// What a confirm stores of the form as it was filled: the window's own form of
// the row (a Null limit as 0, a title proposed beside a name), no change of the clerk's.
QVariantMap KIV1100F1::shown_columns() const {
    // Starts from the raw form and lays the tidied texts over it. check_Text writes tidied texts
    // back before a save, so a snapshot of the untidied ones would make the tidying look like an
    // edit. Columns missing from the list, such as the accounts and the paths, keep their value
    // from saved_columns().
    QVariantMap m = saved_columns();
    const Entry t = tidy(typed_entry());
    const std::pair<const char*, const QString*> texts[] = {
        {"SchName", &t.schname},   {"Schid", &t.schid},     {"Stopid", &t.stopid},   {"Presidet", &t.presidet},
        {"Treasure", &t.treasure}, {"Cashier", &t.cashier}, {"mast1", &t.titles[0]}, {"mast2", &t.titles[1]},
        {"mast3", &t.titles[2]},   {"unitno", &t.unitno},   {"Acctoff", &t.acctoff}, {"GiroName", &t.gironame},
        {"SchTel", &t.tel},        {"SchFax", &t.fax},      {"SchAdd", &t.address}};
    for (const auto& [column, text] : texts) m.insert(QLatin1String(column), *text);
    return m;
}

// Collects the form, lets the check of the same name in p1100 judge a tidied copy, and writes the
// tidied texts back. Returns true when the form may be saved; otherwise the message has been shown
// and the focus set.
bool KIV1100F1::check_Text() {
    for (Account& a : accounts_) a.digits = digits_of(a.field);
    if (Option1->isChecked())
        print_select_ = QStringLiteral("1");
    else if (Option2->isChecked())
        print_select_ = QStringLiteral("2");
    else if (Option3->isChecked())
        print_select_ = QStringLiteral("3");
    const Entry typed = typed_entry();
    const Entry tidied = tidy(typed);
    const Fault fault = p1100::check_Text(tidied);

    // The texts are tidied as far as the checks reached.
    auto show = [](QLineEdit* field, const QString& text) {
        // Writes only a text that differs, so an unchanged field keeps its caret and its undo
        // history.
        if (field->text() != text) field->setText(text);
    };
    show(T_Schname, tidied.schname);
    // The comparisons rely on the order of the Fault stages: a later stage includes the earlier
    // ones. A fault at the school name therefore leaves the other fields as they were typed.
    if (fault.reached >= Fault::Signatories) {
        for (auto [field, text] : {std::pair{T_Schid, tidied.schid},
                                   {T_Stopid, tidied.stopid},
                                   {T_Presidet, tidied.presidet},
                                   {T_Treasure, tidied.treasure},
                                   {T_Cashier, tidied.cashier},
                                   {T_mast1, tidied.titles[0]},
                                   {T_mast2, tidied.titles[1]},
                                   {T_mast3, tidied.titles[2]}})
            show(field, text);
        // When the unit code itself is at fault, the clerk gets back what was typed, merely
        // trimmed, and not the tidied form, so that the message fits what the field shows.
        show(T_unitno, fault.focus == Fault::UnitNo ? typed.unitno.trimmed() : tidied.unitno);
    }
    if (fault.reached >= Fault::Accounts)
        for (auto [field, text] : {std::pair{T_Acctoff, tidied.acctoff}, {T_GiroName, tidied.gironame}}) show(field, text);
    if (fault.reached >= Fault::All)
        for (auto [field, text] : {std::pair{T_SchTel, tidied.tel}, {T_SchFax, tidied.fax}, {T_SchAdd, tidied.address}})
            show(field, text);
    if (fault.passes()) return true;

    dialogs::inform(fault.message, this);
    // The unit code and the accounts go through focus_back, which holds off the account check
    // while the focus moves; otherwise a second message could follow the first.
    switch (fault.focus) {
        case Fault::SchName: T_Schname->setFocus(); break;
        case Fault::UnitNo: focus_back(T_unitno); break;
        case Fault::Acctno: focus_back(Msk_Acctno); break;
        case Fault::Girono: focus_back(Msk_Girono); break;
        case Fault::FeeGirono: focus_back(Msk_FeeGirono); break;
        case Fault::None: break;
    }
    return false;
}

void KIV1100F1::confirm_click() {
    // Stands before the other tests: after a failed read the form holds blanks and defaults that
    // must not reach the stored row.
    if (load_failed_) {
        dialogs::inform(kNotLoaded, this);
        return;
    }
    if (mode_ != kInsertMode && mode_ != kUpdateMode) {
        dialogs::inform(QStringLiteral("使 用 者 查 詢 錯 誤"), this);
        return;
    }
    if (!check_Text()) return;

    // Read after check_Text, which may have rewritten the fields; an earlier copy would store the
    // untidied texts.
    const QVariantMap columns = saved_columns();
    db::Connection c;
    // A null pointer says that no record has been loaded; otherwise the save gets the row as read,
    // by which it can refuse when that has changed since.
    const Saved saved = save(c, loaded_ ? &*loaded_ : nullptr, columns);
    switch (saved.written.end) {
        case db::Guarded::End::Failed:
            // A duplicate names the statement; anything else, a held file too, shows the engine's reason.
            frame::show_ending(app::Ending::write_failure(saved.inserted ? app::Statement::Insert : app::Statement::Update,
                                                          saved.written.outcome),
                               this);
            return;
        // The clerk's entries stay on the form, and modified_ and loaded_ stay as they were, as
        // they do after a failure.
        case db::Guarded::End::Refused: frame::show_ending(app::Ending::changed_since_read(saved.written.changed), this); return;
        case db::Guarded::End::Unchanged:  // confirmed as it stood: what is shown is stored
        case db::Guarded::End::Written:
            dialogs::inform(saved.inserted ? QStringLiteral("新 增 成 功") : QStringLiteral("修 改 成 功"), this);
            break;
    }
    // After a first insert the saved columns become the loaded record, so the next confirm goes
    // out with a record to compare and not as another first one.
    if (!loaded_)
        loaded_ =
            db::LoadedRecord{QStringLiteral("KIV2_School"), {}, columns, QStringLiteral("學校基本資料"), columns, kSavedColumns};
    else if (db::keep_stored(*loaded_, columns, saved.written))
        Kiv1100select_sql();  // another program's value was kept: the form shows what is stored
    mode_ = kUpdateMode;
    // Lowered last, because the reload above fills the fields and so raises the flag again.
    modified_ = false;
}

QVariantMap KIV1100F1::saved_columns() const {
    // The buttons decide, and the member is only the fallback when none is checked. The member is
    // brought up to date in the load and in check_Text, so between them it can lag behind a click,
    // while snapshots are taken at those times too.
    QString print_select = print_select_;
    if (Option1->isChecked())
        print_select = QStringLiteral("1");
    else if (Option2->isChecked())
        print_select = QStringLiteral("2");
    else if (Option3->isChecked())
        print_select = QStringLiteral("3");
    // Keys are the column names. Accounts go in as bare digits, so 1234567-8 is stored as
    // 12345678, and a limit without a leading number becomes 0. Pictures are stored as paths, not
    // contents, whether their rows are visible or not.
    return {
        {"SchName", T_Schname->text()},
        {"Schid", T_Schid->text()},
        {"Stopid", T_Stopid->text()},
        {"Presidet", T_Presidet->text()},
        {"Treasure", T_Treasure->text()},
        {"Cashier", T_Cashier->text()},
        {"Acctno", digits_of(Msk_Acctno)},
        {"Acctoff", T_Acctoff->text()},
        {"GiroName", T_GiroName->text()},
        {"Girono", digits_of(Msk_Girono)},
        {"FeeGirono", digits_of(Msk_FeeGirono)},
        {"SchTel", T_SchTel->text()},
        {"SchFax", T_SchFax->text()},
        {"SchAdd", T_SchAdd->text()},
        {"mast1", T_mast1->text()},
        {"mast2", T_mast2->text()},
        {"mast3", T_mast3->text()},
        {"unitno", T_unitno->text()},
        {"sendcode", T_sendcode->text()},
        {"sublimit", text::leading_whole(T_sublimit->text()).value_or(0)},
        {"print_select", print_select},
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
        // A tick is stored as the number the column holds.
        {"IsUseSubTitle", int(Chk_IsUseSubTitle->isChecked())},
        {"CheckGATM", int(Chk_GATM->isChecked())},
    };
}

// Writes to the database at once on a connection of its own, independent of the confirm button. A
// failure has already been shown when false comes back, so the caller adds no message.
bool KIV1100F1::Kiv1100exe_update_flownumber() {
    db::Connection c;
    const db::Outcome outcome = reset_flow_number(c);
    if (!outcome) frame::show_ending(app::Ending::write_failure(app::Statement::Update, outcome), this);
    return outcome.ok;
}

void KIV1100F1::flownumber_click() {
    const QString question = QStringLiteral("確 定 要 將 收 據 ( 包 含 轉 帳 、 臨 櫃 及 現 金 ) 流 水 號 歸 零 嗎 ?");
    if (!dialogs::ask_yes_no(question, QString(), this, 1)) return;
    if (!Kiv1100exe_update_flownumber()) return;
    // Reached only after the reset has been stored: the old number would now be wrong, and with
    // nothing left to reset the button goes off. modified_ is not touched, since the form's own
    // data has not changed.
    Label9->clear();
    dialogs::inform(QStringLiteral("流 水 號 歸 零 設 定 完 成"), this);
    cmd_flownumber->setEnabled(false);
}

// Hands over modified_ as it stands now: false after a load or a successful confirm, true once a
// watched text has changed since.
void KIV1100F1::exit_click() {
    frame::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 離 開 不 儲 存?"),
                               {frame::Starter::EndOnError, false, {}});
}

}  // namespace kiv::p1100
