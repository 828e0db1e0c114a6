// Failed transfers of one collection: 3,000 students with 15 items, converted to
// counter payment with their group's fee snapshot and written as failure
// notices, or as counter slips with new computer serials, each in one
// transaction through program 2900's core, against a bare prepared-statement
// loop on SQLite doing the same updates and inserts (the floor).
#include "kiv2900_core.h"
#include "slips/rows.h"

#include "db/database.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QHash>

#include <cstdlib>

namespace {

using namespace kiv;

// The runs as a window action runs them: each on a connection of its own.
p2900::FlowResult notices(const p2900::NoticeInput& in) {
    db::Connection c;
    return p2900::write_failure_notices(c, in);
}
p2900::SlipFlow slips_of(const p2900::SlipInput& in) {
    db::Connection c;
    return p2900::write_counter_slips(c, in);
}
p2900::ConversionResult convert(const slips::Selection& s) {
    db::Connection c;
    return p2900::convert_failed_transfers(c, s);
}

// The seed writes this many students, and the counts of converted payments, notices and slips are
// compared with it, so changing it moves both together. Above 9999 the ids from student() would
// grow a digit and no longer sort as text in number order.
constexpr int students = 3000;
constexpr int items = 15;
// The one collection day of the seed. The core receives it as a QDate, while the bare loops bind
// it as ISO text, "2024-09-01", and so match only rows whose TranDay is stored in that form.
const QDate day(2024, 9, 1);

// A 4 followed by the number padded to four digits: 7 gives "40007" and 3000 gives "43000".
QString student(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Seeds on the first call and hands back the same root afterwards, so the benchmarks share one
// database and each must cope with what the one before it left there. Benchmarks call it before
// their loop to keep the seeding out of the timing.
test::TempRoot& root() {
    static test::TempRoot r;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        db::Connection c;
        // One transaction holds the whole seed, over 50,000 inserts; outside it SQLite would
        // commit each insert by itself, which is far slower.
        db::Transaction t(c);
        kiv::bench::exec(c, QStringLiteral("insert into KIV2_School (SchName, FailNote) values ('x', 'note')"));
        // The single fee row of group 1. The floor's conversion repeats three of its figures as
        // literals, the limit 1000 and the fees 10 and 15, so a change here has to be made there
        // too.
        kiv::bench::exec(
            c,
            QStringLiteral("insert into KIV10_Agency (TranDay, GrpID, PayStas, TranFee, SndAmt, TrdAmt, SmallFee, BtwnFee,"
                           " ExcdFee, NetSndAmt, NetTrdAmt, NetSmallFee, NetBtwnFee, NetExcdFee, NetATMsndamt, NetATMTrdAmt,"
                           " NetATMsmallFee, NetATMBtwnFee, NetATMexcdFee, IsUseCVS) values (?, 1, 1, 12, 1000, 20000,"
                           " 10, 15, 20, 1000, 20000, 1, 2, 3, 1000, 20000, 1, 2, 3, 0)"),
            {day});
        for (int k = 1; k <= items; ++k)
            kiv::bench::exec(c, QStringLiteral("insert into KIV4_Item (ItemID, ItemName) values (?, ?)"),
                             {k, QStringLiteral("費用%1").arg(k)});
        // Class and seat together are unique, since i = 100 * (ClsID - 1) + SeatNo: student 250
        // gets grade 5, class 3, seat 50. The notices' floor depends on this, because it sorts by
        // seat and expects the rows of one student to lie side by side.
        for (int i = 1; i <= students; ++i) {
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, Giro, DelMark, Deposit, OffNo,"
                               " AcctNo, AcctID) values (?, ?, ?, ?, '學生', 0, 0, 'P', '0040562', '7654321', 'F228193746')"),
                {student(i), 1 + i % 6, 1 + i / 100, i % 100});
            // PayStas 0 with a filled FailFac is what makes the payment a failed transfer for
            // kFailed, and PreWay '1' is what the floor's conversion looks for. PayAmt equals the
            // sum of the items below: 100 * (1 + 2 + ... + 15) = 12000.
            kiv::bench::exec(
                c,
                QStringLiteral("insert into KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, FailFac)"
                               " values (?, ?, 1, 12000, 12, '1', 0, '03')"),
                {student(i), day});
            for (int k = 1; k <= items; ++k)
                kiv::bench::exec(
                    c, QStringLiteral("insert into KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) values (?, ?, 1, ?, ?)"),
                    {student(i), day, k, 100 * k});
        }
        // Without a complete seed every later count would be wrong, so the program stops here.
        if (!t.commit()) std::abort();
    }
    return r;
}

// Makes every payment convertible again. The conversion leaves PreWay at '2', so without this the
// next round would find nothing to convert and fail its count. The serials and the school's
// counter are put back too; PayStas and FailFac need no reset, as the floor's conversion leaves
// the first at 0 and does not touch the second.
void reset() {
    db::Connection c;
    kiv::bench::exec(c, QStringLiteral("update KIV8_Payment set PreWay = '1', flow_number = null"));
    kiv::bench::exec(c, QStringLiteral("update KIV2_School set Flow_abc = 'A', Flow_number = 0"));
}

// Conversion, notices and slips all take their selection from here, so the steps of a round work
// on the same payments.
p2900::Selection selection() {
    p2900::Selection s;
    s.tranday = day;
    s.zero_items = true;
    return s;
}

void BM_ConversionAndNotices(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        // Runs with the clock stopped: the reset updates all 3,000 payments and would otherwise
        // count as part of the conversion.
        reset();
        state.ResumeTiming();
        const p2900::ConversionResult r = convert(selection());
        // The count is checked along with the outcome, because a run that found nothing to convert
        // would otherwise pass as a very fast one.
        if (!r.ok() || r.converted != students) state.SkipWithError("conversion failed");
        p2900::NoticeInput in;
        in.selection = selection();
        const p2900::FlowResult f = notices(in);
        if (!f.ready || f.rows != students) state.SkipWithError("notices failed");
    }
}

// The reads and writes every road of the floor shares: the payments' joins, the
// conversion of each failed transfer with every column the core sets, and the
// identities of the reasons line, each statement checked.
const char* const kJoins =
    " from KIV8_Payment p cross join KIV7_Student s on s.StdID = p.StdID"
    " cross join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID";
// Holds the only parameter of the floor's selects, which is why each of them binds the day at
// position 1. The coalesce calls count a null PayStas as 0 and a null FailFac as no failure.
const char* const kFailed = " where p.TranDay = ? and coalesce(p.PayStas, 0) = 0 and coalesce(p.FailFac, '') <> ''";

// Joins the fragments without adding anything between them, so each one that follows another has
// to begin with its own space, as kJoins and kFailed do.
QByteArray sql(std::initializer_list<const char*> parts) {
    QByteArray s;
    for (const char* p : parts) s += p;
    return s;
}

// Converts every failed transfer of the day as the core does (the same grouped
// read, every column it sets); false when a statement failed.
bool bare_conversion(bench::Bare& db, const QByteArray& d) {
    // Grouping by the payment's rowid folds its 15 item rows into one row with their sum. In
    // SQLite a cross join also fixes the loop order: payments outside, then the student, then the
    // items. A payment without items yields no row and is not converted.
    const QByteArray select = sql({"select p.StdID, p.GrpID, sum(i.ItemAmt)", kJoins, kFailed,
                                   " and p.PreWay = '1' group by p.GrpID, p.rowid"
                                   " order by p.GrpID, s.Grade, s.ClsID, s.SeatNo, p.StdID"});
    bench::Stmt sel = db.prepare(select.constData());
    // This changes PreWay in the table the select is still reading. The order by on student
    // columns makes SQLite sort the full result before it returns the first row, so the updates
    // cannot alter which payments come out.
    bench::Stmt upd = db.prepare(
        "update KIV8_Payment set PreWay = '2', Fee = ?, NetFee = ?, NetATMfee = ?, CVSFee = ?, CanUseCVS = ?, CVSItem = ?,"
        " PayStas = 0, Pay_record = '0', Unequal = 0, Unusual = '', PayWay = null, PayDay = null, Acctid = null,"
        " offno = null, RealAmt = null where StdID = ? and TranDay = ? and GrpID = ?");
    sel.text(1, d);
    int n = 0;
    while (sel.next()) {
        // Copied, because the pointer SQLite returns is good only until the statement steps on.
        const QByteArray id(reinterpret_cast<const char*>(sqlite3_column_text(sel.get(), 0)));
        const sqlite3_int64 total = sqlite3_column_int64(sel.get(), 2);
        // The seeded items add up to 12000, so Fee becomes 15 here; a total below 1000 would take
        // 10. Parameters 1 to 6 are the values set, 7 to 9 the key of the payment.
        upd.integer(1, total < 1000 ? 10 : 15).integer(2, 1).integer(3, 2).integer(4, 0).integer(5, 0).text(6, "");
        if (!upd.text(7, id).text(8, d).integer(9, sqlite3_column_int64(sel.get(), 1)).run_changing(1)) return false;
        ++n;
    }
    // Catches a read that ended early as well as a wrong selection: either leaves n short of
    // 3,000.
    return bench::checked(db.db(), n, students, "converted rows");
}

// The identities of the selection's students, as the reasons line reads them.
bool bare_identities(bench::Bare& db, const QByteArray& d, const char* take) {
    // The text in take extends the where clause of the inner select, so it must start with " and"
    // and may name only p, s and i; s there is the inner student, not the outer one. The left
    // joins keep students without an identity, whose StsID and StsName are then null.
    const QByteArray select =
        sql({"select distinct s.StdID, x.StsID, st.StsName from KIV7_Student s"
             " left join KIV14_StuStas x on x.StdID = s.StdID left join KIV3_Status st on st.StsID = x.StsID"
             " where s.StdID in (select p.StdID",
             kJoins, kFailed, take, ") order by s.StdID, x.StsID"});
    bench::Stmt ids = db.prepare(select.constData());
    ids.text(1, d);
    // Summing the lengths makes the loop fetch the texts, and DoNotOptimize keeps the compiler
    // from dropping the work. A null name adds 0.
    sqlite3_int64 bytes = 0;
    while (ids.next()) bytes += sqlite3_column_bytes(ids.get(), 0) + sqlite3_column_bytes(ids.get(), 2);
    benchmark::DoNotOptimize(bytes);
    return bench::floor_error().empty();
}

// One KIV3500_tmp row of these columns, each bound as the writer fills it: the
// student's place and name, the items in their places, numbers and texts.
class TmpRow {
public:
    using Items = QList<std::pair<sqlite3_int64, QByteArray>>;  // amount, name
    // Sorts out the column names once, so that write() only walks a list of kinds. A column that
    // matches none of the names below is treated as text and receives the student's id.
    TmpRow(bench::Bare& db, const QStringList& columns) {
        QStringList marks;
        for (const QString& c : columns) {
            marks << QStringLiteral("?");
            // Names are compared in lower case. The number at the end of an item column counts
            // from 1 and is stored as a place from 0: "ItemName3" gives place 2, "ItemAmt12" gives
            // place 11.
            const QString n = c.toLower();
            if (n == u"grade" || n == u"clsid" || n == u"seatno")
                kinds_.push_back({n == u"grade" ? Grade : n == u"clsid" ? Cls : Seat, 0});
            else if (n == u"stdname")
                kinds_.push_back({Name, 0});
            else if (n == u"needcvs")
                kinds_.push_back({Flag, 0});
            else if (n == u"cvsfee" || n == u"totalamt" || n.startsWith(u"stotalamt"))
                kinds_.push_back({Number, 0});
            else if (n.startsWith(u"itemname"))
                kinds_.push_back({ItemName, n.mid(8).toInt() - 1});
            else if (n.startsWith(u"itemamt"))
                kinds_.push_back({ItemAmt, n.mid(7).toInt() - 1});
            else
                kinds_.push_back({Text, 0});
        }
        // Column names cannot be bound as parameters, so they go into the text itself. Names and
        // question marks come from the same loop, so their counts agree and parameter i + 1
        // belongs to kinds_[i].
        const QByteArray sql =
            QStringLiteral("insert into KIV3500_tmp (%1) values (%2)").arg(columns.join(','), marks.join(',')).toUtf8();
        // Prepared once and run again for each student. The statement belongs to the connection,
        // so a TmpRow has to be declared after its Bare and go out of scope before it, as in both
        // floors.
        st_ = std::make_unique<bench::Stmt>(db.prepare(sql.constData()));
    }
    // Binds every parameter on each call and inserts one row. All Number columns, the fee column
    // among them, receive the sum of the item amounts, 12000 for a seeded student.
    bool write(sqlite3_int64 grade, sqlite3_int64 cls, sqlite3_int64 seat, const QByteArray& name, const QByteArray& id,
               const Items& items) {
        sqlite3_int64 total = 0;
        for (const auto& item : items) total += item.first;
        for (int i = 0; i < int(kinds_.size()); ++i) {
            const auto [kind, place] = kinds_[i];
            // With 15 items places 0 to 14 are filled and later ones get an explicit null. SQLite
            // keeps bindings from one run to the next, so a skipped parameter would carry over the
            // previous student's item.
            const bool has = place < items.size();
            switch (kind) {
                case Grade: st_->integer(i + 1, grade); break;
                case Cls: st_->integer(i + 1, cls); break;
                case Seat: st_->integer(i + 1, seat); break;
                case Name: st_->text(i + 1, name); break;
                case Flag: st_->integer(i + 1, 0); break;
                case Number: st_->integer(i + 1, total); break;
                case ItemName: has ? st_->text(i + 1, items[place].second) : st_->null(i + 1); break;
                case ItemAmt: has ? st_->integer(i + 1, items[place].first) : st_->null(i + 1); break;
                case Text: st_->text(i + 1, id); break;
            }
        }
        return st_->run_changing(1);
    }

private:
    enum Kind { Grade, Cls, Seat, Name, Flag, Number, ItemName, ItemAmt, Text };
    // One entry per column in insert order; the second value is the item's place and stays 0 for
    // the other kinds.
    std::vector<std::pair<Kind, int>> kinds_;
    std::unique_ptr<bench::Stmt> st_;
};

// Copies the value with its length, so it outlives the next step of the statement. A null column
// gives an empty array.
QByteArray text_at(sqlite3_stmt* st, int column) {
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
}

// The floor of conversion and notices: the conversion, then the notices' rows
// read in the notices' order with every column, one row of every notice
// column written per student, and the rows read back as the print reads them.
void BM_BareLoop(benchmark::State& state) {
    const QByteArray path = root().file(QStringLiteral("mdb/KIV.mdb")).toUtf8();
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    // One row per item, 45,000 in all, with the student's columns repeated on each. The loop below
    // reads them by position (7 is the name, 16 the amount, 17 the item's name), so a column added
    // or moved here shifts those numbers. An item no longer in KIV4_Item keeps its row and gets a
    // substitute name.
    const QByteArray select =
        sql({"select s.StdID, s.Grade, s.ClsID, s.SeatNo, p.GrpID, g.Grade_name, k.ClsID_name, s.StdName, s.Deposit, s.OffNo,"
             " s.AcctNo, s.GiroNo, s.AcctID, p.TranDay, p.Fee, i.ItemID, i.ItemAmt,"
             " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除')",
             kJoins,
             " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
             " left join KIV15_Grade g on g.Grade = s.Grade",
             kFailed, " and coalesce(s.Giro, 0) = 0 order by s.Grade, s.ClsID, s.SeatNo, i.ItemID, p.GrpID"});
    const QByteArray read = bench::read_back_sql(slips::SlipWriter::printed_columns(), "KIV3500_tmp");
    auto work = [&] {
        bench::Bare db(path);
        // The conversion is committed before the notices begin, giving two transactions a round
        // like the two core calls it is measured against.
        if (!db.exec("begin immediate") || !bare_conversion(db, d) || !db.exec("commit")) return;
        if (!bare_identities(db, d, " and coalesce(s.Giro, 0) = 0")) return;
        // The reset leaves this table alone, so it is emptied here; otherwise the read-back would
        // also count the rows of earlier rounds.
        if (!db.exec("begin immediate") || !db.exec("delete from KIV3500_tmp")) return;
        bench::Stmt sel = db.prepare(select.constData());
        TmpRow row(db, slips::column_list(slips::notice_columns()));
        sel.text(1, d);
        QByteArray current, name;
        sqlite3_int64 grade = 0, cls = 0, seat = 0, bytes = 0;
        TmpRow::Items items;
        int notices = 0;
        // Writes the student gathered so far. Before the first student current is empty, and it
        // succeeds without counting or writing anything.
        auto flush = [&] { return current.isEmpty() || (++notices, row.write(grade, cls, seat, name, current, items)); };
        while (sel.next()) {
            sqlite3_stmt* q = sel.get();
            const QByteArray id = text_at(q, 0);
            // A new id closes the previous student. This works only while the rows of one student
            // are adjacent; two students sharing a seat would have their items interleaved and be
            // written several times.
            if (id != current) {
                if (!flush()) return;
                current = id;
                grade = sqlite3_column_int64(q, 1);
                cls = sqlite3_column_int64(q, 2);
                seat = sqlite3_column_int64(q, 3);
                name = text_at(q, 7);
                items.clear();
            }
            for (int c = 4; c < 15; ++c) bytes += sqlite3_column_bytes(q, c);
            items.append({sqlite3_column_int64(q, 16), text_at(q, 17)});
        }
        benchmark::DoNotOptimize(bytes);
        // The last student has no following row to trigger the write, so it is written here,
        // before the count is compared.
        if (!flush() || !bench::checked(db.db(), notices, students, "notices")) return;
        // Reads within the open transaction, where the same connection already sees its own
        // uncommitted rows.
        if (!bench::checked(db.db(), bench::read_back(db.db(), read), students, "read-back")) return;
        db.exec("commit");
    };
    bench::rounds(state, work, reset);
}

void BM_ConversionAndFirstRoad(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const p2900::ConversionResult r = convert(selection());
        if (!r.ok() || r.converted != students) state.SkipWithError("conversion failed");
        p2900::SlipInput in;
        in.selection = selection();
        in.convert = true;
        in.serial_mode = slips::SerialMode::Computer;
        // Serials start at A and 1, and the floor counts from 1 with the same letter.
        in.prefix_box = QStringLiteral("A");
        in.number_box = QStringLiteral("1");
        const p2900::SlipFlow f = slips_of(in);
        if (!f.ready || f.rows != students) state.SkipWithError(qPrintable(f.message));
    }
}

// The floor of the first road: the conversion, then the slips' two reads (the
// payments with their students, the items with their names) and the reasons'
// identities, one slip row of every column per student and its serial stored,
// and the rows read back as the print reads them.
void BM_BareFirstRoad(benchmark::State& state) {
    const QByteArray path = root().file(QStringLiteral("mdb/KIV.mdb")).toUtf8();
    const QByteArray d = day.toString(Qt::ISODate).toUtf8();
    // Selects what the conversion has just switched to '2', so the reads using it must come after
    // bare_conversion; on freshly reset payments they would find nothing.
    const char* take = " and p.PreWay = '2' and coalesce(s.Giro, 0) = 0";
    // Grouping by the payment's rowid gives one row per slip although the join runs over its
    // items. SQLite allows the ungrouped student columns, and they are unambiguous because a
    // payment has one student.
    const QByteArray heads =
        sql({"select s.StdID, s.Grade, s.ClsID, s.SeatNo, s.StdName, s.StdAddr, s.StdTel, p.TranDay, p.GrpID, p.Fee,"
             " p.NetATMfee, p.CanUseCVS, p.CVSFee, p.CVSItem, p.flow_number, p.Pay_record, k.ClsID_name, g.Grade_name",
             kJoins,
             " left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID left join KIV15_Grade g on g.Grade = s.Grade",
             kFailed, take, " group by p.GrpID, p.rowid order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, p.StdID"});
    // Ordered by ItemID within a payment, because an item's position in the list decides which
    // numbered column of the slip it fills.
    const QByteArray items =
        sql({"select p.StdID, p.GrpID, i.ItemID, i.ItemAmt, coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除')", kJoins,
             " left join KIV4_Item t on t.ItemID = i.ItemID", kFailed, take, " order by p.GrpID, p.rowid, i.ItemID"});
    const QByteArray read = bench::read_back_sql(slips::SlipWriter::printed_columns(), "KIV3500_tmp");
    auto work = [&] {
        bench::Bare db(path);
        if (!db.exec("begin immediate") || !bare_conversion(db, d) || !db.exec("commit")) return;
        if (!bare_identities(db, d, take)) return;
        // The items of each payment, held by student for its slip.
        QHash<QByteArray, TmpRow::Items> of_student;
        // The items are keyed by student alone, which is enough because the seed gives each
        // student one payment that day. With a second group the items of both payments would end
        // up on each slip.
        bench::Stmt it = db.prepare(items.constData());
        it.text(1, d);
        while (it.next()) of_student[text_at(it.get(), 0)].append({sqlite3_column_int64(it.get(), 3), text_at(it.get(), 4)});
        // No count covers the item read, so its errors are looked for here, before slips are
        // written from an incomplete list.
        if (!bench::floor_error().empty()) return;
        if (!db.exec("begin immediate") || !db.exec("delete from KIV3500_tmp")) return;
        bench::Stmt sel = db.prepare(heads.constData());
        TmpRow row(db, slips::column_list(slips::WriteColumns::all_items()));
        bench::Stmt serial = db.prepare("update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?");
        sel.text(1, d);
        int n = 0;
        sqlite3_int64 bytes = 0;
        while (sel.next()) {
            sqlite3_stmt* q = sel.get();
            const QByteArray id = text_at(q, 0);
            for (int c = 5; c < 18; ++c) bytes += sqlite3_column_bytes(q, c);
            if (!row.write(sqlite3_column_int64(q, 1), sqlite3_column_int64(q, 2), sqlite3_column_int64(q, 3), text_at(q, 4), id,
                           of_student.value(id)))
                return;
            // n numbers the slips and counts them for the check below: the first becomes "A
            // 00001", the last "A 03000".
            const QByteArray sn = QStringLiteral("A %1").arg(++n, 5, 10, QLatin1Char('0')).toUtf8();
            if (!serial.text(1, sn).text(2, id).text(3, d).integer(4, sqlite3_column_int64(q, 8)).run_changing(1)) return;
        }
        benchmark::DoNotOptimize(bytes);
        if (!bench::checked(db.db(), n, students, "slips")) return;
        if (!bench::checked(db.db(), bench::read_back(db.db(), read), students, "read-back")) return;
        db.exec("commit");
    };
    bench::rounds(state, work, reset);
}

void BM_Conversion(benchmark::State& state) {
    root();
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        if (!convert(selection()).ok()) state.SkipWithError("conversion failed");
    }
}
// Neither resets nor converts, so it writes from the payments as the previous benchmark left them.
// The argument switches hide_reasons: 0 in the first run, 1 in the second.
void BM_Notices(benchmark::State& state) {
    root();
    for (auto _ : state) {
        p2900::NoticeInput in;
        in.selection = selection();
        in.hide_reasons = state.range(0);
        notices(in);
    }
}
// The iteration counts are fixed, so the library does not pick its own from the measured time, and
// a core run and its floor below go through the same number of rounds.
BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Notices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConversionAndNotices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConversionAndFirstRoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareFirstRoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Created before any benchmark runs; the seeding and the core calls happen inside them, with
    // the application object already in place.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    // Benchmarks are named here by text, which must match the registered function names; renaming
    // a function means changing its string too. BM_Conversion and BM_Notices have no row of their
    // own.
    runs.row("failed transfers: conversion + notices (2900)", "BM_ConversionAndNotices", "BM_BareLoop", 2.0, 300);
    runs.row("failed transfers: conversion + first-road slips (2900)", "BM_ConversionAndFirstRoad", "BM_BareFirstRoad", 2.0, 300);
    return kiv::bench::exit_code();
}
