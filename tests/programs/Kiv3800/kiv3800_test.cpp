// The ATM procedure sheet: its own template, working copy and captions.
#include "KIV3800F1.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/program_fixture.h"
#include "support/widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

// GoogleTest finds PrintTo through the namespace of its argument, which for QString is the global
// one, so this has to stay outside any namespace. With it a failed comparison shows the text in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;

class Kiv3800Test : public test::ProgramTest<KIV3800F1> {};

TEST_F(Kiv3800Test, OpensTheProcedureSheet) {
    // The template comes from the resources folder, found relative to KIV_TEST_DATA, or to the
    // working directory when that is unset.
    QFile f(qEnvironmentVariable("KIV_TEST_DATA", QStringLiteral(".")) +
            QStringLiteral("/../../../resources/rpt/Rpt-3800_1.doc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sheet = f.readAll();
    // The same bytes are kept in sheet, because the working copy is compared with them further
    // down.
    root_.write(QStringLiteral("rpt/Rpt-3800_1.doc"), sheet);
    open();
    EXPECT_EQ(test::find<QLabel>(w_.get(), QStringLiteral("lbl_01"))->text(), QStringLiteral("自動櫃員機(ATM)轉帳繳費操作程序"));
    EXPECT_EQ(test::find<QPushButton>(w_.get(), QStringLiteral("cmd_exit"))->text(), QStringLiteral("離開 E"));
    EXPECT_EQ(test::find<QLabel>(w_.get(), QStringLiteral("Label2"))->text(), QStringLiteral("本功能須配合 Word 才可使用"));
    dialogs::script::clear_shown();
    test::click(w_.get(), QStringLiteral("cmd_print"));
    EXPECT_TRUE(dialogs::script::texts().isEmpty());
    // The click must leave a copy under another name, Rpt-3800.doc, byte for byte the template,
    // and hand that copy's absolute path to be opened.
    EXPECT_EQ(root_.read(QStringLiteral("rpt/Rpt-3800.doc")), sheet);
    EXPECT_EQ(dialogs::process_script::opened(),
              QStringList{QFileInfo(root_.file(QStringLiteral("rpt/Rpt-3800.doc"))).absoluteFilePath()});
}
