// Every window that saves what it loaded or listed, while another program writes
// the same rows: for each field the window shows, another program's write
// between the window's load and its save, with the clerk changing another field
// by keys. The other program's value is kept, the clerk's is stored, and the
// window tells its own success. The same table runs with the named row gone
// (refused, naming it, nothing written) and with two windows of the program
// (A saves first, then B's change of another field is stored beside A's).

#include "every_program.h"

#include "listing_scenario.h"

#include "app/clock.h"
#include "app/ending.h"
#include "batch_tab.h"
#include "collection/item_listing.h"
#include "files/root.h"
#include "query_tab.h"
#include "support/file_faults.h"
#include "support/grid.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kiv;
using dialogs::Answer;

namespace {

// Chinese texts go through here because the literals are UTF-8. QLatin1String, used below for
// table and column names, would turn each byte of such a text into a character of its own, so it
// serves for plain ASCII names alone.
QString u(const char* s) { return QString::fromUtf8(s); }
// What a save said, as one text.
QString said(const QStringList& boxes) { return boxes.join(QStringLiteral(" | ")); }
// Two texts alike, a failure printing both as they read.
testing::AssertionResult same(const QString& got, const QString& wanted) {
    if (got == wanted) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got \"" << got.toStdString() << "\", wanted \"" << wanted.toStdString() << '"';
}

// Field and Window hold functions that act on the fixture, and the fixture is defined after them,
// so its name has to be known here.
class Census;

// One field a window shows, as stored.
struct Field {
    // Goes into the trace of a failing case, nothing else; no lookup depends on it.
    std::string name;
    // A SELECT giving a single value, run by Census::stored. It need not be a plain column: some
    // fields count rows, others join columns into a text such as "2-3-9".
    QString read;                                  // the one value stored
    // One or more statements parted by semicolons, which Census::exec splits before running them.
    // A value inside them must therefore hold no semicolon.
    QString meanwhile;                             // another program's write over it
    QString other;                                 // what that write stores, as read
    // Run on the open window, after its load and before its save. A field without one is never
    // chosen by clerks_field and is passed over as window A's change, but it still serves as the
    // field another program writes.
    std::function<void(Census&)> clerk = nullptr;  // her change by keys (none: she does not type here)
    QString typed = {};                            // what her change stores, as read
    // A row the save writes whatever the clerk changed (a listed payment, its
    // fees recomputed): a write of it meanwhile refuses the save, named so.
    QString rewritten = {};
    int record = 0;  // fields of one record (not 0) are not paired: she changes one on another
};

// One row of the table that all three tests run through. The order of use is open, then a field's
// clerk change, then save, with the other program's write placed around the change as each test
// needs. Rows are filled by position, so a new member belongs at the end with a default; a row
// that stops after gone_named gets no question and takes part in the two-window test.
struct Window {
    std::string name;
    std::function<void(Census&)> open;  // opens the window and lists what it saves
    // Presses what saves and returns the texts of the boxes shown, in order. A window that shows
    // something besides its own ending may drop it here, as 2210 does with its totals.
    std::function<QStringList(Census&)> save;
    // Compared whole with the save's boxes joined by " | ", spaces included. A save ending in two
    // boxes is therefore written like 6700's "存 檔 成 功 | 完成編班".
    QString told;  // the window's own success
    std::vector<Field> fields;
    // Not always a DELETE: a student goes by DelMark = 1, and 1200's batch is blocked by an INSERT
    // on the seat its new row wants. It has to spoil the save of the first field that has a clerk
    // change, since that is the one typed in the removal test.
    QString gone;            // another program's removal of the row the save names
    QString gone_named;      // how the refusal names it
    bool gone_asks = false;  // the refusal is a question whose Ok goes on with the other rows
    // Two windows write apart (not 6700: both propose the new class's first free
    // seat, and the second completion is refused for that seat).
    bool two_windows = true;
};

// SetUp puts the clock at 2026-09-03, between kOpen and the two later days. The windows list these
// days by the year 2026 - 1911 = 115, so a day moved here must also be moved in the texts
// "115/09/01" and "115/11/01" that grids() chooses.
const QDate kOpen(2026, 9, 1);      // still due: 2300
const QDate kWriting(2026, 11, 1);  // being written off: 2320
const QDate kNew(2026, 12, 1);      // nothing yet: 2210's add

// The office all cases start from, plus the keystrokes and database access the table's functions
// need. These are free functions and lambdas outside the class, so whatever they call on the
// fixture has to be public, which is also why enter and pick are named again here. The window
// under test sits in the inherited `window`, and the helpers act on that one.
class Census : public test::ListingScenario {
public:
    using Scenario::enter;
    using Scenario::pick;

    // Seeds one office that serves every window of the table. Names, seats, amounts and row
    // positions are repeated in forms() and grids(), so a change here usually needs one there too.
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2026, 9, 3), QTime(9, 0)));
        QVariantMap school = test::school_notes(QStringLiteral("115"));
        // Inserting a map into a map replaces the values already there under the same names, so
        // these win over what school_notes gave.
        school.insert(QVariantMap{{QStringLiteral("unitno"), QStringLiteral("1234")},
                                  {QStringLiteral("SchTel"), QStringLiteral("02-1111")},
                                  {QStringLiteral("SchFax"), QVariant()},  // an empty box over a Null
                                  {QStringLiteral("SchAdd"), u("舊地址")},
                                  {QStringLiteral("Acctoff"), u("舊局")},
                                  {QStringLiteral("Presidet"), u("甲")},
                                  {QStringLiteral("Treasure"), u("乙")},
                                  {QStringLiteral("Cashier"), u("丙")},
                                  {QStringLiteral("IsUseCVS"), 1},
                                  {QStringLiteral("CVSName"), u("全家")},
                                  {QStringLiteral("CVSItem1"), QStringLiteral("6PA")},
                                  {QStringLiteral("CVSItem2"), QStringLiteral("6PB")},
                                  {QStringLiteral("CVSItem3"), QStringLiteral("6PC")},
                                  {QStringLiteral("CVSSmallamt"), 20001},
                                  {QStringLiteral("CVSBtwnAmt"), 40000},
                                  {QStringLiteral("CVSSmallUserFee"), 0},
                                  {QStringLiteral("CVSBtwnUserFee"), 0},
                                  {QStringLiteral("CVSExcdUserFee"), 0},
                                  {QStringLiteral("CVSSmallGiroFee"), 10},
                                  {QStringLiteral("CVSBtwnGiroFee"), 10},
                                  {QStringLiteral("CVSExcdGiroFee"), 10},
                                  {QStringLiteral("CVSMaxAmt"), 60000}});
        // The CVS items, limits and fees of this row are repeated in the KIV12_CVS row that
        // follows. The two must stay equal, or 1410 would meet a combination that is not allowed
        // before any case has begun.
        test::seed_school(school);
        // The combination of items and fees the post office allows, which 1410 checks.
        test::seed_row(QStringLiteral("KIV12_CVS"), {{"CVSItem1", "6PA"},
                                                     {"CVSItem2", "6PB"},
                                                     {"CVSItem3", "6PC"},
                                                     {"CVSSmallamt", 20001},
                                                     {"CVSBtwnAmt", 40000},
                                                     {"CVSSmallUserFee", 0},
                                                     {"CVSBtwnUserFee", 0},
                                                     {"CVSExcdUserFee", 0},
                                                     {"CVSSmallGiroFee", 10},
                                                     {"CVSBtwnGiroFee", 10},
                                                     {"CVSExcdGiroFee", 10}});
        test::seed_group(1, u("註冊費"));
        test::seed_group(2, u("午餐費"));
        // The codes follow the order of the names: 1 學費, 2 雜費, 3 書籍費. 1300's cases rely on it,
        // because code_name derives the grid row from the code.
        int id = 0;
        for (const char* item : {"學費", "雜費", "書籍費"}) test::seed_item(++id, u(item));
        // Each amount tells its grade and item: grade 1 item 2 gets 120, grade 2 item 1 gets 210.
        // None equals a value that 1600's cases write, so a stored amount shows whose it is.
        for (int grade : {1, 2})
            for (int item : {1, 2}) test::seed_amount(1, item, grade, 100 * grade + 10 * item);
        // Item 3 is in group 1 without an amount. That lets 1600's cases reach the road where an
        // amount is added instead of changed, and lets the removal case delete the item outright.
        test::seed_row(QStringLiteral("KIV16_Group_Item"), {{"GrpID", 1}, {"ItemID", 3}});  // no amount yet
        test::seed_status(1, u("低收入戶"));
        test::seed_status(2, u("原住民"));
        // Grade, class and seat are left at the seed's defaults; the refusals are expected to call
        // her "1-1-1 陳小美", and the next student, on seat 2, "1-1-2 林小華".
        test::seed_student({.id = QStringLiteral("00001"), .name = u("陳小美"), .giro = true});
        test::seed_student({.id = QStringLiteral("00002"), .seat = 2, .name = u("林小華"), .giro = true});
        // Two items per payment, 500 + 100 = 600. payment_total counts on that 600, and the rows
        // of the listings in 2300 and 2320 count on two lines per student.
        const QList<test::PaymentSeed> unpaid = {{.id = QStringLiteral("00001"), .items = {{1, 500}, {2, 100}}},
                                                 {.id = QStringLiteral("00002"), .items = {{1, 500}, {2, 100}}}};
        test::seed_collection({.day = kOpen, .payments = unpaid});
        // The same students and amounts as on kOpen, so a statement about a payment must name the
        // day as well as the student, or it would change both collections.
        test::seed_collection({.day = kWriting, .written_off = true, .payments = unpaid});
        // A class that 6400 fills at year end, and two students waiting for it.
        for (int seat : {1, 2, 5})
            test::seed_student({.id = QStringLiteral("L000%1").arg(seat),
                                .grade = 2,
                                .cls = 3,
                                .seat = seat,
                                .more = {{"IncGrd", 1}, {"PreGrd", 1}, {"PreCls", 1}, {"PreSNo", seat}}});
        // Seats 7 and 8 of class 1-4 are the old places class_move types for these two. Their new
        // seats, 9 and 10, are clear of the seats 1, 2 and 5 taken in class 2-3.
        test::seed_student({.id = QStringLiteral("W0001"), .grade = 1, .cls = 4, .seat = 7, .name = u("等待甲")});
        test::seed_student({.id = QStringLiteral("W0002"), .grade = 1, .cls = 4, .seat = 8, .name = u("等待乙")});
        // 1200's batch class 3-5.
        test::seed_student({.id = QStringLiteral("40001"), .grade = 3, .cls = 5, .seat = 1, .name = u("甲")});
        // Seats 1 and 2 are taken, so the student added in 1200's batch is looked for on seat 3,
        // and the removal case puts somebody on that same seat.
        test::seed_student({.id = QStringLiteral("40002"), .grade = 3, .cls = 5, .seat = 2, .name = u("乙"), .giro = true});
        // 6700's class 3-1, to be placed into the new class 4-1.
        test::seed_student({.id = QStringLiteral("M0001"), .grade = 3, .cls = 1, .seat = 1, .name = u("甲生")});
        // Grade 3 now holds class 3-1 before class 3-5, so 1800's listing of the whole grade is
        // expected to show M0001 and M0002 as rows 0 and 1.
        test::seed_student({.id = QStringLiteral("M0002"), .grade = 3, .cls = 1, .seat = 2, .name = u("乙生")});
        test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 4}, {"ClsID", 1}});
        // Has to stay last: reseed writes these bytes back, so a row seeded after this line would
        // exist in the first case of a test and be gone from the second on.
        seeded_ = test::database_bytes();
    }

    ui::CodeGrid* grid(const char* name) { return f<ui::CodeGrid>(name); }
    void cell(const char* grid_name, int row, int column, const QString& text) {
        if (ui::CodeGrid* g = grid(grid_name)) test::enter_cell(g, row, column, text);
    }
    // Clicks an amount grid's cell open and types over what it holds.
    void amount_cell(const char* grid_name, int row, int column, const QString& text) {
        auto* g = f<QTableWidget>(grid_name);
        if (!g) return;
        // visualRect answers in the coordinates of the viewport, so the click is sent to the
        // viewport and not to the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
        QApplication::processEvents();
        // The opened cell's editor is found as the widget that has the focus, which is why the
        // events are processed first. If the click opened nothing, the assertion leaves this
        // helper alone; the calling test goes on, and its own checks fail as well.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "a click opens the cell";
        // The old amount is selected and erased first; otherwise typing 160 into a cell holding
        // 110 could leave both numbers in it.
        editor->selectAll();
        test::key(editor, Qt::Key_Backspace);
        test::type_keys(editor, text);
    }

    // Empties a line box, types into it and leaves it, as Scenario::enter does on the window shown.
    void type_line(const char* box, const QString& text) {
        if (f<QLineEdit>(box)) enter(box, text);
    }
    // Replaces the whole note by key events, the way a clerk does it, rather than with
    // setPlainText. The Delete matters when the new text is empty or the selection would otherwise
    // be lost before the first key.
    void type_note(const char* box, const QString& text) {
        auto* e = f<QPlainTextEdit>(box);
        if (!e) return;
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        test::type_keys(e, text);
        QApplication::processEvents();
    }
    // Presses a button or option with the space bar on the focused widget. On a radio button this
    // selects it, which is how term() picks 第二學期.
    void space(const char* button) {
        QWidget* b = f<QWidget>(button);
        if (!b) return;
        test::focus(b);
        test::key(b, Qt::Key_Space);
        QApplication::processEvents();
    }

    // Reads on a connection made for this call, so it sees what was stored in the database and not
    // what the window still holds in its boxes.
    static QString stored(const QString& read) {
        db::Connection c;
        return db::text(test::scalar(c, read));
    }
    // Another program's statements, on a connection of its own.
    static void exec(const QString& sql) {
        // The statements run one by one, and the first that fails ends the call with those before
        // it already run. Splitting is by the bare character, so a quoted semicolon would cut a
        // statement in two. It returns nothing because a fatal assertion needs a void function.
        db::Connection c;
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ASSERT_TRUE(db::exec(c, s).ok) << s.toStdString();
    }
    // The office as seeded, again, for the next case (every window closed).
    void reseed() {
        // The window goes first, so that it no longer works on the database when the file is
        // replaced under it. This closes the one in `window` alone; a test holding a second window
        // has to drop it before calling here. Writing the bytes back undoes everything the case
        // changed, the other program's rows included.
        window.reset();
        QFile file(files::database_path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(seeded_);
    }

private:
    // The database file as it stood at the end of SetUp.
    QByteArray seeded_;
};

// The next field after `i` that the clerk changes, on another record.
int clerks_field(const Window& w, size_t i) {
    // Record 0 means no restriction: the columns of the school row all have it, and so pair freely
    // although they share one row.
    const int record = i < w.fields.size() ? w.fields[i].record : 0;
    // Goes round the list once from the field after `i`. In 1100, SchName (0) skips the three
    // fields nobody types and gets Acctoff (4), while the last field wraps to SchName. In 2300,
    // the amount of 00001 skips that student's name and gets the amount of 00002. With no partner
    // the answer is -1, as for CVSName in 1410, the one field typed there, or for 2320's two
    // amounts, which are of one record.
    for (size_t k = 1; k <= w.fields.size(); ++k) {
        const size_t j = (i + k) % w.fields.size();
        if (j != i && w.fields[j].clerk && (record == 0 || w.fields[j].record != record)) return int(j);
    }
    return -1;
}

// ---- the windows ----

template <typename W>
std::function<void(Census&)> opens(int tab = -1) {
    // The tab is copied into the function, which runs long after this call has returned. Below 0
    // no tab is chosen and the window stays on the one it opens with; 0 does choose the first tab.
    return [tab](Census& t) {
        t.open<W>();
        if (tab >= 0) t.show_tab(tab, "SSTab1");
    };
}
std::function<QStringList(Census&)> presses(const char* button) {
    // Keeps the pointer and not a copy of the name, so the name must be a string literal, as in
    // all the calls below.
    return [button](Census& t) { return t.press(button); };
}

// A column of the school row.
QString school(const char* column) { return QStringLiteral("SELECT %1 FROM KIV2_School").arg(QLatin1String(column)); }
// There is no WHERE, as the school table holds one row. The value goes between the quotes
// unchanged, so it must contain no apostrophe.
QString school_set(const char* column, const QString& value) {
    return QStringLiteral("UPDATE KIV2_School SET %1 = '%2'").arg(QLatin1String(column), value);
}
// A school field typed into a line box.
Field line(const char* column, const char* box, const char* other, const char* typed) {
    // Converted here and copied into the function, because the Field outlives this call. Without a
    // box the clerk change is empty, which is how shown() makes a field that another program
    // writes and the clerk leaves. The explicit std::function is needed: a lambda and nullptr have
    // no common type for the two branches.
    const QString b = QString::fromUtf8(typed);
    return {column,
            school(column),
            school_set(column, u(other)),
            u(other),
            box ? std::function<void(Census&)>([box, b](Census& t) { t.type_line(box, b); }) : nullptr,
            b};
}
// One another program writes, which the window shows but the clerk leaves.
Field shown(const char* column, const char* other) { return line(column, nullptr, other, ""); }
// As line(), but typed into a multi-line box, which needs type_note; there is no form without a
// box.
Field note(const char* column, const char* box, const char* other, const char* typed) {
    const QString b = QString::fromUtf8(typed);
    return {column, school(column), school_set(column, u(other)), u(other), [box, b](Census& t) { t.type_note(box, b); }, b};
}
// The term, as the notes tabs show it by two options: the clerk picks 第二學期.
Field term() {
    // The other program and the clerk both set 二. That does not blur a case, since a field is
    // never paired with itself: whichever side sets the term, the partner changes something else.
    return {"Term", school("Term"), school_set("Term", u("二")), u("二"), [](Census& t) { t.space("Opt_Term2"); }, u("二")};
}

// Takes the single school row away, so it fits every window of forms(), whatever field was typed.
// The refusal then names the table's subject and no particular row.
const QString kSchoolGone = QStringLiteral("DELETE FROM KIV2_School");
const QString kSchoolNamed = u("學校基本資料");

// Builds the fields shared by the notes tabs: year, term and note always, then those a tab has in
// addition. With both flags, as for 3600, there are 4 + 3 = 7 fields; 2310 has neither and keeps
// 3. The order matters, as clerks_field pairs each field with the next one that is typed.
std::vector<Field> notes_fields(const char* note_column, const char* note_box, bool basis, bool titles) {
    std::vector<Field> f = {line("Annual", "Txt_Annual", "116", "117"), term(),
                            note(note_column, note_box, "別的備註", "新備註")};
    if (basis) f.push_back(line("PayBasis", "Txt_PayBasis", "他的依據", "新依據"));
    if (titles) {
        f.push_back(line("Title_kiv", "T_Title_kiv", "存根", "新收據"));
        f.push_back(line("second_kiv", "T_second_kiv", "他的第二聯", "新第二聯"));
        f.push_back(line("third_kiv", "T_third_kiv", "他的第三聯", "新第三聯"));
    }
    return f;
}

// The windows that save columns of the school row. They share one removal and one name for it, and
// their fields carry no record number. Where a single field is typed, as in 1410 or the cash
// notes, the other fields are written by the other program in turn, and the two-window test finds
// no pair and passes the window over.
std::vector<Window> forms() {
    const QString modified = u("修 改 成 功");
    const QString saved = u("存 檔 成 功");
    return {
        {"1100",
         opens<p1100::KIV1100F1>(),
         presses("Cmd_confirm"),
         modified,
         {line("SchName", "T_Schname", "他的學校", "新學校"), shown("Schid", "321"), shown("Stopid", "7654"),
          shown("unitno", "1111"), line("Acctoff", "T_Acctoff", "他的局", "新局"),
          line("GiroName", "T_GiroName", "他的戶名", "新戶名"), line("sublimit", "T_sublimit", "5000", "6000"),
          line("SchTel", "T_SchTel", "02-3333", "02-4444"), line("SchFax", "T_SchFax", "02-5555", "02-6666"),
          line("SchAdd", "T_SchAdd", "他的地址", "新地址"), line("mast1", "T_mast1", "他的職稱", "新職稱"),
          line("Presidet", "T_Presidet", "丁", "戊"), line("mast2", "T_mast2", "他的職稱二", "新職稱二"),
          line("Treasure", "T_Treasure", "己", "庚"), line("mast3", "T_mast3", "他的職稱三", "新職稱三"),
          line("Cashier", "T_Cashier", "辛", "壬"), shown("print_select", "2")},
         kSchoolGone,
         kSchoolNamed},
        {"1400",
         opens<p1400::KIV1400F1>(),
         presses("Cmd_confirm"),
         modified,
         {line("TranFee", "Txt_TranFee", "11", "12"), line("SndAmt", "Txt_SndAmt", "1100", "1200"),
          line("TrdAmt", "Txt_TrdAmt", "11000", "12000"), line("SmallFee", "Txt_SmallFee", "9", "8"),
          line("BtwnFee", "Txt_equalFee", "16", "17"), line("ExcdFee", "Txt_ExcdFee", "21", "22"),
          line("NetATMTrdAmt", "Txt_netTrdAmt", "11000", "12000"), line("NetATMBtwnFee", "Txt_netequalFee", "11", "12"),
          line("NetATMexcdFee", "Txt_netExcdFee", "16", "17")},
         kSchoolGone,
         kSchoolNamed},
        {"1410",
         opens<p1410::Kiv1410F1>(),
         presses("Cmd_confirm"),
         modified,
         // The items and fees go together as the post office allows them: the clerk changes the name.
         {line("CVSName", "txtCVSName", "萊爾富", "統一"), shown("IsUseCVS", "0"), shown("CVSItem1", "7QA"),
          shown("CVSItem2", "ZZZ"), shown("CVSItem3", "7QC"), shown("CVSSmallUserFee", "15"), shown("CVSBtwnUserFee", "99"),
          shown("CVSExcdUserFee", "5")},
         kSchoolGone,
         kSchoolNamed},
        {"1800 note",
         opens<p1800::KIV1800F1>(4),
         presses("Cmd_confirm2"),
         saved,
         {note("SIDChgNote", "Txt_SIDChgNote", "他的備註", "新備註"), shown("Annual", "116")},
         kSchoolGone,
         kSchoolNamed},
        {"2310 notes", opens<p2310::KIV2310F1>(1), presses("Cmd_confirm"), saved,
         notes_fields("InfoNote", "Txt_memo", false, false), kSchoolGone, kSchoolNamed},
        {"2800 notes", opens<p2800::KIV2800F1>(1), presses("Cmd_confirm"), saved,
         notes_fields("TranNote", "Txt_TranNote", true, false), kSchoolGone, kSchoolNamed},
        {"2900 notes",
         opens<p2900::KIV2900F1>(1),
         presses("Cmd_confirm"),
         saved,
         {note("FailNote", "Txt_FailNote", "別的備註", "新備註"), note("GiroNote", "Txt_GiroNote", "別的存款備註", "新存款備註"),
          line("Title_kiv", "T_Title_kiv", "存根", "新收據"), line("second_kiv", "T_second_kiv", "他的二聯", "新二聯"),
          line("third_kiv", "T_third_kiv", "他的三聯", "新三聯")},
         kSchoolGone,
         kSchoolNamed},
        {"3500 notes", opens<p3500::KIV3500F1>(1), presses("Cmd_confirm"), saved,
         notes_fields("GiroNote", "Txt_GiroNote", true, false), kSchoolGone, kSchoolNamed},
        {"3600 notes", opens<p3600::KIV3600F1>(1), presses("Cmd_confirm"), saved,
         notes_fields("GiroNote", "Txt_GiroNote", true, true), kSchoolGone, kSchoolNamed},
        {"3900 notes", opens<p3900::KIV3900F1>(1), presses("Cmd_confirm"), saved,
         notes_fields("GiroNote", "Txt_GiroNote", true, false), kSchoolGone, kSchoolNamed},
        {"4100 cash note",
         opens<p4100::KIV4100F1>(4),
         presses("Cmd_confirm6"),
         saved,
         {note("CashNote", "Txt_CashNote6", "別的備註", "新備註"), shown("Annual", "116")},
         kSchoolGone,
         kSchoolNamed},
        {"4200 cash note",
         opens<p4200::KIV4200F1>(1),
         presses("Cmd_confirm"),
         saved,
         {note("CashNote", "Txt_CashNote", "別的備註", "新備註"), shown("Annual", "116")},
         kSchoolGone,
         kSchoolNamed},
    };
}

// A code's name in a code grid.
Field code_name(const char* table, const char* key, const char* name_column, int code, const char* grid, const char* other,
                const char* typed) {
    // Holds the FROM and WHERE for the SELECT; the UPDATE has to spell out the table and condition
    // again, because its SET stands between them.
    const QString where = QStringLiteral(" FROM %1 WHERE %2 = %3").arg(QLatin1String(table), QLatin1String(key)).arg(code);
    const QString b = u(typed);
    // The code also gives the grid row, code - 1, so code 2 is typed in row 1. This holds while
    // the codes start at 1, have no gaps and are listed in order, as seeded. Column 1 is the name.
    return {std::string(name_column) + " " + std::to_string(code),
            QStringLiteral("SELECT ") + QLatin1String(name_column) + where,
            QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %4 = %5")
                .arg(QLatin1String(table), QLatin1String(name_column), u(other), QLatin1String(key))
                .arg(code),
            u(other),
            [grid, code, b](Census& t) { t.cell(grid, code - 1, 1, b); },
            b};
}

// A grade's amount of an item in 1600's grade grid (its rows the grades, a column an item of the group).
Field grade_amount(int grade, int item, int column, const char* other, const char* typed) {
    // Starts with the table name so that it fits after FROM; for the UPDATE it is cut at " WHERE"
    // and the SET put in between. For grade 1, item 3 and 70 the UPDATE finds no row and the
    // INSERT adds 1, 0, 1, 3, 70. For item 1, whose amount is 110, the UPDATE changes it and NOT
    // EXISTS keeps the INSERT from adding a second row.
    const QString where =
        QStringLiteral(" KIV13_ClsGrpItem WHERE Grade = %1 AND ClsID = 0 AND GrpID = 1 AND ItemID = %2").arg(grade).arg(item);
    const QString b = u(typed);
    // Stored over the amount there, or added where the grade had none.
    const QString write_args = QStringLiteral("UPDATE") + where.section(QStringLiteral(" WHERE"), 0, 0) +
                               QStringLiteral(" SET ItemAmt = ") + u(other) + QStringLiteral(" WHERE") +
                               where.section(QStringLiteral(" WHERE"), 1) +
                               QStringLiteral(
                                   ";INSERT INTO KIV13_ClsGrpItem (Grade, ClsID, GrpID, ItemID, ItemAmt) SELECT %1, 0, 1, %2, %3 "
                                   "WHERE NOT EXISTS (SELECT 1 FROM%4)")
                                   .arg(grade)
                                   .arg(item)
                                   .arg(u(other), where);
    // The grid row is the grade less one; the column is passed separately because it follows the
    // item's place in the group, not its code, even if the two agree in this seed.
    return {"grade " + std::to_string(grade) + " item " + std::to_string(item),
            QStringLiteral("SELECT ItemAmt FROM") + where,
            write_args,
            u(other),
            [grade, column, b](Census& t) { t.amount_cell("Dgrd_item_group", grade - 1, column, b); },
            b};
}

// A listed payment's item amount, written by another program with the payment's total.
Field item_amount(const char* std_id, const char* named, const QDate& day, int item, int row, const char* other,
                  const char* typed) {
    // Names student and day, as the same student has a payment on both seeded days.
    const QString where =
        QStringLiteral(" WHERE StdID = '%1' AND TranDay = '%2'").arg(QLatin1String(std_id), day.toString(Qt::ISODate));
    const QString b = u(typed);
    // The payment is updated before its item because its new total is worked out from the item's
    // old amount: 600 - 500 + 550 = 650. The other way round the subquery would already find 550
    // and the total would stay 600. The record is the student's number, "00001" giving 1, so the
    // clerk's change falls on another student, and `named` is what the refusal must call this
    // payment.
    return {
        std::string(std_id) + " item " + std::to_string(item),
        QStringLiteral("SELECT ItemAmt FROM KIV9_PayItem") + where + QStringLiteral(" AND ItemID = %1").arg(item),
        QStringLiteral("UPDATE KIV8_Payment SET PayAmt = PayAmt - (SELECT ItemAmt FROM KIV9_PayItem%1 AND ItemID = %2) + %3%1;"
                       "UPDATE KIV9_PayItem SET ItemAmt = %3%1 AND ItemID = %2")
            .arg(where)
            .arg(item)
            .arg(u(other)),
        u(other),
        [row, b](Census& t) { t.cell("DGRD_student", row, collection::kItemAmt, b); },
        b,
        u(named),
        QString::fromLatin1(std_id).toInt()};
}
// A listed student's name, which the listing shows and no save writes.
Field student_name(const char* std_id, const char* other, bool own_record = true) {
    // With its own record the name is paired with a change on another student. Passing false gives
    // record 0 and allows a change on the same student, which 2320 needs because it lists one
    // student alone.
    const QString where = QStringLiteral(" FROM KIV7_Student WHERE StdID = '%1'").arg(QLatin1String(std_id));
    return {std::string(std_id) + " name",
            QStringLiteral("SELECT StdName") + where,
            QStringLiteral("UPDATE KIV7_Student SET StdName = '%1' WHERE StdID = '%2'").arg(u(other), QLatin1String(std_id)),
            u(other),
            nullptr,
            {},
            {},
            own_record ? QString::fromLatin1(std_id).toInt() : 0};
}
// A listed payment's total, written by another program with its first item.
Field payment_total(const char* std_id, const QDate& day, const char* other) {
    const QString where =
        QStringLiteral(" WHERE StdID = '%1' AND TranDay = '%2'").arg(QLatin1String(std_id), day.toString(Qt::ISODate));
    // Here `other` is an increase, not the new total: "50" makes item 1 550 and the payment 650,
    // so the items still add up to it. The expected text starts from the seeded 600.
    return {std::string(std_id) + " total",
            QStringLiteral("SELECT PayAmt FROM KIV8_Payment") + where,
            QStringLiteral("UPDATE KIV9_PayItem SET ItemAmt = ItemAmt + %2%1 AND ItemID = 1;"
                           "UPDATE KIV8_Payment SET PayAmt = PayAmt + %2%1")
                .arg(where, u(other)),
            QString::number(600 + QString::fromUtf8(other).toInt()),
            nullptr,
            {},
            {},
            QString::fromLatin1(std_id).toInt()};
}
// A listed payment ticked in 4100's cash grid: paid in cash when posted.
Field cash_tick(const char* std_id, const QDate& day, int row) {
    const QString where =
        QStringLiteral(" WHERE StdID = '%1' AND TranDay = '%2'").arg(QLatin1String(std_id), day.toString(Qt::ISODate));
    // Status and way of payment are read as one text: 1/1 is what the other program posts, 1/3
    // what the clerk's cash posting stores. The coalesce is needed because joining a Null in SQL
    // gives Null, which would hide the status of a payment that has no way yet.
    return {std::string(std_id) + " ticked",
            QStringLiteral("SELECT PayStas || '/' || coalesce(PayWay, '') FROM KIV8_Payment") + where,
            QStringLiteral("UPDATE KIV8_Payment SET PayStas = 1, PayWay = '1', Pay_record = '1', PayDay = '2026-09-02'") + where,
            QStringLiteral("1/1"),
            [row](Census& t) { test::double_click_cell(t.grid("DGRD_student"), row, 0); },
            QStringLiteral("1/3"),
            {},
            QString::fromLatin1(std_id).toInt()};
}

// 6400's class grid: a student waiting at 1-4-<seat> moved into class 2-3 at `to`, by
// an added row after the loaded ones.
Field class_move(const char* std_id, int seat, int to, int loaded) {
    const QString where = QStringLiteral(" FROM KIV7_Student WHERE StdID = '%1'").arg(QLatin1String(std_id));
    // The columns of this grid from left to right, so the order here must follow the grid's.
    enum { kOldGrade, kOldClass, kOldSeat, kName, kNewSeat };
    // The other program changes the student's name, while the field reads the place. The expected
    // "1-4-7" thus says that the student was not moved along with the one the clerk moves. The ids
    // start with a letter and give no number as a whole, so the record is the last digit plus 100.
    return {std::string(std_id) + " moved",
            QStringLiteral("SELECT Grade || '-' || ClsID || '-' || SeatNo") + where,
            QStringLiteral("UPDATE KIV7_Student SET StdName = '別名' WHERE StdID = '%1'").arg(QLatin1String(std_id)),
            QStringLiteral("1-4-%1").arg(seat),
            [seat, to, loaded](Census& t) {
                ui::CodeGrid* g = t.grid("DGrd_Student");
                if (!g) return;
                // Return on the last column of the last row is what adds a row.
                g->set_current(g->grid()->data_rows() - 1, kNewSeat);
                test::grid_key(g, Qt::Key_Return);
                const int row = g->grid()->data_rows() - 1;
                // With three loaded rows the added one has index 3. A last index of 2 means that
                // no row came, and typing on would overwrite a loaded student.
                if (row < loaded) return;
                test::enter_cell(g, row, kNewSeat, QString::number(to));
                test::enter_cell(g, row, kOldGrade, QStringLiteral("1"));
                test::enter_cell(g, row, kOldClass, QStringLiteral("4"));
                test::enter_cell(g, row, kOldSeat, QString::number(seat));
            },
            QStringLiteral("2-3-%1").arg(to),
            {},
            QString::fromLatin1(std_id).right(1).toInt() + 100};
}

// 6700: a student of class 3-1 moved right into the new class 4-1 by the clerk, or
// re-graded meanwhile by another program, keeping her class and seat.
Field class_assignment(const char* std_id, int row) {
    const QString where = QStringLiteral(" FROM KIV7_Student WHERE StdID = '%1'").arg(QLatin1String(std_id));
    // The other program changes the grade alone, so 3-1 becomes 5-1; the clerk's move gives 4-1.
    // The two results differ, so the value read tells which of them was stored.
    return {std::string(std_id) + " placed",
            QStringLiteral("SELECT Grade || '-' || ClsID") + where,
            QStringLiteral("UPDATE KIV7_Student SET Grade = 5 WHERE StdID = '%1'").arg(QLatin1String(std_id)),
            QStringLiteral("5-1"),
            [row](Census& t) {
                // The clicked row is the one Cmd_insert moves across, so the click has to come
                // first. This only stages the move; the window's save stores it.
                if (ui::CodeGrid* g = t.grid("Dgrd_item")) test::click_cell(g, row, 1);
                t.press("Cmd_insert");
            },
            QStringLiteral("4-1"),
            {},
            QString::fromLatin1(std_id).right(1).toInt() + 200};
}

// 1800's identity grid: a listed student given identity 2 原住民 by a double-click on its tick.
Field identity(const char* std_id, int row) {
    // Counts the rows instead of reading a value: 0 as seeded, 1 after either side's change. A
    // lost row would show as 0 and one stored twice as 2.
    const QString read =
        QStringLiteral("SELECT count(*) FROM KIV14_StuStas WHERE StdID = '%1' AND StsID = 2").arg(QLatin1String(std_id));
    return {std::string(std_id) + " identity 2",
            read,
            QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ('%1', 2)").arg(QLatin1String(std_id)),
            QStringLiteral("1"),
            [row](Census& t) {
                // Column 6 is the tick of identity 2 in this grid; another seeded identity would
                // shift what it means.
                if (ui::CodeGrid* g = t.grid("Dgrd_item_group")) test::double_click_cell(g, row, 6);
            },
            QStringLiteral("1"),
            {},
            QString::fromLatin1(std_id).right(1).toInt() + 400};
}

// The windows that save listed or added rows. Each field here is tied to a row position, so every
// open function must list exactly the rows its fields count on. The small functions at the top
// make fields or openings for several entries; what they return copies all it needs, as it runs
// after this function has ended.
std::vector<Window> grids() {
    const QString saved = u("存 檔 成 功");
    const auto list_whole = [](const QString& day) {
        return [day](Census& t) {
            t.choose("CBO_TranDay", day);
            // The answer is queued before the button is pressed, because the question comes up
            // during the press and is answered from the queue.
            dialogs::script::queue(Answer::Yes, u("你要顯示全校名冊嗎?"));
            t.press("Cmd_Search");
        };
    };
    const QString student_00001 = QStringLiteral(" FROM KIV7_Student WHERE StdID = '00001'");
    // Captures by reference, which holds because it is called within this function alone; the
    // clerk change it builds takes its own copies of the box and the text.
    const auto student = [&](const char* column, const char* box, const char* other, const char* typed) {
        const QString b = u(typed);
        return Field{
            column,
            QStringLiteral("SELECT ") + QLatin1String(column) + student_00001,
            QStringLiteral("UPDATE KIV7_Student SET %1 = '%2' WHERE StdID = '00001'").arg(QLatin1String(column), u(other)),
            u(other),
            [box, b](Census& t) { t.type_line(box, b); },
            b};
    };
    // 1200's batch: a new transfer student typed in full after the listed ones.
    const auto new_student = [](Census& t) {
        auto* w = static_cast<p1200::KIV1200F1*>(t.window.get());
        ui::CodeGrid* g = w->batch_tab->DGrd_Student;
        g->setFocus();
        // Return on the account column of the last row opens the empty row. No seat is typed for
        // the new student, though the entry below looks for seat 3, the one after the two listed.
        g->set_current(g->grid()->data_rows() - 1, p1200::bAcctNo);
        test::grid_key(g, Qt::Key_Return);
        const int row = g->grid()->data_rows() - 1;
        const std::pair<int, QString> cells[] = {{p1200::bStdName, u("丙")},
                                                 {p1200::bStdSex, QStringLiteral("1")},
                                                 {p1200::bAcctID, QStringLiteral("K204813578")},
                                                 {p1200::bOffNo, QStringLiteral("0001236")}};
        // Each cell is left with Tab, so the grid takes the typed text before the next cell
        // begins; the account number follows in the same way as the last one.
        for (const auto& [column, text] : cells) {
            test::type_cell(g, row, column, text);
            test::grid_key(g, Qt::Key_Tab);
        }
        test::type_cell(g, row, p1200::bAcctNo, QStringLiteral("1234569"));
        test::grid_key(g, Qt::Key_Tab);
    };
    // 1200's query grid: a listed student's name corrected in its cell.
    const auto listed_name = [](const char* std_id, int row, const char* other, const char* typed) {
        // Column 4 of the query grid is the name. The record is the student's number plus 300, the
        // same as in listed_tel, so a phone written meanwhile is paired with the name of the other
        // student.
        const QString b = u(typed);
        return Field{
            std::string(std_id) + " name",
            QStringLiteral("SELECT StdName FROM KIV7_Student WHERE StdID = '%1'").arg(QLatin1String(std_id)),
            QStringLiteral("UPDATE KIV7_Student SET StdName = '%1' WHERE StdID = '%2'").arg(u(other), QLatin1String(std_id)),
            u(other),
            [row, b](Census& t) {
                auto* w = static_cast<p1200::KIV1200F1*>(t.window.get());
                test::type_cell(w->query_tab->DGRD_student2, row, 4, b);
                test::grid_key(w->query_tab->DGRD_student2, Qt::Key_Tab);
            },
            b,
            {},
            QString::fromLatin1(std_id).toInt() + 300};
    };
    const auto listed_tel = [](const char* std_id, const char* other) {
        return Field{
            std::string(std_id) + " phone",
            QStringLiteral("SELECT StdTel FROM KIV7_Student WHERE StdID = '%1'").arg(QLatin1String(std_id)),
            QStringLiteral("UPDATE KIV7_Student SET StdTel = '%1' WHERE StdID = '%2'").arg(u(other), QLatin1String(std_id)),
            u(other),
            nullptr,
            {},
            {},
            QString::fromLatin1(std_id).toInt() + 300};
    };
    return {
        {"1800 identities",
         [](Census& t) {
             // A grade without a class lists the whole of grade 3. M0001 and M0002 come first,
             // which the rows 0 and 1 of the two fields rely on.
             t.open<p1800::KIV1800F1>();
             t.show_tab(1, "SSTab1");
             t.f<QComboBox>("CBO_Grade2")->setEditText(QStringLiteral("3"));
             t.press("Cmd_search");
         },
         presses("Cmd_confirm"),
         u("存檔成功"),
         {identity("M0001", 0), identity("M0002", 1)},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = 'M0001'"),
         u("3-1-1 甲生")},
        {"1200 query grid",
         [](Census& t) {
             // The numbers from 0 to 00002 take in both 00001 and 00002, giving rows 0 and 1.
             auto* w = t.open<p1200::KIV1200F1>();
             w->SST_Single->setCurrentIndex(2);
             QApplication::processEvents();
             w->query_tab->Txt_StdID1->setText(QStringLiteral("0"));
             w->query_tab->Txt_StdID2->setText(QStringLiteral("00002"));
             t.press("Cmd_select");
         },
         presses("Cmd_confirm3"),
         u("存 檔 成 功"),
         {listed_name("00001", 0, "陳小梅", "陳曉美"), listed_tel("00002", "02-7777"),
          listed_name("00002", 1, "林小樺", "林曉華"), listed_tel("00001", "02-9999")},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
        {"1200 batch",
         [](Census& t) {
             // The numbering of new students is set before the window opens, so the window already
             // finds it when it loads. Being part of the opening, it is done again for each case
             // after reseed has put the old values back.
             Census::exec(QStringLiteral("UPDATE KIV2_School SET StdYr = '4', StdMaxNum = '0016', StdYr1 = '2'"));
             auto* w = t.open<p1200::KIV1200F1>();
             w->SST_Single->setCurrentIndex(1);
             QApplication::processEvents();
             w->batch_tab->CBO_Grade2->setEditText(QStringLiteral("3"));
             w->batch_tab->CBO_ClsID2->setEditText(QStringLiteral("5"));
             t.press("Cmd_search");
         },
         presses("Cmd_confirm2"),
         u("新 增 成 功"),
         {{"a new student", QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE StdName = '丙' AND SeatNo = 3"),
           QStringLiteral("UPDATE KIV7_Student SET StdAddr = '他的地址' WHERE StdID = '40002'"), QStringLiteral("0"), new_student,
           QStringLiteral("1")},
          {"40001 name", QStringLiteral("SELECT StdName FROM KIV7_Student WHERE StdID = '40001'"),
           QStringLiteral("UPDATE KIV7_Student SET StdName = '甲乙' WHERE StdID = '40001'"), u("甲乙")},
          {"40002 number", QStringLiteral("SELECT StdNo FROM KIV7_Student WHERE StdID = '40002'"),
           QStringLiteral("UPDATE KIV7_Student SET StdNo = '0098765' WHERE StdID = '40002'"), QStringLiteral("0098765")}},
         // A live student on the new row's seat refuses it.
         QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, DelMark) "
                        "VALUES ('40010', 3, 5, 3, '庚', 0)"),
         u("新 增 重 複")},
        {"6700",
         [](Census& t) {
             // The new class 4-1 and the old class 3-1 are both chosen before Alt+Q, which lists
             // by what the boxes hold at that moment.
             auto* w = t.open<p6700::KIV6700F1>();
             w->CBO_Grade4->setCurrentText(QStringLiteral("4"));
             w->CBO_ClsID4->setCurrentText(QStringLiteral("1"));
             w->CBO_Grade3->setCurrentText(QStringLiteral("3"));
             w->CBO_ClsID3->setCurrentText(QStringLiteral("1"));
             QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
         },
         [](Census& t) {
             // Staged by 確認 S, then moved by 編班完成.
             QStringList shown = t.press("Cmd_confirm");
             // The boxes of both presses are returned in order, so the success has two parts. A
             // refusal at the first press stays in front, where the removal test looks for the
             // name.
             return shown + t.press("Cmd_confirm2");
         },
         u("存 檔 成 功 | 完成編班"),
         {class_assignment("M0001", 0), class_assignment("M0002", 1)},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = 'M0001'"),
         u("3-1-1 甲生"),
         false,
         false},
        {"2210 add",
         [](Census& t) {
             t.open<p2210::KIV2210F1>();
             // No collection was seeded on this day, so a payment counted there can only come from
             // this save.
             t.f<QDateEdit>("DTP_TranDay")->setDate(kNew);
             t.choose("CBO_GrpID", u("註冊費"));
             dialogs::script::queue(Answer::Yes, u("你 要 查 全 校 學 生 嗎?"));
             t.press("Cmd_search");
         },
         [](Census& t) {
             // The totals come first, then the window's own end.
             const QStringList shown = t.press("Cmd_confirm");
             // The totals are dropped only when exactly one more box follows. In any other case
             // all boxes are returned, so an unexpected one makes the comparison fail and is
             // printed.
             return shown.size() == 2 && shown.first().startsWith(u("轉 帳 總 數")) ? shown.mid(1) : shown;
         },
         u("資 料 產 生 完 成"),
         {{"00002 unticked",
           QStringLiteral("SELECT count(*) FROM KIV8_Payment WHERE StdID = '00002' AND TranDay = '%1'")
               .arg(kNew.toString(Qt::ISODate)),
           QStringLiteral("UPDATE KIV7_Student SET StdAddr = '他的地址' WHERE StdID = '00002'"), QStringLiteral("0"),
           [](Census& t) { test::double_click_cell(t.grid("DGRD_student"), 1, 0); }, QStringLiteral("0")},
          student_name("00001", "陳小梅", false),
          student_name("L0001", "改名", false)},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
        {"6400 class grid",
         [](Census& t) {
             // Set before the window opens, so that it loads with this value.
             Census::exec(QStringLiteral("UPDATE KIV2_School SET upgrade = 1"));
             auto* w = t.open<p6400::KIV6400F1>();
             // Setting the index in code makes a combo box emit currentIndexChanged but not
             // activated, which stands for a choice by the user. It is emitted by hand so that
             // what the window does on such a choice takes place.
             w->Cmb_grade2->setCurrentIndex(w->Cmb_grade2->findText(u("二")));
             emit w->Cmb_grade2->activated(w->Cmb_grade2->currentIndex());
             w->Cmb_clsid->setCurrentText(QStringLiteral("3"));
             QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
         },
         presses("Cmd_confirm2"),
         u("共 1 筆 升 級 編 班 成 功"),
         // The loaded rows are not written: another program's change of one refuses nothing.
         {class_move("W0001", 7, 9, 3), student_name("L0001", "改名", false), class_move("W0002", 8, 10, 3),
          student_name("L0002", "又改名", false)},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = 'W0001'"),
         u("此 < 原 年 級 > 1 、 < 原 班 級 > 4 、 < 原 座 號 > 7 之 學 生 不 存 在 或 已 升 級"),
         true},
        {"1200 single entry",
         [](Census& t) {
             // Goes by way of the query grid: the students from 0 on are listed, and a
             // double-click on row 0 brings 00001 into the single form, whose boxes the fields
             // then type into.
             auto* w = t.open<p1200::KIV1200F1>();
             w->SST_Single->setCurrentIndex(2);
             QApplication::processEvents();
             w->query_tab->Txt_StdID1->setText(QStringLiteral("0"));
             t.press("Cmd_select");
             test::double_click_cell(w->query_tab->DGRD_student2, 0, 4);
         },
         presses("Cmd_confirm"),
         u("修 改 成 功"),
         // Her phone, address and number are Null, shown as empty boxes.
         {student("StdName", "Txt_StdName", "陳小梅", "陳曉美"), student("StdTel", "Txt_StdTel", "02-7777", "02-8888"),
          student("StdAddr", "Txt_StdAddr", "他的地址", "新地址")},
         QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
        {"4100 cash",
         [](Census& t) {
             // Cash is chosen before the search, so the listing is made for cash. It has one row
             // per student, unlike 2300 with one per item, so 00002 is row 1.
             t.open<p4100::KIV4100F1>();
             t.f<QRadioButton>("Opt_cash")->setChecked(true);
             t.pick("CBO_TranDay", QStringLiteral("115/09/01"));
             dialogs::script::queue(Answer::Yes);
             t.press("Cmd_search");
         },
         presses("Cmd_confirm"),
         u("繳 費 成 功"),
         {cash_tick("00001", kOpen, 0), payment_total("00002", kOpen, "50"), cash_tick("00002", kOpen, 1),
          payment_total("00001", kOpen, "70"), student_name("00002", "林小樺"), student_name("00001", "陳小梅")},
         QStringLiteral("DELETE FROM KIV9_PayItem WHERE StdID = '00001'; DELETE FROM KIV8_Payment WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
        {"2320",
         [](Census& t) {
             // Seat 1 narrows the listing to one student, and rows 0 and 1 are her two items. Both
             // amounts have her record, so neither finds a partner; the name, written without a
             // record, is what the other program changes here.
             t.open<p2320::KIV2320F1>();
             t.choose("CBO_TranDay", QStringLiteral("115/11/01"));
             t.choose("CBO_GrpID", u("註冊費"));
             t.f<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("1"));
             t.f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
             t.f<QComboBox>("CBO_SeatNo1")->setEditText(QStringLiteral("1"));
             t.press("Cmd_Search");
         },
         presses("Cmd_confirm"),
         u("存檔成功"),
         // One seat listed: a write of its payment meanwhile refuses any change of it.
         {student_name("00001", "陳小梅", false), item_amount("00001", "1-1-1 陳小美", kWriting, 1, 0, "550", "560"),
          item_amount("00001", "1-1-1 陳小美", kWriting, 2, 1, "120", "130")},
         QStringLiteral("DELETE FROM KIV9_PayItem WHERE StdID = '00001'; DELETE FROM KIV8_Payment WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
        {"1300 groups",
         opens<p1300::KIV1300F1>(0),
         presses("Cmd_confirm"),
         saved,
         {code_name("KIV6_Group", "GrpID", "GrpName", 1, "Dgrd_Group", "他的註冊費", "新註冊費"),
          code_name("KIV6_Group", "GrpID", "GrpName", 2, "Dgrd_Group", "他的午餐費", "新午餐費")},
         QStringLiteral("DELETE FROM KIV6_Group WHERE GrpID = 1"),
         u("1 註冊費")},
        {"1300 items",
         opens<p1300::KIV1300F1>(1),
         presses("Cmd_confirm2"),
         saved,
         {code_name("KIV4_Item", "ItemID", "ItemName", 1, "Dgrd_item", "他的學費", "新學費"),
          code_name("KIV4_Item", "ItemID", "ItemName", 2, "Dgrd_item", "他的雜費", "新雜費"),
          code_name("KIV4_Item", "ItemID", "ItemName", 3, "Dgrd_item", "他的書籍費", "新書籍費")},
         QStringLiteral("DELETE FROM KIV4_Item WHERE ItemID = 1"),
         u("1 學費")},
        {"1500 identities",
         opens<p1500::KIV1500F1>(0),
         presses("Cmd_confirm"),
         saved,
         {code_name("KIV3_Status", "StsID", "StsName", 1, "Dgrd_Status", "他的低收", "新低收"),
          code_name("KIV3_Status", "StsID", "StsName", 2, "Dgrd_Status", "他的原民", "新原民")},
         QStringLiteral("DELETE FROM KIV3_Status WHERE StsID = 1"),
         u("1 低收入戶")},
        {"1600 grade amounts",
         [](Census& t) {
             // The amount of item 3 comes first in the fields because the removal test types the
             // first one and the removal takes item 3. The window's timer step is called directly,
             // so the case does not wait for it to run.
             t.open<p1600::KIV1600F1>();
             t.show_tab(1, "SSTab1");
             t.pick("CBO_GrpID", u("註冊費"));
             static_cast<p1600::KIV1600F1*>(t.window.get())->Timer1_Timer();
         },
         presses("Cmd_confirm"),
         u("修 改 成 功"),
         {grade_amount(1, 3, 3, "70", "90"), grade_amount(1, 1, 1, "150", "160"), grade_amount(1, 2, 2, "170", "180"),
          grade_amount(2, 1, 1, "250", "260"), grade_amount(2, 3, 3, "75", "95")},
         // 書籍費 has no amount, so 1300 may delete it, with its place in the group.
         QStringLiteral("DELETE FROM KIV4_Item WHERE ItemID = 3; DELETE FROM KIV16_Group_Item WHERE ItemID = 3"),
         u("1 年級 書籍費(繳費項目 已刪除)")},
        {"2300",
         [list_whole](Census& t) {
             // Two students with two items each give four rows: 00001 in rows 0 and 1, 00002 in
             // rows 2 and 3. Item 2 of 00002 is therefore row 3.
             t.open<p2300::KIV2300F1>();
             list_whole(QStringLiteral("115/09/01"))(t);
         },
         presses("Cmd_confirm"),
         u("存檔成功"),
         {item_amount("00001", "1-1-1 陳小美", kOpen, 1, 0, "550", "560"), student_name("00001", "陳小梅"),
          item_amount("00002", "1-1-2 林小華", kOpen, 2, 3, "120", "130"), student_name("00002", "林小樺")},
         QStringLiteral("DELETE FROM KIV9_PayItem WHERE StdID = '00001'; DELETE FROM KIV8_Payment WHERE StdID = '00001'"),
         u("1-1-1 陳小美")},
    };
}

// Built anew for each test. A window added to forms() or grids() is taken up by all three tests
// without further work, so its row must be filled for the removal case too.
std::vector<Window> every_window() {
    std::vector<Window> all = forms();
    for (Window& w : grids()) all.push_back(std::move(w));
    return all;
}

// ---- the census ----

TEST_F(Census, AnotherProgramsWriteOfAFieldIsKeptBesideTheClerksChangeOfAnother) {
    // The order inside is the point: the window loads, the other program writes, then the clerk
    // types and saves over a load that is out of date. In 1100, for instance, another program
    // stores 他的學校 as the school's name while the clerk types 新局 into another box, and both must be
    // found afterwards.
    for (const Window& w : every_window()) {
        for (size_t i = 0; i < w.fields.size(); ++i) {
            const Field& theirs = w.fields[i];
            const int j = clerks_field(w, i);
            if (j < 0) continue;  // the one field she types: its write meanwhile refuses her change
            const Field& hers = w.fields[size_t(j)];
            SCOPED_TRACE(w.name + ": " + theirs.name + " written meanwhile, " + hers.name + " typed");
            w.open(*this);
            // A fatal assertion inside a helper ends that helper alone, so the test has to look
            // for it and stop; otherwise it would go on with a window that did not open properly.
            if (HasFatalFailure()) return;
            exec(theirs.meanwhile);
            // Taken after the other program's write and before the clerk's, so a refused save can
            // be shown to have left her field as it was.
            const QString before = stored(hers.read);
            hers.clerk(*this);
            const QString told = said(w.save(*this));
            EXPECT_TRUE(same(stored(theirs.read), theirs.other)) << "the other program's value";
            // A listed payment is written by the save even if she changed a different one. In
            // 2300, with 550 stored for 00001 meanwhile and 130 typed for 00002, the save must
            // refuse, name "1-1-1 陳小美" and leave 00002 at 100.
            if (theirs.rewritten.isEmpty()) {
                EXPECT_TRUE(same(told, w.told));
                EXPECT_TRUE(same(stored(hers.read), hers.typed)) << "the clerk's value";
            } else {
                EXPECT_TRUE(same(told, app::Ending::changed_since_listed({theirs.rewritten}).text));
                EXPECT_TRUE(same(stored(hers.read), before)) << "nothing written";
            }
            reseed();
        }
    }
}

// Here the clerk types first and the row goes afterwards, so the removal falls between her change
// and her save.
TEST_F(Census, WithTheNamedRowGoneTheSaveIsRefusedNamingItAndNothingIsWritten) {
    for (const Window& w : every_window()) {
        SCOPED_TRACE(w.name);
        w.open(*this);
        if (HasFatalFailure()) return;
        // She changes the first field she types, on the row the removal takes.
        const auto hers = std::find_if(w.fields.begin(), w.fields.end(), [](const Field& f) { return bool(f.clerk); });
        ASSERT_NE(hers, w.fields.end());
        hers->clerk(*this);
        exec(w.gone);
        // Taken after the removal, so that the other program's own write is not counted against
        // the save.
        const QByteArray before = test::database_bytes();
        // Where the refusal is a question it needs an answer ready before the save. Ok means going
        // on with the other rows; as she changed just one, there is nothing left to write, and the
        // bytes must still be equal.
        if (w.gone_asks) dialogs::script::queue(Answer::Ok, w.gone_named);
        const QStringList shown = w.save(*this);
        // The first box names what is gone; what may follow tells that nothing was saved.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.contains(w.told)) << said(shown).toStdString();
        // Spaces are taken out on both sides, because some windows space their texts out character
        // by character and others do not.
        EXPECT_TRUE(QString(shown.first()).remove(QLatin1Char(' ')).contains(QString(w.gone_named).remove(QLatin1Char(' '))))
            << said(shown).toStdString();
        // Compares the whole database file, which also catches a write to a table that no field
        // reads. A failure prints the boxes shown instead of the bytes.
        EXPECT_TRUE(test::database_bytes() == before) << "written: " << said(shown).toStdString();

        reseed();
    }
}

// Both windows load the same state before either saves, so B saves from a load that A has made out
// of date. A field that nobody types, or that has no partner, gives no case.
TEST_F(Census, OfTwoWindowsBothChangesAreStoredWhenEachChangedAnotherField) {
    for (const Window& w : every_window()) {
        if (!w.two_windows) continue;
        for (size_t i = 0; i < w.fields.size(); ++i) {
            const Field& a_field = w.fields[i];
            if (!a_field.clerk) continue;
            const int j = clerks_field(w, i);
            if (j < 0) continue;
            const Field& b_field = w.fields[size_t(j)];
            SCOPED_TRACE(w.name + ": A changes " + a_field.name + ", then B " + b_field.name);
            w.open(*this);
            if (HasFatalFailure()) return;
            // The helpers and w.open work on `window` alone, so A is set aside before B opens. The
            // swap then puts A in place for its change and save, and the second swap below brings
            // B back. Each is activated in turn so that the typed keys and the focus belong to it.
            std::unique_ptr<QWidget> a = std::move(window);
            w.open(*this);
            std::swap(window, a);
            window->activateWindow();
            a_field.clerk(*this);
            EXPECT_TRUE(same(said(w.save(*this)), w.told)) << "window A";
            std::swap(window, a);
            window->activateWindow();
            // Read after A's save, so it holds what B must leave untouched if its save is refused.
            const QString before = stored(b_field.read);
            b_field.clerk(*this);
            const QString told = said(w.save(*this));
            EXPECT_TRUE(same(stored(a_field.read), a_field.typed)) << "window A's value";
            // A's save rewrote a payment that B also has listed, so B is refused with A's payment
            // named, and B's own field keeps its value. In the other windows each save writes its
            // own change, and both values must be stored.
            if (a_field.rewritten.isEmpty()) {
                EXPECT_TRUE(same(told, w.told)) << "window B";
                EXPECT_TRUE(same(stored(b_field.read), b_field.typed)) << "window B's value";
            } else {
                EXPECT_TRUE(same(told, app::Ending::changed_since_listed({a_field.rewritten}).text)) << "window B";
                EXPECT_TRUE(same(stored(b_field.read), before)) << "nothing written by B";
            }
            // Reseeding closes the window in `window`, which is B by now, so A has to be closed
            // here before the database file is replaced.
            a.reset();
            reseed();
        }
    }
}

}  // namespace
