/*
 * Runs the year-end window: the promotion on tab 0, the class assignment on tab 1 and the list of
 * waiting students on tab 2. A flag in the database, read through get_upgrade, decides which tabs
 * are open, and tab_rule enforces it. The promotion first copies the database, writes the
 * graduates' workbook and archives the copy, and changes data only when all three succeeded. The
 * assignment takes its rows either from a file or from the grid. For the grid, seat_list_,
 * last_row_position_, known_rows_ and grid_row_count_ must be kept in step with the rows shown.
 */
#include "KIV6400F1.h"

#include "kiv6400_core.h"

#include "app/copy_claim.h"
#include "app/medium.h"
#include "app/paths.h"
#include "collection/student_record.h"
#include "db/backup_copy.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "frame/compact.h"
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/show_ending.h"
#include "office/archive.h"
#include "text/grades.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/key_set.h"
#include "ui/listed_grid.h"
#include "ui/lists.h"
#include "ui/refill_combo.h"
#include "ui/window_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace kiv::p6400 {

using collection::student::kMaxSeat;
using ui::button;
using ui::CodeGrid;
using ui::control;
using ui::GridColumn;
using ui::label;

namespace {

inline constexpr app::FolderPair kIncFolder{"IncDrive", "IncDir"};     // the graduate workbook
inline constexpr app::FolderPair kIncuFolder{"IncuDrive", "IncuDir"};  // the re-class file
// save_xls names its work file with this prefix and then deletes by the same prefix, so the two
// uses must stay on one constant or work files would be left behind.
inline constexpr const char* kWorkPrefix = "kiv6400t";

// Sets whatever colour is given, not only grey. The sheet replaces the widget's earlier one, and
// because it has no selector Qt applies it to the child widgets too, so colouring Frame3 reaches
// the controls inside it.
void grey(QWidget* w, const char* colour) { w->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour))); }

QString backup_file(const char* name) { return QDir(app::backup_dir()).filePath(QLatin1String(name)); }

}  // namespace

// The run deletes every payment and collection: the clerk learns where the database as it
// was before is kept, so that a run made by mistake can be undone by restoring it.
QString promoted_text() {
    // The file name has to be the one archive_copy writes, or the clerk would be sent to an
    // archive that is not there.
    return kPromoted + QStringLiteral("\r\n\r\n升 級 前 的 資 料 已 備 份 於\r\n") +
           QDir::toNativeSeparators(backup_file("backup6400.zip"));
}

// Builds the three pages, then the grids, lists and filters, then the connections, and reads the
// stored state last, when the widgets it sets exist. seat_list_ gets one slot more than kMaxSeat
// because positions count from 1: row 0 of the grid uses slot 1, and slot 0 stays unused.
KIV6400F1::KIV6400F1(QWidget* parent)
    : ProgramWindow(parent, {"KIV6400F1",
                             ui::ProgramFrame{"fra_00",
                                              QStringLiteral("程式代號 KIV 6400"),
                                              QStringLiteral("學生升級編班作業"),
                                              {120, 60, 13800, 9600},
                                              {.caption_object = "lbl_00", .name_object = "lbl_01"}},
                             std::nullopt}),
      seat_list_(kMaxSeat + 1, 0) {
    fra_00 = frame_box();
    Label4 = label(fra_00, kNoticeUse6700, 5400, 360, 6000, 330, {.red = true}, "Label4");
    SSTab1 = control<QTabWidget>(fra_00, "SSTab1", 120, 840, 13560, 8640);

    // Tab 0
    auto* tab0 = new QWidget;
    label(tab0, QStringLiteral("畢業年級 "), 360, 420, 1200);
    Cmb_grade1 = control<QComboBox>(tab0, "Cmb_grade1", 1560, 360, 1500, 360);
    label(tab0, QStringLiteral("將畢業學生資料刪除，儲存於硬碟 "), 360, 1020, 3600);
    txt_path1 = control<QLineEdit>(tab0, "txt_path1", 3960, 960, 6600, 360);
    txt_path1->setReadOnly(true);
    Cmd_showfile1 = button(tab0, "Cmd_showfile1", QStringLiteral("..."), 10680, 960, 480, 360);
    Frame1 = control<QGroupBox>(tab0, "Frame1", 360, 1620, 12600, 3600, QStringLiteral("學生純升級作業"));
    label(Frame1, QStringLiteral("年級(原)"), 240, 420, 1200);
    {
        // The empty first entry lets a grade code index its own caption, so code 3 finds 三年級
        // without subtracting one. Codes above 11 get their caption from text::grade_text, as the
        // list ends there.
        const QStringList names = {QString(),
                                   QStringLiteral("一年級"),
                                   QStringLiteral("二年級"),
                                   QStringLiteral("三年級"),
                                   QStringLiteral("四年級"),
                                   QStringLiteral("五年級"),
                                   QStringLiteral("六年級"),
                                   QStringLiteral("七年級"),
                                   QStringLiteral("八年級"),
                                   QStringLiteral("九年級"),
                                   QStringLiteral("十年級"),
                                   QStringLiteral("十一年級")};
        int at = 0;
        for (int code : box_codes()) {
            const QString caption = code <= 11 ? names.at(code) : text::grade_text(code);
            const QByteArray name = "Check" + QByteArray::number(code);
            // Five boxes to a row. The eighth box has at = 7, so it goes to column 2 and row 1: x
            // = 1560 + 2 * 2100 = 5760, y = 360 + 900 = 1260. The box is stored under its code,
            // not under its place.
            Check[code] =
                control<QCheckBox>(Frame1, name.constData(), 1560 + (at % 5) * 2100, 360 + (at / 5) * 900, 1900, 360, caption);
            ++at;
        }
    }
    L_cnt1 = label(tab0, QString(), 360, 5460, 3000, 330, {}, "L_cnt1");
    lbl_msg = label(tab0, QStringLiteral("磁片製作中，請稍後......"), 3600, 5460, 4800, 330, {.red = true}, "lbl_msg");
    lbl_msg->hide();
    Cmd_confirm1 = button(tab0, "Cmd_confirm1", QStringLiteral("確認 S"), 3600, 6600, 1500, 495);
    Cmd_exit1 = button(tab0, "Cmd_exit1", QStringLiteral("離開 E"), 7800, 6600, 1500, 495);
    SSTab1->addTab(tab0, QStringLiteral("升級作業"));

    // Tab 1
    auto* tab1 = new QWidget;
    Opt1 = control<QRadioButton>(tab1, "Opt1", 360, 300, 3000, 360, QStringLiteral("學生升級編班資料匯入"));
    txt_path2 = control<QLineEdit>(tab1, "txt_path2", 3480, 300, 7200, 360);
    txt_path2->setReadOnly(true);
    Cmd_showfile2 = button(tab1, "Cmd_showfile2", QStringLiteral("..."), 10800, 300, 480, 360);
    // Made on the tab beside Frame3, not inside it: Qt keeps radio buttons exclusive only among
    // children of one parent, and this one must exclude Opt1.
    Opt2 = control<QRadioButton>(tab1, "Opt2", 360, 900, 360, 360);
    Frame3 = control<QGroupBox>(tab1, "Frame3", 720, 840, 10560, 6300, QStringLiteral("學生升級編班資料輸入"));
    label(Frame3, QStringLiteral("年級(新)"), 240, 420, 1000);
    Cmb_grade2 = control<QComboBox>(Frame3, "Cmb_grade2", 1260, 360, 1200, 360);
    label(Frame3, QStringLiteral("班級(新)"), 2760, 420, 1000);
    Cmb_clsid = control<QComboBox>(Frame3, "Cmb_clsid", 3780, 360, 1200, 360);
    Cmd_query = button(Frame3, "Cmd_query", QStringLiteral("查詢 S"), 5400, 330, 1300, 420);
    DGrd_Student = control<CodeGrid>(Frame3, "DGrd_Student", 240, 960, 8400, 5100);
    L_cnt = label(tab1, QString(), 360, 7260, 3000, 330, {}, "L_cnt");
    Cmd_upgrade = button(tab1, "Cmd_upgrade", QStringLiteral("升級編班完成 V"), 3600, 7560, 2000, 495);
    Cmd_confirm2 = button(tab1, "Cmd_confirm2", QStringLiteral("確認 S"), 6000, 7560, 1500, 495);
    Cmd_exit2 = button(tab1, "Cmd_exit2", QStringLiteral("離開 E"), 8400, 7560, 1500, 495);
    SSTab1->addTab(tab1, QStringLiteral("升級/編班作業"));

    // Tab 2
    auto* tab2 = new QWidget;
    Frame4 = control<QGroupBox>(tab2, "Frame4", 360, 240, 7800, 7080, QStringLiteral("所有學生"));
    label(Frame4, QStringLiteral("年級"), 240, 420, 600);
    CBO_Grade3 = control<QComboBox>(Frame4, "CBO_Grade3", 840, 360, 1200, 360);
    label(Frame4, QStringLiteral("班級"), 2280, 420, 600);
    CBO_ClsID3 = control<ui::RefillComboBox>(Frame4, "CBO_ClsID3", 2880, 360, 1200, 360);
    Cmd_select = button(Frame4, "Cmd_select", QStringLiteral("查詢 S"), 4440, 330, 1300, 420);
    Dgrd_item = control<CodeGrid>(Frame4, "Dgrd_item", 240, 960, 7320, 5880);
    Cmd_exit3 = button(tab2, "Cmd_exit3", QStringLiteral("離開 E"), 3600, 7560, 1500, 495);
    SSTab1->addTab(tab2, QStringLiteral("查詢作業"));

    // Grids
    {
        ui::GridSetup s;
        s.columns = ui::listed_grid_columns(kClassTable);
        // The name is looked up from the old place, never typed.
        s.columns[kName].editable = false;
        s.columns[kOldGrade].byte_limit = 4;
        s.columns[kOldClass].byte_limit = 2;
        s.columns[kOldSeat].byte_limit = 3;
        s.columns[kNewSeat].byte_limit = 3;
        // Gives the grid a blank line at its end; typing there begins a new row, which the edited
        // handler below notices.
        s.allow_add = true;
        DGrd_Student->set_setup(s);
        ui::GridSetup q;
        q.columns = ui::listed_grid_columns(kWaitingTable);
        // This grid only shows who still waits, so every column is locked and a whole row is
        // selected at once.
        for (GridColumn& c : q.columns) c.editable = false;
        q.whole_row = true;
        Dgrd_item->set_setup(q);
    }
    connect(DGrd_Student, &CodeGrid::clicked_grid, this, &KIV6400F1::grid_clicked);
    DGrd_Student->after_col_edit = [this](int row, int col) { grid_after_edit(row, col); };
    DGrd_Student->on_key = [this](QKeyEvent* k) { return grid_key(k); };
    DGrd_Student->on_enter = [this] { grid_enter(); };
    connect(DGrd_Student->grid(), &ui::GridModel::edited, this, [this](int, int) {
        // A row begun on the blank line gets the proposed seat.
        const int n = DGrd_Student->grid()->data_rows();
        // The row count passes known_rows_ only when a row was added. With 30 rows loaded, typing
        // on the blank line makes 31, and row 30 gets its seat. known_rows_ is raised before
        // seat_row writes, so a further signal from that write finds nothing new. A seat the clerk
        // typed first is kept.
        if (n <= known_rows_) return;
        known_rows_ = n;
        if (DGrd_Student->grid()->text(n - 1, kNewSeat).isEmpty()) seat_row(n - 1, get_seat());
    });

    // Lists and filters
    for (const QString& t : graduating_texts()) Cmb_grade1->addItem(t);
    ui::make_list_combo(Cmb_grade1);
    // No grade is preselected, so the first entry of the list is not mistaken for a choice the
    // clerk made.
    Cmb_grade1->setCurrentIndex(-1);
    Cmb_grade1->setCurrentText(QString());
    for (const QString& t : new_grade_texts()) Cmb_grade2->addItem(t);
    Cmb_grade2->setCurrentIndex(-1);
    ui::make_list_combo(Cmb_clsid);
    // Code 8 is the backspace character; without it a wrong digit could not be rubbed out.
    ui::take_only(Cmb_grade2, [](QChar c) { return ui::digits(c) || c.unicode() == 8; });
    ui::take_only(Cmb_clsid, [](QChar c) { return ui::digits(c) || c.unicode() == 8; });
    // An editable combo box receives its typing in its line edit, so the filter has to sit there
    // as well as on the box. lineEdit() is null for a combo box that is not editable, hence the
    // test.
    if (Cmb_clsid->lineEdit()) ui::take_only(Cmb_clsid->lineEdit(), [](QChar c) { return ui::digits(c) || c.unicode() == 8; });
    // The box and its line edit can each lose the focus, so eventFilter watches both to learn when
    // the clerk leaves the class.
    Cmb_clsid->installEventFilter(this);
    if (Cmb_clsid->lineEdit()) Cmb_clsid->lineEdit()->installEventFilter(this);
    ui::make_list_combo(CBO_Grade3);
    ui::make_list_combo(CBO_ClsID3);
    // The grade is read when the filler runs, not here, so the classes offered follow the grade
    // chosen at that moment. A failed read is shown by list_filled, with this window as parent.
    CBO_ClsID3->set_checked_filler([this](QComboBox*) {
        return frame::list_filled(
            ui::fill_class_list({CBO_ClsID3}, text::grade_num(CBO_Grade3->currentText()), ui::ClassSource::LiveStudents), this);
    });

    // activated fires only for a choice made by the user, so setting an index from code, as
    // clear_all1 does, does not run the handler.
    connect(Cmb_grade1, qOverload<int>(&QComboBox::activated), this, [this](int) { Cmb_grade1_Click(); });
    connect(Cmd_showfile1, &QPushButton::clicked, this, &KIV6400F1::Cmd_showfile1_Click);
    connect(Cmd_confirm1, &QPushButton::clicked, this, &KIV6400F1::Cmd_confirm1_Click);
    connect(Cmd_exit1, &QPushButton::clicked, this, &KIV6400F1::Cmd_exit1_Click);
    connect(Opt1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Opt1_Click();
    });
    connect(Opt2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Opt2_Click();
    });
    connect(Cmb_grade2, qOverload<int>(&QComboBox::activated), this, [this](int) { Cmb_grade2_Click(); });
    connect(Cmd_query, &QPushButton::clicked, this, &KIV6400F1::show_data);
    connect(Cmd_showfile2, &QPushButton::clicked, this, &KIV6400F1::Cmd_showfile2_Click);
    connect(Cmd_confirm2, &QPushButton::clicked, this, &KIV6400F1::Cmd_confirm2_Click);
    connect(Cmd_upgrade, &QPushButton::clicked, this, &KIV6400F1::Cmd_upgrade_Click);
    connect(Cmd_exit2, &QPushButton::clicked, this, &KIV6400F1::Cmd_exit2_Click);
    connect(Cmd_select, &QPushButton::clicked, this, &KIV6400F1::Cmd_select_Click);
    // Tab 2 leaves through tab 1's handler, so a grid with unsaved work asks its question from
    // here too.
    connect(Cmd_exit3, &QPushButton::clicked, this, &KIV6400F1::Cmd_exit2_Click);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { tab_rule(); });
    watch_application_events();

    // Start-up; the copies of the database a run killed on its way left go first.
    QDir().mkpath(app::backup_dir());
    {
        // currentChanged is already connected to tab_rule, which would read the flag a second time
        // in the middle of this move. Raising in_tab_rule_ makes that call return at once. A flag
        // that could not be read opens tab 0, and the error is shown after the guard is down.
        in_tab_rule_ = true;
        const db::Check pending = get_upgrade();
        SSTab1->setCurrentIndex(pending && *pending ? 1 : 0);
        in_tab_rule_ = false;
        if (!pending) frame::show_ending(app::Ending::failure(pending.outcome()), this);
    }
    // The toggled signal may already have run the handler; calling it again does no harm because
    // it only sets states.
    Opt2->setChecked(true);
    Opt2_Click();
    const QString stored1 = frame::get_dir(kIncFolder, QString(), this);
    // The stored value is taken as a folder and the file name is put back as backup.xlsx at each
    // start. The box must be filled before remove_leftovers, which is given this path.
    txt_path1->setText(stored1.isEmpty() ? backup_file("backup.xlsx") : QDir(stored1).filePath(QStringLiteral("backup.xlsx")));
    frame::show_ending(app::removal_ending(remove_leftovers(txt_path1->text())), this);
    const QString stored2 = frame::get_dir(kIncuFolder, QString(), this);
    txt_path2->setText(stored2.isEmpty() ? app::removable_folder() + QDir::separator() : stored2);
    ui::fill_grade_list(CBO_Grade3);
}

KIV6400F1::~KIV6400F1() = default;

// ---- window rules ------------------------------------------------------------------

void KIV6400F1::tab_rule() {
    // While the flag is set, tab 0 is closed and tabs 1 and 2 are open; without it only tab 0 is
    // open, so a click on tab 2 jumps back to 0. The flag is read afresh at each call, since
    // another window may have changed it. setCurrentIndex emits currentChanged at once and leads
    // back here, and the guard stops that second round. Every way out must lower it again, or the
    // rule would stay switched off.
    if (in_tab_rule_) return;
    in_tab_rule_ = true;
    const db::Check read = get_upgrade();
    // A flag that could not be read moves no tab.
    if (!read) {
        frame::show_ending(app::Ending::failure(read.outcome()), this);
        in_tab_rule_ = false;
        return;
    }
    const bool pending = *read;
    if (pending && SSTab1->currentIndex() == 0)
        SSTab1->setCurrentIndex(1);
    else if (!pending && SSTab1->currentIndex() != 0)
        SSTab1->setCurrentIndex(0);
    in_tab_rule_ = false;
}

// Does two jobs: it notices when the class box is really left, and passes other events to the
// Alt-letter handling. The focus case returns false so that Qt still delivers the event;
// swallowing it would leave the box drawn as if it had the focus.
bool KIV6400F1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == Cmb_clsid || watched == Cmb_clsid->lineEdit())) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the combo for its own list or its own text is not leaving it.
        QWidget* now = QApplication::focusWidget();
        if (reason != Qt::PopupFocusReason && now != Cmb_clsid && now != Cmb_clsid->lineEdit()) Cmb_clsid_LostFocus();
        return false;
    }
    return ui::alt_letter(this, watched, event, [this](int key) { accelerator(key); });
}

// One letter serves several tabs, so the current tab picks the button: E clicks Cmd_exit1,
// Cmd_exit2 or Cmd_exit3. Going through click() with the enabled test means that a button disabled
// during a run cannot be started from the keyboard either. False tells the caller that no button
// took the letter.
bool KIV6400F1::accelerator(int key) {
    const int tab = SSTab1->currentIndex();
    QPushButton* b = nullptr;
    switch (key) {
        case Qt::Key_E: b = tab == 0 ? Cmd_exit1 : tab == 1 ? Cmd_exit2 : Cmd_exit3; break;
        case Qt::Key_S: b = tab == 0 ? Cmd_confirm1 : tab == 1 ? Cmd_confirm2 : nullptr; break;
        case Qt::Key_Q: b = tab == 1 ? Cmd_query : tab == 2 ? Cmd_select : nullptr; break;
        case Qt::Key_V: b = tab == 1 ? Cmd_upgrade : nullptr; break;
        default: break;
    }
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

void KIV6400F1::Cmd_exit1_Click() {
    // Both paths are stored whichever tab is left, and the constructor reads them back at the next
    // start. A path that cannot be stored is reported but does not keep the clerk in the window.
    for (const auto& [pair, box] : {std::pair{kIncFolder, txt_path1}, std::pair{kIncuFolder, txt_path2}}) {
        const db::Outcome o = app::update_drive(pair, box->text());
        if (!o) frame::show_ending(app::Ending::failure(o), this);
    }
    frame::call_exe(this, QStringLiteral("Kiv0000P1"));
}

void KIV6400F1::Cmd_exit2_Click() {
    // modified_flag_ goes up with a click in the assignment grid and comes down only after a grid
    // save. It therefore means that the grid was touched, not that a value differs.
    if (modified_flag_ == 1 &&
        dialogs::show({.text = kLeaveQuestion, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, this) !=
            dialogs::Answer::Yes)
        return;
    Cmd_exit1_Click();
}

void KIV6400F1::clear_all1() {
    Cmb_grade1->setCurrentIndex(-1);
    Cmb_grade1->setCurrentText(QString());
    for (int code : box_codes()) Check[code]->setChecked(false);
}

void KIV6400F1::clear_all2() {
    // If Opt2 is already checked, setChecked emits nothing, so the handler is called directly to
    // make sure the grid and the two boxes are enabled again.
    Opt2->setChecked(true);
    Opt2_Click();
    grey(Opt1, "#808080");
}

void KIV6400F1::clear_data() {
    DGrd_Student->grid()->clear();
    grid_row_count_ = 0;
    // Has to fall together with the grid. If it stayed at 30, the first new row would give a count
    // of 1, the edited handler would see nothing new, and no seat would be proposed.
    known_rows_ = 0;
    Cmb_clsid->setCurrentText(QString());
}

// The reset for a class that could not be listed. Besides the rows and their counts it drops the
// remembered seats; with last_row_position_ at 0, get_seat proposes seat 1 again.
void KIV6400F1::empty_grid() {
    DGrd_Student->grid()->clear();
    grid_row_count_ = 0;
    known_rows_ = 0;
    seat_list_.fill(0);
    last_row_position_ = 0;
}

// ---- tab 0: the promotion ------------------------------------------------------------

void KIV6400F1::Cmb_grade1_Click() {
    // An empty result means there is no rule for this text, and the boxes then keep the state they
    // had; otherwise exactly the listed codes are enabled.
    const auto on = enabled_boxes(Cmb_grade1->currentText());
    if (!on) return;
    for (int code : box_codes()) Check[code]->setEnabled(on->contains(code));
}

void KIV6400F1::Cmd_showfile1_Click() {
    // The graduates' workbook is written: a new name is taken, and the run asks before it replaces a file.
    const QString chosen = dialogs::choose_file(this, dialogs::FileUse::WriteProgramAsks, QStringLiteral("備份資料"),
                                                app::folder_of(txt_path1->text()), QStringLiteral("XLS(*.xlsx *.xls)"));
    if (chosen.isEmpty()) return;
    // A name without an extension gets one: grads becomes grads.xlsx, while grads.xls stays as
    // typed.
    txt_path1->setText(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".xlsx") : chosen);
}

// Writes the graduates of the grade to the chosen workbook and answers whether the promotion may
// go on. True does not always mean that a file was written: with no graduates, the clerk's OK is
// enough. False has already been explained to the clerk or was the clerk's own choice, so the
// caller shows nothing more.
bool KIV6400F1::save_xls(db::Connection& c, int grade) {
    const db::Read<QList<QStringList>> read = graduates(c, grade);
    if (!read) {
        frame::show_ending(app::Ending::failure(read.outcome()), this);
        return false;
    }
    const QList<QStringList>& rows = *read;
    if (rows.isEmpty()) {
        // The wait cursor is lifted for the question and set again afterwards. Qt stacks override
        // cursors, so each restore needs its matching set, or the final restore in
        // Cmd_confirm1_Click would not balance.
        QApplication::restoreOverrideCursor();
        const bool go_on =
            dialogs::show({.text = kNoGraduates, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::OkCancel}, this) ==
            dialogs::Answer::Ok;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!go_on)
            for (int code = 1; code <= 8; ++code) Check[code]->setChecked(false);
        return go_on;
    }
    if (rows.size() > kMaxGraduates) {
        dialogs::notify(kTooManyGraduates, this);
        return false;
    }
    const QString target = txt_path1->text().trimmed();
    const QString medium = QDir(app::removable_folder()).absolutePath();
    const QString target_dir = QFileInfo(target).absolutePath();
    // The target counts as on the medium when its folder is the medium's folder or lies below it.
    // The added slash keeps a neighbour out: with the medium at /media/a, the folder /media/ab
    // does not match.
    const bool diskette = !medium.isEmpty() && (target_dir == medium || target_dir.startsWith(medium + QLatin1Char('/')));
    // Both markers are %1, so one arg fills both: 35 graduates show as 35 / 35. processEvents lets
    // the label be painted before the writing blocks the window.
    L_cnt1->setText(QStringLiteral("%1 / %1").arg(rows.size()));
    QApplication::processEvents();
    if (!diskette) {
        if (QFileInfo::exists(target) &&
            dialogs::show({.text = kReplaceWorkbook, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo},
                          this) != dialogs::Answer::Yes)
            return false;
        // write_graduates answers with an error text, so an empty string is the success case.
        const QString error = write_graduates(target, rows);
        if (!error.isEmpty()) {
            frame::show_ending(app::Ending::error(error, 0), this);
            return false;
        }
    } else {
        // For the medium, the workbook is first written whole into the exchange folder and then
        // copied, under the file name the clerk chose. Only the work file carries the prefix, here
        // kiv6400t1.xlsx.
        const QString work = QDir(app::exchange_dir()).filePath(QLatin1String(kWorkPrefix) + QStringLiteral("1.xlsx"));
        QString error = write_graduates(work, rows);
        bool copied = false;
        if (!error.isEmpty()) {
            frame::show_ending(app::Ending::error(error, 0), this);
        } else {
            lbl_msg->show();
            QApplication::processEvents();
            copied = frame::copy_file(app::student_copy({work}, QFileInfo(target).fileName()), this);
            lbl_msg->hide();
        }
        // Runs after a failed write or copy as well, so no student data stays in the exchange
        // folder unnoticed. A failed deletion is told but does not undo a good copy; only `copied`
        // decides the result.
        if (const db::Outcome killed = app::kill_tmpfile(app::exchange_dir(), QLatin1String(kWorkPrefix), true); !killed)
            frame::show_ending(app::Ending::error(killed.description, 0), this);
        if (!copied) {
            dialogs::show({.text = kMediumFailed, .icon = dialogs::Icon::Critical}, this);
            return false;
        }
    }
    L_cnt1->clear();
    return true;
}

// Makes back.mdb, the plain copy that archive_copy packs afterwards. Each status except Ok shows
// its own box here and stops the run before the workbook is written.
bool KIV6400F1::secure_copy() {
    const db::DatabaseCopy copy = db::copy_database(backup_file("back.mdb"));
    switch (copy.status) {
        case db::DatabaseCopy::Status::Ok: return true;
        case db::DatabaseCopy::Status::Missing: dialogs::notify(kNoDatabase, this); return false;
        case db::DatabaseCopy::Status::Busy:
            dialogs::show({.text = kDatabaseBusy, .icon = dialogs::Icon::Critical}, this);
            return false;
        case db::DatabaseCopy::Status::Failed:
            frame::show_ending(app::Ending::error(copy.description, copy.number), this);
            return false;
    }
    return false;
}

// Needs the back.mdb that secure_copy has just made, so it must come after it. The existence test
// catches a copy that vanished in between, while the workbook was being written.
bool KIV6400F1::archive_copy() {
    const QString copy = backup_file("back.mdb");
    if (!QFileInfo::exists(copy)) {
        dialogs::notify(kNoCopy, this);
        return false;
    }
    // The run goes on only with an archive that was read back whole (zip_single does so before
    // it keeps it); the copy goes with the run either way.
    const office::ArchiveResult r = office::zip_single(backup_file("backup6400.zip"), copy);
    if (!r) {
        dialogs::show({.text = r.description, .title = QString()}, this);
        return false;
    }
    return true;
}

void KIV6400F1::Cmd_confirm1_Click() {
    // A result of 0 stands for text that names no graduating grade. The checks for grade and path
    // come first because they cost nothing and leave the database alone.
    const int grade = graduating_code(Cmb_grade1->currentText());
    if (grade == 0) {
        dialogs::notify(kChooseGrade, this);
        Cmb_grade1->setFocus();
        return;
    }
    if (txt_path1->text().trimmed().isEmpty()) {
        dialogs::notify(kChooseFile, this);
        Cmd_showfile1->setFocus();
        return;
    }
    // A database the office may not write is refused before the backup and the workbook.
    if (const db::Outcome w = db::check_writable(); !w) return frame::show_ending(app::Ending::failure(w), this);
    // A run already made, here or in another window, is refused before anything is touched.
    const YearEndClaim claim;
    // The claim lives to the end of this method, so it also covers the compaction and the
    // messages. When it is refused because a promotion is already pending, tab_rule moves the
    // window to the tab that is open now.
    if (!claim) {
        frame::show_ending(claim.ending(), this);
        if (claim.pending()) tab_rule();
        return;
    }
    // However the run ends, no copy of the database stays but its archive; one that does is told.
    const auto copies = qScopeGuard([this, workbook = txt_path1->text().trimmed()] {
        frame::show_ending(app::removal_ending(remove_run_copies(workbook)), this);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // save_xls calls processEvents, which could deliver a second click on this button; disabling
    // it before the run prevents a nested promotion.
    Cmd_confirm1->setEnabled(false);
    QSet<int> ticked;
    for (int code : box_codes())
        if (Check[code]->isChecked()) ticked.insert(code);
    bool done = false;
    bool pending = false;
    {
        // The run's one connection; closed before the compaction.
        db::Connection c;
        // The order matters, and && stops at the first failure. Only when the copy, the workbook
        // and the archive are all done does promote change data; a clerk who cancels at the
        // workbook leaves the database as it was.
        if (secure_copy() && save_xls(c, grade) && archive_copy()) {
            const Promotion p = promote(c, grade, ticked);
            // A promotion found already made is reported as information, apart from a failure. It
            // still sets `pending`, so the tabs are brought into line below although this run did
            // nothing.
            if (p.pending)
                frame::show_ending(app::Ending::refusal(kAlreadyPromoted, app::Ending::Box::Information), this);
            else if (!p)
                frame::show_ending(app::Ending::failure(p.outcome), this);
            done = p.ok;
            pending = p.pending;
        }
    }
    // Restored before the closing boxes, so the clerk does not answer them under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (done) {
        dialogs::notify(promoted_text(), this);
        // After the run's own box; a run that failed has nothing to compact.
        frame::compress_mdb(QString::fromLatin1(db::compact_temp_6400), db::CompactReport::Standard, this);
        clear_all1();
    }
    // Enabled only after the compaction, which still belongs to the run.
    Cmd_confirm1->setEnabled(true);
    // The run's tab closes with the flag: the window shows what it shows at its start.
    if (done || pending) tab_rule();
}

// ---- tab 1: the class assignment ---------------------------------------------------------

void KIV6400F1::Opt1_Click() {
    // With the file import chosen, the grid and its two boxes are locked but keep their contents.
    // Cmd_confirm2_Click looks at Opt1 itself to decide which source it saves.
    for (QWidget* w : {static_cast<QWidget*>(DGrd_Student), static_cast<QWidget*>(Cmb_grade2), static_cast<QWidget*>(Cmb_clsid)})
        w->setEnabled(false);
    grey(Opt1, "#004000");
    grey(Frame3, "#808080");
}

void KIV6400F1::Opt2_Click() {
    for (QWidget* w : {static_cast<QWidget*>(DGrd_Student), static_cast<QWidget*>(Cmb_grade2), static_cast<QWidget*>(Cmb_clsid)})
        w->setEnabled(true);
    grey(Opt1, "#808080");
}

void KIV6400F1::Cmb_grade2_Click() {
    if (Cmb_grade2->currentText().isEmpty()) {
        dialogs::notify(kNoNewGrade, this);
        Cmb_grade2->setFocus();
        return;
    }
    // Emptied before the classes are read, so a failed read leaves no classes of the former grade
    // to choose from.
    Cmb_clsid->clear();
    new_grade_ = new_grade_code(Cmb_grade2->currentText());
    const db::Read<QStringList> classes = classes_of(new_grade_);
    if (!classes) {
        frame::show_ending(app::Ending::failure(classes.outcome()), this);
        return;
    }
    // The blank entry is put first and selected, so a class has to be chosen on purpose; show_data
    // refuses an empty one.
    Cmb_clsid->addItem(QString());
    Cmb_clsid->addItems(*classes);
    Cmb_clsid->setCurrentIndex(0);
}

void KIV6400F1::Cmb_clsid_LostFocus() {
    const QString cls = Cmb_clsid->currentText().trimmed();
    // Reached from eventFilter when the focus leaves the class box. Without a grade or a class
    // there is nothing to create, and leaving the box stays silent.
    if (new_grade_ == 0 || cls.isEmpty()) return;
    bool number = false;
    const int n = cls.toInt(&number);
    if (!number) {
        dialogs::notify(kNotANumber, this);
        Cmb_clsid->setCurrentText(QString());
        Cmb_clsid->setFocus();
        return;
    }
    // The box takes classes that are not in its list. A typed 12 is passed on here as soon as the
    // box is left, before any student is assigned to it.
    const db::Outcome o = insert_class_if_missing(new_grade_, n);
    if (!o) frame::show_ending(app::Ending::failure(o), this);
}

void KIV6400F1::show_data() {
    // Lists the students of the chosen grade and class and rebuilds the seat bookkeeping from
    // them. When either choice is missing, the box names the one to make and puts the focus on it;
    // a missing grade is asked for first.
    const QString cls = Cmb_clsid->currentText().trimmed();
    if (cls.isEmpty() || new_grade_ == 0) {
        grid_row_count_ = 0;
        if (new_grade_ != 0) {
            dialogs::notify(kChooseClass, this);
            Cmb_clsid->setFocus();
        } else {
            dialogs::notify(kChooseGrade2, this);
            Cmb_grade2->setFocus();
        }
        return;
    }
    const db::Read<QList<QVariantList>> read = class_rows(new_grade_, int(text::leading_whole(cls, 2147483647).value_or(0)));
    // What could not be listed leaves nothing of the class before on screen to be saved into this one.
    if (!read) {
        empty_grid();
        frame::show_ending(app::Ending::failure(read.outcome()), this);
        return;
    }
    const QList<QVariantList>& rows = *read;
    // A class holds at most kMaxSeat rows of seats; more cannot be numbered here.
    if (rows.size() > kMaxSeat) {
        empty_grid();
        frame::show_ending(app::Ending::error(QStringLiteral("陣列索引超出範圍"), 9), this);
        return;
    }
    // Seats of the former class must go before the new ones are entered, or get_seat could count
    // them. Slots are filled from 1 in row order, which the check against kMaxSeat above keeps
    // inside the list.
    seat_list_.fill(0);
    last_row_position_ = 0;
    for (const QVariantList& r : rows) {
        ++last_row_position_;
        seat_list_[last_row_position_] = int(db::number(r.at(kNewSeat)));
    }
    DGrd_Student->grid()->load(rows);
    // The two counts start equal and then part: known_rows_ grows with each added row, while
    // grid_row_count_ keeps the number that came from the database, which loaded_row relies on.
    grid_row_count_ = int(rows.size());
    known_rows_ = grid_row_count_;
    DGrd_Student->setFocus();
}

bool KIV6400F1::loaded_row(int row) const { return row >= 0 && row < grid_row_count_; }

// Proposes the highest seat so far plus one; gaps are not filled. Rows with seats 1, 2 and 5 give
// 6, and an empty class gives 1. Only slots up to last_row_position_ are looked at.
int KIV6400F1::get_seat() const {
    int highest = 0;
    for (int p = 1; p <= last_row_position_; ++p) highest = std::max(highest, seat_list_.at(p));
    return last_row_position_ == 0 ? 1 : highest + 1;
}

// Writes the seat to the cell and to seat_list_ together, because get_seat reads only the list. A
// row past kMaxSeat has no slot and gets no proposed seat. The max keeps last_row_position_ from
// shrinking when an earlier row is given a seat.
void KIV6400F1::seat_row(int row, int seat) {
    const int position = row + 1;
    if (position > kMaxSeat) return;
    DGrd_Student->grid()->set_value(row, kNewSeat, QString::number(seat));
    seat_list_[position] = seat;
    last_row_position_ = std::max(last_row_position_, position);
}

void KIV6400F1::grid_clicked() {
    modified_flag_ = 1;
    const int row = DGrd_Student->current_row();
    const int col = DGrd_Student->current_column();
    if (row < 0) return;
    ui::GridModel* g = DGrd_Student->grid();
    const QString grade = g->text(row, kOldGrade);
    const QString cls = g->text(row, kOldClass);
    const QString seat = g->text(row, kOldSeat);
    QString name;
    // The name is looked up only for a click in the old grade, class or seat, and only when all
    // three are filled; a half-typed place identifies nobody.
    if (col >= kOldGrade && col <= kOldSeat && !grade.isEmpty() && !cls.isEmpty() && !seat.isEmpty()) {
        const db::Read<QString> read = get_stdname(grade, cls, seat);
        if (!read) frame::show_ending(app::Ending::failure(read.outcome()), this);
        name = read.shown_or(QString());
    }
    g->set_value(row, kName, name);
}

void KIV6400F1::grid_after_edit(int row, int column) {
    ui::GridModel* g = DGrd_Student->grid();
    const QString t = g->text(row, column);
    if (t.isEmpty()) return;
    // The old seat completes the old place, so the name is looked up when it is entered, with the
    // grade and class already in the row. After a failed read, the name is emptied before the
    // error box opens, so no earlier name stands beside the new place.
    if (column == kOldSeat) {
        const db::Read<QString> read = get_stdname(g->text(row, kOldGrade), g->text(row, kOldClass), t);
        g->set_value(row, kName, read.shown_or(QString()));
        if (!read) frame::show_ending(app::Ending::failure(read.outcome()), this);
    } else if (column == kNewSeat) {
        const int position = row + 1;
        if (position > kMaxSeat) return;
        // A typed seat has to reach the list as well, or the next proposal would ignore it: with
        // 40 entered as the highest, the next new row gets 41. Text with no leading number counts
        // as 0 and so never raises the highest.
        seat_list_[position] = int(text::leading_whole(t, 32767).value_or(0));
        last_row_position_ = std::max(last_row_position_, position);
    }
}

bool KIV6400F1::grid_key(QKeyEvent* key) {
    // Combinations with Alt or Ctrl are let through, so the window's Alt letters and the editing
    // shortcuts still work inside the grid.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const int k = key->key();
    // True keeps a key out of the cell, as for the letters below. Digits are therefore held back
    // on rows that came from the database and accepted on rows the clerk added.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return loaded_row(DGrd_Student->current_row());
    // Letters are never taken: seats and classes are numbers, old grades numbers or Chinese.
    return (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_BracketLeft || k == Qt::Key_Backslash || k == Qt::Key_BracketRight;
}

void KIV6400F1::grid_enter() {
    ui::GridModel* g = DGrd_Student->grid();
    const int row = DGrd_Student->current_row();
    const int col = DGrd_Student->current_column();
    // Enter moves on like Tab until the new seat, the last cell to fill in a row; from there it
    // goes to the old grade of the next row.
    if (col != kNewSeat || row < 0) {
        DGrd_Student->press_tab();
        return;
    }
    // On the last row, Enter opens another. With 30 rows, leaving row 29 appends row 30, gives it
    // the next seat and puts the cursor in its old grade. known_rows_ is raised by hand, so the
    // edited handler does not take the row for one begun on the blank line.
    if (row == g->data_rows() - 1) {
        const int added = g->append_row();
        known_rows_ = g->data_rows();
        seat_row(added, get_seat());
        DGrd_Student->focus_cell(added, kOldGrade);
    } else {
        DGrd_Student->focus_cell(row + 1, kOldGrade);
    }
}

void KIV6400F1::Cmd_showfile2_Click() {
    // Asking for a file selects the import first, which locks the grid through Opt1_Click;
    // cancelling the dialog leaves the import selected and the old path in place.
    Opt1->setChecked(true);
    const QString chosen = dialogs::open_file(this, QStringLiteral("匯入學生升級編班資料"), app::folder_of(txt_path2->text()),
                                              QStringLiteral("TXT(*.txt);;XLS(*.xlsx *.xls)"));
    if (!chosen.isEmpty()) txt_path2->setText(chosen);
}

// Reads the re-class file as a workbook or as text and moves the students it lists. Both readers
// deliver the same record form, so everything after the verdict is shared. The caller has set the
// wait cursor and restores it, so each return here must leave it set.
void KIV6400F1::read_file(bool workbook) {
    const QString path = txt_path2->text().trimmed();
    const ReclassFile f = workbook ? read_reclass_workbook(path) : read_reclass_text(path);
    switch (f.verdict) {
        case FileVerdict::Missing: dialogs::notify(missing_file_text(path), this); return;
        case FileVerdict::Malformed:
            QApplication::restoreOverrideCursor();
            dialogs::notify(kMalformed, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        case FileVerdict::Unreadable: frame::show_ending(app::Ending::error(f.error, 0), this); return;
        case FileVerdict::Read: break;
    }
    int done = 0;
    const int total = int(f.records.size());
    // The first callback puts a question to the clerk and returns true for OK; the second shows a
    // failure as it is met. A fault that ends the whole import comes back in `imported` instead.
    const Imported imported = import_records(
        f.records,
        [&](const QString& question) {
            return dialogs::show({.text = question, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::OkCancel},
                                 this) == dialogs::Answer::Ok;
        },
        [&](const db::Outcome& o) { frame::show_ending(app::Ending::failure(o), this); });
    if (!imported.fault.ok) {
        // Ended by the file: its one box, no summary; the records moved before it stay moved.
        frame::show_ending(app::Ending::failure(imported.fault), this);
        return;
    }
    if (workbook) {
        done = total;
        L_cnt->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
        QApplication::processEvents();
        L_cnt->clear();
    }
    dialogs::notify(imported_text(imported.moved, workbook), this);
    // Back to input by grid after a finished import, so a second press of the confirm button does
    // not read the same file again.
    clear_all2();
}

void KIV6400F1::Cmd_confirm2_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Saves from the source chosen by the radio buttons: the file for Opt1, otherwise the grid.
    // Each way out of either branch has to restore the cursor and leave the button enabled.
    if (Opt1->isChecked()) {
        const QString path = txt_path2->text().trimmed();
        if (path.isEmpty()) {
            dialogs::notify(kChooseFile, this);
            QApplication::restoreOverrideCursor();
            Cmd_showfile2->setFocus();
            return;
        }
        Cmd_confirm2->setEnabled(false);
        // Compared in capitals, so list.txt and LIST.TXT are read alike. The ending alone picks
        // the reader; the contents are not looked at here.
        const QString upper = path.toUpper();
        if (upper.endsWith(QLatin1String("TXT")))
            read_file(false);
        else if (upper.endsWith(QLatin1String("XLS")) || upper.endsWith(QLatin1String("XLSX")))
            read_file(true);
        Cmd_confirm2->setEnabled(true);
        QApplication::restoreOverrideCursor();
        return;
    }
    Cmd_confirm2->setEnabled(false);
    // A cell still being edited has its text only in the editor. Committing first puts it in the
    // model, where the loop below reads it.
    DGrd_Student->commit_edit();
    ui::GridModel* g = DGrd_Student->grid();
    if (g->data_rows() == 0) {
        dialogs::notify(kQueryFirst, this);
        Cmd_confirm2->setEnabled(true);
        QApplication::restoreOverrideCursor();
        return;
    }
    QList<GridRow> rows;
    for (int r = 0; r < g->data_rows(); ++r)
        rows.append(
            {g->text(r, kOldGrade), g->text(r, kOldClass), g->text(r, kOldSeat), g->text(r, kNewSeat), g->text(r, kStdID)});
    const int cls = int(text::leading_whole(Cmb_clsid->currentText(), 2147483647).value_or(0));
    const GridSave saved = update_grid(new_grade_, cls, rows, [&](const QString& question) {
        return dialogs::show({.text = question, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::OkCancel}, this) ==
               dialogs::Answer::Ok;
    });
    QApplication::restoreOverrideCursor();
    // After a failure the grid keeps its rows and modified_flag_ stays up, so the clerk can
    // correct and save again. Only a successful save clears both.
    if (!saved.ok) {
        frame::show_ending(saved.ending, this);
        Cmd_confirm2->setEnabled(true);
        return;
    }
    dialogs::notify(saved_text(saved.saved), this);
    clear_data();
    modified_flag_ = 0;
    Cmd_confirm2->setEnabled(true);
    clear_all2();
}

void KIV6400F1::Cmd_upgrade_Click() {
    // Any answer but Yes returns before the database is touched.
    if (dialogs::show({.text = kFinishQuestion, .icon = dialogs::Icon::Question, .buttons = dialogs::Buttons::YesNo}, this) !=
        dialogs::Answer::Yes)
        return;
    const db::Outcome o = clear_upgrade();
    if (!o) frame::show_ending(app::Ending::failure(o), this);
}

// ---- tab 2: who still waits ------------------------------------------------------------

void KIV6400F1::Cmd_select_Click() {
    const db::Read<QList<QVariantList>> rows = waiting_students(CBO_Grade3->currentText(), CBO_ClsID3->currentText());
    if (!rows) {
        // Emptied on failure, so the students of the former query are not taken for the answer to
        // this one.
        Dgrd_item->grid()->clear();
        frame::show_ending(app::Ending::failure(rows.outcome()), this);
        return;
    }
    Dgrd_item->grid()->load(*rows);
}

}  // namespace kiv::p6400
