// The way back from the post office: a collection is generated, its media file
// written to a file, the post office's result file read from the medium, and
// the counter payments read from their file, all through the windows.

#include "KIV2200F1.h"
#include "KIV2400F1.h"
#include "KIV2700F1.h"
#include "KIV3700F1.h"

#include "app/clock.h"
#include "app/paths.h"
#include "app/session.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/seed.h"
#include "support/temp_root.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "text/roc_date.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <memory>

using namespace kiv;
using dialogs::Answer;

namespace {

// The collection day for the whole run: the clock starts on it, list 2400 shows it as 113/05/13
// (2024 less 1911), and the cash payment is dated on it.
const QDate kDay(2024, 5, 13);

// Gives one string per row with its fields joined by commas, so a one-column query yields the bare
// value. An empty field still keeps its place, as in "00102,1,0,04,,1,0", where the pay day is
// blank.
QStringList rows(const QString& sql) {
    db::Connection c;
    QStringList out;
    for (const QVariantList& r : test::select_rows(c, sql)) {
        QStringList fields;
        for (const QVariant& v : r) fields << db::text(v);
        out << fields.join(QLatin1Char(','));
    }
    return out;
}

// Each test starts from one class whose students cover the outcomes of a write-off: credited,
// refused, already paid in cash, and paid outside the post office file.
class WriteOffScenario : public ::testing::Test {
protected:
    void SetUp() override {
        app::session().user_id = QStringLiteral("58203");
        app::clock::set(QDateTime(kDay, QTime(8, 30)));
        test::seed_school({{QStringLiteral("Schid"), QStringLiteral("7")},
                           {QStringLiteral("Stopid"), QStringLiteral("12")},
                           {QStringLiteral("Acctno"), QStringLiteral("7052807")},
                           {QStringLiteral("Girono"), QStringLiteral("30169529")},
                           {QStringLiteral("FeeGirono"), QStringLiteral("20950710")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_amount(1, 1, 1, 2500);
        struct S {
            const char* id;
            int seat;
            const char* deposit;
            const char* off;
            const char* acct;
            const char* giro;
            const char* holder;
            bool counter;
        };
        // 00103 and 00104 share office, account and holder, so the five account students make only
        // four media records, the 4 that 2700 later reports. The last three have no account and
        // are paid through 3700's file.
        const S students[] = {
            {"00101", 1, "P", "0003162", "4470958", "", "A123456789", false},
            {"00102", 2, "G", "", "", "31508826", "B223456789", false},
            {"00103", 3, "P", "0001234", "5678901", "", "C123456789", false},  // one account, two children
            {"00104", 4, "P", "0001234", "5678901", "", "C123456789", false},
            {"00107", 7, "P", "0002222", "3333333", "", "E123456789", false},
            {"00105", 5, "P", "", "", "", "", true},  // counter students
            {"00106", 6, "P", "", "", "", "", true},
            {"00108", 8, "P", "", "", "", "", true},
        };
        for (const S& s : students)
            test::seed_student({.id = QLatin1String(s.id),
                                .seat = s.seat,
                                .giro = s.counter,
                                .more = {{QStringLiteral("Deposit"), QLatin1String(s.deposit)},
                                         {QStringLiteral("OffNo"), QLatin1String(s.off)},
                                         {QStringLiteral("AcctNo"), QLatin1String(s.acct)},
                                         {QStringLiteral("GiroNo"), QLatin1String(s.giro)},
                                         {QStringLiteral("AcctID"), QLatin1String(s.holder)},
                                         {QStringLiteral("StdNo"), QLatin1String(s.id)}}});
    }

    // Searches under the current window only, so it needs an open() before it and finds nothing
    // from a window already replaced.
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(window.get(), QLatin1String(name));
    }
    template <typename W>
    void open() {
        // The old window is destroyed before the next is built, so two programs never stand open
        // together.
        window.reset();
        window = std::make_unique<W>();
        window->show();
        QApplication::processEvents();
    }
    void alt(Qt::Key k) {
        // The key goes to the focused widget, as a typed one would; the window itself takes it
        // only when nothing has focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }
    QStringList labels(std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names) out << w<QLabel>(n)->text();
        return out;
    }

    // Members are destroyed in reverse order, so the window goes first, while the scripted dialogs
    // and the temporary folder still exist. Keep window last.
    test::TempRoot root;
    test::Scripted script;
    std::unique_ptr<QWidget> window;
};

// The media file as the post office returns it: failure codes at 79-80, the credited count and total in the trailer.
QByteArray result_file(const QByteArray& media) {
    // Latin-1 maps each byte to one character, so the offsets below are byte positions counted
    // from 0. Skipping empty parts drops the piece after the final line break, which the return
    // puts back.
    QStringList lines = QString::fromLatin1(media).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    qint64 count = 0;
    qint64 cents = 0;
    for (QString& l : lines) {
        if (l.startsWith(u'1')) {
            const QString std_id = l.mid(64, 5);
            // The code goes in at offset 78, the 79th byte. The first test refuses 00102 with 04;
            // the next refuses the record with 1 at offset 60 with 02. Since 00103 and 00104
            // travel in one record, that single 02 must reach both their payments.
            if (std_id == u"00102")
                l.replace(78, 2, QStringLiteral("04"));
            else if (l.at(60) == u'1')
                l.replace(78, 2, QStringLiteral("02"));
            else {
                ++count;
                // Whole dollars stand in nine digits and cents in two; summing in cents keeps the
                // total exact. A record of 2,510.00 adds 251000.
                cents += l.mid(43, 9).toLongLong() * 100 + l.mid(52, 2).toLongLong();
            }
        } else {
            // Any line not starting with 1 is taken as the trailer and must follow the records,
            // because it gets the sums reached so far. Each value is zero-padded to the exact
            // width it replaces, so nothing shifts: 502000 cents become 00000005020 and 00.
            l.replace(55, 7, QStringLiteral("%1").arg(count, 7, 10, QLatin1Char('0')));
            l.replace(62, 11, QStringLiteral("%1").arg(cents / 100, 11, 10, QLatin1Char('0')));
            l.replace(73, 2, QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')));
        }
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Builds one fixed-width payment record dated 113/05/14, the day that ends up in PayDay. The code
// tells the ways of paying apart: 0516, B403 and C509 end as PayWay 2, 4 and 6. The shift, 0 to 5,
// takes away blanks before the student number, so 0 leaves five and 5 leaves none.
QString counter_record(const QString& code, qint64 amount, const QString& std_id, int shift) {
    QString s =
        QStringLiteral("12345678") + QStringLiteral("1130514") + QStringLiteral("000000") + code + QStringLiteral("0000001");
    s += u'+';
    s += QStringLiteral("%1").arg(amount, 11, 10, QLatin1Char('0'));
    s += QString(5 - shift, u' ');
    s += std_id + text::mmdd_julian(u"0513") + QStringLiteral("01");
    return s;
}

}  // namespace

// The steps depend on each other: 2200 creates the payments, 2400 writes them out, the altered
// copy goes to 2700, and 3700 then pays the students who were not in that file.
TEST_F(WriteOffScenario, ResultFileThenCounterFile) {
    // 2200 generates the collection of today.
    open<p2200::KIV2200F1>();
    auto* groups = w<QComboBox>("CBO_GrpID");
    // The list is opened before the search because opening may refill it; a text not found would
    // give -1 and leave nothing chosen.
    groups->showPopup();
    groups->setCurrentIndex(groups->findText(QStringLiteral("註冊費")));
    groups->hidePopup();
    test::click(window.get(), QStringLiteral("cmd_confirm"));
    QApplication::processEvents();
    ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KIV8_Payment")), QStringList{QStringLiteral("8")});
    window.reset();

    // 2400 writes the media file to a file.
    const QString media = root.file(QStringLiteral("exchange/post0001.dat"));
    open<p2400::KIV2400F1>();
    auto* dates = w<QComboBox>("Cmb_tranday");
    dates->setCurrentIndex(dates->findText(QStringLiteral("113/05/13")));
    QApplication::processEvents();
    // The path is queued before the click, since the file dialog takes its answer from the queue.
    dialogs::file_script::queue(media);
    test::click(window.get(), QStringLiteral("Cmd_showpath"));
    alt(Qt::Key_S);
    window.reset();

    // The office took cash from 00107 before the result came back.
    {
        // The media file is already written, so 00107's record is still in it and comes back as
        // credited. 2700 must then leave the cash payment alone and log the record instead.
        db::Connection c;
        ASSERT_TRUE(db::exec(c,
                             QStringLiteral("UPDATE KIV8_Payment SET PayWay = '3', PayStas = 1, Pay_record = '1', "
                                            "PayDay = ? WHERE StdID = '00107'"),
                             {kDay})
                        .ok);
    }
    root.write(QStringLiteral("a/post1003.dat"), result_file(root.read(QStringLiteral("exchange/post0001.dat"))));
    app::clock::set(QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0)));
    // Forgets the messages of 2200 and 2400, so the count of two below covers 2700 alone.
    dialogs::script::clear_shown();
    open<p2700::KIV2700F1>();
    dialogs::script::queue(Answer::No, QStringLiteral("是否立刻查看"));
    alt(Qt::Key_S);
    // The name carries the fixed clock: 4 for the year, 0520 for the day, 100000 for ten o'clock.
    const QString log27 = app::medi_dir() + QStringLiteral("/err27_40520100000.txt");
    const QStringList shown = dialogs::script::texts();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("此 銷 帳 檔 案 之 總 筆 數 為 4\r\n\r\n入 帳 總 筆 數 為 2")));
    EXPECT_EQ(shown[1], QStringLiteral("共  1 筆銷帳異常\r是否立刻查看") + log27 + QStringLiteral("檔案"));
    // Four records were read, but only 00101 is written off, for 2,500 plus the fee of 10. Two
    // were refused, and 00107 is the one anomaly, which is why the trailer credits 2 and the
    // window shows 1.
    EXPECT_EQ(labels({"Label3", "Label4", "Label7", "Label10"}), (QStringList{"4", "2,510", "1", "2"}));
    EXPECT_TRUE(text::big5_decode(root.read(QStringLiteral("medi/err27_40520100000.txt")))
                    .value_or(QString())
                    .endsWith(QStringLiteral("1年1班7號,已有現金繳費,不能重複銷帳\r\n")));
    alt(Qt::Key_E);

    // 3700 reads one counter, one ATM and one store payment.
    const QStringList fees = rows(QStringLiteral("SELECT PayAmt + Fee FROM KIV8_Payment WHERE StdID = '00105'"));
    const QString counter_file = root.file(QStringLiteral("exchange/pay.txt"));
    root.write(
        QStringLiteral("exchange/pay.txt"),
        (counter_record(QStringLiteral("0516"), fees.value(0).toLongLong(), QStringLiteral("00105"), 0) + QStringLiteral("\r\n") +
         counter_record(QStringLiteral("B403"), 2500, QStringLiteral("00106"), 5) + QStringLiteral("\r\n") +
         counter_record(QStringLiteral("C509"), 2500, QStringLiteral("00108"), 5) + QStringLiteral("\r\n"))
            .toLatin1());
    dialogs::script::clear_shown();
    open<p3700::KIV3700F1>();
    dialogs::file_script::queue(counter_file);
    test::click(window.get(), QStringLiteral("Cmd_showfile"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("讀 入 成 功")});
    EXPECT_EQ(labels({"Label3", "Label4", "Label7", "Label8", "Label10"}),
              (QStringList{"3", QString::number(fees.value(0).toLongLong() + 5000).insert(1, u','), "3", "0", "0"}));
    alt(Qt::Key_E);
    window.reset();

    // The end state of both files together: 00103 and 00104 each carry 02 from their shared
    // record, and 00107 keeps way 3 and its cash date. The last field is a comparison, so 1 means
    // the fee is zero.
    EXPECT_EQ(rows(QStringLiteral("SELECT StdID, PayWay, PayStas, FailFac, PayDay, Pay_record, Fee = 0 FROM KIV8_Payment "
                                  "ORDER BY StdID")),
              (QStringList{"00101,1,1,,2024-05-13,1,0", "00102,1,0,04,,1,0", "00103,1,0,02,,1,0", "00104,1,0,02,,1,0",
                           "00105,2,1,,2024-05-14,1,0", "00106,4,1,,2024-05-14,1,1", "00107,3,1,,2024-05-13,1,0",
                           "00108,6,1,,2024-05-14,1,1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayStas FROM KIV10_Agency")), QStringList{QStringLiteral("1")});
    // No err37 log means that 3700 set no record aside.
    EXPECT_TRUE(QDir(app::medi_dir()).entryList({QStringLiteral("err37_*")}, QDir::Files).isEmpty());
    ASSERT_EQ(dialogs::process_script::started().size(), 2);
    // Both programs started are Kiv0000P1, so answering No opened nothing else to view the log.
    for (const auto& s : dialogs::process_script::started()) EXPECT_TRUE(s.program.endsWith(QStringLiteral("Kiv0000P1")));
}
