// A plain confirm in every window that saves the school row: the first stores
// what the window shows where the row held Null (an empty box, a fee shown as
// 0, the term 二), and tells the window's success; a second confirm finds the
// row as shown, writes nothing and tells the same success.

#include "every_program.h"

#include "app/clock.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace kiv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class RecordConfirms : public test::Scenario {
protected:
    template <typename W>
    static std::function<void(RecordConfirms&)> opens() {
        return [](RecordConfirms& s) { s.open<W>(); };
    }
    static QVariant stored(const QString& column) {
        db::Connection c;
        return test::scalar(c, QStringLiteral("SELECT %1 FROM KIV2_School").arg(column));
    }
};

TEST_F(RecordConfirms, AConfirmStoresWhatTheWindowShowsOnceAndTellsItsSuccessEachTime) {
    app::clock::set(QDateTime(QDate(2027, 2, 3), QTime(9, 0)));
    struct Window {
        const char* name;
        std::function<void(RecordConfirms&)> open;
        int tab;  // -1: the window has none
        const char* confirm;
        const char* told;
        QVariantMap after;  // columns the office left Null, as the confirm stores them
    };
    const QString empty = QStringLiteral("");
    const Window windows[] = {
        {"1100", opens<p1100::KIV1100F1>(), -1, "Cmd_confirm", "修 改 成 功", {{"SchTel", empty}, {"SchFax", empty}}},
        {"1400", opens<p1400::KIV1400F1>(), -1, "Cmd_confirm", "修 改 成 功", {{"NetATMsmallFee", qint64(0)}}},
        {"1410", opens<p1410::Kiv1410F1>(), -1, "Cmd_confirm", "修 改 成 功", {{"CVSItem1", empty}}},
        {"1800", opens<p1800::KIV1800F1>(), 4, "Cmd_confirm2", "存 檔 成 功", {{"SIDChgNote", empty}}},
        {"2310", opens<p2310::KIV2310F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"Term", u("二")}, {"InfoNote", empty}}},
        {"2800", opens<p2800::KIV2800F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"Term", u("二")}, {"TranNote", empty}}},
        {"2900", opens<p2900::KIV2900F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"FailNote", empty}, {"Title_kiv", empty}}},
        {"3500", opens<p3500::KIV3500F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"Term", u("二")}, {"GiroNote", empty}}},
        {"3600", opens<p3600::KIV3600F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"Term", u("二")}, {"Title_kiv", empty}}},
        {"3900", opens<p3900::KIV3900F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"Term", u("二")}, {"PayBasis", empty}}},
        {"4100", opens<p4100::KIV4100F1>(), 4, "Cmd_confirm6", "存 檔 成 功", {{"CashNote", empty}}},
        {"4200", opens<p4200::KIV4200F1>(), 1, "Cmd_confirm", "存 檔 成 功", {{"CashNote", empty}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        {
            db::Connection c;
            ASSERT_TRUE(db::exec(c, QStringLiteral("DELETE FROM KIV2_School")));
        }
        QVariantMap nulls = {{QStringLiteral("Annual"), QStringLiteral("116")},
                             {QStringLiteral("unitno"), QStringLiteral("1234")}};
        for (auto it = w.after.cbegin(); it != w.after.cend(); ++it) nulls.insert(it.key(), QVariant());
        test::seed_school(nulls);
        w.open(*this);
        if (w.tab >= 0) {
            f<QTabWidget>("SSTab1")->setCurrentIndex(w.tab);
            QApplication::processEvents();
        }
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press == 0 ? "first" : "second");
            db::Connection watch;
            const QVariant version = test::scalar(watch, QStringLiteral("PRAGMA data_version"));
            dialogs::script::clear_shown();
            f<QPushButton>(w.confirm)->click();
            QApplication::processEvents();
            EXPECT_EQ(dialogs::script::texts(), QStringList{u(w.told)});
            for (auto it = w.after.cbegin(); it != w.after.cend(); ++it) {
                const QVariant v = stored(it.key());
                EXPECT_FALSE(v.isNull()) << it.key().toStdString();
                EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
            }
            if (press == 1) {
                EXPECT_EQ(test::scalar(watch, QStringLiteral("PRAGMA data_version")), version) << "written twice";
            }
        }
    }
}

}  // namespace
