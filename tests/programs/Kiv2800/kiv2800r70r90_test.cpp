// The itemized three-part receipt: plain paper, overlay and blank form.
#include "layouts_fixture.h"

#include "db/owner_only.h"
#include "report/painter.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::p2800;
using namespace kiv::p2800::layouts;

namespace {

// The controls of receipts 1 to 6 in the roles the set-up touches.
const QList<QStringList> kRoles = {
    {"Label1", "Label17", "Label59", "Label86", "Label61", "Label130"},
    {"Label2", "Label18", "Label60", "Label87", "Label64", "Label131"},
    {"Label4", "Label20", "Label62", "Label89", "Label75", "Label133"},
    {"Label10", "Label26", "Label68", "Label95", "Label96", "Label139"},
    {"Label55", "Label58", "Label115", "Label116", "Label129", "Label158"},
    {"Label12", "Label29", "Label70", "Label97", "Label99", "Label141"},
    {"Label56", "Label57", "Label113", "Label114", "Label128", "Label157"},
    {"Text77", "Text178", "Text149", "Text150", "Text187", "Text225"},
    {"Image4", "Image8", "Image15", "Image16", "Image20", "Image24"},
    {"Label37", "Label52", "Label83", "Label110", "Label125", "Label154"},
    {"Label38", "Label53", "Label84", "Label111", "Label126", "Label155"},
    {"Text118", "Text79", "Text151", "Text152", "Text188", "Text226"},
    {"Label39", "Label54", "Label85", "Label112", "Label127", "Label156"},
    {"Line28", "Line62", "Line97", "Line135", "Line92", "Line121"},
    {"Line29", "Line61", "Line98", "Line134", "Line93", "Line122"},
    {"Line30", "Line63", "Line99", "Line136", "Line94", "Line123"},
    {"Line31", "Line64", "Line100", "Line137", "Line95", "Line124"},
    {"Line32", "Line65", "Line101", "Line138", "Line96", "Line125"},
    {"Line33", "Line66", "Line102", "Line139", "Line103", "Line126"},
    {"Image1", "Image5", "Image9", "Image12", "Image17", "Image21"},
    {"Image2", "Image6", "Image10", "Image13", "Image18", "Image22"},
    {"Image3", "Image7", "Image11", "Image14", "Image19", "Image23"},
    {"Label30", "Label45", "Label76", "Label103", "Label118", "Label147"},
    {"Label31", "Label46", "Label77", "Label104", "Label119", "Label148"},
    {"Label32", "Label47", "Label78", "Label105", "Label120", "Label149"},
    {"Label34", "Label49", "Label80", "Label107", "Label122", "Label151"},
    {"Label35", "Label50", "Label81", "Label108", "Label123", "Label152"},
    {"Label36", "Label51", "Label82", "Label109", "Label124", "Label153"},
    {"Line2", "", "Line6", "Line55", "Line77", "Line107"},
};
// Rows of kRoles by role.
enum Role {
    // The values index kRoles, so they have to follow the order of its rows; a row put in there
    // without its enumerator here would shift every later role to the wrong controls.
    SchoolName,
    Year,
    Term,
    PayBasis,
    GroupCaption,
    CollectionDate,
    DebitCaption,
    DebitBox,
    StampPicture,
    StampSchool,
    StampDate,
    StampDebit,
    StampCaption,
    Frame1,
    // Stands for the last of six rows, Line28 to Line33. Frame1 is 13, so this is 18 and the next
    // enumerator goes on at 19 without naming the rows between.
    Frame6 = Frame1 + 5,
    Picture1,
    Picture3 = Picture1 + 2,
    Title1,
    Title3 = Title1 + 2,
    Name1,
    // This is 27. The last row of the table, index 28, has no enumerator; it holds the gap for
    // receipt 2 and is reached only by the loop over all rows.
    Name3 = Name1 + 2,
};

// A school name padded twice, a padded first title and no third.
QVariantMap school(const QVariantMap& over = {}) {
    // The padding shows that names and titles are trimmed before printing. Entries in over replace
    // the ones given here.
    return school_row({{"SchName", u("  光華國小 ")}, {"Annual", u("112")}, {"mast1", u(" 校長 ")}, {"mast3", QVariant()}}, over);
}

// A pay_date of 0 prints the collection date and 1 the debit date. Both group captions are set
// here, the first one padded.
ReceiptContext context(const QVariantMap& over = {}, int pay_date = 0) {
    ReceiptContext cx{school(over), u("112/09/01"), pay_date};
    cx.band_title1 = u("  代收代付 ");
    cx.band_title2 = u("自行代收");
    return cx;
}

// The captions of one role on receipts 1 to 6.
QStringList captions(const report::Report& r, int role) {
    QStringList s;
    for (const QString& name : kRoles[role]) s << caption(r, name);
    return s;
}

QStringList six(const QString& text) { return QStringList(6, text); }

// How far each receipt lies from receipt 1, in twips, left then right in each of three rows; an
// odd index is therefore a right-hand receipt. Receipt 5 is index 4: Label12 at (3150, 300) gives
// Label99 at (3135, 11190).
const QPoint kOffsets[6] = {{0, 0}, {5550, 0}, {-15, 5445}, {5535, 5445}, {-15, 10890}, {5505, 10905}};

}  // namespace

TEST(Kiv2800R70R90, CountsAndTheThreeLayoutsShareOneDesign) {
    const report::Report r70 = opened("Kiv2800R70");
    const report::Report r80 = opened("Kiv2800R80");
    const report::Report r90 = opened("Kiv2800R90");
    EXPECT_EQ(r70.layout().detail.controls.size(), 568);
    EXPECT_EQ(r90.layout().detail.controls.size(), 367);
    EXPECT_EQ(r80.layout().detail.controls.size(), 208);
    EXPECT_EQ(names(r70).size(), 568);  // no name twice
    EXPECT_EQ(names(r90).size(), 367);
    EXPECT_EQ(names(r80).size(), 208);
    QMap<report::Kind, int> kinds;
    // A kind not met before starts at zero, so a control of any third kind would add an entry and
    // fail the comparison.
    for (const report::Control& c : r80.layout().detail.controls) ++kinds[c.kind];
    EXPECT_EQ(kinds, (QMap<report::Kind, int>{{report::Kind::Label, 108}, {report::Kind::Line, 100}}));

    // The blank form's side captions carry names of its own; every other
    // control of both shares is the plain sheet's.
    const QSet<QString> side = {"Label2", "Label4", "Label10", "Label12", "Label18", "Label85"};
    const QSet<QString> part_captions = {"Label159", "Label160", "Label161", "Label162", "Label163", "Label164"};
    // The sum works out as 208 - 6 side captions + 367 overlay names - 7 shared ones + 6 part
    // captions = 568, the plain sheet's count.
    EXPECT_EQ((names(r80) - side) + names(r90) + part_captions, names(r70));
    // These seven are drawn by form and overlay alike. The six side names are taken out first
    // because on the blank form they belong to other controls than on the plain sheet.
    EXPECT_EQ((names(r80) - side) & names(r90),
              (QSet<QString>{"Label203", "Label258", "Label261", "Line147", "Line68", "Line20", "Line110"}));

    for (const report::Report* r : {&r70, &r80, &r90}) {
        EXPECT_EQ(r->layout().width, 11505);
        EXPECT_EQ(r->layout().font.size, 9);
        EXPECT_EQ(r->layout().page_footer, 6);
        EXPECT_EQ(r->layout().caption, "Morvane");
    }
    EXPECT_EQ(r70.layout().detail.height, 16350);
    EXPECT_EQ(r80.layout().detail.height, 16380);
    EXPECT_EQ(r90.layout().detail.height, 16380);
}

TEST(Kiv2800R70R90, SixReceiptsAtTheirOffsetsWithTheDeviations) {
    const report::Report r = opened("Kiv2800R70");
    // Places that differ from receipt 1's place moved by the offset.
    const QMap<QString, QRect> deviating = {
        {"Label113", QRect(3135, 5745, 945, 195)},   {"Label128", QRect(3135, 11190, 945, 195)},
        {"Label157", QRect(8655, 11205, 945, 195)},  {"Text178", QRect(9585, 285, 1440, 210)},
        {"Text150", QRect(9600, 5730, 1440, 210)},   {"Text225", QRect(9615, 11190, 1440, 210)},
        {"Text152", QRect(8955, 9375, 1125, 255)},   {"Image11", QRect(4095, 10260, 585, 600)},
        {"Image19", QRect(4095, 15705, 585, 600)},   {"Image23", QRect(9615, 15720, 585, 600)},
        {"Line6", QRect(300, 6750, 0, 3465)},        {"Line55", QRect(5850, 6750, 0, 3495)},
        {"Line77", QRect(300, 12195, 0, 3495)},      {"Line107", QRect(5820, 12210, 0, 3495)},
        {"Image20", QRect(3180, 14235, 1515, 1380)}, {"Image17", QRect(825, 15720, 585, 585)},
    };
    int checked = 0;
    for (const QStringList& role : kRoles) {
        const report::Control* first = r.find(role[0]);
        ASSERT_TRUE(first) << role[0].toStdString();
        for (int k = 1; k < 6; ++k) {
            // Receipt 2 has no counterpart to Line2, and the table marks that with an empty name.
            if (role[k].isEmpty()) continue;
            const report::Control* c = r.find(role[k]);
            ASSERT_TRUE(c) << role[k].toStdString();
            EXPECT_EQ(c->kind, first->kind) << role[k].toStdString();
            EXPECT_EQ(c->font.size, first->font.size) << role[k].toStdString();
            // Receipt 1's rectangle is moved by the offset of receipt k + 1, unless the map above
            // has an entry for this control.
            const QRect want = deviating.value(role[k], first->rect().translated(kOffsets[k]));
            EXPECT_EQ(c->rect(), want) << role[k].toStdString();
            ++checked;
        }
    }
    // 28 full rows give five comparisons each and the row with the gap gives four, 144 in all. The
    // count shows that no row dropped out of the loop.
    EXPECT_EQ(checked, 28 * 5 + 4);

    // Receipt 5 as the overlay's table gives it on the plain sheet.
    for (const auto& [name, at] : {std::pair{"Text177", QPoint(2205, 10980)},
                                   {"Label99", QPoint(3135, 11190)},
                                   {"Label129", QPoint(3330, 11895)},
                                   {"Text155", QPoint(345, 12705)},
                                   {"Label125", QPoint(3270, 14310)},
                                   {"Text175", QPoint(1800, 15480)},
                                   {"Label122", QPoint(825, 15915)}})
        EXPECT_EQ(r.find(QLatin1String(name))->rect().topLeft(), at) << name;

    // Part captions, cut lines and the two stretches of the centre separator.
    EXPECT_EQ(r.find("Label161")->rect(), QRect(45, 6690, 240, 1725));
    EXPECT_EQ(r.find("Label164")->caption, u("第三聯  學校留存聯二"));
    EXPECT_EQ(r.find("Label160")->caption, u("學生收執聯"));
    for (const char* dotted : {"Line147", "Line68", "Line20", "Line110"})
        EXPECT_EQ(r.find(QLatin1String(dotted))->line_style, report::LineStyle::Dot) << dotted;
    const report::Control* upper = r.find("Line20");
    // The separator leans by 6 twips, from x 5424 to 5430, so both end points are compared.
    EXPECT_EQ(QLine(upper->x1, upper->y1, upper->x2, upper->y2), QLine(5424, 156, 5430, 8550));
    EXPECT_EQ(r.find("Line110")->y2, 16125);

    // Design-time visibility: the debit-date captions and boxes hidden.
    int hidden = 0;
    for (const report::Control& c : r.layout().detail.controls) hidden += c.visible ? 0 : 1;
    // Three debit date roles, the head caption, the head box and the stamp box, on six receipts
    // make 3 * 6 = 18.
    EXPECT_EQ(hidden, 18);
}

TEST(Kiv2800R70R90, GroupTwoReceiptsBindTheSecondGroupsFields) {
    const report::Report r = opened("Kiv2800R70");
    QMap<QString, int> bound;
    for (const report::Control& c : r.layout().detail.controls) {
        // Controls without a field print fixed text or lines and would only swell the count under
        // the empty name.
        if (c.field.isEmpty()) continue;
        ++bound[c.field];
        // Takes the number from the first digit on: ItemAmt15 gives 15. Fields that do not start
        // with Item get 0.
        const int item = c.field.startsWith(u("Item")) ? c.field.mid(c.field.indexOf(QRegularExpression("\\d"))).toInt() : 0;
        // Items 1 to 14 belong to group 1 and 15 to 28 to group 2. A subtotal has no item number,
        // so its last digit decides.
        const bool group2 = item > 0 ? item > 14 : c.field.endsWith(QLatin1Char('2'));
        // Only items and subtotals are tied to a side; a student's name or class stands on left
        // and right receipts alike.
        if (item > 0 || c.field.startsWith(u("Stotal"))) {
            EXPECT_EQ(c.left > 5400, group2) << c.name.toStdString() << " " << c.field.toStdString();
        }
    }
    for (int i = 1; i <= 28; ++i) {
        // Each group fills three of the six receipts, one in each row of the sheet, so every one
        // of its fields is bound three times.
        EXPECT_EQ(bound.value(QStringLiteral("ItemName%1").arg(i)), 3) << i;
        EXPECT_EQ(bound.value(QStringLiteral("ItemAmt%1").arg(i)), 3) << i;
    }
    for (const char* field : {"Stotalamt1", "Stotalamt2", "StotalName1", "StotalName2"}) EXPECT_EQ(bound.value(field), 3);
    for (const char* field : {"autonum", "Grade_name", "Clsid_NAME", "Seatno", "Stdname", "Memo1"})
        EXPECT_EQ(bound.value(field), 6) << field;
    // Every receipt binds payday twice, in the head box and in the stamp box: 2 * 6 = 12.
    EXPECT_EQ(bound.value("payday"), 12);
    EXPECT_EQ(r.find("Text155")->field, "ItemName1");
    EXPECT_EQ(r.find("Text175")->field, "Stotalamt1");
}

TEST(Kiv2800R70R90, TheOverlayLowersReceiptFiveAndTheBlankFormKeepsTheFrame) {
    const report::Report r70 = opened("Kiv2800R70");
    const report::Report r90 = opened("Kiv2800R90");
    const report::Report r80 = opened("Kiv2800R80");
    int lowered = 0;
    for (const report::Control& c : r90.layout().detail.controls) {
        const report::Control* plain = r70.find(c.name);
        ASSERT_TRUE(plain) << c.name.toStdString();
        // Only two moves are allowed, none or 15 twips straight down. Anything else would print
        // data beside the boxes of the form.
        const QPoint moved = c.rect().topLeft() - plain->rect().topLeft();
        EXPECT_EQ(c.rect().size(), plain->rect().size()) << c.name.toStdString();
        if (moved == QPoint(0, 15)) {
            ++lowered;
            // Checks the reverse as well: a control that moved has to belong to the lower left
            // receipt, judged by its place on the plain sheet.
            EXPECT_TRUE(plain->top >= 10890 && plain->left < 5430) << c.name.toStdString();  // receipt 5
        } else {
            EXPECT_EQ(moved, QPoint(0, 0)) << c.name.toStdString();
        }
    }
    // Without this count the loop would also pass if nothing had been lowered at all.
    EXPECT_EQ(lowered, 60);
    EXPECT_EQ(r90.find("Label99")->top, 11205);
    // On the plain sheet this picture stands at 15720, and 15 more gives 15735.
    EXPECT_EQ(r90.find("Image17")->rect().topLeft(), QPoint(825, 15735));
    EXPECT_EQ(r90.find("Label203")->caption, u("代收款收費項目"));
    // These controls belong to the preprinted stock, so the overlay must not draw them a second
    // time.
    for (const char* stock : {"Label1", "Label11", "Label30", "Label159", "Line1", "Label15", "Label33"})
        EXPECT_EQ(r90.find(QLatin1String(stock)), nullptr) << stock;

    // The frame stands where the plain sheet draws it; the side captions
    // within 30 twips of its part captions.
    for (const report::Control& c : r80.layout().detail.controls) {
        const report::Control* plain = r70.find(c.name);
        // These six names exist on both sheets but stand for different controls, so comparing
        // their places would mean nothing. The null test comes first because plain is dereferenced
        // below.
        if (!plain || c.name == QLatin1String("Label2") || c.name == QLatin1String("Label4") ||
            c.name == QLatin1String("Label10") || c.name == QLatin1String("Label12") || c.name == QLatin1String("Label18") ||
            c.name == QLatin1String("Label85"))
            continue;
        EXPECT_EQ(c.rect(), plain->rect()) << c.name.toStdString();
    }
    // The plain sheet has the matching part caption Label161 at 6690, so this one lies the full 30
    // twips lower, with the same size.
    EXPECT_EQ(r80.find("Label10")->rect(), QRect(45, 6720, 240, 1725));
    EXPECT_EQ(r80.find("Label85")->rect(), QRect(5535, 12195, 240, 2190));
    EXPECT_EQ(r80.find("Label85")->caption, u("第三聯  學校留存聯二"));
    EXPECT_EQ(r80.find("Line6")->rect(), QRect(300, 6750, 0, 3465));
    for (const char* none : {"Label159", "Text26", "Image1", "Label34"})
        EXPECT_EQ(r80.find(QLatin1String(none)), nullptr) << none;
}

TEST(Kiv2800R70R90, ReceiptOnesDatesAndTextsReachAllSixReceipts) {
    for (const char* name : {"Kiv2800R70", "Kiv2800R90"}) {
        SCOPED_TRACE(name);
        // The two layouts differ here only in what the stock already carries: school name and
        // titles are missing from the overlay.
        const bool plain = name == QLatin1String("Kiv2800R70");
        const report::Report r = opened(name, context());
        EXPECT_EQ(captions(r, CollectionDate), six(u("收款日期：112年09月01日")));
        EXPECT_EQ(captions(r, StampDate), six(u("112-09-01")));
        // The name was given with blanks on both sides and has to arrive trimmed on every receipt.
        EXPECT_EQ(captions(r, SchoolName), plain ? six(u("光華國小")) : six(u("<none>")));
        EXPECT_EQ(captions(r, Year), six(u("112")));
        EXPECT_EQ(captions(r, Term), six(u("一")));
        EXPECT_EQ(captions(r, PayBasis), six(u("教育部函")));
        // The school name inside the stamp is expected on the overlay too, although the one in the
        // head is left to the stock.
        EXPECT_EQ(captions(r, StampSchool), six(u("光華國小")));
        EXPECT_EQ(captions(r, StampCaption), six(u("收費章")));
        // Group 1 on the left receipts, group 2 on the right, trimmed.
        EXPECT_EQ(captions(r, GroupCaption),
                  QStringList({u("代收代付"), u("自行代收"), u("代收代付"), u("自行代收"), u("代收代付"), u("自行代收")}));
        for (int k = 0; k < 6; ++k) {
            EXPECT_TRUE(r.find(kRoles[CollectionDate][k])->visible);
            // One hidden control is not enough: the expression is true as soon as either caption
            // or box shows.
            EXPECT_FALSE(r.find(kRoles[DebitCaption][k])->visible || r.find(kRoles[DebitBox][k])->visible);
        }
        // The overlay leaves the titles to the stock.
        if (!plain) {
            for (int t = Title1; t <= Title3; ++t) EXPECT_EQ(captions(r, t), six(u("<none>")));
        }
    }
}

TEST(Kiv2800R70R90, TheDebitDateTakesTheHeadsAndInSealAndNameModeTheStamps) {
    // The flag says whether the debit date is expected in the stamp as well. In picture mode, 3,
    // the stamp is a picture and the box stays hidden.
    const QList<std::pair<const char*, bool>> modes = {{"1", true}, {"2", true}, {"3", false}};
    for (const auto& [mode, stamp] : modes) {
        for (const char* name : {"Kiv2800R70", "Kiv2800R90"}) {
            SCOPED_TRACE(std::string(name) + " mode " + mode);
            const report::Report r = opened(name, context({{"print_select", u(mode)}}, 1));
            for (int k = 0; k < 6; ++k) {
                EXPECT_FALSE(r.find(kRoles[CollectionDate][k])->visible);
                EXPECT_TRUE(r.find(kRoles[DebitCaption][k])->visible && r.find(kRoles[DebitBox][k])->visible);
                EXPECT_EQ(r.find(kRoles[StampDebit][k])->visible, stamp);
                EXPECT_FALSE(r.find(kRoles[StampDate][k])->visible);  // picture mode hides it with the stamp box
            }
            // One row with nothing but payday is enough, since the debit boxes are bound to that
            // field and need no other data.
            const report::Document doc = r.run({{{"payday", QDate(2023, 9, 5)}}});
            // 2023 - 1911 = 112. The head prints month and day without leading zeros, while the
            // stamp below prints the same day as 112-09-05.
            EXPECT_EQ(doc.pages[0].find(kRoles[DebitBox][4])->text(), u("112 年 9 月 5 日"));
            if (stamp) {
                EXPECT_EQ(doc.pages[0].find(kRoles[StampDebit][5])->text(), u("112-09-05"));
            }
        }
    }
}

TEST(Kiv2800R70R90, SealModeFramesEighteenRedBoxesAtThreeTops) {
    for (const char* name : {"Kiv2800R70", "Kiv2800R90"}) {
        SCOPED_TRACE(name);
        // The blanks around the 2 are deliberate: the mode has to be recognised after trimming.
        const report::Report r = opened(name, context({{"print_select", u(" 2 ")}, {"IsUseSubTitle", 1}}));
        // One entry per receipt, equal in pairs because the left and right receipts of a row share
        // their height.
        const int tops[6] = {4830, 4830, 10260, 10260, 15735, 15735};
        for (int k = 0; k < 6; ++k)
            for (int n = Name1; n <= Name3; ++n) {
                const report::Control* c = r.find(kRoles[n][k]);
                // The left edge is taken from the control itself, so this line checks only the
                // top, width and height that seal mode sets.
                EXPECT_EQ(c->rect(), QRect(c->left, tops[k], 672, 594)) << c->name.toStdString();
                EXPECT_EQ(c->border_style, 1);
                EXPECT_EQ(c->border_color, QColor(255, 0, 0));
                EXPECT_EQ(c->font.color, QColor(255, 0, 0));
                EXPECT_TRUE(c->visible);
            }
        int images = 0;
        for (const report::Control& c : r.layout().detail.controls)
            if (c.kind == report::Kind::Image) {
                ++images;
                EXPECT_FALSE(c.visible) << c.name.toStdString();
            }
        // Four images on each of six receipts, three seals and one stamp, and seal mode shows none
        // of them.
        EXPECT_EQ(images, 24);
        // Receipt 1 keeps the first set; the other five take the second set's
        // seal texts, an empty name an empty box.
        EXPECT_EQ(caption(r, "Label34"), u("明王印大"));
        EXPECT_EQ(caption(r, "Label35"), u("李\r四"));
        // All five later receipts change to the second set, left ones included. Picture mode
        // differs: there only the right receipts change.
        for (int k = 1; k < 6; ++k) {
            // Two characters are stacked with a carriage return. The three-character name below
            // gets 印 as its fourth and is laid out in two columns, read from the right.
            EXPECT_EQ(caption(r, kRoles[Name1][k]), u("張\r三"));
            EXPECT_EQ(caption(r, kRoles[Name1 + 1][k]), QString());
            EXPECT_EQ(caption(r, kRoles[Name3][k]), u("七趙印六"));
        }
        EXPECT_EQ(captions(r, StampDate), six(u("112-09-01")));
    }
    // A Null IsUseSubTitle is not true: seals stay with the first set.
    const report::Report null = opened("Kiv2800R70", context({{"print_select", u("2")}, {"IsUseSubTitle", QVariant()}}));
    EXPECT_EQ(captions(null, Name1), six(u("明王印大")));
}

TEST(Kiv2800R70R90, PictureModeHidesTheNamesAndStampBoxesAndSwitchesGroupTwoPictures) {
    QTemporaryDir dir;
    // A Null picture column is an empty picture, as an empty one is.
    QVariantMap pics{{"print_select", u("3")}, {"IsUseSubTitle", 1}, {"Mast12_Pic", QVariant()}};
    for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast13_Pic"})
        pics.insert(QLatin1String(c), picture_file(dir, QLatin1String(c)));
    for (const char* name : {"Kiv2800R70", "Kiv2800R90"}) {
        SCOPED_TRACE(name);
        // Opened without a context, this is the state before any set-up and serves as the baseline
        // for what picture mode hides.
        const report::Report design = opened(name);
        // An empty message proves that the null Mast12_Pic was not taken for a missing file.
        EXPECT_EQ(open_receipt(QLatin1String(name), context(pics)).inform, QString());
        const report::Report r = opened(name, context(pics));
        QSet<QString> hidden;
        for (const report::Control& c : r.layout().detail.controls)
            if (!c.visible && design.find(c.name)->visible) hidden.insert(c.name);
        QSet<QString> expected;
        // The casts give the braced list one element type: Name1 + 1 is an int while the bare
        // enumerators are of type Role, and the loop could not deduce a common one.
        for (int role : {int(StampSchool), int(StampDate), int(StampCaption), int(Name1), Name1 + 1, int(Name3)})
            for (const QString& n : kRoles[role]) expected.insert(n);
        for (int role = Frame1; role <= Frame6; ++role)
            for (const QString& n : kRoles[role]) expected.insert(n);
        // Twelve roles on six receipts: three stamp texts, three names and six frame lines, 12 * 6
        // = 72.
        EXPECT_EQ(hidden.size(), 72);
        EXPECT_EQ(hidden, expected);
        for (int k = 0; k < 6; ++k) {
            // Index 1, 3 and 5 are the right-hand receipts. They take the second set's pictures,
            // while the left ones keep the first set.
            const bool second = k % 2 == 1;
            const QString path = r.find(kRoles[Picture1][k])->picture_path;
            EXPECT_TRUE(path.endsWith(second ? u("Mast11_Pic.png") : u("mast_pic1.png"))) << k << path.toStdString();
            // Mast12_Pic is null, so the middle picture is empty on exactly the right-hand
            // receipts.
            EXPECT_EQ(r.find(kRoles[Picture1 + 1][k])->picture_path.isEmpty(), second) << k;
            // There is only one stamp picture, and both groups share it.
            EXPECT_TRUE(r.find(kRoles[StampPicture][k])->picture_path.endsWith(u("mast_pic4.png"))) << k;
            EXPECT_TRUE(r.find(kRoles[Picture1][k])->visible);
        }
    }
}

TEST(Kiv2800R70R90, AnUnreadableStampIsToldAndTheReceiptsPrintAsFarAsTheSetUpGot) {
    QTemporaryDir dir;
    const QVariantMap pics{{"print_select", u("3")},
                           {"mast_pic1", picture_file(dir, QStringLiteral("p1"))},
                           {"mast_pic4", dir.filePath(QStringLiteral("missing.bmp"))}};
    OpenedReceipt o = open_receipt(QStringLiteral("Kiv2800R70"), context(pics));
    // Without a report the lines below would dereference nothing, so the test stops here and shows
    // the reason.
    ASSERT_TRUE(o.report) << o.report.outcome().description.toStdString();
    EXPECT_TRUE(o.inform.contains(u("missing.bmp"))) << o.inform.toStdString();
    // The first seal was loaded before the stamp failed and is kept; what had been set is not
    // undone.
    EXPECT_FALSE(o.report->find("Image1")->picture_path.isEmpty());
    EXPECT_TRUE(o.report->find("Image4")->picture_path.isEmpty());
    // Nothing after the pictures: no copies, titles or group captions.
    EXPECT_EQ(caption(*o.report, "Label29"), QString());
    EXPECT_EQ(caption(*o.report, "Label37"), QString());
    EXPECT_EQ(captions(*o.report, GroupCaption), six(QString()));
    EXPECT_EQ(captions(*o.report, Title1), six(QString()));
    // A single row without any fields still has to print its sheet.
    EXPECT_EQ(o.report->run({{}}).pages.size(), 1);
}

TEST(Kiv2800R70R90, NamesAndTitlesOfTheSecondSet) {
    // One value of IsUseSubTitle with the captions expected on receipts 1 to 6 for the names, the
    // second titles and the third titles.
    struct Case {
        QVariant sub_title;
        QStringList names, titles2, titles3;
    };
    // What the first set gives on all six receipts. The third title is null in the school row and
    // therefore prints as one space.
    const QStringList first_names = six(u("王大明")), first_second = six(u("會計")), first_third = six(u(" "));
    const QList<Case> cases = {
        {0, first_names, first_second, first_third},
        {1, QStringList{u("王大明")} + QStringList(5, u("張三")), QStringList{u("會計")} + QStringList(5, u(" ")),
         QStringList{u(" ")} + QStringList(5, u(" "))},
        {QVariant(), QStringList{u("王大明")} + QStringList(5, u("張三")), QStringList{u("會計")} + QStringList(5, u(" ")),
         first_third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub_title.toString().toStdString());
        const report::Report r = opened("Kiv2800R70", context({{"IsUseSubTitle", c.sub_title}}));
        EXPECT_EQ(captions(r, Name1), c.names);
        EXPECT_EQ(captions(r, Title1 + 1), c.titles2);
        EXPECT_EQ(captions(r, Title3), c.titles3);
        EXPECT_EQ(caption(r, "Label30"), u("校長"));
        // A null variant also converts to 0, so isValid is needed to keep it apart from a real 0,
        // which stays with the first set.
        EXPECT_EQ(caption(r, "Label45"), c.sub_title.toInt() == 0 && c.sub_title.isValid() ? u("校長") : u("董事長"));
        // Names mode prints text, so the picture boxes have to be hidden.
        for (int k = 0; k < 6; ++k) EXPECT_FALSE(r.find(kRoles[Picture1][k])->visible);
    }
}

TEST(Kiv2800R70R90, TheBlankFormCarriesTheSchoolNameAndTitlesOfEveryFrame) {
    const QStringList frame_school = {"Label1", "Label17", "Label59", "Label86", "Label61", "Label130"};
    const report::Report off = opened("Kiv2800R80", context({{"mast3", u("")}}));
    // The name is trimmed and reaches all six frames, although the school row supplies it only
    // once.
    for (const QString& l : frame_school) EXPECT_EQ(caption(off, l), u("光華國小")) << l.toStdString();
    EXPECT_EQ(captions(off, Title1), six(u("校長")));
    EXPECT_EQ(captions(off, Title3), six(u(" ")));

    // Empty, null and a lone blank are three ways to have no title; the first two are compared
    // below and have to come out the same.
    const report::Report on =
        opened("Kiv2800R80", context({{"IsUseSubTitle", 1}, {"Mast11", u("")}, {"Mast12", QVariant()}, {"Mast13", u(" ")}}));
    // Receipt 1 keeps its own title while the five others show one space for the empty name of the
    // second set.
    EXPECT_EQ(captions(on, Title1), QStringList{u("校長")} + QStringList(5, u(" ")));
    EXPECT_EQ(captions(on, Title1 + 1), QStringList{u("會計")} + QStringList(5, u(" ")));
    // On the plain sheet Label2 holds the year. Here the same name is a side caption, and the
    // set-up must not write the year over it.
    EXPECT_EQ(on.find("Label2")->caption, u("學生收執聯"));

    // One sheet a row of the school source, the same sheet each time.
    const report::Document doc = on.run({school(), school()});
    // All six receipts belong to one section, so each row takes a sheet of its own, unlike the
    // layouts that put two rows on a page.
    ASSERT_EQ(doc.pages.size(), 2);
    // Equal counts have to be certain before the loop below indexes both pages with the same i.
    ASSERT_EQ(doc.pages[0].items.size(), doc.pages[1].items.size());
    for (int i = 0; i < doc.pages[0].items.size(); ++i) {
        EXPECT_EQ(doc.pages[0].items[i].rect, doc.pages[1].items[i].rect);
        EXPECT_EQ(doc.pages[0].items[i].text(), doc.pages[1].items[i].text());
    }
}

TEST(Kiv2800R70R90, TheOverlayPrintsTheRowWhereThePlainSheetDoes) {
    // Item 1 belongs to the left receipts, item 15 and the second subtotal to the right ones, so
    // both groups have something to print.
    const QVariantMap row{{"Stdname", u("王小明")},    {"ItemName1", u("學費")}, {"ItemAmt1", 1500},
                          {"ItemName15", u("午餐費")}, {"ItemAmt15", 1200},      {"Stotalamt2", 1200},
                          {"autonum", u("A 00001")}};
    const report::Document plain = opened("Kiv2800R70", context()).run({row});
    const report::Document over = opened("Kiv2800R90", context()).run({row});
    int lowered = 0, texts = 0;
    for (const report::Item& it : over.pages[0].items) {
        const report::Item* p = plain.pages[0].find(it.name);
        ASSERT_NE(p, nullptr) << it.name.toStdString();
        EXPECT_EQ(it.text(), p->text()) << it.name.toStdString();
        // Receipt 5, the lower left one, stands 15 twips lower; the cut line above it does not.
        const bool receipt5 = p->rect.top() >= 10890 && p->rect.left() < 5400 && it.name != QLatin1String("Line68");
        // The same 15 twips as in the layout, now measured on the printed page: running the report
        // must not add a shift of its own.
        EXPECT_EQ(it.rect.top() - p->rect.top(), receipt5 ? 15 : 0) << it.name.toStdString();
        EXPECT_EQ(it.rect.left(), p->rect.left()) << it.name.toStdString();
        lowered += receipt5 ? 1 : 0;
        if (it.text() == u("午餐費") || it.text() == u("1,200")) ++texts;
    }
    // Makes sure that the branch for receipt 5 was really taken and the loop did not just compare
    // unmoved items.
    EXPECT_GT(lowered, 15);
    EXPECT_EQ(texts, 3 * 3);  // item 15, its amount and the subtotal on the three right receipts
}

// The overlay printed over its blank form on one page, for people to look at
// when KIV_RENDER_DIR is set.
TEST(Kiv2800R70R90, OverlayOverBlankFormPicture) {
    if (!qEnvironmentVariableIsSet("KIV_RENDER_DIR")) GTEST_SKIP() << "no picture asked for";
    // Seal mode is chosen so that the red boxes can be judged against the form too.
    const ReceiptContext cx = context({{"print_select", u("2")}});
    const report::Document blank = opened("Kiv2800R80", cx).run({school()});
    // Both groups get an item and a subtotal, so the left and the right receipts of the picture
    // are filled.
    const QVariantMap row{
        {"Stdname", u("王小明")}, {"Grade_name", u("三")}, {"Clsid_NAME", u("1")},         {"Seatno", 5},
        {"ItemName1", u("學費")}, {"ItemAmt1", 1500},      {"ItemName15", u("午餐費")},    {"ItemAmt15", 1200},
        {"Stotalamt1", 1500},     {"Stotalamt2", 1200},    {"StotalName1", u("壹仟伍佰")}, {"StotalName2", u("壹仟貳佰")},
        {"autonum", u("A 00001")}};
    const report::Document over = opened("Kiv2800R90", cx).run({row});
    // The same page index and last argument are used for both renderings, so form and overlay
    // match pixel for pixel.
    QImage sheet = report::render_page(blank, 0, 110);
    {
        // The block ends the painter's life, and with it its hold on the image, before the sheet
        // is saved.
        QPainter p(&sheet);
        // With multiply the white of the overlay changes nothing and only its ink darkens the
        // form.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, report::render_page(over, 0, 110));
    }
    // Created before the save and kept until the test ends, so it is in force while the picture is
    // written.
    db::OwnerOnlyFiles owner_only;
    EXPECT_TRUE(sheet.save(qEnvironmentVariable("KIV_RENDER_DIR") + QStringLiteral("/Kiv2800R90_over_R80.png")));
}
