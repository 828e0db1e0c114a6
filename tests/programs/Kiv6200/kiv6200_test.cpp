// The backup as a user runs it: the archive's name from the clock, a folder
// backup read back, a medium backup in pieces with its count file, the busy
// database, and the remembered folder.
#include "KIV6200F1.h"
#include "kiv6200_core.h"

#include "app/clock.h"
#include "db/schema.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/process.h"
#include "office/archive.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/reads.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kiv;
using namespace kiv::p6200;
using dialogs::Answer;

namespace {

// Gives each test a school, one student 10001 and a fixed clock, so that archive names are known
// in advance.
class Window6200 : public test::ProgramTest<KIV6200F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // An archive's name takes the last digit of the year, then month, day, hour and minute in
        // two digits each: this time gives 612151710. It must be set before open(), as the window
        // shows the name at once.
        app::clock::set(QDateTime(QDate(2026, 12, 15), QTime(17, 10)));
        test::seed_school();
        test::seed_student({.id = "10001"});
    }
    // The students the database in `archive` holds.
    QStringList students_in(const QString& archive) {
        // The archive holds the database as back.mdb. It is unpacked into a folder of its own, so
        // that backup/ stays as the run left it and files_in can be compared afterwards.
        const QString folder = root_.file("check");
        QDir().mkpath(folder);
        EXPECT_TRUE(office::extract_entry(archive, folder).ok());
        db::Connection c(folder + "/back.mdb");
        QStringList ids;
        for (const auto& r : test::select_rows(c, "SELECT StdID FROM KIV7_Student ORDER BY StdID")) ids << r[0].toString();
        return ids;
    }
    // Hidden files count, since an unfinished archive has a dotted name such as .kivzip.Ab12Cd.
    QStringList files_in(const QString& relative) { return QDir(root_.file(relative)).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

TEST(Backup6200, NamesTheArchiveFromTheClock) {
    EXPECT_EQ(default_archive_name("/x/backup", QDateTime(QDate(2026, 12, 15), QTime(17, 10))), "/x/backup/backup_612151710.zip");
    // A closing slash on the folder is not doubled. The year 2031 leaves just its 1, and 5 January
    // 08:07 gives 01050807.
    EXPECT_EQ(default_archive_name("/x/backup/", QDateTime(QDate(2031, 1, 5), QTime(8, 7))), "/x/backup/backup_101050807.zip");
    EXPECT_EQ(default_archive_name("/", QDateTime(QDate(2031, 1, 5), QTime(8, 7))), "/backup_101050807.zip");
    const QList<QPair<QString, bool>> endings = {
        {"C.ZIP", true}, {"/a/backup_612151710.zip", true}, {"x.Zip", true}, {"backup_1.zi", false}, {"/a/backup", false},
        {"", false},
    };
    for (const auto& [path, ok] : endings) EXPECT_EQ(ends_in_zip(path), ok) << path.toStdString();
}

TEST_F(Window6200, BacksUpToAChosenFolder) {
    KIV6200F1* w = open();
    EXPECT_TRUE(w->drive.medium->isChecked());
    EXPECT_EQ(w->drive.path->text(), root_.file("backup/backup_612151710.zip"));

    QDir().mkpath(root_.file("usb"));
    // The answer is queued before the click, because the chooser is opened and answered within it.
    dialogs::file_script::queue(root_.file("usb"));
    w->drive.browse->click();
    EXPECT_TRUE(w->drive.other->isChecked());
    EXPECT_EQ(w->drive.path->text(), root_.file("usb/backup_612151710.zip"));
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{"備 份 成 功"});
    const QString archive = root_.file("usb/backup_612151710.zip");
    ASSERT_TRUE(QFileInfo::exists(archive));
    // 0x0077 covers Qt's permission bits for group and others, so this checks that the owner alone
    // has access.
    EXPECT_EQ(QFileInfo(archive).permissions() & 0x0077, 0);
    EXPECT_EQ(students_in(archive), QStringList{"10001"});
    EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
    // Reset: the medium option, and the folder list back on backup/ names a new archive there.
    EXPECT_TRUE(w->drive.medium->isChecked());
    EXPECT_EQ(w->drive.path->text(), root_.file("backup/backup_612151710.zip"));
}

TEST_F(Window6200, BacksUpOntoTheMediumInPieces) {
    // Bytes that do not compress: the archive needs two pieces.
    sql("CREATE TABLE pad (b BLOB)");
    // Zipped, the random bytes stay about 1500000 long: more than one piece of 1198080 bytes, less
    // than two, which hold 2396160.
    sql("INSERT INTO pad VALUES (randomblob(1500000))");
    QDir().mkpath(root_.file("a"));
    // A third piece, which this run of two does not overwrite; if it stayed, the check of
    // files_in("backup") below would list it.
    root_.write("backup/backup.zip.3", "left by an earlier run");
    KIV6200F1* w = open();
    // One answer for each medium, as the question about formatting comes up again for the second.
    for (int medium = 1; medium <= 2; ++medium) dialogs::script::queue(Answer::No, "是 否 要 格 式 化 磁 片 ？");
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(),
              (QStringList{"需 要 2 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！", "是 否 要 格 式 化 磁 片 ？",
                           "請 放 入 第 2 張 空 白 磁 片 ！", "是 否 要 格 式 化 磁 片 ？", "備 份 成 功"}));
    EXPECT_EQ(root_.read("a/Disk.dat"), QByteArray("2\r\n"));
    EXPECT_EQ(QFileInfo(root_.file("a/backup.zip.1")).size(), 1198080);
    // The pieces are plain cuts: put end to end they give the archive byte for byte.
    EXPECT_EQ(root_.read("a/backup.zip.1") + root_.read("a/backup.zip.2"), root_.read("backup/backup.zip"));
    EXPECT_EQ(files_in("backup"), QStringList{"backup.zip"}) << "pieces and the copy go, the archive stays";
    EXPECT_EQ(students_in(root_.file("backup/backup.zip")), QStringList{"10001"});
}

TEST_F(Window6200, ASmallArchiveGoesWholeOntoOneMedium) {
    QDir().mkpath(root_.file("a"));
    KIV6200F1* w = open();
    dialogs::script::queue(Answer::No, "是 否 要 格 式 化 磁 片 ？");
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"需 要 1 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！",
                                                     "是 否 要 格 式 化 磁 片 ？", "備 份 成 功"}));
    // An archive that fits is copied under its own name, with no numbered piece and no Disk.dat.
    EXPECT_EQ(QDir(root_.file("a")).entryList(QDir::Files), QStringList{"backup.zip"});
    EXPECT_EQ(root_.read("a/backup.zip"), root_.read("backup/backup.zip"));
    // The folder list stayed on backup/: the box holds the folder alone and a second press asks for a name.
    EXPECT_EQ(w->drive.path->text(), root_.file("backup"));
    dialogs::script::clear_shown();
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{"請選擇檔名"});

    // No medium: the copy's error box, then the failure, and the window is not reset.
    QDir(root_.file("a")).removeRecursively();
    dialogs::file_script::queue("");  // the chooser cancelled: the name in the current folder
    w->drive.browse->click();
    // Choosing a folder selects the other option, as BacksUpToAChosenFolder shows, so the medium
    // is set again after browsing.
    w->drive.medium->setChecked(true);
    dialogs::script::clear_shown();
    dialogs::script::queue(Answer::No, "是 否 要 格 式 化 磁 片 ？");
    w->Cmd_confirm->click();
    const QStringList texts = dialogs::script::texts();
    // In order: the call for the medium, the format question, the copy's error and the failure.
    // The lines below index up to the fourth, so a shorter list must end the test here.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[2].startsWith("錯誤:")) << texts[2].toStdString();
    EXPECT_EQ(texts[3], "備 份 成 功 失 敗");
    EXPECT_EQ(dialogs::script::shown()[3].icon, dialogs::Icon::Critical);
    // The archive is made in backup/ before it is copied, so it outlives a failed medium.
    EXPECT_EQ(files_in("backup"), QStringList{"backup.zip"});
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
}

TEST_F(Window6200, ABusyDatabaseIsNotBackedUp) {
    KIV6200F1* w = open();
    w->drive.other->setChecked(true);
    {
        // The file is held until this block ends, so the click has to fall inside it.
        test::HeldFile held(test::HeldFile::By::Writer);
        w->Cmd_confirm->click();
    }
    // The backup's own box alone: no compaction follows a backup that was not made.
    EXPECT_EQ(dialogs::script::texts(), QStringList{"錯 誤 : 資 料 檔 正 使 用 中\r\n\r\n請 關 掉 資 料 檔"});
    EXPECT_FALSE(QFileInfo::exists(root_.file("backup/backup_612151710.zip")));
    EXPECT_TRUE(w->Cmd_confirm->isEnabled());
}

TEST_F(Window6200, WhatAKilledBackupLeftGoesAtTheNextStart) {
    // Each a copy of the office's data: the compaction's, the copy's with its journals, the
    // pieces, an archive not yet renamed; the archives themselves stay.
    for (const char* f : {"mdb/kiv6200tmp.mdb", "mdb/kiv6200tmp.mdb-journal", "backup/back.mdb", "backup/back.mdb-wal",
                          "backup/back.mdb.part", "backup/back.mdb.part-journal", "backup/backup.zip.1", "backup/backup.zip.2",
                          "backup/.kivzip.Ab12Cd", "backup/.kivzip.Ab12Cd.xY34zW"})
        root_.write(f, "left by a killed run");
    root_.write("backup/backup_512011200.zip", "an earlier backup");
    root_.write("backup/backup.zip", "the medium's archive");
    // Opening the window is enough to remove the leftovers; no button is pressed.
    open();
    EXPECT_EQ(files_in("backup"), (QStringList{"backup.zip", "backup_512011200.zip"}));
    EXPECT_TRUE(QDir(root_.file("mdb")).entryList({"kiv6200tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Window6200, ABackupThatFailsMidwayLeavesNoCopyBehind) {
    // A folder that is not empty stands where the archive should go, so no file can be written or
    // renamed onto that name.
    QDir().mkpath(root_.file("usb/backup_612151710.zip/in_the_way"));
    KIV6200F1* w = open();
    dialogs::file_script::queue(root_.file("usb"));
    w->drive.browse->click();
    w->Cmd_confirm->click();
    ASSERT_EQ(dialogs::script::texts().size(), 1);
    EXPECT_NE(dialogs::script::texts().at(0), "備 份 成 功");
    EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
    // QDir::Files leaves out the folder in the way, but a half-written archive would be listed.
    EXPECT_TRUE(QDir(root_.file("usb")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Window6200, RemembersTheFolderAtExit) {
    QDir().mkpath(root_.file("usb"));
    KIV6200F1* w = open();
    dialogs::file_script::queue(root_.file("usb"));
    w->drive.browse->click();
    w->Cmd_exit->click();
    // Exit stores the folder alone, with a closing slash and without the archive's name, as the
    // name is built anew from the clock at each opening.
    EXPECT_EQ(rows("SELECT BackDir FROM KIV2_School")[0][0].toString(), root_.file("usb/"));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    EXPECT_TRUE(dialogs::process_script::started()[0].program.endsWith("Kiv0000P1"));

    w = open();
    EXPECT_EQ(w->drive.path->text(), root_.file("usb/backup_612151710.zip"));
    // The school's record still names usb/, so the next opening meets a stored folder that no
    // longer exists.
    QDir(root_.file("usb")).removeRecursively();
    w = open();
    EXPECT_EQ(w->drive.path->text(), root_.file("backup/backup_612151710.zip")) << "a folder that is gone falls back";
}
