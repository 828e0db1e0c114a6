#pragma once
// The base of a scenario test: an office works through the windows of several
// programs one after another, on one installation root, as a clerk would:
// types into fields and leaves them, picks list entries, changes tabs, presses
// buttons and their Alt keys, reads what the program said, and goes back to
// the menu. Scenario tests derive from it and keep only their own steps.

#include "app/session.h"
#include "db/database.h"
#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"
#include "support/widgets.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

namespace kiv::test {

class Scenario : public ::testing::Test {
protected:
    TempRoot root;
    Scripted script;
    std::unique_ptr<QWidget> window;

    Scenario() {
        app::session().user_id = QStringLiteral("000001");
        app::session().rights = QStringLiteral("1");
    }

    // Opens a program's window; the one open before goes, as its program ended.
    template <typename W>
    W* open() {
        window.reset();
        auto w = std::make_unique<W>();
        W* raw = w.get();
        window = std::move(w);
        raw->show();
        raw->activateWindow();
        QApplication::processEvents();
        return raw;
    }

    template <typename T = QWidget>
    T* f(const char* name) {
        return test::find<T>(window.get(), QLatin1String(name));
    }

    // Rows of a query as "a,b,c" lines, so a mismatch prints readably.
    static QStringList rows(const QString& sql, const QVariantList& params = {}) {
        db::Connection c;
        QStringList out;
        for (const QVariantList& r : test::select_rows(c, sql, params)) {
            QStringList fields;
            for (const QVariant& v : r) fields << db::text(v);
            out << fields.join(QLatin1Char(','));
        }
        return out;
    }

    // Empties a field, types into it and leaves it with Tab.
    void enter(const char* name, const QString& text) {
        auto* e = f<QLineEdit>(name);
        ASSERT_NE(e, nullptr);
        test::focus(e);
        e->selectAll();
        test::key(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        test::type_keys(e, text);
        test::key(e, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Alt and a letter, on the focused control as the keyboard sends it.
    void alt(Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        test::key(target, k, Qt::AltModifier);
        QApplication::processEvents();
    }

    // Presses a button (or its Alt key) and returns what the program said.
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        test::click(window.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    QStringList press_alt(Qt::Key k) {
        dialogs::script::clear_shown();
        alt(k);
        return dialogs::script::texts();
    }

    // With everything saved, the exit goes back to the menu without a question.
    void leave(const char* exit_button) {
        const int started = int(dialogs::process_script::started().size());
        EXPECT_TRUE(press(exit_button).isEmpty()) << "nothing should be left unsaved";
        ASSERT_EQ(int(dialogs::process_script::started().size()), started + 1);
        EXPECT_TRUE(dialogs::process_script::started().last().program.endsWith(QStringLiteral("Kiv0000P1"), Qt::CaseInsensitive));
    }

    // Shows a tab of the window's tab control (the first one when no name is given).
    void show_tab(int index, const char* tabs = nullptr) {
        auto* t = tabs ? f<QTabWidget>(tabs) : window->findChild<QTabWidget*>();
        ASSERT_NE(t, nullptr) << "the window has no tab control";
        t->setCurrentIndex(index);
        QApplication::processEvents();
        ASSERT_EQ(t->currentIndex(), index);
    }

    // Picks an entry of a list as a user does with the mouse.
    void pick(const char* combo, const QString& text) {
        auto* c = f<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << ": no entry " << text.toStdString();
        c->setCurrentIndex(i);
        QApplication::processEvents();
    }
};

}  // namespace kiv::test
