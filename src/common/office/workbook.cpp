/*
 * Writes xlsx files and reads xlsx and xls files into plain text cells. Cells gathered in a
 * Workbook, or handed over one at a time to TextSheetWriter, go through BookFile, where
 * libxlsxwriter builds a part file that takes the target's place only after it closed well.
 * read_workbook chooses a reader by the file's first bytes. The xlsx path takes parts from the zip
 * within size limits and scans them with PlainXml, falling back to QXmlStreamReader when that
 * gives up; the xls path checks the declared sizes before FreeXL opens the file. Both hand cells
 * to put(), which applies the caller's limits, and both report failure as a ReadBook with an error
 * text and no sheets.
 */
#include "office/workbook.h"

#include "db/owner_only.h"
#include "text/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtEndian>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

namespace kiv::office {

// The returned index, 0 for the first sheet, is what the setters take. The name is not checked
// here: one the writer refuses shows up as the result of save().
int Workbook::add_sheet(const QString& name) {
    sheets_.push_back(SheetData{name, {}, {}, {}});
    return int(sheets_.size()) - 1;
}

// Finds a cell or makes an empty one. Keys are (row, column) pairs, so filling a sheet row by row
// adds at the end of the map, which the hint makes cheap. A sheet index out of range, negative
// ones included, throws from at().
Workbook::Cell& Workbook::cell(int sheet, int row, int col) {
    auto& cells = sheets_.at(size_t(sheet)).cells;
    const std::pair<int, int> at{row, col};
    // std::prev of an empty map's end is undefined, so the shortcuts need at least one cell.
    if (!cells.empty()) {
        auto last = std::prev(cells.end());
        // Setting a value and then a style on the same newest cell ends here, without a search.
        if (last->first == at) return last->second;
        // Pairs compare by row first: after (3, 4) the key (4, 0) is larger and goes to the end.
        if (last->first < at) return cells.emplace_hint(cells.end(), at, Cell{})->second;
    }
    // A cell before the last one takes the ordinary lookup, which also creates it when it is new.
    return cells[at];
}

// Replaces the cell's value whatever it held and leaves its style alone, so value and style may be
// set in either order.
void Workbook::set_text(int sheet, int row, int col, const QString& text) {
    Cell& c = cell(sheet, row, col);
    c.kind = Kind::Text;
    c.text = text;
    c.number = 0;
}

// The text is cleared so that a cell that changes kind does not carry its old string along.
void Workbook::set_number(int sheet, int row, int col, double value) {
    Cell& c = cell(sheet, row, col);
    c.kind = Kind::Number;
    c.text.clear();
    c.number = value;
}

// A second width for the same column replaces the first.
void Workbook::set_column_width(int sheet, int col, double chars) { sheets_.at(size_t(sheet)).widths[col] = chars; }

// Cells hold an index into styles_ rather than a style of their own, so equal styles share one
// entry and save() can make one pair of formats for each. Styling a position without a cell
// creates that cell.
void Workbook::set_style(int sheet, int row, int col, const CellStyle& style) {
    // A workbook uses a handful of styles: the last one matched first.
    const auto same = [&](const CellStyle& s) { return !(s < style) && !(style < s); };
    int index = -1;
    // Searches from the newest style back and stops at the first match, as neighbouring cells tend
    // to share a style.
    for (int i = int(styles_.size()) - 1; i >= 0 && index < 0; --i)
        if (same(styles_[size_t(i)])) index = i;
    if (index < 0) {
        styles_.push_back(style);
        index = int(styles_.size()) - 1;
    }
    cell(sheet, row, col).style = index;
}

// The range lies within one row and takes in last_col. Nothing is checked or written until save().
void Workbook::merge(int sheet, int row, int first_col, int last_col) {
    sheets_.at(size_t(sheet)).merges.emplace_back(row, first_col, last_col);
}

namespace {

QString cannot_write(const QString& path) { return QStringLiteral("無法寫入檔案 %1").arg(QDir::toNativeSeparators(path)); }

}  // namespace

// A workbook file on its way: the writer's book for the part beside the target, with the
// format of text cells, renamed over the target once it is closed whole.
class BookFile {
public:
    // For "lists/a.xlsx" the part is "lists/.a.xlsx.part". Being in the target's own folder, it is
    // on the same file system, which a rename needs.
    explicit BookFile(const QString& path) : path_(path) {
        const QFileInfo info(path);
        part_ = info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
        part_name_ = QFile::encodeName(part_);
        // The writer makes no file before it is closed.
        lxw_workbook_options options{};
        // When no book comes back, book_ stays null: add_sheet() then gives no sheet and close()
        // returns the write failure, so the constructor need not report anything.
        book_ = workbook_new_opt(part_name_.constData(), &options);
        if (!book_) return;
        // "@" keeps a typed-over cell text in the spreadsheet program too.
        text_format_ = workbook_add_format(book_);
        format_set_num_format(text_format_, "@");
    }
    ~BookFile() {
        // Reached with a book only when close() was never called; freeing it writes no file, so an
        // abandoned book leaves nothing on disk.
        if (book_) lxw_workbook_free(book_);
    }
    // The object owns its book; a copy would free it a second time.
    BookFile(const BookFile&) = delete;
    BookFile& operator=(const BookFile&) = delete;

    lxw_workbook* book() const { return book_; }
    lxw_format* text_format() const { return text_format_; }

    // The next sheet; none, with the reason kept, when its name or the writer refuses it.
    lxw_worksheet* add_sheet(const QString& name) {
        // After one failure no further sheet is added, so the first reason is the one that close()
        // returns.
        if (!book_ || !failure_.isEmpty()) return nullptr;
        const QByteArray bytes = name.toUtf8();
        // Spreadsheet names have rules, such as at most 31 characters and no slashes. Checking
        // first gives a bad name its own message, apart from a general write failure.
        if (workbook_validate_sheet_name(book_, bytes.constData()) != LXW_NO_ERROR) {
            failure_ = QStringLiteral("工作表名稱不合用:%1").arg(name);
            return nullptr;
        }
        lxw_worksheet* ws = workbook_add_worksheet(book_, bytes.constData());
        if (!ws) failure_ = cannot_write(path_);
        return ws;
    }

    // Writes the part owner-only and renames it over the target: "" or the reason.
    QString close() {
        // Must exist before workbook_close, which creates the part file, and it stays in force to
        // the end of this function.
        db::OwnerOnlyFiles owner_only;
        // Clears a part left by an interrupted run. Opening an existing file for writing would
        // keep that file's old permissions.
        QFile::remove(part_);
        if (!book_) return cannot_write(path_);
        // workbook_close frees the book whether or not it succeeds. Clearing book_ right after
        // keeps the destructor from freeing it again.
        const lxw_error closed = workbook_close(book_);
        book_ = nullptr;
        // A refused sheet counts before anything the closing says. The book is still closed in
        // that case, because that is also what frees it.
        QString failure = failure_;
        if (failure.isEmpty() && closed != LXW_NO_ERROR) failure = cannot_write(path_);
        // The rename is tried only with no failure so far, so a failed write leaves an earlier
        // file at the target as it was.
        if (failure.isEmpty() && std::rename(part_name_.constData(), QFile::encodeName(path_).constData()) != 0)
            failure = cannot_write(path_);
        // Covers a refused sheet, a failed close and a failed rename alike: no part file is left
        // beside the target.
        if (!failure.isEmpty()) QFile::remove(part_);
        return failure;
    }

private:
    QString path_;
    QString part_;
    QByteArray part_name_;
    lxw_workbook* book_ = nullptr;
    lxw_format* text_format_ = nullptr;
    QString failure_;
};

// Builds the whole file from the cells in memory. Failures on the way are kept in the BookFile,
// and its close() turns them into the result: empty for success, otherwise the text to show.
QString Workbook::save(const QString& path) const {
    BookFile file(path);
    lxw_workbook* book = file.book();
    if (!book) return file.close();

    // One format per style in use, for text cells (kept as text) and for numbers,
    // made where a cell first uses it.
    std::vector<std::array<lxw_format*, 2>> formats(styles_.size(), {nullptr, nullptr});
    // Gives the format for a cell. Text and numbers need separate ones because text takes "@"
    // while a number takes the style's own number format: style 2 used by both fills formats[2][1]
    // and formats[2][0]. Without a style, text gets the shared text format and a number gets none.
    const auto format_of = [&](int style, bool text) -> lxw_format* {
        if (style < 0) return text ? file.text_format() : nullptr;
        // A reference into the table, so that the format made below is remembered for the next
        // cell with this style.
        auto& f = formats[size_t(style)][text ? 1 : 0];
        if (!f) {
            const CellStyle& st = styles_[size_t(style)];
            f = workbook_add_format(book);
            // For text the style's number format is ignored; "@" has to win, or typed digits would
            // turn into numbers.
            if (text)
                format_set_num_format(f, "@");
            else if (!st.number_format.isEmpty())
                format_set_num_format(f, st.number_format.toUtf8().constData());
            if (st.centred) {
                format_set_align(f, LXW_ALIGN_CENTER);
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            }
            if (st.bold) format_set_bold(f);
            // A size of 0 or less leaves the library's default size.
            if (st.points > 0) format_set_font_size(f, st.points);
            // Wrapping belongs to each styled cell, whatever else the style says.
            format_set_text_wrap(f);
        }
        return f;
    };

    for (const SheetData& sheet : sheets_) {
        lxw_worksheet* ws = file.add_sheet(sheet.name);
        // The reason is already kept in the BookFile. Going straight to close() returns it and
        // removes the part.
        if (!ws) break;
        for (const auto& [col, width] : sheet.widths) worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);
        // A merged range first; its first cell is written over with its value below.
        for (const auto& [row, first, last] : sheet.merges) {
            // The merge writes its first cell itself, so it needs that cell's format here; a range
            // whose first cell was never set gets the plain text format.
            const auto found = sheet.cells.find({row, first});
            worksheet_merge_range(ws, lxw_row_t(row), lxw_col_t(first), lxw_row_t(row), lxw_col_t(last), "",
                                  format_of(found == sheet.cells.end() ? -1 : found->second.style, true));
        }
        // Must follow the merges: a merge writes an empty string into its first cell and would
        // wipe a value written earlier. Cells come in row and then column order, and one of
        // neither kind is passed over.
        for (const auto& [at, cell] : sheet.cells) {
            const auto row = lxw_row_t(at.first);
            const auto col = lxw_col_t(at.second);
            if (cell.kind == Kind::Number)
                worksheet_write_number(ws, row, col, cell.number, format_of(cell.style, false));
            else if (cell.kind == Kind::Text)
                worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), format_of(cell.style, true));
        }
    }
    return file.close();
}

// When the book or the sheet name fails, sheet_ is null: every add() then does nothing, and save()
// returns the reason. Callers can write all their cells and check once at the end.
TextSheetWriter::TextSheetWriter(const QString& path, const QString& sheet_name) : file_(std::make_unique<BookFile>(path)) {
    sheet_ = file_->add_sheet(sheet_name);
}

// Defined here because destroying the BookFile needs its full type. Dropping the writer without
// save() leaves no file behind.
TextSheetWriter::~TextSheetWriter() = default;

// Writes one cell as text, so digits such as "007" keep their zeros.
void TextSheetWriter::add(int row, int col, QByteArrayView utf8) {
    if (!sheet_) return;
    // The view need not end in a NUL, but the library takes a C string, so the bytes are copied.
    // cell_ is a member so that its buffer is used again for the next cell. Text with a NUL inside
    // ends there.
    cell_.assign(utf8.data(), size_t(utf8.size()));
    worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col), cell_.c_str(), file_->text_format());
}

// The temporary UTF-8 array lives until the call returns, which is long enough for the view.
void TextSheetWriter::add(int row, int col, const QString& text) { add(row, col, QByteArrayView(text.toUtf8())); }

// Ends the writing, and is meant to be called once: close() on a book already closed returns the
// write failure text.
QString TextSheetWriter::save() {
    const QString failure = file_->close();
    // The sheet was freed together with its book. Clearing the pointer turns a later add() into
    // nothing instead of a use of freed memory.
    sheet_ = nullptr;
    return failure;
}

namespace {

// Set through testing::read_with_full_parser. When on, read_xlsx skips PlainXml, so the results of
// the two parsers can be compared on one file.
bool full_reader_only = false;

// A school's lists take a few megabytes at most; larger parts, or more of them, are
// not a student list but a damaged or hostile file, refused by their declared sizes.
constexpr zip_uint64_t max_part_size = 32u * 1024u * 1024u;
// Bounds the sum of all parts read from one xlsx package, and also the size of an xls file that is
// loaded whole.
constexpr zip_uint64_t max_read_total = 64u * 1024u * 1024u;
// A workbook that lists more is refused as too large before any of its sheets is read.
constexpr size_t max_sheets = 255;
// The largest sheet a spreadsheet program makes.
constexpr qint64 max_sheet_rows = 1048576;
// The last column is XFD: 24 * 676 + 6 * 26 + 4 = 16384.
constexpr int max_sheet_columns = 16384;
// A legacy sheet's declared size is allocated whole by its reader: rows times columns.
constexpr quint64 max_xls_cells = 4u * 1024u * 1024u;

const QString unreadable = QStringLiteral("無法讀取試算表檔案 %1");
const QString oversized = QStringLiteral("試算表檔案 %1 過大,不是可讀的資料表");

QString reading_failure(const QString& path) { return unreadable.arg(QDir::toNativeSeparators(path)); }
QString size_failure(const QString& path) { return oversized.arg(QDir::toNativeSeparators(path)); }

// Whole numbers without ".0"; others in the shortest exact form.
QString number_text(double value) {
    // The bound of 1e15 keeps to whole numbers a double holds exactly and a qint64 can take. 3.0
    // becomes "3", and negative zero becomes "0".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // Fifteen significant digits drop binary noise: the sum of 0.1 and 0.2 comes out as "0.3". NaN
    // and infinities also end here.
    return QString::number(value, 'g', 15);
}

// Brings a number as stored in the XML to the same form: "1.50" gives "1.5" and "1E3" gives
// "1000". Text that is no number, the empty string included, is returned unchanged.
QString number_text(const QString& stored) {
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok ? number_text(value) : stored;
}

// Keeps a cell inside the limits; others are passed over.
void put(std::vector<std::vector<QString>>& rows, const ReadLimits& limits, qint64 row, qint64 col, const QString& text) {
    // Tested before any resize, so a far-off reference in a file cannot make the table grow.
    // Limits of 0 or less keep nothing.
    if (row < 0 || col < 0 || row >= limits.rows || col >= limits.columns) return;
    // Rows grow only as far as a cell needs: a first cell in row 4 makes five rows, the first four
    // of them empty.
    if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
    // Taken after the resize above, which may move the rows and would leave an earlier reference
    // dangling.
    auto& cells = rows[size_t(row)];
    // A row's cells come left to right: room for the columns kept, made once.
    if (cells.capacity() == 0) cells.reserve(size_t(std::min(limits.columns, 64)));
    // Skipped columns become empty strings, so rows may differ in length and a caller has to check
    // a row's size before indexing it.
    if (cells.size() <= size_t(col)) cells.resize(size_t(col) + 1);
    // When a file names one cell twice, the later value stays.
    cells[size_t(col)] = text;
}

struct ZipCloser {
    // zip_discard closes the archive without trying to write it back.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Missing also covers a part that cannot be opened, read to its end or asked for its size.
// read_xlsx answers TooLarge with the size message and Missing, where the part is required, with
// the general one.
enum class PartRead { Read, Missing, TooLarge };

class XlsxPackage {
public:
    // A failed open leaves zip_ null; part() must not be called unless is_open() is true.
    explicit XlsxPackage(const QString& path) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    }
    bool is_open() const { return bool(zip_); }

    // The part's bytes; nothing is extracted when its declared size (or the total read so
    // far) is beyond any real workbook's.
    PartRead part(const QString& name, QByteArray* bytes) {
        // Cleared first, so the caller holds bytes only when the result is Read.
        bytes->clear();
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray n = name.toUtf8();
        // Part names are matched without regard to case.
        if (zip_stat(zip_.get(), n.constData(), ZIP_FL_NOCASE, &st) != 0) return PartRead::Missing;
        // Without a declared size the limits below could not be applied before extracting.
        if (!(st.valid & ZIP_STAT_SIZE)) return PartRead::Missing;
        // Subtracting from the limit cannot wrap, because read_total_ never passes max_read_total.
        // With 40 MiB already read, a part of 30 MiB is under its own limit but over the 24 MiB
        // that remain, so it is refused.
        if (st.size > max_part_size || st.size > max_read_total - read_total_) return PartRead::TooLarge;
        zip_file_t* file = zip_fopen(zip_.get(), n.constData(), ZIP_FL_NOCASE);
        if (!file) return PartRead::Missing;
        read_total_ += st.size;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t read = st.size ? zip_fread(file, data.data(), st.size) : 0;
        zip_fclose(file);
        // Catches an error, returned as -1, as well as a part shorter than it declared.
        if (read != zip_int64_t(st.size)) return PartRead::Missing;
        *bytes = std::move(data);
        return PartRead::Read;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> zip_;
    zip_uint64_t read_total_ = 0;
};

// "BC12" → column 54, row 11 (both from 0). False for anything a sheet cannot hold.
bool cell_reference(QStringView ref, qint64* row, qint64* col) {
    qint64 c = 0;
    qsizetype i = 0;
    // Takes at most three letters, enough for the last column. A fourth one stays in the number
    // part and makes that fail, so "ABCD1" is refused.
    while (i < ref.size() && i < 3 && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Letters count in base 26 with A as 1: for "BC", B gives 2, then 2 * 26 + 3 = 55, which
        // is column 54 counted from 0.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // i is 0 when no letter came first, as in "12". The outputs are written only after every
    // check, so a refused reference leaves the caller's values as they were.
    if (i == 0 || !ok || r < 1 || r > max_sheet_rows || c > max_sheet_columns) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Text of an <si> or <is> element, leaving out phonetic runs.
QString string_item(QXmlStreamReader& xml) {
    QString text;
    int phonetic_depth = 0;
    // Copied, because the name the reader returns is a view that does not outlast the next token.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Text inside rPh is a reading aid for the characters, not part of the cell. The text
            // of all other t elements is joined, so a string split into formatted runs comes out
            // whole.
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
        // Every si adds an entry, an empty one too, because cells refer to strings by position. If
        // the XML breaks off, the list ends there, and a cell pointing past it makes
        // read_sheet_rows refuse the sheet.
        if (xml.isStartElement() && xml.name() == u"si") strings.push_back(string_item(xml));
    }
    return strings;
}

// Fills sheet.rows from a worksheet part. False means the sheet is refused, and rows may then hold
// what was read before the problem. plain_sheet_rows applies the same rules, so a change to one
// belongs in the other.
bool read_sheet_rows(const QByteArray& bytes, const std::vector<QString>& strings, const ReadLimits& limits, Sheet& sheet) {
    QXmlStreamReader xml(bytes);
    qint64 next_row = 0;
    qint64 row = -1;
    qint64 next_col = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            // The row number is optional. A row without one follows the last: after r="5", which
            // is row 4 from 0, it becomes row 5.
            const auto number = xml.attributes().value(QLatin1String("r"));
            if (number.isEmpty()) {
                row = next_row;
            } else {
                bool ok = false;
                const qint64 r = number.toLongLong(&ok);
                if (!ok || r < 1 || r > max_sheet_rows) return false;
                row = r - 1;
            }
            next_row = row + 1;
            next_col = 0;
        } else if (xml.name() == u"c") {
            // A cell that comes before any row element counts as being in row 0.
            qint64 r = row < 0 ? 0 : row;
            qint64 c = next_col;
            const auto attrs = xml.attributes();
            // A cell's own reference overrides both the running row and the running column; one
            // that cannot be read refuses the sheet.
            if (attrs.hasAttribute(QLatin1String("r")) && !cell_reference(attrs.value(QLatin1String("r")), &r, &c)) return false;
            // Cells without references could otherwise count on past the last column.
            if (c >= max_sheet_columns) return false;
            next_col = c + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString value;
            bool has_value = false;
            // Reads on to the cell's end tag. Other children, such as a formula in f, are passed
            // over, so the value taken is the stored result in v.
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
            // A cell that carries only formatting has neither v nor is and adds nothing to the
            // rows.
            if (!has_value) continue;
            // The value is a position in the shared strings. One outside the list refuses the
            // sheet rather than giving a wrong or empty text.
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || size_t(index) >= strings.size()) return false;
                value = strings[size_t(index)];
            } else if (type.isEmpty() || type == u"n") {
                // Only numbers are rewritten. Other types keep their text, so a boolean stays "1"
                // or "0".
                value = number_text(value);
            }
            put(sheet.rows, limits, r, c, value);
        }
    }
    // The loop also ends at broken or cut-off XML. Without this test the rows up to that point
    // would pass for the whole sheet.
    return !xml.hasError();
}

// A byte view against a literal, inline: the scanner asks this for every tag and attribute.
template <size_t N>
bool is(QByteArrayView v, const char (&literal)[N]) {
    // N counts the literal's closing NUL, so N - 1 bytes are compared. The size test comes first
    // and keeps memcmp inside the view.
    return v.size() == qsizetype(N - 1) && std::memcmp(v.data(), literal, N - 1) == 0;
}
bool same(QByteArrayView a, QByteArrayView b) {
    // Names are a few bytes: the first tells most apart without a call.
    if (a.size() != b.size()) return false;
    // Two empty views are equal, and an empty one has no first byte to look at.
    if (a.isEmpty()) return true;
    return a[0] == b[0] && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// The bytes of a name: 1 may begin one, 2 may only follow; a table, as every tag asks it.
constexpr std::array<char, 256> kNameBytes = [] {
    // Bytes not set below stay 0 and end a name. That includes the colon, which read_name handles
    // itself, and all bytes from 0x80 up, so names beyond ASCII go to the full reader.
    std::array<char, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[size_t(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = 1;
    t['_'] = 1;
    for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = 2;
    t['-'] = t['.'] = 2;
    return t;
}();

// The plain XML the sheet and string parts are written in, read strictly and fast: elements,
// attributes, text and the five named and the numeric references. Whatever is outside that
// (comments, sections, declarations, prefixes nobody declared, controls, broken UTF-8) or not
// well formed makes it unsure, and the part is read again by QXmlStreamReader, whose
// results and refusals stay the ones that count.
class PlainXml {
public:
    // Done comes only after the root element has closed and nothing but blanks followed. Done and
    // Unsure are final: next() keeps returning them.
    enum Token { Start, End, Text, Done, Unsure };

    // Nothing is copied: names, attribute values and text are views into doc, whose bytes must
    // outlive the reader and all that is taken from it.
    explicit PlainXml(QByteArrayView doc) : p_(doc.data()), end_(doc.data() + doc.size()) {}

    // Moves to the next token. The order matters: a finished state first, then the end still owed
    // for an empty element, then the prolog once, and only then a look at the next byte.
    Token next() {
        if (state_ == Unsure || state_ == Done) return state_;
        // An element written as <v/> is reported as a Start and then an End, so callers need no
        // separate case for it.
        if (pending_end_) {
            pending_end_ = false;
            return close_element();
        }
        if (!prolog_done_) {
            prolog_done_ = true;
            if (!prolog()) return unsure();
        }
        // Running out of bytes is a proper end only with a root seen and no element open; an empty
        // or cut-off part is unsure.
        if (p_ == end_) return stack_.empty() && seen_root_ ? state_ = Done : unsure();
        if (*p_ != '<') return text();
        if (p_ + 1 < end_ && p_[1] == '/') return end_tag();
        return start_tag();
    }

    // The local name of the current element (a start or end).
    QByteArrayView name() const { return local_; }
    // The raw value of the start element's attribute of that qualified name.
    std::optional<QByteArrayView> attribute(QByteArrayView qualified) const {
        // The list belongs to the latest start tag and is replaced by the next one. References in
        // a value are not decoded, so callers check the bytes with digits() or plain_value().
        for (const Attribute& a : attributes_)
            if (same(a.name, qualified)) return a.value;
        return std::nullopt;
    }
    // The bytes of a Text token, when they are its text as they stand (no references, no line ends).
    std::optional<QByteArrayView> plain_text() const {
        // XML turns a carriage return in text into a newline. This reader does not, so such text
        // is never handed out as it stands.
        if (text_has_cr_ || text_has_ref_) return std::nullopt;
        return text_;
    }
    // The text of a Text token; nothing when it holds a line end the reader would normalize.
    std::optional<QString> text_value() const {
        if (text_has_cr_) return std::nullopt;
        if (!text_has_ref_) return QString::fromUtf8(text_);
        QByteArray bytes;
        bytes.reserve(text_.size());
        for (qsizetype i = 0; i < text_.size(); ++i) {
            if (text_[i] != '&') {
                bytes += text_[i];
                continue;
            }
            // text() has already checked every reference, so the semicolon is there and the body
            // is known. In "a&lt;b" i is 1 and semi is 4, the body is the two bytes "lt", and the
            // loop goes on at "b".
            const qsizetype semi = text_.indexOf(';', i);
            char32_t ch = 0;
            reference(text_.sliced(i + 1, semi - i - 1), &ch);
            const char32_t one[] = {ch};
            bytes += QString::fromUcs4(one, 1).toUtf8();
            i = semi;
        }
        return QString::fromUtf8(bytes);
    }

private:
    struct Attribute {
        QByteArrayView name, local, value;
    };

    Token unsure() { return state_ = Unsure; }

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // The cast matters: where char is signed, bytes from 0x80 up would give a negative index.
    static bool name_start(char c) { return kNameBytes[uchar(c)] == 1; }
    static bool name_char(char c) { return kNameBytes[uchar(c)] != 0; }
    void skip_blanks() {
        while (p_ < end_ && blank(*p_)) ++p_;
    }

    // A name with at most one prefix; its prefix (empty when none) and local part.
    bool read_name(QByteArrayView* whole, QByteArrayView* prefix, QByteArrayView* local) {
        const char* const from = p_;
        const char* colon = nullptr;
        if (p_ == end_ || !name_start(*p_)) return false;
        ++p_;
        while (p_ < end_ && (name_char(*p_) || *p_ == ':')) {
            if (*p_ == ':') {
                // Refuses a second colon, one at the end, and one not followed by a name. "x:row"
                // gives the prefix "x" and the local part "row".
                if (colon || p_ + 1 == end_ || !name_start(p_[1])) return false;
                colon = p_;
            }
            ++p_;
        }
        *whole = QByteArrayView(from, p_ - from);
        *prefix = colon ? QByteArrayView(from, colon - from) : QByteArrayView();
        *local = colon ? QByteArrayView(colon + 1, p_ - colon - 1) : *whole;
        return true;
    }

    // "<?xml version="1.0" encoding="UTF-8" standalone="yes"?>" and the blanks after it, or nothing.
    bool prolog() {
        if (end_ - p_ >= 3 && uchar(p_[0]) == 0xEF) return false;  // a byte order mark
        // Without a declaration nothing is consumed and scanning starts at the first byte.
        if (end_ - p_ < 6 || !is(QByteArrayView(p_, 6), "<?xml ")) return true;
        // Stops before the blank, because pseudo() demands a blank ahead of every attribute.
        p_ += 5;
        // Returns false in two ways that callers tell apart by p_: put back where it was when the
        // attribute is absent, moved on when it is there but malformed or not accepted.
        const auto pseudo = [this](QByteArrayView attr, auto&& good) {
            const char* const at = p_;
            skip_blanks();
            if (p_ == at || end_ - p_ < attr.size() || !same(QByteArrayView(p_, attr.size()), attr)) {
                p_ = at;
                return false;
            }
            p_ += attr.size();
            skip_blanks();
            if (p_ == end_ || *p_ != '=') return false;
            ++p_;
            skip_blanks();
            if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
            const char q = *p_++;
            const char* const v = p_;
            while (p_ < end_ && *p_ != q) ++p_;
            if (p_ == end_) return false;
            return good(QByteArrayView(v, p_++ - v));
        };
        if (!pseudo("version", [](QByteArrayView v) { return is(v, "1.0"); })) return false;
        // All text is taken as UTF-8, so any other declared encoding goes to the full reader.
        const auto utf8 = [](QByteArrayView v) { return v.compare("UTF-8", Qt::CaseInsensitive) == 0; };
        const auto yes_no = [](QByteArrayView v) { return is(v, "yes") || is(v, "no"); };
        const char* at = p_;
        if (!pseudo("encoding", utf8)) {
            // p_ has moved, so an encoding is present but not accepted; when it has not, the
            // attribute is merely absent, which is allowed.
            if (p_ != at) return false;
        }
        at = p_;
        if (!pseudo("standalone", yes_no)) {
            if (p_ != at) return false;
        }
        skip_blanks();
        if (end_ - p_ < 2 || p_[0] != '?' || p_[1] != '>') return false;
        p_ += 2;
        return true;
    }

    // Characters a document may hold: no controls, UTF-8 whole. Advances past one character.
    bool character() {
        // Expects at least one byte left. ASCII is decided here; longer sequences are checked
        // whole below.
        const uchar c = uchar(*p_);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            if (c == 0x7F) return false;
            ++p_;
            return true;
        }
        const text::Utf8Sequence ch = text::utf8_sequence(reinterpret_cast<const unsigned char*>(p_), end_ - p_);
        if (ch.length == 0 || !plain_char(ch.code)) return false;
        p_ += ch.length;
        return true;
    }
    // Stricter than XML, which allows some of these characters. Being too strict costs only a
    // second reading, while being too lax could give a result the full reader would not.
    static bool plain_char(char32_t u) {
        if (u < 0x20) return u == '\t' || u == '\n' || u == '\r';
        if (u >= 0x7F && u <= 0x9F) return false;
        if (u >= 0xD800 && u <= 0xDFFF) return false;
        if (u >= 0xFDD0 && u <= 0xFDEF) return false;
        // Matches the last two code points of every plane: 0x1FFFF masked with 0xFFFE is 0xFFFE.
        if ((u & 0xFFFE) == 0xFFFE) return false;
        return u <= 0x10FFFF;
    }

    // The body of a reference between "&" and ";": a named one or a character number.
    static bool reference(QByteArrayView body, char32_t* ch) {
        if (is(body, "lt")) return *ch = '<', true;
        if (is(body, "gt")) return *ch = '>', true;
        if (is(body, "amp")) return *ch = '&', true;
        if (is(body, "quot")) return *ch = '"', true;
        if (is(body, "apos")) return *ch = '\'', true;
        // The longest body is "#x10FFFF", eight bytes. The limit also keeps the sum below from
        // overflowing, since seven decimal digits fit easily.
        if (body.size() < 2 || body.size() > 8 || body[0] != '#') return false;
        const bool hex = body[1] == 'x';
        const QByteArrayView digits = body.sliced(hex ? 2 : 1);
        if (digits.isEmpty()) return false;
        char32_t v = 0;
        for (const char d : digits) {
            int k = -1;
            if (d >= '0' && d <= '9')
                k = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                k = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                k = d - 'A' + 10;
            if (k < 0) return false;
            // For "#x41" the digits give 4 and then 4 * 16 + 1 = 65, the letter A.
            v = v * (hex ? 16 : 10) + char32_t(k);
        }
        if (v > 0x10FFFF || !plain_char(v)) return false;
        *ch = v;
        return true;
    }
    // At "&": past the whole reference, or false.
    bool reference_at() {
        // Looks for the semicolon in the next 12 bytes only: the longest accepted reference takes
        // 10 with its ampersand and semicolon, so a stray ampersand does not set off a search
        // through the part.
        const char* const semi = static_cast<const char*>(memchr(p_, ';', size_t(std::min<qsizetype>(end_ - p_, 12))));
        if (!semi) return false;
        char32_t ch = 0;
        if (!reference(QByteArrayView(p_ + 1, semi - p_ - 1), &ch)) return false;
        p_ = semi + 1;
        return true;
    }

    // Takes everything up to the next tag as one run, checking each character and noting whether
    // it holds references or carriage returns, which decides how plain_text() and text_value() may
    // answer.
    Token text() {
        const char* const from = p_;
        text_has_cr_ = text_has_ref_ = false;
        bool only_blanks = true;
        while (p_ < end_ && *p_ != '<') {
            const char c = *p_;
            if (c >= 0x20 && c < 0x7F && c != '&' && c != ']') {
                if (c != ' ') only_blanks = false;
                ++p_;
            } else if (c == '&') {
                only_blanks = false;
                text_has_ref_ = true;
                if (!reference_at()) return unsure();
            } else if (c == ']') {
                only_blanks = false;
                // XML forbids this sequence in text; a single bracket is fine.
                if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') return unsure();
                ++p_;
            } else {
                if (c == '\r') text_has_cr_ = true;
                if (!blank(c)) only_blanks = false;
                if (!character()) return unsure();
            }
        }
        // Outside the root only blanks may stand, and a reference does not count as one.
        if (stack_.empty() && !only_blanks) return unsure();
        text_ = QByteArrayView(from, p_ - from);
        // The run ended at a tag or at the end of the bytes, so this call cannot come back here at
        // once.
        if (stack_.empty()) return next();  // blanks around the root are no content
        return state_ = Text;
    }

    bool declared(QByteArrayView prefix) const {
        for (const auto& d : prefixes_)
            if (same(d.first, prefix)) return true;
        return false;
    }

    Token start_tag() {
        ++p_;
        // Comments, CDATA, processing instructions and document types all begin this way. Since
        // document types are turned away, no entity beyond the five named ones can come up.
        if (p_ < end_ && (*p_ == '!' || *p_ == '?')) return unsure();
        // A document has one root element.
        if (stack_.empty() && seen_root_) return unsure();
        QByteArrayView whole, prefix, local;
        if (!read_name(&whole, &prefix, &local)) return unsure();
        attributes_.clear();
        // The depth this element will have once it is on the stack; close_element uses it to drop
        // the prefixes declared here.
        const int depth = int(stack_.size()) + 1;
        std::vector<QByteArrayView> pending;  // prefixes used by attributes, checked once declared
        for (;;) {
            const char* const before = p_;
            skip_blanks();
            if (p_ == end_) return unsure();
            if (*p_ == '>' || *p_ == '/') break;
            if (p_ == before) return unsure();  // attributes are parted by blanks
            QByteArrayView an, ap, al;
            if (!read_name(&an, &ap, &al)) return unsure();
            skip_blanks();
            if (p_ == end_ || *p_ != '=') return unsure();
            ++p_;
            skip_blanks();
            if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return unsure();
            const char q = *p_++;
            const char* const v = p_;
            while (p_ < end_ && *p_ != q) {
                const char c = *p_;
                if (c == '<') return unsure();
                if (c == '&') {
                    if (!reference_at()) return unsure();
                } else if (c >= 0x20 && c < 0x7F) {
                    ++p_;
                } else if (!character()) {
                    return unsure();
                }
            }
            if (p_ == end_) return unsure();
            const QByteArrayView value(v, p_ - v);
            ++p_;
            // Compares local names, so id together with r:id gives up although XML allows the
            // pair. That is stricter than needed and only leads to a second reading.
            for (const Attribute& a : attributes_)
                if (same(a.local, al)) return unsure();
            if (is(ap, "xmlns")) {
                // These two prefixes are reserved, and a prefix may not be bound to an empty name.
                if (is(al, "xml") || is(al, "xmlns") || value.isEmpty()) return unsure();
                prefixes_.emplace_back(al, depth);
            } else if (is(an, "xmlns")) {
            } else if (!ap.isEmpty()) {
                // The prefix xml needs no declaration. Only xml:space is accepted with it, the
                // attribute that marks text whose blanks count.
                if (is(ap, "xml") ? !is(al, "space") : false) return unsure();
                if (!is(ap, "xml")) pending.push_back(ap);
            }
            if ((is(ap, "xmlns") || is(an, "xmlns")) &&
                (is(value, "http://www.w3.org/XML/1998/namespace") || is(value, "http://www.w3.org/2000/xmlns/")))
                return unsure();
            attributes_.push_back({an, al, value});
        }
        // A prefix may be used before its declaration in the same tag, as in <a x:b="1"
        // xmlns:x="u">, so the check waits until all attributes are read.
        for (const QByteArrayView& pre : pending)
            if (!declared(pre)) return unsure();
        if (!prefix.isEmpty() && !declared(prefix)) return unsure();
        if (*p_ == '/') {
            ++p_;
            if (p_ == end_ || *p_ != '>') return unsure();
            // The element still goes onto the stack below; the next call to next() takes it off
            // again and reports its end.
            pending_end_ = true;
        }
        ++p_;
        stack_.push_back({whole, local});
        seen_root_ = true;
        local_ = local;
        return state_ = Start;
    }

    Token end_tag() {
        p_ += 2;
        QByteArrayView whole, prefix, local;
        if (!read_name(&whole, &prefix, &local)) return unsure();
        skip_blanks();
        // The end tag must repeat the start tag's name as written, prefix included.
        if (p_ == end_ || *p_ != '>' || stack_.empty() || !same(stack_.back().whole, whole)) return unsure();
        ++p_;
        return close_element();
    }

    Token close_element() {
        // Kept before the pop so that name() still answers for the End token. The prefixes go
        // first as well, while the stack size still equals the depth at which they were recorded.
        local_ = stack_.back().local;
        while (!prefixes_.empty() && prefixes_.back().second >= int(stack_.size())) prefixes_.pop_back();
        stack_.pop_back();
        return state_ = End;
    }

    const char* p_;
    const char* const end_;
    Token state_ = Text;
    bool prolog_done_ = false, seen_root_ = false, pending_end_ = false;
    bool text_has_cr_ = false, text_has_ref_ = false;
    QByteArrayView local_, text_;
    struct Open {
        QByteArrayView whole, local;
    };
    std::vector<Open> stack_;
    std::vector<Attribute> attributes_;
    std::vector<std::pair<QByteArrayView, int>> prefixes_;  // declared prefixes and the depth declaring them
};

// readElementText on the plain reader: the element's text; nothing when it holds an element.
std::optional<QString> element_text(PlainXml& x) {
    // A child element gives nothing, as QXmlStreamReader's readElementText treats one as an error;
    // the caller then hands the part to the full reader.
    QString out;
    for (;;) {
        switch (x.next()) {
            case PlainXml::Text: {
                const std::optional<QString> t = x.text_value();
                if (!t) return std::nullopt;
                out += *t;
                break;
            }
            // Since a child's Start already left the loop, this End is the element's own.
            case PlainXml::End: return out;
            default: return std::nullopt;
        }
    }
}

// string_item on the plain reader; nothing when it is unsure.
std::optional<QString> plain_string_item(PlainXml& x) {
    QString text;
    int phonetic_depth = 0;
    // A view is enough here, unlike in string_item: it points into the document and not into the
    // reader's state.
    const QByteArrayView end = x.name();
    for (;;) {
        switch (x.next()) {
            case PlainXml::Start:
                if (is(x.name(), "rPh")) {
                    ++phonetic_depth;
                } else if (is(x.name(), "t") && phonetic_depth == 0) {
                    // Also consumes the end tag of t, so the End case below does not see it.
                    const std::optional<QString> t = element_text(x);
                    if (!t) return std::nullopt;
                    text += *t;
                }
                break;
            case PlainXml::End:
                if (is(x.name(), "rPh"))
                    --phonetic_depth;
                else if (same(x.name(), end))
                    return text;
                break;
            case PlainXml::Text: break;
            default: return std::nullopt;
        }
    }
}

// shared_strings on the plain reader; nothing when it is unsure.
std::optional<std::vector<QString>> plain_shared_strings(QByteArrayView bytes) {
    PlainXml x(bytes);
    std::vector<QString> strings;
    for (;;) {
        switch (x.next()) {
            case PlainXml::Start:
                if (is(x.name(), "si")) {
                    std::optional<QString> s = plain_string_item(x);
                    // A half-read list is no use, as cells refer to it by position; the whole part
                    // is read again.
                    if (!s) return std::nullopt;
                    strings.push_back(std::move(*s));
                }
                break;
            case PlainXml::Done: return strings;
            case PlainXml::Unsure: return std::nullopt;
            default: break;
        }
    }
}

// Letters and digits only: a value no reference or blank could have changed.
bool plain_value(QByteArrayView v) {
    // Used on a cell's type, whose raw bytes can then be compared directly because nothing in them
    // needs decoding.
    for (const char c : v)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// One to `most` decimal digits.
bool digits(QByteArrayView v, int most, qint64* n) {
    // The callers' limits of 18 and 9 digits keep the sum far inside a qint64. Signs and blanks
    // are refused, and *n is set only on success.
    if (v.isEmpty() || v.size() > most) return false;
    qint64 r = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
    }
    *n = r;
    return true;
}

// read_sheet_rows on the plain reader: true when read; false when the plain reader is unsure
// or the sheet is refused, which the full reader then tells.
bool plain_sheet_rows(QByteArrayView bytes, const std::vector<QString>& strings, const ReadLimits& limits, Sheet& sheet) {
    // Rows and columns are counted as in read_sheet_rows. A true result is final and nobody
    // compares it with the full reader, so whatever is in doubt has to return false. Rows put
    // before a false stay in the sheet for the caller to clear.
    PlainXml x(bytes);
    qint64 next_row = 0;
    qint64 row = -1;
    qint64 next_col = 0;
    for (;;) {
        const PlainXml::Token t = x.next();
        if (t == PlainXml::Done) return true;
        if (t == PlainXml::Unsure) return false;
        if (t != PlainXml::Start) continue;
        if (is(x.name(), "row")) {
            const QByteArrayView number = x.attribute("r").value_or(QByteArrayView());
            if (number.isEmpty()) {
                row = next_row;
            } else {
                qint64 r = 0;
                if (!digits(number, 18, &r) || r < 1 || r > max_sheet_rows) return false;
                row = r - 1;
            }
            next_row = row + 1;
            next_col = 0;
        } else if (is(x.name(), "c")) {
            qint64 r = row < 0 ? 0 : row;
            qint64 c = next_col;
            if (const auto ref = x.attribute("r")) {
                qsizetype i = 0;
                qint64 letters = 0;
                // Only capital letters are taken; a reference in small letters returns false and
                // is left to cell_reference.
                while (i < ref->size() && i < 3 && ((*ref)[i] >= 'A' && (*ref)[i] <= 'Z'))
                    letters = letters * 26 + ((*ref)[i++] - 'A' + 1);
                qint64 n = 0;
                if (i == 0 || !digits(ref->sliced(i), 18, &n) || n < 1 || n > max_sheet_rows || letters > max_sheet_columns)
                    return false;
                r = n - 1;
                c = letters - 1;
            }
            if (c >= max_sheet_columns) return false;
            next_col = c + 1;
            const QByteArrayView type = x.attribute("t").value_or(QByteArrayView());
            // A type spelled with a reference would not match "s" or "n" by its bytes and would be
            // read as the wrong kind.
            if (!plain_value(type)) return false;
            QString value;
            std::optional<QByteArrayView> raw;  // the value's bytes when they stand as its text
            bool has_value = false;
            // Only the end tag of c leaves the loop; the ends of other children, such as a
            // formula, pass by.
            for (bool in_cell = true; in_cell;) {
                switch (x.next()) {
                    case PlainXml::Start:
                        if (is(x.name(), "v")) {
                            // Text runs end at the next tag: a value is one run or none.
                            value = QString();
                            // Set to an empty view, so that <v/> counts as a value that is an
                            // empty string.
                            raw = QByteArrayView();
                            PlainXml::Token in = x.next();
                            if (in == PlainXml::Text) {
                                // In the usual case the bytes are their own text and no string is
                                // made yet. With references inside, raw becomes empty and the
                                // decoded text goes into value.
                                raw = x.plain_text();
                                if (!raw) {
                                    std::optional<QString> t = x.text_value();
                                    if (!t) return false;
                                    value = std::move(*t);
                                }
                                in = x.next();
                            }
                            // Anything but the end of v, a child element for instance, is left to
                            // the full reader.
                            if (in != PlainXml::End) return false;
                            has_value = true;
                        } else if (is(x.name(), "is")) {
                            value = QString();
                            // Drops the bytes of an earlier v, as the last value in a cell counts.
                            raw.reset();
                            std::optional<QString> item = plain_string_item(x);
                            if (!item) return false;
                            value = std::move(*item);
                            has_value = true;
                        }
                        break;
                    case PlainXml::End:
                        if (is(x.name(), "c")) in_cell = false;
                        break;
                    case PlainXml::Text: break;
                    default: return false;
                }
            }
            if (!has_value) continue;
            if (is(type, "s")) {
                qint64 index = 0;
                // Plain bytes are parsed without making a string. Decoded text is converted first,
                // and a character outside Latin-1 becomes "?" there, which digits() refuses.
                if (!digits(raw ? *raw : QByteArrayView(value.toLatin1()), 9, &index) || size_t(index) >= strings.size())
                    return false;
                value = strings[size_t(index)];
            } else {
                if (raw && !raw->isEmpty()) value = QString::fromUtf8(*raw);
                if (type.isEmpty() || is(type, "n")) value = number_text(value);
            }
            put(sheet.rows, limits, r, c, value);
        }
    }
}

// Worksheet names and their part paths, in the workbook's order.
std::vector<std::pair<QString, QString>> worksheet_parts(const QByteArray& workbook, const QByteArray& rels) {
    // Sheet names and file locations are in two parts joined by an id: the relationships give the
    // path for each id, and the workbook gives the names, ids and order.
    std::map<QString, QString> targets;
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship") {
            QString target = r.attributes().value(QLatin1String("Target")).toString();
            // Targets are relative to the xl folder unless they begin with a slash:
            // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give
            // "xl/worksheets/sheet1.xml", the form zip entries use.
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
        // A sheet entry whose id has no relationship has no part to read and is left out.
        if (found != targets.end()) parts.emplace_back(w.attributes().value(QLatin1String("name")).toString(), found->second);
    }
    return parts;
}

// The sheet the workbook's first view shows (0 when it names none).
int active_tab(const QByteArray& workbook) {
    // A missing or unreadable number also gives 0. The value is not checked against the sheets
    // here; read_xlsx does that.
    QXmlStreamReader w(workbook);
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == u"workbookView") return w.attributes().value(QLatin1String("activeTab")).toInt();
    }
    return 0;
}

// Reads the workbook, its relationships and the shared strings before any sheet, since cells point
// into the strings. One failing sheet refuses the whole file, so no caller gets part of a
// workbook.
ReadBook read_xlsx(const QString& path, const ReadLimits& limits) {
    ReadBook book;
    XlsxPackage package(path);
    if (!package.is_open()) return {{}, reading_failure(path)};
    const auto failed = [&path](PartRead r) -> ReadBook {
        return {{}, r == PartRead::TooLarge ? size_failure(path) : reading_failure(path)};
    };
    QByteArray workbook, rels, sst;
    if (const PartRead r = package.part(QStringLiteral("xl/workbook.xml"), &workbook); r != PartRead::Read) return failed(r);
    if (const PartRead r = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels); r != PartRead::Read)
        return failed(r);
    const PartRead strings_read = package.part(QStringLiteral("xl/sharedStrings.xml"), &sst);
    // A missing string part is accepted, because a workbook of numbers and inline texts needs
    // none. A cell that still refers to a shared string then refuses its sheet.
    if (strings_read == PartRead::TooLarge) return failed(strings_read);
    std::vector<QString> strings;
    if (strings_read == PartRead::Read) {
        std::optional<std::vector<QString>> plain = full_reader_only ? std::nullopt : plain_shared_strings(sst);
        strings = plain ? std::move(*plain) : shared_strings(sst);
    }
    const auto parts = worksheet_parts(workbook, rels);
    if (parts.size() > max_sheets) return failed(PartRead::TooLarge);
    for (const auto& [name, part] : parts) {
        QByteArray bytes;
        if (const PartRead r = package.part(part, &bytes); r != PartRead::Read) return failed(r);
        Sheet sheet{name, {}};
        if (full_reader_only || !plain_sheet_rows(bytes, strings, limits, sheet)) {
            // Removes what the first pass put before it gave up, so that the result comes from the
            // full reader alone.
            sheet.rows.clear();
            if (!read_sheet_rows(bytes, strings, limits, sheet)) return {{}, reading_failure(path)};
        }
        book.sheets.push_back(std::move(sheet));
    }
    const int active = active_tab(workbook);
    // A number outside the sheets read leaves book.active at its initial value.
    if (active >= 0 && active < int(book.sheets.size())) book.active = active;
    return book;
}

struct XlsCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

// The legacy reader lays out each sheet's declared rows times columns as it opens the
// file, whatever cells follow. Those declarations are read here first, from the file's
// compound-document stream, so that a sheet declaring more than any real list is refused
// before that allocation. A file whose stream or records cannot be followed is refused
// here too: the legacy reader reads past its buffers on some such files.
class CompoundFile {
public:
    // Holds a reference, so the bytes must outlive this object.
    explicit CompoundFile(const QByteArray& bytes) : b_(bytes) {}

    // Returns the bytes of the named stream, or nothing when it is absent or the structure cannot
    // be followed. The steps build on each other: the header gives the sector size, the allocation
    // table makes chains readable, and a chain gives the directory with the streams.
    std::optional<QByteArray> stream(QStringView wanted) {
        // Every header field read below lies in the first 512 bytes; the last of the 109 table
        // entries ends exactly there.
        if (b_.size() < 512) return std::nullopt;
        const quint16 shift = u16(0x1E), mini_shift = u16(0x20);
        // Accepts sectors of 512 or 4096 bytes and small pieces of 64 bytes, the size the last
        // chain() call below relies on.
        if ((shift != 9 && shift != 12) || mini_shift != 6) return std::nullopt;
        sector_ = qsizetype(1) << shift;
        if (!load_fat()) return std::nullopt;
        const auto dir = chain(u32(0x30), fat_, sector_, 0);
        if (!dir) return std::nullopt;
        std::optional<QByteArray> root;
        for (qsizetype at = 0; at + 128 <= dir->size(); at += 128) {
            const char* e = dir->constData() + at;
            // The stored length counts bytes and includes the closing zero: "Workbook" has 18, and
            // 18 / 2 - 1 gives 8 characters. It is capped at the 64-byte field. An unused entry
            // has 0, which becomes -1 and is skipped.
            const int length = std::min<int>(qFromLittleEndian<quint16>(e + 64), 64) / 2 - 1;
            if (length < 0) continue;
            QString name;
            for (int i = 0; i < length; ++i) name += QChar(qFromLittleEndian<quint16>(e + 2 * i));
            const quint32 start = qFromLittleEndian<quint32>(e + 116);
            const quint32 size = qFromLittleEndian<quint32>(e + 120);
            // The root's own chain holds the small streams. It is kept when its entry comes by,
            // since a small stream met later is cut from it.
            if (e[66] == 5 && !root) root = chain(start, fat_, sector_, size);
            if (e[66] != 2 || name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            // At or above the header's cutoff a stream lies in ordinary sectors.
            if (size >= u32(0x38)) return chain(start, fat_, sector_, size);
            // A small stream lives in 64-byte pieces of the root's stream.
            const auto minifat_bytes = chain(u32(0x3C), fat_, sector_, 0);
            if (!root || !minifat_bytes) return std::nullopt;
            std::vector<quint32> minifat;
            for (qsizetype k = 0; k + 4 <= minifat_bytes->size(); k += 4)
                minifat.push_back(qFromLittleEndian<quint32>(minifat_bytes->constData() + k));
            return chain(start, minifat, 64, size, &*root);
        }
        return std::nullopt;
    }

private:
    // These two do not check the position; callers make sure the bytes are there.
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(b_.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(b_.constData() + at); }
    // The sectors after the header, a partial last one included: 1536 bytes with sectors of 512
    // give 2.
    qsizetype sectors() const { return (b_.size() - sector_ + sector_ - 1) / sector_; }

    // Gathers the sectors that hold the allocation table, 109 from the header and the rest from a
    // linked list, and then joins their entries into fat_, where entry s names the sector after s.
    bool load_fat() {
        std::vector<quint32> fat_sectors;
        const quint32 count = u32(0x2C);
        // A file cannot hold more table sectors than it has sectors, so a false count is refused
        // before anything is gathered.
        if (count > quint32(sectors())) return false;
        for (int i = 0; i < 109 && fat_sectors.size() < count; ++i) fat_sectors.push_back(u32(0x4C + 4 * i));
        quint32 difat = u32(0x44);
        // The guard ends a list that loops back on itself.
        for (qsizetype guard = 0; fat_sectors.size() < count && guard < sectors(); ++guard) {
            // The header takes the place of one sector, so sector 2 with 512-byte sectors begins
            // at byte 1536.
            const qsizetype at = (qsizetype(difat) + 1) * sector_;
            if (difat >= quint32(sectors()) || at + sector_ > b_.size()) return false;
            // The last four bytes of such a sector are not an entry but the link to the next one,
            // read just below.
            for (qsizetype k = 0; k + 4 < sector_ && fat_sectors.size() < count; k += 4) fat_sectors.push_back(u32(at + k));
            difat = u32(at + sector_ - 4);
        }
        for (quint32 f : fat_sectors) {
            const qsizetype at = (qsizetype(f) + 1) * sector_;
            if (f >= quint32(sectors()) || at + sector_ > b_.size()) return false;
            for (qsizetype k = 0; k < sector_; k += 4) fat_.push_back(u32(at + k));
        }
        return true;
    }

    // The bytes of a chain of sectors (from `data`, or from the file after its header);
    // `size` 0 takes the whole chain.
    std::optional<QByteArray> chain(quint32 first, const std::vector<quint32>& table, qsizetype piece, quint32 size,
                                    const QByteArray* data = nullptr) const {
        QByteArray out;
        // Positions in the file start after the header; the root's stream has none.
        const qsizetype base = data ? 0 : sector_;
        const QByteArray& from = data ? *data : b_;
        quint32 s = first;
        for (size_t steps = 0; s != 0xFFFFFFFEu; ++steps) {
            // Refuses a link beyond the table, which the other reserved marks also are, and a
            // chain longer than the table, which must be running in a circle.
            if (s >= table.size() || steps > table.size()) return std::nullopt;
            const qsizetype at = base + qsizetype(s) * piece;
            if (at + piece > from.size()) return std::nullopt;
            out.append(from.constData() + at, piece);
            // A size of 600 with pieces of 512 stops after two pieces, and the 1024 bytes are cut
            // to 600 below.
            if (size && out.size() >= qsizetype(size)) break;
            s = table[s];
        }
        if (size) {
            // A chain that ends before its declared size counts as damaged.
            if (out.size() < qsizetype(size)) return std::nullopt;
            out.truncate(size);
        }
        return out;
    }

    const QByteArray& b_;
    qsizetype sector_ = 512;
    std::vector<quint32> fat_;
};

// The most cells any sheet of the legacy file declares; nothing when the file cannot be followed.
std::optional<quint64> xls_declared_cells(const QString& path) {
    QFile file(path);
    // The size is checked before the file is loaded into memory whole.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(max_read_total)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    CompoundFile cf(bytes);
    // The stream is named Workbook in newer files of this format and Book in older ones.
    std::optional<QByteArray> stream = cf.stream(u"Workbook");
    if (!stream) stream = cf.stream(u"Book");
    if (!stream) return std::nullopt;
    quint64 most = 0;
    // The stream is a run of records: two bytes of type, two of length, then the body.
    for (qsizetype at = 0; at + 4 <= stream->size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream->constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(stream->constData() + at + 2);
        const char* body = stream->constData() + at + 4;
        // A record reaching past the stream means it cannot be followed. The check comes before
        // anything in the body is read.
        if (at + 4 + length > stream->size()) return std::nullopt;
        // This record declares a sheet's extent. The longer form has 32-bit rows, the shorter one
        // 16-bit rows at other places. 1000 rows by 20 columns count as 20000 cells, and the
        // product is taken in 64 bits so that it cannot wrap.
        if (type == 0x0200 && length >= 14)
            most = std::max<quint64>(most, quint64(qFromLittleEndian<quint32>(body + 4)) * qFromLittleEndian<quint16>(body + 10));
        else if (type == 0x0200 && length >= 10)
            most = std::max<quint64>(most, quint64(qFromLittleEndian<quint16>(body + 2)) * qFromLittleEndian<quint16>(body + 6));
        at += 4 + length;
    }
    return most;
}

ReadBook read_xls(const QString& path, const ReadLimits& limits) {
    const QByteArray name = QFile::encodeName(path);
    const auto cells = xls_declared_cells(path);
    if (!cells) return {{}, reading_failure(path)};
    // Sheets are judged singly: 65536 rows by 64 columns are exactly the limit and pass, while 65
    // columns are refused. This has to come before freexl_open, which does the allocating.
    if (*cells > max_xls_cells) return {{}, size_failure(path)};
    const void* raw = nullptr;
    if (freexl_open(name.constData(), &raw) != FREEXL_OK) {
        // The handle is not yet owned by the unique_ptr, so one left by a failed open is closed by
        // hand.
        if (raw) freexl_close(raw);
        return {{}, reading_failure(path)};
    }
    // From here on every return closes the file.
    std::unique_ptr<const void, XlsCloser> handle(raw);
    unsigned int count = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return {{}, reading_failure(path)};
    ReadBook book;
    for (unsigned short s = 0; s < count; ++s) {
        const char* sheet_name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        // FreeXL answers for the active worksheet, so the sheet is selected before its dimensions
        // and cells are asked for.
        if (freexl_get_worksheet_name(raw, s, &sheet_name) != FREEXL_OK || freexl_select_active_worksheet(raw, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK)
            return {{}, reading_failure(path)};
        Sheet sheet{QString::fromUtf8(sheet_name ? sheet_name : ""), {}};
        // Negative limits become 0. Only cells inside the limits are visited, so a large sheet
        // costs no more than what is kept.
        const unsigned int kept_rows = std::min<unsigned int>(rows, unsigned(std::max(limits.rows, 0)));
        const unsigned short kept_cols =
            std::min<unsigned short>(cols, static_cast<unsigned short>(std::clamp(limits.columns, 0, 65535)));
        for (unsigned int r = 0; r < kept_rows; ++r) {
            for (unsigned short c = 0; c < kept_cols; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK) return {{}, reading_failure(path)};
                switch (cell.type) {
                    case FREEXL_CELL_INT: put(sheet.rows, limits, r, c, QString::number(cell.value.int_value)); break;
                    case FREEXL_CELL_DOUBLE: put(sheet.rows, limits, r, c, number_text(cell.value.double_value)); break;
                    // FreeXL hands dates and times over as text, so they are stored the same way
                    // as strings.
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        put(sheet.rows, limits, r, c, QString::fromUtf8(cell.value.text_value ? cell.value.text_value : ""));
                        break;
                    // Empty cells are not put, so a row ends at its last filled cell.
                    default: break;
                }
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace

namespace testing {
void read_with_full_parser(bool on) { full_reader_only = on; }
}  // namespace testing

WorkbookFormat workbook_format(const QString& path) {
    QFile file(path);
    // Eight bytes, without a read buffer filled for them.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return WorkbookFormat::Other;
    char bytes[8];
    // A failed read gives -1, which the next line turns into an empty view that matches neither
    // signature.
    const qint64 n = file.read(bytes, sizeof bytes);
    const QByteArrayView head(bytes, std::max<qint64>(n, 0));
    // Any zip file passes this test; one that is no workbook is refused later, when read_xlsx
    // finds no workbook part.
    if (head.startsWith("PK\x03\x04")) return WorkbookFormat::Xlsx;
    // Other documents share this container. They are refused in read_xls, where no workbook stream
    // is found.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return WorkbookFormat::Xls;
    return WorkbookFormat::Other;
}

ReadBook read_workbook(const QString& path, const ReadLimits& limits) {
    // Starts out as the failure, which is what a file of neither format returns.
    ReadBook book{{}, reading_failure(path)};
    switch (workbook_format(path)) {
        case WorkbookFormat::Xlsx: book = read_xlsx(path, limits); break;
        case WorkbookFormat::Xls: book = read_xls(path, limits); break;
        case WorkbookFormat::Other: break;
    }
    // A damaged index can leave a workbook without sheets: that is no list either.
    if (book.error.isEmpty() && book.sheets.empty())
        book.error = QStringLiteral("試算表檔案 %1 沒有工作表").arg(QDir::toNativeSeparators(path));
    return book;
}

}  // namespace kiv::office
