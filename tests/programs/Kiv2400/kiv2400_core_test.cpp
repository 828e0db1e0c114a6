/*
 * Runs generate() against a seeded school database and a temporary root folder, and checks what a
 * run leaves behind: the media file, the account stamps and locks on the payments, and the row
 * with the check value. A test seeds students and a collection, calls run(), which keeps the
 * questions asked, and reads file and tables back. A run counts as one unit: one that is refused,
 * declined or fails before its commit must leave the tables and the media folder as they were. The
 * lists of dates and groups offered to the user are checked as well.
 */
#include "kiv2400_core.h"
#include "media_seed.h"

#include "app/paths.h"
#include "collection/codes.h"
#include "postal/media_record.h"
#include "support/golden.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;
using namespace kiv::p2400;
namespace media = kiv::test::media;

namespace {

const QDate kDay(2024, 5, 13);

// Students are seeded with the account they pay from, passbook or giro, and a collection then
// gives each an amount. Where a test names no fee, a line carries 15 on top of its amounts.
class Media : public ::testing::Test {
protected:
    // Some tests call this again by hand after opening a new root for each case, so it holds
    // nothing but seeding that can start from an empty database.
    void SetUp() override {
        test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                           {QStringLiteral("Stopid"), QStringLiteral("12")},
                           {QStringLiteral("Girono"), QStringLiteral("12345678")},
                           {QStringLiteral("FeeGirono"), QStringLiteral("87654321")}});
        test::seed_group(3, QStringLiteral("學雜費"));
    }

    void student(const QString& id, int grade, int cls, int seat, const QVariantMap& account, bool deleted = false) {
        test::seed_student({.id = id, .grade = grade, .cls = cls, .seat = seat, .deleted = deleted, .more = account});
    }
    // A passbook account is named by office and account number together, 7 digits each; the two in
    // a row make the 14-digit stamp seen after a merged run.
    static QVariantMap passbook(const QString& off, const QString& acct, const QString& holder) {
        return {{QStringLiteral("Deposit"), QStringLiteral("P")},
                {QStringLiteral("OffNo"), off},
                {QStringLiteral("AcctNo"), acct},
                {QStringLiteral("AcctID"), holder}};
    }
    static QVariantMap giro(const QString& giro_no, const QString& holder) {
        return {{QStringLiteral("Deposit"), QStringLiteral("G")},
                {QStringLiteral("GiroNo"), giro_no},
                {QStringLiteral("AcctID"), holder}};
    }

    // The collection of the golden file.
    void seed_collection() {
        // Grade 15, class 5 and seat 255 go into the line as F05255: the grade in one character
        // (15 is F), the class in two digits and the seat in three.
        student(QStringLiteral("10001"), 15, 5, 255,
                passbook(QStringLiteral("0003162"), QStringLiteral("4470958"), QStringLiteral("A123456789")));
        student(QStringLiteral("10002"), 3, 2, 7, giro(QStringLiteral("31508826"), QStringLiteral("B223456789")));
        for (const auto& [id, seat] : {std::pair{"10003", 1}, {"10004", 2}, {"10005", 3}})
            student(QLatin1String(id), 10, 1, seat,
                    passbook(QStringLiteral("0001234"), QStringLiteral("5678901"), QStringLiteral("C123456789")));
        // The last four students each have one reason to be left out of the file: set to the
        // counter, deleted, already paid, nothing due.
        student(QStringLiteral("10006"), 4, 1, 1, passbook(QStringLiteral("0001111"), QStringLiteral("2222222"), {}));
        student(QStringLiteral("10007"), 4, 1, 2, passbook(QStringLiteral("0003333"), QStringLiteral("4444444"), {}), true);
        student(QStringLiteral("10008"), 4, 1, 3, passbook(QStringLiteral("0005555"), QStringLiteral("6666666"), {}));
        student(QStringLiteral("10009"), 4, 1, 4, passbook(QStringLiteral("0007777"), QStringLiteral("8888888"), {}));
        media::make_collection(kDay, 3,
                               {{.std_id = QStringLiteral("10001"), .amount = 1530},
                                {.std_id = QStringLiteral("10002"), .amount = 1000},
                                {.std_id = QStringLiteral("10003"), .amount = 800},
                                {.std_id = QStringLiteral("10004"), .amount = 1200},
                                {.std_id = QStringLiteral("10005"), .amount = 2000},
                                {.std_id = QStringLiteral("10006"), .amount = 500, .pre_way = collection::pre_way::kCounter},
                                {.std_id = QStringLiteral("10007"), .amount = 700},
                                {.std_id = QStringLiteral("10008"), .amount = 900, .paid = true},
                                {.std_id = QStringLiteral("10009"), .amount = 0}});
    }

    // Without a group the run covers the groups of the list. list_entries is one more than the
    // list holds, so it is never 0 here; a request with 0 entries ends with the message that there
    // are no groups.
    Result run(std::optional<int> group = 3, bool answer = true, QList<int> list = {3}) {
        asked_.clear();
        Request r{.date = kDay, .group = group, .list_groups = list, .list_entries = int(list.size()) + 1};
        db::Connection c;
        return generate(c, r, [&](const QString& q) {
            asked_ << q;
            return answer;
        });
    }

    QList<QVariantList> rows(const QString& query, const QVariantList& params = {}) {
        db::Connection c;
        return test::select_rows(c, query, params);
    }
    QString media_file() const { return root_.file(QStringLiteral("medi/post0001.dat")); }
    // A file that cannot be opened reads as empty, so the tests that expect no file ask
    // QFileInfo::exists instead.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Payment columns that a run writes, by student.
    QStringList stamps() {
        // One string per payment in the order of the query. NULL and empty text look the same:
        // 10001|||1 is a payment that is locked but carries no account stamp.
        QStringList out;
        for (const auto& row :
             rows(QStringLiteral("SELECT StdID, Acctid, offno, lock_data FROM KIV8_Payment ORDER BY StdID, GrpID"))) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QString() : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }

    test::TempRoot root_;
    test::Scripted script_;
    QStringList asked_;
};

}  // namespace

TEST_F(Media, GoldenFileMergedLineStampsLockAndCheckValue) {
    seed_collection();
    const Result r = run();
    ASSERT_TRUE(r.ending.wrote) << r.ending.text.toStdString();

    const QByteArray bytes = read(media_file());
    EXPECT_EQ(bytes, test::golden(QStringLiteral("post0001.dat"), bytes));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5);  // three details, the trailer, the empty rest after the last CR LF
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].size(), 91) << "line " << i << " is 90 characters and CR";
    const QString merged = QString::fromLatin1(lines[2]);
    // 800 + 1200 + 2000 = 4000, plus one fee of 15 for the whole line instead of three, gives 4015
    // in nine digits. The 1 at position 60 marks the line as merged.
    EXPECT_EQ(merged.mid(43, 9), QStringLiteral("000004015"));
    EXPECT_EQ(merged.mid(60, 1), QStringLiteral("1"));
    EXPECT_EQ(QString::fromLatin1(lines[0]).mid(54, 6), QStringLiteral("F05255"));
    EXPECT_EQ(QString::fromLatin1(lines[1]).mid(19, 14), QStringLiteral("00000031508826"));
    // The file carries account numbers and holder ids, so group and others may neither read nor
    // write it.
    EXPECT_EQ(
        QFileInfo(media_file()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    // Only the payments that were merged get holder and account stamped; 10001 and 10002 went out
    // alone and are just locked.
    EXPECT_EQ(stamps(),
              (QStringList{
                  QStringLiteral("10001|||1"), QStringLiteral("10002|||1"), QStringLiteral("10003|C123456789|00012345678901|1"),
                  QStringLiteral("10004|C123456789|00012345678901|1"), QStringLiteral("10005|C123456789|00012345678901|1"),
                  QStringLiteral("10006|||0"),  // counter
                  QStringLiteral("10007|||1"),  // deleted: not written, locked
                  QStringLiteral("10008|||0"),  // paid
                  QStringLiteral("10009|||0"),  // nothing due
              }));
    EXPECT_EQ(r.count, 3);
    // The lines are 1530 + 15, 1000 + 15 and 4000 + 15, together 6575. merged_payments counts
    // those taken into another payment's line, so three payments in one line make 2.
    EXPECT_EQ(r.total, 1545 + 1015 + 4015);
    EXPECT_EQ(r.merged_payments, 2);
    EXPECT_EQ(r.parts.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Tranday, grpid, check_value, count_point, total_amt FROM KIV20_Chkvalue")),
              (QList<QVariantList>{{QStringLiteral("2024-05-13"), 3, r.check_value, 3, 6575}}));
    EXPECT_EQ(r.check_value.size(), 8);
    EXPECT_EQ(summary_text(r),
              QStringLiteral("此 次 轉 帳 之 總 筆 數 為 3\r\n\r\n合 併 轉 帳 之 筆 數 為 2\r\n\r\n總 金 額 為 6,575"));
}

TEST_F(Media, GiroPaymentsOfOneHolderAndGiroNumberMergeOthersStaySingle) {
    student(QStringLiteral("20001"), 1, 1, 1, giro(QStringLiteral("31508826"), QStringLiteral("D123456789")));
    student(QStringLiteral("20002"), 1, 1, 2, giro(QStringLiteral("31508826"), QStringLiteral("D123456789")));
    student(QStringLiteral("20003"), 1, 1, 3, giro(QStringLiteral("11111111"), QStringLiteral("D123456789")));
    student(QStringLiteral("20004"), 1, 1, 4, giro(QStringLiteral("31508826"), QStringLiteral("D123456789")));
    // Payments merge when group, giro number and holder all agree. 20001 and 20002 do, and pay one
    // fee: 1000 + 1500 + 10 = 2510. 20003 differs in the number and 20004 in the group.
    media::make_collection(kDay, 3,
                           {{.std_id = QStringLiteral("20001"), .amount = 1000, .fee = 10},
                            {.std_id = QStringLiteral("20002"), .amount = 1500, .fee = 10},
                            {.std_id = QStringLiteral("20003"), .amount = 300, .fee = 10}});
    media::make_collection(kDay, 4, {{.std_id = QStringLiteral("20004"), .amount = 400, .fee = 10}});
    const Result r = run(std::nullopt, true, {3, 4});
    ASSERT_TRUE(r.ending.wrote) << r.ending.text.toStdString();
    QStringList amounts;
    // Detail lines begin with 1, which leaves out the trailer and the empty rest. Each text is
    // amount, merge mark and student id, the mark being blank for a line of one payment. A merged
    // line carries the id of its first student and follows the single lines of its group.
    for (const QByteArray& line : read(media_file()).split('\n'))
        if (line.startsWith('1')) amounts << QString::fromLatin1(line.mid(43, 9) + line.mid(60, 1) + line.mid(64, 5));
    // Group 3: the two payments of 31508826 in one line of 2,510; the other account alone. Group 4 alone.
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("000000310 20003"), QStringLiteral("000002510120001"),
                                    QStringLiteral("000000410 20004")}));
    EXPECT_EQ(r.merged_payments, 1);
}

TEST_F(Media, DebitLimitRefusesOverLimitLinesAndWritesNothing) {
    struct Case {
        const char* name;
        qint64 single;          // a single payment (0: none)
        qint64 pair_a, pair_b;  // two payments of one account (0: none)
        QString holder;
        QString expected;
    };
    // The limit is 5000 and the fee counts towards it: 4990 + 15 = 5005 is refused. In the merged
    // cases the payments would pass alone (2515 and 2505), but their one line again comes to 5005.
    // The message names the seat for a single payment, the holder for a merged line, and the first
    // student's seat if the holder is empty.
    const QList<Case> cases = {
        {"single", 4990, 0, 0, QStringLiteral("E123456789"), QStringLiteral("2年3班4號超過扣款上限不能執行")},
        {"merged", 0, 2500, 2490, QStringLiteral("E123456789"), QStringLiteral("身分證字號E123456789超過扣款上限不能執行")},
        {"merged without holder", 0, 2500, 2490, QString(), QStringLiteral("5年6班7號超過扣款上限不能執行")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, then SetUp() for its seeds; otherwise the students and
        // payments of the case before would still be there.
        test::TempRoot fresh;
        SetUp();
        {
            db::Connection con;
            test::exec(con, QStringLiteral("UPDATE KIV2_School SET sublimit = 5000"));
        }
        QList<media::Pay> pays;
        if (c.single) {
            student(QStringLiteral("30001"), 2, 3, 4, passbook(QStringLiteral("0001111"), QStringLiteral("1111111"), c.holder));
            pays.push_back({.std_id = QStringLiteral("30001"), .amount = c.single});
        }
        if (c.pair_a) {
            for (const auto& [id, seat, amount] : {std::tuple{"30002", 7, c.pair_a}, {"30003", 8, c.pair_b}}) {
                student(QLatin1String(id), 5, 6, seat, passbook(QStringLiteral("0002222"), QStringLiteral("2222222"), c.holder));
                pays.push_back({.std_id = QLatin1String(id), .amount = amount});
            }
        }
        // A payment within the limit beside them is not written either.
        student(QStringLiteral("30009"), 1, 1, 1, passbook(QStringLiteral("0009999"), QStringLiteral("9999999"), {}));
        pays.push_back({.std_id = QStringLiteral("30009"), .amount = 100});
        media::make_collection(kDay, 3, pays);

        const Result r = run();
        EXPECT_EQ(r.ending.box, app::Ending::Box::Plain);
        EXPECT_EQ(r.ending.text, c.expected);
        EXPECT_FALSE(QFileInfo::exists(media_file()));
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV8_Payment WHERE lock_data = '1' OR Acctid IS NOT NULL")).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV20_Chkvalue")).isEmpty());
        EXPECT_TRUE(QDir(app::medi_dir()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(Media, AValueThatDoesNotFitItsFieldRefusesTheRunAndWritesNothing) {
    struct Case {
        const char* name;
        QString holder;
        qint64 amount;
        int count;  // payments, each of one student with an account of its own
        QString expected;
    };
    const QString tail = QStringLiteral("，不能製作媒體檔");
    // The fee of 15 is taken off the amounts so that a line lands exactly on the number wanted.
    // 1000000005 has ten digits, one too many. In the last case each line holds 999999999 and
    // fits, but 101 of them make 100999999899, twelve digits where eleven are allowed.
    const QList<Case> cases = {
        {"amount over nine digits", QStringLiteral("E123456789"), 1'000'000'005 - 15, 1,
         QStringLiteral("2年3班1號(學生代號 40000)之扣款金額「1000000005」超過 9 位") + tail},
        {"full-width letter in the holder id", QStringLiteral("Ｅ12345678"), 1000, 1,
         QStringLiteral("2年3班1號(學生代號 40000)之身分證字號「Ｅ12345678」含非半形英數字元") + tail},
        {"control character in the holder id", QStringLiteral("E1234\t678"), 1000, 1,
         QStringLiteral("2年3班1號(學生代號 40000)之身分證字號「E1234\t678」含非半形英數字元") + tail},
        {"total over eleven digits", QStringLiteral("E123456789"), 999'999'999 - 15, 101,
         QStringLiteral("媒體檔之總金額「100999999899」超過 11 位") + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempRoot fresh;
        SetUp();
        QList<media::Pay> pays;
        for (int i = 0; i < c.count; ++i) {
            const QString id = QString::number(40000 + i);
            // An account number of its own for each student keeps the payments from being merged,
            // so the case of 101 payments has 101 lines.
            student(id, 2, 3, 1 + i, passbook(QStringLiteral("0001111"), QString::number(1000000 + i), c.holder));
            pays.push_back({.std_id = id, .amount = c.amount});
        }
        media::make_collection(kDay, 3, pays);

        const Result r = run();
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information);
        EXPECT_EQ(r.ending.text, c.expected);
        EXPECT_FALSE(QFileInfo::exists(media_file()));
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV8_Payment WHERE lock_data = '1' OR Acctid IS NOT NULL")).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV20_Chkvalue")).isEmpty());
        // Hidden files count too, so a work file left under a dotted name would be found.
        EXPECT_TRUE(QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(Media, MadeCollectionsAskFirstAndNoChangesNothing) {
    seed_collection();
    {
        db::Connection c;
        // Sets the made mark on every collection, which is what brings up the question before a
        // run.
        test::exec(c, QStringLiteral("UPDATE KIV10_Agency SET Make = 1"));
    }
    root_.write(QStringLiteral("medi/post0001.dat"), "earlier file");
    // One group, answered No.
    Result r = run(3, false);
    EXPECT_FALSE(r.ending.shows() || r.ending.wrote);
    EXPECT_EQ(asked_, QStringList{QStringLiteral(
                          "此 收 款 日 期 及 繳 費 群 組 已 做 過 媒 體 磁 片 製 作\r\n\r\n是 否 要 再 製 作 一 次 ？")});
    // All groups, No for every made group: no message, nothing written. Group 9 has no agency row.
    r = run(std::nullopt, false, {9, 3});
    // A run over all groups names date and group in its question, since one run may ask about
    // several. Group 9 has no agency row and is passed over without a question.
    EXPECT_FALSE(r.ending.shows() || r.ending.wrote);
    EXPECT_EQ(asked_, QStringList{QStringLiteral("此 收 款 日 期 ( 2024/05/13 ) 及 繳 費 群 組 ( 3 ) 已 做 過 媒 體 磁 片 製 作"
                                                 "\r\n\r\n是 否 要 再 製 作 一 次 ？")});
    EXPECT_EQ(read(media_file()), QByteArray("earlier file"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV8_Payment WHERE lock_data = '1'")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV20_Chkvalue")).isEmpty());

    // A single group without an agency row, and a list without entries.
    EXPECT_EQ(run(8).ending.text, QStringLiteral("查 無 資 料 ( KIV10_agency )"));
    Request empty{.date = kDay, .list_entries = 0};
    db::Connection c;
    EXPECT_EQ(generate(c, empty, [](const QString&) { return true; }).ending.text, QStringLiteral("無 繳 費 群 組"));
}

TEST_F(Media, AFailedReadOfTheCollectionsTellsTheDatabasesReason) {
    seed_collection();
    {
        // A collection table without its made mark: the read fails with the engine's reason.
        db::Connection c;
        // Renaming keeps the old rows under another name, and the new table lacks the Make column,
        // so reading it fails with a message that names the column.
        ASSERT_TRUE(db::exec(c, QStringLiteral("ALTER TABLE KIV10_Agency RENAME TO old_agency")));
        ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TABLE KIV10_Agency (TranDay TEXT, GrpID INTEGER)")));
    }
    struct Case {
        const char* name;
        std::optional<int> group;
    };
    for (const Case& c : {Case{"one group", 3}, Case{"every group of the list", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.group);
        EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
        EXPECT_TRUE(r.ending.failed);
        EXPECT_TRUE(r.ending.text.startsWith(QStringLiteral("錯誤:"))) << r.ending.text.toStdString();
        EXPECT_TRUE(r.ending.text.contains(QStringLiteral("Make"))) << r.ending.text.toStdString();
        EXPECT_FALSE(r.ending.text.contains(QStringLiteral("KIV10_Agency("))) << r.ending.text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(media_file()));
    }
}

TEST_F(Media, AllGroupsRunKeepsItsOwnCheckValueRowAndASecondRunReplacesIt) {
    seed_collection();
    ASSERT_TRUE(run(3).ending.wrote);
    const auto single = rows(QStringLiteral("SELECT check_value, count_point FROM KIV20_Chkvalue WHERE grpid = 3"));
    ASSERT_TRUE(run(std::nullopt, true, {3}).ending.wrote);
    ASSERT_TRUE(run(std::nullopt, true, {3}).ending.wrote);
    // A run over all groups stores its row under grpid -1, next to the row of group 3, which stays
    // as the first run left it. The payments were already locked by that first run, and the later
    // ones still count all three lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT grpid, count_point, total_amt FROM KIV20_Chkvalue ORDER BY grpid")),
              (QList<QVariantList>{{-1, 3, 6575}, {3, 3, 6575}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT check_value, count_point FROM KIV20_Chkvalue WHERE grpid = 3")), single);
}

// The empty collection gives the no-data message only while the school's data is complete. The
// checks are met from the last to the first: each step blanks one more column and leaves the
// earlier ones blank, so a new message proves that its check comes sooner. The order in a run is
// school row, Acctno, Schid, Girono, FeeGirono, then the payments.
TEST_F(Media, NothingOpenGivesNoDataAndSchoolChecksComeInOrder) {
    media::make_collection(kDay, 3);
    EXPECT_EQ(run().ending.text, QStringLiteral("查 無 資 料"));
    const std::pair<const char*, QString> cases[] = {
        {"Girono", QStringLiteral("查 無 學 校 基 本 資 料 之 撥 款 劃 撥 帳 號")},
        {"Schid", QStringLiteral("查 無 學 校 基 本 資 料 之 事 業 單 位 代 號")},
        {"Acctno", QStringLiteral("查 無 學 校 基 本 資 料 之 受 託 局 號")},
    };
    {
        db::Connection c;
        test::exec(c, QStringLiteral("UPDATE KIV2_School SET FeeGirono = NULL"));
    }
    EXPECT_EQ(run().ending.text, QStringLiteral("查 無 學 校 基 本 資 料 之 扣 手 續 費 劃 撥 帳 號"));
    for (const auto& [column, text] : cases) {
        db::Connection c;
        test::exec(c, QStringLiteral("UPDATE KIV2_School SET %1 = '  '").arg(QLatin1String(column)));
        EXPECT_EQ(run().ending.text, text);
    }
    {
        db::Connection c;
        test::exec(c, QStringLiteral("DELETE FROM KIV2_School"));
    }
    EXPECT_EQ(run().ending.text, QStringLiteral("查 無 學 校 基 本 資 料"));
}

TEST_F(Media, AFailureBeforeTheCommitLeavesDatabaseAndFileAsTheyWere) {
    seed_collection();
    root_.write(QStringLiteral("medi/post0001.dat"), "earlier file");
    {
        db::Connection c;
        // The trigger refuses the row with the check value, so the run breaks off while it is
        // writing. The payments must read as before, and the folder may hold the earlier file and
        // nothing else.
        ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KIV20_Chkvalue "
                                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    const auto before = stamps();
    const Result r = run();
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    EXPECT_TRUE(r.ending.text.contains(QStringLiteral("disk full"))) << r.ending.text.toStdString();
    EXPECT_EQ(stamps(), before);
    EXPECT_EQ(read(media_file()), QByteArray("earlier file"));
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("post0001.dat")});
}

TEST_F(Media, PartsAreCutPastTheirSizeEachWithItsOwnTrailer) {
    media::make_collection(kDay, 3);
    // One transfer more than the first part takes, so the last one goes into a second part.
    media::many_transfers(kDay, 12957);
    const Result r = run();
    ASSERT_TRUE(r.ending.wrote) << r.ending.text.toStdString();
    ASSERT_EQ(r.parts.size(), 2);
    EXPECT_EQ(r.part_counts, (QList<qint64>{12956, 1}));
    EXPECT_EQ(r.part_amounts, (QList<qint64>{12956 * 1015, 1015}));
    const QList<QByteArray> part1 = read(r.parts[0]).split('\n');
    const QList<QByteArray> part2 = read(r.parts[1]).split('\n');
    const QList<QByteArray> whole = read(media_file()).split('\n');
    // Each size is the details plus the trailer and the empty rest after the last line end: 12956
    // + 2, 1 + 2 and 12957 + 2.
    ASSERT_EQ(part1.size(), 12958);
    ASSERT_EQ(part2.size(), 3);
    ASSERT_EQ(whole.size(), 12959);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(part1[12956])).count, 12956);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(part2[1])).count, 1);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(whole[12957])).count, 12957);
    EXPECT_EQ(postal::read_trailer(QString::fromLatin1(whole[12957])).total, 12957 * 1015);
    // The last detail of the whole file appears unchanged as the first line of the second part;
    // the trailers differ, each counting its own file.
    EXPECT_EQ(whole[12956], part2[0]);
    ASSERT_TRUE(kill_tmpfile().ok);
    EXPECT_FALSE(QFileInfo::exists(r.parts[0]));
}

TEST(Lists, DateAndGroupEntries) {
    // Years count from 1911, with two digits or three: 99 + 1911 = 2010 and 113 + 1911 = 2024.
    EXPECT_EQ(entry_date(QStringLiteral("99/12/31")), QDate(2010, 12, 31));
    EXPECT_EQ(entry_date(QStringLiteral("113/05/13")), QDate(2024, 5, 13));
    EXPECT_EQ(group_entry_text(QStringLiteral("5"), QStringLiteral("學雜費")), QStringLiteral("5   學雜費"));
    EXPECT_EQ(group_entry_text(QStringLiteral("15"), QStringLiteral("代辦費")), QStringLiteral("15 代辦費"));
}

TEST_F(Media, ListsReadTheAgencyRows) {
    media::make_collection(QDate(2010, 12, 31), 15);
    media::make_collection(kDay, 5);
    media::make_collection(kDay, 15);
    test::seed_group(5, QStringLiteral("學雜費"));
    test::seed_group(15, QStringLiteral("代辦費"));
    // Newest first by the real date: sorted as text in falling order, 99 would come before 113.
    // The two collections of one day give one entry.
    EXPECT_EQ(tranday_entries().value(), (QStringList{QStringLiteral("113/05/13"), QStringLiteral("99/12/31")}));
    const auto groups = group_entries(kDay).value();
    ASSERT_EQ(groups.size(), 2);
    // Group 5 stands before 15, by number and not by text.
    EXPECT_EQ(groups[0].text, QStringLiteral("5   學雜費"));
    EXPECT_EQ(groups[1].text, QStringLiteral("15 代辦費"));
}

TEST_F(Media, TextWithoutBig5FormNamesEveryStudentAndWritesNothing) {
    // 堃 and 喆 have no Big5 code. The run goes through all the students before it gives up, and
    // names each one concerned with the character that cannot be written; 30002 is not among them.
    // Grade 13 is printed as 幼小 instead of a number.
    student(QStringLiteral("30001"), 2, 3, 4, passbook(QStringLiteral("0001111"), QStringLiteral("1111111"), "A1234567堃"));
    student(QStringLiteral("30002"), 1, 1, 1, passbook(QStringLiteral("0009999"), QStringLiteral("9999999"), {}));
    student(QStringLiteral("30003"), 13, 2, 5, giro(QStringLiteral("31508826"), "喆223456789"));
    media::make_collection(kDay, 3,
                           {{.std_id = QStringLiteral("30001"), .amount = 100},
                            {.std_id = QStringLiteral("30002"), .amount = 200},
                            {.std_id = QStringLiteral("30003"), .amount = 300}});
    const Result r = run();
    EXPECT_EQ(r.ending.box, app::Ending::Box::Plain);
    EXPECT_TRUE(
        r.ending.text.endsWith(QStringLiteral("無 法 寫 入\r\n\r\n2 年 3 班 4 號 30001 ( 堃 )\r\n幼小 2 班 5 號 30003 ( 喆 )")))
        << r.ending.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(media_file()));
    EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM KIV8_Payment WHERE lock_data = '1' OR Acctid IS NOT NULL")).isEmpty());
    EXPECT_TRUE(QDir(app::medi_dir()).entryList(QDir::Files).isEmpty());
}

// The rows are stamped and locked in the commit; a media file that then cannot take its
// place is told as such: the data stored, the file to be made again, no part left.
TEST_F(Media, AMediaFileThatCannotTakeItsPlaceAfterTheCommitSaysWhatWasStored) {
    seed_collection();
    // A folder at the file's path, with something in it, cannot be replaced by a file, so the last
    // step fails after the data is stored.
    QDir().mkpath(media_file());
    root_.write(QStringLiteral("medi/post0001.dat/keep"), "a folder in the file's place");
    const Result r = run();
    // Both flags are set: wrote, as the commit went through, and failed, as the file is missing.
    EXPECT_TRUE(r.ending.wrote);
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(r.ending.box, app::Ending::Box::Critical);
    EXPECT_TRUE(r.ending.text.startsWith(QStringLiteral("轉帳資料已存檔(已鎖定),但媒體檔未能寫入:")))
        << r.ending.text.toStdString();
    EXPECT_TRUE(r.ending.text.contains(media_file()));
    EXPECT_TRUE(r.ending.text.endsWith(QStringLiteral("請重新製作媒體檔")));
    EXPECT_EQ(stamps().value(2), QStringLiteral("10003|C123456789|00012345678901|1"));
    EXPECT_EQ(QDir(app::medi_dir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
