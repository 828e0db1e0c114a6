// Class rosters: the class-row repair at start, who a roster lists, the
// roster pages against golden files and the window's keys and clearing.
#include "KIV1700F1.h"
#include "kiv1700_core.h"

#include "app/clock.h"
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
#include <QLineEdit>
#include <QTest>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in QString's own
// global namespace. With it a failed comparison shows the text as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p1700;

namespace {

// Passed to write_roster and set as the fixture's clock, so the output does not depend on the day
// the tests run.
const QDate kDay(2025, 3, 5);

QByteArray golden(const char* name, const QByteArray& got) {
    return test::golden(QStringLiteral("golden/") + QLatin1String(name), got);
}

// Bytes that do not decode as Big5 become an empty string and so an empty list, the same result as
// for an empty file. Text ending in CRLF splits into one extra empty item, which is dropped; a
// blank line before it is kept.
QStringList lines_of(const QByteArray& bytes) {
    QStringList out = text::big5_decode(bytes).value_or(QString()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Seats run from 1 to n, and even seats have giro set. The k % 10 endings keep every number at a
// fixed length: seat 41 gets account 0567891, still the seven digits that account_text needs.
QList<RosterRow> class_of(int grade, int cls, int n) {
    QList<RosterRow> rows;
    for (int k = 1; k <= n; ++k) {
        RosterRow r;
        r.grade = grade;
        r.cls = cls;
        r.seat = k;
        r.name = QStringLiteral("學生%1").arg(k);
        r.giro = k % 2 == 0;
        r.acct_id = QStringLiteral("A1234567%1").arg(k % 10);
        r.deposit = QStringLiteral("P");
        r.off_no = QStringLiteral("0001234");
        r.acct_no = QStringLiteral("056789%1").arg(k % 10);
        r.acct_name = QStringLiteral("家長%1").arg(k);
        r.tel = QStringLiteral("02-2345678%1").arg(k % 10);
        rows << r;
    }
    return rows;
}

}  // namespace

// G reads the giro number and ignores office and account; the other deposit values here, the empty
// one included, read those two. A number of the right length gets a dash before its last digit:
// 12345678 becomes 1234567-8.
TEST(Kiv1700Roster, AccountText) {
    struct Case {
        const char* deposit;
        const char* giro;
        const char* office;
        const char* account;
        const char* want;
    };
    // With no office number, eight blanks fill the width of "000123-4" and a dash replaces the
    // slash, so the account starts in its usual column. Six digits instead of seven print nothing.
    const Case cases[] = {
        {"G", "12345678", "", "", "1234567-8"},
        {"G", "1234567", "0001234", "0567890", ""},  // a giro number short of 8
        {"P", "", "0001234", "0567890", "000123-4/056789-0"},
        {"P", "", "0001234", "", "000123-4"},
        {"P", "", "", "0567890", "        -056789-0"},
        {"P", "", "000123", "056789", ""},
        {"", "", "0001234", "0567890", "000123-4/056789-0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            account_text(QLatin1String(c.deposit), QLatin1String(c.giro), QLatin1String(c.office), QLatin1String(c.account)),
            QLatin1String(c.want))
            << c.deposit << c.giro << c.office << c.account;
}

TEST(Kiv1700Roster, PagesAgainstGoldenFiles) {
    struct Case {
        const char* golden;
        QList<RosterRow> rows;
        RosterColumns columns;
        int pages;
    };
    // One row for each shape of the account cell: a giro number, an account without its office, an
    // office without its account, and both together in the last row, which also has the overlong
    // name and telephone.
    QList<RosterRow> forms = class_of(3, 5, 4);
    forms[0].deposit = QStringLiteral("G");
    forms[0].giro_no = QStringLiteral("12345678");
    forms[1].off_no.clear();
    forms[2].acct_no.clear();
    forms[3].name = QStringLiteral("歐陽司馬上官諸葛");  // wider than its cell
    forms[3].tel = QStringLiteral("02-23456789 分機 12345");
    QList<RosterRow> named = class_of(14, 2, 3);
    for (RosterRow& r : named) {
        r.grade_name = QStringLiteral("中班");
        r.cls_name = QStringLiteral("蘋果");
    }
    // A page holds 40 rows, so seat 41 opens a second one. Two classes of three rows also take two
    // pages, because a change of class starts a new page; one of them has grade and class names
    // and the other has none.
    const Case cases[] = {
        {"roster_class_of_41.TXT", class_of(1, 1, 41), {}, 2},
        {"roster_class_of_40.TXT", class_of(12, 10, 40), {}, 1},
        {"roster_two_classes.TXT", named + class_of(14, 3, 3), {}, 2},
        {"roster_accounts.TXT", forms, {}, 1},
        {"roster_no_optional_columns.TXT", forms, {false, false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        print::ReportWriter w(QStringLiteral("1700"));
        EXPECT_EQ(write_roster(w, c.rows, c.columns, kDay), c.pages);
        EXPECT_EQ(w.pages(), c.pages);
        // Lines that begin with a box character must all be 116 Big5 bytes long, where a Chinese
        // character counts as two. A name or telephone that spilled out of its cell would shift
        // the right border and show up here.
        for (const QString& l : lines_of(w.bytes())) {
            if (l.startsWith(QStringLiteral("│")) || l.startsWith(QStringLiteral("├")) || l.startsWith(QStringLiteral("└")) ||
                l.startsWith(QStringLiteral("┌"))) {
                EXPECT_EQ(text::big5_len(l), 116) << l.toStdString();
            }
        }
        EXPECT_TRUE(w.bytes() == golden(c.golden, w.bytes()));
        // The literal is split after \x0c because a hex escape takes every hex digit that follows;
        // joined, the 21 would become part of the escape.
        EXPECT_FALSE(
            w.bytes().endsWith("\x0c"
                               "21\r\n"));  // no new page after the last
    }
}

class Kiv1700Test : public test::ProgramTest<KIV1700F1> {
protected:
    // The window is not opened here, so a test can first change the tables that opening reads or
    // writes, as the trigger test does.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(kDay, QTime(9, 0)));
        // Student numbers are stored as text, which the range case of the selection test relies
        // on. 00002 is the one student seeded with giro true.
        student("00001", 1, 1, 1, "2", false);
        student("00002", 1, 1, 2, "10", true);
        student("00003", 1, 2, 1, "3", false);
        student("00004", 3, 5, 1, "4", false);
        test::seed_student({QStringLiteral("00005"), 1, 7, 1, QStringLiteral("已刪"), false, true});
        // Seeding students gives their classes rows; only class 1/1 keeps one here.
        sql(QStringLiteral("delete from KIV11_Class"));
        // Leaves 1/2 and 3/5 for the repair to add, and a named row that it must not overwrite.
        sql(QStringLiteral("insert into KIV11_Class (Grade, ClsID, ClsID_name) values (1, 1, '甲')"));
    }
    void student(const char* id, int grade, int cls, int seat, const char* no, bool giro) {
        test::seed_student({QLatin1String(id),
                            grade,
                            cls,
                            seat,
                            QStringLiteral("生%1").arg(QLatin1String(id)),
                            giro,
                            false,
                            {{QStringLiteral("StdNo"), QLatin1String(no)}}});
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    // Earlier messages are cleared first, so the result holds just those this key caused. A key
    // that leads to a question needs its answer queued before the call.
    QStringList alt(Qt::Key key) {
        dialogs::script::clear_shown();
        QTest::keyClick(w_.get(), key, Qt::AltModifier);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList classes() {
        QStringList out;
        for (const auto& r : rows(QStringLiteral("select Grade, ClsID, ClsID_name from KIV11_Class order by Grade, ClsID")))
            out << QStringLiteral("%1/%2:%3").arg(db::text(r[0]), db::text(r[1]), db::text(r[2]));
        return out;
    }
    // Calls select_roster directly, without the window. The result is kept in a named local so
    // that it outlives the loop over its value().
    QStringList listed(const RosterCriteria& c) {
        QStringList out;
        db::Connection con;
        const Roster roster = select_roster(con, c);
        for (const RosterRow& r : roster.value()) out << r.name;
        return out;
    }
    // A report that was never written reads as an empty list, so the caller's expectations fail
    // instead of the read.
    QStringList report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_1700.TXT"));
        return f.open(QIODevice::ReadOnly) ? lines_of(f.readAll()) : QStringList();
    }
};

// The second open() runs the repair against a complete table: no row may be doubled and the name 甲
// must survive.
TEST_F(Kiv1700Test, StartAddsTheMissingClassRowsOnce) {
    open();
    const QStringList want{"1/1:甲", "1/2:", "3/5:"};  // no row for the deleted student's class
    EXPECT_EQ(classes(), want);
    open();
    EXPECT_EQ(classes(), want);
    EXPECT_TRUE(w<QCheckBox>("Chk_id")->isChecked() && w<QCheckBox>("Chk_tel")->isChecked() &&
                w<QCheckBox>("Chk_account")->isChecked());
    auto* giro = w<QComboBox>("CBO_giro");
    EXPECT_EQ(giro->count(), 3);
    EXPECT_EQ(giro->itemText(1), QStringLiteral("轉帳"));
}

TEST_F(Kiv1700Test, StartRepairFailureLeavesNoRowAndOpens) {
    // The trigger refuses class 5 alone, so 1/2 would be accepted by itself. That it is missing
    // afterwards too shows the repair adds all its rows or none.
    sql(
        QStringLiteral("create trigger refuse before insert on KIV11_Class when new.ClsID = 5"
                       " begin select raise(abort, 'refused'); end"));
    dialogs::script::clear_shown();
    open();
    EXPECT_TRUE(dialogs::script::texts().join(QString()).contains(QStringLiteral("refused")));
    EXPECT_EQ(classes(), QStringList{"1/1:甲"});
    EXPECT_TRUE(w_->isVisible());
}

TEST_F(Kiv1700Test, SelectionFollowsTheInputs) {
    db::Connection con;
    // The window is not opened in this test, so the repair it would do at start is called by hand;
    // otherwise 1/2 and 3/5 would have no class row.
    ASSERT_TRUE(add_missing_classes(con).ok);
    struct Case {
        const char* what;
        RosterCriteria c;
        QStringList names;
    };
    // As numbers, 2 to 10 would take in all four students. As text "10" sorts before "2", so the
    // range is empty.
    RosterCriteria numbers;
    numbers.no_from = QStringLiteral("2");
    numbers.no_to = QStringLiteral("10");
    // The criterion is the stored value: 0 finds the three students seeded with giro false, -1 the
    // one seeded with true.
    RosterCriteria transfer;
    transfer.giro = 0;
    RosterCriteria counter;
    counter.giro = -1;
    RosterCriteria to1;
    to1.cls_to = QStringLiteral("1");
    // Pasted into the SQL text, this name would close its literal and match every row; compared as
    // a value it matches nobody.
    RosterCriteria quoted;
    quoted.name = QStringLiteral("生' or 1=1 --");
    const Case cases[] = {
        {"everyone", {}, {"生00001", "生00002", "生00003", "生00004"}},
        {"numbers as text: 2 to 10 is nobody", numbers, {}},
        {"transfer", transfer, {"生00001", "生00003", "生00004"}},
        {"counter", counter, {"生00002"}},
        {"up to class 1", to1, {"生00001", "生00002"}},
        {"a quote is a value", quoted, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(c.c), c.names) << c.what;
    // A grade without its grade row is never listed.
    sql(QStringLiteral("delete from KIV15_Grade where Grade = 3"));
    EXPECT_FALSE(listed({}).contains(QStringLiteral("生00004")));
}

TEST_F(Kiv1700Test, PrintAsksClearsAndPreviewDoesNot) {
    open();
    // Neither an upper class nor a giro choice stops the whole-school question, yet both still
    // narrow the search: up to class 1 with giro -1 leaves 00002 alone.
    w<QComboBox>("CBO_ClsID2")->setEditText(QStringLiteral("1"));
    w<QComboBox>("CBO_giro")->setCurrentIndex(2);  // 臨櫃: no criterion either
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"你要印全校名冊嗎?"});
    // Still -1 after the print, although the class box has been emptied. The giro box is therefore
    // set back by hand below, or the preview would miss 00004, who is seeded with giro false.
    EXPECT_EQ(w_->giro(), -1);
    const QStringList printed = report();
    EXPECT_EQ(printed.filter(QStringLiteral("│1   │ 1│   2│生00002")).size(), 1);
    EXPECT_TRUE(printed.filter(QStringLiteral("生00001")).isEmpty());
    EXPECT_TRUE(w<QComboBox>("CBO_ClsID2")->currentText().isEmpty());  // cleared

    w<QComboBox>("CBO_Grade")->setEditText(QStringLiteral("3"));
    w<QComboBox>("CBO_giro")->setCurrentIndex(0);
    EXPECT_TRUE(alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(w<QComboBox>("CBO_Grade")->currentText(), QStringLiteral("3"));  // a preview keeps the inputs
    EXPECT_TRUE(report().contains(QStringLiteral("   三 年 5 班")));
    EXPECT_EQ(print::module().total_pages, 1);

    // Grade 3 is still set from the preview, so no question comes first. Its one student has
    // number "4", which sorts before "9", and the search finds nothing.
    w<QLineEdit>("Txt_StdNo1")->setText(QStringLiteral("9"));
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"查無資料"});
    EXPECT_TRUE(w<QComboBox>("CBO_Grade")->currentText().isEmpty());  // a print clears whatever it found
    dialogs::script::queue(dialogs::Answer::No);
    EXPECT_EQ(alt(Qt::Key_P), QStringList{"你要印全校名冊嗎?"});
}

TEST_F(Kiv1700Test, KeyFiltersOfTheInputs) {
    open();
    auto* grade = w<QComboBox>("CBO_Grade");
    grade->setFocus();
    // The 0 and the letter are refused, the 1 is taken, and the 2 is refused once the 1 is there.
    QTest::keyClicks(grade, QStringLiteral("0a12"));
    EXPECT_EQ(grade->currentText(), QStringLiteral("1"));
    auto* cls = w<QComboBox>("CBO_ClsID2");
    cls->setFocus();
    QTest::keyClicks(cls, QStringLiteral("123"));
    EXPECT_EQ(cls->currentText(), QStringLiteral("12"));
    auto* giro = w<QComboBox>("CBO_giro");
    giro->setFocus();
    QTest::keyClicks(giro, QStringLiteral("x1"));
    EXPECT_TRUE(giro->currentText().isEmpty());
    auto* seat = w<QComboBox>("CBO_SeatNo1");
    seat->setFocus();
    dialogs::script::clear_shown();
    // The 6 would make 256, so it brings the message and is dropped, leaving 25. Messages are
    // cleared after the focus change, so just the typing is counted.
    QTest::keyClicks(seat, QStringLiteral("256"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{"座號必須小於255"});
    EXPECT_EQ(seat->currentText(), QStringLiteral("25"));
}

// A search the database refuses is told with its reason, and nothing is printed.
TEST_F(Kiv1700Test, RefusedSearchIsToldAndPrintsNothing) {
    open();
    // Dropped after open(), so the start has already finished and the error can only come from the
    // search.
    sql(QStringLiteral("drop table KIV15_Grade"));
    const QStringList shown = alt(Qt::Key_Z);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("錯誤:"))) << shown.first().toStdString();
    // The prefix 錯誤: is three characters long, so anything longer carries a reason after it.
    EXPECT_TRUE(shown.first().size() > 3);
    EXPECT_EQ(print::module().total_pages, 0);
}
