#pragma once
// The boxes of a failed statement: the statement executor of the windows and
// the standard error box, with the texts of app/sql_messages.h.

#include "app/sql_messages.h"

class QWidget;

namespace kiv::app {

// The statement executor of the windows: runs the statement and, on failure, shows
// "新 增 重 覆" / "修 改 重 覆" for a duplicate key (insert / update; nothing for other
// statements) and "錯誤:" with the description for anything else. Returns true on success.
bool exe_sql(db::Connection& c, const QString& sql, const QVariantList& params = {}, QWidget* parent = nullptr);
// The same on a connection of its own to the session's KIV.mdb, as the windows do.
bool exe_sql(const QString& sql, const QVariantList& params = {}, QWidget* parent = nullptr);
// Shows the executor's message for a failed outcome of `sql` (used by callers that ran exec themselves).
void show_failure(const QString& sql, const db::Outcome& outcome, QWidget* parent = nullptr);
// The same for a write a program's core ran: the kind of statement picks the duplicate message.
void show_failure(Statement statement, const db::Outcome& outcome, QWidget* parent = nullptr);

// The standard error box of a failed database operation: error_text(), critical icon.
void show_error(const db::Outcome& outcome, QWidget* parent = nullptr);

}  // namespace kiv::app
