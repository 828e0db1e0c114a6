// The names the windows give the text columns a clerk or a restore can overfill.
#include "db/schema.h"

#include <QHash>

namespace kiv::db {

namespace {

// By the column's name as declared: the engine's refusal quotes it so. The same
// name stands for the same field wherever it is stored (a work table's StdName is
// the student's name); the school's Acctno is not the student's AcctNo.
const QHash<QString, QString>& captions() {
    static const QHash<QString, QString> c = [] {
        QHash<QString, QString> h{
            {QStringLiteral("Userid"), QStringLiteral("使用者代號")},
            {QStringLiteral("Passwd"), QStringLiteral("密碼")},
            {QStringLiteral("ItemName"), QStringLiteral("繳費項目名稱")},
            {QStringLiteral("GrpName"), QStringLiteral("繳費群組名稱")},
            {QStringLiteral("StdName"), QStringLiteral("學生姓名")},
            {QStringLiteral("StdSex"), QStringLiteral("性別")},
            {QStringLiteral("StdNo"), QStringLiteral("學號")},
            {QStringLiteral("AcctName"), QStringLiteral("轉帳戶名")},
            {QStringLiteral("AcctID"), QStringLiteral("轉帳戶身分證編號")},
            {QStringLiteral("Deposit"), QStringLiteral("存款別")},
            {QStringLiteral("OffNo"), QStringLiteral("立帳局號")},
            {QStringLiteral("AcctNo"), QStringLiteral("存簿帳號")},
            {QStringLiteral("GiroNo"), QStringLiteral("劃撥帳號")},
            {QStringLiteral("StdTel"), QStringLiteral("電話號碼")},
            {QStringLiteral("StdAddr"), QStringLiteral("地址")},
        };
        // The receipt work tables' item places.
        for (int i = 1; i <= 28; ++i) h.insert(QStringLiteral("itemname%1").arg(i), QStringLiteral("繳費項目名稱"));
        return h;
    }();
    return c;
}

}  // namespace

QString column_caption(const QString& column) { return captions().value(column); }

}  // namespace kiv::db
