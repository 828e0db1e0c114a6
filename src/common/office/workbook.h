#pragma once
// Spreadsheets: a workbook written as .xlsx (cells kept in memory until saved)
// and a reader of .xlsx and legacy .xls files that gives every cell as text.

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace kiv::office {

class Workbook {
public:
    // Sheet names follow the spreadsheet rules: at most 31 characters, none of []:*?/\ .
    int add_sheet(const QString& name);
    // Rows and columns count from 0. Text cells keep leading zeros.
    void set_text(int sheet, int row, int col, const QString& text);
    void set_number(int sheet, int row, int col, double value);
    void set_column_width(int sheet, int col, double chars);

    // Writes the workbook owner-only beside `path` and renames it over `path`,
    // so an earlier file is replaced only by a complete one. "" or the reason.
    QString save(const QString& path) const;

private:
    struct Cell {
        bool is_number = false;
        QString text;
        double number = 0;
    };
    struct SheetData {
        QString name;
        std::map<std::pair<int, int>, Cell> cells;
        std::map<int, double> widths;
    };
    std::vector<SheetData> sheets_;
};

struct Sheet {
    QString name;
    std::vector<std::vector<QString>> rows;  // ragged rows padded to each row's last cell
};

struct ReadBook {
    std::vector<Sheet> sheets;
    QString error;  // "" when read
};

// Reads .xlsx or legacy .xls, told apart by their first bytes. Whole numbers
// come back without a decimal point ("12", not "12.0").
ReadBook read_workbook(const QString& path);

}  // namespace kiv::office
