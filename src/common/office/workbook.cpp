#include "office/workbook.h"

#include "db/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kiv::office {

int Workbook::add_sheet(const QString& name) {
    sheets_.push_back(SheetData{name, {}, {}});
    return int(sheets_.size()) - 1;
}

void Workbook::set_text(int sheet, int row, int col, const QString& text) {
    sheets_.at(size_t(sheet)).cells[{row, col}] = Cell{false, text, 0};
}

void Workbook::set_number(int sheet, int row, int col, double value) {
    sheets_.at(size_t(sheet)).cells[{row, col}] = Cell{true, {}, value};
}

void Workbook::set_column_width(int sheet, int col, double chars) { sheets_.at(size_t(sheet)).widths[col] = chars; }

void Workbook::set_style(int sheet, int row, int col, const CellStyle& style) {
    sheets_.at(size_t(sheet)).styles[{row, col}] = style;
}

void Workbook::merge(int sheet, int row, int first_col, int last_col) {
    sheets_.at(size_t(sheet)).merges.emplace_back(row, first_col, last_col);
}

namespace {

QString cannot_write(const QString& path) { return QStringLiteral("無法寫入檔案 %1").arg(QDir::toNativeSeparators(path)); }

}  // namespace

QString Workbook::save(const QString& path) const {
    const QFileInfo info(path);
    const QString part = info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
    const QByteArray part_name = QFile::encodeName(part);

    db::OwnerOnlyFiles owner_only;
    QFile::remove(part);
    lxw_workbook_options options{};
    lxw_workbook* book = workbook_new_opt(part_name.constData(), &options);
    if (!book) return cannot_write(path);

    // "@" keeps a typed-over cell text in the spreadsheet program too.
    lxw_format* text_format = workbook_add_format(book);
    format_set_num_format(text_format, "@");

    // One format per style in use, for text cells (kept as text) and for numbers.
    std::map<std::pair<CellStyle, bool>, lxw_format*> formats;
    const auto format_of = [&](const SheetData& sheet, std::pair<int, int> at, bool text) -> lxw_format* {
        const auto found = sheet.styles.find(at);
        if (found == sheet.styles.end()) return text ? text_format : nullptr;
        auto& f = formats[{found->second, text}];
        if (!f) {
            const CellStyle& st = found->second;
            f = workbook_add_format(book);
            if (text)
                format_set_num_format(f, "@");
            else if (!st.number_format.isEmpty())
                format_set_num_format(f, st.number_format.toUtf8().constData());
            if (st.centred) {
                format_set_align(f, LXW_ALIGN_CENTER);
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            }
            if (st.bold) format_set_bold(f);
            if (st.points > 0) format_set_font_size(f, st.points);
            format_set_text_wrap(f);
        }
        return f;
    };

    QString failure;
    for (const SheetData& sheet : sheets_) {
        const QByteArray name = sheet.name.toUtf8();
        if (workbook_validate_sheet_name(book, name.constData()) != LXW_NO_ERROR) {
            failure = QStringLiteral("工作表名稱不合用:%1").arg(sheet.name);
            break;
        }
        lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
        if (!ws) {
            failure = cannot_write(path);
            break;
        }
        for (const auto& [col, width] : sheet.widths) worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);
        // A merged range first; its first cell is written over with its value below.
        for (const auto& [row, first, last] : sheet.merges)
            worksheet_merge_range(ws, lxw_row_t(row), lxw_col_t(first), lxw_row_t(row), lxw_col_t(last), "",
                                  format_of(sheet, {row, first}, true));
        for (const auto& [at, cell] : sheet.cells) {
            const auto row = lxw_row_t(at.first);
            const auto col = lxw_col_t(at.second);
            if (cell.is_number)
                worksheet_write_number(ws, row, col, cell.number, format_of(sheet, at, false));
            else
                worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), format_of(sheet, at, true));
        }
    }
    const lxw_error closed = workbook_close(book);
    if (failure.isEmpty() && closed != LXW_NO_ERROR) failure = cannot_write(path);
    if (failure.isEmpty() && std::rename(part_name.constData(), QFile::encodeName(path).constData()) != 0)
        failure = cannot_write(path);
    if (!failure.isEmpty()) QFile::remove(part);
    return failure;
}

namespace {

// Larger parts than this are not a school's student list but a damaged or hostile file.
constexpr zip_uint64_t max_part_size = 256u * 1024u * 1024u;

const QString unreadable = QStringLiteral("無法讀取試算表檔案 %1");

QString reading_failure(const QString& path) { return unreadable.arg(QDir::toNativeSeparators(path)); }

// Whole numbers without ".0"; others in the shortest exact form.
QString number_text(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString number_text(const QString& stored) {
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok ? number_text(value) : stored;
}

void put(std::vector<std::vector<QString>>& rows, int row, int col, const QString& text) {
    if (row < 0 || col < 0) return;
    if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
    auto& cells = rows[size_t(row)];
    if (cells.size() <= size_t(col)) cells.resize(size_t(col) + 1);
    cells[size_t(col)] = text;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

class XlsxPackage {
public:
    explicit XlsxPackage(const QString& path) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    }
    bool is_open() const { return bool(zip_); }

    // An empty result with *found false when the part is missing or unreadable.
    QByteArray part(const QString& name, bool* found) const {
        *found = false;
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = name.toUtf8();
        if (zip_stat(zip_.get(), n.constData(), ZIP_FL_NOCASE, &st) != 0) return {};
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > max_part_size) return {};
        zip_file_t* file = zip_fopen(zip_.get(), n.constData(), ZIP_FL_NOCASE);
        if (!file) return {};
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (read != zip_int64_t(st.size)) return {};
        *found = true;
        return bytes;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> zip_;
};

// "BC12" → column 54, row 11 (both from 0).
bool cell_reference(QStringView ref, int* row, int* col) {
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Text of an <si> or <is> element, leaving out phonetic runs.
QString string_item(QXmlStreamReader& xml) {
    QString text;
    int phonetic_depth = 0;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic_depth;
            else if (xml.name() == u"t" && phonetic_depth == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic_depth;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

std::vector<QString> shared_strings(const QByteArray& bytes) {
    std::vector<QString> strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") strings.push_back(string_item(xml));
    }
    return strings;
}

bool read_sheet_rows(const QByteArray& bytes, const std::vector<QString>& strings, Sheet& sheet) {
    QXmlStreamReader xml(bytes);
    int next_row = 0;
    int row = -1;
    int next_col = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok && r >= 1 ? r - 1 : next_row;
            next_row = row + 1;
            next_col = 0;
        } else if (xml.name() == u"c") {
            int r = row < 0 ? 0 : row;
            int c = next_col;
            const auto attrs = xml.attributes();
            if (attrs.hasAttribute(QLatin1String("r"))) cell_reference(attrs.value(QLatin1String("r")), &r, &c);
            next_col = c + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString value;
            bool has_value = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    value = xml.readElementText();
                    has_value = true;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    value = string_item(xml);
                    has_value = true;
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            if (!has_value) continue;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || size_t(index) >= strings.size()) return false;
                value = strings[size_t(index)];
            } else if (type.isEmpty() || type == u"n") {
                value = number_text(value);
            }
            put(sheet.rows, r, c, value);
        }
    }
    return !xml.hasError();
}

// Worksheet names and their part paths, in the workbook's order.
std::vector<std::pair<QString, QString>> worksheet_parts(const QByteArray& workbook, const QByteArray& rels) {
    std::map<QString, QString> targets;
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship") {
            QString target = r.attributes().value(QLatin1String("Target")).toString();
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            targets[r.attributes().value(QLatin1String("Id")).toString()] = target;
        }
    }
    std::vector<std::pair<QString, QString>> parts;
    QXmlStreamReader w(workbook);
    while (!w.atEnd()) {
        w.readNext();
        if (!(w.isStartElement() && w.name() == u"sheet")) continue;
        QString id;
        for (const auto& a : w.attributes())
            if (a.name() == u"id" && !a.namespaceUri().isEmpty()) id = a.value().toString();
        const auto found = targets.find(id);
        if (found != targets.end()) parts.emplace_back(w.attributes().value(QLatin1String("name")).toString(), found->second);
    }
    return parts;
}

// The sheet the workbook's first view shows (0 when it names none).
int active_tab(const QByteArray& workbook) {
    QXmlStreamReader w(workbook);
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == u"workbookView") return w.attributes().value(QLatin1String("activeTab")).toInt();
    }
    return 0;
}

ReadBook read_xlsx(const QString& path) {
    ReadBook book;
    XlsxPackage package(path);
    if (!package.is_open()) return {{}, reading_failure(path)};
    bool found = false;
    const QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"), &found);
    if (!found) return {{}, reading_failure(path)};
    const QByteArray rels = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"), &found);
    if (!found) return {{}, reading_failure(path)};
    const QByteArray sst = package.part(QStringLiteral("xl/sharedStrings.xml"), &found);
    const std::vector<QString> strings = found ? shared_strings(sst) : std::vector<QString>{};
    for (const auto& [name, part] : worksheet_parts(workbook, rels)) {
        const QByteArray bytes = package.part(part, &found);
        Sheet sheet{name, {}};
        if (!found || !read_sheet_rows(bytes, strings, sheet)) return {{}, reading_failure(path)};
        book.sheets.push_back(std::move(sheet));
    }
    const int active = active_tab(workbook);
    if (active >= 0 && active < int(book.sheets.size())) book.active = active;
    return book;
}

struct XlsCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

ReadBook read_xls(const QString& path) {
    const void* raw = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &raw) != FREEXL_OK) {
        if (raw) freexl_close(raw);
        return {{}, reading_failure(path)};
    }
    std::unique_ptr<const void, XlsCloser> handle(raw);
    unsigned int count = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return {{}, reading_failure(path)};
    ReadBook book;
    for (unsigned short s = 0; s < count; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(raw, s, &name) != FREEXL_OK || freexl_select_active_worksheet(raw, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK)
            return {{}, reading_failure(path)};
        Sheet sheet{QString::fromUtf8(name ? name : ""), {}};
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK) return {{}, reading_failure(path)};
                switch (cell.type) {
                    case FREEXL_CELL_INT: put(sheet.rows, int(r), c, QString::number(cell.value.int_value)); break;
                    case FREEXL_CELL_DOUBLE: put(sheet.rows, int(r), c, number_text(cell.value.double_value)); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: put(sheet.rows, int(r), c, QString::fromUtf8(cell.value.text_value)); break;
                    default: break;
                }
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace

ReadBook read_workbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, reading_failure(path)};
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04")) return read_xlsx(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return read_xls(path);
    return {{}, reading_failure(path)};
}

}  // namespace kiv::office
