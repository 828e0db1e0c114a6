#pragma once
// The fixture of a program's window tests: an installation root with a fresh
// database, message boxes and starts under the test's script, a user in the
// session, statements run on the database, and the window opened on demand.

#include "app/session.h"
#include "db/database.h"
#include "support/reads.h"
#include "support/scripted.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <memory>

namespace kiv::test {

template <typename Window>
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { app::session().user_id = QStringLiteral("58203"); }

    // Runs a statement on the root's database; a refused statement fails the test.
    void sql(const QString& statement, const QVariantList& params = {}) {
        db::Connection c;
        ASSERT_TRUE(db::exec(c, statement, params).ok) << statement.toStdString();
    }
    QList<QVariantList> rows(const QString& query, const QVariantList& params = {}) {
        db::Connection c;
        return test::select_rows(c, query, params);
    }
    // A new window over the rows written so far (the one opened before goes).
    Window* open() {
        w_ = std::make_unique<Window>();
        w_->show();
        QApplication::processEvents();
        return w_.get();
    }

    TempRoot root_;
    Scripted script_;
    std::unique_ptr<Window> w_;
};

}  // namespace kiv::test
