// Program 6110 at a full chunk: 2,000 live students read and written as text
// cells into a workbook, against a bare loop that reads the same rows through
// SQLite and writes them with libxlsxwriter (the floor). Must stay under 0.3 s.
#include "kiv6110_core.h"

#include "db/database.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStudents = 2000;

kiv::test::TempRoot* root = nullptr;

void seed() {
    kiv::db::Connection c;
    kiv::db::Transaction t(c);
    for (int i = 1; i <= kStudents; ++i)
        kiv::db::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, "
                           "AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr, DelMark) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')), i % 15 + 1, i / 15 % 10 + 1, i % 40 + 1,
             QStringLiteral("王小明"), QStringLiteral("男"), QString::number(100000 + i), i % 7 == 0, QStringLiteral("王大明"),
             QStringLiteral("K204813578"), QStringLiteral("P"), QStringLiteral("0001236"), QStringLiteral("1234569"),
             QStringLiteral("00012345"), QStringLiteral("02-23456789"), QStringLiteral("臺北市中正區重慶南路一段一號")});
    t.commit();
}

void layer_export() {
    const auto r = kiv::p6110::export_chunk(0);
    if (!r.ending.wrote || r.written != kStudents) std::abort();
}

void bare_export() {
    const QByteArray out = QFile::encodeName(root->file(QStringLiteral("exchange/bare.xlsx")));
    kiv::bench::Bare db(QFile::encodeName(root->file(QStringLiteral("mdb/KIV.mdb"))));
    auto sel = db.prepare(
        "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, "
        "GiroNo, StdTel, StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY StdID");
    lxw_workbook* book = workbook_new(out.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "學生資料");
    for (int col = 0; col < 15; ++col)
        worksheet_write_string(sheet, 0, lxw_col_t(col), kiv::p6110::headings()[col].toUtf8().constData(), nullptr);
    lxw_row_t row = 1;
    while (sel.next()) {
        for (int col = 0; col < 15; ++col) {
            const unsigned char* t = sqlite3_column_text(sel.get(), col);
            worksheet_write_string(sheet, row, lxw_col_t(col), t ? reinterpret_cast<const char*>(t) : "", nullptr);
        }
        ++row;
    }
    if (workbook_close(book) != LXW_NO_ERROR) std::abort();
    kiv::bench::checked(db.db(), int(row) - 1, kStudents, "students read");
}

double median_ms(const std::function<void()>& work) { return kiv::bench::median_ms(work); }

void BM_ExportChunk(benchmark::State& s) {
    for (auto _ : s) layer_export();
}
void BM_ExportChunkFloor(benchmark::State& s) { kiv::bench::rounds(s, bare_export); }

}  // namespace

BENCHMARK(BM_ExportChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportChunkFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kiv::test::TempRoot temp;
    root = &temp;
    seed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double layer = median_ms(layer_export);
    const double floor = median_ms(bare_export);
    kiv::bench::row("export of 2000 students to a workbook (6110)", layer, floor, 2.0, 300);
    return kiv::bench::exit_code();
}
