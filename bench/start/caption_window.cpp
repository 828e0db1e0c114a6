// The second floor of a program's start: what every window of the suite must
// draw, a few Chinese captions in the Ming regular and bold faces and one
// button, in a window shown maximized as the programs' frame shows theirs,
// titled by the first argument. Against the bare window it shows how much of a
// start is the fonts.
#include "app/ming_faces.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("captions"));
    const struct {
        const char* text;
        bool bold;
    } captions[] = {{"學年度", false}, {"收費類別", false}, {"班級座號", true}, {"學生姓名", true}};
    int top = 24;
    for (const auto& c : captions) {
        auto* label = new QLabel(QString::fromUtf8(c.text), &window);
        label->setFont(kiv::app::ming_font(12, c.bold));
        // Sized to its caption, so the face is found and measured before the window shows.
        label->setGeometry(24, top, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 8, 24);
        top += 32;
    }
    auto* button = new QPushButton(QStringLiteral("結束(&E)"), &window);
    button->setFont(kiv::app::ming_font(12, true));
    button->setGeometry(24, top + 8, QFontMetrics(button->font()).horizontalAdvance(button->text()) + 24, 32);
    if (QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
