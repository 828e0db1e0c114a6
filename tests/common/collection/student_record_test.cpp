/*
 * Checks the rules a student's record must meet: account numbers, the holder's name and ID, and
 * the grade, class and seat. The format checks work on plain text and return a fault code, and
 * where several faults are present the order of the tests decides which one is reported. The last
 * two tests ask a temporary database whether a seat is occupied. They differ on deleted students:
 * seat_taken passes over them, while any_student_at_seat counts them.
 */
#include "collection/student_record.h"

#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv::collection::student;

namespace {

TEST(StudentRecord, AccountNumbersByTheirKind) {
    // The kind matters as much as the digits: 0241054 is right for an office and wrong as a giro
    // number. The other wrong numbers differ from a right one in the last digit or lack a digit,
    // and an empty one is reported as blank and not as wrong.
    const struct {
        Account account;
        const char* digits;
        NumberFault fault;
    } cases[] = {
        {Account::Office, "0241054", NumberFault::None},   {Account::Office, "0241055", NumberFault::Wrong},
        {Account::Office, "", NumberFault::Blank},         {Account::Passbook, "1234569", NumberFault::None},
        {Account::Passbook, "123456", NumberFault::Wrong},  // a digit short
        {Account::Giro, "00012347", NumberFault::None},    {Account::Giro, "0241054", NumberFault::Wrong},
        {Account::Giro, "00012348", NumberFault::Wrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(account_fault(c.account, QString::fromLatin1(c.digits)), c.fault);
    }
}

// The first fault in the imports' order is the one found.
TEST(StudentRecord, AFileRecordsFirstFault) {
    EXPECT_EQ(place_fault("1", "2", "3", QStringLiteral("王")), RecordFault::None);
    // Each tuple leaves out one of the four parts. The first is spelt out to give the list its
    // element type, which the bare braces after it take on.
    for (const auto& [grade, cls, seat, name] :
         {std::tuple{"", "2", "3", "王"}, {"1", "", "3", "王"}, {"1", "2", "", "王"}, {"1", "2", "3", ""}})
        EXPECT_EQ(place_fault(grade, cls, seat, QString::fromUtf8(name)), RecordFault::PlaceBlank);
    EXPECT_EQ(holder_fault(QStringLiteral("王"), ""), RecordFault::HolderBlank);
    EXPECT_EQ(holder_fault("", "K204813578"), RecordFault::HolderBlank);
    EXPECT_EQ(holder_fault(QStringLiteral("王"), "K204813578"), RecordFault::None);

    // Blanks are looked for before wrong digits, so a wrong office number with no passbook number
    // is AccountsBlank. With both numbers wrong, the office is the one reported.
    const struct {
        const char *office, *passbook;
        RecordFault fault;
    } passbooks[] = {
        {"0241054", "1234569", RecordFault::None},          {"", "1234569", RecordFault::AccountsBlank},
        {"0241055", "", RecordFault::AccountsBlank},        {"0241055", "1234560", RecordFault::OfficeWrong},
        {"0241054", "1234560", RecordFault::PassbookWrong},
    };
    for (const auto& c : passbooks) {
        SCOPED_TRACE(std::string(c.office) + "/" + c.passbook);
        EXPECT_EQ(passbook_fault(c.office, c.passbook), c.fault);
    }
    EXPECT_EQ(giro_fault(""), RecordFault::GiroBlank);
    EXPECT_EQ(giro_fault("00012348"), RecordFault::GiroWrong);
    EXPECT_EQ(giro_fault("00012347"), RecordFault::None);
}

TEST(StudentRecord, HolderIdsGradesAndSeats) {
    // The number is kept as it is stored: trimmed and upper-cased.
    QString id = QStringLiteral(" k204813578 ");
    // The argument is rewritten in place, so it has to be a named variable and is compared again
    // after the call.
    EXPECT_TRUE(holder_id_valid(id));
    EXPECT_EQ(id, QStringLiteral("K204813578"));
    QString wrong = QStringLiteral("K204813579");
    EXPECT_FALSE(holder_id_valid(wrong));
    // Letters in the digit part are a resident certificate's form, which the national form refuses.
    QString lettered = QStringLiteral("AB12345678");
    EXPECT_FALSE(holder_id_valid(lettered, IdForm::National));

    // 0 stands for no grade and has a fault of its own, apart from a number beyond the last grade,
    // 15.
    EXPECT_EQ(grade_fault(0), GradeFault::Blank);
    EXPECT_EQ(grade_fault(1), GradeFault::None);
    EXPECT_EQ(grade_fault(15), GradeFault::None);
    EXPECT_EQ(grade_fault(16), GradeFault::Unknown);
    // A seat has to fit one unsigned byte, 0 to 255; text that is empty or not a number is refused
    // as well.
    for (const char* seat : {"0", "255", "7"}) EXPECT_TRUE(seat_fits(seat)) << seat;
    for (const char* seat : {"256", "-1", "", "A"}) EXPECT_FALSE(seat_fits(seat)) << seat;
}

// Only a live student holds a place; a deleted one leaves it free.
TEST(StudentRecord, APlaceIsTakenByALiveStudentAlone) {
    kiv::test::TempRoot root;
    kiv::test::seed_student({.id = QStringLiteral("20001"), .grade = 1, .cls = 2, .seat = 3});
    kiv::test::seed_student({.id = QStringLiteral("20002"), .grade = 1, .cls = 2, .seat = 4, .deleted = true});
    kiv::db::Connection c;
    // Seat 4 has a deleted student and seat 5 has none at all, and both must come back free.
    for (const auto& [seat, taken] : {std::pair{3, true}, {4, false}, {5, false}}) {
        const kiv::db::Check held = seat_taken(c, 1, 2, seat);
        ASSERT_TRUE(held.ok());
        EXPECT_EQ(*held, taken) << seat;
    }
}

// The seat check of the transfer survey and the transfer notices, on the
// forms their boxes take: a grade from its list, class and seat digits with
// blanks or leading zeros; deleted students count.
TEST(StudentRecord, ASelectionsSeatCheckReadsTheTypedPlace) {
    kiv::test::TempRoot root;
    kiv::test::seed_student({.id = QStringLiteral("20515"), .grade = 3, .cls = 2, .seat = 15});
    kiv::test::seed_student({.id = QStringLiteral("20517"), .grade = 3, .cls = 2, .seat = 17, .deleted = true});
    kiv::test::seed_student({.id = QStringLiteral("70104"), .grade = 13, .cls = 1, .seat = 4});
    // The typed parts are compared as whole numbers: "015" finds seat 15, while "1" finds neither
    // 15 nor 17. A grade may be given by name or number, so "幼小" and "13" reach the same student.
    // A blank part matches nothing and does not act as a wildcard.
    const struct {
        const char *grade, *cls, *seat;
        bool taken;
    } cases[] = {
        {"3", "2", "15", true},    {" 3 ", " 2 ", " 15 ", true}, {"3", "02", "015", true}, {"3", "2", "17", true},
        {"3", "2", "18", false},   {"3", "2", "1", false},       {"3", "3", "15", false},  {"", "", "15", false},
        {"3", "", "15", false},    {"", "2", "15", false},       {"幼小", "1", "4", true}, {"13", "1", "4", true},
        {"幼中", "1", "4", false},
    };
    kiv::db::Connection c;
    for (const auto& k : cases) {
        // The bars keep blank parts visible in a failure's text.
        SCOPED_TRACE(std::string(k.grade) + "|" + k.cls + "|" + k.seat);
        const kiv::db::Check t =
            any_student_at_seat(c, QString::fromUtf8(k.grade), QString::fromUtf8(k.cls), QString::fromUtf8(k.seat));
        // The answer may be read only after the query has succeeded, so a failed one stops the
        // test here with its description.
        ASSERT_TRUE(t.ok()) << t.outcome().description.toStdString();
        EXPECT_EQ(*t, k.taken);
    }
}

}  // namespace
