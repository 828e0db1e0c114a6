#include "KIV2800F1.h"

#include "app/frame.h"
#include "app/show_ending.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "report/printing.h"
#include "text/roc_date.h"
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

namespace kiv::p2800 {

using namespace kiv::ui;

namespace {

const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kGroupRequired = QStringLiteral("繳 費 群 組 必 須 選 取");
const QString kNoSchoolLoad = QStringLiteral("查 無 學 校 基 本 資 料,\r\r 請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料");
const QString kNoSchoolStore = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kStored = QStringLiteral("存 檔 成 功");
const QString kUnsaved = QStringLiteral("修 改 未 存 檔");

// The receipt's date lists show the ROC year in three digits ("099/01/05").
QString list_date(const QDate& d) { return text::roc_format(d, u"eee/mm/dd"); }

// A multi-line box shows line feeds; the school row keeps CR LF.
QString stored_lines(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString shown_lines(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

KIV2800F1::KIV2800F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV2800F1");
    fra_00 = program_frame(this, "fra_00", QStringLiteral("程式代號 KIV2800"), kTitle, 120, 60, 15000, 10900);
    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 120, 660, 14760, 10120);
    auto* print_page = new QWidget;
    auto* notes_page = new QWidget;
    SSTab1->addTab(print_page, QStringLiteral("列印"));
    SSTab1->addTab(notes_page, QStringLiteral("備註設定"));
    build_print_tab(print_page);
    build_notes_tab(notes_page);
    connect(SSTab1, &QTabWidget::currentChanged, this, &KIV2800F1::tab_changed);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &KIV2800F1::Timer1_Timer);
    install_form_keys(this);
    Form_Load();
}

KIV2800F1::~KIV2800F1() {
    disconnect_controls(this);
    delete items_;
    delete watch_;
}

void KIV2800F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = kDatesSql;
    options.groups_sql = kGroupsSql;
    options.deadlines = false;
    options.last_grade_digit = QLatin1Char('6');
    options.on_error = [this](const QString& d) { dialogs::inform(kDbError + d, this); };
    selection = new SlipSelection(page, 240, 240, options);
    const int x = 240 + 1200;
    const int payday_top = 240 + 7 * 420;
    label(page, QStringLiteral("實扣日期"), 240, payday_top, 1150);
    Cmb_payday = control<RefillComboBox>(page, "Cmb_payday", x, payday_top, 1500, 330);
    make_list_combo(Cmb_payday);
    combo_listonly_keypress(Cmb_payday);
    field_ime(Cmb_payday, Ime::Off);
    Cmb_payday->set_filler([this](QComboBox*) { insert_payday(); });
    label(page, QStringLiteral("分項列印第二聯選印項目"), 240, payday_top + 480, 3600);
    Lst_item = control<QListWidget>(page, "Lst_item", 240, payday_top + 800, 4200, 2700);
    items_ = new ItemCheckList(Lst_item, {true, kListCapacity});
    watch_ = new CollectionWatch;

    const int x2 = 5400;
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 240, 3000, 300, QStringLiteral("列印金額為零"));
    Chk_giro = control<QCheckBox>(page, "Chk_giro", x2, 600, 3000, 300, QStringLiteral("列印轉帳手續費"));
    Chk_giro->setChecked(true);
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 960, 3000, 300, QStringLiteral("列印身分別"));
    Chk_PayDate = control<QCheckBox>(page, "Chk_PayDate", x2, 1320, 3000, 300, QStringLiteral("列印實扣日期"));
    Frame_parts = control<QGroupBox>(page, "Frame_parts", x2, 1740, 3400, 700, QStringLiteral("選印報表聯數"));
    Option7 = control<QRadioButton>(Frame_parts, "Option7", 150, 300, 1000, 300, QStringLiteral("一聯"));
    Option8 = control<QRadioButton>(Frame_parts, "Option8", 1200, 300, 1000, 300, QStringLiteral("二聯"));
    Option9 = control<QRadioButton>(Frame_parts, "Option9", 2250, 300, 1000, 300, QStringLiteral("三聯"));
    Option7->setChecked(true);
    Frame_mode = control<QGroupBox>(page, "Frame_mode", x2, 2580, 3400, 1080, QStringLiteral("列印報表"));
    Option4 = control<QRadioButton>(Frame_mode, "Option4", 150, 300, 1500, 300, QStringLiteral("不套印"));
    Option5 = control<QRadioButton>(Frame_mode, "Option5", 1700, 300, 1600, 300, QStringLiteral("套印空白單"));
    Option6 = control<QRadioButton>(Frame_mode, "Option6", 150, 680, 1500, 300, QStringLiteral("套印"));
    Option4->setChecked(true);
    label(page, QStringLiteral("分項列印第一聯標題"), x2, 3800, 3400);
    Txt_userin_1 = control<QLineEdit>(page, "Txt_userin_1", x2, 4100, 3400, 330, QStringLiteral("學生註冊核定代收代付款項"));
    label(page, QStringLiteral("分項列印第二聯標題"), x2, 4520, 3400);
    Txt_userin_2 = control<QLineEdit>(page, "Txt_userin_2", x2, 4820, 3400, 330, QStringLiteral("學生註冊自行代收代付款項"));
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) {
        t->setMaxLength(40);
        field_ime(t, Ime::On);
    }
    Frame5 = new SerialFrame(page, 9400, 240);

    Cmd_print = button(page, "Cmd_print", QStringLiteral("列印 P"), 240, 8700, 1500, 500);
    Cmd_preprint = button(page, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 1900, 8700, 1500, 500);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 3560, 8700, 1500, 500);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 5220, 8700, 1500, 500);

    tab_order({selection->CBO_TranDay,
               selection->CBO_GrpID,
               selection->CBO_Grade,
               selection->CBO_ClsID,
               selection->CBO_ClsID2,
               selection->CBO_SeatNo1,
               selection->CBO_SeatNo2,
               selection->CBO_StdName,
               selection->Txt_StdNo1,
               selection->Txt_StdNo2,
               Cmb_payday,
               Lst_item,
               Chk_zero,
               Chk_giro,
               Chk_Status,
               Chk_PayDate,
               Option7,
               Option8,
               Option9,
               Option4,
               Option5,
               Option6,
               Txt_userin_1,
               Txt_userin_2,
               Frame5->T_abc,
               Frame5->Option1,
               Frame5->T_NUMBER,
               Frame5->Option2,
               Frame5->Option3,
               Frame5->Opt_computer,
               Cmd_print,
               Cmd_preprint,
               Cmd_clear,
               Cmd_exit});

    // Nothing is cleared after a print: the clerk reprints the same selection.
    print_ = new PrintButtons(Cmd_print, Cmd_preprint, {[this] { select_data(); }, {}, [this] { save_Flow_abc(); }});
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, false); });
}

void KIV2800F1::build_notes_tab(QWidget* page) {
    label(page, QStringLiteral("空白表單年度"), 240, 300, 1800);
    Txt_Annual = control<QLineEdit>(page, "Txt_Annual", 2100, 270, 1500, 330);
    Opt_Term1 = control<QRadioButton>(page, "Opt_Term1", 3900, 270, 1300, 330, QStringLiteral("第一學期"));
    Opt_Term2 = control<QRadioButton>(page, "Opt_Term2", 5300, 270, 1300, 330, QStringLiteral("第二學期"));
    label(page, QStringLiteral("學費之公文依據"), 240, 780, 1800);
    Txt_PayBasis = control<QLineEdit>(page, "Txt_PayBasis", 2100, 750, 9000, 330);
    label(page, QStringLiteral("轉帳收據備註"), 240, 1260, 1800);
    Txt_TranNote = control<QPlainTextEdit>(page, "Txt_TranNote", 2100, 1230, 9000, 2400);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 240, 8700, 1500, 500);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 1900, 8700, 1500, 500);

    const auto mark = [this] { modified_ = true; };
    hold_to_bytes(Txt_Annual, 8, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_PayBasis, 80, LimitUnit::Bytes, mark);
    hold_to_bytes(Txt_TranNote, 255, LimitUnit::Bytes, mark);
    for (QRadioButton* o : {Opt_Term1, Opt_Term2}) connect(o, &QRadioButton::clicked, this, mark);
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_Annual, Txt_PayBasis, Txt_TranNote}) field_ime(w, Ime::On);
    enter_next(Txt_Annual);
    enter_next(Txt_PayBasis);

    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, modified_); });
}

void KIV2800F1::Form_Load() {
    Clear_Text();
    selection->insert_CBO_TranDay();
    for (int i = 0; i < selection->CBO_TranDay->count(); ++i)
        selection->CBO_TranDay->setItemText(i, list_date(selection->date_value_array.at(i)));
    selection->insert_CBO_grade();
    notes_ = load_notes();
    save_text();
    Frame5->T_abc->setText(notes_.flow_abc);
    modified_ = false;
    SSTab1->setCurrentIndex(0);
    Timer1->start();
}

void KIV2800F1::save_text() {
    if (!notes_.found) {
        Txt_Annual->clear();
        Txt_PayBasis->clear();
        Txt_TranNote->clear();
        dialogs::inform(kNoSchoolLoad, this);
        return;
    }
    Txt_Annual->setText(notes_.annual);
    (notes_.term == QStringLiteral("一") ? Opt_Term1 : Opt_Term2)->setChecked(true);
    Txt_PayBasis->setText(notes_.pay_basis);
    Txt_TranNote->setPlainText(shown_lines(notes_.tran_note));
}

void KIV2800F1::insert_Text() {
    if (!notes_.found) {
        dialogs::inform(kNoSchoolStore, this);
        return;
    }
    Notes n = notes_;
    n.annual = Txt_Annual->text();
    n.term = Opt_Term1->isChecked() ? QStringLiteral("一") : QStringLiteral("二");
    n.pay_basis = Txt_PayBasis->text();
    n.tran_note = stored_lines(Txt_TranNote->toPlainText());
    const db::Outcome out = store_notes(n);
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    notes_ = n;
    modified_ = false;
    dialogs::inform(kStored, this);
}

void KIV2800F1::tab_changed(int index) {
    const int left = shown_tab_;
    shown_tab_ = index;
    if (left == 1 && index != 1 && modified_) {
        QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(1);
        shown_tab_ = 1;
        dialogs::inform(kUnsaved, this);
    }
}

void KIV2800F1::Clear_Text() {
    selection->clear();
    Frame5->clear();
    Option4->setChecked(true);
}

void KIV2800F1::insert_payday() {
    paydays_.clear();
    Cmb_payday->clear();
    const auto day = selection->chosen_date();
    const auto group = selection->chosen_group();
    if (!day || !group) return;
    db::Outcome out;
    const QList<QDate> days = debit_dates(*day, *group, &out);
    if (!out) {
        dialogs::inform(kDbError + app::outcome_text(out), this);
        return;
    }
    for (const QDate& d : days) {
        if (!paydays_.append(d)) break;
        Cmb_payday->addItem(list_date(d));
    }
}

void KIV2800F1::Timer1_Timer() {
    selection->follow_items(*watch_, *items_, [this](const QString& e) { dialogs::inform(kDbError + e, this); });
}

bool KIV2800F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this) || !selection->check_group(kGroupRequired, this)) return false;
    selection->trim_texts();
    return true;
}

void KIV2800F1::select_data() {
    if (!Check_Text()) return;
    auto* s = selection;
    RunInput in;
    static_cast<slips::Selection&>(in.selection) = s->request();
    if (!Cmb_payday->currentText().isEmpty()) {
        const QDate d = chosen_date(Cmb_payday, paydays_);
        if (d.isValid()) in.selection.payday = d;
    }
    in.selection.zero_items = Chk_zero->isChecked();
    in.show_identity = Chk_Status->isChecked();
    in.fee_line = Chk_giro->isChecked();
    in.pay_date = Chk_PayDate->isChecked() ? 1 : 0;
    in.parts = Option7->isChecked() ? Parts::One : Option8->isChecked() ? Parts::Two : Parts::Three;
    in.mode = Option4->isChecked() ? PrintMode::Plain : Option5->isChecked() ? PrintMode::Blank : PrintMode::Overlay;
    in.serial_mode = Frame5->mode();
    in.prefix_box = Frame5->T_abc->text();
    in.number_box = Frame5->T_NUMBER->text();
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    in.tranday_text = s->CBO_TranDay->currentText();
    in.band_title1 = Txt_userin_1->text();
    in.band_title2 = Txt_userin_2->text();
    in.preview = print_->preview();
    Output output;
    output.print = [this](const report::Document& doc, QString* error) {
        return report::print_document(doc, report::PrintMode::DefaultPrinter, this, error);
    };
    output.preview = [this](const report::Document& doc, bool modal) {
        CursorAside aside;
        if (modal)
            report::preview(doc, this);
        else
            report::preview_modeless(doc, this);
    };
    output.inform = [this](const QString& text) {
        CursorAside aside;
        dialogs::show({text, QStringLiteral("Morvane")}, this);
    };
    output.serial_prepared = [this](const QString& prefix, const QString& number) { Frame5->show_run(prefix, number); };
    const RunResult r = run(in, output);
    if (in.serial_mode == slips::SerialMode::Computer) Frame5->show_run(r.prefix_box, r.number_box);
    app::show_ending(r.ending, this);
}

void KIV2800F1::save_Flow_abc() {
    const db::Outcome out = p2800::save_flow_abc(Frame5->T_abc->text());
    if (!out) dialogs::inform(kDbError + app::outcome_text(out), this);
}

}  // namespace kiv::p2800
