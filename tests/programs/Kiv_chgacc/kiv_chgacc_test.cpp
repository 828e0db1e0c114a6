/*
 * Checks the exchange of students' post-office numbers by a mapping file, first the splitting into
 * lines alone, then whole runs through the window. The fixture seeds three students, two of them
 * with the same number, and the window tests compare the messages shown with the numbers stored
 * afterwards. A run applies its lines in order and is all or nothing: a bad line, a held database
 * or a read-only file leaves the numbers as they were. File choices have to be queued before the
 * click that asks for them.
 */
#include "KIV_chgaccF1.h"
#include "kiv_chgacc_core.h"

#include "app/paths.h"
#include "support/file_faults.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace kiv;
using pchgacc::KIV_chgaccF1;

namespace {

// A lone LF does not end a line, so "a\nb" stays one. The last line end adds no empty line, but a
// second one does, and a run refuses such an empty line. An empty text has no lines at all.
TEST(MappingLines, EndAtCrLfOrALoneCr) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {{"", {}},
                 {"a\r\nb\r\n", {"a", "b"}},
                 {"a\r\nb", {"a", "b"}},
                 {"a\rb\r", {"a", "b"}},
                 {"a\nb\r\n", {"a\nb"}},
                 {"a\r\n\r\n", {"a", ""}},
                 {"\r\n", {""}}};
    for (const auto& c : cases) EXPECT_EQ(pchgacc::mapping_lines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

// A mapping line: eight characters not read, the old number, the new number, a tail.
QByteArray line(const char* old_no, const char* new_no) { return QByteArray("12345678") + old_no + new_no + "XYZ"; }

class Change : public test::ProgramTest<KIV_chgaccF1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_student({.id = "A0001", .more = {{"OffNo", "0123453"}}});
        // Deleted and with the same number as A0001, to show that the exchange covers deleted
        // students too.
        test::seed_student({.id = "A0002", .seat = 2, .deleted = true, .more = {{"OffNo", "0123453"}}});
        // No mapping here names this number, so it must come through every run unchanged.
        test::seed_student({.id = "A0003", .seat = 3, .more = {{"OffNo", "1111111"}}});
    }
    // Opening for writing empties an earlier file, so each call replaces the mapping. The file is
    // closed when f goes out of scope, before a run reads it.
    void write_mapping(const QByteArray& bytes) {
        QFile f(QDir(app::root()).filePath(QStringLiteral("CRD089.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList numbers() {
        QStringList out;
        for (const auto& r : rows(QStringLiteral("SELECT OffNo FROM KIV7_Student ORDER BY StdID"))) out << r[0].toString();
        return out;
    }
    // The messages of earlier presses are cleared first, so the result holds only what this press
    // showed.
    QStringList confirm() {
        dialogs::script::clear_shown();
        test::click(w_.get(), QStringLiteral("Cmd_confirm"));
        return dialogs::script::texts();
    }
};

TEST_F(Change, LinesApplyInOrderToEveryStudentInOneRun) {
    // The second line picks up what the first one wrote: 0123453 becomes 7654326 and then 3102585,
    // for both students.
    write_mapping(line("0123453", "7654326") + "\r\n" + line("7654326", "3102585") + "\r\n");
    open();
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("新舊局號更新成功")});
    EXPECT_EQ(numbers(), (QStringList{"3102585", "3102585", "1111111"}));
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::None);
}

TEST_F(Change, AnyRejectedLineUndoesTheWholeRun) {
    // A valid line that would change two students. Most cases put it before the bad line, so there
    // is a change to undo. A line needs 8 + 7 + 7 = 22 characters, so the first 21 leave the new
    // number one digit short.
    const QByteArray good = line("0123453", "7654326");
    const QByteArray cases[] = {good + "\r\n" + line("0123454", "3102585"),  // check digit of an old number
                                good + "\r\n" + line("7654326", "3102586"),  // of a new one
                                good + "\r\n\r\n",                           // an extra empty last line
                                good + "\r\n" + QByteArray("12345678 123453 7654326"), good.left(21)};
    open();
    for (const QByteArray& bytes : cases) {
        write_mapping(bytes);
        EXPECT_EQ(confirm(), QStringList{QStringLiteral("無 此 局 號")}) << bytes.toStdString();
        EXPECT_EQ(numbers(), (QStringList{"0123453", "0123453", "1111111"}));
        // The button works again after a refusal, and the next case uses it in the same window.
        EXPECT_TRUE(test::find<QWidget>(w_.get(), QStringLiteral("Cmd_confirm"))->isEnabled());
    }
    // An empty file has no line to refuse, so the run succeeds and changes nothing.
    write_mapping({});
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("新舊局號更新成功")});
}

TEST_F(Change, ThePathsAreCheckedInOrder) {
    open();
    auto* txt = test::find<QLineEdit>(w_.get(), QStringLiteral("Txt_path"));
    const QString mapping = QDir(app::root()).filePath(QStringLiteral("CRD089.TXT"));
    EXPECT_EQ(txt->text(), mapping);
    // The mapping file is not written until later in this test, so the path filled in at the start
    // leads nowhere yet.
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("找 不 到 檔 案 ( ") + mapping + QStringLiteral(" )")});
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Information);

    // Another installation folder without a database hides the other messages.
    const QString other = QDir(app::root()).filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    dialogs::file_script::queue(other);
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    EXPECT_EQ(test::find<QLineEdit>(w_.get(), QStringLiteral("mdb_path"))->text(), other + QStringLiteral("/"));
    // The mapping file is missing as well, but the message names the database, so that path is
    // checked first.
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("找 不 到 檔 案 ( ") + other + QStringLiteral("/mdb/KIV.mdb )")});

    // Back to the folder that has the database; without this the message above would hide the
    // result of the file choice.
    dialogs::file_script::queue(app::root());
    test::click(w_.get(), QStringLiteral("Cmd_showfile"));
    dialogs::file_script::queue({});  // a cancelled file choice changes nothing
    test::click(w_.get(), QStringLiteral("Cmd_showfile2"));
    EXPECT_EQ(txt->text(), mapping);
    write_mapping(line("0123453", "7654326") + "\r\n");
    const QString chosen = QDir(app::root()).filePath(QStringLiteral("map.txt"));
    QFile::copy(mapping, chosen);
    dialogs::file_script::queue(chosen);
    test::click(w_.get(), QStringLiteral("Cmd_showfile2"));
    EXPECT_EQ(txt->text(), chosen);
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("新舊局號更新成功")});
    EXPECT_EQ(numbers(), (QStringList{"7654326", "7654326", "1111111"}));
}

// Another program holding the database, for writing or reading: the run says why, in
// Chinese with the engine's number, instead of nothing, and changes nothing.
TEST_F(Change, ADatabaseHeldByAnotherProgramIsSaidAndNothingChanges) {
    write_mapping(line("0123453", "7654326") + "\r\n");
    open();
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        SCOPED_TRACE(by == test::HeldFile::By::Writer ? "writer" : "reader");
        QStringList shown;
        {
            // The hold ends with this block, before the numbers are read back and the run is
            // repeated.
            test::HeldFile held(by);
            shown = confirm();
        }
        // Ends the test when no message came, since first() on an empty list is not allowed.
        ASSERT_EQ(shown.size(), 1);
        // Only the beginning is compared; the engine's number after the bracket is left open.
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(")))
            << shown.first().toStdString();
        EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::Critical);
        EXPECT_EQ(numbers(), (QStringList{"0123453", "0123453", "1111111"}));
        EXPECT_TRUE(test::find<QWidget>(w_.get(), QStringLiteral("Cmd_confirm"))->isEnabled());
    }
    // Once the database is free the same window completes the run, so the refusals left nothing
    // behind that blocks it.
    EXPECT_EQ(confirm(), QStringList{QStringLiteral("新舊局號更新成功")});
}

// A fault of the file stops the run whole with one box naming it. Numbers changed in
// place need no new page, so a nearly full disk lets the whole run through.
TEST_F(Change, AFaultOfTheFileChangesNothingAndSaysIt) {
    write_mapping(line("0123453", "7654326") + "\r\n" + line("7654326", "3102585") + "\r\n");
    open();
    const struct {
        test::Fault fault;
        QString shown;
        QStringList numbers;
    } cases[] = {
        {test::Fault::ReadOnly, QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(8)"), {"0123453", "0123453", "1111111"}},
        {test::Fault::Held, QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(5)"), {"0123453", "0123453", "1111111"}},
        {test::Fault::DiskFull, QStringLiteral("新舊局號更新成功"), {"3102585", "3102585", "1111111"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::fault_name(c.fault));
        // Taken anew in each round, just before the fault, as the state the file must still have
        // afterwards.
        const QByteArray before = test::database_bytes();
        QStringList shown;
        {
            // The fault covers only the press and is lifted before the numbers are read.
            test::FileFault fault(c.fault, 0);
            shown = confirm();
        }
        EXPECT_EQ(shown, QStringList{c.shown});
        EXPECT_EQ(numbers(), c.numbers);
        // The run on the full disk succeeds and rewrites rows, so only the other two faults must
        // leave the file the same byte for byte.
        if (c.fault != test::Fault::DiskFull) {
            EXPECT_EQ(test::database_bytes(), before);
        }
    }
}

}  // namespace
