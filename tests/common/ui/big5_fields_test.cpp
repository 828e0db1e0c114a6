// Characters Big5 cannot hold never reach a field, whether typed or pasted, in
// any line edit of the application, and the message names the character.
#include "support/scripted.h"
#include "support/widgets.h"
#include "ui/byte_limit.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kiv;

TEST(Big5Fields, TypedOrPastedCharactersBig5CannotHoldAreRefusedByName) {
    struct Case {
        QString input;
        bool paste;
        QString kept;
        QString message;  // empty: nothing refused
    };
    const QList<Case> cases = {
        {QStringLiteral("这是费用"), false, QStringLiteral("是用"), QStringLiteral("「这」無法以 Big5 儲存")},
        {QStringLiteral("💰學費"), true, QStringLiteral("學費"), QStringLiteral("「💰」無法以 Big5 儲存")},
        {QStringLiteral("𠀀費"), true, QStringLiteral("費"), QStringLiteral("「𠀀」無法以 Big5 儲存")},
        {QStringLiteral("學費A1"), true, QStringLiteral("學費A1"), QString()},
    };
    ui::refuse_non_big5_everywhere();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.input.toStdString());
        test::Scripted scripted;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;  // a plain field of no particular program
        layout->addWidget(field);
        window.show();
        test::focus(field);
        if (k.paste) {
            QGuiApplication::clipboard()->setText(k.input);
            field->paste();
        } else {
            test::type_keys(field, k.input);
        }
        QApplication::processEvents();  // the message follows the edit
        EXPECT_EQ(field->text(), k.kept);
        // Typing a whole text that holds one refused character shows the message once per try.
        const QStringList shown = dialogs::script::texts();
        if (k.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first(), k.message);
        }
    }
}

TEST(Big5Fields, TheMessageNamesTheFirstRefusedCharacter) {
    EXPECT_EQ(ui::big5_refusal(u"學费这"), QStringLiteral("「费」無法以 Big5 儲存"));
    EXPECT_EQ(ui::big5_refusal(u"學費"), QString());
    EXPECT_EQ(ui::big5_only(u"a💰b这c"), QStringLiteral("abc"));
}
