// One rule for every drop-down list of the suite: the arrow keys choose in it.
// Every program window opens on a root that gives its lists entries; each
// enabled list on each tab gets the focus as a clerk's Tab would give it, and
// Down (Up on its last entry) must change the chosen entry, whatever key
// filter the list or its window has and whether the list fills on opening.

#include "every_program.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QComboBox>
#include <QSet>
#include <QStackedWidget>
#include <functional>

using namespace kiv;
using kiv::test::Program;

namespace {

class ListKeys : public test::Scenario {
protected:
    // Groups, items, amounts, identities, classes, students and collections open and
    // written off: every list of every window has something to list.
    void seed() {
        test::seed_school();
        test::seed_group(1, QStringLiteral("註冊費"));
        test::seed_group(2, QStringLiteral("午餐費"));
        test::seed_item(1, QStringLiteral("學費"));
        test::seed_item(2, QStringLiteral("餐費"));
        for (int grade : {1, 3}) {
            test::seed_amount(1, 1, grade, 800);
            test::seed_amount(2, 2, grade, 500);
        }
        test::seed_status(1, QStringLiteral("低收入戶"));
        test::seed_status(2, QStringLiteral("原住民"));
        // Grade 1 leads the grade lists; 幼小 leads program 1200's.
        for (int grade : {1, 3, 13}) {
            for (int cls : {1, 2}) {
                test::seed_row(QStringLiteral("KIV11_Class"), {{QStringLiteral("Grade"), grade}, {QStringLiteral("ClsID"), cls}});
                for (int seat : {1, 2})
                    test::seed_student({.id = QStringLiteral("%1%2%3")
                                                  .arg(grade, 2, 10, QLatin1Char('0'))
                                                  .arg(cls)
                                                  .arg(seat, 2, 10, QLatin1Char('0')),
                                        .grade = grade,
                                        .cls = cls,
                                        .seat = seat});
            }
        }
        const QStringList ids = {QStringLiteral("03101"), QStringLiteral("03102"), QStringLiteral("03201")};
        const auto payments = [&](bool paid) {
            QList<test::PaymentSeed> list;
            for (const QString& id : ids) list.append({.id = id, .items = {{1, 800}}, .paid = paid});
            return list;
        };
        for (int group : {1, 2}) {
            test::seed_collection({.day = QDate(2024, 9, 2), .group = group, .payments = payments(false)});
            test::seed_collection({.day = QDate(2024, 3, 1), .group = group, .written_off = true, .payments = payments(true)});
        }
    }

    // The program's window, shown and active, in place of the one before.
    void open_active(const Program& p) {
        window.reset();
        window.reset(p.make());
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }

    // Shows every tab page on the way from the window down to `w`.
    static void bring_forward(QWidget* w) {
        for (QWidget* child = w; child && !child->isWindow(); child = child->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(child->parentWidget())) pages->setCurrentWidget(child);
        QApplication::processEvents();
    }

    // The lists of the open window on which the arrows chose nothing, by name.
    QStringList lists_the_arrows_do_not_move() {
        QStringList stuck;
        for (QComboBox* combo : window->findChildren<QComboBox*>()) {
            if (!window) break;  // a choice may end a window
            bring_forward(combo);
            if (!combo->isVisibleTo(window.get()) || !combo->isEnabled()) continue;
            test::focus(combo);
            if (QApplication::focusWidget() != combo) continue;  // a list a clerk cannot reach
            const int before = combo->currentIndex();
            const bool last = combo->count() > 1 && before == combo->count() - 1;
            test::key(combo, last ? Qt::Key_Up : Qt::Key_Down);
            QApplication::processEvents();
            if (combo->count() == 0) {
                // A list that fills as it opens: what opening it offers, the arrows offer too.
                combo->showPopup();
                const bool offers = combo->count() > 0;
                combo->hidePopup();
                if (offers) stuck << combo->objectName() + QStringLiteral(" (empty until opened)");
                continue;
            }
            // The neighbouring entry in the key's direction, where the list has one.
            const int expected = last ? before - 1 : before + 1;
            if (expected < 0 || expected >= combo->count()) continue;
            if (combo->currentIndex() != expected)
                stuck << QStringLiteral("%1 (%2 of %3, %4)")
                             .arg(combo->objectName())
                             .arg(before)
                             .arg(combo->count())
                             .arg(combo->metaObject()->className());
        }
        return stuck;
    }
};

}  // namespace

TEST_F(ListKeys, TheArrowsChooseInEveryListOfEveryProgram) {
    seed();
    const QList<Program> programs = test::every_program();
    int lists = 0;
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        open_active(p);
        lists += int(window->findChildren<QComboBox*>().size());
        EXPECT_EQ(lists_the_arrows_do_not_move().join(QStringLiteral(", ")).toStdString(), "") << p.name;
    }
    EXPECT_GT(lists, 50) << "the windows' lists were not found";
}

namespace {

// The grades typed in full (「12」, a kindergarten's 「大班」 are typed so), which
// their list only helps: no lists of this rule.
bool typed_in_full(const QWidget* window, const QComboBox* combo) {
    static const QSet<QString> boxes = {QStringLiteral("KIV1200F1/CBO_Grade"), QStringLiteral("KIV1800F1/CBO_grade3"),
                                        QStringLiteral("KIV6400F1/CBO_Grade3"), QStringLiteral("KIV6700F1/CBO_Grade3"),
                                        QStringLiteral("KIV6700F1/CBO_Grade4")};
    return boxes.contains(window->objectName() + QLatin1Char('/') + combo->objectName());
}

// The grade lists of the open window: the lists named for a grade that list 1 and 2.
QList<QComboBox*> grade_lists(QWidget* window) {
    QList<QComboBox*> lists;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (typed_in_full(window, combo)) continue;
        if (combo->objectName().contains(QStringLiteral("grade"), Qt::CaseInsensitive) &&
            combo->findText(QStringLiteral("1")) >= 0 && combo->findText(QStringLiteral("2")) >= 0)
            lists << combo;
    }
    return lists;
}

}  // namespace

// A digit typed into a grade list chooses that grade, as the month and day lists
// choose the number typed: 「2」 typed over a shown 「1」, with the caret after it or
// the text selected, shows and chooses grade 2 once the list is left.
TEST_F(ListKeys, ADigitTypedIntoAGradeListChoosesThatGrade) {
    seed();
    script.answer_by_default();
    int lists = 0;
    for (const Program& p : test::every_program()) {
        SCOPED_TRACE(p.name);
        open_active(p);
        for (QComboBox* combo : grade_lists(window.get())) {
            for (const bool selected : {false, true}) {
                if (!window) break;
                bring_forward(combo);
                if (!combo->isVisibleTo(window.get()) || !combo->isEnabled()) continue;
                test::focus(combo);
                if (QApplication::focusWidget() != combo) continue;
                combo->setCurrentIndex(combo->findText(QStringLiteral("1")));
                if (combo->lineEdit()) combo->lineEdit()->end(false);
                QApplication::processEvents();
                if (selected) test::key(combo, Qt::Key_A, Qt::ControlModifier);
                test::type_keys(combo, QStringLiteral("2"));
                const QString shown = combo->currentText();
                test::key(combo, Qt::Key_Tab);
                QApplication::processEvents();
                if (!window) break;
                ++lists;
                const std::string what = combo->objectName().toStdString() + (selected ? " after Ctrl+A" : " typed after the 1");
                EXPECT_EQ(shown.toStdString(), "2") << p.name << " " << what;
                EXPECT_EQ(combo->currentText().toStdString(), "2") << p.name << " " << what;
                EXPECT_EQ(combo->currentIndex(), combo->findText(QStringLiteral("2"))) << p.name << " " << what;
            }
        }
    }
    EXPECT_GT(lists, 20) << "the windows' grade lists were not found";
}
