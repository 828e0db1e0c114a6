/*
 * Tests the student export from two sides: the core functions called directly, and the window with
 * its buttons pressed. A command line becomes a chunk number, which gives a file name and a range
 * of positions among the live students; the rows in that range go as text into a workbook in the
 * exchange folder. The fixture seeds the database, opens the window and reads the workbook back,
 * while message boxes and program starts are recorded by scripts that the tests inspect. Seeding
 * has to come before the confirm click, since that click runs the export.
 */
#include "KIV6110F1.h"
#include "kiv6110_core.h"

#include "app/paths.h"
#include "app/settings.h"
#include "dialogs/process.h"
#include "frame/frame.h"
#include "office/workbook.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "ui/place.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

using namespace kiv;
using p6110::KIV6110F1;

namespace {

// Text with no leading number counts as chunk 0, blanks ahead of the number are skipped and
// whatever follows it is dropped. The file name carries the chunk plus one: 0.5 gives t1.5 and -1
// gives t0.
TEST(ChunkNumber, TakesTheLeadingNumberOfTheCommandLine) {
    const struct {
        const char* line;
        double chunk;
        const char* file;
    } cases[] = {{"", 0, "kiv6110t1.xlsx"},
                 {"abc", 0, "kiv6110t1.xlsx"},
                 {"2", 2, "kiv6110t3.xlsx"},
                 {" 2 x", 2, "kiv6110t3.xlsx"},
                 {"0.5", 0.5, "kiv6110t1.5.xlsx"},
                 {"-1", -1, "kiv6110t0.xlsx"},
                 {"1.25abc", 1.25, "kiv6110t2.25.xlsx"},
                 {".5", 0.5, "kiv6110t1.5.xlsx"}};
    for (const auto& c : cases) {
        const double k = p6110::chunk_number(QString::fromUtf8(c.line));
        EXPECT_DOUBLE_EQ(k, c.chunk) << c.line;
        EXPECT_EQ(p6110::workbook_name(k), QString::fromUtf8(c.file)) << c.line;
    }
    // A chunk spans 2000 positions, from chunk * 2000 + 1 to chunk * 2000 + 2000: for 0.5 that is
    // 1001 to 3000.
    int first = 0;
    int last = 0;
    ASSERT_TRUE(p6110::chunk_positions(0.5, &first, &last));
    EXPECT_EQ(first, 1001);
    EXPECT_EQ(last, 3000);
    ASSERT_TRUE(p6110::chunk_positions(0.00025, &first, &last));  // 1.5 and 2000.5: halves to even
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2000);
    // 2e6 * 2000 is 4,000,000,000, more than a 32-bit int holds, so the call reports failure
    // instead of positions.
    EXPECT_FALSE(p6110::chunk_positions(2e6, &first, &last));
}

class Export : public test::ProgramTest<KIV6110F1> {
protected:
    // `count` live students S0001..., each with its seat as the number; one deleted student in between.
    void seed(int count) {
        db::Connection c;
        db::Transaction t(c);
        // The seat equals the student's running number, so a seat cell read back tells the row's
        // position: the 4001st student is S4001 with seat 4001.
        for (int i = 1; i <= count; ++i)
            test::exec(c,
                       QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark, OffNo) "
                                      "VALUES (?, 1, 1, ?, ?, 0, 0, '0012345')"),
                       {QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), i, QStringLiteral("學生%1").arg(i)});
        // This student must count nowhere: after seed(5000) the label's total is 5000, not 5001.
        test::exec(
            c, QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, DelMark) VALUES ('X0001', 2, 2, 1, 1)"));
        test::commit(t);
    }
    KIV6110F1* open_with(const QString& command_line) {
        // The assignment destroys the window of an earlier call, so a loop can open one case after
        // another.
        w_ = std::make_unique<KIV6110F1>(command_line);
        w_->show();
        QApplication::processEvents();
        return w_.get();
    }
    office::Sheet read(const QString& name) {
        const office::ReadBook book = office::read_workbook(QDir(app::exchange_dir()).filePath(name));
        // These checks record a failure without ending the test, so a book with no sheet returns
        // an empty one. Callers assert the row count before they index the rows.
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        EXPECT_EQ(book.sheets.size(), 1u);
        return book.sheets.empty() ? office::Sheet{} : book.sheets.front();
    }
    QString label() { return test::find<QLabel>(w_.get(), QStringLiteral("L_cnt"))->text(); }
};

TEST_F(Export, AChunkWritesItsPositionsAndCountsTheWholeWalk) {
    seed(5000);
    // Chunk 2 starts at 4001 and runs out of students at 5000, hence 1000 rows; the other two fill
    // their 2000. The walk stops at the first position past the range, so the label ends on 3001
    // for a range up to 3000.
    const struct {
        const char* line;
        const char* file;
        int first;  // seat of the first student written
        int rows;
        const char* shown;
    } cases[] = {{"2", "kiv6110t3.xlsx", 4001, 1000, "5000 / 5000"},
                 {"0.5", "kiv6110t1.5.xlsx", 1001, 2000, "3001 / 5000"},
                 {"", "kiv6110t1.xlsx", 1, 2000, "2001 / 5000"}};
    for (const auto& c : cases) {
        open_with(QString::fromUtf8(c.line));
        test::click(w_.get(), QStringLiteral("Cmd_confirm"));
        EXPECT_TRUE(dialogs::script::texts().isEmpty());
        EXPECT_TRUE(w_->isVisible());
        EXPECT_EQ(label(), QString::fromUtf8(c.shown));
        const office::Sheet s = read(QString::fromUtf8(c.file));
        EXPECT_EQ(s.name, QStringLiteral("學生資料"));
        // One row more than the students, for the headings. A shorter sheet must end the test
        // here, as the lines below index up to rows[c.rows].
        ASSERT_EQ(int(s.rows.size()), c.rows + 1) << c.line;
        EXPECT_EQ(QStringList(s.rows[0].begin(), s.rows[0].end()), p6110::headings());
        EXPECT_EQ(s.rows[1][2], QString::number(c.first));
        EXPECT_EQ(s.rows[c.rows][2], QString::number(c.first + c.rows - 1));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(app::exchange_dir()).filePath(QString::fromUtf8(c.file))).constData(), &st), 0);
        // The workbook holds students' account data, so its owner alone may read and write it.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(Export, CellsAreTextAsStored) {
    // As numeric cells, 0012345 and 0000123 would come back without their leading zeros.
    test::seed_student({.id = "A0001",
                        .grade = 13,
                        .name = QStringLiteral("王小明"),
                        .giro = true,
                        .more = {{"OffNo", "0012345"}, {"AcctNo", "0000123"}, {"StdSex", "女"}}});
    test::seed_student({.id = "A0002", .grade = 3, .seat = 2, .giro = false, .more = {{"AcctName", QVariant()}}});
    open_with(QStringLiteral("0"));
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    const office::Sheet s = read(QStringLiteral("kiv6110t1.xlsx"));
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[1][0], QStringLiteral("13"));
    EXPECT_EQ(s.rows[1][4], QStringLiteral("女"));
    EXPECT_EQ(s.rows[1][6], QStringLiteral("1"));
    EXPECT_EQ(s.rows[1][10], QStringLiteral("0012345"));
    EXPECT_EQ(s.rows[1][11], QStringLiteral("0000123"));
    EXPECT_EQ(s.rows[2][0], QStringLiteral("3"));
    EXPECT_EQ(s.rows[2][6], QStringLiteral("0"));
    // The row may come back shorter than the column asked for, so a missing cell counts as an
    // empty one.
    EXPECT_EQ(s.rows[2].size() > 7 ? s.rows[2][7] : QString(), QString());
    EXPECT_EQ(label(), QStringLiteral("2 / 2"));
}

// Every cell is the value as the suite reads it as text, whatever form it is stored in:
// blanks of any kind cut, a byte order mark dropped, numbers and bytes as text, bytes
// that are no UTF-8 as the engine gives them.
TEST_F(Export, EachCellIsItsStoredValueReadAsText) {
    db::Connection c;
    // A CAST from a hex literal puts exactly those bytes into a text value, whereas the bare
    // x'3132' stays a blob, so both storage forms go through the same reading.
    ASSERT_TRUE(db::exec(
        c, QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, "
                          "AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr, DelMark) VALUES ('A0001', 2.5, -3, "
                          "NULL, ' 王小明　', '', 12345, 1, CAST(x'efbbbf41' AS TEXT), CAST(x'09e380804b3120' AS TEXT), 'p', "
                          "CAST(x'e78e8bff' AS TEXT), x'3132', '𠀀 ', CAST(x'c2a0e78e8b00e5b08f' AS TEXT), "
                          "CAST(x'e280a8' AS TEXT), 0)")));
    const auto r = p6110::export_chunk(0);
    ASSERT_TRUE(r.ending.wrote);
    const office::Sheet s = read(QStringLiteral("kiv6110t1.xlsx"));
    ASSERT_EQ(s.rows.size(), 2u);
    // The order is that of the INSERT, less StdID and DelMark, which are not exported. An empty
    // string is expected for NULL, for '' and for text made of blanks alone.
    const QStringList expected = {QStringLiteral("2.5"),
                                  QStringLiteral("-3"),
                                  QString(),
                                  QStringLiteral("王小明"),
                                  QString(),
                                  QStringLiteral("12345"),
                                  QStringLiteral("1"),
                                  QStringLiteral("A"),
                                  QStringLiteral("K1"),
                                  QStringLiteral("p"),
                                  QStringLiteral("王\uFFFD"),
                                  QStringLiteral("12"),
                                  QStringLiteral("𠀀"),
                                  QStringLiteral("王"),
                                  QString()};
    // Runs over the expected cells, not those read, so a row that ends early is still checked to
    // its last column.
    for (int col = 0; col < expected.size(); ++col)
        EXPECT_EQ(col < int(s.rows[1].size()) ? s.rows[1][size_t(col)] : QString(), expected[col]) << col;
}

TEST_F(Export, AnExportAbandonedOnTheWaySavesNothing) {
    seed(3);
    // The function is asked on the way, and false abandons the export: n < 2 turns false at 2,
    // with a third student still to come.
    const auto r = p6110::export_chunk(0, [](int n, int) { return n < 2; });
    EXPECT_FALSE(r.ending.shows());
    EXPECT_FALSE(r.ending.wrote);
    EXPECT_TRUE(r.path.isEmpty());
    // Hidden files are listed too, so a partial file under a dotted name would also fail the test.
    EXPECT_TRUE(QDir(app::exchange_dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Export, NoLiveStudentSaysSoWritesNothingAndEnds) {
    test::seed_student({.id = "A0001", .deleted = true});
    open_with({});
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_EQ(dialogs::script::shown()[0].text, p6110::no_student_text());
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Information);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_TRUE(QDir(app::exchange_dir()).entryList(QDir::Files).isEmpty());
}

TEST_F(Export, AFailedSaveShowsTheErrorAndEnds) {
    // Live students are needed to get as far as the save; with none, the run would end at the
    // no-student box. Removing the exchange folder then makes the save fail.
    seed(3);
    ASSERT_TRUE(QDir(app::exchange_dir()).removeRecursively());
    open_with({});
    test::click(w_.get(), QStringLiteral("Cmd_confirm"));
    ASSERT_EQ(dialogs::script::shown().size(), 1);
    EXPECT_TRUE(dialogs::script::shown()[0].text.startsWith(QStringLiteral("錯誤:")));
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Critical);
    EXPECT_FALSE(w_->isVisible());
}

TEST_F(Export, TheWindowIsAsDesignedWithTheOutsideProgramButtonFirst) {
    open_with({});
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("郵匯局Morvane"));
    auto* command1 = test::find<QPushButton>(w_.get(), QStringLiteral("Command1"));
    EXPECT_EQ(command1->text(), QStringLiteral("Command1"));
    EXPECT_EQ(command1->geometry(), ui::twips_rect(600, 360, 972, 372));
    EXPECT_EQ(test::focused(), command1);
    test::key(command1, Qt::Key_Tab);
    EXPECT_EQ(test::focused(), test::find<QPushButton>(w_.get(), QStringLiteral("Cmd_confirm")));
    test::click(w_.get(), QStringLiteral("Cmd_exit"));
    EXPECT_FALSE(w_->isVisible());
}

// Command1 starts the program the settings name (by default temp/excel_try.exe of the root,
// as c:\temp was beside c:\kiv) with "123" and no password; one that is not there or does
// not start is told in one box, and the window stays either way.
TEST_F(Export, Command1StartsTheOutsideProgramOrSaysWhyNot) {
    const QString standard = app::root() + QStringLiteral("/temp/excel_try.exe");
    const QString other = app::root() + QStringLiteral("/tools/try");
    // An ASSERT in here leaves the lambda, not the test. Without ExeOwner the file exists but
    // cannot be started, which is the "not a program" case.
    const auto make = [](const QString& path, bool executable) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner);
    };
    const struct {
        const char* name;
        const char* setting;  // kiv.ini's value; null: the key is missing
        bool typed;           // written into the file by hand, backslashes and all
        bool at_other, exists, executable, start_fails;
        const char* box;  // how the box begins; null: started, no box
    } cases[] = {
        {"default", nullptr, false, false, true, true, false, nullptr},
        {"set", "tools/try", false, true, true, true, false, nullptr},
        {"typed as on the old platform", "c:\\temp\\excel_try.exe", true, false, true, true, false, nullptr},
        {"below the old root", "C:\\Kiv\\Tools\\TRY", true, true, true, true, false, nullptr},
        {"missing", nullptr, false, false, false, false, false, "找不到外部程式:"},
        {"not a program", nullptr, false, false, true, false, false, "外部程式無法啟動:"},
        {"refused", nullptr, false, false, true, true, true, "外部程式無法啟動:"},
    };
    // Set where a child process would inherit it, so that the check on r.environment below can
    // tell it was taken out.
    qputenv(frame::kPasswordVariable, "secret");
    for (const auto& c : cases) {
        // Both files go first, so that one made for an earlier case cannot stand in for a missing
        // program.
        QFile::remove(standard);
        QFile::remove(other);
        const QString program = c.at_other ? other : standard;
        {
            // The inner block matters: QSettings writes its changes at the latest when destroyed,
            // and that must happen before the raw append below.
            QSettings ini(app::settings_file(), QSettings::IniFormat);
            // Here c.setting merely tells that the key is set; the value written is the full path
            // in other.
            if (c.setting && !c.typed)
                ini.setValue(QStringLiteral("programs/excel_try"), other);
            else
                ini.remove(QStringLiteral("programs/excel_try"));
        }
        if (c.typed) {
            QFile ini(app::settings_file());
            ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
            // Written raw, because QSettings would escape the backslashes. The old paths are
            // expected to map onto the root: C:\Kiv\Tools\TRY becomes tools/try below it, in lower
            // case.
            ini.write("\n[programs]\nexcel_try=" + QByteArray(c.setting) + "\n");
        }
        if (c.exists) make(program, c.executable);
        if (c.start_fails) dialogs::process_script::fail_next_start(QStringLiteral("execve: Exec format error"));
        dialogs::script::clear_shown();
        // started() keeps growing over the cases, so each compares with the count before its own
        // click. A refused start is not added to it.
        const qsizetype before = dialogs::process_script::started().size();
        open_with({});
        test::click(w_.get(), QStringLiteral("Command1"));
        EXPECT_TRUE(w_->isVisible()) << c.name;
        if (!c.box) {
            EXPECT_TRUE(dialogs::script::shown().isEmpty()) << c.name;
            ASSERT_EQ(dialogs::process_script::started().size(), before + 1) << c.name;
            const dialogs::StartRequest& r = dialogs::process_script::started().last();
            EXPECT_EQ(r.program, program) << c.name;
            EXPECT_EQ(r.arguments, QStringList{QStringLiteral("123")}) << c.name;
            EXPECT_FALSE(r.environment.contains(QString::fromLatin1(frame::kPasswordVariable))) << c.name;
            continue;
        }
        EXPECT_EQ(dialogs::process_script::started().size(), before) << c.name;
        ASSERT_EQ(dialogs::script::shown().size(), 1) << c.name;
        const dialogs::Shown& box = dialogs::script::shown()[0];
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.box))) << c.name << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(program)) << c.name;
        // The system's own wording, such as "execve: Exec format error", must not reach the user.
        // The file name excel_try.exe does not contain "exec", so showing it does not trip this
        // check.
        EXPECT_FALSE(box.text.contains(QStringLiteral("exec"), Qt::CaseInsensitive)) << c.name;
        EXPECT_EQ(box.icon, dialogs::Icon::Critical) << c.name;
        EXPECT_EQ(box.title, QStringLiteral("Morvane")) << c.name;
    }
    // The variable belongs to the whole test process, so later tests would see it if it stayed.
    qunsetenv(frame::kPasswordVariable);
}

}  // namespace
