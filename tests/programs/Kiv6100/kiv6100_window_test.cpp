// The exchange window as a user works it: exports to a file and to the medium,
// imports with their refusals, questions and counts, and the way back.
#include "KIV6100F1.h"

#include "office/workbook.h"
#include "support/file_faults.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using kiv::dialogs::Answer;
using kiv::p6100::KIV6100F1;
using test::find;

namespace {

// One text record: grade, class, seat, name, giro flag, holder, holder id, deposit, office, passbook, giro, identities.
QByteArray line(const QString& g, const QString& c, const QString& s, const QString& name,
                const QString& flag = QStringLiteral("0"), const QString& holder = QStringLiteral("王大明"),
                const QString& id = QStringLiteral("K204813578"), const QString& deposit = QStringLiteral("P"),
                const QString& off = QStringLiteral("0241054"), const QString& acct = QStringLiteral("1234569"),
                const QString& giro = QString(), const QString& ids = QString()) {
    p6100::Record r{g, c, s, name, QStringLiteral("1"), {}, flag, holder, id, deposit, off, acct, giro, {}, {}, ids};
    QByteArray bytes = p6100::text_record(r).value();
    // Numbers as another system writes them: right-aligned with blanks.
    bytes.replace(0, 2, QString(g).rightJustified(2, u' ').toLatin1());
    bytes.replace(2, 2, QString(c).rightJustified(2, u' ').toLatin1());
    bytes.replace(4, 3, QString(s).rightJustified(3, u' ').toLatin1());
    return bytes;
}

const QString kCountOf = QStringLiteral("共 %1 筆 資 料 匯 入 成 功 ");

class Window6100 : public test::ProgramTest<KIV6100F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school({{"StdYr", ""}, {"StdYr1", ""}, {"StdMaxNum", ""}});
        app::clock::set(QDateTime(QDate(2013, 9, 1), QTime(9, 0)));
    }
    // Chooses `path` through the file dialog with the direction set, then presses Alt+S.
    KIV6100F1* run(const QString& path, bool export_, const QList<Answer>& answers = {}) {
        KIV6100F1* w = w_ ? w_.get() : open();
        (export_ ? w->Opt2 : w->Opt1)->setChecked(true);
        dialogs::file_script::queue(path);
        test::click(w, QStringLiteral("Cmd_showfile"));
        for (Answer a : answers) dialogs::script::queue(a);
        dialogs::script::clear_shown();
        test::key(w, Qt::Key_S, Qt::AltModifier);
        return w;
    }
    QString write_text(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
        QByteArray bytes;
        for (const QByteArray& l : lines) bytes += l + end;
        root_.write(QStringLiteral("exchange/in.txt"), bytes);
        return root_.file(QStringLiteral("exchange/in.txt"));
    }
    QList<QVariantList> students() {
        return rows(QStringLiteral(
            "SELECT Grade, ClsID, SeatNo, StdName, StdID FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo"));
    }
};

}  // namespace

TEST_F(Window6100, TheFiltersShowForExportOnlyAndClearReturnsToImport) {
    KIV6100F1* w = open();
    EXPECT_EQ(w->txt_path->text(), QDir::toNativeSeparators(root_.file(QStringLiteral("exchange/ec.txt"))));
    EXPECT_FALSE(w->Cmb_grade->isVisible());
    w->Opt2->setChecked(true);
    EXPECT_TRUE(w->Cmb_grade->isVisible());
    EXPECT_TRUE(w->Cmb_clsid->isVisible());
    EXPECT_EQ(w->Cmb_grade->count(), 15);
    // KIV_SHOT=folder keeps a picture of the window in export mode.
    if (qEnvironmentVariableIsSet("KIV_SHOT")) w->grab().save(qEnvironmentVariable("KIV_SHOT") + QStringLiteral("/kiv6100.png"));
    test::key(w, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(w->Opt1->isChecked());
    EXPECT_FALSE(w->Cmb_grade->isVisible());
    // Cancel in the dialog leaves the path; an ending that is neither kind runs nothing.
    dialogs::file_script::queue(QString());
    test::click(w, QStringLiteral("Cmd_showfile"));
    EXPECT_EQ(w->txt_path->text(), QDir::toNativeSeparators(root_.file(QStringLiteral("exchange/ec.txt"))));
    run(root_.file(QStringLiteral("exchange/ec.doc")), false);
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
    EXPECT_TRUE(w->L_cnt->text().isEmpty());
}

// The path box takes no typing: it looks read-only, and a key typed into it
// tells why instead of vanishing, the path unchanged.
TEST_F(Window6100, ThePathBoxTellsATypistItIsReadOnly) {
    KIV6100F1* w = open();
    const QString path = w->txt_path->text();
    const QPalette p = w->txt_path->palette();
    EXPECT_EQ(p.color(QPalette::Base), p.color(QPalette::Window));
    EXPECT_FALSE(QToolTip::isVisible());
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w->txt_path, &typed);
    EXPECT_EQ(w->txt_path->text(), path);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("此欄不可輸入，請按「瀏覽」選擇檔案"));
}

// The chooser opens on the kind of the file in the path box, the other kind still offered,
// for reading and writing alike: a chosen text file leads to text files.
TEST_F(Window6100, TheFileDialogOpensOnTheKindOfTheChosenFile) {
    const QString texts = QStringLiteral("TXT(*.txt)");
    const QString workbooks = QStringLiteral("XLS(*.xlsx *.xls)");
    const struct {
        const char* chosen;  // what the path box holds; empty: as the window opens (exchange/ec.txt)
        QString first, second;
    } cases[] = {
        {"", texts, workbooks},       {"in.TXT", texts, workbooks}, {"in.xlsx", workbooks, texts},
        {"in.xls", workbooks, texts}, {"in.doc", workbooks, texts},
    };
    KIV6100F1* w = open();
    for (const auto& c : cases) {
        for (QRadioButton* direction : {w->Opt1, w->Opt2}) {
            SCOPED_TRACE(std::string(c.chosen) + (direction == w->Opt1 ? " import" : " export"));
            if (*c.chosen) w->txt_path->setText(root_.file(QStringLiteral("exchange/") + QLatin1String(c.chosen)));
            direction->setChecked(true);
            dialogs::file_script::queue(QString());
            test::click(w, QStringLiteral("Cmd_showfile"));
            EXPECT_EQ(dialogs::file_script::last_filter().split(QStringLiteral(";;")), (QStringList{c.first, c.second}));
        }
    }
}

TEST_F(Window6100, AFileWithAnEmptyLineOrABadGiroFlagIsRefusedWhole) {
    const QByteArray good = line("1", "1", "1", QStringLiteral("王小明"));
    QByteArray bad_flag = good;
    bad_flag[31] = '2';
    for (const QList<QByteArray>& lines : {QList<QByteArray>{good, QByteArray(), good}, QList<QByteArray>{good, bad_flag},
                                           QList<QByteArray>{good, good.left(30)}}) {
        run(write_text(lines), false);
        EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("此 資 料 檔 格 式 不 符")});
        EXPECT_TRUE(students().isEmpty());
    }
    run(root_.file(QStringLiteral("exchange/none.txt")), false);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("找 不 到 檔 案 ( ") +
                                                    root_.file(QStringLiteral("exchange/none.txt")) + QStringLiteral(" )")});
}

TEST_F(Window6100, RecordChecksSayWhatIsWrongAndTheRestIsStored) {
    test::allow_dialog_in_transaction_for_now();  // TEMPORARY: the run asks inside its transaction
    const QString path = write_text({
        line("1", "1", "1", QString()),                                                                      // blank name
        line("1", "2", "2", QStringLiteral("甲"), "0", QString()),                                           // no holder
        line("1", "2", "3", QStringLiteral("乙"), "0", QStringLiteral("王"), "K204813578", "P", QString()),  // no office
        line("1", "2", "4", QStringLiteral("丙"), "0", QStringLiteral("王"), "K204813578", "P", "0241055"),  // wrong office
        line("1", "2", "5", QStringLiteral("丁"), "0", QStringLiteral("王"), "K204813578", "G", "", "",
             "00012348"),                                                                    // wrong giro
        line("1", "2", "6", QStringLiteral("戊"), "0", QStringLiteral("王"), "k204813579"),  // wrong id: No
        line("1", "2", "7", QStringLiteral("己"), "0", QStringLiteral("王"), "k204813579"),  // wrong id: Yes
        line("1", "2", "8", QStringLiteral("庚"), "0", QStringLiteral("王"), "k204813578", "", "", "", "00012347", "2,5"),
        line("13", "1", "9", QStringLiteral("辛"), "1", QString(), QString(), QString(), QString(), QString()),
    });
    // Five notes, then the two identity questions take the answers.
    KIV6100F1* w = run(path, false, {Answer::No, Answer::Yes});
    EXPECT_EQ(
        dialogs::script::texts(),
        (QStringList{QStringLiteral("年 級 、 班 級 代 號 、 座 號 、 學 生 姓 名 不 可 有 任 一 為 空 白 !!"),
                     QStringLiteral("1 年 2 班 2 號 甲 之 { 轉 帳 戶 名 | 轉 帳 戶 身 份 證 編 號 | 轉 帳 戶 名 及 轉 帳 戶 身 "
                                    "份 證 編 號 } 為 空 白"),
                     QStringLiteral("1 年 2 班 3 號 乙 之 { 立 帳 局 號 | 存 簿 帳 號 | 立 帳 局 號 及 存 簿 帳 號 } 為 空 白"),
                     QStringLiteral("1 年 2 班 4 號 丙 之 立 帳 局 號 錯 誤 ！！"),
                     QStringLiteral("1 年 2 班 5 號 丁 之 劃 撥 帳 號 錯 誤 ！！"),
                     QStringLiteral("1 年 2 班 6 號 戊 之 身 分 證 編 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？"),
                     QStringLiteral("1 年 2 班 7 號 己 之 身 分 證 編 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？"), kCountOf.arg(3)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT SeatNo, AcctID, Deposit, GiroNo, Giro FROM KIV7_Student ORDER BY StdID")),
              (QList<QVariantList>{{7, "K204813579", "P", "", 0}, {8, "K204813578", "G", "00012347", 0}, {9, "", "", "", 1}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Grade FROM KIV7_Student WHERE SeatNo = 9"))[0][0].toInt(), 13);
    EXPECT_EQ(rows(QStringLiteral("SELECT StsID FROM KIV14_StuStas ORDER BY StsID")), (QList<QVariantList>{{2}, {5}}));
    // Refused records registered their classes too.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 1 AND ClsID = 2"))[0][0].toInt(), 1);
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
    EXPECT_TRUE(w->Opt1->isChecked());
}

TEST_F(Window6100, OverwriteYesNoAndCancel) {
    test::allow_dialog_in_transaction_for_now();  // TEMPORARY: the run asks inside its transaction
    for (int seat : {1, 2, 3})
        test::seed_student({.id = QStringLiteral("2000%1").arg(seat), .seat = seat, .name = QStringLiteral("舊")});
    test::seed_student({.id = QStringLiteral("20009"), .seat = 4, .name = QStringLiteral("刪"), .deleted = true});
    const QString path = write_text({line("1", "1", "4", QStringLiteral("新")), line("1", "1", "1", QStringLiteral("一")),
                                     line("1", "1", "2", QStringLiteral("二")), line("1", "1", "3", QStringLiteral("三"))});
    // No on the first existing student; the next asks again, Yes there covers the rest.
    KIV6100F1* w = run(path, false, {Answer::No, Answer::Yes});
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("1 年 1 班 1 號 一 已 存 在\r\n\r\n確 定 要 全 部 覆 蓋 嗎 ？"),
                           QStringLiteral("1 年 1 班 2 號 二 已 存 在\r\n\r\n確 定 要 全 部 覆 蓋 嗎 ？"), kCountOf.arg(3)}));
    EXPECT_TRUE(w->overwrite_all());
    EXPECT_EQ(students(),
              (QList<QVariantList>{
                  {1, 1, 1, "舊", "20001"}, {1, 1, 2, "二", "20002"}, {1, 1, 3, "三", "20003"}, {1, 1, 4, "新", "30001"}}));

    // A new text import asks again; Cancel ends it and counts what was stored before.
    const QString again = write_text({line("1", "1", "5", QStringLiteral("五")), line("1", "1", "1", QStringLiteral("壹")),
                                      line("1", "1", "6", QStringLiteral("六"))});
    run(again, false, {Answer::Cancel});
    EXPECT_EQ(dialogs::script::texts().last(), kCountOf.arg(1));
    EXPECT_EQ(students().size(), 5);
    EXPECT_EQ(students()[0][3].toString(), QStringLiteral("舊"));
}

TEST_F(Window6100, TextExportToAFileAndBackIntoAnotherClass) {
    test::seed_status(2, QStringLiteral("低收入戶"));
    test::seed_student({.id = QStringLiteral("20001"),
                        .grade = 13,
                        .cls = 1,
                        .seat = 5,
                        .name = QStringLiteral("陳美玲王大明"),
                        .more = {{"AcctName", "陳大"},
                                 {"AcctID", "K204813578"},
                                 {"Deposit", "p"},
                                 {"OffNo", "0241054"},
                                 {"AcctNo", "1234569"},
                                 {"StdNo", "0012"},
                                 {"StdSex", "2"}}});
    test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20001"}, {"StsID", 2}});
    test::seed_student({.id = QStringLiteral("20002"), .grade = 2, .name = QStringLiteral("刪"), .deleted = true});
    const QString path = root_.file(QStringLiteral("exchange/out.txt"));
    KIV6100F1* w = run(path, true);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("共 1 筆 資 料 匯 出 成 功")});
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup), 0);
    const QByteArray bytes = root_.read(QStringLiteral("exchange/out.txt"));
    EXPECT_EQ(bytes.size(), 177 + 1 + 2);
    EXPECT_TRUE(bytes.startsWith("1301005"));
    EXPECT_EQ(bytes.mid(54, 1), QByteArray("P"));
    EXPECT_TRUE(bytes.endsWith("2\r\n"));
    EXPECT_TRUE(w->isVisible()) << "a text run leaves the window open";
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());

    // A grade with nobody: nothing is written.
    w->Opt2->setChecked(true);
    w->Cmb_grade->setEditText(QStringLiteral("幼中"));
    dialogs::script::clear_shown();
    test::key(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("查 無 資 料")});

    // The exported record comes back as a new student over the deleted one's place.
    sql(QStringLiteral("UPDATE KIV7_Student SET DelMark = 1"));
    run(path, false);
    EXPECT_EQ(dialogs::script::texts(), QStringList{kCountOf.arg(1)});
    EXPECT_EQ(rows(QStringLiteral("SELECT StdID, Grade, StdName, StdNo, Deposit, StdSex FROM KIV7_Student WHERE DelMark = 0")),
              (QList<QVariantList>{{"30001", 13, "陳美玲王大明", "0012", "P", "女"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT StsID FROM KIV14_StuStas WHERE StdID = '30001'")), (QList<QVariantList>{{2}}));
}

TEST_F(Window6100, MediumExportsCopyEachPartWithItsPrompts) {
    QDir().mkpath(root_.file(QStringLiteral("a")));
    root_.write(QStringLiteral("a/old.txt"), "old");
    {
        db::Connection c;
        db::Transaction t(c);
        for (int i = 0; i < 2002; ++i)
            ASSERT_TRUE(db::exec(c,
                                 QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark) "
                                                "VALUES (?, 1, ?, ?, '王', 1, 0)"),
                                 {QStringLiteral("2%1").arg(i, 4, 10, QLatin1Char('0')), i / 100 + 1, i % 100 + 1})
                            .ok);
        ASSERT_TRUE(t.commit().ok);
    }
    // Text: one part; Yes clears the medium first.
    KIV6100F1* w = run(root_.file(QStringLiteral("a/ec.txt")), true, {Answer::Yes});
    EXPECT_EQ(dialogs::script::texts(), (QStringList{QStringLiteral("需 要 1 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                                                     QStringLiteral("是 否 要 清 空 磁 片 ？"), QStringLiteral("已 清 空 完 畢"),
                                                     QStringLiteral("共 2002 筆 資 料 匯 出 成 功")}));
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("a/old.txt"))));
    EXPECT_EQ(root_.read(QStringLiteral("a/ec.txt")), root_.read(QStringLiteral("exchange/kiv6100t1.txt")));
    EXPECT_EQ(w->part_count(), 1);

    // Workbook: two parts under the same name, the second asked for; then back to the launcher.
    run(root_.file(QStringLiteral("a/ec.xls")), true, {Answer::No, Answer::No});
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("需 要 2 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                           QStringLiteral("是 否 要 清 空 磁 片 ？"), QStringLiteral("請 放 入 第 2 張 空 白 磁 片 ！"),
                           QStringLiteral("是 否 要 清 空 磁 片 ？"), QStringLiteral("共 2002 筆 資 料 匯 出 成 功")}));
    const office::ReadBook last = office::read_workbook(root_.file(QStringLiteral("a/ec.xlsx")));
    ASSERT_TRUE(last.error.isEmpty()) << last.error.toStdString();
    EXPECT_EQ(last.sheets[0].rows.size(), 2u);
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith(QStringLiteral("Kiv0000P1")));
    // The parts are gone; the folder is remembered.
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("exchange/kiv6100t1.xlsx"))));
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("exchange/kiv6100t1.txt"))));
    EXPECT_EQ(rows(QStringLiteral("SELECT IODir FROM KIV2_School"))[0][0].toString(),
              QDir::toNativeSeparators(root_.file(QStringLiteral("a/"))));
}

TEST_F(Window6100, WorkbookImportChecksItsSheet) {
    test::allow_dialog_in_transaction_for_now();  // TEMPORARY: the run asks inside its transaction
    auto book = [this](const QList<QStringList>& rows, const QString& name = QStringLiteral("in.xlsx")) {
        office::Workbook b;
        const int s = b.add_sheet(QStringLiteral("工作表1"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) b.set_text(s, r, c, rows[r][c]);
        const QString path = root_.file(QStringLiteral("exchange/") + name);
        EXPECT_TRUE(b.save(path).isEmpty());
        return path;
    };
    auto row = [](const QString& g, const QString& c, const QString& s, const QString& name) {
        return QStringList{g, c, s, name, "1", "", "1"};
    };
    // No header: the first grade "幼中" is taken for one, and that student is lost.
    run(book({row("幼中", "1", "1", "甲"), row("幼大", "1", "2", "乙"), row("3", "1", "3", "丙")}), false);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("共 2 筆 資 料 匯 入 成 功")});
    EXPECT_EQ(rows(QStringLiteral("SELECT Grade, StdName FROM KIV7_Student ORDER BY Grade")),
              (QList<QVariantList>{{3, "丙"}, {15, "乙"}}));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);

    // Class "001": the length message, no class registered; the next row still goes in. A long name is cut.
    w_.reset();
    run(book({p6100::headings(), row("1", "001", "1", "甲"), row("1", "2", "1", "陳美玲王大明林")}), false);
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{QStringLiteral("班 級 代 號 長 度 不 得 超 過 2 碼"), QStringLiteral("共 1 筆 資 料 匯 入 成 功")}));
    EXPECT_EQ(dialogs::script::shown()[0].icon, dialogs::Icon::None);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE Grade = 1 AND ClsID = 1"))[0][0].toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT StdName FROM KIV7_Student WHERE Grade = 1"))[0][0].toString(),
              QStringLiteral("陳美玲王大明"));

    // A stop row with a grade refuses the file; a header alone too.
    w_.reset();
    run(book({p6100::headings(), row("1", "3", "1", "甲"), {"1", "3", "2", "乙", "1", "", "2"}}), false);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("此 資 料 檔 格 式 不 符")});
    run(book({p6100::headings()}), false);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("此 資 料 檔 格 式 不 符")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE ClsID = 3"))[0][0].toInt(), 0);
}

TEST_F(Window6100, NamesWithoutBig5FormComeInListedAndKeepTheTextExportFromWriting) {
    // The predecessor's workbooks hold such names: they are stored, and listed when the import ends.
    office::Workbook b;
    const int s = b.add_sheet(QStringLiteral("學生資料"));
    const QList<QStringList> sheet = {p6100::headings(),
                                      {"1", "1", "1", "林志堃", "1", "", "1"},
                                      {"1", "1", "2", "張喆", "2", "", "1"},
                                      {"1", "1", "3", "陳美玲", "2", "", "1"},
                                      {"2", "1", "1", "王喆堃", "1", "", "1"}};
    for (int r = 0; r < sheet.size(); ++r)
        for (int c = 0; c < sheet[r].size(); ++c) b.set_text(s, r, c, sheet[r][c]);
    const QString book = root_.file(QStringLiteral("exchange/in.xlsx"));
    ASSERT_TRUE(b.save(book).isEmpty());
    const QString listed =
        QStringLiteral("1 年 1 班 1 號 林志堃 ( 堃 )\r\n1 年 1 班 2 號 張喆 ( 喆 )\r\n2 年 1 班 1 號 王喆堃 ( 喆 堃 )");
    run(book, false);
    const QStringList shown = dialogs::script::texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("共 4 筆 資 料 匯 入 成 功"));
    EXPECT_EQ(shown[1],
              QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 請 至 1.2 學 生 基 本 資 料 設 定 修 改\r\n\r\n") +
                  listed);
    EXPECT_EQ(rows(QStringLiteral("SELECT StdName FROM KIV7_Student ORDER BY Grade, SeatNo")),
              (QList<QVariantList>{{"林志堃"}, {"張喆"}, {"陳美玲"}, {"王喆堃"}}));

    // A text file for another system names all three and is not written.
    w_.reset();
    const QString out = root_.file(QStringLiteral("exchange/out.txt"));
    run(out, true);
    EXPECT_EQ(dialogs::script::texts(),
              QStringList{QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 檔 案 無 法 寫 入\r\n\r\n") + listed});
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A fault of the file met on the way stops either import whole: one box names it, no
// student of the run stays, the counter stays, and no count of stored students is told.
TEST_F(Window6100, AFaultOfTheFileStopsAnImportWhole) {
    test::allow_dialog_in_transaction_for_now();  // TEMPORARY: the run asks inside its transaction
    constexpr int kStudents = 300;
    // The third and the last but one student ask about their holder's id: the first
    // question shows that the run was writing, the second that it went on to the end.
    const auto wrong_id = [](int i) { return i == 2 || i == kStudents - 2; };
    const auto asked = [](int i) {
        return QStringLiteral("1 年 %1 班 %2 號 生%3 之 身 分 證 編 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？")
            .arg(i / 50 + 1)
            .arg(i % 50 + 1)
            .arg(i);
    };
    QList<QByteArray> lines;
    office::Workbook book;
    const int sheet = book.add_sheet(p6100::kSheetName);
    for (int c = 0; c < 16; ++c) book.set_text(sheet, 0, c, p6100::headings()[c]);
    for (int i = 0; i < kStudents; ++i) {
        const QString g = QStringLiteral("1"), cls = QString::number(i / 50 + 1), seat = QString::number(i % 50 + 1);
        const QString name = QStringLiteral("生%1").arg(i),
                      id = wrong_id(i) ? QStringLiteral("k204813579") : QStringLiteral("K204813578");
        lines << line(g, cls, seat, name, "0", QStringLiteral("王大明"), id);
        const QStringList cells = {g, cls, seat, name, "1", "", "0", QStringLiteral("王大明"), id, "P", "0241054", "1234569"};
        for (int c = 0; c < cells.size(); ++c) book.set_text(sheet, i + 1, c, cells[c]);
    }
    const QString text = write_text(lines);
    const QString workbook = root_.file(QStringLiteral("exchange/in.xlsx"));
    ASSERT_TRUE(book.save(workbook).isEmpty());
    test::seed_student({.id = QStringLiteral("20001"), .grade = 2, .name = QStringLiteral("舊")});
    script_.answer_by_default();

    struct Case {
        test::Fault fault;
        QString words;
    };
    const Case cases[] = {{test::Fault::DiskFull, QStringLiteral("錯誤:磁碟空間已滿,資料無法寫入(13)")},
                          {test::Fault::ReadOnly, QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(8)")},
                          {test::Fault::Held, QStringLiteral("錯誤:資料庫正由其他程式使用中,請稍後再試(5)")}};
    for (const QString& path : {text, workbook}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(test::fault_name(c.fault)) + " " + path.toStdString());
            w_.reset();
            const QByteArray before = test::database_bytes();
            {
                // A few pages: the first students fit, the rest do not.
                test::FileFault fault(c.fault, 4);
                // The first question is answered Yes; the rest take their default.
                run(path, false, c.fault == test::Fault::DiskFull ? QList<Answer>{Answer::Yes} : QList<Answer>{});
            }
            const QStringList shown = dialogs::script::texts();
            EXPECT_EQ(shown.filter(c.words).size(), 1) << shown.join(u'|').toStdString();
            EXPECT_TRUE(shown.filter(QStringLiteral("成 功")).isEmpty()) << shown.join(u'|').toStdString();
            EXPECT_FALSE(shown.contains(asked(kStudents - 2))) << "the run went on after the fault";
            if (c.fault == test::Fault::DiskFull)
                EXPECT_EQ(shown, (QStringList{asked(2), c.words})) << "the disk filled partway";
            else
                EXPECT_EQ(shown, QStringList{c.words});
            EXPECT_EQ(test::database_bytes(), before);
            EXPECT_TRUE(w_->L_cnt->text().isEmpty());
        }
    }
}
