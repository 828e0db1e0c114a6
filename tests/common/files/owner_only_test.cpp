// Files of personal data are owner-only from their first byte, whatever the
// process's umask: the database, a compaction's temporary copy even when the
// compaction is killed halfway, a written PDF and the settings file.
#include "app/settings.h"
#include "db/compact.h"
#include "db/database.h"
#include "db/schema.h"
#include "report/page.h"
#include "report/painter.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFileInfo>

using namespace kiv;

namespace {

int mode_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// The umask a desktop session usually has, restored afterwards.
class OwnerOnly : public ::testing::Test {
protected:
    void SetUp() override { previous_ = ::umask(022); }
    void TearDown() override {
        db::testing::set_compaction_fault({});
        ::umask(previous_);
    }
    test::TempRoot root;
    test::Scripted scripted;
    mode_t previous_ = 022;
};

}  // namespace

TEST_F(OwnerOnly, ANewDatabaseAndTheSettingsFileAre600) {
    const QString db_path = root.file(QStringLiteral("mdb/new.mdb"));
    const db::Outcome made = db::create_database(db_path);
    ASSERT_TRUE(made.ok) << made.description.toStdString();
    EXPECT_EQ(mode_of(db_path), 0600);
    const QString ini = root.file(QStringLiteral("exe/other.ini"));
    app::write_default_settings(ini, root.path());
    EXPECT_EQ(mode_of(ini), 0600);
}

TEST_F(OwnerOnly, ACompactionKilledAfterTheCopyLeavesNoReadableCopy) {
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("INSERT INTO KIV7_Student (StdID, StdName) VALUES (?, ?)"),
                             {QStringLiteral("40001"), QStringLiteral("王小明")}));
    }
    const QString temp = root.file(QStringLiteral("mdb/kiv6200tmp.mdb"));
    // Killed right after the copy was written, before it was synced and renamed.
    db::testing::set_compaction_fault(
        [](const QString& step) { return step == QLatin1String("sync") ? db::testing::Fault::Crash : db::testing::Fault::None; });
    EXPECT_FALSE(db::compact_database().ok);
    ASSERT_TRUE(QFileInfo::exists(temp));
    EXPECT_EQ(mode_of(temp), 0600);
    // A whole run leaves KIV.mdb owner only too.
    db::testing::set_compaction_fault({});
    EXPECT_TRUE(db::compact_database().ok);
    EXPECT_EQ(mode_of(root.file(QStringLiteral("mdb/KIV.mdb"))), 0600);
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(OwnerOnly, AWrittenPdfIs600) {
    report::Document doc;
    doc.caption = QStringLiteral("收據");
    doc.paper = QSizeF(11906, 16838);
    doc.pages.append(report::Page{});
    const QString pdf = root.file(QStringLiteral("rpt/receipt.pdf"));
    const db::Outcome written = report::write_pdf(doc, pdf);
    ASSERT_TRUE(written) << written.description.toStdString();
    EXPECT_EQ(mode_of(pdf), 0600);
}
