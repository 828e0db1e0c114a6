// The backup, the restore and the year end share their copies of the database in backup/:
// a program opened while another's run holds its claim leaves them alone, and its own run
// is refused until the other is done.
#include "KIV6200F1.h"
#include "KIV6300F1.h"
#include "KIV6400F1.h"
#include "kiv6400_core.h"

#include "db/backup_copy.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

using namespace kiv;

namespace {

// What each of the three leaves when it is killed; back.mdb is everyone's.
const QStringList kLeftovers = {
    "backup/back.mdb",       "backup/back.mdb.part",     "backup/back.mdb-journal", "backup/backup.zip.1",
    "backup/.kivzip.Ab12Cd", "backup/backup.zip.Xy12Zw", "backup/.back.mdb.Qw34Er", "backup/.backup.xlsx.part",
    "mdb/kiv6200tmp.mdb",    "mdb/kiv6300tmp.mdb",       "mdb/kiv6400tmp.mdb",
};

struct Holder {
    const char* name;
    db::CopyingRun run;
    // The claim as its program holds it for the run.
    std::function<std::shared_ptr<void>()> hold;
};

struct Opener {
    const char* name;
    std::function<void()> open;
    const char* confirm;  // the run's button; none where the run needs more than a press
};

class CopyClaims : public test::Scenario {
protected:
    void SetUp() override {
        test::seed_school();
        QDir().mkpath(root.file("backup"));
        QDir().mkpath(root.file("a"));
    }
    void leave_copies() {
        for (const QString& f : kLeftovers) root.write(f, "a run's copy of the office's data");
    }
    QStringList present() {
        QStringList out;
        for (const QString& f : kLeftovers)
            if (QFile::exists(root.file(f))) out << f;
        return out;
    }
};

const Holder kHolders[] = {
    {"6200's backup", db::CopyingRun::Backup,
     [] { return std::shared_ptr<void>(std::make_shared<db::CopyClaim>(db::CopyingRun::Backup)); }},
    {"6300's restore", db::CopyingRun::Restore,
     [] { return std::shared_ptr<void>(std::make_shared<db::CopyClaim>(db::CopyingRun::Restore)); }},
    {"6400's year end", db::CopyingRun::YearEnd, [] { return std::shared_ptr<void>(std::make_shared<p6400::YearEndClaim>()); }},
};

}  // namespace

TEST_F(CopyClaims, AProgramOpenedWhileAnotherRunsLeavesItsCopiesAndWaitsForItsRun) {
    const Opener openers[] = {
        {"6200", [this] { open<p6200::KIV6200F1>(); }, "Cmd_confirm"},
        {"6300", [this] { open<p6300::KIV6300F1>(); }, "Cmd_confirm"},
        {"6400", [this] { open<p6400::KIV6400F1>(); }, nullptr},
    };
    for (const Holder& h : kHolders)
        for (const Opener& o : openers) {
            const std::string road = std::string(o.name) + " opened while " + h.name + " runs";
            leave_copies();
            {
                const std::shared_ptr<void> claim = h.hold();
                dialogs::script::clear_shown();
                o.open();
                EXPECT_TRUE(dialogs::script::texts().isEmpty())
                    << road << ": " << dialogs::script::texts().join('|').toStdString();
                EXPECT_EQ(present(), kLeftovers) << road;
                if (o.confirm) {
                    EXPECT_EQ(press(o.confirm), QStringList{db::running_text(h.run)}) << road;
                    EXPECT_EQ(present(), kLeftovers) << road;
                }
                window.reset();
            }
            // Once the run is over the next start takes what it left.
            o.open();
            EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb"))) << road;
            EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb.part"))) << road;
            window.reset();
            for (const QString& f : kLeftovers) QFile::remove(root.file(f));
        }
}

// A copy a start cannot remove keeps the office's data on the disk: told once, naming it.
TEST_F(CopyClaims, ACopyAStartCannotRemoveIsToldOnceNamingIt) {
    const struct {
        const char* name;
        std::function<void()> open;
    } openers[] = {
        {"6200", [this] { open<p6200::KIV6200F1>(); }},
        {"6300", [this] { open<p6300::KIV6300F1>(); }},
        {"6400", [this] { open<p6400::KIV6400F1>(); }},
    };
    const QString stuck = root.file("backup/back.mdb-journal");
    for (const auto& o : openers) {
        ASSERT_TRUE(QDir().mkpath(stuck + "/inside"));
        root.write("backup/back.mdb", "a killed run's copy");
        dialogs::script::clear_shown();
        o.open();
        EXPECT_EQ(dialogs::script::texts(),
                  QStringList{QStringLiteral("錯誤:無法刪除 %1:所指的是資料夾,不是檔案").arg(QDir::toNativeSeparators(stuck))})
            << o.name;
        EXPECT_FALSE(QFile::exists(root.file("backup/back.mdb"))) << o.name << ": the others still go";
        window.reset();
        ASSERT_TRUE(QDir(stuck).removeRecursively());
    }
}
