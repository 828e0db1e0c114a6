// Program 2500: the cover sheet's lines and byte positions, its figures by
// date and group, and the window's lists and refusals.
#include "KIV2500F1.h"

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "files/root.h"
#include "print/print_module.h"
#include "support/golden.h"
#include "support/held_file.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QFile>
#include <optional>

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
using namespace kiv::p2500;

namespace {

QList<QByteArray> lines_of(const QByteArray& b) { return b.split('\n'); }

// The 1-based byte where `needle` ends on a line.
int ends_at(const QByteArray& line, const QByteArray& needle) {
    const qsizetype i = line.indexOf(needle);
    return i < 0 ? -1 : int(i + needle.size());
}

QByteArray big5(const QString& s) { return text::big5_encode(s).value_or(QByteArray()); }

}  // namespace

TEST(Kiv2500Sheet, DateCountAndTotalStandAtTheirBytes) {
    const struct {
        QDate day;
        const char* digits;
        const char* total;
        const char* shown;
    } cases[] = {
        {QDate(2010, 12, 31), "991231", "2468013", "2,468,013"},
        {QDate(2011, 1, 4), "1000104", "0", ""},
    };
    for (const auto& c : cases) {
        print::ReportWriter w(QStringLiteral("2500"));
        School s;
        s.mast3 = QStringLiteral("出納組長");
        s.cashier = QStringLiteral("林會計");
        write_sheet(w, s, {QStringLiteral("AB12CD34"), QStringLiteral("321"), QLatin1String(c.total)}, c.day, {});
        const QList<QByteArray> lines = lines_of(w.bytes());
        const QByteArray row = lines[19];
        EXPECT_EQ(ends_at(row, c.digits), 39) << c.digits;
        EXPECT_EQ(ends_at(row, "321"), 69);
        if (*c.shown)
            EXPECT_EQ(ends_at(row, c.shown), 99);
        else
            EXPECT_EQ(row.mid(71, 28), QByteArray(28, ' '));
        EXPECT_EQ(lines[25], big5(QStringLiteral("          出納組長: 林會計\r")));
        EXPECT_EQ(w.pages(), 1);
        EXPECT_FALSE(w.bytes().contains('\x0c'));
    }
    print::ReportWriter w(QStringLiteral("2500"));
    School s;
    s.cashier = QStringLiteral("林會計");
    write_sheet(w, s, {}, QDate(2011, 1, 4), {});
    EXPECT_EQ(lines_of(w.bytes())[25], big5(QStringLiteral("          出納組長： 林會計\r")));
    EXPECT_EQ(lines_of(w.bytes())[9], big5(QString(68, u' ') + QStringLiteral("押碼值: \r")));
}

TEST(Kiv2500Sheet, ContactBlockPrintsOnlyTheTextsThatAreSet) {
    const QString m(9, u' ');
    const struct {
        const char* name;
        PostContact contact;
        QStringList lines;  // lines 45 to 50
    } cases[] = {
        {"none set", {}, {QString(), QString(), QString(), QString(), QString(), QString()}},
        {"all set",
         {QStringLiteral("劃撥儲金處"), QStringLiteral("臺北市金山南路"), QStringLiteral("02-23931261"),
          QStringLiteral("02-23214311"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("02-23970261"),
          QStringLiteral("02-23970262")},
         {m + QStringLiteral(" 劃撥儲金處："), m + QStringLiteral(" 地址：臺北市金山南路"),
          m + QStringLiteral(" 電話號碼：02-23931261"), m + QString(11, u' ') + QStringLiteral("02-23214311 分機 101、102"),
          m + QStringLiteral(" 傳真機號碼：02-23970261"), m + QString(13, u' ') + QStringLiteral("02-23970262")}},
        {"one extension, no second number",
         {QString(), QString(), QStringLiteral("02-23931261"), QString(), QString(), QStringLiteral("102")},
         {QString(), QString(), m + QStringLiteral(" 電話號碼：02-23931261"), m + QString(11, u' ') + QStringLiteral(" 分機 102"),
          QString(), QString()}},
    };
    for (const auto& c : cases) {
        print::ReportWriter w(QStringLiteral("2500"));
        write_sheet(w, School{}, {}, QDate(2011, 1, 4), c.contact);
        const QList<QByteArray> lines = lines_of(w.bytes());
        for (int i = 0; i < 6; ++i) EXPECT_EQ(lines.value(44 + i), big5(c.lines[i] + u'\r')) << c.name << " line " << 45 + i;
    }
}

TEST(Kiv2500Sheet, PostOfficeNumberIsFormattedOnlyWithSevenCharacters) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"1234567", "123456-7"}, {"12345678", ""}, {"123456", ""}, {" 1234567 ", "123456-7"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(formatted_acctno(QLatin1String(c.stored)), QLatin1String(c.shown)) << c.stored;
}

namespace {

class Kiv2500Window : public test::ProgramTest<KIV2500F1> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clock::set(QDateTime(QDate(2011, 1, 10), QTime(9, 0)));
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        for (int g : {1, 2}) test::seed_collection({QDate(2010, 12, 31), g});
        test::seed_row(QStringLiteral("KIV20_Chkvalue"), {{"Tranday", QDate(2010, 12, 31)},
                                                          {"grpid", -1},
                                                          {"check_value", "ALLGRPS1"},
                                                          {"count_point", 321},
                                                          {"total_amt", 2468013}});
        test::seed_row(QStringLiteral("KIV20_Chkvalue"), {{"Tranday", QDate(2010, 12, 31)},
                                                          {"grpid", 2},
                                                          {"check_value", "GROUP002"},
                                                          {"count_point", 5},
                                                          {"total_amt", 6000}});
    }
    template <typename T = QWidget>
    T* w(const char* name) {
        return test::find<T>(w_.get(), QLatin1String(name));
    }
    QByteArray report() {
        QFile f(files::root() + QStringLiteral("/rpt/rep_2500.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(Kiv2500Window, GoldenSheetOfAllGroupsAndTheFiguresOfOneGroup) {
    test::seed_school({{"Acctoff", QStringLiteral("臺北郵局")},
                       {"Acctno", "1234567"},
                       {"Schid", "123"},
                       {"Stopid", "0012"},
                       {"SchName", QStringLiteral("示範國小")},
                       {"SchAdd", QStringLiteral("臺北市中正區一路1號")},
                       {"SchTel", "02-1234567"},
                       {"SchFax", "02-7654321"},
                       {"mast3", ""},
                       {"Cashier", QStringLiteral("林會計")}});
    open();
    w<QComboBox>("CBO_TranDay")->setCurrentIndex(0);
    dialogs::script::clear_shown();
    test::click(w_.get(), QStringLiteral("Cmd_Preprint"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    EXPECT_EQ(print::module().total_pages, 1);
    EXPECT_EQ(print::module().orientation, 1);
    const QByteArray sheet = report();
    EXPECT_TRUE(sheet == test::golden(QStringLiteral("golden/rep_2500.TXT"), sheet));

    // The group chosen: that group's row.
    auto* group = w<ui::RefillComboBox>("CBO_GrpID");
    group->refill();
    group->setCurrentIndex(group->findText(QStringLiteral("午餐費")));
    test::click(w_.get(), QStringLiteral("Cmd_Preprint"));
    const QString t = text::big5_decode(report()).value_or(QString());
    EXPECT_TRUE(t.contains(QStringLiteral("押碼值: GROUP002")));
    EXPECT_TRUE(t.contains(QStringLiteral("6,000│")));
}

TEST_F(Kiv2500Window, EnterStaysAndNoSchoolKeepsTheEarlierSheet) {
    open();
    for (const char* name : {"CBO_TranDay", "CBO_GrpID"}) {
        auto* c = w<QComboBox>(name);
        test::focus(c);
        test::key(c, Qt::Key_Return);
        EXPECT_EQ(test::focused(), c) << name;
    }
    QFile earlier(files::root() + QStringLiteral("/rpt/rep_2500.TXT"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    w<QComboBox>("CBO_TranDay")->setCurrentIndex(0);
    dialogs::script::clear_shown();
    test::click(w_.get(), QStringLiteral("Cmd_print"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("查 無 學 校 資 料 資 料")});
    EXPECT_EQ(report(), QByteArray("earlier"));
    // No date: the date message, nothing else.
    w<QComboBox>("CBO_TranDay")->setEditText(QStringLiteral("99/12/3"));
    dialogs::script::clear_shown();
    test::click(w_.get(), QStringLiteral("Cmd_Preprint"));
    EXPECT_EQ(dialogs::script::texts(), QStringList{QStringLiteral("收 款 日 期 必 須 輸 入")});
}

// A read that fails stops the sheet with one box: neither a missing school nor
// zero figures go to the post office in its place.
TEST_F(Kiv2500Window, AFailedReadIsToldOnceAndWritesNoSheet) {
    test::seed_school({{"SchName", QStringLiteral("示範國小")}});
    open();
    w<QComboBox>("CBO_TranDay")->setCurrentIndex(0);
    for (const bool held : {true, false}) {
        QFile earlier(files::root() + QStringLiteral("/rpt/rep_2500.TXT"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        std::optional<test::HeldFile> hold;
        if (held) {
            hold.emplace(test::HeldFile::By::Exclusive);  // the school read fails
        } else {
            sql(QStringLiteral("drop table KIV20_Chkvalue"));  // the school reads, the figures do not
        }
        dialogs::script::clear_shown();
        test::click(w_.get(), QStringLiteral("Cmd_Preprint"));
        ASSERT_EQ(dialogs::script::texts().size(), 1) << held;
        if (held) {
            EXPECT_TRUE(dialogs::script::texts()[0].contains(QStringLiteral("使用中")));
        }
        EXPECT_EQ(report(), QByteArray("earlier")) << held;
    }
}
