#pragma once
// Another program's writes timed by a numbering run's serial boxes: the box
// changes once when the run's start is prepared (its work table still empty)
// and again when the stored run is shown, after its commit and before its
// print: the gap a print that read its rows after the commit would fall into.

#include "db/database.h"
#include "report/page.h"
#include "support/reads.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

namespace kiv::test {

// `before` while `table` is empty, `after` once it holds rows; `number` is the serial box.
inline void write_as_serial_shows(QLineEdit* number, const QString& table, const QString& before, const QString& after) {
    QObject::connect(number, &QLineEdit::textChanged, number, [table, before, after] {
        db::Connection c;
        const bool filled =
            test::select_rows(c, QStringLiteral("select count(*) from %1").arg(table)).value(0).value(0).toInt() > 0;
        const QString sql = filled ? after : before;
        EXPECT_TRUE(db::exec(c, sql).ok) << sql.toStdString();
    });
}

// Every text a document prints, "|" after each.
inline QString printed_text(const report::Document& d) {
    QString out;
    for (const report::Page& p : d.pages)
        for (const report::Item& i : p.items) out += i.text() + QLatin1Char('|');
    return out;
}

}  // namespace kiv::test
