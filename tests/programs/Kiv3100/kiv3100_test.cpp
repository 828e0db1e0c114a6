/*
 * Drives the receipt window and its four templates and compares the results with fixed
 * expectations. Window tests seed a school row, open the window, tick boxes and press buttons or
 * keys, then read back the previews, print jobs and message texts that the scripts recorded.
 * Template tests skip the window: they open a template by name with a row of values and check its
 * captions, or run it and check the page. Layout tests open the bare templates and compare counts,
 * positions, fonts and rules with tables of numbers. Previews and jobs pile up within a test, so
 * the helpers read the newest entry.
 */
#include "KIV3100F1.h"
#include "kiv3100_core.h"
#include "kiv3100_layouts.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "report/painter.h"
#include "report/window/printing.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::p3100;
using namespace kiv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Joins an item's lines without a separator, so wrapped text compares as one string. A page
// without the item and an item without text both give an empty string; a test that must tell them
// apart has to call find() itself.
QString text(const report::Page& page, const QString& name) {
    const report::Item* it = page.find(name);
    return it ? it->lines.join(QString()) : QString();  // an empty caption prints nothing
}

// Reads the account boxes in the order of the digits. The label numbers jump from 19 to 50, so the
// names are spelled out. The list has eight entries even when the boxes are blank, which is why a
// missing account is compared with QStringList(8), eight empty strings.
QStringList digits(const report::Page& page) {
    QStringList d;
    for (const char* n : {"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"})
        d << text(page, QLatin1String(n));
    return d;
}

class Kiv3100 : public ProgramTest<KIV3100F1> {
protected:
    // insert() replaces what the caller passed, so the names and titles are fixed for the whole
    // fixture. Girono alone keeps a caller's value and falls back to 90817263. Other columns, such
    // as IsUseCVS, pass through to the seeded row.
    void school(QVariantMap values = {}) {
        values.insert(QStringLiteral("SchName"), u("示範國民小學"));
        values.insert(QStringLiteral("GiroName"), u("示範國小代收款專戶"));
        values.insert(QStringLiteral("Girono"), values.value(QStringLiteral("Girono"), QStringLiteral("90817263")));
        values.insert(QStringLiteral("mast1"), u("校長"));
        values.insert(QStringLiteral("mast2"), u("會計主任"));
        values.insert(QStringLiteral("mast3"), u("出納組長"));
        seed_school(values);
    }
    // The page of the last preview (or print).
    report::Page previewed() {
        // Takes the first page of the newest entry, so a test that previews twice must read the
        // earlier page before it clicks again.
        return report::print_script::previews().value(report::print_script::previews().size() - 1).pages.value(0);
    }
    report::Page printed() {
        return report::print_script::jobs().value(report::print_script::jobs().size() - 1).document.pages.value(0);
    }
    // Texts come in the order the boxes appeared, which lets a test check a sequence of messages
    // and not just their presence.
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
};

}  // namespace

// The two mixed calls expect different templates, so swapped arguments would be noticed. With the
// second flag set the choice is Kiv3100R3 or Kiv3100R5, whose account is checked further down as
// one number in Label32; Kiv3100R1 and Kiv3100R4 are checked digit by digit.
TEST(Kiv3100Choice, OptionAndStoresChooseTheTemplate) {
    EXPECT_EQ(layout_for(false, false), QStringLiteral("Kiv3100R1"));
    EXPECT_EQ(layout_for(false, true), QStringLiteral("Kiv3100R3"));
    EXPECT_EQ(layout_for(true, false), QStringLiteral("Kiv3100R4"));
    EXPECT_EQ(layout_for(true, true), QStringLiteral("Kiv3100R5"));
}

TEST_F(Kiv3100, StartsClearAndPreviewsBesideTheWindow) {
    school();
    auto* w = open();
    EXPECT_FALSE(find<QCheckBox>(w, QStringLiteral("Chk_school"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, QStringLiteral("Chk_Girno"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("Option7"))->isChecked());
    key(w, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(report::print_script::previews().size(), 1);
    // Not modal, so the window can still take the keys pressed further down.
    EXPECT_FALSE(report::print_script::previews_modal().value(0));
    // Neither box ticked: no school name, account or barcode.
    const report::Page page = previewed();
    EXPECT_EQ(text(page, QStringLiteral("Text1")), QString());
    EXPECT_EQ(text(page, QStringLiteral("Text3")), QString());
    EXPECT_EQ(text(page, QStringLiteral("Label10")), QString());
    EXPECT_EQ(digits(page), QStringList(8));
    // Ctrl+Alt+P and P alone do nothing; Alt+P prints without a dialog.
    key(w, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
    key(w, Qt::Key_P);
    // Both wrong key presses are sent before this check, so the single job counted below can only
    // come from Alt+P.
    EXPECT_TRUE(report::print_script::jobs().isEmpty());
    key(w, Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_FALSE(report::print_script::jobs()[0].dialog);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(Kiv3100, WhatTheTwoBoxesLetThrough) {
    school();
    auto* w = open();
    auto* name = find<QCheckBox>(w, QStringLiteral("Chk_school"));
    auto* account = find<QCheckBox>(w, QStringLiteral("Chk_Girno"));
    name->setChecked(true);
    click(w, QStringLiteral("Cmd_preprint"));
    report::Page page = previewed();
    EXPECT_EQ(text(page, QStringLiteral("Text1")), u("示範國民小學"));
    // One tick fills two places on the form, while the account items below must stay blank: the
    // boxes work independently.
    EXPECT_EQ(text(page, QStringLiteral("Text2")), u("示範國民小學"));
    EXPECT_EQ(text(page, QStringLiteral("Text3")), QString());
    EXPECT_EQ(text(page, QStringLiteral("Label10")), QString());
    EXPECT_EQ(digits(page), QStringList(8));

    // The account, previewed, then printed without it: the print carries none.
    name->setChecked(false);
    account->setChecked(true);
    click(w, QStringLiteral("Cmd_preprint"));
    page = previewed();
    EXPECT_EQ(text(page, QStringLiteral("Text1")), QString());
    EXPECT_EQ(text(page, QStringLiteral("Text3")), u("示範國小代收款專戶"));
    EXPECT_EQ(digits(page), (QStringList{"9", "0", "8", "1", "7", "2", "6", "3"}));
    // Matching text would not show whether bars or plain characters are drawn, so the kind of the
    // item is checked as well.
    EXPECT_EQ(page.find(QStringLiteral("Label10"))->kind, report::ItemKind::Barcode);
    // Unticked after the preview and before the print. The print must follow the ticks as they
    // stand at the click; reusing the previewed page would put 90817263 on paper.
    account->setChecked(false);
    click(w, QStringLiteral("Cmd_print"));
    page = printed();
    EXPECT_EQ(digits(page), QStringList(8));
    EXPECT_EQ(text(page, QStringLiteral("Text3")), QString());
    EXPECT_EQ(text(page, QStringLiteral("Label10")), QString());
}

TEST_F(Kiv3100, AccountNumbersInTheBoxesAndTheBarcode) {
    test::Scripted guard;
    // Surrounding blanks are dropped before the digits are dealt out. Seven digits fill from the
    // first box and leave the eighth empty. Ten digits lose the last two in the boxes, so
    // 3105927468 shows 31059274, but the barcode keeps all ten. The asterisks are the start and
    // stop characters of Code 39; an empty account gets no barcode text at all, not a bare pair of
    // asterisks.
    const struct {
        const char* girono;
        QStringList boxes;
        const char* barcode;
    } cases[] = {
        {" 90817263 ", {"9", "0", "8", "1", "7", "2", "6", "3"}, "*90817263*"},
        {"7004563", {"7", "0", "0", "4", "5", "6", "3", ""}, "*7004563*"},
        {"3105927468", {"3", "1", "0", "5", "9", "2", "7", "4"}, "*3105927468*"},
        {"", QStringList(8), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.girono);
        QVariantMap row{{"Girono", QString::fromUtf8(c.girono)}};
        for (const char* name : {"Kiv3100R1", "Kiv3100R4"}) {
            auto r = open_template(QLatin1String(name), row);
            ASSERT_TRUE(r) << r.outcome().description.toStdString();
            // The boxes are read from the page that run() lays out, while the barcode is read as
            // the caption of the control in the report.
            EXPECT_EQ(digits(r->run({row}).pages.value(0)), c.boxes) << name;
            EXPECT_EQ(r->find(QStringLiteral("Label10"))->caption, QString::fromUtf8(c.barcode)) << name;
        }
        for (const char* name : {"Kiv3100R3", "Kiv3100R5"}) {
            // Nothing is run here: opening the template with the row is enough to set the
            // captions.
            auto r = open_template(QLatin1String(name), row);
            ASSERT_TRUE(r);
            // The store templates show the trimmed account whole, so the ten digits of 3105927468
            // are not cut to eight as they are in the boxes.
            EXPECT_EQ(r->find(QStringLiteral("Label32"))->caption, QString::fromUtf8(c.girono).trimmed()) << name;
            EXPECT_EQ(r->find(QStringLiteral("Label10"))->caption, QString::fromUtf8(c.barcode)) << name;
        }
    }
}

TEST_F(Kiv3100, TitlesAndSignatories) {
    test::Scripted guard;
    // The row mixes blank and filled values on purpose. A title of blanks counts as no title, and
    // an empty second_kiv falls back to a built-in name, but an empty signatory stays empty.
    // IsUseSubTitle brings in the second set, Mast11 to Mast13, beside the first.
    QVariantMap row{{"Title_kiv", "  "},     {"mast1", u("校長")},    {"mast2", ""},         {"mast3", u("出納")},
                    {"IsUseSubTitle", true}, {"Mast11", ""},          {"Mast12", u("經理")}, {"Mast13", u("司庫")},
                    {"second_kiv", ""},      {"third_kiv", u("存根")}};
    auto r1 = open_template(QStringLiteral("Kiv3100R1"), row);
    ASSERT_TRUE(r1);
    // Dereferences the result of find() directly, so the name has to exist in that template. The
    // reports here are opened but not run, so these are captions set on opening.
    const auto cap = [](const report::Report& r, const char* n) { return r.find(QLatin1String(n))->caption; };
    EXPECT_EQ(cap(*r1, "Label117"), u("收據"));
    EXPECT_EQ(cap(*r1, "Label118"), u("收據"));
    EXPECT_EQ(cap(*r1, "Label21"), u("學期收費"));
    EXPECT_EQ(cap(*r1, "Label35"), u("校長"));
    EXPECT_EQ(cap(*r1, "Label36"), QString());
    // Mast11 is empty and mast1 is filled; a fallback to the first set would show 校長 here.
    EXPECT_EQ(cap(*r1, "Label51"), QString());  // the second set's empty first title
    EXPECT_EQ(cap(*r1, "Label52"), u("經理"));
    EXPECT_EQ(cap(*r1, "Label119"), u("學生註冊聯"));
    EXPECT_EQ(cap(*r1, "Label120"), u("存根"));

    // With a real title the caption is the fixed lead 學期收費 followed by the title, giving 學期收費代收款.
    // With the blank title above, only the lead was left.
    row["Title_kiv"] = u("代收款");
    for (const char* name : {"Kiv3100R4", "Kiv3100R5"}) {
        SCOPED_TRACE(name);
        auto r = open_template(QLatin1String(name), row);
        ASSERT_TRUE(r);
        for (const char* n : {"Label21", "Label51", "Label104", "Label138"}) EXPECT_EQ(cap(*r, n), u("學期收費代收款"));
        EXPECT_EQ(cap(*r, "Label92"), u("校長"));   // remarks receipts: the first set
        EXPECT_EQ(cap(*r, "Label122"), QString());  // itemized receipts: the second set
        // The same label name has another role here: Label36 held the empty mast2 in Kiv3100R1 but
        // holds Mast12 in these two templates. Names can't be carried over from one template to
        // the next.
        EXPECT_EQ(cap(*r, "Label36"), u("經理"));
        // The built-in name 學生註冊聯 replaces the empty second_kiv here too, this time inside a
        // longer fixed text. Label74 below takes third_kiv as given.
        EXPECT_EQ(cap(*r, "Label31"), u("第二聯學生註冊聯︵送交學校︶"));
        EXPECT_EQ(cap(*r, "Label74"), u("存根"));
    }
    auto r3 = open_template(QStringLiteral("Kiv3100R3"), row);
    ASSERT_TRUE(r3);
    EXPECT_EQ(cap(*r3, "Label21"), u("學期收費代收款"));
    EXPECT_EQ(cap(*r3, "Label53"), u("司庫"));
}

TEST_F(Kiv3100, OptionEightWithStoresAndTheFailures) {
    school({{QStringLiteral("IsUseCVS"), true}});
    auto* w = open();
    find<QRadioButton>(w, QStringLiteral("Option8"))->click();
    find<QCheckBox>(w, QStringLiteral("Chk_Girno"))->setChecked(true);
    click(w, QStringLiteral("Cmd_preprint"));
    ASSERT_EQ(report::print_script::previews().size(), 1);
    // The itemized store template: the account as one number.
    EXPECT_EQ(text(previewed(), QStringLiteral("Label32")), QStringLiteral("90817263"));

    // A failed print shows two boxes in this order: the printer's own reason, then the general
    // message that nothing can be printed.
    report::print_script::fail_next(QStringLiteral("no printer installed"));
    click(w, QStringLiteral("Cmd_print"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("no printer installed"), u("印表機未安裝,無法列印")}));

    dialogs::script::clear_shown();
    // The row disappears while the window is open. The click must therefore look the school up
    // again instead of using what was there at opening, and must stop before a second preview is
    // made.
    sql(QStringLiteral("delete from KIV2_School"));
    click(w, QStringLiteral("Cmd_preprint"));
    EXPECT_EQ(shown(), QStringList{u("查 無 學 校 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料 ")});
    EXPECT_EQ(report::print_script::previews().size(), 1);
    key(w, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(dialogs::process_script::started().size(), 1);
}

TEST(Kiv3100Scan, TheAccountBarcodesDecode) {
    // A missing zbarimg fails the test instead of skipping it, so the barcodes can't go unchecked
    // unnoticed.
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    test::Scripted guard;
    const QVariantMap row{{"Girono", "90817263"}, {"GiroName", u("示範國小代收款專戶")}};
    for (const char* name : {"Kiv3100R1", "Kiv3100R3", "Kiv3100R4", "Kiv3100R5"}) {
        auto r = open_template(QLatin1String(name), row);
        ASSERT_TRUE(r);
        const report::Document doc = r->run({row});
        // Only page 0 is rendered below, so a second page would otherwise escape the check.
        ASSERT_EQ(doc.pages.size(), 1u) << name;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("page.png"));
        ASSERT_TRUE(report::render_page(doc, 0, 300).save(png));
        QProcess zbar;
        // All symbologies are switched off and Code 39 alone is switched back on, so other kinds
        // of bars on the form add nothing to the output. --raw leaves out the symbology prefix, so
        // the output is just the data.
        zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", "-Sdisable", "-Scode39.enable", png});
        zbar.waitForFinished(30000);
        // The whole output is compared, not searched, so a second decoded Code 39 symbol would
        // fail too. The start and stop asterisks are not part of the decoded data.
        EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("90817263")) << name;
    }
}

// The templates are pre-printed stock: the slips printed later on it must line
// up, so every control stands where the printed form has it.
TEST(Kiv3100Layouts, EveryTemplateHasItsControlsAndRules) {
    // Counts and height are exact. Kiv3100R1, for example, must have 69 + 3 + 88 = 160 controls,
    // and it is the one template here with text boxes. Adding or removing a control means changing
    // this table as well.
    const struct {
        const char* name;
        int labels, texts, lines, height;
    } counts[] = {
        {"Kiv3100R1", 69, 3, 88, 16305},
        {"Kiv3100R3", 57, 0, 77, 17940},
        {"Kiv3100R4", 104, 0, 65, 16185},
        {"Kiv3100R5", 90, 0, 52, 16617},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.name);
        auto r = report::Report::open(QLatin1String(c.name));
        ASSERT_TRUE(r);
        int labels = 0, texts = 0, lines = 0, other = 0;
        for (const auto& ctl : r->layout().detail.controls) {
            switch (ctl.kind) {
                case report::Kind::Label: ++labels; break;
                case report::Kind::TextBox: ++texts; break;
                case report::Kind::Line: ++lines; break;
                // Controls of another kind are counted apart and must come to zero; without this,
                // a picture or barcode control could be added without changing the three counts.
                default: ++other;
            }
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(r->layout().detail.height, c.height);
    }
}

TEST(Kiv3100Layouts, ControlsStandWhereThePrintedFormHasThem) {
    // Labels: left, top, width, height.
    const struct {
        const char* layout;
        const char* name;
        int left, top, width, height;
    } labels[] = {
        {"Kiv3100R1", "Label62", 2865, 525, 195, 390},     {"Kiv3100R1", "Label12", 7140, 45, 300, 270},
        {"Kiv3100R1", "Label17", 7140, 765, 300, 210},     {"Kiv3100R1", "Text3", 840, 1035, 6120, 315},
        {"Kiv3100R1", "Label120", 7512, 15384, 1344, 300}, {"Kiv3100R3", "Label3", 75, 30, 7455, 300},
        {"Kiv3100R3", "Label11", 165, 4872, 1470, 300},    {"Kiv3100R3", "Label13", 7650, 1260, 585, 285},
        {"Kiv3100R3", "Label15", 7665, 4095, 1515, 270},   {"Kiv3100R3", "Label55", 4740, 4890, 1800, 285},
        {"Kiv3100R4", "Label10", 3840, 510, 3165, 450},    {"Kiv3100R4", "Label113", 5385, 8175, 210, 2880},
        {"Kiv3100R4", "Label124", 3495, 15450, 450, 405},  {"Kiv3100R5", "Label3", 90, 90, 7455, 300},
        {"Kiv3100R5", "Label55", 4740, 4890, 1830, 285},   {"Kiv3100R5", "Label37", 9090, 15450, 435, 405},
    };
    for (const auto& c : labels) {
        auto r = report::Report::open(QLatin1String(c.layout));
        ASSERT_TRUE(r) << c.layout;
        const report::Control* ctl = r->find(QLatin1String(c.name));
        ASSERT_TRUE(ctl) << c.layout << " " << c.name;
        // Comparing the four numbers as one list makes a failure print the whole rectangle,
        // expected and actual, instead of a single side.
        EXPECT_EQ(QList<int>({ctl->left, ctl->top, ctl->width, ctl->height}), QList<int>({c.left, c.top, c.width, c.height}))
            << c.layout << " " << c.name;
    }

    // Faces: part 3's "元整" as large as part 2's; the account barcode at the form's size.
    const struct {
        const char* layout;
        const char* name;
        double size;
        bool bold;
    } faces[] = {
        {"Kiv3100R1", "Label65", 10.5, true},
        {"Kiv3100R1", "Label66", 10.5, true},
        {"Kiv3100R1", "Label10", 24, false},
    };
    for (const auto& c : faces) {
        auto r = report::Report::open(QLatin1String(c.layout));
        ASSERT_TRUE(r) << c.layout;
        const report::Control* ctl = r->find(QLatin1String(c.name));
        ASSERT_TRUE(ctl) << c.layout << " " << c.name;
        EXPECT_DOUBLE_EQ(ctl->font.size, c.size) << c.layout << " " << c.name;
        EXPECT_EQ(ctl->font.bold, c.bold) << c.layout << " " << c.name;
    }

    // Rules as their two ends; a rule without a name of its own is looked up by its ends.
    const struct {
        // A null name means the rule is found by its coordinates; the Kiv3100R1 and Kiv3100R4
        // entries work that way. The order of the ends counts, so a rule drawn from the other end
        // would not match.
        const char* layout;
        const char* name;
        int x1, y1, x2, y2;
        bool dotted;
    } rules[] = {
        {"Kiv3100R1", nullptr, 30, 0, 10605, 0, false},            // frame top
        {"Kiv3100R1", nullptr, 405, 480, 420, 1485, false},        // leaning, right of "收款帳戶"
        {"Kiv3100R1", nullptr, 7095, 1230, 10590, 1230, false},    // stub
        {"Kiv3100R1", nullptr, 15, 6660, 10500, 6660, true},       // tear line
        {"Kiv3100R1", nullptr, 5235, 6645, 5235, 14835, true},     // between parts 2 and 3
        {"Kiv3100R1", nullptr, 50, 10368, 2150, 10368, false},     // item rule 3, part 2
        {"Kiv3100R1", nullptr, 5412, 13392, 7512, 13392, false},   // item rule 12, part 3
        {"Kiv3100R1", nullptr, 10470, 8685, 10470, 14735, false},  // table right side, part 3
        {"Kiv3100R3", "Line5", 30, 405, 7635, 450, false},
        {"Kiv3100R3", "Line19", 7590, 0, 7590, 6375, true},
        {"Kiv3100R3", "Line30", 5235, 6645, 5235, 14835, true},
        {"Kiv3100R3", "Line48", 60, 10386, 2160, 10386, false},
        {"Kiv3100R3", "Line62", 5400, 8700, 5400, 14720, false},
        {"Kiv3100R3", "Line90", 5400, 14388, 7500, 14388, false},
        {"Kiv3100R4", nullptr, 5505, 1950, 5508, 4854, false},
        {"Kiv3100R4", nullptr, 7470, 0, 7476, 4038, false},
        {"Kiv3100R4", nullptr, 5280, 6615, 5280, 15180, true},
        {"Kiv3100R4", nullptr, 75, 11910, 10545, 11910, true},
        {"Kiv3100R4", nullptr, 10335, 13035, 10335, 15420, false},
        {"Kiv3100R5", "Line1", 30, 0, 10830, 0, false},
        {"Kiv3100R5", "Line37", 75, 11910, 10545, 11910, true},
        {"Kiv3100R5", "Line42", 10350, 13020, 10350, 15405, false},
        {"Kiv3100R5", "Line49", 5280, 6615, 5280, 15180, true},
    };
    for (const auto& c : rules) {
        auto r = report::Report::open(QLatin1String(c.layout));
        ASSERT_TRUE(r) << c.layout;
        const QList<int> ends{c.x1, c.y1, c.x2, c.y2};
        const report::Control* found = nullptr;
        for (const auto& ctl : r->layout().detail.controls) {
            if (ctl.kind != report::Kind::Line) continue;
            // A named rule is found by name and its ends are compared afterwards. An unnamed one
            // is matched on its ends here, so if it has moved, found stays null and the assertion
            // below fails. That is why its message carries x1 and y1.
            if (c.name ? ctl.name == QLatin1String(c.name) : QList<int>({ctl.x1, ctl.y1, ctl.x2, ctl.y2}) == ends) found = &ctl;
        }
        ASSERT_TRUE(found) << c.layout << " " << (c.name ? c.name : "") << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(QList<int>({found->x1, found->y1, found->x2, found->y2}), ends) << c.layout << " " << found->name.toStdString();
        // Checked in both directions: a rule listed as not dotted fails if it has become dotted.
        EXPECT_EQ(found->line_style == report::LineStyle::Dot, c.dotted) << c.layout << " " << found->name.toStdString();
    }
}
