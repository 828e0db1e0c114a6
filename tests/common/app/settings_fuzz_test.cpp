// kiv.ini is a file from outside the programs, edited by hand: damaged copies of
// a good one must give usable settings, never a blank set-up account, and a
// start that admits exactly the set-up account the file names.
#include "app/paths.h"
#include "app/session.h"
#include "app/settings.h"
#include "frame/frame.h"
#include "support/mutate.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QFile>

#include <random>

using namespace kiv;

namespace {

// Mutations an INI file knows: a key left blank, a serialised value of junk, a huge value.
test::Mutant blank_key(const QByteArray& b, std::mt19937& rng) {
    QList<QByteArray> lines = b.split('\n');
    const qsizetype i = qsizetype(rng() % std::uint32_t(lines.size()));
    const qsizetype eq = lines[i].indexOf('=');
    if (eq >= 0) lines[i].truncate(eq + 1);
    return {lines.join('\n'), QStringLiteral("blank line %1").arg(i)};
}

test::Mutant variant_junk(const QByteArray& b, std::mt19937& rng) {
    QList<QByteArray> lines = b.split('\n');
    const qsizetype i = qsizetype(rng() % std::uint32_t(lines.size()));
    const qsizetype eq = lines[i].indexOf('=');
    QByteArray junk = "@Variant(";
    for (int k = 0, n = int(rng() % 40); k < n; ++k) junk += "\\x" + QByteArray::number(int(rng() % 256), 16);
    junk += ')';
    if (eq >= 0) lines[i] = lines[i].left(eq + 1) + junk;
    return {lines.join('\n'), QStringLiteral("variant junk line %1").arg(i)};
}

test::Mutant huge_value(const QByteArray& b, std::mt19937& rng) {
    QList<QByteArray> lines = b.split('\n');
    const qsizetype i = qsizetype(rng() % std::uint32_t(lines.size()));
    const qsizetype eq = lines[i].indexOf('=');
    if (eq >= 0) lines[i] = lines[i].left(eq + 1) + QByteArray(1 << 20, 'A');
    return {lines.join('\n'), QStringLiteral("huge value line %1").arg(i)};
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

TEST(SettingsFile, DamagedCopiesGiveUsableSettingsAndASafeStart) {
    test::TempRoot root;
    const QString ini = app::settings_file();
    QFile good_file(ini);
    ASSERT_TRUE(good_file.open(QIODevice::ReadOnly));
    const QByteArray good = good_file.readAll();
    good_file.close();
    ASSERT_TRUE(good.contains("bootstrap_id"));
    const QString database = app::database_path();
    const QByteArray before = test::file_digest(database);
    const QString exe = root.file(QStringLiteral("exe"));

    const auto inputs = test::mutants(good, 300, 20261217, {blank_key, variant_junk, huge_value});
    for (const test::Mutant& m : inputs) {
        SCOPED_TRACE(m.how.toStdString());
        write_file(ini, m.bytes);
        const app::Settings s = app::settings();
        for (const QString* value :
             {&s.database_password, &s.bootstrap_id, &s.bootstrap_password, &s.special_user_id, &s.removable_dir})
            EXPECT_FALSE(value->trimmed().isEmpty());

        // The start admits the set-up account as the file names it (the user table is empty),
        // and never one typed empty.
        app::session() = app::Session{};
        qputenv(frame::kPasswordVariable, "8647");
        const bool named = s.bootstrap_id == QLatin1String("58203") && s.bootstrap_password == QLatin1String("8647");
        EXPECT_EQ(frame::program_may_start({QStringLiteral("Kiv1100P1"), QStringLiteral("58203//1")}, exe), named);
        app::session() = app::Session{};
        qputenv(frame::kPasswordVariable, "");
        EXPECT_FALSE(frame::program_may_start({QStringLiteral("Kiv1100P1"), QStringLiteral("//1")}, exe));
        EXPECT_EQ(test::file_digest(database), before);
    }
    write_file(ini, good);
    EXPECT_EQ(app::settings().bootstrap_id, QStringLiteral("58203"));
}
