#include "app/ming_faces.h"

#include <QFontInfo>
#include <QFontMetricsF>

namespace kiv::app {

namespace {

const QStringList& ming_names() {
    static const QStringList names = {QStringLiteral("新細明體"), QStringLiteral("細明體"), QStringLiteral("PMingLiU"),
                                      QStringLiteral("MingLiU")};
    return names;
}

// The Ming face's strikes are 11 to 16 pixels.
constexpr double kBitmapsFrom = 10.5;
constexpr double kBitmapsBelow = 16.5;

// The Ming face with a bold of its own, drawn in the bitmaps' place where bold is asked.
constexpr QLatin1String kBoldFace("Noto Serif CJK TC");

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
    static_cast<void>(done);  // the substitutions are made once; the flag only holds that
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
    // The bitmaps are one bit deep: the face's text at those sizes is not smoothed either.
    // Nor is the bold face that takes its place there (screen_bold_text): smoothed, its
    // strokes come out grey and the bold reads lighter than the black text beside it.
    static const QByteArray rules = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="family" compare="contains"><string>AR PL UMing</string></test>
    <test name="pixelsize" compare="more_eq"><double>%1</double></test>
    <test name="pixelsize" compare="less"><double>%2</double></test>
    <edit name="embeddedbitmap" mode="assign"><bool>true</bool></edit>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="family" compare="eq"><string>%3</string></test>
    <test name="weight" compare="more_eq"><const>bold</const></test>
    <test name="pixelsize" compare="more_eq"><double>%1</double></test>
    <test name="pixelsize" compare="less"><double>%2</double></test>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
</fontconfig>
)")
                                        .arg(kBitmapsFrom)
                                        .arg(kBitmapsBelow)
                                        .arg(kBoldFace)
                                        .toUtf8();
    return rules.constData();
}

bool bitmap_pixel_size(double pixels) { return pixels >= kBitmapsFrom && pixels < kBitmapsBelow; }

ScreenText screen_bold_text(const QFont& f, double pixels, const QString& text) {
    // From Bold up the face is emboldened (it has no bold of its own).
    if (f.weight() < QFont::Bold || !bitmap_pixel_size(pixels)) return {f, text};
    const QString bitmap_face = ming_substitutes().first();
    const QString bold_face = kBoldFace;
    QStringList families = f.families();
    bool ming = false;
    for (QString& family : families) {
        if (is_ming_face(family) || family.compare(bitmap_face, Qt::CaseInsensitive) == 0) {
            family = bold_face;
            ming = true;
        }
    }
    if (!ming) return {f, text};
    families.removeDuplicates();
    ScreenText drawn{f, text};
    drawn.font.setFamilies(families);
    // The spaces that set a caption's characters apart keep their width: the Ming
    // face's space is half an em, the bold face's Latin one narrower, its en space not.
    const QChar en_space(0x2002);
    const QFontMetricsF asked(f), bold(drawn.font);
    const qreal space = asked.horizontalAdvance(QLatin1Char(' '));
    if (bold.horizontalAdvance(QLatin1Char(' ')) != space && bold.horizontalAdvance(en_space) == space)
        drawn.text.replace(QLatin1Char(' '), en_space);
    return drawn;
}

}  // namespace kiv::app
