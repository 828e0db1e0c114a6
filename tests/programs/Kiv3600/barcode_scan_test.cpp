// The barcodes a scanner reads off a printed slip: each page rendered at
// 300 dpi and decoded by zbarimg must give exactly the rows' values.
#include "kiv3600_layouts.h"
#include "report/barcode.h"
#include "report/painter.h"
#include "support/scripted.h"
#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kiv;

namespace {

// Saves the page to a temporary file and lets zbarimg look for Code 39 alone, one value a line.
// Sorting makes the result independent of the order in which the symbols are found; expected lists
// must be sorted as well.
QStringList scan(const QImage& page) {
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    page.save(png);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", "-Sdisable", "-Scode39.enable", png});
    zbar.waitForFinished(30000);
    QStringList found = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

// Takes its list by value, so the caller's copy keeps its order.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

TEST(BarcodeScan, EveryCode39OnBothSlipsReadsAsTheRowValue) {
    // Stops at once without the scanner, since scan would return an empty list and the barcodes
    // would seem at fault.
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    test::Scripted guard;
    for (const bool store : {false, true}) {
        const char* name = store ? "Kiv3600R3" : "Kiv3600R1";
        auto r = p3600::open_slip(name, report::forms::SlipSetupContext::of_school(test::slips::school_row()));
        ASSERT_TRUE(r) << r.outcome().description.toStdString();
        const QList<QVariantMap> rows = test::slips::two_rows(store);
        const report::Document doc = r->run(rows);
        // The loop below pairs page i with row i, which holds only if each row gives exactly one
        // page.
        ASSERT_EQ(doc.pages.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            // The row values carry start and stop characters that a scanner leaves out, so
            // code39_payload strips them. The account is written out bare.
            QStringList expected = {"12345678", report::code39_payload(rows[i]["mailid"].toString()),
                                    report::code39_payload(rows[i]["Totalamt1"].toString())};
            if (store)
                for (const char* c : {"CVSBarcode1", "CVSBarcode2", "CVSBarcode3"})
                    expected << report::code39_payload(rows[i][c].toString());
            EXPECT_EQ(scan(report::render_page(doc, i, 300)), sorted(expected)) << name << " page " << i + 1;
        }
    }
}
