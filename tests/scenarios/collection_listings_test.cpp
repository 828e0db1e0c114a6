// After the media day: the office prints the cover sheet of the media file,
// lists and exports the collection, and after the write-off lists what did not
// match and what is still open. The listings change no table.

#include "KIV2400F1.h"
#include "KIV2500F1.h"
#include "KIV2600F1.h"
#include "KIV2710F1.h"

#include "app/clock.h"
#include "collection/codes.h"
#include "db/database.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"
#include "office/workbook.h"
#include "postal/media_record.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace kiv;
using dialogs::Answer;

namespace {

const QDate kDay(2024, 5, 13);

class CollectionListings : public test::Scenario {
protected:
    void SetUp() override {
        // Three days after the collection, so the payment day written further down, 2024-05-14,
        // already lies in the past.
        app::clock::set(QDateTime(kDay.addDays(3), QTime(9, 0)));
        test::seed_school({{"Schid", "7"},
                           {"Stopid", "12"},
                           {"Acctno", "7052807"},
                           {"Acctoff", QStringLiteral("臺北郵局")},
                           {"Girono", "30169529"},
                           {"FeeGirono", "20950710"},
                           {"SchName", QStringLiteral("示範國小")},
                           {"Cashier", QStringLiteral("林會計")}});
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("餐費"));
        test::CollectionSeed fees{.day = kDay, .group = 1};
        test::CollectionSeed lunch{.day = kDay, .group = 2};
        // Students 00101 to 00105 owe 1000 to 5000 in group 1. The first three are in grade 1 and
        // the last two in grade 2, so each group spans two classes. The fifth has giro set and
        // pays at the counter with a fee of 20, the others by transfer with 10.
        for (int i = 1; i <= 5; ++i) {
            const QString id = QStringLiteral("0010%1").arg(i);
            test::seed_student({.id = id,
                                .grade = i < 4 ? 1 : 2,
                                .cls = 1,
                                .seat = i,
                                .name = QStringLiteral("學生%1").arg(i),
                                .giro = i == 5,
                                .more = {{"Deposit", "P"},
                                         {"OffNo", QStringLiteral("000123%1").arg(i)},
                                         {"AcctNo", "4470958"},
                                         {"AcctID", QStringLiteral("A12345678%1").arg(i)}}});
            fees.payments.push_back({.id = id,
                                     .items = {{1, 1000 * i}},
                                     .pre_way = i == 5 ? collection::pre_way::kCounter : collection::pre_way::kTransfer,
                                     .fee = i == 5 ? 20 : 10});
            // Only students 1, 3 and 5 have lunch, which makes 5 + 3 = 8 payments in all. Student
            // 2 has tuition alone, and the last check on the unpaid listing relies on that.
            if (i % 2) lunch.payments.push_back({.id = id, .items = {{2, 640}}, .pre_way = i == 5 ? "2" : "1", .fee = 10});
        }
        test::seed_collection(fees);
        test::seed_collection(lunch);
    }

    QByteArray report(const char* name) { return root.read(QStringLiteral("rpt/") + QLatin1String(name)); }
    // Compares byte for byte, so the Big5 encoding, the line ends and the padding all count.
    void golden(const char* file, const char* name) {
        const QByteArray got = report(file);
        EXPECT_TRUE(got == test::golden(QLatin1String(name), got)) << name;
    }
    // Every row of every table, to see that the listings write nothing.
    static QStringList all_tables() {
        // Each row is prefixed with its table's name, so equal rows of two tables stay apart. The
        // rows have no ORDER BY: the comparison relies on SQLite reading an untouched table in the
        // same order twice. An empty table adds no line.
        QStringList out;
        for (const QString& t : rows(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
            for (const QString& r : rows(QStringLiteral("select * from \"%1\"").arg(t))) out << t + u':' + r;
        return out;
    }
};

}  // namespace

TEST_F(CollectionListings, CoverSheetListingsAndTheExceptionsAfterTheWriteOff) {
    // 2400: the media file of all groups, to a file.
    const QString media = root.file(QStringLiteral("exchange/post0001.dat"));
    open<p2400::KIV2400F1>();
    pick("Cmb_tranday", QStringLiteral("113/05/13"));
    // The file dialog opens during the click, so its answer has to be waiting.
    dialogs::file_script::queue(media);
    test::click(window.get(), QStringLiteral("Cmd_showpath"));
    alt(Qt::Key_S);
    EXPECT_EQ(dialogs::script::unanswered_questions(), 0);
    leave("cmd_exit");
    postal::ReadTrailer trailer;
    // Latin-1 turns each byte into one character, so the fixed columns of a record stay in place
    // even where it holds Big5 text. The trailer is the record of type 2.
    for (const QString& line :
         QString::fromLatin1(root.read(QStringLiteral("exchange/post0001.dat"))).split(QStringLiteral("\r\n")))
        if (postal::record_type(line) == u'2') trailer = postal::read_trailer(line);
    // Stops here if no trailer was read; the cover sheet would otherwise be compared with an empty
    // one.
    ASSERT_GT(trailer.count, 0);
    // Taken after 2400 has run, so the comparison covers 2500 and 2600 only.
    const QStringList before = all_tables();

    // 2500: the cover sheet of all groups carries the trailer's count and total.
    open<p2500::KIV2500F1>();
    pick("CBO_TranDay", QStringLiteral("113/05/13"));
    EXPECT_TRUE(press("Cmd_Preprint").isEmpty());
    // A report that does not decode becomes an empty text, and the checks below then fail instead
    // of reading a missing value.
    const QString sheet = text::big5_decode(report("rep_2500.TXT")).value_or(QString());
    // The count is right-aligned in 28 places between the bars, so a one-digit count has 27 blanks
    // before it. The total below has the same width, with commas between thousands.
    EXPECT_TRUE(sheet.contains(QStringLiteral("│%1│").arg(QString::number(trailer.count), 28)));
    EXPECT_TRUE(sheet.contains(QStringLiteral("%1│\r\n").arg(QLocale(QLocale::English).toString(trailer.total), 28)));
    golden("rep_2500.TXT", "listings_rep_2500.TXT");
    leave("cmd_exit");

    // 2600: the detail listing previewed, then exported.
    open<p2600::KIV2600F1>();
    pick("CBO_TranDay", QStringLiteral("113/05/13"));
    f<QComboBox>("CBO_ReportType")->setEditText(p2600::kDetail);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    EXPECT_EQ(print::module().total_pages, 4);  // two classes in each group
    golden("rep_2600.TXT", "listings_rep_2600.TXT");
    f<QLineEdit>("TextBrowser")->setText(root.file(QStringLiteral("listing.xlsx")));
    // The 8 are the five tuition and three lunch payments.
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("共 8 筆 資 料 匯 出 成 功")});
    const office::ReadBook book = office::read_workbook(root.file(QStringLiteral("listing.xlsx")));
    // One sheet for each group. This has to hold before the sheets are indexed below.
    ASSERT_EQ(book.sheets.size(), 2u);
    // The payments start at row index 3; five of them fill 3 to 7, which puts the count line at
    // index 8.
    EXPECT_EQ(book.sheets[0].rows[3][3], QStringLiteral("學生1"));
    EXPECT_EQ(book.sheets[0].rows[8][0], QStringLiteral(" 筆數: 5"));
    EXPECT_EQ(book.sheets[1].name, QStringLiteral("午餐費"));
    leave("Cmd_exit");
    EXPECT_EQ(all_tables(), before);

    // What a write-off import leaves: two paid, one failed with 08, one anomaly a.
    db::Connection c;
    // Student 4 is the anomaly, with 900 received against tuition of 4000. Student 3 gets a
    // failure code but no payment, and the lunch payments are not touched, so these stay open. The
    // last statement has no condition and marks both groups' agency rows.
    for (const QString& s :
         {QStringLiteral("update KIV8_Payment set PayStas = 1, PayWay = '1', PayDay = '2024-05-14', RealAmt = "
                         "PayAmt + Fee where GrpID = 1 and StdID in ('00101', '00102')"),
          QStringLiteral("update KIV8_Payment set FailFac = '08', PayWay = '1' where GrpID = 1 and StdID = '00103'"),
          QStringLiteral("update KIV8_Payment set Unequal = 1, Unusual = 'a', PayWay = '5', PayDay = '2024-05-14', "
                         "RealAmt = 900 where GrpID = 1 and StdID = '00104'"),
          QStringLiteral("update KIV10_Agency set PayStas = 1")})
        ASSERT_TRUE(db::exec(c, s).ok);
    // A new baseline, since the updates above changed the tables on purpose.
    const QStringList written_off = all_tables();

    // 2710: the anomaly listing and the unpaid listing.
    open<p2710::KIV2710F1>();
    pick("CBO_TranDay", QStringLiteral("113/05/13"));
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    golden("rep_2710.TXT", "listings_rep_2710_anomalies.TXT");
    EXPECT_TRUE(text::big5_decode(report("rep_2710.TXT")).value_or(QString()).contains(QStringLiteral("網路ATM")));
    // Both listings go to the same report file, so the anomalies have to be checked before the
    // next press.
    f<QRadioButton>("opt_nopay")->setChecked(true);
    EXPECT_TRUE(press("Cmd_preprint").isEmpty());
    golden("rep_2710.TXT", "listings_rep_2710_unpaid.TXT");
    const QString unpaid = text::big5_decode(report("rep_2710.TXT")).value_or(QString());
    // Student 3's line: failure code 08, AcctID A123456783, then OffNo 0001233 and AcctNo 4470958
    // run together.
    EXPECT_TRUE(unpaid.contains(QStringLiteral("08        A123456783 00012334470958")));
    // Student 1 has paid tuition too but still owes lunch, so only student 2 can show that a paid
    // student drops out.
    EXPECT_FALSE(unpaid.contains(QStringLiteral("學生2")));  // paid, and no lunch
    leave("Cmd_exit");
    window.reset();
    // Compared after the window is gone, so a write made while closing would show as well.
    EXPECT_EQ(all_tables(), written_off);
}
