// Damaged mapping files of post-office numbers: each one is refused with the
// database left byte for byte as it was, or applied whole, every line in order,
// exactly as the file reads.
#include "kiv_chgacc_core.h"

#include "app/paths.h"
#include "db/database.h"
#include "support/mutate.h"
#include "support/reads.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "text/big5.h"
#include "text/check_digits.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace kiv;

namespace {

QStringList office_numbers() {
    db::Connection c;
    QStringList out;
    for (const auto& r : test::select_rows(c, QStringLiteral("SELECT OffNo FROM KIV7_Student ORDER BY StdID"), {}))
        out << r[0].toString();
    return out;
}

// The numbers a mapping gives when every line of it is taken in order; nothing when a line is refused.
std::optional<QStringList> mapped(QStringList numbers, const QByteArray& bytes) {
    const auto text = text::big5_decode(bytes);
    if (!text) return std::nullopt;
    for (const QString& line : pchgacc::mapping_lines(*text)) {
        const QString from = line.mid(8, 7), to = line.mid(15, 7);
        if (!text::chk_acctno(from, 7) || !text::chk_acctno(to, 7)) return std::nullopt;
        for (QString& n : numbers)
            if (n.compare(from, Qt::CaseInsensitive) == 0) n = to;
    }
    return numbers;
}

// One digit of a number changed: mostly a wrong check digit, sometimes another good number.
test::Mutant digit_change(const QByteArray& b, std::mt19937& rng) {
    QByteArray out = b;
    const qsizetype line = qsizetype(rng() % 2) * 27;
    const qsizetype at = line + 8 + qsizetype(rng() % 14);
    const char c = char('0' + rng() % 10);
    if (at < out.size()) out[at] = c;
    return {out, QStringLiteral("digit %1 = %2").arg(at).arg(QLatin1Char(c))};
}

}  // namespace

TEST(MappingFuzz, DamagedMappingsAreRefusedUntouchedOrAppliedWhole) {
    test::TempRoot root;
    test::seed_student({.id = "A0001", .more = {{"OffNo", "0123453"}}});
    test::seed_student({.id = "A0002", .seat = 2, .deleted = true, .more = {{"OffNo", "7654326"}}});
    test::seed_student({.id = "A0003", .seat = 3, .more = {{"OffNo", "1111111"}}});
    const QString database = root.file(QStringLiteral("mdb/KIV.mdb"));
    const QString pristine = root.file(QStringLiteral("pristine.mdb"));
    ASSERT_TRUE(QFile::copy(database, pristine));
    const QStringList start = office_numbers();

    // Eight characters not read, the old number, the new number, a tail: 25 characters and CR LF.
    const QByteArray sample =
        "12345678"
        "0123453"
        "7654326"
        "XYZ\r\n"
        "12345678"
        "7654326"
        "3102585"
        "XYZ\r\n";
    const QString path = root.file(QStringLiteral("CRD089.TXT"));
    int refused = 0, applied = 0;
    for (const test::Mutant& m : test::mutants(sample, 200, 20261217, {digit_change, digit_change})) {
        SCOPED_TRACE(m.how.toStdString());
        QFile::remove(database);
        ASSERT_TRUE(QFile::copy(pristine, database));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(m.bytes);
        }
        const QByteArray before = test::file_digest(database);
        QElapsedTimer clock;
        clock.start();
        const app::Ending r = pchgacc::change_office_numbers(root.path(), path);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_FALSE(r.text.isEmpty());
        const auto expected = mapped(start, m.bytes);
        if (!r.wrote) {
            ++refused;
            EXPECT_FALSE(expected) << "a mapping every line of which is good was refused";
            EXPECT_EQ(test::file_digest(database), before);
            continue;
        }
        ++applied;
        ASSERT_TRUE(expected);
        EXPECT_EQ(office_numbers(), *expected);
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(applied, 0);
}
