#include "frame/font_warmup.h"

#include "app/ming_faces.h"

#include <QFontDatabase>
#include <QStringList>

namespace kiv::frame {

bool load_screen_font_rules(FcConfig* config) {
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(app::screen_font_rules()), FcFalse) == FcTrue;
}

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) {}

FontWarmUp::~FontWarmUp() { wait(); }

void FontWarmUp::run() {
    // The configuration is made whole, the screen's rules in it, before it becomes
    // the current one; Qt's own FcInit then finds it made and returns at once.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        load_screen_font_rules(config);
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);  // the current configuration holds its own reference
    }
    FcInit();
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return next_ != Next::Undecided; });
    if (next_ != Next::List) return;
    lock.unlock();
    // Qt's font database is shared by all threads and guarded by its own lock.
    QFontDatabase::families();
}

void FontWarmUp::application_made() {
    {
        std::lock_guard lock(m_);
        if (next_ == Next::Undecided) next_ = Next::List;
    }
    cv_.notify_one();
}

void FontWarmUp::wait() {
    {
        std::lock_guard lock(m_);
        if (next_ == Next::Undecided) next_ = Next::Stop;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
}

}  // namespace kiv::frame
