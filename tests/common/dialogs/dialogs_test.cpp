#include "dialogs/file_dialogs.h"
#include "dialogs/message_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace kiv;

namespace {

// Shows a real box (no script) and returns its width as it stood on the screen.
int shown_width(const dialogs::Message& m) {
    int width = -1;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->accept();
        }
    });
    dialogs::show(m);
    return width;
}

}  // namespace

TEST(MessageBox, IsWideEnoughForItsTitleAndTheFrameButtons) {
    struct Case {
        QString text;
        QString title;
    };
    const QList<Case> cases = {
        {QStringLiteral("OK"), QStringLiteral("Morvane")},
        {QStringLiteral("存 檔 成 功"), QStringLiteral("Morvane")},
        {QStringLiteral("x"), QStringLiteral("轉帳\\臨櫃資料整批作業 程式代號 KIV2200")},
    };
    const QFontMetrics metrics(QApplication::font());
    for (const Case& c : cases) {
        const int width = shown_width({.text = c.text, .title = c.title});
        // The title's own width and room for the window icon and three title-bar buttons.
        EXPECT_GE(width, metrics.horizontalAdvance(c.title) + 4 * 24) << c.title.toStdString();
        EXPECT_GE(width, dialogs::title_width(c.title)) << c.title.toStdString();
    }
}

// A box comes up over the window that shows it, modal to that window and in
// front: given a control of it, none (the program's window is then the one in
// front), or with no window up at all, alone in the middle of the screen.
TEST(MessageBox, ComesUpModalToItsWindowAndInFront) {
    QWidget program;
    program.setWindowTitle(QStringLiteral("program"));
    auto* field = new QLineEdit(&program);
    struct Case {
        const char* name;
        bool shown;
        QWidget* given;
        QWidget* parent;
        Qt::WindowModality modality;
    };
    const QList<Case> cases = {
        {"a control of the window", true, field, &program, Qt::WindowModal},
        {"no parent given", true, nullptr, &program, Qt::WindowModal},
        {"no window up", false, nullptr, nullptr, Qt::ApplicationModal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.setVisible(c.shown);
        if (c.shown) QApplication::processEvents();
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        Qt::WindowModality modality = Qt::NonModal;
        bool in_front = false;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                parent = box->parentWidget();
                modality = box->windowModality();
                in_front = QApplication::activeWindow() == box;
                box->accept();
            }
        });
        dialogs::show({.text = QStringLiteral("新 增 成 功")}, c.given);
        EXPECT_EQ(parent, c.parent);
        EXPECT_EQ(modality, c.modality);
        EXPECT_TRUE(in_front);
    }
}

// The real chooser answered by typing a name and pressing its accept button:
// the name chosen, or "" when the chooser refused the name and was cancelled.
QString typed_answer(dialogs::FileUse use, const QString& dir, const QString& name, bool* refused) {
    *refused = false;
    bool typed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {  // the chooser's refusal
            *refused = true;
            box->accept();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            if (typed) {
                chooser->reject();
                return;
            }
            typed = true;
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            // Queued: the refusal's box runs its own loop, in which this timer must tick again.
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        }
    });
    driver.start(20);
    return dialogs::choose_file(nullptr, use, QString(), dir, QString());
}

TEST(FileChooser, AFileToBeWrittenMayBeNewAFileToBeReadMustExist) {
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("old.xlsx")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    struct Case {
        dialogs::FileUse use;
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {dialogs::FileUse::Read, "old.xlsx", true},
        {dialogs::FileUse::Read, "new.xlsx", false},
        {dialogs::FileUse::Write, "new.xlsx", true},
        {dialogs::FileUse::WriteProgramAsks, "new.xlsx", true},
        {dialogs::FileUse::WriteProgramAsks, "old.xlsx", true},  // the program asks before it replaces
    };
    for (const Case& c : cases) {
        bool refused = false;
        const QString got = typed_answer(c.use, dir.path(), QLatin1String(c.name), &refused);
        EXPECT_EQ(got, c.taken ? dir.filePath(QLatin1String(c.name)) : QString()) << int(c.use) << c.name;
        EXPECT_EQ(refused, !c.taken) << int(c.use) << c.name;
    }
}
