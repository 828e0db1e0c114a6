/*
 * Compares a column's raw stored bytes with those of recently decoded texts, and decodes only on a
 * miss. The date reader sits on a one-entry cache and parses again only when the text differs. A
 * returned reference points into the cache, so use or copy it before the next call.
 */
#include "db/text_cache.h"

#include <sqlite3.h>
#include <cstring>

namespace kiv::db {

const QString& TextCache::text(const RowView& row, int column) {
    sqlite3_stmt* st = row.st_;
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_TEXT: break;
        case SQLITE_NULL: return null_;
        default: other_ = row.text(column); return other_;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int n = sqlite3_column_bytes(st, column);
    const auto same = [&](const Entry& e) {
        return e.bytes.size() == n && std::memcmp(e.bytes.constData(), bytes, size_t(n)) == 0;
    };
    if (last_ < entries_.size() && same(entries_[last_])) return entries_[last_].text;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (same(entries_[i])) {
            last_ = i;
            return entries_[i].text;
        }
    // The bytes are kept before the text is read: reading it may convert the value in place.
    Entry e{QByteArray(bytes, n), QString()};
    e.text = row.text(column);
    if (entries_.size() < size_t(keep_)) {
        last_ = entries_.size();
        entries_.push_back(std::move(e));
    } else {
        // Entries are replaced in rotation: with 16 kept, the 17th distinct text overwrites entry
        // 0 and the next miss entry 1.
        last_ = next_;
        entries_[next_] = std::move(e);
        next_ = (next_ + 1) % entries_.size();
    }
    return entries_[last_].text;
}

QDate DateCache::date(const RowView& row, int column) {
    // `read_` forces the first read, since an empty first text would equal the initial `text_`.
    if (const QString& t = texts_.text(row, column); !read_ || t != text_) {
        text_ = t;
        date_ = row.value(column).toDate();
        read_ = true;
    }
    return date_;
}

}  // namespace kiv::db
