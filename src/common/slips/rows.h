#pragma once
// Slip rows of KIV3500_tmp: one row per student and collection, built from the
// student's payment-item rows. The builders of programs 3600, 3500, 2900, 3900
// and 2310 differ only in where a student's items go (Placement) and in which
// columns they write (WriteColumns).

#include "db/database.h"
#include "db/read.h"
#include "db/row_table.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kiv::slips {

inline constexpr int kPlaces = 28;      // item places of a slip row
inline constexpr int kItemsTaken = 15;  // item rows of a student that reach the slip
inline constexpr int kFirstBand = 14;   // places of the first receipt band of a split slip

// One row of the payment selection: a student, a payment and one fee item.
struct SelectionRow {
    QString stdid;
    qint64 grade = 0, clsid = 0, seatno = 0, grpid = 0;
    QString grade_name, clsid_name, stdname, stdaddr, stdtel;
    QDate tranday;
    qint64 fee = 0, atm_fee = 0, store_fee = 0;
    bool can_use_cvs = false;
    QString cvs_item, flow_number;
    QString flow_stored;  // hex(flow_number) where the selection reads it: a guard compares the bytes stored
    QString pay_way;      // PayWay, trimmed (the reprint's fee rule)
    qint64 net_fee = 0;   // NetFee
    qint64 itemid = 0;
    QString itemname;
    qint64 itemamt = 0;
};
// From a selection query's row (column names as the payment query gives them).
SelectionRow selection_row(const QVariantMap& row);
// The same from rows as lists in the order of `columns`, each name looked up once.
QList<SelectionRow> selection_rows(const QList<QVariantList>& rows, const QStringList& columns);

// Consecutive rows of one student and fee group: [begin, end) of the selection.
struct StudentSpan {
    int begin = 0, end = 0;
};
QList<StudentSpan> student_spans(const QList<SelectionRow>& rows);

// Where a student's items go on the slip.
struct Placement {
    enum class Kind { AllItems, Split } kind = Kind::AllItems;
    // Split: the item ids of the list (an item in none takes no place) and those
    // ticked, which go to the second band from place 15.
    QList<qint64> listed;
    QSet<qint64> ticked;
    static Placement all_items() { return {}; }
    static Placement split(QList<qint64> listed, QSet<qint64> ticked) {
        return {Kind::Split, std::move(listed), std::move(ticked)};
    }
};

// A slip's fees and store decision, when the builder computes them from the
// student's total rather than reading them from the payment row.
struct SlipFees {
    qint64 fee = 0, atm_fee = 0;
    bool can_use_cvs = false;
    qint64 store_fee = 0;
    QString cvs_item;
};

// How a slip's added fee and its note line are found.
enum class FeeRule {
    Counter,  // the counter fee of an unpaid payment, with the ATM lines
    Reprint,  // a paid payment: the counter fee for way "2", the net ATM fee for way "5"
};

// Where the slip programs differ in what the slip says and counts.
struct SlipPolicy {
    FeeRule fee_rule = FeeRule::Counter;
    // A split slip whose second band would overflow is refused with this text,
    // "%1" naming the student (student_place).
    QString second_band_full;
    QString fee_note_lead = QStringLiteral("至郵局窗口繳款加收手續費 ");
    // With the school's store collection the fee sentence names no amount.
    bool fee_sentence_by_store = true;
    QString reasons_caption = QStringLiteral("身分別:");
    int memo_bytes = 400;
    // All items: every row counts in the total (15 shown), a 29th row is refused.
    bool count_every_item = false;
    // A split gives each band 14 places; a 15th item of a band is refused.
    bool bands_of_fourteen = false;
    // The store section follows the payment's store permission, not the school's.
    bool store_by_payment = false;
    // Fees computed from the student's total (a snapshot), else the payment row's.
    std::function<SlipFees(qint64 total)> fees_of;
};

// What a run shares for every slip.
struct SlipContext {
    QString unitno;       // school row, trimmed
    QString giro_note;    // the school's slip note, trimmed
    QString store_name;   // CVSName
    QDate deadline;       // store deadline
    QDate deadline_post;  // post-office deadline
    bool check_gatm = false;
    bool use_cvs = false;
    bool post_deadline = false;  // the collection uses the post-office deadline
    bool hide_fee_note = false;  // Chk_memo
    bool hide_remitter = false;  // Chk_net
    // A split row's store barcode 2 is the first 16 characters of the postal
    // barcode (the deadline date leading) rather than its last 16.
    bool split_store_code_leads = false;
    // Identity names per student id, in identity order; empty when not shown.
    QHash<QString, QStringList> identities;
    SlipPolicy policy;
};

// "三年2班5號 王小明": where a student sits, for messages.
QString student_place(const SelectionRow& row);

// A split slip of the span would put more ticked items than its second band holds.
bool second_band_overflows(const QList<SelectionRow>& rows, StudentSpan span, const Placement& placement);

struct SlipRow {
    qint64 grade = 0, clsid = 0, seatno = 0;
    QString grade_name, stdname;
    bool need_cvs = false;
    QString cvs_barcode1, cvs_barcode2, cvs_barcode3;
    qint64 cvs_fee = 0;
    QString cvs_memo1, cvs_memo2;
    std::array<QString, kPlaces> itemname;
    std::array<QVariant, kPlaces> itemamt;  // null for a free place
    qint64 totalamt = 0;
    QVariant totalamt1, totalname, alltotalname;  // null when empty
    QString memo1, stdaddr, stdtel, mailid, clsid_name, grade_name2, stdfee;
    qint64 stotalamt1 = 0, stotalamt2 = 0;
    QVariant stotalname1, stotalname2;
    QString autonum;
};

// The slip of the student rows [span.begin, span.end). Fails with its text
// when a value does not fit the slip: a counter, ATM or split store fee above
// 32767, or an item with no place left (the policy's limits name the
// student's grade, class and seat).
db::Read<SlipRow> build_slip(const QList<SelectionRow>& rows, StudentSpan span, const SlipContext& context,
                             const Placement& placement, const QString& autonum);

// The columns a writer names, in the table's order.
struct WriteColumns {
    int places = kItemsTaken;  // 15 (all items) or 28 (split)
    bool subtotals = false;    // Stotalamt1/2, StotalName1/2
    bool store = true;         // NeedCVS ... CVSMemo2
    bool autonum = true;
    static WriteColumns all_items() { return {}; }
    static WriteColumns split() { return {kPlaces, true, true, true}; }
};
QStringList column_list(const WriteColumns& columns);

// "insert into TABLE (A, B) values (?, ?)": a work table's insert of the columns named.
QString insert_statement(const QString& table, const QStringList& columns);

// Writes slip rows into KIV3500_tmp on one connection (the caller's transaction).
class SlipWriter {
public:
    SlipWriter(db::Connection& c, WriteColumns columns);
    // Empties the table before a fill.
    db::Outcome clear();
    db::Outcome write(const SlipRow& row);
    // The values write() binds, in the order of column_list().
    QVariantList values(const SlipRow& row) const;
    // The insert statement, for the builders' error message.
    const QString& statement() const { return sql_; }
    // The table's slips as the layouts print them: by grade, class and seat,
    // then (`InWriteOrder`) as written. Read inside the filling transaction, so a
    // fill of another window committed after this one cannot reach this print.
    // The columns read are all a split slip with its store section writes, the
    // grade and class numbers with them: every column a slip or notice layout prints.
    enum class Order { BySeat, InWriteOrder };
    db::Read<db::RowTable> written(Order order = Order::BySeat) const;
    static QStringList printed_columns();

private:
    db::Connection& c_;
    WriteColumns columns_;
    QString sql_;
    // Parsed on the first write and bound per row: a run writes thousands.
    std::unique_ptr<db::Statement> insert_;
};

}  // namespace kiv::slips
