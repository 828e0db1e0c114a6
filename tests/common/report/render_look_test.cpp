// Renders a page of each slip layout for a person to look at (KIV_REPORT_LOOK=dir).
#include "report/forms/kiv3600_slips.h"
#include "report/painter.h"
#include "slip_fixture.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(ReportLook, WritesPdfOfEachLayoutWhenAsked) {
    const QString dir = qEnvironmentVariable("KIV_REPORT_LOOK");
    if (dir.isEmpty()) GTEST_SKIP() << "set KIV_REPORT_LOOK to a folder";
    for (const char* name : {"Kiv3600R1", "Kiv3600R3"}) {
        QString error;
        auto school = test::slips::school_row();
        school["print_select"] = "2";
        school["Deadline_post"] = QDate(2025, 12, 31);
        auto r = report::forms::open_kiv3600(name, school, &error);
        ASSERT_TRUE(r) << error.toStdString();
        const auto doc = r->run(test::slips::two_rows(QLatin1String(name) == QLatin1String("Kiv3600R3")));
        ASSERT_TRUE(report::write_pdf(doc, dir + "/" + name + ".pdf", &error)) << error.toStdString();
    }
}
