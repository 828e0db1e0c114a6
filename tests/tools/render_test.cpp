// kiv-render run as people run it: every layout the suite carries, and a text
// report, drawn to PDF and PNG and read back.
#include "render_layouts.h"

#include "print/print_module.h"
#include "support/scripted.h"
#include "text/big5.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// The literals in this source are UTF-8, so the Chinese text has to be decoded here; QLatin1String
// would turn each byte into a character of its own.
QString u(const char* s) { return QString::fromUtf8(s); }

// The default code of -1 stands for a run that gave no usable exit code: it did not start, ran out
// of time or crashed. Checks against 0 therefore fail on it.
struct Outcome {
    int code = -1;
    QString out, err;
};

// Runs a program to its end and collects both streams, blocking the test for up to 60 seconds. A
// program that cannot start or does not finish in time yields the default Outcome, with empty
// output; the process is killed when p is destroyed.
Outcome run_program(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a Qt program draw on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the sanitizers the tool's exit skips the leak check: its tracer can fail on a
    // busy machine, and this test judges the pages (leaks are judged in-process).
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    // exitCode() means something only after a normal exit, so a crash is mapped to -1 and cannot
    // be taken for success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Outcome kiv_render(const QStringList& args) { return run_program(QStringLiteral(KIV_RENDER_EXE), args); }

// The PDF's text page by page, as a reader copies it out.
QStringList pdf_pages(const QString& pdf) {
    // The final dash sends the text to standard output, which is where run_program picks it up.
    const Outcome r = run_program(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QStringList pages = r.out.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves one empty piece behind the
    // last page. Just that piece is dropped: "A\f\f" splits into "A", "" and "" and yields two
    // pages, so a blank last page still counts. A failed run yields an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Both the expected line and the extracted page go through this before they are compared, since
// the extraction may space or break text differently from the page model.
QString squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Saves a coloured ring on a transparent ground and returns its path. The file has to outlive the
// layouts that load it, so dir is the caller's temporary directory.
QString picture(const QString& dir, const char* name, const QColor& color) {
    QImage img(96, 96, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(color, 8));
    p.drawEllipse(10, 10, 76, 76);
    // The painter must let go of the image before it is saved.
    p.end();
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    img.save(path);
    return path;
}

// Builds the school settings and, as a side effect, writes the five pictures they name into dir.
// Calling it again with the same dir overwrites them with the same drawings.
QVariantMap school(const QString& dir, int index) {
    const char* modes[] = {"1", "2", "3"};
    return {{"SchName", u("測試國民小學")},
            {"Term", u("一")},
            {"Annual", u("108")},
            {"PayBasis", u("依據教育部108年5月1日臺教字第1080001號函辦理")},
            {"print_select", u(modes[index % 3])},
            {"Presidet", u("王大明")},
            {"Treasure", u("李四")},
            {"Cashier", u("歐陽小華")},
            {"mast1", u("校長")},
            {"mast2", u("會計主任")},
            {"mast3", u("出納組長")},
            {"mast_pic1", picture(dir, "s1.png", Qt::blue)},
            {"mast_pic2", picture(dir, "s2.png", Qt::darkGreen)},
            {"mast_pic3", picture(dir, "s3.png", Qt::darkMagenta)},
            {"mast_pic4", picture(dir, "stamp.png", Qt::red)},
            {"mast_pic5", picture(dir, "stamp5.png", Qt::red)},
            {"PostNo", u("12345678")},
            {"AccName", u("測試國民小學代收專戶")},
            {"TranDay", u("108/12/31")}};
}

// One payer's record. Seat and name are the parts that differ between rows; the seat also goes
// into autonum, so seat 7 gives "A 00007".
QVariantMap row(int seat, const char* name) {
    QVariantMap r{{"PayDay", u("2019-12-20")},
                  {"Grade", 3},
                  {"grade_name", u("三(忠)")},
                  {"Grade_name2", u("三")},
                  {"Clsid", 1},
                  {"Clsid_name", u("1")},
                  {"Seatno", seat},
                  {"Stdname", u(name)},
                  {"Totalamt", 26456},
                  {"Totalamt1", 26456},
                  {"TotalName", u("貳萬陸仟肆佰伍拾陸")},
                  {"AllTotalName", u("貳萬陸仟肆佰伍拾陸")},
                  {"TotamtName", u("貳萬陸仟肆佰伍拾陸")},
                  {"Memo1", u("另收手續費 20 元")},
                  {"stdaddr", u("臺北市中正區一路1號")},
                  {"stdtel", u("02-2345678")},
                  {"mailid", u("1234567890123")},
                  {"stdfee", u("學雜費")},
                  {"NeedCVS", 1},
                  {"CVSBarcode1", u("081231K3A")},
                  {"CVSBarcode2", u("1234567890123456")},
                  {"CVSBarcode3", u("123100000026456")},
                  {"CVSFee", 15},
                  {"Stotalamt1", 26456},
                  {"StotalName1", u("貳萬陸仟肆佰伍拾陸")},
                  {"autonum", QStringLiteral("A 0000%1").arg(seat)}};
    const char* items[] = {"學費", "雜費", "代辦費"};
    // Fills itemname1 to itemname3 and itemamt1 to itemamt3 with 1500, 3000 and 4500. These add up
    // to 9000 and are independent of the fixed total of 26456 above.
    for (int i = 0; i < 3; ++i) {
        r[QStringLiteral("itemname%1").arg(i + 1)] = u(items[i]);
        r[QStringLiteral("itemamt%1").arg(i + 1)] = 1500 * (i + 1);
    }
    return r;
}

// Returns false if the file cannot be opened or nothing is written. The file closes when f goes
// out of scope, before the caller starts the tool that reads it.
bool write_json(const QString& path, const QJsonDocument& doc) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(doc.toJson()) > 0;
}

// Every layout file in the sources, by name.
QStringList layouts_in_sources() {
    QStringList names;
    QDirIterator it(QStringLiteral(KIV_SOURCE_DIR "/src"), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Other JSON files may lie under src, so a path counts only if it has a layouts directory
        // in it.
        if (path.contains(QLatin1String("/layouts/"))) names << QFileInfo(path).completeBaseName();
    }
    // The iterator promises no order, while the list is compared element by element with what the
    // tool prints; both sides must sort without regard to case.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A dark pixel near a point of a page picture.
bool ink_near(const QImage& img, QPointF at) {
    // The point is truncated to a pixel and a square of five by five around it is searched, which
    // absorbs rounding and thin strokes. A point at 312.5 becomes 312 and covers columns 310 to
    // 314. Pixels outside the picture are skipped.
    const int x0 = int(at.x()), y0 = int(at.y());
    for (int y = y0 - 2; y <= y0 + 2; ++y)
        for (int x = x0 - 2; x <= x0 + 2; ++x)
            if (img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 160) return true;
    return false;
}

}  // namespace

TEST(Render, ListsEveryLayoutOfTheSuite) {
    const Outcome r = kiv_render({QStringLiteral("list")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList listed = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The tool's output is held against the files on disk and then against the linked-in list, so
    // a layout added to one place but not the others shows up here. The order counts too.
    EXPECT_EQ(listed, layouts_in_sources());
    EXPECT_EQ(listed, render::layout_names());
    EXPECT_GE(listed.size(), 50);
    // Each design as it stands, without rows or a school.
    QTemporaryDir tmp;
    for (const QString& name : listed) {
        const QString pdf = tmp.filePath(name + QStringLiteral(".pdf"));
        const Outcome design = kiv_render({QStringLiteral("layout"), name, pdf});
        // EXPECT rather than ASSERT, so one broken layout does not hide the state of those after
        // it. A missing PDF has size 0 and fails the size check.
        EXPECT_EQ(design.code, 0) << name.toStdString() << ": " << design.err.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << name.toStdString();
    }
}

// Each layout, filled by its own set-up over two rows, to PDF and PNG: every
// text the page model holds can be copied out of its PDF page, and every rule
// stands drawn on its picture.
TEST(Render, EveryLayoutDrawsItsPagesWhole) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir tmp;
    const QString rows_file = tmp.filePath(QStringLiteral("rows.json"));
    const QList<QVariantMap> rows = {row(7, "王小明"), row(8, "陳美玲")};
    QJsonArray rows_json;
    for (const QVariantMap& r : rows) rows_json.append(QJsonObject::fromVariantMap(r));
    ASSERT_TRUE(write_json(rows_file, QJsonDocument(rows_json)));
    // The rows as the tool reads them back.
    QList<QVariantMap> read_rows;
    // Numbers may change their variant type on the way through JSON. Taking the rows back from the
    // JSON values gives the in-process run the same types as the tool gets, so both fill the pages
    // alike.
    for (const QJsonValue& v : rows_json) read_rows.append(v.toObject().toVariantMap());

    const QStringList names = render::layout_names();
    ASSERT_FALSE(names.isEmpty());
    for (int n = 0; n < names.size(); ++n) {
        const QString& name = names[n];
        SCOPED_TRACE(name.toStdString());
        // Passing n varies print_select from layout to layout.
        const QVariantMap sch = school(tmp.path(), n);
        const QString school_file = tmp.filePath(name + QStringLiteral("-school.json"));
        ASSERT_TRUE(write_json(school_file, QJsonDocument(QJsonObject::fromVariantMap(sch))));
        const QString pdf = tmp.filePath(name + QStringLiteral(".pdf"));
        const QString png = tmp.filePath(name + QStringLiteral(".png"));
        Outcome r = kiv_render({QStringLiteral("layout"), name, pdf, rows_file, school_file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // For a picture the given name is a stem: name.png comes out as name-1.png, name-2.png and
        // so on, which is what the checks below open.
        r = kiv_render({QStringLiteral("layout"), name, png, rows_file, school_file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();

        // What the pages hold, read from the same opening the tool makes.
        render::Host host;
        test::Scripted quiet;  // a set-up's message is recorded, not shown
        // The school map takes the same trip through JSON as the rows, so that the model is built
        // from what the tool reads.
        auto report = render::open_layout(name, QJsonObject::fromVariantMap(sch).toVariantMap(), host);
        ASSERT_TRUE(report) << report.outcome().description.toStdString();
        const report::Document doc = report->run(read_rows);
        ASSERT_FALSE(doc.pages.isEmpty());

        const QStringList texts = pdf_pages(pdf);
        // This must stop the test on a mismatch, because texts is indexed by the model's page
        // number below.
        ASSERT_EQ(texts.size(), doc.pages.size());
        for (int p = 0; p < doc.pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const QString page_text = squeezed(texts[p]);
            int found = 0;
            for (const report::Item& it : doc.pages[p].items) {
                // A text item is checked line by line as it was wrapped; any other kind
                // contributes its human_text, and an empty one is skipped. The search covers the
                // whole page, so it proves that a line is present, not where it stands.
                QStringList lines = it.kind == report::ItemKind::Text ? it.lines : QStringList{it.human_text};
                for (const QString& line : lines) {
                    const QString want = squeezed(line);
                    if (want.isEmpty()) continue;
                    EXPECT_TRUE(page_text.contains(want)) << it.name.toStdString() << ": " << line.toStdString();
                    ++found;
                }
            }
            // Without this count a page whose items are all empty would pass with nothing checked.
            EXPECT_GT(found, 0) << "a page without text";

            const QImage img(tmp.filePath(name + QStringLiteral("-%1.png").arg(p + 1)));
            ASSERT_FALSE(img.isNull());
            // Scales the model's coordinates to picture pixels: 1440 units become 150 pixels, so a
            // point at 2880 falls on pixel 300.
            const double px = 150.0 / 1440.0;
            for (const report::Item& it : doc.pages[p].items) {
                // Lines of 60 units or less, about six pixels, are left out. For the rest the
                // middle is probed, which stays clear of the ends.
                if (it.kind != report::ItemKind::Line || it.line.length() <= 60) continue;
                EXPECT_TRUE(ink_near(img, it.line.center() * px)) << it.name.toStdString();
            }
        }
        // The page after the last must not exist: with two pages in the model, a file ending in
        // -3.png is an error.
        EXPECT_FALSE(QFile::exists(tmp.filePath(name + QStringLiteral("-%1.png").arg(doc.pages.size() + 1))));
    }
}

// A text report drawn by the tool stands on the page where the print module's
// PDF puts it: inside the printer's margins, its first line whole.
TEST(Render, ATextReportKeepsThePrintMargins) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm is missing";
    QTemporaryDir tmp;
    const QString report_file = tmp.filePath(QStringLiteral("rep_test.TXT"));
    {
        QFile f(report_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray big5;
        // Each line is encoded on its own and closed with CR LF. A line that cannot be encoded
        // would leave an empty line in its place.
        for (const char* line : {"  測試國民小學 收費明細表", "  ──────────────", "  王小明    1,500"})
            big5 += text::big5_encode(u(line)).value_or(QByteArray()) + "\r\n";
        // The enclosing block closes the file here, so its bytes are on disk before the tool is
        // started.
        f.write(big5);
    }
    const QString tool_pdf = tmp.filePath(QStringLiteral("tool.pdf"));
    Outcome r = kiv_render({QStringLiteral("text"), report_file, tool_pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = kiv_render({QStringLiteral("text"), report_file, tmp.filePath(QStringLiteral("tool.png"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    // The print run of the same file into a PDF, as the print dialog's file printer does.
    const QString printed_pdf = tmp.filePath(QStringLiteral("printed.pdf"));
    // The provider and the module state are shared by the whole process, and print_pages() takes
    // its input from them, so they are set before the call.
    print::set_printer_provider(print::pdf_printer(printed_pdf));
    print::ModuleState& m = print::module();
    m.path = report_file;
    m.paper = QStringLiteral("A4");
    m.orientation = 1;
    m.first_page = 1;
    m.last_page = 1;
    m.total_pages = 1;
    const bool printed = print::print_pages();
    // Put back before the assertion, since a failed ASSERT leaves the test at once and later tests
    // would otherwise still print into this PDF.
    print::set_printer_provider({});
    ASSERT_TRUE(printed);

    // Draws the first page of a PDF at 150 dpi. With -singlefile the output is exactly the stem
    // plus .png, without a page number. If pdftoppm fails, the image comes back null and the
    // assertions below catch it.
    const auto raster = [&](const QString& pdf, const char* stem) {
        const QString out = tmp.filePath(QLatin1String(stem));
        run_program(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf, out});
        return QImage(out + QStringLiteral(".png"));
    };
    const QImage tool = raster(tool_pdf, "tool-r"), print_run = raster(printed_pdf, "printed-r");
    ASSERT_FALSE(tool.isNull());
    ASSERT_FALSE(print_run.isNull());
    // Both PDFs pass through the same rasteriser, so the comparison can demand equal size and
    // equal pixels; a shift of one pixel fails.
    EXPECT_EQ(tool, print_run);
    const QImage picture(tmp.filePath(QStringLiteral("tool-1.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(qAbs(picture.height() - tool.height()), 1);  // the paper, rounded to pixels either way
    // Ink begins below the top margin, and the picture shows what the PDF shows.
    int first_ink = -1;
    // The scan goes from the top and the outer condition ends it at the first row with a dark
    // pixel. A blank picture leaves -1, which fails the lower bound.
    for (int y = 0; y < picture.height() && first_ink < 0; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                first_ink = y;
                break;
            }
    // 10 points are 10 / 72 * 150 = 20.8 pixels, so row 20 is the earliest that can hold ink. The
    // upper bound catches a first line pushed too far down.
    EXPECT_GE(first_ink, 20);  // 10 points at 150 dpi
    EXPECT_LT(first_ink, 80);
}

// The store-section slips print the write-off number an ATM payer keys on one
// line of their remarks, in every part that shows them.
TEST(Render, StoreSlipsKeepTheWriteOffNumberOnOneLine) {
    QTemporaryDir tmp;
    QVariantMap r = row(7, "王小明");
    // The remark carries its own line breaks as bare carriage returns, and the write-off number
    // follows its label on the third line.
    r[QStringLiteral("Memo1")] =
        u("另收手續費 20 元\r以ATM「一般繳費」功能繳款 :\r銷帳編號: 7123-4600-3035-9010\r輸入金額:  26456\r");
    for (const char* name : {"Kiv3600R3", "Kiv3500R3", "Kiv2900R3", "Kiv2900R7", "Kiv2900R50"}) {
        SCOPED_TRACE(name);
        test::Scripted quiet;
        const auto report = render::open_layout(QLatin1String(name), school(tmp.path(), 0), {});
        ASSERT_TRUE(report) << report.outcome().description.toStdString();
        const report::Document doc = report->run({r});
        ASSERT_EQ(doc.pages.size(), 1);
        int remarks = 0;
        for (const report::Item& it : doc.pages[0].items) {
            if (!it.text().contains(u("銷帳編號"))) continue;
            ++remarks;
            // Two wrappings are accepted: the label with its trailing space on one line and the
            // whole number on the next, or both together on one line. A number split after
            // "7123-4600-", for example, matches neither.
            const qsizetype at = it.lines.indexOf(u("銷帳編號: "));
            const bool moved = at >= 0 && at + 1 < it.lines.size() && it.lines[at + 1] == u("7123-4600-3035-9010");
            EXPECT_TRUE(moved || it.lines.contains(u("銷帳編號: 7123-4600-3035-9010")))
                << it.name.toStdString() << ": " << it.lines.join(QStringLiteral(" / ")).toStdString();
        }
        // If no item showed the label, the loop would have checked nothing.
        EXPECT_GE(remarks, 1);
    }
}

// A name, an item name with its code and a note with figures that overflow
// their boxes: the box's last line is cut where it is full, so what fits of a
// run of Latin letters and digits still prints there instead of vanishing below.
TEST(Render, AnOverflowingBoxKeepsWhatFitsOnItsLastLine) {
    QTemporaryDir tmp;
    // Three repetitions make the note longer than the 17 lines its box holds.
    const QString note = u("學校說明本學期各項費用每生最高12,500元整逾期者另加收300元手續費請家長於108年12月31日前至郵局繳納"
                           "如有疑問請洽學務處電話02-2345678分機123")
                             .repeated(3);
    // Each case names a box, the field that fills it, the lines expected and the text of the last
    // one. In the first, "歐陽美玲ElizabethAnn" keeps "歐陽美玲Elizabe" and loses "thAnn"; if the Latin
    // run were moved down as a whole, just the four Chinese characters would remain.
    const struct {
        const char* layout;
        const char* control;
        const char* field;
        QString value;
        int lines;
        QString last;
    } cases[] = {
        {"Kiv2800R1", "Text4", "Stdname", u("歐陽美玲ElizabethAnn"), 1, u("歐陽美玲Elizabe")},
        {"Kiv2800R1", "Text6", "itemname1", u("電腦使用費用ABCD-1234"), 1, u("電腦使用費用AB")},
        {"Kiv2800R1", "Text28", "Memo1", note, 17, u("學務處電話02-2345678分機")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.control);
        // A fresh row for each case, so that a single field departs from the usual values.
        QVariantMap r = row(7, "王小明");
        r[QLatin1String(c.field)] = c.value;
        test::Scripted quiet;
        const auto report = render::open_layout(QLatin1String(c.layout), school(tmp.path(), 0), {});
        ASSERT_TRUE(report) << report.outcome().description.toStdString();
        const report::Document doc = report->run({r});
        ASSERT_EQ(doc.pages.size(), 1);
        const report::Item* box = doc.pages[0].find(QLatin1String(c.control));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->lines.size(), c.lines) << box->lines.join(QStringLiteral(" / ")).toStdString();
        // value() gives an empty string when there are fewer lines than expected, so a short box
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(box->lines.value(c.lines - 1), c.last) << box->lines.join(QStringLiteral(" / ")).toStdString();
    }
}

// A filler row alone, as the receipts of a class of odd size end: the tool
// draws its sheet, and the sheet is empty.
TEST(Render, AFillerRowAloneDrawsAnEmptyPage) {
    QTemporaryDir tmp;
    const QString rows_file = tmp.filePath(QStringLiteral("filler.json"));
    // The row has a grade, a class and a seat but no name, amounts or items.
    const QVariantMap filler{{"Grade", 3}, {"grade_name", u("三")}, {"Clsid", 1}, {"Seatno", 500}};
    ASSERT_TRUE(write_json(rows_file, QJsonDocument(QJsonArray{QJsonObject::fromVariantMap(filler)})));
    for (const char* name : {"Kiv2800R1", "Kiv2800R4", "Kiv4200R1", "Kiv4200R4"}) {
        SCOPED_TRACE(name);
        const QString school_file = tmp.filePath(QLatin1String(name) + QStringLiteral("-school.json"));
        ASSERT_TRUE(write_json(school_file, QJsonDocument(QJsonObject::fromVariantMap(school(tmp.path(), 1)))));
        // The .txt ending makes the tool write the page model as text, so the page can be checked
        // for items as well as for ink.
        const QString model = tmp.filePath(QLatin1String(name) + QStringLiteral(".txt"));
        Outcome r = kiv_render({QStringLiteral("layout"), QLatin1String(name), model, rows_file, school_file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Any item on the page would add a line after "page 1". The assertion also protects the
        // index below.
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();  // the paper and one page
        EXPECT_EQ(lines[1], QStringLiteral("page 1"));
        const QString png = tmp.filePath(QLatin1String(name) + QStringLiteral(".png"));
        r = kiv_render({QStringLiteral("layout"), QLatin1String(name), png, rows_file, school_file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QImage img(tmp.filePath(QLatin1String(name) + QStringLiteral("-1.png")));
        // A null image has no pixels and would pass the ink count without this check.
        ASSERT_FALSE(img.isNull());
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) ink += qGray(img.pixel(x, y)) < 250;
        EXPECT_EQ(ink, 0);
        EXPECT_FALSE(QFile::exists(tmp.filePath(QLatin1String(name) + QStringLiteral("-2.png"))));
    }
}
