// One rule for every drop-down list of the suite: the arrow keys choose in it.
// Every program window opens on a root that gives its lists entries; each
// enabled list on each tab gets the focus as a clerk's Tab would give it, and
// Down (Up on its last entry) must change the chosen entry, whatever key
// filter the list or its window has and whether the list fills on opening.
// And one table for the keys typed into every grade, class and seat box.

#include "every_program.h"
#include "support/scenario.h"
#include "support/seed.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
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

// A box's rule for typed characters: digits of a range up to a cap that counts the
// whole text, a selection too (0: no cap); a list that takes nothing typed
// (Backspace where its variant passes it); or no filter at all.
struct KeyRule {
    enum Kind { Digits, ListOnly, Free } kind = Free;
    QChar first = QLatin1Char('0');
    QChar last = QLatin1Char('9');
    int cap = 0;
    bool backspace = true;
};

KeyRule digits(char first, char last, int cap) { return {KeyRule::Digits, QLatin1Char(first), QLatin1Char(last), cap}; }
const KeyRule kGrade9 = digits('1', '9', 1);
const KeyRule kGrade6 = digits('1', '6', 1);
const KeyRule kClass = digits('0', '9', 2);
const KeyRule kSeat = digits('0', '9', 3);
const KeyRule kAnyDigits = digits('0', '9', 0);
const KeyRule kListOnly = {KeyRule::ListOnly};
const KeyRule kListOnlyStays = {KeyRule::ListOnly, QLatin1Char('0'), QLatin1Char('9'), 0, false};
const KeyRule kFree = {};

// What the rule leaves of `text` (all of it selected or the caret after it) when
// `keys` are typed; "\b" is Backspace.
QString kept(const KeyRule& rule, QString text, bool selected, const QString& keys) {
    for (const QChar c : keys) {
        bool passes = true;
        if (c == QLatin1Char('\b'))
            passes = rule.kind != KeyRule::ListOnly || rule.backspace;
        else if (rule.kind == KeyRule::Digits)
            passes = c >= rule.first && c <= rule.last && (rule.cap == 0 || text.size() < rule.cap);
        else if (rule.kind == KeyRule::ListOnly)
            passes = false;
        if (!passes) continue;
        if (selected) text.clear();
        if (c == QLatin1Char('\b')) {
            if (!selected) text.chop(1);
        } else {
            text += c;
        }
        selected = false;
    }
    return text;
}

// The probes: the text a box shows, whether it is selected, and the keys typed.
struct Probe {
    const char* what;
    QString shown;
    bool selected;
    QString keys;
};
const Probe kProbes[] = {
    {"1 into the empty box", {}, false, QStringLiteral("1")},
    {"0 into the empty box", {}, false, QStringLiteral("0")},
    {"7 into the empty box", {}, false, QStringLiteral("7")},
    {"a second digit after 1", QStringLiteral("1"), false, QStringLiteral("2")},
    {"2 over a selected 1", QStringLiteral("1"), true, QStringLiteral("2")},
    {"3 over a selected 12", QStringLiteral("12"), true, QStringLiteral("3")},
    {"a letter", {}, false, QStringLiteral("a")},
    {"12 into the empty box", {}, false, QStringLiteral("12")},
    {"Backspace after 1", QStringLiteral("1"), false, QStringLiteral("\b")},
};

}  // namespace

// Every grade, class and seat box of every window takes the keys its rule gives:
// the digits of its range while its whole text, a selection counted, is shorter
// than its cap, so a grade's one digit goes only into an empty box and 10 to 12
// are chosen from the list; or nothing typed where it is a list only; or anything
// where it has no filter. A box the table does not name fails.
TEST_F(ListKeys, EveryGradeClassAndSeatBoxTakesTheKeysOfItsRule) {
    QHash<QString, KeyRule> rules = {
        // 1200: the single entry takes any digits (its fields set their own limits);
        // the batch and query tabs are the family's grade, class and seat.
        {"1200/CBO_Grade", kAnyDigits},
        {"1200/CBO_ClsID", kAnyDigits},
        {"1200/Txt_SeatNo", kAnyDigits},
        {"1200/CBO_Grade2", kGrade9},
        {"1200/CBO_ClsID2", kClass},
        {"1200/CBO_Grade3", kGrade9},
        {"1200/CBO_ClsID3", kClass},
        {"1200/CBO_SeatNo3", kSeat},
        {"1200/CBO_SeatNo4", kSeat},
        // 1600: the special-class grade and from-class are lists whose Backspace does
        // nothing; the to-class and the clearing grade have no filter.
        {"1600/CBO_Grade", kListOnlyStays},
        {"1600/CBO_ClsID", kListOnlyStays},
        {"1600/CBO_ClsID_End", kFree},
        {"1600/CBO_Grade2", kFree},
        // 1800: the third tab's grade and class take any typing.
        {"1800/CBO_Grade2", kGrade9},
        {"1800/CBO_Clsid2", kClass},
        {"1800/CBO_grade3", kFree},
        {"1800/CBO_Clsid3", kFree},
        {"1800/CBO_ClsID4", kClass},  // the survey tab's to-class
        {"1800/CBO_Grade4", kGrade9},
        {"1800/CBO_ClsID5", kClass},
        {"1800/CBO_ClsID6", kClass},
        {"1800/CBO_SeatNo5", kSeat},
        {"1800/CBO_SeatNo6", kSeat},
        // 2210: the to-classes have no filter.
        {"2210/CBO_Grade2", kGrade9},
        {"2210/CBO_ClsID2", kClass},
        {"2210/CBO_ClsID3", kFree},
        {"2210/CBO_ClsID4", kFree},
        {"2210/CBO_SeatNo3", kSeat},
        {"2210/CBO_SeatNo4", kSeat},
        // 4100's second tab.
        {"4100/CBO_Grade5", kGrade9},
        {"4100/CBO_ClsID15", kClass},
        {"4100/CBO_ClsID25", kClass},
        {"4100/CBO_SeatNo15", kSeat},
        {"4100/CBO_SeatNo25", kSeat},
        // 5200: digits without a cap, the kindergarten grades from the list.
        {"5200/cmb_grade", kAnyDigits},
        {"5200/cmb_grade2", kAnyDigits},
        {"5200/cmb_clsid", kAnyDigits},
        {"5200/cmb_clsid2", kAnyDigits},
        // 5300: the to-class has no filter.
        {"5300/CBO_ClsID2", kFree},
        // 6400: the graduating grade is typed in full; the new grade is a list of
        // names that no digit begins; the new class takes digits; the query tab's
        // boxes have no filter.
        {"6400/Cmb_grade1", kFree},
        {"6400/Cmb_grade2", kListOnly},
        {"6400/Cmb_clsid", kAnyDigits},
        {"6400/CBO_Grade3", kFree},
        {"6400/CBO_ClsID3", kFree},
        // 6700: the grades are typed in full, the classes take two digits.
        {"6700/CBO_Grade3", kFree},
        {"6700/CBO_Grade4", kFree},
        {"6700/CBO_ClsID3", kClass},
        {"6700/CBO_ClsID4", kClass},
        // The item-amount utility's selection: lists only.
        {"Statal/CBO_Grade", kListOnly},
        {"Statal/CBO_ClsID", kListOnly},
        {"Statal/CBO_SeatNo1", kListOnly},
        {"Statal/CBO_SeatNo2", kListOnly},
    };
    // The selection blocks: a grade of 1 to 6 or 1 to 9, a class (and a to-class) and
    // a seat range.
    const auto block = [&](const char* program, const KeyRule& grade, bool class_to, bool seats_to) {
        const QString p = QLatin1String(program);
        rules.insert(p + QStringLiteral("/CBO_Grade"), grade);
        rules.insert(p + QStringLiteral("/CBO_ClsID"), kClass);
        if (class_to) rules.insert(p + QStringLiteral("/CBO_ClsID2"), kClass);
        rules.insert(p + QStringLiteral("/CBO_SeatNo1"), kSeat);
        if (seats_to) rules.insert(p + QStringLiteral("/CBO_SeatNo2"), kSeat);
    };
    for (const char* p : {"1700", "3500", "3600", "3900", "4100", "4200", "5100"}) block(p, kGrade9, true, true);
    for (const char* p : {"1800", "1900", "5300"}) block(p, kGrade9, false, true);
    for (const char* p : {"2300", "2600", "2710", "2800", "2900"}) block(p, kGrade6, true, true);
    block("2310", kGrade6, false, true);
    block("2320", kGrade6, false, false);
    block("2210", kGrade9, false, true);
    seed();
    script.answer_by_default();
    const QRegularExpression named(QStringLiteral("grade|cls|seat"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> probed;
    for (const Program& p : test::every_program()) {
        SCOPED_TRACE(p.name);
        open_active(p);
        QList<QWidget*> boxes;
        for (QComboBox* c : window->findChildren<QComboBox*>())
            if (named.match(c->objectName()).hasMatch()) boxes << c;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(e->parentWidget()) && named.match(e->objectName()).hasMatch() &&
                rules.contains(QStringLiteral("%1/%2").arg(QLatin1String(p.name), e->objectName())))
                boxes << e;
        for (QWidget* box : boxes) {
            if (!window) break;
            const QString name = QStringLiteral("%1/%2").arg(QLatin1String(p.name), box->objectName());
            bring_forward(box);
            if (!box->isVisibleTo(window.get()) || !box->isEnabled()) continue;
            auto* combo = qobject_cast<QComboBox*>(box);
            QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
            QStringList seen;
            bool differs = !rules.contains(name);
            const KeyRule rule = rules.value(name);
            for (const Probe& probe : kProbes) {
                if (!window) break;
                test::focus(box);
                if (edit) {
                    edit->setText(probe.shown);
                    if (probe.selected)
                        edit->selectAll();
                    else
                        edit->end(false);
                } else {
                    combo->setCurrentIndex(combo->findText(probe.shown));
                }
                QApplication::processEvents();
                // A list without a text line starts from the entry it could choose.
                const QString start = combo ? combo->currentText() : edit->text();
                const bool selected = probe.selected && edit && edit->hasSelectedText();
                for (const QChar c : probe.keys) {
                    if (c == QLatin1Char('\b'))
                        test::key(box, Qt::Key_Backspace);
                    else
                        test::type_keys(box, QString(c));
                }
                QApplication::processEvents();
                if (!window) break;
                const QString shown = combo ? combo->currentText() : edit->text();
                seen << QStringLiteral("%1:%2").arg(QLatin1String(probe.what), shown);
                if (shown != kept(rule, start, selected, probe.keys)) differs = true;
            }
            if (!window) break;
            probed << name;
            EXPECT_FALSE(differs) << name.toStdString() << (rules.contains(name) ? "" : " (no row)") << ": "
                                  << seen.join(QStringLiteral(" | ")).toStdString();
        }
    }
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        EXPECT_TRUE(probed.contains(it.key())) << it.key().toStdString() << " was not reached";
}
