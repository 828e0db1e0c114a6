// The two write-off imports against a floor: a result file of 3,000 lines (a
// fifth of the payments in merged lines, 600 lines of a re-collection, every
// seventh single line failed) and a counter file of 3,000 records, each read
// into a fresh copy of the database; each floor reads the same file with plain
// loops and runs the import's statements on the same rows with bare SQLite.
#include "kiv2700_core.h"
#include "kiv3700_core.h"

#include "app/clock.h"
#include "app/paths.h"
#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "text/big5.h"
#include "text/check_digits.h"
#include "text/roc_date.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Serves as the number of students, of payments on kDay and of counter records. The result file
// also comes to this many detail lines: 2,400 for kDay, as 600 lines cover two payments, and 600
// for kAgain.
constexpr int kPayments = 3000;
// The three collections, all of group 3: kDay holds a payment of each student, kEarlier the failed
// payments that were collected again, and kAgain their second attempt.
const QDate kEarlier(2024, 3, 4);
const QDate kDay(2024, 5, 13);
const QDate kAgain(2024, 6, 3);

// Filled by seed() and emptied in main; the paths below point into this root and are of use only
// while it exists.
std::unique_ptr<kiv::test::TempRoot> root;
QString pristine;
QString result_path;
QString counter_path;

// Writes text at a 1-based position, the way record layouts count, and pads a shorter line with
// spaces first. Position 10 with 1130513 fills characters 10 to 16.
void put(QString& s, int pos, const QString& text) {
    if (s.size() < pos - 1 + text.size()) s.resize(pos - 1 + text.size(), u' ');
    for (int i = 0; i < text.size(); ++i) s[pos - 1 + i] = text[i];
}

// Builds one detail line of 90 characters. result_floor cuts the same positions: date 10-16,
// account 20-33, payer 34-43, amount 44-54, merged mark 61, student 65-69, group 70-71 and failure
// code 79-80. A change here needs the same change there.
QString detail(const QString& date, const QString& account, const QString& payer, qint64 yuan, bool merged, const QString& id,
               const QString& fail) {
    QString s(90, u' ');
    put(s, 1, QStringLiteral("1P007  12"));
    put(s, 10, date);
    put(s, 20, account);
    put(s, 34, payer);
    // Nine digits of yuan and two of cents: 1015 becomes 00000101500.
    put(s, 44, QStringLiteral("%1").arg(yuan, 9, 10, QLatin1Char('0')) + QStringLiteral("00"));
    if (merged) put(s, 61, QStringLiteral("1"));
    put(s, 65, id);
    put(s, 70, QStringLiteral("03"));
    // An empty code leaves the two places blank, which marks the line as collected.
    put(s, 79, fail);
    return s;
}

void write(const QString& path, const QStringList& lines) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(kiv::text::big5_encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value());
}

// Builds the database and both input files from the same loop, so that amounts, ids and accounts
// in the files agree with the rows. The temporary root comes first, since the seeding and the
// paths depend on it.
void seed() {
    root = std::make_unique<kiv::test::TempRoot>();
    kiv::test::seed_school();
    for (const QDate& d : {kEarlier, kDay, kAgain})
        kiv::test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), d}, {QStringLiteral("GrpID"), 3}});
    QStringList result;
    QStringList counter;
    qint64 credited = 0;
    {
        kiv::db::Connection c;
        kiv::db::Transaction t(c);
        // Adds a payment with a fee of 15 and a single item of the full amount. acctid and offno
        // are given for merged payments only, tranday2 only for a re-collection, where it names
        // the earlier day.
        auto payment = [&](const QString& id, const QDate& day, qint64 amount, const QVariant& acctid, const QVariant& offno,
                           const QVariant& tranday2, const QString& fail) {
            kiv::bench::exec(
                c,
                QStringLiteral("INSERT INTO KIV8_Payment (StdID, TranDay, GrpID, PayAmt, Fee, PreWay, PayStas, "
                               "lock_data, Acctid, offno, TranDay2, FailFac) VALUES (?, ?, 3, ?, 15, '1', 0, '1', ?, ?, ?, ?)"),
                {id, day, amount, acctid, offno, tranday2, fail});
            kiv::bench::exec(
                c, QStringLiteral("INSERT INTO KIV9_PayItem (StdID, TranDay, GrpID, ItemID, ItemAmt) VALUES (?, ?, 3, 1, ?)"),
                {id, day, amount});
        };
        for (int i = 0; i < kPayments; ++i) {
            const QString id = QString::number(10000 + i);
            kiv::bench::exec(
                c,
                QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdNo, Giro, DelMark, Deposit) "
                               "VALUES (?, ?, ?, ?, ?, 0, 0, 'P')"),
                {id, 1 + i % 12, 1 + (i / 12) % 20, 1 + i / 240, id});
            const qint64 amount = 1000 + i % 700;
            // Students go in fives: remainder 0 is collected again, 1 and 2 are plain, 3 and 4
            // form a pair that shares one line.
            const bool pair_first = i % 5 == 3;
            const bool pair_second = i % 5 == 4;
            // Both of a pair use the first one's number, which gives them the same account and
            // payer; students 3 and 4 both get 00012341000003 and A100000003.
            const int owner = pair_second ? i - 1 : i;
            const QString account = QStringLiteral("0001234%1").arg(1000000 + owner);
            const QString payer = QStringLiteral("A%1").arg(100000000 + owner);
            const bool merged = pair_first || pair_second;
            const bool recollected = i % 5 == 0 && i < 3000;  // 600 students collected again
            payment(id, kDay, amount, merged ? QVariant(payer) : QVariant(), merged ? QVariant(account) : QVariant(), QVariant(),
                    QString());
            if (recollected) {
                // The re-collection leaves two more rows per student: the earlier one, failed with
                // 03, and the new one that points back to it through TranDay2.
                payment(id, kEarlier, amount, QVariant(), QVariant(), QVariant(), QStringLiteral("03"));
                payment(id, kAgain, amount, QVariant(), QVariant(), kEarlier, QString());
                // Among multiples of 5 this is one in seven, so failed re-collections are covered
                // as well.
                const bool fails = i % 35 == 0;
                result << detail(QStringLiteral("1130603"), account, payer, amount + 15, false, id,
                                 fails ? QStringLiteral("04") : QString());
                // Failed lines stay out of the sum, because the trailer states what was really
                // credited. The sum is kept in cents.
                if (!fails) credited += (amount + 15) * 100;
            }
            if (pair_second) {
                // The pair pays one fee: for students 3 and 4 the line is 1003 + 1004 + 15 = 2022.
                // It is written at the second student but carries the first one's id.
                const qint64 both = 1000 + (i - 1) % 700 + amount + 15;
                result << detail(QStringLiteral("1130513"), account, payer, both, true, QString::number(10000 + i - 1),
                                 QString());
                credited += both * 100;
            } else if (!pair_first) {
                const bool fails = i % 7 == 1;
                result << detail(QStringLiteral("1130513"), account, payer, amount + 15, false, id,
                                 fails ? QStringLiteral("02") : QString());
                if (!fails) credited += (amount + 15) * 100;
            }
            // The counter file pays every student's payment of the day at an ATM.
            QString rec = QStringLiteral("12345678930514000000B403") + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
            // Here the amount is without the fee, which the counter write-off sets to 0.
            put(rec, 33, QStringLiteral("%1").arg(amount, 11, 10, QLatin1Char('0')));
            // The payer's code holds the id at 44-48, the collection day as a day of the year at
            // 49-51 and the group at 52-53. counter_floor finds the collection from the last two.
            put(rec, 44, id + kiv::text::mmdd_julian(u"0513") + QStringLiteral("03"));
            counter << rec;
        }
        // Commits ahead of the end of the block, which closes the connection; the database file is
        // copied only after that.
        kiv::bench::commit(t);
    }
    QString trailer(90, u' ');
    put(trailer, 1, QStringLiteral("2P007  121130513"));
    put(trailer, 56, QStringLiteral("%1").arg(0, 7, 10, QLatin1Char('0')));
    // Eleven digits of yuan and two of cents at 63-75. result_floor compares them with the sum of
    // the lines, so the trailer can be written only after the loop.
    put(trailer, 63, QStringLiteral("%1").arg(credited / 100, 11, 10, QLatin1Char('0')) + QStringLiteral("00"));
    result << trailer;
    result_path = root->file(QStringLiteral("exchange/post1003.dat"));
    counter_path = root->file(QStringLiteral("exchange/pay.txt"));
    // Opening a file does not create its directory, so this has to precede the two writes.
    QDir().mkpath(root->file(QStringLiteral("exchange")));
    write(result_path, result);
    write(counter_path, counter);
    // The trailer is not counted.
    std::fprintf(stderr, "result file: %lld lines\n", static_cast<long long>(result.size() - 1));
    pristine = root->file(QStringLiteral("mdb/pristine.mdb"));
    QFile::copy(kiv::app::database_path(), pristine);
}

// Puts back the seeded state: the database from its pristine copy and an empty medi directory. The
// old file is removed first because QFile::copy does not overwrite, and no connection may still
// have it open.
void fresh_database() {
    QFile::remove(kiv::app::database_path());
    QFile::copy(pristine, kiv::app::database_path());
    QDir(kiv::app::medi_dir()).removeRecursively();
    QDir().mkpath(kiv::app::medi_dir());
}

void BM_ResultFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_database();
        state.ResumeTiming();
        const kiv::p2700::RunResult r = kiv::p2700::read_data(result_path);
        // The seed contains nothing irregular, so one anomaly already means that the import and
        // the seed disagree. Each of the 3,000 detail lines must be counted.
        if (r.ending.failed || r.anomalies != 0 || r.counters.details != kPayments)
            state.SkipWithError(r.ending.text.toUtf8().constData());
    }
}

void BM_CounterFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_database();
        state.ResumeTiming();
        const kiv::p3700::RunResult r = kiv::p3700::import_file(counter_path);
        if (r.ending.failed || r.counters.written != kPayments) state.SkipWithError("counter file");
    }
}

// ---- floors: the same statements on the same rows, bare --------------------

// The lines of a record file as bytes (every record here is ASCII), line ends dropped.
std::vector<std::string> file_lines(const QString& path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    // A file that cannot be opened gives no lines.
    if (!f) return lines;
    std::string all;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
    std::fclose(f);
    // Walks from line end to line end; a last line without one is still taken, and an empty line
    // is kept as an empty string.
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        size_t stop = end;
        // The comparison with at keeps an empty line from looking at the character before its
        // start.
        if (stop > at && all[stop - 1] == '\r') --stop;
        lines.emplace_back(all, at, stop - at);
        at = end + 1;
    }
    return lines;
}

// Characters from..to (1-based, inclusive) without their spaces on either side.
std::string field(const std::string& line, size_t from, size_t to) {
    // A field beyond the end of a short line is empty, not an error.
    if (from > line.size()) return {};
    // Turns the inclusive positions into a half-open range: 44 to 52 becomes indexes 43 up to 52.
    // A field of spaces shrinks to nothing.
    size_t a = from - 1, b = std::min(to, line.size());
    while (a < b && line[a] == ' ') ++a;
    while (b > a && line[b - 1] == ' ') --b;
    return line.substr(a, b - a);
}

// A blank field counts as 0 and leading zeros do no harm: 000001015 gives 1015. Text that does not
// start with a number makes stoll throw.
long long digits(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }

std::string text_of(sqlite3_stmt* q, int i) {
    // SQLite returns a null pointer for NULL, which becomes an empty string. The copy outlives the
    // next step of the statement.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
    return t ? t : "";
}

// The result file's floor: the check pass over every line, then for each detail
// line the read of its payment rows, the reset and write-off of each row (or its
// failure), and for a re-collection the earlier row and the removal of the
// re-collected one, with the statements the import runs. A line of a shape the
// import would treat otherwise (repeat, unequal amount, missing row) fails it.
bool result_floor(const QByteArray& db_path) {
    const std::vector<std::string> lines = file_lines(result_path);
    // Starting at -1 makes a file without a trailer fail the comparison, since credited is never
    // below 0 here.
    long long credited = 0, total = -1;
    for (const std::string& l : lines) {
        if (l.size() < 11) continue;
        if (l[0] == '1' && field(l, 79, 80).empty()) credited += digits(field(l, 44, 52)) * 100 + digits(field(l, 53, 54));
        if (l[0] == '2') total = digits(field(l, 63, 73)) * 100 + digits(field(l, 74, 75));
    }
    // The totals are compared before the database is opened, so a file that does not add up
    // changes nothing.
    if (credited != total) return false;
    kiv::bench::Bare b(db_path);
    if (!b.exec("BEGIN IMMEDIATE")) return false;
    const char* kRows = "StdID = ? AND TranDay = ? AND GrpID = ?";
    const std::string select =
        "SELECT p.Pay_record, p.PayWay, p.StdID, p.PayAmt, p.Fee, p.TranDay2, s.DelMark, "
        "s.StdID IS NOT NULL FROM KIV8_Payment p LEFT JOIN KIV7_Student s ON s.StdID = p.StdID WHERE ";
    // The order decides who keeps the fee: the first row, the one with the smaller amount, is paid
    // with its fee and the other without.
    const std::string order = " ORDER BY p.PayAmt, p.StdID";
    const std::string reset =
        "UPDATE KIV8_Payment SET PayWay = '', PayDay = NULL, FailFac = '', Unequal = 0, "
        "RealAmt = NULL, PayStas = 0, Unusual = '' WHERE ";
    // The single forms bind student, day, group, while the forms for two bind day, group and then
    // both ids. The calls below depend on that difference.
    auto sel_one = b.prepare((select + "p.StdID = ? AND p.TranDay = ? AND p.GrpID = ?" + order).c_str());
    auto sel_two = b.prepare((select + "p.TranDay = ? AND p.GrpID = ? AND p.StdID IN (?,?)" + order).c_str());
    auto reset_one = b.prepare((reset + kRows).c_str());
    auto reset_two = b.prepare((reset + "TranDay = ? AND GrpID = ? AND StdID IN (?,?)").c_str());
    auto agency = b.prepare("UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = ? AND GrpID = ?");
    auto paid = b.prepare(
        "UPDATE KIV8_Payment SET PayWay = '1', PayDay = ?, Pay_record = '1', PayStas = 1, FailFac = '' WHERE StdID = ? AND "
        "TranDay = ? AND GrpID = ?");
    auto paid_no_fee = b.prepare(
        "UPDATE KIV8_Payment SET PayWay = '1', PayDay = ?, Pay_record = '1', PayStas = 1, FailFac = '', Fee = 0 WHERE "
        "StdID = ? AND TranDay = ? AND GrpID = ?");
    // Also clears Unequal, RealAmt and Unusual, because the reset statements touch just the row of
    // the collection being read and not the earlier one.
    auto paid_earlier = b.prepare(
        "UPDATE KIV8_Payment SET PayWay = '1', PayDay = ?, Pay_record = '1', PayStas = 1, FailFac = '', Unequal = 0, "
        "RealAmt = NULL, Unusual = '' WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
    auto failed = b.prepare(
        "UPDATE KIV8_Payment SET FailFac = ?, Pay_record = '1', PayWay = '1' WHERE StdID = ? AND "
        "TranDay = ? AND GrpID = ?");
    auto failed_earlier = b.prepare(
        "UPDATE KIV8_Payment SET FailFac = ?, PayWay = '1', PayDay = NULL, Unequal = 0, RealAmt = NULL, PayStas = 0, "
        "Unusual = '', Pay_record = '1' WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
    auto drop_items = b.prepare("DELETE FROM KIV9_PayItem WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
    auto drop_payment = b.prepare("DELETE FROM KIV8_Payment WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
    auto left = b.prepare("SELECT EXISTS (SELECT 1 FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ?)");
    auto drop_agency = b.prepare("DELETE FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?");
    // Only payments with both an account holder and an account number can belong to a merged line.
    auto stamps = b.prepare(
        "SELECT StdID, Acctid, offno FROM KIV8_Payment WHERE TranDay = ? AND GrpID = ? AND Acctid "
        "IS NOT NULL AND offno <> '' ORDER BY StdID");
    std::map<std::string, std::map<std::string, std::vector<std::string>>> merged_groups;  // collection -> holder|account
    // Collections whose agency row has been marked, so that its update runs once and not for each
    // line.
    std::set<std::string> marked;
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
        return s;
    };
    struct Row {
        std::string id;
        long long amt, fee;
        // The day in TranDay2, empty unless the payment is a re-collection.
        std::string earlier;
    };
    // The re-collection's row of a student goes; its agency row with the last of them.
    auto clean_up = [&](const std::string& id, const QByteArray& day, int grp) {
        const QByteArray bid = QByteArray::fromStdString(id);
        if (!drop_items.text(1, bid).text(2, day).integer(3, grp).run()) return false;
        if (!drop_payment.text(1, bid).text(2, day).integer(3, grp).run_changing(1)) return false;
        left.text(1, day).integer(2, grp);
        if (!left.next()) return false;
        // The answer has to be read before the reset, which discards the row.
        const bool any = sqlite3_column_int(left.get(), 0) != 0;
        sqlite3_reset(left.get());
        // While payments are left the agency row stays. Paid and failed re-collections both come
        // through here, so the last of the 600 removes it.
        return any || drop_agency.text(1, day).integer(2, grp).run();
    };
    for (const std::string& l : lines) {
        if (l.size() < 11) continue;
        // The first line of another kind, the trailer, ends the details.
        if (l[0] != '1') break;
        const std::string date = field(l, 10, 16);
        char iso[16];
        // 1130513 becomes 2024-05-13, as 113 + 1911 = 2024; payments are looked up by this form of
        // the day.
        std::snprintf(iso, sizeof iso, "%04d-%s-%s", std::stoi(date.substr(0, 3)) + 1911, date.substr(3, 2).c_str(),
                      date.substr(5, 2).c_str());
        const QByteArray day(iso);
        const int grp = std::stoi(field(l, 70, 71));
        const long long cents = digits(field(l, 44, 52)) * 100 + digits(field(l, 53, 54));
        const bool merged = field(l, 61, 61) == "1";
        const std::string fail = field(l, 79, 80);
        const std::string collection = std::string(iso) + '|' + std::to_string(grp);
        const QByteArray id = QByteArray::fromStdString(field(l, 65, 69));
        std::vector<std::string> group;
        if (merged) {
            // The first merged line of a collection loads all its stamped payments, and later ones
            // find their pair in memory.
            auto it = merged_groups.find(collection);
            if (it == merged_groups.end()) {
                it = merged_groups.emplace(collection, std::map<std::string, std::vector<std::string>>()).first;
                stamps.text(1, day).integer(2, grp);
                while (stamps.next()) {
                    // Accounts are matched on their last seven characters: 00012341000003 is filed
                    // under 1000003, behind the holder and a bar.
                    const std::string offno = trim(text_of(stamps.get(), 2));
                    it->second[trim(text_of(stamps.get(), 1)) + '|' + offno.substr(offno.size() < 7 ? 0 : offno.size() - 7)]
                        .push_back(text_of(stamps.get(), 0));
                }
            }
            // An unknown key yields an empty group, which the test for exactly two members turns
            // into a failure.
            group = it->second[field(l, 34, 43) + '|' + field(l, 20, 33).substr(7, 7)];
            if (group.size() != 2) return false;
        }
        const QByteArray g0 = merged ? QByteArray::fromStdString(group[0]) : QByteArray();
        const QByteArray g1 = merged ? QByteArray::fromStdString(group[1]) : QByteArray();
        kiv::bench::Stmt& sel = merged ? sel_two : sel_one;
        if (merged)
            sel.text(1, day).integer(2, grp).text(3, g0).text(4, g1);
        else
            sel.text(1, id).text(2, day).integer(3, grp);
        std::vector<Row> rows;
        while (sel.next()) {
            sqlite3_stmt* q = sel.get();
            // A payment already written off, or one whose student is missing, ends the floor; the
            // statement is reset first because its rows were not read to the end.
            if (text_of(q, 0) == "1" || sqlite3_column_int(q, 7) == 0) {
                sqlite3_reset(q);
                return false;
            }
            rows.push_back({text_of(q, 2), sqlite3_column_int64(q, 3), sqlite3_column_int64(q, 4), text_of(q, 5)});
        }
        if (rows.empty()) return false;
        // insert reports true only the first time a collection is seen.
        if (marked.insert(collection).second && !agency.text(1, day).integer(2, grp).run()) return false;
        const bool reset_ok = merged ? reset_two.text(1, day).integer(2, grp).text(3, g0).text(4, g1).run()
                                     : reset_one.text(1, id).text(2, day).integer(3, grp).run();
        if (!reset_ok) return false;
        // Cut to the ten characters of the date. The row was read before the reset ran, and the
        // reset leaves TranDay2 alone.
        const QByteArray earlier = QByteArray::fromStdString(rows[0].earlier.substr(0, 10));
        if (merged && !earlier.isEmpty()) return false;
        if (!fail.empty()) {
            const QByteArray why = QByteArray::fromStdString(fail);
            if (merged || !failed.text(1, why).text(2, id).text(3, day).integer(4, grp).run_changing(1)) return false;
            // A failed re-collection hands its code to the earlier payment and then disappears.
            // Student 10000 ends with 04 instead of 03 on the row of 2024-03-04.
            if (!earlier.isEmpty() &&
                (!failed_earlier.text(1, why).text(2, id).text(3, earlier).integer(4, grp).run_changing(1) ||
                 !clean_up(rows[0].id, day, grp)))
                return false;
            // A failed line brought no money, so the comparison of amounts does not apply.
            continue;
        }
        // One fee is due for the whole line: 15 + 1003 + 1004 = 2022, compared as 202200 cents.
        long long due = rows[0].fee;
        for (const Row& r : rows) due += r.amt;
        if (due * 100 != cents) return false;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QByteArray rid = QByteArray::fromStdString(rows[i].id);
            kiv::bench::Stmt& write = i > 0 ? paid_no_fee : paid;
            if (!write.text(1, day).text(2, rid).text(3, day).integer(4, grp).run_changing(1)) return false;
            // The earlier payment is marked as paid on the day of the re-collection, which is why
            // day and earlier are both bound. Its second row is then removed, so one payment
            // remains.
            if (!earlier.isEmpty() && (!paid_earlier.text(1, day).text(2, rid).text(3, earlier).integer(4, grp).run_changing(1) ||
                                       !clean_up(rows[i].id, day, grp)))
                return false;
        }
    }
    // The single commit: a return of false on the way leaves the work uncommitted.
    return b.exec("COMMIT");
}

// The counter file's floor: the account check of every line, the collections
// read once, and for each record the read of its payment row and of its
// student and the write-off in one statement, as the import runs them.
bool counter_floor(const QByteArray& db_path) {
    const std::vector<std::string> lines = file_lines(counter_path);
    for (const std::string& l : lines)
        if (!kiv::text::chk_acctno(QString::fromLatin1(l.substr(0, 8)), 8)) return false;
    kiv::bench::Bare b(db_path);
    if (!b.exec("BEGIN IMMEDIATE")) return false;
    auto collections = b.prepare("SELECT DISTINCT TranDay, GrpID FROM KIV10_Agency ORDER BY TranDay DESC, GrpID");
    auto payment = b.prepare(
        "SELECT Pay_record, PayWay, Pay_no, Unusual, PayAmt, Fee, NetFee FROM KIV8_Payment "
        "WHERE StdID = ? AND GrpID = ? AND TranDay = ?");
    auto agency = b.prepare("UPDATE KIV10_Agency SET PayStas = 1 WHERE TranDay = ? AND GrpID = ?");
    auto student = b.prepare("SELECT DelMark FROM KIV7_Student WHERE StdID = ?");
    auto write = b.prepare(
        "UPDATE KIV8_Payment SET PayWay = ?, Fee = 0, PayDay = ?, RealAmt = ?, Pay_no = ?, Pay_record = '1', PayStas = 1, "
        "FailFac = '', Unequal = 0, Unusual = '' WHERE StdID = ? AND TranDay = ? AND GrpID = ?");
    // Days before each month with a February of 29 days, whatever the year. May 13 is 121 + 13 =
    // 134, the number the seed has to put into the record.
    static constexpr int days_before[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    struct Collection {
        QByteArray day;
        int grp;
        int day_of_year;
    };
    std::vector<Collection> known;
    while (collections.next()) {
        // The day of the year is worked out once per collection, so records need only a comparison
        // of numbers.
        const std::string d = text_of(collections.get(), 0).substr(0, 10);
        known.push_back({QByteArray::fromStdString(d), sqlite3_column_int(collections.get(), 1),
                         days_before[std::stoi(d.substr(5, 2)) - 1] + std::stoi(d.substr(8, 2))});
    }
    std::set<int> marked;
    for (const std::string& l : lines) {
        // An ATM record with its six-digit payment date: the payer's code five places to the left.
        if (l.size() < 53 || l.substr(20, 4) != "B403" || l[32] == '+' || l[32] == '-') return false;
        const QByteArray id = QByteArray::fromStdString(field(l, 44, 48));
        const int day_of_year = std::stoi(l.substr(48, 3));
        const int grp = std::stoi(field(l, 52, 53));
        // Collections are in memory with the newest first, so if two years share a day and group,
        // the later one is taken.
        int k = 0;
        while (k < int(known.size()) && !(known[k].day_of_year == day_of_year && known[k].grp == grp)) ++k;
        if (k == int(known.size())) return false;
        char paid_on[16];
        // The record's own payment date has a two-digit year: 930514 becomes 2004-05-14.
        std::snprintf(paid_on, sizeof paid_on, "%04d-%s-%s", std::stoi(l.substr(8, 2)) + 1911, l.substr(10, 2).c_str(),
                      l.substr(12, 2).c_str());
        const long long amount = digits(field(l, 33, 43));
        // The mark B403 together with the seven-digit number after it, for example B4030000012.
        const QByteArray pay_no = QByteArray::fromStdString(l.substr(20, 11));
        // The group comes before the day here, unlike in the update further down.
        payment.text(1, id).integer(2, grp).text(3, known[k].day);
        if (!payment.next()) return false;
        // Both values are copied out before the reset, after which the row can no longer be read.
        const bool done = text_of(payment.get(), 0) == "1";
        const long long due = sqlite3_column_int64(payment.get(), 4);
        sqlite3_reset(payment.get());
        // The amount is compared without the fee, in keeping with the update, which stores a fee
        // of 0.
        if (done || due != amount) return false;
        if (marked.insert(k).second && !agency.text(1, known[k].day).integer(2, grp).run()) return false;
        student.text(1, id);
        // Only the presence of the student counts; the value read is not used.
        if (!student.next()) return false;
        sqlite3_reset(student.get());
        if (!write.text(1, "4")
                 .text(2, paid_on)
                 .integer(3, amount)
                 .text(4, pay_no)
                 .text(5, id)
                 .text(6, known[k].day)
                 .integer(7, grp)
                 .run_changing(1))
            return false;
    }
    return b.exec("COMMIT");
}

// A floor's rounds on a fresh database each; the first failure is kept by name.
void floor_rounds(benchmark::State& state, bool (*floor)(const QByteArray&), const char* name) {
    // The path stays the same while fresh_database replaces the file behind it between rounds.
    const QByteArray db_path = QFile::encodeName(kiv::app::database_path());
    kiv::bench::rounds(
        state,
        [&] {
            // A later failure does not overwrite the first, so the name that is kept points to
            // where the trouble began.
            if (!floor(db_path) && kiv::bench::floor_error().empty()) kiv::bench::floor_error() = name;
        },
        fresh_database);
}

void BM_ResultFloor(benchmark::State& state) { floor_rounds(state, result_floor, "result floor"); }

void BM_CounterFloor(benchmark::State& state) { floor_rounds(state, counter_floor, "counter floor"); }

}  // namespace

// With no fixed count the library may call these functions several times while it looks for one.
// That works because the seeding is done in main and each round starts from a fresh database.
BENCHMARK(BM_ResultFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The clock is fixed on the collection day before anything is seeded or imported, so results
    // do not depend on the date of the run.
    kiv::app::clock::set(QDateTime(kDay, QTime(9, 0)));
    // Has to precede the benchmarks, which read the paths and the pristine copy it sets.
    seed();
    benchmark::Initialize(&argc, argv);
    kiv::bench::Runs runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    runs.row("result-file import, 3,000 lines (2700)", "BM_ResultFile", "BM_ResultFloor", 2.0, 300);
    runs.row("counter write-off import (3700)", "BM_CounterFile", "BM_CounterFloor", 2.0, 300);
    // Drops the temporary root while the application object still exists, instead of leaving it to
    // the destruction of globals after main.
    root.reset();
    return kiv::bench::exit_code();
}
