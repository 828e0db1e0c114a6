#pragma once
// Rows of one read as the read gave them: the column names once, then each row's
// values in their order, so that a read of thousands of rows makes no map a row.
// What a layout prints from (report::Report::run looks each column up once).

#include "db/database.h"
#include "db/read.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace kiv::db {

class RowTable {
public:
    RowTable() = default;
    explicit RowTable(QStringList columns) : columns_(std::move(columns)) {}
    // The rows of maps under the names their keys give, without regard to case (a
    // later key of the same name in a map's order stands); a name a map lacks is
    // an invalid QVariant in its row, as the map would answer.
    static RowTable of(const QList<QVariantMap>& rows);

    const QStringList& columns() const { return columns_; }
    // A column's place, without regard to case; -1 when there is none.
    int column(QStringView name) const;
    qsizetype size() const { return columns_.isEmpty() ? rows_ : values_.size() / columns_.size(); }
    bool isEmpty() const { return size() == 0; }
    // A row's value in a column; an invalid QVariant for a column of -1.
    const QVariant& value(qsizetype row, int column) const;
    QVariant value(qsizetype row, QStringView name) const { return value(row, this->column(name)); }
    // One row as a map of its columns (for a check or a short list).
    QVariantMap map(qsizetype row) const;
    QList<QVariantMap> maps() const;
    // The first `n` rows (all of them when there are fewer).
    RowTable first(qsizetype n) const;
    void clear();
    bool operator==(const RowTable& other) const = default;

private:
    friend Read<RowTable> read_table(Connection& c, const QString& sql, const QVariantList& params);
    QStringList columns_;
    QList<QVariant> values_;  // row after row
    qsizetype rows_ = 0;      // counted only while there are no columns
};

// A query read into a table, each value as select_rows() gives it; a text stored
// as the one above it in its column is handed on, not made again.
Read<RowTable> read_table(Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace kiv::db
