/*
 * Runs a statement, shows a box if it fails and hands back only success or failure. The overload
 * without a connection opens one for that single statement, so a transaction cannot span several
 * such calls.
 */
#include "frame/sql_messages.h"

#include "frame/show_ending.h"

#include "app/ending.h"

namespace kiv::frame {

bool exe_sql(db::Connection& c, const QString& sql, const QVariantList& params, QWidget* parent) {
    const db::Outcome o = db::exec(c, sql, params);
    if (!o) show_ending(app::Ending::write_failure(sql, o), parent);
    return o.ok;
}

bool exe_sql(const QString& sql, const QVariantList& params, QWidget* parent) {
    db::Connection c;
    return exe_sql(c, sql, params, parent);
}

}  // namespace kiv::frame
