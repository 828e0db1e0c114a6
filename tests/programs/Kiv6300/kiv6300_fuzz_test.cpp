// Damaged backups fed to the restore's readers: the archive and the database
// inside it. Every input is refused with a message and KIV.mdb unchanged, or
// restored into a database that passes the whole check, the replaced one kept.
#include "kiv6300_core.h"

#include "db/backup_copy.h"
#include "db/database.h"
#include "db/database_check.h"
#include "db/schema.h"
#include "files/root.h"
#include "office/archive.h"
#include "support/mutate.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

using namespace kiv;
using namespace kiv::p6300;

namespace {

class Fuzz6300 : public ::testing::Test {
protected:
    void SetUp() override {
        test::seed_school();
        test::seed_student({.id = "10001"});
        test::seed_student({.id = "10002", .name = "李小華", .giro = true});
        test::seed_collection({.day = QDate(2026, 9, 1), .payments = {{.id = "10001", .items = {{1, 5000}}}}});
        // The backup as the backup program makes it: a consistent copy, zipped.
        QDir().mkpath(root.file("usb"));
        ASSERT_TRUE(db::copy_database(root.file("usb/back.mdb")).ok());
        ASSERT_TRUE(office::zip_single(root.file("usb/good.zip"), root.file("usb/back.mdb")).ok());
        live = root.read("mdb/KIV.mdb");
        digest = test::file_digest(files::database_path());
    }

    struct Tally {
        int refused = 0;
        int restored = 0;
    };

    // One archive through the window's road: unpack, restore, clean up.
    void restore(const QString& archive, const QString& how, Tally& tally) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(remove_leftovers().ok);
        const Unpacked u = unpack(archive);
        RestoreOutcome r;
        if (u.ok()) r = kivexe_insert();
        const app::Ending cleaned = kill_tmpfile();
        EXPECT_TRUE(cleaned) << how.toStdString();
        EXPECT_LT(clock.elapsed(), 5000) << how.toStdString();
        EXPECT_FALSE(QFile::exists(temp_database_path())) << how.toStdString();
        if (!u.ok() || !r.ok()) {
            ++tally.refused;
            const bool said = u.ok() ? !r.ending.text.isEmpty() : !u.boxes.isEmpty() && !u.boxes.first().text.isEmpty();
            EXPECT_TRUE(said) << how.toStdString();
            // The engine's English about a damaged backup is told in the suite's words; only
            // the archive library's own messages (a broken archive) are shown as it gives them.
            if (u.ok()) {
                static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
                EXPECT_FALSE(QString(r.ending.text).remove(root.path()).contains(english))
                    << how.toStdString() << ": " << r.ending.text.toStdString();
            }
            EXPECT_EQ(test::file_digest(files::database_path()), digest) << how.toStdString();
            return;
        }
        ++tally.restored;
        const db::DatabaseCheck check = db::check_database(files::database_path(), QString::fromLatin1(db::current_version));
        EXPECT_TRUE(check.ok) << how.toStdString() << ": " << check.reason.toStdString();
        EXPECT_EQ(test::file_digest(kept_database_path()), digest) << how.toStdString();
        // Back to the office's own database for the next input.
        root.write("mdb/KIV.mdb", live);
        QFile::remove(kept_database_path());
    }

    test::TempRoot root;
    QByteArray live;
    QByteArray digest;
};

}  // namespace

TEST_F(Fuzz6300, DamagedArchivesAreRefusedOrRestoredWhole) {
    const QString archive = root.file("usb/mutant.zip");
    Tally tally;
    for (const test::Mutant& m : test::mutants(root.read("usb/good.zip"), 300)) {
        root.write("usb/mutant.zip", m.bytes);
        restore(archive, m.how, tally);
    }
    // The archive's checksum catches a change of the database inside: what restores is the backup.
    EXPECT_GT(tally.refused, 0);
    std::printf("archives: %d refused, %d restored\n", tally.refused, tally.restored);
}

TEST_F(Fuzz6300, DamagedBackupDatabasesAreRefusedOrRestoredWhole) {
    const QString archive = root.file("usb/mutant.zip");
    Tally tally;
    for (const test::Mutant& m : test::mutants(root.read("usb/back.mdb"), 200)) {
        root.write("usb/mutant.mdb", m.bytes);
        ASSERT_TRUE(office::zip_single(archive, root.file("usb/mutant.mdb")).ok());
        restore(archive, m.how, tally);
    }
    EXPECT_GT(tally.refused, 0);
    std::printf("databases: %d refused, %d restored\n", tally.refused, tally.restored);
}
