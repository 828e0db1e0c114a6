// After the write-off: the office counts the fee items by class and for the
// whole school, lists one date's payments merged for one group, and prints the
// payment list of the whole school. The reports change no table.

#include "KIV5100F1.h"
#include "KIV5200F1.h"
#include "KIV5300F1.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;

namespace {

// The windows count years from 1911, so this day is picked below as 113/05/13 (2024 - 1911 = 113)
// and the lunch date, seven days later, as 113/05/20.
const QDate kDay(2024, 5, 13);

// Seeds two written-off collections for the same six students, a week apart, so a report can be
// checked for one date or for both. Students 1 to 3 are in grade 1 and 4 to 6 in grade 2; the page
// count of the 5200 preview rests on that split.
class PaymentReports : public test::Scenario {
protected:
    void SetUp() override {
        // The clock stands at 2 June 2024, 09:00, later than the last payment day seeded below, 21
        // May (kDay plus 8).
        app::clock::set(QDateTime(kDay.addDays(20), QTime(9, 0)));
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_item(3, QStringLiteral("餐費"));
        // The payments below carry these same amounts. With the fee of 10 a full payment is 1000 +
        // 300 + 10 = 1310 for group 1 and 640 + 10 = 650 for group 2, the RealAmt values used
        // there.
        test::seed_amount(1, 1, 1, 1000);
        test::seed_amount(1, 2, 1, 300);
        test::seed_amount(2, 3, 1, 640);
        test::CollectionSeed fees{.day = kDay, .group = 1, .written_off = true};
        test::CollectionSeed lunch{.day = kDay.addDays(7), .group = 2, .written_off = true};
        const QDate paid_on = kDay.addDays(1);
        for (int i = 1; i <= 6; ++i) {
            const QString id = QStringLiteral("0010%1").arg(i);
            test::seed_student({.id = id, .grade = i < 4 ? 1 : 2, .cls = 1, .seat = i, .name = QStringLiteral("學生%1").arg(i)});
            test::PaymentSeed p{.id = id, .items = {{1, 1000}, {2, 300}}, .fee = 10, .paid = true};
            switch (i) {
                case 1: p.more = {{"PayWay", "1"}, {"PayDay", paid_on}, {"RealAmt", 1310}}; break;                   // transfer
                case 2: p.more = {{"PayWay", "2"}, {"PayDay", paid_on}, {"RealAmt", 1310}}, p.pre_way = "2"; break;  // counter
                case 3: p.more = {{"PayWay", "3"}, {"PayDay", paid_on}}; break;                                      // cash
                // The code 01 seeded here must come out after 未繳 in the 5100 list.
                case 4: p.paid = false, p.fail_fac = QStringLiteral("01"); break;  // failed transfer
                case 5:
                    // Here 900 came in against 1310 due. The mark "a" must close a line of the
                    // 5100 list.
                    p.more = {{"PayWay", "5"}, {"PayDay", paid_on}, {"RealAmt", 900}, {"Unequal", 1}, {"Unusual", "a"}};
                    break;                                        // an anomaly
                default: p.paid = false, p.pre_way = "2"; break;  // still open at the counter
            }
            fees.payments.push_back(p);
            // Lunch is paid in full by all six, whatever the switch chose, so the open and odd
            // cases belong to the first date alone.
            lunch.payments.push_back({.id = id,
                                      .items = {{3, 640}},
                                      .fee = 10,
                                      .paid = true,
                                      .more = {{"PayWay", "1"}, {"PayDay", kDay.addDays(8)}, {"RealAmt", 650}}});
        }
        test::seed_collection(fees);
        test::seed_collection(lunch);
    }

    QByteArray report(const char* name) { return root.read(QStringLiteral("rpt/") + QLatin1String(name)); }
    // Compares with EXPECT_TRUE, so a mismatch prints the golden's name instead of two whole
    // reports.
    void golden(const char* file, const char* name) {
        const QByteArray got = report(file);
        EXPECT_TRUE(got == test::golden(QLatin1String(name), got)) << name;
    }
    // Flattens the database into one string per row, prefixed with its table's name, so that a
    // single list comparison covers all tables. A table without rows adds nothing to the list.
    static QStringList all_tables() {
        QStringList out;
        for (const QString& t : rows(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
            for (const QString& r : rows(QStringLiteral("select * from \"%1\"").arg(t))) out << t + u':' + r;
        return out;
    }
    // A report that is not valid Big5 becomes an empty string, so the contains checks on it fail.
    QString text_of(const char* file) { return text::big5_decode(report(file)).value_or(QString()); }
};

}  // namespace

TEST_F(PaymentReports, StatisticsDetailListingAndPaymentList) {
    // Taken after the seeding and before the first window opens, so whatever a window writes on
    // opening or closing counts as a change too.
    const QStringList before = all_tables();
    print::set_printer_provider(print::pdf_printer(root.file(QStringLiteral("out.pdf"))));

    // 5200: the class-level statistics of both dates, previewed.
    auto* stats = open<p5200::KIV5200F1>();
    pick("cmb_tranday1", QStringLiteral("113/05/13"));
    // QComboBox emits activated for a user's choice and not for an index set by code, so the
    // signal is raised by hand.
    emit f<QComboBox>("cmb_tranday1")->activated(f<QComboBox>("cmb_tranday1")->currentIndex());
    pick("cmb_tranday2", QStringLiteral("113/05/20"));
    // The timer's handler is called directly, so the group list can be checked at once without
    // waiting for the interval.
    stats->Timer1_Timer();
    EXPECT_EQ(f<QListWidget>("Lst_group")->count(), 2);
    EXPECT_TRUE(press_alt(Qt::Key_Z).isEmpty());
    EXPECT_EQ(print::module().total_pages, 2);  // one grade a page
    // The whole-school print below is read from the same file name, so the class-level text has to
    // be taken first.
    const QString by_class = text_of("rep_5200.TXT");
    EXPECT_TRUE(by_class.contains(QStringLiteral("Kiv-5200-1")));
    EXPECT_TRUE(by_class.contains(QStringLiteral("收款日期：113年05月13日至113年05月20日  ")));
    // Then the whole school, printed; the print clears the dates.
    pick("cmb_type", QStringLiteral("全校"));
    EXPECT_EQ(press("cmd_print"), QStringList{QStringLiteral("列 印 完 成")});  // the preview has the keyboard now
    golden("rep_5200.TXT", "reports_rep_5200.TXT");
    EXPECT_TRUE(f<QComboBox>("cmb_tranday1")->currentText().isEmpty());
    leave("cmd_exit");

    // 5300: one date merged, for one group.
    auto* detail = open<p5300::KIV5300F1>();
    pick("CBO_TranDay", QStringLiteral("113/05/13"));
    pick("CBO_TranDay2", QStringLiteral("113/05/13"));
    f<QCheckBox>("Chk_ALL")->setChecked(true);
    detail->Timer1_Timer();
    ASSERT_EQ(f<QListWidget>("Lst_group")->count(), 1);  // one group that day: the group rule is met
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    golden("rep_5300.TXT", "reports_rep_5300.TXT");
    const QString merged = text_of("rep_5300.TXT");
    EXPECT_TRUE(merged.contains(QStringLiteral("全部筆數:6 ")));  // the open payments of the day too
    EXPECT_TRUE(merged.contains(QStringLiteral("網路ATM")));
    leave("Cmd_exit");

    // 5100: the payment list of the whole school, printed after Yes.
    open<p5100::KIV5100F1>();
    pick("CBO_TranDay", QStringLiteral("113/05/13"));
    // Queued before the press, because the question comes up while the press is still running.
    dialogs::script::queue(Answer::Yes);
    EXPECT_EQ(press("Cmd_print"), QStringList{QStringLiteral("你要印全校名冊嗎?")});
    golden("rep_5100.TXT", "reports_rep_5100.TXT");
    const QString list = text_of("rep_5100.TXT");
    EXPECT_TRUE(list.contains(QStringLiteral("未繳  01")));
    EXPECT_TRUE(list.contains(QStringLiteral("      a\r\n")));
    leave("Cmd_exit");
    window.reset();
    // The PDF provider writes under this scenario's root; with the window gone, it is replaced by
    // one that yields no printer.
    print::set_printer_provider([](const print::PageSetup&) { return std::unique_ptr<QPrinter>(); });
    EXPECT_EQ(all_tables(), before);
}
