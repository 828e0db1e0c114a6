// A click into a masked account field puts the caret at its first empty place,
// so all eight typed digits land; a field opening with a default of zeros is
// selected on entry, so what is typed replaces it.
#include "support/widgets.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kiv;

namespace {

struct Form {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    QLineEdit* field;
    explicit Form(QLineEdit* f) : field(f) {
        ui::install_field_entry_rules();
        auto* l = new QVBoxLayout(&window);
        l->addWidget(before);
        l->addWidget(field);
        field->setMinimumWidth(200);
        window.show();
        test::focus(before);
    }
};

QLineEdit* masked(const char* mask, const QString& text = {}) {
    auto* e = new QLineEdit;
    e->setInputMask(QLatin1String(mask));
    e->setText(text);
    return e;
}

}  // namespace

TEST(FieldEntry, AClickIntoAMaskedFieldTypesFromItsFirstEmptyPlace) {
    struct Case {
        const char* mask;
        QString before;
        QString typed;
        QString after;
    };
    const QList<Case> cases = {
        {"9999999-9;_", "", "12345678", "1234567-8"},       // eight digits of a giro account
        {"999999-9;_", "", "1234567", "123456-7"},          // the check digit lands in its place
        {"999999-9;_", "123", "4567", "123456-7"},          // a partly typed value goes on where it stopped
        {"999999-9;_", "123456-7", "7654321", "765432-1"},  // a full value is selected and replaced
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask + (" " + k.before.toStdString()));
        Form f(masked(k.mask, k.before));
        // Near the right end, where the caret would have gone past every empty place.
        QTest::mouseClick(f.field, Qt::LeftButton, Qt::NoModifier, QPoint(f.field->width() - 4, f.field->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(f.field->hasFocus());
        test::type_keys(f.field, k.typed);
        EXPECT_EQ(f.field->text(), k.after);
    }
}

TEST(FieldEntry, AFieldOpeningWithADefaultOfZerosIsSelectedOnEntry) {
    for (const bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "click" : "Tab");
        auto* code = new ui::CaretStartEdit;
        code->setMaxLength(4);
        code->setText(QStringLiteral("0000"));
        ui::hold_to_bytes(code, 4);
        Form f(code);
        if (by_mouse)
            QTest::mouseClick(code, Qt::LeftButton, Qt::NoModifier, QPoint(code->width() / 2, code->height() / 2));
        else
            test::key(f.before, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(code->hasFocus());
        test::type_keys(code, QStringLiteral("5678"));
        EXPECT_EQ(code->text(), QStringLiteral("5678"));
    }
}
