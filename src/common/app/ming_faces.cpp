#include "app/ming_faces.h"

#include <QFontInfo>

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

QFont screen_font(const QFont& base) {
    install_ming_substitutes();
    QFont f = base;
    // The face the base resolves to: a generic name ("Sans Serif") would name no face
    // of its own and leave the Latin text to the Ming face too.
    f.setFamilies({QFontInfo(base).family(), ming_names().first()});
    return f;
}

const char* screen_font_rules() {
    // The face's strikes are 11 to 16 pixels; its bitmaps are one bit deep.
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="family" compare="contains"><string>AR PL UMing</string></test>
    <test name="pixelsize" compare="more_eq"><double>10.5</double></test>
    <test name="pixelsize" compare="less"><double>16.5</double></test>
    <edit name="embeddedbitmap" mode="assign"><bool>true</bool></edit>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
}

}  // namespace kiv::app
