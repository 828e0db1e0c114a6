// The survey and statistics tabs and the note tab: who is selected, which
// identity columns a run gets, the pages of rep_1700.TXT against golden files,
// the note block at every page foot and saving the note.
#include "KIV1800F1.h"

#include "app/clock.h"
#include "app/ending.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// This stays in the global namespace, where QString lives, so that GoogleTest finds it by
// argument-dependent lookup and prints text in failed comparisons.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p1800;

namespace {

// The Selection is used after the connection is gone, so it has to carry its rows and columns
// itself.
Selection select_survey(const SurveyCriteria& cr) {
    db::Connection c;
    return p1800::select_survey(c, cr);
}
Selection select_statistics(const StatsCriteria& cr) {
    db::Connection c;
    return p1800::select_statistics(c, cr);
}

// The writers get this day as an argument and the window tests set the clock to it, so the reports
// do not change with the day of the run.
const QDate kDay(2025, 3, 5);

QByteArray golden(const char* name, const QByteArray& got) {
    return test::golden(QStringLiteral("golden/") + QLatin1String(name), got);
}

// The piece after the last line break is dropped, so "a", break, "b", break counts as two lines,
// not three. Bytes that cannot be decoded give an empty list.
QStringList lines_of(const QByteArray& bytes) {
    QStringList out = text::big5_decode(bytes).value_or(QString()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

QStringList names(int n, int first = 1) {
    QStringList out;
    for (int i = first; i < first + n; ++i) out << QStringLiteral("身分%1").arg(i);
    return out;
}

// `count` students of one class, student k holding identity k modulo `every`.
QList<SurveyRow> class_rows(int grade, int cls, int count, const QStringList& identities, int first_id = 0) {
    QList<SurveyRow> rows;
    for (int k = 1; k <= count; ++k) {
        // The fields are grade, class, seat, name, identity, student id, grade name and class
        // name. Ids are padded to five digits: first_id 100 and k 1 give 00101, which keeps the
        // students of two classes apart.
        SurveyRow r{grade,     cls,
                    k,         QStringLiteral("學生%1").arg(k),
                    QString(), QStringLiteral("%1").arg(first_id + k, 5, 10, QLatin1Char('0')),
                    QString(), QString()};
        // Without identities a student still gets one row, with the identity left empty.
        if (identities.isEmpty()) {
            rows << r;
            continue;
        }
        r.identity = identities[(k - 1) % identities.size()];
        rows << r;
        // The second row may repeat the first: with three identities, student 3 already holds the
        // last one. The writers must still count such a student once. Both rows stand next to each
        // other.
        if (k % 3 == 0) {  // every third student holds the last identity too
            r.identity = identities.last();
            rows << r;
        }
    }
    return rows;
}

struct Written {
    QByteArray bytes;
    int pages = 0;
};

// The page count that the writer function returns must agree with the one the ReportWriter kept;
// the window tests read a total of pages too.
Written survey(const Selection& s, bool merged, const Note& note = {}) {
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_survey(w, s, merged, note, kDay);
    EXPECT_EQ(pages, w.pages());
    return {w.bytes(), pages};
}

Written statistics(const Selection& s, const Note& note = {}) {
    print::ReportWriter w(QStringLiteral("1700"));
    const int pages = write_statistics(w, s, note, kDay);
    EXPECT_EQ(pages, w.pages());
    return {w.bytes(), pages};
}

// Every table line keeps its width whatever it holds.
void expect_widths(const QByteArray& bytes, int width) {
    // The width is measured with big5_len, because a Chinese character or a box line takes two
    // bytes in Big5 but one QChar here. The 3 added is the indent before the table; headings and
    // note lines are not measured.
    for (const QString& l : lines_of(bytes)) {
        if (l.startsWith(QStringLiteral("   │")) || l.startsWith(QStringLiteral("   ├")) ||
            l.startsWith(QStringLiteral("   └")) || l.startsWith(QStringLiteral("   ┌"))) {
            EXPECT_EQ(text::big5_len(l), width + 3) << l.toStdString();
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- survey sheet

TEST(Kiv1800Survey, PagesOfTheSurveyFollowTheColumnSets) {
    // A sheet holds 40 students and 12 identity columns. Thirteen identities need a second set of
    // columns and 41 students a second page; 50 students with 20 identities need both, 2 times 2
    // pages.
    struct Case {
        const char* golden;
        Selection s;
        bool merged;
        int pages;
    };
    const QStringList thirteen = names(13);
    // Only the first and the thirteenth identity are held, so each of the two column sets has
    // marks to show.
    Selection s13{thirteen, class_rows(3, 2, 5, {thirteen[0], thirteen[12]}), {}};
    Selection s41{names(3), class_rows(11, 7, 41, names(3)), {}};
    Selection s50{names(20), class_rows(14, 1, 50, names(20)), {}};
    // Class 1 of 30 and class 2 of 15: the second class starts on page 1 and runs onto page 2.
    Selection merged{names(2), class_rows(1, 1, 30, names(2)) + class_rows(1, 2, 15, names(2), 100), {}};
    const Case cases[] = {
        {"survey_13_identities.TXT", s13, false, 2},
        {"survey_class_of_41.TXT", s41, false, 2},
        {"survey_50_students_20_identities.TXT", s50, false, 4},
        {"survey_merged.TXT", merged, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const Written out = survey(c.s, c.merged);
        EXPECT_EQ(out.pages, c.pages);
        // Grade, class, seat and name take 4, 2, 4 and 12 bytes, and their five borders 10, which
        // makes 32. Twelve identity columns of 4 bytes and a border add 72, giving 104 however
        // many columns are in use.
        expect_widths(out.bytes, 104);
        EXPECT_TRUE(out.bytes == golden(c.golden, out.bytes));
    }
}

TEST(Kiv1800Survey, EverySetOfAPageCountsTheSameStudents) {
    // 50 students, 20 identities: 1-40 (1-12), 1-40 (13-20), 41-50 (1-12), 41-50 (13-20).
    const QStringList l = lines_of(survey({names(20), class_rows(2, 1, 50, names(20)), {}}, false).bytes);
    // The page number is read as the last character of its line, which is enough for the four
    // pages here. Student lines are known by their grade cell.
    QStringList heads, totals;
    int students = 0;
    for (const QString& line : l) {
        if (line.contains(QStringLiteral("頁次"))) heads << line.right(1);
        if (line.startsWith(QStringLiteral("       共計 "))) totals << line;
        if (line.startsWith(QStringLiteral("   │ 2  │"))) ++students;
    }
    EXPECT_EQ(heads, (QStringList{"1", "2", "3", "4"}));
    // Only two of the four pages carry a total, one for each column set, and each gives all 50
    // students rather than those on its page.
    EXPECT_EQ(totals, (QStringList{"       共計 50 人", "       共計 50 人"}));
    // Every third student has two rows in the selection but gets one line, so the count is 50 for
    // each of the two sets.
    EXPECT_EQ(students, 100);  // each student once per set
}

TEST(Kiv1800Survey, CellsKeepTheirWidths) {
    // A name over 12 bytes, a kindergarten grade, a grade of two digits, an unknown identity.
    SurveyRow a{14,
                3,
                7,
                QStringLiteral("歐陽司馬上官諸葛"),
                QStringLiteral("身分1"),
                QStringLiteral("00001"),
                QStringLiteral("中班"),
                QString()};
    // The identity of this student is not among the columns, so the line is printed without any
    // mark.
    SurveyRow b{11,
                12,
                255,
                QStringLiteral("ABCDEFGHIJKL"),
                QStringLiteral("其他"),
                QStringLiteral("00002"),
                QString(),
                QStringLiteral("忠")};
    const QStringList l = lines_of(survey({{QStringLiteral("身分1"), QStringLiteral("ABC")}, {a, b}, {}}, true).bytes);
    // The name has eight characters, 16 bytes, and is cut to the six that fill its 12 bytes. Two
    // columns are used and ten blank ones complete the twelve.
    EXPECT_TRUE(l.contains(QStringLiteral("   │幼中│ 3│   7│歐陽司馬上官│ V  │    │") + QStringLiteral("    │").repeated(10)));
    EXPECT_TRUE(l.contains(QStringLiteral("   │11  │12│ 255│ABCDEFGHIJKL│    │    │") + QStringLiteral("    │").repeated(10)));
    // An identity name goes over two heading lines, two characters on each: 身分1 becomes 身分 and 1,
    // ABC becomes AB and C, padded to the four bytes of the cell.
    EXPECT_TRUE(l.contains(QStringLiteral("   │年  │班│座號│ 姓  名     │身分│AB  │") + QStringLiteral("    │").repeated(10)));
    EXPECT_TRUE(l.contains(QStringLiteral("   │    │  │    │            │1   │C   │") + QStringLiteral("    │").repeated(10)));
    // Separate classes: the heading names the first student's class.
    const QStringList apart = lines_of(survey({{QStringLiteral("身分1")}, {a, b}, {}}, false).bytes);
    // The heading spells the grade out, 十一 where the cell shows 11, and adds the grade or class
    // name in brackets only if there is one.
    EXPECT_TRUE(apart.contains(QStringLiteral("    幼中(中班) 年 3班")));
    EXPECT_TRUE(apart.contains(QStringLiteral("    十一 年 12(忠)班")));
}

TEST(Kiv1800Survey, TheNoteBlockEndsEveryPage) {
    struct Case {
        int chars;
        int lines;  // lines the block adds
    };
    // The block takes 6 lines without text and 2 more for each 80 characters begun: 80 gives 8, 81
    // gives 10, and 241 begins a fourth run and gives 14. A single character adds just one line.
    const Case cases[] = {{0, 6}, {1, 7}, {2, 8}, {80, 8}, {81, 10}, {241, 14}};
    const Selection s{names(1), class_rows(1, 1, 41, {}), {}};
    // Measured with the default note, which prints no block, so the difference below comes from
    // the note alone.
    const int bare = int(lines_of(survey(s, false).bytes).size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        QString text;
        // Ten different characters take turns, so a lost or swapped piece of text shows up when
        // the printed lines are joined again.
        for (int i = 0; i < c.chars; ++i) text += QStringLiteral("甲乙丙丁戊己庚辛壬癸").at(i % 10);
        // The flag is false here, so a note of no characters still prints its heading and blank
        // lines. The flag and not the text decides whether there is a block.
        const QStringList l = lines_of(survey(s, false, {false, text}).bytes);
        EXPECT_EQ(l.size(), bare + 2 * c.lines);  // two pages, one block each
        const qsizetype head = l.indexOf(QStringLiteral("       備註："));
        ASSERT_GT(head, 0);
        EXPECT_TRUE(l[head - 1].isEmpty() && l[head - 2].isEmpty());
        QString printed;
        // The text lines run from the heading to the end of the block, with empty lines skipped.
        // Each has an indent of nine characters, which is cut off before the pieces are joined.
        for (qsizetype i = head + 1; i < head + c.lines - 2; ++i)
            if (!l[i].isEmpty()) printed += l[i].mid(9);
        EXPECT_EQ(printed, text);
        EXPECT_TRUE(l[head + c.lines - 3].isEmpty());
        // Character 12 is the form feed. The block has to be complete before it, or part of the
        // note would land on the next page.
        EXPECT_EQ(l[head + c.lines - 2].at(0).unicode(), 12);  // the new-page line follows the block
    }
    // A null note writes no block.
    EXPECT_FALSE(lines_of(survey(s, false, {true, QString()}).bytes).contains(QStringLiteral("       備註：")));
}

// ---------------------------------------------------------------- statistics

TEST(Kiv1800Survey, StatisticsPagesHoldTwentyFiveClasses) {
    // Twelve classes make a grade, so class 13 becomes 2/1 and class 26 becomes 3/2. The ids start
    // at c * 10, which keeps three students in each class free of clashes.
    auto classes = [](int n, const QStringList& identities) {
        QList<SurveyRow> rows;
        for (int c = 1; c <= n; ++c) rows += class_rows(1 + (c - 1) / 12, 1 + (c - 1) % 12, 3, identities, c * 10);
        return rows;
    };
    struct Case {
        const char* golden;
        Selection s;
        int pages;
    };
    // The 26th class opens a second page. Thirty classes fill two pages as well, and 20 identities
    // double that to four.
    const Case cases[] = {
        {"statistics_26_classes.TXT", {names(5), classes(26, names(5)), {}}, 2},
        {"statistics_30_classes_20_identities.TXT", {names(20), classes(30, names(20)), {}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const Written out = statistics(c.s, {false, QStringLiteral("請於三月十日前交回")});
        EXPECT_EQ(out.pages, c.pages);
        // The class and count cells take 18 bytes with their borders, and twelve identity columns
        // of 6 add 72.
        expect_widths(out.bytes, 90);
        EXPECT_TRUE(out.bytes == golden(c.golden, out.bytes));
    }
    // Both totals lines of the 30 classes count every student once.
    int totals = 0;
    for (const QString& l : lines_of(statistics({names(20), classes(30, names(20)), {}}).bytes))
        if (l.startsWith(QStringLiteral("   │共計"))) {
            // Thirty classes of three make 90. The third student of each class has two rows, so
            // counting rows would give 120.
            EXPECT_TRUE(l.startsWith(QStringLiteral("   │共計        90│")));
            ++totals;
        }
    EXPECT_EQ(totals, 2);
}

// ---------------------------------------------------------------- selections

class Kiv1800SelectTest : public test::ProgramTest<KIV1800F1> {
protected:
    // There are 14 identities, more than the twelve columns of a sheet, so the fallback to the
    // first twelve can be seen to leave some out. Student 00003 holds none.
    void SetUp() override {
        ProgramTest::SetUp();
        for (int i = 1; i <= 14; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
        student("00001", 1, 1, 1, {3, 7});
        student("00002", 1, 1, 2, {7});
        student("00003", 1, 1, 3, {});
        student("00004", 1, 3, 1, {5});
        student("00005", 2, 4, 1, {2});
        // The last flag marks this student as deleted. She has a link to identity 3 and must still
        // not turn up in any result.
        test::seed_student({QStringLiteral("00006"), 1, 1, 4, QStringLiteral("已刪"), false, true});
        sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('00006', 3)"));
    }
    void student(const char* id, int grade, int cls, int seat, const QList<int>& ids) {
        test::seed_student({QLatin1String(id),
                            grade,
                            cls,
                            seat,
                            QStringLiteral("生%1").arg(QLatin1String(id)),
                            false,
                            false,
                            {{QStringLiteral("StdNo"), QLatin1String(id)}}});
        for (int s : ids) sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {QLatin1String(id), s});
    }
    // "00001:身分3" is one row of the selection; a student without an identity shows as "00003:".
    static QStringList ids(const Selection& s) {
        QStringList out;
        for (const SurveyRow& r : s.rows) out << r.std_id + QLatin1Char(':') + r.identity;
        return out;
    }
};

TEST_F(Kiv1800SelectTest, ColumnsAndRowsFollowTheCriteria) {
    struct Case {
        const char* what;
        SurveyCriteria c;
        QStringList columns;
        QStringList rows;
    };
    SurveyCriteria chosen;
    chosen.all = false;
    // Given as 7 and 3 on purpose: the columns must come in id order, not in the order of choice.
    chosen.chosen = {7, 3};
    SurveyCriteria chosen_holders = chosen;
    chosen_holders.only_holders = true;
    SurveyCriteria none;
    // These bounds leave student 00003, who holds nothing. The deleted student has seat 4 in the
    // same class and would appear as well if the mark were ignored.
    none.grade = QStringLiteral("1");
    none.cls_from = QStringLiteral("1");
    none.cls_to = QStringLiteral("1");
    none.seat_from = QStringLiteral("3");
    SurveyCriteria none_holders = none;
    none_holders.only_holders = true;
    SurveyCriteria from3;
    // With no grade given, the class bound applies to every grade, so 1/3 and 2/4 both remain.
    from3.cls_from = QStringLiteral("3");
    SurveyCriteria quoted;
    // Pasted into the SQL text this would match everybody; as a value it matches no name.
    quoted.name = QStringLiteral("生' or '1'='1");
    SurveyCriteria numbers;
    numbers.no_from = QStringLiteral("00002");
    numbers.no_to = QStringLiteral("00004");
    const Case cases[] = {
        {"all: the identities held",
         {},
         {"身分2", "身分3", "身分5", "身分7"},
         {"00001:身分3", "00001:身分7", "00002:身分7", "00003:", "00004:身分5", "00005:身分2"}},
        {"chosen 7 and 3: id order",
         chosen,
         {"身分3", "身分7"},
         {"00001:身分3", "00001:身分7", "00002:身分7", "00003:", "00004:身分5", "00005:身分2"}},
        {"chosen, holders only", chosen_holders, {"身分3", "身分7"}, {"00001:身分3", "00001:身分7", "00002:身分7"}},
        {"nobody holds one: the first twelve", none, names(12), {"00003:"}},
        {"holders only, nobody holds one", none_holders, names(12), {}},
        {"classes from 3 of every grade", from3, {"身分2", "身分5"}, {"00004:身分5", "00005:身分2"}},
        {"a quote is a value", quoted, names(12), {}},
        {"student numbers as text", numbers, {"身分5", "身分7"}, {"00002:身分7", "00003:", "00004:身分5"}},
    };
    // In the case without the holders limit, the choice sets only the columns: 00004 stays with
    // identity 5, which has no column. With the limit, students without a chosen identity drop
    // out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Selection s = select_survey(c.c);
        ASSERT_TRUE(s.outcome.ok) << s.outcome.description.toStdString();
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(ids(s), c.rows);
    }
}

TEST_F(Kiv1800SelectTest, StatisticsListEveryStudentOfTheClass) {
    StatsCriteria c;
    c.grade = QStringLiteral("1");
    c.cls = QStringLiteral("1");
    c.all = false;
    // The choice decides the columns only. Students holding another identity or none stay in the
    // rows, because the class total has to include them.
    c.chosen = {3};
    const Selection s = select_statistics(c);
    EXPECT_EQ(s.columns, QStringList{"身分3"});
    EXPECT_EQ(ids(s), (QStringList{"00001:身分3", "00001:身分7", "00002:身分7", "00003:"}));
}

// ---------------------------------------------------------------- the window

class Kiv1800PrintTest : public test::ProgramTest<KIV1800F1> {
protected:
    // Students 1 to 4 hold identities 2 to 5, so 1, 6, 7 and 8 have no holder. The window is not
    // opened here, since some tests change or delete the school row first.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(kDay, QTime(9, 0)));
        test::seed_school();
        for (int i = 1; i <= 8; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
        for (int k = 1; k <= 4; ++k) {
            const QString id = QStringLiteral("0000%1").arg(k);
            test::seed_student({id, 1, 1, k, QStringLiteral("生%1").arg(k)});
            sql(QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values (?, ?)"), {id, k == 4 ? 5 : k + 1});
        }
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    // The key goes to the window itself, not to a button, so this tests the window's own handling
    // of Alt keys. The messages shown before are cleared first.
    QStringList alt(Qt::Key key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
        dialogs::script::clear_shown();
        QTest::keyClick(w_.get(), key, Qt::AltModifier | extra);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_1700.TXT"));
        return f.open(QIODevice::ReadOnly) ? lines_of(f.readAll()) : QStringList();
    }
    // The numbers are list positions from 0, so 6 is identity 7. Everything else is unticked, and
    // an empty list unticks all.
    void tick_only(const char* list, const QList<int>& rows) {
        auto* l = w<QListWidget>(list);
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    // This needs a school row to exist. A null note reads as an empty string here, so a test that
    // must tell the two apart has to ask for null itself.
    QString stored_note() { return rows(QStringLiteral("select SIDChgNote from KIV2_School"))[0][0].toString(); }
};

TEST_F(Kiv1800PrintTest, PrintWithoutCriteriaAsksPreviewDoesNot) {
    open();
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"你要印全校名冊嗎?"});
    EXPECT_TRUE(report().isEmpty());
    // A class-to bound alone is no criterion.
    w<QComboBox>("CBO_ClsID4")->setEditText(QStringLiteral("1"));
    // Each question takes its own queued answer, so No is queued again before the second click.
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_EQ(press("Cmd_print"), QStringList{"你要印全校名冊嗎?"});
    EXPECT_TRUE(alt(Qt::Key_P, Qt::ShiftModifier).isEmpty());  // Alt+Shift+P does nothing
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());
    EXPECT_FALSE(report().isEmpty());
    EXPECT_EQ(print::module().total_pages, 1);
    EXPECT_TRUE(w_->preview_flag());
    EXPECT_TRUE(w<QLabel>("Label5")->text().isEmpty());
}

TEST_F(Kiv1800PrintTest, ChosenIdentitiesAndHoldersOnly) {
    open();
    w<QRadioButton>("Opt2")->click();
    EXPECT_TRUE(w<QListWidget>("Lst_status")->isEnabled());
    // With the choice switched on and nothing ticked, the run must stop with a message and not
    // fall back to all identities.
    tick_only("Lst_status", {});
    EXPECT_EQ(press("Cmd_preprint"), QStringList{"請選擇身分別"});
    tick_only("Lst_status", {6, 2});  // identities 7 and 3
    w<QCheckBox>("Chk_spec")->setChecked(true);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    const QStringList l = report();
    EXPECT_TRUE(l.contains(QStringLiteral("   │年  │班│座號│ 姓  名     │身分│身分│") + QStringLiteral("    │").repeated(10)));
    EXPECT_TRUE(l.contains(QStringLiteral("   │    │  │    │            │3   │7   │") + QStringLiteral("    │").repeated(10)));
    int students = 0;
    for (const QString& s : l) students += s.startsWith(QStringLiteral("   │ 1  │ 1│"));
    EXPECT_EQ(students, 1);  // only student 2 holds identity 3
    // Nobody holds identity 8.
    tick_only("Lst_status", {7});
    // The holders-only box is still ticked from above, which is why an identity without holders
    // leaves nothing to print.
    EXPECT_EQ(press("Cmd_preprint"), QStringList{"查無資料"});
}

TEST_F(Kiv1800PrintTest, StatisticsKeysAndThePreviewFlag) {
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_FALSE(w_->preview_flag());
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());  // Cmd_select
    EXPECT_FALSE(w_->preview_flag());       // left alone
    EXPECT_TRUE(report().contains(QStringLiteral("                           學生身分別統計")));
    EXPECT_EQ(print::module().total_pages, 1);
    for (Qt::Key k : {Qt::Key_A, Qt::Key_Q, Qt::Key_X}) EXPECT_TRUE(alt(k).isEmpty());
    // All four students are in grade 1, so grade 2 gives an empty selection and its message.
    w<QComboBox>("CBO_grade3")->setEditText(QStringLiteral("2"));
    EXPECT_EQ(press("Cmd_select"), QStringList{"查無資料"});
}

TEST_F(Kiv1800PrintTest, NoteIsSavedAndPrintedAsSaved) {
    open();
    w<QTabWidget>("SSTab1")->setCurrentIndex(4);
    QApplication::processEvents();
    auto* box = w<QPlainTextEdit>("Txt_SIDChgNote");
    // A note of 300 characters is reported, cut to 255 and then saved, which gives two messages in
    // that order. At exactly 255 there is no warning.
    struct Case {
        int chars;
        QStringList messages;
        int stored;
    };
    // The second case saves the note as it stands: nothing is written, and the save tells its success.
    const Case cases[] = {{300, {"輸入字數超出限制", "存 檔 成 功"}, 255}, {255, {"存 檔 成 功"}, 255}, {0, {"存 檔 成 功"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        box->setPlainText(QString(c.chars, QChar(u'註')));
        EXPECT_EQ(alt(Qt::Key_S), c.messages);
        EXPECT_EQ(stored_note(), QString(c.stored, QChar(u'註')));
        // An emptied note must be stored as an empty text and not as null.
        EXPECT_FALSE(rows(QStringLiteral("select SIDChgNote from KIV2_School"))[0][0].isNull());
        EXPECT_EQ(box->toPlainText().size(), c.stored);
    }
    box->setPlainText(QStringLiteral(" 交回 "));
    alt(Qt::Key_S);
    EXPECT_EQ(stored_note(), QStringLiteral(" 交回 "));  // untrimmed
    // The print takes the note from the database, so text typed on the note tab has no effect on a
    // report until it is saved.
    box->setPlainText(QStringLiteral("未存的備註"));     // edited, not saved
    w<QTabWidget>("SSTab1")->setCurrentIndex(0);
    QApplication::processEvents();
    press("Cmd_preprint");
    const QStringList l = report();
    // Nine characters of indent plus the blank the note itself begins with make the ten seen here.
    EXPECT_TRUE(l.contains(QStringLiteral("          交回 ")));
    EXPECT_FALSE(l.join(QString()).contains(QStringLiteral("未存的備註")));
}

TEST_F(Kiv1800PrintTest, NoteWithoutSchoolAndOnError) {
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("  原備註  ")});
    open();
    auto* box = w<QPlainTextEdit>("Txt_SIDChgNote");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("原備註"));
    // The database refuses the update: its reason, and the stored note stays.
    sql(QStringLiteral("create trigger refuse before update on KIV2_School begin select raise(abort, 'refused'); end"));
    box->setPlainText(QStringLiteral("新備註"));
    const QStringList shown = press("Cmd_confirm2");
    // The assertion ends the test if there is not exactly one message, so shown[0] below is never
    // read from an empty list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("錯誤:")) && shown[0].contains(QStringLiteral("refused")));
    // The box showed the note trimmed, but the refused update must leave the stored blanks
    // untouched.
    EXPECT_EQ(stored_note(), QStringLiteral("  原備註  "));
    sql(QStringLiteral("drop trigger refuse"));
    sql(QStringLiteral("delete from KIV2_School"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"查 無 學 校 基 本 資 料"});
}

// An untouched box stores the note as it shows it (trimmed), but only over the
// note it read: another program's note stays. Another program changes the note
// after the tab loaded it and the clerk changed it too: the save refuses and
// keeps theirs; a change of another column of the school row is kept by a save.
TEST_F(Kiv1800PrintTest, ANoteChangedSinceItWasLoadedIsRefusedAndOtherColumnsStay) {
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("  原備註  ")});
    open();
    // Nothing was typed, yet the stored note loses its blanks: the box shows the trimmed text and
    // that is what the save writes.
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"存 檔 成 功"});
    EXPECT_EQ(stored_note(), QStringLiteral("原備註")) << "the box's text, as shown";

    // The blanks are put back and the window opened again, so it has read this value when the
    // other program's note arrives.
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("  原備註  ")});
    open();
    auto* box = w<QPlainTextEdit>("Txt_SIDChgNote");
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("他人的備註")});
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"存 檔 成 功"});
    EXPECT_EQ(stored_note(), QStringLiteral("他人的備註")) << "the trim was the box's, not the clerk's";

    open();
    // Looked up again after open(), because the earlier pointer came from the window as it was
    // opened before.
    box = w<QPlainTextEdit>("Txt_SIDChgNote");
    // The window has read 他人的備註, so this update makes the stored note differ from what it read,
    // and the box is changed as well.
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("  原備註  ")});
    box->setPlainText(QStringLiteral("新備註"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{app::Ending::changed_since_read({QStringLiteral("備註")}).text});
    EXPECT_EQ(stored_note(), QStringLiteral("  原備註  "));

    // The stored note is set back to what the window read. Only Annual differs now, so the waiting
    // text in the box can be saved, and the save must not write an old Annual over 120.
    sql(QStringLiteral("update KIV2_School set SIDChgNote = ?"), {QStringLiteral("他人的備註")});
    sql(QStringLiteral("update KIV2_School set Annual = '120'"));
    EXPECT_EQ(press("Cmd_confirm2"), QStringList{"存 檔 成 功"});
    EXPECT_EQ(stored_note(), QStringLiteral("新備註"));
    EXPECT_EQ(rows(QStringLiteral("select Annual from KIV2_School"))[0][0].toString(), QStringLiteral("120"));
}

TEST_F(Kiv1800PrintTest, StartWithoutSchoolSaysSo) {
    // Deleted before open(), so the window starts without a school row: it has to say so and still
    // come up with an empty note box.
    sql(QStringLiteral("delete from KIV2_School"));
    dialogs::script::clear_shown();
    open();
    EXPECT_TRUE(dialogs::script::texts().contains(QStringLiteral("查 無 學 校 基 本 資 料")));
    EXPECT_TRUE(w<QPlainTextEdit>("Txt_SIDChgNote")->toPlainText().isEmpty());
}
