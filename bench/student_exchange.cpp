// Program 6100 at a school's size: 3,000 students with identities exported as
// text and as a workbook, and each file imported into an empty database with no
// questions. The exports are set against a plain loop writing the same lines and
// a bare libxlsxwriter loop of the same cells; the imports against a bare read of
// the same file's bytes and bare prepared inserts of the same rows on SQLite in one
// transaction (the floor of db_insert).
#include "kiv6100_core.h"

#include "db/database.h"
#include "office/workbook.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "text/big5.h"
#include "text/grades.h"

#include "bare.h"
#include "reads.h"
#include "reporter.h"

#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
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
        kiv::bench::exec(
            c,
            QStringLiteral(
                "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, "
                "Deposit, OffNo, AcctNo, StdTel, StdAddr, DelMark) VALUES (?,?,?,?,?,?,?,0,?,?,'P',?,?,?,?,0)"),
            {sid(i), i % 15 + 1, i / 15 % 10 + 1, i / 150 + 1, QStringLiteral("王小明"), QStringLiteral("男"),
             QStringLiteral("0012"), QStringLiteral("王大明"), QStringLiteral("K204813578"), QStringLiteral("0241054"),
             QStringLiteral("1234569"), QStringLiteral("02-2345678"), QStringLiteral("台北市中正路一段1號")});
        kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 2)"), {sid(i)});
        kiv::bench::exec(c, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, 5)"), {sid(i)});
    }
    kiv::bench::commit(t);
}

void use(const QString& db) {
    QFile::remove(live_db());
    QFile::copy(db, live_db());
}

QString text_file() { return root->file(QStringLiteral("exchange/ec.txt")); }
QString book_file() { return root->file(QStringLiteral("exchange/ec.xlsx")); }

void layer_text_export() {
    const p6100::TextExport text = p6100::text_export({});
    if (text.lines.size() != kStudents || !p6100::write_text(text_file(), text.lines)) std::abort();
}

// The columns of the export's rows, in the order the bare reads take them.
constexpr const char* kStudentColumns =
    "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, "
    "StdAddr, StdID FROM KIV7_Student WHERE DelMark = 0";

// A column's text with the blanks around it cut, as the export writes it.
QByteArrayView trimmed_column(sqlite3_stmt* q, int c) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
    qsizetype n = sqlite3_column_bytes(q, c);
    qsizetype b = 0;
    const auto blank = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (b < n && blank(t[b])) ++b;
    while (n > b && blank(t[n - 1])) --n;
    return QByteArrayView(t ? t + b : "", n - b);
}

// Each student's identities joined by "," in ascending order, read bare.
std::unordered_map<std::string, std::string> bare_identities(kiv::bench::Bare& db) {
    std::unordered_map<std::string, std::string> ids;
    auto q = db.prepare("SELECT StdID, StsID FROM KIV14_StuStas ORDER BY StdID, StsID");
    while (q.next()) {
        const QByteArrayView id = trimmed_column(q.get(), 0), sts = trimmed_column(q.get(), 1);
        auto [it, fresh] = ids.try_emplace(std::string(id.data(), size_t(id.size())));
        if (!fresh) it->second += ',';
        it->second.append(sts.data(), size_t(sts.size()));
    }
    return ids;
}

// The same rows read bare, each line's fields put in Big5 and padded to their widths, and
// the file written as the export writes it (flushed to the disk, then renamed over).
void floor_text_export() {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    const auto ids = bare_identities(db);
    auto q = db.prepare(kStudentColumns);
    QByteArray out;
    out.reserve(kStudents * 200);
    while (q.next()) {
        for (int c = 0; c < 15; ++c) {
            QByteArrayView v = trimmed_column(q.get(), c);
            char upper = 0;
            if (c == 6) v = sqlite3_column_int64(q.get(), c) != 0 ? "1" : "0";
            if (c == 9 && v.size() == 1) {
                upper = char(std::toupper(uchar(v[0])));
                v = QByteArrayView(&upper, 1);
            }
            const qsizetype start = out.size();
            if (c < 3) out.append(p6100::kWidths[c], '0');
            const qsizetype at = out.size();
            if (std::all_of(v.begin(), v.end(), [](char ch) { return uchar(ch) < 0x80; }))
                out.append(v);
            else if (!text::big5_append(out, QString::fromUtf8(v)))
                std::abort();
            const qsizetype len = out.size() - at;
            if (c < 3)
                out.remove(start, len);  // the zeros before the value fill its field
            else
                out.append(p6100::kWidths[c] - len, ' ');
        }
        const QByteArrayView id = trimmed_column(q.get(), 15);
        const auto it = ids.find(std::string(id.data(), size_t(id.size())));
        if (it != ids.end()) out.append(it->second.data(), qsizetype(it->second.size()));
        out.append("\r\n");
    }
    const QByteArray path = QFile::encodeName(root->file(QStringLiteral("exchange/floor.txt")));
    const QByteArray part = path + ".part";
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, out.constData(), size_t(out.size())) != out.size() || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (std::rename(part.constData(), path.constData()) != 0) std::abort();
}

void layer_book_export() {
    db::Connection reader;
    const auto records = p6100::select_students(reader, {}).value();
    if (records.size() != kStudents || !p6100::write_workbook(book_file(), records).isEmpty()) std::abort();
}

// The same rows read bare and written as the same text cells (the heading row first) in a
// bare libxlsxwriter loop.
void floor_book_export() {
    // The grade's cell as the sheet shows it, made once.
    static const std::vector<QByteArray> grades = [] {
        std::vector<QByteArray> g;
        for (int i = 0; i <= 15; ++i) g.push_back(text::grade_text(i).toUtf8());
        return g;
    }();
    static const std::vector<QByteArray> headings = [] {
        std::vector<QByteArray> h;
        for (const QString& t : p6100::headings()) h.push_back(t.toUtf8());
        return h;
    }();
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    const auto ids = bare_identities(db);
    auto q = db.prepare(kStudentColumns);
    const QByteArray path = QFile::encodeName(root->file(QStringLiteral("exchange/floor.xlsx")));
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_format* text_cell = workbook_add_format(wb);
    format_set_num_format(text_cell, "@");
    lxw_worksheet* ws = workbook_add_worksheet(wb, p6100::kSheetName.toUtf8().constData());
    for (int c = 0; c < 16; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), headings[size_t(c)].constData(), text_cell);
    std::string cell;
    for (lxw_row_t r = 1; q.next(); ++r) {
        for (int c = 0; c < 16; ++c) {
            if (c == 0) {
                const sqlite3_int64 g = sqlite3_column_int64(q.get(), 0);
                cell = g >= 0 && g <= 15 ? grades[size_t(g)].toStdString() : std::to_string(g);
            } else if (c == 6) {
                cell = sqlite3_column_int64(q.get(), c) != 0 ? "1" : "0";
            } else if (c == 15) {
                const QByteArrayView id = trimmed_column(q.get(), 15);
                const auto it = ids.find(std::string(id.data(), size_t(id.size())));
                cell = it != ids.end() ? it->second : std::string();
            } else {
                const QByteArrayView v = trimmed_column(q.get(), c);
                cell.assign(v.data(), size_t(v.size()));
                if (c == 9)
                    for (char& ch : cell) ch = char(std::toupper(uchar(ch)));
            }
            worksheet_write_string(ws, r, lxw_col_t(c), cell.c_str(), text_cell);
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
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
    db::Connection reader;
    const auto records = p6100::select_students(reader, {}).value();
    if (records.size() != kBookStudents || !p6100::write_workbook(book_import_file(), records).isEmpty()) std::abort();
}

void layer_book_import() {
    bool all = false, too_many = false;
    if (p6100::import_workbook(book_import_file(), all, too_many, no_questions()).stored != kBookStudents) std::abort();
}

// The occurrences of `mark` in `bytes`.
int count_of(const QByteArray& bytes, const char* mark) {
    int n = 0;
    for (qsizetype at = bytes.indexOf(mark); at >= 0; at = bytes.indexOf(mark, at + 1)) ++n;
    return n;
}

// The import's file read bare: the text's bytes with their lines counted, or the
// workbook's strings and sheet unzipped with their rows counted. A file of other
// lines than the import reads fails the floor.
void bare_read_text(int lines) {
    QFile f(text_file());
    if (!f.open(QIODevice::ReadOnly) || count_of(f.readAll(), "\n") != lines) kiv::bench::floor_error() = "text lines";
}

void bare_read_book(int rows) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(book_import_file()).constData(), ZIP_RDONLY, &error);
    if (!z) {
        kiv::bench::floor_error() = "workbook open";
        return;
    }
    QByteArray sheet;
    for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* f = zip_stat(z, part, 0, &st) == 0 ? zip_fopen(z, part, 0) : nullptr;
        QByteArray bytes(qsizetype(f ? st.size : 0), Qt::Uninitialized);
        if (!f || zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size)) kiv::bench::floor_error() = "workbook part";
        if (f) zip_fclose(f);
        sheet = std::move(bytes);
    }
    zip_discard(z);
    if (count_of(sheet, "<row ") != rows) kiv::bench::floor_error() = "workbook rows";
}

// The rows an import writes, in bare prepared inserts in one transaction: each student
// under the id the school's counter issues ("6" of 2026 and a serial), its identities,
// each class the first time it comes, and the counter where it ends. A text file gives a
// blank giro account as an empty text, a workbook as no value.
void floor_import(int students, bool blank_giro_text) {
    kiv::bench::Bare db(QFile::encodeName(live_db()));
    db.exec("BEGIN IMMEDIATE");
    auto st = db.prepare(
        "INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, "
        "OffNo, AcctNo, GiroNo, StdTel, StdAddr) VALUES (?,?,?,?,?,?,?,0,?,?,'P',?,?,?,?,?)");
    auto ss = db.prepare("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)");
    auto cls = db.prepare("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)");
    const QByteArray name = QStringLiteral("王小明").toUtf8(), sex = QStringLiteral("男").toUtf8(),
                     holder = QStringLiteral("王大明").toUtf8(), addr = QStringLiteral("台北市中正路一段1號").toUtf8();
    const int year = QDate::currentDate().year() % 100;
    const QByteArray yr = QByteArray::number(year % 10), yr1 = QByteArray::number(year / 10);
    std::set<std::pair<int, int>> classes;
    QByteArray serial;
    for (int i = 1; i <= students; ++i) {
        serial = QByteArray::number(i).rightJustified(4, '0');
        const QByteArray id = yr + serial;
        const int grade = i % 15 + 1, cl = i / 15 % 10 + 1;
        if (classes.insert({grade, cl}).second && !cls.integer(1, grade).integer(2, cl).run()) return;
        st.text(1, id).integer(2, grade).integer(3, cl).integer(4, i / 150 + 1);
        st.text(5, name).text(6, sex).text(7, "0012").text(8, holder).text(9, "K204813578").text(10, "0241054");
        st.text(11, "1234569");
        if (blank_giro_text)
            st.text(12, "");
        else
            st.null(12);
        if (!st.text(13, "02-2345678").text(14, addr).run()) return;
        for (int sts : {2, 5})
            if (!ss.text(1, id).integer(2, sts).run()) return;
    }
    auto school = db.prepare("UPDATE KIV2_School SET StdYr = ?, StdYr1 = ?, StdMaxNum = ?");
    if (!school.text(1, yr).text(2, yr1).text(3, serial).run()) return;
    db.exec("COMMIT");
}

// Every row of the tables an import writes, each with its values' types, in one sorted text.
std::string import_rows(const QString& path) {
    kiv::bench::Bare db(QFile::encodeName(path));
    std::vector<std::string> rows;
    for (const char* table : {"KIV7_Student", "KIV14_StuStas", "KIV11_Class", "KIV2_School"}) {
        auto q = db.prepare((std::string("SELECT * FROM ") + table).c_str());
        while (q.next()) {
            std::string row = table;
            for (int c = 0; c < sqlite3_column_count(q.get()); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), c));
                row += '|' + std::to_string(sqlite3_column_type(q.get(), c)) + ':' + (t ? t : "");
            }
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    std::string all;
    for (const std::string& r : rows) all += r + '\n';
    return all;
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
    // What the floor's last run left must be what the layer's left: the same file bytes,
    // the same cells, the same stored rows. A floor that did other work gives no ratio.
    const QString kept = root->file(QStringLiteral("mdb/layer.mdb"));
    const auto same_file = [] {
        QFile a(text_file()), b(root->file(QStringLiteral("exchange/floor.txt")));
        return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    };
    const auto same_cells = [] {
        const office::ReadBook a = office::read_workbook(book_file()),
                               b = office::read_workbook(root->file(QStringLiteral("exchange/floor.xlsx")));
        return a.error.isEmpty() && b.error.isEmpty() && a.sheets.size() == 1 && b.sheets.size() == 1 &&
               a.sheets[0].name == b.sheets[0].name && a.sheets[0].rows == b.sheets[0].rows;
    };
    const auto same_rows = [&] { return import_rows(kept) == import_rows(live_db()); };
    const struct {
        const char* what;
        QString db;
        std::function<void()> layer, floor;
        std::function<bool()> same;
        double limit_ms;
    } runs[] = {
        {"text export of 3000 (floor: bare read, Big5 lines)", model, layer_text_export, floor_text_export, same_file, 300},
        {"workbook export of 3000 (floor: bare read, bare libxlsxwriter)", model, layer_book_export, floor_book_export,
         same_cells, 500},
        {"text import of 3000 (floor: bare read, bare inserts)", empty, layer_text_import,
         [] {
             bare_read_text(kStudents);
             floor_import(kStudents, true);
         },
         same_rows, 500},
        {"workbook import of 2000 (floor: bare read, bare inserts)", empty, layer_book_import,
         [] {
             bare_read_book(kBookStudents + 1);
             floor_import(kBookStudents, false);
         },
         same_rows, 500},
    };
    bool fast = true;
    for (const auto& r : runs) {
        const double layer = median_ms(r.db, r.layer);
        QFile::remove(kept);
        QFile::copy(live_db(), kept);
        double floor = median_ms(r.db, r.floor);
        if (floor > 0 && !r.same()) {
            std::fprintf(stderr, "%s: the floor's output differs from the layer's\n", r.what);
            floor = 0;
        }
        const bool under = layer < r.limit_ms;
        kiv::bench::row(std::string(r.what) + " (6100)", layer, floor, 2.0, 300);
        fast = fast && under;
    }
    (void)fast;
    return kiv::bench::exit_code();
}
