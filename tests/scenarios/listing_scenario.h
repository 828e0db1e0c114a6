#pragma once
// What the scenarios over listing windows share: their roads, written as
// tables of functions, reach the window's controls and pick from its lists.

#include "support/scenario.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>

namespace kiv::test {

class ListingScenario : public Scenario {
public:
    using Scenario::f;
    using Scenario::open;
    using Scenario::press;
    using Scenario::show_tab;
    using Scenario::window;

    // Picks an entry of a list that fills itself when it drops down.
    void choose(const char* combo, const QString& text) {
        auto* c = f<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        c->showPopup();
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << ": no entry " << text.toStdString();
        c->setCurrentIndex(i);
        c->hidePopup();
        QApplication::processEvents();
    }
};

}  // namespace kiv::test
