/*
 * Runs a two-tab window that adds students to a collection or deletes them from it. On either tab
 * a search checks the boxes, reads the matching students and lists them in a grid; the confirm
 * button then gathers the ticked rows and passes them to add_students or remove_students. The tabs
 * share list_state_: 0 is no list, 1 the add list, 2 the delete list, so one list at a time can be
 * confirmed. A search that finds students keeps its date and group in the add_ or del_ fields, and
 * the confirm works from those rather than from the boxes.
 */
#include "KIV2210F1.h"

#include "app/clock.h"
#include "app/sql_messages.h"
#include "collection/range_lists.h"
#include "collection/student_record.h"
#include "dialogs/message_box.h"
#include "frame/frame.h"
#include "frame/show_ending.h"
#include "text/grades.h"
#include "text/number.h"
#include "ui/build.h"
#include "ui/code_grid.h"
#include "ui/combo_digits.h"
#include "ui/form_keys.h"
#include "ui/ime.h"
#include "ui/key_set.h"
#include "ui/refill_combo.h"
#include "ui/roc_date_box.h"
#include "ui/seat_no.h"
#include "ui/student_lists.h"
#include "ui/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <tuple>

namespace kiv::p2210 {

using namespace kiv::ui;

namespace {

const QString kGroupMissing = QStringLiteral("繳 費 群 組 必 須 選 取");
const QString kDateMissing = QStringLiteral("收 款 日 期 必 須 輸 入");
const QString kSearchFirst = QStringLiteral("必 須 先 查 詢 出 資 料");
const QString kWholeSchoolAdd = QStringLiteral("你 要 查 全 校 學 生 嗎?");
const QString kWholeSchoolDelete = QStringLiteral("你 要 顯 示 全 校 學 生 嗎?");
const QString kNothingFound = QStringLiteral("查 無 資 料");
const QString kGenerated = QStringLiteral("資 料 產 生 完 成");
const QString kDeleteQuestion = QStringLiteral("要 刪 除 所 選 之 繳 費 資 料");
const QString kDeleted = QStringLiteral("刪 除 成 功");
const QString kNoneTicked = QStringLiteral("未 選 取 學 生");
const QString kSeatTooHigh = QStringLiteral("座號不能超過255");
const QString kTransfer = QStringLiteral("轉帳");
const QString kCounter = QStringLiteral("臨櫃");
constexpr int kStatusCapacity = 1000;  // the blank entry and 999 identities
// The mark of a ticked row in column 0. ticked() compares with exactly this text, so the single
// space that tick_all and toggle write for an unticked row does not count, while a stored mark of
// the same text does.
const QString kTick = QStringLiteral("V");
// The student numbers' row, alike on both tabs.
const NumberRangePlaces kNumberRange{120, 800, 920, 2400, 300, 2700, 1400};

// True for Yes alone; whatever else the dialog returns counts as no, so a caller goes on only
// after a clear Yes.
bool ask(QWidget* window, const QString& question) {
    return dialogs::show({question, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, window) == dialogs::Answer::Yes;
}

// The result is false on every path, so a check can tell the message, move the focus to the box at
// fault and end in a single return statement.
bool refuse(QWidget* window, const QString& message, QWidget* focus) {
    dialogs::inform(message, window);
    focus->setFocus(Qt::OtherFocusReason);
    return false;
}

// Empty when the text matches no entry with a numeric id. The optional keeps "nothing chosen"
// apart from a group whose id is 0, which a plain number could not do.
std::optional<qint64> group_of(const QComboBox* combo, const GroupIdArray& ids) {
    bool ok = false;
    const qint64 id = chosen_id(combo, ids).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The identity chosen in a list; a text that is no entry counts as no choice.
std::optional<QString> status_of(const QComboBox* combo, const QStringList& keys) {
    // Position i in the list is position i in keys, and position 0 is the blank entry. With keys
    // {"", "A", "B"}, index 2 gives "B", while index 0 or -1 gives no condition. The upper bound
    // covers a list longer than its keys.
    const int i = list_index(combo);
    if (i <= 0 || i >= keys.size()) return std::nullopt;
    return keys.at(i);
}

// Both grids have the same seven columns apart from the grade: grade_text picks the column
// Str_Grade for the add tab, Grade for the delete tab. The flag must agree with the one show_list
// gets for the same grid.
GridSetup student_grid(bool grade_text) {
    GridSetup s;
    auto shown = [](const char* name, const QString& header, int width) {
        return GridColumn{.name = QLatin1String(name), .header = header, .width = width, .editable = false, .stored = false};
    };
    // The order is fixed by other code: show_list loads its values in this order, tick_all and
    // toggle write column 0, and ticked reads the grade from column 1. A column moved here has to
    // move there too.
    s.columns = {shown("Check_Box", QStringLiteral("選取"), 600),
                 shown(grade_text ? "Str_Grade" : "Grade", QStringLiteral("年級"), 700),
                 shown("ClsID", QStringLiteral("班級"), 700),
                 shown("SeatNo", QStringLiteral("座號"), 700),
                 shown("StdName", QStringLiteral("姓名"), 1800),
                 shown("StdNo", QStringLiteral("學號"), 1500),
                 shown("StdID", QString(), 0)};
    // StdID must stay the last column for this line to hide the right one. It is kept in the grid
    // because ticked reads the student's id from it.
    s.columns.last().hidden = true;
    s.key_column = QStringLiteral("StdID");
    s.whole_row = true;
    s.double_click_edits = false;
    return s;
}

ListingWindowSetup frame_setup() {
    return {"KIV2210F1", QStringLiteral("程式代號KIV2210"), QStringLiteral("轉帳\\臨櫃資料新增刪除作業"), 7800, FormKeys{}};
}

}  // namespace

// Order matters here: the tabs are built first because the connections need their controls, and
// clear_Text runs before the lists are filled and the date is set. The base class and the tabs
// each get their own frame_setup() value, so both see the same sizes.
KIV2210F1::KIV2210F1(QWidget* parent) : ProgramWindow(parent, program_setup(frame_setup())) {
    SSTab1 = listing_tabs(this, frame_setup());
    build_tab0();
    build_tab1();

    connect(Cmd_search, &QPushButton::clicked, this, [this] { search_add(); });
    connect(Cmd_confirm, &QPushButton::clicked, this, [this] { confirm_add(); });
    connect(Cmd_search2, &QPushButton::clicked, this, [this] { search_delete(); });
    connect(Cmd_delete, &QPushButton::clicked, this, [this] { confirm_delete(); });
    // Either clear button empties both tabs, since clear_Text makes no difference between them.
    for (QPushButton* b : {Cmd_Clear, Cmd_clear2}) connect(b, &QPushButton::clicked, this, [this] { clear_Text(); });
    for (QPushButton* b : {Cmd_exit, Cmd_exit2}) connect(b, &QPushButton::clicked, this, [this] { exit(); });
    // The number given to tick_all is the list the box belongs to. Toggling the box while the
    // other list, or none, is shown changes no row.
    connect(Chk_allselect, &QCheckBox::toggled, this, [this](bool on) { tick_all(DGRD_student, 1, on); });
    connect(Chk_allselect2, &QCheckBox::toggled, this, [this](bool on) { tick_all(DGRD_student2, 2, on); });
    connect(DGRD_student, &CodeGrid::double_clicked, this, [this](int r, int c) { toggle(DGRD_student, r, c); });
    connect(DGRD_student2, &CodeGrid::double_clicked, this, [this](int r, int c) { toggle(DGRD_student2, r, c); });
    for (CodeGrid* g : {DGRD_student, DGRD_student2}) space_double_clicks(g);
    // The add list belongs to the collection it was searched for: its locks were
    // tested there, so another date or group drops it.
    connect(DTP_TranDay, &QDateEdit::dateChanged, this, [this] { drop_add_list(); });
    // Clearing the group box also comes through here. That does no harm with no add list shown, as
    // drop_add_list then returns at once.
    connect(CBO_GrpID, &QComboBox::currentTextChanged, this, [this] { drop_add_list(); });

    clear_Text();
    fill_grade_list(CBO_Grade);
    fill_grade_list(CBO_Grade2);
    // Filling a list may leave an entry in the edit text; the grade boxes have to start blank,
    // because a blank box means no condition.
    for (QComboBox* c : {CBO_Grade, CBO_Grade2}) c->setEditText(QString());
    insert_CBO_stsid();
    SSTab1->setCurrentIndex(0);
    // Set here and not in clear_Text, so the clear button and a finished add leave the chosen
    // collection date as it is.
    DTP_TranDay->setDate(app::today());
}

KIV2210F1::~KIV2210F1() = default;

void KIV2210F1::build_tab0() {
    auto* page = new QWidget;
    label(page, QStringLiteral("收款日期"), 240, 240, 1000);
    DTP_TranDay = control<RocDatePicker>(page, "DTP_TranDay", 1240, 200, 1900, 360);
    // The date changes by the arrows and the calendar only.
    take_only(DTP_TranDay, [](QChar c) { return c == QChar(13) || c == QChar(8) || c == QChar(9); });
    label(page, QStringLiteral("繳費群組"), 3500, 240, 1000);
    CBO_GrpID = list_box<RefillComboBox>(page, "CBO_GrpID", 4500, 200, 3000);
    combo_listonly_keypress(CBO_GrpID, ListOnly::Standard);
    // The filler writes the entries and grp_keys_ in one go, so that group_of can match them by
    // position. The outcome goes to reads_, which the checks ask before they call a group missing.
    CBO_GrpID->set_checked_filler(
        [this](QComboBox*) { return reads_.took(CBO_GrpID, fill_group_list(grp_keys_, {CBO_GrpID}, kAllGroupsSql, {}), this); });

    Frame1 = control<QGroupBox>(page, "Frame1", 120, 660, 11000, 1700, QStringLiteral("查詢"));
    label(Frame1, QStringLiteral("年級別"), 120, 340, 800);
    CBO_Grade = list_box<QComboBox>(Frame1, "CBO_Grade", 920, 300, 900);
    combo_digits_keypress(CBO_Grade, grade_entry());
    label(Frame1, QStringLiteral("班別"), 2000, 340, 600);
    CBO_ClsID = list_box<RefillComboBox>(Frame1, "CBO_ClsID", 2600, 300, 800);
    combo_digits_keypress(CBO_ClsID, class_entry());
    label(Frame1, QStringLiteral("至"), 3480, 340, 300);
    CBO_ClsID3 = list_box<RefillComboBox>(Frame1, "CBO_ClsID3", 3800, 300, 800);
    label(Frame1, QStringLiteral("座號"), 4800, 340, 600);
    CBO_SeatNo1 = list_box<RefillComboBox>(Frame1, "CBO_SeatNo1", 5400, 300, 900);
    label(Frame1, QStringLiteral("至"), 6380, 340, 300);
    CBO_SeatNo2 = list_box<RefillComboBox>(Frame1, "CBO_SeatNo2", 6700, 300, 900);
    label(Frame1, QStringLiteral("學生姓名"), 7800, 340, 1000);
    CBO_StdName = list_box<RefillComboBox>(Frame1, "CBO_StdName", 8800, 300, 2000);
    // The second argument is the row's height on the page: 800 lines the two number boxes up with
    // the identity and payment lists beside them. The delete tab uses 1300 for the same reason.
    std::tie(Txt_StdNo1, Txt_StdNo2) = number_range(Frame1, 800, kNumberRange);
    label(Frame1, QStringLiteral("身分別"), 4300, 840, 800);
    CBO_stsid = list_box<QComboBox>(Frame1, "CBO_stsid", 5100, 800, 2000);
    label(Frame1, QStringLiteral("收款別"), 7300, 840, 800);
    CBO_deposit = list_box<QComboBox>(Frame1, "CBO_deposit", 8100, 800, 1200);
    Cmd_search = button(Frame1, "Cmd_search", QStringLiteral("查詢 Q"), 9500, 780, 1300, 450);
    Chk_giro = control<QCheckBox>(Frame1, "Chk_giro", 120, 1260, 4000, 330, QStringLiteral("全部以臨櫃方式繳費"));

    DGRD_student = control<CodeGrid>(page, "DGRD_student", 120, 2460, 8400, 4200);
    DGRD_student->set_setup(student_grid(true));
    Chk_allselect = control<QCheckBox>(page, "Chk_allselect", 8700, 2460, 1600, 330, QStringLiteral("全部選取"));
    Cmd_confirm = button(page, "Cmd_confirm", QStringLiteral("確認 S"), 8700, 4800, 1300, 450);
    Cmd_Clear = button(page, "Cmd_Clear", QStringLiteral("清除 X"), 8700, 5400, 1300, 450);
    Cmd_exit = button(page, "Cmd_exit", QStringLiteral("離開 E"), 8700, 6000, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("新增"));

    // Wired after all the boxes exist, since the class, seat and name lists are handed over
    // together with the grade they depend on.
    wire_student_lists({CBO_Grade, {CBO_ClsID, CBO_ClsID3}, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName}, this,
                       typed_seats(kSeatTooHigh));
    enter_next(CBO_StdName);
    student_boxes(CBO_StdName, {CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2}, {Txt_StdNo1, Txt_StdNo2});
    tab_order({DTP_TranDay, CBO_GrpID, CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName, Txt_StdNo1, Txt_StdNo2,
               Cmd_search, DGRD_student, Cmd_confirm, Cmd_Clear, Cmd_exit, Chk_giro, CBO_ClsID3, CBO_stsid, CBO_deposit,
               Chk_allselect});
}

void KIV2210F1::build_tab1() {
    auto* page = new QWidget;
    Frame2 = control<QGroupBox>(page, "Frame2", 120, 120, 11000, 2200, QStringLiteral("查詢條件"));
    label(Frame2, QStringLiteral("收款日期"), 120, 340, 1000);
    CBO_TranDay2 = list_box<RefillComboBox>(Frame2, "CBO_TranDay2", 1120, 300, 1600);
    combo_listonly_keypress(CBO_TranDay2, ListOnly::Standard);
    field_ime(CBO_TranDay2, Ime::Off);
    label(Frame2, QStringLiteral("繳費群組"), 2900, 340, 1000);
    CBO_GrpID2 = list_box<RefillComboBox>(Frame2, "CBO_GrpID2", 3900, 300, 3000);
    combo_listonly_keypress(CBO_GrpID2, ListOnly::Standard);
    label(Frame2, QStringLiteral("年級別"), 120, 840, 800);
    CBO_Grade2 = list_box<QComboBox>(Frame2, "CBO_Grade2", 920, 800, 900);
    combo_digits_keypress(CBO_Grade2, grade_entry());
    label(Frame2, QStringLiteral("班別"), 2000, 840, 600);
    CBO_ClsID2 = list_box<RefillComboBox>(Frame2, "CBO_ClsID2", 2600, 800, 800);
    combo_digits_keypress(CBO_ClsID2, class_entry());
    label(Frame2, QStringLiteral("至"), 3480, 840, 300);
    CBO_ClsID4 = list_box<RefillComboBox>(Frame2, "CBO_ClsID4", 3800, 800, 800);
    label(Frame2, QStringLiteral("座號"), 4800, 840, 600);
    CBO_SeatNo3 = list_box<RefillComboBox>(Frame2, "CBO_SeatNo3", 5400, 800, 900);
    label(Frame2, QStringLiteral("至"), 6380, 840, 300);
    CBO_SeatNo4 = list_box<RefillComboBox>(Frame2, "CBO_SeatNo4", 6700, 800, 900);
    label(Frame2, QStringLiteral("學生姓名"), 7800, 840, 1000);
    CBO_StdName2 = list_box<RefillComboBox>(Frame2, "CBO_StdName2", 8800, 800, 2000);
    // Same row as on the add tab, but the names are passed explicitly, so these two boxes do not
    // take the default names used there.
    std::tie(Txt_StdNo3, Txt_StdNo4) = number_range(Frame2, 1300, kNumberRange, "Txt_StdNo3", "Txt_StdNo4");
    label(Frame2, QStringLiteral("身分別"), 4300, 1340, 800);
    CBO_stsid2 = list_box<QComboBox>(Frame2, "CBO_stsid2", 5100, 1300, 2000);
    label(Frame2, QStringLiteral("收款別"), 7300, 1340, 800);
    CBO_deposit2 = list_box<QComboBox>(Frame2, "CBO_deposit2", 8100, 1300, 1200);
    Cmd_search2 = button(Frame2, "Cmd_search2", QStringLiteral("查詢 Q"), 9500, 1280, 1300, 450);

    label(page, QStringLiteral("收款日期"), 120, 2460, 1000);
    Lbl_TranDay = label(page, QString(), 1120, 2460, 1600, 300, {.underline = true}, "Lbl_TranDay");
    label(page, QStringLiteral("繳費群組"), 2900, 2460, 1000);
    Lbl_GrpID = label(page, QString(), 3900, 2460, 3000, 300, {.underline = true}, "Lbl_GrpID");
    DGRD_student2 = control<CodeGrid>(page, "DGRD_student2", 120, 2860, 8400, 3800);
    DGRD_student2->set_setup(student_grid(false));
    Chk_allselect2 = control<QCheckBox>(page, "Chk_allselect2", 8700, 2860, 1600, 330, QStringLiteral("全部選取"));
    Cmd_delete = button(page, "Cmd_delete", QStringLiteral("確認 S"), 8700, 4800, 1300, 450);
    Cmd_clear2 = button(page, "Cmd_clear2", QStringLiteral("清除 X"), 8700, 5400, 1300, 450);
    Cmd_exit2 = button(page, "Cmd_exit2", QStringLiteral("離開 E"), 8700, 6000, 1300, 450);
    SSTab1->addTab(page, QStringLiteral("刪除"));

    // The delete tab offers dates of open collections only, where the add tab takes a date from
    // the calendar. The date's position in tranday2_keys_ is what chosen_date later resolves.
    CBO_TranDay2->set_checked_filler([this](QComboBox*) {
        return reads_.took(CBO_TranDay2, insert_CBO_TranDay(tranday2_keys_, CBO_TranDay2, kOpenDatesSql).outcome(), this);
    });
    CBO_GrpID2->set_checked_filler([this](QComboBox*) { return insert_CBO2(); });
    // The delete tab lists the seats of deleted students too.
    wire_student_lists({CBO_Grade2, {CBO_ClsID2, CBO_ClsID4}, CBO_SeatNo3, CBO_SeatNo4, CBO_StdName2}, this,
                       {.digits = true, .fill = [this](QComboBox* seat) {
                            // The old seats go first, so a blank grade or class leaves an empty
                            // list instead of the seats of the class chosen before. That case is a
                            // success, not a failed read.
                            seat->clear();
                            if (CBO_Grade2->currentText().isEmpty() || CBO_ClsID2->currentText().isEmpty()) return db::Outcome{};
                            // Both conditions are bound as numbers in the order grade, class; the
                            // box texts themselves never enter the statement.
                            return fill_text_list({seat}, kAllSeatsSql,
                                                  {text::grade_num(CBO_Grade2->currentText()),
                                                   qint64(text::leading_number(CBO_ClsID2->currentText()))});
                        }});
    // The from-seat checks a pick from its list only; the to-seat every change.
    seat_no_change(CBO_SeatNo4->lineEdit(), kSeatTooHigh);
    // activated comes from the user's pick, not from setEditText, so the correction below cannot
    // call this handler again. A picked 300 is cut to its first two characters, 30, before the
    // message is shown.
    connect(CBO_SeatNo3, &QComboBox::activated, this, [this] {
        if (text::leading_number(CBO_SeatNo3->currentText()) > collection::student::kMaxSeat) {
            CBO_SeatNo3->setEditText(CBO_SeatNo3->currentText().left(2));
            dialogs::inform(kSeatTooHigh, this);
        }
    });
    enter_next(CBO_StdName2);
    student_boxes(CBO_StdName2, {CBO_Grade2, CBO_ClsID2, CBO_SeatNo3, CBO_SeatNo4}, {Txt_StdNo3, Txt_StdNo4});
    tab_order({CBO_TranDay2, CBO_GrpID2, CBO_Grade2, CBO_ClsID2, CBO_ClsID4, CBO_SeatNo3, CBO_SeatNo4, CBO_StdName2, Txt_StdNo3,
               Txt_StdNo4, CBO_stsid2, CBO_deposit2, Cmd_search2, DGRD_student2, Cmd_delete, Cmd_clear2, Cmd_exit2,
               Chk_allselect2});
}

// Puts both tabs back to no list and no conditions. The condition boxes lose only their text and
// keep their entries, while the group and date lists are emptied and have to be read again. The
// add tab's date is left alone.
void KIV2210F1::clear_Text() {
    for (QComboBox* c :
         {CBO_Grade, static_cast<QComboBox*>(CBO_ClsID), static_cast<QComboBox*>(CBO_ClsID3),
          static_cast<QComboBox*>(CBO_SeatNo1), static_cast<QComboBox*>(CBO_SeatNo2), static_cast<QComboBox*>(CBO_StdName),
          CBO_stsid, CBO_deposit, CBO_Grade2, static_cast<QComboBox*>(CBO_ClsID2), static_cast<QComboBox*>(CBO_ClsID4),
          static_cast<QComboBox*>(CBO_SeatNo3), static_cast<QComboBox*>(CBO_SeatNo4), static_cast<QComboBox*>(CBO_StdName2),
          CBO_stsid2, CBO_deposit2})
        c->setEditText(QString());
    for (QLineEdit* e : {Txt_StdNo1, Txt_StdNo2, Txt_StdNo3, Txt_StdNo4}) e->clear();
    for (QComboBox* c : std::initializer_list<QComboBox*>{CBO_GrpID, CBO_TranDay2, CBO_GrpID2}) empty_list(c);
    // The keys go together with the entries emptied above. Left behind, they could pair an old id
    // with a new entry at the same position.
    grp_keys_.clear();
    grp2_keys_.clear();
    tranday2_keys_.clear();
    // Reset before the select-all box below is set: if that box was off, its toggled signal runs
    // tick_all, which has nothing to do in state 0.
    list_state_ = 0;
    Chk_giro->setChecked(false);
    Chk_allselect2->setChecked(true);
    Lbl_TranDay->clear();
    Lbl_GrpID->clear();
    DGRD_student->grid()->clear();
    DGRD_student2->grid()->clear();
}

// Runs once, from the constructor; clear_Text blanks the texts but relies on these entries
// staying. The identity keys start with an empty one to match the blank first entry of each list.
void KIV2210F1::insert_CBO_stsid() {
    stsid_keys_ = {QString()};
    for (QComboBox* c : {CBO_stsid, CBO_stsid2, CBO_deposit, CBO_deposit2}) {
        c->clear();
        c->addItem(QString());
    }
    db::Connection c;
    const auto statuses = collection::identities_by_id(c);
    // A failed read is told but does not stop the window: the loop goes over the fallback, and the
    // transfer and counter entries are added all the same.
    if (!statuses) frame::show_ending(app::Ending::unnumbered_failure(statuses.outcome()), this);
    for (const auto& [id, name] : statuses.shown_or({})) {
        // The size counts the blank key, so the loop stops once 999 identities are in. Keys and
        // both lists are cut at the same point and stay aligned.
        if (stsid_keys_.size() >= kStatusCapacity) break;
        stsid_keys_ << id;
        CBO_stsid->addItem(name);
        CBO_stsid2->addItem(name);
    }
    stsid2_keys_ = stsid_keys_;
    for (QComboBox* d : {CBO_deposit, CBO_deposit2}) d->addItems({kTransfer, kCounter});
    for (QComboBox* b : {CBO_stsid, CBO_stsid2, CBO_deposit, CBO_deposit2}) b->setEditText(QString());
}

// The groups depend on the chosen date, so old keys and entries are dropped before anything is
// read. No date means an empty list and true, as nothing failed.
bool KIV2210F1::insert_CBO2() {
    grp2_keys_.clear();
    CBO_GrpID2->clear();
    if (CBO_TranDay2->currentText().isEmpty()) return true;
    const QDate day = chosen_date(CBO_TranDay2, tranday2_keys_);
    return reads_.took(CBO_GrpID2, fill_group_list(grp2_keys_, {CBO_GrpID2}, kOpenGroupsOfDaySql, {day}), this);
}

// ---- checks -----------------------------------------------------------------

namespace {
// Trims the condition boxes; true when every one is empty.
bool all_empty(std::initializer_list<QWidget*> boxes) {
    // Each box is trimmed even after a filled one was found, because the trimming stands before
    // the && and not behind it. conditions() later reads these trimmed texts, so a box holding
    // only spaces counts as empty in the search too.
    bool empty = true;
    for (QWidget* w : boxes) {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditText(c->currentText().trimmed());
            empty = empty && c->currentText().isEmpty();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(e->text().trimmed());
            empty = empty && e->text().isEmpty();
        }
    }
    return empty;
}
}  // namespace

// Goes from the group to the question about the whole school, which is asked only when the seven
// listed boxes are blank. The to-class, identity and payment lists are not among them, so a search
// narrowed by those alone still asks.
bool KIV2210F1::check_Text() {
    chosen_TranDay_ = DTP_TranDay->date();
    // With no group id, reads_ is asked first whether the list was read. If not, the check ends
    // here, without telling the clerk to choose from a list that could not be shown.
    if (!group_of(CBO_GrpID, grp_keys_) && !reads_.read(CBO_GrpID, this)) return false;
    if (CBO_GrpID->currentText().isEmpty() || !group_of(CBO_GrpID, grp_keys_)) return refuse(this, kGroupMissing, CBO_GrpID);
    if (all_empty({CBO_Grade, CBO_ClsID, CBO_SeatNo1, CBO_SeatNo2, CBO_StdName, Txt_StdNo1, Txt_StdNo2}) &&
        !ask(this, kWholeSchoolAdd))
        return false;
    return true;
}

bool KIV2210F1::Check_Text2() {
    chosen_TranDay_ = DTP_TranDay->date();
    if (!group_of(CBO_GrpID, grp_keys_) && !reads_.read(CBO_GrpID, this)) return false;
    if (CBO_GrpID->currentText().isEmpty() || !group_of(CBO_GrpID, grp_keys_)) return refuse(this, kGroupMissing, CBO_GrpID);
    // State 1 means the rows shown were searched for the date and group still in the boxes: a
    // change of either goes through drop_add_list, which resets the state.
    if (list_state_ != 1) {
        dialogs::inform(kSearchFirst, this);
        return false;
    }
    return true;
}

// The date is checked before the group because the group list is read for that date.
// chosen_TranDay_ is set only once the date is valid, so search_delete never works with an invalid
// one.
bool KIV2210F1::Check_Text3() {
    const QDate day = chosen_date(CBO_TranDay2, tranday2_keys_);
    if (!day.isValid() && !reads_.read(CBO_TranDay2, this)) return false;
    if (CBO_TranDay2->currentText().isEmpty() || !day.isValid()) return refuse(this, kDateMissing, CBO_TranDay2);
    chosen_TranDay_ = day;
    if (!group_of(CBO_GrpID2, grp2_keys_) && !reads_.read(CBO_GrpID2, this)) return false;
    if (CBO_GrpID2->currentText().isEmpty() || !group_of(CBO_GrpID2, grp2_keys_)) return refuse(this, kGroupMissing, CBO_GrpID2);
    if (all_empty({CBO_Grade2, CBO_ClsID2, CBO_SeatNo3, CBO_SeatNo4, CBO_StdName2, Txt_StdNo3, Txt_StdNo4}) &&
        !ask(this, kWholeSchoolDelete))
        return false;
    return true;
}

// Tab 0 is the add tab, any other value the delete tab. The values are positional, so both
// branches must keep one order: grade, classes, seats, name, student numbers, payment, identity.
// Call it after the tab's check, which trims the boxes.
Conditions KIV2210F1::conditions(int tab) const {
    Conditions c;
    if (tab == 0) {
        c = {CBO_Grade->currentText(),   CBO_ClsID->currentText(),         CBO_ClsID3->currentText(), CBO_SeatNo1->currentText(),
             CBO_SeatNo2->currentText(), CBO_StdName->currentText(),       Txt_StdNo1->text(),        Txt_StdNo2->text(),
             CBO_deposit->currentText(), status_of(CBO_stsid, stsid_keys_)};
    } else {
        c = {CBO_Grade2->currentText(),   CBO_ClsID2->currentText(),
             CBO_ClsID4->currentText(),   CBO_SeatNo3->currentText(),
             CBO_SeatNo4->currentText(),  CBO_StdName2->currentText(),
             Txt_StdNo3->text(),          Txt_StdNo4->text(),
             CBO_deposit2->currentText(), status_of(CBO_stsid2, stsid2_keys_)};
    }
    return c;
}

// ---- lists and ticks --------------------------------------------------------

void KIV2210F1::show_list(CodeGrid* grid, const QList<Listed>& list, bool grade_text) {
    QList<QVariantList> rows;
    for (const Listed& l : list)
        rows << QVariantList{l.mark,  grade_text ? QVariant(l.grade_text) : QVariant(l.grade), l.cls, l.seat, l.name, l.std_no,
                             l.std_id};
    // Loads the whole list at once, in the column order of student_grid. An empty list leaves no
    // rows.
    grid->grid()->load(rows);
}

void KIV2210F1::tick_all(CodeGrid* grid, int state, bool on) {
    // Keeps a select-all box from touching rows that are not its own: state is 1 for the add list
    // and 2 for the delete list.
    if (list_state_ != state) return;
    GridModel* m = grid->grid();
    for (int r = 0; r < m->data_rows(); ++r) m->set_value(r, 0, on ? kTick : QStringLiteral(" "));
}

void KIV2210F1::toggle(CodeGrid* grid, int row, int column) {
    // Only a double click on the mark column of a data row counts; one elsewhere leaves the marks
    // alone.
    if (row < 0 || column != 0) return;
    GridModel* m = grid->grid();
    m->set_value(row, 0, m->text(row, 0).isEmpty() ? kTick : QStringLiteral(" "));
}

// Builds the students from the grid rather than from the search result, since the marks change
// only in the grid. The student number and the stored mark are not copied, so the callers get
// neither.
QList<Listed> KIV2210F1::ticked(CodeGrid* grid) const {
    QList<Listed> students;
    const GridModel* m = grid->grid();
    for (int r = 0; r < m->data_rows(); ++r)
        if (m->text(r, 0) == kTick) {
            Listed l;
            l.std_id = m->text(r, QStringLiteral("StdID"));
            // Read by position because the grade column has a different name on each tab.
            // grade_num turns the shown text of either grid into the number.
            l.grade = text::grade_num(m->text(r, 1));
            l.cls = db::number(m->value(r, QStringLiteral("ClsID")));
            l.seat = db::number(m->value(r, QStringLiteral("SeatNo")));
            l.name = m->text(r, QStringLiteral("StdName"));
            students << l;
        }
    return students;
}

// Acts on state 1 only, so changing the add tab's date or group does not disturb a delete list on
// the other tab.
void KIV2210F1::drop_add_list() {
    if (list_state_ != 1) return;
    DGRD_student->grid()->clear();
    list_state_ = 0;
}

// ---- add tab ----------------------------------------------------------------

void KIV2210F1::search_add() {
    if (!check_Text()) return;
    // The optional can be read without a test, as check_Text returned true only with a group id.
    const qint64 group = *group_of(CBO_GrpID, grp_keys_);
    const db::Read<QList<Listed>> read = search_to_add(chosen_TranDay_, group, conditions(0));
    if (!read) {
        // Nothing is left listed to add.
        drop_add_list();
        frame::show_ending(app::Ending::told(read.outcome()), this);
        return;
    }
    const QList<Listed>& list = *read;
    // Done only after a successful read: a failed add search leaves a delete list and its state
    // usable.
    DGRD_student2->grid()->clear();
    if (list.isEmpty()) {
        DGRD_student->grid()->clear();
        list_state_ = 0;
        dialogs::inform(kNothingFound, this);
        return;
    }
    show_list(DGRD_student, list, true);
    // Kept for confirm_add, which writes to the searched collection. chosen_TranDay_ would not do,
    // because each check on either tab overwrites it.
    add_TranDay_ = chosen_TranDay_;
    add_GrpID_ = group;
    // Has to come before tick_all below, which does nothing unless the state is already 1.
    list_state_ = 1;
    // The new rows start ticked, as the box shows.
    const QSignalBlocker quiet(Chk_allselect);
    // A box that is already on sends no toggled signal, so the rows are ticked by a direct call.
    // The blocker keeps a box that was off from ticking them a second time.
    Chk_allselect->setChecked(true);
    tick_all(DGRD_student, 1, true);
}

void KIV2210F1::confirm_add() {
    if (!Check_Text2()) return;
    const QList<Listed> ids = ticked(DGRD_student);
    if (ids.isEmpty()) return dialogs::inform(kNoneTicked, this);
    // The button stays disabled through both calls and the question between them, so a second
    // click cannot start another run.
    Cmd_confirm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list's locks were tested for the searched collection, which is the one shown.
    AddResult r = add_students(add_TranDay_, add_GrpID_, ids, Chk_giro->isChecked(), false);
    if (r.existing) {
        // Override cursors are stacked: the arrow lies over the wait cursor during the question,
        // and its restore brings the wait cursor back for the second call. Each set needs its own
        // restore.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool yes = ask(this, kReplaceQuestion);
        QApplication::restoreOverrideCursor();
        if (yes) r = add_students(add_TranDay_, add_GrpID_, ids, Chk_giro->isChecked(), true);
    }
    QApplication::restoreOverrideCursor();
    Cmd_confirm->setEnabled(true);
    // After a No, r is still the first call's result, and its ending is the one shown.
    frame::show_ending(r.ending, this);
    if (r.ending.failed) return;
    dialogs::inform(kGenerated, this);
    // Also drops the list, so the same students cannot be confirmed twice without a new search.
    clear_Text();
}

// ---- delete tab -------------------------------------------------------------

void KIV2210F1::search_delete() {
    if (!Check_Text3()) return;
    const qint64 group = *group_of(CBO_GrpID2, grp2_keys_);
    const Conditions cond = conditions(1);
    const db::Read<QList<Listed>> read = search_to_remove(chosen_TranDay_, group, cond);
    if (!read) {
        // Nothing is left listed to delete.
        if (list_state_ == 2) list_state_ = 0;
        DGRD_student2->grid()->clear();
        Lbl_TranDay->clear();
        Lbl_GrpID->clear();
        frame::show_ending(app::Ending::told(read.outcome()), this);
        return;
    }
    const QList<Listed>& list = *read;
    DGRD_student->grid()->clear();
    if (list.isEmpty()) {
        DGRD_student2->grid()->clear();
        list_state_ = 0;
        Lbl_TranDay->clear();
        Lbl_GrpID->clear();
        // The stored collection is emptied along with the list, so no date or group of an earlier
        // search lingers behind an empty grid.
        del_TranDay_ = QDate();
        del_GrpID_ = 0;
        dialogs::inform(kNothingFound, this);
        return;
    }
    show_list(DGRD_student2, list, false);
    // The labels name the collection the rows belong to. Unlike on the add tab, changing the boxes
    // afterwards does not drop the list, so boxes and list may differ.
    Lbl_TranDay->setText(CBO_TranDay2->currentText());
    Lbl_GrpID->setText(CBO_GrpID2->currentText());
    del_TranDay_ = chosen_TranDay_;
    del_GrpID_ = group;
    // The conditions are stored too, so confirm_delete can repeat the same search even if the
    // boxes have been changed since.
    del_conditions_ = cond;
    list_state_ = 2;
    // If the box was off, this sends toggled and tick_all ticks every row, as the state is already
    // 2. If it was on, no signal comes and the rows keep the marks they were loaded with.
    Chk_allselect2->setChecked(true);
}

void KIV2210F1::confirm_delete() {
    // Returns without a message when no delete list is shown. Past this line the del_ fields
    // belong to the rows in the grid.
    if (list_state_ != 2) return;
    const QList<Listed> students = ticked(DGRD_student2);
    if (students.isEmpty()) return dialogs::inform(kNoneTicked, this);
    if (!ask(this, kDeleteQuestion)) return;
    // The guard, the delete and the list read again share one connection.
    db::Connection c;
    // Read after the question, so the answer is as fresh as possible when the deletion starts.
    // There are three results: unread, written off, or free to go on.
    const db::Check off = written_off(c, del_TranDay_, del_GrpID_);
    // Unread, the guard proves nothing: the clerk is told rather than left with silence.
    if (!off) return frame::show_ending(app::Ending::told(off.outcome()), this);
    if (*off) return dialogs::inform(kWrittenOffGuard, this);
    Cmd_delete->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const app::Ending e = remove_students(c, del_TranDay_, del_GrpID_, students);
    QApplication::restoreOverrideCursor();
    Cmd_delete->setEnabled(true);
    // On failure the grid and its ticks stay as they were, so the clerk can try again without a
    // new search.
    if (!e) return frame::show_ending(e, this);
    dialogs::inform(kDeleted, this);
    // The list read again for the same collection and conditions, with the stored marks.
    const db::Read<QList<Listed>> again = search_to_remove(c, del_TranDay_, del_GrpID_, del_conditions_);
    if (!again) {
        // The deletion has already succeeded and only the list is lost. State 0 stops a further
        // confirm until a search has filled the grid again.
        list_state_ = 0;
        DGRD_student2->grid()->clear();
        return frame::show_ending(app::Ending::told(again.outcome()), this);
    }
    // The state stays 2, so more students can be deleted from the same collection at once. If none
    // are left, the next confirm ends at the message that no student is ticked.
    show_list(DGRD_student2, *again, false);
}

void KIV2210F1::exit() { frame::call_exe(this, QStringLiteral("Kiv0000P1")); }

}  // namespace kiv::p2210
