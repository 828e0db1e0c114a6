#include "app/ming_faces.h"

namespace kiv::app {

namespace {

const QStringList& ming_names() {
    static const QStringList names = {QStringLiteral("新細明體"), QStringLiteral("細明體"), QStringLiteral("PMingLiU"),
                                      QStringLiteral("MingLiU")};
    return names;
}

}  // namespace

bool is_ming_face(const QString& name) {
    for (const QString& m : ming_names())
        if (name.compare(m, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const QStringList& ming_substitutes() {
    static const QStringList faces = {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")};
    return faces;
}

void install_ming_substitutes() {
    static const bool done = [] {
        for (const QString& family : ming_names())
            if (QFont::substitutes(family).isEmpty()) QFont::insertSubstitutions(family, ming_substitutes());
        return true;
    }();
    (void)done;
}

QFont ming_font(double points, bool bold) {
    install_ming_substitutes();
    QFont f(ming_names().first());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace kiv::app
