/*
 * Checks the ROC date picker, its calendar and the log viewer as shown on screen. The picker is
 * driven by keys, with the shown text and the part under the caret read after each one. The log
 * test writes a Big5 file, opens it in the viewer and measures where every character stands. ROC
 * years are the Gregorian year less 1911, so 2026 shows as 115.
 */
#include "support/temp_root.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "ui/log_viewer.h"
#include "ui/roc_date_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

using namespace kiv;

namespace {

TEST(RocDatePicker, ShowsTheRocDateAndTheArrowsWorkThePartUnderTheCaret) {
    ui::RocDatePicker p;
    p.setDate(QDate(2026, 12, 17));
    p.show();
    test::focus(&p);
    EXPECT_EQ(p.shown(), QStringLiteral("115/12/17"));
    struct Step {
        Qt::Key key;
        const char* shown;
        ui::RocDatePicker::Part part;
    };
    using Part = ui::RocDatePicker::Part;
    // The steps build on each other: each key starts from the date and part the one before it
    // left.
    const Step steps[] = {
        {Qt::Key_Home, "115/12/17", Part::Year},   {Qt::Key_Up, "116/12/17", Part::Year},
        {Qt::Key_Right, "116/12/17", Part::Month}, {Qt::Key_Up, "116/01/17", Part::Month},  // a month turns round in its year
        {Qt::Key_Down, "116/12/17", Part::Month},  {Qt::Key_Right, "116/12/17", Part::Day},
        {Qt::Key_Up, "116/12/18", Part::Day},      {Qt::Key_End, "116/12/18", Part::Day},
        {Qt::Key_Left, "116/12/18", Part::Month},  {Qt::Key_Down, "116/11/18", Part::Month},
    };
    for (const Step& s : steps) {
        test::key(&p, s.key);
        EXPECT_EQ(p.shown(), QLatin1String(s.shown)) << s.shown;
        EXPECT_EQ(p.current_part(), s.part) << s.shown;
    }
    // ROC year 116 is 2027. The month went from 12 to 01 and back without touching the year.
    EXPECT_EQ(p.date(), QDate(2027, 11, 18));
    // A day past the end of the shorter month stops at its last day.
    p.setDate(QDate(2027, 1, 31));
    // Home goes to the year and Right to the month. Up turns January into February, and since 2027
    // is no leap year the 31st becomes the 28th.
    test::key(&p, Qt::Key_Home);
    test::key(&p, Qt::Key_Right);
    test::key(&p, Qt::Key_Up);
    EXPECT_EQ(p.shown(), QStringLiteral("116/02/28"));
}

TEST(RocCalendar, ChineseNamesWeeksFromSundayAndTheRocYear) {
    ui::RocCalendar c;
    c.setSelectedDate(QDate(2026, 12, 17));
    c.show();
    EXPECT_EQ(c.locale().language(), QLocale::Chinese);
    EXPECT_EQ(c.locale().territory(), QLocale::Taiwan);
    EXPECT_EQ(c.firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(c.head_year(), QStringLiteral("民國 115 年"));
    c.showNextMonth();
    QApplication::processEvents();
    EXPECT_EQ(c.head_year(), QStringLiteral("民國 116 年"));
    // The picker's drop-down is the same calendar.
    ui::RocDatePicker p;
    EXPECT_NE(qobject_cast<ui::RocCalendar*>(p.calendarWidget()), nullptr);
}

TEST(LogViewer, ColumnsStandWhereTheirBig5BytesPutThem) {
    test::TempRoot root;
    const QStringList lines = {
        QStringLiteral("學號    姓名      金額  說明"),
        QStringLiteral("S0001   王小明     1500  無此學生"),
        QStringLiteral("A12     Smith J.     30  重複銷帳 ※"),
        QStringLiteral("──────  ────────  ────  ──"),
    };
    QByteArray bytes;
    // The encoded result is used unchecked, so the test lines may hold only characters that Big5
    // has.
    for (const QString& l : lines) bytes += *text::big5_encode(l) + "\r\n";
    root.write("rpt/anomaly.log", bytes);
    QWidget* w = ui::show_log(root.file("rpt/anomaly.log"));
    auto* view = test::find<QPlainTextEdit>(w, QStringLiteral("log_text"));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    const double cell = ui::log_cell_width(view);
    ASSERT_GT(cell, 2.0);
    int row = 0;
    // Stops after the lines written, so a block after the last line break is not compared.
    for (QTextBlock b = view->document()->begin(); b.isValid() && row < lines.size(); b = b.next(), ++row) {
        ASSERT_EQ(b.text(), lines[row]);
        QTextLayout* layout = b.layout();
        ASSERT_GT(layout->lineCount(), 0);
        const QTextLine line = layout->lineAt(0);
        const double start = line.cursorToX(0);  // the document's margin
        for (int i = 0; i <= b.text().size(); ++i) {
            // A character takes as many cells as it has Big5 bytes. In the second line "S0001" and
            // three spaces take 8 cells and 王小明 takes 6, so the text after the name starts at cell
            // 14.
            const double want = start + text::big5_len(b.text().left(i)) * cell;
            ASSERT_NEAR(line.cursorToX(i), want, 0.75) << "line " << row << " character " << i;
        }
    }
    delete w;
}

}  // namespace
