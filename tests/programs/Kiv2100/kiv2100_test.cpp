// The form letter: the working copy written from the shipped template and
// opened, and the two boxes of any failure.
#include "KIV2100F1.h"

#include "dialogs/message_box.h"
#include "dialogs/process.h"
#include "support/program_fixture.h"
#include "support/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// GoogleTest finds PrintTo through the argument's namespace; QString lives in the global one, so
// this overload has to stay outside kiv and the unnamed namespace.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kiv;
namespace script = dialogs::process_script;

namespace {

// Returns an empty array when the file cannot be opened, which is why the first test asserts the
// RTF opening before it compares anything with the letter.
QByteArray shipped(const QString& name) {
    QFile f(qEnvironmentVariable("KIV_TEST_DATA", QStringLiteral(".")) + QStringLiteral("/../../../resources/rpt/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Kiv2100Test : public test::ProgramTest<KIV2100F1> {
protected:
    QStringList alt(Qt::Key key, Qt::KeyboardModifiers mods = Qt::AltModifier) {
        // Emptied first, so the texts returned belong to this key press and not to a box shown
        // before it.
        dialogs::script::clear_shown();
        QTest::keyClick(w_.get(), key, mods);
        QApplication::processEvents();
        return dialogs::script::texts();
    }
};

}  // namespace

TEST_F(Kiv2100Test, WorkingCopyIsTheTemplateAndIsOpened) {
    const QByteArray letter = shipped(QStringLiteral("Rpt-2100_1.doc"));
    ASSERT_TRUE(letter.startsWith("{\\rtf1"));
    root_.write(QStringLiteral("rpt/RPT-2100_1.DOC"), letter);  // found whatever its case
    // A stale working copy is in place beforehand; reading the letter back from it later proves
    // that the copy is replaced, not kept.
    root_.write(QStringLiteral("rpt/Rpt-2100.doc"), "an older copy");
    open();
    EXPECT_EQ(test::find<QPushButton>(w_.get(), QStringLiteral("cmd_exit"))->text(), QStringLiteral("離開 &E"));
    EXPECT_EQ(test::find<QLabel>(w_.get(), QStringLiteral("lbl_01"))->text(), QStringLiteral("各項費用自動扣繳轉帳同意書"));
    EXPECT_TRUE(alt(Qt::Key_P, Qt::NoModifier).isEmpty());
    EXPECT_TRUE(script::opened().isEmpty());  // P alone does nothing
    EXPECT_TRUE(alt(Qt::Key_P).isEmpty());
    EXPECT_EQ(root_.read(QStringLiteral("rpt/Rpt-2100.doc")), letter);
    EXPECT_EQ(script::opened(), QStringList{QFileInfo(root_.file(QStringLiteral("rpt/Rpt-2100.doc"))).absoluteFilePath()});
    EXPECT_EQ(root_.read(QStringLiteral("rpt/RPT-2100_1.DOC")), letter);  // the template is never changed
}

TEST_F(Kiv2100Test, FailuresShowTheReasonThenTheNotice) {
    open();
    const QString notice = QStringLiteral("必須安裝Word 才能使用");
    // The temporary root holds no template yet, so the copying fails; a missing source must
    // neither open a document nor leave a working copy behind.
    EXPECT_EQ(alt(Qt::Key_P), (QStringList{"找不到檔案", notice}));
    EXPECT_TRUE(script::opened().isEmpty());
    EXPECT_FALSE(QFile::exists(root_.file(QStringLiteral("rpt/Rpt-2100.doc"))));
    for (const auto& s : dialogs::script::shown()) EXPECT_EQ(s.icon, dialogs::Icon::None);

    root_.write(QStringLiteral("rpt/Rpt-2100_1.doc"), shipped(QStringLiteral("Rpt-2100_1.doc")));
    // With the template in place the copy succeeds, and the scripted refusal hits the opening
    // step.
    script::fail_next_open();
    const QStringList shown = alt(Qt::Key_P);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Rpt-2100.doc")));
    EXPECT_EQ(shown[1], notice);
    EXPECT_TRUE(QFile::exists(root_.file(QStringLiteral("rpt/Rpt-2100.doc"))));  // the copy stays made
    EXPECT_TRUE(w_->isVisible());
}
