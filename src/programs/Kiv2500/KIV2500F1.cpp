/*
 * Builds the window for the totals sheet and takes a request from the two lists to the printer.
 * Both print buttons set preview_ and then share select_data, where Check_Text turns the lists
 * into day_ and group_ before write_and_output reads the database and writes the report. The group
 * list depends on the chosen date, so a filler on its combo builds it, while the date list is
 * loaded at construction. A failed database read ends in a message and no sheet.
 */
#include "KIV2500F1.h"

#include "collection/lists_sql.h"

#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/refill_combo.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kiv::p2500 {

using namespace kiv::ui;

namespace {
const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kNoSchool = QStringLiteral("查 無 學 校 資 料 資 料");
}  // namespace

KIV2500F1::KIV2500F1(QWidget* parent)
    : ProgramWindow(parent,
                    {"KIV2500F1", ui::ProgramFrame{"fra_00",
                                                   QStringLiteral("程式代號 KIV2500"),
                                                   QStringLiteral("轉帳總數表列印"),
                                                   {120, 60, 11880, 7000},
                                                   {{840, 360, 1300, 300}, {2160, 360, 4000, 300}, true, "lbl_00", "lbl_01"}}}) {
    fra_00 = frame_box();
    Label11 = label(fra_00, QStringLiteral("注意事項:"), 840, 960, 10000, 330, {}, "Label11");
    Label11->setStyleSheet(QStringLiteral("color: blue"));
    label(fra_00, QStringLiteral("收款日期"), 840, 1800, 1200, 300, {}, "lbl_08");
    CBO_TranDay = control<RefillComboBox>(fra_00, "CBO_TranDay", 2160, 1800, 1700, 330);
    label(fra_00, QStringLiteral("繳費群組"), 840, 2400, 1200, 300, {}, "Label3");
    CBO_GrpID = control<RefillComboBox>(fra_00, "CBO_GrpID", 2160, 2400, 3000, 330);
    for (QComboBox* c : {static_cast<QComboBox*>(CBO_TranDay), static_cast<QComboBox*>(CBO_GrpID)}) {
        make_list_combo(c);
        combo_listonly_keypress(c, ListOnly::StaysBackspace);
        field_ime(c, Ime::Off);
    }
    // The groups belong to a date, so this list is built by the filler from the date chosen at
    // that moment, not once in the constructor.
    CBO_GrpID->set_filler([this](QComboBox*) { insert_CBO(); });
    Cmd_print = button(fra_00, "Cmd_print", QStringLiteral("列印 P"), 840, 5400, 1500, 500);
    Cmd_Preprint = button(fra_00, "Cmd_Preprint", QStringLiteral("預覽列印 Z"), 2500, 5400, 1500, 500);
    CMD_clear = button(fra_00, "CMD_clear", QStringLiteral("清除 X"), 4160, 5400, 1500, 500);
    cmd_exit = button(fra_00, "cmd_exit", QStringLiteral("離開 E"), 9600, 5400, 1500, 500);
    // The tab order differs from the screen order: cmd_exit comes before CMD_clear, although the
    // clear button stands to its left.
    tab_order({CBO_TranDay, CBO_GrpID, Cmd_print, Cmd_Preprint, cmd_exit, CMD_clear});

    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        // Set before select_data, because write_and_output reads the flag only after the report is
        // written.
        preview_ = false;
        select_data();
    });
    connect(Cmd_Preprint, &QPushButton::clicked, this, [this] {
        preview_ = true;
        select_data();
    });
    connect(CMD_clear, &QPushButton::clicked, this, [this] { clear_text(); });
    connect(cmd_exit, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, false); });

    insert_CBO_TranDay();
    Label11->setText(QStringLiteral("執行本作業前,須先執行2400媒體檔案製作,否則無法顯現正確資料數字"));
}

KIV2500F1::~KIV2500F1() = default;

void KIV2500F1::insert_CBO_TranDay() {
    // The ui:: prefix is needed: inside the class the plain name finds this member, which takes no
    // arguments and hides the library function.
    const db::Read<bool> filled = ui::insert_CBO_TranDay(dates_, CBO_TranDay, collection::kAllCollectionDatesSql);
    if (!filled) frame::show_ending(app::Ending::failed_with(filled.outcome().description, app::Ending::Box::Plain), this);
}

void KIV2500F1::insert_CBO() {
    // groups_ holds the ids that belong to the listed texts, so both are emptied together; a stale
    // array could pair a text with an id from another date.
    groups_.clear();
    CBO_GrpID->clear();
    const QDate day = chosen_date(CBO_TranDay, dates_);
    const QString sql = collection::collection_groups_sql(day.isValid() ? QStringLiteral("p.TranDay = ?") : QString());
    // The parameter list must match the condition above: one value when a date is chosen, none
    // when the groups of all dates are listed.
    const QVariantList params = day.isValid() ? QVariantList{day} : QVariantList{};
    const db::Outcome filled = fill_group_list(groups_, {CBO_GrpID}, sql, params);
    if (!filled) frame::show_ending(app::Ending::failed_with(filled.description, app::Ending::Box::Plain), this);
}

void KIV2500F1::clear_text() {
    // Text can stand in the field with no entry selected, so the index and the text are both
    // reset. day_ and group_ keep their old values here, which does no harm because Check_Text
    // sets them again before the next sheet.
    CBO_TranDay->setCurrentIndex(-1);
    CBO_TranDay->setEditText(QString());
    groups_.clear();
    CBO_GrpID->clear();
    CBO_GrpID->setEditText(QString());
}

bool KIV2500F1::Check_Text() {
    // A date text that names no entry counts as none; a group text that names none, as all groups.
    day_ = chosen_date(CBO_TranDay, dates_);
    if (CBO_TranDay->currentText().isEmpty() || !day_.isValid()) {
        dialogs::inform(kDateRequired, this);
        CBO_TranDay->setFocus();
        return false;
    }
    // Without the reset, a sheet for group 3 followed by one with the group field empty would
    // still look up group 3.
    group_.reset();
    if (!CBO_GrpID->currentText().isEmpty()) {
        const QString id = chosen_id(CBO_GrpID, groups_);
        if (!id.isEmpty()) group_ = id.toLongLong();
    }
    return true;
}

void KIV2500F1::select_data() {
    if (!Check_Text()) return;
    // No second sheet while this one is written.
    for (QPushButton* b : {Cmd_print, Cmd_Preprint}) b->setEnabled(false);
    // The early returns for a failed read or a missing school stay inside this call, so the
    // buttons are enabled again on each of them.
    write_and_output();
    for (QPushButton* b : {Cmd_print, Cmd_Preprint}) b->setEnabled(true);
}

void KIV2500F1::write_and_output() {
    db::Connection c;
    const db::Read<School> school = load_school(c);
    if (!school) return frame::show_ending(app::Ending::plain_failure(school.outcome()), this);
    // A successful read without a school row is a separate case from a failed one: it gets its own
    // message, and nothing is written.
    if (!school->found) {
        dialogs::inform(kNoSchool, this);
        return;
    }
    // A sheet without the stored figures would go to the post office as if none were stored.
    const db::Read<MediaFigures> figures = load_figures(c, day_, group_);
    if (!figures) return frame::show_ending(app::Ending::told(figures.outcome()), this);
    print::ReportWriter w(QStringLiteral("2500"));
    write_sheet(w, *school, *figures, day_, post_contact());
    // Output starts only from a finished report; otherwise the method ends here without a further
    // message.
    if (!w.finish()) return;
    // Preview and print use the same written file with the same settings, so the two outputs
    // differ only in where they go.
    if (preview_)
        print::print_preview(QStringLiteral("rep_2500.txt"), 1, QStringLiteral("A4"), 1, 1);
    else
        print::print_report(QStringLiteral("rep_2500.txt"), 1, QStringLiteral("A4"), 1, 1);
}

}  // namespace kiv::p2500
