// The eight counter slip layouts: what their set-ups print from the school
// rows, and the barcodes a scanner reads off slips the builders wrote.
#include "kiv2900_core.h"
#include "kiv2900_layouts.h"
#include "fixture.h"

#include "KIV2900F1.h"
#include "report/barcode.h"
#include "report/painter.h"
#include "support/program_fixture.h"
#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2900;
using namespace kiv::p2900::testing;
using report::forms::SlipSetupContext;

namespace {

report::Report opened(const QString& name, const SlipSetupContext& cx) {
    QString error;
    auto r = open_slip(name, cx, &error);
    EXPECT_TRUE(r) << name.toStdString() << ": " << error.toStdString();
    return r ? *r : report::Report(report::Layout{});
}

QString caption(report::Report& r, const char* label) {
    const report::Control* c = r.find(QLatin1String(label));
    EXPECT_NE(c, nullptr) << label;
    return c ? c->caption : QString();
}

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

}  // namespace

TEST(Kiv2900Layouts, EveryLayoutSetsItselfUpAndTheDeadlineReads) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    school["Deadline"] = QDate(2016, 3, 5);
    for (const QString& name : slip_layouts()) {
        report::Report r = opened(name, SlipSetupContext::of_school(school, u("第一組"), u("第二組")));
        EXPECT_TRUE(r.missing().isEmpty()) << name.toStdString() << ": " << r.missing().join(',').toStdString();
        QStringList deadline;
        for (const char* l : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}) deadline << caption(r, l);
        EXPECT_EQ(deadline, QStringList({u("繳費期限 ："), "105", u("年"), "03", u("月"), "05", u("日")})) << name.toStdString();
        EXPECT_EQ(caption(r, "Label10"), QStringLiteral("*12345678*")) << name.toStdString();
    }
    school["Deadline"] = QVariant();
    report::Report r = opened(QStringLiteral("Kiv2900R3"), SlipSetupContext::of_school(school));
    for (const char* l : {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"}) EXPECT_TRUE(caption(r, l).isEmpty()) << l;
    EXPECT_EQ(caption(r, "Label32"), QStringLiteral("12345678"));
}

TEST(Kiv2900Layouts, TitlesOfTheReceiptParts) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    report::Report r = opened(QStringLiteral("Kiv2900R1"), SlipSetupContext::of_school(school));
    EXPECT_EQ(caption(r, "Label21"), u("學期收費收據"));
    EXPECT_EQ(caption(r, "Label119"), u("學生註冊聯"));
    EXPECT_EQ(caption(r, "Label120"), u("學生存根聯"));
    school["Title_kiv"] = u("代收款");
    school["IsUseSubTitle"] = true;
    r = opened(QStringLiteral("Kiv2900R1"), SlipSetupContext::of_school(school));
    EXPECT_EQ(caption(r, "Label39"), u("學期收費代收款"));
    EXPECT_EQ(caption(r, "Label51"), u("理事主席"));
    EXPECT_EQ(caption(r, "Label35"), u("校長"));

    r = opened(QStringLiteral("Kiv2900R4"), SlipSetupContext::of_school(test::slips::school_row(), u("核定"), u("自行")));
    EXPECT_EQ(caption(r, "Label31"), u("第二聯學生註冊聯︵送交學校︶"));
    EXPECT_EQ(caption(r, "Label74"), u("第三聯學生收執聯"));
    EXPECT_EQ(caption(r, "Label70"), u("核定"));
    EXPECT_EQ(caption(r, "Label39"), u("自行"));
}

class Kiv2900Overprint : public test::ProgramTest<KIV2900F1> {};

TEST_F(Kiv2900Overprint, ShowsOnlyWhatIsTicked) {
    school({{"SchName", u("示範國小")}, {"Girono", QStringLiteral("12345678")}, {"GiroName", u("代收專戶")}});
    const auto row = print_school_row(true, true, false);
    ASSERT_TRUE(row);
    report::Report r = opened(QStringLiteral("Kiv2900R6"), {*row, *row, {}, {}});
    EXPECT_EQ(caption(r, "Label82"), u("示範國小"));
    for (const char* l : {"Label19", "Label50", "Label62", "Label10", "Label114"}) EXPECT_TRUE(caption(r, l).isEmpty()) << l;
    // The stock carries the ruling and the titles.
    for (const report::Control& c : r.layout().detail.controls) EXPECT_NE(c.kind, report::Kind::Line) << c.name.toStdString();
    EXPECT_EQ(r.find(QStringLiteral("Label21")), nullptr);
}

TEST(Kiv2900Layouts, NameStampsOnThePlainSlip) {
    test::Scripted guard;
    QVariantMap school = test::slips::school_row();
    school["print_select"] = QStringLiteral("2");
    school["Presidet"] = u("陳志強");
    for (const char* name : {"Kiv2900R1", "Kiv2900R3"}) {
        report::Report r = opened(QLatin1String(name), SlipSetupContext::of_school(school));
        const report::Control* stamp = r.find(QStringLiteral("Label73"));
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(stamp->caption, u("強陳印志"));
        EXPECT_EQ(stamp->top, 14780);
        EXPECT_EQ(QSize(stamp->width, stamp->height), QSize(672, 594));
        EXPECT_EQ(stamp->font.color, QColor(255, 0, 0));
    }
}

class Kiv2900Scan : public test::ProgramTest<KIV2900F1> {};

TEST_F(Kiv2900Scan, EveryCode39OfTheSlipsReadsAsTheRowValue) {
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    school({{"IsUseCVS", 1}, {"CVSName", u("代收商店")}, {"Deadline", QDate(2024, 9, 30)}, {"Girono", QStringLiteral("12345678")}});
    student("10425", 3, 21);
    student("10426", 3, 22);
    test::PaymentSeed a = failed("10425", {{1, 12000}, {2, 500}});
    a.pre_way = QStringLiteral("2");
    a.fee = 20;
    a.more = {{"CanUseCVS", 1}, {"CVSItem", QStringLiteral("6pb")}, {"CVSFee", 30}};
    test::PaymentSeed b = failed("10426", {{1, 700}});
    b.pre_way = QStringLiteral("2");
    collection(kGroup, {a, b});
    SlipInput in;
    in.selection.tranday = kDay;
    in.convert = true;
    ASSERT_TRUE(write_counter_slips(in).ready);
    const QList<QVariantMap> work = work_rows();
    ASSERT_EQ(work.size(), 2);
    const QVariantMap school_row = *print_school_row(false, true, true);
    for (const char* name : {"Kiv2900R1", "Kiv2900R3"}) {
        const bool store = QLatin1String(name) == QLatin1String("Kiv2900R3");
        report::Report r = opened(QLatin1String(name), SlipSetupContext::of_school(school_row));
        const report::Document doc = r.run(work);
        ASSERT_EQ(doc.pages.size(), work.size());
        for (int i = 0; i < work.size(); ++i) {
            QStringList expected = {"12345678", report::code39_payload(work[i]["mailid"].toString()),
                                    report::code39_payload(work[i]["Totalamt1"].toString())};
            if (store)
                for (const char* c : {"CVSBarcode1", "CVSBarcode2", "CVSBarcode3"})
                    if (!work[i][c].toString().isEmpty()) expected << report::code39_payload(work[i][c].toString());
            // The store's second code repeats the postal one; a scanner reports one symbol per value.
            expected.removeDuplicates();
            expected.sort();
            EXPECT_EQ(scan(report::render_page(doc, i, 300)), expected) << name << " page " << i + 1;
        }
    }
}
