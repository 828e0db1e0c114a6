/*
 * Builds fixture rows in memory as maps from column name to value. work_table_columns supplies the
 * keys, slip_row starts with all of them Null and fills in a Student's data plus constant texts,
 * and two_rows passes two sample students through it. school_row stands apart and returns constant
 * settings. QVariantMap keys are case-sensitive, so mixed spellings such as grade_name and
 * Grade_name2 must be kept exactly.
 */
#pragma once
// Slip rows as program 3600 leaves them in KIV3500_tmp, and a school row.

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in QString's
// own namespace, also when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kiv::test::slips {

// Every column of KIV3500_tmp.
inline QStringList work_table_columns() {
    QStringList c = {"Grade",       "grade_name",  "Clsid",       "Seatno", "Stdname",  "NeedCVS",
                     "CVSBarcode1", "CVSBarcode2", "CVSBarcode3", "CVSFee", "CVSMemo1", "CVSMemo2"};
    // All names come before all amounts, both numbered from 1. With the 12 columns above and the
    // 16 below, the list holds 84.
    for (int i = 1; i <= 28; ++i) c << QStringLiteral("itemname%1").arg(i);
    for (int i = 1; i <= 28; ++i) c << QStringLiteral("itemamt%1").arg(i);
    c << "Totalamt"
      << "Totalamt1"
      << "TotalName"
      << "AllTotalName"
      << "Memo1"
      << "stdaddr"
      << "stdtel"
      << "mailid"
      << "Clsid_name"
      << "Grade_name2"
      << "stdfee"
      << "Stotalamt1"
      << "Stotalamt2"
      << "StotalName1"
      << "StotalName2"
      << "autonum";
    return c;
}

// two_rows fills this by position, so the field order matters; the int fields have no defaults.
struct Student {
    int grade;
    QString grade_name;
    int cls;
    int seat;
    QString name;
    // slip_row ignores entries past the 28th, in the row and in the total alike.
    QList<QPair<QString, int>> items;
    int counter_fee;
    QString mailid;
    QString autonum;
};

// A row as the all-items builder writes it: free item places have empty
// names and Null amounts.
inline QVariantMap slip_row(const Student& s, bool with_store) {
    QVariantMap r;
    // Columns that nothing below sets, such as Stotalamt1, still exist as keys with a Null value.
    for (const QString& c : work_table_columns()) r.insert(c, QVariant());
    int total = 0;
    for (int i = 0; i < 28; ++i) {
        const bool used = i < s.items.size();
        r["itemname" + QString::number(i + 1)] = used ? s.items[i].first : QString();
        if (used) {
            r["itemamt" + QString::number(i + 1)] = s.items[i].second;
            total += s.items[i].second;
        }
    }
    r["Grade"] = s.grade;
    r["grade_name"] = s.grade_name;
    r["Clsid"] = s.cls;
    r["Seatno"] = s.seat;
    r["Stdname"] = s.name;
    r["Totalamt"] = total;
    // The first student of two_rows has 12000 + 345 = 12345 in Totalamt and, with the fee of 40,
    // the text *12385* here. The second has 2635 and no fee, so *2635*.
    r["Totalamt1"] = QStringLiteral("*%1*").arg(total + s.counter_fee);
    // Constant words, not derived from total: they spell 12345 and 12385, the two sums of the
    // first student in two_rows.
    r["TotalName"] = QStringLiteral("壹萬貳仟參佰肆拾伍");
    r["AllTotalName"] = QStringLiteral("壹萬貳仟參佰捌拾伍");
    r["Memo1"] = QStringLiteral("一、請於期限內繳費\r二、逾期請洽學校\r");
    r["stdaddr"] = QStringLiteral("臺北市中正區某路1號");
    r["stdtel"] = QStringLiteral("02-23456789");
    r["mailid"] = s.mailid;
    r["Clsid_name"] = QStringLiteral("忠班");
    r["Grade_name2"] = QStringLiteral("三年級");
    r["stdfee"] = s.counter_fee ? QStringLiteral("上列繳款金額已含手續費 %1 元").arg(s.counter_fee) : QString();
    r["autonum"] = s.autonum;
    // Without the store part the CVS texts below are empty strings, not Null, while CVSFee is 0 in
    // both cases.
    r["NeedCVS"] = with_store;
    r["CVSFee"] = 0;
    r["CVSMemo1"] = with_store ? QStringLiteral("便利商店代收專用區 : 四大超商") : QString();
    r["CVSMemo2"] = with_store ? QStringLiteral("需全額繳費") : QString();
    r["CVSBarcode1"] = with_store ? QStringLiteral("*1412316J2*") : QString();
    r["CVSBarcode2"] = with_store ? QStringLiteral("*712340000123650*") : QString();
    r["CVSBarcode3"] = with_store ? QStringLiteral("*1231000012385*") : QString();
    return r;
}

// One student has a counter fee and the other none, so stdfee appears both filled and empty.
inline QList<QVariantMap> two_rows(bool with_store = false) {
    Student a{3, "三", 1, 5, "王小明", {{"學費", 12000}, {"代辦費", 345}}, 40, "*11412317123400001236507*", "A 00001"};
    Student b{
        3,        "三", 2, 17, "陳美麗", {{"學費", 1500}, {"午餐費", 980}, {"平安保險", 155}}, 0, "*11412317123400002236502*",
        "A 00002"};
    return {slip_row(a, with_store), slip_row(b, with_store)};
}

inline QVariantMap school_row() {
    return QVariantMap{{"SchName", "示範國民小學"},
                       {"GiroName", "示範國小學生代收款專戶"},
                       {"Girono", "12345678"},
                       {"Annual", "114"},
                       {"Term", "一"},
                       {"PayBasis", "依教育部規定收費"},
                       {"Deadline", QDate(2016, 12, 5)},
                       {"Deadline_post", QVariant()},
                       {"mast1", "校長"},
                       {"mast2", "會計主任"},
                       {"mast3", "出納組長"},
                       {"Mast11", "理事主席"},
                       {"Mast12", "經理"},
                       {"Mast13", "司庫"},
                       {"IsUseSubTitle", false},
                       {"Title_kiv", ""},
                       {"second_kiv", ""},
                       {"third_kiv", ""},
                       {"print_select", "1"},
                       {"Presidet", "林大同"},
                       {"Treasure", "張美"},
                       {"Cashier", "歐陽小芬"},
                       {"Mast11_Name", "李四"},
                       {"Mast12_Name", "王五"},
                       {"Mast13_Name", "趙六"},
                       {"mast_pic1", ""},
                       {"mast_pic2", ""},
                       {"mast_pic3", ""},
                       {"Mast11_Pic", ""},
                       {"Mast12_Pic", ""},
                       {"Mast13_Pic", ""},
                       {"mast_pic5", ""}};
}

}  // namespace kiv::test::slips
