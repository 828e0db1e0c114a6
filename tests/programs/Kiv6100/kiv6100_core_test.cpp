// The student exchange's rules: the text record, medium parts, the workbook
// parts, the id issuer on the clock, identities and the record storage.
#include "kiv6100_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "office/workbook.h"
#include "support/legacy_xls.h"
#include "support/mutate.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/xlsx_package.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kiv;
using namespace kiv::p6100;

namespace {

// A record that the import takes without a question, with every value in column order: the list is
// positional, so it has to follow the numbering that field() uses. The account holder's id ends in
// 8, its correct check digit; tests that want a question raised change it to 9.
Record transfer(const QString& grade, const QString& cls, const QString& seat, const QString& name = QStringLiteral("王小明")) {
    return {grade,
            cls,
            seat,
            name,
            QStringLiteral("1"),
            QStringLiteral("0012"),
            QStringLiteral("0"),
            QStringLiteral("王大明"),
            QStringLiteral("K204813578"),
            QStringLiteral("P"),
            QStringLiteral("0241054"),
            QStringLiteral("1234569"),
            QString(),
            QStringLiteral("02-2345678"),
            QStringLiteral("台北市中正路1號"),
            QString()};
}

// Pairs each record with its grade as text, the form in which import_records() takes its rows.
QList<ImportRow> rows_of(const QList<Record>& records) {
    QList<ImportRow> rows;
    for (const Record& r : records) rows << ImportRow{r, r.grade};
    return rows;
}

// Stands in for the clerk. Texts of all kinds are gathered in `shown`, errors apart in `errors`,
// and the prepared answers are used up from the front. The hooks hold a pointer to this object, so
// it must outlive the import and stay where it is.
struct Answers {
    QStringList shown;
    QList<app::Ending> errors;
    QList<bool> yes_no;
    QList<Overwrite> overwrite;
    ImportHooks hooks() {
        ImportHooks h;
        h.inform = [this](const QString& t) { shown << t; };
        h.plain = [this](const QString& t) { shown << t; };
        h.ask = [this](const QString& t) {
            shown << t;
            // Without a prepared answer a question gets No, and an overwrite question below gets
            // Cancel, so a question that a test did not foresee does not quietly store a student.
            return yes_no.isEmpty() ? false : yes_no.takeFirst();
        };
        h.overwrite = [this](const QString& t) {
            shown << t;
            return overwrite.isEmpty() ? Overwrite::Cancel : overwrite.takeFirst();
        };
        h.error = [this](const app::Ending& e) { errors << e; };
        return h;
    }
};

// Reads on a connection of its own, so after an import it sees what was really committed.
QList<QVariantList> query(const QString& sql) {
    db::Connection c;
    return test::select_rows(c, sql);
}

// Tests that need a database. The members are built before SetUp() runs, so the temporary root is
// already in place when the school is seeded into it.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty counter: the first id issued at the clock below is 30001, which most of the
        // expected rows rest on.
        test::seed_school({{"StdYr", ""}, {"StdYr1", ""}, {"StdMaxNum", ""}});
        app::clock::set(QDateTime(QDate(2013, 9, 1), QTime(9, 0)));
    }
    // Takes the columns in the order of counter_now(), yr1 before yr. The IdCounter values in
    // TheIssuerOnTheClock are written the other way round, yr first.
    void counter(const QString& yr1, const QString& yr, const QString& max) {
        db::Connection c;
        ASSERT_TRUE(
            db::exec(c, QStringLiteral("UPDATE KIV2_School SET StdYr1 = ?, StdYr = ?, StdMaxNum = ?"), {yr1, yr, max}).ok);
    }
    QStringList counter_now() {
        const QVariantList r = query(QStringLiteral("SELECT StdYr1, StdYr, StdMaxNum FROM KIV2_School"))[0];
        return {r[0].toString(), r[1].toString(), r[2].toString()};
    }
    test::TempRoot root_;
    test::Scripted script_;
};

}  // namespace

TEST(ExchangeRecord, FixedWidthBytes) {
    // Six characters of two Big5 bytes each fill the 12 bytes of the name exactly.
    Record r = transfer(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("陳美玲王大明"));
    auto line = text_record(r);
    ASSERT_TRUE(line) << line.outcome().description.toStdString();
    // The fixed fields make 177 bytes. The identities follow them without padding, so an empty
    // list adds nothing and \"2,5\" below brings the line to 180.
    EXPECT_EQ(line->size(), 177);
    // Grade and class take two digits and the seat three, all filled with zeros: 01, 03, 005.
    EXPECT_EQ(line->left(7), QByteArray("0103005"));
    EXPECT_EQ(text::big5_decode(line->mid(7, 12)).value_or(QString()), QStringLiteral("陳美玲王大明"));
    EXPECT_EQ(line->at(31), '0');
    r.status = QStringLiteral("2,5");
    r.grade = QStringLiteral("13");
    r.name = QStringLiteral("林一");
    line = text_record(r);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), 180);
    EXPECT_TRUE(line->startsWith("13"));
    // Two characters make 4 bytes, and 8 blanks fill the name up to 12.
    EXPECT_EQ(line->mid(7, 12), text::big5_encode(QStringLiteral("林一        ")).value());
    EXPECT_TRUE(line->endsWith("2,5"));

    // Read back: every value as written, the seat from anywhere in its field.
    const Record back = read_text_record(*line).value();
    // Starts after grade, class and seat, because those are written padded with zeros and need not
    // come back as they went in.
    for (int i = 3; i < 16; ++i) EXPECT_EQ(field(back, i), field(r, i)) << i;
    EXPECT_EQ(back.grade, QStringLiteral("13"));
    QByteArray spaced = *line;
    // Bytes 4 to 6 are the seat; blanks in place of the zeros must read as the same number.
    spaced.replace(4, 3, "  5");
    EXPECT_EQ(read_text_record(spaced).value().seat, QStringLiteral("5"));
    // A line that ends early is still a record: the address lies past byte 40 and reads as empty.
    EXPECT_EQ(read_text_record(line->left(40)).value().addr, QString());
}

// Each field reads as its bytes' Big5 text trimmed, a blank field as an empty (not a
// null) text and a field past the line's end as a null one: the stored rows tell them apart.
TEST(ExchangeRecord, EachFieldIsItsBig5TextTrimmed) {
    const QByteArray plain = text_record(transfer("1", "3", "5")).value();
    // Overwrites as many bytes as it is given, so the line keeps its length and the fields behind
    // the change stay at their offsets.
    const auto with = [&plain](int at, QByteArray bytes) { return QByteArray(plain).replace(at, bytes.size(), bytes); };
    const QByteArray lines[] = {
        plain,
        with(4, "\t5\v") + "2, 5 ,",
        with(7,
             "\x01"
             "AB \x1f        ") +
            " 3",
        with(7, "  A " + text::big5_encode(QStringLiteral("王")).value() + "      "),
        with(32, QByteArray(45, ' ')) + "\t \r",
        plain.left(40),
        plain.left(7),
        plain + QByteArray(200, ' ') + "1",
    };
    // Works out each field a second time straight from the bytes and compares it with the reader,
    // so the widths and the reader are checked against each other.
    for (const QByteArray& line : lines) {
        const std::optional<Record> r = read_text_record(line);
        ASSERT_TRUE(r) << line.toStdString();
        int at = 0;
        for (int i = 0; i < 16; ++i) {
            // The last field does not follow from the running offset: it has a start and a width
            // of its own.
            const int start = i < 15 ? at : kStatusStart, width = i < 15 ? kWidths[i] : kStatusBytes;
            at += i < 15 ? width : 0;
            // A field that starts past the end gets a null view, and one that the end cuts through
            // gets the bytes that are left. The null carries through to `want`, which the isNull()
            // comparison below relies on.
            const QByteArrayView bytes =
                start >= line.size() ? QByteArrayView()
                                     : QByteArrayView(line).sliced(start, std::min<qsizetype>(width, line.size() - start));
            QString want = text::big5_decode(bytes).value().trimmed();
            // Column 9 alone is turned to upper case by the reader.
            if (i == 9) want = want.toUpper();
            EXPECT_EQ(field(*r, i), want) << i << " of " << line.toStdString();
            EXPECT_EQ(field(*r, i).isNull(), want.isNull()) << i << " of " << line.toStdString();
        }
    }
}

// Widths count Big5 bytes, not characters: the seven characters of the first name are 14 bytes
// against 12. The message gives the student's place, the heading and the limit.
TEST(ExchangeRecord, AValueWiderThanItsFieldStopsTheExport) {
    const struct {
        int column;
        const char* value;
        const char* message;
    } cases[] = {
        {3, "陳美玲王大明林", "1 年 3 班 5 號 陳美玲王大明林 之 學生姓名 長 度 不 得 超 過 12 碼"},
        {2, "1234", "1 年 3 班 1234 號 王小明 之 座號 長 度 不 得 超 過 3 碼"},
        {13, "02-23456789-1234567890", "1 年 3 班 5 號 王小明 之 電話號碼 長 度 不 得 超 過 20 碼"},
    };
    for (const auto& c : cases) {
        Record r = transfer(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"));
        field(r, c.column) = QString::fromUtf8(c.value);
        const db::Read<QByteArray> line = text_record(r);
        EXPECT_FALSE(line);
        EXPECT_EQ(line.outcome().description, QString::fromUtf8(c.message));
        // One bad record refuses the whole list, even with a good one in front of it.
        EXPECT_FALSE(text_records({transfer("1", "1", "1"), r}));
    }
}

TEST(ExchangeRecord, LinesEndAtCrLfOrALoneCr) {
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"a", {"a"}},
    };
    // A lone line feed stays inside its line, an empty line in the middle is kept, and a line end
    // at the end of the file adds no empty line after it.
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.bytes), c.lines) << c.bytes.toStdString();
    // The check looks at byte 31, the giro flag, which has to be 0 or 1; what follows it is free.
    // A line too short to have that byte fails, so an empty line refuses the file.
    EXPECT_TRUE(text_format_ok({QByteArray(31, ' ') + "1", QByteArray(31, ' ') + "0xyz"}));
    EXPECT_FALSE(text_format_ok({QByteArray(31, ' ') + "1", QByteArray()}));
    EXPECT_FALSE(text_format_ok({QByteArray(31, ' ') + "2"}));
}

TEST(ExchangeRecord, MediumPartsHoldAtMostTheirBytes) {
    // 1166 * 1000 + 100 = 1,166,100 bytes, still one part. The limit counts the records without
    // their line ends.
    QList<QByteArray> records(1166, QByteArray(1000, 'x'));
    records << QByteArray(100, 'y');  // exactly 1,166,100 bytes of records
    EXPECT_EQ(text_parts(records).size(), 1);
    records << QByteArray(177, 'z');
    const QList<QByteArray> parts = text_parts(records);
    ASSERT_EQ(parts.size(), 2);
    // The two bytes of CR LF for each of the 1167 records come on top of the limit: 1,168,434
    // bytes in all.
    EXPECT_EQ(parts[0].size(), 1166100 + 1167 * 2);
    EXPECT_EQ(parts[1], QByteArray(177, 'z') + "\r\n");
}

TEST(ExchangeIds, TheIssuerOnTheClock) {
    // In 2013 the year digit is 3 and the decade digit 1. A counter of the same year goes on (0042
    // to 0043) and one of an earlier year, or without a decade, starts again at 0001. After 9999
    // the next year's digit is used, and a counter already ahead of the clock stays there: 4 and
    // 0001 give 40002.
    const struct {
        IdCounter held;
        int year;
        const char* id;
        const char* yr1;
    } cases[] = {
        {{"", "", ""}, 2013, "30001", "1"},       {{"3", "1", "0042"}, 2013, "30043", "1"},
        {{"2", "1", "0500"}, 2013, "30001", "1"}, {{"3", "1", "9999"}, 2013, "40001", "1"},
        {{"4", "1", "0001"}, 2013, "40002", "1"}, {{"4", "1", "0007"}, 2015, "50001", "1"},
        {{"9", "0", "0010"}, 2013, "30001", "1"}, {{"3", "", "0010"}, 2013, "30001", "1"},
    };
    for (const auto& c : cases) {
        const IdCounter next = next_counter(c.held, c.year);
        EXPECT_EQ(next.stdid(), QLatin1String(c.id))
            << c.held.yr1.toStdString() << c.held.yr.toStdString() << c.held.max_num.toStdString();
        EXPECT_EQ(next.yr1, QLatin1String(c.yr1));
    }
}

TEST_F(Exchange, StorageIssuesIdsPassesHeldOnesAndKeepsIdentities) {
    // The next number would be 0044, but 30044 belongs to the student seeded below. A deleted
    // student still holds its id, so the first new one is 30045.
    counter(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("0043"));
    test::seed_student({.id = QStringLiteral("30044"), .grade = 9, .deleted = true});
    Record a = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    // Of this list 3 and 7 are kept: A is no number, 1000 is out of range, one entry is blank and
    // the second 3 is a repeat.
    a.status = QStringLiteral("3,A,1000,,7,3");
    Record b = transfer(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"));
    b.giro = QStringLiteral("1");
    b.sex = QStringLiteral("2");
    bool overwrite_all = false;
    Answers answers;
    const ImportResult r = import_records(rows_of({a, b}), false, overwrite_all, answers.hooks());
    EXPECT_FALSE(r.ending.failed);
    EXPECT_EQ(r.stored, 2);
    // Two free places and valid values: nothing may be asked or told.
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join(u'|').toStdString();
    const QList<QVariantList> students = query(
        QStringLiteral("SELECT StdID, Grade, StdSex, Giro, AcctID, OffNo FROM KIV7_Student WHERE DelMark = 0 ORDER BY StdID"));
    ASSERT_EQ(students.size(), 2);
    EXPECT_EQ(students[0][0].toString(), QStringLiteral("30045"));
    // The record's 1 and 2 are stored as words, 男 and 女.
    EXPECT_EQ(students[0][2].toString(), QStringLiteral("男"));
    EXPECT_EQ(students[0][5].toString(), QStringLiteral("0241054"));
    EXPECT_EQ(students[1][0].toString(), QStringLiteral("30046"));
    EXPECT_EQ(students[1][2].toString(), QStringLiteral("女"));
    EXPECT_EQ(students[1][3].toInt(), 1);
    EXPECT_EQ(students[1][4].toString(), QString());  // a counter-only student keeps no account
    // The counter names the last id issued, 30046, and not the next free one.
    EXPECT_EQ(counter_now(), (QStringList{"1", "3", "0046"}));
    EXPECT_EQ(query(QStringLiteral("SELECT StsID FROM KIV14_StuStas WHERE StdID = '30045' ORDER BY StsID")),
              (QList<QVariantList>{{3}, {7}}));
    db::Connection c;
    EXPECT_EQ(get_status(c, QStringLiteral("30045")).value(), QStringLiteral("3,7"));
    EXPECT_EQ(get_status(c, QStringLiteral("30046")).value(), QString());
    // Neither class was seeded; the import adds the class of a student where it is missing.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV11_Class WHERE ClsID = 1 AND Grade IN (1, 2)"))[0][0].toInt(), 2);

    // Over the first with another list: the identities are only added; as counter-only, the account goes.
    a.status = QStringLiteral("5");
    a.giro = QStringLiteral("1");
    // The same place is now taken by 30045, and with this flag the import stores over that student
    // without a question, keeping the id.
    overwrite_all = true;
    EXPECT_EQ(import_records(rows_of({a}), false, overwrite_all, answers.hooks()).stored, 1);
    // 5 joins the 3 and 7 of the first run. An overwrite takes no identity away, even one that the
    // new list leaves out.
    EXPECT_EQ(get_status(c, QStringLiteral("30045")).value(), QStringLiteral("3,5,7"));
    EXPECT_EQ(query(QStringLiteral("SELECT Giro, AcctID, Deposit, OffNo FROM KIV7_Student WHERE StdID = '30045'"))[0],
              (QVariantList{1, QString(), QString(), QString()}));
}

// Student numbers compare without case in the identity table: an identity held
// under another case is the student's own and is not added twice.
TEST_F(Exchange, AnIdentityHeldUnderAnotherCaseIsNotAddedAgain) {
    // The two tables hold the same student with a different letter case, which is how the import
    // finds it.
    test::seed_student({.id = QStringLiteral("a0001")});
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ('A0001', 3)")).ok);
    }
    Record a = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    a.status = QStringLiteral("3,5");
    bool overwrite_all = true;
    Answers answers;
    const ImportResult r = import_records(rows_of({a}), false, overwrite_all, answers.hooks());
    EXPECT_TRUE(answers.errors.isEmpty());
    EXPECT_EQ(r.stored, 1);
    // Each identity stands once. Had the held 3 been missed, it would be added again or end in an
    // error.
    EXPECT_EQ(query(QStringLiteral("SELECT StsID FROM KIV14_StuStas ORDER BY StsID")), (QList<QVariantList>{{3}, {5}}));
}

// Each number of the identity list is read as the number it writes, whatever its form; one
// outside 0 to 999, or no number, is passed over.
TEST_F(Exchange, EachIdentityOfTheListIsTheNumberItWrites) {
    const struct {
        const char* list;
        QList<QVariantList> stored;
    } cases[] = {
        {"007,0,999", {{0}, {7}, {999}}}, {" 9 ,+4,4.", {{4}, {9}}}, {"1e2,2.6,1000,-1,0x5,A", {{3}, {100}}},
        {"12,012,0012,00012", {{12}}},    {",,5,", {{5}}},           {"９,", {}},
    };
    int seat = 0;
    for (const auto& c : cases) {
        // A new seat each time makes a new student each time, so the ids run with the seats: seat
        // 1 is 30001, seat 2 is 30002. The query below builds the id from that.
        Record a = transfer(QStringLiteral("1"), QStringLiteral("1"), QString::number(++seat));
        a.status = QString::fromUtf8(c.list);
        bool overwrite_all = false;
        Answers answers;
        ASSERT_EQ(import_records(rows_of({a}), false, overwrite_all, answers.hooks()).stored, 1) << c.list;
        EXPECT_EQ(query(QStringLiteral("SELECT StsID FROM KIV14_StuStas WHERE StdID = '3%1' ORDER BY StsID")
                            .arg(seat, 4, 10, QLatin1Char('0'))),
                  c.stored)
            << c.list;
    }
}

// A workbook's class and seat cells are numbers however they are written: the same place
// written otherwise is the student already there.
TEST_F(Exchange, AWorkbookPlaceIsTheNumberItsCellsWrite) {
    // 07 with +5 and 7 with 05 are the same place, class 7 seat 5, so the second record meets the
    // first one. Seat 50 shares the digit but is a place of its own.
    Record a = transfer(QStringLiteral("2"), QStringLiteral("07"), QStringLiteral("+5"), QStringLiteral("甲"));
    Record b = transfer(QStringLiteral("2"), QStringLiteral(" 7"), QStringLiteral("05 "), QStringLiteral("乙"));
    Record c = transfer(QStringLiteral("2"), QStringLiteral("7"), QStringLiteral("50"), QStringLiteral("丙"));
    bool overwrite_all = false;
    Answers answers;
    // One answer for the one question expected; a second question would get Cancel and the counts
    // below would not hold.
    answers.overwrite = {Overwrite::Yes};
    const ImportResult r = import_records(rows_of({a, b, c}), true, overwrite_all, answers.hooks());
    // Storing over a student counts like a new one, so three are stored though two rows remain.
    EXPECT_EQ(r.stored, 3);
    EXPECT_TRUE(answers.errors.isEmpty());
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(answers.shown[0].contains(QStringLiteral("已 存 在"))) << answers.shown[0].toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT StdID, Grade, ClsID, SeatNo, StdName FROM KIV7_Student ORDER BY StdID")),
              (QList<QVariantList>{{"30001", 2, 7, 5, "乙"}, {"30002", 2, 7, 50, "丙"}}));
    // The three spellings of the class lead to a single class row.
    EXPECT_EQ(query(QStringLiteral("SELECT Grade, ClsID FROM KIV11_Class")), (QList<QVariantList>{{2, 7}}));
}

// The table refuses identity 9, which the second of three records (甲, 乙, 丙) asks for.
void refuse_identity_nine(db::Connection& c) {
    // ABORT undoes the failing statement alone and leaves the transaction open, so it is up to the
    // import to clear away what it had written for that student.
    ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TRIGGER fail_status BEFORE INSERT ON KIV14_StuStas WHEN NEW.StsID = 9 "
                                           "BEGIN SELECT RAISE(ABORT, 'injected'); END"))
                    .ok);
}
QList<ImportRow> second_of_three_asks_identity_nine() {
    Record a = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("甲"));
    Record b = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("乙"));
    // Identity 4 goes in before 9 is refused, so by then both the student row and one identity row
    // have to be taken back.
    b.status = QStringLiteral("4,9");
    Record c = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("丙"));
    return rows_of({a, b, c});
}

TEST_F(Exchange, AFailureAfterTheStudentRowLeavesNothingAndTheRunGoesOn) {
    {
        // The connection is closed before the import starts; the trigger stays in the database
        // file.
        db::Connection c;
        refuse_identity_nine(c);
    }
    bool overwrite_all = false;
    Answers answers;
    const ImportResult r = import_records(second_of_three_asks_identity_nine(), false, overwrite_all, answers.hooks());
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(answers.errors.size(), 1);
    // The id tried for 乙 is free again and goes to 丙, so the numbers have no gap.
    EXPECT_EQ(query(QStringLiteral("SELECT StdID, StdName FROM KIV7_Student ORDER BY StdID")),
              (QList<QVariantList>{{"30001", "甲"}, {"30002", "丙"}}));
    // Not even identity 4, accepted before the failure, may remain.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV14_StuStas"))[0][0].toInt(), 0);
    EXPECT_EQ(counter_now(), (QStringList{"1", "3", "0002"}));
}

// A refused student whose row cannot be taken back is not committed half written, told as
// refused: the run rolls back whole and tells why.
TEST_F(Exchange, AStudentThatCannotBeTakenBackEndsTheRunWithNothingStored) {
    {
        db::Connection c;
        refuse_identity_nine(c);
        // The import takes a refused student back by deleting its row. This trigger forbids that,
        // so the half-written student cannot be cleared away singly.
        ASSERT_TRUE(db::exec(c, QStringLiteral("CREATE TRIGGER keep_student BEFORE DELETE ON KIV7_Student "
                                               "BEGIN SELECT RAISE(ABORT, 'kept'); END"))
                        .ok);
    }
    bool overwrite_all = false;
    Answers answers;
    const ImportResult r = import_records(second_of_three_asks_identity_nine(), false, overwrite_all, answers.hooks());
    EXPECT_TRUE(r.ending.failed);
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV7_Student"))[0][0].toInt(), 0);
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV14_StuStas"))[0][0].toInt(), 0);
    // The counter is as SetUp() left it: 甲, stored before the failure, is rolled back together
    // with its id.
    EXPECT_EQ(counter_now(), (QStringList{"", "", ""}));
}

// A student whose own row the table refuses (a value longer than its column) takes no id:
// the next one gets it, and the counter ends at the last student stored.
TEST_F(Exchange, AStudentRefusedByItsRowTakesNoIdAndTheCounterEndsAtTheLastStored) {
    Record a = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("甲"));
    Record b = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("乙"));
    // Two characters for a column of one: the student's own row is refused, before any identity is
    // written.
    b.sex = QStringLiteral("12");
    b.status = QStringLiteral("4");
    Record c = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("丙"));
    c.status = QStringLiteral("5");
    // A second refused student after the last good one. The counter must still end at 0002 and not
    // at the number tried for this record.
    Record d = b;
    d.seat = QStringLiteral("4");
    bool overwrite_all = false;
    Answers answers;
    const ImportResult r = import_records(rows_of({a, b, c, d}), false, overwrite_all, answers.hooks());
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(answers.errors.size(), 2);
    EXPECT_EQ(query(QStringLiteral("SELECT StdID, StdName FROM KIV7_Student ORDER BY StdID")),
              (QList<QVariantList>{{"30001", "甲"}, {"30002", "丙"}}));
    // Only 丙 has an identity here; the 4 of the refused students must not be left without an
    // owner.
    EXPECT_EQ(query(QStringLiteral("SELECT StdID, StsID FROM KIV14_StuStas")), (QList<QVariantList>{{"30002", 5}}));
    EXPECT_EQ(counter_now(), (QStringList{"1", "3", "0002"}));
}

// A value longer than its column is named by the file's heading, with no number of the engine.
TEST_F(Exchange, AValueTooLongForItsColumnIsNamedByItsHeading) {
    // Each value is one character or more over what its column takes, 21 for 20 and 81 for 80, so
    // a limit that is off by one shows.
    const struct {
        QString Record::*field;
        QString value;
        const char* text;
    } cases[] = {
        {&Record::sex, QStringLiteral("12"), "錯誤:「性別」太長,最多 1 個字,無法儲存"},
        {&Record::tel, QString(21, u'9'), "錯誤:「電話號碼」太長,最多 20 個字,無法儲存"},
        {&Record::addr, QString(81, u'路'), "錯誤:「地址」太長,最多 80 個字,無法儲存"},
    };
    for (const auto& k : cases) {
        // The same place serves for each case, because the case before it stored nothing there.
        Record r = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("甲"));
        r.*k.field = k.value;
        bool overwrite_all = false;
        Answers answers;
        const ImportResult done = import_records(rows_of({r}), false, overwrite_all, answers.hooks());
        EXPECT_EQ(done.stored, 0) << k.text;
        ASSERT_EQ(answers.errors.size(), 1) << k.text;
        EXPECT_EQ(answers.errors.first().text, QString::fromUtf8(k.text));
        EXPECT_EQ(answers.errors.first().box, app::Ending::Box::Critical) << k.text;
    }
}

TEST_F(Exchange, WorkbookPartsHoldAtMost2001Students) {
    QList<Record> records;
    // 50 seats to a class give each of the 4003 students a place of its own. The count fills two
    // parts of 2001 and leaves one student for a third.
    for (int i = 0; i < 4003; ++i)
        records << transfer(QStringLiteral("13"), QString::number(i / 50 + 1), QString::number(i % 50 + 1));
    const auto parts = write_workbook_parts(records);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3);
    const int expected[] = {2001, 2001, 1};
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE((*parts)[p].endsWith(QStringLiteral("kiv6100t%1.xlsx").arg(p + 1)));
        // The parts hold names and account data, so neither the group nor others may have read
        // permission.
        EXPECT_EQ(QFileInfo((*parts)[p]).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        const office::ReadBook book = office::read_workbook((*parts)[p]);
        ASSERT_TRUE(book.error.isEmpty());
        ASSERT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].name, QStringLiteral("學生資料"));
        // The heading row comes on top of the students in every part, not just in the first.
        ASSERT_EQ(book.sheets[0].rows.size(), size_t(expected[p] + 1));
        EXPECT_EQ(book.sheets[0].rows[0][0], QStringLiteral("年級"));
        // Grade 13 is written as its word, while the student number keeps its leading zeros
        // because the cell holds text.
        EXPECT_EQ(book.sheets[0].rows[1][0], QStringLiteral("幼小"));
        EXPECT_EQ(book.sheets[0].rows[1][5], QStringLiteral("0012"));
    }
    EXPECT_TRUE(kill_parts(QStringLiteral("xlsx")));
    // The last part is the one to look at: a removal that stopped early would leave it.
    EXPECT_FALSE(QFile::exists((*parts)[2]));
}

namespace {

// A sheet of students as the export writes it: the heading row, then `count` students.
office::Workbook student_book(int count) {
    office::Workbook book;
    const int students = book.add_sheet(QStringLiteral("學生資料"));
    for (int c = 0; c < 16; ++c) book.set_text(students, 0, c, headings()[c]);
    for (int i = 0; i < count; ++i) {
        // These rows stop after the giro column. Its 1 means payment at the counter, so the
        // account cells can be missing.
        const QStringList row = {"1", QString::number(i / 50 + 1), QString::number(i % 50 + 1), "王小明", "1", "", "1"};
        for (int c = 0; c < row.size(); ++c) book.set_text(students, i + 1, c, row[c]);
    }
    return book;
}

const QString kTooMany = QStringLiteral("超 過 2000 筆 資 料\r\n\r\n請 調 整 至 2000 筆 以 下");

// Imports the workbook at `path` (existing students overwritten): `stored` students go in,
// or with -1 the sheet is refused for its size and the database `mdb` stays as it was.
void expect_import(const QString& path, const QString& mdb, int stored) {
    const QByteArray before = test::file_digest(mdb);
    // The flag starts as the opposite of what is expected, so the check passes only if the import
    // sets it itself, to true or to false.
    bool all = true, too_many = stored >= 0;
    Answers answers;
    const ImportResult r = import_workbook(path, all, too_many, answers.hooks());
    if (stored >= 0) {
        EXPECT_FALSE(r.ending.failed) << path.toStdString() << " " << r.ending.text.toStdString();
        EXPECT_EQ(r.stored, stored) << path.toStdString();
        EXPECT_FALSE(too_many) << path.toStdString();
    } else {
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information) << path.toStdString();
        EXPECT_EQ(r.ending.text, kTooMany) << path.toStdString();
        EXPECT_TRUE(too_many) << path.toStdString();
        // A refusal must come before the first write: the database file has to be the same byte
        // for byte.
        EXPECT_EQ(test::file_digest(mdb), before) << path.toStdString();
    }
}

}  // namespace

TEST_F(Exchange, APackageIsMeasuredByItsStudentsNotItsBytes) {
    // One student and a second sheet of text that does not compress: far more than the
    // legacy file's byte limit, and read.
    office::Workbook book = student_book(1);
    const int filler = book.add_sheet(QStringLiteral("備註"));
    // A fixed seed makes the same workbook on each run. With 64 letters a character carries 6
    // bits, so the 800,000 characters cannot be packed much below 600,000 bytes.
    quint32 seed = 12345;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int r = 0; r < 8000; ++r) {
        QString text;
        for (int i = 0; i < 100; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The letter is taken from bit 16 upwards, since the low bits of such a generator
            // repeat after a few steps and would compress well.
            text += QLatin1Char(alphabet[(seed >> 16) % 64]);
        }
        book.set_text(filler, r, 0, text);
    }
    const QString path = root_.file(QStringLiteral("exchange/large.xlsx"));
    ASSERT_TRUE(book.save(path).isEmpty());
    // Makes sure that the file is over the limit; without that the import below would prove
    // nothing.
    ASSERT_GT(QFileInfo(path).size(), kWorkbookMaxBytes);
    const QString mdb = root_.file(QStringLiteral("mdb/KIV.mdb"));
    expect_import(path, mdb, 1);

    // 2000 students are read; one more refuses the sheet before anything is stored.
    const QString more = root_.file(QStringLiteral("exchange/2001.xlsx"));
    ASSERT_TRUE(student_book(2001).save(more).isEmpty());
    expect_import(more, mdb, -1);
    const QString full = root_.file(QStringLiteral("exchange/2000.xlsx"));
    ASSERT_TRUE(student_book(2000).save(full).isEmpty());
    // 2000 is the last count accepted. One of these places already holds the student stored above,
    // who is overwritten and counted with the others.
    expect_import(full, mdb, 2000);
}

TEST_F(Exchange, ALegacyWorkbookOfExactlyTheByteLimitIsReadAndOneByteMoreRefused) {
    const QList<QStringList> rows = {headings(), {"1", "1", "1", "王小明", "1", "", "1"}};
    // The helper fills the file up to the size asked for. It holds a single student, so the size
    // alone decides between the two imports below.
    QByteArray bytes = test::legacy_xls({{QStringLiteral("學生資料"), rows}}, kWorkbookMaxBytes);
    ASSERT_EQ(bytes.size(), kWorkbookMaxBytes);
    root_.write(QStringLiteral("exchange/limit.xls"), bytes);
    const QString path = root_.file(QStringLiteral("exchange/limit.xls"));
    const QString mdb = root_.file(QStringLiteral("mdb/KIV.mdb"));
    expect_import(path, mdb, 1);
    // One byte after the end is enough for a refusal, and with the same message as for too many
    // students.
    root_.write(QStringLiteral("exchange/limit.xls"), bytes + '\0');
    expect_import(path, mdb, -1);
}

TEST_F(Exchange, ATextFieldThatIsNoBig5RefusesTheFileNamingLineAndField) {
    // A good first line shows that the message counts lines from 1 and that a valid record before
    // the bad one is not stored either.
    const QByteArray good = text_record(transfer("1", "1", "1")).value();
    const struct {
        int at;  // byte replaced by a lone lead byte
        const char* message;
    } cases[] = {
        {120, "第 2 行 地址 不是 Big5 文字"},     // inside the address, before blanks
        {176, "第 2 行 地址 不是 Big5 文字"},     // the address's last byte: its character is cut
        {18, "第 2 行 學生姓名 不是 Big5 文字"},  // the name's last byte
        {80, "第 2 行 電話號碼 不是 Big5 文字"},
    };
    const QString path = root_.file(QStringLiteral("exchange/in.txt"));
    const QString mdb = root_.file(QStringLiteral("mdb/KIV.mdb"));
    for (const auto& c : cases) {
        QByteArray bad = text_record(transfer("1", "1", "2")).value();
        // A4 opens a two-byte Big5 character whose second byte must be at least 40 hex. A blank is
        // 20 hex, and at the end of a field there is no second byte at all, so each field has to
        // be decoded by itself.
        bad[c.at] = '\xA4';
        root_.write(QStringLiteral("exchange/in.txt"), good + "\r\n" + bad + "\r\n");
        const QByteArray before = test::file_digest(mdb);
        bool all = false;
        Answers answers;
        const ImportResult r = import_text(path, all, answers.hooks());
        EXPECT_EQ(r.ending.box, app::Ending::Box::Information) << c.at;
        EXPECT_EQ(r.ending.text, QString::fromUtf8(c.message)) << c.at;
        // The fault stands in the second line, so all lines have to be checked before the first is
        // stored.
        EXPECT_EQ(test::file_digest(mdb), before) << c.at;
    }
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV7_Student"))[0][0].toInt(), 0);
}

TEST(ExchangeRecord, TheTextExportNamesEveryStudentItCannotHold) {
    QList<Record> records = {transfer("1", "1", "1", QStringLiteral("林志堃")), transfer("1", "1", "2", QStringLiteral("陳美玲")),
                             transfer("13", "2", "3", QStringLiteral("王喆堃"))};
    // Any field counts, not just the name. All the students concerned are listed in one message
    // with their characters, where a stop at the first would make the clerk try again for each.
    records[1].addr = QStringLiteral("台北市喆路");
    const db::Read<QList<QByteArray>> lines = text_records(records);
    EXPECT_FALSE(lines);
    EXPECT_EQ(lines.outcome().description,
              QStringLiteral("下 列 學 生 資 料 有 Big5 無 法 表 示 的 文 字 , 檔 案 無 法 寫 入\r\n\r\n"
                             "1 年 1 班 1 號 林志堃 ( 堃 )\r\n"
                             "1 年 1 班 2 號 陳美玲 ( 喆 )\r\n"
                             "幼小 2 班 3 號 王喆堃 ( 喆 堃 )"));
}

// The text export read straight from the rows gives the lines, or the refusal, the records
// give, whatever the stored values: every ASCII character, blanks of any kind, numbers and
// bytes as text, identities under ids written otherwise, values wider than their fields and
// texts Big5 cannot hold, in a value or in an identity.
TEST_F(Exchange, TheTextExportReadStraightIsTheRecordsLinesOrTheirRefusal) {
    // Holds the bytes 1 to 127, so index 1F hex is the blank. The slices cut from it below cover
    // all of them and fit their fields: 17 bytes and 20 in a telephone, 80 in an address. They
    // travel as hex so that quotes and control characters need no escaping.
    QByteArray every_ascii;
    for (int ch = 1; ch < 0x80; ++ch) every_ascii += char(ch);
    const QString cols = QStringLiteral(
        "StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, "
        "StdAddr, DelMark");
    const QStringList rows = {
        QStringLiteral(
            "'A0001', 1, 2, 3, ' 王小明　', '男', ' 0012 ', 0, '　王大明', 'K204813578', 'p', '0241054', '1234569', '', "
            "CAST(x'%1' AS TEXT), CAST(x'%2' AS TEXT), 0")
            .arg(QString::fromLatin1(every_ascii.mid(0x1F, 0x11).toHex()), QString::fromLatin1(every_ascii.mid(0x2F).toHex())),
        QStringLiteral("'A002', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0"),
        QStringLiteral("'a0003', '5A', ' 7', '05', 'ab', '', 12345, 0, x'4142', 'k1', 'q', 'x', CAST(x'%1' AS TEXT), "
                       "CAST(x'%2' AS TEXT), CAST(x'%3' AS TEXT), CAST(x'efbbbf41' AS TEXT), 0")
            .arg(QString::fromLatin1(every_ascii.mid(0x14, 0x7).toHex()), QString::fromLatin1(every_ascii.mid(0x1B, 0x4).toHex()),
                 QString::fromLatin1(every_ascii.left(0x14).toHex())),
        QStringLiteral("'王0001', 1, 1, 9, CAST(x'c2a0e78e8b' AS TEXT), '女', '1', 0, '王', 'K', ' ', '1', '1', '1', '1', "
                       "CAST(x'e3808041e38080' AS TEXT), 0"),
        QStringLiteral("'A0005', 1, 1, 10, '王', '男', '1', 1, '王', 'K', 'P', '1', '1', '1', '1', '1', 1"),
        QStringLiteral("'A0006', 1, 1, 11, '王', '男', '1', 1, '王', 'K', 'P', '1', '1', '1', '1', '1', 0"),
    };
    // Some ids differ from their student's in case or end in a full-width blank. One belongs to
    // the deleted student and one to nobody, and neither may turn up in a line.
    const QString identities = QStringLiteral(
        "('A0001', 3), ('A0001', 1), ('A0001', NULL), ('a0001', 7), ('A002', 'x'), ('A0003', 2), ('a0003', 4), "
        "(CAST(x'41303032e38080' AS TEXT), 6), ('王0001', '8'), ('A0005', 9), ('Z9999', 1)");
    // A0006 is an ordinary row and the one that a case spoils. `refused` says what the export
    // without a filter must do, so that the two ways cannot agree merely by both being wrong in
    // the same direction.
    const struct {
        const char* what;
        QString change;  // made after the rows above
        bool refused;
    } cases[] = {
        {"odd values", {}, false},
        {"a name wider than its field",
         QStringLiteral("UPDATE KIV7_Student SET StdName = '王小明王小明王' WHERE StdID = 'A0006'"), true},
        {"a seat wider than its field", QStringLiteral("UPDATE KIV7_Student SET SeatNo = 1234 WHERE StdID = 'A0006'"), true},
        {"a grade read as a real", QStringLiteral("UPDATE KIV7_Student SET Grade = 2.5 WHERE StdID = 'A0006'"), true},
        {"an address Big5 cannot hold", QStringLiteral("UPDATE KIV7_Student SET StdAddr = '한국' WHERE StdID = 'A0006'"), true},
        {"broken UTF-8", QStringLiteral("UPDATE KIV7_Student SET AcctName = CAST(x'e78e8bff' AS TEXT) WHERE StdID = 'A0006'"),
         true},
        {"an identity Big5 cannot hold", QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ('A0006', '𠀀')"), true},
        {"identities wider than their field",
         QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) SELECT 'A0006', 1000000 + rowid FROM KIV7_Student"), false},
    };
    for (const auto& k : cases) {
        {
            db::Connection c;
            // Each case starts from the same rows, without the change made by the one before.
            ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV7_Student")).ok);
            ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV14_StuStas")).ok);
            for (const QString& r : rows)
                ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV7_Student (%1) VALUES (%2)").arg(cols, r)).ok)
                    << r.toStdString();
            ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES ") + identities).ok);
            if (!k.change.isEmpty()) {
                ASSERT_TRUE(db::exec(c, k.change).ok) << k.what;
            }
        }
        // No filter, then each of its two fields alone. A spoilt student outside the filter must
        // not refuse the export, and the records decide that here too.
        for (const Filter& f : {Filter{}, Filter{QStringLiteral("1"), {}}, Filter{{}, QStringLiteral("2")}}) {
            db::Connection reader;
            // The longer way by records is the measure: its lines, or the text of its refusal, are
            // what text_export() has to give.
            const db::Read<QList<Record>> read = select_students(reader, f);
            ASSERT_TRUE(read.ok());
            const QList<Record>& records = *read;
            const db::Read<QList<QByteArray>> lines = text_records(records);
            const QString refusal = lines ? QString() : lines.outcome().description;
            const TextExport text = text_export(f);
            // A refusal is no failed read: the outcome stays ok, the student count is still given,
            // and the reason stands in `refusal` with no lines beside it.
            EXPECT_TRUE(text.outcome.ok) << k.what;
            EXPECT_EQ(text.students, records.size()) << k.what;
            EXPECT_EQ(text.lines, lines.shown_or({})) << k.what;
            EXPECT_EQ(text.refusal, refusal) << k.what;
        }
        EXPECT_EQ(!text_export({}).refusal.isEmpty(), k.refused) << k.what;
    }
}

namespace {

// Every damaged copy gives a clear refusal or a correct import, and a refusal leaves
// the database as it was.
void feed(const test::TempRoot& root, const QString& name, const QList<test::Mutant>& inputs, bool workbook) {
    const QString path = root.file(QStringLiteral("exchange/") + name);
    const QString mdb = root.file(QStringLiteral("mdb/KIV.mdb"));
    int refused = 0;
    for (const test::Mutant& m : inputs) {
        root.write(QStringLiteral("exchange/") + name, m.bytes);
        // The database is not reset between inputs, and one that was read may have stored
        // students, so the digest is taken anew before each import.
        const QByteArray before = test::file_digest(mdb);
        bool all = false, too_many = false;
        // No answers are prepared, so each question gets No or Cancel and an earlier input's
        // students are not overwritten.
        Answers answers;
        const ImportResult r =
            workbook ? import_workbook(path, all, too_many, answers.hooks()) : import_text(path, all, answers.hooks());
        if (r.ending.failed) {
            ++refused;
            // A message or the error box with its reason, never an empty one.
            const QString said = r.ending.text;
            EXPECT_FALSE(said.isEmpty() || said.startsWith(QStringLiteral("錯誤:("))) << m.how.toStdString();
            // Whatever the damage, a refused file must not have been stored in part.
            EXPECT_EQ(test::file_digest(mdb), before) << m.how.toStdString();
        }
    }
    // Guards the test itself: with 300 inputs more than 75 have to be refused. Damage that the
    // reader did not notice would otherwise let everything pass.
    EXPECT_GT(refused, int(inputs.size()) / 4) << name.toStdString();
}

// Three kinds of student, so that damage can hit each: one with all columns and two identities,
// one whose account cells are empty, and one whose row ends after the giro column.
QList<QStringList> sample_rows() {
    return {headings(),
            {"1", "1", "1", "王小明", "1", "0012", "0", "王大明", "K204813578", "P", "0241054", "1234569", "", "02-2345678",
             "台北市中正路1號", "2,5"},
            {"2", "3", "4", "林志堃", "2", "", "1", "", "", "", "", "", "", "", "", ""},
            {"幼小", "1", "2", "陳美玲", "1", "", "1"}};
}

}  // namespace

TEST_F(Exchange, DamagedTextFilesAreRefusedOrRead) {
    // Three valid records, one of them with a short name padded by blanks, are the starting point
    // for the damage.
    QByteArray sample;
    for (const Record& r : {transfer("1", "1", "1"), transfer("2", "1", "1", QStringLiteral("陳美玲")),
                            transfer("3", "2", "5", QStringLiteral("林一"))})
        sample += text_record(r).value() + "\r\n";
    feed(root_, QStringLiteral("in.txt"), test::mutants(sample, 300), false);
}

TEST_F(Exchange, DamagedPackagesAreRefusedOrRead) {
    // The parts are kept beside the finished package because some of the damage is made from them
    // and not from the packed bytes.
    const test::Parts parts = test::xlsx_parts(kSheetName, sample_rows());
    const QByteArray sample = test::xlsx_package(parts);
    feed(root_, QStringLiteral("in.xlsx"), test::mutants(sample, 300, 20261217, test::xlsx_mutations(parts)), true);
}

TEST_F(Exchange, DamagedLegacyWorkbooksAreRefusedOrRead) {
    const QByteArray sample = test::legacy_xls({{kSheetName, sample_rows()}});
    feed(root_, QStringLiteral("in.xls"), test::mutants(sample, 300, 20261217, test::legacy_xls_mutations()), true);
}

namespace {

// A write of another program, on its own connection, while a box is up.
bool other_program_writes(const QString& name) {
    // A second connection, as another program would have. If the import kept the file locked
    // during a question, this write would fail and the function return false.
    db::Connection other;
    return db::exec(other, QStringLiteral("UPDATE KIV2_School SET SchName = ?"), {name}).ok;
}

}  // namespace

// Every question waits with the file free: another program's write while it is up goes
// through, and the import stores afterwards what the answers said.
TEST_F(Exchange, AnotherProgramWritesWhileEachQuestionIsUp) {
    test::seed_student({.id = QStringLiteral("20001"), .grade = 1, .cls = 1, .seat = 1, .name = QStringLiteral("舊")});
    Record doubtful = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("乙"));
    // The changed last digit makes the id fail its check sum, so the import asks about this
    // record; the other record asks because its place is taken. Each kind of question comes up
    // once.
    doubtful.acct_id = QStringLiteral("K204813579");
    const Record over = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("甲"));
    QStringList written;
    ImportHooks hooks;
    hooks.ask = [&](const QString& t) {
        // Only a write that went through is noted, so two entries in `written` prove that the file
        // was free both times. The first three characters of either question are 1 年.
        if (other_program_writes(t.left(3))) written << t.left(3);
        return true;
    };
    hooks.overwrite = [&](const QString& t) {
        if (other_program_writes(t.left(3))) written << t.left(3);
        return Overwrite::Yes;
    };
    QList<app::Ending> errors;
    hooks.error = [&](const app::Ending& e) { errors << e; };
    bool overwrite_all = false;
    const ImportResult r = import_records(rows_of({doubtful, over}), false, overwrite_all, hooks);
    EXPECT_FALSE(r.ending.failed) << r.ending.text.toStdString();
    EXPECT_EQ(written, (QStringList{QStringLiteral("1 年"), QStringLiteral("1 年")}));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(r.stored, 2);
    // 甲 is stored over the old student under the old id, and 乙 gets the first id of the year.
    EXPECT_EQ(query(QStringLiteral("SELECT StdID, SeatNo, StdName FROM KIV7_Student ORDER BY SeatNo")),
              (QList<QVariantList>{{"20001", 1, "甲"}, {"30001", 2, "乙"}}));
}

// A place another program changed after the file was checked, while the clerk answered,
// refuses the import whole: one box names the record, nothing of the run is stored.
TEST_F(Exchange, APlaceChangedWhileAQuestionWasUpRefusesTheWholeImport) {
    const Record fresh = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("丙"));
    const Record over = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("甲"));
    // This record's question is where the other program's change is made. It is the last of the
    // three, so the places of the first two have been looked at by then.
    Record taken = transfer(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("乙"));
    taken.acct_id = QStringLiteral("K204813579");
    const struct {
        const char* what;
        QString change;  // another program's write while the question is up
        QString named;
    } cases[] = {
        {"the student over whom it stores moved", QStringLiteral("UPDATE KIV7_Student SET SeatNo = 9 WHERE StdID = '20001'"),
         QStringLiteral("1 年 1 班 1 號 甲")},
        {"the student over whom it stores deleted", QStringLiteral("UPDATE KIV7_Student SET DelMark = 1 WHERE StdID = '20001'"),
         QStringLiteral("1 年 1 班 1 號 甲")},
        {"a free place taken",
         QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName) VALUES "
                        "('20002', 1, 1, 2, '別')"),
         QStringLiteral("1 年 1 班 2 號 乙")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::Connection reset;
            ASSERT_TRUE(db::exec(reset, QStringLiteral("DELETE FROM KIV7_Student")).ok);
        }
        test::seed_student({.id = QStringLiteral("20001"), .grade = 1, .cls = 1, .seat = 1, .name = QStringLiteral("舊")});
        // Taken after the reset, to show below that the refused run used up no id.
        const QStringList counter = counter_now();
        ImportHooks hooks;
        hooks.overwrite = [](const QString&) { return Overwrite::Yes; };
        hooks.ask = [&](const QString&) {
            db::Connection other;
            // Made on its own connection while the question is up, and committed before the answer
            // is given.
            EXPECT_TRUE(db::exec(other, c.change).ok);
            return true;
        };
        bool overwrite_all = false;
        const ImportResult r = import_records(rows_of({fresh, over, taken}), false, overwrite_all, hooks);
        // The message names the one record whose place changed: the student stored over in the
        // first two cases, the new one in the third.
        EXPECT_EQ(r.ending.text, app::Ending::changed_since_listed({c.named}).text);
        EXPECT_EQ(r.stored, 0);
        EXPECT_EQ(query(QStringLiteral("SELECT StdName FROM KIV7_Student WHERE StdID = '20001'")), (QList<QVariantList>{{"舊"}}));
        // Ids issued at this clock begin with 3, so this counts the import's own students. Even 丙,
        // whose place nobody touched, must not be there.
        EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM KIV7_Student WHERE StdID LIKE '3%'"))[0][0].toInt(), 0);
        EXPECT_EQ(counter_now(), counter);
    }
}

// A workbook class the table cannot take as a number is told in words, with no number of
// the old engine after them, and the record is not stored.
TEST_F(Exchange, AKeyThatIsNoNumberIsToldInWordsAlone) {
    // The class is a letter. As a workbook row it is taken as a number, like the places in
    // AWorkbookPlaceIsTheNumberItsCellsWrite, and cannot become one.
    Record r = transfer(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("甲"));
    bool overwrite_all = false;
    Answers answers;
    const ImportResult result = import_records(rows_of({r}), true, overwrite_all, answers.hooks());
    EXPECT_EQ(result.stored, 0);
    ASSERT_FALSE(answers.errors.isEmpty());
    // The whole text is compared, so a number after the sentence would fail. The ASSERT above
    // keeps an empty list from passing this loop unseen.
    for (const app::Ending& e : answers.errors) EXPECT_EQ(e.text, QStringLiteral("錯誤:準則運算式的資料類型不符合。"));
    EXPECT_TRUE(query(QStringLiteral("SELECT StdID FROM KIV7_Student")).isEmpty());
}
