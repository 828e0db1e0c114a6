/*
 * Checks the folders and diskettes through which files are exchanged, with folders of a temporary
 * root standing for the drives. The tests store a folder in the school row and read it back with a
 * fallback, remove numbered part files, and copy parts to the medium while answering its prompts.
 * Answers are queued before the copy starts, and the texts shown are compared afterwards. A last
 * small test covers the grouping of amounts.
 */
#include "frame/medium.h"
#include "app/paths.h"
#include "db/database.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kiv;
using dialogs::Answer;

namespace {

class Medium : public ::testing::Test {
protected:
    // Reads the stored drive and folder straight from the table, past the functions under test.
    // Without a school row the list is empty, so a caller that indexes it must seed the school
    // first.
    QVariantList pair() {
        db::Connection c;
        const auto rows = test::select_rows(c, QStringLiteral("SELECT TestDrive, TestDir FROM KIV2_School"));
        return rows.isEmpty() ? QVariantList{} : rows[0];
    }
    // Only the read and write bits of group and others; owner and execute bits stay out of the
    // comparison.
    static constexpr QFile::Permissions kOthers{QFile::ReadGroup, QFile::WriteGroup, QFile::ReadOther, QFile::WriteOther};
    test::TempRoot root;
    test::Scripted script;
};

}  // namespace

TEST_F(Medium, UpdateDriveStoresTheFirstCharacterAndTheFolderPart) {
    test::seed_school();
    // The folder part runs up to and including the last separator, slash or backslash:
    // "C:\Data\post0001.dat" is stored as "C" and "C:\Data\". A bare file name still stores its
    // first character, "p", but an empty folder.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("/data/out/post0001.dat"), {QStringLiteral("/"), QStringLiteral("/data/out/")}},
        {QStringLiteral("C:\\Data\\post0001.dat"), {QStringLiteral("C"), QStringLiteral("C:\\Data\\")}},
        {QStringLiteral("post0001.dat"), {QStringLiteral("p"), QString()}},
    };
    for (const auto& [path, stored] : cases) {
        ASSERT_TRUE(app::update_drive(app::kTestFolder, path).ok);
        // Read again on each round, because every case overwrites the same row.
        const QVariantList row = pair();
        EXPECT_EQ(db::text(row[0]), stored[0]) << path.toStdString();
        EXPECT_EQ(db::text(row[1]), stored[1]) << path.toStdString();
    }
}

TEST_F(Medium, GetDirFallsBackWhenThePairIsEmptyOrTheFolderGone) {
    const QString fallback = app::medi_dir();
    EXPECT_EQ(frame::get_dir(app::kTestFolder, fallback), fallback);  // no school row
    test::seed_school();
    EXPECT_EQ(frame::get_dir(app::kTestFolder, fallback), fallback);  // empty pair

    // The trailing slash matters: update_drive keeps it in the stored folder part, and get_dir is
    // expected to return exactly that text.
    const QString kept = root.file(QStringLiteral("exchange/tests/"));
    QDir().mkpath(kept);
    ASSERT_TRUE(app::update_drive(app::kTestFolder, kept + QStringLiteral("post0001.dat")).ok);
    EXPECT_EQ(frame::get_dir(app::kTestFolder, fallback), kept);

    // The stored pair stays as it is and only the folder goes, so this shows that get_dir looks at
    // the disk, and falls back without a message.
    QDir(kept).removeRecursively();
    EXPECT_EQ(frame::get_dir(app::kTestFolder, fallback), fallback);
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
}

TEST_F(Medium, KillTmpfileRemovesThePartsOnlyWhenTheFirstExists) {
    const QString medi = app::medi_dir();
    // Part 2 without part 1: the call succeeds but must leave the file alone, although its name
    // fits the prefix.
    root.write(QStringLiteral("medi/kiv2400t2"), "x");
    root.write(QStringLiteral("medi/post0001.dat"), "keep");
    ASSERT_TRUE(app::kill_tmpfile(medi, QStringLiteral("kiv2400t")).ok);
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("medi/kiv2400t2"))));

    // Now that part 1 exists, t1, t2 and t12 all go, so the number may have more than one digit.
    // Another prefix and the finished post0001.dat survive.
    root.write(QStringLiteral("medi/kiv2400t1"), "x");
    root.write(QStringLiteral("medi/kiv2400t12"), "x");
    root.write(QStringLiteral("medi/kiv1a00t1"), "other program");
    ASSERT_TRUE(app::kill_tmpfile(medi, QStringLiteral("kiv2400t")).ok);
    EXPECT_EQ(QDir(medi).entryList(QDir::Files), (QStringList{QStringLiteral("kiv1a00t1"), QStringLiteral("post0001.dat")}));
}

TEST_F(Medium, CopyShowsItsPromptsInOrderAndPutsEachPartOnItsMedium) {
    root.write(QStringLiteral("medi/p1"), "first");
    root.write(QStringLiteral("medi/p2"), "second");
    root.write(QStringLiteral("a/old.txt"), "left on the medium");
    app::MediumCopy copy;
    copy.parts = {root.file(QStringLiteral("medi/p1")), root.file(QStringLiteral("medi/p2"))};
    copy.target_name = QStringLiteral("post0001.dat");
    QStringList copied;
    // Both parts get the same target name, so the first can only be seen here, before the second
    // overwrites it. The index starts at 0, hence i + 1 for "part 1", and the returned text is
    // shown as a message.
    copy.after_copy = [&](int i) {
        copied << QString::fromLatin1(root.read(QStringLiteral("a/post0001.dat")));
        return QStringLiteral("part %1").arg(i + 1);
    };
    // Yes to the first format question: the folder is no removable device, so nothing is cleared.
    dialogs::script::queue(Answer::Yes, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    // The format question comes once per part, so two parts need two answers.
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 格 式 化 磁 片 ？"));
    ASSERT_TRUE(frame::copy_file(copy));
    EXPECT_EQ(dialogs::script::texts(), (QStringList{QStringLiteral("需 要 2 張 空 白 磁 片\r\n\r\n請 放 入 第 1 張 磁 片 ！"),
                                                     QStringLiteral("是 否 要 格 式 化 磁 片 ？"), QStringLiteral("part 1"),
                                                     QStringLiteral("請 放 入 第 2 張 空 白 磁 片 ！"),
                                                     QStringLiteral("是 否 要 格 式 化 磁 片 ？"), QStringLiteral("part 2")}));
    EXPECT_EQ(copied, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("a/old.txt"))));
    // The copy must end up neither readable nor writable for group and others.
    EXPECT_EQ(QFile::permissions(root.file(QStringLiteral("a/post0001.dat"))) & kOthers, QFile::Permissions());
}

TEST_F(Medium, ClearingEmptiesTheMediumFolderOnlyAndAMissingMediumFails) {
    root.write(QStringLiteral("medi/p1"), "first");
    root.write(QStringLiteral("a/old.txt"), "old");
    root.write(QStringLiteral("a/sub/kept.txt"), "in a subfolder");
    root.write(QStringLiteral("keep.txt"), "outside");
    app::MediumCopy copy;
    copy.parts = {root.file(QStringLiteral("medi/p1"))};
    copy.target_name = QStringLiteral("ec.txt");
    copy.clear_question = QStringLiteral("是 否 要 清 空 磁 片 ？");
    // Lets the clearing work on a plain folder; in the test above, Yes left old.txt in place
    // because the folder is no removable device.
    copy.clear_removable_only = false;
    copy.cleared_text = QStringLiteral("已 清 空 完 畢");
    dialogs::script::queue(Answer::Yes, QStringLiteral("是 否 要 清 空 磁 片 ？"));
    ASSERT_TRUE(frame::copy_file(copy));
    // Index 2 because the prompt to insert the medium and the clearing question come first.
    EXPECT_EQ(dialogs::script::texts().at(2), QStringLiteral("已 清 空 完 畢"));
    // Only files directly in the folder are listed: old.txt is gone and the new copy is there, so
    // clearing ran before copying. The subfolder is checked separately.
    EXPECT_EQ(QDir(root.file(QStringLiteral("a"))).entryList(QDir::Files), QStringList{QStringLiteral("ec.txt")});
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("a/sub/kept.txt"))));
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("keep.txt"))));

    dialogs::script::clear_shown();
    QDir(root.file(QStringLiteral("a"))).removeRecursively();
    // Answering No keeps the clearing out of it, so the failure comes from the missing folder
    // alone.
    dialogs::script::queue(Answer::No, QStringLiteral("是 否 要 清 空 磁 片 ？"));
    EXPECT_FALSE(frame::copy_file(copy));
    // The missing folder is named, so the clerk knows which folder stands for the diskette.
    EXPECT_EQ(dialogs::script::texts().last(),
              QStringLiteral("錯誤:磁碟未就緒,磁片資料夾 %1 不存在(68)").arg(root.file(QStringLiteral("a"))));
    EXPECT_EQ(dialogs::script::shown().last().icon, dialogs::Icon::Critical);
}

// Zero must give "0" and not an empty text, and 999 is the largest amount without a separator.
TEST(GroupedAmount, ThousandsSeparated) {
    EXPECT_EQ(app::grouped_amount(0), QStringLiteral("0"));
    EXPECT_EQ(app::grouped_amount(2345678), QStringLiteral("2,345,678"));
    EXPECT_EQ(app::grouped_amount(999), QStringLiteral("999"));
}
