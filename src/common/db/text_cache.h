#pragma once
// Texts that come back row after row (a student's name on each of its item rows,
// the names of a few items): each made once and handed out again while the
// stored bytes are the same, instead of decoded for every row.
#include "db/database.h"

#include <QByteArray>
#include <QDate>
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

// Dates that come back row after row (a collection's day on each of its rows):
// read again only when the column's stored text changes.
class DateCache {
public:
    // As row.value(column).toDate().
    QDate date(const RowView& row, int column);

private:
    TextCache texts_{1};
    QString text_;
    QDate date_;
    bool read_ = false;
};

}  // namespace kiv::db
