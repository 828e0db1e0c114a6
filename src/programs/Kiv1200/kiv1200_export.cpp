// The students of a query as a workbook, and the exchange program's part files.

#include "kiv1200_core.h"

#include "app/medium.h"
#include "app/paths.h"

#include "office/workbook.h"

namespace kiv::p1200 {

QStringList export_heads() {
    QStringList heads;
    for (const db::ListedColumn& c : kQueryTable)
        if (db::shown(c)) heads << QString::fromUtf8(c.header);
    return heads;
}

QString export_students(const QString& path, const QList<QVariantList>& rows) {
    office::Workbook book;
    const int sheet = book.add_sheet(QStringLiteral("學生資料"));
    const QStringList heads = export_heads();
    for (int c = 0; c < heads.size(); ++c) book.set_text(sheet, 0, c, heads[c]);
    int r = 1;
    for (const QVariantList& row : rows) {
        // Every cell is text, so seats, classes and numbers keep their leading zeros.
        for (int c = 0; c < heads.size(); ++c) book.set_text(sheet, r, c, db::text(row.value(c)).trimmed());
        ++r;
    }
    return book.save(path);
}

app::Ending kill_part_files() {
    const db::Outcome o = app::kill_tmpfile(app::exchange_dir(), QStringLiteral("kiv6100t"), true);
    return o ? app::Ending::silent() : app::Ending::file_error(o.description);
}

}  // namespace kiv::p1200
