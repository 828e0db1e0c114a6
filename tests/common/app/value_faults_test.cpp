// A run that stops at a value names the value, where it was read and where the
// clerk sets it, in Chinese: never the old run time's "Invalid use of Null" or
// "Overflow".
#include "app/value_faults.h"

#include <gtest/gtest.h>

using namespace kiv;
using app::ValueFault;
using app::ValueSource;

TEST(ValueFaults, EachTextNamesTheValueAndWhereItIsSet) {
    const struct {
        ValueFault fault;
        ValueSource source;
        const char* column;
        const char* text;
    } cases[] = {
        // The school's fees: the window that sets them, or that none does.
        {ValueFault::Empty, ValueSource::Settings, "TranFee",
         "學校手續費設定不完整(轉帳手續費),請先在 1.4 轉帳及臨櫃之手續費設定 中輸入"},
        {ValueFault::Empty, ValueSource::Settings, "cvssmallamt",
         "學校手續費設定不完整(超商代收第一級金額),請先在 1.41 超商手續費設定 中輸入"},
        {ValueFault::Empty, ValueSource::Settings, "NetSndAmt",
         "學校手續費設定不完整(網路郵局手續費級距下限),此項沒有設定畫面,只由 6.3 回復處理 從備份帶入"},
        {ValueFault::Overflow, ValueSource::Settings, "SndAmt",
         "溢位:學校手續費設定 臨櫃手續費級距下限,請在 1.4 轉帳及臨櫃之手續費設定 中更正"},
        // A collection's snapshot of them, taken when it was made.
        {ValueFault::Empty, ValueSource::Collection, "ExcdFee",
         "收款資料的手續費不完整(臨櫃手續費(超過上限)),此項於產生收款資料時由學校手續費設定帶入"},
        {ValueFault::Overflow, ValueSource::Collection, "NetATMTrdAmt", "溢位:收款資料的手續費 ATM手續費級距上限"},
        // A collection's amounts, a grid's cell, the run's sums.
        {ValueFault::Empty, ValueSource::Collection, "ItemAmt",
         "收款資料的繳費項目金額空白,請先在 2.3 轉帳\\臨櫃費用調整 中輸入"},
        {ValueFault::Empty, ValueSource::Collection, "RealAmt", "收款資料的實收金額空白"},
        {ValueFault::Empty, ValueSource::Grid, "ItemAmt", "繳費項目金額空白,請輸入"},
        {ValueFault::Overflow, ValueSource::Run, "Total", "溢位:繳費總金額"},
        // The fee groups' list.
        {ValueFault::Empty, ValueSource::Settings, "GrpName", "繳費群組名稱空白,請先在 1.3 繳費項目資料設定 中輸入"},
        {ValueFault::NotListed, ValueSource::Settings, "GrpID", "繳費群組須從清單中選取"},
        {ValueFault::TooMany, ValueSource::Settings, "GrpID", "繳費群組超過清單可列出的 501 筆"},
        {ValueFault::NoRecord, ValueSource::Collection, "KIV8_Payment", "查無此筆繳費資料,請重新查詢"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::value_fault_text(c.fault, c.source, QString::fromLatin1(c.column)), QString::fromUtf8(c.text)) << c.column;
}
