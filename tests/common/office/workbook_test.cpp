#include "office/workbook.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace office = kiv::office;

namespace {

QString write_bytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A package as other spreadsheet programs write it, part by part.
QString write_package(const QTemporaryDir& dir, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    std::vector<QByteArray> kept;
    kept.reserve(parts.size());
    for (const auto& [name, bytes] : parts) {
        kept.push_back(bytes);
        zip_source_t* src = zip_source_buffer(z, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

}  // namespace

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

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const office::ReadBook read = office::read_workbook(path);
    ASSERT_EQ(read.error, QString());
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("學生資料"));
    using Rows = std::vector<std::vector<QString>>;
    EXPECT_EQ(read.sheets[0].rows, (Rows{{"0012", "", "王小明"}, {"", "1234", "12.5"}}));
    EXPECT_EQ(read.sheets[1].name, QStringLiteral("Totals"));
    EXPECT_EQ(read.sheets[1].rows, (Rows{{}, {}, {"A123456789"}}));
}

TEST(Workbook, AFailedSaveKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = write_bytes(dir, QStringLiteral("out.xlsx"), "earlier");
    office::Workbook bad;
    bad.add_sheet(QStringLiteral("a/b"));
    EXPECT_NE(bad.save(path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    office::Workbook good;
    good.set_text(good.add_sheet(QStringLiteral("S")), 0, 0, QStringLiteral("new"));
    ASSERT_EQ(good.save(path), QString());
    EXPECT_EQ(office::read_workbook(path).sheets.at(0).rows.at(0).at(0), QStringLiteral("new"));
    EXPECT_NE(good.save(dir.filePath(QStringLiteral("missing/out.xlsx"))), QString());
}

TEST(Workbook, FilesThatAreNoWorkbookAreRefused) {
    QTemporaryDir dir;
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
        EXPECT_TRUE(read.sheets.empty()) << path.toStdString();
    }
}

TEST(Workbook, ReadsWhatOtherProgramsWrite) {
    // Inline strings, cells and rows without references, a phonetic run and an absolute part path.
    QTemporaryDir dir;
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
    EXPECT_EQ(read.sheets[0].rows, (Rows{{"林志堃", "0101", "3"}, {}, {"", "x"}}));
}
