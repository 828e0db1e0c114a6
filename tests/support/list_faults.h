#pragma once
// A selection list refilled over a table that cannot be read tells one box,
// "錯誤:" with the table and the engine's number, and leaves the window usable.

#include "dialogs/message_box.h"
#include "support/scripted.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

namespace kiv::test {

struct ListOverTable {
    const char* list;   // the list's control name
    const char* table;  // the table it is read from, dropped before
};

// `choose` sets what the list is read for before each refill.
inline void expect_each_list_tells_its_table(QWidget* window, std::initializer_list<ListOverTable> lists,
                                             const std::function<void()>& choose) {
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        choose();
        dialogs::script::clear_shown();
        find<ui::RefillComboBox>(window, QLatin1String(l.list))->refill();
        const QStringList shown = dialogs::script::texts();
        ASSERT_EQ(shown.size(), 1);
        const QRegularExpression form(QStringLiteral("^錯誤:.*%1.*\\((\\d+)\\)$").arg(QLatin1String(l.table)));
        const auto m = form.match(shown[0]);
        ASSERT_TRUE(m.hasMatch()) << shown[0].toStdString();
        EXPECT_NE(m.captured(1).toInt(), 0);
    }
}

}  // namespace kiv::test
