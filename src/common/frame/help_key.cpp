/*
 * Finds a program's help page from its name and opens it when F1 is pressed. install_help_key
 * settles the name once, and each key press then runs help_page_path, which gets the file name
 * from help_page_name and checks that the page exists.
 */
#include "frame/help_key.h"

#include "app/paths.h"
#include "dialogs/help_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QShortcut>
#include <QWidget>

namespace kiv::frame {

QString help_page_name(const QString& program) {
    // Anchored at both ends, so exactly four letters or digits must follow "kiv": "kiv28a0p1"
    // captures "28a0" and becomes "Kiv28A0.htm".
    static const QRegularExpression numbered(QStringLiteral("^kiv([0-9a-z]{4})(p1)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numbered.match(program);
    if (!m.hasMatch()) {
        // A utility started by hand: its program file without the "P1" of the suite's names.
        QString name = program;
        // The size test keeps a program called just "P1" from losing its whole name.
        if (name.endsWith(QLatin1String("P1"), Qt::CaseInsensitive) && name.size() > 2) name.chop(2);
        return name + QStringLiteral(".htm");
    }
    const QString number = m.captured(1).toUpper();
    if (number == QLatin1String("0000")) return QStringLiteral("index.htm");
    return QStringLiteral("Kiv") + number + QStringLiteral(".htm");
}

QString help_page_path(const QString& program) {
    const QString page = app::root_path(QStringLiteral("exe/HELP/") + help_page_name(program));
    if (QFileInfo(page).isFile()) return page;
    return app::root_path(QStringLiteral("exe/HELP/index.htm"));
}

void install_help_key(QWidget* window, const QString& program) {
    const QString name = program.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).baseName() : program;
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("help_key"));
    key->setContext(Qt::WindowShortcut);
    // `window` is also the connection's context object, so the lambda cannot run after the window
    // it captured is gone.
    QObject::connect(key, &QShortcut::activated, window, [window, name] { dialogs::show_help(help_page_path(name), window); });
}

}  // namespace kiv::frame
