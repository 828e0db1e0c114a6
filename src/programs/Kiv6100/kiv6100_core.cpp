#include "kiv6100_core.h"
#include "app/sql_messages.h"
#include "db/guarded.h"

#include "app/clock.h"
#include "app/non_big5.h"
#include "app/paths.h"
#include "collection/student_record.h"
#include "db/schema.h"
#include "office/workbook.h"
#include "text/big5.h"
#include "text/grades.h"
#include "text/number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>

#include <unistd.h>

namespace kiv::p6100 {

const QStringList& headings() {
    static const QStringList h = {QStringLiteral("年級"),     QStringLiteral("班級代號"), QStringLiteral("座號"),
                                  QStringLiteral("學生姓名"), QStringLiteral("性別"),     QStringLiteral("學號"),
                                  QStringLiteral("純特戶"),   QStringLiteral("轉帳戶名"), QStringLiteral("轉帳戶身份證編號"),
                                  QStringLiteral("存款別"),   QStringLiteral("立帳局號"), QStringLiteral("存簿帳號"),
                                  QStringLiteral("劃撥帳號"), QStringLiteral("電話號碼"), QStringLiteral("地址"),
                                  QStringLiteral("身份別")};
    return h;
}

QString& field(Record& r, int column) {
    QString* f[] = {&r.grade,   &r.cls,     &r.seat,   &r.name,    &r.sex,     &r.std_no, &r.giro, &r.acct_name,
                    &r.acct_id, &r.deposit, &r.off_no, &r.acct_no, &r.giro_no, &r.tel,    &r.addr, &r.status};
    return *f[column];
}

const QString& field(const Record& r, int column) { return field(const_cast<Record&>(r), column); }

namespace {

QString label_of(const Record& r) {
    return r.grade + QStringLiteral(" 年 ") + r.cls + QStringLiteral(" 班 ") + r.seat + QStringLiteral(" 號 ") + r.name;
}

// A text the database takes as a whole number ("05", " 7"); "5A" or " " it refuses.
// Blanks around it, a sign, one to nine digits; checked by hand, as every record asks it
// several times.
bool plain_whole(const QString& text) {
    const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    while (p < end && blank(*p)) ++p;
    if (p < end && (*p == u'+' || *p == u'-')) ++p;
    const char16_t* const digits = p;
    while (p < end && *p >= u'0' && *p <= u'9') ++p;
    if (p == digits || p - digits > 9) return false;
    while (p < end && blank(*p)) ++p;
    return p == end;
}

// A key the database would not take as a number: its text, without the old engine's code.
const app::Ending kTypeMismatch = app::Ending::failed_with(QStringLiteral("準則運算式的資料類型不符合。"));

// A record's failure. A text too long for its column names the field by the file's heading,
// without the engine's number, which tells the clerk nothing.
app::Ending failure_of(const db::Outcome& o) {
    if (o.kind != db::ErrorKind::TooLong) return app::Ending::failure(o);
    static const char* const columns[] = {"Grade",  "ClsID",   "SeatNo", "StdName", "StdSex", "StdNo",  "Giro",   "AcctName",
                                          "AcctID", "Deposit", "OffNo",  "AcctNo",  "GiroNo", "StdTel", "StdAddr"};
    QString text = o.description;
    // The database names the field as the windows do; the file's heading may read otherwise.
    for (int i = 0; i < int(std::size(columns)); ++i) {
        const QString caption = db::column_caption(QLatin1String(columns[i]));
        text.replace(QStringLiteral("「%1」").arg(caption.isEmpty() ? QLatin1String(columns[i]) : caption),
                     QStringLiteral("「%1」").arg(headings().at(i)));
    }
    return app::Ending::refusal(QStringLiteral("錯誤:") + text, app::Ending::Box::Critical);
}

// A file refused before anything was stored: its message, information icon.
app::Ending refused(const QString& text) { return app::Ending::refusal(text, app::Ending::Box::Information); }

// A text of nothing but a few digits, as its number; nothing for any other text,
// which the general reading takes. Every record brings several such.
std::optional<qint64> plain_digits(QStringView text) {
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// A key the database compares as a whole number, as toLongLong reads it trimmed; plain digits
// (what every record brings) without the general reader.
qint64 whole_of(const QString& text) {
    if (const auto v = plain_digits(text)) return *v;
    return text.trimmed().toLongLong();
}

// Leading decimal digits as decimal text without leading zeros ("05" -> "5", "x" -> "0").
QString number_text(const QString& text) {
    if (const auto v = plain_digits(text)) return text[0] != u'0' ? text : QString::number(*v);
    return QString::number(text::leading_whole(text.trimmed()).value_or(0));
}

}  // namespace

// ---- text record ----------------------------------------------------------

QString not_big5_text(int line, int column) {
    return QStringLiteral("第 %1 行 %2 不是 Big5 文字").arg(line).arg(headings().value(column));
}

db::Read<QByteArray> text_record(const Record& r) {
    QString line;
    for (int i = 0; i < 15; ++i) {
        const QString& v = field(r, i);
        const int width = kWidths[i];
        const int len = text::big5_len(v);
        if (len > width)
            return db::Read<QByteArray>::failed(db::failed(label_of(r) + QStringLiteral(" 之 ") + headings()[i] +
                                                           QStringLiteral(" 長 度 不 得 超 過 ") + QString::number(width) +
                                                           QStringLiteral(" 碼")));
        if (i < 3)
            line += QString(width - len, u'0') + v;
        else
            line += v + QString(width - len, u' ');
    }
    line += r.status;
    text::Big5Error e;
    std::optional<QByteArray> bytes = text::big5_encode(line, &e);
    if (!bytes)
        return db::Read<QByteArray>::failed(
            db::failed(label_of(r) + QStringLiteral(" 之 ") + text::describe_char(e.ch) + QStringLiteral(" 無 法 寫 入")));
    return std::move(*bytes);
}

namespace {

// The record line appended straight as bytes; false, with `out` as it was, when a value is
// wider than its field or has no Big5 form (text_record then words the refusal).
// Field `i`, whose value's bytes were appended from `at`, padded to its width: grade,
// class and seat with zeros before them, the texts with spaces after. False when wider.
bool pad_field(QByteArray& out, qsizetype at, int i) {
    const qsizetype len = out.size() - at;
    if (len > kWidths[i]) return false;
    if (i < 3)
        out.insert(at, kWidths[i] - len, '0');
    else
        out.append(kWidths[i] - len, ' ');
    return true;
}

bool append_record(QByteArray& out, const Record& r) {
    const qsizetype start = out.size();
    bool whole = true;
    for (int i = 0; i < 15 && whole; ++i) {
        const qsizetype at = out.size();
        whole = text::big5_append(out, field(r, i)) && pad_field(out, at, i);
    }
    if (whole && text::big5_append(out, r.status)) return true;
    out.truncate(start);
    return false;
}

}  // namespace

std::optional<Record> read_text_record(QByteArrayView line, int* bad_field) {
    Record r;
    int at = 0;
    auto slice = [&line](int start, int width) {
        if (start >= line.size()) return QByteArrayView();
        return line.sliced(start, std::min<qsizetype>(width, line.size() - start));
    };
    // A field that is no Big5 text (a lone lead byte, a character cut by the field's end)
    // would be stored blank or cut: the record is refused instead.
    auto decoded = [&](int column, QByteArrayView bytes) {
        // ASCII is its own Big5: read as it stands, a blank field as an empty text.
        qsizetype from = 0, to = bytes.size();
        const auto space = [](char b) { return b == ' ' || (b >= '\t' && b <= '\r'); };
        while (from < to && space(bytes[from])) ++from;
        while (to > from && space(bytes[to - 1])) --to;
        if (!bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; })) {
            field(r, column) = from < to ? QString::fromLatin1(bytes.sliced(from, to - from)) : QStringLiteral("");
            return true;
        }
        const std::optional<QString> text = text::big5_decode(bytes);
        if (!text && bad_field && *bad_field < 0) *bad_field = column;
        field(r, column) = text.value_or(QString()).trimmed();
        return text.has_value();
    };
    if (bad_field) *bad_field = -1;
    bool whole = true;
    for (int i = 0; i < 15; ++i) {
        whole = decoded(i, slice(at, kWidths[i])) && whole;
        at += kWidths[i];
    }
    r.deposit = r.deposit.toUpper();
    whole = decoded(15, slice(kStatusStart, kStatusBytes)) && whole;
    if (!whole) return std::nullopt;
    return r;
}

namespace {

// The lines of split_lines as views into the file's bytes: the import reads them in place.
std::vector<QByteArrayView> line_views(QByteArrayView bytes) {
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        lines.push_back(bytes.sliced(start, i - start));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.sliced(start));
    return lines;
}

bool line_format_ok(QByteArrayView l) { return l.size() >= 32 && (l[31] == '0' || l[31] == '1'); }

}  // namespace

QList<QByteArray> split_lines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    for (const QByteArrayView l : line_views(bytes)) lines << l.toByteArray();
    return lines;
}

bool text_format_ok(const QList<QByteArray>& lines) { return std::all_of(lines.begin(), lines.end(), line_format_ok); }

// ---- selection and identities ---------------------------------------------

db::Read<QString> get_status(db::Connection& c, const QString& stdid) {
    db::Outcome o;
    const QList<QVariantList> rows =
        db::select_rows(c, QStringLiteral("SELECT StsID FROM KIV14_StuStas WHERE StdID = ? ORDER BY +StsID"), {stdid}, o);
    if (!o) return db::Read<QString>::failed(o);
    QStringList ids;
    for (const QVariantList& row : rows) ids << db::text(row[0]);
    return ids.join(u',');
}

namespace {

// The live students of the selection: the record's fifteen values, then StdID.
QString students_sql(const Filter& f, QVariantList* params) {
    QString sql = QStringLiteral(
        "SELECT Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, "
        "StdAddr, "
        "StdID FROM KIV7_Student WHERE DelMark = 0");
    if (!f.grade.isEmpty()) {
        sql += QStringLiteral(" AND Grade = ?");
        *params << int(text::grade_num(f.grade));
    }
    if (!f.cls.isEmpty()) {
        sql += QStringLiteral(" AND ClsID = ?");
        *params << text::leading_whole(f.cls).value_or(0);
    }
    return sql;
}

const QString kIdentitiesSql = QStringLiteral("SELECT StdID, StsID FROM KIV14_StuStas ORDER BY StdID, StsID");

constexpr int kGiroColumn = 6;
constexpr int kDepositColumn = 9;
constexpr int kIdColumn = 15;

}  // namespace

db::Read<QList<Record>> select_students(db::Connection& c, const Filter& f) {
    QVariantList params;
    const QString sql = students_sql(f, &params);
    QList<Record> records;
    QStringList ids;
    db::Outcome o;
    {
        db::Rows rows(c, sql, params);
        while (rows.next()) {
            Record r;
            for (int i = 0; i < 15; ++i) field(r, i) = rows.text(i);
            r.deposit = r.deposit.toUpper();
            r.giro = rows.number(6) != 0 ? QStringLiteral("1") : QStringLiteral("0");
            records << r;
            ids << rows.text(15);
        }
        o = rows.outcome();
    }
    // Every identity in one read, in each student's ascending order, joined by ",".
    QHash<QString, QString> identities;
    if (o.ok) {
        db::Rows rows(c, kIdentitiesSql);
        while (rows.next()) {
            const QString id = rows.text(0);
            const auto it = identities.find(id);
            if (it == identities.end()) {
                identities.insert(id, rows.text(1));
            } else {
                *it += u',';
                *it += rows.text(1);
            }
        }
        o = rows.outcome();
    }
    if (!o.ok) return db::Read<QList<Record>>::failed(o);
    for (qsizetype i = 0; i < records.size(); ++i) records[i].status = identities.value(ids[i]);
    return records;
}

db::Read<QStringList> class_ids() {
    db::Connection c;
    db::Outcome o;
    const QList<QVariantList> rows =
        db::select_rows(c, QStringLiteral("SELECT DISTINCT ClsID FROM KIV11_Class ORDER BY ClsID"), {}, o);
    if (!o) return db::Read<QStringList>::failed(o);
    QStringList ids;
    for (const QVariantList& row : rows) ids << db::text(row[0]);
    return ids;
}

// ---- files ----------------------------------------------------------------

app::Ending write_file(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    QTemporaryFile out(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    // QTemporaryFile creates its file owner-only.
    if (!out.open() || out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        return app::Ending::file_error(out.errorString());
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return app::Ending::file_error(QStringLiteral("無法寫入 ") + path);
    out.setAutoRemove(false);
    return app::Ending::silent();
}

QList<QByteArray> text_parts(const QList<QByteArray>& records) {
    QList<QByteArray> parts{QByteArray()};
    qint64 total = 0;
    for (const QByteArray& r : records) {
        total += r.size();
        if (total > kMediumPartBytes && !parts.back().isEmpty()) {
            parts << QByteArray();
            total = r.size();
        }
        parts.back() += r;
        parts.back() += "\r\n";
    }
    return parts;
}

QString exchange_folder() { return app::exchange_dir(); }

QString part_path(int n, const QString& extension) {
    return QDir(exchange_folder()).filePath(QStringLiteral("kiv6100t%1.%2").arg(n).arg(extension));
}

app::Ending kill_parts(const QString& extension) {
    if (!QFileInfo::exists(part_path(1, extension))) return app::Ending::silent();
    const QDir dir(exchange_folder());
    QString error;
    static const QRegularExpression part(QStringLiteral("^kiv6100t\\d+\\.(.*)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = part.match(name);
        if (!m.hasMatch() || m.captured(1).compare(extension, Qt::CaseInsensitive) != 0) continue;
        QFile f(dir.filePath(name));
        if (!f.remove()) error = f.errorString();
    }
    return error.isEmpty() ? app::Ending::silent() : app::Ending::file_error(error);
}

db::Read<QList<QByteArray>> text_records(const QList<Record>& records) {
    // Records that all fit are written at once; any that does not is named below.
    QList<QByteArray> lines;
    lines.reserve(records.size());
    for (const Record& r : records) {
        QByteArray line;
        line.reserve(kStatusStart + 2 * r.status.size());
        if (!append_record(line, r)) break;
        lines << line;
    }
    if (lines.size() == records.size()) return lines;
    lines.clear();
    // Every student the file could not hold is named at once, not only the first.
    QList<app::StudentTexts> students;
    students.reserve(records.size());
    for (const Record& r : records) {
        app::StudentTexts st{r.grade, r.cls, r.seat, r.name, {}};
        for (int i = 4; i < 16; ++i) st.texts << field(r, i);
        students << st;
    }
    if (const QStringList unwritable = app::non_big5_students(students); !unwritable.isEmpty())
        return db::Read<QList<QByteArray>>::failed(db::failed(app::non_big5_refusal(unwritable)));
    for (const Record& r : records) {
        const db::Read<QByteArray> line = text_record(r);
        if (!line) return db::Read<QList<QByteArray>>::failed(line);
        lines << *line;
    }
    return lines;
}

namespace {

// A student's StdID as the key its identities are found by: equal exactly when the
// texts select_students compares are equal.
QByteArray id_key(const db::RowView& row, int column, db::RowView::Digits& digits) {
    if (const auto a = row.ascii(column, digits)) return a->toByteArray();
    const QString id = row.text(column);
    if (std::all_of(id.begin(), id.end(), [](QChar ch) { return ch.unicode() < 0x80; })) return id.toLatin1();
    // Never an ASCII key: it begins with a byte no ASCII text holds.
    QByteArray key(1, '\xFF');
    key.append(QByteArrayView(reinterpret_cast<const char*>(id.utf16()), id.size() * 2));
    return key;
}

// A value's Big5 bytes appended: an ASCII text as it is (its own Big5), any other
// through its text. False when it has no Big5 form.
bool append_value(QByteArray& out, const db::RowView& row, int column, db::RowView::Digits& digits, bool upper = false) {
    if (const auto a = row.ascii(column, digits)) {
        const qsizetype at = out.size();
        out.append(*a);
        if (upper)
            for (qsizetype i = at; i < out.size(); ++i)
                if (out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
        return true;
    }
    const QString t = row.text(column);
    return text::big5_append(out, upper ? t.toUpper() : t);
}

// A student's identities in Big5, as select_students joins them; `whole` false when one
// has no Big5 form.
struct Identities {
    QByteArray bytes;
    bool whole = true;
};

}  // namespace

TextExport text_export(const Filter& f) {
    TextExport result;
    bool fits = true;
    // One connection for the export, and for the records read again.
    db::Connection c;
    {
        QVariantList params;
        const QString sql = students_sql(f, &params);
        db::RowView::Digits digits;
        // Each line without its identities, and the key they are found by.
        std::vector<QByteArray> keys;
        {
            db::Rows rows(c, sql, params);
            while (rows.next()) {
                ++result.students;
                if (!fits) continue;
                const db::RowView& row = rows.view();
                QByteArray line;
                line.reserve(kStatusStart + 16);
                for (int i = 0; i < 15 && fits; ++i) {
                    const qsizetype at = line.size();
                    if (i == kGiroColumn)
                        line.append(rows.number(i) != 0 ? '1' : '0');
                    else
                        fits = append_value(line, row, i, digits, i == kDepositColumn);
                    fits = fits && pad_field(line, at, i);
                }
                if (!fits) continue;
                result.lines << line;
                keys.push_back(id_key(row, kIdColumn, digits));
            }
            result.outcome = rows.outcome();
        }
        if (result.outcome.ok && fits) {
            QHash<QByteArray, Identities> identities;
            db::Rows rows(c, kIdentitiesSql);
            while (rows.next()) {
                QByteArray key = id_key(rows.view(), 0, digits);
                const auto it = identities.find(key);
                if (it == identities.end()) {
                    Identities ids;
                    ids.whole = append_value(ids.bytes, rows.view(), 1, digits);
                    identities.insert(std::move(key), std::move(ids));
                } else {
                    it->bytes += ',';
                    it->whole = append_value(it->bytes, rows.view(), 1, digits) && it->whole;
                }
            }
            result.outcome = rows.outcome();
            for (size_t i = 0; result.outcome.ok && fits && i < keys.size(); ++i) {
                const auto it = identities.constFind(keys[i]);
                if (it == identities.cend()) continue;
                fits = it->whole;
                result.lines[qsizetype(i)] += it->bytes;
            }
        }
    }
    if (!result.outcome.ok) {
        result.lines.clear();
        return result;
    }
    if (fits) return result;
    // A record that does not fit is named by the records, read again.
    result.lines.clear();
    const db::Read<QList<Record>> records = select_students(c, f);
    result.outcome = records.outcome();
    result.students = records ? records->size() : 0;
    if (!records) return result;
    db::Read<QList<QByteArray>> lines = text_records(*records);
    if (lines)
        result.lines = std::move(lines).value();
    else
        result.refusal = lines.outcome().description;
    return result;
}

app::Ending write_text(const QString& path, const QList<QByteArray>& records) {
    qsizetype size = 0;
    for (const QByteArray& r : records) size += r.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& r : records) {
        bytes += r;
        bytes += "\r\n";
    }
    return write_file(path, bytes);
}

Parts write_text_parts(const QList<QByteArray>& records) {
    QDir().mkpath(exchange_folder());
    Parts written;
    const QList<QByteArray> parts = text_parts(records);
    for (int i = 0; i < parts.size(); ++i) {
        written.paths << part_path(i + 1, QStringLiteral("txt"));
        if (app::Ending e = write_file(written.paths.back(), parts[i]); e.failed) return {std::move(e), {}};
    }
    return written;
}

QString workbook_target(const QString& path) {
    const QString p = path.trimmed();
    return p.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? p + QLatin1Char('x') : p;
}

namespace {

office::Workbook student_book(const QList<Record>& records, qsizetype from, qsizetype count) {
    office::Workbook book;
    const int sheet = book.add_sheet(kSheetName);
    for (int c = 0; c < 16; ++c) book.set_text(sheet, 0, c, headings()[c]);
    for (qsizetype i = 0; i < count; ++i) {
        const Record& r = records[from + i];
        for (int c = 0; c < 16; ++c)
            book.set_text(sheet, int(i) + 1, c, c == 0 ? text::grade_text(int(r.grade.toLongLong())) : field(r, c));
    }
    return book;
}

}  // namespace

QString write_workbook(const QString& path, const QList<Record>& records) {
    return student_book(records, 0, records.size()).save(path);
}

Parts write_workbook_parts(const QList<Record>& records) {
    QDir().mkpath(exchange_folder());
    Parts written;
    for (qsizetype from = 0; from < records.size(); from += kMediumPartStudents) {
        written.paths << part_path(int(written.paths.size()) + 1, QStringLiteral("xlsx"));
        const QString failed = student_book(records, from, std::min<qsizetype>(kMediumPartStudents, records.size() - from))
                                   .save(written.paths.back());
        if (!failed.isEmpty()) return {app::Ending::file_error(failed), {}};
    }
    return written;
}

// ---- storage --------------------------------------------------------------

IdCounter next_counter(const IdCounter& held, int year) {
    const int y = year % 100;
    const int c = (held.yr1 + held.yr).toInt();
    if (!held.max_num.isEmpty() && !held.yr.isEmpty() && y <= c) {
        const std::optional<qint64> plain = plain_digits(held.max_num);
        qint64 serial = (plain ? *plain : text::leading_whole(held.max_num).value_or(0)) + 1;
        IdCounter next = held;
        if (serial > 9999) {
            serial = 1;
            const QString code = QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0'));
            next.yr1 = code.left(1);
            next.yr = code.mid(1, 1);
        }
        if (serial >= 0) {
            // Four digits, written directly: the counter moves once a student.
            const char16_t digits[4] = {char16_t(u'0' + serial / 1000), char16_t(u'0' + serial / 100 % 10),
                                        char16_t(u'0' + serial / 10 % 10), char16_t(u'0' + serial % 10)};
            next.max_num = QString(reinterpret_cast<const QChar*>(digits), 4);
        } else {
            next.max_num = QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        }
        return next;
    }
    return {QString::number(y % 10), QString::number(y / 10), QStringLiteral("0001")};
}

QString stored_sex(const QString& sex) {
    if (sex == QLatin1String("1")) return QStringLiteral("男");
    if (sex == QLatin1String("2")) return QStringLiteral("女");
    return sex;
}

namespace {

// A grade, class and seat as the database holds them (seat 0 for a class).
struct Place {
    qint64 grade = 0, cls = 0, seat = 0;
    bool operator==(const Place&) const = default;
};
size_t qHash(const Place& p, size_t seed = 0) { return qHashMulti(seed, p.grade, p.cls, p.seat); }

// The storage routines of one import on one connection.
class Store {
public:
    // What the run needs to know is read once: the counter, the ids held, the classes and the live places.
    Store(db::Connection& c, const ImportHooks& hooks) : c_(c), hooks_(hooks) {
        db::Outcome o;
        const QList<QVariantList> school =
            db::select_rows(c_, QStringLiteral("SELECT StdYr, StdMaxNum, StdYr1 FROM KIV2_School"), {}, o);
        if (!o.ok) {
            load_error_ = o;
            return;
        }
        if (!school.isEmpty()) counter_ = IdCounter{db::text(school[0][0]), db::text(school[0][2]), db::text(school[0][1])};
        // Ids and places not read would be issued twice or taken for free.
        const QList<QVariantList> students =
            db::select_rows(c_, QStringLiteral("SELECT StdID, Grade, ClsID, SeatNo, DelMark FROM KIV7_Student"), {}, o);
        const QList<QVariantList> classes =
            o.ok ? db::select_rows(c_, QStringLiteral("SELECT Grade, ClsID FROM KIV11_Class"), {}, o) : QList<QVariantList>();
        if (!o.ok) {
            load_error_ = o;
            return;
        }
        for (const QVariantList& r : students) {
            held_.insert(db::text(r[0]));
            if (r[4].toLongLong() == 0)
                places_.insert(Place{r[1].toLongLong(), r[2].toLongLong(), r[3].toLongLong()}, db::text(r[0]));
        }
        for (const QVariantList& r : classes) classes_.insert(Place{r[0].toLongLong(), r[1].toLongLong(), 0});
        QSet<QString> with;
        db::Rows ids(c_, QStringLiteral("SELECT DISTINCT StdID FROM KIV14_StuStas"));
        while (ids.next()) with.insert(ids.text(0).toUpper());
        if (ids.outcome().ok) with_identities_ = std::move(with);
    }
    const std::optional<db::Outcome>& load_error() const { return load_error_; }
    // The fault of the file that ended the run, when one did: the run stops, nothing is kept.
    const std::optional<db::Outcome>& fault() const { return fault_; }

    // Whether the record's class is one the run must add; a key the database would refuse gets its box.
    bool class_missing(const Record& r) {
        if (!plain_whole(r.grade) || !plain_whole(r.cls)) {
            error(kTypeMismatch);
            return false;
        }
        const Place cls{whole_of(r.grade), whole_of(r.cls), 0};
        if (classes_.contains(cls)) return false;
        classes_.insert(cls);
        return true;
    }

    void chk_grade_clsid(const Record& r) {
        if (!plain_whole(r.grade) || !plain_whole(r.cls)) return error(kTypeMismatch);
        const qint64 grade = whole_of(r.grade), cls = whole_of(r.cls);
        if (classes_.contains(Place{grade, cls, 0})) return;
        const db::Outcome o = add_class_.bind(1, grade).bind(2, cls).run();
        if (!o.ok) return failed(o);
        classes_.insert(Place{grade, cls, 0});
    }

    // The StdID of the live student at the record's place; empty when there is none.
    QString find_data(const Record& r) {
        if (!key_ok(r)) {
            error(kTypeMismatch);
            return {};
        }
        return places_.value(place(r));
    }

    bool has_counter() const { return counter_.has_value(); }

    // insert_1 (transfer) and insert_2 (counter only): the row, the counter and the identities
    // together. The StdID it took, or empty when the student was not stored.
    QString insert(const Record& r, bool transfer) {
        if (!key_ok(r)) {
            error(kTypeMismatch);
            return {};
        }
        if (!counter_) {
            if (hooks_.inform) hooks_.inform(QStringLiteral("資 料 檔 不 存 在 ( KIV2_School )"));
            return {};
        }
        // An id any student row holds (deleted ones too) is passed over.
        IdCounter id = *counter_;
        // The run's year, read once: the clock asks the system's time zone at every call.
        if (year_ == 0) year_ = app::today().year();
        for (int guard = 0; guard < 100000; ++guard) {
            id = next_counter(id, year_);
            if (!held_.contains(id.stdid())) break;
        }
        // No savepoint a student: the row's own insert is the statement its checks can refuse, and a
        // refused statement leaves nothing; a failure after it deletes what the student wrote.
        const QString stdid = id.stdid();
        db::Statement& st = transfer ? add_transfer_ : add_counter_;
        const Place at = place(r);
        st.bind(1, stdid).bind(2, at.grade).bind(3, at.cls).bind(4, at.seat);
        st.bind(5, r.name).bind(6, stored_sex(r.sex)).bind(7, r.std_no).bind(8, transfer ? 0 : 1);
        if (transfer) {
            st.bind(9, r.acct_name).bind(10, r.acct_id).bind(11, r.deposit).bind(12, r.off_no).bind(13, r.acct_no);
            st.bind(14, r.giro_no).bind(15, r.tel).bind(16, r.addr);
        } else {
            st.bind(9, r.tel).bind(10, r.addr);
        }
        db::Outcome o = st.run();
        if (!o.ok) return failed(o), QString();
        QList<qint64> added;
        o = insert_stsid(stdid, r.status, added);
        if (!o.ok) {
            failed(o);
            // A student left half written would be committed with the run: the run stops whole.
            db::Outcome undone = undo_identities(stdid, added);
            if (undone.ok) undone = db::exec(c_, QStringLiteral("DELETE FROM KIV7_Student WHERE StdID = ?"), {stdid});
            if (!undone.ok && !fault_) fault_ = undone;
            return QString();
        }
        counter_ = id;
        counter_moved_ = true;
        held_.insert(stdid);
        places_.insert(at, stdid);
        return stdid;
    }

    // The counter as the last stored student left it, written once when the run stored any.
    db::Outcome write_counter() {
        if (!counter_moved_) return {};
        return db::exec(c_, QStringLiteral("UPDATE KIV2_School SET StdYr = ?, StdYr1 = ?, StdMaxNum = ?"),
                        {counter_->yr, counter_->yr1, counter_->max_num});
    }

    // update_1 / update_2: the live student at the record's place, with the listed identities added.
    bool update(const Record& r, bool transfer, const QString& stdid) {
        const db::Outcome o = db::in_transaction(c_, [&] {
            db::Outcome o;
            if (transfer)
                o = db::exec(
                    c_,
                    QStringLiteral(
                        "UPDATE KIV7_Student SET StdName = ?, StdSex = ?, StdNo = ?, Giro = 0, AcctName = ?, AcctID = ?, "
                        "Deposit = ?, OffNo = ?, AcctNo = ?, GiroNo = ?, StdTel = ?, StdAddr = ? WHERE StdID = ?"),
                    {r.name, stored_sex(r.sex), r.std_no, r.acct_name, r.acct_id, r.deposit, r.off_no, r.acct_no, r.giro_no,
                     r.tel, r.addr, stdid});
            else
                o = db::exec(
                    c_,
                    QStringLiteral(
                        "UPDATE KIV7_Student SET StdName = ?, StdSex = ?, StdNo = ?, Giro = 1, AcctName = '', AcctID = '', "
                        "Deposit = '', OffNo = '', AcctNo = '', GiroNo = '', StdTel = ?, StdAddr = ? WHERE StdID = ?"),
                    {r.name, stored_sex(r.sex), r.std_no, r.tel, r.addr, stdid});
            QList<qint64> added;
            if (o.ok) o = insert_stsid(stdid, r.status, added);
            return o;
        });
        if (!o.ok) failed(o);
        return o.ok;
    }

    static bool key_ok(const Record& r) { return plain_whole(r.grade) && plain_whole(r.cls) && plain_whole(r.seat); }
    static Place place(const Record& r) { return {whole_of(r.grade), whole_of(r.cls), whole_of(r.seat)}; }
    void error(const app::Ending& f) {
        if (hooks_.error) hooks_.error(f);
    }

private:
    // Adds each identity of the list (0 to 999) the student does not have yet; `added` gets
    // those written, also when a later one fails.
    db::Outcome insert_stsid(const QString& stdid, const QString& list, QList<qint64>& added) {
        db::Outcome o;
        // A student none of whose identities the table holds has only those added here.
        const bool none_held = with_identities_ && !with_identities_->contains(stdid.toUpper());
        const QStringView all(list);
        for (qsizetype from = 0; from <= all.size();) {
            qsizetype comma = all.indexOf(u',', from);
            if (comma < 0) comma = all.size();
            const QStringView t = all.sliced(from, comma - from).trimmed();
            from = comma + 1;
            qint64 sts = 0;
            if (const std::optional<qint64> plain = t.size() <= 3 ? plain_digits(t) : std::nullopt) {
                sts = *plain;  // one to three digits: 0 to 999 as they stand
            } else {
                bool ok = false;
                const double v = t.toDouble(&ok);
                if (t.isEmpty() || !ok || v < 0 || v > 999) continue;
                sts = qint64(std::nearbyint(v));
            }
            // "+StsID" keeps the lookup on the student's index: many students share an identity.
            // Looked up, then inserted alone: an insert from a select would journal its pages.
            if (none_held) {
                if (added.contains(sts)) continue;
            } else {
                const QVariant held =
                    db::scalar(c_, QStringLiteral("SELECT 1 FROM KIV14_StuStas WHERE StdID = ? AND +StsID = ?"), {stdid, sts}, o);
                if (!o.ok) return o;
                if (held.isValid()) continue;
            }
            o = add_identity_.bind(1, stdid).bind(2, sts).run();
            if (!o.ok) return o;
            added << sts;
        }
        if (!added.isEmpty() && with_identities_) with_identities_->insert(stdid.toUpper());
        return o;
    }

    // Takes back the identities a failed student wrote: none of them was held before, so
    // the student and number name exactly those rows.
    db::Outcome undo_identities(const QString& stdid, const QList<qint64>& added) {
        for (const qint64 sts : added)
            if (db::Outcome o =
                    db::exec(c_, QStringLiteral("DELETE FROM KIV14_StuStas WHERE StdID = ? AND StsID = ?"), {stdid, sts});
                !o.ok)
                return o;
        return {};
    }

    // A record's own refusal gets its box and the run goes on; a fault of the file is kept
    // for the run's one box.
    void failed(const db::Outcome& o) {
        if (!o.stops_run()) return error(failure_of(o));
        if (!fault_) fault_ = o;
    }

    db::Connection& c_;
    const ImportHooks& hooks_;
    // The inserts of every record, parsed once for the run.
    db::Statement add_class_{c_, QStringLiteral("INSERT INTO KIV11_Class (Grade, ClsID) VALUES (?, ?)")};
    db::Statement add_transfer_{
        c_, QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, StdNo, Giro, AcctName, "
                           "AcctID, Deposit, OffNo, AcctNo, GiroNo, StdTel, StdAddr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)")};
    db::Statement add_counter_{c_, QStringLiteral("INSERT INTO KIV7_Student (StdID, Grade, ClsID, SeatNo, StdName, StdSex, "
                                                  "StdNo, Giro, StdTel, StdAddr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")};
    db::Statement add_identity_{c_, QStringLiteral("INSERT INTO KIV14_StuStas (StdID, StsID) VALUES (?, ?)")};
    std::optional<db::Outcome> load_error_;
    std::optional<db::Outcome> fault_;
    std::optional<IdCounter> counter_;  // none: there is no school row
    bool counter_moved_ = false;        // a student took an id: the counter is written at the end
    int year_ = 0;                      // the year ids are issued in; 0 until the first insert
    QSet<QString> held_;                // every StdID of the table
    // Every StdID of KIV14_StuStas, trimmed and upper-cased as the table compares them
    // without case; none when it could not be read.
    std::optional<QSet<QString>> with_identities_;
    QHash<Place, QString> places_;  // grade/class/seat -> StdID of the live student there
    QSet<Place> classes_;           // grade/class/0 of KIV11_Class
};

}  // namespace

namespace {

namespace student = collection::student;

// A record's refusal as this program words it.
QString fault_text(student::RecordFault f, const QString& label) {
    return student::import_fault_text(
        f, label,
        QStringLiteral(" 之 { 轉 帳 戶 名 | 轉 帳 戶 身 份 證 編 號 | 轉 帳 戶 名 及 轉 帳 戶 身 份 證 編 號 } 為 空 白"));
}

// What the questions left of one record: its class added where it was missing, then
// the student stored new or over the live student found at its place.
struct Step {
    Record r;
    bool add_class = false;
    bool store = false;  // passed its checks (a class may be added for a record refused after)
    bool transfer = false;
    bool update = false;       // over the student at its place
    QString over;              // update: the StdID found there when the file was checked
    qsizetype over_step = -1;  // update: the earlier record of the file that stores the student there
    int line = 0;              // its number in the file, for the progress
};

// The checks and questions of every record, on reads only: nothing is held while a box waits.
// The steps to write; the outcome of the reads.
db::Outcome check_records(QList<ImportRow>& rows, bool workbook, bool& overwrite_all, const ImportHooks& hooks,
                          QList<Step>& steps) {
    db::Connection c;
    if (!c.is_open()) return db::open_failure(c);
    Store store(c, hooks);
    if (store.load_error()) return *store.load_error();
    // The places an earlier record of the file stores a new student at: the step doing it.
    QHash<Place, qsizetype> planned;
    auto inform = [&hooks](const QString& text) {
        if (hooks.inform) hooks.inform(text);
    };
    int n = 0;
    const int count = int(rows.size());
    for (ImportRow& row : rows) {
        if (hooks.progress) hooks.progress(++n, count);
        // Taken out of the list: the record is changed below and goes with its step.
        Step step{.r = std::move(row.r), .line = n};
        Record& r = step.r;
        if (r.giro == QLatin1String("0") && r.deposit.isEmpty())
            r.deposit = !r.off_no.isEmpty() ? QStringLiteral("P") : !r.giro_no.isEmpty() ? QStringLiteral("G") : QString();
        const QString& grade_cell = workbook ? row.raw_grade : r.grade;
        if (const student::RecordFault f = student::place_fault(grade_cell, r.cls, r.seat, r.name);
            f != student::RecordFault::None) {
            inform(fault_text(f, {}));
            continue;
        }
        if (workbook) {
            QString too_long;
            if (r.grade.size() > 2)
                too_long = QStringLiteral("年 級 長 度 不 得 超 過 2 碼");
            else if (r.cls.size() > 2)
                too_long = QStringLiteral("班 級 代 號 長 度 不 得 超 過 2 碼");
            else if (r.seat.size() > 3)
                too_long = QStringLiteral("座 號 長 度 不 得 超 過 3 碼");
            if (!too_long.isEmpty()) {
                if (hooks.plain) hooks.plain(too_long);
                continue;
            }
        } else {
            r.grade = number_text(r.grade);
            r.cls = number_text(r.cls);
            r.seat = number_text(r.seat);
        }
        step.add_class = store.class_missing(r);
        // The class is added even when the record is refused below.
        const auto keep_class = [&] {
            if (step.add_class) steps << std::move(step);
        };
        // Only a message names the student.
        const auto label = [&r] { return label_of(r); };
        if (r.giro == QLatin1String("0")) {
            if (const student::RecordFault f = student::holder_fault(r.acct_name, r.acct_id); f != student::RecordFault::None) {
                inform(fault_text(f, label()));
                keep_class();
                continue;
            }
            if (!student::holder_id_valid(r.acct_id) &&
                !(hooks.ask && hooks.ask(label() + QStringLiteral(" 之 身 分 證 編 號 有 誤\r\n\r\n確 定 要 輸 入 嗎 ？")))) {
                keep_class();
                continue;
            }
            student::RecordFault refused = student::RecordFault::None;
            if (r.deposit == QLatin1String("P")) {
                refused = student::passbook_fault(r.off_no, r.acct_no);
                step.transfer = true;
            } else if (r.deposit == QLatin1String("G")) {
                refused = student::giro_fault(r.giro_no);
                step.transfer = true;
            }
            if (refused != student::RecordFault::None) {
                inform(fault_text(refused, label()));
                keep_class();
                continue;
            }
        }
        QString existing;
        qsizetype existing_step = -1;
        if (!Store::key_ok(r)) {
            store.error(kTypeMismatch);
        } else if (const auto at = planned.constFind(Store::place(r)); at != planned.cend()) {
            existing_step = *at;
        } else {
            existing = store.find_data(r);
        }
        if (existing.isEmpty() && existing_step < 0) {
            if (!Store::key_ok(r)) {
                store.error(kTypeMismatch);
            } else if (!store.has_counter()) {
                inform(QStringLiteral("資 料 檔 不 存 在 ( KIV2_School )"));
            } else {
                step.store = true;
                planned.insert(Store::place(r), steps.size());
            }
            if (step.store || step.add_class) steps << std::move(step);
            continue;
        }
        if (!overwrite_all) {
            const Overwrite a = hooks.overwrite
                                    ? hooks.overwrite(label() + QStringLiteral(" 已 存 在\r\n\r\n確 定 要 全 部 覆 蓋 嗎 ？"))
                                    : Overwrite::Cancel;
            if (a == Overwrite::Cancel) {
                keep_class();
                break;
            }
            if (a == Overwrite::No) {
                keep_class();
                continue;
            }
            overwrite_all = true;
        }
        step.store = step.update = true;
        step.over = existing;
        step.over_step = existing_step;
        steps << std::move(step);
    }
    return {};
}

}  // namespace

ImportResult import_records(QList<ImportRow> rows, bool workbook, bool& overwrite_all, const ImportHooks& hooks) {
    ImportResult result;
    QList<Step> steps;
    if (const db::Outcome o = check_records(rows, workbook, overwrite_all, hooks, steps); !o) {
        result.ending = failure_of(o);
        return result;
    }
    const int count = int(rows.size());
    rows.clear();
    // A record the table itself refuses is told once the run is stored, not while it holds the file.
    QList<app::Ending> refused;
    ImportHooks writing = hooks;
    writing.error = [&refused](const app::Ending& e) { refused << e; };
    QStringList changed;
    db::Connection c;
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        Store store(c, writing);
        if (store.load_error()) return *store.load_error();
        // The StdID each step stored or found its student under; empty when it stored none.
        QStringList id(steps.size());
        for (qsizetype i = 0; i < steps.size() && !store.fault(); ++i) {
            const Step& step = steps[i];
            if (hooks.repaint) hooks.repaint(step.line, count);
            if (step.add_class) store.chk_grade_clsid(step.r);
            if (!step.store || store.fault()) continue;
            // Stored over the student the file was checked against, or new at a place still free.
            QString over = step.over;
            bool update = step.update;
            if (step.over_step >= 0) {
                over = id[step.over_step];
                // The earlier record was refused by its row: this one comes in new, as it would have.
                update = !over.isEmpty();
            }
            if (store.find_data(step.r) != (update ? over : QString()) || (!update && !store.has_counter())) {
                changed << label_of(step.r);
                continue;
            }
            if (update) {
                if (store.update(step.r, step.transfer, over)) id[i] = over;
            } else {
                id[i] = store.insert(step.r, step.transfer);
            }
            if (!id[i].isEmpty()) ++result.stored;
        }
        if (store.fault()) return *store.fault();
        if (!changed.isEmpty()) return db::roll_back();
        return store.write_counter();
    });
    if (!o.ok) {
        result.stored = 0;
        result.ending = !changed.isEmpty() && !o.stops_run() ? app::Ending::changed_since_listed(changed) : failure_of(o);
        return result;
    }
    for (const app::Ending& e : refused)
        if (hooks.error) hooks.error(e);
    return result;
}

ImportResult import_text(const QString& path, bool& overwrite_all, const ImportHooks& hooks) {
    ImportResult result;
    QFile f(path);
    if (!QFileInfo(path).isFile()) {
        result.ending = refused(QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"));
        return result;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        result.ending = app::Ending::file_error(f.errorString());
        return result;
    }
    const QByteArray bytes = f.readAll();
    const std::vector<QByteArrayView> lines = line_views(bytes);
    int n = 0;
    for (const QByteArrayView l : lines) {
        if (hooks.progress) hooks.progress(++n, 0);
        if (!line_format_ok(l)) {
            result.ending = refused(QStringLiteral("此 資 料 檔 格 式 不 符"));
            return result;
        }
    }
    QList<ImportRow> rows;
    rows.reserve(qsizetype(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        int bad = -1;
        std::optional<Record> r = read_text_record(lines[i], &bad);
        if (!r) {
            result.ending = refused(not_big5_text(int(i) + 1, bad));
            return result;
        }
        rows.emplace_back(ImportRow{std::move(*r), {}});
    }
    return import_records(std::move(rows), false, overwrite_all, hooks);
}

ImportResult import_workbook(const QString& path, bool& overwrite_all, bool& too_many_rows, const ImportHooks& hooks) {
    ImportResult result;
    too_many_rows = false;
    const QFileInfo file(path);
    if (!file.isFile()) {
        result.ending = refused(QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"));
        return result;
    }
    const auto too_many = [&] {
        too_many_rows = true;
        result.ending = refused(QStringLiteral("超 過 2000 筆 資 料\r\n\r\n請 調 整 至 2000 筆 以 下"));
        return result;
    };
    // The byte limit measures the legacy format; a package is measured by its rows below.
    if (office::workbook_format(path) != office::WorkbookFormat::Xlsx && file.size() > kWorkbookMaxBytes) return too_many();
    // A heading row, the students and the row that ends them; columns after 16 are not read.
    const office::ReadBook book = office::read_workbook(path, {kWorkbookMaxStudents + 2, 16});
    if (!book.error.isEmpty() || book.sheets.empty()) {
        result.ending = app::Ending::failed_with(book.error.isEmpty() ? QStringLiteral("活頁簿沒有工作表") : book.error);
        return result;
    }
    // The sheet the workbook was saved showing; a legacy file does not say: the student sheet, else the first.
    const office::Sheet* sheet = &book.sheets.front();
    if (book.active >= 0) {
        sheet = &book.sheets[size_t(book.active)];
    } else {
        for (const office::Sheet& s : book.sheets)
            if (s.name == kSheetName) sheet = &s;
    }
    // Rows and columns from 1, as the sheet counts them; beyond its cells everything is empty.
    auto cell = [sheet](int row, int col) -> QString {
        if (row < 1 || size_t(row) > sheet->rows.size()) return {};
        const auto& cells = sheet->rows[size_t(row) - 1];
        return size_t(col) <= cells.size() ? cells[size_t(col) - 1] : QString();
    };
    auto numeric = [](const QString& t) {
        bool ok = false;
        t.trimmed().toDouble(&ok);
        return ok;
    };
    const QString a1 = cell(1, 1);
    const int k = (a1.isEmpty() || !numeric(a1)) ? 1 : 0;
    int s = k + 1;
    while (cell(s, 7) == QLatin1String("0") || cell(s, 7) == QLatin1String("1")) ++s;
    if (s - 1 - k > kWorkbookMaxStudents) return too_many();
    if (!cell(s, 1).isEmpty() || !cell(s, 2).isEmpty() || s <= 2) {
        result.ending = refused(QStringLiteral("此 資 料 檔 格 式 不 符"));
        return result;
    }
    QList<ImportRow> rows;
    for (int row = k + 1; row < s; ++row) {
        ImportRow in;
        Record& r = in.r;
        for (int c = 1; c <= 16; ++c) field(r, c - 1) = cell(row, c);
        in.raw_grade = r.grade;
        r.grade = QString::number(text::grade_num(r.grade));
        r.name = text::big5_left(r.name, 12);
        r.deposit = r.deposit.toUpper();
        r.status = r.status.trimmed();
        rows.emplace_back(std::move(in));
    }
    return import_records(std::move(rows), true, overwrite_all, hooks);
}

}  // namespace kiv::p6100
