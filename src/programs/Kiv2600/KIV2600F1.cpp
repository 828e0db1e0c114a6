/*
 * Runs the form on which a user narrows a collection to some students, picks a report kind and
 * prints, previews or exports the listing. The print, preview and export buttons all enter
 * command(), which stores the mode in members and goes on to select_data or select_data1. Those
 * check the form, read the rows over a connection of their own and pass them to a text writer or a
 * workbook builder. Check_Text has to run before selection_values, because it stores the date that
 * selection_values hands on. The three buttons stay disabled from the start of the reading to its
 * end.
 */
#include "KIV2600F1.h"

#include "collection/lists_sql.h"

#include "kiv2600_export.h"

#include "app/clock.h"
#include "app/paths.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "ui/build.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/refill_combo.h"
#include "ui/refuse.h"
#include "ui/slip_selection.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kiv::p2600 {

using namespace kiv::ui;

namespace {

const QString kDateRequired = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kGroupRequired = QStringLiteral("繳費群組必須選取");
const QString kKindRequired = QStringLiteral("報表別必須選取");
const QString kWholeSchool = QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?");
const QString kPathRequired = QStringLiteral("請選擇匯出檔路徑");
const QString kReplace = QStringLiteral("檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？");

}  // namespace

KIV2600F1::KIV2600F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV2600F1", ui::ProgramFrame{"fra_00",
                                                           QStringLiteral("程式代號 KIV2600"),
                                                           QStringLiteral("轉帳\\臨櫃明細表列印"),
                                                           {120, 60, 11880, 8745},
                                                           {{840, 360, 1300, 300}, {2160, 360, 4000, 300}}}}) {
    fra_00 = frame_box();
    SlipSelectionOptions options;
    options.dates_sql = collection::kAllCollectionDatesSql;
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    options.groups_sql = collection::collection_groups_sql(QStringLiteral("1 = 1 and p.TranDay = ?"));
    options.deadlines = false;
    options.last_grade_digit = QLatin1Char('6');
    options.on_error = [this](const QString& d) {
        frame::show_ending(app::Ending::failed_with(d, app::Ending::Box::Plain), this);
    };
    selection = new SlipSelection(fra_00, 960, 960, options);

    // The form's own fields start below the selection block: 7 rows of 420 under its top at 960
    // give y = 3900.
    const int y = 960 + 7 * 420;
    label(fra_00, QStringLiteral("收款別"), 960, y, 1150);
    CBO_Giro = control<QComboBox>(fra_00, "CBO_Giro", 2160, y, 1500, 330);
    make_list_combo(CBO_Giro);
    enter_next(CBO_Giro);
    Chk_1 = control<QCheckBox>(fra_00, "Chk_1", 4080, y, 2400, 330, QStringLiteral("班級合併列印"));
    label(fra_00, QStringLiteral("報表別"), 960, y + 480, 1150);
    CBO_ReportType = control<QComboBox>(fra_00, "CBO_ReportType", 2160, y + 480, 1700, 330);
    make_list_combo(CBO_ReportType);
    Label_note = label(fra_00, QStringLiteral("※請注意:「全部」包括收款總金額為0之資料。"), 4000, y + 480, 6000, 330, {true},
                       "Label_note");
    QFont f = Label_note->font();
    f.setPointSizeF(10.5);
    f.setBold(true);
    Label_note->setFont(f);
    label(fra_00, QStringLiteral("匯出路徑"), 960, y + 960, 1150);
    TextBrowser = control<QLineEdit>(fra_00, "TextBrowser", 2160, y + 960, 4215, 330);
    CommandBrowser = button(fra_00, "CommandBrowser", QStringLiteral("瀏覽"), 6480, y + 945, 900, 360);
    Frame2 = control<QGroupBox>(fra_00, "Frame2", 840, y + 1500, 9000, 900);
    Cmd_print = button(Frame2, "Cmd_print", QStringLiteral("列印 P"), 240, 240, 1500, 500);
    Cmd_preprint = button(Frame2, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 1900, 240, 1500, 500);
    Cmd_confirm = button(Frame2, "Cmd_confirm", QStringLiteral("匯出Excel"), 3560, 240, 1500, 500);
    Cmd_clear = button(Frame2, "Cmd_clear", QStringLiteral("清除 X"), 5220, 240, 1500, 500);
    Cmd_exit = button(Frame2, "Cmd_exit", QStringLiteral("離開 E"), 6880, 240, 1500, 500);
    for (QWidget* w : {static_cast<QWidget*>(CBO_Giro), static_cast<QWidget*>(CBO_ReportType)}) field_ime(w, Ime::Off);
    field_ime(TextBrowser, Ime::Off);

    auto* s = selection;
    tab_order({s->CBO_TranDay, s->CBO_GrpID,  s->CBO_Grade, s->CBO_ClsID, s->CBO_SeatNo1, s->CBO_SeatNo2, s->CBO_StdName,
               s->Txt_StdNo1,  s->Txt_StdNo2, CBO_Giro,     Cmd_print,    Cmd_preprint,   Cmd_exit,       Cmd_clear,
               s->CBO_ClsID2,  Chk_1,         Cmd_confirm,  TextBrowser,  CommandBrowser, CBO_ReportType});

    // The two flags are preview and report. Export passes preview as true although nothing is
    // previewed, which keeps Check_Text from asking the whole-school question and keeps the form
    // filled afterwards.
    connect(Cmd_print, &QPushButton::clicked, this, [this] { command(false, true); });
    connect(Cmd_preprint, &QPushButton::clicked, this, [this] { command(true, true); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { command(true, false); });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { frame::exit_button_handler(this, false); });
    connect(CommandBrowser, &QPushButton::clicked, this, [this] { browse(); });
    // Comes last, since it fills and clears controls that are created above.
    Form_Load();
}

KIV2600F1::~KIV2600F1() = default;

// Clears the selection before its lists are filled, then fills the two lists of this form. The
// report kinds are the constants that report_mode() and is_totals() compare with, so an entry
// spelled differently would fall through both.
void KIV2600F1::Form_Load() {
    TextBrowser->setText(QDir::toNativeSeparators(files::root() + QStringLiteral("/KIV2600.xlsx")));
    Clear_Text();
    selection->insert_CBO_TranDay();
    selection->insert_CBO_grade();
    CBO_Giro->clear();
    CBO_Giro->addItems({QStringLiteral("轉帳"), QStringLiteral("臨櫃")});
    CBO_ReportType->clear();
    CBO_ReportType->addItems({kDetailAll, kDetail, kTotalsAll, kTotals});
    // Qt makes the first entry current when entries are added to an empty combo box. The index
    // goes back to -1 so that the user has to choose a report kind and both ways of paying are
    // listed by default.
    for (QComboBox* c : {CBO_Giro, CBO_ReportType}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void KIV2600F1::Clear_Text() {
    selection->clear();
    for (QComboBox* c : {CBO_Giro, CBO_ReportType}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    Chk_1->setChecked(false);
}

// Tests the form in the order date, group, report kind, whole school, and stops at the first
// refusal. A true result means that chosen_tranday_ is set and the field texts are ready for
// selection_values().
bool KIV2600F1::Check_Text() {
    auto* s = selection;
    // No listing runs without a date.
    if (!s->check_date(kDateRequired, this)) return false;
    // Dereferenced without a test, which relies on check_date having refused a missing date just
    // above.
    chosen_tranday_ = *s->chosen_date();
    // A group is demanded for merged printing alone; otherwise an empty group lists every group.
    if (s->CBO_GrpID->currentText().isEmpty() && Chk_1->isChecked()) return refuse(kGroupRequired, s->CBO_GrpID, this);
    if (CBO_ReportType->currentText().isEmpty()) return refuse(kKindRequired, CBO_ReportType, this);
    s->trim_texts();
    // Asked for a direct print, not for a preview or an export. A chosen group or way of paying
    // does not count as narrowing, so a listing limited by those alone still brings up the
    // question.
    if (!is_preview_) {
        const bool none = s->CBO_Grade->currentText().isEmpty() && s->CBO_ClsID->currentText().isEmpty() &&
                          s->CBO_SeatNo1->currentText().isEmpty() && s->CBO_SeatNo2->currentText().isEmpty() &&
                          s->CBO_StdName->currentText().isEmpty() && s->Txt_StdNo1->text().isEmpty() &&
                          s->Txt_StdNo2->text().isEmpty();
        if (none && !dialogs::ask_yes_no(kWholeSchool, QString(), this)) return false;
    }
    // source() compares this text exactly with the two ways of paying. With a blank left at its
    // end it would match neither, and the listing would hold both.
    if (CBO_Giro->currentText() != CBO_Giro->currentText().trimmed()) CBO_Giro->setEditText(CBO_Giro->currentText().trimmed());
    return true;
}

// Copies the form into a plain value for the queries. The date comes from Check_Text and the mode
// from command(), so both have to run first; the other values are read from the controls as they
// stand.
Selection KIV2600F1::selection_values() const {
    const auto* s = selection;
    Selection v;
    v.tranday = chosen_tranday_;
    v.grpid = s->chosen_group();  // a text that names no entry lists every group
    v.grade = s->CBO_Grade->currentText();
    v.cls_from = s->CBO_ClsID->currentText();
    v.cls_to = s->CBO_ClsID2->currentText();
    v.seat_from = s->CBO_SeatNo1->currentText();
    v.seat_to = s->CBO_SeatNo2->currentText();
    v.name = s->CBO_StdName->currentText();
    v.std_from = s->Txt_StdNo1->text();
    v.std_to = s->Txt_StdNo2->text();
    v.giro = CBO_Giro->currentText();
    v.report_mode = report_mode_;
    return v;
}

// Keeps a second command from starting while a dialog of the first one is open. Qt stacks override
// cursors, so each call with true needs one with false, or the wait cursor stays.
void KIV2600F1::set_busy(bool busy) {
    for (QPushButton* b : {Cmd_print, Cmd_preprint, Cmd_confirm}) b->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Sets the mode members before any check, because Check_Text and the select methods read them. An
// export without a path ends before set_busy, so there is nothing to undo.
void KIV2600F1::command(bool preview, bool report) {
    is_preview_ = preview;
    is_report_ = report;
    if (!report) {
        export_path_ = TextBrowser->text().trimmed();
        if (export_path_.isEmpty()) {
            dialogs::inform(kPathRequired, this);
            TextBrowser->setFocus();
            return;
        }
    }
    const QString kind = CBO_ReportType->currentText();
    report_mode_ = p2600::report_mode(kind);
    set_busy(true);
    // An empty kind is no totals kind and goes to select_data, where Check_Text refuses it.
    if (is_totals(kind))
        select_data1();
    else
        select_data();
    set_busy(false);
    // A preview or an export leaves the selection in place, so the same choice can be printed
    // next.
    if (!preview && report) Clear_Text();
}

// Takes the wait cursor off while the print or preview runs and puts it back afterwards, so that
// the restore in set_busy(false) still finds one to remove.
void KIV2600F1::show_report(const QString& file_name, int pages, int orientation) {
    QApplication::restoreOverrideCursor();
    print::print_or_preview(is_preview_, file_name, qint16(pages), QStringLiteral("A4"), 1, qint16(orientation));
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The path of the detail kinds: check, read, then either export or write the text report. Each
// early return goes back to command(), which re-enables the buttons.
void KIV2600F1::select_data() {
    if (!Check_Text()) return;
    db::Connection c;
    const DetailData data = select_detail(c, selection_values());
    const app::Ending found = found_ending(data.outcome, data.rows.isEmpty());
    if (found.failed) return frame::show_ending(found, this);
    if (!is_report_) {
        export_detail_workbook(data);
        return;
    }
    print::ReportWriter w(QStringLiteral("2600"));
    const int pages = write_detail(w, data, Chk_1->isChecked(), app::today());
    if (!w.finish()) return;  // the writer has said why; nothing half written is shown
    show_report(QStringLiteral("rep_2600.txt"), pages, 2);
}

// The same path for the totals kinds, with the second query and the second report file.
void KIV2600F1::select_data1() {
    if (!Check_Text()) return;
    db::Connection c;
    const TotalsData data = select_totals(c, selection_values());
    const app::Ending found = found_ending(data.outcome, data.rows.isEmpty());
    if (found.failed) return frame::show_ending(found, this);
    if (!is_report_) {
        export_totals_workbook(data);
        return;
    }
    print::ReportWriter w(QStringLiteral("2610"));
    const int pages = write_totals(w, data, Chk_1->isChecked(), app::today());
    if (!w.finish()) return;
    show_report(QStringLiteral("rep_2610.txt"), pages, 2);
}

void KIV2600F1::export_detail_workbook(const DetailData& data) { save_workbook(detail_workbook(data, app::today())); }
void KIV2600F1::export_totals_workbook(const TotalsData& data) { save_workbook(totals_workbook(data, app::today())); }

// Tests the target before anything is written: first the medium, then an existing file. The path
// in use is the result of workbook_path(), not the text the user typed.
void KIV2600F1::save_workbook(const BuiltBook& built) {
    const QString path = workbook_path(export_path_);
    // Nothing is exported onto the removable medium.
    if (on_removable_medium(path)) return;
    // The question appears for an existing file alone, and any answer but Yes leaves that file
    // untouched.
    if (QFileInfo::exists(path) &&
        dialogs::show({kReplace, std::nullopt, dialogs::Icon::Question, dialogs::Buttons::YesNo}, this) != dialogs::Answer::Yes)
        return;
    // Written beside and renamed over: a failure keeps an earlier file whole.
    const QString failure = built.book.save(path);
    if (!failure.isEmpty()) {
        return frame::show_ending(app::Ending::failed_with(failure), this);
    }
    dialogs::notify(QStringLiteral("共 %1 筆 資 料 匯 出 成 功").arg(built.students), this);
}

// Opens the dialog in the folder of the last export command; before the first one the folder is
// empty. The separator stays on the folder: for "C:\out\a.xlsx" the cut is 6 and left(7) gives
// "C:\out\". A cancelled dialog keeps the current text.
void KIV2600F1::browse() {
    const int cut = export_path_.lastIndexOf(QDir::separator());
    const QString dir = cut >= 0 ? export_path_.left(cut + 1) : QString();
    const QString chosen =
        dialogs::choose_file(this, dialogs::FileUse::WriteProgramAsks, QString(), dir, QStringLiteral("Xlsx(*.xlsx)"));
    if (!chosen.isEmpty()) TextBrowser->setText(chosen);
}

}  // namespace kiv::p2600
