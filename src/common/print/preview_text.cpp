/*
 * Turns the raw text of a report into the lines of one page. A Reader walks the text once from
 * front to back: skip_pages moves to the wanted page, then read_page collects characters in line_
 * and flush moves each finished line to lines_. Control sequences go through control, which asks
 * one of two step tables how much to drop.
 */
#include "print/preview_text.h"

namespace kiv::print {
namespace {

constexpr char16_t kFs = 28;
constexpr char16_t kEsc = 27;
constexpr char16_t kFf = 12;
constexpr char16_t kTab = 9;

// Serves one page only, since the position never goes back; skip_pages has to run before
// read_page. The text is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const QString& text, bool opening) : s_(text), opening_(opening) {}

    // Skips n - 1 pages: each page end drops the rest of its line.
    void skip_pages(int count) {
        // A count of 0 or less skips nothing. If the text has fewer pages, the position stops at
        // the end and read_page returns an empty list.
        int skipped = 0;
        while (skipped < count && i_ < s_.size()) {
            if (s_[i_] == kFf) {
                drop_through_cr();
                ++skipped;
            } else {
                ++i_;
            }
        }
    }

    QStringList read_page() {
        while (i_ < s_.size()) {
            const char16_t c = s_[i_].unicode();
            if (c == kTab) {
                ++i_;
            } else if (c == kEsc) {
                if (!control(escape_step)) break;
            } else if (c == kFs) {
                if (!control(field_separator_step)) break;
            } else if (c == kFf) {
                // Keeps a last line that the page end cuts off without a line feed. If the line
                // was already finished, line_ is empty and no extra blank line is added.
                if (!line_.isEmpty()) flush();
                break;
            } else {
                line_ += QChar(c);
                ++i_;
                if (c == u'\n') flush();
            }
        }
        return lines_;
    }

private:
    // What a control sequence takes from the text, by the character after its lead.
    enum class Step { Keep, Two, Three, Four, Line, Word };

    // The counts include the lead and this character: ESC S gives Four, so two more characters go
    // with it.
    static Step escape_step(char16_t c) {
        switch (c) {
            case u'@':
            case u'0':
            case u'2': return Step::Two;
            case u'3':
            case u'A':
            case u'C':
            case u'W': return Step::Three;
            case u'S':
            case u'T': return Step::Four;
            case u'4': return Step::Line;
            default: return Step::Keep;
        }
    }

    // Needs its own table because the same character can differ by lead: 3 takes three characters
    // after ESC but the rest of the line after FS.
    static Step field_separator_step(char16_t c) {
        switch (c) {
            case u'@':
            case u'U':
            case u'V': return Step::Two;
            case u'S':
            case u'T': return Step::Four;
            case u'3': return Step::Line;
            case u'W':
            case u'v': return Step::Word;
            default: return Step::Keep;
        }
    }

    // The lead (ESC or FS) and what its character takes; false at the end of the text.
    bool control(Step (*step)(char16_t)) {
        // A lead as the very last character has nothing to look up, and reading ends there.
        if (i_ + 1 >= s_.size()) return false;
        const char16_t c = s_[i_ + 1].unicode();
        switch (step(c)) {
            case Step::Two: i_ += 2; break;
            case Step::Three: i_ += 3; break;
            // A step may pass the end of a cut off text; each loop and drop compares the position
            // with the size, so reading simply stops.
            case Step::Four: i_ += 4; break;
            case Step::Line:
                i_ += 2;
                drop_through_cr();
                break;
            case Step::Word:
                i_ += 2;
                // For FS W followed by "abc def" and a line end, the opening reader drops "abc "
                // and keeps "def", while the paging reader drops everything through the line end.
                if (opening_) {
                    // Up to a blank (dropped, reading goes on) or a CR (with its LF).
                    while (i_ < s_.size() && s_[i_] != u' ' && s_[i_] != u'\r') ++i_;
                    if (i_ < s_.size() && s_[i_] == u' ') {
                        ++i_;
                    } else {
                        drop_cr_lf();
                    }
                } else {
                    drop_through_cr();
                }
                break;
            case Step::Keep:
                // Only the lead is dropped; an unlisted character stays as page text.
                line_ += QChar(c);
                i_ += 2;
                break;
        }
        return true;
    }

    // Drops up to and including the next CR, and the LF after it.
    void drop_through_cr() {
        while (i_ < s_.size() && s_[i_] != u'\r') ++i_;
        drop_cr_lf();
    }
    void drop_cr_lf() {
        // Each part is optional, so a lone CR, a lone LF or the end of the text is accepted too.
        if (i_ < s_.size() && s_[i_] == u'\r') ++i_;
        if (i_ < s_.size() && s_[i_] == u'\n') ++i_;
    }

    void flush() {
        QString text = line_;
        // Carriage returns go first, wherever they stand, then the line feed: "ab" with CR LF
        // becomes "ab".
        text.remove(QLatin1Char('\r'));
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        lines_.append(text);
        line_.clear();
    }

    const QString& s_;
    const bool opening_;
    qsizetype i_ = 0;
    QString line_;
    QStringList lines_;
};

}  // namespace

QStringList preview_first_page(const QString& file_text) { return Reader(file_text, true).read_page(); }

QStringList preview_page(const QString& file_text, int n) {
    Reader reader(file_text, false);
    // Page 3 skips two page ends, page 1 none.
    reader.skip_pages(n - 1);
    return reader.read_page();
}

}  // namespace kiv::print
