#pragma once
// The font configuration read on a thread of its own while the program starts.
//
// A window's first text waits for fontconfig to parse its configuration and for
// Qt to list the faces: the largest part of a start after the window itself. Both
// are read here beside the application's X connection and the database check, and
// the window is built once they are done. What is read is the same as without
// the thread, so every window looks as it did.

#include <fontconfig/fontconfig.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kiv::frame {

// Parses the screen's fontconfig rules (app::screen_font_rules) into `config`;
// false where they do not load.
bool load_screen_font_rules(FcConfig* config);

class FontWarmUp {
public:
    FontWarmUp();  // before the QApplication: starts reading fontconfig's configuration
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The QApplication exists: the thread goes on to Qt's list of faces.
    void application_made();
    // Before the first widget with text; also where the program ends early.
    void wait();

private:
    void run();

    std::mutex m_;
    std::condition_variable cv_;
    enum class Next { Undecided, List, Stop } next_ = Next::Undecided;
    std::thread thread_;
};

}  // namespace kiv::frame
