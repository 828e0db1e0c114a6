// Program 1200's class batch, lists and export at a school's size: a batch save
// of 150 new students (under 0.2 s), the roster of 3,000 written and printed to
// PDF (under 1 s), the duplicate list of 3,000 (under 0.3 s) and the export of
// 3,000 rows to a workbook (under 0.5 s). Each is printed with its ratio to a
// bare floor: the same rows inserted, read or written by a plain loop.
#include "kiv1200_core.h"

#include "app/clock.h"
#include "db/database.h"
#include "print/print_module.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace kiv;

constexpr int kStudents = 3000;
constexpr int kBatch = 150;

// Points at the TempRoot that lives in main. It must be set before any helper below builds a path,
// and it is good only until main returns.
test::TempRoot* root = nullptr;
QString model;  // the database with the students, copied before each run
// Filled once in main from a search for all students, then only read. The roster and export runs
// share these rows, so the time of the search is not in their figures.
QList<QVariantList> query_rows;

QString live_db() { return root->file(QStringLiteral("mdb/KIV.mdb")); }
// Pads the number to at least four digits behind a 4: 7 gives "40007" and 3000 gives "43000". From
// 10000 on the id would grow to six characters.
QString sid(int i) { return QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')); }

// Fills a copy and leaves the live database as it is, so the students reach the live file only
// through fresh(). Needs root to be set and the school to be seeded, because the copy starts from
// what the live file holds then.
void make_model() {
    model = root->file(QStringLiteral("mdb/model.mdb"));
    QFile::copy(live_db(), model);
    db::Connection c(model);
    kiv::bench::exec(c, QStringLiteral("UPDATE KIV2_School SET StdYr = '4', StdMaxNum = '5000', StdYr1 = '2'"));
    db::Transaction t(c);
    // Student 25 gets grade 25 % 12 + 1 = 2, class 25 / 12 % 10 + 1 = 3, seat 26 and a name ending
    // in 12, which student 24 shares. Seats repeat within a class: students 1 and 121 both get
    // grade 2, class 1, seat 2. The duplicate list depends on the paired names.
    for (int i = 1; i <= kStudents; ++i)
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, "
                           "AcctID, Deposit, OffNo, AcctNo, DelMark) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {sid(i), i % 12 + 1, i / 12 % 10 + 1, i % 40 + 1, QStringLiteral("王小明%1").arg(i / 2), QStringLiteral("男"),
             QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i % 7 == 0, QStringLiteral("王大明"),
             QStringLiteral("K204813578"), QStringLiteral("P"), QStringLiteral("0001236"), QStringLiteral("1234569")});
    kiv::bench::commit(t);
}

// The old file goes first because QFile::copy does not overwrite an existing one. No connection to
// the live file may be open here, which is why the work functions keep theirs local.
void fresh() {
    QFile::remove(live_db());
    QFile::copy(model, live_db());
}

// ---- batch save

p1200::BatchSave batch() {
    p1200::BatchSave s;
    // The first new id lies past the model's last, 43000, so none of the 150 ids is taken.
    s.first = {QStringLiteral("45001"), QStringLiteral("2")};
    // The model's classes run from 1 to 10, so class 20 starts out empty and seats 1 to 150 are
    // free in it.
    s.grade = 12;
    s.cls = 20;
    s.grade_name = QStringLiteral("十二年級");
    s.class_name = QStringLiteral("忠班");
    for (int i = 1; i <= kBatch; ++i) {
        p1200::Student r;
        r.grade = 12;
        r.cls = 20;
        r.seat = i;
        r.name = QStringLiteral("新生");
        r.sex = QStringLiteral("男");
        r.acct_name = QStringLiteral("王大明");
        r.acct_id = QStringLiteral("K204813578");
        r.deposit = QStringLiteral("P");
        r.off_no = QStringLiteral("0001236");
        r.acct_no = QStringLiteral("1234569");
        r.check_giro = QStringLiteral(" ");
        s.rows << r;
    }
    return s;
}

void layer_batch() {
    // Built on the first call and kept, so later runs time the save and not the making of the
    // rows. The same ids can be saved again because each run starts from a new copy of the model.
    static const p1200::BatchSave s = batch();
    db::Connection c;
    if (!p1200::exe_insert_grid(c, s).out) std::abort();
}

// Inserts the rows of batch() in one transaction. Values that are the same for all of them stand
// in the SQL text, so a row binds just its id and seat; a change to batch() has to be made here
// too.
void bare_batch() {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    db.exec("BEGIN IMMEDIATE");
    auto st = db.prepare(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, Giro, AcctName, AcctID, Deposit, "
        "OffNo, AcctNo, DelMark) VALUES (?,12,20,?,'新生','男',0,'王大明','K204813578','P','0001236','1234569',0)");
    for (int i = 1; i <= kBatch; ++i) {
        // Runs from 45001 to 45150, the ids that start at the first one in batch().
        const QByteArray id = QStringLiteral("4%1").arg(5000 + i).toUtf8();
        // A failed insert leaves before the COMMIT, so no part of the batch is committed.
        if (!st.text(1, id).integer(2, i).run()) return;
    }
    // 5150 is the model's 5000 plus the 150 new students, and has to follow kBatch.
    db.exec("UPDATE KIV2_School SET StdYr = '4', StdMaxNum = '5150', StdYr1 = '2'");
    db.exec("COMMIT");
}

// ---- the floor of the lists: the rows read (and their derived columns stored) by a bare loop, written as lines

void bare_read(bool write_back) {
    // Declared outside the block so that the text outlives the database objects, which are gone
    // before the file is written.
    std::vector<QByteArray> lines;
    {
        kiv::bench::Bare db(QFile::encodeName(live_db()));
        // The column order matters: the write-back below picks StdID, Grade and Giro out of the
        // line by their positions 11, 12 and 13.
        auto sel = db.prepare(
            "SELECT Check_Giro,Str_Grade,ClsID,SeatNo,StdName,StdSex,StdNo,AcctName,AcctID,OffNo,AcctNo,StdID,Grade,"
            "Giro,Deposit,GiroNo,StdTel,StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY Grade, ClsID, SeatNo");
        while (sel.next()) {
            QByteArray line;
            for (int c = 0; c < 18; ++c) {
                const unsigned char* t = sqlite3_column_text(sel.get(), c);
                // SQLite returns a null pointer for a NULL column, which becomes an empty field
                // here. The text is copied at once because the pointer does not outlast the next
                // step of the statement.
                line += t ? reinterpret_cast<const char*>(t) : "";
                line += '|';
            }
            lines.push_back(line);
        }
        if (!kiv::bench::checked(db.db(), int(lines.size()), kStudents, "students read")) return;
        if (write_back) {
            // The derived columns stored again, as the search does.
            db.exec("BEGIN IMMEDIATE");
            auto upd = db.prepare("UPDATE KIV7_Student SET Check_Giro = ?, Str_Grade = ? WHERE StdID = ?");
            for (const QByteArray& l : lines) {
                const QList<QByteArray> f = l.split('|');
                // Student 7 has Giro 1 and grade 8, so "V" and "8" are stored under id 40007. A
                // failed update returns before the COMMIT, and no file is written.
                if (!upd.text(1, f[13] == "1" ? "V" : "").text(2, f[12]).text(3, f[11]).run_changing(1)) return;
            }
            db.exec("COMMIT");
        }
    }
    QFile f(root->file(QStringLiteral("rpt/floor.txt")));
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    for (const QByteArray& l : lines) f.write(l + "\r\n");
}

// ---- roster

void layer_roster() {
    // The roster has to be written before the print, which takes its page count. The 75 pages
    // belong to these 3,000 rows, 40 to a page on average, so a change to kStudents or to the page
    // layout changes the number.
    const p1200::ListFile f = p1200::write_roster(query_rows, app::today());
    if (!f.written || f.pages != 75) std::abort();
    if (!print::print_report(QStringLiteral("rep_1200.txt"), qint16(f.pages), QStringLiteral("A4"), 1, 1)) std::abort();
}

// Times the file without the print; the two together are timed by layer_roster in main's table.
void layer_roster_file() {
    if (!p1200::write_roster(query_rows, app::today()).written) std::abort();
}

// ---- duplicate list

void layer_duplicates() {
    db::Connection c;
    const auto rows = p1200::search_duplicates(c, p1200::DuplicateKind::Name);
    // Names end in i / 2, so students 2 and 3 share one, as do 4 and 5, and so on. Only student 1
    // (ending 0) and student 3000 (ending 1500) stand alone, which leaves 2,998 rows.
    if (!rows || rows->size() < kStudents - 2) std::abort();
    if (!p1200::write_duplicates(p1200::DuplicateKind::Name, *rows, app::today()).written) std::abort();
}

// ---- export

void layer_export() {
    const QString path = root->file(QStringLiteral("exchange/std.xlsx"));
    // An empty text counts as success. The target is there already from the second run on, since
    // fresh() replaces only the database.
    if (!p1200::export_students(path, query_rows).isEmpty()) std::abort();
}

void bare_export() {
    const QByteArray path = QFile::encodeName(root->file(QStringLiteral("exchange/floor.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "students");
    for (int c = 0; c < 12; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), "head", nullptr);
    lxw_row_t r = 1;
    for (const QVariantList& row : query_rows) {
        for (int c = 0; c < 12; ++c) {
            // A column missing from the row gives an empty text. With no format given,
            // libxlsxwriter writes no cell for an empty string.
            const QByteArray t = row.value(c).toString().trimmed().toUtf8();
            worksheet_write_string(sheet, r, lxw_col_t(c), t.constData(), nullptr);
        }
        ++r;
    }
    // The file is completed here, so its cost belongs in the timed work. The call also frees the
    // book, which must not be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR) std::abort();
}

void run(benchmark::State& state, const std::function<void()>& work, int items) {
    kiv::bench::rounds(state, work, fresh);
    // Set after the rounds, when the iteration count is final; the rate then reads as students per
    // second.
    state.SetItemsProcessed(state.iterations() * items);
}

double median_ms(const std::function<void()>& work) { return kiv::bench::median_ms(work, fresh); }

void BM_BatchSave150(benchmark::State& s) { run(s, layer_batch, kBatch); }
void BM_BatchSave150Floor(benchmark::State& s) { run(s, bare_batch, kBatch); }
void BM_RosterFile3000(benchmark::State& s) { run(s, layer_roster_file, kStudents); }
void BM_DuplicateList3000(benchmark::State& s) { run(s, layer_duplicates, kStudents); }
void BM_Export3000(benchmark::State& s) { run(s, layer_export, kStudents); }
void BM_Export3000Floor(benchmark::State& s) { run(s, bare_export, kStudents); }

}  // namespace

BENCHMARK(BM_BatchSave150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchSave150Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterFile3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateList3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export3000Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Printing to PDF needs the GUI side of Qt, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TempRoot temp;
    root = &temp;
    QDir().mkpath(root->file(QStringLiteral("exchange")));
    QDir().mkpath(root->file(QStringLiteral("rpt")));
    // A fixed time keeps the date that app::today() passes to the lists the same on each run.
    app::clock::set(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    test::seed_school();
    make_model();
    // Until this copy the live database lacks the model's students, and the search below expects
    // all 3,000.
    fresh();
    {
        // The block ends this connection before the first run replaces the live file.
        db::Connection c;
        const auto found = p1200::search(c, p1200::Criteria{}).rows;
        if (!found || found->size() != kStudents) return 2;
        query_rows = *found;
    }
    // Must come before the first layer_roster, whose print then goes to this PDF.
    print::set_printer_provider(print::pdf_printer(root->file(QStringLiteral("rpt/roster.pdf"))));
    // Takes the benchmark library's own flags out of argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const struct {
        const char* what;
        std::function<void()> layer, floor;
        double limit_ms;
    } pairs[] = {{"batch save of 150 new students", layer_batch, bare_batch, 200.0},
                 // A print to PDF is held to its time alone: no bare loop draws its pages.
                 {"roster of 3000 written and printed to PDF", layer_roster, {}, 1000.0},
                 {"duplicate list of 3000 (search and file)", layer_duplicates, [] { bare_read(true); }, 300.0},
                 {"export of 3000 rows to a workbook", layer_export, bare_export, 500.0}};
    bool fast = true;
    for (const auto& p : pairs) {
        const double layer = median_ms(p.layer);
        // The roster has an empty floor, so both its floor time and its ratio limit are passed as
        // 0.
        const double floor = p.floor ? median_ms(p.floor) : 0;
        kiv::bench::row(p.what, layer, floor, p.floor ? 2.0 : 0, p.limit_ms);
        fast = fast && layer < p.limit_ms;
    }
    (void)fast;
    return kiv::bench::exit_code();
}
