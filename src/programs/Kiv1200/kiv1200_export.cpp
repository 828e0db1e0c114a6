// The students of a query as a workbook, and the exchange program's part files.

#include "kiv1200_core.h"

#include "app/medium.h"
#include "app/paths.h"

#include "office/workbook.h"

namespace kiv::p1200 {

QStringList export_heads() {
    return {QStringLiteral("純臨櫃"),   QStringLiteral("年級"),     QStringLiteral("班別"),
            QStringLiteral("座號"),     QStringLiteral("姓名"),     QStringLiteral("性別"),
            QStringLiteral("學號"),     QStringLiteral("轉帳戶名"), QStringLiteral("轉帳戶身分證編號"),
            QStringLiteral("立帳局號"), QStringLiteral("存簿帳號"), QStringLiteral("識別碼")};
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
