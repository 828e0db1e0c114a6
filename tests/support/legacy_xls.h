#pragma once
// A small legacy .xls file made at test time: one compound-file stream "Workbook"
// in the binary record format, with text cells only. Enough for the readers'
// tests and for damaged copies of a good file; no spreadsheet writer of our own
// makes this format.

#include "support/mutate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

namespace kiv::test {

namespace legacy_xls_detail {

inline void put16(QByteArray& b, quint16 v) {
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
inline void put32(QByteArray& b, quint32 v) {
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}
inline void set32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

inline QByteArray record(quint16 type, const QByteArray& body) {
    QByteArray r;
    put16(r, type);
    put16(r, quint16(body.size()));
    return r + body;
}

inline QByteArray utf16(const QString& s) {
    QByteArray b;
    for (QChar c : s) put16(b, c.unicode());
    return b;
}

inline QByteArray bof(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600);  // the eighth version of the record format
    put16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return record(0x0809, b);
}

}  // namespace legacy_xls_detail

// A sheet of rows of text cells (an empty text leaves its cell out).
struct LegacySheet {
    QString name;
    QList<QStringList> rows;
};

// The bytes of an .xls file holding `sheets`; with `file_bytes` (a multiple of 512) the
// file is filled to exactly that size.
inline QByteArray legacy_xls(const QList<LegacySheet>& sheets, qsizetype file_bytes = 0) {
    using namespace legacy_xls_detail;
    // Shared strings: every text once.
    QStringList strings;
    quint32 total = 0;
    for (const LegacySheet& s : sheets)
        for (const QStringList& row : s.rows)
            for (const QString& t : row)
                if (!t.isEmpty()) {
                    ++total;
                    if (!strings.contains(t)) strings << t;
                }
    QByteArray sst;
    put32(sst, total);
    put32(sst, quint32(strings.size()));
    for (const QString& t : strings) {
        put16(sst, quint16(t.size()));
        sst.append(char(0x01));
        sst += utf16(t);
    }

    // Worksheets, each from its BOF; their offsets go into the sheet records.
    QList<QByteArray> bodies;
    for (const LegacySheet& s : sheets) {
        QByteArray w = bof(0x0010);
        quint16 cols = 0;
        for (const QStringList& row : s.rows) cols = std::max<quint16>(cols, quint16(row.size()));
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(s.rows.size()));
        put16(dim, 0);
        put16(dim, cols);
        put16(dim, 0);
        w += record(0x0200, dim);
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.rows[r].size(); ++c) {
                if (s.rows[r][c].isEmpty()) continue;
                QByteArray cell;
                put16(cell, quint16(r));
                put16(cell, quint16(c));
                put16(cell, 0);
                put32(cell, quint32(strings.indexOf(s.rows[r][c])));
                w += record(0x00FD, cell);
            }
        w += record(0x000A, {});
        bodies << w;
    }

    QByteArray globals = bof(0x0005);
    QByteArray codepage;
    put16(codepage, 1200);  // texts in UTF-16
    globals += record(0x0042, codepage);
    QList<qsizetype> offset_at;
    for (const LegacySheet& s : sheets) {
        QByteArray bs;
        put32(bs, 0);  // filled below
        put16(bs, 0);  // visible worksheet
        bs.append(char(s.name.size()));
        bs.append(char(0x01));
        bs += utf16(s.name);
        offset_at << globals.size() + 4;
        globals += record(0x0085, bs);
    }
    globals += record(0x00FC, sst);
    const qsizetype body_bytes = [&] {
        qsizetype n = 0;
        for (const QByteArray& b : bodies) n += b.size();
        return n;
    }();
    // Sectors after the header: the allocation table's, the stream's and the directory's.
    qsizetype fat_sectors = 1, stream_sectors = 0;
    qsizetype want = 4096 + 64;  // small streams live in a second table, which this writer does not make
    if (file_bytes > 0) {
        const qsizetype sectors = file_bytes / 512 - 1;
        fat_sectors = (sectors + 127) / 128;
        stream_sectors = sectors - 1 - fat_sectors;
        want = (stream_sectors - 1) * 512 + 1;
    }
    for (qsizetype short_by = want - (globals.size() + 4 + body_bytes); short_by > 0;) {
        const qsizetype body = std::clamp<qsizetype>(short_by - 4, 0, 8224);
        globals += record(0x005C, QByteArray(body, ' '));
        short_by -= 4 + body;
    }
    globals += record(0x000A, {});
    QByteArray stream = globals;
    for (int i = 0; i < bodies.size(); ++i) {
        set32(stream, offset_at[i], quint32(stream.size()));
        stream += bodies[i];
    }

    // The compound file: header, the allocation sectors, the stream's sectors, one directory sector.
    constexpr quint32 end_of_chain = 0xFFFFFFFE, free_sector = 0xFFFFFFFF, fat_sector = 0xFFFFFFFD, no_stream = 0xFFFFFFFF;
    if (file_bytes <= 0) {
        stream_sectors = (stream.size() + 511) / 512;
        while (fat_sectors * 128 < fat_sectors + stream_sectors + 1) ++fat_sectors;
    }
    const auto first_stream = quint32(fat_sectors);
    const auto directory = quint32(fat_sectors + stream_sectors);
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0);  // directory sectors (none counted in this version)
    put32(header, quint32(fat_sectors));
    put32(header, directory);
    put32(header, 0);
    put32(header, 4096);
    put32(header, end_of_chain);  // no small-stream table
    put32(header, 0);
    put32(header, end_of_chain);  // no extra allocation list
    put32(header, 0);
    for (int i = 0; i < 109; ++i) put32(header, i < fat_sectors ? quint32(i) : free_sector);

    QByteArray fat;
    for (qsizetype i = 0; i < fat_sectors; ++i) put32(fat, fat_sector);
    for (qsizetype s = 0; s < stream_sectors; ++s)
        put32(fat, s + 1 == stream_sectors ? end_of_chain : first_stream + quint32(s) + 1);
    put32(fat, end_of_chain);
    while (fat.size() < fat_sectors * 512) put32(fat, free_sector);

    const auto entry = [&](const QString& name, char type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        put16(e, 0);
        e.resize(64, '\0');
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(type);
        e.append(char(1));  // black
        put32(e, no_stream);
        put32(e, no_stream);
        put32(e, child);
        e += QByteArray(16 + 4 + 16, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, end_of_chain, 0);
    dir += entry(QStringLiteral("Workbook"), 2, no_stream, first_stream, quint32(stream.size()));
    dir += entry(QString(), 0, no_stream, 0, 0);
    dir += entry(QString(), 0, no_stream, 0, 0);

    stream.resize(stream_sectors * 512, '\0');
    return header + fat + stream + dir;
}

// Mutations only this format knows: a sheet declaring the largest dimensions, a text
// number past the string table, a sheet offset or a record length past the stream.
inline QList<std::function<Mutant(const QByteArray&, std::mt19937&)>> legacy_xls_mutations() {
    const auto patch = [](QByteArray b, const QByteArray& record, int offset, int width, quint32 value) {
        const qsizetype at = b.indexOf(record);
        if (at < 0 || at + offset + width > b.size()) return b;
        if (width == 4)
            qToLittleEndian<quint32>(value, b.data() + at + offset);
        else
            qToLittleEndian<quint16>(quint16(value), b.data() + at + offset);
        return b;
    };
    static const quint32 huge[] = {0xFFFFFFFFu, 0x80000000u, 65536u, 65537u, 1048576u};
    return {
        [patch](const QByteArray& b, std::mt19937& rng) {
            const quint32 rows = huge[rng() % 5];
            const quint16 cols = quint16(rng() % 2 ? 256 : 0xFFFF);
            return Mutant{
                patch(patch(b, QByteArray("\x00\x02\x0e\x00", 4), 8, 4, rows), QByteArray("\x00\x02\x0e\x00", 4), 14, 2, cols),
                QStringLiteral("dimensions %1 x %2").arg(rows).arg(cols)};
        },
        [patch](const QByteArray& b, std::mt19937& rng) {
            const quint32 index = huge[rng() % 5];
            return Mutant{patch(b, QByteArray("\xfd\x00\x0a\x00", 4), 10, 4, index), QStringLiteral("string %1").arg(index)};
        },
        [patch](const QByteArray& b, std::mt19937& rng) {
            const quint32 offset = huge[rng() % 5];
            return Mutant{patch(b, QByteArray("\x85\x00", 2), 4, 4, offset), QStringLiteral("sheet at %1").arg(offset)};
        },
        [patch](const QByteArray& b, std::mt19937& rng) {
            const quint32 length = rng() % 2 ? 0xFFFF : 8225;
            return Mutant{patch(b, QByteArray("\xfc\x00", 2), 2, 2, length), QStringLiteral("string table of %1").arg(length)};
        },
    };
}

}  // namespace kiv::test
