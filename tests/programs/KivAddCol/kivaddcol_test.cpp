// The column upgrade tool on older databases: every step when all is missing,
// nothing on a second press, and a failing statement that ends the run with
// its text while the next press goes on from there.
#include "KIV_AddColF1.h"
#include "kivaddcol_core.h"

#include "files/root.h"
#include "support/old_layout.h"
#include "support/program_fixture.h"

#include <QPushButton>

using namespace kiv;
using namespace kiv::paddcol;

namespace {

// Both ends count: 21 and 30 give the ten names Item21 to Item30.
QStringList item_columns(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("Item%1").arg(i);
    return out;
}

class AddColTest : public test::ProgramTest<KIV_AddColF1> {
protected:
    QString mdb() { return files::database_path(); }
};

}  // namespace

// The old layout lacks the named columns in five tables and the whole table KIV1800_tmp. The
// column count of that table is compared with the program's own list, so creating it a column
// short would fail here. columns_of gives names in capitals, hence "PAYDAY" for payday.
TEST_F(AddColTest, AddsWhatIsMissingOnceAndThenNothing) {
    test::write_old_layout(mdb(),
                           {{"KIV2800_tmp", {"payday"}, {}},
                            {"KIV3_Status", {"Can_del"}, {}},
                            {"KIV4_Item", {"Can_del"}, {}},
                            {"KIV6_Group", {"Can_del"}, {}},
                            {"Kiv_item_group", item_columns(21, 30), {}}},
                           {"KIV1800_tmp"});
    KIV_AddColF1* w = open();
    w->Cmd_print->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{"更新完成"});
    EXPECT_TRUE(test::columns_of(mdb(), "KIV2800_tmp").contains("PAYDAY"));
    EXPECT_EQ(test::columns_of(mdb(), "KIV1800_tmp").size(), int(db::column_names("KIV1800_tmp").size()));
    for (const char* t : {"KIV3_Status", "KIV4_Item", "KIV6_Group"})
        EXPECT_TRUE(test::columns_of(mdb(), t).contains("CAN_DEL")) << t;
    EXPECT_TRUE(test::columns_of(mdb(), "Kiv_item_group").contains("ITEM30"));
    for (const char* c : {"TOTALAMT1", "TOTALNAME", "ALLTOTALNAME"})
        EXPECT_TRUE(test::columns_of(mdb(), "KIV3500_tmp").contains(c)) << c;

    const QStringList once = test::layout_of(mdb());
    dialogs::script::clear_shown();
    w->Cmd_print->click();
    EXPECT_EQ(dialogs::script::texts(), QStringList{"更新完成"});
    EXPECT_EQ(test::layout_of(mdb()), once);
    // The message is the same whether or not something was added, so the proof lies in the
    // unchanged layout and in this direct third run, which reports no steps.
    EXPECT_TRUE(kiv_addcol_exe1().steps_run.isEmpty());
}

TEST_F(AddColTest, AFailingStatementEndsTheRunAndTheNextPressGoesOn) {
    // payday missing while the identity work table is already there: 1a-1c apply, 1d fails.
    test::write_old_layout(mdb(), {{"KIV2800_tmp", {"payday"}, {}},
                                   {"KIV4_Item", {"Can_del"}, {}},
                                   {"KIV3_Status", {"Can_del"}, {}},
                                   {"KIV6_Group", {"Can_del"}, {}}});
    KIV_AddColF1* w = open();
    w->Cmd_print->click();
    const QStringList texts = dialogs::script::texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NE(texts[0], "更新完成");
    EXPECT_TRUE(texts[0].contains("KIV1800_tmp", Qt::CaseInsensitive)) << texts[0].toStdString();
    // What was applied before the failing statement stays. The next run depends on that: with
    // payday present, step 1 is skipped along with its clash over KIV1800_tmp, and step 2 alone is
    // reported.
    EXPECT_TRUE(test::columns_of(mdb(), "KIV2800_tmp").contains("PAYDAY"));
    EXPECT_FALSE(test::columns_of(mdb(), "KIV3_Status").contains("CAN_DEL")) << "step 2 waits";

    // Calls the run directly instead of clicking, because the window shows just a text while the
    // result names the steps.
    const AddColRun next = kiv_addcol_exe1();
    EXPECT_TRUE(next.ending) << next.ending.text.toStdString();
    EXPECT_EQ(next.steps_run, QList<int>{2});
    EXPECT_TRUE(test::columns_of(mdb(), "KIV6_Group").contains("CAN_DEL"));
}

TEST_F(AddColTest, TheExitButtonEndsTheToolWithoutAStart) {
    KIV_AddColF1* w = open();
    // A closed window alone would not be enough: the list of started processes must be empty too,
    // so leaving the tool launches nothing.
    w->Cmd_exit->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs::process_script::started().isEmpty());
}
