#include "KIV4200F1.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/forms/cash_receipts.h"
#include "report/forms/slip_print.h"
#include "report/window/output.h"
#include "report/window/printing.h"
#include "ui/build.h"
#include "ui/cash_receipt_tab.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/item_checklist.h"
#include "ui/print_buttons.h"
#include "ui/print_window.h"
#include "ui/refill_combo.h"
#include "ui/school_notes.h"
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

PrintWindowSetup setup() {
    PrintWindowSetup s{"KIV4200F1", QStringLiteral("程式代號 KIV4200"), kTitle, {0, 0, 11805, 8535}};
    s.labels.caption = {240, 360, 1095, 255};
    s.labels.name = {1440, 360, 2895, 375};
    s.labels.caption_object = "lbl_00";
    s.labels.name_object = "lbl_01";
    s.tabs = {120, 840, 11535, 7500};
    return s;
}

}  // namespace

// A list that cannot be read without a reason says nothing.
KIV4200F1::KIV4200F1(QWidget* parent) : PrintWindow(setup(), {kDbError, false}, parent) {
    build_print_tab(page(0));
    build_note_tab(page(1));
    start([this] {
        const auto read = slips::read_school();
        if (read) {
            school_ = *read;
            save_text();
            // Without a school row the prefix box stays empty.
            const QVariant abc = school_.row.value(QStringLiteral("Flow_abc"));
            show_read_prefix(abc.isNull() ? QString() : abc.toString());
        } else {
            frame::show_ending(app::Ending::told(read.outcome(), kDbError), this);
        }
        note_changed_ = false;
    });
    selection->CBO_TranDay->setFocus();
}

void KIV4200F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions o;
    o.dates_sql = paid_dates_sql();
    o.groups_sql = paid_groups_sql();
    o.deadlines = false;
    o.seat_message = kSeatTooHigh;
    add_selection(page, 600, 600, o);

    Chk_zero = control<QCheckBox>(page, "Chk_zero", 3960, 3480, 1935, 375, QStringLiteral("列印金額為零"));
    label(page, QStringLiteral("欲列印之繳費項目"), 5820, 360, 2295, 375, {}, "Label11");
    add_items(page, {5700, 840, 2415, 2970}, {.tick_all = true, .capacity = 51});

    serial = new SerialFrame(page, 8340, 360, {.warn_above = 0});
    serial->setObjectName(QStringLiteral("Frame1"));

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

    add_buttons(control<QGroupBox>(page, "Frame2", 240, 5640, 11055, 735),
                {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_Flow_abc(); },
                 [this] { frame::call_exe(this, QStringLiteral("Kiv0000P1")); }},
                {.lefts = {600, 2880, 5160, 9000}, .top = 240, .width = 1455, .height = 375});

    // Enter runs along the selection to the print button; the upper class
    // box is reached by mouse or by Tab from the item list.
    tab_order(selection->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit} + serial->focus_chain() +
              QList<QWidget*>{Lst_item, selection->CBO_ClsID2, Option4, Option5, Option6, Chk_zero, Option7, Option8, Option9});
}

void KIV4200F1::build_note_tab(QWidget* page) {
    label(page, QStringLiteral("現金收據備註"), 720, 1200, 1635, 375, {}, "Label8");
    Txt_CashNote = control<QPlainTextEdit>(page, "Txt_CashNote", 720, 1680, 5505, 2685);
    field_ime(Txt_CashNote, Ime::On);
    hold_to_bytes(Txt_CashNote, kCashNoteBytes, LimitUnit::Bytes, [this] { note_changed_ = true; });
    auto* buttons = control<QGroupBox>(page, "Frame3", 240, 6360, 10755, 735);
    Cmd_confirm = button(buttons, "Cmd_confirm", QStringLiteral("確認 S"), 720, 240, 1575, 375);
    Cmd_exit2 = button(buttons, "Cmd_exit2", QStringLiteral("離開 E"), 8520, 240, 1455, 375);
    tab_order({Txt_CashNote, Cmd_confirm, Cmd_exit2});
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { insert_Text(); });
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, note_changed_, kNoteUnsaved); });
}

void KIV4200F1::Clear_Text() {
    PrintWindow::Clear_Text();
    Option4->setChecked(true);
}

bool KIV4200F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this) || !selection->check_group(kGroupRequired, this)) return false;
    selection->trim_texts();
    return selection->confirm_whole_school(preview(), kWholeSchoolPrint, this);
}

Choice KIV4200F1::choice(bool blank_form) const {
    Choice c;
    c.parts = Option7->isChecked() ? 1 : Option8->isChecked() ? 2 : 3;
    c.mode = blank_form ? 1 : Option4->isChecked() ? 0 : 2;
    return c;
}

void KIV4200F1::select_data() {
    const auto read = slips::read_school();
    if (!read) {
        CursorAside aside;
        const app::Ending e = app::Ending::told(read.outcome(), kDbError);
        if (e.on_file) print_->skip_store();
        frame::show_ending(e, this);
        return;
    }
    school_ = *read;
    if (Option5->isChecked()) {
        // Blank forms: the school row twice; nothing checked, no serial, the work table untouched.
        if (!school_.found) {
            CursorAside aside;
            dialogs::inform(kNoSchoolPrint, this);
            return;
        }
        show_document(layout_of(choice(true)), db::RowTable::of({school_.row, school_.row}));
        return;
    }
    {
        CursorAside aside;
        if (!Check_Text()) return;
    }
    const slips::CashReceiptInput in = cash_input(*selection, *items_, *serial, Chk_zero->isChecked(), choice(false).parts == 3);
    const CashRoad road{.cursor_aside = true,
                        .school_after_serial = true,
                        .no_school = kNoSchoolPrint,
                        .nothing_found = kNothingFound,
                        .failed_on_file = [this] { print_->skip_store(); }};
    const db::RowTable rows = compose_cash_run(in, school_, *serial, road, this);
    if (rows.isEmpty()) return;
    print_data(rows);
}

void KIV4200F1::print_data(const db::RowTable& rows) {
    CursorAside aside;
    show_document(layout_of(choice(false)), rows);
}

void KIV4200F1::show_document(const QString& layout, const db::RowTable& rows) {
    // Every run sets its layout up afresh, so a note, title or picture changed
    // since the last run reaches this one.
    const report::forms::OpenedReceipt opened = report::forms::open_cash_receipt(layout, school_.row);
    if (!opened.report) {
        dialogs::inform(kDbError, this);
        return;
    }
    if (!opened.inform.isEmpty()) dialogs::inform(opened.inform, this);
    const report::Document doc = opened.report->run_table(rows);
    if (preview()) {
        report::preview_modeless(doc, this);
        return;
    }
    frame::show_ending(report::forms::print_ending(report::forms::window_output(this).print, doc), this);
}

void KIV4200F1::save_Flow_abc() {
    const db::Guarded g =
        serial->store_prefix([](const QString& loaded, const QString& box) { return slips::store_flow_abc(loaded, box); });
    if (!g.refused() && !g.failed()) return;
    CursorAside aside;
    show_prefix_store(g, QString());
}

// ---- note tab ------------------------------------------------------------------------

void KIV4200F1::save_text() { ui::show_cash_note(Txt_CashNote, school_, kNoSchool, this); }

void KIV4200F1::insert_Text() {
    if (ui::store_cash_note(Txt_CashNote, school_, kNoSchool, this)) note_changed_ = false;
}

}  // namespace kiv::p4200
