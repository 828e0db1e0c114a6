#pragma once
// How a refusal names a row it could not write because a row it names was
// deleted since: the row as the box names it, then what is gone beside it,
// "3-2-15 王小明(身分別 2 清寒 已刪除)". A row refused for a change since, with
// nothing gone, is named alone.

#include <QString>
#include <QStringList>

namespace kiv::app {

// What can be gone, as a refusal calls it; the code and name follow where the
// row does not already say them ("身分別 2 清寒", "繳費群組 註冊費").
inline const QString kGoneStudent = QStringLiteral("學生");
inline const QString kGoneIdentity = QStringLiteral("身分別");
inline const QString kGoneItem = QStringLiteral("繳費項目");
inline const QString kGoneGroup = QStringLiteral("繳費群組");
inline const QString kGoneClass = QStringLiteral("班級");

// "kind name", or the kind alone when there is no name.
QString gone_thing(const QString& kind, const QString& name = {});
// `row` with what is gone beside it; `row` alone when nothing is.
QString gone_beside(const QString& row, const QStringList& gone);

}  // namespace kiv::app
