// A school without store collection sets the payment deadline in program
// 2900's notes and prints the counter slips of its failed transfers; a slip
// window of the counter payments then previews them with its store deadline
// boxes closed. The deadline stays stored, and 2900's next slips still print it.

#include "KIV2900F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"

#include "app/clock.h"
#include "report/window/printing.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QLineEdit>
#include <QRadioButton>

#include <functional>

using namespace kiv;

namespace {

const QDate kDay(2024, 9, 1);
const char* const kDeadlineLabels[] = {"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"};

// The seven deadline labels of a page, each as it reads down its column.
QStringList deadline_column(const report::Page& page) {
    QStringList out;
    for (const char* n : kDeadlineLabels) {
        const report::Item* item = page.find(QLatin1String(n));
        out << (item ? item->lines.join(QString()) : QString());
    }
    return out;
}

class KeptDeadlineScenario : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 9, 10), QTime(9, 0)));
        test::seed_school({{"unitno", "5310"}, {"IsUseCVS", 0}, {"Girono", "12345678"}, {"SchName", "示範國小"}});
        test::seed_group(7, QStringLiteral("註冊費"));
        test::seed_group(8, QStringLiteral("代辦費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::StudentSeed st;
        st.id = QStringLiteral("10425");
        st.grade = 6;
        st.cls = 3;
        st.seat = 21;
        st.name = QStringLiteral("學生10425");
        st.more = {{"Deposit", "P"}, {"OffNo", "0040562"}, {"AcctNo", "7654321"}, {"AcctID", "F228193746"}};
        test::seed_student(st);
        for (int group : {7, 8}) {
            test::PaymentSeed p;
            p.id = st.id;
            p.items = {{1, 700}};
            p.fee = 12;
            p.fail_fac = QStringLiteral("03");
            test::CollectionSeed c;
            c.day = kDay;
            c.group = group;
            c.written_off = true;
            c.agency = {{"TranFee", 12}, {"SndAmt", 1000}, {"TrdAmt", 20000}, {"SmallFee", 10}, {"BtwnFee", 15}, {"ExcdFee", 20}};
            c.payments = {p};
            test::seed_collection(c);
        }
    }
    void choose(const QString& group) {
        pick("CBO_TranDay", QStringLiteral("113/09/01"));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", group);
        test::run_timers();
    }
    // 2900's counter slips of one group for the whole school, converted or as they stand.
    void print_2900_slips(const QString& group, bool convert) {
        choose(group);
        f<QRadioButton>("Opt_giro")->click();
        dialogs::script::queue(dialogs::Answer::Yes);
        dialogs::script::queue(convert ? dialogs::Answer::Yes : dialogs::Answer::No);
        EXPECT_EQ(press_alt(Qt::Key_P),
                  QStringList({QStringLiteral("你 要 印 全 校 名 冊 嗎?"), QStringLiteral("你要將資料轉為臨櫃嗎?")}));
    }
    QStringList stored_deadline() { return rows(QStringLiteral("select substr(Deadline, 1, 10) from KIV2_School")); }
};

const QStringList kPrinted{"繳費期限 ：", "113", "年", "09", "月", "30", "日"};

}  // namespace

TEST_F(KeptDeadlineScenario, ASlipWindowWithClosedStoreBoxesKeepsTheDeadline2900Stored) {
    const struct {
        const char* program;
        std::function<void()> open;
    } windows[] = {
        {"3600", [this] { open<p3600::KIV3600F1>(); }},
        {"3500", [this] { open<p3500::KIV3500F1>(); }},
    };
    open<p2900::KIV2900F1>();
    show_tab(1);
    enter("Txt_Deadline_yy", QStringLiteral("113"));
    f<QComboBox>("CBO_Deadline_mm")->setEditText(QStringLiteral("09"));
    f<QComboBox>("CBO_Deadline_dd")->setEditText(QStringLiteral("30"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存 檔 成 功")});
    show_tab(0);
    print_2900_slips(QStringLiteral("註冊費"), true);
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(deadline_column(report::print_script::jobs()[0].document.pages.value(0)), kPrinted);

    qsizetype previews = 0;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.program);
        w.open();
        EXPECT_FALSE(f<QLineEdit>("Txt_year")->isEnabled());
        choose(QStringLiteral("註冊費"));
        EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty()) << dialogs::script::texts().join('|').toStdString();
        ASSERT_EQ(report::print_script::previews().size(), ++previews);
        // The window's own slips carry no store deadline, as the school collects through none.
        EXPECT_EQ(deadline_column(report::print_script::previews().last().pages.value(0)), QStringList(7));
        EXPECT_EQ(stored_deadline(), QStringList{"2024-09-30"});
    }

    open<p2900::KIV2900F1>();
    print_2900_slips(QStringLiteral("代辦費"), false);
    ASSERT_EQ(report::print_script::jobs().size(), 2);
    EXPECT_EQ(deadline_column(report::print_script::jobs()[1].document.pages.value(0)), kPrinted);
}
