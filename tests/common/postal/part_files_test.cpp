#include "postal/part_files.h"

#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace kiv;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Lines handed over together fill the same parts as lines added one by one:
// a line that would overfill a part starts the next, at every boundary.
TEST(PartFiles, LinesAddedTogetherFillThePartsAsOneByOne) {
    const QList<QByteArray> lines = {"abc", "de", "", "fghij", "k", "lmnopq", "rs"};
    QByteArray block;
    for (const QByteArray& l : lines) block += l + "\r\n";
    const auto trailer = [](qint64 count, qint64) { return QStringLiteral("T%1").arg(count); };
    for (const qsizetype part_bytes : {1, 5, 6, 7, 11, 19, 100}) {
        test::TempRoot one, together;
        postal::PartFiles a(one.path(), QStringLiteral("p"), part_bytes, trailer);
        postal::PartFiles b(together.path(), QStringLiteral("p"), part_bytes, trailer);
        for (const QByteArray& l : lines) ASSERT_TRUE(a.add(l));
        ASSERT_TRUE(b.add_lines(block));
        ASSERT_TRUE(a.finish());
        ASSERT_TRUE(b.finish());
        EXPECT_EQ(b.counts(), a.counts()) << part_bytes;
        ASSERT_EQ(b.paths().size(), a.paths().size()) << part_bytes;
        for (qsizetype i = 0; i < a.paths().size(); ++i)
            EXPECT_EQ(contents(b.paths()[i]), contents(a.paths()[i])) << part_bytes << " part " << i;
    }
}
