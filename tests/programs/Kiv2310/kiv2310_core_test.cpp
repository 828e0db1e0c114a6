/*
 * Exercises the notice run and the note storage of program 2310 without opening its window. A test
 * seeds a collection, fills a NoticeInput, calls write_transfer_notices and reads the work table
 * KIV3500_tmp back. The FlowResult tells whether the notices are ready, which layout prints them,
 * what message explains a refusal, and which rows to print. The work table outlives a run: a run
 * that succeeds refills it, and the refusals and failures checked here leave its earlier rows in
 * place, which the tests rely on when they compare before and after.
 */
#include "kiv2310_core.h"
#include "fixture.h"

#include "KIV2310F1.h"
#include "support/program_fixture.h"
#include "support/reads.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p2310;
using namespace kiv::p2310::testing;

namespace {

// Memo1 separates its lines with a bare carriage return, unlike the stored note, whose line breaks
// are CR LF.
const QChar kCr(13);

class Kiv2310Core : public test::ProgramTest<KIV2310F1> {
protected:
    // Sets the date and leaves the rest of the selection at its defaults, which takes in every
    // group of that day.
    NoticeInput day() {
        NoticeInput in;
        in.selection.tranday = kDay;
        return in;
    }
    // Reads over a connection of its own. The rowid comes last in the order so that two notices of
    // one student stay in the order they were written.
    QList<QVariantMap> work() {
        db::Connection c;
        return test::select(c, QStringLiteral("select * from KIV3500_tmp order by Grade, Clsid, Seatno, rowid"));
    }
    // A full copy of the payment rows, taken before and after a run to show that writing notices
    // does not touch them.
    QList<QVariantList> payments() { return rows(QStringLiteral("select * from KIV8_Payment order by StdID, GrpID")); }
    QStringList names(const QList<QVariantMap>& w) {
        QStringList n;
        for (const auto& r : w) n << r.value(QStringLiteral("Stdname")).toString();
        return n;
    }
};

}  // namespace

// The limit counts characters, not bytes: 300 wide characters are cut to 255 like plain letters.
// With 254 letters and a line break, the CR would be character 255 and the LF 256, so both go and
// 254 remain. With 253 letters the break ends exactly at 255 and stays.
TEST(Kiv2310Rules, NoteWithinWhatTheSchoolRowHolds) {
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        QString note;
        QString kept;
        bool cut;
    } cases[] = {
        {QString(255, u'a'), QString(255, u'a'), false},
        {QString(260, u'a'), QString(255, u'a'), true},
        // The cut falls inside a line break: the CR goes as well.
        {QString(254, u'a') + crlf + u'b', QString(254, u'a'), true},
        {QString(253, u'a') + crlf + u'b', QString(253, u'a') + crlf, true},
        {QString(300, QChar(0x6536)), QString(255, QChar(0x6536)), true},
    };
    for (const auto& c : cases) {
        bool cut = false;
        EXPECT_EQ(note_within_limit(c.note, &cut), c.kept) << c.note.size();
        EXPECT_EQ(cut, c.cut) << c.note.size();
    }
}

TEST(Kiv2310Rules, OnlyTheFirstTermTextIsTheFirstTerm) {
    EXPECT_TRUE(is_first_term(u("一")));
    EXPECT_TRUE(is_first_term(u(" 一 ")));
    // Anything but the one text, spaces around it aside, counts as not the first term, including
    // an empty value and the digit 1.
    for (const char* t : {"二", "x", "", "1"}) EXPECT_FALSE(is_first_term(u(t))) << t;
}

// The full notice of the worked example: code, fee line, identities, note, words.
TEST_F(Kiv2310Core, NoticeOfAPassbookPayerWithFeeAndIdentities) {
    office();
    NoticeInput in = day();
    in.selection.grpid = kGroup;
    in.add_fee = true;
    // Identities are left out of the memo when this is true, so it is switched off to get the
    // identity line.
    in.hide_statuses = false;
    in.mask_numbers = false;
    const FlowResult r = write_transfer_notices(in);
    ASSERT_TRUE(r.ready) << r.message.toStdString();
    EXPECT_EQ(r.report, QStringLiteral("Kiv2310R1"));
    const auto w = work();
    // Paid, counter and deleted students get none; the locked payment does.
    ASSERT_EQ(names(w), (QStringList{u("學生20518"), u("學生20519")}));
    const QVariantMap& a = w[0];
    // The student number can be read at index 2 to 6 and the group, 03, at index 10 and 11; the
    // two-group test below checks the latter.
    EXPECT_EQ(a.value("mailid").toString(), QStringLiteral("*720518245038*"));
    EXPECT_EQ(a.value("stdtel").toString(), QStringLiteral("2024/09/01"));
    EXPECT_EQ(a.value("stdaddr").toString(), u("三 年 2 班 15號"));
    // The figure and the words differ on purpose: Totalamt is the items alone, 900 + 600 = 1500,
    // while the words include the fee when add_fee is set, 1515.
    EXPECT_EQ(a.value("Totalamt").toInt(), 1500);
    EXPECT_EQ(a.value("TotalName").toString(), u("壹仟伍佰壹拾伍"));
    // The order is fixed: fee line, identities, then the school's note with its outer spaces
    // trimmed.
    EXPECT_EQ(a.value("Memo1").toString(),
              u("另收手續費 15 元") + kCr + u("身分別:清寒,身心障礙") + kCr + u("請於轉帳日前存入足額"));
    EXPECT_EQ(a.value("Grade_name2").toString(), u("轉帳類別： 存簿"));
    // Office and account number each have their last digit set off by a hyphen: 0040562 becomes
    // 004056-2 and 7654321 becomes 765432-1.
    EXPECT_EQ(a.value("StotalName1").toString(), u(" 轉帳帳號： 004056-2/765432-1"));
    EXPECT_EQ(a.value("StotalName2").toString(), u("轉帳戶身分證字號: F228193746"));
    EXPECT_EQ(a.value("itemname1").toString(), u("學費"));
    EXPECT_EQ(a.value("itemamt2").toInt(), 600);
    // A slot without an item is Null rather than 0, so an unused line can be told from an item of
    // 0.
    EXPECT_TRUE(a.value("itemamt3").isNull());
    EXPECT_EQ(a.value("Stotalamt1").toInt(), 0);
    // Fee 0: no fee line, the tick adds nothing; Chk_zero off leaves the item of 0 out.
    const QVariantMap& b = w[1];
    EXPECT_EQ(b.value("Memo1").toString(), u("請於轉帳日前存入足額"));
    EXPECT_EQ(b.value("Totalamt").toInt(), 900);
    EXPECT_EQ(b.value("TotalName").toString(), u("玖佰"));
    EXPECT_TRUE(b.value("itemamt2").isNull());
    EXPECT_EQ(b.value("Grade_name2").toString(), u("轉帳類別： 劃撥"));
}

// The two notices cover both kinds of payer: w[0] is the passbook payer and w[1] the giro payer.
// Masking stars every second digit of the giro number, 3075284-6 becoming 3*7*2*4-*, whereas the
// office number keeps its first three digits.
TEST_F(Kiv2310Core, AccountAndIdentityLines) {
    office();
    const struct {
        bool account, identity, mask;
        QVariant passbook, giro, id;
    } cases[] = {
        {true, true, true, u(" 轉帳帳號： 004*5*-2/7*5*3*-1"), u(" 劃撥帳號： 3*7*2*4-*"), u("轉帳戶身分證字號: F*2*1*3*4*")},
        {true, false, false, u(" 轉帳帳號： 004056-2/765432-1"), u(" 劃撥帳號： 3075284-6"), QVariant()},
        {false, false, true, QVariant(), QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        NoticeInput in = day();
        in.selection.grpid = kGroup;
        in.show_account = c.account;
        in.show_identity = c.identity;
        in.mask_numbers = c.mask;
        ASSERT_TRUE(write_transfer_notices(in).ready);
        const auto w = work();
        ASSERT_EQ(w.size(), 2);
        // Null stays Null: the layout prints nothing for it.
        auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
        // Both sides go through shown because toString() gives the same empty text for a Null and
        // for an empty string, and the difference matters here.
        EXPECT_EQ(shown(w[0].value("StotalName1")), shown(c.passbook)) << c.account << c.identity << c.mask;
        EXPECT_EQ(shown(w[1].value("StotalName1")), shown(c.giro)) << c.account << c.identity << c.mask;
        EXPECT_EQ(shown(w[0].value("StotalName2")), shown(c.id)) << c.account << c.identity << c.mask;
    }
}

// No group is chosen, so student 20518 is met once in group 3 and once in group 4. The second
// notice must use its own fee: 300 + 7 = 307, in words 參佰零柒.
TEST_F(Kiv2310Core, AStudentInTwoGroupsGetsANoticePerGroupWithItsOwnFee) {
    office();
    NoticeInput in = day();
    in.add_fee = true;
    const FlowResult r = write_transfer_notices(in);
    ASSERT_TRUE(r.ready) << r.message.toStdString();
    const auto w = work();
    ASSERT_EQ(names(w), (QStringList{u("學生20518"), u("學生20518"), u("學生20519")}));
    EXPECT_EQ(w[0].value("mailid").toString().mid(10, 2), QStringLiteral("03"));
    EXPECT_EQ(w[1].value("mailid").toString().mid(10, 2), QStringLiteral("04"));
    EXPECT_TRUE(w[1].value("Memo1").toString().startsWith(u("另收手續費 7 元")));
    EXPECT_EQ(w[1].value("Totalamt").toInt(), 300);
    EXPECT_EQ(w[1].value("TotalName").toString(), u("參佰零柒"));
    EXPECT_EQ(w[1].value("itemname1").toString(), u("午餐費"));
}

TEST_F(Kiv2310Core, WhatTheSelectionNarrowsTo) {
    office();
    student(QStringLiteral("20523"), 3, 2, 18);
    // Both items are 0 though the payment itself says 100. This shows that the items decide
    // whether a notice is written, not the payment's total.
    test::PaymentSeed zero = transfer(QStringLiteral("20523"), {{1, 0}, {2, 0}});
    zero.more = {{"PayAmt", 100}};
    collection(kOtherGroup + 1, {zero});
    // The number range is matched against StdNo, so it is given the same values as StdID for the
    // last case.
    sql(QStringLiteral("update KIV7_Student set StdNo = StdID"));
    const struct {
        const char* what;
        std::function<void(Selection&)> narrow;
        QStringList students;
    } cases[] = {
        {"every group, items of 0 left out", [](Selection&) {}, {u("學生20518"), u("學生20518"), u("學生20519")}},
        {"items of 0 too",
         [](Selection& s) { s.zero_items = true; },
         {u("學生20518"), u("學生20518"), u("學生20519"), u("學生20523")}},
        {"exact name", [](Selection& s) { s.name = u("學生20519"); }, {u("學生20519")}},
        {"partial name", [](Selection& s) { s.name = u("學生"); }, {}},
        {"seat range", [](Selection& s) { s.seat_from = QStringLiteral("16"); }, {u("學生20519")}},
        {"to-seat alone", [](Selection& s) { s.seat_to = QStringLiteral("15"); }, {u("學生20518"), u("學生20518")}},
        {"grade and class",
         [](Selection& s) {
             // The one student of grade 3, class 3 pays at the counter, so the selection matches a
             // student and still yields no notice.
             s.grade = QStringLiteral("3");
             s.cls_from = QStringLiteral("3");
         },
         {}},
        {"numbers as text",
         [](Selection& s) {
             // Compared as text, "20519" lies before "2052" and "20520" after it, so one student
             // is left. Compared as numbers, the range 20519 to 2052 would be empty.
             s.std_from = QStringLiteral("20519");
             s.std_to = QStringLiteral("2052");
         },
         {u("學生20519")}},
    };
    for (const auto& c : cases) {
        NoticeInput in = day();
        c.narrow(in.selection);
        const FlowResult r = write_transfer_notices(in);
        // A selection that matches nothing is reported as not ready, with a message, rather than
        // as a ready run with no rows.
        if (c.students.isEmpty()) {
            EXPECT_FALSE(r.ready) << c.what;
            EXPECT_EQ(r.message, u("查 無 資 料")) << c.what;
            continue;
        }
        ASSERT_TRUE(r.ready) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(names(work()), c.students) << c.what;
    }
}

TEST_F(Kiv2310Core, EighteenItemsFillEighteenSlotsAndATwentyNinthIsRefused) {
    school();
    student(QStringLiteral("30001"), 1, 1, 1);
    student(QStringLiteral("30002"), 1, 1, 2);
    QList<QPair<int, qint64>> eighteen, twenty_nine;
    for (int i = 1; i <= 29; ++i) {
        // Seeds names from item 8 on, since school() has already added 1, 2, 3, 5 and 7 and must
        // not be repeated.
        if (i > 7) test::seed_item(i, QStringLiteral("項目%1").arg(i));
        if (i <= 18) eighteen << qMakePair(i, qint64(10));
        twenty_nine << qMakePair(i, qint64(1));
    }
    collection(kGroup, {transfer(QStringLiteral("30001"), eighteen)});
    NoticeInput in = day();
    ASSERT_TRUE(write_transfer_notices(in).ready);
    auto w = work();
    ASSERT_EQ(w.size(), 1);
    // The eighteenth slot is filled and the nineteenth exists but stays Null; the total is 18
    // times 10.
    EXPECT_EQ(w[0].value("itemamt18").toInt(), 10);
    EXPECT_TRUE(w[0].value("itemamt19").isNull());
    EXPECT_EQ(w[0].value("Totalamt").toInt(), 180);

    // The second student's 29 items are refused before anything is written.
    collection(kOtherGroup, {transfer(QStringLiteral("30002"), twenty_nine)});
    // Both students share the day and no group is chosen, so this run covers the two of them. The
    // first student's notice would fit, yet the whole run is refused and the row of the earlier
    // run, 180, remains.
    const FlowResult r = write_transfer_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_TRUE(r.message.startsWith(u("一 年 1 班 2 號"))) << r.message.toStdString();
    w = work();
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].value("Totalamt").toInt(), 180);
}

// Items 2, 3, 5, 7 of 500, 200, 300, 100 with 3 and 7 ticked.
TEST_F(Kiv2310Core, SplitNotices) {
    school();
    student(QStringLiteral("30001"), 1, 1, 1);
    student(QStringLiteral("30002"), 1, 1, 2);
    QList<QPair<int, qint64>> sixteen;
    for (int i = 1; i <= 16; ++i) {
        if (i > 7 || i == 4 || i == 6) test::seed_item(i, QStringLiteral("項目%1").arg(i));
        // The amount of an item equals its number, so the sums below reveal exactly which items
        // were counted.
        sixteen << qMakePair(i, qint64(i));
    }
    collection(kGroup, {transfer(QStringLiteral("30001"), {{2, 500}, {3, 200}, {5, 300}, {7, 100}}),
                        transfer(QStringLiteral("30002"), sixteen)});
    NoticeInput in = day();
    // Narrows the run to seat 1, leaving the student with 16 items for the later part of the test.
    in.selection.grade = QStringLiteral("1");
    in.selection.cls_from = QStringLiteral("1");
    in.selection.seat_from = QStringLiteral("1");
    in.selection.seat_to = QStringLiteral("1");
    // The listed items are those offered for ticking. Ticking some but not all of them splits the
    // notice: unticked items fill the slots from 1 on, ticked ones the slots from 15 on.
    in.listed_items = {2, 3, 5, 7};
    in.ticked_items = {3, 7};
    FlowResult r = write_transfer_notices(in);
    ASSERT_TRUE(r.ready) << r.message.toStdString();
    EXPECT_EQ(r.report, QStringLiteral("Kiv2310R2"));
    auto w = work();
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].value("itemname1").toString(), u("雜費"));
    EXPECT_EQ(w[0].value("itemname2").toString(), u("書籍費"));
    EXPECT_EQ(w[0].value("itemname15").toString(), u("午餐費"));
    EXPECT_EQ(w[0].value("itemname16").toString(), u("保險費"));
    EXPECT_TRUE(w[0].value("itemamt3").isNull());
    EXPECT_TRUE(w[0].value("itemamt17").isNull());
    // Items 2 and 5 give 500 + 300 = 800 for the first part, items 3 and 7 give 200 + 100 = 300
    // for the second, and the total is the sum of both.
    EXPECT_EQ(w[0].value("Stotalamt1").toInt(), 800);
    EXPECT_EQ(w[0].value("Stotalamt2").toInt(), 300);
    EXPECT_EQ(w[0].value("Totalamt").toInt(), 1100);

    // None or all ticked: all items.
    for (const QSet<qint64>& ticked : {QSet<qint64>{}, QSet<qint64>{2, 3, 5, 7}}) {
        in.ticked_items = ticked;
        r = write_transfer_notices(in);
        ASSERT_TRUE(r.ready);
        EXPECT_EQ(r.report, QStringLiteral("Kiv2310R1"));
        // Without a split the four items stand in one row of slots, so item 7 with its 100 is now
        // in slot 4 instead of slot 16.
        EXPECT_EQ(work()[0].value("itemamt4").toInt(), 100);
    }

    // 16 item rows: the first 15 count; an item on no list line counts in the total only.
    in.selection.seat_from = in.selection.seat_to = QStringLiteral("2");
    in.listed_items.clear();
    // Item 1 is kept off the list on purpose: the student has it, but it is neither ticked nor
    // unticked.
    for (qint64 i = 2; i <= 16; ++i) in.listed_items << i;
    in.ticked_items = {16, 15, 14};
    r = write_transfer_notices(in);
    ASSERT_TRUE(r.ready) << r.message.toStdString();
    w = work();
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].value("Totalamt").toInt(), 120);  // 1 + ... + 15
    // Item 1 is taken out because it is on no list, items 14 and 15 because they are ticked, which
    // leaves 90 for items 2 to 13. Item 16 is ticked too but comes after the first 15 and counts
    // nowhere.
    EXPECT_EQ(w[0].value("Stotalamt1").toInt(), 120 - 1 - 14 - 15);
    EXPECT_EQ(w[0].value("Stotalamt2").toInt(), 29);
    EXPECT_EQ(w[0].value("itemname1").toString(), u("雜費"));
    EXPECT_EQ(w[0].value("itemamt15").toInt(), 14);
    EXPECT_TRUE(w[0].value("itemamt17").isNull());

    // A 15th unticked item has no line of its own: refused, the table as before.
    in.listed_items << 1;
    in.ticked_items = {16};
    r = write_transfer_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_TRUE(r.message.startsWith(u("一 年 1 班 2 號"))) << r.message.toStdString();
    EXPECT_EQ(work()[0].value("Totalamt").toInt(), 120);
}

TEST_F(Kiv2310Core, FailuresLeaveTheWorkTableAndThePaymentsAsTheyWere) {
    office();
    const auto paid_before = payments();
    NoticeInput in = day();
    ASSERT_TRUE(write_transfer_notices(in).ready);
    // A good run fills the table first, so the failures below have rows they could destroy; an
    // empty table would prove nothing.
    const auto before = work();
    ASSERT_EQ(before.size(), 3);

    // A failing insert: one message, rolled back, nothing ready.
    sql(QStringLiteral("create trigger refuse before insert on KIV3500_tmp begin select raise(abort, 'disk full'); end"));
    FlowResult r = write_transfer_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_TRUE(r.message.contains(QStringLiteral("disk full"))) << r.message.toStdString();
    EXPECT_EQ(work(), before);
    sql(QStringLiteral("drop trigger refuse"));

    // A fee beyond 16 bits is refused naming the student.
    sql(QStringLiteral("update KIV8_Payment set Fee = 40000 where StdID = '20519'"));
    r = write_transfer_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_TRUE(r.message.startsWith(u("三 年 2 班 16 號"))) << r.message.toStdString();
    EXPECT_EQ(work(), before);
    sql(QStringLiteral("update KIV8_Payment set Fee = 0 where StdID = '20519'"));

    // A query that fails tells the engine's reason.
    sql(QStringLiteral("alter table KIV3_Status rename to KIV3_Status_old"));
    in.hide_statuses = false;
    r = write_transfer_notices(in);
    EXPECT_FALSE(r.ready);
    EXPECT_TRUE(r.message.startsWith(u("錯誤:"))) << r.message.toStdString();
    sql(QStringLiteral("alter table KIV3_Status_old rename to KIV3_Status"));

    // No school row.
    sql(QStringLiteral("delete from KIV2_School"));
    r = write_transfer_notices(in);
    EXPECT_EQ(r.message, u("查 無 學 校 基 本 資 料 資 料"));
    EXPECT_EQ(work(), before);
    EXPECT_EQ(payments(), paid_before);
}

// Follows the path of the window's save: load the notes, build the record from what was read and
// what is shown, save the new columns, then tell the record what was written.
TEST_F(Kiv2310Core, NotesAreStoredAsGivenAndOnlyWhereChanged) {
    school();
    db::Connection c;
    auto read = load_notes(c);
    ASSERT_TRUE(read.ok());
    const QVariantMap shown = notes_columns(read->annual, read->first_term, read->note);
    db::LoadedRecord r = notes_record(*read, shown);
    // The year has a leading space to show that the value is stored untrimmed.
    const QVariantMap now = notes_columns(QStringLiteral(" 114"), false, u("第一行\r\n第二行"));
    EXPECT_TRUE(save_notes(r, now).wrote());
    // Brings the record up to date with the row. The second save compares against it, finds no
    // difference and reports Unchanged; against the old values it would see a change again.
    db::keep_written(r, now);
    EXPECT_EQ(save_notes(r, now).end, db::Guarded::End::Unchanged);
    read = load_notes(c);
    ASSERT_TRUE(read.ok());
    const Notes& n = *read;
    EXPECT_TRUE(n.found);
    EXPECT_FALSE(n.first_term);
    EXPECT_EQ(n.note, u("第一行\r\n第二行"));
    EXPECT_EQ(rows(QStringLiteral("select Annual, Term from KIV2_School"))[0], (QVariantList{QStringLiteral(" 114"), u("二")}));
}

// The note is cut to 290 bytes: no double-byte character split, no line break halved.
TEST_F(Kiv2310Core, TheNoticeNoteIsCutWhole) {
    const QString crlf = QStringLiteral("\r\n");
    const QString fee = u("另收手續費 15 元") + kCr;   // 17 bytes
    const QString wide = QString(136, QChar(0x6536));  // 272 bytes
    // The fee line takes 17 of the 290 bytes and the 136 wide characters 272, so one byte is left.
    // A further wide character needs two, and of a line break only the CR would fit, so both are
    // dropped whole. In the third case 17 + 1 + 270 + 2 is exactly 290: the line break stays and
    // just the b goes.
    const struct {
        QString note, memo;
    } cases[] = {
        {QString(150, QChar(0x6536)), fee + wide},
        {wide + crlf + u'b', fee + wide},
        {u'a' + wide.left(135) + crlf + u'b', fee + u'a' + wide.left(135) + crlf},
    };
    school();
    student(QStringLiteral("30001"), 1, 1, 1);
    collection(kGroup, {transfer(QStringLiteral("30001"), {{1, 100}}, 15)});
    for (const auto& c : cases) {
        // The note is written straight into the school row, so what the run does with it is tested
        // apart from the limits of the note box.
        sql(QStringLiteral("update KIV2_School set InfoNote = ?"), {c.note});
        ASSERT_TRUE(write_transfer_notices(day()).ready);
        EXPECT_EQ(work()[0].value("Memo1").toString(), c.memo) << c.note.size();
    }
}

// The notices print from the rows the run read back before its commit: another
// window's run that refills the work table right after cannot change them.
TEST_F(Kiv2310Core, TheNoticesPrintedAreTheRunsOwnWhateverAnotherRunWritesAfterIt) {
    office();
    const FlowResult mine = write_transfer_notices(day());
    ASSERT_TRUE(mine.ready) << mine.message.toStdString();
    {
        // Compares the rows held in the result with the table before a second run changes it. The
        // select uses the writer's own column list, so both sides have the same columns.
        db::Connection c;
        EXPECT_EQ(mine.printed.maps(),
                  test::select(c, QStringLiteral("select %1 from KIV3500_tmp order by Grade, Clsid, Seatno, rowid")
                                      .arg(slips::SlipWriter::printed_columns().join(QStringLiteral(", ")))))
            << "the rows the layouts get are the work table as the run left it";
    }

    // Plays the other window: its narrower selection leaves a single row in the table, while the
    // first result must still hold its three.
    NoticeInput other = day();
    other.selection.name = u("學生20519");
    ASSERT_TRUE(write_transfer_notices(other).ready);
    ASSERT_EQ(names(work()), QStringList{u("學生20519")});
    EXPECT_EQ(names(mine.printed.maps()), (QStringList{u("學生20518"), u("學生20518"), u("學生20519")}));
}
