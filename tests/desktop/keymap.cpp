// keymap spare: the keycodes of the X server's keyboard map that carry no keysym and
// no modifier, one a line, lowest first.
// keymap bind KEYCODE CHARACTERS...: binds each keycode to the keysyms of its one or
// two characters (UTF-8): the first without Shift, the second with it (the first
// again where there is none), and returns 0 only once the server's map reads back so.
// A desktop case binds the characters it types that the map lacks onto keys that
// stay bound: xdotool would bind a scratch key for each character and undo the
// binding right after the key, before a busy program has read the key by it.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: keymap spare | keymap bind KEYCODE CHARACTERS...\n");
    return 2;
}

int xError(Display* display, XErrorEvent* event) {
    char text[128];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "keymap: %s\n", text);
    std::exit(1);
}

// The code points of a UTF-8 text; false where it is not well formed.
bool codePoints(const char* text, std::vector<unsigned long>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        int length = 0;
        unsigned long code = 0;
        if (s[0] < 0x80)
            length = 1, code = s[0];
        else if ((s[0] & 0xE0) == 0xC0)
            length = 2, code = s[0] & 0x1F;
        else if ((s[0] & 0xF0) == 0xE0)
            length = 3, code = s[0] & 0x0F;
        else if ((s[0] & 0xF8) == 0xF0)
            length = 4, code = s[0] & 0x07;
        else
            return false;
        for (int i = 1; i < length; ++i) {
            if ((s[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i] & 0x3F);
        }
        out.push_back(code);
        s += length;
    }
    return true;
}

// The keysym of a character as the X library names it (Uxxxx): Latin-1 keeps its own.
KeySym keysymOf(unsigned long code) {
    if (code < 0x20 || (code > 0x7E && code < 0xA0) || code > 0x10FFFF) return NoSymbol;
    return code < 0x100 ? code : (code | 0x01000000);
}

struct Map {
    int low = 0, high = 0, width = 0;
    KeySym* syms = nullptr;
    Map(Display* display) {
        XDisplayKeycodes(display, &low, &high);
        syms = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &width);
    }
    ~Map() { XFree(syms); }
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    const KeySym* of(int keycode) const { return syms + (keycode - low) * width; }
};

int spare(Display* display) {
    std::set<int> modifiers;
    XModifierKeymap* mods = XGetModifierMapping(display);
    for (int i = 0; i < 8 * mods->max_keypermod; ++i)
        if (mods->modifiermap[i]) modifiers.insert(mods->modifiermap[i]);
    XFreeModifiermap(mods);
    const Map map(display);
    for (int keycode = map.low; keycode <= map.high; ++keycode) {
        bool empty = !modifiers.count(keycode);
        for (int level = 0; empty && level < map.width; ++level) empty = map.of(keycode)[level] == NoSymbol;
        if (empty) std::printf("%d\n", keycode);
    }
    return 0;
}

int bind(Display* display, int argc, char** argv) {
    if (argc < 4 || argc % 2) return usage();
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    struct Binding {
        int keycode;
        KeySym syms[2];
    };
    std::vector<Binding> wanted;
    for (int i = 2; i < argc; i += 2) {
        char* end = nullptr;
        const long keycode = std::strtol(argv[i], &end, 10);
        std::vector<unsigned long> codes;
        if (!*argv[i] || *end || keycode < low || keycode > high || !codePoints(argv[i + 1], codes) || codes.empty() ||
            codes.size() > 2)
            return usage();
        Binding binding{int(keycode), {keysymOf(codes.front()), keysymOf(codes.back())}};
        if (binding.syms[0] == NoSymbol || binding.syms[1] == NoSymbol) return usage();
        wanted.push_back(binding);
    }
    for (Binding& binding : wanted) XChangeKeyboardMapping(display, binding.keycode, 2, binding.syms, 1);
    XSync(display, False);
    const Map map(display);
    for (const Binding& binding : wanted) {
        const KeySym* now = map.of(binding.keycode);
        if (map.width < 2 || now[0] != binding.syms[0] || now[1] != binding.syms[1]) {
            std::fprintf(stderr, "keymap: keycode %d does not read back as bound\n", binding.keycode);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "keymap: no display\n");
        return 1;
    }
    XSetErrorHandler(xError);
    const int status = argc == 2 && !std::strcmp(argv[1], "spare") ? spare(display)
                       : !std::strcmp(argv[1], "bind")             ? bind(display, argc, argv)
                                                                   : usage();
    XCloseDisplay(display);
    return status;
}
