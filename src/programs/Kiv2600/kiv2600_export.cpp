/*
 * Builds the two workbooks in memory from rows that are already selected, and judges the export
 * path. Both builders find their groups and students by comparing neighbouring rows, so rows that
 * belong together must stand next to each other. Cells go through Sheet, which writes them and
 * notes their width in Widths; the widths are applied after the last cell. Both layouts share the
 * six fixed columns, a title on rows 0 and 1, headings on row 2 and students from row 3. The
 * caller gets the book with its student count; nothing is saved here.
 */
#include "kiv2600_export.h"

#include "app/medium.h"
#include "text/big5.h"
#include "text/number_format.h"
#include "text/roc_date.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <vector>

namespace kiv::p2600 {

namespace {

const QString kGrouped = QStringLiteral("#,##0;-#,##0;");  // zero shows nothing
const office::CellStyle kGroupedStyle{false, false, 0, kGrouped};
const QString kTen(10, u' ');

// The width of an amount as grouped_blank shows it (not zero): digits, commas and sign.
int grouped_width(qint64 v) {
    // Negating as unsigned keeps the smallest qint64 from overflowing.
    quint64 m = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    int digits = 1;
    while (m >= 10) {
        m /= 10;
        ++digits;
    }
    // (digits - 1) / 3 counts the commas: 1234567 has 7 digits and 2 commas, width 9; -1234 gives
    // 4 + 1 + 1 = 6.
    return digits + (digits - 1) / 3 + (v < 0 ? 1 : 0);
}

// Columns sized by the Big5 width of what they hold (the widest line of a cell).
class Widths {
public:
    // Identity names are joined by line feeds, so the text is measured line by line; taken as one
    // string it would make the column too wide.
    void see(int col, QStringView shown) {
        int widest = 0;
        while (true) {
            const qsizetype end = shown.indexOf(u'\n');
            widest = std::max(widest, text::big5_len(end < 0 ? shown : shown.first(end)));
            if (end < 0) break;
            shown = shown.sliced(end + 1);
        }
        see_width(col, widest);
    }
    void see_width(int col, int width) {
        // Columns skipped on the way are filled with -1, which apply leaves alone; a 0 would set
        // them to width 2.
        if (size_t(col) >= widths_.size()) widths_.resize(size_t(col) + 1, -1);
        widths_[size_t(col)] = std::max(widths_[size_t(col)], width);
    }
    void apply(office::Workbook& b, int sheet) const {
        for (size_t col = 0; col < widths_.size(); ++col)
            if (widths_[col] >= 0) b.set_column_width(sheet, int(col), widths_[col] + 2);
    }

private:
    std::vector<int> widths_;  // -1: nothing seen in the column
};

// Refers to the book without owning it, so it must not outlive the BuiltBook it writes into.
struct Sheet {
    office::Workbook& book;
    int index;
    Widths widths;

    void text(int row, int col, const QString& t) {
        book.set_text(index, row, col, t);
        widths.see(col, t);
    }
    // An amount: a number cell, empty for zero.
    void amount(int row, int col, qint64 v) {
        // Leaving before set_number keeps the cell empty and the column's width untouched.
        if (v == 0) return;
        book.set_number(index, row, col, double(v));
        book.set_style(index, row, col, kGroupedStyle);
        widths.see_width(col, grouped_width(v));
    }
    // Title and info line bypass the widths: they span merged columns, and measuring them would
    // stretch column 0.
    void title(int last_col, const QString& t, const QString& info) {
        book.set_text(index, 0, 0, t);
        book.set_style(index, 0, 0, {true, true, 14, {}});
        book.merge(index, 0, 0, last_col);
        book.set_text(index, 1, 0, info);
        book.set_style(index, 1, 0, {true, false, 0, {}});
        book.merge(index, 1, 0, last_col);
    }
    // The labels stay left of column 6, where the sums begin in both workbooks.
    void totals(int row, int students) {
        book.set_text(index, row, 0, QStringLiteral(" 筆數: ") + QString::number(students));
        book.merge(index, row, 0, 2);
        book.set_text(index, row, 4, QStringLiteral("加總:"));
    }
};

const QStringList kFixed = {QStringLiteral("年"),       QStringLiteral("班"),       QStringLiteral("座號"),
                            QStringLiteral("學生姓名"), QStringLiteral("繳款方式"), QStringLiteral("身分別")};

// Columns 1 to 6 of a student row.
template <typename Row>
void student_cells(Sheet& s, int row, const Row& r, const Identities& ids) {
    // These cells must keep the order of kFixed, which supplies their headings.
    s.text(row, 0, getGrade(QString::number(r.grade)));
    s.text(row, 1, text::zero_padded(r.cls, 2));
    s.text(row, 2, text::zero_padded(r.seat, 2));
    s.text(row, 3, r.name);
    const bool transfer = r.preway == QLatin1String("1");
    // A preway of "1" is a transfer, marked with # when acctid2 is filled; any other value, empty
    // included, shows as 臨櫃.
    s.text(row, 4, !transfer ? QStringLiteral("臨櫃") : r.acctid2.isEmpty() ? QStringLiteral("轉帳") : QStringLiteral("轉帳#"));
    const QString names = identity_names(ids.value(r.std_id), u'\n');
    if (!names.isEmpty()) {
        s.text(row, 5, names);
        s.book.set_style(s.index, row, 5, {});
    }
}

QString today_text(const QDate& today) { return text::roc_head_date(today); }

}  // namespace

QString workbook_path(const QString& typed) {
    QString p = typed.trimmed();
    // "A.XLS" becomes "A.XLSx"; a ".xlsx" name or one without an extension only loses its outer
    // blanks.
    if (p.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) p += u'x';
    return p;
}

bool on_removable_medium(const QString& path) {
    const QString medium = app::removable_folder();
    if (medium.isEmpty()) return false;
    const QString dir = QDir::cleanPath(QFileInfo(medium).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    // The added slash keeps neighbours apart: with /media/usb as the folder, /media/usb2/a.xlsx
    // does not match.
    return file == dir || file.startsWith(dir + u'/');
}

// A group whose rows were split by another group would get a second sheet. Students are counted
// per sheet, so one who appears in two groups adds 2 to the count. Without rows the book gets no
// sheet.
BuiltBook detail_workbook(const DetailData& data, const QDate& today) {
    BuiltBook out;
    const auto& rows = data.rows;
    qsizetype i = 0;
    while (i < rows.size()) {
        // One sheet per fee group, in the order the groups come.
        const qint64 group = rows[i].grpid;
        qsizetype end = i;
        while (end < rows.size() && rows[end].grpid == group) ++end;
        // Its items by id, in the order of the classes and ids; found by id, never by name.
        std::map<qint64, int> item_col;
        QStringList headings = kFixed;
        headings << QStringLiteral("手續費");
        {
            QList<const DetailRow*> with_items;
            for (qsizetype k = i; k < end; ++k)
                if (rows[k].has_item) with_items << &rows[k];
            // Grade and class come before the item id, so item 9 of class 1 stands left of item 3
            // of class 2. Equal keys keep their row order, and the first row met for an id gives
            // the heading.
            std::stable_sort(with_items.begin(), with_items.end(), [](const DetailRow* a, const DetailRow* b) {
                return std::tie(a->tranday, a->grade, a->cls, a->itemid) < std::tie(b->tranday, b->grade, b->cls, b->itemid);
            });
            for (const DetailRow* r : with_items)
                if (!item_col.count(r->itemid)) {
                    // The size before the heading is added is its column: six fixed headings and
                    // the fee make 7 for the first item.
                    item_col[r->itemid] = int(headings.size());
                    headings << r->itemname.trimmed();
                }
        }
        headings << QStringLiteral("收款總金額");
        const int last = int(headings.size()) - 1;
        Sheet s{out.book, out.book.add_sheet(rows[i].grpname), {}};
        s.title(last, QStringLiteral("郵政轉帳\\臨櫃明細表"),
                kTen + QStringLiteral("收款日期 : ") + text::roc_list_date(rows[i].tranday) + kTen +
                    QStringLiteral("繳費群組 : ") + rows[i].grpname + kTen + QStringLiteral("印表日期 : ") + today_text(today) +
                    kTen);
        for (int c = 0; c <= last; ++c) {
            s.text(2, c, headings[c]);
            s.book.set_style(s.index, 2, c, {true, false, 0, {}});
        }
        std::map<int, qint64> totals;
        int row = 2;
        QString previous;
        for (qsizetype k = i; k < end; ++k) {
            const DetailRow& r = rows[k];
            // The test for k == i opens the first student even when std_id is empty and so equals
            // the initial previous.
            if (k == i || r.std_id != previous) {
                ++row;
                ++out.students;
                previous = r.std_id;
                student_cells(s, row, r, data.identities);
                // Fee and payment amount are taken from the student's first row only. Three item
                // rows that each carry 1000 and a fee of 10 give 1010, not 3030.
                s.amount(row, 6, r.fee);
                s.amount(row, last, r.payamt + r.fee);
                totals[6] += r.fee;
                totals[last] += r.payamt + r.fee;
            }
            if (r.has_item) {
                const auto found = item_col.find(r.itemid);
                if (found != item_col.end()) {
                    s.amount(row, found->second, r.itemamt);
                    totals[found->second] += r.itemamt;
                }
            }
        }
        ++row;
        // Students start on row 3, so the row number less 3 is their count: five students fill
        // rows 3 to 7, and 8 - 3 = 5.
        s.totals(row, row - 3);
        for (const auto& [col, sum] : totals) s.amount(row, col, sum);
        s.widths.apply(out.book, s.index);
        i = end;
    }
    return out;
}

// The sheet is made even without rows, with title, headings and a count of 0.
BuiltBook totals_workbook(const TotalsData& data, const QDate& today) {
    BuiltBook out;
    const auto& rows = data.rows;
    // One column per fee group, in group order; found by id.
    std::map<qint64, QString> groups;
    for (const TotalsRow& r : rows)
        if (!groups.count(r.grpid)) groups[r.grpid] = r.grpname.trimmed();
    QStringList headings = kFixed;
    std::map<qint64, int> group_col;
    // The map runs by ascending id: groups 12 and 15 get columns 6 and 7, and the three sums
    // follow in 8, 9 and 10, the last column.
    for (const auto& [id, name] : groups) {
        group_col[id] = int(headings.size());
        headings << name;
    }
    headings << QStringLiteral("收款金額(不含手續費)") << QStringLiteral("手續費") << QStringLiteral("收款總金額(含手續費)");
    const int last = int(headings.size()) - 1;
    Sheet s{out.book, out.book.add_sheet(QStringLiteral("郵政轉帳臨櫃總表")), {}};
    // first() must not be called on an empty list, so a null date stands in.
    const QDate first = rows.isEmpty() ? QDate() : rows.first().tranday;
    s.title(last, QStringLiteral("郵政轉帳\\臨櫃總表"),
            kTen + QStringLiteral("收款日期 : ") + text::roc_list_date(first) + kTen + QStringLiteral("印表日期 : ") +
                today_text(today) + kTen);
    for (int c = 0; c <= last; ++c) s.text(2, c, headings[c]);
    std::map<int, qint64> totals;
    int row = 2;
    qsizetype k = 0;
    while (k < rows.size()) {
        // A student's payments follow each other: one row with the sums over them.
        qsizetype end = k;
        while (end < rows.size() && rows[end].std_id == rows[k].std_id) ++end;
        ++row;
        ++out.students;
        student_cells(s, row, rows[k], data.identities);
        qint64 amt = 0, fee = 0;
        for (qsizetype j = k; j < end; ++j) {
            const TotalsRow& r = rows[j];
            // The id is sure to be found, since group_col was filled from these same rows; a
            // missing one would be inserted as column 0, the grade.
            const int col = group_col[r.grpid];
            s.amount(row, col, r.amt);
            totals[col] += r.amt;
            amt += r.amt;
            fee += r.fee;
        }
        // Amounts of 500 and 300 with a fee of 10 each give 800, 20 and 820 in the last three
        // columns.
        s.amount(row, last - 2, amt);
        s.amount(row, last - 1, fee);
        s.amount(row, last, amt + fee);
        totals[last - 2] += amt;
        totals[last - 1] += fee;
        totals[last] += amt + fee;
        k = end;
    }
    ++row;
    s.totals(row, row - 3);
    // The sums also pass through amount, so a large total widens its column before the widths are
    // applied.
    for (const auto& [col, sum] : totals) s.amount(row, col, sum);
    s.widths.apply(out.book, s.index);
    return out;
}

}  // namespace kiv::p2600
