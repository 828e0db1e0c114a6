// A school office prints itemized transfer receipts for a written-off
// collection of four students with five fee items, two of them taken out into
// the second group: one part previewed, two parts printed, then three parts as
// its own blank stock and as the overlay onto it. The school row holds both
// signatory sets with their pictures in pic/.

#include "KIV2800F1.h"

#include "db/database.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace kiv;

namespace {

const QDate kDay(2023, 9, 1);
const QStringList kItems = {"學費", "雜費", "書籍費", "午餐費", "交通費"};

class ItemizedReceiptScenario : public test::Scenario {
protected:
    void SetUp() override {
        QVariantMap school{{"SchName", QStringLiteral("光華國小")}, {"Annual", QStringLiteral("112")},
                           {"Term", QStringLiteral("一")},          {"Presidet", QStringLiteral("王大明")},
                           {"Treasure", QStringLiteral("李四")},    {"Cashier", QStringLiteral("陳小華")},
                           {"mast1", QStringLiteral("校長")},       {"mast2", QStringLiteral("會計")},
                           {"mast3", QStringLiteral("出納")},       {"Mast11", QStringLiteral("董事長")},
                           {"Mast12", QStringLiteral("主任")},      {"Mast13", QStringLiteral("組長")},
                           {"Mast11_Name", QStringLiteral("張三")}, {"Mast12_Name", QStringLiteral("趙六")},
                           {"Mast13_Name", QStringLiteral("錢七")}, {"IsUseSubTitle", 1},
                           {"print_select", QStringLiteral("3")}};
        for (const char* c : {"mast_pic1", "mast_pic2", "mast_pic3", "mast_pic4", "Mast11_Pic", "Mast12_Pic", "Mast13_Pic"}) {
            QImage img(32, 32, QImage::Format_RGB32);
            img.fill(Qt::red);
            const QString path = root.file(QStringLiteral("pic/") + QLatin1String(c) + QStringLiteral(".png"));
            img.save(path);
            school.insert(QLatin1String(c), path);
        }
        test::seed_school(school);
        test::seed_group(1, QStringLiteral("註冊費"));
        for (int i = 1; i <= 5; ++i) test::seed_item(i, kItems[i - 1]);
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 1;
        c.written_off = true;
        for (int cls = 1; cls <= 2; ++cls)
            for (int seat = 1; seat <= 2; ++seat) {
                test::StudentSeed s;
                s.id = QStringLiteral("3%1%2").arg(cls).arg(seat, 3, 10, QLatin1Char('0'));
                s.grade = 3;
                s.cls = cls;
                s.seat = seat;
                test::seed_student(s);
                test::PaymentSeed p;
                p.id = s.id;
                p.items = {{1, 2000}, {2, 500}, {3, 300}, {4, 800}, {5, 400}};
                p.paid = true;
                p.fee = 20;
                p.more = {{QStringLiteral("PayWay"), QStringLiteral("1")}, {QStringLiteral("PayDay"), QDate(2023, 9, 5)}};
                c.payments << p;
            }
        test::seed_collection(c);
    }
    void choose_collection() {
        pick("CBO_TranDay", QStringLiteral("112/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", QStringLiteral("註冊費"));
        test::run_timers();
    }
    void choose_option(const char* name) {
        auto* o = f<QRadioButton>(name);
        ASSERT_NE(o, nullptr);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
        ASSERT_TRUE(o->isChecked()) << name;
    }
};

// The texts of a page by where they stand: left (group 1) or right (group 2) of the centre.
struct Sides {
    QList<const report::Item*> left, right;
};

Sides texts(const report::Page& page, const QString& text) {
    Sides s;
    for (const report::Item& it : page.items)
        if (it.kind == report::ItemKind::Text && it.lines.join(QString()) == text)  // a narrow title wraps
            (it.rect.left() < 5450 ? s.left : s.right) << &it;
    return s;
}

// Each side of the page holds `receipts` receipts: the three unticked items and their subtotal on
// the left, the two ticked ones in the first two slots on the right, beside
// items 1 and 2; the group titles over both.
void check_groups(const report::Page& page, int receipts) {
    for (int i = 0; i < 5; ++i) {
        const Sides s = texts(page, kItems[i]);
        EXPECT_EQ(s.left.size(), i < 3 ? receipts : 0) << kItems[i].toStdString();
        EXPECT_EQ(s.right.size(), i < 3 ? 0 : receipts) << kItems[i].toStdString();
    }
    for (int slot = 0; slot < 2; ++slot) {
        const Sides first = texts(page, kItems[slot]), second = texts(page, kItems[3 + slot]);
        ASSERT_EQ(first.left.size(), second.right.size());
        for (int k = 0; k < first.left.size(); ++k)
            EXPECT_NEAR(second.right[k]->rect.top(), first.left[k]->rect.top(), 30) << "slot " << 15 + slot;
    }
    EXPECT_EQ(texts(page, QStringLiteral("2,800")).left.size(), receipts);
    EXPECT_EQ(texts(page, QStringLiteral("1,200")).right.size(), receipts);
    EXPECT_EQ(texts(page, QStringLiteral("代收代付款項")).left.size(), receipts);
    EXPECT_EQ(texts(page, QStringLiteral("自行代收款項")).right.size(), receipts);
}

}  // namespace

TEST_F(ItemizedReceiptScenario, OneTwoAndThreePartsOnPaperStockAndOverlay) {
    open<p2800::KIV2800F1>();
    choose_collection();
    auto* items = f<QListWidget>("Lst_item");
    ASSERT_EQ(items->count(), 5);
    for (int i = 0; i < 3; ++i) items->item(i)->setCheckState(Qt::Unchecked);
    enter("Txt_userin_1", QStringLiteral(" 代收代付款項 "));
    enter("Txt_userin_2", QStringLiteral("自行代收款項"));

    // One part on plain paper, previewed: two receipt rows a sheet.
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    const report::Document one = report::print_script::previews()[0];
    EXPECT_EQ(one.pages.size(), 2);
    check_groups(one.pages[0], 2);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV2800_tmp")), QStringList{"4"});
    EXPECT_EQ(rows(QStringLiteral("select itemname1, itemname3, itemname4, itemname15, itemname16, Stotalamt1, Stotalamt2"
                                  " from KIV2800_tmp where Clsid = 1 and Seatno = 1")),
              QStringList{QStringLiteral("學費,書籍費,,午餐費,交通費,2800,1200")});

    // Two parts, printed: one page a student.
    choose_option("Option8");
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 4);
    check_groups(report::print_script::jobs()[0].document.pages[3], 2);

    // Three parts: the school's own stock twice, then the overlay onto it.
    choose_option("Option9");
    choose_option("Option5");
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].pages, 2);
    const report::Page& stock = report::print_script::jobs()[1].document.pages[0];
    EXPECT_EQ(texts(stock, QStringLiteral("光華國小")).left.size() + texts(stock, QStringLiteral("光華國小")).right.size(), 6);
    EXPECT_EQ(texts(stock, QStringLiteral("董事長")).right.size(), 3);  // the second set on five frames
    EXPECT_EQ(texts(stock, QStringLiteral("董事長")).left.size(), 2);

    choose_option("Option6");
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 3);
    EXPECT_EQ(report::print_script::jobs()[2].pages, 4);
    const report::Document overlay = report::print_script::jobs()[2].document;
    for (const report::Page& page : overlay.pages) check_groups(page, 3);
    // Pictures: the second set's on the right receipts only, the stamp on all six.
    int pictures = 0;
    for (const report::Item& it : overlay.pages[0].items) pictures += it.kind == report::ItemKind::Picture ? 1 : 0;
    EXPECT_EQ(pictures, 24);

    leave("Cmd_exit");
}
