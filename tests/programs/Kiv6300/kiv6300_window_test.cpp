// The restore window as a user works it: a folder archive and a medium set
// restored, the medium's refusals, broken archives, and the window's reset.
#include "KIV6300F1.h"
#include "kiv6300_core.h"

#include "app/session.h"
#include "db/backup_copy.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/process.h"
#include "frame/frame.h"
#include "office/archive.h"
#include "office/backup_set.h"
#include "support/program_fixture.h"
#include "support/seed.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace kiv;
using namespace kiv::p6300;
using dialogs::Answer;

namespace {

// Two states of the database are kept apart here: the archive holds one student, 10001 王小明, while
// the live database has since renamed that student 改名 and gained 10002. The list of students
// therefore tells which one is in place after a run.
class Window6300 : public test::ProgramTest<KIV6300F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::seed_school();
        test::seed_student({.id = "10001"});
        // The archive a backup made: the database as it is now.
        QDir().mkpath(root_.file("usb"));
        const QString copy = root_.file("usb/back.mdb");
        ASSERT_TRUE(db::copy_database(copy).ok());
        ASSERT_TRUE(office::zip_single(root_.file("usb/backup_612151710.zip"), copy).ok());
        // With the plain copy gone, a restore can take its data from the archive alone.
        QFile::remove(copy);
        // Then the office goes on working.
        sql("UPDATE KIV7_Student SET StdName = '改名'");
        test::seed_student({.id = "10002"});
    }
    // Number and name are joined in one string, as in "10001王小明", sorted by number, so one
    // comparison shows who is there and under which name.
    QStringList students() {
        QStringList out;
        for (const auto& r : rows("SELECT StdID || StdName FROM KIV7_Student ORDER BY StdID")) out << r[0].toString();
        return out;
    }
    // Hidden files are listed too, because a temporary copy such as .back.mdb.a1B2c3 begins with a
    // dot and would otherwise go unnoticed. Folders are left out.
    QStringList files_in(const QString& relative) { return QDir(root_.file(relative)).entryList(QDir::Files | QDir::Hidden); }
    // The file dialog is scripted: its answer has to be queued before the click on browse that
    // asks for it. Confirm then works on the path just chosen.
    void restore_file(KIV6300F1* w, const QString& archive) {
        dialogs::file_script::queue(archive);
        w->drive.browse->click();
        w->Cmd_confirm->click();
    }
};

}  // namespace

TEST_F(Window6300, RestoresAFolderArchive) {
    KIV6300F1* w = open();
    EXPECT_TRUE(w->drive.medium->isChecked());
    EXPECT_EQ(w->drive.path->text(), root_.file("backup/"));
    // Written after the window opened, so it is the restore that has to clear it and not the
    // cleaning at the start.
    root_.write("backup/backup.zip.1", "stale piece");
    const QByteArray before = root_.read("mdb/KIV.mdb");
    restore_file(w, root_.file("usb/backup_612151710.zip"));
    // The success text is spelled out in full once here; the later checks use restored_text(true)
    // for it.
    EXPECT_EQ(dialogs::script::texts(), QStringList{"回 復 成 功\r\n\r\n回復前的資料庫已保留為\r\n" +
                                                    QDir::toNativeSeparators(root_.file("mdb/KIV_before_restore.mdb"))});
    EXPECT_EQ(students(), QStringList{"10001王小明"});
    EXPECT_EQ(root_.read("mdb/KIV_before_restore.mdb"), before) << "the database the restore replaced is kept";
    EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
    // In Qt's permission flags 0x0070 belongs to the group and 0x0007 to others. Zero under this
    // mask means that nobody but the owner can read, write or run the file, which holds student
    // data.
    EXPECT_EQ(QFileInfo(root_.file("mdb/KIV.mdb")).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(root_.file("mdb/KIV_before_restore.mdb")).permissions() & 0x0077, 0);
    // The restore puts the choice back on the medium and the path back on the backup folder, this
    // time without the closing slash.
    EXPECT_TRUE(w->drive.medium->isChecked());
    EXPECT_EQ(w->drive.path->text(), root_.file("backup"));

    // The wrong backup: restoring the kept database undoes it, and the one it replaces is kept in turn.
    const QByteArray restored = root_.read("mdb/KIV.mdb");
    dialogs::script::clear_shown();
    // The file chosen is a plain database instead of a zip, and it bears the very name under which
    // the restore keeps what it replaces. It has to be read before that name is written again.
    restore_file(w, root_.file("mdb/KIV_before_restore.mdb"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{restored_text(true)});
    EXPECT_EQ(students(), (QStringList{"10001改名", "10002王小明"}));
    EXPECT_EQ(root_.read("mdb/KIV_before_restore.mdb"), restored);
    EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();

    // The box holding a folder alone: no file.
    w->drive.other->setChecked(true);
    dialogs::script::clear_shown();
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{"找 不 到 檔 案"});
}

TEST_F(Window6300, RestoresAMediumSetFromItsPieces) {
    QDir().mkpath(root_.file("a"));
    // The set 6200 writes: pieces with a count file (pieces of one byte for a small archive).
    const QByteArray archive = root_.read("usb/backup_612151710.zip");
    // The two pieces join to the same bytes for any size: an archive of 1001 bytes gives 500 and
    // 501.
    const int half = int(archive.size() / 2);
    root_.write("a/backup.zip.1", archive.left(half));
    root_.write("a/backup.zip.2", archive.mid(half));
    root_.write("a/Disk.dat", "2\r\n");
    // The count file says 2, so this third piece must not be joined to the archive, and it has to
    // be gone afterwards.
    root_.write("backup/backup.zip.3", "a stray piece of an earlier run");
    KIV6300F1* w = open();
    w->Cmd_confirm->click();
    // One request for each piece the count names, in order, and only then the result.
    EXPECT_EQ(dialogs::script::texts(), (QStringList{"請 放 入 第 1 片 磁 片", "請 放 入 第 2 片 磁 片", restored_text(true)}));
    EXPECT_EQ(students(), QStringList{"10001王小明"});
    EXPECT_TRUE(files_in("backup").isEmpty()) << "no pieces, no joined archive, no back.mdb";

    // A whole archive on the medium wins over pieces.
    root_.write("a/backup.zip", archive);
    // Were the pieces joined now, this one would spoil the archive. One box, with no request for a
    // disk, shows that they were not used.
    root_.write("a/backup.zip.2", "broken");
    // The first restore already left 10001王小明 in place, so the table is emptied; the student can
    // come back only through the second restore.
    sql("DELETE FROM KIV7_Student");
    dialogs::script::clear_shown();
    w->Cmd_confirm->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{restored_text(true)});
    EXPECT_EQ(students(), QStringList{"10001王小明"});
    EXPECT_EQ(files_in("backup"), QStringList{"backup.zip"}) << "a whole archive stays";
}

TEST_F(Window6300, TheMediumsRefusalsRestoreNothing) {
    const QByteArray before = root_.read("mdb/KIV.mdb");
    // A case is the content of the medium and the boxes it must lead to, in order. An empty list
    // of texts means that the click ends without a word, as with a count of 0, an empty count or
    // one that is no number.
    struct Case {
        const char* name;
        QList<QPair<QString, QByteArray>> files;  // on the medium; none at all: no medium
        QStringList texts;
    } cases[] = {
        {"no medium", {}, {"錯 誤 : 查 無 此 檔 案\r\n\r\n請 確 定 已 插 入 正 確 磁 片"}},
        {"empty medium", {{"other.txt", "x"}}, {"備 份 資 料 壓 縮 檔 不 存 在"}},
        {"no count file", {{"backup.zip.1", "x"}}, {"備 份 資 料 壓 縮 資 訊 檔 不 存 在"}},
        {"count 0", {{"backup.zip.1", "x"}, {"Disk.dat", "0\r\n"}}, {}},
        {"count empty", {{"backup.zip.1", "x"}, {"Disk.dat", ""}}, {}},
        {"count x", {{"backup.zip.1", "x"}, {"Disk.dat", "x\r\n"}}, {}},
        {"piece missing",
         {{"backup.zip.1", "x"}, {"backup.zip.3", "x"}, {"Disk.dat", "3\r\n"}},
         {"請 放 入 第 1 片 磁 片", "請 放 入 第 2 片 磁 片", "備 份 資 料 壓 縮 檔 不 存 在 ( a:\\backup.zip.2 )"}},
    };
    // In the last case the count is 3 and piece 2 is not there: disks 1 and 2 are asked for, the
    // refusal names backup.zip.2, and disk 3 is never requested.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is removed whole, so that no count file or piece of the case before counts
        // for the next. It is made again only when the case has files, and its absence stands for
        // the drive without a medium.
        QDir(root_.file("a")).removeRecursively();
        if (!c.files.isEmpty()) QDir().mkpath(root_.file("a"));
        for (const auto& [name, bytes] : c.files) root_.write("a/" + name, bytes);
        KIV6300F1* w = open();
        dialogs::script::clear_shown();
        w->Cmd_confirm->click();
        EXPECT_EQ(dialogs::script::texts(), c.texts);
        EXPECT_EQ(root_.read("mdb/KIV.mdb"), before);
        // This also covers piece 1 of the last case, which was there to be fetched before the
        // refusal.
        EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
        // The button has to work again after a refusal, so that the user can try another disk.
        EXPECT_TRUE(w->Cmd_confirm->isEnabled());
    }
}

TEST_F(Window6300, BrokenArchivesLeaveTheDatabaseWhole) {
    const QByteArray before = root_.read("mdb/KIV.mdb");
    QByteArray damaged = root_.read("usb/backup_612151710.zip");
    // An exclusive or with a value other than zero changes the byte whatever it was, so the
    // archive is sure to differ from the good one.
    damaged[damaged.size() / 3] = char(damaged[damaged.size() / 3] ^ 0x5a);
    root_.write("usb/damaged.zip", damaged);
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(root_.file("usb/other.zip")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // The entry's name leads out of the folder it would be unpacked into. The check on exe/x
        // below shows that nothing was written there.
        zip_file_add(z, "../exe/x", zip_source_buffer(z, "evil", 4, 0), 0);
        zip_close(z);
    }
    // This archive is sound as a zip and holds plain text, so the refusal has to come from looking
    // at the content.
    root_.write("usb/text.mdb", "no database here");
    ASSERT_TRUE(office::zip_single(root_.file("usb/nodb.zip"), root_.file("usb/text.mdb")).ok());
    KIV6300F1* w = open();

    restore_file(w, root_.file("usb/damaged.zip"));
    QStringList texts = dialogs::script::texts();
    // The reason comes first and the failure second. The reason's wording is not compared, only
    // that there are two boxes; the assertion also guards the access to texts[1].
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], "回 復 失 敗");
    EXPECT_EQ(dialogs::script::shown()[1].title, QString());

    dialogs::script::clear_shown();
    restore_file(w, root_.file("usb/other.zip"));
    // An archive with the wrong entry gets a single box that carries the reason itself.
    EXPECT_EQ(dialogs::script::texts(), QStringList{"回 復 失 敗 ( 非 back.mdb )"});
    EXPECT_FALSE(QFileInfo::exists(root_.file("exe/x")));

    dialogs::script::clear_shown();
    restore_file(w, root_.file("usb/nodb.zip"));
    texts = dialogs::script::texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], "回 復 失 敗");
    EXPECT_EQ(root_.read("mdb/KIV.mdb"), before);
    EXPECT_TRUE(files_in("backup").isEmpty());
}

// The entry is unpacked only with room to spare for it and the database built from it.
TEST_F(Window6300, AnEntryTooLargeForTheFreeSpaceIsRefusedBeforeUnpacking) {
    const QString archive = root_.file("usb/backup_612151710.zip");
    qint64 size = 0;
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
        ASSERT_NE(z, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, "back.mdb", 0, &st), 0);
        // The size after unpacking, which is what the disk has to hold, not the packed one.
        size = qint64(st.size);
        zip_discard(z);
    }
    // Room is needed for the entry twice over and 16 MiB besides. An entry of 200,000 bytes needs
    // 400,000 + 16,777,216 = 17,177,216 bytes.
    const qint64 needed = 2 * size + (16LL << 20);
    const QByteArray before = root_.read("mdb/KIV.mdb");
    KIV6300F1* w = open();
    // The two cases lie one byte apart on either side of the limit. The size in the message is
    // rounded up to whole MB, so 200,000 bytes are told as 1 MB and not as 0.
    const struct {
        qint64 free;
        QStringList said;
    } cases[] = {
        {needed - 1,
         {QStringLiteral("壓縮檔中的 back.mdb 解開後有 %1 MB,磁碟空間不足,無法解開").arg((size + (1 << 20) - 1) >> 20),
          "回 復 失 敗"}},
        {needed, {restored_text(true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        office::testing::set_free_bytes(c.free);
        dialogs::script::clear_shown();
        restore_file(w, archive);
        // Set back straight after the click, so that the pretended space holds for this one
        // restore only.
        office::testing::set_free_bytes(-1);
        EXPECT_EQ(dialogs::script::texts(), c.said);
        EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
        // The refusal has two texts and the success one, so the number of texts tells the cases
        // apart. Only the refused one must leave the database as it was.
        if (c.said.size() > 1) {
            EXPECT_EQ(root_.read("mdb/KIV.mdb"), before);
        }
    }
    EXPECT_EQ(rows("SELECT StdID FROM KIV7_Student").size(), 1) << "the backup's one student";
}

// An archive that is wrong is refused with what is wrong with it, then the failure.
TEST_F(Window6300, AWrongArchiveSaysWhatIsWrongWithIt) {
    // EXPECT is used here because ASSERT returns without a value, which a lambda returning bytes
    // cannot do. The bytes live to the end of the test, as libzip does not copy the buffer it is
    // handed and reads it only at zip_close.
    const QByteArray database = [&] {
        const QString copy = root_.file("usb/back.mdb");
        EXPECT_TRUE(db::copy_database(copy).ok());
        const QByteArray bytes = root_.read("usb/back.mdb");
        QFile::remove(copy);
        return bytes;
    }();
    // An archive of the given entries, its bytes then changed by `patch`.
    const auto archive = [&](const QString& name, const QStringList& entries, const std::function<void(QByteArray&)>& patch) {
        const QString path = root_.file("usb/" + name);
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (const QString& e : entries)
            zip_file_add(z, e.toUtf8().constData(), zip_source_buffer(z, database.constData(), zip_uint64_t(database.size()), 0),
                         0);
        zip_close(z);
        // The file can be changed only now: libzip writes the archive when it is closed.
        QByteArray bytes = root_.read("usb/" + name);
        if (patch) patch(bytes);
        root_.write("usb/" + name, bytes);
        return path;
    };
    // The 32-bit sizes of the one entry in its local and its central header.
    const auto declare = [](quint32 size) {
        return [size](QByteArray& b) {
            // This signature begins a central directory header. With one entry there is one such
            // header, and its local header stands at the start of the file.
            const qsizetype central = b.indexOf(QByteArrayLiteral("PK\x01\x02"));
            // The unpacked size stands 22 bytes into the local header and 24 into the central one,
            // lowest byte first: 0xfffffffe is written as fe ff ff ff. Both are changed, so that
            // the two headers agree.
            for (const qsizetype at : {qsizetype(22), central + 24})
                for (int i = 0; i < 4; ++i) b[at + i] = char((size >> (8 * i)) & 0xff);
        };
    };
    // libzip refuses to add the same name twice, so twice.zip is made with back.mdc and renamed in
    // its bytes; the equal length keeps every offset right. BACK.MDB counts as a second back.mdb.
    // 0xfffffffe is 4,294,967,294 bytes, which rounds up to 4096 MB.
    const struct {
        QString archive;
        QString said;
    } cases[] = {
        {archive("twice.zip", {"back.mdb", "back.mdc"}, [](QByteArray& b) { b.replace("back.mdc", "back.mdb"); }),
         "壓縮檔中有兩個 back.mdb,無法解開"},
        {archive("cases.zip", {"back.mdb", "BACK.MDB"}, {}), "壓縮檔中有兩個 back.mdb,無法解開"},
        {archive("marker.zip", {"back.mdb"}, declare(0xffffffffu)), "壓縮檔中的 back.mdb 大小不合理(宣告 4096 MB),無法解開"},
        {archive("huge.zip", {"back.mdb"}, declare(0xfffffffeu)), "壓縮檔中的 back.mdb 大小不合理(宣告 4096 MB),無法解開"},
    };
    const QByteArray before = root_.read("mdb/KIV.mdb");
    KIV6300F1* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        dialogs::script::clear_shown();
        restore_file(w, c.archive);
        EXPECT_EQ(dialogs::script::texts(), (QStringList{c.said, "回 復 失 敗"}));
        EXPECT_EQ(root_.read("mdb/KIV.mdb"), before);
        EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
    }
}

TEST_F(Window6300, RemembersTheFolderAtExit) {
    KIV6300F1* w = open();
    // A file is chosen and the window left without a restore: the choice alone is enough for the
    // folder to be remembered.
    dialogs::file_script::queue(root_.file("usb/backup_612151710.zip"));
    w->drive.browse->click();
    w->Cmd_exit->click();
    EXPECT_EQ(rows("SELECT RecoDir FROM KIV2_School")[0][0].toString(), root_.file("usb/"));
    ASSERT_EQ(dialogs::process_script::started().size(), 1);
    // The second window has nothing but the database to learn the folder from.
    w = open();
    EXPECT_EQ(w->drive.path->text(), root_.file("usb/"));
}

TEST_F(Window6300, WhatAKilledRestoreLeftGoesAtTheNextStart) {
    const QByteArray before = root_.read("mdb/KIV.mdb");
    // Working copies in both folders, with their journals, half-written .part files and a hidden
    // temporary one.
    for (const char* f : {"backup/back.mdb", "backup/back.mdb-journal", "backup/back.mdb.part", "backup/back.mdb.part-journal",
                          "backup/.back.mdb.a1B2c3", "mdb/kiv6300tmp.mdb", "mdb/kiv6300tmp.mdb-journal",
                          "mdb/kiv6300tmp.mdb.part", "mdb/KIV_before_restore.mdb.part"})
        root_.write(f, "left by a killed run");
    for (const char* f : {"backup/backup.zip.1", "backup/backup.zip.Ab12Cd", "backup/backup.zip.2.xY34zW"})
        root_.write(f, "a piece, or the archive half copied");
    // Nothing is clicked: opening the window does the cleaning. KIV.mdb and KIV_B.mdb share a
    // folder with the leftovers and have to stay.
    open();
    EXPECT_TRUE(files_in("backup").isEmpty()) << files_in("backup").join(",").toStdString();
    EXPECT_EQ(files_in("mdb"), (QStringList{"KIV.mdb", "KIV_B.mdb"}));
    EXPECT_EQ(root_.read("mdb/KIV.mdb"), before);
}

// Opened by the set-up account over a missing or damaged KIV.mdb (a restore-only
// session): no remembered folder is read, a backup puts a whole database in its
// place, and leaving hands back to the login without a user.
TEST_F(Window6300, TheSetUpAccountRestoresOverAMissingOrDamagedDatabase) {
    const QString path = root_.file("mdb/KIV.mdb");
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        // The first pass ends with a whole database in place, so each pass begins by removing it.
        QFile::remove(path);
        if (!missing) root_.write("mdb/KIV.mdb", QByteArray(8192, 'x'));
        // Set before the window opens, because opening it must already do without the database.
        app::session().restore_only = true;
        dialogs::script::clear_shown();
        // Begun anew in each pass, so that exactly one started program is found at the end of
        // either.
        dialogs::process_script::begin();
        KIV6300F1* w = open();
        EXPECT_TRUE(dialogs::script::texts().isEmpty()) << dialogs::script::texts().join("|").toStdString();
        EXPECT_EQ(w->drive.path->text(), root_.file("backup/"));
        restore_file(w, root_.file("usb/backup_612151710.zip"));
        ASSERT_FALSE(dialogs::script::texts().isEmpty());
        // Only the beginning is compared, so that the check suits both passes whatever follows it
        // in the text.
        EXPECT_TRUE(dialogs::script::texts().first().startsWith("回 復 成 功"))
            << dialogs::script::texts().join("|").toStdString();
        EXPECT_TRUE(frame::check_database().usable());
        EXPECT_EQ(students(), QStringList{"10001王小明"});
        dialogs::script::clear_shown();
        w->Cmd_exit->click();
        EXPECT_TRUE(dialogs::script::texts().isEmpty()) << dialogs::script::texts().join("|").toStdString();
        ASSERT_EQ(dialogs::process_script::started().size(), 1);
        EXPECT_TRUE(dialogs::process_script::started().first().program.endsWith("/exe/Kiv0000P1"));
        EXPECT_TRUE(dialogs::process_script::started().first().arguments.isEmpty());
    }
}
