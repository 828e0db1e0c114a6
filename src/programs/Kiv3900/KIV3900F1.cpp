#include "KIV3900F1.h"

#include "app/frame.h"
#include "app/show_ending.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace kiv::p3900 {

using namespace kiv::ui;

namespace {

const QString kWholeSchool = QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?");
const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNoSchoolLoad = QStringLiteral("查 無 學 校 基 本 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料");
const QString kNoSchoolStore = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kStored = QStringLiteral("存 檔 成 功");

// A multi-line box shows line feeds; the school row keeps CR LF.
QString stored_lines(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString shown_lines(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

KIV3900F1::KIV3900F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV3900F1");
    fra_00 = program_frame(this, "fra_00", QStringLiteral("程式代號 KIV3900"), kTitle, 120, 60, 12000, 9000);
    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 240, 900, 11520, 7900);
    auto* print_page = new QWidget;
    auto* notes_page = new QWidget;
    SSTab1->addTab(print_page, QStringLiteral("列印"));
    SSTab1->addTab(notes_page, QStringLiteral("備註設定"));
    build_print_tab(print_page);
    build_notes_tab(notes_page);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &KIV3900F1::Timer1_Timer);
    install_form_keys(this);
    Form_Load();
}

KIV3900F1::~KIV3900F1() {
    disconnect_controls(this);
    delete items_;
    delete watch_;
}

void KIV3900F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = kPaidDatesSql;
    options.groups_sql = kPaidGroupsSql;
    options.deadlines = false;
    options.on_error = [this](const QString& d) { dialogs::inform(kDbError + d, this); };
    selection = new SlipSelection(page, 240, 240, options);

    label(page, QStringLiteral("分項列印第一聯標題"), 240, 5080, 2900);
    Txt_userin_1 = control<QLineEdit>(page, "Txt_userin_1", 3200, 5040, 5292, 375, QStringLiteral("學生註冊核定代收代付款項"));
    label(page, QStringLiteral("分項列印第二聯標題"), 240, 5640, 2900);
    Txt_userin_2 = control<QLineEdit>(page, "Txt_userin_2", 3200, 5580, 5292, 375, QStringLiteral("學生註冊自行代收代付款項"));
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) t->setMaxLength(40);

    const int x2 = 5400;
    Frame5 = new SerialFrame(page, x2, 240);
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 2400, 3000, 375, QStringLiteral("列印金額為零"));
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 2820, 3000, 375, QStringLiteral("備註欄手續費不顯示"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 3240, 3000, 375, QStringLiteral("備註欄身分別不顯示"));
    Chk_Status->setChecked(true);
    label(page, QStringLiteral("分項列印第二聯選印項目"), 8600, 240, 2800);
    Lst_item = control<QListWidget>(page, "Lst_item", 8600, 600, 2600, 4200);
    items_ = new ItemCheckList(Lst_item, {false, kListCapacity});
    watch_ = new CollectionWatch;

    Cmd_print = button(page, "Cmd_print", QStringLiteral("列印 P"), 720, 6600, 1455, 420);
    Cmd_preprint = button(page, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 3000, 6600, 1455, 420);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 5400, 6600, 1455, 420);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 9360, 6600, 1455, 420);
    // Enter moves through the block; the upper class and the options come after the buttons.
    tab_order(selection->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit, selection->CBO_ClsID2,
                                                         Chk_zero, Chk_memo, Lst_item, Txt_userin_2, Txt_userin_1, Chk_Status,
                                                         Frame5->Opt_computer, Frame5->Option3, Frame5->Option2, Frame5->T_NUMBER,
                                                         Frame5->Option1, Frame5->T_abc});

    print_ = new PrintButtons(Cmd_print, Cmd_preprint,
                              {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_Flow_abc(); }});
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, false); });
}

void KIV3900F1::build_notes_tab(QWidget* page) {
    label(page, QStringLiteral("空白表單年度"), 480, 1050, 1700);
    Txt_Annual = control<QLineEdit>(page, "Txt_Annual", 2280, 960, 1215, 375);
    Txt_Annual->setMaxLength(8);
    Opt_Term1 = control<QRadioButton>(page, "Opt_Term1", 4230, 840, 1755, 300, QStringLiteral("第一學期"));
    Opt_Term2 = control<QRadioButton>(page, "Opt_Term2", 4230, 1200, 1755, 300, QStringLiteral("第二學期"));
    label(page, QStringLiteral("學費之公文依據"), 240, 1770, 1950);
    Txt_PayBasis = control<QLineEdit>(page, "Txt_PayBasis", 2280, 1710, 8865, 375);
    Txt_PayBasis->setMaxLength(80);
    label(page, QStringLiteral("臨櫃收據備註"), 500, 2490, 1700);
    Txt_GiroNote = control<QPlainTextEdit>(page, "Txt_GiroNote", 2280, 2520, 5505, 2685);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 840, 6480, 1455, 420);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 9000, 6480, 1455, 420);

    const auto mark = [this] { modified_ = true; };
    hold_to_bytes(Txt_Annual, 8, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_PayBasis, 80, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_GiroNote, 200, LimitUnit::Bytes, mark);
    for (QRadioButton* o : {Opt_Term1, Opt_Term2}) connect(o, &QRadioButton::clicked, this, mark);
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_Annual, Txt_PayBasis, Txt_GiroNote}) field_ime(w, Ime::On);
    enter_next(Txt_Annual);
    enter_next(Txt_PayBasis);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, modified_); });
}

void KIV3900F1::Form_Load() {
    Clear_Text();
    selection->insert_CBO_TranDay();
    selection->insert_CBO_grade();
    school_ = load_school_texts();
    save_text();
    modified_ = false;
    SSTab1->setCurrentIndex(0);
    Frame5->T_abc->setText(school_.flow_abc);
    Timer1->start();
}

void KIV3900F1::save_text() {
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
}

void KIV3900F1::insert_Text() {
    if (!school_.found) {
        dialogs::inform(kNoSchoolStore, this);
        return;
    }
    SchoolTexts t = school_;
    t.annual = Txt_Annual->text();
    t.term = Opt_Term1->isChecked() ? QStringLiteral("一") : QStringLiteral("二");
    t.pay_basis = Txt_PayBasis->text();
    t.giro_note = stored_lines(Txt_GiroNote->toPlainText());
    const db::Outcome out = store_school_texts(t, false);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    school_ = t;
    modified_ = false;
    dialogs::inform(kStored, this);
}

void KIV3900F1::Clear_Text() {
    selection->clear();
    Frame5->clear();
}

void KIV3900F1::Timer1_Timer() {
    selection->follow_items(*watch_, *items_, [this](const QString& e) { dialogs::inform(kDbError + e, this); });
}

bool KIV3900F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this)) return false;
    selection->trim_texts();
    return selection->confirm_whole_school(print_->preview(), kWholeSchool, this);
}

void KIV3900F1::select_data() {
    if (!Check_Text()) return;
    auto* s = selection;
    RunInput in;
    in.selection = s->request(in.selection);
    in.selection.zero_items = Chk_zero->isChecked();
    in.show_identity = !Chk_Status->isChecked();
    in.hide_fee_note = Chk_memo->isChecked();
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

void KIV3900F1::save_Flow_abc() {
    db::Connection c;
    if (!c.is_open()) return;
    const db::Outcome out = slips::save_flow_abc(c, Frame5->T_abc->text());
    if (!out) dialogs::inform(kDbError + app::outcome_text(out), this);
}

}  // namespace kiv::p3900
