#include "KIV3600F1.h"

#include "app/clock.h"
#include "app/frame.h"
#include "app/show_ending.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "text/big5.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_checklist.h"
#include "ui/print_buttons.h"
#include "ui/refill_combo.h"
#include "ui/serial_frame.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"
#include "ui/text_limit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p3600 {

using namespace kiv::ui;

namespace {

const QString kWholeSchool = QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?");
const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNoSchoolLoad = QStringLiteral("查 無 學 校 基 本 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料");
const QString kNoSchoolStore = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kStored = QStringLiteral("存 檔 成 功");

// A label breaks lines at line feeds only, so the notice's carriage returns are shown as them.
QString notice() {
    const QChar cr('\n');
    return QStringLiteral("注意事項:") + cr + QStringLiteral("  1.列印後將鎖定該次收款資料") + cr +
           QStringLiteral("  2.鎖定後將無法刪除及調整費用") + cr + QStringLiteral("  3.解除鎖定，請至[6800資料解鎖作業]") + cr +
           QStringLiteral("  4.未點選分項列印第二聯選印項目，為「一式兩聯」收據　格式，如有點選，為「收費項目分項列印」收據格式");
}

// A multi-line box shows line feeds; the school row keeps CR LF.
QString stored_lines(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString shown_lines(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

KIV3600F1::KIV3600F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV3600F1");
    fra_00 = program_frame(this, "fra_00", QStringLiteral("程式代號 KIV3600"), QStringLiteral("臨櫃存款單列印"), 120, 60, 15000,
                           10900);
    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 120, 660, 14760, 10120);
    auto* print_page = new QWidget;
    auto* notes_page = new QWidget;
    SSTab1->addTab(print_page, QStringLiteral("列印"));
    SSTab1->addTab(notes_page, QStringLiteral("備註設定"));
    build_print_tab(print_page);
    build_notes_tab(notes_page);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &KIV3600F1::Timer1_Timer);
    install_form_keys(this);
    Form_Load();
}

KIV3600F1::~KIV3600F1() {
    disconnect_controls(this);
    delete items_;
    delete watch_;
}

void KIV3600F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.on_error = [this](const QString& d) { dialogs::inform(kDbError + d, this); };
    selection = new SlipSelection(page, 240, 240, options);
    const int x2 = 5400;
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 240, 3600, 300, QStringLiteral("備註欄手續費不顯示"));
    Chk_net = control<QCheckBox>(page, "Chk_net", x2, 600, 3600, 300, QStringLiteral("備註ATM「郵局代收款」不顯示"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 960, 3600, 300, QStringLiteral("備註欄身分別不顯示"));
    Chk_Status->setChecked(true);
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 1320, 3600, 300, QStringLiteral("列印金額為零"));
    label(page, QStringLiteral("分項列印第二聯選印項目"), x2, 1740, 3600);
    Lst_item = control<QListWidget>(page, "Lst_item", x2, 2070, 3600, 2700);
    items_ = new ItemCheckList(Lst_item);
    watch_ = new CollectionWatch;
    label(page, QStringLiteral("分項列印第一聯標題"), x2, 4900, 3600);
    Txt_userin_1 = control<QLineEdit>(page, "Txt_userin_1", x2, 5200, 3600, 330, QStringLiteral("學生註冊核定代收代付款項"));
    label(page, QStringLiteral("分項列印第二聯標題"), x2, 5620, 3600);
    Txt_userin_2 = control<QLineEdit>(page, "Txt_userin_2", x2, 5920, 3600, 330, QStringLiteral("學生註冊自行代收代付款項"));
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) {
        t->setMaxLength(40);
        hold_to_bytes(t, 200, LimitUnit::Characters);
    }
    Frame5 = new SerialFrame(page, 9400, 240);
    Label11 = label(page, QString(), 9400, 2400, 5100, 3000, {}, "Label11");
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Cmd_print = button(page, "Cmd_print", QStringLiteral("列印 P"), 240, 8700, 1500, 500);
    Cmd_preprint = button(page, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 1900, 8700, 1500, 500);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 3560, 8700, 1500, 500);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 5220, 8700, 1500, 500);
    // Enter moves through the block in its own order; the upper class comes after the buttons.
    tab_order(selection->focus_chain() + QList<QWidget*>{selection->Txt_year,
                                                         selection->CBO_mm,
                                                         selection->CBO_dd,
                                                         Cmd_print,
                                                         Cmd_preprint,
                                                         Cmd_clear,
                                                         Cmd_exit,
                                                         selection->CBO_ClsID2,
                                                         Chk_memo,
                                                         Chk_net,
                                                         Chk_Status,
                                                         Chk_zero,
                                                         Lst_item,
                                                         Txt_userin_1,
                                                         Txt_userin_2,
                                                         Frame5->T_abc,
                                                         Frame5->Option1,
                                                         Frame5->T_NUMBER,
                                                         Frame5->Option2,
                                                         Frame5->Option3,
                                                         Frame5->Opt_computer,
                                                         selection->Txt_year_post,
                                                         selection->CBO_mm_post,
                                                         selection->CBO_dd_post});

    print_ = new PrintButtons(Cmd_print, Cmd_preprint,
                              {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_Flow_abc(); }});
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, false); });
}

void KIV3600F1::build_notes_tab(QWidget* page) {
    label(page, QStringLiteral("空白表單年度"), 240, 300, 1800);
    Txt_Annual = control<QLineEdit>(page, "Txt_Annual", 2100, 270, 1500, 330);
    Txt_Annual->setMaxLength(8);
    Opt_Term1 = control<QRadioButton>(page, "Opt_Term1", 3900, 270, 1300, 330, QStringLiteral("第一學期"));
    Opt_Term2 = control<QRadioButton>(page, "Opt_Term2", 5300, 270, 1300, 330, QStringLiteral("第二學期"));
    label(page, QStringLiteral("學費之公文依據"), 240, 780, 1800);
    Txt_PayBasis = control<QLineEdit>(page, "Txt_PayBasis", 2100, 750, 9000, 330);
    Txt_PayBasis->setMaxLength(80);
    label(page, QStringLiteral("臨櫃收據備註"), 240, 1260, 1800);
    Txt_GiroNote = control<QPlainTextEdit>(page, "Txt_GiroNote", 2100, 1230, 9000, 2400);
    Frame_kiv = control<QGroupBox>(page, "Frame_kiv", 240, 3900, 10860, 1500, QStringLiteral("收據聯"));
    label(Frame_kiv, QStringLiteral("收據聯標題"), 120, 420, 1300);
    T_Title_kiv = control<QLineEdit>(Frame_kiv, "T_Title_kiv", 1450, 390, 1800, 330);
    label(Frame_kiv, QStringLiteral("第二聯"), 3500, 420, 900);
    T_second_kiv = control<QLineEdit>(Frame_kiv, "T_second_kiv", 4400, 390, 2400, 330);
    label(Frame_kiv, QStringLiteral("第三聯"), 7000, 420, 900);
    T_third_kiv = control<QLineEdit>(Frame_kiv, "T_third_kiv", 7900, 390, 2400, 330);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8700, 1500, 500);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 1900, 8700, 1500, 500);

    const auto mark = [this] { modified_ = true; };
    hold_to_bytes(Txt_Annual, 8, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_PayBasis, 80, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_GiroNote, 200, LimitUnit::Characters, mark);
    hold_to_bytes(T_Title_kiv, 8, LimitUnit::Bytes, mark);
    hold_to_bytes(T_second_kiv, 10, LimitUnit::Bytes, mark);
    hold_to_bytes(T_third_kiv, 10, LimitUnit::Bytes, mark);
    for (QRadioButton* o : {Opt_Term1, Opt_Term2}) connect(o, &QRadioButton::clicked, this, mark);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Txt_Annual, Txt_PayBasis, Txt_GiroNote, T_Title_kiv, T_second_kiv, T_third_kiv})
        field_ime(w, Ime::On);
    enter_next(Txt_Annual);
    enter_next(Txt_PayBasis);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, modified_); });
}

void KIV3600F1::Form_Load() {
    Clear_Text();
    selection->insert_CBO_TranDay();
    selection->insert_CBO_grade();
    selection->enable_deadline();
    school_ = load_school_texts();
    Frame5->T_abc->setText(school_.flow_abc);
    save_text();
    modified_ = false;
    SSTab1->setCurrentIndex(0);
    Label11->setText(notice());
    Timer1->start();
}

void KIV3600F1::save_text() {
    if (!school_.found) {
        Txt_Annual->clear();
        Txt_PayBasis->clear();
        Txt_GiroNote->clear();
        dialogs::inform(kNoSchoolLoad, this);
        return;
    }
    Txt_Annual->setText(school_.annual);
    (school_.term == QStringLiteral("一") ? Opt_Term1 : Opt_Term2)->setChecked(true);
    Txt_PayBasis->setText(school_.pay_basis);
    Txt_GiroNote->setPlainText(shown_lines(school_.giro_note));
    const QDate d = school_.deadline.toDate();
    selection->Txt_year->setText(d.isValid() ? QString::number(d.year() - 1911) : QString());
    selection->CBO_mm->setEditText(d.isValid() ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) : QString());
    selection->CBO_dd->setEditText(d.isValid() ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) : QString());
    for (QComboBox* c : {selection->CBO_mm_post, selection->CBO_dd_post}) c->setEditText(QString());
    selection->Txt_year_post->clear();
    T_Title_kiv->setText(school_.title);
    T_second_kiv->setText(school_.second);
    T_third_kiv->setText(school_.third);
    use_cvs_ = school_.use_cvs;
    if (school_.unitno == QLatin1String("0000") || !use_cvs_) {
        selection->Txt_year->clear();
        for (QComboBox* c : {selection->CBO_mm, selection->CBO_dd}) c->setEditText(QString());
        for (QWidget* w : std::initializer_list<QWidget*>{selection->Txt_year, selection->CBO_mm, selection->CBO_dd})
            w->setEnabled(false);
    }
}

void KIV3600F1::insert_Text() {
    if (!school_.found) {
        dialogs::inform(kNoSchoolStore, this);
        return;
    }
    SchoolTexts t = school_;
    t.annual = Txt_Annual->text();
    t.term = Opt_Term1->isChecked() ? QStringLiteral("一") : QStringLiteral("二");
    t.pay_basis = Txt_PayBasis->text();
    t.giro_note = stored_lines(Txt_GiroNote->toPlainText());
    t.title = T_Title_kiv->text();
    t.second = T_second_kiv->text();
    t.third = T_third_kiv->text();
    const db::Outcome out = store_school_texts(t);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    school_ = t;
    modified_ = false;
    dialogs::inform(kStored, this);
}

void KIV3600F1::Clear_Text() {
    selection->clear();
    Chk_memo->setChecked(false);
    Frame5->clear();
}

void KIV3600F1::Timer1_Timer() {
    // The post-office deadline follows the collection too.
    switch (selection->follow_items(*watch_, *items_, [this](const QString& e) { dialogs::inform(kDbError + e, this); })) {
        case CollectionWatch::Step::Emptied: selection->close_post_deadline(); break;
        case CollectionWatch::Step::Changed: selection->enable_deadline(); break;
        case CollectionWatch::Step::Same: break;
    }
}

bool KIV3600F1::Check_Text() {
    return selection->check_date(kDateRequired, this) &&
           selection->check_deadlines(use_cvs_, school_.found, slips::kDateNotAfterToday, this) &&
           selection->confirm_whole_school(print_->preview(), kWholeSchool, this);
}

void KIV3600F1::select_data() {
    if (!Check_Text()) return;
    auto* s = selection;
    RunInput in;
    in.selection = s->request(in.selection);
    in.selection.zero_items = Chk_zero->isChecked();
    in.show_identity = !Chk_Status->isChecked();
    in.hide_fee_note = Chk_memo->isChecked();
    in.hide_remitter = Chk_net->isChecked();
    in.use_cvs = use_cvs_;
    in.post_deadline = s->post_deadline_flag;
    in.serial_mode = Frame5->mode();
    in.prefix_box = Frame5->T_abc->text();
    in.number_box = Frame5->T_NUMBER->text();
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    in.band_title1 = Txt_userin_1->text();
    in.band_title2 = Txt_userin_2->text();
    in.preview = print_->preview();
    const RunResult r = run(in, report::forms::window_output(this));
    if (in.serial_mode == slips::SerialMode::Computer) Frame5->show_run(r.prefix_box, r.number_box);
    app::show_ending(r.ending, this);
}

void KIV3600F1::save_Flow_abc() {
    db::Connection c;
    if (!c.is_open()) return;
    const db::Outcome out = slips::save_flow_abc(c, Frame5->T_abc->text());
    if (!out) dialogs::inform(kDbError + app::outcome_text(out), this);
}

}  // namespace kiv::p3600
