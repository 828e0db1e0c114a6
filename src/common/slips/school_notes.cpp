/*
 * Pairs a school row's stored values with what the window showed, and writes changed fields back
 * through the guarded write.
 */
#include "slips/school_notes.h"

#include "slips/print_run.h"

namespace kiv::slips {

db::LoadedRecord school_record(const QVariantMap& row, const QList<std::pair<QString, QString>>& fields,
                               const QVariantMap& shown) {
    db::LoadedRecord r{QStringLiteral("KIV2_School"), {}, {}, QStringLiteral("學校基本資料"), shown, fields};
    // Taken from the row, not from `shown`, so the guard has the stored value to compare.
    for (const auto& [column, label] : fields) r.loaded.insert(column, school_column(row, column));
    return r;
}

db::Guarded store_school_notes(const db::LoadedRecord& loaded, const QVariantMap& now) {
    db::Connection c;
    if (!c.is_open()) return db::Guarded::failed(db::open_failure(c));
    return db::write_changed(c, loaded, now);
}

}  // namespace kiv::slips
