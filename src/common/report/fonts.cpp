#include "report/fonts.h"

#include "app/ming_faces.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

namespace kiv::report {
namespace {

// A face's metrics with the advances of the characters measured so far: a
// report lays out the same few faces thousands of times, and measuring one
// character through the text engine costs a shaping pass each time.
struct Measured {
    explicit Measured(const QFont& font) : metrics(font), height(metrics.height()) {}
    QFontMetricsF metrics;
    double height;  // asked once: the metrics ask the font engine each time
    QHash<char32_t, double> advances;
};

Measured& measured(const Font& f) {
    // Held by pointer: a face keeps its place while others are added. A run
    // uses a few faces, found by their fields, not by a key made each time.
    struct Entry {
        Font font;
        std::unique_ptr<Measured> measured;
    };
    static std::vector<Entry> cache;
    // The last face asked for is asked for again most of the time.
    static Measured* last_measured = nullptr;
    static Font last;
    auto same = [&f](const Font& g) { return g.size == f.size && g.bold == f.bold && g.italic == f.italic && g.name == f.name; };
    if (last_measured && same(last)) return *last_measured;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Entry& e) { return same(e.font); });
    if (it == cache.end()) it = cache.insert(cache.end(), Entry{f, std::make_unique<Measured>(qfont(f))});
    last = f;
    last_measured = it->measured.get();
    return *last_measured;
}

// A character's advance, measured as its text alone (a surrogate pair is one character).
double advance(Measured& m, QStringView unit) {
    if (unit.size() == 2 && !unit[1].isLowSurrogate()) return m.metrics.horizontalAdvance(unit.toString());
    const char32_t key = unit.size() == 2 ? QChar::surrogateToUcs4(unit[0], unit[1]) : unit[0].unicode();
    auto it = m.advances.constFind(key);
    if (it != m.advances.constEnd()) return it.value();
    const double a = m.metrics.horizontalAdvance(unit.toString());
    m.advances.insert(key, a);
    return a;
}

// Latin letters, digits and hyphens make a run kept whole on a line.
bool in_word(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-';
}

bool line_break(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The characters of text before `end` that print: a line break is no text, so
// a layout that only shows one more empty line shows no more of the text.
int printed_before(const QString& text, int end) {
    return int(end - std::count_if(text.begin(), text.begin() + end, line_break));
}

// One layout of the text. Without `runs` it breaks by character alone; `forced` holds the places where a run that would
// move down whole breaks where it is full instead; `kept` gets the places where
// a run moved down; `reach` is how much of the text (printed_before) the first `shown` lines show.
struct Laid {
    QStringList lines;
    std::vector<int> kept;
    int reach = 0;
};

Laid lay(const QString& text, Measured& fm, double width, int shown, bool runs, const std::vector<int>& forced) {
    Laid r;
    QStringList& out = r.lines;
    const int n = text.size();
    r.reach = n;
    // A line ends before `end`; the first `shown` end where the box stops.
    auto end_line = [&](const QString& l, int end) {
        out.append(l);
        if (out.size() == shown) r.reach = end;
    };
    QString line;
    double used = 0;
    // Blanks where the text no longer fitted take no line, as the designer the
    // layouts were drawn in wraps: "第二聯  學校留存聯一" down a one-character
    // column is nine lines, not ten with an empty one.
    bool at_break = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (line_break(c)) {
            end_line(line, i);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            line.clear();
            used = 0;
            at_break = false;
            continue;
        }
        const bool blank = c == QLatin1Char(' ') || c == QChar(0x3000);
        if (at_break && blank) continue;
        at_break = false;
        // A surrogate pair is one character.
        const int len = (c.isHighSurrogate() && i + 1 < n) ? 2 : 1;
        const QStringView unit = QStringView(text).sliced(i, len);
        const double adv = advance(fm, unit);
        if (!line.isEmpty() && used + adv > width + 0.5) {
            // A code or number (a write-off number keyed at an ATM) moves to
            // the next line whole when it fits there, as a word does; below
            // the box it would not print, so the line breaks where it is full.
            int run = int(line.size());
            if (runs && in_word(c) && out.size() + 1 < shown && std::find(forced.begin(), forced.end(), i) == forced.end())
                while (run > 0 && in_word(line.at(run - 1))) --run;
            double head = 0, whole = 0;  // the run's width on this line, and in all
            if (run > 0 && run < line.size()) {
                for (int k = run; k < line.size(); ++k) head += advance(fm, QStringView(line).sliced(k, 1));
                whole = head;
                for (int k = i; k < n && in_word(text.at(k)); ++k) whole += advance(fm, QStringView(text).sliced(k, 1));
            }
            if (run > 0 && run < line.size() && whole <= width + 0.5) {
                // The run's characters are one unit each and follow on in the text.
                end_line(line.left(run), i - int(line.size() - run));
                r.kept.push_back(i);
                line.remove(0, run);
                used = head;
            } else {
                end_line(line, i);
                line.clear();
                used = 0;
                if (blank) {
                    at_break = true;
                    continue;
                }
            }
        }
        line += unit;
        used += adv;
        i += len - 1;
    }
    if (!(at_break && line.isEmpty())) end_line(line, n);
    r.reach = printed_before(text, r.reach);
    return r;
}

}  // namespace

Barcode barcode_face(const QString& name) {
    if (name.compare(QLatin1String("3 of 9 Barcode"), Qt::CaseInsensitive) == 0) return Barcode::Code39;
    // The "Hr" face prints the human-readable text under the bars.
    if (name.compare(QLatin1String("C39HrP24DhTt"), Qt::CaseInsensitive) == 0) return Barcode::Code39WithText;
    return Barcode::None;
}

QString family_of(const QString& name) {
    if (app::is_ming_face(name)) return app::ming_substitutes().first();
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("DejaVu Sans");
    return app::ming_substitutes().first();
}

QFont qfont(const Font& f) {
    QFont q(family_of(f.name));
    q.setPixelSize(qMax(1, qRound(f.size * 20.0)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    // Unhinted outlines keep the measured widths the same on screen, PDF and printer.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::PreferOutline);
    return q;
}

const QFontMetricsF& metrics(const Font& f) { return measured(f).metrics; }

double line_height(const Font& f) { return measured(f).height; }

QStringList wrap(const QString& text, const Font& f, double width, int shown) {
    if (text.isEmpty()) return {};
    Measured& fm = measured(f);
    // Each run moved down whole is weighed once, from the first: where moving
    // it leaves the box showing less of the text than breaking it where the
    // line is full, it breaks there (a name whose end would fall below the box).
    std::vector<int> forced;
    Laid best = lay(text, fm, width, shown, true, forced);
    if (best.reach == printed_before(text, int(text.size()))) return best.lines;  // all of it shows
    for (int weighed = -1;;) {
        auto next = std::find_if(best.kept.begin(), best.kept.end(), [weighed](int k) { return k > weighed; });
        if (next == best.kept.end()) break;
        weighed = *next;
        std::vector<int> tried = forced;
        tried.push_back(weighed);
        Laid broken = lay(text, fm, width, shown, true, tried);
        if (broken.reach > best.reach) {
            forced = std::move(tried);
            best = std::move(broken);
        }
    }
    // However the runs fell, never less than the character break shows.
    if (!best.kept.empty()) {
        Laid plain = lay(text, fm, width, shown, false, {});
        if (plain.reach > best.reach) return plain.lines;
    }
    return best.lines;
}

}  // namespace kiv::report
