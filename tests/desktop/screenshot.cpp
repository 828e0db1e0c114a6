// screenshot FILE.png: the whole X screen as a PNG, for people looking at a
// desktop case (kept beside its log when a case fails).
// screenshot --colours WINDOW X Y W H: how many colours a rectangle of a window
// shows on the screen (pixels from its top left), for a case waiting until a
// control has drawn more than its blank background.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr, "usage: screenshot FILE.png | screenshot --colours WINDOW X Y W H\n");
    return 2;
}

bool number(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text && !*end;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    if (argc == 2 && std::strcmp(argv[1], "--colours") != 0)
        return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    if (argc != 7 || std::strcmp(argv[1], "--colours") != 0) return usage();
    long long v[5];
    for (int i = 0; i < 5; ++i)
        if (!number(argv[i + 2], v[i])) return usage();
    if (v[3] <= 0 || v[4] <= 0) return usage();
    // The grab is of the screen under the window: what the clerk sees there.
    const QImage shot = screen->grabWindow(static_cast<WId>(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return 1;
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) colours.insert(line[x]);
    }
    std::printf("%lld\n", static_cast<long long>(colours.size()));
    return 0;
}
