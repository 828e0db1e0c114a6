#include "app/sql_messages.h"

#include "dialogs/message_box.h"

#include <QApplication>

namespace kiv::app {

void show_failure(Statement statement, const db::Outcome& outcome, QWidget* parent) {
    if (outcome.ok) return;
    QApplication::restoreOverrideCursor();
    if (outcome.kind == db::ErrorKind::Duplicate) {
        if (statement == Statement::Insert)
            dialogs::inform(QStringLiteral("新 增 重 覆"), parent);
        else if (statement == Statement::Update)
            dialogs::inform(QStringLiteral("修 改 重 覆"), parent);
        return;
    }
    dialogs::inform(QStringLiteral("錯誤:") + outcome.description, parent);
}

void show_failure(const QString& sql, const db::Outcome& outcome, QWidget* parent) {
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    show_failure(verb == QLatin1String("INSERT")   ? Statement::Insert
                 : verb == QLatin1String("UPDATE") ? Statement::Update
                                                   : Statement::Other,
                 outcome, parent);
}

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
