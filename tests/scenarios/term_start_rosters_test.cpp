// Start of a term: the office writes the survey note, prints identity surveys
// and statistics, a class roster, a transfer-data survey to a PDF printer and
// opens the authorization letter, all through the windows.

#include "KIV1700F1.h"
#include "KIV1800F1.h"
#include "KIV1900F1.h"
#include "KIV2100F1.h"

#include "app/clock.h"
#include "print/preprint.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

using namespace kiv;

namespace {

// Without KIV_TEST_DATA the working directory stands in, so the relative path to the letter's
// template below then depends on where the test is started.
QString data_dir() { return qEnvironmentVariable("KIV_TEST_DATA", QDir::currentPath()); }

QByteArray golden(const QString& name, const QByteArray& got) { return test::golden(name, got); }

// Counts pages by running pdfinfo and reading the number after "Pages:", so "Pages:   1" gives 1.
// Output without such a line, as when the tool can't be started, gives -1, which no expected count
// matches.
int pdf_pages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n'))
        if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

// Seeds one school for the whole term start: five students of grade 1, three in class 1 and two in
// class 2, with four identities to give them.
class TermStart : public test::Scenario {
protected:
    TermStart() {
        app::clock::set(QDateTime(QDate(2025, 3, 5), QTime(8, 30)));
        test::seed_school();
        for (int i = 1; i <= 4; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
        // Class 1/2 has no class row yet: program 1700's start adds it.
        const char* names[] = {"林一", "陳二", "張三", "李四", "王五"};
        // Seats run on across the classes: k = 0 to 2 gives A0001 to A0003 seats 1 to 3 in class
        // 1, k = 3 and 4 gives A0004 and A0005 seats 4 and 5 in class 2. Only A0005 has giro set.
        for (int k = 0; k < 5; ++k)
            test::seed_student({.id = QStringLiteral("A000%1").arg(k + 1),
                                .grade = 1,
                                .cls = k < 3 ? 1 : 2,
                                .seat = k + 1,
                                .name = QString::fromUtf8(names[k]),
                                .giro = k == 4,
                                .more = {{"AcctID", QStringLiteral("A12345678%1").arg(k)},
                                         {"Deposit", "P"},
                                         {"OffNo", "0001234"},
                                         {"AcctNo", QStringLiteral("056789%1").arg(k)},
                                         {"AcctName", QStringLiteral("家長%1").arg(k + 1)},
                                         {"StdTel", QStringLiteral("02-2345678%1").arg(k)}}});
        db::Connection c;
        // Has to follow the student seeding and come before 1700 opens, or the check that opening
        // it adds the row would prove nothing.
        test::exec(c, QStringLiteral("delete from KIV11_Class where ClsID = 2"));
        test::exec(c, QStringLiteral("update KIV11_Class set ClsID_name = '忠' where ClsID = 1"));
        // A0001 holds two identities, A0002 and A0004 one each, A0003 and A0005 none, so the
        // surveys meet all three cases.
        test::exec(c, QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('A0001', 1), ('A0001', 3), ('A0002', 2),"
                                     " ('A0004', 4)"));
    }
    // Reads the file afresh on each call. The 1700, 1800 and 1900 steps all check this one file,
    // so each report is compared before the next is printed.
    QByteArray report() { return root.read(QStringLiteral("rpt/rep_1700.TXT")); }
    // The clerk closes the preview and is back in the program's window.
    void close_preview() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<print::PREPRINT*>(w) && w->isVisible()) w->close();
        window->activateWindow();
        QApplication::processEvents();
    }
};

TEST_F(TermStart, NoteSurveysRosterTransferSurveyAndLetter) {
    // 1800: the note, a survey of class 1 with two identities, both classes merged, the statistics.
    open<KIV1800F1>();
    show_tab(4);
    // The sentence is 34 characters long and 47 full stops fill it up to 81; the assertion below
    // catches a change to the text that forgets the 34.
    const QString note =
        QStringLiteral("請家長核對學生身分別，如有異動請於開學後一週內檢附證明文件交回導師。") + QString(81 - 34, QChar(u'。'));
    ASSERT_EQ(note.size(), 81);
    f<QPlainTextEdit>("Txt_SIDChgNote")->setPlainText(note);
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
    // Reading the column back shows that all 81 characters were stored, not just that the success
    // message appeared.
    EXPECT_EQ(rows(QStringLiteral("select SIDChgNote from KIV2_School")), QStringList{note});

    show_tab(0);
    pick("CBO_Grade", QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID4")->setEditText(QStringLiteral("1"));
    f<QRadioButton>("Opt2")->click();
    auto* list = f<QListWidget>("Lst_status");
    // Sets every row, not only the two wanted, so the result doesn't depend on what the window
    // ticks by itself.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(i == 0 || i == 2 ? Qt::Checked : Qt::Unchecked);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(report(), golden(QStringLiteral("term_start_survey_class.TXT"), report()));
    close_preview();

    EXPECT_TRUE(press_alt(Qt::Key_X).isEmpty());
    f<QCheckBox>("CheckClss")->setChecked(true);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_EQ(report(), golden(QStringLiteral("term_start_survey_merged.TXT"), report()));
    EXPECT_EQ(print::module().total_pages, 1);
    close_preview();

    show_tab(2);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(report(), golden(QStringLiteral("term_start_statistics.TXT"), report()));
    close_preview();

    // 1700: the start adds the class row; a roster of class 1/2 without identity numbers.
    open<KIV1700F1>();
    // Checked before any key is pressed, so the row comes from opening the window. "1,2," ends in
    // an empty name, while class 1 keeps 忠.
    EXPECT_EQ(rows(QStringLiteral("select Grade, ClsID, ClsID_name from KIV11_Class order by 1, 2")),
              (QStringList{QStringLiteral("1,1,忠"), QStringLiteral("1,2,")}));
    f<QCheckBox>("Chk_id")->setChecked(false);
    pick("CBO_Grade", QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("2"));
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(report(), golden(QStringLiteral("term_start_roster.TXT"), report()));
    close_preview();

    // 1900: the survey of class 1/1 printed to a PDF printer.
    const QString pdf = root.file(QStringLiteral("survey.pdf"));
    // Must be in place before Alt+P, so that the job lands in a file whose pages can be counted.
    print::set_printer_provider(print::pdf_printer(pdf));
    open<KIV1900F1>();
    pick("CBO_Grade", QStringLiteral("1"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("1"));
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    EXPECT_EQ(report(), golden(QStringLiteral("term_start_transfer_survey.TXT"), report()));
    EXPECT_EQ(pdf_pages(pdf), 1);

    // 2100: the letter's working copy is opened.
    QFile letter(data_dir() + QStringLiteral("/../../resources/rpt/Rpt-2100_1.doc"));
    // Stops here if the template can't be read; otherwise the comparison below could match empty
    // bytes with empty bytes.
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    const QByteArray template_bytes = letter.readAll();
    // The template goes into the test's own root before the window opens; printing must leave an
    // identical copy named Rpt-2100.doc beside it.
    root.write(QStringLiteral("rpt/Rpt-2100_1.doc"), template_bytes);
    open<KIV2100F1>();
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    EXPECT_EQ(root.read(QStringLiteral("rpt/Rpt-2100.doc")), template_bytes);
    // Exactly one file is opened, and it is the copy, not the template.
    EXPECT_EQ(dialogs::process_script::opened(),
              QStringList{QFileInfo(root.file(QStringLiteral("rpt/Rpt-2100.doc"))).absoluteFilePath()});
    leave("cmd_exit");
}

}  // namespace
