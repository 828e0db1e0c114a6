// A KIV.mdb the office may not write (0400, its folder writable): the roads that build a
// new file beside it and rename it over it (the restore, the year end, the backup's
// compaction) refuse it as every other write does, and the file stays the one it was.
#include "KIV6200F1.h"
#include "KIV6300F1.h"
#include "KIV6400F1.h"
#include "kiv6300_core.h"

#include "app/clock.h"
#include "dialogs/file_dialogs.h"
#include "support/file_faults.h"
#include "support/read_only_file.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>

using namespace kiv;

namespace {

// Each road runs against the same seeded database: one grade 6 class with one student, enough for
// the year end to have a graduating grade. The usb folder takes the archives and the graduates'
// workbook.
class ReadOnlyDatabaseScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2026, 12, 15), QTime(17, 10)));
        test::seed_school();
        test::seed_row("KIV11_Class", {{"Grade", 6}, {"ClsID", 1}, {"ClsID_name", QStringLiteral("忠")}});
        test::seed_student({.id = "10001", .grade = 6, .cls = 1, .seat = 1});
        QDir().mkpath(root.file("usb"));
    }
    // Hidden files are listed too, so a temporary file left beside the database shows up even
    // under a dot name.
    QStringList mdb_files() { return QDir(root.file("mdb")).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ReadOnlyDatabaseScenario, TheReplacingRoadsRefuseTheFileAndLeaveIt) {
    // An archive to restore, made while the file could still be written.
    open<p6200::KIV6200F1>();
    dialogs::file_script::queue(root.file("usb"));
    press("Cmd_showfile");
    ASSERT_EQ(press("Cmd_confirm"), QStringList{"備 份 成 功"});
    // The name follows from the clock set above: 6 for 2026, then 1215 for the day and 1710 for
    // the time.
    const QString archive = root.file("usb/backup_612151710.zip");
    ASSERT_TRUE(QFileInfo::exists(archive));
    const QStringList files_before = mdb_files();

    const QString refused = QStringLiteral("錯誤:資料庫檔案唯讀,無法寫入(8)");
    // One way of replacing the database: run drives the window and returns the messages of its
    // last press, which must equal said.
    const struct Road {
        const char* name;
        std::function<QStringList()> run;
        QStringList said;
    } roads[] = {
        {"6300 restore",
         [&] {
             open<p6300::KIV6300F1>();
             dialogs::file_script::queue(archive);
             press("Cmd_showfile");
             return press("Cmd_confirm");
         },
         {refused, p6300::kRestoreFailed}},
        {"6400 year end",
         [&] {
             auto* w = open<p6400::KIV6400F1>();
             // Setting the index by code does not emit activated, hence the explicit signal on the
             // next line.
             w->Cmb_grade1->setCurrentIndex(w->Cmb_grade1->findText(QStringLiteral("六")));
             emit w->Cmb_grade1->activated(w->Cmb_grade1->currentIndex());
             w->txt_path1->setText(root.file("usb/graduates.xlsx"));
             return press("Cmd_confirm1");
         },
         {refused}},
        {"6200 backup",
         [&] {
             // Unlike the other two, this road partly succeeds: the archive is still written and
             // reported, and a second message carries the refusal for the compaction alone.
             open<p6200::KIV6200F1>();
             dialogs::file_script::queue(root.file("usb"));
             press("Cmd_showfile");
             return press("Cmd_confirm");
         },
         {QStringLiteral("備 份 成 功"),
          QStringLiteral("資料已保存,但資料庫未壓縮。\n%1\n資料夾:%2").arg(refused, root.file("mdb"))}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QByteArray bytes = test::database_bytes();
        test::ReadOnlyDatabase read_only;
        // Without this check the test could pass for nothing: an account such as root may write a
        // file whatever its mode says.
        ASSERT_TRUE(read_only.holds()) << "the file is still writable";
        const test::ReadOnlyDatabase::Stamp stamp = read_only.stamp();
        EXPECT_EQ(road.run(), road.said);
        // The window is closed before the file is examined, so work done on closing is covered as
        // well.
        window.reset();
        // The stamp, the bytes and the file list complement one another: a replacement with
        // identical content passes the byte comparison, and a leftover new file passes both of the
        // first two.
        EXPECT_TRUE(read_only.stamp() == stamp) << "KIV.mdb was replaced";
        EXPECT_EQ(test::database_bytes(), bytes);
        EXPECT_EQ(mdb_files(), files_before);
    }
}

}  // namespace
