// The data work of program 1200 called directly: identifiers from the
// counter, the search criteria, corrections and deletions.

#include "kiv1200_core.h"
#include "support/reads.h"

#include "app/clock.h"
#include "support/program_fixture.h"
#include "support/seed.h"

#include <gtest/gtest.h>
#include <QWidget>

using namespace kiv;
using namespace kiv::p1200;

namespace {

// 3-2-15 陳小華, a passbook student with no transfer account yet.
Student student_3_2_15() {
    Student s;
    s.grade = 3;
    s.cls = 2;
    s.seat = 15;
    s.name = "陳小華";
    s.deposit = "P";
    s.check_giro = " ";
    return s;
}

class Kiv1200Core : public test::ProgramTest<QWidget> {
protected:
    void SetUp() override {
        test::ProgramTest<QWidget>::SetUp();
        test::seed_school();
    }
    void counter(const QString& yr, const QString& num, const QString& yr1) {
        sql("update KIV2_School set StdYr = ?, StdMaxNum = ?, StdYr1 = ?", {yr, num, yr1});
    }
    QString counter_now() {
        const auto r = rows("select StdYr, StdMaxNum, StdYr1 from KIV2_School");
        return db::text(r[0][0]) + "," + db::text(r[0][1]) + "," + db::text(r[0][2]);
    }
};

TEST_F(Kiv1200Core, IdentifiersComeFromTheCounterAndSkipEveryTakenOne) {
    db::Connection con;
    struct Case {
        const char* what;
        int year;
        QString yr, num, yr1;
        QStringList taken;      // identifiers already in the table (the first one deleted)
        QString id, tens;       // issued
        QString counter_after;  // the counter once issued (skips write it, the issue does not)
    };
    const QList<Case> cases = {
        {"empty counter", 2024, "", "", "", {}, "40001", "2", ",,"},
        {"next serial", 2024, "4", "0123", "2", {}, "40124", "2", "4,0123,2"},
        {"a new year restarts", 2025, "4", "0123", "2", {}, "50001", "2", "4,0123,2"},
        {"rollover borrows the next year digit", 2024, "4", "9999", "2", {}, "50001", "2", "4,9999,2"},
        {"after the rollover", 2025, "5", "0001", "2", {}, "50002", "2", "5,0001,2"},
        {"no tens digit: 24 > 4 restarts, skips advance", 2024, "4", "0123", "", {"40001", "40002"}, "40003", "2", "4,0002,2"},
        {"a deleted student's identifier is skipped too", 2024, "4", "0007", "2", {"40008"}, "40009", "2", "4,0008,2"},
    };
    for (const Case& c : cases) {
        sql("delete from KIV7_Student");
        counter(c.yr, c.num, c.yr1);
        for (int i = 0; i < c.taken.size(); ++i) test::seed_student({.id = c.taken[i], .seat = i + 1, .deleted = i == 0});
        app::clock::set(QDateTime(QDate(c.year, 3, 1), QTime(9, 0)));
        const auto id = select_number(con);
        ASSERT_TRUE(id.ok() && id->has_value()) << c.what;
        EXPECT_EQ((*id)->stdid, c.id) << c.what;
        EXPECT_EQ((*id)->yr1, c.tens) << c.what;
        EXPECT_EQ(counter_now(), c.counter_after) << c.what;
    }
}

TEST_F(Kiv1200Core, ASavedStudentTakesItsIdentifierAndAFailedSaveLeavesItFree) {
    db::Connection con;
    app::clock::set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    Student s = student_3_2_15();
    s.stdid = select_number(con).value()->stdid;
    ASSERT_EQ(s.stdid, "40001");
    // A name too long for its column is refused by the table: nothing is written.
    Student bad = s;
    bad.addr = QString(81, QLatin1Char('x'));
    EXPECT_FALSE(exe_insert(con, bad, "2", {"三年級", "忠班", {1}}));
    EXPECT_EQ(rows("select count(*) from KIV7_Student")[0][0].toInt(), 0);
    EXPECT_EQ(rows("select count(*) from KIV11_Class")[0][0].toInt(), 0);
    EXPECT_EQ(counter_now(), ",,");
    EXPECT_EQ(select_number(con).value()->stdid, "40001");

    sql("insert into KIV3_Status (StsID, StsName) values (1,'原住民'),(2,'低收入戶')");
    ASSERT_TRUE(exe_insert(con, s, "2", {"三年級", "忠班", {1, 2}}));
    EXPECT_EQ(counter_now(), "4,0001,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade=3 and ClsID=2"), (QList<QVariantList>{{"忠班"}}));
    EXPECT_EQ(rows("select Grade_name from KIV15_Grade where Grade=3"), (QList<QVariantList>{{"三年級"}}));
    EXPECT_EQ(rows("select StsID from KIV14_StuStas where StdID='40001' order by 1"), (QList<QVariantList>{{1}, {2}}));
    EXPECT_EQ(select_number(con).value()->stdid, "40002");
    // Saving into an existing class renames it, an empty name too.
    s.stdid = "40002";
    s.seat = 16;
    ASSERT_TRUE(exe_insert(con, s, "2", {"", "", {}}));
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade=3 and ClsID=2"), (QList<QVariantList>{{""}}));
    // An identity ticked whose code was deleted since the list was read: the whole
    // add is refused, naming the student and the code gone, and no link names it.
    s.stdid = "40003";
    s.seat = 17;
    sql("delete from KIV3_Status where StsID = 2");
    const db::Guarded refused = exe_insert(con, s, "2", {"三年級", "忠班", {1, 2}, {{1, "原住民"}, {2, "低收入戶"}}});
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.changed, QStringList{"3-2-17 陳小華(身分別 2 低收入戶 已刪除)"});
    EXPECT_EQ(rows("select count(*) from KIV7_Student where StdID = '40003'")[0][0].toInt(), 0);
    EXPECT_EQ(rows("select count(*) from KIV14_StuStas where StdID = '40003' or StsID = 2 and StdID <> '40001'")[0][0].toInt(),
              0);
}

TEST_F(Kiv1200Core, TheSeatLookupCountsLiveStudentsOnly) {
    db::Connection con;
    test::seed_student({.id = "40001", .grade = 3, .cls = 2, .seat = 15});
    test::seed_student({.id = "40002", .grade = 3, .cls = 2, .seat = 16, .deleted = true});
    EXPECT_TRUE(select_repeat(con, 3, 2, 15).value());
    EXPECT_FALSE(select_repeat(con, 3, 2, 16).value());
    EXPECT_FALSE(select_repeat(con, 3, 2, 17).value());
}

TEST_F(Kiv1200Core, TheIdentityLookupNamesTheOtherLiveHolders) {
    db::Connection con;
    test::seed_student({.id = "40001", .grade = 3, .cls = 2, .seat = 15, .more = {{"AcctID", "K204813578"}}});
    test::seed_student({.id = "40002", .grade = 14, .cls = 1, .seat = 4, .more = {{"AcctID", "K204813578"}}});
    test::seed_student({.id = "40003", .grade = 5, .cls = 1, .seat = 4, .deleted = true, .more = {{"AcctID", "K204813578"}}});
    EXPECT_EQ(select_id_message(con, "1", "k204813578").value(), "與  3- 2- 15 , 14- 1- 4 ,\r\r身分證編號重覆");
    EXPECT_EQ(select_id_message(con, "2", "K204813578", "40001").value(), " 14- 1- 4 ,\r\r身分證編號重覆");
    EXPECT_EQ(select_id_message(con, "1", "A123456789").value(), "");
}

TEST_F(Kiv1200Core, TheOneValueLookupReadsNumbersOnly) {
    db::Connection con;
    sql("insert into KIV11_Class (Grade, ClsID, ClsID_name) values (3, 3, '孝班')");
    EXPECT_EQ(select_cbo(con, "select ClsID from KIV11_Class where Grade = ?", {3}).value(), std::optional<QString>("3"));
    EXPECT_FALSE(select_cbo(con, "select ClsID_name from KIV11_Class where Grade = ?", {3}).value().has_value());
    EXPECT_FALSE(select_cbo(con, "select ClsID from KIV11_Class where Grade = ?", {4}).value().has_value());
    // A statement that fails is a failed read, not "no number".
    EXPECT_FALSE(select_cbo(con, "select nothing from nowhere").ok());
}

TEST_F(Kiv1200Core, SearchCriteriaAreBoundAndStudentNumbersCompareAsText) {
    db::Connection con;
    test::seed_student({.id = "40001", .grade = 3, .cls = 1, .seat = 1, .more = {{"StdNo", "10"}}});
    test::seed_student({.id = "40002", .grade = 3, .cls = 1, .seat = 2, .more = {{"StdNo", "1999"}}});
    test::seed_student({.id = "40003", .grade = 3, .cls = 1, .seat = 3, .more = {{"StdNo", "3"}}});
    test::seed_student({.id = "40004", .grade = 13, .cls = 1, .seat = 3, .name = "林'%", .more = {{"StdNo", "1"}}});
    test::seed_student({.id = "40005", .grade = 3, .cls = 1, .seat = 4, .deleted = true, .more = {{"StdNo", "1"}}});
    const auto ids = [&con](const Criteria& k) {
        QStringList out;
        const auto found = query(con, k);
        for (const QVariantList& r : found.value()) out << db::text(r[kStdID]);
        return out;
    };
    EXPECT_EQ(ids({.std_no_from = "1", .std_no_to = "2"}), (QStringList{"40001", "40002", "40004"}));
    EXPECT_EQ(ids({.seat_from = "5", .seat_to = "3"}), QStringList{});
    EXPECT_EQ(ids({.grade = "幼小"}), QStringList{"40004"});
    EXPECT_EQ(ids({.name = " 林'% "}), QStringList{"40004"});
    EXPECT_EQ(ids({.cls = "01", .seat_from = "2B"}), (QStringList{"40002", "40003", "40004"}));
    EXPECT_EQ(ids({.stdid_from = "40002", .stdid_to = "40003"}), (QStringList{"40002", "40003"}));

    // The search writes the derived columns back for every row it found.
    sql("update KIV7_Student set Giro = 1 where StdID = '40004'");
    const auto found = search(con, {.cls = "1"}).rows;
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->size(), 4);
    EXPECT_EQ(rows("select StdID, Check_Giro, Str_Grade from KIV7_Student where DelMark = 0 order by StdID"),
              (QList<QVariantList>{{"40001", "", "3"}, {"40002", "", "3"}, {"40003", "", "3"}, {"40004", "V", "幼小"}}));
}

TEST_F(Kiv1200Core, DeletionsMarkWhileACollectionExistsAndRemoveOtherwise) {
    db::Connection con;
    for (int i = 1; i <= 3; ++i) test::seed_student({.id = QString("4000%1").arg(i), .seat = i});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('40001', 1), ('40002', 1), ('40003', 1)");
    ASSERT_TRUE(delete_students(con, {"40001 "}));
    EXPECT_EQ(rows("select StdID from KIV7_Student order by 1"), (QList<QVariantList>{{"40002"}, {"40003"}}));
    sql("insert into KIV10_Agency (TranDay, GrpID) values ('2024-09-01', 1)");
    ASSERT_TRUE(delete_students(con, {"40002", "40003"}));
    EXPECT_EQ(rows("select StdID, DelMark from KIV7_Student order by 1"), (QList<QVariantList>{{"40002", 1}, {"40003", 1}}));
    EXPECT_EQ(rows("select count(*) from KIV14_StuStas")[0][0].toInt(), 0);
    // A student another program deleted since the listing is no deletion done: the whole one is refused, named.
    sql("update KIV7_Student set DelMark = 0 where StdID = '40003'");
    const db::Guarded again = delete_students(con, {"40003", "40002"}, {"1-0-3 丙", "1-0-2 乙"});
    EXPECT_TRUE(again.refused());
    EXPECT_EQ(again.changed, QStringList{"1-0-2 乙"});
    EXPECT_EQ(rows("select StdID, DelMark from KIV7_Student order by 1"), (QList<QVariantList>{{"40002", 1}, {"40003", 0}}));
}

TEST_F(Kiv1200Core, CorrectionsAreWrittenAllOrNone) {
    db::Connection con;
    for (int i = 1; i <= 2; ++i) test::seed_student({.id = QString("4000%1").arg(i), .seat = i});
    Criteria every;
    every.stdid_from = "0";
    const QList<QVariantList> listed = query(con, every).value();
    ASSERT_EQ(listed.size(), 2);
    sql("create trigger refuse before update of StdName on KIV7_Student when new.StdName = 'X' "
        "begin select raise(abort, 'refused'); end");
    const db::Guarded g = save_corrections(con, {{listed[0], {"StdName"}, {"甲"}}, {listed[1], {"StdName"}, {"X"}}});
    EXPECT_TRUE(g.failed());
    EXPECT_EQ(rows("select StdName from KIV7_Student order by StdID"), (QList<QVariantList>{{"王小明"}, {"王小明"}}));
    for (const char* column : {"DelMark = 0, StdName", "StdID"})  // no column name from outside, and never the key
        EXPECT_TRUE(save_corrections(con, {{listed[0], {column}, {"甲"}}}).failed()) << column;
}

TEST_F(Kiv1200Core, TheSeatWarningNamesTheFirstSharedSeat) {
    db::Connection con;
    EXPECT_EQ(select_repeat2(con).value(), "");
    test::seed_student({.id = "40001", .grade = 3, .cls = 5, .seat = 12});
    test::seed_student({.id = "40002", .grade = 3, .cls = 5, .seat = 12});
    EXPECT_EQ(select_repeat2(con).value(), " 3年 5班 12號重複");
    EXPECT_EQ(count_label(25), "總共  25 筆");
}

TEST_F(Kiv1200Core, FurtherBatchIdentifiersFollowInOrderAndPassOverTakenOnes) {
    db::Connection con;
    struct Case {
        const char* what;
        IssuedId after;
        QStringList taken;
        IssuedId next;
    };
    const QList<Case> cases = {
        {"next serial", {"30017", "2"}, {}, {"30018", "2"}},
        {"rollover keeps the tens digit within it", {"39999", "1"}, {}, {"40001", "1"}},
        {"rollover of the last year digit", {"99999", "0"}, {}, {"00001", "1"}},
        {"a taken identifier is passed over", {"30017", "2"}, {"30018", "30019"}, {"30020", "2"}},
    };
    for (const Case& c : cases) {
        const IssuedId n = advance_stdid(c.after, [&](const QString& id) { return c.taken.contains(id); });
        EXPECT_EQ(n.stdid, c.next.stdid) << c.what;
        EXPECT_EQ(n.yr1, c.next.yr1) << c.what;
    }
}

namespace {
Student batch_row(int seat, const QString& name) {
    Student s;
    s.grade = 3;
    s.cls = 5;
    s.seat = seat;
    s.name = name;
    s.sex = "男";
    s.std_no = " 7 ";
    s.acct_name = name;
    s.acct_id = "K204813578";
    s.off_no = "0001236";
    s.acct_no = "1234569";
    s.check_giro = " ";
    return s;
}
}  // namespace

TEST_F(Kiv1200Core, ABatchSaveWritesItsRowsTheCounterOnceAndTheNamesOrNothing) {
    db::Connection con;
    sql("delete from KIV15_Grade where Grade = 3");
    sql("insert into KIV15_Grade (Grade, Grade_name) values (3, '')");
    test::seed_student({.id = "30018", .grade = 1, .seat = 9, .deleted = true});  // taken, though deleted
    BatchSave save;
    save.first = {"30017", "2"};
    save.grade = 3;
    save.cls = 5;
    save.grade_name = "三年級";
    save.class_name = "忠班";
    save.rows = {batch_row(1, "甲"), batch_row(2, "乙"), batch_row(3, "丙")};
    BatchOutcome done = exe_insert_grid(con, save);
    ASSERT_TRUE(done.out) << done.out.description.toStdString();
    EXPECT_EQ(done.last.stdid, "30020");
    EXPECT_EQ(rows("select StdID, SeatNo, StdName, StdNo, Deposit from KIV7_Student where DelMark = 0 order by StdID"),
              (QList<QVariantList>{{"30017", 1, "甲", "7", "P"}, {"30019", 2, "乙", "7", "P"}, {"30020", 3, "丙", "7", "P"}}));
    EXPECT_EQ(counter_now(), "3,0020,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), (QList<QVariantList>{{"忠班"}}));
    EXPECT_EQ(rows("select Grade_name from KIV15_Grade where Grade = 3"), (QList<QVariantList>{{"三年級"}}));

    // A seat a live student holds: nothing of the save is written, not even the rows before it.
    counter("3", "0020", "2");
    save.first = {"30021", "2"};
    save.class_name = "孝班";
    save.rows = {batch_row(4, "丁"), batch_row(2, "戊")};
    done = exe_insert_grid(con, save);
    EXPECT_FALSE(done.out);
    EXPECT_EQ(done.seat_taken, 1);
    EXPECT_EQ(rows("select count(*) from KIV7_Student")[0][0].toInt(), 4);
    EXPECT_EQ(counter_now(), "3,0020,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), (QList<QVariantList>{{"忠班"}}));

    // No new row: the names only, no counter.
    save.rows.clear();
    done = exe_insert_grid(con, save);
    EXPECT_TRUE(done.out);
    EXPECT_EQ(counter_now(), "3,0020,2");
    EXPECT_EQ(rows("select ClsID_name from KIV11_Class where Grade = 3 and ClsID = 5"), (QList<QVariantList>{{"孝班"}}));
}

TEST_F(Kiv1200Core, ABatchAcrossTheLastSerialRollsTheYearOver) {
    db::Connection con;
    BatchSave save;
    save.first = {"39999", "1"};
    save.grade = 3;
    save.cls = 5;
    save.rows = {batch_row(1, "甲"), batch_row(2, "乙"), batch_row(3, "丙")};
    const BatchOutcome done = exe_insert_grid(con, save);
    ASSERT_TRUE(done.out);
    EXPECT_EQ(rows("select StdID from KIV7_Student order by StdID"), (QList<QVariantList>{{"39999"}, {"40001"}, {"40002"}}));
    EXPECT_EQ(counter_now(), "4,0002,1");
}

TEST_F(Kiv1200Core, LoadingAClassWritesTheCounterMarkBack) {
    db::Connection con;
    test::seed_student({.id = "30001", .grade = 3, .cls = 5, .seat = 2, .giro = true, .more = {{"Check_Giro", ""}}});
    test::seed_student({.id = "30002", .grade = 3, .cls = 5, .seat = 1, .more = {{"Check_Giro", "V"}}});
    test::seed_student({.id = "30003", .grade = 3, .cls = 5, .seat = 3, .deleted = true});
    const auto read = load_class(con, 3, 5);
    ASSERT_TRUE(read.ok());
    const QList<QVariantList>& got = *read;
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0][bStdID], "30002");
    EXPECT_EQ(rows("select StdID, Check_Giro from KIV7_Student where DelMark = 0 order by StdID"),
              (QList<QVariantList>{{"30001", "V"}, {"30002", ""}}));
}

}  // namespace

namespace {

// What another program writes between a read of class 3-5 and the store of its derived columns.
struct Meanwhile {
    const char* what;
    const char* change;  // on 30001 (3-5-1 甲), through the fixture's own connection
    bool query_stored;   // the search's Check_Giro and Str_Grade still stand on what was read
    bool batch_stored;   // the batch tab's Check_Giro still stands on what was read
};
const Meanwhile kMeanwhile[] = {
    {"her payment way", "update KIV7_Student set Giro = 1 where StdID = '30001'", false, false},
    {"her grade", "update KIV7_Student set Grade = 13 where StdID = '30001'", false, true},
    {"her deletion", "update KIV7_Student set DelMark = 1 where StdID = '30001'", false, false},
    {"her telephone", "update KIV7_Student set StdTel = 'x' where StdID = '30001'", true, true},
};

}  // namespace

// The columns a read derives are stored over the values they came from: a student
// whose Giro or Grade another program changed since keeps what that program left,
// and the whole store is refused, naming her; a change of another field stores it.
// A search or a class loaded afterwards stores what the student holds then.
TEST_F(Kiv1200Core, DerivedColumnsAreStoredOnlyOverTheValuesTheyCameFrom) {
    db::Connection con;
    for (const bool batch : {false, true})
        for (const Meanwhile& m : kMeanwhile) {
            const std::string what = std::string(batch ? "batch: " : "query: ") + m.what;
            sql("delete from KIV7_Student");
            // Both marked as counter payers though neither is: a store clears the marks.
            for (int seat : {1, 2})
                test::seed_student({.id = QString("3000%1").arg(seat),
                                    .grade = 3,
                                    .cls = 5,
                                    .seat = seat,
                                    .name = seat == 1 ? "甲" : "乙",
                                    .more = {{"Check_Giro", "V"}, {"Str_Grade", "?"}}});
            auto read = batch ? load_class(con, 3, 5, false) : query(con, {.grade = "3", .cls = "5"});
            ASSERT_TRUE(read.ok()) << what;
            QList<QVariantList> listed = *read;
            ASSERT_EQ(listed.size(), 2) << what;
            sql(m.change);
            const db::Guarded stored = batch ? write_back_counter_mark(con, listed) : write_back_derived(con, listed);
            const bool kept = batch ? m.batch_stored : m.query_stored;
            EXPECT_EQ(stored.wrote(), kept) << what;
            EXPECT_EQ(stored.changed, kept ? QStringList{} : QStringList{"3-5-1 甲"}) << what;
            const QString mark = kept ? "" : "V";
            EXPECT_EQ(rows("select Check_Giro from KIV7_Student order by StdID"), (QList<QVariantList>{{mark}, {mark}})) << what;

            const auto again = batch ? load_class(con, 3, 5) : search(con, {.cls = "5"}).rows;
            ASSERT_TRUE(again.ok()) << what;
            const int id = batch ? int(bStdID) : int(kStdID), shown = batch ? int(bCheckGiro) : int(kCheckGiro);
            for (const QVariantList& r : *again) {
                const auto now = rows("select Giro, Check_Giro from KIV7_Student where StdID = ?", {r[id]});
                EXPECT_EQ(db::text(now[0][1]), db::number(now[0][0]) != 0 ? "V" : "") << what;
                EXPECT_EQ(db::text(r[shown]), db::text(now[0][1])) << what;
            }
        }
}

// A save writes the counter of the identifier it was issued, read again in its
// transaction: when another program issued further identifiers between the issue and
// the save, its counter stands; otherwise the save moves the counter up to its own.
TEST_F(Kiv1200Core, TheCounterOnlyMovesForwardOverWhatAnotherProgramIssued) {
    db::Connection con;
    app::clock::set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    struct Case {
        const char* what;
        bool batch;             // the batch tab's save of two rows, else the single entry's
        QString meanwhile;      // the counter another program wrote after the issue; empty: none
        QString counter_after;  // once saved
    };
    const QList<Case> cases = {
        {"single, nobody else", false, "", "4,0005,2"},
        {"single, another issued further", false, "4,0010,2", "4,0010,2"},
        {"single, another issued in the next year", false, "5,0001,2", "5,0001,2"},
        {"single, another's counter behind", false, "4,0003,2", "4,0005,2"},
        {"batch, nobody else", true, "", "4,0006,2"},
        {"batch, another issued further", true, "4,0010,2", "4,0010,2"},
        {"batch, another's counter between its rows", true, "4,0005,2", "4,0006,2"},
    };
    for (const Case& c : cases) {
        sql("delete from KIV7_Student");
        counter("4", "0004", "2");
        const auto issued = select_number(con);
        ASSERT_TRUE(issued.ok() && issued->has_value()) << c.what;
        ASSERT_EQ((*issued)->stdid, "40005") << c.what;
        if (!c.meanwhile.isEmpty()) {
            const QStringList v = c.meanwhile.split(',');
            counter(v[0], v[1], v[2]);
        }
        if (c.batch) {
            BatchSave save;
            save.first = **issued;
            save.grade = 3;
            save.cls = 5;
            save.rows = {batch_row(1, "甲"), batch_row(2, "乙")};
            ASSERT_TRUE(exe_insert_grid(con, save).out) << c.what;
        } else {
            Student s = batch_row(1, "甲");
            s.stdid = (*issued)->stdid;
            ASSERT_TRUE(exe_insert(con, s, (*issued)->yr1, {}).wrote()) << c.what;
        }
        EXPECT_EQ(rows("select min(StdID) from KIV7_Student")[0][0], "40005") << c.what;
        EXPECT_EQ(counter_now(), c.counter_after) << c.what;
    }
}

// A new student's identities go in with her own row only: when another program stored
// a student under the same identifier between the issue and the save, the save fails
// on the identifier and that student's identities stay as that program stored them.
TEST_F(Kiv1200Core, ANewStudentsIdentitiesGoInOnlyWithHerOwnRow) {
    db::Connection con;
    app::clock::set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    sql("insert into KIV3_Status (StsID, StsName) values (1,'原住民'),(2,'低收入戶')");
    counter("4", "0004", "2");
    Student s = batch_row(1, "甲");
    s.stdid = select_number(con).value()->stdid;
    ASSERT_EQ(s.stdid, "40005");
    test::seed_student({.id = "40005", .grade = 4, .cls = 1, .seat = 3, .name = "林美華"});
    sql("insert into KIV14_StuStas (StdID, StsID) values ('40005', 2)");
    counter("4", "0005", "2");
    EXPECT_FALSE(exe_insert(con, s, "2", {"", "", {1}}));
    EXPECT_EQ(rows("select StdName from KIV7_Student"), (QList<QVariantList>{{"林美華"}}));
    EXPECT_EQ(rows("select StsID from KIV14_StuStas where StdID = '40005'"), (QList<QVariantList>{{2}}));
    EXPECT_EQ(counter_now(), "4,0005,2");
    // Issued again, she goes in under the next identifier with her own identities.
    s.stdid = select_number(con).value()->stdid;
    ASSERT_EQ(s.stdid, "40006");
    ASSERT_TRUE(exe_insert(con, s, "2", {"", "", {1}}).wrote());
    EXPECT_EQ(rows("select StdID, StsID from KIV14_StuStas order by 1"), (QList<QVariantList>{{"40005", 2}, {"40006", 1}}));
}

namespace {

// A loaded student's correction that only ticks an identity, with her row or the code
// gone since the load: the refusal names her with what is gone, and a link another
// program added meanwhile names her alone, as a change since.
TEST_F(Kiv1200Core, AnIdentityNotAddedNamesWhatIsGoneBesideTheStudent) {
    const struct {
        const char* what;
        QStringList meanwhile;
        QString named;
    } cases[] = {
        {"the student deleted", {"update KIV7_Student set DelMark = 1"}, "3-2-15 陳小華(學生 已刪除)"},
        {"the code deleted", {"delete from KIV3_Status where StsID = 2"}, "3-2-15 陳小華(身分別 2 低收入戶 已刪除)"},
        {"both",
         {"delete from KIV7_Student", "delete from KIV3_Status where StsID = 2"},
         "3-2-15 陳小華(學生、身分別 2 低收入戶 已刪除)"},
        {"the link added meanwhile", {"insert into KIV14_StuStas (StdID, StsID) values ('40001', 2)"}, "3-2-15 陳小華"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const char* table : {"KIV7_Student", "KIV14_StuStas", "KIV3_Status"}) sql(QStringLiteral("delete from ") + table);
        sql("insert into KIV3_Status (StsID, StsName) values (1,'原住民'),(2,'低收入戶')");
        db::Connection con;
        Student s = student_3_2_15();
        s.stdid = "40001";
        ASSERT_TRUE(exe_insert(con, s, "2", {"", "", {1}}).wrote());
        LoadedStudent was;
        was.row.table = QStringLiteral("KIV7_Student");
        was.row.key = {{QStringLiteral("StdID"), s.stdid}, {QStringLiteral("DelMark"), 0}};
        was.row.loaded = student_fields(s);
        was.row.name = QStringLiteral("3-2-15 陳小華");
        was.statuses = {1};
        for (const QString& statement : k.meanwhile) sql(statement);
        const QList<QVariantList> before = rows("select StdID, StsID from KIV14_StuStas order by 1, 2");
        const db::Guarded saved = exe_update(con, was, s, {"", "", {1, 2}, {{1, "原住民"}, {2, "低收入戶"}}});
        EXPECT_TRUE(saved.refused());
        EXPECT_EQ(saved.changed, QStringList{k.named});
        EXPECT_EQ(rows("select StdID, StsID from KIV14_StuStas order by 1, 2"), before);
    }
}

}  // namespace
