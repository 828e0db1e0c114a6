#include "frame/font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <QFontDatabase>
#include <QStringList>

namespace kiv::frame {

FontWarmUp::FontWarmUp() : thread_([this] { run(); }) {}

FontWarmUp::~FontWarmUp() { wait(); }

void FontWarmUp::run() {
    // Qt's own FcInit finds the configuration made and returns at once.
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
