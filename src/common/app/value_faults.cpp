/*
 * Builds the sentence a clerk reads when a run stops at a value. A column name is looked up in
 * kValues, which gives its label, the menu entry that sets it and whether it is a fee setting. The
 * fault and the source of the value then pick the wording, so one column can read differently as a
 * school setting and as part of a collection. Nothing is stored between calls.
 */
#include "app/value_faults.h"

#include "app/lists.h"

namespace kiv::app {

namespace {

// The menu entries where the clerk sets the values.
constexpr const char* kFees = "1.4 轉帳及臨櫃之手續費設定";
constexpr const char* kStoreFees = "1.41 超商手續費設定";
constexpr const char* kGroups = "1.3 繳費項目資料設定";
// The doubled backslash is C++ escaping; the clerk sees a single one.
constexpr const char* kAdjust = "2.3 轉帳\\臨櫃費用調整";

// Pointers to literals only, so an entry is cheap to copy. The names hold Chinese and must go
// through utf8() before they are shown.
struct Value {
    const char* column;
    const char* name;
    const char* where;  // nullptr: no window sets it
    // Defaults to false, so entries that leave it out, such as GrpID, get the general wording.
    bool fee = false;   // one of the school's fee settings (and a collection's snapshot of them)
};

// The fee columns take their names from the windows that set them. The older tier set
// (NetSndAmt ... NetExcdFee) has no window: only a restore brings it from a backup.
constexpr Value kValues[] = {
    {"TranFee", "轉帳手續費", kFees, true},
    {"SndAmt", "臨櫃手續費級距下限", kFees, true},
    {"TrdAmt", "臨櫃手續費級距上限", kFees, true},
    {"SmallFee", "臨櫃手續費(未滿下限)", kFees, true},
    {"BtwnFee", "臨櫃手續費(下限至上限)", kFees, true},
    {"ExcdFee", "臨櫃手續費(超過上限)", kFees, true},
    {"NetSndAmt", "網路郵局手續費級距下限", nullptr, true},
    {"NetTrdAmt", "網路郵局手續費級距上限", nullptr, true},
    {"NetSmallFee", "網路郵局手續費(未滿下限)", nullptr, true},
    {"NetBtwnFee", "網路郵局手續費(下限至上限)", nullptr, true},
    {"NetExcdFee", "網路郵局手續費(超過上限)", nullptr, true},
    {"NetATMsndamt", "ATM手續費級距下限", kFees, true},
    {"NetATMTrdAmt", "ATM手續費級距上限", kFees, true},
    {"NetATMsmallFee", "ATM手續費(未滿下限)", kFees, true},
    {"NetATMBtwnFee", "ATM手續費(下限至上限)", kFees, true},
    {"NetATMexcdFee", "ATM手續費(超過上限)", kFees, true},
    {"IsUseCVS", "超商代收委託", kStoreFees, true},
    {"CVSSmallamt", "超商代收第一級金額", kStoreFees, true},
    {"CVSSmallUserFee", "超商第一級繳款人負擔手續費", kStoreFees, true},
    {"CVSSmallGiroFee", "超商第一級帳戶負擔手續費", kStoreFees, true},
    {"CVSBtwnAmt", "超商代收第二級金額", kStoreFees, true},
    {"CVSBtwnUserFee", "超商第二級繳款人負擔手續費", kStoreFees, true},
    {"CVSBtwnGiroFee", "超商第二級帳戶負擔手續費", kStoreFees, true},
    {"CVSMaxAmt", "超商代收第三級金額", kStoreFees, true},
    {"CVSExcdUserFee", "超商第三級繳款人負擔手續費", kStoreFees, true},
    {"CVSExcdGiroFee", "超商第三級帳戶負擔手續費", kStoreFees, true},
    {"GrpID", "繳費群組", kGroups},
    {"GrpName", "繳費群組名稱", kGroups},
    {"ItemAmt", "繳費項目金額", kAdjust},
    {"PayAmt", "應繳金額", kAdjust},
    {"RealAmt", "實收金額", nullptr},
    {"Total", "繳費總金額", nullptr},
    {"KIV8_Payment", "繳費資料", nullptr},
};

// Compares without regard to case, so "tranfee" finds TranFee. The first match wins.
Value find(const QString& column) {
    for (const Value& v : kValues)
        if (column.compare(QLatin1String(v.column), Qt::CaseInsensitive) == 0) return v;
    // Null pointers mark an unknown column; fee stays false, so it never gets the fee wording.
    return {nullptr, nullptr, nullptr};
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The source matters only for fee columns and for empty values. For example, an empty ItemAmt from
// Collection gives "收款資料的繳費項目金額空白,請先在 2.3 轉帳\臨櫃費用調整 中輸入", while from Run it loses the leading
// "收款資料的".
QString value_fault_text(ValueFault fault, ValueSource source, const QString& column) {
    const Value v = find(column);
    const QString name = v.name ? utf8(v.name) : column;
    const QString where = v.where ? utf8(v.where) : QString();
    // At most one of these two is true. A fee column read from Grid or Run sets neither and falls
    // through to the general texts.
    const bool school_fee = v.fee && source == ValueSource::Settings;
    const bool snapshot_fee = v.fee && source == ValueSource::Collection;
    switch (fault) {
        case ValueFault::Empty:
            if (school_fee)
                return QStringLiteral("學校手續費設定不完整(%1),").arg(name) +
                       (where.isEmpty() ? QStringLiteral("此項沒有設定畫面,只由 6.3 回復處理 從備份帶入")
                                        : QStringLiteral("請先在 %1 中輸入").arg(where));
            // Names no menu entry even when the column has one: the snapshot is filled from the
            // school settings when the collection is produced.
            if (snapshot_fee)
                return QStringLiteral("收款資料的手續費不完整(%1),此項於產生收款資料時由學校手續費設定帶入").arg(name);
            // Returns before a menu entry could be added, since the value is typed in the grid
            // itself.
            if (source == ValueSource::Grid) return QStringLiteral("%1空白,請輸入").arg(name);
            return (source == ValueSource::Collection ? QStringLiteral("收款資料的%1空白") : QStringLiteral("%1空白")).arg(name) +
                   (where.isEmpty() ? QString() : QStringLiteral(",請先在 %1 中輸入").arg(where));
        case ValueFault::Overflow:
            if (school_fee)
                return QStringLiteral("溢位:學校手續費設定 %1").arg(name) +
                       (where.isEmpty() ? QString() : QStringLiteral(",請在 %1 中更正").arg(where));
            if (snapshot_fee) return QStringLiteral("溢位:收款資料的手續費 %1").arg(name);
            // Here the menu entry is left out even if the column has one; just the school's fees
            // point to it on overflow.
            return QStringLiteral("溢位:%1").arg(name);
        case ValueFault::NotListed: return QStringLiteral("%1須從清單中選取").arg(name);
        case ValueFault::TooMany: return QStringLiteral("%1超過清單可列出的 %2 筆").arg(name).arg(kListCapacity);
        case ValueFault::NoRecord: return QStringLiteral("查無此筆%1,請重新查詢").arg(name);
    }
    // Reached only by a value outside the enumeration. With no default in the switch, compilers
    // can warn when a new fault has no case.
    return {};
}

}  // namespace kiv::app
