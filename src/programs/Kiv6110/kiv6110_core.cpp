/*
 * Turns a chunk number into a range of student positions and writes those students to a workbook
 * in the exchange folder. export_chunk computes the range first, then reads the live students in
 * StdID order, adding only those in range but counting them all. With the database closed again it
 * reports progress, which may still abandon the run, and saves last. The outside_program functions
 * serve a separate button and only check a path or word its box.
 */
#include "kiv6110_core.h"
#include "app/sql_messages.h"

#include "app/paths.h"
#include "app/settings.h"
#include "db/database.h"
#include "office/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kiv::p6110 {

namespace {

// StdID keeps the chunks of one run and the next apart: every student is in exactly one.
const QString kStudentsSql = QStringLiteral(
    "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, "
    "StdTel, StdAddr FROM KIV7_Student WHERE DelMark = 0 ORDER BY StdID");
// Zero-based place of Giro in the SELECT above; its column order must also match headings(), so a
// column added or moved changes all three.
constexpr int kGiroColumn = 6;

// Leaves *out untouched on failure.
bool to_int32(double v, int* out) {
    const double r = std::nearbyint(v);  // the default rounding mode: a half goes to the even neighbour
    // Written as a negated range test so that NaN, which fails both comparisons, is refused before
    // the cast.
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) return false;
    *out = static_cast<int>(r);
    return true;
}

// A value the row cannot give as UTF-8 in place (a real, bytes, a text the engine translates).
QString cell_text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

// Reads only a leading plain decimal: "1.5abc" gives 1.5, ".5" gives 0.5, and "1e3" gives 1
// because exponents are not matched. Text without a leading number gives 0, the first chunk.
double chunk_number(const QString& command_line) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)))"));
    const auto m = number.match(command_line);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Chunk 0 gives 1 to 2000 and chunk 1 gives 2001 to 4000. Chunk 0.03125 gives 63.5 and 2062.5,
// which round to 64 and 2062. Chunk 1073741 is refused: its first position fits, but 2147484000
// does not. *first may already be set when this returns false.
bool chunk_positions(double chunk, int* first, int* last) {
    return to_int32(kChunkSize * chunk + 1, first) && to_int32(kChunkSize * chunk + kChunkSize, last);
}

QString workbook_name(double chunk) {
    // Fixed notation always leaves a decimal point, which stops the loop below from eating zeros
    // of the whole part: chunk 9 goes from "10.0000000000" to "10." and then "10".
    QString n = QString::number(chunk + 1, 'f', 10);
    while (n.endsWith(u'0')) n.chop(1);
    if (n.endsWith(u'.')) n.chop(1);
    // A chunk just below -1 rounds to a negative zero, which would put a minus sign in the file
    // name.
    if (n == QLatin1String("-0")) n = QStringLiteral("0");
    return QStringLiteral("kiv6110t") + n + QStringLiteral(".xlsx");
}

const QStringList& headings() {
    static const QStringList h = {QStringLiteral("年級"),     QStringLiteral("班級代號"), QStringLiteral("座號"),
                                  QStringLiteral("學生姓名"), QStringLiteral("性別"),     QStringLiteral("學號"),
                                  QStringLiteral("純特戶"),   QStringLiteral("轉帳戶名"), QStringLiteral("轉帳戶身份證編號"),
                                  QStringLiteral("存款別"),   QStringLiteral("立帳局號"), QStringLiteral("存簿帳號"),
                                  QStringLiteral("劃撥帳號"), QStringLiteral("電話號碼"), QStringLiteral("地址")};
    return h;
}

QString no_student_text() {
    return QStringLiteral("並 沒 有 學 生 資 料\r\n\r\n請 確 定 學 生 資 料 欄 中 有 資 料\r\n\r\n再 執 行 匯 出");
}

ExportResult export_chunk(double chunk, const Progress& progress) {
    ExportResult result;
    int first = 0;
    int last = 0;
    if (!chunk_positions(chunk, &first, &last)) {
        result.ending = app::Ending::error(QStringLiteral("溢位"), 6);
        return result;
    }
    // The chunk's cells go to the workbook as they are read, each as its UTF-8 where the
    // stored value gives it in place; the walk then counts every live student.
    const QString path = QDir(app::exchange_dir()).filePath(workbook_name(chunk));
    office::TextSheetWriter book(path, QStringLiteral("學生資料"));
    for (int col = 0; col < headings().size(); ++col) book.add(0, col, headings()[col]);
    int total = 0;
    int row = 0;
    {
        // The block closes the rows and connection before the progress callback runs, so no query
        // stays open while the window repaints.
        db::Connection c;
        db::Rows rows(c, kStudentsSql);
        db::RowView::Digits digits;
        while (rows.next()) {
            ++total;
            // Counting goes on past the chunk because total feeds the progress text and the
            // no-student test. For chunk 1, student 2001 becomes sheet row 1, directly under the
            // headings.
            if (total < first || total > last) continue;
            ++row;
            const db::RowView& s = rows.view();
            for (int col = 0; col < s.size(); ++col) {
                if (col == kGiroColumn) {
                    const QVariant giro = s.value(col);
                    // A null Giro counts as set and is written as "1", just like any nonzero
                    // number.
                    book.add(row, col, giro.isNull() || giro.toLongLong() != 0 ? QByteArrayView("1") : QByteArrayView("0"));
                } else if (const auto bytes = s.utf8(col, digits)) {
                    book.add(row, col, *bytes);
                } else {
                    book.add(row, col, cell_text(s.value(col)));
                }
            }
        }
        // next() also returns false when the read fails, so the outcome is checked before total is
        // believed; otherwise a failed read could pass for an empty table.
        const db::Outcome& out = rows.outcome();
        if (!out.ok) {
            result.ending = app::Ending::failure(out);
            return result;
        }
    }
    if (total == 0) {
        result.ending = app::Ending::refusal(no_student_text(), app::Ending::Box::Information);
        return result;
    }
    // Runs after all rows are read and before the save, so a false answer leaves nothing saved.
    // The callback comes before the range test: with 5000 students and chunk 0 it reports 1 to
    // 2001, then stops. A chunk beyond the last student still saves a workbook, holding only the
    // headings.
    for (int n = 1; n <= total; ++n) {
        if (progress && !progress(n, total)) {
            result.ending = app::Ending::silent();
            return result;
        }
        if (n > last) break;
    }
    result.written = row;
    result.path = path;
    const QString error = book.save();
    result.ending = error.isEmpty() ? app::Ending::silent().written() : app::Ending::error(error, 0);
    return result;
}

QString outside_program() { return app::settings().excel_try; }

QString outside_program_problem(const QString& program) {
    const QFileInfo f(program);
    const QString where = QDir::toNativeSeparators(program);
    if (!f.exists())
        return QStringLiteral("找不到外部程式:\r\n") + where +
               QStringLiteral("\r\n\r\n請把程式放在這裡，或在 kiv.ini 的 [programs] excel_try 設定程式的位置");
    // A folder, or a file without execute permission, gets the same text as a start that failed.
    if (!f.isFile() || !f.isExecutable()) return outside_start_failed_text(program);
    return QString();
}

QString outside_start_failed_text(const QString& program) {
    // The system's own reason is English: the box says what to look at instead.
    return QStringLiteral("外部程式無法啟動:\r\n") + QDir::toNativeSeparators(program) +
           QStringLiteral("\r\n\r\n這個檔案不是可以執行的程式，或沒有執行的權限");
}

}  // namespace kiv::p6110
