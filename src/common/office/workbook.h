#pragma once
// Spreadsheets: a workbook written as .xlsx (cells kept in memory until saved)
// and a reader of .xlsx and legacy .xls files that gives every cell as text.

#include <QByteArrayView>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct lxw_worksheet;

namespace kiv::office {

// How a cell looks: alignment, font and the number format of a number cell
// ("#,##0" shows thousands; a format's empty third section hides zero).
struct CellStyle {
    bool centred = false;
    bool bold = false;
    double points = 0;  // font size; 0 keeps the default
    QString number_format;
    bool operator<(const CellStyle& o) const {
        return std::tie(centred, bold, points, number_format) < std::tie(o.centred, o.bold, o.points, o.number_format);
    }
};

class Workbook {
public:
    // Sheet names follow the spreadsheet rules: at most 31 characters, none of []:*?/\ .
    int add_sheet(const QString& name);
    // Rows and columns count from 0. Text cells keep leading zeros.
    void set_text(int sheet, int row, int col, const QString& text);
    void set_number(int sheet, int row, int col, double value);
    void set_column_width(int sheet, int col, double chars);
    // The cell keeps its value and takes the style.
    void set_style(int sheet, int row, int col, const CellStyle& style);
    // Cells first_col..last_col of a row shown as one; the first cell's value and style cover it.
    void merge(int sheet, int row, int first_col, int last_col);

    // Writes the workbook owner-only beside `path` and renames it over `path`,
    // so an earlier file is replaced only by a complete one. "" or the reason.
    QString save(const QString& path) const;

private:
    enum class Kind : char { None, Text, Number };
    struct Cell {
        Kind kind = Kind::None;  // None: a style without a value yet
        int style = -1;          // index into styles_; -1 for none
        QString text;
        double number = 0;
    };
    struct SheetData {
        QString name;
        std::map<std::pair<int, int>, Cell> cells;
        std::map<int, double> widths;
        std::vector<std::tuple<int, int, int>> merges;  // row, first and last column
    };
    // Cells come row by row, left to right: the next one is added at the end without a search.
    Cell& cell(int sheet, int row, int col);
    std::vector<SheetData> sheets_;
    // The distinct styles in use; a cell keeps its style's index.
    std::vector<CellStyle> styles_;
};

// A workbook file on its way to its target (workbook.cpp), for Workbook and TextSheetWriter.
class BookFile;

// One sheet of text cells written while they are read, for exports of thousands of rows:
// each cell goes to the file's writer as it comes, none is kept as a text. Cells come row
// by row, left to right, each once; the file is then the one a Workbook of the same text
// cells saves. Nothing is written unless it is saved.
class TextSheetWriter {
public:
    TextSheetWriter(const QString& path, const QString& sheet_name);
    ~TextSheetWriter();
    TextSheetWriter(const TextSheetWriter&) = delete;
    TextSheetWriter& operator=(const TextSheetWriter&) = delete;

    // The text as UTF-8; it ends at a NUL, as a set_text cell's does.
    void add(int row, int col, QByteArrayView utf8);
    void add(int row, int col, const QString& text);
    // As Workbook::save: "" or the reason.
    QString save();

private:
    std::unique_ptr<BookFile> file_;
    lxw_worksheet* sheet_ = nullptr;  // none when it could not be added
    std::string cell_;                // the cell handed over, ended by its NUL
};

struct Sheet {
    QString name;
    std::vector<std::vector<QString>> rows;  // ragged rows padded to each row's last cell
};

// What a reader keeps of a sheet: the rows and columns its caller reads. Cells beyond
// them are passed over unkept, so a file naming a far cell costs nothing; a caller that
// needs to know whether its data go on past the last kept row looks at that row.
// The defaults hold a whole legacy sheet's rows, for reading back what the suite wrote.
struct ReadLimits {
    int rows = 65536;
    int columns = 64;
};

struct [[nodiscard]] ReadBook {
    std::vector<Sheet> sheets;
    QString error;    // "" when read
    int active = -1;  // the sheet the workbook's view shows (.xlsx); -1 when the file does not say
};

enum class WorkbookFormat { Xlsx, Xls, Other };
// The format by the file's first bytes, whatever its name.
WorkbookFormat workbook_format(const QString& path);

// Reads .xlsx or legacy .xls, told apart by their first bytes, keeping the cells within
// `limits`. Whole numbers come back without a decimal point ("12", not "12.0"). A file
// whose parts or sheets are larger than any real list (a damaged or hostile one) is
// refused by their declared sizes before anything is extracted.
ReadBook read_workbook(const QString& path, const ReadLimits& limits = {});

namespace testing {
// Reads every sheet and string table with the full XML reader alone, for comparing the fast one with it.
void read_with_full_parser(bool on);
}  // namespace testing

}  // namespace kiv::office
