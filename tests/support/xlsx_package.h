/*
 * Builds small workbook archives from named parts and supplies mutations that damage them.
 * xlsx_parts makes the XML parts, xlsx_package zips them, and xlsx_mutations returns functions
 * that take a random generator and give back a Mutant. Four of these edit the sheet XML and zip
 * the parts again; the last zips first and then patches a size through with_declared_size. The
 * mutations work from the parts given to xlsx_mutations, not from the bytes passed to each call.
 */
#pragma once
// Spreadsheet packages made part by part at test time, and the damage only this
// format knows: huge row numbers and cell references, huge declared sheet
// dimensions, shared-string numbers past the table, and archive entries that
// declare gigabytes. For the fuzz tests of the workbook readers.

#include "support/mutate.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace kiv::test {

using Parts = std::vector<std::pair<QString, QByteArray>>;

// The archive holding `parts`, compressed as spreadsheet programs do.
inline QByteArray xlsx_package(const Parts& parts) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.xlsx")));
    int error = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    for (const auto& [name, bytes] : parts) {
        // The last argument 0 leaves ownership with the caller: libzip neither copies nor frees
        // the bytes. They are read only in zip_close, so parts must stay alive and unchanged until
        // then.
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE);
    }
    // The archive is written to disk here, so the file can be read back only after this call. A
    // failure gives an empty array.
    if (zip_close(z) != 0) return {};
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A package of one sheet named `name` whose rows hold inline text cells.
inline Parts xlsx_parts(const QString& name, const QList<QStringList>& rows) {
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            // Empty cells are left out, so a reader must place the others by their reference, not
            // by counting.
            if (rows[r][c].isEmpty()) continue;
            QString ref;
            // Column letters are base 26 without a zero, hence the n - 1. Column 0 gives n = 1 and
            // A; column 27 gives n = 28, first B, then n = 1 and A in front: AB.
            for (int n = c + 1; n > 0; n = (n - 1) / 26) ref.prepend(QChar(u'A' + (n - 1) % 26));
            sheet += "<c r=\"" + ref.toLatin1() + QByteArray::number(r + 1) + "\" t=\"inlineStr\"><is><t>" +
                     rows[r][c].toHtmlEscaped().toUtf8() + "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    // The relationship rId1 ties the sheet entry in the workbook to sheet1.xml. The shared string
    // table has one entry, so 0 is its only valid index.
    return {{QStringLiteral("[Content_Types].xml"),
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {QStringLiteral("xl/workbook.xml"),
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"" +
                 name.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
             "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {QStringLiteral("xl/sharedStrings.xml"),
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si></sst>"},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
}

// The archive with the central directory declaring `size` bytes for the entry `name`.
inline QByteArray with_declared_size(QByteArray zip, const QByteArray& name, quint32 size) {
    // Each central directory header has 46 fixed bytes followed by the name, with the uncompressed
    // size at offset 24 and the name length at 28. The bound keeps the fixed part inside the
    // array. Local headers and the compressed data stay as they were, so only the declared size
    // changes.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
        const quint16 length = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        if (zip.mid(at + 46, length) == name) qToLittleEndian<quint32>(size, zip.data() + at + 24);
    }
    return zip;
}

// Mutations of the package made of `parts`: each rebuilds it with one huge number.
inline QList<std::function<Mutant(const QByteArray&, std::mt19937&)>> xlsx_mutations(const Parts& parts) {
    // 1048577 is one past the last row of a sheet, 4294967296 is 2^32 and becomes 0 when cut to 32
    // bits, and the 20-digit value exceeds 64 bits. Being static, the list outlives this call, as
    // the returned lambdas need.
    static const QList<QByteArray> huge = {"2000000000", "1048577", "4294967296", "99999999999999999999", "-1", "0"};
    // Sheet XML is compressed inside the archive, so an edit is made on a copy of the parts and
    // the package is rebuilt. The lambda holds its own copies because it runs after xlsx_mutations
    // has returned.
    const auto edit_sheet = [parts](const std::function<QByteArray(QByteArray, std::mt19937&)>& edit, const QString& how) {
        return [parts, edit, how](const QByteArray&, std::mt19937& rng) {
            Parts changed = parts;
            for (auto& [name, bytes] : changed)
                if (name.startsWith(QStringLiteral("xl/worksheets/"))) bytes = edit(bytes, rng);
            return Mutant{xlsx_package(changed), how};
        };
    };
    // One match of `re` in the sheet replaced by `text`.
    const auto replace_one = [](QByteArray sheet, const QRegularExpression& re, const QByteArray& text, std::mt19937& rng) {
        QList<QRegularExpressionMatch> found;
        for (auto it = re.globalMatch(QString::fromUtf8(sheet)); it.hasNext();) found << it.next();
        // A sheet without a match comes back unchanged, which also avoids a modulo by zero below.
        if (found.isEmpty()) return sheet;
        const auto& m = found[qsizetype(rng() % std::uint32_t(found.size()))];
        QString s = QString::fromUtf8(sheet);
        // Only capture group 1 is replaced. Match positions count QString characters, not UTF-8
        // bytes, so the edit is done on the string.
        s.replace(m.capturedStart(1), m.capturedLength(1), QString::fromUtf8(text));
        return s.toUtf8();
    };
    return {
        edit_sheet(
            [replace_one](QByteArray s, std::mt19937& rng) {
                return replace_one(s, QRegularExpression(QStringLiteral("<row r=\"(\\d+)\"")), huge[rng() % huge.size()], rng);
            },
            QStringLiteral("huge row number")),
        edit_sheet(
            [replace_one](QByteArray s, std::mt19937& rng) {
                // XFD1048576 is the last cell of a sheet and still valid; XFE1 is one column too
                // far.
                static const QList<QByteArray> refs = {"A2000000000", "XFD1048576", "XFE1", "ZZZZZZZZZZZZ1",
                                                       "A99999999999999999999"};
                // Requiring letters before the digits keeps the pattern off the r attribute of
                // rows.
                return replace_one(s, QRegularExpression(QStringLiteral(" r=\"([A-Z]+\\d+)\"")), refs[rng() % refs.size()], rng);
            },
            QStringLiteral("huge cell reference")),
        edit_sheet(
            [](QByteArray s, std::mt19937&) { return s.replace("<sheetData>", "<dimension ref=\"A1:XFD1048576\"/><sheetData>"); },
            QStringLiteral("huge dimension")),
        edit_sheet(
            [](QByteArray s, std::mt19937& rng) {
                // Type s makes the value an index into the shared strings. The row goes in at the
                // end, so a sheet that already has three rows gets a second row 3.
                const QByteArray cell = "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>" + huge[rng() % huge.size()] + "</v></c></row>";
                return s.replace("</sheetData>", cell + "</sheetData>");
            },
            QStringLiteral("huge shared string number")),
        [parts](const QByteArray&, std::mt19937& rng) {
            // The values lie around the signed 32-bit limit and at the unsigned maximum; the
            // smallest, 0x10000000, is 256 MiB.
            static const quint32 sizes[] = {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u};
            const quint32 size = sizes[rng() % 4];
            // Any part can be chosen, not just the sheet; parts must not be empty.
            const QByteArray name = parts[rng() % parts.size()].first.toUtf8();
            return Mutant{with_declared_size(xlsx_package(parts), name, size),
                          QStringLiteral("%1 declares %2 bytes").arg(QString::fromUtf8(name)).arg(size)};
        },
    };
}

}  // namespace kiv::test
