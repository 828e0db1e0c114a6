#include "layouts_fixture.h"

#include "db/owner_only.h"
#include "report/painter.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::layouts;

namespace {

QVariantMap school(const QVariantMap& over = {}) { return school_row({}, over); }

// Eleven items of 1,500 and four empty ones.
QVariantMap receipt_row(int seat, const QVariant& payday = QDate(2013, 6, 26)) {
    // The total and its wording are set here directly and not added up from the items, which come
    // to 16,500. The default payday, 2013, is year 102 in the receipts' calendar (2013 - 1911),
    // the same day as the 102/06/26 most tests pass as collection date.
    QVariantMap r{{"payday", payday}, {"Totalamt", 1500}, {"TotamtName", u("壹仟伍佰")}, {"Memo1", u("備註")}};
    for (int i = 1; i <= 15; ++i) {
        r[QStringLiteral("ItemName%1").arg(i)] = i <= 11 ? QStringLiteral("費%1").arg(i) : QString();
        // An unused item gets an invalid QVariant, not 0, so it stands for "no amount" rather than
        // an amount of nothing.
        r[QStringLiteral("ItemAmt%1").arg(i)] = i <= 11 ? QVariant(1500) : QVariant();
    }
    return student_row(seat, r);
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. If the layout does not
// open, the test is marked failed and an empty document without pages comes back. The document is
// returned by value and is read after the report that made it is gone.
report::Document print(const ReceiptContext& cx, const QList<QVariantMap>& rows) {
    const OpenedReceipt o = open_receipt("Kiv2800R1", cx);
    EXPECT_TRUE(o.report.ok()) << o.report.outcome().description.toStdString();
    if (!o.report) return {};
    return o.report->run(rows);
}

}  // namespace

TEST(Kiv2800R1, HasEveryControlOfTheDesignAndTwoReceiptsToASheet) {
    const OpenedReceipt o = open_receipt("Kiv2800R1", {school(), u("102/06/26")});
    ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
    EXPECT_EQ(o.report->layout().detail.controls.size(), 108);
    EXPECT_EQ(o.report->layout().detail.height, 8085);
    const report::Document doc = o.report->run({receipt_row(1), receipt_row(2), receipt_row(3)});
    // Three receipts at two to a sheet: the third takes a second page alone.
    EXPECT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.caption, "Morvane");
}

TEST(Kiv2800R1, CollectionDateAndDebitDateInTheHeadAndTheStamp) {
    struct Case {
        const char* tranday;
        // 0 prints the tranday passed in the context; 1 prints the row's payday instead and hides
        // Label12.
        int pay_date;
        const char* head;   // Label12, or <none> when hidden
        const char* field;  // Text39
        const char* stamp;  // Label38, or Text118 when the debit date is asked
    };
    // The year keeps the digits it was given: 099 stays 099 and 95 is not padded to 095. In the
    // last case tranday and payday differ on purpose, so 102 in the output can only come from
    // payday. That date loses its leading zero in the field (6 月) but keeps it in the stamp (06).
    const Case cases[] = {
        {"102/06/26", 0, "收款日期：102年06月26日", "<none>", "102-06-26"},
        {"099/01/05", 0, "收款日期：099年01月05日", "<none>", "099-01-05"},
        {"95/01/05", 0, "收款日期：95年01月05日", "<none>", "95-01-05"},
        {"099/01/05", 1, "<none>", "102 年 6 月 26 日", "102-06-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tranday);
        const report::Document doc = print({school(), u(c.tranday), c.pay_date}, {receipt_row(1)});
        ASSERT_EQ(doc.pages.size(), 1);
        const report::Page& p = doc.pages[0];
        EXPECT_EQ(text_of(p, "Label12"), u(c.head));
        EXPECT_EQ(text_of(p, "Text39"), u(c.field));
        EXPECT_EQ(text_of(p, "Label19"), c.pay_date ? u("實扣日期:") : u("<none>"));
        EXPECT_EQ(text_of(p, c.pay_date ? "Text118" : "Label38"), u(c.stamp));
        // The two stamp controls exclude each other, so the one not in use must be absent.
        EXPECT_EQ(text_of(p, c.pay_date ? "Label38" : "Text118"), u("<none>"));
    }
}

TEST(Kiv2800R1, EachRunShowsItsOwnDate) {
    const report::Document first = print({school(), u("102/06/26")}, {receipt_row(1)});
    const report::Document second = print({school(), u("102/07/01")}, {receipt_row(1)});
    // The first document is read only after the second run, so a date shared between runs would
    // show up here.
    EXPECT_EQ(text_of(first.pages[0], "Label12"), u("收款日期：102年06月26日"));
    EXPECT_EQ(text_of(second.pages[0], "Label12"), u("收款日期：102年07月01日"));
}

TEST(Kiv2800R1, SealModesOnThePage) {
    // The rows carry only the path of the picture, so the directory has to live until the last
    // print; its destructor deletes the file.
    QTemporaryDir dir;
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString pic = dir.filePath("seal.png");
    img.save(pic);
    const double top = 300;  // the page's top margin
    struct Case {
        const char* mode;
        const char* label34;  // <none> when hidden
        bool border;
        bool pictures;
        bool stamp_box;
    };
    // Mode 2 sets the name as a seal, with 印 added and read in columns from the right: 王大明印
    // becomes the rows 明王 and 印大, hence 明王印大. Mode 3 puts pictures in place of the names and drops
    // the stamp box.
    const Case cases[] = {
        {"1", "王大明", false, false, true},
        {"2", "明王印大", true, false, true},
        {"3", "<none>", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const report::Document doc = print(
            {school(
                 {{"print_select", u(c.mode)}, {"mast_pic1", pic}, {"mast_pic2", pic}, {"mast_pic3", pic}, {"mast_pic4", pic}}),
             u("102/06/26")},
            {receipt_row(1)});
        const report::Page& p = doc.pages[0];
        // Line breaks are taken out so that the table can hold the seal's text as one string.
        EXPECT_EQ(text_of(p, "Label34").remove(QLatin1Char('\n')), u(c.label34));
        if (c.border) {
            const report::Item* seal = p.find("Label35");
            ASSERT_TRUE(seal);
            EXPECT_EQ(seal->border_style, 1);
            // Item rectangles are in page coordinates, so the margins are added to the design
            // position: the top is 300 + 7140 = 7440, in the upper receipt.
            EXPECT_EQ(seal->rect, QRectF(400 + 4644, top + 7140, 672, 594));
            EXPECT_EQ(seal->font.color, QColor(255, 0, 0));
            EXPECT_EQ(text_of(p, "Label35"), u("李\n四"));
        }
        EXPECT_EQ(p.find("Image1") != nullptr, c.pictures);
        EXPECT_EQ(p.find("Image4") != nullptr, c.pictures);
        EXPECT_EQ(p.find("Line28") != nullptr, c.stamp_box);
        EXPECT_EQ(text_of(p, "Label37"), c.stamp_box ? u("測試國民小學") : u("<none>"));
        EXPECT_EQ(text_of(p, "Label30"), u("校長: "));
    }
}

TEST(Kiv2800R1, AmountsAreGroupedExceptTheEleventh) {
    const report::Document doc = print({school(), u("102/06/26")}, {receipt_row(1)});
    const report::Page& p = doc.pages[0];
    EXPECT_EQ(text_of(p, "Text7"), "1,500");
    // Every item holds the same 1500, so the missing comma comes from the control's format and not
    // from the data.
    EXPECT_EQ(text_of(p, "Text30"), "1500");
    EXPECT_EQ(text_of(p, "Text27"), "1,500");
    EXPECT_EQ(text_of(p, "Text1"), u("三"));
    EXPECT_EQ(text_of(p, "Text26"), u("A 00001"));
    EXPECT_EQ(text_of(p, "Label1"), u("測試國民小學"));
    EXPECT_EQ(text_of(p, "Label2"), u("102"));
}

// The free half after a class of odd size prints nothing at all, in the one-
// and two-part receipts on plain paper, blank forms and overlays, whatever the
// signatory mode: a form with a grade and seat 500 on it is a receipt for no
// one. The next class still starts on a new sheet.
TEST(Kiv2800R1, AFillerHalfPrintsNothingAndTheNextClassStartsANewSheet) {
    QTemporaryDir dir;
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString pic = dir.filePath("seal.png");
    img.save(pic);
    // Has grade, class and seat but no student fields; their absence is what marks it as a filler.
    const QVariantMap filler{{"Grade", 3}, {"grade_name", u("三")}, {"Clsid", 1}, {"Seatno", 500}};
    QVariantMap next_class = receipt_row(1), next_seat = receipt_row(2);
    next_class["Clsid"] = next_seat["Clsid"] = 2;
    for (const char* name : {"Kiv2800R1", "Kiv2800R2", "Kiv2800R3", "Kiv2800R4", "Kiv2800R5", "Kiv2800R6"}) {
        for (const char* mode : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            const OpenedReceipt o = open_receipt(
                QLatin1String(name),
                {school(
                     {{"print_select", u(mode)}, {"mast_pic1", pic}, {"mast_pic2", pic}, {"mast_pic3", pic}, {"mast_pic4", pic}}),
                 u("102/06/26"), 1});
            ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
            // The filler still takes up the lower half of page 1. Without it the first receipt of
            // class 2 would move up into that half.
            const report::Document doc = o.report->run({receipt_row(1), filler, next_class, next_seat});
            ASSERT_EQ(doc.pages.size(), 2);
            // The boundary is the top margin plus one detail height, for Kiv2800R1 300 + 8085 =
            // 8385. An item starting exactly there counts as lower.
            const double half = o.report->layout().margin_top + o.report->layout().detail.height;
            for (int page = 0; page < 2; ++page) {
                int upper = 0, lower = 0;
                for (const report::Item& it : doc.pages[page].items) ++(it.rect.top() < half ? upper : lower);
                // The six layouts differ in their number of controls, so this asks only for a
                // well-filled half and not an exact count.
                EXPECT_GT(upper, 10) << "page " << page + 1;
                if (page == 0) {
                    EXPECT_EQ(lower, 0);  // the filler's half
                } else {
                    EXPECT_GT(lower, 10);
                }
            }
        }
    }
}

// A seat of 500 with a student on it is a receipt like any other.
TEST(Kiv2800R1, OnlyARowWithoutAStudentIsAFiller) {
    const report::Document doc = print({school(), u("102/06/26")}, {receipt_row(500)});
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(text_of(doc.pages[0], "Label34"), u("王大明"));
    EXPECT_EQ(text_of(doc.pages[0], "Label12"), u("收款日期：102年06月26日"));
}

// The receipt as people see it: a PDF and a PNG of a sheet, kept in
// KIV_RENDER_DIR when it is set.
TEST(Kiv2800R1, RendersToPdfAndPicture) {
    QTemporaryDir tmp;
    const QString dir = qEnvironmentVariableIsSet("KIV_RENDER_DIR") ? qEnvironmentVariable("KIV_RENDER_DIR") : tmp.path();
    QVariantMap second = receipt_row(2);
    second["Stdname"] = u("陳美玲");
    second["autonum"] = u("A 00002");
    // The lines of the memo are separated by a bare carriage return.
    second["Memo1"] = u("另收手續費 20 元\r身分別:低收入戶,原住民\r本收據請妥善保存");
    const report::Document doc = print(
        {school({{"print_select", u("2")}, {"PayBasis", u("依據教育部102年5月1日臺教字第1020001號函辦理")}}), u("102/06/26"), 0},
        {receipt_row(1), second});
    const QString pdf = dir + QStringLiteral("/Kiv2800R1.pdf");
    const db::Outcome written = report::write_pdf(doc, pdf);
    ASSERT_TRUE(written) << written.description.toStdString();
    // Masks out the read bits of group and others and expects none left. No OwnerOnlyFiles is in
    // scope yet, so write_pdf has to restrict the file itself.
    EXPECT_EQ(QFileInfo(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    {
        // The block ends this object's life right after the picture is saved.
        db::OwnerOnlyFiles owner_only;  // names and amounts: owner only, as the PDF
        EXPECT_TRUE(report::render_page(doc, 0, 110).save(dir + QStringLiteral("/Kiv2800R1.png")));
    }
}
