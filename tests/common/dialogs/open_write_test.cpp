/*
 * Checks that a dialog shown while a database write is open gets noticed, whichever way it is
 * shown. db::in_transaction keeps a count of open writes, which files::open_writes reads and the
 * dialogs are checked against. Under a test script the finding becomes a test failure that names
 * the dialog; with the log variable set it becomes a line in a file. All this rests on the count,
 * so a transaction must bring it back to 0 however it ends.
 */
#include "app/paths.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/open_write_check.h"
#include "files/open_writes.h"
#include "print/print_module.h"
#include "report/window/printing.h"
#include "support/held_file.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace kiv;

namespace {

// A run that asks inside its transaction, as a core's callback to its window would.
db::Outcome ask_inside(db::Connection& c, const std::function<void()>& ask) {
    // ask runs only after the DELETE has succeeded, so a write is under way when the dialog comes
    // up. The outcome of the DELETE decides how the transaction ends; the dialog has no say in it.
    return db::in_transaction(c, [&] {
        db::Outcome o = db::exec(c, QStringLiteral("DELETE FROM KIV12_CVS"));
        if (o) ask();
        return o;
    });
}

}  // namespace

// Every modal the seam shows, each asked inside a write transaction.
TEST(OpenWriteCheck, ADialogInsideAWriteTransactionFailsTheTestNamingIt) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_TRUE(c.is_open());
    report::Document doc;
    doc.caption = QStringLiteral("收據");
    doc.pages.append(report::Page{});
    // A text report to print, so its print reaches the printer's question and no other box.
    {
        QFile report(app::rpt_dir() + QStringLiteral("/rep_test.txt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("page one\r\n");
    }
    struct Case {
        const char* name;
        std::function<void()> ask;
        const char* named;
    };
    const QList<Case> cases = {
        {"a box", [] { dialogs::notify(QStringLiteral("存 檔 成 功")); }, "存 檔 成 功"},
        {"a question",
         [] {
             // Queued inside the callback because the script begins only with the guard of each
             // pass below. Without an answer the guard would add a failure of its own.
             dialogs::script::queue(dialogs::Answer::Yes);
             dialogs::ask_yes_no(QStringLiteral("是否繼續？"));
         },
         "是否繼續？"},
        {"a file chooser",
         [] {
             dialogs::file_script::queue({});
             dialogs::open_file(nullptr, QStringLiteral("選擇檔案"), {}, {});
         },
         "選擇檔案"},
        {"a folder chooser",
         [] {
             dialogs::file_script::queue({});
             dialogs::choose_folder(nullptr, QStringLiteral("選擇資料夾"), {});
         },
         "選擇資料夾"},
        {"the report print dialog", [&] { static_cast<void>(report::print_document(doc, report::PrintMode::Dialog)); },
         "print dialog: 收據"},
        // Asked even where a default printer is installed: on a machine without one it waits.
        {"the printer choice",
         [] {
             report::ChosenPrinter printer;
             static_cast<void>(printer.choose(QStringLiteral("Kiv3600R1")));
         },
         "printer choice: Kiv3600R1"},
        {"the text report print",
         [] { static_cast<void>(print::print_report(QStringLiteral("rep_test.txt"), 1, QStringLiteral("A4"), 1, 1)); },
         "text report print: rep_test.txt"},
        {"the modal preview", [&] { report::preview(doc); }, "preview: 收據"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The macro wants exactly one failure, non-fatal and containing k.named. The guard stands
        // inside the block so that what it reports on leaving is counted too.
        EXPECT_NONFATAL_FAILURE(
            {
                test::Scripted script;
                ASSERT_TRUE(ask_inside(c, k.ask).ok);
            },
            k.named);
    }
}

TEST(OpenWriteCheck, TheSameDialogAfterTheCommitPasses) {
    test::TempRoot root;
    db::Connection c;
    {
        test::Scripted script;
        ASSERT_TRUE(ask_inside(c, [] {}).ok);
        dialogs::notify(QStringLiteral("存 檔 成 功"));
        // The box is on record, so the silence of the check does not come from a box never shown.
        EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("存 檔 成 功")});
    }
}

// Every way a transaction ends gives its count back, or every box after it would
// be taken for one inside a write.
TEST(OpenWriteCheck, EveryEndingOfATransactionClosesItsCount) {
    test::TempRoot root;
    db::Connection c;
    ASSERT_EQ(files::open_writes(), 0);
    // No count can be -1, so a callback that never ran shows up.
    int inside = -1, nested = -1;
    ASSERT_TRUE(db::in_transaction(c, [&] {
                    inside = files::open_writes();
                    return db::in_transaction(c, [&] {
                        nested = files::open_writes();
                        return db::Outcome{};
                    });
                }).ok);
    EXPECT_EQ(inside, 1);
    // A nested call on the same connection adds nothing to the count, which stands for the one
    // open write.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(files::open_writes(), 0) << "committed";
    EXPECT_FALSE(db::in_transaction(c, [] { return db::failed(QStringLiteral("refused")); }).ok);
    EXPECT_EQ(files::open_writes(), 0) << "rolled back";
    // A writer on the file stops the transaction at its begin, a reader only at the commit, after
    // the DELETE has run. Both failures must give the count back.
    for (const auto by : {test::HeldFile::By::Writer, test::HeldFile::By::Reader}) {
        const test::HeldFile held(by);
        db::Connection blocked;
        EXPECT_FALSE(db::in_transaction(blocked, [&] { return db::exec(blocked, QStringLiteral("DELETE FROM KIV12_CVS")); }).ok);
        EXPECT_EQ(files::open_writes(), 0) << (by == test::HeldFile::By::Writer ? "could not begin" : "could not commit");
    }
}

TEST(OpenWriteCheck, TheRealProgramsNoteTheDialogInTheFileTheVariableNames) {
    test::TempRoot root;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.log"));
    qputenv(dialogs::kOpenWriteLogVariable, log.toLocal8Bit());
    db::Connection c;
    {
        // Raises the count without a database until the block ends, so the first message falls
        // inside a write and the second outside.
        const files::CountedWrite held;
        dialogs::check_no_open_write(QStringLiteral("新 增 成 功"));
    }
    dialogs::check_no_open_write(QStringLiteral("outside"));
    // Unset before the ASSERT below, whose early return would leave the variable set for later
    // tests.
    qunsetenv(dialogs::kOpenWriteLogVariable);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("shown inside a write transaction: \"新 增 成 功\"\n"));
    // Group and others may not read the log, which repeats dialog texts.
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}
