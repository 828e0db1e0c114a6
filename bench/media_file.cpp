// The transfer media file of a collection of 3,000 transfer payments (a fifth
// of them in merged lines) with its stamps, lock and check value, and the test
// file of 3,000 students, each against a floor: the same rows read and written
// by bare SQLite and the same bytes written to the same files by plain loops.
#include "kiv1a00_core.h"
#include "kiv2400_core.h"

#include "app/clock.h"
#include "app/paths.h"
#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPayments = 3000;
// media_floor() binds this same day as the literal "2024-05-13", so the two have to change
// together.
const QDate kDay(2024, 5, 13);

// Global so that the seeded folder lasts through the benchmarks; main() resets it by hand at the
// end.
std::unique_ptr<kiv::test::TempRoot> root;

void seed() {
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                            {QStringLiteral("Stopid"), QStringLiteral("12")},
                            {QStringLiteral("FeeGirono"), QStringLiteral("87654321")}});
    kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), kDay}, {QStringLiteral("GrpID"), 3}});
    kiv::db::Connection c;
    kiv::db::Transaction t(c);
    for (int i = 0; i < kPayments; ++i) {
        // Ids run from 10000 to 12999. They fill the five-character id field exactly, and their
        // text order is their number order.
        const QString id = QString::number(10000 + i);
        // Every fifth student shares the account of the one before.
        const int account = i % 5 == 4 ? i - 1 : i;
        // Grade turns fastest, then class, then seat: i = 239 is grade 12, class 20, seat 1, and i
        // = 240 is grade 1, class 1, seat 2. Grades above 9 bring the letter codes into the file.
        // Students 3 and 4 both get account 1000003 and holder A100000003.
        kiv::bench::exec(c,
                         QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdNo, Giro, DelMark, Deposit, "
                                        "OffNo, AcctNo, AcctID) VALUES (?, ?, ?, ?, ?, 0, 0, 'P', '0001234', ?, ?)"),
                         {id, 1 + i % 12, 1 + (i / 12) % 20, 1 + i / 240, id, QString::number(1000000 + account),
                          QStringLiteral("A%1").arg(100000000 + account)});
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, lock_data) "
                           "VALUES (?, ?, 3, ?, 15, '1', 0, '0')"),
            {id, kDay, 1000 + i % 700});
    }
    kiv::bench::commit(t);
}

// Expects 2,400 lines: 600 of the 3,000 payments share an account with the student before and
// merge into that student's line. The part files are removed within the round, so the next one
// starts without them.
void BM_MediaFile(benchmark::State& state) {
    for (auto _ : state) {
        kiv::db::Connection c;
        const kiv::p2400::Result r = kiv::p2400::generate(c, {.date = kDay, .group = 3, .list_groups = {3}, .list_entries = 2},
                                                          [](const QString&) { return true; });
        if (!r.ending.wrote || r.count != kPayments - kPayments / 5) state.SkipWithError("media file");
        if (!kiv::p2400::kill_tmpfile()) state.SkipWithError("part files left");
    }
}

// Nothing merges here, so the line count equals the number of students.
void BM_TestFile(benchmark::State& state) {
    for (auto _ : state) {
        const kiv::p1a00::Result r = kiv::p1a00::generate(kiv::p1a00::Kind::TestMedia, true, {});
        if (!r.ending.wrote || r.lines != kPayments) state.SkipWithError("test file");
        if (kiv::p1a00::kill_tmpfile().failed) state.SkipWithError("the test file's parts stayed");
    }
}

// ---- floors: the same rows read and written, the same bytes, bare -------------

// A column's text without its spaces on either side ("" for Null).
std::string col(sqlite3_stmt* q, int i) {
    // SQLite gives a null pointer for Null, which must not reach the std::string constructor.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
    std::string s = t ? t : "";
    const size_t a = s.find_first_not_of(' ');
    // A value of spaces alone has no first character to cut from and comes back empty.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Printable ASCII of at most `width` characters: what a fixed-width field holds.
bool fits(const std::string& v, size_t width) {
    // Counts bytes, so a value with characters outside ASCII is refused by the range test below
    // even when it is short enough.
    if (v.size() > width) return false;
    for (char c : v)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Right-padded with spaces, or left-filled with `fill`.
void put_right(std::string& s, const std::string& v, size_t width) {
    // Never cuts: a value longer than `width` would shift the fields after it, so the floors run
    // fits() on the students' text fields first.
    s += v;
    if (v.size() < width) s.append(width - v.size(), ' ');
}
void put_left(std::string& s, const std::string& v, size_t width, char fill) {
    if (v.size() < width) s.append(width - v.size(), fill);
    s += v;
}
void put_number(std::string& s, long long v, int width) {
    char b[32];
    // Zero-filled on the left: 2022 at width 9 gives 000002022. A number with more digits than
    // `width` is written in full.
    std::snprintf(b, sizeof b, "%0*lld", width, v);
    s += b;
}

// "1" to "9" stay, "10" to "15" become "A" to "F".
std::string grade_letter(const std::string& g) {
    // "10" gives A and "12" gives C. Other text, such as "16", passes unchanged and is then
    // refused by the one-character check of the callers.
    if (g.size() == 2 && g[0] == '1' && g[1] >= '0' && g[1] <= '5') return std::string(1, char('A' + g[1] - '0'));
    return g;
}

// Builds a 14-character field either way: six zeros and the giro number in 8 for deposit "G",
// otherwise office and account in 7 each, such as 0001234 and 1000003.
std::string account(const std::string& deposit, const std::string& off, const std::string& acct, const std::string& giro) {
    std::string a;
    if (deposit == "G") {
        a = "000000";
        put_right(a, giro, 8);
    } else {
        put_right(a, off, 7);
        put_right(a, acct, 7);
    }
    return a;
}

std::string roc7(const QDate& d) {
    char b[16];
    // Counts years from 1911, so 13 May 2024 becomes 1130513. The first five characters, 11305,
    // are the year and month that the lines repeat near their end.
    std::snprintf(b, sizeof b, "%03d%02d%02d", d.year() - 1911, d.month(), d.day());
    return b;
}

bool write_file(const QString& path, const std::string& bytes) {
    // Binary mode keeps the "\r\n" line ends as they are on platforms that translate text files.
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close comes first in the test so that it runs even after a short write, and its result
    // counts because buffered bytes may only fail there.
    return std::fclose(out) == 0 && ok;
}

QString medi(const QString& name) { return QDir(kiv::app::medi_dir()).filePath(name); }

std::uint32_t crc32(std::uint32_t crc, const char* p, size_t n) {
    // Inverting on entry and on exit lets the result of one call be passed to the next: starting
    // from 0, the pieces of successive lines give the same value as one run over them joined.
    crc = ~crc;
    while (n--) {
        crc ^= static_cast<unsigned char>(*p++);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// The school's codes both files carry, as the floors read them.
struct SchoolCodes {
    std::string schid, stopid, girono, fee_girono;
    // True when sublimit is above zero. media_floor() gives up in that case, while test_floor()
    // does not look at it.
    bool limit = false;
};

bool read_school(kiv::bench::Bare& b, SchoolCodes& out) {
    auto school = b.prepare("SELECT Acctno, Schid, Stopid, Girono, FeeGirono, sublimit FROM KIV2_School");
    if (!school.next()) return false;
    out = {col(school.get(), 1), col(school.get(), 2), col(school.get(), 3), col(school.get(), 4),
           sqlite3_column_int64(school.get(), 5) > 0};
    // Ends the SELECT, so that no read is left open when media_floor() begins its write
    // transaction.
    sqlite3_reset(school.get());
    return true;
}

// The media file's floor: the school and the collection read, the open transfer
// payments with their students in file order, runs of one account merged into a
// line, the file and its part written, and in one transaction the stamps cleared
// and set again on the merged rows, the lock and the check value.
bool media_floor() {
    kiv::bench::Bare b(QFile::encodeName(kiv::app::database_path()));
    SchoolCodes school;
    if (!read_school(b, school)) return false;
    const std::string &schid = school.schid, &stopid = school.stopid, &girono = school.girono, &fee_girono = school.fee_girono;
    const bool limit = school.limit;
    // Only the presence of the agency row matters here; the value of Make is not read.
    auto made = b.prepare("SELECT Make FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?");
    made.text(1, "2024-05-13").integer(2, 3);
    if (limit || !made.next()) return false;
    sqlite3_reset(made.get());
    // The read below and the updates that follow share this transaction, so the rows stamped and
    // locked are in the state in which they were read.
    if (!b.exec("BEGIN IMMEDIATE")) return false;
    // The merge below compares neighbours only, so this order must bring the rows of one group,
    // holder and account together. The student id comes last and decides which student heads a
    // merged line.
    auto rows = b.prepare(
        "SELECT s.Deposit, s.GiroNo, s.OffNo, s.AcctNo, s.AcctID, s.Grade, s.ClsID, s.SeatNo, s.StdID, p.PayAmt, p.Fee, "
        "p.GrpID FROM KIV8_Payment p JOIN KIV7_Student s ON s.StdID = p.StdID WHERE p.TranDay = ? AND p.PreWay = '1' "
        "AND COALESCE(p.PayStas, 0) = 0 AND p.GrpID IN (3) AND p.PayAmt > 0 AND COALESCE(s.DelMark, 0) = 0 "
        "ORDER BY p.GrpID, s.AcctID, s.OffNo, s.AcctNo, s.GiroNo, p.StdID");
    rows.text(1, "2024-05-13");
    // Holds copies of the text, since SQLite's column pointers do not survive the next step of the
    // query.
    struct Row {
        std::string deposit, giro, off, acct, acct_id, grade, cls, seat, id;
        long long amt, fee;
        int grp;
        // The giro number stands in only when office and account are both empty.
        std::string key() const { return off.empty() && acct.empty() ? giro : off + acct; }
    };
    std::vector<Row> found;
    while (rows.next()) {
        sqlite3_stmt* q = rows.get();
        found.push_back({col(q, 0), col(q, 1), col(q, 2), col(q, 3), col(q, 4), col(q, 5), col(q, 6), col(q, 7), col(q, 8),
                         sqlite3_column_int64(q, 9), sqlite3_column_int64(q, 10), sqlite3_column_int(q, 11)});
    }
    const std::string date = roc7(kDay);
    std::string lines;
    std::vector<std::pair<size_t, size_t>> merged;  // first row and rows of each merged line
    long long count = 0, total = 0;
    std::uint32_t crc = 0;
    // Has no step of its own: `i` jumps to the end of the run. A row always matches itself, so
    // each run has at least one row and the loop moves on.
    for (size_t i = 0; i < found.size();) {
        const Row& h = found[i];
        size_t j = i;
        // The fee is taken once for a line, from its first row, and the payments are added to it:
        // students 3 and 4 give 15 + 1003 + 1004 = 2022.
        long long amount = h.fee;
        while (j < found.size() && found[j].key() == h.key() && found[j].grp == h.grp && found[j].acct_id == h.acct_id)
            amount += found[j++].amt;
        const std::string acct = account(h.deposit, h.off, h.acct, h.giro);
        // Checked before the line is begun, because the padding helpers do not shorten. Class and
        // seat are missing here as they go through stoll and are written as numbers.
        if (!fits(h.deposit, 1) || !fits(acct, 14) || !fits(h.acct_id, 10) || !fits(grade_letter(h.grade), 1) || !fits(h.id, 5))
            return false;
        // Remembers where this line starts, for the check value taken from inside it further down.
        const size_t at = lines.size();
        lines += '1';
        put_right(lines, h.deposit, 1);
        put_right(lines, schid, 3);
        put_left(lines, stopid, 4, ' ');
        lines += date;
        lines += "   ";
        lines += acct;
        put_right(lines, h.acct_id, 10);
        put_number(lines, amount, 9);
        lines += "00";
        lines += grade_letter(h.grade);
        put_number(lines, std::stoll(h.cls), 2);
        put_number(lines, std::stoll(h.seat), 3);
        // Marks a line that stands for two or more payments.
        lines += j - i >= 2 ? '1' : ' ';
        lines += "   ";
        put_right(lines, h.id, 5);
        put_right(lines, std::to_string(h.grp), 2);
        lines += "   1     ";
        lines += date.substr(0, 5);
        lines += "     ";
        // Skips the 19 characters up to the account (1 + 1 + 3 + 4 + 7 + 3) and covers the next
        // 33: account 14, holder 10, amount 9. A change to a field width above has to be carried
        // into both numbers.
        crc = crc32(crc, lines.data() + at + 19, 33);
        lines += "\r\n";
        // Only the merged runs are noted, as index and length into `found`, which must stay
        // unchanged until the stamps are written.
        if (j - i >= 2) merged.emplace_back(i, j - i);
        ++count;
        total += amount;
        i = j;
    }
    std::string trailer = "2 ";
    put_right(trailer, schid, 3);
    put_left(trailer, stopid, 4, ' ');
    trailer += date + "000";
    // Counts lines and not payments: 2,400 for the seeded collection.
    put_number(trailer, count, 7);
    put_number(trailer, total, 11);
    trailer += "00";
    put_right(trailer, girono, 8);
    put_right(trailer, fee_girono, 8);
    trailer +=
        "0000000"
        "0000000000000" +
        std::string(15, ' ') + "\r\n";
    // The same bytes go out twice, because floor_rounds() compares both the file and the part with
    // the road's.
    if (!write_file(medi(QStringLiteral("floor.dat")), lines + trailer) ||
        !write_file(medi(QStringLiteral("floor_t1")), lines + trailer))
        return false;
    // Shared by the clearing and the locking, so both reach the same open payments. It holds a
    // single parameter, the day.
    const char* open = "TranDay = ? AND PreWay = '1' AND COALESCE(PayStas, 0) = 0 AND GrpID IN (3) AND PayAmt > 0";
    // The added condition passes over rows without stamps: there are none to clear on freshly
    // seeded payments, but those of the previous round are found later.
    auto clear = b.prepare((std::string("UPDATE KIV8_Payment SET Acctid = NULL, offno = NULL WHERE ") + open +
                            " AND (Acctid IS NOT NULL OR offno IS NOT NULL)")
                               .c_str());
    // Has to run before the stamping loop, or it would wipe the new stamps.
    if (!clear.text(1, "2024-05-13").run()) return false;
    auto stamp = b.prepare(
        "UPDATE KIV8_Payment SET Acctid = ?, offno = ? WHERE StdID = ? AND GrpID = ? AND TranDay = ? AND "
        "COALESCE(PayStas, 0) = 0 AND PayAmt > 0 AND PreWay = '1'");
    for (const auto& [first, n] : merged) {
        const Row& h = found[first];
        std::string holder, key;
        put_right(holder, h.acct_id, 10);
        // Zero-filled to 14: office and account together already fill it, while an eight-digit
        // giro number would get six zeros in front.
        put_left(key, h.key(), 14, '0');
        for (size_t k = first; k < first + n; ++k)
            if (!stamp.text(1, holder.c_str())
                     .text(2, key.c_str())
                     .text(3, found[k].id.c_str())
                     .integer(4, found[k].grp)
                     .text(5, "2024-05-13")
                     .run_changing(1))
                return false;
    }
    // Payments already locked are passed over and not rewritten.
    auto lock = b.prepare(
        (std::string("UPDATE KIV8_Payment SET lock_data = '1' WHERE ") + open + " AND COALESCE(lock_data, '') <> '1'").c_str());
    // The old row goes before the new one is inserted, so repeated rounds leave one check value
    // for the day and group.
    auto drop = b.prepare("DELETE FROM KIV20_Chkvalue WHERE Tranday = ? AND grpid = ?");
    auto keep =
        b.prepare("INSERT INTO KIV20_Chkvalue (Tranday, grpid, check_value, count_point, total_amt) VALUES (?, ?, ?, ?, ?)");
    char check[16];
    std::snprintf(check, sizeof check, "%08X", crc);
    // The chain stops at the first failure, so COMMIT is reached only when the lock, the delete
    // and the insert have gone through.
    return lock.text(1, "2024-05-13").run() && drop.text(1, "2024-05-13").integer(2, 3).run() &&
           keep.text(1, "2024-05-13").integer(2, 3).text(3, check).integer(4, count).integer(5, total).run() && b.exec("COMMIT");
}

// The test file's floor: the school and the students read, a line a student
// written to the file and its part, each with its trailer.
bool test_floor() {
    kiv::bench::Bare b(QFile::encodeName(kiv::app::database_path()));
    SchoolCodes school;
    if (!read_school(b, school)) return false;
    const std::string &schid = school.schid, &stopid = school.stopid, &girono = school.girono, &fee_girono = school.fee_girono;
    auto students = b.prepare(
        "SELECT GiroNo, OffNo, AcctNo, AcctID, Grade, ClsID, SeatNo, Deposit, StdNo FROM KIV7_Student "
        "WHERE COALESCE(Giro, 0) = 0 AND COALESCE(DelMark, 0) = 0 ORDER BY StdID");
    // Dated by the application's current day, unlike the media file's floor, which carries the day
    // of the collection.
    const std::string date = roc7(kiv::app::today());
    std::string lines;
    long long count = 0;
    while (students.next()) {
        sqlite3_stmt* q = students.get();
        // The giro number is column 0 of this query but the last argument of account(), hence the
        // order of the calls.
        const std::string deposit = col(q, 7), acct = account(deposit, col(q, 1), col(q, 2), col(q, 0)), acct_id = col(q, 3),
                          grade = grade_letter(col(q, 4)), cls = col(q, 5), seat = col(q, 6), std_no = col(q, 8);
        // Class and seat are checked here because they are written as text with zeros in front,
        // not as parsed numbers.
        if (!fits(deposit, 1) || !fits(acct, 14) || !fits(acct_id, 10) || !fits(grade, 1) || !fits(cls, 2) || !fits(seat, 3) ||
            !fits(std_no, 10))
            return false;
        lines += '1';
        put_right(lines, deposit, 1);
        put_right(lines, schid, 3);
        put_left(lines, stopid, 4, ' ');
        lines += date;
        lines += "   ";
        lines += acct;
        put_right(lines, acct_id, 10);
        // Eleven zeros fill the place of the nine-digit amount and its "00" in the media file's
        // line.
        lines += "00000000000";
        lines += grade;
        put_left(lines, cls, 2, '0');
        put_left(lines, seat, 3, '0');
        lines += "    ";
        put_right(lines, std_no, 10);
        lines += "1     ";
        lines += date.substr(0, 5);
        lines += "     \r\n";
        ++count;
    }
    std::string trailer = "2 ";
    put_right(trailer, schid, 3);
    put_left(trailer, stopid, 4, ' ');
    trailer += date + "000";
    put_number(trailer, count, 7);
    // Thirteen zeros stand where the media file's trailer has its 11-digit total and "00".
    trailer += "0000000000000";
    put_right(trailer, girono, 8);
    put_right(trailer, fee_girono, 8);
    trailer +=
        "0000000"
        "0000000000000"
        "     \r\n";
    // A run that found too few or too many students fails before it writes a file.
    return count == kPayments && write_file(medi(QStringLiteral("floor.dat")), lines + trailer) &&
           write_file(medi(QStringLiteral("floor_t1")), lines + trailer);
}

// A floor that does not write the bytes its road writes measures other work: its
// files are compared with the road's (run once more, untimed) and it fails when they differ.
void floor_rounds(benchmark::State& state, const char* name, bool (*floor)(), const std::function<void()>& road,
                  const QString& road_file, const QString& road_part) {
    kiv::bench::rounds(state, [&] {
        // Keeps the first error only, so a later failure does not hide where it began.
        if (!floor() && kiv::bench::floor_error().empty()) kiv::bench::floor_error() = name;
    });
    // After a failed round there is no sound floor file to compare, so the road is not run.
    if (state.error_occurred()) return;
    road();
    const auto bytes = [](const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty; the isEmpty test below stops two missing
        // files from passing as equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray file = bytes(medi(road_file));
    const bool same = !file.isEmpty() && file == bytes(medi(QStringLiteral("floor.dat"))) &&
                      bytes(medi(road_part)) == bytes(medi(QStringLiteral("floor_t1")));
    // The comparison run leaves its part file behind, as no kill_tmpfile follows it here, so it is
    // removed once compared.
    QFile::remove(medi(road_part));
    if (!same) kiv::bench::fail(state, name, "the floor's file differs from the road's");
}

// The options must match those of BM_MediaFile, or the comparison would be with a different file.
// The files are post0001.dat and kiv2400t1 against floor.dat and floor_t1.
void BM_MediaFileFloor(benchmark::State& state) {
    floor_rounds(
        state, "BM_MediaFileFloor", media_floor,
        [] {
            kiv::db::Connection c;
            // The floor is checked by the file it leaves, which must be the road's.
            static_cast<void>(kiv::p2400::generate(c, {.date = kDay, .group = 3, .list_groups = {3}, .list_entries = 2},
                                                   [](const QString&) { return true; }));
        },
        QStringLiteral("post0001.dat"), QStringLiteral("kiv2400t1"));
}

void BM_TestFileFloor(benchmark::State& state) {
    floor_rounds(
        state, "BM_TestFileFloor", test_floor,
        // As above: the file it leaves is compared with the floor's.
        [] { static_cast<void>(kiv::p1a00::generate(kiv::p1a00::Kind::TestMedia, true, {})); }, QStringLiteral("post0001.dat"),
        QStringLiteral("kiv1a00t1"));
}

}  // namespace

BENCHMARK(BM_MediaFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFileFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Seeds once, ahead of the benchmarks, so that no timing includes it.
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    // Results are looked up by the registered function names, so renaming a benchmark means
    // changing these strings too.
    runs.row("media file (2400)", "BM_MediaFile", "BM_MediaFileFloor", 2.0, 300);
    runs.row("test file (1A00)", "BM_TestFile", "BM_TestFileFloor", 2.0, 300);
    // Destroys the root while the application object still exists; left to itself, the global
    // would go only after main() had returned.
    root.reset();
    return kiv::bench::exit_code();
}
