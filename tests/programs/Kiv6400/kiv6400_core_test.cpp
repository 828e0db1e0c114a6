/*
 * Tests the year end, the import of reclass files, the saving of the class grid and the graduates'
 * workbook, without a window. Questions for the user arrive as callbacks, and the answer returned
 * decides whether a run goes on. The tests seed a database in a temporary folder, call the core
 * and read the tables back. Two marks tie the parts together: IncGrd on a student, set by a move
 * and keeping the student from a second one, and upgrade on the school, which refuses another year
 * end until it is cleared.
 */
#include "kiv6400_core.h"

#include "db/backup_copy.h"
#include "db/database.h"
#include "office/workbook.h"
#include "support/legacy_xls.h"
#include "support/mutate.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/xlsx_package.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>

using namespace kiv;
using namespace kiv::p6400;

// Lets a failed comparison print the values. QVariant belongs to the global namespace, and
// GoogleTest finds a printer only in the namespace of the type, so this has to stay outside the
// unnamed one.
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.toString().toStdString(); }

namespace {

// The year end on a connection of its own, as the window opens one for its run.
Promotion promote(int graduating, const QSet<int>& ticked) {
    db::Connection c;
    // The qualified name is needed: without it the lookup would stop at this helper, which has the
    // same name and other parameters.
    return p6400::promote(c, graduating, ticked);
}

class Core : public ::testing::Test {
protected:
    void SetUp() override { test::seed_school(); }
    // An ASSERT in a helper leaves only the helper. The test is marked as failed and goes on with
    // its next line.
    void sql(const QString& statement) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, statement).ok) << statement.toStdString();
    }
    // A new connection for each query, so it sees what was committed and nothing of a transaction
    // still open elsewhere.
    QList<QVariantList> rows(const QString& query) {
        db::Connection c;
        return test::select_rows(c, query);
    }
    qint64 count(const QString& table) { return rows("select count(*) from " + table).first().first().toLongLong(); }
    // One student and one class in every grade 1 to 15: student "g" + code at class 1, seat 2.
    void seed_every_grade() {
        // Codes 13 to 15 are the kindergarten and come before grade 1, so the way up is 13, 14,
        // 15, 1 and on to 12. Numbers are padded to two digits: grade 3 gives student "g03" and
        // class "班3".
        for (int g = 1; g <= 15; ++g) {
            test::seed_row("KIV11_Class", {{"Grade", g}, {"ClsID", 1}, {"ClsID_name", QStringLiteral("班%1").arg(g)}});
            test::seed_student({.id = QStringLiteral("g%1").arg(g, 2, 10, QLatin1Char('0')), .grade = g, .cls = 1, .seat = 2});
        }
    }
    // Gives an empty string when the student is no longer in the table, so "" in a check means
    // gone.
    QString grade_of(const QString& id) {
        return rows("select Grade from KIV7_Student where StdID = '" + id + "'").value(0).value(0).toString();
    }
    QList<QVariantList> class_names() { return rows("select Grade, ClsID_name from KIV11_Class order by Grade"); }
    // Built with the fixture object, so the temporary folder is there before SetUp seeds the
    // school.
    test::TempRoot root_;
};

TEST_F(Core, TheGraduatingGradeEnablesTheBoxesOfTheGradesBeforeIt) {
    const QSet<int> kinder = {13, 14, 15};
    // The boxes follow the school's order and not the size of the code: for 一 the three
    // kindergarten grades are on, although 13 to 15 are larger than 1, and for 幼小, the lowest,
    // none is.
    const struct {
        const char* text;
        QSet<int> on;
    } cases[] = {
        {"幼小", {}},
        {"幼中", {13}},
        {"一", kinder},
        {"六", kinder + QSet<int>{1, 2, 3, 4, 5}},
        {"十二", kinder + QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        const auto on = enabled_boxes(QString::fromUtf8(c.text));
        // Stops the test before an empty optional is read below.
        ASSERT_TRUE(on.has_value()) << c.text;
        EXPECT_EQ(*on, c.on) << c.text;
    }
    // A digit is not a grade's text and gives no set at all, which differs from the empty set of
    // 幼小. For graduating_code an unknown text is 0.
    EXPECT_FALSE(enabled_boxes("6").has_value());
    EXPECT_EQ(graduating_code("幼大"), 15);
    EXPECT_EQ(graduating_code("十一"), 11);
    EXPECT_EQ(graduating_code("十三"), 0);
}

TEST_F(Core, GradeTwelveWithEveryBoxMovesEachGradeUpOnceWithItsClasses) {
    seed_every_grade();
    test::seed_student({.id = "x0001", .grade = 3, .cls = 1, .seat = 7, .more = {{"IncGrd", 1}}});  // moved last year
    ASSERT_TRUE(promote(12, QSet<int>(box_codes().cbegin(), box_codes().cend())));
    EXPECT_EQ(grade_of("g12"), "");  // graduated
    // The steps that a plain grade + 1 would get wrong stand among these: 15 goes to 1, while 11
    // goes to 12, where the graduates were. Each student moves once, so g14 stops at 15 and does
    // not run on to 1.
    const struct {
        const char* id;
        int grade;
    } moved[] = {{"g11", 12}, {"g01", 2}, {"g15", 1}, {"g14", 15}, {"g13", 14}};
    for (const auto& m : moved) EXPECT_EQ(grade_of(m.id), QString::number(m.grade)) << m.id;
    // The old place is kept beside the new one: grade 15, class 1, seat 2, with the mark of having
    // moved.
    EXPECT_EQ(rows("select PreGrd, PreCls, PreSNo, IncGrd from KIV7_Student where StdID = 'g15'"),
              (QList<QVariantList>{{15, 1, 2, 1}}));
    // The purge cleared every IncGrd first, so last year's mark does not keep a student back.
    EXPECT_EQ(grade_of("x0001"), "4");
    // Only grade 12's class went; each other class arrived one grade up with its name.
    QList<QVariantList> expected = {{1, "班15"}};
    // Built in the order of the query. Grade 1 has the class of 15, grades 2 to 12 those of 1 to
    // 11, then 14 and 15 those of 13 and 14. Grade 13 has none, as no grade moves into it.
    for (int g = 1; g <= 11; ++g) expected.append({g + 1, QStringLiteral("班%1").arg(g)});
    expected += QList<QVariantList>{{14, "班13"}, {15, "班14"}};
    EXPECT_EQ(class_names(), expected);
    EXPECT_EQ(rows("select upgrade from KIV2_School"), (QList<QVariantList>{{1}}));
}

TEST_F(Core, UntickedGradesStayWithoutClassRows) {
    seed_every_grade();
    // Graduating six with the kindergarten and one to five ticked: seven to twelve stay, classless.
    ASSERT_TRUE(promote(6, {13, 14, 15, 1, 2, 3, 4, 5}));
    // A student who is not moved has no mark and no old place either: PreGrd stays null.
    for (int g = 7; g <= 12; ++g) {
        const QString id = QStringLiteral("g%1").arg(g, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(grade_of(id), QString::number(g));
        EXPECT_EQ(rows("select IncGrd, PreGrd is null from KIV7_Student where StdID = '" + id + "'"),
                  (QList<QVariantList>{{0, 1}}));
    }
    // 1 to 6 came from 15 and 1 to 5, and 14 and 15 from 13 and 14. The class of the graduating
    // grade and those of the unticked 7 to 12 are gone.
    EXPECT_EQ(rows("select Grade from KIV11_Class order by Grade"),
              (QList<QVariantList>{{1}, {2}, {3}, {4}, {5}, {6}, {14}, {15}}));

    // No box at all (a year later, the class assignment declared finished): every class row goes, nobody moves.
    sql("update KIV2_School set upgrade = 0");
    sql("delete from KIV11_Class");
    test::seed_row("KIV11_Class", {{"Grade", 1}, {"ClsID", 1}});
    // One row in the graduating grade and one outside it, to show that with no box ticked both are
    // removed.
    test::seed_row("KIV11_Class", {{"Grade", 13}, {"ClsID", 2}});
    ASSERT_TRUE(promote(13, {}));
    EXPECT_EQ(count("KIV11_Class"), 0);
    // The first year end had marked the students it moved. None marked now means that the second
    // one cleared those marks and set no new ones.
    EXPECT_EQ(rows("select count(*) from KIV7_Student where IncGrd <> 0"), (QList<QVariantList>{{0}}));
}

TEST_F(Core, ABoxOfTheGraduatingGradeItselfMovesItsClasses) {
    seed_every_grade();
    // enabled_boxes leaves the graduating grade out of its set, but promote takes it when it is
    // given. The class row is moved before it could be removed with the graduates: 班6 arrives in
    // 7, and the classes without a tick go.
    ASSERT_TRUE(promote(6, {6}));
    EXPECT_EQ(rows("select Grade, ClsID_name from KIV11_Class"), (QList<QVariantList>{{7, "班6"}}));
}

TEST_F(Core, ThePurgeTakesGraduatesWithTheirIdentitiesDeletedStudentsAndTheOldYear) {
    // Three fates in one run: A0001 graduates, A0002 moves up, and A0003 is marked as deleted in a
    // grade that does not graduate.
    test::seed_student({.id = "A0001", .grade = 6});
    test::seed_student({.id = "A0002", .grade = 3, .seat = 5});
    test::seed_student({.id = "A0003", .grade = 3, .seat = 6, .deleted = true});
    for (const char* id : {"A0001", "A0002", "A0003"}) test::seed_row("KIV14_StuStas", {{"StdID", id}, {"StsID", 1}});
    test::seed_group(1, "學費");
    test::seed_item(1, "學費");
    test::seed_amount(1, 1, 3, 1000);
    test::seed_collection(
        {.day = QDate(2026, 9, 1), .payments = {{.id = "A0001", .items = {{1, 1000}}}, {.id = "A0002", .items = {{1, 1000}}}}});
    // One row in each table, so that the count of 0 below shows it was emptied and not empty from
    // the start.
    for (const char* table : {"KIV1600_tmp", "KIV2800_tmp", "KIV3500_tmp", "Kiv_item_group"})
        sql(QStringLiteral("insert into %1 default values").arg(table));
    ASSERT_TRUE(promote(6, {3}));
    // A0003 is gone as well, though only grade 6 graduates: the purge takes every student with the
    // deletion mark.
    EXPECT_EQ(rows("select StdID, Grade from KIV7_Student"), (QList<QVariantList>{{"A0002", 4}}));
    // The graduate's identities go with it; a deleted student's are not the purge's to take.
    EXPECT_EQ(rows("select StdID from KIV14_StuStas order by StdID"), (QList<QVariantList>{{"A0002"}, {"A0003"}}));
    // The payments of the old year go for those who stay too: A0002 had one, and no row is left.
    for (const char* table : {"KIV8_Payment", "KIV9_PayItem", "KIV10_Agency", "KIV13_ClsGrpItem", "KIV1600_tmp", "KIV2800_tmp",
                              "KIV3500_tmp", "Kiv_item_group"})
        EXPECT_EQ(count(table), 0) << table;
}

TEST_F(Core, AFailureInTheShiftLeavesEverythingAsItWas) {
    seed_every_grade();
    test::seed_group(1, "學費");
    test::seed_item(1, "學費");
    test::seed_collection({.day = QDate(2026, 9, 1), .payments = {{.id = "g06", .items = {{1, 1000}}}}});
    // The trigger lets the purge through and stops the first change of a class row. SQLite's abort
    // takes back that one statement only, so what the purge deleted before it returns only if the
    // whole year end is one transaction that is rolled back.
    sql("create trigger refuse before update on KIV11_Class begin select raise(abort, 'shift refused'); end");
    const Promotion p = promote(12, {1, 2});
    EXPECT_FALSE(p.ok);
    // pending is kept for the refusal because of the flag; a failure in the run must not look like
    // one.
    EXPECT_FALSE(p.pending);
    EXPECT_TRUE(p.outcome.description.contains("shift refused"));
    // The graduates and their payment are back, the classes are complete and the flag is still 0,
    // so the year end can be run again.
    EXPECT_EQ(count("KIV7_Student"), 15);
    EXPECT_EQ(count("KIV8_Payment"), 1);
    EXPECT_EQ(count("KIV11_Class"), 15);
    EXPECT_EQ(rows("select upgrade from KIV2_School"), (QList<QVariantList>{{0}}));
    EXPECT_FALSE(get_upgrade().value());
}

// Whoever calls it: a run over a promoted school would take the promoted grade for graduates.
TEST_F(Core, AYearEndWithTheFlagSetRefusesWholeWhoeverStartsIt) {
    seed_every_grade();
    sql("update KIV2_School set upgrade = 1");
    // Taken before the call, to show that neither a grade nor a mark was touched.
    const QList<QVariantList> students = rows("select StdID, Grade, IncGrd from KIV7_Student order by StdID");
    const Promotion p = promote(12, {1, 2});
    EXPECT_FALSE(p.ok);
    // ok alone does not tell a refusal from a failure; pending says that the flag was the reason.
    EXPECT_TRUE(p.pending);
    EXPECT_EQ(rows("select StdID, Grade, IncGrd from KIV7_Student order by StdID"), students);
    EXPECT_EQ(count("KIV11_Class"), 15);
}

// The claim holds the run against a second window or program; a killed run's is taken over.
TEST_F(Core, AYearEndClaimHoldsAgainstASecondAndIsTakenFromAKilledRun) {
    {
        // Holds until the closing brace, where its destructor gives the claim back. All that is
        // refused in this block is refused because of it.
        const YearEndClaim first;
        EXPECT_TRUE(first);
        const YearEndClaim second;
        EXPECT_FALSE(second);
        EXPECT_EQ(second.ending().text, kYearEndRunning);
        EXPECT_FALSE(second.pending());
        // A window started meanwhile leaves the running year end's copy alone.
        root_.write("backup/back.mdb", "the copy of the run under way");
        // A cleaning that keeps its hands off a running year end still reports success: leaving
        // the copy there is no failure.
        EXPECT_TRUE(remove_leftovers().ok);
        EXPECT_TRUE(QFile::exists(root_.file("backup/back.mdb")));
    }
    // The same call after the claim has ended removes the copy.
    EXPECT_TRUE(remove_leftovers().ok);
    EXPECT_FALSE(QFile::exists(root_.file("backup/back.mdb")));
    // The lock of a process that is gone.
    ASSERT_TRUE(QDir().mkpath(root_.file("backup")));
    // Process id, program name and host name, one to a line. The id is far above those Linux gives
    // out, so no such process runs. The host has to be this machine, since a process id can be
    // looked up only where it was given.
    root_.write("backup/kiv6400.lck", "2147483646\nKiv6400P1\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    {
        const YearEndClaim after_kill;
        EXPECT_TRUE(after_kill) << after_kill.ending().text.toStdString();
    }
    // The claim above ended with its block, so only the flag can refuse the next one. pending
    // tells this refusal from the one for a run under way.
    sql("update KIV2_School set upgrade = 1");
    const YearEndClaim promoted;
    EXPECT_FALSE(promoted);
    EXPECT_TRUE(promoted.pending());
    EXPECT_EQ(promoted.ending().text, kAlreadyPromoted);
}

// A run killed while it writes the graduates' workbook under a name of the clerk's leaves
// nothing at the next start, which knows only the folder; what another program keeps there
// stays, and so does every workbook written whole.
TEST_F(Core, AWorkbookKilledUnderAnyNameLeavesNothingAfterTheNextStart) {
    const QString folder = root_.file("a");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Named like a half-written file and hidden as well, so a cleaning that went by the ending
    // .part or the leading dot would take it by mistake.
    root_.write("a/.報表.xlsx.part", "another program's workbook on its way");
    root_.write("a/舊的.xlsx", "a workbook of the office");
    const QStringList kept = {".報表.xlsx.part", "舊的.xlsx"};
    const QString target = QDir(folder).filePath("畢業生.xlsx");
    QList<QStringList> rows;
    // 45,000 cells keep each writing going long enough for the parent to catch a file on its way.
    for (int i = 0; i < 3000; ++i) rows << QStringList(15, QStringLiteral("畢業生%1").arg(i));
    const auto in_folder = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    QStringList left;
    // The kill can fall between two writings, when only the finished workbook is there. Such an
    // attempt leaves nothing to test, so it is repeated, up to 20 times.
    for (int attempt = 0; attempt < 20 && left.isEmpty(); ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes over and over and never leaves the loop, so it cannot go on to run
            // the rest of the tests. Only the signal ends it.
            for (;;) static_cast<void>(write_graduates(target, rows));
        }
        // Killed as soon as a file on its way shows.
        QElapsedTimer waited;
        // Ten seconds at most, so that a run in which no such file ever shows cannot hang the
        // test.
        waited.start();
        bool seen = false;
        while (!seen && waited.elapsed() < 10000)
            for (const QString& name : in_folder())
                if (!kept.contains(name) && name != QLatin1String("畢業生.xlsx")) seen = true;
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone before the folder is read; after that
        // nothing is added or renamed any more.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (const QString& name : in_folder())
            if (!kept.contains(name) && name != QLatin1String("畢業生.xlsx")) left << name;
    }
    // Without a leftover the cleaning would have nothing to remove and the rest would pass for no
    // reason.
    ASSERT_FALSE(left.isEmpty()) << "no run was killed on its way";
    // The start shows the folder with the workbook's first name.
    EXPECT_TRUE(remove_leftovers(QDir(folder).filePath("backup.xlsx")).ok);
    QStringList now = in_folder();
    // The finished workbook may or may not be there, depending on when the kill fell, so it is
    // left out of the comparison.
    now.removeAll("畢業生.xlsx");
    // Both lists are sorted by the same rule, as the order in which QDir gives the names is
    // another one.
    now.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(now.join(", ").toStdString(), expected.join(", ").toStdString())
        << "left by the killed run: " << left.join(", ").toStdString();
    EXPECT_EQ(root_.read("a/舊的.xlsx"), "a workbook of the office");
}

// The workbook is told by the name the clerk gave, also when it cannot be written.
TEST_F(Core, AWorkbookThatCannotBeWrittenIsNamedAsGiven) {
    // The folder does not exist, and writing the workbook does not make it.
    const QString target = root_.file("none/畢業生.xlsx");
    EXPECT_EQ(write_graduates(target, {QStringList(15, "x")}),
              QStringLiteral("無法寫入檔案 %1").arg(QDir::toNativeSeparators(target)));
    // A folder with something in it bears the workbook's name, so no file can take its place. The
    // failure then comes at the end, when the target is put there.
    ASSERT_TRUE(QDir().mkpath(root_.file("a/畢業生.xlsx/inside")));
    const QString folder_in_the_way = root_.file("a/畢業生.xlsx");
    EXPECT_EQ(write_graduates(folder_in_the_way, {QStringList(15, "x")}),
              QStringLiteral("無法寫入檔案 %1").arg(QDir::toNativeSeparators(folder_in_the_way)));
    // The temporary file has to be gone after the failure as well. The folder itself does not
    // show, because only files are listed.
    EXPECT_EQ(QDir(root_.file("a")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A backup or a restore under way holds the copies the year end makes; a claim that cannot
// be made is told in words, naming the folder.
TEST_F(Core, AYearEndIsRefusedWhileABackupRunsAndToldWhyItsClaimCannotBeMade) {
    ASSERT_TRUE(QDir().mkpath(root_.file("backup")));
    for (const db::CopyingRun other : {db::CopyingRun::Backup, db::CopyingRun::Restore}) {
        // Released at the end of each pass, so that the second kind of run meets a free folder.
        const db::CopyClaim running(other);
        const YearEndClaim claim;
        EXPECT_FALSE(claim);
        EXPECT_EQ(claim.ending().text, db::running_text(other));
        EXPECT_FALSE(claim.pending());
    }
    // One wording for the same state, whichever program tells it.
    EXPECT_EQ(db::running_text(db::CopyingRun::YearEnd), kYearEndRunning);
    // A plain file takes the folder's name, so no lock file can be made inside it. This is an
    // error and not a run under way, hence the critical box.
    ASSERT_TRUE(QDir(root_.file("backup")).removeRecursively());
    root_.write("backup", "a file where the folder belongs");
    const YearEndClaim claim;
    EXPECT_FALSE(claim);
    EXPECT_EQ(claim.ending().box, app::Ending::Box::Critical);
    EXPECT_EQ(claim.ending().text, QStringLiteral("錯誤:無法在資料夾 %1 中建立檔案:路徑中有一項不是資料夾")
                                       .arg(QDir::toNativeSeparators(root_.file("backup"))));
}

// Every question comes before the write, which holds no lock while a box waits; what another
// program changed between them refuses the whole save and names the rows.
TEST_F(Core, AGridSaveAsksBeforeItsTransactionAndRefusesWholeWhatChangedMeanwhile) {
    // Already moved and sitting in 2-1 on seat 1, so the second row of the save below asks for a
    // taken seat.
    test::seed_student({.id = "L0001", .grade = 2, .cls = 1, .seat = 1, .more = {{"IncGrd", 1}}});
    test::seed_student({.id = "S0001", .grade = 1, .cls = 4, .seat = 1, .name = "甲"});
    test::seed_student({.id = "S0002", .grade = 1, .cls = 4, .seat = 2, .name = "乙"});
    // Compared again at the end: a refused save must not leave a new row for class 2-1 behind.
    const QList<QVariantList> classes = rows("select Grade, ClsID from KIV11_Class order by Grade, ClsID");
    // With a short wait, a save that held its lock during the question would make the other
    // program's update fail at once and show up here, instead of stalling for the 5000 ms set back
    // afterwards.
    db::testing::set_busy_timeout(50);
    QStringList asked;
    // A row is the old grade, class and seat, the new seat, and the student's number when the row
    // was loaded. The first row takes S0002 to seat 5, which is free, so nothing is asked; the
    // second wants seat 1 and brings up the question.
    const GridSave s = update_grid(2, 1, {{"1", "4", "2", "5", ""}, {"1", "4", "1", "1", ""}}, [&](const QString& q) {
        asked << q;
        // Another program's save goes through while the box is up: it moves the first row's student.
        db::Connection other;
        EXPECT_TRUE(db::exec(other, "update KIV7_Student set ClsID = 9 where StdID = 'S0002'"));
        // The user says yes, so the refusal comes from the changed row alone and not from a
        // cancel.
        return true;
    });
    db::testing::set_busy_timeout(5000);
    EXPECT_EQ(asked, QStringList{taken_text("2", "1", "1")});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.saved, 0);
    // The row is named by the place it was listed at and the name, 1-4-2 乙, and not by the class
    // the student has since been given.
    EXPECT_EQ(s.ending.text, app::Ending::changed_since_listed({"1-4-2 乙"}).text);
    // S0002 shows the other program's class 9 and nothing of this save.
    EXPECT_EQ(rows("select StdID, Grade, ClsID, SeatNo, IncGrd from KIV7_Student where StdID like 'S%' order by StdID"),
              (QList<QVariantList>{{"S0001", 1, 4, 1, 0}, {"S0002", 1, 9, 2, 0}}));
    EXPECT_EQ(rows("select Grade, ClsID from KIV11_Class order by Grade, ClsID"), classes);
}

TEST_F(Core, TheGraduateWorkbookReadsBackAsText) {
    // Values that a workbook easily spoils: a number with leading zeros and an address with blanks
    // around it.
    test::seed_student({.id = "B0001",
                        .grade = 15,
                        .cls = 2,
                        .seat = 3,
                        .name = "陳小華",
                        .giro = true,
                        .more = {{"StdNo", "0098765"}, {"AcctID", "A123456789"}, {"StdSex", "2"}, {"StdAddr", " 台北市 "}}});
    test::seed_student({.id = "B0002", .grade = 15, .seat = 4, .deleted = true});
    db::Connection c;
    const auto read = graduates(c, 15);
    ASSERT_TRUE(read.ok());
    // A reference into the result of the read, which has to outlive it.
    const QList<QStringList>& g = *read;
    ASSERT_EQ(g.size(), 1);  // the deleted student is not exported
    const QString path = root_.file("backup/backup.xlsx");
    ASSERT_EQ(write_graduates(path, g), "");
    // The workbook holds names, addresses and account data, so neither the group nor others may
    // read or write it.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const office::ReadBook book = office::read_workbook(path);
    ASSERT_EQ(book.error, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "學生資料");
    const auto& r = book.sheets[0].rows;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(QStringList(r[0].begin(), r[0].end()), graduate_headings());
    EXPECT_EQ(r[0][8], "轉帳戶身分證編號");
    // The grade is written as its code, 15. The student number below keeps its leading zeros
    // because it is stored as text, giro becomes "1", and the address has lost its blanks.
    EXPECT_EQ(r[1][0], "15");
    EXPECT_EQ(r[1][3], "陳小華");
    EXPECT_EQ(r[1][4], "2");
    EXPECT_EQ(r[1][5], "0098765");
    EXPECT_EQ(r[1][6], "1");
    EXPECT_EQ(r[1][8], "A123456789");
    EXPECT_EQ(r[1][14], "台北市");
}

TEST_F(Core, TheReclassTextFileIsReadByPositionAndRefusedWhole) {
    // Fields by position: new grade 2, class 2, seat 3, then old grade 2, class 2, one character
    // passed over, and seat 3. 01|03|012|14|07|x|015 is to 1-3-12 from 14-7-15.
    root_.write("exchange/good.txt", "01030121407x015\r\n03020070205-011\r\n0\r\n");
    ReclassFile f = read_reclass_text(root_.file("exchange/good.txt"));
    ASSERT_EQ(f.verdict, FileVerdict::Read);
    ASSERT_EQ(f.records.size(), 3);
    const auto place = [](const Place& p) { return QStringList{p.grade, p.cls, p.seat}; };
    EXPECT_EQ(place(f.records[0].to), (QStringList{"1", "3", "12"}));
    EXPECT_EQ(place(f.records[0].from), (QStringList{"14", "7", "15"}));
    EXPECT_EQ(place(f.records[1].from), (QStringList{"2", "5", "11"}));
    EXPECT_EQ(place(f.records[2].from), (QStringList{"0", "0", "0"}));  // a short line reads zeros

    // An empty file is read and has no records. A blank line in the middle, or a first field that
    // is no number, refuses the whole file, although the line before it is good.
    const struct {
        const char* bytes;
        FileVerdict verdict;
    } cases[] = {
        {"", FileVerdict::Read},
        {"01030121407x015\r\n\r\n01030121407x015\r\n", FileVerdict::Malformed},
        {"01030121407x015\r\n x030121407x015\r\n", FileVerdict::Malformed},
    };
    for (const auto& c : cases) {
        root_.write("exchange/case.txt", c.bytes);
        EXPECT_EQ(read_reclass_text(root_.file("exchange/case.txt")).verdict, c.verdict) << c.bytes;
    }
    EXPECT_EQ(read_reclass_text(root_.file("exchange/none.txt")).verdict, FileVerdict::Missing);
}

TEST_F(Core, TheReclassWorkbookNeedsAHeadingOrTwoRowsAndNumericOldPlaces) {
    const auto book = [&](const QList<QStringList>& cells) {
        office::Workbook w;
        const int s = w.add_sheet("Sheet1");
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size(); ++c) {
                // Text that reads as a number is stored as a numeric cell, as a clerk's typing
                // would be, so the reader has to cope with both kinds.
                bool number = false;
                const double v = cells[r][c].toDouble(&number);
                if (number)
                    w.set_number(s, r, c, v);
                else
                    w.set_text(s, r, c, cells[r][c]);
            }
        const QString path = root_.file("exchange/reclass.xlsx");
        EXPECT_EQ(w.save(path), "");
        return read_reclass_workbook(path);
    };
    ReclassFile f = book({{"新年級", "新班", "新座", "原年級", "原班", "原座"}, {"1", "3", "12", "14", "7", "15"}});
    ASSERT_EQ(f.verdict, FileVerdict::Read);
    // Two rows and one record: the heading is recognised and not counted.
    ASSERT_EQ(f.records.size(), 1);
    EXPECT_EQ(f.records[0].from.seat, "15");
    EXPECT_EQ(f.records[0].to.cls, "3");
    // A single row of numbers is refused, while two such rows are read as two records without a
    // heading. With a heading, an old grade in characters, 十四, refuses the file.
    EXPECT_EQ(book({{"1", "3", "12", "14", "7", "15"}}).verdict, FileVerdict::Malformed);
    EXPECT_EQ(book({{"1", "3", "12", "14", "7", "15"}, {"1", "3", "13", "14", "7", "16"}}).records.size(), 2);
    EXPECT_EQ(book({{"h"}, {"1", "3", "12", "十四", "7", "15"}, {"1"}}).verdict, FileVerdict::Malformed);
}

TEST_F(Core, RecordsMoveNotYetMovedStudentsAndAskAboutTheRest) {
    test::seed_student({.id = "K0001", .grade = 14, .cls = 7, .seat = 15});
    // Marked as deleted, so the record that names seat 16 finds nobody.
    test::seed_student({.id = "K0002", .grade = 14, .cls = 7, .seat = 16, .deleted = true});
    const QList<Reclass> records = {{{"1", "3", "12"}, {"14", "7", "15"}},
                                    {{"1", "3", "12"}, {"14", "7", "15"}},  // the same line again
                                    {{"1", "3", "13"}, {"14", "7", "16"}},  // deleted: nobody
                                    {{"1", "3", "14"}, {"14", "7", "99"}}};
    QStringList asked;
    // Counts the questions: the first is answered yes (1 < 2), the second no (2 < 2 is false).
    int answers = 0;
    const Imported imported = import_records(
        records,
        [&](const QString& q) {
            asked << q;
            return ++answers < 2;
        },
        [](const db::Outcome&) { ADD_FAILURE(); });
    // The first record moves K0001. The second, its twin, then finds the old place empty and asks;
    // the answer is yes. The third meets the deleted student and asks; the answer is no, so the
    // fourth, for seat 99, is never tried.
    EXPECT_EQ(imported.moved, 1);
    EXPECT_TRUE(imported.fault.ok);
    EXPECT_EQ(asked, (QStringList{not_found_text("14", "7", "15"), not_found_text("14", "7", "16")}));  // Cancel stopped the rest
    EXPECT_EQ(asked[0], "此 < 原 年 級 > 14 、 < 原 班 級 > 7 、 < 原 座 號 > 15 之 學 生 不 存 在 或 已 升 級");
    EXPECT_EQ(rows("select Grade, ClsID, SeatNo, PreGrd, PreCls, PreSNo, IncGrd from KIV7_Student where StdID = 'K0001'"),
              (QList<QVariantList>{{1, 3, 12, 14, 7, 15, 1}}));
    // The move makes the row for class 1-3 and leaves its name null. coalesce turns the null into
    // a word, so that it can be told from an empty name.
    EXPECT_EQ(rows("select Grade, ClsID, coalesce(ClsID_name, 'null') from KIV11_Class where Grade = 1"),
              (QList<QVariantList>{{1, 3, "null"}}));
}

// A line's student found at her old place, then another program moves, deletes or
// re-classes her before the move is written: the move is over the place as found,
// so it writes nothing and the line is refused (the import asks about it as not found).
TEST_F(Core, ALineMovesItsStudentOnlyWhileSheIsStillAtTheOldPlace) {
    struct Case {
        const char* what;
        QString meanwhile;
        bool moved;
        // What the table must hold afterwards, with -1 standing for null.
        QList<QVariantList> stored;  // Grade, ClsID, SeatNo, PreGrd, PreCls, PreSNo, IncGrd, DelMark
    };
    const Case cases[] = {
        {"nothing meanwhile", "", true, {{1, 3, 12, 14, 7, 15, 1, 0}}},
        {"moved to another class",
         "update KIV7_Student set ClsID = 8, SeatNo = 2 where StdID = 'K0001'",
         false,
         {{14, 8, 2, -1, -1, -1, 0, 0}}},
        {"deleted", "update KIV7_Student set DelMark = 1 where StdID = 'K0001'", false, {{14, 7, 15, -1, -1, -1, 0, 1}}},
        {"re-classed by another window",
         "update KIV7_Student set Grade = 2, ClsID = 1, SeatNo = 4, PreGrd = 14, PreCls = 7, PreSNo = 15, IncGrd = 1 "
         "where StdID = 'K0001'",
         false,
         {{2, 1, 4, 14, 7, 15, 1, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the same student and from no class in grade 1, so a class row
        // found at the end is its own.
        sql("delete from KIV7_Student");
        sql("delete from KIV11_Class where Grade = 1");
        test::seed_student({.id = "K0001", .grade = 14, .cls = 7, .seat = 15});
        const Place from{"14", "7", "15"};
        db::Connection c;
        // The search comes first and the other program's change after it. The number found stays
        // valid, but the place may not, which is why update_1 is given the old place as well.
        const db::Read<QString> found = find_data(c, from);
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(*found, "K0001");
        if (!k.meanwhile.isEmpty()) sql(k.meanwhile);
        const db::Guarded g = update_1(c, *found, from, {"1", "3", "12"});
        // Exactly one of the two must hold: the move was written or it was refused.
        EXPECT_EQ(g.wrote(), k.moved);
        EXPECT_EQ(g.refused(), !k.moved);
        EXPECT_EQ(rows("select Grade, ClsID, SeatNo, coalesce(PreGrd, -1), coalesce(PreCls, -1), coalesce(PreSNo, -1), IncGrd, "
                       "DelMark from KIV7_Student"),
                  k.stored);
        // The class row is made together with the move, so a refused line must not leave an empty
        // class behind.
        EXPECT_EQ(rows("select count(*) from KIV11_Class where Grade = 1")[0][0].toInt(), k.moved ? 1 : 0);
    }
}

TEST_F(Core, AGridSaveMovesAddedRowsOnlyAndCatchesASeatGivenTwice) {
    test::seed_student({.id = "L0001", .grade = 2, .cls = 1, .seat = 1, .more = {{"IncGrd", 1}}});  // loaded in new class 2/1
    test::seed_student({.id = "S0001", .grade = 1, .cls = 4, .seat = 1});
    test::seed_student({.id = "S0002", .grade = 1, .cls = 4, .seat = 2});
    test::seed_student({.id = "S0003", .grade = 1, .cls = 4, .seat = 3});
    QStringList asked;
    // Says yes to every question, so a row that is not moved was passed over because of its seat
    // and not because of a cancel.
    const auto ok = [&](const QString& q) {
        asked << q;
        return true;
    };
    // Loaded rows only: nothing written, the count is 0.
    GridSave s = update_grid(2, 1, {{"2", "1", "1", "1", "L0001"}}, ok);
    // The fifth field holds a number, which marks the row as loaded: it is already in place and is
    // not moved.
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.saved, 0);

    s = update_grid(2, 1,
                    {{"1", "4", "1", "1", ""},  // onto the loaded row's seat
                     {"1", "4", "2", "5", ""},  // moved
                     {"1", "4", "3", "5", ""},  // seat 5 given twice in one save
                     {"1", "4", "", "6", ""}},  // no old seat: skipped silently
                    ok);
    EXPECT_TRUE(s.ok);
    // Of four rows one is moved. The first wants the seat of L0001 and the third the seat that the
    // second has just taken, so each brings a question and stays. The fourth has no old seat and
    // is skipped without one.
    EXPECT_EQ(s.saved, 1);
    EXPECT_EQ(asked, (QStringList{taken_text("2", "1", "1"), taken_text("2", "1", "5")}));
    EXPECT_EQ(rows("select StdID, Grade, ClsID, SeatNo, coalesce(PreGrd, -1), coalesce(PreCls, -1), coalesce(PreSNo, -1), IncGrd "
                   "from KIV7_Student where StdID like 'S%' order by StdID"),
              (QList<QVariantList>{
                  {"S0001", 1, 4, 1, -1, -1, -1, 0}, {"S0002", 2, 1, 5, 1, 4, 2, 1}, {"S0003", 1, 4, 3, -1, -1, -1, 0}}));
    // One row for the new class, although it was the target of several rows.
    EXPECT_EQ(rows("select Grade, ClsID from KIV11_Class where Grade = 2"), (QList<QVariantList>{{2, 1}}));

    // Cancel keeps what came before it.
    asked.clear();
    s = update_grid(3, 2, {{"1", "4", "3", "1", ""}, {"1", "4", "9", "2", ""}, {"1", "4", "1", "3", ""}}, [&](const QString& q) {
        asked << q;
        return false;
    });
    // S0003 moves to 3-2 first. Nobody sits at 1-4-9, and the no to that question ends the save
    // before the third row, so S0001 stays; the move already made is kept.
    EXPECT_EQ(s.saved, 1);
    EXPECT_EQ(asked, QStringList{not_found_text("1", "4", "9")});
    EXPECT_EQ(grade_of("S0003"), "3");
    EXPECT_EQ(grade_of("S0001"), "1");

    // An error later in the save takes the class row back too.
    sql("create trigger refuse before update on KIV7_Student begin select raise(abort, 'no'); end");
    s = update_grid(5, 5, {{"1", "4", "1", "1", ""}}, ok);
    // A fault differs from a cancel: it takes back everything the save did, including the class
    // row made before the student was updated.
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(rows("select count(*) from KIV11_Class where Grade = 5"), (QList<QVariantList>{{0}}));
}

TEST_F(Core, TheQueryListsStudentsNotYetMovedWithTheirCurrentGradeText) {
    // The stored grade text says 3 and contradicts grade 13, to show which of the two the query
    // goes by.
    test::seed_student({.id = "Q0001", .grade = 13, .cls = 2, .seat = 1, .more = {{"Str_Grade", "3"}}});
    test::seed_student({.id = "Q0002", .grade = 13, .cls = 1, .seat = 1, .deleted = true});
    test::seed_student({.id = "Q0003", .grade = 13, .cls = 3, .seat = 1, .more = {{"IncGrd", 1}}});
    test::seed_student({.id = "Q0004", .grade = 3, .cls = 3, .seat = 1});
    // Q0003 has moved already and Q0004 is in another grade, so neither is listed. Q0002 is, in
    // spite of the deletion mark. The text 幼小 comes from the grade's code and the order from the
    // class.
    EXPECT_EQ(waiting_students("幼小", "").value(),
              (QList<QVariantList>{{"幼小", 1, 1, "王小明", 13}, {"幼小", 2, 1, "王小明", 13}}));
    // Without a grade the class does not narrow the list: the three students are in classes 2, 1
    // and 3. With a grade, "2a" counts as class 2.
    EXPECT_EQ(waiting_students("", "2").value().size(), 3);
    EXPECT_EQ(waiting_students("幼小", "2a").value().size(), 1);
    // The query only shows the right text and does not write it back to the student.
    EXPECT_EQ(rows("select Str_Grade from KIV7_Student where StdID = 'Q0001'"), (QList<QVariantList>{{"3"}}));
}

}  // namespace

TEST_F(Core, AReclassSheetLongerThanAnySchoolIsRefusedAndFarCellsArePassedOver) {
    QList<QStringList> cells = {{"新年級", "新班", "新座", "原年級", "原班", "原座"}};
    // One row more than the limit, not counting the heading.
    for (int r = 0; r < kMaxReclassRows + 1; ++r) cells << QStringList{"1", "1", QString::number(r), "2", "1", "1"};
    root_.write("exchange/long.xlsx", test::xlsx_package(test::xlsx_parts("Sheet1", cells)));
    const ReclassFile refused = read_reclass_workbook(root_.file("exchange/long.xlsx"));
    EXPECT_EQ(refused.verdict, FileVerdict::Unreadable);
    EXPECT_EQ(refused.error, kTooManyReclassRows);

    // The heading and exactly kMaxReclassRows rows below it: the largest sheet that is still read.
    cells.resize(kMaxReclassRows + 1);
    root_.write("exchange/full.xlsx", test::xlsx_package(test::xlsx_parts("Sheet1", cells)));
    EXPECT_EQ(read_reclass_workbook(root_.file("exchange/full.xlsx")).records.size(), kMaxReclassRows);

    // A cell a million rows down, below the row that ends the data, is not read.
    test::Parts far = test::xlsx_parts("Sheet1", {cells[0], cells[1], cells[2]});
    // The row is put into the sheet's XML directly, since building a million rows to reach it
    // would be slow. The last part of the package is the sheet.
    far.back().second.replace("</sheetData>", R"(<row r="1000000"><c r="A1000000"><v>1</v></c></row></sheetData>)");
    root_.write("exchange/far.xlsx", test::xlsx_package(far));
    const ReclassFile read = read_reclass_workbook(root_.file("exchange/far.xlsx"));
    EXPECT_EQ(read.verdict, FileVerdict::Read);
    EXPECT_EQ(read.records.size(), 2);
}

TEST_F(Core, DamagedReclassWorkbooksAreRefusedOrRead) {
    test::seed_student({.id = "K0001", .grade = 14, .cls = 7, .seat = 15});
    const QList<QStringList> cells = {{"新年級", "新班", "新座", "原年級", "原班", "原座"},
                                      {"1", "3", "12", "14", "7", "15"},
                                      {"1", "3", "13", "14", "7", "16"}};
    const test::Parts parts = test::xlsx_parts("Sheet1", cells);
    // Each kind of file comes with its own damaged inputs and the function that reads it, so that
    // one loop serves all three.
    const struct {
        const char* name;
        QList<test::Mutant> inputs;
        ReclassFile (*read)(const QString&);
    } files[] = {
        {"reclass.xlsx", test::mutants(test::xlsx_package(parts), 300, 20261217, test::xlsx_mutations(parts)),
         read_reclass_workbook},
        {"reclass.xls", test::mutants(test::legacy_xls({{"Sheet1", cells}}), 300, 20261217, test::legacy_xls_mutations()),
         read_reclass_workbook},
        {"reclass.txt", test::mutants("01030121407 015\r\n01030131407 016\r\n", 300), read_reclass_text},
    };
    const QString mdb = root_.file("mdb/KIV.mdb");
    for (const auto& file : files) {
        int refused = 0;
        for (const test::Mutant& m : file.inputs) {
            root_.write(QStringLiteral("exchange/") + file.name, m.bytes);
            // Taken anew for each input and not once at the start: a damaged file that still reads
            // may move K0001 and so change the database before the next one.
            const QByteArray before = test::file_digest(mdb);
            const ReclassFile f = file.read(root_.file(QStringLiteral("exchange/") + file.name));
            if (f.verdict != FileVerdict::Read) {
                ++refused;
                // Malformed says enough by itself; any other refusal has to bring a text for the
                // user.
                EXPECT_TRUE(f.verdict == FileVerdict::Malformed || !f.error.isEmpty()) << m.how.toStdString();
                EXPECT_EQ(test::file_digest(mdb), before) << m.how.toStdString();
                continue;
            }
            // What reads as records moves only the students it names; the file is damaged, not
            // the database, so nothing ends the import as a fault of the file.
            const Imported done = import_records(
                f.records, [](const QString&) { return false; }, [](const db::Outcome&) {});
            EXPECT_TRUE(done.fault.ok) << m.how.toStdString() << ": " << done.fault.description.toStdString();
        }
        // With 300 inputs more than 30 must be refused. Otherwise the damage would hardly reach
        // the readers and the test would prove little.
        EXPECT_GT(refused, int(file.inputs.size()) / 10) << file.name;
    }
}
