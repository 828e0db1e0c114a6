// The screen's Ming face: its bitmaps at the sizes that have them, and bold text
// at those sizes drawn from a face with a bold of its own, never from emboldened bitmaps,
// unsmoothed so that it reads at least as dark as the regular text beside it.
#include "app/ming_faces.h"
#include "frame/font_warmup.h"
#include "frame/screen_style.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <memory>

using namespace kiv;

namespace {

// What fontconfig gives the Ming face at `pixels` under `config`.
struct Rendering {
    bool bitmaps = false;
    bool smoothed = true;
};

Rendering rendering(FcConfig* config, double pixels, const char* family = "AR PL UMing TW", int weight = FC_WEIGHT_REGULAR) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    Rendering r;
    if (match) {
        FcBool value = FcFalse;
        if (FcPatternGetBool(match, FC_EMBEDDED_BITMAP, 0, &value) == FcResultMatch) r.bitmaps = value;
        if (FcPatternGetBool(match, FC_ANTIALIAS, 0, &value) == FcResultMatch) r.smoothed = value;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return r;
}

struct Configs {
    FcConfig* machine = FcInitLoadConfigAndFonts();
    FcConfig* screen = FcInitLoadConfigAndFonts();
    ~Configs() {
        FcConfigDestroy(machine);
        FcConfigDestroy(screen);
    }
};

TEST(ScreenFont, RulesLoadAndServeTheBitmapsAtTheirSizesOnly) {
    Configs c;
    ASSERT_TRUE(c.machine && c.screen);
    ASSERT_TRUE(frame::load_screen_font_rules(c.screen));
    for (double pixels : {11.0, 12.0, 16.0}) {
        const Rendering r = rendering(c.screen, pixels);
        EXPECT_TRUE(r.bitmaps) << pixels << " px";
        EXPECT_FALSE(r.smoothed) << pixels << " px";
        EXPECT_TRUE(app::bitmap_pixel_size(pixels)) << pixels << " px";
    }
    // Sizes without strikes keep the machine's outlines.
    for (double pixels : {10.0, 17.0, 24.0}) {
        const Rendering screen = rendering(c.screen, pixels), machine = rendering(c.machine, pixels);
        EXPECT_EQ(screen.smoothed, machine.smoothed) << pixels << " px";
        EXPECT_EQ(screen.bitmaps, machine.bitmaps) << pixels << " px";
        EXPECT_FALSE(app::bitmap_pixel_size(pixels)) << pixels << " px";
    }
}

TEST(ScreenFont, RulesDrawTheBoldFaceUnsmoothedAtTheBitmapSizesOnly) {
    Configs c;
    ASSERT_TRUE(c.machine && c.screen);
    ASSERT_TRUE(frame::load_screen_font_rules(c.screen));
    const char* face = "Noto Serif CJK TC";
    for (double pixels : {11.0, 12.0, 16.0})
        EXPECT_FALSE(rendering(c.screen, pixels, face, FC_WEIGHT_BOLD).smoothed) << pixels << " px";
    struct Case {
        double pixels;
        int weight;
    };
    // Its regular face and its bold at other sizes are drawn as the machine draws them.
    for (const Case k :
         {Case{12, FC_WEIGHT_REGULAR}, Case{16, FC_WEIGHT_REGULAR}, Case{10, FC_WEIGHT_BOLD}, Case{17, FC_WEIGHT_BOLD}}) {
        const Rendering screen = rendering(c.screen, k.pixels, face, k.weight),
                        machine = rendering(c.machine, k.pixels, face, k.weight);
        EXPECT_EQ(screen.smoothed, machine.smoothed) << k.pixels << " px, weight " << k.weight;
    }
}

// The screen's rules current, as a program's start makes them, for as long as a test draws.
class ScreenRules {
public:
    ScreenRules() : before_(FcConfigReference(nullptr)), config_(FcInitLoadConfigAndFonts()) {
        loaded_ = config_ && frame::load_screen_font_rules(config_) && FcConfigSetCurrent(config_);
    }
    ~ScreenRules() {
        FcConfigSetCurrent(before_);
        FcConfigDestroy(before_);
        if (config_) FcConfigDestroy(config_);
    }
    bool loaded() const { return loaded_; }

private:
    FcConfig* before_;
    FcConfig* config_;
    bool loaded_ = false;
};

QImage drawn(const QStyle& style, const QFont& font, const QString& text) {
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    style.drawItemText(&p, image.rect(), Qt::AlignLeft | Qt::AlignVCenter, palette, true, text, QPalette::WindowText);
    return image;
}

int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The faces the characters of `text` are drawn from.
QStringList faces_drawing(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
    return faces;
}

QFont font_of(bool screen_font, QFont::Weight weight, int pixels) {
    QFont f = screen_font ? app::screen_font(QApplication::font()) : app::ming_font(12);
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

TEST(ScreenFont, BoldAtTheBitmapSizesIsDrawnFromABoldFaceNotFromEmboldenedBitmaps) {
    ScreenRules rules;
    ASSERT_TRUE(rules.loaded());
    const std::unique_ptr<QStyle> screen(frame::new_screen_style());
    const QStyle& plain = *QApplication::style();
    const QString text = QStringLiteral("密碼");
    struct Case {
        const char* what;
        bool screen_font;
        QFont::Weight weight;
        int pixels;
        bool redrawn;
    };
    const Case cases[] = {
        {"a grid's current column at the screen font's size", true, QFont::Bold, 12, true},
        {"the login's captions", false, QFont::Bold, 16, true},
        {"bold at the smallest strike", false, QFont::Bold, 11, true},
        {"regular text keeps its bitmaps", true, QFont::Normal, 12, false},
        {"regular Ming text keeps its bitmaps", false, QFont::Normal, 16, false},
        {"a weight the face is not emboldened at", false, QFont::DemiBold, 12, false},
        {"bold above the strikes keeps its outlines", false, QFont::Bold, 17, false},
        {"bold below the strikes keeps its outlines", true, QFont::Bold, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFont font = font_of(c.screen_font, c.weight, c.pixels);
        const QImage asked = drawn(plain, font, text), shown = drawn(*screen, font, text);
        if (!c.redrawn) {
            EXPECT_EQ(shown, asked);
            continue;
        }
        // Drawn as asked, the face's bold is its one-bit bitmaps emboldened.
        EXPECT_EQ(colours(asked), 2);
        EXPECT_NE(shown, asked);
        EXPECT_EQ(faces_drawing(app::screen_bold_text(font, c.pixels, text).font, text),
                  QStringList{QStringLiteral("Noto Serif CJK TC")});
    }
    // Regular text at those sizes is the bitmaps' (the rules reach what is drawn).
    EXPECT_EQ(colours(drawn(*screen, font_of(true, QFont::Normal, 12), text)), 2);
}

// How dark a drawing of black text on white is: its ink (each pixel's darkness,
// 0 to 1, summed), how many pixels carry any, and where they lie across.
struct Ink {
    double total = 0;
    int pixels = 0;
    int left = -1, right = -1;
    double stroke() const { return pixels ? total / pixels : 0; }  // how black its strokes are
};

Ink ink_of(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double dark = (255 - qGray(image.pixel(x, y))) / 255.0;
            if (dark <= 0) continue;
            ink.total += dark;
            ++ink.pixels;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

TEST(ScreenFont, BoldAtTheBitmapSizesReadsAtLeastAsDarkAsTheRegularTextBesideIt) {
    ScreenRules rules;
    ASSERT_TRUE(rules.loaded());
    const std::unique_ptr<QStyle> screen(frame::new_screen_style());
    struct Case {
        const char* text;
        bool screen_font;
        int pixels;
    };
    // A grid's current column, the login's captions and dense characters that close up first.
    const Case cases[] = {
        {"實收金額", true, 12}, {"密碼", true, 12}, {"繳費群組代號", true, 12}, {"帳號", false, 16}, {"密碼", false, 11},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.pixels << " px");
        const QFont regular = font_of(c.screen_font, QFont::Normal, c.pixels),
                    bold = font_of(c.screen_font, QFont::Bold, c.pixels);
        const Ink plain = ink_of(drawn(*screen, regular, text)), marked = ink_of(drawn(*screen, bold, text));
        EXPECT_GE(marked.stroke(), plain.stroke()) << "the bold's strokes are as black as the regular's";
        EXPECT_GT(marked.total, plain.total * 1.2) << "the bold carries more ink";
        // The layout is the regular text's: the same advance, the ink inside it.
        const app::ScreenText shown = app::screen_bold_text(bold, c.pixels, text);
        const qreal advance = QFontMetricsF(regular).horizontalAdvance(text);
        EXPECT_EQ(QFontMetricsF(shown.font).horizontalAdvance(shown.text), advance);
        EXPECT_GE(marked.left, 0);
        EXPECT_LT(marked.right, advance);
    }
}

TEST(ScreenFont, BoldCaptionsKeepTheirSpacing) {
    // The login's captions set their two characters apart with spaces.
    const QString text = QStringLiteral("帳     號");
    for (bool screen_font : {false, true}) {
        const QFont font = font_of(screen_font, QFont::Bold, 16);
        const app::ScreenText shown = app::screen_bold_text(font, 16, text);
        EXPECT_EQ(QFontMetricsF(shown.font).horizontalAdvance(shown.text), QFontMetricsF(font).horizontalAdvance(text))
            << (screen_font ? "screen font" : "Ming font");
    }
}

}  // namespace
