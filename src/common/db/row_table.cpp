/*
 * Keeps the rows of a read in one flat list, row after row, so that a cell lies at row * columns +
 * column and the row count follows from the list's length. RowTable::of() fills it from maps and
 * must gather every name first to know the width; read_table() takes the names from the first row
 * and appends as it reads. map(), maps() and first() copy rows back out.
 */
#include "db/row_table.h"

#include <string>
#include <vector>

namespace kiv::db {

RowTable RowTable::of(const QList<QVariantMap>& rows) {
    RowTable t;
    for (const QVariantMap& r : rows)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (t.column(it.key()) < 0) t.columns_ << it.key();
    const qsizetype width = t.columns_.size();
    t.values_.resize(width * rows.size());
    t.rows_ = width == 0 ? rows.size() : 0;
    // Rows of one read share their keys: a map's places are looked up again only when its keys differ.
    std::vector<QString> keys;
    std::vector<int> places;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        bool same = size_t(r.size()) == keys.size();
        size_t k = 0;
        for (auto it = r.cbegin(); same && it != r.cend(); ++it) same = it.key() == keys[k++];
        if (!same) {
            keys.clear();
            places.clear();
            for (auto it = r.cbegin(); it != r.cend(); ++it) {
                keys.push_back(it.key());
                places.push_back(t.column(it.key()));
            }
        }
        k = 0;
        // With 3 columns, the value of row 2 at place 1 goes to 2 * 3 + 1 = 7. A cell whose name
        // the map lacks keeps the invalid QVariant that resize() put there.
        for (auto it = r.cbegin(); it != r.cend(); ++it) t.values_[i * width + places[k++]] = it.value();
    }
    return t;
}

int RowTable::column(QStringView name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].size() == name.size() && columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const QVariant& RowTable::value(qsizetype row, int column) const {
    static const QVariant none;
    if (column < 0 || column >= columns_.size()) return none;
    return values_[row * columns_.size() + column];
}

QVariantMap RowTable::map(qsizetype row) const {
    QVariantMap m;
    for (int i = 0; i < columns_.size(); ++i) m.insert(columns_[i], value(row, i));
    return m;
}

QList<QVariantMap> RowTable::maps() const {
    QList<QVariantMap> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) out << map(i);
    return out;
}

RowTable RowTable::first(qsizetype n) const {
    RowTable t(columns_);
    const qsizetype kept = qMin(n, size());
    t.values_ = values_.mid(0, kept * columns_.size());
    t.rows_ = columns_.isEmpty() ? kept : 0;
    return t;
}

void RowTable::clear() {
    values_.clear();
    rows_ = 0;
}

Read<RowTable> read_table(Connection& c, const QString& sql, const QVariantList& params) {
    Rows q(c, sql, params);
    RowTable t;
    // The last stored text of each column and its value, handed on while it repeats.
    std::vector<std::string> last;
    std::vector<QVariant> last_value;
    while (q.next()) {
        const RowView& r = q.view();
        // True on the first row only, as long as rows have columns. A query without rows never
        // gets here, so its table has no column names and column() answers -1.
        if (last.empty()) {
            for (int i = 0; i < r.size(); ++i) t.columns_ << r.name(i);
            last.resize(t.columns_.size());
            last_value.resize(t.columns_.size());
        }
        for (int i = 0; i < int(last.size()); ++i) {
            const std::optional<QByteArrayView> stored = r.stored_text(i);
            // What is not stored as text is taken as it is and leaves the remembered text alone,
            // so a text that repeats after such a value is still handed on.
            if (!stored) {
                t.values_.append(r.value(i));
                continue;
            }
            std::string& bytes = last[i];
            // The validity test comes first because the remembered bytes start out empty: without
            // it an empty text in the first row would match them and be handed on as an invalid
            // value.
            if (!last_value[i].isValid() || bytes.size() != size_t(stored->size()) ||
                bytes.compare(0, bytes.size(), stored->data(), size_t(stored->size())) != 0) {
                bytes.assign(stored->data(), size_t(stored->size()));
                last_value[i] = r.value(i);
            }
            t.values_.append(last_value[i]);
        }
    }
    if (!q.outcome()) return Read<RowTable>::failed(q.outcome());
    return t;
}

}  // namespace kiv::db
