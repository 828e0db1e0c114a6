/*
 * Builds a print window whose selection is drawn from the paid dates and paid groups queries, and
 * starts its runs. The constructor lays out the print tab and the school notes tab with fixed
 * positions and then hands load_school to start. select_data lets Check_Text refuse first, then
 * fills a new RunInput from the form, calls run with this window as output and shows what came
 * back.
 */
#include "KIV3900F1.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "report/window/output.h"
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
}  // namespace

KIV3900F1::KIV3900F1(QWidget* parent)
    : PrintWindow({"KIV3900F1", QStringLiteral("程式代號 KIV3900"), kTitle, {120, 60, 12000, 9000}, {}, {240, 900, 11520, 7900}},
                  {kDbError}, parent) {
    build_print_tab(page(0));
    SchoolNotesOptions o;
    // The positions are spelled out because this window passes its own frame and page sizes to
    // PrintWindow, so the notes tab has to be laid out to fit them.
    o.layout = {.year_label = {480, 1050, 1700, 300},
                .year = {2280, 960, 1215, 375},
                .term1 = {4230, 840, 1755, 300},
                .term2 = {4230, 1200, 1755, 300},
                .basis_label = {240, 1770, 1950, 300},
                .basis = {2280, 1710, 8865, 375},
                .note_label = {500, 2490, 1700, 300},
                .note = {2280, 2520, 5505, 2685},
                .confirm = {840, 6480, 1455, 420},
                .exit = {9000, 6480, 1455, 420}};
    notes = new SchoolNotesTab(this, page(1), o);
    // Comes last, once the widgets of both tabs exist for load_school to fill.
    start([this] { load_school(); });
}

// The order of the blocks matters: tab_order at the end reads members of selection and serial, so
// both must have been created by then.
void KIV3900F1::build_print_tab(QWidget* page) {
    SlipSelectionOptions options;
    options.dates_sql = kPaidDatesSql;
    options.groups_sql = kPaidGroupsSql;
    // Without deadline fields there is nothing of that kind to check, which is why Check_Text goes
    // from the date straight to the whole-school question.
    options.deadlines = false;
    add_selection(page, 240, 240, options);

    label(page, QStringLiteral("分項列印第一聯標題"), 240, 5080, 2900);
    Txt_userin_1 = control<QLineEdit>(page, "Txt_userin_1", 3200, 5040, 5292, 375, QStringLiteral("學生註冊核定代收代付款項"));
    label(page, QStringLiteral("分項列印第二聯標題"), 240, 5640, 2900);
    Txt_userin_2 = control<QLineEdit>(page, "Txt_userin_2", 3200, 5580, 5292, 375, QStringLiteral("學生註冊自行代收代付款項"));
    // setMaxLength counts UTF-16 units, so an ordinary Chinese character takes one of the 40, just
    // as a Latin letter does.
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) t->setMaxLength(40);

    const int x2 = 5400;
    serial = new SerialFrame(page, x2, 240);
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 2400, 3000, 375, QStringLiteral("列印金額為零"));
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 2820, 3000, 375, QStringLiteral("備註欄手續費不顯示"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 3240, 3000, 375, QStringLiteral("備註欄身分別不顯示"));
    // Ticked at the start, so the status stays out of the remarks until the user asks for it.
    Chk_Status->setChecked(true);
    label(page, QStringLiteral("分項列印第二聯選印項目"), 8600, 240, 2800);
    add_items(page, {8600, 600, 2600, 4200}, {false, kListCapacity});

    ButtonRow row;
    // One left edge for each of the four buttons. With a width of 1455 the first ends at 2175,
    // clear of the second at 3000; a wider button needs these edges checked again.
    row.lefts = {720, 3000, 5400, 9360};
    row.top = 6600;
    row.width = 1455;
    row.height = 420;
    add_buttons(page,
                {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_flow_abc(); },
                 [this] { frame::exit_button_handler(this, false); }},
                row);
    // Enter moves through the block; the upper class and the options come after the buttons.
    tab_order(selection->focus_chain() + QList<QWidget*>{Cmd_print, Cmd_preprint, Cmd_clear, Cmd_exit, selection->CBO_ClsID2,
                                                         Chk_zero, Chk_memo, Lst_item, Txt_userin_2, Txt_userin_1, Chk_Status,
                                                         serial->Opt_computer, serial->Option3, serial->Option2, serial->Option1,
                                                         serial->T_NUMBER, serial->T_abc});
}

// A missing or wrong date ends the check before any text is touched. The texts are trimmed before
// the whole-school question, so that question and the later fill_request both work on the trimmed
// values.
bool KIV3900F1::Check_Text() {
    if (!selection->check_date(kDateRequired, this)) return false;
    selection->trim_texts();
    return selection->confirm_whole_school(preview(), kWholeSchool, this);
}

void KIV3900F1::select_data() {
    if (!Check_Text()) return;
    // A new RunInput for each run means that no choice from an earlier run can carry over.
    RunInput in;
    fill_request(in);
    show_result(run(in, report::forms::window_output(this)));
}

}  // namespace kiv::p3900
