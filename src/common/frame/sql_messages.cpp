#include "frame/sql_messages.h"

#include "frame/show_ending.h"

#include "app/ending.h"

namespace kiv::app {

void show_failure(Statement statement, const db::Outcome& outcome, QWidget* parent) {
    if (outcome.ok) return;
    show_ending(Ending::write_failure(statement, outcome), parent);
}

void show_failure(const QString& sql, const db::Outcome& outcome, QWidget* parent) {
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    show_failure(verb == QLatin1String("INSERT")   ? Statement::Insert
                 : verb == QLatin1String("UPDATE") ? Statement::Update
                                                   : Statement::Other,
                 outcome, parent);
}

void show_error(const db::Outcome& outcome, QWidget* parent) { show_ending(Ending::failure(outcome), parent); }

bool exe_sql(db::Connection& c, const QString& sql, const QVariantList& params, QWidget* parent) {
    const db::Outcome o = db::exec(c, sql, params);
    show_failure(sql, o, parent);
    return o.ok;
}

bool exe_sql(const QString& sql, const QVariantList& params, QWidget* parent) {
    db::Connection c;
    return exe_sql(c, sql, params, parent);
}

}  // namespace kiv::app
