/*
 * Collects lines in memory until the next one would pass the part's limit, then writes the part
 * and starts another. The count, amount and byte figures belong to the open part and restart with
 * each one, while the lists of paths, counts and amounts grow together by one entry a part.
 * finish() has to follow the last line, since that part is still only in memory.
 */
#include "postal/part_files.h"

#include "app/medium.h"
#include "postal/record_file.h"

#include <cstring>

namespace kiv::postal {

PartFiles::PartFiles(QString folder, QString prefix, qsizetype part_bytes, Trailer trailer)
    : folder_(std::move(folder)), prefix_(std::move(prefix)), part_bytes_(part_bytes), trailer_(std::move(trailer)) {}

bool PartFiles::add(const QByteArray& line, qint64 amount) {
    bytes_ += line.size();
    // Tested before the line is appended: with a limit of 180, two lines of 90 bytes fit and the
    // third opens the next part.
    if (bytes_ > part_bytes_) {
        if (!close_part()) return false;
        bytes_ = line.size();
    }
    part_ += line;
    part_ += "\r\n";
    ++count_;
    total_ += amount;
    return true;
}

bool PartFiles::add_lines(QByteArrayView lines) {
    // The lines that fit the part go into it in one piece.
    const auto take = [this](QByteArrayView run) {
        part_.reserve(part_.size() + run.size() + 256);  // the trailer too
        part_ += run;
    };
    qsizetype from = 0, at = 0;
    while (at < lines.size()) {
        const void* nl = std::memchr(lines.data() + at, '\n', size_t(lines.size() - at));
        const qsizetype next = nl ? static_cast<const char*>(nl) - lines.data() + 1 : lines.size();
        // Less the CR LF, which the limit does not count; each line must therefore end in both
        // characters.
        const qsizetype line = next - at - 2;
        bytes_ += line;
        if (bytes_ > part_bytes_) {
            // `from` marks the first line not yet copied and `at` the one that does not fit, so
            // the closing part gets the lines before it.
            take(lines.sliced(from, at - from));
            if (!close_part()) return false;
            bytes_ = line;
            from = at;
        }
        ++count_;
        at = next;
    }
    take(lines.sliced(from));
    return true;
}

bool PartFiles::finish() { return close_part(); }

bool PartFiles::close_part() {
    // Each part carries the figures of its own lines.
    if (trailer_) part_ += trailer_(count_, total_).toLatin1() + "\r\n";
    const QString path = app::part_file(folder_, prefix_, int(paths_.size()) + 1);
    if (const db::Outcome written = replace_file(path, part_); !written) {
        error_ = written.description;
        return false;
    }
    // Recorded only after the write succeeded, so the three lists stay in step and the next number
    // follows from the size of this one.
    paths_ << path;
    counts_ << count_;
    amounts_ << total_;
    part_.clear();
    bytes_ = count_ = total_ = 0;
    return true;
}

}  // namespace kiv::postal
