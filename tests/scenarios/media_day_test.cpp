// The media day: the office makes the transfer media file of a collection on
// the removable medium, makes it again to a file, and then the post office's
// test files, all through the windows; the files must match the post office's
// layout byte for byte and the collection must be stamped, locked and made once.

#include "KIV1A00F1.h"
#include "KIV2400F1.h"

#include "app/clock.h"
#include "app/paths.h"
#include "app/session.h"
#include "collection/codes.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "support/golden.h"
#include "support/scenario.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <memory>

using namespace kiv;
using dialogs::Answer;

namespace {

// Both the clock's day and the collection's date. The windows list it as 113/05/13, and the
// re-make question shows it as 2024/05/13.
const QDate kDay(2024, 5, 13);

class MediaDayScenario : public test::Scenario {
protected:
    // Seeds six payments of which four reach the media file, as three debits. The amounts in the
    // boxes, the check row and the golden files all rest on these rows, so a change here has to be
    // carried through to each of them.
    void SetUp() override {
        app::clock::set(QDateTime(kDay, QTime(8, 30)));
        test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                           {QStringLiteral("Stopid"), QStringLiteral("12")},
                           {QStringLiteral("Acctno"), QStringLiteral("7052807")},
                           {QStringLiteral("Girono"), QStringLiteral("30169529")},
                           {QStringLiteral("FeeGirono"), QStringLiteral("20950710")}});
        test::seed_group(3, QStringLiteral("學雜費"));
        struct S {
            const char* id;
            int grade, cls, seat;
            const char* deposit;
            const char* off;
            const char* acct;
            const char* giro;
            const char* holder;
            const char* std_no;
            // `counter` drives three seeded values together: the student's giro flag, the
            // payment's way and its fee, 20 at the counter against 10 for a transfer.
            bool counter, deleted;
            qint64 amount;
        };
        // The total of 9,430 comes from here: 2,500 + 10 for 00101, the same for 00102, and 1,800
        // + 2,600 + 10 for the pair sharing an account, whose fee is charged once. That is 2,510 +
        // 2,510 + 4,410 in three records. The counter payer and the deleted student add nothing.
        const S students[] = {
            {"00101", 1, 1, 1, "P", "0003162", "4470958", "", "A123456789", "1120101", false, false, 2500},
            {"00102", 1, 1, 2, "G", "", "", "31508826", "B223456789", "1120102", false, false, 2500},
            // Two children of one holder, one account.
            {"00103", 2, 3, 4, "P", "0001234", "5678901", "", "C123456789", "1120103", false, false, 1800},
            {"00104", 5, 1, 9, "P", "0001234", "5678901", "", "C123456789", "1120104", false, false, 2600},
            {"00105", 3, 2, 1, "P", "", "", "", "", "1120105", true, false, 2500},                          // pays at the counter
            {"00106", 4, 4, 4, "P", "0009999", "8888888", "", "D123456789", "1120106", false, true, 2500},  // deleted
        };
        test::CollectionSeed seeded{.day = kDay, .group = 3};
        for (const S& s : students) {
            test::seed_student({.id = QLatin1String(s.id),
                                .grade = s.grade,
                                .cls = s.cls,
                                .seat = s.seat,
                                .giro = s.counter,
                                .deleted = s.deleted,
                                .more = {{QStringLiteral("Deposit"), QLatin1String(s.deposit)},
                                         {QStringLiteral("OffNo"), QLatin1String(s.off)},
                                         {QStringLiteral("AcctNo"), QLatin1String(s.acct)},
                                         {QStringLiteral("GiroNo"), QLatin1String(s.giro)},
                                         {QStringLiteral("AcctID"), QLatin1String(s.holder)},
                                         {QStringLiteral("StdNo"), QLatin1String(s.std_no)}}});
            // Each student gets a payment, the deleted one too, so the run itself has to leave
            // 00106 out of the file.
            seeded.payments.push_back({.id = QLatin1String(s.id),
                                       .items = {{1, s.amount}},
                                       .pre_way = s.counter ? collection::pre_way::kCounter : collection::pre_way::kTransfer,
                                       .fee = s.counter ? 20 : 10});
        }
        // Called once after the loop, so that the six payments belong to one collection and
        // KIV10_Agency holds a single row for it.
        test::seed_collection(seeded);
    }

    // Compares all texts in order, so a missing, extra or misplaced box fails. Clearing them at
    // the end means each call sees only the boxes since the call before, which is why it must
    // follow every run.
    void expect_boxes(const QStringList& texts) {
        EXPECT_EQ(dialogs::script::texts(), texts);
        EXPECT_EQ(dialogs::script::unanswered_questions(), 0);
        dialogs::script::clear_shown();
    }
};

}  // namespace

// The order of the runs matters. The first make sets the mark that brings up the re-make question
// in the second, and the files and tables are read only at the end, so they show the state after
// all four runs.
TEST_F(MediaDayScenario, MediaOnTheMediumThenToAFileThenBothTestFiles) {
    // 2400 onto the removable medium: one medium, No to the format question.
    open<p2400::KIV2400F1>();
    // Only the date is picked. The group stays blank, and the check row at the end holds -1 for it
    // instead of 3.
    pick("Cmb_tranday", QStringLiteral("113/05/13"));
    ASSERT_EQ(f<QComboBox>("Cmb_group")->currentText(), QString());  // all groups of the date
    // Queued together with the text it answers, and before the key press, since the boxes come up
    // while the key is being handled.
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    alt(Qt::Key_S);
    expect_boxes({QStringLiteral("需 要 1 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                  QStringLiteral("是 否 要 格 式 化 磁 片 ？"),
                  QStringLiteral("本 張 磁 片 共 3 筆 資 料\r\n\r\n總 金 額 為 9,430\r\n\r\n"
                                 "請 使 用 者 將 筆 數 及 金 額 寫 在 此 磁 片 上 。")});
    leave("cmd_exit");

    // 2400 again for the same date, to a file: Yes to the re-make question.
    const QString file = root.file(QStringLiteral("exchange/media0513.dat"));
    open<p2400::KIV2400F1>();
    pick("Cmb_tranday", QStringLiteral("113/05/13"));
    // The path must be waiting before the click, because the file dialog asks for it during the
    // click.
    dialogs::file_script::queue(file);
    test::click(window.get(), QStringLiteral("Cmd_showpath"));
    dialogs::script::queue(Answer::Yes, QStringLiteral("是 否 要 再 製 作 一 次 ？"));
    alt(Qt::Key_S);
    // The second run writes to a file, so no box asks for a medium. Three records with one merged
    // payment account for the four transfer payments: 00103 and 00104 went into one debit.
    expect_boxes({QStringLiteral("此 收 款 日 期 ( 2024/05/13 ) 及 繳 費 群 組 ( 3 ) 已 做 過 媒 體 磁 片 製 作\r\n\r\n"
                                 "是 否 要 再 製 作 一 次 ？"),
                  QStringLiteral("此 次 轉 帳 之 總 筆 數 為 3\r\n\r\n合 併 轉 帳 之 筆 數 為 1\r\n\r\n總 金 額 為 9,430")});
    leave("cmd_exit");

    // 1A00, kind 1 and kind 2, to a chosen folder.
    const QString folder = root.file(QStringLiteral("exchange"));
    open<p1a00::KIV1A00F1>();
    // No kind is chosen first, so this run takes the window's preset, kind 1.
    dialogs::file_script::queue(folder);
    test::click(window.get(), QStringLiteral("Cmd_showpath"));
    alt(Qt::Key_S);
    expect_boxes({QStringLiteral("此 次 轉 帳 之 資 料 筆 數 為 4\r\n\r\n總 金 額 為 0")});
    f<QRadioButton>("Opt1_2")->click();
    // A queued answer serves one dialog, so the folder is queued and picked again for the second
    // kind.
    dialogs::file_script::queue(folder);
    test::click(window.get(), QStringLiteral("Cmd_showpath"));
    alt(Qt::Key_S);
    expect_boxes({QStringLiteral("此 次 轉 帳 之 資 料 筆 數 為 3\r\n\r\n總 金 額 為 0")});
    leave("cmd_exit");
    // The last window is closed before the files and tables are examined.
    window.reset();

    // The copy under medi is the one held against the golden file. The copies on the medium and at
    // the chosen path must then equal the same bytes, so the re-make has to give the same file as
    // the first make.
    const QByteArray written = root.read(QStringLiteral("medi/post0001.dat"));
    const QByteArray media = test::golden(QStringLiteral("media_day_post0001.dat"), written);
    EXPECT_EQ(written, media);
    EXPECT_EQ(root.read(QStringLiteral("a/post0001.dat")), media);
    EXPECT_EQ(root.read(QStringLiteral("exchange/media0513.dat")), media);
    // This has the same name as the media file but lies in the chosen folder and is a test file,
    // with a golden file of its own.
    const QByteArray test_file = root.read(QStringLiteral("exchange/post0001.dat"));
    EXPECT_EQ(test_file, test::golden(QStringLiteral("media_day_test.dat"), test_file));
    const QByteArray check_file = root.read(QStringLiteral("exchange/vlmr-pay"));
    EXPECT_EQ(check_file, test::golden(QStringLiteral("media_day_vlmr-pay"), check_file));

    // Only the merged pair is stamped, with the holder's id and the office and account numbers
    // joined: 0001234 and 5678901 give 00012345678901. The lock follows the way of payment: 00106
    // is locked although its student is deleted, while the counter payment 00105 stays open.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT StdID, Acctid, offno, lock_data FROM KIV8_Payment ORDER BY StdID")),
        (QStringList{QStringLiteral("00101,,,1"), QStringLiteral("00102,,,1"),
                     QStringLiteral("00103,C123456789,00012345678901,1"), QStringLiteral("00104,C123456789,00012345678901,1"),
                     QStringLiteral("00105,,,0"), QStringLiteral("00106,,,1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Make FROM KIV10_Agency")), QStringList{QStringLiteral("1")});
    // A single row after two makes: the second must not add another beside it. Its count and
    // amount are the 3 records and 9,430 shown in the boxes.
    const QStringList check = rows(QStringLiteral("SELECT Tranday, grpid, count_point, total_amt FROM KIV20_Chkvalue"));
    EXPECT_EQ(check, QStringList{QStringLiteral("2024-05-13,-1,3,9430")});
    // No file whose name starts with kiv may be left in medi once the runs are done.
    QStringList parts = QDir(root.file(QStringLiteral("medi"))).entryList({QStringLiteral("kiv*")}, QDir::Files);
    EXPECT_TRUE(parts.isEmpty()) << parts.join(u' ').toStdString();
    // The folder chosen for the test files is kept in the school's row, with a slash added at its
    // end.
    EXPECT_EQ(rows(QStringLiteral("SELECT TestDir FROM KIV2_School")), QStringList{folder + QStringLiteral("/")});
}
