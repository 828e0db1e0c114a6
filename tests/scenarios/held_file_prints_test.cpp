// Another program holds the database while a print window works: the item list
// that follows the chosen collection, and a preview, each tell the fault once and
// in the suite's words. And a counter slip print asks for its printer before its
// transaction begins, so another program can write while the printer box is open.

#include "KIV2310F1.h"
#include "KIV2800F1.h"
#include "KIV2900F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"
#include "KIV3900F1.h"
#include "KIV4200F1.h"

#include "app/clock.h"
#include "dialogs/print_dialog.h"
#include "report/window/printing.h"
#include "support/file_faults.h"
#include "support/held_file.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "ui/refill_combo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <functional>

using namespace kiv;

namespace {

const QDate kOpenDay(2024, 9, 1);
const QDate kWrittenOffDay(2024, 6, 1);

class HeldFilePrints : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2024, 8, 20), QTime(9, 0)));
        test::seed_school({{QStringLiteral("GiroNote"), QStringLiteral("請於期限內繳費")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("雜費"));
        test::seed_student({.id = QStringLiteral("10001"), .grade = 3, .cls = 1, .seat = 1, .name = QStringLiteral("學生甲")});
        test::seed_student(
            {.id = QStringLiteral("10002"), .grade = 3, .cls = 1, .seat = 2, .name = QStringLiteral("學生乙"), .giro = true});
        // An open collection (a transfer and a counter payment due) and a written-off one.
        test::seed_collection({.day = kOpenDay,
                               .payments = {{.id = QStringLiteral("10001"), .items = {{1, 2000}, {2, 500}}},
                                            {.id = QStringLiteral("10002"),
                                             .items = {{1, 2000}, {2, 500}},
                                             .pre_way = QStringLiteral("2"),
                                             .lock = QString()}}});
        test::seed_collection({.day = kWrittenOffDay,
                               .written_off = true,
                               .payments = {{.id = QStringLiteral("10001"),
                                             .items = {{1, 1800}},
                                             .paid = true,
                                             .more = {{QStringLiteral("PayWay"), QStringLiteral("1")}}},
                                            {.id = QStringLiteral("10002"),
                                             .items = {{1, 1800}},
                                             .pre_way = QStringLiteral("2"),
                                             .paid = true,
                                             .more = {{QStringLiteral("PayWay"), QStringLiteral("2")}}}}});
    }
    // The first date and group each list offers, with the lists read while the file is free.
    void choose_first() {
        auto* day = f<QComboBox>("CBO_TranDay");
        ASSERT_GT(day->count(), 0);
        day->setCurrentIndex(0);
        auto* group = f<ui::RefillComboBox>("CBO_GrpID");
        group->refill();
        ASSERT_GT(group->count(), 0);
        group->setCurrentIndex(0);
    }
    static QString latin_in(const QStringList& texts) {
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QString& t : texts)
            if (t.contains(latin)) return t;
        return {};
    }
    struct PrintProgram {
        const char* program;
        std::function<void()> open;
    };
    // The print windows, each opened as its program starts.
    QList<PrintProgram> print_programs() {
        return {
            {"2310", [this] { open<p2310::KIV2310F1>(); }}, {"2800", [this] { open<p2800::KIV2800F1>(); }},
            {"2900", [this] { open<p2900::KIV2900F1>(); }}, {"3500", [this] { open<p3500::KIV3500F1>(); }},
            {"3600", [this] { open<p3600::KIV3600F1>(); }}, {"3900", [this] { open<p3900::KIV3900F1>(); }},
            {"4200", [this] { open<p4200::KIV4200F1>(); }},
        };
    }
};

}  // namespace

TEST_F(HeldFilePrints, TheItemListAndAPreviewTellAHeldFileOnceInChinese) {
    const QList<PrintProgram> cases = print_programs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        c.open();
        choose_first();
        dialogs::script::clear_shown();
        {
            test::HeldFile held(test::HeldFile::By::Exclusive);
            // The timer's step reads the collection's items.
            test::run_timers();
            const QStringList listed = dialogs::script::texts();
            EXPECT_EQ(listed.size(), 1) << listed.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(latin_in(listed).isEmpty()) << latin_in(listed).toStdString();
            EXPECT_EQ(f<QListWidget>("Lst_item")->count(), 0);

            const QStringList previewed = press_alt(Qt::Key_Z);
            EXPECT_EQ(previewed.size(), 1) << previewed.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(latin_in(previewed).isEmpty()) << latin_in(previewed).toStdString();
            EXPECT_TRUE(report::print_script::previews().isEmpty());
        }
        {
            // Another program writing: a fault is told once (the prefix is not stored after a
            // run that failed on the file), in Chinese, a composition's lead too.
            test::HeldFile held(test::HeldFile::By::Writer);
            const QStringList previewed = press_alt(Qt::Key_Z);
            EXPECT_EQ(previewed.size(), QSet<QString>(previewed.begin(), previewed.end()).size())
                << previewed.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(latin_in(previewed).isEmpty()) << latin_in(previewed).toStdString();
        }
        // Free again, the list follows the collection.
        f<QComboBox>("CBO_TranDay")->setCurrentIndex(-1);
        test::run_timers();
        choose_first();
        test::run_timers();
        EXPECT_GT(f<QListWidget>("Lst_item")->count(), 0);
        window.reset();
    }
}

// While the clerk looks at the printer box, no transaction of the print is open:
// another program's save goes through, and the slips then print and lock as asked.
TEST_F(HeldFilePrints, TheCounterSlipsAskForThePrinterBeforeTheirTransaction) {
    open<p3600::KIV3600F1>();
    pick("CBO_TranDay", QStringLiteral("113/09/01"));
    f<ui::RefillComboBox>("CBO_GrpID")->refill();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    test::run_timers();
    dialogs::printer_script::set_installed(false);  // the print asks where to print
    bool saved = false;
    report::print_script::while_dialog_open([&] {
        db::testing::set_busy_timeout(50);
        db::Connection other;
        saved = db::exec(other, QStringLiteral("update KIV2_School set GiroNote = '另一程式'")).ok;
        db::testing::set_busy_timeout(5000);
    });
    report::print_script::queue_dialog(true);
    dialogs::script::queue(dialogs::Answer::Yes);  // the whole school
    press_alt(Qt::Key_P);
    EXPECT_TRUE(saved);
    ASSERT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_TRUE(report::print_script::jobs()[0].dialog);
    EXPECT_EQ(rows(QStringLiteral("select StdID, lock_data from KIV8_Payment where TranDay = ? and StdID = '10002'"), {kOpenDay}),
              QStringList{"10002,1"});
    EXPECT_EQ(rows(QStringLiteral("select GiroNote from KIV2_School")), QStringList{QStringLiteral("另一程式")});

    // A cancelled printer box ends the print with nothing locked and nothing said.
    {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("update KIV8_Payment set lock_data = '0'")).ok);
    }
    pick("CBO_TranDay", QStringLiteral("113/09/01"));
    f<ui::RefillComboBox>("CBO_GrpID")->refill();
    pick("CBO_GrpID", QStringLiteral("註冊費"));
    test::run_timers();
    report::print_script::queue_dialog(false);
    dialogs::script::queue(dialogs::Answer::Yes);
    EXPECT_EQ(press_alt(Qt::Key_P), QStringList{QStringLiteral("你 要 顯 示 全 校 名 冊 嗎?")});
    EXPECT_EQ(report::print_script::jobs().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from KIV8_Payment where lock_data = '1'")), QStringList{"0"});
}

// Another program changes a listed payment while the printer box is open: 4100
// settles a counter payment in cash, or (for 3900's reprint of paid ones) cancels
// one. The run reads its selection again inside its transaction, so that student
// gets no slip and no lock, and the others print as asked.
TEST_F(HeldFilePrints, APaymentSettledWhileThePrinterBoxIsOpenGetsNoSlip) {
    const QDate open_day(2024, 9, 10), paid_day(2024, 6, 10);
    test::seed_student(
        {.id = QStringLiteral("10003"), .grade = 3, .cls = 1, .seat = 3, .name = QStringLiteral("學生丙"), .giro = true});
    const auto counter = [](const char* id, bool paid) {
        test::PaymentSeed p{.id = QLatin1String(id), .items = {{1, 2000}, {2, 500}}, .pre_way = QStringLiteral("2")};
        p.paid = paid;
        if (paid) p.more = {{QStringLiteral("PayWay"), QStringLiteral("2")}};
        return p;
    };
    test::seed_collection(
        {.day = open_day, .payments = {counter("10001", false), counter("10002", false), counter("10003", false)}});
    test::seed_collection({.day = paid_day,
                           .written_off = true,
                           .payments = {counter("10001", true), counter("10002", true), counter("10003", true)}});
    // As 4100's cash payment and its cancellation write them.
    const auto settle = [](const QDate& day) {
        db::Connection other;
        ASSERT_TRUE(db::exec(other,
                             QStringLiteral("update KIV8_Payment set PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = ?, "
                                            "Fee = 0 where StdID = '10002' and TranDay = ?"),
                             {day, day})
                        .ok);
        ASSERT_TRUE(db::exec(other, QStringLiteral("update KIV10_Agency set PayStas = 1 where TranDay = ?"), {day}).ok);
    };
    const auto cancel = [](const QDate& day) {
        db::Connection other;
        ASSERT_TRUE(db::exec(other,
                             QStringLiteral("update KIV8_Payment set PayStas = 0, Pay_record = '0', PayWay = null, PayDay = null "
                                            "where StdID = '10002' and TranDay = ?"),
                             {day})
                        .ok);
    };
    struct Case {
        const char* program;
        std::function<void()> open;
        QDate day;
        const char* listed;  // the day as the date list shows it
        std::function<void(const QDate&)> meanwhile;
    };
    const QList<Case> cases = {
        {"3500", [this] { open<p3500::KIV3500F1>(); }, open_day, "113/09/10", settle},
        {"3600", [this] { open<p3600::KIV3600F1>(); }, open_day, "113/09/10", settle},
        {"3900", [this] { open<p3900::KIV3900F1>(); }, paid_day, "113/06/10", cancel},
    };
    dialogs::printer_script::set_installed(false);  // the print asks where to print
    for (const Case& k : cases) {
        SCOPED_TRACE(k.program);
        k.open();
        pick("CBO_TranDay", QLatin1String(k.listed));
        f<ui::RefillComboBox>("CBO_GrpID")->refill();
        pick("CBO_GrpID", QStringLiteral("註冊費"));
        test::run_timers();
        const int jobs = int(report::print_script::jobs().size());
        report::print_script::while_dialog_open([&] { k.meanwhile(k.day); });
        report::print_script::queue_dialog(true);
        dialogs::script::queue(dialogs::Answer::Yes, QStringLiteral("全 校"));
        press_alt(Qt::Key_P);
        ASSERT_EQ(int(report::print_script::jobs().size()), jobs + 1);
        EXPECT_EQ(rows(QStringLiteral("select Stdname from KIV3500_tmp order by Seatno")),
                  (QStringList{QStringLiteral("學生甲"), QStringLiteral("學生丙")}));
        QString printed;
        for (const report::Page& page : report::print_script::jobs().last().document.pages)
            for (const report::Item& item : page.items) printed += item.text();
        EXPECT_TRUE(printed.contains(QStringLiteral("學生丙")));
        EXPECT_FALSE(printed.contains(QStringLiteral("學生乙")));
        EXPECT_EQ(rows(QStringLiteral("select StdID, lock_data from KIV8_Payment where TranDay = ? order by StdID"), {k.day}),
                  (QStringList{"10001,1", "10002,0", "10003,1"}));
        window.reset();
    }
}

// The school row could not be read when the window started: its prefix box and
// notes tab hold nothing of the school's. Later presses, a refused one as much as
// any, store none of it: the school keeps its prefix, the file stays as it was,
// and each press and the start say one thing.
TEST_F(HeldFilePrints, ASchoolRowNotReadAtTheStartIsNeverWrittenBack) {
    const QList<PrintProgram> cases = print_programs();
    const auto rename = [](const char* from, const char* to) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, QStringLiteral("alter table %1 rename to %2").arg(QLatin1String(from), QLatin1String(to))).ok);
    };
    const auto joined = [](const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Only the school row fails: the lists read as ever.
        rename("KIV2_School", "KIV2_School_away");
        dialogs::script::clear_shown();
        c.open();
        EXPECT_EQ(dialogs::script::texts().size(), 1) << joined(dialogs::script::texts());
        rename("KIV2_School_away", "KIV2_School");
        if (auto* prefix = window->findChild<QLineEdit*>(QStringLiteral("T_abc"))) {
            EXPECT_EQ(prefix->text(), QString());
        }

        const QByteArray before = test::database_bytes();
        // No date chosen: both presses are refused.
        for (const Qt::Key k : {Qt::Key_Z, Qt::Key_P}) {
            const QStringList said = press_alt(k);
            EXPECT_EQ(said.size(), 1) << joined(said);
        }
        show_tab(1);
        const QStringList confirmed = press("Cmd_confirm");
        EXPECT_EQ(confirmed.size(), 1) << joined(confirmed);
        show_tab(0);
        EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")), QStringList{"A"});
        EXPECT_TRUE(test::database_bytes() == before) << "the file changed";
        window.reset();

        // A file held by another program at the start: one box.
        {
            test::HeldFile held(test::HeldFile::By::Exclusive);
            dialogs::script::clear_shown();
            c.open();
            EXPECT_EQ(dialogs::script::texts().size(), 1) << joined(dialogs::script::texts());
        }
        EXPECT_EQ(press_alt(Qt::Key_Z).size(), 1);
        EXPECT_EQ(rows(QStringLiteral("select Flow_abc from KIV2_School")), QStringList{"A"});
        window.reset();
    }
}
