// Every receipt layout as people see it: a PDF and a PNG of its first sheet,
// kept in KIV_RENDER_DIR when it is set.
#include "layouts_fixture.h"

#include "db/owner_only.h"
#include "report/painter.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::layouts;

namespace {

QString picture(const QString& dir, const char* name, const QColor& color) {
    QImage img(128, 128, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(color, 8));
    p.drawEllipse(12, 12, 104, 104);
    p.drawLine(30, 64, 98, 64);
    p.end();
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    img.save(path);
    return path;
}

QVariantMap receipt_row(int seat, const char* name) {
    return student_row(seat, {{"payday", QDate(2019, 12, 20)},
                              {"Grade_name", u("三(忠)")},
                              {"Stdname", u(name)},
                              {"Totalamt", 26456},
                              {"TotamtName", u("貳萬陸仟肆佰伍拾陸")},
                              {"ItemName1", u("學費")},
                              {"ItemAmt1", 1500},
                              {"ItemName2", u("雜費")},
                              {"ItemAmt2", 1500},
                              {"ItemName11", u("代辦費")},
                              {"ItemAmt11", 23456},
                              {"ItemName15", u("午餐費")},
                              {"ItemAmt15", 1200},
                              {"ItemName16", u("課輔費")},
                              {"ItemAmt16", 800},
                              {"Stotalamt1", 26456},
                              {"StotalName1", u("貳萬陸仟肆佰伍拾陸")},
                              {"Stotalamt2", 2000},
                              {"StotalName2", u("貳仟")},
                              {"Memo1", u("另收手續費 20 元\r身分別:低收入戶\r本收據請妥善保存")},
                              {"autonum", QStringLiteral("A 0000%1").arg(seat)}});
}

// The signatory titles of the school: four characters where the office writes them so.
const char* const kTitles[] = {"校長", "會計主任", "出納組長", "董事長", "總務主任", "出納組長"};

// A title as its label prints it, without the colon the set-up may add.
QString bare_title(const report::Item& it) {
    QString t = it.lines.join(QString());
    while (t.endsWith(QLatin1Char(' ')) || t.endsWith(QLatin1Char(':')) || t.endsWith(u("："))) t.chop(1);
    return t;
}

// The title labels of a page: texts that begin a title.
QList<const report::Item*> titles_on(const report::Page& page) {
    QList<const report::Item*> found;
    for (const report::Item& it : page.items) {
        if (it.kind != report::ItemKind::Text) continue;
        const QString t = bare_title(it);
        if (t.isEmpty()) continue;
        for (const char* title : kTitles)
            if (u(title).startsWith(t)) {
                found << &it;
                break;
            }
    }
    return found;
}

// The PDF's text as a reader copies it out, without spaces and line ends.
QString pdf_text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

}  // namespace

// Each layout filled by its set-up, to PDF and PNG, with titles of four
// characters: where the form prints titles, each is drawn whole, in the page
// model and as text a reader can copy out of the PDF. The two-part forms keep
// their title boxes of two characters, as the printed form has them.
TEST(Kiv2800Render, EveryReceiptLayoutToPdfAndPicture) {
    QTemporaryDir tmp;
    const QString dir = qEnvironmentVariableIsSet("KIV_RENDER_DIR") ? qEnvironmentVariable("KIV_RENDER_DIR") : tmp.path();
    // Titles of four characters, every seal a picture but two of the second set's.
    const QVariantMap school = school_row({{"Annual", u("108")},
                                           {"PayBasis", u("依據教育部108年5月1日臺教字第1080001號函辦理")},
                                           {"Cashier", u("歐陽小華")},
                                           {"mast1", u(kTitles[0])},
                                           {"mast2", u(kTitles[1])},
                                           {"mast3", u(kTitles[2])},
                                           {"mast_pic1", picture(tmp.path(), "s1.png", Qt::blue)},
                                           {"mast_pic2", picture(tmp.path(), "s2.png", Qt::darkGreen)},
                                           {"mast_pic3", picture(tmp.path(), "s3.png", Qt::darkMagenta)},
                                           {"mast_pic4", picture(tmp.path(), "stamp.png", Qt::red)},
                                           {"IsUseSubTitle", 1},
                                           {"Mast11", u(kTitles[3])},
                                           {"Mast12", u(kTitles[4])},
                                           {"Mast13", u(kTitles[5])},
                                           {"Mast12_Name", u("趙六")},
                                           {"Mast13_Name", u("錢七")},
                                           {"Mast11_Pic", picture(tmp.path(), "m1.png", Qt::darkCyan)}});
    enum Titles { Whole, Cut, None };  // None: the stock carries them
    struct Case {
        const char* layout;
        const char* mode;
        int pay_date;
        bool blank;
        Titles titles;
    };
    const Case cases[] = {
        {"Kiv2800R1", "2", 0, false, Whole},  {"Kiv2800R2", "1", 0, true, Whole},  {"Kiv2800R3", "2", 0, false, None},
        {"Kiv2800R4", "2", 0, false, Cut},    {"Kiv2800R5", "1", 0, true, Cut},    {"Kiv2800R6", "3", 1, false, None},
        {"Kiv2800R7", "1", 1, false, Whole},  {"Kiv2800R8", "1", 0, true, Whole},  {"Kiv2800R9", "3", 0, false, None},
        {"Kiv2800R10", "2", 0, false, Whole}, {"Kiv2800R20", "1", 0, true, Whole}, {"Kiv2800R30", "3", 1, false, None},
        {"Kiv2800R40", "3", 0, false, Whole}, {"Kiv2800R50", "1", 0, true, Whole}, {"Kiv2800R60", "2", 1, false, None},
        {"Kiv2800R70", "1", 1, false, Whole}, {"Kiv2800R80", "1", 0, true, Whole}, {"Kiv2800R90", "2", 0, false, None}};
    const bool reader = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        QVariantMap row = school;
        row["print_select"] = u(c.mode);
        ReceiptContext cx{row, u("108/12/31"), c.pay_date};
        cx.band_title1 = u("學生註冊核定代收代付款項");
        cx.band_title2 = u("學生註冊自行代收代付款項");
        OpenedReceipt o = open_receipt(QLatin1String(c.layout), cx);
        ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
        EXPECT_TRUE(o.inform.isEmpty()) << o.inform.toStdString();
        const report::Document doc = o.report->run(
            c.blank ? QList<QVariantMap>{row, row} : QList<QVariantMap>{receipt_row(1, "王小明"), receipt_row(2, "陳美玲")});
        const QString pdf = dir + QLatin1Char('/') + QLatin1String(c.layout) + QStringLiteral(".pdf");
        const db::Outcome written = report::write_pdf(doc, pdf);
        ASSERT_TRUE(written) << written.description.toStdString();
        EXPECT_EQ(QFileInfo(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        db::OwnerOnlyFiles owner_only;
        const QString png = dir + QLatin1Char('/') + QLatin1String(c.layout) + QStringLiteral(".png");
        EXPECT_TRUE(report::render_page(doc, 0, 110).save(png));
        EXPECT_EQ(QFileInfo(png).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

        const QList<const report::Item*> titles = titles_on(doc.pages[0]);
        if (c.titles == None) {
            EXPECT_TRUE(titles.isEmpty()) << titles.first()->name.toStdString();
            continue;
        }
        EXPECT_GE(titles.size(), 6);  // three to a receipt, two receipts or parts at least
        const QString copied = reader ? pdf_text(pdf) : QString();
        for (const report::Item* it : titles) {
            const QString t = bare_title(*it);
            bool whole = false;
            for (const char* title : kTitles) whole = whole || t == u(title);
            if (c.titles == Cut) {
                EXPECT_LE(t.size(), 2) << it->name.toStdString();
                continue;
            }
            EXPECT_TRUE(whole) << it->name.toStdString() << ": " << t.toStdString();
            if (!reader) continue;
            EXPECT_TRUE(copied.contains(t)) << it->name.toStdString() << ": " << t.toStdString();
        }
    }
}
