/*
 * Translates stored failure and anomaly codes into Chinese texts through two fixed lookup tables,
 * each built on the first call and reused afterwards.
 */
#include "collection/codes.h"

#include <QHash>

namespace kiv::collection {

QString fail_fac_text(const QString& code) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("01"), QStringLiteral("結存不足")},
        {QStringLiteral("02"), QStringLiteral("未申請代繳或用戶號碼錯誤")},
        {QStringLiteral("03"), QStringLiteral("已終止代繳")},
        {QStringLiteral("04"), QStringLiteral("用戶號碼錯誤")},
        {QStringLiteral("05"), QStringLiteral("存簿帳號非活動戶")},
        {QStringLiteral("07"), QStringLiteral("存簿帳號非有效戶")},
        {QStringLiteral("08"), QStringLiteral("存簿帳號錯誤")},
        {QStringLiteral("09"), QStringLiteral("存簿帳號已終止")},
        {QStringLiteral("10"), QStringLiteral("身分證字號不符")},
        {QStringLiteral("12"), QStringLiteral("轉入帳號錯誤")},
        {QStringLiteral("15"), QStringLiteral("超過金額上限")},
        {QStringLiteral("18"), QStringLiteral("檢號錯誤")},
    };
    // Spaces around the code are ignored, but the rest must match exactly: " 01 " gives 結存不足,
    // while "1" gives an empty text, as does a gap in the table such as "06".
    return texts.value(code.trimmed());
}

QString unusual_text(const QString& code) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("a"), QStringLiteral("與資料庫中繳款金額不符")},
        {QStringLiteral("b"), QStringLiteral("資料庫中無此繳費記錄")},
        {QStringLiteral("c"), QStringLiteral("與資料中的繳款金額不符且學生資料已刪除")},
        {QStringLiteral("d"), QStringLiteral("資料庫中無此繳費記錄且學生資料已刪除")},
    };
    // The match is case-sensitive: "a" is found and "A" gives an empty text.
    return texts.value(code.trimmed());
}

}  // namespace kiv::collection
