/*
 * Builds the print window for counter deposit slips and starts its runs. The constructor fills
 * page 0 with the selection, options, item list and buttons, fills page 1 with the school notes,
 * and then hands load_school to start. select_data goes through Check_Text first, and only then
 * gathers a RunInput, passes it to run and shows the result. Check_Text also reads the school held
 * by the notes tab, so both tabs must exist before a run.
 */
#include "KIV3600F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/window/output.h"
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
}  // namespace

KIV3600F1::KIV3600F1(QWidget* parent)
    : PrintWindow({"KIV3600F1", QStringLiteral("程式代號 KIV3600"), QStringLiteral("臨櫃存款單列印")}, {kDbError}, parent) {
    build_print_tab(page(0));
    SchoolNotesOptions o;
    o.note_unit = LimitUnit::Characters;
    o.titles = true;
    notes = new SchoolNotesTab(this, page(1), o);
    start([this] { load_school(); });
}

void KIV3600F1::build_print_tab(QWidget* page) {
    add_selection(page, 240, 240);
    const int x2 = 5400;
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 240, 3600, 300, QStringLiteral("備註欄手續費不顯示"));
    Chk_net = control<QCheckBox>(page, "Chk_net", x2, 600, 3600, 300, QStringLiteral("備註ATM「郵局代收款」不顯示"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 960, 3600, 300, QStringLiteral("備註欄身分別不顯示"));
    // The box starts ticked, so the status is left out of the remarks unless the user unticks it;
    // the other three options start unticked.
    Chk_Status->setChecked(true);
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 1320, 3600, 300, QStringLiteral("列印金額為零"));
    label(page, QStringLiteral("分項列印第二聯選印項目"), x2, 1740, 3600);
    add_items(page, {x2, 2070, 3600, 2700});
    add_band_titles(page, x2, 4900, 3600);
    // The 200 counts characters, not bytes: the LimitUnit argument decides, whatever the helper's
    // name suggests.
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) hold_to_bytes(t, 200, LimitUnit::Characters);
    serial = new SerialFrame(page, 9400, 240);
    Label11 = lock_notice_label(page, "Label11");
    add_buttons(page, {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_flow_abc(); },
                       [this] { frame::exit_button_handler(this, false); }});
    // Enter moves through the block in its own order; the upper class comes after the buttons.
    tab_order(selection->focus_chain() +
              QList<QWidget*>{selection->Txt_year, selection->CBO_mm, selection->CBO_dd, Cmd_print, Cmd_preprint, Cmd_clear,
                              Cmd_exit, selection->CBO_ClsID2, Chk_memo, Chk_net, Chk_Status, Chk_zero, Lst_item, Txt_userin_1,
                              Txt_userin_2} +
              serial->focus_chain() + QList<QWidget*>{selection->Txt_year_post, selection->CBO_mm_post, selection->CBO_dd_post});
}

// The shared reset runs first, so Chk_memo ends unticked whatever state that reset leaves it in.
void KIV3600F1::Clear_Text() {
    PrintWindow::Clear_Text();
    Chk_memo->setChecked(false);
}

// The chain stops at the first check that fails. The date and deadline checks come before the
// whole-school question, so the user is not asked to confirm a run that would be refused anyway.
bool KIV3600F1::Check_Text() {
    return selection->check_date(kDateRequired, this) &&
           selection->check_deadlines(use_cvs_, notes->school().found, slips::kDateNotAfterToday, this) &&
           selection->confirm_whole_school(preview(), kWholeSchool, this);
}

void KIV3600F1::select_data() {
    if (!Check_Text()) return;
    RunInput in;
    // use_cvs later picks the layout: with it run prints on Kiv3600R3 or Kiv3600R5, without it on
    // Kiv3600R1 or Kiv3600R4.
    in.use_cvs = use_cvs_;
    fill_request(in);
    show_result(run(in, report::forms::window_output(this)));
}

}  // namespace kiv::p3600
