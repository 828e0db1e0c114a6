/*
 * Builds the roster window and turns its inputs into a printed or previewed report. Both output
 * buttons set is_preview_ and then run select_data, which checks the inputs, reads the roster,
 * writes it through a ReportWriter and hands the finished file to the print module. The flag has
 * to be set first, because the check and the last step both read it. On opening, the window also
 * adds missing class rows, which the roster query joins on.
 */
#include "KIV1700F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "kiv1700_core.h"
#include "print/print_module.h"
#include "print/report_writer.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/student_range.h"
#include "ui/tab_order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p1700 {

using namespace kiv::ui;

namespace {

QCheckBox* ticked_box(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* b = control<QCheckBox>(parent, name, left, top, 2400, 360, caption);
    b->setChecked(true);
    return b;
}

}  // namespace

KIV1700F1::KIV1700F1(QWidget* parent)
    : ProgramWindow(
          parent, {"KIV1700F1",
                   ui::ProgramFrame{
                       "Frame1", QStringLiteral("程式代號 KIV1700"), QStringLiteral("各年級名冊列印"), {120, 60, 14880, 780}}}) {
    // Created in the tab order of the inputs.
    range_ = std::make_unique<StudentRange>(
        this, StudentRangePlace{.left = 600, .top = 1280, .boxes = 1920, .number_width = 1500, .number_length = 10},
        StudentRangeNames{.cls_to = "CBO_ClsID2"});
    Cmd_print = button(this, "Cmd_print", QStringLiteral("列印 P"), 600, 6600, 1300, 450);
    Cmd_preprint = button(this, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 2040, 6600, 1500, 450);
    Cmd_clear = button(this, "Cmd_clear", QStringLiteral("清除 X"), 3680, 6600, 1300, 450);
    Cmd_exit = button(this, "Cmd_exit", QStringLiteral("離開 E"), 5120, 6600, 1300, 450);
    Frame2 = control<QGroupBox>(this, "Frame2", 6600, 1200, 3600, 2400, QStringLiteral("選印項目"));
    Chk_id = ticked_box(Frame2, "Chk_id", QStringLiteral("身分證字號"), 240, 360);
    Chk_tel = ticked_box(Frame2, "Chk_tel", QStringLiteral("電話"), 240, 840);
    Chk_account = ticked_box(Frame2, "Chk_account", QStringLiteral("轉帳帳號"), 240, 1320);
    label(this, QStringLiteral("收款別"), 600, 3920, 1200);
    CBO_giro = control<QComboBox>(this, "CBO_giro", 1920, 3880, 1500, 360);
    make_list_combo(CBO_giro);
    combo_listonly_keypress(CBO_giro);
    // The pay kind is created last, so this moves it between the telephone and account boxes in
    // the tab order.
    tab_order({Chk_tel, CBO_giro, Chk_account});

    connect(Cmd_preprint, &QPushButton::clicked, this, [this] {
        is_preview_ = true;
        select_data();
    });
    // A print always ends with empty inputs, whatever it found or was answered.
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        is_preview_ = false;
        select_data();
        Clear_Text();
    });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this,
            [this] { frame::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = frame::Starter::EndOnError}); });

    Clear_Text();
    range_->fill_grades();
    CBO_giro->addItems({QString(), QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    CBO_giro->setCurrentIndex(0);
    is_preview_ = false;
    // The window opens whether or not the class rows could be added.
    db::Connection c;
    // select_roster inner-joins the class table, so a student whose class has no row there would
    // be left out of the roster. The repair therefore runs before the first print.
    const db::Outcome repaired = add_missing_classes(c);
    if (!repaired) frame::show_ending(app::Ending::told(repaired), this);
}

// The header only forward-declares StudentRange, so the unique_ptr must be destroyed here, where
// the full type is known.
KIV1700F1::~KIV1700F1() = default;

void KIV1700F1::Clear_Text() { range_->clear(); }

// Trims the range and sets giro_filter_ before any return, so a preview gets both as well. Only a
// print with an empty range asks about printing the whole school; a no makes select_data stop.
bool KIV1700F1::Check_Text() {
    const bool empty = range_->trim();
    giro_filter_ = giro_filter(CBO_giro->currentText());
    if (is_preview_ || !empty) return true;
    return dialogs::ask_yes_no(QStringLiteral("你要印全校名冊嗎?"), std::nullopt, this);
}

void KIV1700F1::select_data() {
    if (!Check_Text()) return;
    RosterCriteria cr;
    range_->fill(cr);
    cr.giro = CBO_giro->currentText().isEmpty() ? 1 : giro_filter_;
    db::Connection c;
    const Roster r = select_roster(c, cr);
    // The list is tested for emptiness only after ok() holds, since a failed read has no list to
    // look at.
    if (!rows_found(r.outcome(), r.ok() && r->isEmpty(), this)) return;
    print::ReportWriter w(QStringLiteral("1700"));
    // The ticks fill RosterColumns by position, so they must stay in the order identity number,
    // telephone, account.
    const int pages = write_roster(w, *r, {Chk_id->isChecked(), Chk_tel->isChecked(), Chk_account->isChecked()}, app::today());
    if (!w.finish()) return;
    print::print_or_preview(is_preview_, w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

}  // namespace kiv::p1700
