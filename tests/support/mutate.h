#pragma once
// Damaged copies of one good sample, for the tests that feed outside files to
// their readers: the same seed gives the same inputs on every run, so a
// finding can be replayed by its index.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>

namespace kiv::test {

// One damaged input and how it was made ("flip 37", "truncate 120"), for the
// failure message.
struct Mutant {
    QByteArray bytes;
    QString how;
};

// `count` damaged copies of `sample`: truncations, bit flips, zeroed pages,
// junk runs, bytes cut out or doubled, whole-file junk and a Big5 text
// re-read as Latin-1 and written as UTF-8. `extra` adds mutations a format
// knows (huge declared sizes, wrong counts), chosen as often as each of the
// generic ones.
inline QList<Mutant> mutants(const QByteArray& sample, int count, std::uint32_t seed = 20261217,
                             const QList<std::function<Mutant(const QByteArray&, std::mt19937&)>>& extra = {}) {
    std::mt19937 rng(seed);
    auto below = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % std::uint32_t(n)); };
    const int generic = 8;
    QList<Mutant> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray b = sample;
        QString how;
        const int kind = int(rng() % std::uint32_t(generic + extra.size()));
        switch (kind) {
            case 0: {  // cut short
                const qsizetype at = below(b.size());
                b.truncate(at);
                how = QStringLiteral("truncate %1").arg(at);
                break;
            }
            case 1: {  // a few bits flipped
                const int flips = 1 + int(rng() % 8);
                for (int f = 0; f < flips && !b.isEmpty(); ++f) b[below(b.size())] ^= char(1 << (rng() % 8));
                how = QStringLiteral("flip %1").arg(flips);
                break;
            }
            case 2: {  // a page of zeros, as a torn write leaves
                const qsizetype page = 4096, at = below(b.size() / page + 1) * page;
                for (qsizetype k = at; k < qMin(b.size(), at + page); ++k) b[k] = 0;
                how = QStringLiteral("zero page at %1").arg(at);
                break;
            }
            case 3: {  // a run of junk over the middle
                const qsizetype at = below(b.size()), len = 1 + below(64);
                for (qsizetype k = at; k < qMin(b.size(), at + len); ++k) b[k] = char(rng());
                how = QStringLiteral("junk %1+%2").arg(at).arg(len);
                break;
            }
            case 4: {  // bytes cut out of the middle
                const qsizetype at = below(b.size()), len = 1 + below(32);
                b.remove(at, len);
                how = QStringLiteral("remove %1+%2").arg(at).arg(len);
                break;
            }
            case 5: {  // a run doubled
                const qsizetype at = below(b.size()), len = 1 + below(64);
                b.insert(at, b.mid(at, len));
                how = QStringLiteral("double %1+%2").arg(at).arg(len);
                break;
            }
            case 6: {  // nothing of the format at all
                b = QByteArray(1 + below(512), '\0');
                for (char& c : b) c = char(rng());
                how = QStringLiteral("junk file %1").arg(b.size());
                break;
            }
            case 7:  // the wrong encoding: bytes read one by one and written as UTF-8
                b = QString::fromLatin1(b).toUtf8();
                how = QStringLiteral("as utf-8");
                break;
            default: {
                Mutant m = extra[kind - generic](b, rng);
                b = m.bytes;
                how = m.how;
            }
        }
        out.append({b, QStringLiteral("#%1 %2").arg(i).arg(how)});
    }
    return out;
}

// The file's digest, to show that a refused input left the database as it was.
inline QByteArray file_digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace kiv::test
