#pragma once
// Program 2600's listings as workbooks: the detail workbook with one sheet per
// fee group, the totals workbook with the one sheet "郵政轉帳臨櫃總表".

#include "kiv2600_core.h"
#include "office/workbook.h"

namespace kiv::p2600 {

// The file a typed export path names: a ".xls" name is written as ".xlsx".
QString workbook_path(const QString& typed);
// Whether the path lies in the removable-medium folder, where nothing is exported.
bool on_removable_medium(const QString& path);

struct BuiltBook {
    office::Workbook book;
    int students = 0;
};
BuiltBook detail_workbook(const DetailData& data, const QDate& today);
BuiltBook totals_workbook(const TotalsData& data, const QDate& today);

}  // namespace kiv::p2600
