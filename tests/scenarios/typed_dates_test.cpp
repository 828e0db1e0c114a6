// The month and day lists of the deadlines take what the clerk types as a
// number: "1" is January, not the first entry that begins with 1 (October).

#include "KIV2900F1.h"
#include "KIV3500F1.h"
#include "KIV3600F1.h"

#include "app/clock.h"
#include "support/scenario.h"
#include "support/seed.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>

using namespace kiv;

namespace {

class TypedDates : public test::Scenario {
protected:
    void SetUp() override {
        app::clock::set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        // A school that collects at stores too, so the store deadline takes input.
        test::seed_school({{QStringLiteral("unitno"), QStringLiteral("1234")}, {QStringLiteral("IsUseCVS"), 1}});
    }
    // Types into a list's text with the keyboard and leaves it with Tab.
    void type_into(QComboBox* list, const QString& keys) {
        test::focus(list);
        list->lineEdit()->selectAll();
        test::key(list->lineEdit(), Qt::Key_Delete);
        test::type_keys(list->lineEdit(), keys);
        test::key(list->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TypedDates, DigitsChooseTheEntryOfTheirNumber) {
    const struct {
        const char* program;
        std::function<void()> open;
        int tab;
        const char* list;
        const char* keys;
        const char* shown;  // the list's text after it is left
        bool chosen;        // an entry of the list is chosen
    } cases[] = {
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_mm", "1", "01", true},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_mm", "10", "10", true},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_mm", "01", "01", true},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_mm", "13", "13", false},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_dd", "3", "03", true},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_dd", "31", "31", true},
        {"2900", [this] { open<p2900::KIV2900F1>(); }, 1, "CBO_Deadline_dd", "0", "0", false},
        {"3600", [this] { open<p3600::KIV3600F1>(); }, 0, "CBO_mm", "1", "01", true},
        {"3600", [this] { open<p3600::KIV3600F1>(); }, 0, "CBO_mm", "12", "12", true},
        {"3600", [this] { open<p3600::KIV3600F1>(); }, 0, "CBO_dd", "3", "03", true},
        {"3600", [this] { open<p3600::KIV3600F1>(); }, 0, "CBO_dd", "32", "32", false},
        {"3500", [this] { open<p3500::KIV3500F1>(); }, 0, "CBO_mm", "1", "01", true},
        {"3500", [this] { open<p3500::KIV3500F1>(); }, 0, "CBO_dd", "9", "09", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.list + " " + c.keys);
        c.open();
        show_tab(c.tab);
        auto* list = f<QComboBox>(c.list);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isEnabled());
        const int entries = list->count();
        type_into(list, QLatin1String(c.keys));
        EXPECT_EQ(list->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(list->currentIndex() >= 0, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(list->itemText(list->currentIndex()), QLatin1String(c.shown));
        }
        EXPECT_EQ(list->count(), entries) << "nothing typed joins the list";
        window.reset();
    }
}

// The office's 116/01/15, typed, is stored as that day; a month the list does
// not hold is refused as a wrong date and nothing is stored.
TEST_F(TypedDates, ATypedDeadlineIsStoredAsTyped) {
    open<p2900::KIV2900F1>();
    show_tab(1);
    enter("Txt_Deadline_yy", QStringLiteral("116"));
    type_into(f<QComboBox>("CBO_Deadline_mm"), QStringLiteral("1"));
    type_into(f<QComboBox>("CBO_Deadline_dd"), QStringLiteral("15"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select substr(Deadline, 1, 10) from KIV2_School")), QStringList{"2027-01-15"});

    type_into(f<QComboBox>("CBO_Deadline_mm"), QStringLiteral("13"));
    EXPECT_EQ(press("Cmd_confirm"), QStringList{QStringLiteral("日 期 錯 誤")});
    EXPECT_EQ(rows(QStringLiteral("select substr(Deadline, 1, 10) from KIV2_School")), QStringList{"2027-01-15"});

    // Alt+S while the day is still being typed takes it as its number too.
    type_into(f<QComboBox>("CBO_Deadline_mm"), QStringLiteral("1"));
    auto* dd = f<QComboBox>("CBO_Deadline_dd");
    test::focus(dd);
    dd->lineEdit()->selectAll();
    test::type_keys(dd->lineEdit(), QStringLiteral("2"));
    EXPECT_EQ(press_alt(Qt::Key_S), QStringList{QStringLiteral("存 檔 成 功")});
    EXPECT_EQ(rows(QStringLiteral("select substr(Deadline, 1, 10) from KIV2_School")), QStringList{"2027-01-02"});
}
