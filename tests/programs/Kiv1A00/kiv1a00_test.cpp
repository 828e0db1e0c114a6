/*
 * Runs the export of transfer students to fixed-width files and checks the bytes, the refusals and
 * the window that starts it. Tests seed a school and students, then either call generate()
 * directly or drive the window by clicks and Alt keys, and read the files back by byte position.
 * Kind::TestMedia writes post0001.dat, with 90-byte lines and an 80-byte trailer, and
 * Kind::DataCheck writes vlmr-pay, with 78-byte lines and no trailer. The school must be seeded
 * before generate() runs, because its checks come first. A refused export is expected to leave the
 * medi folder empty.
 */
#include "KIV1A00F1.h"

#include "app/clock.h"
#include "app/paths.h"
#include "db/database.h"
#include "postal/media_record.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using namespace kiv::p1a00;
using dialogs::Answer;

namespace {

class TestFiles : public test::ProgramTest<KIV1A00F1> {
protected:
    // The base set-up runs first, then the clock is fixed, because the files carry the current
    // day: 2024 - 1911 = 113 gives 1130305.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    }
    // Fills the school values the export needs. The test of the school checks seeds an incomplete
    // row of its own instead.
    void seed_school() {
        test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                           {QStringLiteral("Stopid"), QStringLiteral("12")},
                           {QStringLiteral("Acctno"), QStringLiteral("0001236")},
                           {QStringLiteral("Girono"), QStringLiteral("12345678")},
                           {QStringLiteral("FeeGirono"), QStringLiteral("87654321")}});
    }
    // Deposit and StdNo are put in last, so they replace entries of the same name in more. The
    // caller's map is copied and stays unchanged.
    void student(const QString& id, int grade, int cls, int seat, const QString& deposit, const QString& std_no,
                 const QVariantMap& more, bool giro = false, bool deleted = false) {
        QVariantMap m = more;
        m.insert(QStringLiteral("Deposit"), deposit);
        m.insert(QStringLiteral("StdNo"), std_no);
        test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = seat, .giro = giro, .deleted = deleted, .more = m});
    }
    static QVariantMap account(const QString& off, const QString& acct, const QString& giro, const QString& holder) {
        return {{QStringLiteral("OffNo"), off},
                {QStringLiteral("AcctNo"), acct},
                {QStringLiteral("GiroNo"), giro},
                {QStringLiteral("AcctID"), holder}};
    }
    // The first four students cover the account letters P, G, g and p; the fifth has the giro mark
    // and the sixth is deleted, so neither is exported. Test media therefore has four lines, while
    // the data check has one, for the only exported capital P. The grades are deliberately out of
    // order: lines follow the student ids, not the classes.
    void seed_students() {
        student(QStringLiteral("00001"), 12, 5, 7, QStringLiteral("P"), QStringLiteral("123456"),
                account(QStringLiteral("0003162"), QStringLiteral("4470958"), {}, QStringLiteral("A123456789")));
        student(QStringLiteral("00002"), 3, 12, 255, QStringLiteral("G"), QStringLiteral("S0002"),
                account({}, {}, QStringLiteral("31508826"), QStringLiteral("B223456789")));
        student(QStringLiteral("00003"), 15, 1, 1, QStringLiteral("g"), QStringLiteral("1234567890"),
                account(QStringLiteral("0001234"), QStringLiteral("5678901"), QStringLiteral("11111111"),
                        QStringLiteral("C123456789")));
        student(QStringLiteral("00004"), 1, 2, 3, QStringLiteral("p"), QStringLiteral("4"),
                account(QStringLiteral("0002222"), QStringLiteral("3333333"), {}, {}));
        student(QStringLiteral("00005"), 1, 2, 4, QStringLiteral("P"), QStringLiteral("5"),
                account(QStringLiteral("0004444"), QStringLiteral("5555555"), {}, {}), true);
        student(QStringLiteral("00006"), 1, 2, 5, QStringLiteral("P"), QStringLiteral("6"),
                account(QStringLiteral("0006666"), QStringLiteral("7777777"), {}, {}), false, true);
    }
    // A file that is missing or cannot be opened reads as empty bytes.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void check_golden(const QString& path, const QString& name) {
        const QByteArray bytes = read(path);
        EXPECT_EQ(bytes, test::golden(name, bytes));
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // The key goes to the widget with the focus, as it would for a user, and to the window only
    // when nothing has it. Earlier messages are forgotten first, so a following look at the texts
    // sees this key's alone.
    void alt(Qt::Key k) {
        dialogs::script::clear_shown();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
    // Hidden files are listed too, so a leftover work file cannot go unnoticed.
    QStringList medi_files() { return QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden); }
};

// Works on raw bytes, so the positions used by the tests are file columns. Each line must end in
// CRLF: the split takes the LF, and the CR is checked and cut, which makes "ab\r\n" the single
// line "ab". A missing CR fails the test that called this.
QList<QByteArray> lines_of(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return lines;
}

}  // namespace

TEST_F(TestFiles, KindOneGoldenFileWithTodayAndTheStudentNumbers) {
    seed_school();
    seed_students();
    const Result r = generate(Kind::TestMedia, false, root_.file(QStringLiteral("exchange/post0001.dat")));
    ASSERT_TRUE(r.ending.wrote) << r.ending.text.toStdString();
    check_golden(r.path, QStringLiteral("test_kind1.dat"));
    const QList<QByteArray> lines = lines_of(read(r.path));
    ASSERT_EQ(lines.size(), 5);  // every transfer student, whatever his account kind
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].size(), 90);
    EXPECT_EQ(lines[4].size(), 80);
    // Grade, class and seat take one, two and three characters. The grade is a single hexadecimal
    // digit, so grade 12, class 5, seat 7 becomes C, 05, 007.
    EXPECT_EQ(lines[0].mid(54, 6), "C05007");
    // Student numbers are left-aligned and filled with spaces to ten characters, unlike the
    // numeric fields, which get leading zeros.
    EXPECT_EQ(lines[0].mid(64, 10), "123456    ");
    // A capital G uses the giro number, eight digits filled with zeros to the 14 of the account
    // field.
    EXPECT_EQ(lines[1].mid(19, 14), "00000031508826");
    EXPECT_EQ(lines[2].mid(1, 1), "g");
    // The field joins OffNo 0001234 and AcctNo 5678901; the giro number 11111111, stored for the
    // same student, is not used.
    EXPECT_EQ(lines[2].mid(19, 14), "00012345678901");  // a lower-case g is a passbook account
    EXPECT_EQ(lines[0].mid(9, 7), "1130305");
    // The second date field holds only year and month, 113 and 03.
    EXPECT_EQ(lines[0].mid(80, 5), "11303");
    // The trailer counts students and not lines, so it says 4 in a file of five lines.
    EXPECT_EQ(lines[4].mid(19, 7), "0000004");
    // The file holds account and identity numbers, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(r.path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(r.part_counts, QList<qint64>{4});
}

TEST_F(TestFiles, KindTwoGoldenFileHoldsExactlyTheUpperCasePassbooks) {
    seed_school();
    seed_students();
    const Result r = generate(Kind::DataCheck, false, root_.file(QStringLiteral("exchange/vlmr-pay")));
    ASSERT_TRUE(r.ending.wrote) << r.ending.text.toStdString();
    check_golden(r.path, QStringLiteral("vlmr-pay"));
    const QList<QByteArray> lines = lines_of(read(r.path));
    // Only student 00001 qualifies: the lower-case p of 00004 does not count here, although test
    // media includes him.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 78);
    EXPECT_EQ(r.lines, 1);
}

TEST_F(TestFiles, AValueThatDoesNotFitItsFieldRefusesTheFileAndWritesNothing) {
    const QString tail = QStringLiteral("，不能製作檔案");
    // Each case spoils one value of the same student: a full-width letter in the holder's number,
    // a class of three digits and a full-width digit in the account. The message must name the
    // student, the field and the value as stored.
    const struct {
        Kind kind;
        int cls;
        QString acct_no, holder, expected;
    } cases[] = {
        {Kind::TestMedia, 5, QStringLiteral("4470958"), QStringLiteral("Ａ12345678"),
         QStringLiteral("3年5班7號(學號 S0009)之身分證字號「Ａ12345678」含非半形英數字元") + tail},
        {Kind::TestMedia, 100, QStringLiteral("4470958"), QStringLiteral("A123456789"),
         QStringLiteral("3年100班7號(學號 S0009)之班級「100」超過 2 位") + tail},
        {Kind::DataCheck, 5, QStringLiteral("44７0958"), QStringLiteral("A123456789"),
         QStringLiteral("3年5班7號(學號 S0009)之帳號「44７0958」含非半形英數字元") + tail},
    };
    seed_school();
    for (const auto& c : cases) {
        {
            // The connection is closed at the end of this block, before the students are seeded
            // again. Without the delete, the rows of the previous case would still be there.
            db::Connection con;
            ASSERT_TRUE(db::exec(con, QStringLiteral("DELETE FROM KIV7_Student")));
        }
        // Students that fit come before the faulty one, so the refusal happens after lines have
        // already been accepted and must still leave no file.
        seed_students();
        student(QStringLiteral("00009"), 3, c.cls, 7, QStringLiteral("P"), QStringLiteral("S0009"),
                account(QStringLiteral("0003162"), c.acct_no, {}, c.holder));
        const Result r = generate(c.kind, true, {});
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information);
        EXPECT_EQ(r.ending.text, c.expected);
        EXPECT_TRUE(medi_files().isEmpty()) << medi_files().join(u' ').toStdString();
    }
}

TEST_F(TestFiles, SchoolChecksStopAtTheFirstFailure) {
    // Two school values are missing at once, but only the message for Acctno may appear.
    test::seed_school({{QStringLiteral("Acctno"), QString()}, {QStringLiteral("FeeGirono"), QString()}});
    seed_students();
    const Result r = generate(Kind::TestMedia, true, {});
    EXPECT_EQ(r.ending.box, app::Ending::Box::Information);
    EXPECT_EQ(r.ending.text, QStringLiteral("查 無 學 校 基 本 資 料 之 受 託 局 號"));
    EXPECT_TRUE(medi_files().isEmpty());
}

TEST_F(TestFiles, ManyStudentsGiveTwoPartsEachTrailerWithItsOwnCount) {
    seed_school();
    {
        db::Connection c;
        // All inserts share one transaction, which spares a commit for each of the 12957 rows. It
        // is committed and the connection closed before generate() reads the table.
        db::Transaction t(c);
        // One student more than a part holds, so the second part gets exactly one. Counting up
        // from 10000 and 1000000 keeps all ids at five digits and all account numbers at seven.
        for (int i = 0; i < 12957; ++i)
            ASSERT_TRUE(db::exec(c,
                                 QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, Giro, DelMark, Deposit, "
                                                "OffNo, AcctNo, StdNo) VALUES (?, 1, 1, 1, 0, 0, 'P', '0001234', ?, ?)"),
                                 {QString::number(10000 + i), QString::number(1000000 + i), QString::number(i)}));
        ASSERT_TRUE(t.commit());
    }
    const Result r = generate(Kind::TestMedia, true, {});
    ASSERT_TRUE(r.ending.wrote);
    ASSERT_EQ(r.parts.size(), 2);
    EXPECT_EQ(r.part_counts, (QList<qint64>{12956, 1}));
    const QList<QByteArray> p1 = lines_of(read(r.parts[0]));
    const QList<QByteArray> p2 = lines_of(read(r.parts[1]));
    const QList<QByteArray> whole = lines_of(read(r.path));
    // The first part has 12956 students and its trailer, 12957 lines. The whole file has one
    // trailer for all 12957 students, hence 12958 lines and not the sum of the parts.
    EXPECT_EQ(p1.size(), 12957);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(p1.back())).count, 12956);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(p2.back())).count, 1);
    EXPECT_EQ(whole.size(), 12958);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(whole.back())).count, 12957);
    // Removes the parts and leaves the whole file, so the parts have to be read before this call.
    ASSERT_TRUE(kill_tmpfile());
    EXPECT_EQ(medi_files(), QStringList{QStringLiteral("post0001.dat")});
}

TEST_F(TestFiles, PathFollowsKindAndFolderAndTheFolderIsRememberedOnExit) {
    seed_school();
    open();
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), app::medi_dir() + QStringLiteral("/post0001.dat"));
    EXPECT_FALSE(w<QRadioButton>("Opt1_3")->isEnabled());
    EXPECT_EQ(w<QRadioButton>("Opt1_3")->text(), QStringLiteral("轉帳學生資料轉換至代發轉存系統備份檔"));

    w<QRadioButton>("Opt1_2")->click();  // with A: still chosen
    EXPECT_TRUE(w<QRadioButton>("Opt2_1")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), app::medi_dir() + QStringLiteral("/vlmr-pay"));

    const QString chosen = root_.file(QStringLiteral("exchange"));
    // The folder dialog takes its answer from this queue, so the folder must be queued before the
    // click that opens it.
    dialogs::file_script::queue(chosen);
    test::click(w_.get(), QStringLiteral("Cmd_showpath"));
    // Picking a folder also switches the target from the drive to the folder, and the file name of
    // the chosen kind is kept.
    EXPECT_TRUE(w<QRadioButton>("Opt2_2")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), chosen + QStringLiteral("/vlmr-pay"));
    // A folder that already ends in a slash, here the root, gets no second one.
    EXPECT_EQ(join_path(QStringLiteral("/"), QStringLiteral("post0001.dat")), QStringLiteral("/post0001.dat"));

    // Stands for a work file of an earlier run; leaving the window must clear it away.
    root_.write(QStringLiteral("medi/kiv1a00t1"), "left over");
    alt(Qt::Key_E);
    EXPECT_EQ(medi_files(), QStringList{});
    const auto stored = rows(QStringLiteral("SELECT TestDrive, TestDir FROM KIV2_School"));
    // The folder is stored with a slash at its end, although the path box joins folder and name
    // without doubling it.
    EXPECT_EQ(stored[0][1].toString(), chosen + QStringLiteral("/"));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);

    // Restored at start; once the folder is gone, medi again.
    open();
    // The folder comes back but the kind does not: the window starts with the first kind again, so
    // the name is post0001.dat and no longer vlmr-pay.
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), chosen + QStringLiteral("/post0001.dat"));
    QDir(chosen).removeRecursively();
    open();
    // A remembered folder that no longer exists is replaced by medi without a message.
    EXPECT_EQ(w<QLineEdit>("txt_path")->text(), app::medi_dir() + QStringLiteral("/post0001.dat"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(TestFiles, FolderTargetReportsTheLinesAndMediaTargetCopiesThenBothClear) {
    seed_school();
    seed_students();
    dialogs::file_script::queue(root_.file(QStringLiteral("exchange")));
    open();
    w<QRadioButton>("Opt1_2")->click();
    test::click(w_.get(), QStringLiteral("Cmd_showpath"));
    alt(Qt::Key_S);
    // The total amount is 0 because these files carry no sums; the count is that of the data
    // check, one student.
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("此 次 轉 帳 之 資 料 筆 數 為 1\r\n\r\n總 金 額 為 0")});
    EXPECT_TRUE(QFileInfo::exists(root_.file(QStringLiteral("exchange/vlmr-pay"))));
    // After a finished export both choices return to their first options, so the next Alt+S writes
    // test media to the drive without further clicks.
    EXPECT_TRUE(w<QRadioButton>("Opt1_1")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("Opt2_1")->isChecked());

    // The answer is tied to the text of the question, so it is meant for the format question and
    // not for the messages around it.
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), (QStringList{QStringLiteral("需 要 1 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                                                     QStringLiteral("是 否 要 格 式 化 磁 片 ？"),
                                                     QStringLiteral("本 張 磁 片 共 4 筆 資 料\r\n\r\n總 金 額 為 0")}));
    // The drive is the folder a under the test root. Its copy must equal the file kept in medi
    // byte for byte, and the listing below shows that no part files stay behind.
    EXPECT_EQ(root_.read(QStringLiteral("a/post0001.dat")), root_.read(QStringLiteral("medi/post0001.dat")));
    EXPECT_EQ(medi_files(), QStringList{QStringLiteral("post0001.dat")});
    EXPECT_FALSE(w<QLabel>("lbl_msg")->isVisible());
}

// A value the file cannot take as it is stored (spaces of other scripts around
// it, a number kept as text, a foreign text in a column this line does not use)
// gives the line its plain form gives.
TEST_F(TestFiles, ValuesReadAsTextsWriteTheLinesOfTheirPlainForms) {
    seed_school();
    // Each value replaces one column of student 00009 and must not change a byte of either file.
    // The spaces include the ideographic and the no-break one, and 12.0 must give the same grade
    // as 12.
    const struct {
        const char* column;
        QVariant value;
    } cases[] = {
        {"AcctID", QStringLiteral("A12345678　")}, {"AcctID", QStringLiteral("\u00a0A12345678")},
        {"Grade", QStringLiteral(" 12 ")},         {"Grade", 12.0},
        {"ClsID", QStringLiteral(" 5")},           {"SeatNo", QStringLiteral("7\t")},
        {"GiroNo", QStringLiteral("郵局")},        {"StdNo", QStringLiteral("　S0009")},
        {"OffNo", QStringLiteral("000316　")},
    };
    const auto lines = [&](Kind kind) {
        const Result r = generate(kind, true, {});
        EXPECT_TRUE(r.ending.wrote) << r.ending.text.toStdString();
        return read(r.path);
    };
    // Holder number A12345678 and office 000316 are one character shorter than those of the other
    // tests. With its extra space the value still has the usual length, so only the comparison of
    // the bytes shows whether the space was dropped.
    const auto plain = [&] {
        sql(QStringLiteral("DELETE FROM KIV7_Student"));
        student(QStringLiteral("00001"), 1, 2, 3, QStringLiteral("P"), QStringLiteral("1"),
                account(QStringLiteral("0001111"), QStringLiteral("2222222"), {}, QStringLiteral("Z100000001")));
        student(QStringLiteral("00009"), 12, 5, 7, QStringLiteral("P"), QStringLiteral("S0009"),
                account(QStringLiteral("000316"), QStringLiteral("4470958"), {}, QStringLiteral("A12345678")));
    };
    plain();
    const QByteArray test = lines(Kind::TestMedia), check = lines(Kind::DataCheck);
    // Two students and the trailer; the data check has no trailer and so one line less.
    ASSERT_EQ(lines_of(test).size(), 3);
    ASSERT_EQ(lines_of(check).size(), 2);
    for (const auto& c : cases) {
        plain();
        // The column name has to be put into the statement, but the value is bound, so a number is
        // passed as a number and a text as a text.
        sql(QStringLiteral("UPDATE KIV7_Student SET %1 = ? WHERE StdID = '00009'").arg(QLatin1String(c.column)), {c.value});
        // For the GiroNo case both files stay the same because a P student's line takes OffNo and
        // AcctNo, so the foreign text is never checked.
        EXPECT_EQ(lines(Kind::TestMedia), test) << c.column << " " << c.value.toString().toStdString();
        EXPECT_EQ(lines(Kind::DataCheck), check) << c.column << " " << c.value.toString().toStdString();
    }
}

// Students are checked in their order, so the first that does not fit is named,
// whether the value is not plain ASCII, too wide or not a number; the school's
// codes are checked with each line that carries them.
TEST_F(TestFiles, TheFirstStudentWithAValueThatDoesNotFitIsNamed) {
    const QString tail = QStringLiteral("，不能製作檔案");
    // The largest grade is 15, the digit F, so 16 is reported as too wide; values such as 7a, -5
    // and 2.5 get the same wording. A column starting with "school " changes the school row
    // instead of the student. Literals are split after \x01 and \x7f because a hexadecimal escape
    // swallows all hexadecimal digits that follow it.
    const struct {
        Kind kind;
        const char* column;
        QVariant value;
        QString expected;
    } cases[] = {
        {Kind::TestMedia, "StdNo",
         QStringLiteral("12\x01"
                        "3"),
         QStringLiteral("12年5班7號(學號 12\x01"
                        "3)之學號「12\x01"
                        "3」含非半形英數字元")},
        {Kind::TestMedia, "GiroNo", QStringLiteral("3150882６"),
         QStringLiteral("12年5班7號(學號 S0009)之帳號「0000003150882６」含非半形英數字元")},
        {Kind::TestMedia, "Grade", 16, QStringLiteral("16年5班7號(學號 S0009)之年級「16」超過 1 位")},
        {Kind::TestMedia, "SeatNo", QStringLiteral("7a"), QStringLiteral("12年5班7a號(學號 S0009)之座號「7a」超過 3 位")},
        {Kind::TestMedia, "ClsID", -5, QStringLiteral("12年-5班7號(學號 S0009)之班級「-5」超過 2 位")},
        {Kind::TestMedia, "Deposit", QStringLiteral("Ｇ"),
         QStringLiteral("12年5班7號(學號 S0009)之存款別「Ｇ」含非半形英數字元")},
        {Kind::DataCheck, "AcctNo",
         QStringLiteral("4470\x7f"
                        "95"),
         QStringLiteral("12年5班7號(學號 S0009)之帳號「4470\x7f"
                        "95」含非半形英數字元")},
        {Kind::DataCheck, "Grade", 2.5, QStringLiteral("2.5年5班7號(學號 S0009)之年級「2.5」超過 1 位")},
        {Kind::TestMedia, "school Schid", QStringLiteral("七"),
         QStringLiteral("1年2班3號(學號 1)之事業單位代號「七」含非半形英數字元")},
        {Kind::DataCheck, "school Girono", QStringLiteral("1234567８"),
         QStringLiteral("1年2班3號(學號 1)之撥款劃撥帳號「1234567８」含非半形英數字元")},
    };
    for (const auto& c : cases) {
        // The school row is rebuilt for each case as well, since the school cases change it and
        // would spoil the ones after them.
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        sql(QStringLiteral("DELETE FROM KIV7_Student"));
        seed_school();
        // This student is valid and comes first, so a wrong school code is reported with his
        // class, seat and number, because his line is the first to carry it.
        student(QStringLiteral("00001"), 1, 2, 3, QStringLiteral("P"), QStringLiteral("1"),
                account(QStringLiteral("0001111"), QStringLiteral("2222222"), {}, QStringLiteral("Z100000001")));
        // The giro number is only read for a G student, so that case needs another deposit letter.
        // It is checked after filling: the eight characters 3150882６ appear in the message with
        // six zeros in front.
        student(QStringLiteral("00009"), 12, 5, 7, c.column == std::string("GiroNo") ? QStringLiteral("G") : QStringLiteral("P"),
                QStringLiteral("S0009"),
                account(QStringLiteral("0003162"), QStringLiteral("4470958"), {}, QStringLiteral("A123456789")));
        // His full-width student number is wrong in every case. In the test media cases that spoil
        // student 00009, a check that did not stop at the first faulty student would name this
        // one.
        student(QStringLiteral("00010"), 3, 4, 5, QStringLiteral("P"), QStringLiteral("１０"),
                account(QStringLiteral("0003162"), QStringLiteral("4470958"), {}, QStringLiteral("A123456789")));
        const QString column = QLatin1String(c.column);
        // Seven characters, "school" and its space, are cut off to get the column name.
        if (column.startsWith(QLatin1String("school ")))
            sql(QStringLiteral("UPDATE KIV2_School SET %1 = ?").arg(column.mid(7)), {c.value});
        else
            sql(QStringLiteral("UPDATE KIV7_Student SET %1 = ? WHERE StdID = '00009'").arg(column), {c.value});
        const Result r = generate(c.kind, true, {});
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information) << c.column;
        EXPECT_EQ(r.ending.text, c.expected + tail) << c.column;
        EXPECT_TRUE(medi_files().isEmpty()) << medi_files().join(u' ').toStdString();
    }
}
