// Cores on their own, as another front end would use them: this executable
// links every program's core whole and no window layer and no Qt Widgets
// (ctest core.links_no_widgets reads its libraries).
#include "kiv3600_layouts.h"
#include "report/forms/slip_print.h"
#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kiv;

// The seal note goes to whatever the host hands in; without a host nothing is
// shown and the set-up still runs.
TEST(CoreAlone, SmallSealNotFoundIsToldToTheHostOnly) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    QVariantMap school = test::slips::school_row();
    school[QStringLiteral("mast_pic5")] = missing;
    for (const bool host : {true, false}) {
        QStringList notes;
        report::forms::SlipSetupContext cx = report::forms::SlipSetupContext::of_school(school);
        if (host) cx.notify = [&notes](const QString& text) { notes << text; };
        auto r = p3600::open_slip(QStringLiteral("Kiv3600R1"), cx);
        ASSERT_TRUE(r) << r.outcome().description.toStdString();
        EXPECT_EQ(notes, host ? QStringList{QStringLiteral("找不到小官章檔案路徑") + missing} : QStringList()) << host;
        const report::Page page = r->run(test::slips::two_rows()).pages.value(0);
        EXPECT_EQ(page.find("Image7"), nullptr) << host;
        ASSERT_NE(page.find("Label82"), nullptr);
        EXPECT_EQ(page.find("Label82")->lines.join(QString()), QStringLiteral("示範國民小學")) << host;
    }
}

// A printed run ends from what the host's printer said: a printer that failed
// is refused with the no-printer text, a cancelled dialog ends silently.
TEST(CoreAlone, PrintEndingFollowsTheHostsPrinter) {
    struct Case {
        bool printed;
        QString error;
        bool failed;
        QString text;
    };
    const Case cases[] = {
        {true, {}, false, {}},
        {false, {}, true, {}},
        {false, QStringLiteral("no printer"), true, slips::kNoPrinter},
    };
    const report::Document doc;
    for (const Case& c : cases) {
        const auto print = [&c](const report::Document&) {
            if (c.printed) return report::Printed::done();
            return c.error.isEmpty() ? report::Printed::cancelled() : report::Printed::failed(db::failed(c.error));
        };
        const app::Ending e = report::forms::print_ending(print, doc);
        EXPECT_EQ(e.failed, c.failed) << c.error.toStdString();
        EXPECT_EQ(e.text, c.text) << c.error.toStdString();
    }
    // No printer handed in: nothing to print to, nothing to say.
    EXPECT_FALSE(report::forms::print_ending({}, doc).failed);
}

// Every program folder with core sources (files named kiv…) is linked here, so
// the libraries read by core.links_no_widgets are those of all the cores.
TEST(CoreAlone, EveryProgramsCoreIsLinked) {
    QStringList expected;
    const QRegularExpression core_file(QStringLiteral("^kiv[^/]*\\.(cpp|h|qrc)$"));
    for (const QFileInfo& folder : QDir(QStringLiteral(KIV_PROGRAMS)).entryInfoList({QStringLiteral("Kiv*")}, QDir::Dirs)) {
        QDirIterator it(folder.filePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (core_file.match(it.nextFileInfo().fileName()).hasMatch()) {
                expected << folder.fileName().toLower() + QStringLiteral("_core");
                break;
            }
    }
    QStringList linked = QStringLiteral(KIV_CORES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    expected.sort();
    linked.sort();
    EXPECT_EQ(linked, expected);
    EXPECT_FALSE(expected.isEmpty());
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
