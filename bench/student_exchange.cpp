// Program 6100 at a school's size: 3,000 students with identities exported as
// text and as a workbook, and each file imported into an empty database with no
// questions. The exports are set against a plain loop writing the same lines and
// a bare libxlsxwriter loop of the same cells; the imports against bare prepared
// inserts of the same rows on SQLite in one transaction (the floor of db_insert).
#include "kiv6100_core.h"

#include "db/database.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include "bare.h"
#include "reporter.h"

#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kiv;

namespace {

constexpr int kStudents = 3000;
// A workbook holds at most this many students on import.
constexpr int kBookStudents = p6100::kWorkbookMaxStudents;

test::TempRoot* root = nullptr;
QString model;  // students and school, copied in before each export run
QString empty;  // the school alone, copied in before each import run

QString live_db() { return root->file(QStringLiteral("mdb/KIV.mdb")); }
QString sid(int i) { return QStringLiteral("2%1").arg(i, 4, 10, QLatin1Char('0')); }

void make_models() {
    test::seed_school({{"StdYr", ""}, {"StdYr1", ""}, {"StdMaxNum", ""}});
    empty = root->file(QStringLiteral("mdb/empty.mdb"));
    model = root->file(QStringLiteral("mdb/model.mdb"));
    QFile::copy(live_db(), empty);
    QFile::copy(live_db(), model);
    db::Connection c(model);
    db::Transaction t(c);
    for (int i = 1; i <= kStudents; ++i) {
        db::exec(c,
                 QStringLiteral(
                     "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, "
                     "Deposit, OffNo, AcctNo, StdTel, StdAddr, DelMark) VALUES (?,?,?,?,?,?,?,0,?,?,'P',?,?,?,?,0)"),
                 {sid(i), i % 15 + 1, i / 15 % 10 + 1, i / 150 + 1, QStringLiteral("王小明"), QStringLiteral("男"),
                  QStringLiteral("0012"), QStringLiteral("王大明"), QStringLiteral("K204813578"), QStringLiteral("0241054"),
                  QStringLiteral("1234569"), QStringLiteral("02-2345678"), QStringLiteral("台北市中正路一段1號")});
        db::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 2)"), {sid(i)});
        db::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 5)"), {sid(i)});
    }
    t.commit();
}

void use(const QString& db) {
    QFile::remove(live_db());
    QFile::copy(db, live_db());
}

QString text_file() { return root->file(QStringLiteral("exchange/ec.txt")); }
QString book_file() { return root->file(QStringLiteral("exchange/ec.xlsx")); }

void layer_text_export() {
    const auto records = p6100::select_students({});
    const auto lines = p6100::text_records(records, nullptr);
    if (!lines || lines->size() != kStudents || !p6100::write_text(text_file(), *lines)) std::abort();
}

// The same lines held ready, written in a plain loop.
void floor_text_export() {
    static const QList<QByteArray> lines = [] {
        use(model);
        return *p6100::text_records(p6100::select_students({}), nullptr);
    }();
    QFile f(root->file(QStringLiteral("exchange/floor.txt")));
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    for (const QByteArray& l : lines) {
        f.write(l);
        f.write("\r\n");
    }
}

void layer_book_export() {
    const auto records = p6100::select_students({});
    if (records.size() != kStudents || !p6100::write_workbook(book_file(), records).isEmpty()) std::abort();
}

// The same cells in a bare libxlsxwriter loop.
void floor_book_export() {
    static const std::vector<std::vector<QByteArray>> cells = [] {
        use(model);
        std::vector<std::vector<QByteArray>> rows;
        for (const p6100::Record& r : p6100::select_students({})) {
            std::vector<QByteArray> row;
            for (int c = 0; c < 16; ++c) row.push_back(p6100::field(r, c).toUtf8());
            rows.push_back(row);
        }
        return rows;
    }();
    const QByteArray path = QFile::encodeName(root->file(QStringLiteral("exchange/floor.xlsx")));
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cells[r][c].constData(), nullptr);
    workbook_close(wb);
}

p6100::ImportHooks no_questions() {
    p6100::ImportHooks h;
    h.inform = [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    h.error = [](const kiv::app::Ending& e) { std::fprintf(stderr, "%s\n", qPrintable(e.text)); };
    return h;
}

void layer_text_import() {
    bool all = false;
    if (p6100::import_text(text_file(), all, no_questions()).stored != kStudents) std::abort();
}

QString book_import_file() { return root->file(QStringLiteral("exchange/ec2000.xlsx")); }

// The workbook a school imports at most: the first kBookStudents of the model.
void make_import_book() {
    const QString small = root->file(QStringLiteral("mdb/small.mdb"));
    QFile::copy(model, small);
    {
        db::Connection c(small);
        if (!db::exec(c, QStringLiteral("DELETE FROM KIV7_Student WHERE StdID > ?"), {sid(kBookStudents)}) ||
            !db::exec(c, QStringLiteral("DELETE FROM KIV14_StuStas WHERE StdID > ?"), {sid(kBookStudents)}))
            std::abort();
    }
    use(small);
    const auto records = p6100::select_students({});
    if (records.size() != kBookStudents || !p6100::write_workbook(book_import_file(), records).isEmpty()) std::abort();
}

void layer_book_import() {
    bool all = false, too_many = false;
    if (p6100::import_workbook(book_import_file(), all, too_many, no_questions()).stored != kBookStudents) std::abort();
}

// The rows themselves in bare prepared inserts, one transaction.
void floor_import(int students) {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    db.exec("BEGIN IMMEDIATE");
    auto st = db.prepare(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, "
        "OffNo, AcctNo, StdTel, StdAddr) VALUES (?,?,?,?,?,?,?,0,?,?,'P',?,?,?,?)");
    auto ss = db.prepare("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)");
    const QByteArray name = QStringLiteral("王小明").toUtf8(), sex = QStringLiteral("男").toUtf8(),
                     holder = QStringLiteral("王大明").toUtf8(), addr = QStringLiteral("台北市中正路一段1號").toUtf8();
    for (int i = 1; i <= students; ++i) {
        const QByteArray id = sid(i).toUtf8();
        st.text(1, id).integer(2, i % 15 + 1).integer(3, i / 15 % 10 + 1).integer(4, i / 150 + 1);
        st.text(5, name).text(6, sex).text(7, "0012").text(8, holder).text(9, "K204813578").text(10, "0241054");
        if (!st.text(11, "1234569").text(12, "02-2345678").text(13, addr).run()) return;
        for (int sts : {2, 5})
            if (!ss.text(1, id).integer(2, sts).run()) return;
    }
    db.exec("COMMIT");
}

// The median of a few runs in milliseconds, each on a fresh copy of `db`; 0 when a floor statement failed.
double median_ms(const QString& db, const std::function<void()>& work) {
    return kiv::bench::median_ms(work, [&] { use(db); });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::TempRoot temp;
    root = &temp;
    make_models();
    make_import_book();
    const struct {
        const char* what;
        QString db;
        std::function<void()> layer, floor;
        double limit_ms;
    } runs[] = {
        {"text export of 3000 (floor: plain line loop)", model, layer_text_export, floor_text_export, 300},
        {"workbook export of 3000 (floor: bare libxlsxwriter)", model, layer_book_export, floor_book_export, 500},
        {"text import of 3000 (floor: bare inserts)", empty, layer_text_import, [] { floor_import(kStudents); }, 500},
        {"workbook import of 2000 (floor: bare inserts)", empty, layer_book_import, [] { floor_import(kBookStudents); }, 500},
    };
    bool fast = true;
    for (const auto& r : runs) {
        const double layer = median_ms(r.db, r.layer);
        const double floor = median_ms(r.db, r.floor);
        const bool under = layer < r.limit_ms;
        kiv::bench::row(std::string(r.what) + " (6100)", layer, floor, 2.0, 300);
        fast = fast && under;
    }
    (void)fast;
    return kiv::bench::exit_code();
}
