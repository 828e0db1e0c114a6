// The screen's font rules load into fontconfig as a program loads them, and they
// do what they say: the Ming face at the pixel sizes of its strikes is drawn from
// its one-bit bitmaps, without smoothing; larger text keeps smoothed outlines.

#include "app/ming_faces.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <QString>
#include <memory>

using namespace kiv;

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// What fontconfig makes of a request for `family` at `pixels` under `config`.
Pattern rendered(FcConfig* config, const char* family, double pixels) {
    Pattern request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(config, request.get(), &result));
}

bool flag(const FcPattern* p, const char* name, bool otherwise) {
    FcBool v = otherwise ? FcTrue : FcFalse;
    FcPatternGetBool(p, name, 0, &v);
    return v == FcTrue;
}

}  // namespace

TEST(ScreenFont, TheRulesLoadAndDrawTheMingFacesStrikesFromItsBitmapsOnly) {
    Config config(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(config);
    // Complaining: a rule fontconfig cannot read fails here, not silently on the screen.
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(app::screen_font_rules()), FcTrue));
    const char* face = "AR PL UMing TW";
    {
        const Pattern probe = rendered(config.get(), face, 12);
        ASSERT_TRUE(probe);
        FcChar8* found = nullptr;
        FcPatternGetString(probe.get(), FC_FAMILY, 0, &found);
        if (!found || QString::fromUtf8(reinterpret_cast<const char*>(found)) != QLatin1String(face))
            GTEST_SKIP() << "the Ming face is not installed here";
    }
    const struct {
        double pixels;
        bool bitmaps;  // drawn from the strikes, unsmoothed
    } cases[] = {{10, false}, {11, true}, {12, true}, {16, true}, {17, false}, {24, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        const Pattern p = rendered(config.get(), face, c.pixels);
        ASSERT_TRUE(p);
        if (c.bitmaps) {
            EXPECT_TRUE(flag(p.get(), FC_EMBEDDED_BITMAP, false));
            EXPECT_FALSE(flag(p.get(), FC_ANTIALIAS, true));
        } else {
            EXPECT_TRUE(flag(p.get(), FC_ANTIALIAS, true)) << "smoothed outlines outside the strikes";
        }
    }
    // Another face keeps its smoothing at the strikes' sizes.
    const Pattern other = rendered(config.get(), "DejaVu Sans", 12);
    ASSERT_TRUE(other);
    EXPECT_TRUE(flag(other.get(), FC_ANTIALIAS, true));
}
