// Program 6110 at a full chunk: 2,000 live students read and written as text
// cells into a workbook, against a bare loop that reads the same rows through
// SQLite and writes them with libxlsxwriter (the floor): the same text cells with
// the same format, owner-only beside the target and renamed over it, so that its
// file holds the same bytes as the export's. Must stay under 0.3 s.
#include "kiv6110_core.h"

#include "db/database.h"
#include "support/package_members.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reads.h"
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
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kStudents = 2000;

kiv::test::TempRoot* root = nullptr;

void seed() {
    kiv::db::Connection c;
    kiv::db::Transaction t(c);
    for (int i = 1; i <= kStudents; ++i)
        kiv::bench::exec(
            c,
            QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, "
                           "AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr, DelMark) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            {QStringLiteral("4%1").arg(i, 4, 10, QLatin1Char('0')), i % 15 + 1, i / 15 % 10 + 1, i % 40 + 1,
             QStringLiteral("王小明"), QStringLiteral("男"), QString::number(100000 + i), i % 7 == 0, QStringLiteral("王大明"),
             QStringLiteral("K204813578"), QStringLiteral("P"), QStringLiteral("0001236"), QStringLiteral("1234569"),
             QStringLiteral("00012345"), QStringLiteral("02-23456789"), QStringLiteral("臺北市中正區重慶南路一段一號")});
    kiv::bench::commit(t);
}

void layer_export() {
    const auto r = kiv::p6110::export_chunk(0);
    if (!r.ending.wrote || r.written != kStudents) std::abort();
}

QString bare_file() { return root->file(QStringLiteral("exchange/bare.xlsx")); }

void bare_export() {
    const QByteArray out = QFile::encodeName(bare_file());
    const QByteArray part = out + ".part";
    kiv::bench::Bare db(QFile::encodeName(root->file(QStringLiteral("mdb/KIV.mdb"))));
    auto sel = db.prepare(
        "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, "
        "GiroNo, StdTel, StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY StdID");
    const mode_t mask = ::umask(077);
    lxw_workbook* book = workbook_new(part.constData());
    lxw_format* text_cell = workbook_add_format(book);
    format_set_num_format(text_cell, "@");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "學生資料");
    for (int col = 0; col < 15; ++col)
        worksheet_write_string(sheet, 0, lxw_col_t(col), kiv::p6110::headings()[col].toUtf8().constData(), text_cell);
    lxw_row_t row = 1;
    while (sel.next()) {
        for (int col = 0; col < 15; ++col) {
            const unsigned char* t = sqlite3_column_text(sel.get(), col);
            worksheet_write_string(sheet, row, lxw_col_t(col), t ? reinterpret_cast<const char*>(t) : "", text_cell);
        }
        ++row;
    }
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    ::umask(mask);
    if (!closed || std::rename(part.constData(), out.constData()) != 0) std::abort();
    kiv::bench::checked(db.db(), int(row) - 1, kStudents, "students read");
}

// The medians of five runs of the export and of its floor in milliseconds, taken in turns so
// that a machine busy for a while slows both alike; a floor of 0 when a floor statement failed.
std::pair<double, double> median_pair_ms() {
    kiv::bench::clear_floor_error();
    std::vector<double> layer, floor;
    const auto timed = [](const std::function<void()>& work) {
        QElapsedTimer t;
        t.start();
        work();
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (int i = 0; i < 5; ++i) {
        layer.push_back(timed(layer_export));
        floor.push_back(timed(bare_export));
    }
    const auto median = [](std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    return {median(layer), kiv::bench::floor_error().empty() ? median(floor) : 0};
}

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
    auto [layer, floor] = median_pair_ms();
    // A floor whose file is not the export's did other work: no ratio.
    const auto layer_members = kiv::test::package_members(root->file(QStringLiteral("exchange/kiv6110t1.xlsx")));
    if (floor > 0 && (layer_members.empty() || layer_members != kiv::test::package_members(bare_file()))) {
        std::fprintf(stderr, "the floor's workbook differs from the export's\n");
        floor = 0;
    }
    kiv::bench::row("export of 2000 students to a workbook (6110)", layer, floor, 2.0, 300);
    return kiv::bench::exit_code();
}
