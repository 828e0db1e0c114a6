// What a page tells a new office to type or to write is what its window and its
// import accept: the store combinations of 1410, the check digits of 1100, the
// counter file of 3700 and the failure codes of 2700, read from the pages themselves.
#include "KIV3700F1.h"
#include "Kiv1410F1.h"
#include "kiv1100_core.h"
#include "kiv3700_core.h"

#include "collection/codes.h"
#include "support/program_fixture.h"
#include "support/seed.h"
#include "support/widgets.h"
#include "text/big5.h"
#include "text/roc_date.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

using namespace kiv;

namespace {

QString page(const char* name) {
    QString root = qEnvironmentVariable("KIV_TEST_DATA");
    if (!root.isEmpty()) root = QDir::cleanPath(QDir(root).absoluteFilePath(QStringLiteral("../../..")));
    for (QDir dir(QCoreApplication::applicationDirPath()); root.isEmpty() && !dir.isRoot(); dir.cdUp())
        if (dir.exists(QStringLiteral("resources/help/HELP/index.htm"))) root = dir.absolutePath();
    QFile f(root + QStringLiteral("/resources/help/HELP/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The part of a page from the heading that holds `title` to the next heading of that level or above.
QString section(const QString& html, const QString& title) {
    const qsizetype at = html.indexOf(title);
    if (at < 0) return {};
    const qsizetype end = html.indexOf(QRegularExpression(QStringLiteral("<h[1-3]>")), at + title.size());
    return html.mid(at, end < 0 ? -1 : end - at);
}

QList<QStringList> matches(const QString& text, const QString& pattern) {
    QList<QStringList> out;
    for (auto m = QRegularExpression(pattern).globalMatch(text); m.hasNext();) out << m.next().capturedTexts().mid(1);
    return out;
}

class StorePage : public test::ProgramTest<p1410::Kiv1410F1> {
protected:
    void set(const char* name, const QString& text) {
        auto* e = test::find<QLineEdit>(w_.get(), QLatin1String(name));
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        test::type_keys(e, text);
    }
    // The tiers typed as the page says; the box the confirm shows.
    QStringList confirm(const QList<QStringList>& tiers) {
        sql(QStringLiteral("DELETE FROM KIV2_School"));
        sql(QStringLiteral("INSERT INTO KIV2_School (SchName, unitno) VALUES ('測試國小', '1234')"));
        open()->activateWindow();
        test::find<QRadioButton>(w_.get(), QStringLiteral("IsUseCVSY"))->click();
        const char* items[3] = {"txtCVSItem1", "txtCVSItem2", "txtCVSItem3"};
        const char* fees[3] = {"txtCVSSmallUserFee", "txtCVSBtwnUserFee", "txtCVSExcdUserFee"};
        for (int i = 0; i < tiers.size(); ++i) {
            set(items[i], tiers[i][0]);
            set(fees[i], tiers[i][1]);
        }
        dialogs::script::clear_shown();
        test::key(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        return dialogs::script::texts();
    }
};

// The combinations the page lists are the ones the new database allows, the first tier
// alone and the first two as well; the page's example of another one is refused.
TEST_F(StorePage, TheListedCombinationsAreAcceptedAndTheOtherOneIsNot) {
    const QString listed = section(page("Kiv1410.htm"), QStringLiteral("<h2>可以設定的組合</h2>"));
    const QList<QStringList> combination = matches(
        listed, QStringLiteral("<tr><td>第.組</td><td>([0-9A-Z]{3})</td><td>[^<]*</td><td>(\\d+) 元</td><td>(\\d+) 元</td>"));
    ASSERT_EQ(combination.size(), 3) << listed.toStdString();
    for (qsizetype n = 1; n <= combination.size(); ++n) {
        const QList<QStringList> tiers = combination.mid(0, n);
        EXPECT_EQ(confirm(tiers), QStringList{QStringLiteral("修 改 成 功")}) << n;
        const QList<QVariantList> saved =
            rows(QStringLiteral("SELECT IsUseCVS, CVSItem1, CVSSmallGiroFee, CVSItem2, CVSItem3 FROM KIV2_School"));
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0][0].toInt(), 1);
        EXPECT_EQ(saved[0][1].toString(), combination[0][0]);
        EXPECT_EQ(saved[0][2].toString(), combination[0][2]);  // the fee of the account, never shown
        EXPECT_EQ(saved[0][4].toString(), n == 3 ? combination[2][0] : QString());
    }
    const QList<QStringList> other = matches(listed, QStringLiteral("例如代號 ([0-9A-Z]{3})、由繳款人負擔 (\\d+) 元"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(confirm({other[0]}), QStringList{QStringLiteral("設 定 錯 誤 , 請 參 考 相 關 文 件 設 定")});
}

// Each worked example of a check digit is accepted or refused with the message the page names.
TEST(CheckDigitPage, TheExamplesAreAcceptedOrRefusedAsThePageSays) {
    const QList<QStringList> rows = matches(
        section(page("Kiv1100.htm"), QStringLiteral("<h3>檢查碼</h3>")),
        QStringLiteral("<tr><td>(撥款劃撥帳號|受託局號)</td><td>([0-9-]+)</td><td>[^<]*</td><td>(接受|顯示「([^」]+)」)"));
    ASSERT_GE(rows.size(), 4);
    for (const QStringList& r : rows) {
        const auto field = r[0] == QStringLiteral("受託局號") ? p1100::AccountField::Acctno : p1100::AccountField::Girono;
        const QString digits = QString(r[1]).remove(QLatin1Char('-'));
        const bool accepted = r[2] == QStringLiteral("接受");
        EXPECT_EQ(p1100::account_valid(field, digits), accepted) << r[1].toStdString();
        if (!accepted) {
            EXPECT_EQ(p1100::account_rule(field).message, r[3]) << r[1].toStdString();
        }
    }
}

// The page's failure codes are every code the listings explain, with the same words.
TEST(ResultPage, TheFailureCodesAreTheOnesTheListingsExplain) {
    const QList<QStringList> rows = matches(section(page("Kiv2700.htm"), QStringLiteral("扣款結果代號（")),
                                            QStringLiteral("<td>(\\d\\d)</td><td>([^<]+)</td>"));
    QStringList listed;
    for (const QStringList& r : rows) {
        listed << r[0];
        EXPECT_EQ(collection::fail_fac_text(r[0]), r[1]) << r[0].toStdString();
    }
    for (int code = 0; code < 100; ++code) {
        const QString c = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(listed.contains(c), !collection::fail_fac_text(c).isEmpty()) << c.toStdString();
    }
}

class CounterPage : public test::ProgramTest<p3700::KIV3700F1> {};

// The day of the year counts every February as 29 days, as the page's table says.
TEST_F(CounterPage, TheDaysOfTheYearAreThoseOfThePage) {
    const QString days = section(page("Kiv3700.htm"), QStringLiteral("<h3>收款日（"));
    const QList<QStringList> dates = matches(days, QStringLiteral("<th>(\\d+) 月 (\\d+) 日</th>"));
    const QList<QStringList> numbers = matches(days, QStringLiteral("<td>(\\d{3})</td>"));
    ASSERT_EQ(dates.size(), numbers.size());
    ASSERT_GE(dates.size(), 5);
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const QString mmdd = QStringLiteral("%1%2")
                                 .arg(dates[i][0].toInt(), 2, 10, QLatin1Char('0'))
                                 .arg(dates[i][1].toInt(), 2, 10, QLatin1Char('0'));
        EXPECT_EQ(text::julian_mmdd(numbers[i][0]), mmdd);
        EXPECT_EQ(text::mmdd_julian(mmdd), numbers[i][0]);
    }
}

// The page's example line, written to a file as it stands, writes off the payment it describes:
// collection 113/05/13 of group 01, student 00001, 1200 due and a counter fee of 30.
TEST_F(CounterPage, TheExampleLineWritesOffThePaymentItDescribes) {
    const QList<QStringList> line =
        matches(section(page("Kiv3700.htm"), QStringLiteral("<h3>例子</h3>")), QStringLiteral("<pre>([^<]+)</pre>"));
    ASSERT_EQ(line.size(), 1);
    const QDate day(2024, 5, 13);
    test::seed_school();
    test::seed_student({.id = "00001", .grade = 1, .cls = 1, .seat = 1});
    test::seed_row(QStringLiteral("KIV10_Agency"), {{QStringLiteral("TranDay"), day}, {QStringLiteral("GrpID"), 1}});
    test::seed_row(QStringLiteral("KIV8_Payment"), {{QStringLiteral("StdID"), QStringLiteral("00001")},
                                                    {QStringLiteral("TranDay"), day},
                                                    {QStringLiteral("GrpID"), 1},
                                                    {QStringLiteral("PayAmt"), 1200},
                                                    {QStringLiteral("Fee"), 30},
                                                    {QStringLiteral("PreWay"), QStringLiteral("2")},
                                                    {QStringLiteral("PayStas"), false}});
    const QString path = root_.path() + QStringLiteral("/counter.TXT");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text::big5_encode(line[0][0] + QStringLiteral("\r\n")).value());
    f.close();

    const p3700::RunResult r = p3700::import_file(path);
    ASSERT_FALSE(r.ending.shows()) << r.ending.text.toStdString();
    EXPECT_EQ(r.counters.written, 1);
    EXPECT_EQ(r.counters.mismatched, 0);
    EXPECT_EQ(r.counters.unsuccessful, 0);
    const QList<QVariantList> paid = rows(QStringLiteral(
        "SELECT Pay_record, PayStas, PayWay, substr(PayDay, 1, 10), RealAmt FROM KIV8_Payment WHERE StdID = '00001'"));
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0][0].toString(), QStringLiteral("1"));
    EXPECT_EQ(paid[0][1].toInt(), 1);
    EXPECT_EQ(paid[0][2].toString(), QStringLiteral("2"));  // at the counter
    EXPECT_EQ(paid[0][3].toString(), QStringLiteral("2024-05-13"));
    EXPECT_EQ(paid[0][4].toInt(), 1230);
}

}  // namespace
