#pragma once
// The statement executor of the windows: a failed statement is told through its
// Ending (app/ending.h) and shown with show_ending().

#include "app/sql_messages.h"

class QWidget;

namespace kiv::frame {

// Runs the statement and, on failure, shows Ending::write_failure: "新 增 重 覆" / "修 改 重 覆"
// for a duplicate key (insert / update), "錯誤:" with the description for anything else.
// Returns true on success.
bool exe_sql(db::Connection& c, const QString& sql, const QVariantList& params = {}, QWidget* parent = nullptr);
// The same on a connection of its own to the session's KIV.mdb, as the windows do.
bool exe_sql(const QString& sql, const QVariantList& params = {}, QWidget* parent = nullptr);

}  // namespace kiv::frame
