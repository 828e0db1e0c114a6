/*
 * Builds the two-tab window for printing counter slips on pre-printed stock and starts its runs.
 * The constructor fills the print tab, adds the notes tab, and then hands start the callback that
 * loads the school. On a print or preview press, select_data lets Check_Text stop the run first,
 * then gathers the controls into a RunInput and passes the result of run to show_result. The store
 * setting use_cvs_ is shared by the checks and the run, so both follow the same value.
 */
#include "KIV3500F1.h"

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

namespace kiv::p3500 {

using namespace kiv::ui;
using namespace kiv::slips;

namespace {

const QString kWholeSchool = QStringLiteral("你 要 印 全 校 名 冊 嗎?");
const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNoSchoolLoad = QStringLiteral("查 無 學 校 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料 ");
const QString kLeaveUnsaved = QStringLiteral("修 改 未 存 檔, 你 要 離 開 嗎?");

}  // namespace

KIV3500F1::KIV3500F1(QWidget* parent)
    : PrintWindow({"KIV3500F1", QStringLiteral("程式代號 KIV3500"), kTitle}, {kDbError}, parent) {
    build_print_tab(page(0));
    SchoolNotesOptions o;
    o.no_school_load = kNoSchoolLoad;
    o.leave_question = kLeaveUnsaved;
    // Check_Text asks this tab whether the school row was found, so it has to exist before a print
    // button can be used.
    notes = new SchoolNotesTab(this, page(1), o);
    start([this] { load_school(); });
}

void KIV3500F1::build_print_tab(QWidget* page) {
    add_selection(page, 240, 240);
    // Left edge shared by the controls of the middle column.
    const int x2 = 5400;
    Frame_print = control<QGroupBox>(page, "Frame_print", x2, 120, 3600, 720, QStringLiteral("列印項目"));
    Chk_school = control<QCheckBox>(Frame_print, "Chk_school", 120, 300, 1650, 300, QStringLiteral("學校名稱"));
    Chk_giro = control<QCheckBox>(Frame_print, "Chk_giro", 1800, 300, 1650, 300, QStringLiteral("收款帳戶"));
    Chk_memo = control<QCheckBox>(page, "Chk_memo", x2, 900, 3600, 300, QStringLiteral("備註欄手續費不顯示"));
    Chk_net = control<QCheckBox>(page, "Chk_net", x2, 1200, 3600, 300, QStringLiteral("備註ATM「郵局代收款」不顯示"));
    Chk_Status = control<QCheckBox>(page, "Chk_Status", x2, 1500, 3600, 300, QStringLiteral("備註欄身分別不顯示"));
    Chk_Status->setChecked(true);
    Chk_zero = control<QCheckBox>(page, "Chk_zero", x2, 1800, 3600, 300, QStringLiteral("列印金額為零"));
    label(page, QStringLiteral("分項列印第二聯選印項目"), x2, 2160, 3600);
    // The list ends at 2460 + 2310 = 4770, just above the band titles at 4900; a taller list has
    // to move them down.
    add_items(page, {x2, 2460, 3600, 2310});
    add_band_titles(page, x2, 4900, 3600);
    // Despite the helper's name, the limit passed here is 200 characters, not bytes.
    for (QLineEdit* t : {Txt_userin_1, Txt_userin_2}) hold_to_bytes(t, 200, LimitUnit::Characters);
    serial = new SerialFrame(page, 9400, 240);
    Label8 = lock_notice_label(page, "Label8");
    // The serial block and the buttons are made before tab_order below, which takes their
    // pointers.
    add_buttons(page, {[this] { select_data(); }, [this] { Clear_Text(); }, [this] { save_flow_abc(); },
                       [this] { frame::exit_button_handler(this, false); }});
    // Enter moves through the block in its own order; the upper class comes after the buttons.
    tab_order(selection->focus_chain() +
              QList<QWidget*>{selection->Txt_year, selection->CBO_mm, selection->CBO_dd, Cmd_print, Cmd_preprint, Cmd_clear,
                              Cmd_exit, selection->CBO_ClsID2, Chk_school, Chk_giro, Chk_memo, Chk_net, Chk_Status, Chk_zero,
                              Lst_item, Txt_userin_1, Txt_userin_2} +
              serial->focus_chain() + QList<QWidget*>{selection->Txt_year_post, selection->CBO_mm_post, selection->CBO_dd_post});
}

// The shared clearing runs first, then this window adds its own part. Chk_school and Chk_giro are
// not touched here.
void KIV3500F1::Clear_Text() {
    PrintWindow::Clear_Text();
    Chk_memo->setChecked(false);
}

// The checks run from left to right and stop at the first that fails, so the whole-school question
// is asked only once the dates have passed. The preview flag goes along with that question.
bool KIV3500F1::Check_Text() {
    return selection->check_date(kDateRequired, this) &&
           selection->check_deadlines(use_cvs_, notes->school().found, kStoreDateNotAfterToday, this) &&
           selection->confirm_whole_school(preview(), kWholeSchool, this);
}

void KIV3500F1::select_data() {
    if (!Check_Text()) return;
    // A fresh request for each press, so nothing carries over from an earlier run. This window's
    // own two ticks are set here before fill_request takes the request.
    RunInput in;
    in.use_cvs = use_cvs_;
    in.print_school = Chk_school->isChecked();
    in.print_giro = Chk_giro->isChecked();
    fill_request(in);
    show_result(run(in, report::forms::window_output(this)));
}

}  // namespace kiv::p3500
