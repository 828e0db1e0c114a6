#pragma once
// The window fixture of the item-amount listings (fee adjustment and the
// item-amount utility): the clerk's picks and presses, the grid's amounts and
// the rows of a query as text.

#include "dialogs/message_box.h"
#include "support/program_fixture.h"
#include "support/widgets.h"
#include "ui/code_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

namespace kiv::test {

template <typename Window>
class ItemListingTest : public ProgramTest<Window> {
protected:
    template <typename T = QWidget>
    T* w(const char* name) {
        return find<T>(this->w_.get(), QLatin1String(name));
    }
    void pick(const char* combo, const QString& text) {
        auto* c = w<QComboBox>(combo);
        c->showPopup();
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << "no entry " << text.toStdString() << " in " << combo;
        c->setCurrentIndex(i);
        c->hidePopup();
    }
    QStringList press(const char* button) {
        dialogs::script::clear_shown();
        click(this->w_.get(), QLatin1String(button));
        QApplication::processEvents();
        return dialogs::script::texts();
    }
    ui::CodeGrid* grid() { return w<ui::CodeGrid>("DGRD_student"); }
    // The grid's amount column, row by row.
    QStringList amounts() {
        QStringList out;
        for (int r = 0; r < grid()->grid()->data_rows(); ++r) out << grid()->grid()->text(r, 7);
        return out;
    }
    QStringList rows_of(const QString& q) {
        QStringList out;
        for (const QVariantList& r : this->rows(q)) {
            QStringList f;
            for (const QVariant& v : r) f << v.toString();
            out << f.join(QLatin1Char(','));
        }
        return out;
    }
};

}  // namespace kiv::test
