#pragma once
// Texts that come back row after row (a student's name on each of its item rows,
// the names of a few items): each made once and handed out again while the
// stored bytes are the same, instead of decoded for every row.
#include "db/database.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kiv::db {

class TextCache {
public:
    // The last texts seen in a column, up to `keep` of them.
    explicit TextCache(int keep = 16) : keep_(keep) {}
    // As row.text(column).
    const QString& text(const RowView& row, int column);

private:
    struct Entry {
        QByteArray bytes;
        QString text;
    };
    std::vector<Entry> entries_;
    size_t last_ = 0, next_ = 0;
    int keep_;
    QString other_;
    const QString null_;
};

}  // namespace kiv::db
