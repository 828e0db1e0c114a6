/*
 * Runs a five-tab window for student identities: a survey, a grid for setting them, statistics, a
 * register and a note. The report tabs collect criteria, select rows, write a text file and
 * preview or print it, while the grid tab loads one page of identities at a time and saves its
 * marks on request. The grid's state lives in g_, where page_size 0 means nothing is listed and
 * modified_flag means unsaved marks. status_id_array_ runs parallel to the three identity lists,
 * and note_ keeps the note as last read for both the reports and the next save.
 */
#include "KIV1800F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "print/print_module.h"
#include "print/report_writer.h"
#include "text/grades.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/refill_combo.h"
#include "ui/student_range.h"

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
#include <QSignalBlocker>
#include <QTabWidget>

namespace kiv::p1800 {

using namespace kiv::ui;

namespace {

const QString kWholeSchool = QStringLiteral("你要印全校名冊嗎?");
const QString kSwitchUnsaved = QStringLiteral("資料已修改未存檔,確定要換頁夾嗎?");
const QString kLeaveUnsaved = QStringLiteral("資料已修改未存檔,確定要離開嗎?");
const QString kNoIdentities = QStringLiteral("查無身分別基本資料");
const QString kSearchFirst = QStringLiteral("請先查詢再確認");
const QString kSaved = QStringLiteral("存檔成功");
const QString kSearchBeforeDelete = QStringLiteral("請 先 查 尋 資 料 , 再 刪 除");
const QString kDeleteAll = QStringLiteral("請 確 定 要 刪 除 全 部 身 分 別 設 定 嗎?");
const QString kDeleted = QStringLiteral("刪 除 成 功");
const QString kPageNote = QStringLiteral("本作業僅在畫面呈現20種身份別設定,請使用上/下鍵切換其他身份並儲存本頁設定");
const QString kNoSchool = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kChooseIdentity = QStringLiteral("請選擇身分別");
const QString kNoData = QStringLiteral("查無資料");
const QString kRunning = QStringLiteral("執行中,請稍後");
const QString kAllIdentities = QStringLiteral(" 所  有  身  分  別");
// Columns 0 to 4 hold the student key, grade, class, seat and name. With 20 identities on a page
// the marks sit in columns 5 to 24.
constexpr int kFirstMark = 5;  // grid column of the page's first identity

RefillComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = control<RefillComboBox>(parent, name, left, top, width, 360);
    make_list_combo(c);
    return c;
}

QListWidget* identity_list(QWidget* parent, const char* name, int left, int top) {
    auto* l = control<QListWidget>(parent, name, left, top, 3600, 4200);
    return l;
}

// Drops the chosen entry and any typed text but leaves the entries of the list, so the box can be
// used again without a refill.
void empty_combo(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

}  // namespace

KIV1800F1::KIV1800F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV1800F1", ui::ProgramFrame{"Frame1",
                                                           QStringLiteral("程式代號 KIV1800"),
                                                           QStringLiteral("學生身分別異動調查表列印"),
                                                           {120, 60, 14880, 780}}}) {
    Frame1 = frame_box();
    SSTab1 = control<QTabWidget>(this, "SSTab1", 120, 960, 14880, 9000);
    const QStringList captions{QStringLiteral("身分別列印"), QStringLiteral("身分別設定"), QStringLiteral("身分別統計"),
                               QStringLiteral("特殊身分增減清冊"), QStringLiteral("備註")};
    QList<QWidget*> pages;
    for (const QString& caption : captions) {
        auto* page = new QWidget;
        pages << page;
        SSTab1->addTab(page, caption);
    }
    // Every tab is built before Form_Load runs, because Clear_Text reaches into the widgets of
    // several tabs at once.
    build_tab0(pages[0]);
    build_tab1(pages[1]);
    build_tab2(pages[2]);
    build_tab3(pages[3]);
    build_tab4(pages[4]);

    // Connected only after the pages are in place, since adding the first tab to a QTabWidget
    // already changes its current index and would call tab_changed too early.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { tab_changed(i); });
    // Alt with a letter presses the shown tab's button whose caption ends in it.
    Form_Load();
}

KIV1800F1::~KIV1800F1() = default;

void KIV1800F1::build_tab0(QWidget* page) {
    survey_ = std::make_unique<StudentRange>(page, StudentRangePlace{.left = 360, .top = 440, .boxes = 1560},
                                             StudentRangeNames{.cls_to = "CBO_ClsID4"});
    Chk_spec = control<QCheckBox>(page, "Chk_spec", 360, 3120, 3000, 360, QStringLiteral("具特殊身分別"));
    CheckClss = control<QCheckBox>(page, "CheckClss", 360, 3600, 3000, 360, QStringLiteral("班級合併列印"));
    Opt1 = control<QRadioButton>(page, "Opt1", 5400, 440, 1200, 360, QStringLiteral("全部"));
    Opt2 = control<QRadioButton>(page, "Opt2", 6720, 440, 2400, 360, QStringLiteral("選擇部分身分"));
    label(page, kAllIdentities, 5400, 900, 3600);
    Lst_status = identity_list(page, "Lst_status", 5400, 1260);
    Cmd_print = button(page, "Cmd_print", QStringLiteral("列印 P"), 360, 6000, 1300, 450);
    Cmd_preprint = button(page, "Cmd_preprint", QStringLiteral("預覽列印 Z"), 1800, 6000, 1500, 450);
    Cmd_clear = button(page, "Cmd_clear", QStringLiteral("清除 X"), 3440, 6000, 1300, 450);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 4880, 6000, 1300, 450);
    Label5 = label(page, QString(), 360, 6600, 3600, 300, {.red = true}, "Label5");

    // clicked comes from the user's click and not from setChecked, so Clear_Text has to set the
    // list's enabled state itself after it changes the choice.
    for (QRadioButton* o : {Opt1, Opt2})
        connect(o, &QRadioButton::clicked, this, [this] { Lst_status->setEnabled(!Opt1->isChecked()); });
    // Print and preview share one path and differ only in preview_flag_. It must be set before the
    // call, because Check_Text and the final output step read it.
    connect(Cmd_print, &QPushButton::clicked, this, [this] {
        preview_flag_ = false;
        select_data_999Status();
    });
    connect(Cmd_preprint, &QPushButton::clicked, this, [this] {
        preview_flag_ = true;
        select_data_999Status();
    });
    connect(Cmd_clear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Cmd_exit, &QPushButton::clicked, this, [this] { Cmd_exit_Click(); });
}

void KIV1800F1::build_tab1(QWidget* page) {
    label(page, QStringLiteral("年級別"), 360, 300, 900);
    CBO_Grade2 = combo(page, "CBO_Grade2", 1260, 260, 1200);
    label(page, QStringLiteral("班別"), 2700, 300, 700);
    CBO_Clsid2 = combo(page, "CBO_Clsid2", 3420, 260, 1200);
    Cmd_search = button(page, "Cmd_search", QStringLiteral("查詢 Q"), 4920, 220, 1300, 450);
    cmd_delete = button(page, "cmd_delete", QStringLiteral("全部刪除 A"), 6360, 220, 1600, 450);
    Label3 = label(page, QString(), 8280, 300, 1800, 300, {}, "Label3");
    label(page, kPageNote, 360, 780, 12000, 300, {.red = true}, "Label12");
    Dgrd_item_group = control<CodeGrid>(page, "Dgrd_item_group", 360, 1140, 14000, 6360);
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 360, 7700, 1300, 450);
    Command1 = button(page, "Command1", QStringLiteral("清除 X"), 1800, 7700, 1300, 450);
    Command2 = button(page, "Command2", QStringLiteral("離開 E"), 3240, 7700, 1300, 450);
    CommandUpload = button(page, "CommandUpload", QStringLiteral("上"), 5400, 7700, 900, 450);
    CommandDown = button(page, "CommandDown", QStringLiteral("下"), 6420, 7700, 900, 450);
    Cmd_left = button(page, "Cmd_left", QStringLiteral("左"), 7680, 7700, 900, 450);
    Cmd_right = button(page, "Cmd_right", QStringLiteral("右"), 8700, 7700, 900, 450);
    CommandUpload->setEnabled(false);
    CommandDown->setEnabled(false);

    field_ime(CBO_Grade2, Ime::Off);
    // The grade list does not depend on other inputs and is filled once by insert_CBO_grade, so
    // its filler does nothing. The class filler below reads the grade box each time it runs and so
    // follows the grade entered at that moment.
    CBO_Grade2->set_filler([](QComboBox*) {});
    CBO_Clsid2->set_checked_filler([this](QComboBox* c) {
        return frame::list_filled(
            fill_class_list({c}, text::grade_num(CBO_Grade2->currentText().trimmed()), ClassSource::AllStudents), this);
    });
    combo_digits_keypress(CBO_Grade2, grade_entry());
    combo_digits_keypress(CBO_Clsid2, class_entry(false));

    GridSetup setup;
    // A double click sets or removes a mark through grid_double_click, so it must not open a cell
    // editor as well.
    setup.double_click_edits = false;
    Dgrd_item_group->set_setup(setup);
    connect(Dgrd_item_group, &CodeGrid::double_clicked, this, [this](int row, int column) { grid_double_click(row, column); });
    space_double_clicks(Dgrd_item_group);
    connect(Cmd_search, &QPushButton::clicked, this, [this] { Cmd_search_Click(); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { Cmd_confirm_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    // This is the same Clear_Text the other clear buttons use: it also resets the survey,
    // statistics and register inputs, and unsaved marks are dropped without a question.
    connect(Command1, &QPushButton::clicked, this, [this] { Clear_Text(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(CommandDown, &QPushButton::clicked, this, [this] { page_step(1); });
    connect(CommandUpload, &QPushButton::clicked, this, [this] { page_step(-1); });
    connect(Cmd_left, &QPushButton::clicked, this, [this] { Cmd_left_Click(); });
    connect(Cmd_right, &QPushButton::clicked, this, [this] { Cmd_right_Click(); });
}

void KIV1800F1::build_tab2(QWidget* page) {
    label(page, QStringLiteral("年級別"), 360, 480, 1200);
    CBO_grade3 = combo(page, "CBO_grade3", 1560, 440, 1200);
    CBO_grade3->set_filler([](QComboBox*) {});
    label(page, QStringLiteral("班別"), 360, 1000, 1200);
    CBO_Clsid3 = combo(page, "CBO_Clsid3", 1560, 960, 1200);
    // Works like the class box on the grid tab but reads this tab's own grade box, so the two tabs
    // can stand on different grades.
    CBO_Clsid3->set_checked_filler([this](QComboBox* c) {
        return frame::list_filled(
            fill_class_list({c}, text::grade_num(CBO_grade3->currentText().trimmed()), ClassSource::AllStudents), this);
    });
    Opt3 = control<QRadioButton>(page, "Opt3", 5400, 440, 1200, 360, QStringLiteral("全部"));
    Opt4 = control<QRadioButton>(page, "Opt4", 6720, 440, 2400, 360, QStringLiteral("選擇部分身分"));
    label(page, kAllIdentities, 5400, 900, 3600);
    Lst_status2 = identity_list(page, "Lst_status2", 5400, 1260);
    Cmd_select = button(page, "Cmd_select", QStringLiteral("預覽列印 Z"), 360, 6000, 1500, 450);
    Cmd_exit3 = button(page, "Cmd_exit3", QStringLiteral("離開 E"), 2040, 6000, 1300, 450);
    for (QRadioButton* o : {Opt3, Opt4})
        connect(o, &QRadioButton::clicked, this, [this] { Lst_status2->setEnabled(!Opt3->isChecked()); });
    // The statistics are always previewed; the survey's print-or-preview choice stays.
    connect(Cmd_select, &QPushButton::clicked, this, [this] { select_data2(); });
    connect(Cmd_exit3, &QPushButton::clicked, this, [this] { Cmd_exit_Click(); });
}

void KIV1800F1::build_tab3(QWidget* page) {
    label(page, QStringLiteral("繳費群組"), 360, 480, 1200);
    CBO_GrpID = control<QComboBox>(page, "CBO_GrpID", 1560, 440, 3000, 360);
    make_list_combo(CBO_GrpID);
    // The register has its own set of range boxes. select_bookdata fills its criteria from
    // register_, while the survey fills its own from survey_, so text typed on one tab does not
    // narrow the other tab's selection.
    register_ = std::make_unique<StudentRange>(page, StudentRangePlace{.left = 360, .top = 960, .boxes = 1560},
                                               StudentRangeNames{.grade = "CBO_Grade4",
                                                                 .cls = "CBO_ClsID5",
                                                                 .cls_to = "CBO_ClsID6",
                                                                 .seat_from = "CBO_SeatNo5",
                                                                 .seat_to = "CBO_SeatNo6",
                                                                 .name = "CBO_StdName2",
                                                                 .no_from = "Txt_StdNo4",
                                                                 .no_to = "Txt_StdNo5"});
    Opt_All = control<QRadioButton>(page, "Opt_All", 5400, 440, 1200, 360, QStringLiteral("全部"));
    Opt_Select = control<QRadioButton>(page, "Opt_Select", 6720, 440, 2400, 360, QStringLiteral("選擇部分身分"));
    // Clear_Text ticks Opt1 and Opt3 but only reads Opt_All, so the first choice for this tab has
    // to be made here.
    Opt_All->setChecked(true);
    label(page, kAllIdentities, 5400, 900, 3600);
    Lst_status3 = identity_list(page, "Lst_status3", 5400, 1260);
    CmdBookPrePrint = button(page, "CmdBookPrePrint", QStringLiteral("預覽列印 Z"), 360, 6000, 1500, 450);
    CmdBookPrint = button(page, "CmdBookPrint", QStringLiteral("列印 P"), 2040, 6000, 1300, 450);
    CmdBookClear = button(page, "CmdBookClear", QStringLiteral("清除 X"), 3480, 6000, 1300, 450);
    CmdBookExit = button(page, "CmdBookExit", QStringLiteral("離開 E"), 4920, 6000, 1300, 450);
    Label11 = label(page, QString(), 360, 6600, 3600, 300, {.red = true}, "Label11");

    for (QRadioButton* o : {Opt_All, Opt_Select})
        connect(o, &QRadioButton::clicked, this, [this] { Lst_status3->setEnabled(!Opt_All->isChecked()); });
    connect(CmdBookPrePrint, &QPushButton::clicked, this, [this] {
        preview_flag_ = true;
        select_bookdata();
    });
    connect(CmdBookPrint, &QPushButton::clicked, this, [this] {
        preview_flag_ = false;
        select_bookdata();
    });
    connect(CmdBookClear, &QPushButton::clicked, this, [this] { Clear_Text(); });
    // Leaves without asking, even with unsaved marks on the grid tab.
    connect(CmdBookExit, &QPushButton::clicked, this, [this] { Cmd_exit_Click(); });
}

void KIV1800F1::build_tab4(QWidget* page) {
    label(page, QStringLiteral("學生身分別異動調查表備註"), 360, 300, 6000);
    Txt_SIDChgNote = control<QPlainTextEdit>(page, "Txt_SIDChgNote", 360, 700, 12000, 4200);
    Cmd_confirm2 = button(page, "Cmd_confirm2", QStringLiteral("確認 S"), 360, 6000, 1300, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 1800, 6000, 1300, 450);
    field_ime(Txt_SIDChgNote, Ime::On);
    connect(Cmd_confirm2, &QPushButton::clicked, this, [this] { insert_Note(); });
    // Unsaved text of the note is lost, as the office expects of this button.
    connect(Cmd_exit2, &QPushButton::clicked, this, [this] { Cmd_exit_Click(); });
}

// ---------------------------------------------------------------- frame

void KIV1800F1::Form_Load() {
    // The reset comes first because it also loads the identity lists. The grade and group lists
    // are filled after it, and the later steps put the window into its starting state.
    Clear_Text();
    insert_CBO_grade();
    // A group list that could not be read is told once: the note is not read after it.
    if (insert_CBO_GrpID()) get_Note();
    preview_flag_ = false;
    {
        // With signals blocked, going to the first tab does not run tab_changed, so shown_tab_ is
        // set by hand right after.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    shown_tab_ = 0;
    g_.modified_flag = false;
}

// Brings the survey, grid, statistics and register tabs back to a blank state and reads the
// identities again, so a clear also picks up identities added since. The note's text and the
// entries of the grade and group lists are left alone. It runs once on opening and then from the
// clear buttons.
void KIV1800F1::Clear_Text() {
    for (QComboBox* c : {static_cast<QComboBox*>(survey_->grade), static_cast<QComboBox*>(survey_->cls),
                         static_cast<QComboBox*>(survey_->seat_from), static_cast<QComboBox*>(survey_->seat_to),
                         static_cast<QComboBox*>(survey_->name)})
        empty_combo(c);
    survey_->no_from->clear();
    survey_->no_to->clear();
    Chk_spec->setChecked(false);
    for (QComboBox* c :
         {static_cast<QComboBox*>(survey_->cls_to), static_cast<QComboBox*>(CBO_grade3), static_cast<QComboBox*>(CBO_Clsid3),
          static_cast<QComboBox*>(CBO_Grade2), static_cast<QComboBox*>(CBO_Clsid2), CBO_GrpID,
          static_cast<QComboBox*>(register_->grade), static_cast<QComboBox*>(register_->cls),
          static_cast<QComboBox*>(register_->cls_to), static_cast<QComboBox*>(register_->seat_from),
          static_cast<QComboBox*>(register_->seat_to), static_cast<QComboBox*>(register_->name)})
        empty_combo(c);
    register_->no_from->clear();
    register_->no_to->clear();

    // The three lists and the id array are emptied and refilled together. Row 2 of each list has
    // to be the identity at status_id_array_[2], because ticked and select_bookdata turn a tick
    // into an id by its position alone.
    for (QListWidget* l : {Lst_status, Lst_status2, Lst_status3}) l->clear();
    status_id_array_.clear();
    db::Connection c;
    const auto identities = all_identities(c);
    if (!identities) frame::show_ending(app::Ending::told(identities.outcome()), this);
    for (const Identity& s : identities.shown_or({})) {
        for (QListWidget* l : {Lst_status, Lst_status2, Lst_status3}) {
            // Creating the item with the list as its parent appends it there, which keeps the
            // three lists in the order of the ids. Items start ticked, so choosing a part means
            // unticking the rest.
            auto* item = new QListWidgetItem(s.name, l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        status_id_array_ << QString::number(s.id);
    }

    // The grid and the last search are forgotten, so that a save or a delete-all
    // cannot act on students no longer shown.
    Dgrd_item_group->grid()->load({});
    GridSetup empty;
    empty.double_click_edits = false;
    Dgrd_item_group->set_setup(empty);
    g_.shown_columns = 0;
    g_.hidden_columns = 0;
    // Cmd_confirm_Click and cmd_delete_Click test page_size, so 0 makes both ask for a search
    // instead of acting.
    g_.page_size = 0;
    g_.page_identities.clear();
    g_.student_id_list.clear();
    g_.listed = {};
    Cmd_left->setEnabled(false);
    Cmd_right->setEnabled(false);
    CommandUpload->setEnabled(false);
    CommandDown->setEnabled(false);
    Label3->clear();
    g_.modified_flag = false;

    Opt1->setChecked(true);
    Opt3->setChecked(true);
    Lst_status->setEnabled(!Opt1->isChecked());
    Lst_status2->setEnabled(!Opt3->isChecked());
    Lst_status3->setEnabled(!Opt_All->isChecked());
}

// Trims the survey range even for a preview, then lets a preview pass without a question. A print
// with an empty range needs a yes to the whole-school question; on a no the caller stops before it
// reads anything.
bool KIV1800F1::Check_Text() {
    const bool empty = survey_->trim();
    if (preview_flag_) return true;
    if (empty && !dialogs::ask_yes_no(kWholeSchool, std::nullopt, this)) return false;
    return true;
}

void KIV1800F1::insert_CBO_grade() {
    for (QComboBox* c : {static_cast<QComboBox*>(survey_->grade), static_cast<QComboBox*>(CBO_Grade2),
                         static_cast<QComboBox*>(CBO_grade3), static_cast<QComboBox*>(register_->grade)}) {
        fill_grade_list(c);
        // Filling a list may leave an entry chosen, so each box is emptied afterwards and starts
        // without a grade.
        empty_combo(c);
    }
}

// Fills the group box and group_id_array_ together, since select_bookdata later finds the chosen
// group's id through that array. The box is left without a choice even when the read fails, and
// false tells Form_Load not to go on to the note.
bool KIV1800F1::insert_CBO_GrpID() {
    const db::Outcome filled = fill_group_list(group_id_array_, {CBO_GrpID}, kAllGroupsSql);
    empty_combo(CBO_GrpID);
    return frame::list_filled(filled, this);
}

void KIV1800F1::tab_changed(int index) {
    const int left = shown_tab_;
    // The signal tells only the new tab, so shown_tab_ remembers the one being left. Just the grid
    // tab, index 1, can hold marks that need a question.
    if (left != 1 || !g_.modified_flag) {
        shown_tab_ = index;
        return;
    }
    {
        // QTabWidget has already switched when it signals, so the grid tab is put back before the
        // question is asked. Blocking the signal keeps this from calling tab_changed again. After
        // a no the user is still on the grid with the marks and the flag unchanged.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(1);
    }
    if (!dialogs::ask_yes_no(kSwitchUnsaved, QString(), this)) return;
    g_.modified_flag = false;
    {
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    shown_tab_ = 0;
}

void KIV1800F1::Cmd_exit_Click() { frame::call_exe(this, QStringLiteral("Kiv0000P1"), {.starter = frame::Starter::EndOnError}); }

// Asks only when marks are unsaved; with none, or after a yes, it leaves the same way as the other
// exit buttons.
void KIV1800F1::Command2_Click() {
    if (g_.modified_flag && !dialogs::ask_yes_no(kLeaveUnsaved, QString(), this)) return;
    Cmd_exit_Click();
}

// ---------------------------------------------------------------- identity grid

void KIV1800F1::Cmd_search_Click() {
    // A new search forgets the page starts of the last one. They are learned again page by page as
    // select_item_group reads, so paging begins at page 0 with a start of 0.
    g_.page_start = QList<qint64>(kPages, 0);
    g_.page_no = 0;
    select_item_group();
}

// Loads the page of identities at page_no and marks which of the filtered students hold them. The
// old state is dropped before the first read, and page_size is set only near the end. Any early
// return therefore leaves an empty grid on which a save or a delete-all refuses to act. The result
// is true only when a page is shown.
bool KIV1800F1::select_item_group() {
    g_.hidden_columns = 0;
    const StudentFilter filter = student_filter(CBO_Grade2->currentText(), CBO_Clsid2->currentText());
    g_.modified_flag = false;
    g_.page_size = 0;
    g_.shown_columns = 0;
    g_.page_identities.clear();
    g_.student_id_list.clear();
    g_.listed = {};
    show_page(0, {});

    db::Connection c;
    const IdentityPage page = read_identity_page(c, g_.page_start[g_.page_no]);
    if (!page.outcome) {
        frame::show_ending(app::Ending::told(page.outcome), this);
        return false;
    }
    if (page.identities.isEmpty()) {
        dialogs::inform(kNoIdentities, this);
        CommandDown->setEnabled(false);
        // An empty later page still lets the user go back up; an empty first page leaves both
        // buttons off.
        CommandUpload->setEnabled(g_.page_no > 0);
        return false;
    }
    // The id actually found replaces the requested start, which was 0 for the first page, so
    // coming back to this page begins at the same identity.
    g_.page_start[g_.page_no] = page.identities.first().id;
    // page_start has kPages entries, so the last page may not store a start for one after it.
    // Without the second test, page_no + 1 would run past the end of the list.
    const bool next = page.has_next && g_.page_no < kPages - 1;
    if (next) g_.page_start[g_.page_no + 1] = page.next_first;
    CommandDown->setEnabled(next);
    CommandUpload->setEnabled(g_.page_no > 0);

    QList<qint64> ids;
    for (const Identity& s : page.identities) ids << s.id;
    const PageBuild built = build_page(c, filter, ids);
    if (!built.outcome) {
        frame::show_ending(app::Ending::told(built.outcome), this);
        return false;
    }
    // show_page takes the column headings from page_identities, so this must be filled before it
    // is called.
    g_.page_identities = page.identities;
    for (const GridRow& r : built.rows) g_.student_id_list << r.std_id;
    // The page as it was read is kept, and both save_page and delete_links are given it along with
    // the identities to act on.
    g_.listed = listed_page(built, ids, page.identities);
    Label3->setText(QStringLiteral("共 ") + QStringLiteral(" %1").arg(built.rows.size()) + QStringLiteral(" 人"));
    g_.page_size = int(page.identities.size());
    show_page(g_.page_size, built.shown);
    // The freshly loaded grid has no mark column scrolled away, since hidden_columns was set to 0
    // at the start. The button states are worked out only now that both counts are known.
    g_.shown_columns = g_.page_size;
    set_scroll_buttons();
    return true;
}

// Rebuilds the columns and then loads the rows, so the rows meet a grid that already has their
// columns. A page_size of 0 gives a grid with neither, which is how select_item_group blanks the
// old page before it reads.
void KIV1800F1::show_page(int page_size, const QList<QVariantList>& rows) {
    GridSetup setup;
    setup.double_click_edits = false;
    if (page_size > 0) {
        auto locked = [](const QString& name, const QString& header, int width) {
            return GridColumn{.name = name, .header = header, .width = width, .editable = false};
        };
        // The student key is column 0, hidden and without width. Cmd_confirm_Click reads it from
        // there to tell whose marks a row holds, so its place must not change.
        GridColumn key = locked(QStringLiteral("StdID"), QString(), 0);
        key.hidden = true;
        setup.columns << key << locked(QStringLiteral("Str_Grade"), QStringLiteral("年級"), 400)
                      << locked(QStringLiteral("ClsID"), QStringLiteral("班別"), 400)
                      << locked(QStringLiteral("SeatNo"), QStringLiteral("座號"), 400)
                      << locked(QStringLiteral("StdName"), QStringLiteral("姓名"), 1100);
        // The number in the column name counts from 1 while page_identities counts from 0: Stsid1
        // carries the name of the first identity and stands at grid column 5.
        for (int i = 0; i < page_size; ++i)
            setup.columns << locked(QStringLiteral("Stsid%1").arg(i + 1), g_.page_identities[i].name, 1200);
        setup.key_column = QStringLiteral("StdID");
    }
    Dgrd_item_group->set_setup(setup);
    Dgrd_item_group->grid()->load(page_size > 0 ? rows : QList<QVariantList>());
}

// At least one mark column stays in view. With 5 columns, 3 hidden leaves 2 and the right button
// stays on; hiding a fourth leaves 1 and turns it off. The left button needs something hidden to
// bring back.
void KIV1800F1::set_scroll_buttons() {
    Cmd_right->setEnabled(g_.shown_columns >= 2 && g_.shown_columns - g_.hidden_columns >= 2);
    Cmd_left->setEnabled(g_.shown_columns >= 2 && g_.hidden_columns >= 1);
}

void KIV1800F1::Cmd_right_Click() {
    if (g_.shown_columns - g_.hidden_columns > 1 && g_.shown_columns > 1) {
        // The count goes up before the column is worked out: the first click makes it 1 and hides
        // column 5 - 1 + 1 = 5, the first mark. The student columns before it stay in place.
        ++g_.hidden_columns;
        Dgrd_item_group->setColumnHidden(kFirstMark - 1 + g_.hidden_columns, true);
    }
    set_scroll_buttons();
}

void KIV1800F1::Cmd_left_Click() {
    if (g_.shown_columns > 1 && g_.hidden_columns > 0) {
        // The reverse order of Cmd_right_Click: the column is shown before the count goes down.
        // With 3 hidden, column 7 comes back and 2 remain hidden, so the last one hidden returns
        // first.
        Dgrd_item_group->setColumnHidden(kFirstMark - 1 + g_.hidden_columns, false);
        --g_.hidden_columns;
    }
    set_scroll_buttons();
}

void KIV1800F1::grid_double_click(int row, int column) {
    // Clicks on the student columns, or when no page is loaded, change nothing. With 20 identities
    // the last column accepted is 24.
    if (row < 0 || column < kFirstMark || column >= kFirstMark + g_.page_size) return;
    GridModel* m = Dgrd_item_group->grid();
    const bool marked = db::text(m->value(row, column)) == QLatin1String("V");
    // A mark is the text "V" and a removed one is a single blank. Only the grid changes here; the
    // database is written when the page is confirmed.
    m->set_value(row, column, marked ? QStringLiteral(" ") : QStringLiteral("V"));
    g_.modified_flag = true;
}

// Saves the whole shown page rather than single changes: it gathers a student and identity pair
// for each "V" and gives them to save_page together with the page as it was read. On failure it
// returns before the flag is cleared, so the marks stay in the grid and still count as unsaved.
void KIV1800F1::Cmd_confirm_Click() {
    if (g_.page_size == 0) {
        dialogs::inform(kSearchFirst, this);
        return;
    }
    GridModel* m = Dgrd_item_group->grid();
    QList<qint64> ids;
    for (int i = 0; i < g_.page_size; ++i) ids << g_.page_identities[i].id;
    QList<Link> links;
    // Column kFirstMark + i belongs to ids[i]: a "V" in column 7 is the third identity of the
    // page. Cells with anything else give no link, so a removed mark is known by its absence.
    for (int r = 0; r < m->data_rows(); ++r)
        for (int i = 0; i < g_.page_size; ++i)
            if (db::text(m->value(r, kFirstMark + i)) == QLatin1String("V")) links.append({db::text(m->value(r, 0)), ids[i]});
    db::Connection c;
    const app::Ending saved = save_page(c, g_.listed, ids, links);
    if (saved.failed) {
        frame::show_ending(saved, this);
        return;
    }
    // The remembered page takes on the links just stored, so the next save or delete-all starts
    // from them and not from those read by the search.
    g_.listed.links = links;
    m->accept_all();
    g_.modified_flag = false;
    dialogs::inform(kSaved, this);
}

void KIV1800F1::page_step(int delta) {
    // select_item_group reloads the grid and resets the flag, so changed marks are put through a
    // save before the page moves.
    if (g_.modified_flag) Cmd_confirm_Click();
    const int page = g_.page_no + delta;
    // The buttons are normally off at both ends, but the page number is tested as well because it
    // is used as an index into page_start.
    if (page < 0 || page >= kPages) return;
    g_.page_no = page;
    select_item_group();
}

void KIV1800F1::cmd_delete_Click() {
    if (g_.page_size == 0) {
        dialogs::inform(kSearchBeforeDelete, this);
        return;
    }
    // The question comes after the test for a loaded page, so the user is not asked to confirm a
    // deletion that has nothing to act on.
    if (!dialogs::ask_yes_no(kDeleteAll, QString(), this, 1)) return;
    QList<qint64> ids;
    for (int i = 0; i < g_.page_size; ++i) ids << g_.page_identities[i].id;
    db::Connection c;
    // Only the identities of the shown page are passed, together with the page as it was read.
    const app::Ending deleted = delete_links(c, g_.listed, ids);
    if (deleted.failed) {
        frame::show_ending(deleted, this);
        return;
    }
    // The fresh search returns to the first page and reads the marks back from the database, so
    // the grid already shows the result when the message appears.
    Cmd_search_Click();
    dialogs::inform(kDeleted, this);
}

// ---------------------------------------------------------------- survey, statistics, note

QList<qint64> KIV1800F1::ticked(const QListWidget* list) const {
    QList<qint64> ids;
    // Row i of the list belongs to id i of the array. The second bound keeps the index inside the
    // array should the two differ in length.
    for (int i = 0; i < list->count() && i < status_id_array_.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids << status_id_array_[i].toLongLong();
    return ids;
}

// Passes on whether the preview or print succeeded. The choice is a parameter and not read from
// preview_flag_, because the statistics are previewed whatever the other tabs last set.
bool KIV1800F1::preview_or_print(const print::ReportWriter& w, int pages, bool preview) {
    if (preview) return print::print_preview(w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
    return print::print_report(w.file_name(), qint16(pages), QStringLiteral("A4"), 1, 1);
}

void KIV1800F1::select_data_999Status() {
    if (!Check_Text()) return;
    SurveyCriteria cr;
    cr.all = Opt1->isChecked();
    // With the choice of all, chosen stays empty and cr.all carries the meaning. An empty list
    // under a partial choice would select nobody, so it ends with a message before anything is
    // read.
    if (!cr.all) {
        cr.chosen = ticked(Lst_status);
        if (cr.chosen.isEmpty()) {
            dialogs::inform(kChooseIdentity, this);
            return;
        }
    }
    cr.only_holders = Chk_spec->isChecked();
    survey_->fill(cr);
    Label5->setText(kRunning);
    // The select and the writing below block the event loop, so pending events are handled here to
    // let the running message be painted first.
    QApplication::processEvents();
    db::Connection c;
    const Selection s = select_survey(c, cr);
    if (!s.outcome) {
        // Each way out from here on has to clear the running message, or it would stay on the
        // window after the work has ended.
        Label5->clear();
        frame::show_ending(app::Ending::plain_failure(s.outcome), this);
        return;
    }
    if (s.rows.isEmpty()) {
        dialogs::inform(kNoData, this);
        Label5->clear();
        return;
    }
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_survey(w, s, CheckClss->isChecked(), note_, app::today());
    const bool written = w.finish();  // says why when it cannot
    Label5->clear();
    // The file is shown or printed only once finish has succeeded; the page count comes from
    // write_survey.
    if (written) preview_or_print(w, pages, preview_flag_);
}

// Follows the survey's path without Check_Text, so there is no whole-school question and an empty
// grade and class are passed on as they are. It neither reads nor changes preview_flag_.
void KIV1800F1::select_data2() {
    StatsCriteria cr;
    cr.all = Opt3->isChecked();
    if (!cr.all) {
        cr.chosen = ticked(Lst_status2);
        if (cr.chosen.isEmpty()) {
            dialogs::inform(kChooseIdentity, this);
            return;
        }
    }
    // No range object trims these two boxes, so it is done here.
    cr.grade = CBO_grade3->currentText().trimmed();
    cr.cls = CBO_Clsid3->currentText().trimmed();
    db::Connection c;
    const Selection s = select_statistics(c, cr);
    if (!s.outcome) {
        frame::show_ending(app::Ending::plain_failure(s.outcome), this);
        return;
    }
    if (s.rows.isEmpty()) {
        dialogs::inform(kNoData, this);
        return;
    }
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_statistics(w, s, note_, app::today());
    if (w.finish()) preview_or_print(w, pages, true);
}

void KIV1800F1::get_Note() {
    db::Connection c;
    const NoteLoad l = load_note(c);
    if (!l.outcome) {
        frame::show_ending(app::Ending::plain_failure(l.outcome), this);
        return;
    }
    // note_ keeps the text exactly as loaded while the box shows it trimmed. The untrimmed form
    // goes back to save_note as the note last read, so blanks around the stored text are not lost
    // from it.
    note_ = l.note;
    if (!l.has_school) {
        Txt_SIDChgNote->clear();
        dialogs::inform(kNoSchool, this);
        return;
    }
    Txt_SIDChgNote->setPlainText(l.note.text.trimmed());
}

void KIV1800F1::insert_Note() {
    db::Connection c;
    // The note belongs to the school's row, so without one the save ends with a message. A failed
    // check is told apart from a missing row, because *school may be read only when the check
    // itself worked.
    const db::Check school = school_row_exists(c);
    if (!school) {
        frame::show_ending(app::Ending::plain_failure(school.outcome()), this);
        return;
    }
    if (!*school) {
        dialogs::inform(kNoSchool, this);
        return;
    }
    const QString typed = Txt_SIDChgNote->toPlainText();
    if (typed.size() > kNoteLimit) {
        dialogs::inform(QStringLiteral("輸入字數超出限制"), this);
        Txt_SIDChgNote->setPlainText(typed.left(kNoteLimit));
    }
    const NoteSave s = save_note(c, note_, typed);
    // The note was changed elsewhere since it was read. Nothing here is updated, so the typed text
    // stays in the box and note_ still holds the older reading.
    if (s.refused) {
        frame::show_ending(app::Ending::changed_since_read({QStringLiteral("備註")}), this);
        return;
    }
    if (!s.outcome) {
        frame::show_ending(app::Ending::plain_failure(s.outcome), this);
        return;
    }
    // From now on the stored text counts as the one last read, so a second save in the same window
    // is not taken for a change by someone else, and the reports print the new note.
    note_ = {false, s.stored};
    if (s.now && (s.now->null || s.now->text != s.stored)) {
        // Another program's note kept over the one the box only showed: the box shows what is stored.
        note_ = *s.now;
        Txt_SIDChgNote->setPlainText(note_.text.trimmed());
    }
    dialogs::inform(QStringLiteral("存 檔 成 功"), this);
}

// ---------------------------------------------------------------- register

void KIV1800F1::select_bookdata() {
    // The register is made for one payment group, so this is tested before any question is asked
    // or anything is read.
    if (CBO_GrpID->currentText().trimmed().isEmpty()) {
        dialogs::inform(QStringLiteral("請選擇繳費群組"), this);
        return;
    }
    if (!Check_Text()) return;
    RegisterCriteria cr;
    cr.all_identities = Opt_All->isChecked();
    if (!cr.all_identities) {
        // Turns ticks into ids by position, in the same way as ticked does for the other two
        // lists.
        for (int i = 0; i < Lst_status3->count() && i < status_id_array_.size(); ++i)
            if (Lst_status3->item(i)->checkState() == Qt::Checked) cr.chosen << status_id_array_[i].toLongLong();
        if (cr.chosen.isEmpty()) {
            dialogs::inform(QStringLiteral("請選擇身分別"), this);
            return;
        }
    }
    bool known = false;
    // chosen_id gives a text, and known becomes false when it is no number. That separates a name
    // without an entry from a real group id, which could not be told by a returned 0 alone.
    cr.group = chosen_id(CBO_GrpID, group_id_array_).toLongLong(&known);
    Label11->setText(QStringLiteral("執行中,請稍後"));
    QApplication::processEvents();
    if (!known) {
        // A typed group name that names no entry of the list.
        Label11->clear();
        frame::show_ending(app::Ending::failed_with(QStringLiteral("查無繳費群組"), app::Ending::Box::Plain), this);
        return;
    }
    register_->fill(cr);

    db::Connection c;
    const RegisterData data = load_register(c, cr);
    // The ending covers the whole load, so one test stops the report before a partly loaded
    // register could be written.
    if (!data.ending) {
        Label11->clear();
        frame::show_ending(data.ending, this);
        return;
    }
    Label11->clear();
    print::ReportWriter w(QStringLiteral("1800"));
    const int pages = write_register(w, data, CBO_GrpID->currentText(), app::today());
    if (!w.finish()) return;  // the writer has said why; an earlier file stays
    // Both ways out use the same finished file and page count; preview_flag_ was set by the button
    // that started this run.
    if (preview_flag_)
        print::print_preview(QStringLiteral("rep_1800.txt"), qint16(pages), QStringLiteral("A4"), 1, 2);
    else
        print::print_report(QStringLiteral("rep_1800.txt"), qint16(pages), QStringLiteral("A4"), 1, 2);
}

}  // namespace kiv::p1800
