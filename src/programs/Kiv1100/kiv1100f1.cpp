#include "kiv1100f1.h"

#include "app/frame.h"
#include "app/paths.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "picture_file.h"
#include "text/check_digits.h"
#include "ui/byte_limit.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/place.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTabWidget>
#include <cmath>

using kiv::ui::place;

namespace {

const QString kInsertMode = QStringLiteral("新增");
const QString kUpdateMode = QStringLiteral("修改");

const QString kTitleDefaults[6] = {QStringLiteral("校長"),     QStringLiteral("會計主任"), QStringLiteral("出納組長"),
                                   QStringLiteral("理事主席"), QStringLiteral("經理"),     QStringLiteral("司庫")};

// Entering the field puts the caret at its start with nothing selected. A
// mouse click places the caret itself; a window coming back keeps it.
class CaretStartEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        const auto r = e->reason();
        if (r == Qt::MouseFocusReason || r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return;
        deselect();
        setCursorPosition(0);
    }
};

QLabel* label(QWidget* parent, const QString& text, int l, int t, int w, int h = 300, bool red = false) {
    auto* lab = new QLabel(text, parent);
    if (red) lab->setStyleSheet(QStringLiteral("color: #ff0000;"));
    place(lab, l, t, w, h);
    return lab;
}

template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* text_field(QWidget* parent, const char* name, int max_chars, bool caret_start = true) {
    QLineEdit* f = caret_start ? new CaretStartEdit(parent) : new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    if (max_chars > 0) f->setMaxLength(max_chars);
    return f;
}

// The account digits a masked field shows, without the dash and the empty places.
QString digits_of(const QLineEdit* field) {
    QString d;
    for (QChar c : field->text())
        if (c.isDigit()) d += c;
    return d;
}

// The number a text starts with, blanks ignored, as the old platform's Val reads it.
qint64 val_number(const QString& text) {
    QString s;
    for (QChar c : text)
        if (!c.isSpace()) s += c;
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) negative = s[i++] == QLatin1Char('-');
    double value = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (s[i].unicode() - '0');
        any = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i, scale /= 10) {
            value += (s[i].unicode() - '0') * scale;
            any = true;
        }
    }
    if (!any) return 0;
    return std::llround(negative ? -value : value);
}

// Key sets of single fields: which typed characters pass.
bool digit_set(QChar c) {
    const ushort k = c.unicode();
    return k == 8 || k == 9 || k == 13 || k == 32 || (k >= '0' && k <= '9');
}
bool code_set(QChar c) { return digit_set(c) || (c.unicode() >= 65 && c.unicode() <= 123); }

}  // namespace

KIV1100F1::KIV1100F1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KIV1100F1"));
    setWindowTitle(kiv::app::window_caption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Frame1 = named(new QGroupBox(QStringLiteral("程式代號 KIV 1100"), this), "Frame1");
    place(Frame1, 240, 120, 12120, 9000);
    label(Frame1, QStringLiteral("程式名稱"), 240, 360, 1000);
    QLabel* title = label(Frame1, QStringLiteral("學校基本資料設定"), 1260, 360, 3000);
    QFont underlined = title->font();
    underlined.setUnderline(true);
    title->setFont(underlined);

    SSTab1 = named(new QTabWidget(Frame1), "SSTab1");
    place(SSTab1, 240, 780, 11640, 7320);
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    SSTab1->addTab(tab1, QStringLiteral("基本資料設定"));
    SSTab1->addTab(tab2, QStringLiteral("主管章設定"));
    build_first_tab(tab1);
    build_second_tab(tab2);

    Cmd_confirm = named(new QPushButton(QStringLiteral("確認 S"), Frame1), "Cmd_confirm");
    place(Cmd_confirm, 240, 8280, 1500, 495);
    cmd_exit = named(new QPushButton(QStringLiteral("離開 E"), Frame1), "cmd_exit");
    place(cmd_exit, 10380, 8280, 1500, 495);
    connect(Cmd_confirm, &QPushButton::clicked, this, &KIV1100F1::confirm_click);
    connect(cmd_exit, &QPushButton::clicked, this, &KIV1100F1::exit_click);

    wire_fields();
    set_tab_order();
    kiv::ui::install_form_keys(this, {.uppercase = true, .enter_tab = true, .filter = kiv::ui::CharFilter::None,
                                      .arrows_move = true, .enter_tab_enabled = {}});
    form_load();
    Cmd_confirm->setFocus();
}

void KIV1100F1::build_first_tab(QWidget* tab) {
    const int lx = 240, fx = 2160, lx2 = 4680, fx2 = 6480, h = 330;
    int y = 300;
    const int step = 570;

    label(tab, QStringLiteral("學校名稱"), lx, y, 1800, 300, true);
    T_Schname = text_field(tab, "T_Schname", 30);
    place(T_Schname, fx, y - 15, 4680, h);

    y += step;
    label(tab, QStringLiteral("事業單位代號"), lx, y, 1800);
    T_Schid = text_field(tab, "T_Schid", 3);
    place(T_Schid, fx, y - 15, 720, h);
    label(tab, QStringLiteral("區處站所代號"), lx2, y, 1800);
    T_Stopid = text_field(tab, "T_Stopid", 4);
    place(T_Stopid, fx2, y - 15, 840, h);

    y += step;
    label(tab, QStringLiteral("單位代號(ATM)"), lx, y, 1800, 300, true);
    T_unitno = text_field(tab, "T_unitno", 8);
    place(T_unitno, fx, y - 15, 840, h);
    label(tab, QStringLiteral("("), 3120, y, 120);
    Chk_GATM = named(new QCheckBox(QStringLiteral("ATM轉帳之銷帳編號採用金額檢核"), tab), "Chk_GATM");
    place(Chk_GATM, 3270, y - 15, 4260, h);
    Chk_GATM->resize(Chk_GATM->sizeHint().width(), Chk_GATM->height());
    auto* close_bracket = new QLabel(QStringLiteral(")"), tab);
    close_bracket->setGeometry(Chk_GATM->geometry().right() + 2, Chk_GATM->y() + 1, 10, Chk_GATM->height());

    y += step;
    label(tab, QStringLiteral("受託局號"), lx, y, 1800);
    Msk_Acctno = text_field(tab, "Msk_Acctno", 0);
    Msk_Acctno->setInputMask(QStringLiteral("999999-9;_"));
    place(Msk_Acctno, fx, y - 15, 1320, h);

    y += step;
    label(tab, QStringLiteral("受託局名"), lx, y, 1800);
    T_Acctoff = text_field(tab, "T_Acctoff", 30);
    place(T_Acctoff, fx, y - 15, 4680, h);

    y += step;
    label(tab, QStringLiteral("劃撥戶名"), lx, y, 1800);
    T_GiroName = text_field(tab, "T_GiroName", 64);
    place(T_GiroName, fx, y - 15, 8880, h);

    y += step;
    label(tab, QStringLiteral("撥款劃撥帳號"), lx, y, 1800, 300, true);
    Msk_Girono = text_field(tab, "Msk_Girono", 0, false);
    Msk_Girono->setInputMask(QStringLiteral("9999999-9;_"));
    place(Msk_Girono, fx, y - 15, 1440, h);
    label(tab, QStringLiteral("扣手續費帳號"), lx2, y, 1800);
    Msk_FeeGirono = text_field(tab, "Msk_FeeGirono", 0, false);
    Msk_FeeGirono->setInputMask(QStringLiteral("9999999-9;_"));
    place(Msk_FeeGirono, fx2, y - 15, 1440, h);

    y += step;
    label(tab, QStringLiteral("扣款上限"), lx, y, 1800);
    T_sublimit = text_field(tab, "T_sublimit", 7);
    T_sublimit->setAlignment(Qt::AlignRight);
    place(T_sublimit, fx, y - 15, 1200, h);
    label(tab, QStringLiteral("直接傳輸識別碼"), lx2, y, 1800);
    T_sendcode = text_field(tab, "T_sendcode", 8);
    place(T_sendcode, fx2, y - 15, 1440, h);

    y += step;
    label(tab, QStringLiteral("學校電話"), lx, y, 1800);
    T_SchTel = text_field(tab, "T_SchTel", 20);
    place(T_SchTel, fx, y - 15, 2280, h);
    label(tab, QStringLiteral("學校傳真號碼"), lx2, y, 1800);
    T_SchFax = text_field(tab, "T_SchFax", 20);
    place(T_SchFax, fx2, y - 15, 2280, h);

    y += step;
    label(tab, QStringLiteral("學校地址"), lx, y, 1800);
    T_SchAdd = text_field(tab, "T_SchAdd", 128);
    place(T_SchAdd, fx, y - 15, 8880, h);
}

void KIV1100F1::build_second_tab(QWidget* tab) {
    // One signatory row: title, name, choose, clear, preview.
    auto signatory_row = [this](QWidget* frame, int y, QLineEdit*& title, const char* title_name, QLineEdit*& name,
                                const char* name_name, int k, const char* choose_name) {
        title = text_field(frame, title_name, 8);
        place(title, 180, y, 1080, 330);
        name = text_field(frame, name_name, 10);
        place(name, 1320, y, 1320, 330);
        Cmd_showpath[k] = named(new QPushButton(QStringLiteral("選圖檔"), frame), choose_name);
        place(Cmd_showpath[k], 2730, y - 30, 900, 390);
        Cmd_clear[k] = named(new QPushButton(QStringLiteral("清除"), frame), QStringLiteral("Cmd_clear%1").arg(k + 1).toLatin1().constData());
        place(Cmd_clear[k], 3690, y - 30, 720, 390);
        Picture[k] = new QLabel(frame);
        Picture[k]->setObjectName(QStringLiteral("Picture%1").arg(k + 1));
        place(Picture[k], 4500, y - 129, 588, 588);
    };

    fra_mast = named(new QGroupBox(QStringLiteral("主管章設定"), tab), "fra_mast");
    place(fra_mast, 120, 420, 5280, 2460);
    signatory_row(fra_mast, 480, T_mast1, "T_mast1", T_Presidet, "T_Presidet", 0, "Cmd_showpath");
    signatory_row(fra_mast, 1200, T_mast2, "T_mast2", T_Treasure, "T_Treasure", 1, "Cmd_showpath2");
    signatory_row(fra_mast, 1920, T_mast3, "T_mast3", T_Cashier, "T_Cashier", 2, "Cmd_showpath3");

    Chk_IsUseSubTitle = named(new QCheckBox(QStringLiteral("使用第二聯主管章"), tab), "Chk_IsUseSubTitle");
    place(Chk_IsUseSubTitle, 5640, 120, 3000, 300);
    fra_subtitle = named(new QGroupBox(tab), "fra_subtitle");
    place(fra_subtitle, 5640, 420, 5280, 2460);
    signatory_row(fra_subtitle, 480, T_Mast11, "T_Mast11", T_Mast11_Name, "T_Mast11_Name", 5, "Cmd_showpath6");
    signatory_row(fra_subtitle, 1200, T_Mast12, "T_Mast12", T_Mast12_Name, "T_Mast12_Name", 6, "Cmd_showpath7");
    signatory_row(fra_subtitle, 1920, T_Mast13, "T_Mast13", T_Mast13_Name, "T_Mast13_Name", 7, "Cmd_showpath8");

    fra_print = named(new QGroupBox(QStringLiteral("收據列印方式"), tab), "fra_print");
    place(fra_print, 120, 3000, 5280, 1920);
    Option1 = named(new QRadioButton(QStringLiteral("名字"), fra_print), "Option1");
    place(Option1, 240, 360, 1080, 300);
    Option2 = named(new QRadioButton(QStringLiteral("印模"), fra_print), "Option2");
    place(Option2, 1440, 360, 1080, 300);
    Option3 = named(new QRadioButton(QStringLiteral("圖檔"), fra_print), "Option3");
    place(Option3, 2640, 360, 1080, 300);
    Option1->setChecked(true);
    lbl_stamp = named(new QLabel(QStringLiteral("收款章"), fra_print), "lbl_stamp");
    place(lbl_stamp, 240, 1020, 900, 300);
    Cmd_showpath[3] = named(new QPushButton(QStringLiteral("選圖檔"), fra_print), "Cmd_showpath4");
    place(Cmd_showpath[3], 1200, 975, 900, 390);
    Cmd_clear[3] = named(new QPushButton(QStringLiteral("清除"), fra_print), "Cmd_clear4");
    place(Cmd_clear[3], 2160, 975, 720, 390);
    Picture[3] = named(new QLabel(fra_print), "Picture4");
    place(Picture[3], 3000, 720, 1215, 975);

    fra_flow = named(new QGroupBox(QStringLiteral("收據電腦流水號控制"), tab), "fra_flow");
    place(fra_flow, 120, 5040, 5280, 1020);
    label(fra_flow, QStringLiteral("目前流水號"), 240, 480, 1260);
    Label9 = named(new QLabel(fra_flow), "Label9");
    Label9->setFrameShape(QFrame::Panel);
    Label9->setFrameShadow(QFrame::Sunken);
    place(Label9, 1500, 450, 1560, 330);
    cmd_flownumber = named(new QPushButton(QStringLiteral("流水號歸零"), fra_flow), "cmd_flownumber");
    place(cmd_flownumber, 3300, 405, 1560, 420);

    lbl_smallseal = named(new QLabel(QStringLiteral("小官章"), tab), "lbl_smallseal");
    place(lbl_smallseal, 5760, 4500, 900, 300);
    Cmd_showpath[4] = named(new QPushButton(QStringLiteral("選圖檔"), tab), "Cmd_showpath5");
    place(Cmd_showpath[4], 6720, 4455, 900, 390);
    Cmd_clear[4] = named(new QPushButton(QStringLiteral("清除"), tab), "Cmd_clear5");
    place(Cmd_clear[4], 7680, 4455, 720, 390);
    Picture[4] = named(new QLabel(tab), "Picture5");
    place(Picture[4], 8520, 4200, 1092, 972);

    for (QLabel* p : Picture) {
        p->setFrameShape(QFrame::Box);
        p->setAlignment(Qt::AlignCenter);
    }
}

void KIV1100F1::wire_fields() {
    using kiv::ui::Ime;
    auto set_modified = [this] { modified_ = true; };

    // Byte limits and the modified flag.
    const std::pair<QLineEdit*, int> limited[] = {
        {T_Schname, 30}, {T_Acctoff, 30}, {T_GiroName, 64}, {T_SchTel, 20}, {T_SchFax, 20}, {T_SchAdd, 64},
        {T_mast1, 8},    {T_mast2, 8},    {T_mast3, 8},     {T_Mast11, 8},  {T_Mast12, 8},  {T_Mast13, 8},
        {T_Presidet, 10}, {T_Treasure, 10}, {T_Cashier, 10}, {T_Mast11_Name, 10}, {T_Mast12_Name, 10},
        {T_Mast13_Name, 10}, {T_unitno, 4}};
    for (const auto& [field, bytes] : limited) kiv::ui::hold_to_bytes(field, bytes, set_modified);

    // Code fields that move on when full (the unit code after its byte cut above).
    const std::pair<QLineEdit*, int> advancing[] = {{T_Schid, 3}, {T_Stopid, 4}, {T_unitno, 4}, {T_sublimit, 7}, {T_sendcode, 8}};
    for (const auto& [field, length] : advancing) {
        QLineEdit* f = field;
        const int n = length;
        connect(f, &QLineEdit::textChanged, this, [this, f, n] {
            modified_ = true;
            if (f->hasFocus() && f->text().size() == n && f->cursorPosition() == n) kiv::ui::focus_next(f);
        });
    }
    for (QLineEdit* f : {Msk_Acctno, Msk_Girono, Msk_FeeGirono}) connect(f, &QLineEdit::textChanged, this, set_modified);

    for (QLineEdit* f : {T_Schname, T_Acctoff, T_GiroName, T_SchAdd, T_mast1, T_mast2, T_mast3, T_Presidet, T_Treasure,
                         T_Cashier, T_Mast11, T_Mast12, T_Mast13, T_Mast11_Name, T_Mast12_Name, T_Mast13_Name})
        kiv::ui::field_ime(f, Ime::On);
    for (QLineEdit* f : {T_Schid, T_Stopid, T_unitno, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_sublimit, T_sendcode,
                         T_SchTel, T_SchFax})
        kiv::ui::field_ime(f, Ime::Off);

    // Key sets and leaving handlers.
    for (QLineEdit* f : {T_unitno, T_Stopid, T_Schname, Msk_Acctno, Msk_Girono, Msk_FeeGirono, T_mast1, T_mast2, T_mast3,
                         T_Mast11, T_Mast12, T_Mast13})
        f->installEventFilter(this);

    for (QRadioButton* o : {Option1, Option2, Option3}) connect(o, &QRadioButton::clicked, this, &KIV1100F1::Pic_enabled);
    connect(Chk_IsUseSubTitle, &QCheckBox::clicked, this, &KIV1100F1::SubTitle_enabled);
    for (int k = 0; k < 8; ++k) {
        connect(Cmd_showpath[k], &QPushButton::clicked, this, [this, k] { choose_picture(k); });
        connect(Cmd_clear[k], &QPushButton::clicked, this, [this, k] { clear_picture(k); });
    }
    connect(cmd_flownumber, &QPushButton::clicked, this, &KIV1100F1::flownumber_click);
}

void KIV1100F1::set_tab_order() {
    QList<QWidget*> order = {Cmd_confirm, SSTab1,     T_Schname,  T_Schid,        T_Stopid,       T_unitno,       Chk_GATM,
                             Msk_Acctno,  T_Acctoff,  T_GiroName, Msk_Girono,     Msk_FeeGirono,  T_sublimit,     T_sendcode,
                             T_SchTel,    T_SchFax,   T_SchAdd,   T_mast1,        T_Presidet,     T_mast2,        T_Treasure,
                             T_mast3,     T_Cashier,  Chk_IsUseSubTitle, T_Mast11, T_Mast11_Name, T_Mast12,       T_Mast12_Name,
                             T_Mast13,    T_Mast13_Name, Option1, Option2,        Option3,        cmd_exit};
    for (int k = 0; k < 8; ++k) order << Cmd_showpath[k] << Cmd_clear[k];
    order << cmd_flownumber;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QString KIV1100F1::load_query() {
    return QStringLiteral(
        "SELECT SchName, Schid, Stopid, Presidet, Treasure, Cashier, Acctno, Acctoff, GiroName, Girono, FeeGirono, "
        "SchTel, SchFax, SchAdd, mast1, mast2, mast3, unitno, sendcode, sublimit, print_select, mast_pic1, mast_pic2, "
        "mast_pic3, mast_pic4, mast_pic5, IsUseSubTitle, Mast11, Mast12, Mast13, Mast11_Name, Mast12_Name, Mast13_Name, "
        "Mast11_Pic, Mast12_Pic, Mast13_Pic, Flow_abc, Flow_number, CheckGATM FROM KIV2_School");
}

void KIV1100F1::form_load() {
    Clear_Text();
    mode_ = kInsertMode;
    modified_ = false;
    if (!Kiv1100select_sql(load_query())) {
        modified_ = false;
        Pic_enabled();
        SubTitle_enabled();
    }
    modified_ = false;
}

void KIV1100F1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first activation after loading: filling the fields has set the flag.
    if (!shown_once_) {
        shown_once_ = true;
        modified_ = false;
    }
}

void KIV1100F1::Clear_Text() {
    for (QLineEdit* f : {T_Schname, T_Schid, T_Stopid, T_Presidet, T_Treasure, T_Cashier, T_Acctoff, T_GiroName, T_SchTel,
                         T_SchFax, T_SchAdd})
        f->clear();
    for (QLineEdit* f : {Msk_Acctno, Msk_Girono, Msk_FeeGirono}) f->clear();
    for (int k = 0; k < 5; ++k) paths_[k].clear();
    T_mast1->setText(kTitleDefaults[0]);
    T_mast2->setText(kTitleDefaults[1]);
    T_mast3->setText(kTitleDefaults[2]);
    T_Mast11->setText(kTitleDefaults[3]);
    T_Mast12->setText(kTitleDefaults[4]);
    T_Mast13->setText(kTitleDefaults[5]);
    T_unitno->setText(QStringLiteral("0000"));
}

bool KIV1100F1::Kiv1100select_sql(const QString& query) {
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
    if (rows.isEmpty()) {
        T_mast1->setText(kTitleDefaults[0]);
        T_mast2->setText(kTitleDefaults[1]);
        T_mast3->setText(kTitleDefaults[2]);
        T_Mast11->setText(kTitleDefaults[3]);
        T_Mast12->setText(kTitleDefaults[4]);
        T_Mast13->setText(kTitleDefaults[5]);
        T_unitno->setText(QStringLiteral("0000"));
        fra_flow->setEnabled(false);
        cmd_flownumber->setEnabled(false);
        return false;
    }

    const QVariantMap& row = rows.first();
    auto value = [&row](const char* column) { return kiv::db::text(row.value(QLatin1String(column))); };
    auto set_account = [](QLineEdit* field, const QString& digits) {
        if (!digits.isEmpty()) field->setText(digits);
    };

    T_Schname->setText(value("SchName"));
    T_Schid->setText(value("Schid"));
    T_Stopid->setText(value("Stopid"));
    T_Presidet->setText(value("Presidet"));
    T_Treasure->setText(value("Treasure"));
    T_Cashier->setText(value("Cashier"));
    T_mast1->setText(value("mast1"));
    T_mast2->setText(value("mast2"));
    T_mast3->setText(value("mast3"));
    T_unitno->setText(value("unitno"));
    T_sendcode->setText(value("sendcode"));
    T_sublimit->setText(value("sublimit"));

    const QString prefix = value("Flow_abc");
    const QString number = value("Flow_number");
    if (!prefix.isEmpty() && !number.isEmpty()) {
        Label9->setText(prefix + QStringLiteral("%1").arg(val_number(number), 5, 10, QLatin1Char('0')));
    } else {
        fra_flow->setEnabled(false);
        cmd_flownumber->setEnabled(false);
    }

    set_account(Msk_Acctno, value("Acctno"));
    T_Acctoff->setText(value("Acctoff"));
    T_GiroName->setText(value("GiroName"));
    set_account(Msk_Girono, value("Girono"));
    set_account(Msk_FeeGirono, value("FeeGirono"));
    acctno_digits_ = digits_of(Msk_Acctno);
    girono_digits_ = digits_of(Msk_Girono);
    feegirono_digits_ = digits_of(Msk_FeeGirono);
    T_SchTel->setText(value("SchTel"));
    T_SchFax->setText(value("SchFax"));
    T_SchAdd->setText(value("SchAdd"));

    print_select_ = value("print_select");
    if (print_select_ == QLatin1String("2")) Option2->setChecked(true);
    else if (print_select_ == QLatin1String("3")) Option3->setChecked(true);
    else Option1->setChecked(true);

    // Pictures in the order of the load: mast_pic1..5, then the second set.
    const char* picture_columns[8] = {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "mast_pic5",
                                      "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"};
    auto load_picture = [&](int k) -> bool {
        const QString path = value(picture_columns[k]);
        if (path.isEmpty()) {
            paths_[k].clear();
            return true;
        }
        const kiv1100::PictureLoad load = kiv1100::load_picture(path);
        if (load.ok()) {
            show_picture(k, path);
            paths_[k] = path;
            return true;
        }
        kiv::dialogs::inform(load.description, this);
        // A picture moved or deleted keeps its path; anything else ends the load.
        if (!load.missing()) return false;
        Picture[k]->clear();
        paths_[k] = path;
        return true;
    };
    for (int k = 0; k < 5; ++k)
        if (!load_picture(k)) return false;

    T_Mast11->setText(value("Mast11"));
    T_Mast12->setText(value("Mast12"));
    T_Mast13->setText(value("Mast13"));
    T_Mast11_Name->setText(value("Mast11_Name"));
    T_Mast12_Name->setText(value("Mast12_Name"));
    T_Mast13_Name->setText(value("Mast13_Name"));
    for (int k = 5; k < 8; ++k)
        if (!load_picture(k)) return false;

    Chk_IsUseSubTitle->setChecked(kiv::db::number(row.value(QStringLiteral("IsUseSubTitle"))) != 0);
    Chk_GATM->setChecked(kiv::db::number(row.value(QStringLiteral("CheckGATM"))) != 0);

    Pic_enabled();
    SubTitle_enabled();
    mode_ = kUpdateMode;
    return true;
}

void KIV1100F1::Pic_enabled() {
    bool show;
    if (Option3->isChecked()) show = true;
    else if (Option1->isChecked() || Option2->isChecked()) show = false;
    else return;
    for (int k : {0, 1, 2, 3, 5, 6, 7}) {
        Picture[k]->setVisible(show);
        Cmd_showpath[k]->setVisible(show);
        Cmd_clear[k]->setVisible(show);
    }
    lbl_stamp->setVisible(show);
}

void KIV1100F1::SubTitle_enabled() {
    const bool on = Chk_IsUseSubTitle->isChecked();
    fra_subtitle->setEnabled(on);
    const QString style = on ? QStringLiteral("background-color: #ffffff;") : QStringLiteral("background-color: #c0c0c0; color: #404040;");
    for (QLineEdit* f : {T_Mast11, T_Mast12, T_Mast13, T_Mast11_Name, T_Mast12_Name, T_Mast13_Name}) f->setStyleSheet(style);
    for (int k = 5; k < 8; ++k) {
        Cmd_showpath[k]->setEnabled(on);
        Cmd_clear[k]->setEnabled(on);
    }
}

void KIV1100F1::show_picture(int index, const QString& path) {
    QPixmap pixmap(path);
    QLabel* box = Picture[index];
    box->setPixmap(pixmap.scaled(box->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void KIV1100F1::choose_picture(int index) {
    const QString path = kiv::dialogs::open_file(this, QStringLiteral("選擇圖檔"), kiv::app::pic_dir(), QString());
    if (path.isEmpty()) return;
    const kiv1100::PictureLoad load = kiv1100::load_picture(path);
    if (!load.ok()) {
        kiv::dialogs::show({QStringLiteral("錯誤:") + load.description + QStringLiteral("(") + QString::number(load.number) +
                                QStringLiteral(")"),
                            QString(), kiv::dialogs::Icon::Critical, kiv::dialogs::Buttons::Ok, 0},
                           this);
        return;
    }
    show_picture(index, path);
    paths_[index] = path;
}

void KIV1100F1::clear_picture(int index) {
    Picture[index]->clear();
    paths_[index].clear();
}

bool KIV1100F1::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress && (field == T_unitno || field == T_Stopid)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QChar c = key->text().at(0);
            return field == T_unitno ? !digit_set(c) : !code_set(c);
        }
        return false;
    }

    if (event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the window away is no leaving of the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (field == T_Schname) {
            schname_lost_focus();
        } else if (field == T_unitno) {
            T_unitno->setText(T_unitno->text().trimmed());
        } else if (field == Msk_Acctno || field == Msk_Girono || field == Msk_FeeGirono) {
            account_lost_focus(field);
        } else if (field == T_mast1 || field == T_mast2 || field == T_mast3 || field == T_Mast11 || field == T_Mast12 ||
                   field == T_Mast13) {
            const QString trimmed = field->text().trimmed();
            if (trimmed != field->text()) field->setText(trimmed);
        }
    }
    return false;
}

void KIV1100F1::schname_lost_focus() {
    const QString trimmed = T_Schname->text().trimmed();
    if (trimmed != T_Schname->text()) T_Schname->setText(trimmed);
    if (T_GiroName->text().isEmpty()) T_GiroName->setText(T_Schname->text());
}

void KIV1100F1::focus_back(QWidget* field) {
    QApplication::processEvents();
    // The field that loses the focus now is not checked: two wrong fields
    // would otherwise hand the focus to each other for ever.
    checking_account_ = true;
    field->setFocus(Qt::OtherFocusReason);
    checking_account_ = false;
}

bool KIV1100F1::check_account(QLineEdit* field, int length, const QString& message) {
    if (kiv::text::chk_acctno(digits_of(field), length)) return true;
    kiv::dialogs::inform(message, this);
    focus_back(field);
    return false;
}

void KIV1100F1::account_lost_focus(QLineEdit* field) {
    if (checking_account_) return;
    const QString digits = digits_of(field);
    if (digits.isEmpty()) return;
    if (field == Msk_Acctno) {
        acctno_digits_ = digits;
        check_account(field, 7, QStringLiteral("局 號 錯 誤"));
    } else if (field == Msk_Girono) {
        girono_digits_ = digits;
        if (check_account(field, 8, QStringLiteral("撥 款 劃 撥 帳 號 錯 誤")) && digits_of(Msk_FeeGirono).isEmpty())
            Msk_FeeGirono->setText(Msk_Girono->text());
    } else {
        feegirono_digits_ = digits;
        check_account(field, 8, QStringLiteral("扣 手 續 費 帳 號 錯 誤"));
    }
}

bool KIV1100F1::check_Text() {
    auto trim = [](QLineEdit* f) {
        const QString t = f->text().trimmed();
        if (t != f->text()) f->setText(t);
    };
    trim(T_Schname);
    if (T_Schname->text().isEmpty()) {
        kiv::dialogs::inform(QStringLiteral("學 校 名 稱 必 須 輸 入"), this);
        T_Schname->setFocus();
        return false;
    }
    for (QLineEdit* f : {T_Schid, T_Stopid, T_Presidet, T_Treasure, T_Cashier, T_mast1}) trim(f);

    if (T_mast1->text().isEmpty() && !T_Presidet->text().isEmpty()) T_mast1->setText(kTitleDefaults[0]);
    trim(T_mast2);
    if (T_mast2->text().isEmpty() && !T_Treasure->text().isEmpty()) T_mast2->setText(kTitleDefaults[1]);
    trim(T_mast3);
    if (T_mast3->text().isEmpty() && !T_Cashier->text().isEmpty()) T_mast3->setText(kTitleDefaults[2]);

    trim(T_unitno);
    if (T_unitno->text().isEmpty()) {
        T_unitno->setText(QStringLiteral("0000"));
    } else if (T_unitno->text().size() < 4) {
        kiv::dialogs::inform(QStringLiteral("單位代號(ATM)必須輸入4位"), this);
        focus_back(T_unitno);
        return false;
    }

    acctno_digits_ = digits_of(Msk_Acctno);
    if (!acctno_digits_.isEmpty() && !check_account(Msk_Acctno, 7, QStringLiteral("局 號 錯 誤"))) return false;

    trim(T_Acctoff);
    trim(T_GiroName);

    girono_digits_ = digits_of(Msk_Girono);
    if (girono_digits_.isEmpty()) {
        kiv::dialogs::inform(QStringLiteral("撥 款 劃 撥 帳 號 必 需 輸 入"), this);
        return false;
    }
    if (!check_account(Msk_Girono, 8, QStringLiteral("撥 款 劃 撥 帳 號 錯 誤"))) return false;

    feegirono_digits_ = digits_of(Msk_FeeGirono);
    if (!feegirono_digits_.isEmpty() && !check_account(Msk_FeeGirono, 8, QStringLiteral("扣 手 續 費 帳 號 錯 誤")))
        return false;

    for (QLineEdit* f : {T_SchTel, T_SchFax, T_SchAdd}) trim(f);

    if (Option1->isChecked()) {
        print_select_ = QStringLiteral("1");
    } else if (Option2->isChecked()) {
        print_select_ = QStringLiteral("2");
    } else if (Option3->isChecked()) {
        print_select_ = QStringLiteral("3");
        const QLineEdit* titles[3] = {T_mast1, T_mast2, T_mast3};
        for (int k = 0; k < 3; ++k) {
            if (!paths_[k].isEmpty()) continue;
            const QString title = titles[k]->text().isEmpty() ? kTitleDefaults[k] : titles[k]->text();
            kiv::dialogs::inform(title + QStringLiteral("圖檔須輸入"), this);
            return false;
        }
        if (paths_[3].isEmpty()) {
            kiv::dialogs::inform(QStringLiteral("收款章圖檔須輸入"), this);
            return false;
        }
    }
    return true;
}

void KIV1100F1::confirm_click() {
    if (mode_ != kInsertMode && mode_ != kUpdateMode) {
        kiv::dialogs::inform(QStringLiteral("使 用 者 查 詢 錯 誤"), this);
        return;
    }
    if (!check_Text()) return;

    static const QStringList columns = {
        QStringLiteral("SchName"),    QStringLiteral("Schid"),       QStringLiteral("Stopid"),      QStringLiteral("Presidet"),
        QStringLiteral("Treasure"),   QStringLiteral("Cashier"),     QStringLiteral("Acctno"),      QStringLiteral("Acctoff"),
        QStringLiteral("GiroName"),   QStringLiteral("Girono"),      QStringLiteral("FeeGirono"),   QStringLiteral("SchTel"),
        QStringLiteral("SchFax"),     QStringLiteral("SchAdd"),      QStringLiteral("mast1"),       QStringLiteral("mast2"),
        QStringLiteral("mast3"),      QStringLiteral("unitno"),      QStringLiteral("sendcode"),    QStringLiteral("sublimit"),
        QStringLiteral("print_select"), QStringLiteral("mast_pic1"), QStringLiteral("mast_pic2"),   QStringLiteral("mast_pic3"),
        QStringLiteral("mast_pic4"),  QStringLiteral("mast_pic5"),   QStringLiteral("Mast11"),      QStringLiteral("Mast12"),
        QStringLiteral("Mast13"),     QStringLiteral("Mast11_Name"), QStringLiteral("Mast12_Name"), QStringLiteral("Mast13_Name"),
        QStringLiteral("Mast11_Pic"), QStringLiteral("Mast12_Pic"),  QStringLiteral("Mast13_Pic"),  QStringLiteral("IsUseSubTitle"),
        QStringLiteral("CheckGATM")};
    const QVariantList values = {
        T_Schname->text(),    T_Schid->text(),       T_Stopid->text(),      T_Presidet->text(),    T_Treasure->text(),
        T_Cashier->text(),    acctno_digits_,        T_Acctoff->text(),     T_GiroName->text(),    girono_digits_,
        feegirono_digits_,    T_SchTel->text(),      T_SchFax->text(),      T_SchAdd->text(),      T_mast1->text(),
        T_mast2->text(),      T_mast3->text(),       T_unitno->text(),      T_sendcode->text(),    val_number(T_sublimit->text()),
        print_select_,        paths_[0],             paths_[1],             paths_[2],             paths_[3],
        paths_[4],            T_Mast11->text(),      T_Mast12->text(),      T_Mast13->text(),      T_Mast11_Name->text(),
        T_Mast12_Name->text(), T_Mast13_Name->text(), paths_[5],            paths_[6],             paths_[7],
        Chk_IsUseSubTitle->isChecked(), Chk_GATM->isChecked()};

    kiv::db::Connection c;
    if (!c.is_open()) {
        kiv::dialogs::inform(QStringLiteral("錯誤:") + c.error_text(), this);
        return;
    }
    kiv::db::Transaction transaction(c);
    // The table keeps one row: whatever the mode says, a row already there is
    // updated (a load that failed half way leaves the mode at insert).
    kiv::db::Outcome counted;
    const qint64 rows = kiv::db::number(kiv::db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM KIV2_School"), {}, &counted));
    if (!counted.ok) {
        kiv::db::show_failure(QString(), counted, this);
        return;
    }
    QString sql;
    if (rows == 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO KIV2_School (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
              marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    } else {
        sql = QStringLiteral("UPDATE KIV2_School SET ") + columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
    }
    if (!kiv::db::exe_sql(c, sql, values, this)) return;
    if (!transaction.commit()) {
        kiv::dialogs::inform(QStringLiteral("錯誤:") + c.handle().lastError().text(), this);
        return;
    }
    kiv::dialogs::inform(rows == 0 ? QStringLiteral("新 增 成 功") : QStringLiteral("修 改 成 功"), this);
    mode_ = kUpdateMode;
    modified_ = false;
}

bool KIV1100F1::Kiv1100exe_update_flownumber() {
    return kiv::db::exe_sql(QStringLiteral("UPDATE KIV2_School SET Flow_number = 0"), {}, this);
}

void KIV1100F1::flownumber_click() {
    const QString question =
        QStringLiteral("確 定 要 將 收 據 ( 包 含 轉 帳 、 臨 櫃 及 現 金 ) 流 水 號 歸 零 嗎 ?");
    if (!kiv::dialogs::ask_yes_no(question, QString(), this, 1)) return;
    if (!Kiv1100exe_update_flownumber()) return;
    Label9->clear();
    kiv::dialogs::inform(QStringLiteral("流 水 號 歸 零 設 定 完 成"), this);
    cmd_flownumber->setEnabled(false);
}

void KIV1100F1::exit_click() {
    kiv::app::exit_button_handler(this, modified_, QStringLiteral("資 料 已 修 改 , 離 開 不 儲 存?"));
}
