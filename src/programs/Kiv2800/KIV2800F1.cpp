/*
 * Builds and drives a window of two tabs: one chooses a collection and prints its transfer
 * receipts, the other edits the school's texts for them. To print, the boxes are gathered into a
 * plain input for run() in the core, which calls back for printing, previews, messages and the
 * prepared serial. The notes tab keeps two states that must move together: notes_, the texts last
 * read or stored, and record_, the values that a store is checked against. notes_ is empty until
 * the school row has been read, and storing is refused while it is.
 */
#include "KIV2800F1.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/window/printing.h"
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

}  // namespace

KIV2800F1::KIV2800F1(QWidget* parent)
    : PrintWindow({"KIV2800F1", QStringLiteral("程式代號 KIV2800"), kTitle}, {kDbError}, parent) {
    build_print_tab(page(0));
    SchoolNotesOptions o;
    o.note_name = "Txt_TranNote";
    o.note_caption = QStringLiteral("轉帳收據備註");
    o.note_limit = 255;
    o.box_lengths = false;
    o.no_school_load = kNoSchoolLoad;
    o.confirm = [this] { insert_Text(); };
    notes = new SchoolNotesTab(this, page(1), o);
    // Connected only once the notes tab exists, because tab_changed asks it for unsaved edits.
    connect(SSTab1, &QTabWidget::currentChanged, this, &KIV2800F1::tab_changed);
    start([this] {
        // Only the shown text is replaced; the number and order of the entries still match
        // date_value_array.
        for (int i = 0; i < selection->CBO_TranDay->count(); ++i)
            selection->CBO_TranDay->setItemText(i, list_date(selection->date_value_array.at(i)));
        db::Connection c;
        // A failed read leaves notes_ empty, so insert_Text later refuses to store boxes that
        // never showed the school's texts.
        const db::Read<Notes> read = load_notes(c);
        if (read) {
            notes_ = *read;
            save_text();
            show_read_prefix(notes_->flow_abc);
        } else {
            frame::show_ending(app::Ending::told(read.outcome(), kDbError), this);
        }
        // Filling the boxes is not an edit by the clerk. A flag left set here would make
        // tab_changed hold the clerk on the tab.
        notes->set_modified(false);
    });
}

void KIV2800F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = kDatesSql;
    options.groups_sql = kGroupsSql;
    options.deadlines = false;
    options.last_grade_digit = QLatin1Char('6');
    add_selection(page, 240, 240, options);
    const int x = 240 + 1200;
    // Seven rows of 420 below the top edge: 240 + 2940 = 3180. The label, the item list and its
    // frame are placed from this value, so they move with it.
    const int payday_top = 240 + 7 * 420;
    label(page, QStringLiteral("實扣日期"), 240, payday_top, 1150);
    Cmb_payday = control<RefillComboBox>(page, "Cmb_payday", x, payday_top, 1500, 330);
    make_list_combo(Cmb_payday);
    combo_listonly_keypress(Cmb_payday);
    field_ime(Cmb_payday, Ime::Off);
    // The debit dates depend on the collection date and group chosen at the time, so insert_payday
    // fills the list on request instead of once at the start.
    Cmb_payday->set_filler([this](QComboBox*) { insert_payday(); });
    label(page, QStringLiteral("分項列印第二聯選印項目"), 240, payday_top + 480, 3600);
    add_items(page, {240, payday_top + 800, 4200, 2700}, {true, kListCapacity});

    const int x2 = 5400;
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 240, 3000, 300, QStringLiteral("列印金額為零"));
    Chk_giro = control<QCheckBox>(page, "Chk_giro", x2, 600, 3000, 300, QStringLiteral("列印轉帳手續費"));
    Chk_giro->setChecked(true);
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 960, 3000, 300, QStringLiteral("列印身分別"));
    Chk_PayDate = control<QCheckBox>(page, "Chk_PayDate", x2, 1320, 3000, 300, QStringLiteral("列印實扣日期"));
    // Qt makes radio buttons exclusive among those with the same parent. The two group boxes
    // therefore keep the choice of parts apart from the choice of mode.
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
    add_band_titles(page, x2, 3800, 3400);
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) field_ime(t, Ime::On);
    serial = new SerialFrame(page, 9400, 240);

    // Nothing is cleared after a print: the clerk reprints the same selection.
    PrintActions actions{[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_Flow_abc(); },
                         [this] { frame::exit_button_handler(this, false); }};
    actions.print_clears = false;
    add_buttons(page, actions);

    tab_order(selection->focus_chain(true) +
              QList<QWidget*>{Cmb_payday, Lst_item, Chk_zero, Chk_giro, Chk_Status, Chk_PayDate, Option7, Option8, Option9,
                              Option4, Option5, Option6, Txt_userin_1, Txt_userin_2} +
              serial->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit});
}

// Needs notes_ to hold a value. record_ is made from the boxes after they were filled, not from
// notes_ alone, so a text that a box shows differently from the stored one is not taken for an
// edit.
void KIV2800F1::save_text() {
    if (!notes_->found) {
        notes->show_none();
        return;
    }
    notes->show_texts({notes_->annual, notes_->term, notes_->pay_basis, notes_->tran_note});
    record_ = notes_record(*notes_, typed_notes());
}

// Starts from a copy of notes_, so the row, the found mark and the serial prefix are carried along
// and only the four texts come from the boxes.
Notes KIV2800F1::typed_notes() const {
    const NoteTexts typed = notes->typed();
    Notes n = *notes_;
    n.annual = typed.annual;
    n.term = typed.term;
    n.pay_basis = typed.pay_basis;
    n.tran_note = typed.note;
    return n;
}

void KIV2800F1::insert_Text() {
    // The boxes of a row that could not be read hold nothing of the school's to store.
    if (!notes_) {
        dialogs::inform(kDbError, this);
        return;
    }
    if (!notes_->found) {
        dialogs::inform(kNoSchoolStore, this);
        return;
    }
    const Notes n = typed_notes();
    db::Connection c;
    const db::Guarded g = store_notes(c, record_, n);
    // Both early returns leave notes_, record_ and the modified flag untouched, so the clerk's
    // texts stay on the tab as unsaved.
    if (g.failed()) return frame::show_ending(app::Ending::told(g.outcome), this);
    if (g.refused()) return frame::show_ending(app::Ending::changed_since_read(g.changed), this);
    notes_ = n;
    if (db::keep_stored(record_, notes_columns(n), g)) {
        // Another program's value kept over one the tab only showed: the tab shows what is stored.
        const db::Read<Notes> read = load_notes(c);
        // save_text renews record_ along with the boxes, so the next store starts from the row
        // just read.
        if (read) {
            notes_ = *read;
            save_text();
        } else {
            // The tab no longer shows what is stored: nothing more is stored from it.
            notes_.reset();
            // With the flag cleared the clerk can leave the tab. The success message still comes
            // first, since the store itself went through and only the reading back failed.
            notes->set_modified(false);
            dialogs::inform(kStored, this);
            return frame::show_ending(app::Ending::told(read.outcome(), kDbError), this);
        }
    }
    notes->set_modified(false);
    dialogs::inform(kStored, this);
}

// The signal brings only the new index, so shown_tab_ remembers the tab being left. Going from tab
// 1 to tab 0 with unsaved notes gives left = 1 and index = 0: the tab is set back to 1 and the
// clerk is told.
void KIV2800F1::tab_changed(int index) {
    const int left = shown_tab_;
    shown_tab_ = index;
    if (left == 1 && index != 1 && notes->modified()) {
        // Without the blocker, setting the index back would enter this slot again. As the signal
        // is held, shown_tab_ must be set by hand.
        QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(1);
        shown_tab_ = 1;
        dialogs::inform(kUnsaved, this);
    }
}

void KIV2800F1::Clear_Text() {
    PrintWindow::Clear_Text();
    Option4->setChecked(true);
}

// Both lists are emptied first, so without a date or group the combo is left blank and does not
// keep the dates of an earlier choice.
void KIV2800F1::insert_payday() {
    paydays_.clear();
    Cmb_payday->clear();
    const auto day = selection->chosen_date();
    const auto group = selection->chosen_group();
    if (!day || !group) return;
    db::Connection c;
    const db::Read<QList<QDate>> days = debit_dates(c, *day, *group);
    if (!days) {
        frame::show_ending(app::Ending::told(days.outcome(), kDbError), this);
        return;
    }
    for (const QDate& d : *days) {
        // An entry's position has to be the same in paydays_ and in the combo, because the chosen
        // date is looked up through both. When the array takes no more, the loop ends before the
        // combo gets an entry without a date.
        if (!paydays_.append(d)) break;
        Cmb_payday->addItem(list_date(d));
    }
}

// select_data calls this before it reads the selection, so the request is built from texts already
// trimmed.
bool KIV2800F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this) || !selection->check_group(kGroupRequired, this)) return false;
    selection->trim_texts();
    return true;
}

void KIV2800F1::select_data() {
    if (!Check_Text()) return;
    auto* s = selection;
    RunInput in;
    // Fills only the part shared with other slip programs; the debit date and the zero-amount
    // choice are set separately below.
    static_cast<slips::Selection&>(in.selection) = s->request();
    // An empty box sets no debit date, and the core then adds no condition for it.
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
    in.serial_mode = serial->mode();
    in.prefix_box = serial->T_abc->text();
    in.number_box = serial->T_NUMBER->text();
    // Both lists go along because the core compares their sizes to choose between the standard and
    // the itemized receipt.
    in.listed_items = items_->ids();
    in.ticked_items = items_->ticked();
    in.tranday_text = s->CBO_TranDay->currentText();
    in.band_title1 = Txt_userin_1->text();
    in.band_title2 = Txt_userin_2->text();
    in.preview = preview();
    Output output;
    output.print = [this](const report::Document& doc) {
        return report::print_document(doc, report::PrintMode::DefaultPrinter, this);
    };
    // run() asks for a modal preview of the blank form and a modeless one of the composed
    // receipts.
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
    // Called in the middle of run(), before any payment is selected, so the boxes show the
    // prepared serial even when nothing is found afterwards.
    output.serial_prepared = [this](const QString& prefix, const QString& number) { serial->show_stored_run(prefix, number); };
    db::Connection c;
    show_result(run(c, in, output));
}

// The core's store tells a database that does not open too.
void KIV2800F1::save_Flow_abc() {
    db::Connection c;
    const db::Guarded g =
        serial->store_prefix([&](const QString& loaded, const QString& box) { return p2800::save_flow_abc(c, loaded, box); });
    show_prefix_store(g, kDbError);
}

}  // namespace kiv::p2800
