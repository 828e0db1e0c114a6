// Before a debit the office prints transfer notices: the note every notice
// carries is typed and stored first, then the notices of the collection are
// previewed for every group, one class is printed with the account numbers in
// full, and one student's notice is printed with two items split off into a
// second part. The work table holds each run's notices, two to a page, and no
// payment changes.

#include "KIV2310F1.h"

#include "db/database.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace kiv;

namespace {

const QDate kDay(2024, 9, 1);
QString u(const char* s) { return QString::fromUtf8(s); }

class TransferNoticeScenario : public test::Scenario {
protected:
    void SetUp() override {
        report::print_script::begin();
        test::seed_school({{"SchName", u("示範國民小學")}, {"mast1", u("校長")}, {"Presidet", u("林大同")}});
        test::seed_group(3, u("註冊費"));
        test::seed_group(4, u("代辦費"));
        const char* names[] = {"學費", "雜費", "午餐費"};
        for (int i = 1; i <= 3; ++i) test::seed_item(i, u(names[i - 1]));
        test::seed_status(1, u("清寒"));
        auto student = [](const char* id, int cls, int seat, bool giro_account, bool deleted = false) {
            test::StudentSeed s;
            s.id = QLatin1String(id);
            s.grade = 3;
            s.cls = cls;
            s.seat = seat;
            s.name = u("學生") + s.id;
            s.deleted = deleted;
            s.more = giro_account
                         ? QVariantMap{{"Deposit", "G"}, {"GiroNo", "30752846"}, {"AcctID", "A123456789"}}
                         : QVariantMap{{"Deposit", "P"}, {"OffNo", "0040562"}, {"AcctNo", "7654321"}, {"AcctID", "F228193746"}};
            test::seed_student(s);
        };
        student("20518", 2, 15, false);
        student("20519", 2, 16, true);
        student("20520", 2, 17, false, true);
        student("20530", 1, 3, false);
        student("20531", 1, 4, false);
        test::seed_row(QStringLiteral("KIV14_StuStas"), {{"StdID", "20518"}, {"StsID", 1}});
        auto pay = [](const char* id, QList<QPair<int, qint64>> items, QString way = QStringLiteral("1")) {
            test::PaymentSeed p;
            p.id = QLatin1String(id);
            p.items = std::move(items);
            p.pre_way = way;
            p.fee = 15;
            return p;
        };
        test::CollectionSeed c;
        c.day = kDay;
        c.group = 3;
        c.payments = {pay("20518", {{1, 900}, {2, 600}, {3, 300}}), pay("20519", {{1, 900}, {2, 600}}), pay("20520", {{1, 900}}),
                      pay("20530", {{1, 900}}), pay("20531", {{1, 900}}, QStringLiteral("2"))};
        test::seed_collection(c);
        c.group = 4;
        c.payments = {pay("20518", {{3, 250}})};
        test::seed_collection(c);
        payments_ = rows(QStringLiteral("select * from KIV8_Payment order by StdID, GrpID"));
    }
    void TearDown() override { report::print_script::end(); }

    // The account line's leading space is trimmed like every value the rows show.
    QStringList work() {
        return rows(
            QStringLiteral("select Stdname, Totalamt, substr(mailid, 11, 2), StotalName1, itemname1, itemname15 from KIV3500_tmp"
                           " order by Grade, Clsid, Seatno, rowid"));
    }
    QStringList payments_;
};

}  // namespace

TEST_F(TransferNoticeScenario, NotesThenNoticesPreviewedPrintedAndSplit) {
    auto* w = open<p2310::KIV2310F1>();

    // The note tab: year, term and the note, saved with Alt+S.
    show_tab(1);
    enter("Txt_Annual", QStringLiteral("113"));
    QTest::mouseClick(f<QWidget>("Opt_Term1"), Qt::LeftButton, {}, QPoint(6, 8));
    auto* memo = f<QPlainTextEdit>("Txt_memo");
    test::focus(memo);
    memo->selectAll();
    test::type_keys(memo, u("請於轉帳日前存入足額"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{u("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select Annual, Term, InfoNote from KIV2_School")),
              QStringList{u("113,一,請於轉帳日前存入足額")});

    // Every group of the date, identities shown: one notice per student and group.
    show_tab(0);
    pick("CBO_TranDay", QStringLiteral("113/09/01"));
    f<QCheckBox>("Chk_Status")->setChecked(false);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    ASSERT_EQ(report::print_script::previews().size(), 1);
    EXPECT_EQ(report::print_script::previews()[0].name, QStringLiteral("Kiv2310R1"));
    // Two whole notices to an A4 page.
    EXPECT_EQ(report::print_script::previews()[0].pages.size(), 2);
    const QString masked = u("轉帳帳號： 004*5*-2/7*5*3*-1");
    EXPECT_EQ(work(),
              (QStringList{u("學生20530,900,03,") + masked + u(",學費,"), u("學生20518,1800,03,") + masked + u(",學費,"),
                           u("學生20518,250,04,") + masked + u(",午餐費,"), u("學生20519,1500,03,劃撥帳號： 3*7*2*4-*,學費,")}));
    EXPECT_EQ(rows(QStringLiteral("select Memo1 from KIV3500_tmp where Totalamt = 1800")),
              QStringList{u("另收手續費 15 元\r身分別:清寒\r請於轉帳日前存入足額")});

    // One class with the numbers in full, on the default printer.
    f<QCheckBox>("Chk_show")->setChecked(false);
    pick("CBO_Grade", QStringLiteral("3"));
    f<QComboBox>("CBO_ClsID")->setEditText(QStringLiteral("2"));
    EXPECT_TRUE(press("Cmd_print").isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(report::print_script::jobs()[0].pages, 2);
    EXPECT_EQ(work(), (QStringList{u("學生20518,1800,03,轉帳帳號： 004056-2/765432-1,學費,"),
                                   u("學生20518,250,04,轉帳帳號： 004056-2/765432-1,午餐費,"),
                                   u("學生20519,1500,03,劃撥帳號： 3075284-6,學費,")}));

    // One student's notice of the registration group, two items in the second part.
    f<ui::RefillComboBox>("CBO_GrpID")->refill();
    pick("CBO_GrpID", u("註冊費"));
    test::run_timers();
    auto* list = f<QListWidget>("Lst_item");
    ASSERT_EQ(list->count(), 3);
    list->item(1)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    f<QComboBox>("CBO_StdName")->setEditText(u("學生20518"));
    EXPECT_TRUE(press_alt(Qt::Key_P).isEmpty());
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(report::print_script::jobs()[1].document.name, QStringLiteral("Kiv2310R2"));
    EXPECT_EQ(report::print_script::jobs()[1].pages, 1);
    EXPECT_EQ(work(), QStringList{u("學生20518,1800,03,轉帳帳號： 004056-2/765432-1,學費,雜費")});
    EXPECT_EQ(rows(QStringLiteral("select Stotalamt1, Stotalamt2, itemname16 from KIV3500_tmp")),
              QStringList{u("900,900,午餐費")});

    // Printing changed no payment; the school row keeps the note.
    EXPECT_EQ(rows(QStringLiteral("select * from KIV8_Payment order by StdID, GrpID")), payments_);
    EXPECT_EQ(rows(QStringLiteral("select Annual, InfoNote from KIV2_School")), QStringList{u("113,請於轉帳日前存入足額")});
    (void)w;
    leave("Cmd_exit");
}
