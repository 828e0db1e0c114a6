/*
 * Runs the one-part receipt set-up on a small layout built in memory and checks the captions,
 * borders, pictures and visibility it leaves. The layout's Report and a ReceiptContext, made of a
 * school row, a date text and a pay-date switch, go into a ReceiptSetup, whose chained steps write
 * into the Report. The steps share a failure state: after one fails the later ones change nothing,
 * so their order decides what is already set. print_select in the row picks seals (2), pictures
 * (3) or, for other values, plain names. finish() turns the failure state into the caller's
 * result.
 */
#include "report/forms/receipt_setup.h"

#include "support/slip_fixture.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv::report;
using namespace kiv::report::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The rectangle differs from a seal's in top, width and height but not in left, so the seal test
// can see which of them the rule sets.
Control control(Kind kind, const char* name, const char* caption = "") {
    Control c;
    c.kind = kind;
    c.name = QLatin1String(name);
    c.caption = u(caption);
    c.left = 100;
    c.top = 7320;
    c.width = 1200;
    c.height = 300;
    return c;
}

// A receipt with the controls the rules touch, their design captions set so a
// rule that leaves them alone shows.
Report receipt() {
    Layout l;
    l.name = QStringLiteral("Receipt");
    l.detail.height = 8085;
    for (const char* n : {"Label1", "Label2", "Label4", "Label10", "Label30", "Label31", "Label32", "Label34", "Label35",
                          "Label36", "Label37", "Label39"})
        l.detail.controls << control(Kind::Label, n, "design");
    // Two captions of their own, "head" and "stamp", so the date test can tell that each label
    // kept its own text when the date is not usable.
    l.detail.controls << control(Kind::Label, "Label12", "head") << control(Kind::Label, "Label38", "stamp");
    Control caption = control(Kind::Label, "Label19", "實扣日期:");
    // The debit date's caption and text boxes start hidden, so they show only if the switch turns
    // them on.
    caption.visible = false;
    l.detail.controls << caption;
    for (const char* n : {"Text39", "Text118"}) {
        Control t = control(Kind::TextBox, n);
        t.visible = false;
        l.detail.controls << t;
    }
    for (const char* n : {"Line28", "Line29", "Line30", "Line31", "Line32", "Line33"})
        l.detail.controls << control(Kind::Line, n);
    for (const char* n : {"Image1", "Image2", "Image3", "Image4"}) l.detail.controls << control(Kind::Image, n);
    return Report(l);
}

// The school name has blanks around it to show that captions are trimmed. mast2 is empty and mast3
// Null, and the picture columns are empty, so picture mode loads only what a test passes in over.
QVariantMap school(const QVariantMap& over = {}) {
    QVariantMap s{{"SchName", u(" 郵政國小 ")}, {"Term", u("一")},         {"Annual", u("113")},    {"PayBasis", u("教育部函")},
                  {"print_select", u("1")},     {"Presidet", u("王大明")}, {"Treasure", u("李四")}, {"Cashier", u("陳小華")},
                  {"mast1", u("校長")},         {"mast2", u("")},          {"mast3", QVariant()},   {"mast_pic1", u("")},
                  {"mast_pic2", u("")},         {"mast_pic3", u("")},      {"mast_pic4", u("")}};
    for (auto it = over.cbegin(); it != over.cend(); ++it) s[it.key()] = it.value();
    return s;
}

// No seal top is set, so the seals fall back on the default of SignatoryMarks, which the seal test
// expects to be 7140.
SignatoryMarks marks() {
    SignatoryMarks m;
    m.names = first_signatory_names("Label34", "Label35", "Label36");
    m.pictures = first_signatory_pictures("Image1", "Image2", "Image3");
    m.stamp_picture = {"Image4", "mast_pic4"};
    m.stamp_box = {"Line28", "Line29", "Line30", "Line31", "Line32", "Line33", "Label37", "Label38", "Label39"};
    m.stamp_date = StampDate{"Label38", "Text118"};
    return m;
}

// The whole one-part set-up, as the standard receipt runs it.
ReceiptSetup& full_setup(ReceiptSetup& s) {
    // The two date steps come first because they need no school row and so still take effect when
    // it is missing. The marks stand before the stamp and the titles, so a picture that fails to
    // load leaves both of those at their design text.
    return s.collection_date_captions("Label12", "Label38")
        .date_switch_head({"Label12", "Label19", "Text39"})
        .school_captions({{"Label1", "SchName"}, {"Label4", "Term"}, {"Label2", "Annual"}, {"Label10", "PayBasis"}})
        .signatory_marks(marks())
        .collection_stamp("Label37")
        .signatory_titles({{"Label30", "mast1"}, {"Label31", "mast2"}, {"Label32", "mast3"}});
}

// The suffix in name decides the file format, and dir must stay alive while the picture is needed.
QString picture_file(const QTemporaryDir& dir, const char* name) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(QLatin1String(name));
    img.save(path);
    return path;
}

}  // namespace

// The first slash must be the third or fourth character. The month is the two characters after it
// and the day the two after the next separator, taken by position: "102/6" gives month "6" and an
// empty day, hence "102年6月日".
TEST(ReceiptSetup, CollectionDateCaptionsCutTheListedDateByItsFirstSlash) {
    struct Case {
        const char* text;
        const char* head;
        const char* stamp;
    };
    const Case cases[] = {
        {"102/06/26", "收款日期：102年06月26日", "102-06-26"},
        {"099/01/05", "收款日期：099年01月05日", "099-01-05"},
        {"95/01/05", "收款日期：95年01月05日", "95-01-05"},
        {"102/6", "收款日期：102年6月日", "102-6-"},  // cut by position: what is there
        {"1020626", "head", "stamp"},                 // no slash: the design text stays
        {"1/02/03", "head", "stamp"},                 // first slash elsewhere
        {"", "head", "stamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Report r = receipt();
        ReceiptContext cx{school(), u(c.text)};
        ReceiptSetup s(r, cx);
        s.collection_date_captions("Label12", "Label38");
        EXPECT_EQ(r.find("Label12")->caption, u(c.head));
        EXPECT_EQ(r.find("Label38")->caption, u(c.stamp));
        // A date that cannot be cut is no failure; the steps after it would still run.
        EXPECT_FALSE(s.failed());
    }
}

// The switch trades Label12 for Label19 and Text39 in the head, and Label38 for Text118 in the
// stamp. Each setting runs in the three modes because picture mode hides the stamp's date as well
// but must leave the head alone.
TEST(ReceiptSetup, DateSwitchShowsTheDebitDateInTheHeadAndTheStampTogether) {
    for (const int pay_date : {0, 1}) {
        for (const char* mode : {"1", "2", "3"}) {
            SCOPED_TRACE(QStringLiteral("switch %1 mode %2").arg(pay_date).arg(mode).toStdString());
            Report r = receipt();
            ReceiptContext cx{school({{"print_select", u(mode)}}), u("102/06/26"), pay_date};
            ReceiptSetup s(r, cx);
            full_setup(s);
            ASSERT_FALSE(s.failed()) << s.error().toStdString();
            const bool debit = pay_date == 1;
            EXPECT_EQ(r.find("Label12")->visible, !debit);
            EXPECT_EQ(r.find("Label19")->visible, debit);
            EXPECT_EQ(r.find("Text39")->visible, debit);
            // In picture mode the stamp box is hidden either way.
            const bool pictures = QLatin1String(mode) == QLatin1String("3");
            EXPECT_EQ(r.find("Label38")->visible, !pictures && !debit);
            EXPECT_EQ(r.find("Text118")->visible, !pictures && debit);
        }
    }
}

// The form depends on the trimmed length. Two characters are split by "\r"; three become 3, 1, 印,
// 2; four become 3, 1, 4, 2, so that they read down the right column and then the left. Any other
// length, one, five or none, is printed unchanged.
TEST(ReceiptSetup, SealImpressionsStackTheNameInARedBox) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"李四", "李\r四"},
        {" 李四 ", "李\r四"},
        {"王大明", "明王印大"},
        {"歐陽小華", "小歐華陽"},
        {"王", "王"},
        {"司馬相如君", "司馬相如君"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r = receipt();
        // Set to Left so that Center can only come from the rule, which applies it to
        // two-character names alone.
        r.find("Label35")->align = HAlign::Left;
        ReceiptContext cx{school({{"print_select", u(" 2 ")}, {"Treasure", u(c.name)}}), u("102/06/26")};
        ReceiptSetup s(r, cx);
        full_setup(s);
        ASSERT_FALSE(s.failed());
        const Control& l = *r.find("Label35");
        EXPECT_EQ(l.caption, u(c.text));
        EXPECT_EQ(l.align, QString(u(c.name)).trimmed().size() == 2 ? HAlign::Center : HAlign::Left);
        EXPECT_EQ(l.border_style, 1);
        // Left keeps its design value of 100, while top, width and height are replaced.
        EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(100, 7140, 672, 594));
        EXPECT_EQ(l.border_color, QColor(255, 0, 0));
        EXPECT_EQ(l.font.color, QColor(255, 0, 0));
        for (const char* img : {"Image1", "Image2", "Image3", "Image4"}) EXPECT_FALSE(r.find(img)->visible) << img;
        EXPECT_TRUE(r.find("Line28")->visible);
        EXPECT_EQ(r.find("Label37")->caption, u("郵政國小"));
    }
}

// The mode is compared as a whole, so "23" is neither 2 nor 3 and falls to plain names like an
// empty or unknown value.
TEST(ReceiptSetup, AnyOtherModePrintsTheNamesAndTheTitles) {
    for (const char* mode : {"1", "", "x", "23"}) {
        SCOPED_TRACE(mode);
        Report r = receipt();
        ReceiptContext cx{school({{"print_select", u(mode)}, {"mast2", u("   ")}, {"mast3", u(" 出納 ")}}), u("102/06/26")};
        ReceiptSetup s(r, cx);
        full_setup(s);
        ASSERT_FALSE(s.failed());
        EXPECT_EQ(r.find("Label34")->caption, u("王大明"));
        EXPECT_EQ(r.find("Label35")->caption, u("李四"));
        EXPECT_EQ(r.find("Label34")->border_style, 0);
        for (const char* img : {"Image1", "Image2", "Image3", "Image4"}) EXPECT_FALSE(r.find(img)->visible) << img;
        // Without a suffix argument the title gets a colon and a space. A blank title becomes a
        // single space with no colon, as Label31 shows.
        EXPECT_EQ(r.find("Label30")->caption, u("校長: "));
        EXPECT_EQ(r.find("Label31")->caption, u(" "));
        EXPECT_EQ(r.find("Label32")->caption, u("出納: "));
        EXPECT_EQ(r.find("Label1")->caption, u("郵政國小"));
        EXPECT_EQ(r.find("Label4")->caption, u("一"));
        EXPECT_EQ(r.find("Label2")->caption, u("113"));
        EXPECT_EQ(r.find("Label10")->caption, u("教育部函"));
    }
}

// mast_pic2 stays empty to show that an empty file name is not an error: the place prints no
// picture and loading goes on to the next one.
TEST(ReceiptSetup, PictureModeLoadsThePicturesAndHidesTheStampBox) {
    QTemporaryDir dir;
    const QString pic = picture_file(dir, "sign.png");
    Report r = receipt();
    ReceiptContext cx{school({{"print_select", u("3")}, {"mast_pic1", pic}, {"mast_pic3", pic}, {"mast_pic4", pic}}),
                      u("102/06/26")};
    ReceiptSetup s(r, cx);
    full_setup(s);
    ASSERT_FALSE(s.failed()) << s.error().toStdString();
    EXPECT_FALSE(r.find("Image1")->picture.isNull());
    EXPECT_TRUE(r.find("Image2")->picture.isNull());  // an empty name: an empty picture, and on
    EXPECT_FALSE(r.find("Image4")->picture.isNull());
    for (const char* n : {"Label34", "Label35", "Label36", "Line28", "Line33", "Label37", "Label38", "Label39"})
        EXPECT_FALSE(r.find(n)->visible) << n;
    EXPECT_EQ(r.find("Label37")->caption, u("郵政國小"));  // set, though hidden
    EXPECT_EQ(r.find("Label30")->caption, u("校長: "));
}

// Covers both ways a load can fail, a file that does not exist and one that is not a picture, each
// with its own message. mast_pic3 is a good file, so an empty Image3 proves that loading stopped
// at the second.
TEST(ReceiptSetup, AnUnreadablePictureEndsTheSetUpThere) {
    QTemporaryDir dir;
    const QString pic = picture_file(dir, "sign.png");
    const QString junk = dir.filePath("junk.png");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed by hand because f lives to the end of the test; the text has to be on disk before the
    // set-up reads it.
    f.close();
    struct Case {
        QString second;
        QString error;
    };
    const Case cases[] = {{dir.filePath("missing.png"), u("找不到檔案 ") + dir.filePath("missing.png")},
                          {junk, u("無效的圖片 ") + junk}};
    for (const Case& c : cases) {
        Report r = receipt();
        ReceiptContext cx{school({{"print_select", u("3")}, {"mast_pic1", pic}, {"mast_pic2", c.second}, {"mast_pic3", pic}}),
                          u("102/06/26")};
        ReceiptSetup s(r, cx);
        full_setup(s);
        EXPECT_TRUE(s.failed());
        EXPECT_EQ(s.error(), c.error);
        EXPECT_FALSE(r.find("Image1")->picture.isNull());
        EXPECT_TRUE(r.find("Image3")->picture.isNull());
        // The stamp and the titles come after the marks and never ran.
        EXPECT_EQ(r.find("Label37")->caption, u("design"));
        EXPECT_EQ(r.find("Label30")->caption, u("design"));
        // What ran before stays.
        EXPECT_EQ(r.find("Label12")->caption, u("收款日期：102年06月26日"));

        // The same failure is reported three ways: Silent drops it, Inform passes the text on for
        // display but still counts as ok, and ToHost makes the outcome itself fail with the text
        // as its description.
        EXPECT_TRUE(finish(s, SetupErrors::Silent).outcome.ok);
        EXPECT_TRUE(finish(s, SetupErrors::Silent).inform.isEmpty());
        EXPECT_EQ(finish(s, SetupErrors::Inform).inform, c.error);
        EXPECT_TRUE(finish(s, SetupErrors::Inform).outcome.ok);
        EXPECT_FALSE(finish(s, SetupErrors::ToHost).outcome.ok);
        EXPECT_EQ(finish(s, SetupErrors::ToHost).outcome.description, c.error);
    }
}

// The missing row fails the set-up at its first step that needs it, school_captions, so the marks
// after it leave Label34 at its design text.
TEST(ReceiptSetup, WithoutASchoolRowOnlyTheDatesAreSet) {
    Report r = receipt();
    ReceiptContext cx{std::nullopt, u("102/06/26"), 1};
    ReceiptSetup s(r, cx);
    full_setup(s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(r.find("Label12")->caption, u("收款日期：102年06月26日"));
    EXPECT_TRUE(r.find("Text39")->visible);
    EXPECT_EQ(r.find("Label1")->caption, u("design"));
    EXPECT_EQ(r.find("Label34")->caption, u("design"));
}

// Silent does not cover this case: a control name unknown to the layout makes the outcome fail
// under any of the error settings tried here, unlike an unreadable picture, and the description
// names the control.
TEST(ReceiptSetup, AControlTheLayoutLacksIsTheHostsError) {
    Report r = receipt();
    ReceiptContext cx{school(), u("102/06/26")};
    ReceiptSetup s(r, cx);
    s.school_captions({{"Label99", "SchName"}});
    const SetupResult res = finish(s, SetupErrors::Silent);
    EXPECT_FALSE(res.outcome.ok);
    EXPECT_TRUE(res.outcome.description.contains("Label99"));
}
