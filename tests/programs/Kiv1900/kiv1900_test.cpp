// The transfer-data survey: the seat checks, who is listed, the filled and
// blank surveys against golden files and the window's keys.
#include "KIV1900F1.h"
#include "kiv1900_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <string_view>

// GoogleTest finds this overload through the argument's type, so a failed comparison prints the
// text in quotes. It must stay outside the unnamed namespace, where that lookup would miss it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p1900;

namespace {

// Reports print this day in the Republic of China calendar: 2025 - 1911 = 114, so 114年03月05日.
const QDate kDay(2025, 3, 5);

QByteArray golden(const char* name, const QByteArray& got) {
    return test::golden(QStringLiteral("golden/") + QLatin1String(name), got);
}

// Bytes that are not valid Big5 give an empty list, as does an empty report: splitting an empty
// text yields one empty item, which is dropped. The same step removes the empty piece after the
// last CRLF, so "a\r\nb\r\n" gives two lines.
QStringList lines_of(const QByteArray& bytes) {
    QStringList out = text::big5_decode(bytes).value_or(QString()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Seats run from 1 to n without gaps, so n is also the number of lines the class fills. The two
// names stay empty unless given.
QList<SurveyRow> class_of(int grade, int cls, int n, const QString& grade_name = {}, const QString& cls_name = {}) {
    QList<SurveyRow> rows;
    for (int k = 1; k <= n; ++k) rows.append({grade, cls, k, QStringLiteral("學生%1").arg(k), grade_name, cls_name});
    return rows;
}

// Measures only lines that start with the margin and a left border, so headings may have any
// length. Width is counted in Big5 bytes, two for a Chinese character, which keeps the right
// border in one column. The margin is plain spaces, so its character count equals its byte count.
void expect_widths(const QByteArray& bytes, const QString& margin, int width) {
    for (const QString& l : lines_of(bytes)) {
        for (const char* edge : {"│", "├", "└", "┌"}) {
            if (l.startsWith(margin + QString::fromUtf8(edge))) {
                EXPECT_EQ(text::big5_len(l), width + margin.size()) << l.toStdString();
            }
        }
    }
}

}  // namespace

TEST(Kiv1900Survey, FilledSurveyAgainstGoldenFiles) {
    struct Case {
        const char* golden;
        QList<SurveyRow> rows;
        int pages;
    };
    // The name has eight characters, 16 columns, for a cell of 12, and the class name is long too.
    // The row must still come out 106 wide.
    QList<SurveyRow> wide =
        class_of(3, 5, 2, QStringLiteral("三年級"), QStringLiteral("忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠忠"));
    wide[1].name = QStringLiteral("歐陽司馬上官諸葛");
    // A page takes 40 students, so 41 of one class need two. Each class starts its own page, so
    // three classes of two students need three.
    const Case cases[] = {
        {"survey_class_of_41.TXT", class_of(1, 1, 41), 2},
        {"survey_grades.TXT", class_of(1, 2, 2) + class_of(11, 3, 2, QStringLiteral("高一")) + class_of(14, 4, 2), 3},
        {"survey_wide_heading.TXT", wide, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        print::ReportWriter w(QStringLiteral("1700"));
        EXPECT_EQ(write_survey(w, c.rows, kDay), c.pages);
        EXPECT_EQ(w.pages(), c.pages);
        expect_widths(w.bytes(), QStringLiteral("  "), 106);
        for (const QString& l : lines_of(w.bytes())) {
            if (l.startsWith(QStringLiteral("    Kiv-1900  "))) {
                const QByteArray bytes = text::big5_encode(l).value_or(QByteArray());
                // The offset is taken in the encoded bytes, not in characters, because only there
                // does each Chinese character count as two columns. The print date thus starts in
                // the same column on each page.
                EXPECT_EQ(bytes.indexOf(text::big5_encode(u"列印日期").value_or(QByteArray())), 77) << l.toStdString();
            }
        }
        EXPECT_TRUE(w.bytes() == golden(c.golden, w.bytes()));
    }
}

// The grade cell is four columns wide: 1 prints as a right-aligned number, 11 fills the first two
// columns and 14 becomes 幼中.
TEST(Kiv1900Survey, GradeCells) {
    print::ReportWriter w(QStringLiteral("1700"));
    write_survey(w, class_of(1, 1, 1) + class_of(11, 1, 1) + class_of(14, 1, 1), kDay);
    const QStringList l = lines_of(w.bytes());
    for (const char* cell : {"  │ 1  │ 1│   1│學生1       │", "  │11  │ 1│   1│學生1       │", "  │幼中│ 1│   1│學生1       │"}) {
        // The list lookup compares whole lines, so the columns the student is to fill in must be
        // blank and of exact width as well.
        EXPECT_TRUE(l.contains(QString::fromUtf8(cell) +
                               QStringLiteral("              │          │          │              │    │    │    │")))
            << cell;
    }
}

// The empty form has its own layout, with a margin of one space and a width of 104, and always
// shows 40 empty rows on one page.
TEST(Kiv1900Survey, BlankSurvey) {
    print::ReportWriter w(QStringLiteral("1700"));
    EXPECT_EQ(write_blank(w, kDay), 1);
    EXPECT_EQ(w.pages(), 1);
    expect_widths(w.bytes(), QStringLiteral(" "), 104);
    const QStringList l = lines_of(w.bytes());
    EXPECT_EQ(
        l.count(QStringLiteral(" │  │  │    │            │              │          │          │              │    │    │    │")),
        40);
    EXPECT_TRUE(l.contains(QString(87, QLatin1Char(' ')) + QStringLiteral("列印日期: 114年03月05日")));
    EXPECT_TRUE(w.bytes() == golden("survey_blank.TXT", w.bytes()));
}

class Kiv1900Test : public test::ProgramTest<KIV1900F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(kDay, QTime(9, 0)));
        // Living students sit at 10, 20 and 30 with the student numbers 2, 3 and 4. The gaps
        // between seats let a test name a seat that nobody holds.
        for (int k = 1; k <= 3; ++k)
            test::seed_student({QStringLiteral("0000%1").arg(k),
                                3,
                                2,
                                k * 10,
                                QStringLiteral("生%1").arg(k),
                                false,
                                false,
                                {{QStringLiteral("StdNo"), QString::number(k + 1)}}});
        test::seed_student({QStringLiteral("00009"), 3, 2, 50, QStringLiteral("已刪"), false, true});
        sql(QStringLiteral("update KIV11_Class set ClsID_name = '' where Grade = 3 and ClsID = 2"));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // The record of shown messages is cleared first, so the result holds only what this key
    // caused. Answers to questions must be queued before the call.
    QStringList alt(Qt::Key key) {
        dialogs::script::clear_shown();
        QTest::keyClick(w_.get(), key, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    void set(const char* combo, const QString& text) { w<QComboBox>(combo)->setEditText(text); }
    // A report that was never written reads as an empty list, which is how the tests see that
    // nothing was printed.
    QStringList report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_1700.TXT"));
        return f.open(QIODevice::ReadOnly) ? lines_of(f.readAll()) : QStringList();
    }
    int students() { return int(report().filter(QStringLiteral("  │ 3  │ 2│")).size()); }
};

TEST_F(Kiv1900Test, SeatChecksMoveTheFocusSilently) {
    open();
    set("CBO_Grade", QStringLiteral("3"));
    set("CBO_ClsID", QStringLiteral("2"));
    set("CBO_SeatNo1", QStringLiteral("15"));  // nobody of the class sits there
    // The focus starts in another field, so finding it in the seat box afterwards proves that the
    // check moved it.
    w<QLineEdit>("Txt_StdNo1")->setFocus();
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());
    EXPECT_TRUE(report().isEmpty());
    EXPECT_TRUE(w<QComboBox>("CBO_SeatNo1")->hasFocus() || w<QComboBox>("CBO_SeatNo1")->lineEdit()->hasFocus());
    set("CBO_SeatNo1", QStringLiteral("20"));
    set("CBO_SeatNo2", QStringLiteral("50"));  // held only by a deleted student: passes
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());
    // Seats 20 to 50 print the students at 20 and 30; the deleted one at 50 serves as a bound but
    // is not listed.
    EXPECT_EQ(students(), 2);
    // A seat without grade or class is not looked up.
    set("CBO_Grade", QString());
    set("CBO_SeatNo1", QStringLiteral("15"));
    set("CBO_SeatNo2", QString());
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(students(), 2);
}

TEST_F(Kiv1900Test, WholeSchoolQuestionAndNothingFound) {
    open();
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"你要印全校名冊嗎?"});
    EXPECT_TRUE(dialogs::script::shown().last().title.isEmpty());  // an empty title
    EXPECT_TRUE(report().isEmpty());
    w<QLineEdit>("Txt_StdNo1")->setText(QStringLiteral("2"));
    w<QLineEdit>("Txt_StdNo2")->setText(QStringLiteral("10"));
    // Student numbers compare as texts: "2" sorts after "10", so the range 2 to 10 is empty
    // although 2, 3 and 4 exist. With a number entered, the whole-school question is not asked.
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"查無資料"});
    EXPECT_EQ(w<QLineEdit>("Txt_StdNo1")->text(), QStringLiteral("2"));  // a print keeps the inputs
}

TEST_F(Kiv1900Test, BlankSurveyChecksNothingAndIsPreviewed) {
    open();
    set("CBO_Grade", QStringLiteral("3"));
    set("CBO_ClsID", QStringLiteral("9"));
    set("CBO_SeatNo1", QStringLiteral("7"));
    // No student sits at seat 7 of class 9, yet neither a message nor a refusal follows, since the
    // blank form uses none of the inputs.
    EXPECT_TRUE(alt(Qt::Key_V).isEmpty());
    EXPECT_EQ(report().count(QStringLiteral(
                  " │  │  │    │            │              │          │          │              │    │    │    │")),
              40);
    EXPECT_EQ(print::module().total_pages, 1);
}

TEST_F(Kiv1900Test, AStudentListThatCannotBeReadSaysSoAndDoesNotOpen) {
    open();
    set("CBO_Grade", QStringLiteral("3"));
    set("CBO_ClsID", QStringLiteral("2"));
    for (const char* list : {"CBO_ClsID", "CBO_SeatNo1", "CBO_SeatNo2", "CBO_StdName"}) {
        SCOPED_TRACE(list);
        auto* c = w<QComboBox>(list);
        dialogs::script::clear_shown();
        {
            // The file is held only for this block, so the list fails to load while later steps
            // can read the database again.
            test::HeldFile held(test::HeldFile::By::Exclusive);
            c->showPopup();
        }
        const QStringList shown = dialogs::script::texts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:資料庫正由其他程式使用中"))) << shown.first().toStdString();
        EXPECT_FALSE(c->view()->isVisible());
        // The failed load leaves no items. The class is then typed in again, so that the seat and
        // name lists are opened with both grade and class set.
        EXPECT_EQ(c->count(), 0);
        set(list, list == std::string_view("CBO_ClsID") ? QStringLiteral("2") : QString());
    }
}
