// A form's focus order holds every field it names, however the fields were made.

#include "ui/tab_order.h"
#include "ui/lists.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <functional>

using namespace kiv;

namespace {

// The named fields Tab meets from `first` round to it again.
QStringList ring(QWidget* first) {
    QStringList met;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->objectName().isEmpty()) met << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && met.size() < 50);
    return met;
}

QWidget* named(QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A list made editable once the next field exists has its edit line after that
// field in the chain (a window that makes two lists, then both editable).
TEST(TabOrder, AFieldWhoseChildWasMadeLateKeepsTheRingWhole) {
    const QList<std::pair<const char*, std::function<QWidget*(QWidget*)>>> kinds = {
        {"list", [](QWidget* p) { return new QComboBox(p); }},
        {"date", [](QWidget* p) { return new QDateEdit(p); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        QWidget window;
        QWidget* a = named(new QComboBox(&window), "a");
        ui::make_list_combo(static_cast<QComboBox*>(a));
        QWidget* c1 = named(new QComboBox(&window), "c1");
        QWidget* c2 = named(make(&window), "c2");
        // The first list's edit line comes after the second field in the chain.
        ui::make_list_combo(static_cast<QComboBox*>(c1));
        if (auto* later = qobject_cast<QComboBox*>(c2)) ui::make_list_combo(later);
        QWidget* b = named(new QPushButton(&window), "b");
        QWidget* d = named(new QPushButton(&window), "d");
        ui::tab_order({a, c1, b, c2, d});
        const QStringList met = ring(a);
        EXPECT_EQ(met, QStringList({"a", "c1", "b", "c2", "d"})) << met.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
