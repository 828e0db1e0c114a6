/*
 * Checks the workbook code by round trips through real files: a book is saved into a temporary
 * directory, then read back as rows of text or opened as a zip archive to look at its XML. Other
 * inputs are built by hand, as raw bytes, as packages assembled part by part, or as good files
 * with a few bytes changed, to show what the reader accepts, passes over or refuses. Saving and
 * reading both report through an error string that is empty on success, so the checks compare it
 * with QString(). Each test owns its QTemporaryDir, which removes the files when the test ends, so
 * the tests share no files. The last test also switches a setting that outlives the call and has
 * to be put back.
 */
#include "office/workbook.h"

#include "support/legacy_xls.h"
#include "support/package_members.h"
#include "support/xlsx_package.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace office = kiv::office;
namespace test = kiv::test;

namespace {

// WriteOnly truncates, so a second call with the same name replaces the earlier file; the loops
// that rewrite "bad.xlsx" rely on this. The QFile goes out of scope on return, which flushes and
// closes it, so the path handed back can be read at once.
QString write_bytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A package as other spreadsheet programs write it, part by part.
QString write_package(const QTemporaryDir& dir, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    // The name is fixed, so a directory holds one such package at a time and a second call
    // replaces the first.
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    // libzip keeps only a pointer to each buffer and reads the bytes in zip_close, so these arrays
    // have to live until then. The 0 passed to zip_source_buffer leaves the freeing to them.
    std::vector<QByteArray> kept;
    kept.reserve(parts.size());
    for (const auto& [name, bytes] : parts) {
        kept.push_back(bytes);
        zip_source_t* src = zip_source_buffer(z, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    }
    // The archive is written to disk here and not before, so this result is the one that tells
    // whether the package exists.
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

}  // namespace

// Text and numbers take different ways in and come back as text alike. "0012" has to keep its
// zeros, which it would lose if it were stored as a number, and the non-ASCII sheet name has to
// survive both the writing and the reading.
TEST(Workbook, CellsComeBackAsTheyWereWritten) {
    QTemporaryDir dir;
    office::Workbook book;
    const int students = book.add_sheet(QStringLiteral("學生資料"));
    const int totals = book.add_sheet(QStringLiteral("Totals"));
    book.set_text(students, 0, 0, QStringLiteral("0012"));
    book.set_text(students, 0, 2, QStringLiteral("王小明"));
    book.set_number(students, 1, 1, 1234);
    book.set_number(students, 1, 2, 12.5);
    book.set_column_width(students, 2, 20);
    book.set_text(totals, 2, 0, QStringLiteral("A123456789"));
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(book.save(path), QString());

    // Saved books hold personal data such as the id number above, so only the owner may read or
    // write the file. The mask 0777 drops the file type bits that st_mode also carries.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const office::ReadBook read = office::read_workbook(path);
    ASSERT_EQ(read.error, QString());
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("學生資料"));
    using Rows = std::vector<std::vector<QString>>;
    // Columns that were not written before a row's last cell come back as empty strings: row 0 has
    // cells at 0 and 2 and so gives three texts, the middle one empty.
    EXPECT_EQ(read.sheets[0].rows, (Rows{{"0012", "", "王小明"}, {"", "1234", "12.5"}}));
    EXPECT_EQ(read.sheets[1].name, QStringLiteral("Totals"));
    // The only cell is at row 2, and the two rows above it come back as empty rows, so the index
    // of a row in the result is still its row in the sheet.
    EXPECT_EQ(read.sheets[1].rows, (Rows{{}, {}, {"A123456789"}}));
}

namespace {

// The style number of each cell of the first sheet, by its reference ("A1").
std::map<QString, QString> cell_styles(const QString& path) {
    // The map stays empty when the archive cannot be opened. The at() calls of the test then
    // throw, which gtest reports as a failure, so a missing file cannot pass unnoticed.
    std::map<QString, QString> styles;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return styles;
    zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
    QByteArray xml;
    char buffer[4096];
    // f is tested first, so a missing member leaves xml empty. zip_fread gives 0 at the end and -1
    // on an error, and both end the loop.
    for (zip_int64_t n; f && (n = zip_fread(f, buffer, sizeof buffer)) > 0;) xml.append(buffer, qsizetype(n));
    if (f) zip_fclose(f);
    zip_close(z);
    // The pattern relies on the writer putting s right after r. <c r="B1" s="2"/> gives
    // styles["B1"] = "2"; a cell without s still gets an entry, with an empty string, so count()
    // tells whether a cell was written at all.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?"));
    for (auto it = cell.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const auto m = it.next();
        styles[m.captured(1)] = m.captured(2);
    }
    return styles;
}

}  // namespace

// The calls come out of row and column order on purpose, while the file has to hold its cells in
// order. Value and style of a cell are set by separate calls, so either may come first and neither
// may wipe out the other.
TEST(Workbook, CellsWrittenInAnyOrderKeepTheirValuesAndStyles) {
    QTemporaryDir dir;
    office::Workbook book;
    const int s = book.add_sheet(QStringLiteral("S"));
    const office::CellStyle bold{false, true, 0, {}};
    book.set_text(s, 3, 1, QStringLiteral("late"));  // a later row first
    book.set_style(s, 0, 0, bold);                   // a style before its value
    book.set_text(s, 0, 0, QStringLiteral("title"));
    // The merge covers B1, which gets no value of its own. It is still written as a cell with a
    // style, as the lookup of "B1" below needs.
    book.merge(s, 0, 0, 2);
    book.set_number(s, 2, 2, 1234);
    book.set_style(s, 2, 2, {false, false, 0, QStringLiteral("#,##0")});
    book.set_text(s, 2, 0, QStringLiteral("plain"));  // before a cell of its row already written
    book.set_number(s, 3, 1, 7);                      // a text written over by a number ...
    book.set_style(s, 3, 1, bold);                    // ... in the style of the title
    book.set_style(s, 4, 0, bold);                    // a style without a value writes no cell
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(book.save(path), QString());

    const office::ReadBook read = office::read_workbook(path);
    ASSERT_EQ(read.error, QString());
    using Rows = std::vector<std::vector<QString>>;
    // The styled but empty cells do not lengthen the result: B1 adds no second text to the first
    // row, and the style on row 4 adds no fifth row. Row 3 holds "7" alone, so nothing is left of
    // "late".
    EXPECT_EQ(read.sheets.at(0).rows, (Rows{{"title"}, {}, {"plain", "", "1234"}, {"", "7"}}));

    const auto styles = cell_styles(path);
    EXPECT_EQ(styles.count(QStringLiteral("A5")), 0u);
    // The merged title's cells share the bold text format; a plain text cell keeps its own,
    // and a number in the title's style is no text cell.
    EXPECT_EQ(styles.at(QStringLiteral("B1")), styles.at(QStringLiteral("A1")));
    // The numbers themselves are the writer's choice, so the test compares them only with each
    // other. at() throws for a cell that was not written, so each line also proves that its cells
    // exist.
    EXPECT_NE(styles.at(QStringLiteral("A1")), styles.at(QStringLiteral("A3")));
    EXPECT_NE(styles.at(QStringLiteral("C3")), styles.at(QStringLiteral("A3")));
    EXPECT_NE(styles.at(QStringLiteral("B4")), styles.at(QStringLiteral("A1")));
    // Both cells hold numbers, and only their styles differ, bold against the "#,##0" format.
    // Equal numbers here would mean that one of the two styles was lost.
    EXPECT_NE(styles.at(QStringLiteral("B4")), styles.at(QStringLiteral("C3")));
}

// A save must replace the file as a whole or not touch it. The slash in "a/b" is not allowed in a
// sheet name, which makes the save fail although the path itself can be written.
TEST(Workbook, AFailedSaveKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = write_bytes(dir, QStringLiteral("out.xlsx"), "earlier");
    office::Workbook bad;
    bad.add_sheet(QStringLiteral("a/b"));
    EXPECT_NE(bad.save(path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    // Hidden files are listed too, so a temporary file left next to the target would raise the
    // count above 1.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The same path takes a valid book afterwards, which shows that an existing file is replaced
    // and that the failed save does not stand in the way of a later one.
    office::Workbook good;
    good.set_text(good.add_sheet(QStringLiteral("S")), 0, 0, QStringLiteral("new"));
    ASSERT_EQ(good.save(path), QString());
    EXPECT_EQ(office::read_workbook(path).sheets.at(0).rows.at(0).at(0), QStringLiteral("new"));
    // The directory "missing" does not exist; save reports that as an error and does not create
    // it.
    EXPECT_NE(good.save(dir.filePath(QStringLiteral("missing/out.xlsx"))), QString());
}

// A sheet written cell by cell as it is read is the file a Workbook of the same text
// cells saves, member by member: shared texts, blank cells, a text cut at its NUL.
TEST(Workbook, ATextSheetWrittenAsItIsReadIsTheWorkbookOfItsCells) {
    QTemporaryDir dir;
    // Each value stands for an edge case: a null and an empty QString, characters outside the
    // basic plane that take two UTF-16 units, markup characters and a tab, a NUL in the middle,
    // outer spaces, and 300 characters in one cell. "0012" appears three times, so the table of
    // shared texts has something to share.
    const QString cells[][4] = {
        {QStringLiteral("年級"), QStringLiteral("學號"), QStringLiteral("地址"), QStringLiteral("身份別")},
        {QStringLiteral("0012"), QString(), QStringLiteral("臺北市中正區"), QStringLiteral("2,5")},
        {QStringLiteral("0012"), QStringLiteral(""), QStringLiteral("𠀀 😀"), QStringLiteral("a<b&c\"\t")},
        {QStringLiteral("王") + QChar(0) + QStringLiteral("小明"), QStringLiteral(" x "), QString(300, u'長'),
         QStringLiteral("0012")},
    };
    office::Workbook book;
    const int sheet = book.add_sheet(QStringLiteral("學生資料"));
    office::TextSheetWriter writer(dir.filePath(QStringLiteral("written.xlsx")), QStringLiteral("學生資料"));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            book.set_text(sheet, row, col, cells[row][col]);
            // Odd cells go in as QString and even ones as UTF-8, so both overloads of add are
            // covered. "0012" arrives both ways, at (1,0) as QString and at (2,0) and (3,3) as
            // UTF-8, and has to end up as the same shared text. The array made by toUtf8() lives
            // only until the end of its statement, so add may not keep the view.
            if ((row + col) % 2)
                writer.add(row, col, cells[row][col]);
            else
                writer.add(row, col, QByteArrayView(cells[row][col].toUtf8()));
        }
    ASSERT_EQ(book.save(dir.filePath(QStringLiteral("saved.xlsx"))), QString());
    ASSERT_EQ(writer.save(), QString());

    const auto saved = kiv::test::package_members(dir.filePath(QStringLiteral("saved.xlsx")));
    // Without this check the comparison could pass with both files lacking a table of shared
    // texts, and sharing would go untested.
    ASSERT_TRUE(saved.count("xl/sharedStrings.xml"));
    // The comparison sits inside EXPECT_TRUE, so a difference is reported as false and the
    // contents of both packages are not printed.
    EXPECT_TRUE(saved == kiv::test::package_members(dir.filePath(QStringLiteral("written.xlsx"))));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("written.xlsx"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(office::read_workbook(dir.filePath(QStringLiteral("written.xlsx"))).sheets.at(0).rows.at(3).at(0),
              QStringLiteral("王"));
}

// A sheet left unsaved writes nothing at all; one that cannot be written says why as a
// Workbook does and keeps the earlier file, leaving no part behind.
TEST(Workbook, ATextSheetUnsavedWritesNothingAndARefusedOneKeepsTheEarlierFile) {
    QTemporaryDir dir;
    {
        // The inner block ends the writer's life without a call to save. Its destructor has to
        // drop whatever add has set aside, and the directory is looked at only after that.
        office::TextSheetWriter unsaved(dir.filePath(QStringLiteral("out.xlsx")), QStringLiteral("S"));
        unsaved.add(0, 0, QStringLiteral("x"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString path = write_bytes(dir, QStringLiteral("out.xlsx"), "earlier");
    // Two ways to fail: a sheet name that is not allowed, with a path that can be written, and a
    // valid name in a directory that does not exist. The first one aims at the file holding
    // "earlier", which is checked after the loop.
    const struct {
        QString path, sheet;
    } refused[] = {{path, QStringLiteral("a/b")}, {dir.filePath(QStringLiteral("missing/out.xlsx")), QStringLiteral("S")}};
    for (const auto& r : refused) {
        office::Workbook book;
        book.set_text(book.add_sheet(r.sheet), 0, 0, QStringLiteral("new"));
        office::TextSheetWriter writer(r.path, r.sheet);
        writer.add(0, 0, QStringLiteral("new"));
        const QString why = writer.save();
        EXPECT_FALSE(why.isEmpty()) << r.sheet.toStdString();
        // The texts themselves are compared, so a caller may change from one writer to the other
        // without its users seeing another message.
        EXPECT_EQ(why, book.save(r.path));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Workbook, FilesThatAreNoWorkbookAreRefused) {
    QTemporaryDir dir;
    // The cases fail at different depths: no file, plain text under an .xlsx name, the signature
    // of each format followed by filler, and last a sound zip archive that has no workbook part.
    const std::vector<QString> paths = {
        dir.filePath(QStringLiteral("absent.xlsx")),
        write_bytes(dir, QStringLiteral("text.xlsx"), "StdNo,Name\n"),
        write_bytes(dir, QStringLiteral("broken.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')),
        write_bytes(dir, QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')),
        write_package(dir, {{"[Content_Types].xml", "<Types/>"}}),
    };
    for (const QString& path : paths) {
        const office::ReadBook read = office::read_workbook(path);
        EXPECT_NE(read.error, QString()) << path.toStdString();
        // An error comes with no sheets at all, so a caller cannot take a partly read book for a
        // whole one.
        EXPECT_TRUE(read.sheets.empty()) << path.toStdString();
    }
}

// The format is told by the file's first bytes alone, whatever its name; a file shorter
// than a signature is neither format.
TEST(Workbook, AFileIsToldByItsFirstBytes) {
    QTemporaryDir dir;
    // The length is given because QByteArray would otherwise stop at the first zero byte; the same
    // form is used wherever bytes are meant to be exact.
    const QByteArray xls("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The pairs sit on both sides of each limit. Three bytes of the zip signature are not enough
    // and four are; seven bytes of the legacy one are not enough and eight are. A space before
    // "PK" moves the signature away from the start, and "last.xls" differs in its eighth byte
    // alone, so all eight have to be compared.
    const struct {
        const char* name;
        QByteArray bytes;
        office::WorkbookFormat format;
    } cases[] = {
        {"empty.xlsx", QByteArray(), office::WorkbookFormat::Other},
        {"three.xlsx", QByteArray("PK\x03", 3), office::WorkbookFormat::Other},
        {"four.bin", QByteArray("PK\x03\x04", 4), office::WorkbookFormat::Xlsx},
        {"package.xls", QByteArray("PK\x03\x04", 4) + QByteArray(40, 'x'), office::WorkbookFormat::Xlsx},
        {"late.xlsx", " PK\x03\x04 and more", office::WorkbookFormat::Other},
        {"seven.xls", xls.left(7), office::WorkbookFormat::Other},
        {"legacy.dat", xls, office::WorkbookFormat::Xls},
        {"legacy.xls", xls + QByteArray(600, '\0'), office::WorkbookFormat::Xls},
        {"last.xls", xls.left(7) + "\xE2", office::WorkbookFormat::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(office::workbook_format(write_bytes(dir, QString::fromLatin1(c.name), c.bytes)), c.format) << c.name;
    // A missing file and a directory give Other as well. The function has no separate error
    // result, so a caller learns the reason only when it tries to read the file.
    EXPECT_EQ(office::workbook_format(dir.filePath(QStringLiteral("absent.xlsx"))), office::WorkbookFormat::Other);
    EXPECT_EQ(office::workbook_format(dir.path()), office::WorkbookFormat::Other);
}

TEST(Workbook, ReadsWhatOtherProgramsWrite) {
    // Inline strings, cells and rows without references, a phonetic run and an absolute part path.
    QTemporaryDir dir;
    // The package has no [Content_Types].xml, so the reader has to find the sheet through the
    // workbook and its relationships alone. The target starts with a slash and counts from the
    // root of the package; the other tests use "worksheets/s.xml", which counts from xl/.
    const QString path = write_package(
        dir,
        {{"xl/workbook.xml",
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="名冊" sheetId="1" r:id="rId7"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Target="/xl/worksheets/s.xml"/></Relationships>)"},
         {"xl/sharedStrings.xml",
          R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t>林</t></r><r><t>志堃</t></r><rPh><t>りん</t></rPh></si></sst>)"},
         {"xl/worksheets/s.xml",
          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c t="s"><v>0</v></c><c t="inlineStr"><is><t>0101</t></is></c><c><v>3.0</v></c></row><row r="3"><c r="B3" t="str"><v>x</v></c></row></sheetData></worksheet>)"}});
    const office::ReadBook read = office::read_workbook(path);
    ASSERT_EQ(read.error, QString());
    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("名冊"));
    using Rows = std::vector<std::vector<QString>>;
    // Without references the first row's cells fall into A, B and C. The shared text joins its two
    // runs and leaves out the phonetic one, "0101" stays text, and the number 3.0 is given as "3".
    // The next row names itself 3, so an empty row 2 goes in between, and B3 gets an empty text
    // before it.
    EXPECT_EQ(read.sheets[0].rows, (Rows{{"林志堃", "0101", "3"}, {}, {"", "x"}}));
}

TEST(Workbook, FarCellsArePassedOverAndImpossibleOnesRefused) {
    // Cells beyond the caller's rows and columns cost nothing; references no sheet can
    // hold mark a damaged file.
    const struct {
        // Column XFD is the 16384th and the last one a sheet has, so XFD1 is valid and merely far,
        // while XFE1 is one too many. The row 99999999999999999999 and the column of fourteen Zs
        // do not fit into 64 bits, so a reader that let them wrap could take them for small
        // positions. The string index 4294967296 is 2 to the 32nd and would turn into 0 if cut to
        // 32 bits.
        const char* cells;
        bool read;
        size_t rows;
    } cases[] = {
        {R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1000000"><c r="A1000000"><v>2</v></c></row>)", true, 1},
        {R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c></row>)", true, 1},
        {R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2000000000"><c r="A2000000000"><v>2</v></c></row>)", false, 0},
        {R"(<row r="1"><c r="A2000000000"><v>2</v></c></row>)", false, 0},
        {R"(<row r="99999999999999999999"><c><v>2</v></c></row>)", false, 0},
        {R"(<row><c r="ZZZZZZZZZZZZZZ1"><v>2</v></c></row>)", false, 0},
        {R"(<row><c r="XFE1"><v>2</v></c></row>)", false, 0},
        {R"(<row><c t="s"><v>4294967296</v></c></row>)", false, 0},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // The worksheet element declares no namespace here, and the first two cases must still be
        // read, so sheet elements may not be required to carry one.
        const QString path = write_package(
            dir,
            {{"xl/workbook.xml",
              R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/s.xml"/></Relationships>)"},
             {"xl/worksheets/s.xml", QByteArray("<worksheet><sheetData>") + c.cells + "</sheetData></worksheet>"}});
        // The limits are rows first, then columns: ten rows and four columns.
        const office::ReadBook read = office::read_workbook(path, {10, 4});
        EXPECT_EQ(read.error.isEmpty(), c.read) << c.cells << " " << read.error.toStdString();
        if (c.read) {
            ASSERT_EQ(read.sheets.size(), 1u) << c.cells;
            EXPECT_EQ(read.sheets[0].rows.size(), c.rows) << c.cells;
            // One text in the row shows that the cell in XFD1 was dropped and did not pad the row
            // out to 16384 columns.
            EXPECT_EQ(read.sheets[0].rows[0], std::vector<QString>{"1"}) << c.cells;
        }
    }
}

TEST(Workbook, AnEntryDeclaringGigabytesIsRefusedBeforeItIsExtracted) {
    QTemporaryDir dir;
    const QByteArray good =
        test::xlsx_package(test::xlsx_parts(QStringLiteral("S"), {{QStringLiteral("1"), QStringLiteral("王")}}));
    const QString path = write_bytes(dir, QStringLiteral("good.xlsx"), good);
    // The unchanged package has to be readable under the same limits; otherwise the refusals below
    // could have some other cause.
    ASSERT_EQ(office::read_workbook(path, {10, 4}).error, QString());
    // Each round starts again from the good package and changes one part, so every one of the
    // three parts has to be checked by itself. 0x80000000 is 2 GiB, one more than a signed 32-bit
    // number can hold.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml"}) {
        const QString bad = write_bytes(dir, QStringLiteral("bad.xlsx"), test::with_declared_size(good, part, 0x80000000u));
        const office::ReadBook read = office::read_workbook(bad, {10, 4});
        // The text for "too large" is looked for, since any other message could come from a
        // failure after the extraction had begun.
        EXPECT_TRUE(read.error.contains(QStringLiteral("過大"))) << part << " " << read.error.toStdString();
        EXPECT_TRUE(read.sheets.empty());
    }
}

TEST(Workbook, LegacyFilesAreReadWithinTheLimitsAndHugeDeclaredSheetsRefused) {
    QTemporaryDir dir;
    const QByteArray good =
        test::legacy_xls({{QStringLiteral("學生資料"), {{"年級", "班級代號", "座號"}, {"1", "", "3", "林志堃"}}},
                          {QStringLiteral("備註"), {{"x"}}}});
    const QString path = write_bytes(dir, QStringLiteral("good.xls"), good);
    // Rows of different lengths keep their own lengths: the first has three texts and the second
    // four, with the empty one in the middle kept.
    const office::ReadBook all = office::read_workbook(path, {10, 10});
    ASSERT_EQ(all.error, QString());
    ASSERT_EQ(all.sheets.size(), 2u);
    using Rows = std::vector<std::vector<QString>>;
    EXPECT_EQ(all.sheets[0].name, QStringLiteral("學生資料"));
    EXPECT_EQ(all.sheets[0].rows, (Rows{{"年級", "班級代號", "座號"}, {"1", "", "3", "林志堃"}}));
    // One row and two columns are asked for, so the second row and the column "座號" are left out
    // without an error.
    EXPECT_EQ(office::read_workbook(path, {1, 2}).sheets[0].rows, (Rows{{"年級", "班級代號"}}));

    // The sheet declares the largest legacy sheet: refused before its cells are laid out.
    QByteArray huge = good;
    // The pattern is the head of the record that holds a sheet's dimensions, its number 0x0200 and
    // its length 14, each as two little-endian bytes. indexOf finds the first one in the file.
    const qsizetype dim = huge.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
    // indexOf gives -1 when the pattern is absent, and the writes below would then go to the wrong
    // bytes, so the test has to stop here.
    ASSERT_GT(dim, 0);
    // The offsets count from the start of the record, including its head of four bytes: the end
    // row is a 32-bit number at 8 and the end column a 16-bit one at 14. 65536 rows by 256 columns
    // make 16777216 cells. Calling data() detaches the copy, so good stays as it was.
    qToLittleEndian<quint32>(65536, huge.data() + dim + 8);
    qToLittleEndian<quint16>(256, huge.data() + dim + 14);
    const office::ReadBook refused = office::read_workbook(write_bytes(dir, QStringLiteral("huge.xls"), huge), {10, 10});
    // The caller asks for ten rows and ten columns, yet the file is refused: the size the sheet
    // declares counts, not the part that would be kept.
    EXPECT_TRUE(refused.error.contains(QStringLiteral("過大"))) << refused.error.toStdString();
}

// The fast reader of sheet and string parts must give what the full XML reader gives, cell
// for cell, and refuse what it refuses; whatever it is not sure of it leaves to the full one.
TEST(Workbook, TheFastSheetReaderAgreesWithTheFullXmlReader) {
    // The leading space lets this be put straight after an element's name, as in "<worksheet" +
    // ns.
    const QByteArray ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    // Two texts, so the valid indices are 0 and 1, and the second looks like a number with a
    // leading zero.
    const QByteArray plain_sst = "<sst" + ns + "><si><t>甲</t></si><si><t>0101</t></si></sst>";
    // No expected result is listed, because the full reader supplies it. The cases mix sound but
    // less common XML, such as prefixes, CDATA sections and character references, with broken XML,
    // such as crossed end tags or a bare ampersand, and with odd cell content. A new case needs
    // only a name and its two parts.
    const struct {
        const char* what;
        QByteArray sheet;
        // Most cases take the plain table; the ones about strings bring their own, so that the
        // reading of that part is compared as well.
        QByteArray sst;
    } cases[] = {
        {"as written",
         decl + "\n<worksheet" + ns +
             R"(><sheetData><row r="1" spans="1:2"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1"/><c r="C1" t="s"><v>1</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"references",
         "<worksheet" + ns +
             R"(><sheetData><row><c t="inlineStr"><is><t>a&amp;b&lt;&gt;&quot;&apos;&#x4E2D;&#25991;</t></is></c><c t="str"><v>&#x1F600;</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"sections",
         "<worksheet" + ns +
             R"(><sheetData><row><c><v><![CDATA[12]]></v></c><!-- note --><c t="inlineStr"><is><t><![CDATA[<x>]]></t></is></c></row></sheetData></worksheet>)",
         plain_sst},
        {"prefixes",
         R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="urn:r"><x:sheetData><x:row r:id="1"><x:c t="s"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
         plain_sst},
        {"undeclared prefix", R"(<x:worksheet><x:sheetData><x:row><x:c><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
         plain_sst},
        {"undeclared attribute prefix",
         "<worksheet" + ns + R"(><sheetData><row><c foo:bar="1"><v>1</v></c></row></sheetData></worksheet>)", plain_sst},
        {"empty namespace", "<worksheet" + ns + R"( xmlns:p=""><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"empty cells",
         "<worksheet" + ns +
             R"(><sheetData><row r="2"><c r="B2"/><c r="C2"></c><c><v/></c><c><v></v></c><c r="F2"><f>A1</f></c></row><row r="4"/></sheetData></worksheet>)",
         plain_sst},
        {"empty shared", "<worksheet" + ns + R"(><sheetData><row><c t="s"><v/></c></row></sheetData></worksheet>)", plain_sst},
        {"no references",
         "<worksheet" + ns +
             R"(><sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row><row r="7"><c r="c7"><v>4</v></c><c><v>5</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"odd indices",
         "<worksheet" + ns +
             R"(><sheetData><row><c t="s"><v>01</v></c><c t="s"><v> 1</v></c><c t="s"><v>+1</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"numbers",
         "<worksheet" + ns +
             R"(><sheetData><row><c><v>3.0</v></c><c t="n"><v>1E3</v></c><c><v>abc</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"spacing and quotes",
         "<worksheet" + ns + R"( ><sheetData ><row r = '1' ><c r='A1'   t = "s" ><v>0</v ></c ></row></sheetData></worksheet >)",
         plain_sst},
        {"attributes run together",
         "<worksheet" + ns + R"(><sheetData><row><c r="A1"t="s"><v>0</v></c></row></sheetData></worksheet>)", plain_sst},
        {"duplicate attribute",
         "<worksheet" + ns + R"(><sheetData><row><c r="A1" r="B1"><v>0</v></c></row></sheetData></worksheet>)", plain_sst},
        {"mismatched end", "<worksheet" + ns + R"(><sheetData><row><c><v>0</v></row></c></sheetData></worksheet>)", plain_sst},
        {"cut short", "<worksheet" + ns + R"(><sheetData><row><c><v>0</v></c></row>)", plain_sst},
        {"unknown entity", "<worksheet" + ns + R"(><sheetData><row><c t="str"><v>&nbsp;</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"bare ampersand", "<worksheet" + ns + R"(><sheetData><row><c t="str"><v>a & b</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"section end in text",
         "<worksheet" + ns + R"(><sheetData><row><c t="str"><v>a]]>b</v></c></row></sheetData></worksheet>)", plain_sst},
        {"control character", "<worksheet" + ns + "><sheetData><row><c t=\"str\"><v>a\x01</v></c></row></sheetData></worksheet>",
         plain_sst},
        {"control reference", "<worksheet" + ns + R"(><sheetData><row><c t="str"><v>a&#1;</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"broken utf-8", "<worksheet" + ns + "><sheetData><row><c t=\"str\"><v>a\xff\xfe</v></c></row></sheetData></worksheet>",
         plain_sst},
        {"line ends",
         decl + "\r\n<worksheet" + ns +
             ">\r\n<sheetData>\r\n<row><c "
             "t=\"inlineStr\"><is><t>a\r\nb\rc&#13;</t></is></c></row>\r\n</sheetData></worksheet>\r\n",
         plain_sst},
        {"text after the root", "<worksheet" + ns + R"(><sheetData/></worksheet>x)", plain_sst},
        {"second root", "<worksheet" + ns + R"(><sheetData/></worksheet><worksheet/>)", plain_sst},
        {"cell in a cell",
         "<worksheet" + ns +
             R"(><sheetData><row><c r="A1"><c r="B1"><v>1</v></c><v>2</v></c><c><v>3</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"element in a value", "<worksheet" + ns + R"(><sheetData><row><c><v>1<b/></v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"byte order mark", "\xEF\xBB\xBF<worksheet" + ns + R"(><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"other encoding",
         R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet)" + ns +
             "><sheetData><row><c t=\"str\"><v>caf\xe9</v></c></row></sheetData></worksheet>",
         plain_sst},
        {"document type",
         R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY n "9">]><worksheet)" + ns +
             R"(><sheetData><row><c><v>&n;</v></c></row></sheetData></worksheet>)",
         plain_sst},
        {"runs and phonetics",
         "<worksheet" + ns +
             R"(><sheetData><row><c t="inlineStr"><is><r><rPr><b/></rPr><t xml:space="preserve"> 林 </t></r><rPh sb="0" eb="1"><t>りん</t></rPh></is></c></row></sheetData></worksheet>)",
         plain_sst},
        {"strings with references",
         "<worksheet" + ns +
             R"(><sheetData><row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c></row></sheetData></worksheet>)",
         "<sst" + ns +
             R"(><si><t>a&amp;b</t></si><si><r><t>x</t></r><r><t>y</t></r><rPh><t>z</t></rPh></si><si><t><![CDATA[c]]></t></si></sst>)"},
        {"strings cut short",
         "<worksheet" + ns + R"(><sheetData><row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row></sheetData></worksheet>)",
         "<sst" + ns + R"(><si><t>a</t></si><si><t>b&bogus;c</t></si>)"},
        {"strings with a comment", "<worksheet" + ns + R"(><sheetData><row><c t="s"><v>1</v></c></row></sheetData></worksheet>)",
         "<sst" + ns + R"(><si><t>a</t></si><!-- x --><si><t>b</t></si></sst>)"},
        {"far and impossible cells",
         "<worksheet" + ns +
             R"(><sheetData><row r="1"><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c><c r="XFE1"><v>3</v></c></row></sheetData></worksheet>)",
         plain_sst},
    };
    const QByteArray workbook =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/s.xml"/></Relationships>)";
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = write_package(dir, {{"xl/workbook.xml", workbook},
                                                 {"xl/_rels/workbook.xml.rels", rels},
                                                 {"xl/sharedStrings.xml", c.sst},
                                                 {"xl/worksheets/s.xml", c.sheet}});
        const office::ReadBook fast = office::read_workbook(path, {20, 8});
        // The switch holds for all later reads, not only for the next one. It is set back before
        // the first check, because a failing ASSERT leaves the test at once and would otherwise
        // leave the full reader on for whatever runs next.
        office::testing::read_with_full_parser(true);
        const office::ReadBook full = office::read_workbook(path, {20, 8});
        office::testing::read_with_full_parser(false);
        // The message is compared too, so a file refused by both readers has to be refused with
        // the same words.
        EXPECT_EQ(fast.error, full.error) << c.what;
        // This has to be an ASSERT, since the rows are taken by index below. Two refused files
        // agree with no sheets on either side, and there are then no rows to compare.
        ASSERT_EQ(fast.sheets.size(), full.sheets.size()) << c.what;
        if (!full.sheets.empty()) {
            EXPECT_EQ(fast.sheets[0].rows, full.sheets[0].rows) << c.what;
        }
    }
}
