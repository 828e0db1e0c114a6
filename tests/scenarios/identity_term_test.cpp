// The office assigns identities for a new term through program 1800's window:
// marks on two pages of the identity grid, then the special-identity register
// of the fee group printed for two identities.

#include "KIV1800F1.h"

#include "app/clock.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/grid.h"
#include "support/reads.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "text/big5.h"
#include "ui/code_grid.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>

using namespace kiv;

namespace {

// Seeds a small school, marks identities in the grid, and checks the stored links and then the
// printed register against figures worked out from the seeds. The constructor fills the database
// before the window opens. The marks are saved page by page before printing, because the
// register's amounts follow from the links stored by then.
class IdentityTerm : public test::Scenario {
protected:
    IdentityTerm() {
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(8, 30)));
        // 22 identities spill over one grid page: the first shows 1 to 20, the second only 21 and
        // 22.
        for (int i = 1; i <= 22; ++i) test::seed_status(i, QStringLiteral("身分%1").arg(i));
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("書籍費"));
        test::seed_amount(1, 1, 2, 1000);
        test::seed_amount(1, 2, 2, 400);
        for (int c : {1, 2}) test::seed_row(QStringLiteral("KIV11_Class"), {{"Grade", 2}, {"ClsID", c}});
        // Identity 21 is left out here because it reduces by rate, on both items, where the others
        // take a flat 200 off item 1.
        for (int i = 1; i <= 22; ++i)
            if (i != 21) test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", i}, {"ItemID", 1}, {"subamt", 200}});
        test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 21}, {"ItemID", 1}, {"reviserate", 50}});
        test::seed_row(QStringLiteral("KIV5_StsItem"), {{"StsID", 21}, {"ItemID", 2}, {"reviserate", 50}});
        test::seed_student({.id = "A0001", .grade = 2, .cls = 1, .seat = 1, .name = QStringLiteral("林一")});
        test::seed_student({.id = "A0002", .grade = 2, .cls = 1, .seat = 2, .name = QStringLiteral("陳二")});
        test::seed_student({.id = "B0001", .grade = 2, .cls = 2, .seat = 1, .name = QStringLiteral("李四")});
        db::Connection c;
        // Links from last term: A0001 loses identity 1; B0001 keeps its identity 5.
        test::exec(c,
                   QStringLiteral("insert into KIV14_StuStas (StdID, StsID) values ('A0001', 1), ('B0001', 5), ('A0002', 22)"));
    }
};

TEST_F(IdentityTerm, MarksOnTwoPagesThenTheRegister) {
    open<KIV1800F1>();
    auto* grid = f<ui::CodeGrid>("Dgrd_item_group");
    show_tab(1);
    pick("CBO_Grade2", QStringLiteral("2"));
    f<QComboBox>("CBO_Clsid2")->setEditText(QStringLiteral("1"));
    press("Cmd_search");
    // B0001 sits in class 2 and is filtered out, so row 0 is A0001 and row 1 is A0002.
    ASSERT_EQ(grid->grid()->data_rows(), 2);
    // Five columns precede the identities, so on this page column 5 is identity 1 and column 7 is
    // identity 3. A double click toggles: it clears a linked identity and sets an unlinked one.
    test::double_click_cell(grid, 0, 5);  // A0001: identity 1 off
    test::double_click_cell(grid, 0, 7);  // A0001: identity 3
    test::double_click_cell(grid, 1, 7);  // A0002: identity 3
    // Turning the page also saves the marks made on it, before columns 5 onward come to mean
    // identities 21 and 22.
    EXPECT_EQ(press("CommandDown"), QStringList{QStringLiteral("存檔成功")});
    ASSERT_EQ(grid->grid()->columnCount(), 7);  // identities 21 and 22
    test::double_click_cell(grid, 0, 5);        // A0001: identity 21
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存檔成功")});

    // A0002 keeps 22, which was off screen when the first page was saved, and B0001 keeps 5, being
    // outside the searched class.
    EXPECT_EQ(rows(QStringLiteral("select StdID, StsID from KIV14_StuStas order by StdID, StsID")),
              (QStringList{"A0001,3", "A0001,21", "A0002,3", "A0002,22", "B0001,5"}));

    show_tab(3);
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    f<QRadioButton>("Opt_Select")->click();
    auto* list = f<QListWidget>("Lst_status3");
    // List rows count from 0, so 2 and 20 are identities 3 and 21. The rest are unticked
    // explicitly, whatever the list started with.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(i == 2 || i == 20 ? Qt::Checked : Qt::Unchecked);
    const QString pdf = files::root() + QStringLiteral("/register.pdf");
    print::set_printer_provider(print::pdf_printer(pdf));
    f<QComboBox>("CBO_Grade4")->setEditText(QStringLiteral("2"));  // a print without tab 0's criteria asks first
    dialogs::script::queue(dialogs::Answer::Yes);
    press("CmdBookPrint");
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(print::module().total_pages, 2);

    QFile f(files::root() + QStringLiteral("/rpt/rep_1800.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Text that fails to decode becomes empty, which the contains checks below then report.
    const QString text = text::big5_decode(f.readAll()).value_or(QString());
    // Identity 3: A0001's items went to identity 21 (lower changes), A0002 keeps -200.
    EXPECT_TRUE(text.contains(QStringLiteral("林一                 0         0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("陳二              -200         0")));
    // Identity 21: half of 1000 and of 400.
    EXPECT_TRUE(text.contains(QStringLiteral("林一              -500      -200")));
    // Identity 3 totals 0 - 200 = -200, with A0001 still counted despite the zero; identity 21
    // totals -500 - 200 = -700 for one student.
    EXPECT_TRUE(text.contains(QStringLiteral("減免人數共計 : 2 人                    增減金額總計 : -200")));
    EXPECT_TRUE(text.contains(QStringLiteral("減免人數共計 : 1 人                    增減金額總計 : -700")));
    EXPECT_FALSE(text.contains(QStringLiteral("李四")));
    leave("CmdBookExit");
}

}  // namespace
