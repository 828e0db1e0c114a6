// The itemized three-part receipt: plain paper, overlay and blank form.
#include "kiv2800_layouts.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace kiv;
using namespace kiv::p2800;
using report::forms::ReceiptContext;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

report::Report opened(const char* name, const ReceiptContext& cx = {}) {
    OpenedReceipt o = open_receipt(QLatin1String(name), cx);
    EXPECT_TRUE(o.report) << name << ": " << o.error.toStdString();
    return o.report ? std::move(*o.report) : report::Report(report::Layout{});
}

QSet<QString> names(const report::Report& r) {
    QSet<QString> s;
    for (const report::Control& c : r.layout().detail.controls) s.insert(c.name);
    return s;
}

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
    for (const report::Control& c : r80.layout().detail.controls) ++kinds[c.kind];
    EXPECT_EQ(kinds, (QMap<report::Kind, int>{{report::Kind::Label, 108}, {report::Kind::Line, 100}}));

    // The blank form's side captions carry names of its own; every other
    // control of both shares is the plain sheet's.
    const QSet<QString> side = {"Label2", "Label4", "Label10", "Label12", "Label18", "Label85"};
    const QSet<QString> part_captions = {"Label159", "Label160", "Label161", "Label162", "Label163", "Label164"};
    EXPECT_EQ((names(r80) - side) + names(r90) + part_captions, names(r70));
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
            if (role[k].isEmpty()) continue;
            const report::Control* c = r.find(role[k]);
            ASSERT_TRUE(c) << role[k].toStdString();
            EXPECT_EQ(c->kind, first->kind) << role[k].toStdString();
            EXPECT_EQ(c->font.size, first->font.size) << role[k].toStdString();
            const QRect want = deviating.value(role[k], first->rect().translated(kOffsets[k]));
            EXPECT_EQ(c->rect(), want) << role[k].toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 28 * 5 + 4);

    // Receipt 5 as the overlay's table gives it on the plain sheet.
    for (const auto& [name, at] : {std::pair{"Text177", QPoint(2205, 10980)}, {"Label99", QPoint(3135, 11190)},
                                   {"Label129", QPoint(3330, 11895)}, {"Text155", QPoint(345, 12705)},
                                   {"Label125", QPoint(3270, 14310)}, {"Text175", QPoint(1800, 15480)},
                                   {"Label122", QPoint(825, 15915)}})
        EXPECT_EQ(r.find(QLatin1String(name))->rect().topLeft(), at) << name;

    // Part captions, cut lines and the two stretches of the centre separator.
    EXPECT_EQ(r.find("Label161")->rect(), QRect(45, 6690, 240, 1725));
    EXPECT_EQ(r.find("Label164")->caption, u("第三聯  學校留存聯二"));
    EXPECT_EQ(r.find("Label160")->caption, u("學生收執聯"));
    for (const char* dotted : {"Line147", "Line68", "Line20", "Line110"})
        EXPECT_EQ(r.find(QLatin1String(dotted))->line_style, report::LineStyle::Dot) << dotted;
    const report::Control* upper = r.find("Line20");
    EXPECT_EQ(QLine(upper->x1, upper->y1, upper->x2, upper->y2), QLine(5424, 156, 5430, 8550));
    EXPECT_EQ(r.find("Line110")->y2, 16125);

    // Design-time visibility: the debit-date captions and boxes hidden.
    int hidden = 0;
    for (const report::Control& c : r.layout().detail.controls) hidden += c.visible ? 0 : 1;
    EXPECT_EQ(hidden, 18);
}

TEST(Kiv2800R70R90, GroupTwoReceiptsBindTheSecondGroupsFields) {
    const report::Report r = opened("Kiv2800R70");
    QMap<QString, int> bound;
    for (const report::Control& c : r.layout().detail.controls) {
        if (c.field.isEmpty()) continue;
        ++bound[c.field];
        const int item = c.field.startsWith(u("Item")) ? c.field.mid(c.field.indexOf(QRegularExpression("\\d"))).toInt() : 0;
        const bool group2 = item > 0 ? item > 14 : c.field.endsWith(QLatin1Char('2'));
        if (item > 0 || c.field.startsWith(u("Stotal")))
            EXPECT_EQ(c.left > 5400, group2) << c.name.toStdString() << " " << c.field.toStdString();
    }
    for (int i = 1; i <= 28; ++i) {
        EXPECT_EQ(bound.value(QStringLiteral("ItemName%1").arg(i)), 3) << i;
        EXPECT_EQ(bound.value(QStringLiteral("ItemAmt%1").arg(i)), 3) << i;
    }
    for (const char* field : {"Stotalamt1", "Stotalamt2", "StotalName1", "StotalName2"}) EXPECT_EQ(bound.value(field), 3);
    for (const char* field : {"autonum", "Grade_name", "Clsid_NAME", "Seatno", "Stdname", "Memo1"})
        EXPECT_EQ(bound.value(field), 6) << field;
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
        const QPoint moved = c.rect().topLeft() - plain->rect().topLeft();
        EXPECT_EQ(c.rect().size(), plain->rect().size()) << c.name.toStdString();
        if (moved == QPoint(0, 15)) {
            ++lowered;
            EXPECT_TRUE(plain->top >= 10890 && plain->left < 5430) << c.name.toStdString();  // receipt 5
        } else {
            EXPECT_EQ(moved, QPoint(0, 0)) << c.name.toStdString();
        }
    }
    EXPECT_EQ(lowered, 60);
    EXPECT_EQ(r90.find("Label99")->top, 11205);
    EXPECT_EQ(r90.find("Image17")->rect().topLeft(), QPoint(825, 15735));
    EXPECT_EQ(r90.find("Label203")->caption, u("代收款收費項目"));
    for (const char* stock : {"Label1", "Label11", "Label30", "Label159", "Line1", "Label15", "Label33"})
        EXPECT_EQ(r90.find(QLatin1String(stock)), nullptr) << stock;

    // The frame stands where the plain sheet draws it; the side captions
    // within 30 twips of its part captions.
    for (const report::Control& c : r80.layout().detail.controls) {
        const report::Control* plain = r70.find(c.name);
        if (!plain || c.name == QLatin1String("Label2") || c.name == QLatin1String("Label4") ||
            c.name == QLatin1String("Label10") || c.name == QLatin1String("Label12") ||
            c.name == QLatin1String("Label18") || c.name == QLatin1String("Label85"))
            continue;
        EXPECT_EQ(c.rect(), plain->rect()) << c.name.toStdString();
    }
    EXPECT_EQ(r80.find("Label10")->rect(), QRect(45, 6720, 240, 1725));
    EXPECT_EQ(r80.find("Label85")->rect(), QRect(5535, 12195, 240, 2190));
    EXPECT_EQ(r80.find("Label85")->caption, u("第三聯  學校留存聯二"));
    EXPECT_EQ(r80.find("Line6")->rect(), QRect(300, 6750, 0, 3465));
    for (const char* none : {"Label159", "Text26", "Image1", "Label34"})
        EXPECT_EQ(r80.find(QLatin1String(none)), nullptr) << none;
}
