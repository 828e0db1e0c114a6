#include "KIV4200F1.h"

#include "app/frame.h"
#include "app/show_ending.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "report/forms/cash_receipts.h"
#include "report/forms/slip_print.h"
#include "report/printing.h"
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

namespace kiv::p4200 {

using namespace kiv::ui;

namespace {

// A multi-line box shows line feeds; the school row keeps CR LF.
QString stored_lines(const QString& shown) { return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString shown_lines(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

KIV4200F1::KIV4200F1(QWidget* parent) : QWidget(parent) {
    init_program_window(this, "KIV4200F1");
    FrameLabels fl;
    fl.caption = {240, 360, 1095, 255};
    fl.name = {1440, 360, 2895, 375};
    fl.caption_object = "lbl_00";
    fl.name_object = "lbl_01";
    fra_00 = program_frame(this, "fra_00", QStringLiteral("程式代號 KIV4200"), kTitle, 0, 0, 11805, 8535, fl);
    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 120, 840, 11535, 7500);
    auto* print_page = new QWidget;
    auto* note_page = new QWidget;
    SSTab1->addTab(print_page, QStringLiteral("列印"));
    SSTab1->addTab(note_page, QStringLiteral("備註設定"));
    build_print_tab(print_page);
    build_note_tab(note_page);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &KIV4200F1::Timer1_Timer);
    install_form_keys(this);
    Form_Load();
    Timer1->start();
}

KIV4200F1::~KIV4200F1() {
    disconnect_controls(this);
    delete items_;
    delete watch_;
}

void KIV4200F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions o;
    o.dates_sql = paid_dates_sql();
    o.groups_sql = paid_groups_sql();
    o.deadlines = false;
    o.seat_message = kSeatTooHigh;
    o.on_error = [this](const QString& d) { dialogs::inform(kDbError + d, this); };
    selection = new SlipSelection(page, 600, 600, o);

    Chk_zero = control<QCheckBox>(page, "Chk_zero", 3960, 3480, 1935, 375, QStringLiteral("列印金額為零"));
    Label11 = label(page, QStringLiteral("欲列印之繳費項目"), 5820, 360, 2295, 375, {}, "Label11");
    Lst_item = control<QListWidget>(page, "Lst_item", 5700, 840, 2415, 2970);
    items_ = new ItemCheckList(Lst_item, {.tick_all = true, .capacity = 51});
    watch_ = new CollectionWatch;

    Frame1 = new SerialFrame(page, 8340, 360, {.warn_above = 0});
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // After the frame's own handler: this window's state of the two boxes per option.
    for (QRadioButton* r : {Frame1->Option1, Frame1->Option2, Frame1->Option3, Frame1->Opt_computer})
        connect(r, &QRadioButton::clicked, this, [this] { set_serial_boxes(); });

    Frame6 = control<QGroupBox>(page, "Frame6", 600, 4000, 5052, 612, QStringLiteral("選印報表聯數"));
    Option7 = control<QRadioButton>(Frame6, "Option7", 120, 240, 1092, 300, QStringLiteral("一聯"));
    Option8 = control<QRadioButton>(Frame6, "Option8", 1320, 240, 1092, 300, QStringLiteral("二聯"));
    Option9 = control<QRadioButton>(Frame6, "Option9", 2400, 240, 1092, 300, QStringLiteral("三聯"));
    Option7->setChecked(true);
    Frame5 = control<QGroupBox>(page, "Frame5", 600, 4760, 5052, 735, QStringLiteral("列印報表"));
    Option4 = control<QRadioButton>(Frame5, "Option4", 120, 360, 1092, 300, QStringLiteral("不套印"));
    Option5 = control<QRadioButton>(Frame5, "Option5", 1320, 360, 1572, 300, QStringLiteral("套印空白單"));
    Option6 = control<QRadioButton>(Frame5, "Option6", 3120, 360, 852, 300, QStringLiteral("套印"));
    Option4->setChecked(true);
    for (QGroupBox* f : {Frame6, Frame5})
        f->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(0, 0, 255); } QRadioButton { color: rgb(255, 0, 0); }"));

    auto* buttons = control<QGroupBox>(page, "Frame2", 240, 5640, 11055, 735);
    Cmd_print = button(buttons, "Cmd_print", QStringLiteral("列印 P"), 600, 240, 1455, 375);
    Cmd_preprint = button(buttons, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2880, 240, 1455, 375);
    Cmd_clear = button(buttons, "Cmd_clear", QStringLiteral("清除 X"), 5160, 240, 1455, 375);
    Cmd_exit = button(buttons, "Cmd_exit", QStringLiteral("離開 E"), 9000, 240, 1455, 375);

    // Enter runs along the selection to the print button; the upper class
    // box is reached by mouse or by Tab from the item list.
    tab_order(selection->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit, Frame1->T_abc,
                                                         Frame1->Option1, Frame1->T_NUMBER, Frame1->Option2, Frame1->Option3,
                                                         Frame1->Opt_computer, Lst_item, selection->CBO_ClsID2, Option4, Option5,
                                                         Option6, Chk_zero, Option7, Option8, Option9});

    print_ = new PrintButtons(Cmd_print, Cmd_preprint,
                              {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_Flow_abc(); }});
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { app::call_exe(this, QStringLiteral("Kiv0000P1")); });
}

void KIV4200F1::build_note_tab(QWidget* page) {
    Label8 = label(page, QStringLiteral("現金收據備註"), 720, 1200, 1635, 375, {}, "Label8");
    Txt_CashNote = control<QPlainTextEdit>(page, "Txt_CashNote", 720, 1680, 5505, 2685);
    field_ime(Txt_CashNote, Ime::On);
    hold_to_bytes(Txt_CashNote, kCashNoteBytes, LimitUnit::Bytes, [this] { note_changed_ = true; });
    auto* buttons = control<QGroupBox>(page, "Frame3", 240, 6360, 10755, 735);
    Cmd_confirm = button(buttons, "Cmd_confirm", QStringLiteral("確認 S"), 720, 240, 1575, 375);
    Cmd_exit2 = button(buttons, "Cmd_exit2", QStringLiteral("離開 E"), 8520, 240, 1455, 375);
    tab_order({Txt_CashNote, Cmd_confirm, Cmd_exit2});
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { app::exit_button_handler(this, note_changed_, kNoteUnsaved); });
}

void KIV4200F1::Form_Load() {
    Clear_Text();
    selection->insert_CBO_TranDay();
    selection->insert_CBO_grade();
    school_ = slips::read_school();
    save_text();
    note_changed_ = false;
    SSTab1->setCurrentIndex(0);
    // Without a school row the prefix box stays empty.
    if (school_.found) {
        const QVariant abc = school_.row.value(QStringLiteral("Flow_abc"));
        Frame1->T_abc->setText(abc.isNull() ? QString() : abc.toString());
    }
    selection->CBO_TranDay->setFocus();
}

void KIV4200F1::Timer1_Timer() {
    selection->follow_items(*watch_, *items_, [this](const QString& e) {
        if (!e.isEmpty()) dialogs::inform(kDbError + e, this);
    });
}

void KIV4200F1::set_serial_boxes() {
    const slips::SerialMode m = Frame1->mode();
    Frame1->T_abc->setEnabled(m != slips::SerialMode::Computer);
    Frame1->T_NUMBER->setEnabled(m != slips::SerialMode::Computer);
}

void KIV4200F1::Clear_Text() {
    selection->clear();
    if (Frame1->Opt_computer->isChecked()) {
        Frame1->T_abc->setEnabled(false);
        Frame1->T_NUMBER->setEnabled(false);
        Frame1->T_NUMBER->clear();
    } else {
        Frame1->T_abc->setEnabled(true);
        Frame1->T_NUMBER->setEnabled(true);
    }
    Option4->setChecked(true);
}

slips::CashSelection KIV4200F1::typed_selection() const { return slips::CashSelection::of(selection->request()); }

bool KIV4200F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this) || !selection->check_group(kGroupRequired, this)) return false;
    selection->trim_texts();
    return selection->confirm_whole_school(print_->preview(), kWholeSchoolPrint, this);
}

Choice KIV4200F1::choice(bool blank_form) const {
    Choice c;
    c.parts = Option7->isChecked() ? 1 : Option8->isChecked() ? 2 : 3;
    c.mode = blank_form ? 1 : Option4->isChecked() ? 0 : 2;
    return c;
}

void KIV4200F1::select_data() {
    school_ = slips::read_school();
    if (Option5->isChecked()) {
        // Blank forms: the school row twice; nothing checked, no serial, the work table untouched.
        if (!school_.found) {
            CursorAside aside;
            dialogs::inform(kNoSchoolPrint, this);
            return;
        }
        show_document(layout_of(choice(true)), {school_.row, school_.row});
        return;
    }
    {
        CursorAside aside;
        if (!Check_Text()) return;
    }
    slips::CashReceiptInput in;
    in.selection = typed_selection();
    in.group = *selection->chosen_group();
    in.zero_items = Chk_zero->isChecked();
    const QSet<qint64> ticked = items_->ticked();
    for (qint64 id : items_->ids())
        if (ticked.contains(id)) in.items << id;
    in.serial = Frame1->mode();
    in.prefix_box = Frame1->T_abc->text();
    in.number_box = Frame1->T_NUMBER->text();
    in.three_parts = choice(false).parts == 3;
    if (in.serial == slips::SerialMode::Computer) {
        const slips::CashComposeResult p = slips::prepare_cash_serial(in);
        if (!p.outcome) {
            CursorAside aside;
            dialogs::inform(app::outcome_text(p.outcome), this);
            return;
        }
        Frame1->show_run(p.prefix_box, p.number_box);
        in.prefix_box = p.prefix_box;
        in.number_box = p.number_box;
        school_ = slips::read_school();
    }
    if (!school_.found) {
        CursorAside aside;
        dialogs::inform(kNoSchoolPrint, this);
        return;
    }
    db::Outcome out;
    QList<QVariantMap> rows;
    {
        db::Connection c;
        rows = slips::select_cash_receipts(c, in, &out);
    }
    if (!out) {
        CursorAside aside;
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    if (rows.isEmpty()) {
        CursorAside aside;
        dialogs::inform(kNothingFound, this);
        return;
    }
    const slips::CashComposeResult r = slips::compose_cash_receipts(in, rows, slips::cash_note(school_));
    if (!r.outcome) {
        // Rolled back: no row, serial or counter of this run stays.
        CursorAside aside;
        dialogs::inform(app::outcome_text(r.outcome), this);
        return;
    }
    if (in.serial == slips::SerialMode::Computer) Frame1->show_run(r.prefix_box, r.number_box);
    print_data();
}

void KIV4200F1::print_data() {
    db::Outcome out;
    const auto rows = slips::cash_receipt_rows(&out);
    CursorAside aside;
    if (!out) {
        dialogs::inform(kDbError, this);
        return;
    }
    if (rows.isEmpty()) {
        dialogs::inform(kNothingFound, this);
        return;
    }
    show_document(layout_of(choice(false)), rows);
}

void KIV4200F1::show_document(const QString& layout, const QList<QVariantMap>& rows) {
    // Every run sets its layout up afresh, so a note, title or picture changed
    // since the last run reaches this one.
    QString error, inform;
    auto r = report::forms::open_cash_receipt(layout, school_.row, &error, &inform);
    if (!r) {
        dialogs::inform(kDbError, this);
        return;
    }
    if (!inform.isEmpty()) dialogs::inform(inform, this);
    const report::Document doc = r->run(rows);
    if (print_->preview()) {
        report::preview_modeless(doc, this);
        return;
    }
    app::show_ending(report::forms::print_ending(report::forms::window_output(this).print, doc), this);
}

void KIV4200F1::save_Flow_abc() {
    const db::Outcome out = slips::store_flow_abc(Frame1->T_abc->text());
    if (!out) {
        CursorAside aside;
        dialogs::inform(app::outcome_text(out), this);
    }
}

// ---- note tab ------------------------------------------------------------------------

void KIV4200F1::save_text() {
    if (!school_.found) {
        Txt_CashNote->clear();
        dialogs::inform(kNoSchool, this);
        return;
    }
    Txt_CashNote->setPlainText(shown_lines(slips::cash_note(school_)));
}

void KIV4200F1::insert_Text() {
    school_ = slips::read_school();
    if (!school_.found) {
        dialogs::inform(kNoSchool, this);
        return;
    }
    const db::Outcome out = slips::store_cash_note(stored_lines(Txt_CashNote->toPlainText()));
    if (!out) {
        dialogs::inform(app::outcome_text(out), this);
        return;
    }
    note_changed_ = false;
    dialogs::inform(kStored, this);
}

}  // namespace kiv::p4200
