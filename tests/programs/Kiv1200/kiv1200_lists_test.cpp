// The roster and the duplicate list as the office prints them, the duplicate
// kinds, the export of a query to a workbook and the medium copy's prompts.

#include "KIV1200F1.h"

#include "app/clock.h"
#include "app/paths.h"
#include "app/settings.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "frame/medium.h"
#include "office/workbook.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/grid.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

// Drives the form through its own widgets and checks what it says, stores in the database and
// writes to disk. A test seeds students first, opens the window with start(), queues the answers
// that dialogs will need, and then presses buttons. Each press clears the log of shown dialogs
// beforehand, so the returned texts belong to that one action. The helpers share the open window,
// the database, the dialog scripts and the print module, so the order of steps within a test
// matters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using kiv::dialogs::Answer;
using namespace kiv::p1200;

namespace {

const QString kOffNo = QStringLiteral("0001236");
const QString kAcctNo = QStringLiteral("1234569");
const QString kId = QStringLiteral("K204813578");

// The folder must exist already, since QFile creates none. A failed ASSERT here leaves only this
// helper; the calling test records the failure and runs on.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A student paying by passbook transfer, with the columns the lists print.
test::StudentSeed passbook(const QString& id, int grade, int cls, int seat, const QString& name) {
    test::StudentSeed s{.id = id, .grade = grade, .cls = cls, .seat = seat, .name = name};
    // Identity, office and account numbers are the same for everyone made here, so any two such
    // students count as duplicates until a test overrides `more`. StdNo comes from the last three
    // characters of the id: "40001" gives "0001".
    s.more = {{"AcctID", kId},     {"Deposit", "P"},       {"OffNo", kOffNo},
              {"AcctNo", kAcctNo}, {"AcctName", "王大明"}, {"StdNo", "0" + id.right(3)},
              {"StdSex", "男"}};
    return s;
}

class Kiv1200Lists : public test::ProgramTest<KIV1200F1> {
protected:
    // The base SetUp has to come first, since the seeding after it needs the environment it
    // prepares.
    void SetUp() override {
        test::ProgramTest<KIV1200F1>::SetUp();
        test::seed_school();
        test::seed_status(1, QStringLiteral("原住民"));
        // A fixed clock keeps anything derived from the current time equal from run to run, which
        // a byte-for-byte golden comparison needs.
        app::clock::set(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    }

    // Called after seeding. The window is activated and the events are processed so that focus has
    // settled before alt() looks for the focused widget.
    void start() {
        open();
        w_->activateWindow();
        QApplication::processEvents();
        dialogs::script::clear_shown();
    }
    void show_tab(int i) {
        w_->SST_Single->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // Returns the texts of the dialogs shown by this click alone; an empty list means the action
    // ran without saying anything. Answers must be queued before the call, because the dialogs
    // come up during it.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // The key goes to the widget that has the focus, as real typing would, and to the window
    // itself when none has it.
    QStringList alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // Every seeded id sorts after "0", so this start value is expected to bring in all live
    // students.
    QStringList query_all() {
        show_tab(2);
        w_->query_tab->Txt_StdID1->setText("0");
        return press("Cmd_select");
    }
    // Uses click() rather than setChecked(), so that the form's reaction to a clicked option runs
    // as well.
    QStringList duplicates(QRadioButton* kind) {
        show_tab(3);
        kind->click();
        return press("Cmd_selectsame");
    }

    // A file that can't be opened reads as empty bytes, so a missing report shows up as a failed
    // comparison.
    static QByteArray file(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString rpt(const char* name) { return files::root() + QStringLiteral("/rpt/") + QLatin1String(name); }

    // Compares inside EXPECT_TRUE so that a mismatch prints only the golden file's name, not two
    // whole reports in raw bytes.
    void compare_golden(const char* report, const char* golden) {
        const QByteArray got = file(rpt(report));
        EXPECT_TRUE(got == test::golden(QStringLiteral("golden/") + QLatin1String(golden), got)) << golden;
    }
};

// ---------------------------------------------------------------- account text

TEST(Kiv1200AccountText, CellsOfBothLists) {
    struct Case {
        const char *deposit, *giro, *off, *acct, *want;
    };
    // A number needs its full length to be printed: seven characters for office and account, eight
    // for giro, where "30169529" becomes "3016952-9" and a ninth digit is dropped. Blanks around a
    // value don't count. Without an office number, eight blanks hold its place, the width of
    // "000123-6", and a dash replaces the slash.
    const Case cases[] = {
        {"P", "", "0001236", "1234569", "000123-6/123456-9"},
        {"P", "", "", "1234569", "        -123456-9"},
        {"P", "", "0001236", "", "000123-6"},
        {"P", "", "000123", "", ""},  // six characters: no office part
        {"", "", " 0001236 ", "123456", "000123-6"},
        {"G", "30169529", "0001236", "1234569", "3016952-9"},
        {"G", "3016952", "", "", ""},  // seven characters: empty
        {" G ", "301695291", "", "", "3016952-9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account_text(c.deposit, c.giro, c.off, c.acct), QString::fromUtf8(c.want)) << c.deposit << c.giro;
}

// ---------------------------------------------------------------- roster

TEST_F(Kiv1200Lists, RosterBeforeAQueryAsksForOne) {
    start();
    show_tab(2);
    EXPECT_EQ(press("Cmd_print"), QStringList{"請 先 查 出 再 確 認"});
    EXPECT_FALSE(QFile::exists(rpt("rep_1200.TXT")));
}

// 81 rows: three pages; the grades, giro and passbook cells, a long name cut to its column.
TEST_F(Kiv1200Lists, RosterOfThreePagesMatchesTheGoldenFile) {
    // Ids run from 40001 to 40078, the seat padded to four digits. The three students added
    // further down make up the 81 rows.
    for (int seat = 1; seat <= 78; ++seat)
        test::seed_student(passbook(QStringLiteral("4%1").arg(seat, 4, 10, QLatin1Char('0')), 3, 5, seat, "王小明"));
    // Seat 2: a giro account of 8 digits; seat 3: of 7 characters; seat 4 counter only, six-character name.
    sql("update KIV7_Student set Deposit = 'G', OffNo = '', AcctNo = '', GiroNo = '30169529' where SeatNo = 2");
    // These updates pick students by seat alone, so they must run before the later seeding: 41302
    // also sits on seat 3 and would otherwise turn into a giro account too.
    sql("update KIV7_Student set Deposit = 'G', OffNo = '', AcctNo = '', GiroNo = '3016952' where SeatNo = 3");
    sql("update KIV7_Student set Giro = 1, StdName = '歐陽小明大華' where SeatNo = 4");
    // Seven characters, one more than the name on seat 4, together with an account that lacks its
    // office number.
    sql("update KIV7_Student set OffNo = '', StdName = '司馬小明大華中' where SeatNo = 5");
    test::seed_student(passbook("41101", 11, 1, 7, "林一"));
    test::seed_student(passbook("41301", 13, 12, 130, "陳幼"));
    // Six characters of office number and no account number give an empty account cell, as in the
    // table of account_text cases.
    auto office_only = passbook("41302", 13, 2, 3, "張幼");
    office_only.more["OffNo"] = "000123";
    office_only.more["AcctNo"] = "";
    test::seed_student(office_only);
    start();
    ASSERT_EQ(query_all(), QStringList{});
    // A value typed but not saved is printed as it stands.
    w_->query_tab->DGRD_student2->grid()->set_value(0, QStringLiteral("StdName"), QStringLiteral("王改名"));
    EXPECT_EQ(press("Cmd_print"), QStringList{});
    EXPECT_EQ(print::module().total_pages, 3);
    const QByteArray got = file(rpt("rep_1200.TXT"));
    // The report is searched as Big5 bytes, two for each Chinese character; a UTF-8 literal would
    // not be found.
    EXPECT_TRUE(got.contains("\xad\xb6\xa6\xb8 : 3\r\n"));  // "頁次 : 3"
    // Qt's permission flags use one hex digit per class of user, so 0x0077 covers group and
    // others. It is not an octal mode.
    EXPECT_EQ(QFile(rpt("rep_1200.TXT")).permissions() & 0x0077, 0);
    compare_golden("rep_1200.TXT", "rep_1200_three_pages.TXT");
}

TEST_F(Kiv1200Lists, RosterOfAnEmptiedQueryOpensNoPreview) {
    test::seed_student(passbook("40001", 3, 5, 1, "王小明"));
    start();
    ASSERT_EQ(query_all(), QStringList{});
    // The answer waits for the question that the delete button raises.
    dialogs::script::queue(Answer::Yes);
    press("Cmd_delete3");
    // The grid still counts as loaded by a query although its rows are gone. Printing therefore
    // gets past the demand for a query and reports that there is no data.
    ASSERT_EQ(w_->state().loaded_grid, LoadedGrid::Query);
    // No print run yields -1 pages, so finding it unchanged afterwards shows that no pages were
    // counted.
    print::module().total_pages = -1;
    EXPECT_EQ(press("Cmd_print"), QStringList{"查 無 資 料"});
    EXPECT_EQ(print::module().total_pages, -1);
}

// ---------------------------------------------------------------- duplicate kinds

class Kiv1200Kinds : public Kiv1200Lists {
protected:
    void SetUp() override {
        Kiv1200Lists::SetUp();
        // 40001/40002 share identity, account and name; 40003 shares a seat with 40001;
        // 40004 shares all of them with a deleted student only; 40005/40006 are giro
        // accounts sharing an identity; 40007/40008 have empty names and identities.
        test::seed_student(passbook("40001", 3, 5, 1, "王小明"));
        test::seed_student(passbook("40002", 3, 6, 2, "王小明"));
        // Keeps the common account number but has another office number, so it must stay out of
        // the account list: both parts have to match.
        auto seat_twin = passbook("40003", 3, 5, 1, "李四");
        seat_twin.more["AcctID"] = "A123456789";
        seat_twin.more["OffNo"] = "0001111";
        test::seed_student(seat_twin);
        auto lonely = passbook("40004", 4, 1, 1, "趙六");
        lonely.more["AcctID"] = "B222222222";
        lonely.more["OffNo"] = "0002222";
        test::seed_student(lonely);
        // The same record is stored a second time under a new id and marked deleted, so 40004 has
        // a twin in every respect but no live one.
        lonely.id = "40099";
        lonely.deleted = true;
        test::seed_student(lonely);
        // The pair shares its giro number as well, yet the account list is expected to leave it
        // out. The names contain the id so that they don't match.
        for (const char* id : {"40005", "40006"}) {
            auto giro = passbook(id, 5, 1, QString(id).right(1).toInt(), QStringLiteral("劃撥") + QLatin1String(id));
            giro.more["AcctID"] = "C333333333";
            giro.more["Deposit"] = "G";
            giro.more["OffNo"] = "";
            giro.more["AcctNo"] = "";
            giro.more["GiroNo"] = "30169529";
            test::seed_student(giro);
        }
        // Both keep the common account number without an office number, and that must not make
        // them account duplicates. Their seats, 7 and 8, differ.
        for (const char* id : {"40007", "40008"}) {
            auto blank = passbook(id, 6, 1, QString(id).right(1).toInt(), "");
            blank.more["AcctID"] = "";
            blank.more["OffNo"] = "";
            test::seed_student(blank);
        }
    }
};

TEST_F(Kiv1200Kinds, EachKindListsExactlyTheLiveDuplicates) {
    struct Case {
        DuplicateKind kind;
        QStringList ids;
    };
    // In the identity list the giro pair comes first because "C333333333" sorts before
    // "K204813578", the number that 40001 and 40002 share.
    const Case cases[] = {
        {DuplicateKind::AcctID, {"40005", "40006", "40001", "40002"}},  // by the identity number
        {DuplicateKind::Account, {"40001", "40002"}},
        {DuplicateKind::Seat, {"40001", "40003"}},
        {DuplicateKind::Name, {"40001", "40002"}},
    };
    for (const Case& c : cases) {
        db::Connection con;
        const auto found = search_duplicates(con, c.kind);
        // Must stop the test here, because the result is dereferenced next.
        ASSERT_TRUE(found.ok());
        QStringList ids;
        for (const QVariantList& r : *found) ids << r[kStdID].toString();
        // Members of one seat group stand in no further order.
        if (c.kind == DuplicateKind::Seat) ids.sort();
        EXPECT_EQ(ids, c.ids) << int(c.kind);
    }
    // Every listed student has its derived columns stored.
    EXPECT_EQ(rows("select Check_Giro, Str_Grade from KIV7_Student where StdID = '40005'")[0],
              (QVariantList{QString(), QStringLiteral("5")}));
}

TEST_F(Kiv1200Kinds, AnotherKindAsksForANewSearchBeforePrinting) {
    // Writes Giro behind the program's back, leaving Check_Giro out of step; by the time the
    // duplicates are listed it must have become "V".
    sql("update KIV7_Student set Giro = 1, Check_Giro = '' where StdID = '40002'");
    start();
    ASSERT_EQ(query_all(), QStringList{});
    ASSERT_GT(w_->query_tab->DGRD_student2->grid()->data_rows(), 0);
    EXPECT_EQ(duplicates(w_->duplicate_tab->Option4), QStringList{});
    EXPECT_EQ(w_->state().loaded_grid, LoadedGrid::Duplicate);
    EXPECT_EQ(w_->duplicate_tab->DGRD_student3->grid()->data_rows(), 2);
    EXPECT_EQ(w_->query_tab->DGRD_student2->grid()->data_rows(), 0);  // the query grid empties
    EXPECT_EQ(rows("select Check_Giro from KIV7_Student where StdID = '40002'")[0][0].toString(), "V");
    // Only the option changes here, with no new search. The listed rows belong to the former kind,
    // so printing has to refuse them.
    w_->duplicate_tab->Option2->click();
    EXPECT_EQ(press("Cmd_print2"), QStringList{"請 先 查 出 再 列 印"});
    EXPECT_EQ(press("Cmd_selectsame"), QStringList{});
    EXPECT_EQ(press("Cmd_print2"), QStringList{});
    EXPECT_TRUE(file(rpt("rep_1201.TXT")).contains("Kiv-1200"));
    // No duplicates of a kind: the list empties.
    sql("update KIV7_Student set StdName = 'x' || StdID");
    EXPECT_EQ(duplicates(w_->duplicate_tab->Option4), QStringList{"查 無 資 料"});
    EXPECT_EQ(w_->duplicate_tab->DGRD_student3->grid()->data_rows(), 0);
    // A search that finds nothing doesn't count as a search to print from, unlike an emptied
    // roster query, which prints to "no data".
    EXPECT_EQ(press("Cmd_print2"), QStringList{"請 先 查 出 再 列 印"});
}

// Names in groups: the separator of the 14th group is the 40th counted line, so
// page 1 holds 41; a kindergarten grade stands with one blank after it.
TEST_F(Kiv1200Lists, DuplicateListMatchesTheGoldenFile) {
    int n = 0;
    auto add = [&](const QString& name, int grade) {
        ++n;
        test::seed_student(passbook(QStringLiteral("5%1").arg(n, 4, 10, QLatin1Char('0')), grade, 1 + n % 3, n, name));
    };
    // One group mixes grades of one and two digits, so the grade column is tested at both widths.
    add("名00", 13);
    add("名00", 2);
    add("名00", 11);
    // Adds 13 pairs after the group of three. Before the 14th group stand 3 + 12 x 2 = 27 students
    // and 12 separators, 39 lines, so its own separator is the 40th.
    for (int g = 1; g <= 13; ++g) {
        add(QStringLiteral("名%1").arg(g, 2, 10, QLatin1Char('0')), 3);
        add(QStringLiteral("名%1").arg(g, 2, 10, QLatin1Char('0')), 3);
    }
    start();
    EXPECT_EQ(duplicates(w_->duplicate_tab->Option4), QStringList{});
    EXPECT_EQ(press("Cmd_print2"), QStringList{});
    EXPECT_EQ(print::module().total_pages, 2);
    compare_golden("rep_1201.TXT", "rep_1201_names.TXT");
}

// ---------------------------------------------------------------- export

class Kiv1200Export : public Kiv1200Lists {
protected:
    // Numbers such as "0007" and "0001234" lose their zeros if a cell is written as a number, so
    // they reveal whether the export keeps text.
    void SetUp() override {
        Kiv1200Lists::SetUp();
        auto a = passbook("40001", 3, 5, 7, "王小明");
        a.more["StdNo"] = "0007";
        test::seed_student(a);
        auto b = passbook("40002", 3, 5, 8, "李四");
        b.giro = true;
        b.more["AcctNo"] = "0001234";
        test::seed_student(b);
    }
    QString exchange(const char* name) { return QDir(app::exchange_dir()).filePath(QLatin1String(name)); }
    using Rows = std::vector<std::vector<QString>>;
};

// A query, then a duplicate search that empties its grid: the export still
// writes the query's rows, unsaved values included, as text cells.
TEST_F(Kiv1200Export, WritesTheLastQueryAsTextCells) {
    // touch() can't create the folder, so it has to be made first.
    QDir().mkpath(app::exchange_dir());
    touch(exchange("kiv6100t1.xls"));
    touch(exchange("kiv6100t2.xls"));
    touch(exchange("other.xls"));
    start();
    show_tab(2);
    EXPECT_EQ(press("Cmd_export"), QStringList{"請先查詢學生資料"});
    ASSERT_EQ(query_all(), QStringList{});
    // Row 1 is the second student, counted from zero. The trailing blank must be gone in the
    // workbook, which is expected to hold "0099".
    w_->query_tab->DGRD_student2->grid()->set_value(1, QStringLiteral("StdNo"), QStringLiteral("0099 "));
    ASSERT_EQ(duplicates(w_->duplicate_tab->Option1), QStringList{});
    ASSERT_EQ(w_->query_tab->DGRD_student2->grid()->data_rows(), 0);
    show_tab(2);
    EXPECT_EQ(press("Cmd_export"), QStringList{"共 2 筆 資 料 匯 出 成 功"});

    const QString path = exchange("std.xlsx");
    EXPECT_EQ(w_->query_tab->Txt_path->text(), path);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Readable and writable by the owner alone, since the sheet holds identity and account
    // numbers.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const office::ReadBook book = office::read_workbook(path);
    ASSERT_EQ(book.error, QString());
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("學生資料"));
    EXPECT_EQ(book.sheets[0].rows, (Rows{{"純臨櫃", "年級", "班別", "座號", "姓名", "性別", "學號", "轉帳戶名",
                                          "轉帳戶身分證編號", "立帳局號", "存簿帳號", "識別碼"},
                                         {"", "3", "5", "7", "王小明", "男", "0007", "王大明", kId, kOffNo, kAcctNo, "40001"},
                                         {"V", "3", "5", "8", "李四", "男", "0099", "王大明", kId, kOffNo, "0001234", "40002"}}));
    // The folder is remembered and the exchange program's parts are gone.
    EXPECT_EQ(rows("select IODrive, IODir from KIV2_School")[0],
              (QVariantList{path.left(1), QString(QDir(app::exchange_dir()).absolutePath() + QLatin1Char('/'))}));
    EXPECT_FALSE(QFile::exists(exchange("kiv6100t1.xls")));
    EXPECT_FALSE(QFile::exists(exchange("kiv6100t2.xls")));
    EXPECT_TRUE(QFile::exists(exchange("other.xls")));
    // The next export needs a new query.
    EXPECT_EQ(press("Cmd_export"), QStringList{"請先查詢學生資料"});
}

TEST_F(Kiv1200Export, NoToReplacingKeepsTheFileAndAnotherPathNeedsNoNewQuery) {
    QDir().mkpath(app::exchange_dir());
    touch(exchange("std.xlsx"), "old");
    touch(exchange("kiv6100t1.xls"));
    start();
    ASSERT_EQ(query_all(), QStringList{});
    // Refusing the replacement must leave everything as it was: the old content, the exchange
    // parts and the empty remembered folder. The query stays usable too, which the second export
    // relies on.
    dialogs::script::queue(Answer::No);
    EXPECT_EQ(press("Cmd_export"), QStringList{"檔 案 已 存 在\r\n\r\n是 否 取 代 此 檔 ？"});
    EXPECT_EQ(file(exchange("std.xlsx")), "old");
    EXPECT_TRUE(QFile::exists(exchange("kiv6100t1.xls")));  // only a written workbook clears them
    EXPECT_EQ(rows("select IODir from KIV2_School")[0][0].toString(), QString());

    // An old-style name is written as a workbook of today's kind.
    QTemporaryDir other;
    dialogs::file_script::queue(other.filePath("students.xls"));
    EXPECT_EQ(alt(Qt::Key_N), QStringList{});
    EXPECT_EQ(w_->query_tab->Txt_path->text(), other.filePath("students.xlsx"));
    EXPECT_EQ(alt(Qt::Key_O), QStringList{"共 2 筆 資 料 匯 出 成 功"});
    // One heading row and two students. at(0) throws if the workbook has no sheet, where [0] would
    // be undefined.
    EXPECT_EQ(office::read_workbook(other.filePath("students.xlsx")).sheets.at(0).rows.size(), 3u);
    EXPECT_EQ(rows("select IODir from KIV2_School")[0][0].toString(), other.path() + QLatin1Char('/'));
    EXPECT_FALSE(QFile::exists(exchange("kiv6100t1.xls")));
}

TEST_F(Kiv1200Export, APathOfAnotherKindWritesNothingAndEndsTheQuery) {
    start();
    ASSERT_EQ(query_all(), QStringList{});
    QTemporaryDir other;
    dialogs::file_script::queue(other.filePath("students.csv"));
    press("Cmd_showfile");
    // The wrong extension brings no message, yet the query is used up: the valid path chosen next
    // still meets the demand for a new query.
    EXPECT_EQ(press("Cmd_export"), QStringList{});
    EXPECT_TRUE(QDir(other.path()).isEmpty());
    dialogs::file_script::queue(other.filePath("students.xlsx"));
    press("Cmd_showfile");
    EXPECT_EQ(press("Cmd_export"), QStringList{"請先查詢學生資料"});
    EXPECT_FALSE(QFile::exists(other.filePath("students.xlsx")));
}

TEST_F(Kiv1200Export, AFailedWriteSaysWhyAndKeepsTheQuery) {
    start();
    ASSERT_EQ(query_all(), QStringList{});
    QTemporaryDir other;
    // The folder "gone" is never created, so the write has to fail.
    dialogs::file_script::queue(other.filePath("gone/students.xlsx"));
    press("Cmd_showfile");
    const QStringList said = press("Cmd_export");
    // Guards the access to said[0] below.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("錯誤:")) << said[0].toStdString();
    // The folder is stored only after a successful write.
    EXPECT_EQ(rows("select IODir from KIV2_School")[0][0].toString(), QString());
    dialogs::file_script::queue(other.filePath("students.xlsx"));
    press("Cmd_showfile");
    EXPECT_EQ(press("Cmd_export"), QStringList{"共 2 筆 資 料 匯 出 成 功"});
}

// ---------------------------------------------------------------- the medium copy

TEST_F(Kiv1200Lists, MediumCopyPromptsInOrderAndClearsOnlyItsFolder) {
    QTemporaryDir dir;
    const QString medium = dir.filePath("medium");
    QDir().mkpath(medium + "/keep");
    touch(medium + "/old.txt");
    touch(medium + "/keep/inner.txt");
    touch(dir.filePath("beside.txt"));
    touch(dir.filePath("part1"), "one");
    touch(dir.filePath("part2"), "two");

    // Two parts share one target name, as each is meant for a medium of its own.
    app::MediumCopy copy = app::student_copy({dir.filePath("part1"), dir.filePath("part2")}, "std.xlsx");
    // Points the copy at the temporary folder before it runs, since a Yes deletes files there.
    copy.folder = medium;
    // Yes for the first medium and No for the second, each tied to the text of its question. The
    // "cleared" message must therefore appear once in the list of prompts.
    for (Answer a : {Answer::Yes, Answer::No}) dialogs::script::queue(a, "是 否 要 清 空 磁 片 ？");
    dialogs::script::clear_shown();
    EXPECT_TRUE(frame::copy_file(copy));
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"需 要 2 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！", "是 否 要 清 空 磁 片 ？", "已 清 空 完 畢",
                           "請 放 入 第 2 張 空 白 磁 片 ！", "是 否 要 清 空 磁 片 ？"}));
    EXPECT_FALSE(QFile::exists(medium + "/old.txt"));
    // Clearing removes the files directly in the folder and leaves subfolders with their content
    // alone.
    EXPECT_TRUE(QFile::exists(medium + "/keep/inner.txt"));
    EXPECT_TRUE(QFile::exists(dir.filePath("beside.txt")));
    // Both rounds write to the same folder here, so the second part replaces the first even though
    // clearing was declined.
    EXPECT_EQ(file(medium + "/std.xlsx"), "two");
}

}  // namespace
