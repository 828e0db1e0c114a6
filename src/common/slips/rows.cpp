/*
 * Turns the rows of a payment selection into slip rows and stores them in KIV3500_tmp. The
 * selection is read into SelectionRow values and cut into spans of one student and fee group; each
 * span becomes one SlipRow, its items placed first because the later steps use their total.
 * SlipWriter binds that row to an insert whose names come from column_list(), while each_value()
 * supplies the values in the same order, so the two must change together. The spans are right only
 * when a student's rows stand next to each other in the selection.
 */
#include "slips/rows.h"

#include "slips/codes.h"
#include "text/amounts.h"
#include "text/big5.h"
#include "text/grades.h"

namespace kiv::slips {
namespace {

const QChar kCr(13);
constexpr qint64 kInt16Max = 32767;

QVariant null_if_empty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// A text is cut to its first ten characters, the length of yyyy-MM-dd, so a time after the date
// does not spoil the parse. A null or unreadable value gives an invalid QDate, not an error.
QDate date_value(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Null is false; by QVariant's rules a text is true unless it is empty, "0" or "false".
bool flag(const QVariant& v) { return !v.isNull() && (v.toBool() || v.toLongLong() != 0); }

}  // namespace

// The map is searched with exact case, so the query's column names must be spelled as here. Only
// this reader fills pay_way and net_fee; selection_rows() leaves them at their defaults, so the
// reprint fee rule needs rows read here.
SelectionRow selection_row(const QVariantMap& r) {
    SelectionRow s;
    s.stdid = db::text(r.value(QStringLiteral("Stdid")));
    s.grade = db::number(r.value(QStringLiteral("Grade")));
    s.clsid = db::number(r.value(QStringLiteral("Clsid")));
    s.seatno = db::number(r.value(QStringLiteral("Seatno")));
    s.grpid = db::number(r.value(QStringLiteral("Grpid")));
    s.grade_name = db::text(r.value(QStringLiteral("Grade_name")));
    s.clsid_name = db::text(r.value(QStringLiteral("Clsid_name")));
    s.stdname = db::text(r.value(QStringLiteral("StdName")));
    s.stdaddr = db::text(r.value(QStringLiteral("StdAddr")));
    s.stdtel = db::text(r.value(QStringLiteral("StdTel")));
    s.tranday = date_value(r.value(QStringLiteral("TranDay")));
    s.fee = db::number(r.value(QStringLiteral("Fee")));
    s.atm_fee = db::number(r.value(QStringLiteral("NetATMFee")));
    s.store_fee = db::number(r.value(QStringLiteral("CVSFee")));
    s.can_use_cvs = flag(r.value(QStringLiteral("CanUseCVS")));
    s.cvs_item = db::text(r.value(QStringLiteral("CVSItem")));
    s.flow_number = db::text(r.value(QStringLiteral("flow_number")));
    s.flow_stored = db::text(r.value(QStringLiteral("flow_stored")));
    s.pay_way = db::text(r.value(QStringLiteral("PayWay"))).trimmed();
    s.net_fee = db::number(r.value(QStringLiteral("NetFee")));
    s.itemid = db::number(r.value(QStringLiteral("Itemid")));
    s.itemname = db::text(r.value(QStringLiteral("itemname")));
    s.itemamt = db::number(r.value(QStringLiteral("Itemamt")));
    return s;
}

QList<SelectionRow> selection_rows(const QList<QVariantList>& rows, const QStringList& columns) {
    // Matches a name in any letter case; -1 marks a column the query does not have.
    auto at = [&](const char* name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const int stdid = at("Stdid"), grade = at("Grade"), clsid = at("Clsid"), seatno = at("Seatno"), grpid = at("Grpid"),
              grade_name = at("Grade_name"), clsid_name = at("Clsid_name"), stdname = at("StdName"), stdaddr = at("StdAddr"),
              stdtel = at("StdTel"), tranday = at("TranDay"), fee = at("Fee"), atm_fee = at("NetATMFee"),
              store_fee = at("CVSFee"), can_use = at("CanUseCVS"), cvs_item = at("CVSItem"), flow = at("flow_number"),
              flow_stored = at("flow_stored"), itemid = at("Itemid"), itemname = at("itemname"), itemamt = at("Itemamt");
    QList<SelectionRow> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        // A missing column reads as null, and so does a row shorter than the column list, since
        // QList::value() gives a default QVariant past the end.
        auto v = [&](int i) { return i < 0 ? QVariant() : r.value(i); };
        SelectionRow s;
        s.stdid = db::text(v(stdid));
        s.grade = db::number(v(grade));
        s.clsid = db::number(v(clsid));
        s.seatno = db::number(v(seatno));
        s.grpid = db::number(v(grpid));
        s.grade_name = db::text(v(grade_name));
        s.clsid_name = db::text(v(clsid_name));
        s.stdname = db::text(v(stdname));
        s.stdaddr = db::text(v(stdaddr));
        s.stdtel = db::text(v(stdtel));
        s.tranday = date_value(v(tranday));
        s.fee = db::number(v(fee));
        s.atm_fee = db::number(v(atm_fee));
        s.store_fee = db::number(v(store_fee));
        s.can_use_cvs = flag(v(can_use));
        s.cvs_item = db::text(v(cvs_item));
        s.flow_number = db::text(v(flow));
        s.flow_stored = db::text(v(flow_stored));
        s.itemid = db::number(v(itemid));
        s.itemname = db::text(v(itemname));
        s.itemamt = db::number(v(itemamt));
        out.append(std::move(s));
    }
    return out;
}

// Compares neighbours only: seats 1, 1, 2 give [0,2) and [2,3), but 1, 2, 1 would give three spans
// and so two slips for seat 1. A student with two fee groups gets a span for each. No span is ever
// empty, which build_slip() relies on.
QList<StudentSpan> student_spans(const QList<SelectionRow>& rows) {
    QList<StudentSpan> spans;
    int i = 0;
    while (i < rows.size()) {
        const SelectionRow& f = rows[i];
        int j = i + 1;
        while (j < rows.size() && rows[j].grade == f.grade && rows[j].clsid == f.clsid && rows[j].seatno == f.seatno &&
               rows[j].grpid == f.grpid)
            ++j;
        spans.append({i, j});
        i = j;
    }
    return spans;
}

db::Read<SlipRow> build_slip(const QList<SelectionRow>& rows, StudentSpan span, const SlipContext& cx, const Placement& placement,
                             const QString& autonum) {
    auto fail = [](const QString& why) { return db::Read<SlipRow>::failed(db::failed(why)); };
    // The first row speaks for the whole span: name, address, fees and payment way are read from
    // it alone, so an empty span must not be passed in.
    const SelectionRow& f = rows[span.begin];
    const bool split = placement.kind == Placement::Kind::Split;
    SlipRow r;
    r.grade = f.grade;
    r.grade_name = text::grade_chinese(QString::number(f.grade));
    r.grade_name2 = f.grade_name;
    r.clsid = f.clsid;
    r.clsid_name = f.clsid_name;
    r.seatno = f.seatno;
    r.stdname = f.stdname;
    r.stdaddr = f.stdaddr;
    r.stdtel = f.stdtel;

    const SlipPolicy& policy = cx.policy;
    const auto refuse_places = [&] {
        return fail(QStringLiteral("%1年%2班%3號的收費項目超過單據可列印的項目數").arg(f.grade).arg(f.clsid).arg(f.seatno));
    };

    // Items: the first 15 rows of the student count (all of them when the
    // policy says so); the placement says where each goes.
    qint64 total = 0;
    // Both are array indexes, so the second band starts at index 14, which is place 15. The bands
    // cannot overwrite each other: with 15 items taken at most, an unticked item reaches index 14
    // only when all 15 are unticked. Raising kItemsTaken would break that.
    int first = 0, second = kFirstBand;
    int taken = 0;
    for (int i = span.begin; i < span.end; ++i) {
        ++taken;
        const SelectionRow& item = rows[i];
        // With 16 items of 100 each the total is 1500 when the loop stops here, and 1600 when the
        // policy counts every item; the sixteenth gets no place either way.
        if (taken > kItemsTaken) {
            if (split || !policy.count_every_item) break;
            if (taken > kPlaces) return refuse_places();
            total += item.itemamt;
            continue;
        }
        total += item.itemamt;
        // Stays -1 for a split item that is not listed. Its amount is already in the total but
        // goes into neither subtotal, so the two subtotals can add up to less than the total.
        int place = -1;
        if (!split) {
            place = taken - 1;
        } else if (placement.listed.contains(item.itemid)) {
            if (placement.ticked.contains(item.itemid)) {
                // Fourteen ticked items fill indexes 14 to 27, so this is reached only when all 15
                // items taken are ticked. The policy's own text comes first, then the message with
                // the student's seat, then the plain index message.
                if (second >= kPlaces) {
                    if (!policy.second_band_full.isEmpty()) return fail(policy.second_band_full.arg(student_place(f)));
                    if (policy.bands_of_fourteen) return refuse_places();
                    return fail(QStringLiteral("陣列索引超出範圍"));
                }
                place = second++;
                r.stotalamt2 += item.itemamt;
            } else {
                // Without this policy a fifteenth unticked item is let through to index 14, the
                // first place of the second band, which is still free then.
                if (policy.bands_of_fourteen && first >= kFirstBand) return refuse_places();
                place = first++;
                r.stotalamt1 += item.itemamt;
            }
        }
        if (place >= 0) {
            r.itemname[place] = item.itemname;
            r.itemamt[place] = item.itemamt;
        }
    }

    SlipFees fees;
    // Needs the finished total, so it cannot move above the item loop.
    if (policy.fees_of) {
        fees = policy.fees_of(total);
    } else {
        fees.fee = f.fee;
        fees.atm_fee = f.atm_fee;
        fees.can_use_cvs = f.can_use_cvs;
        fees.store_fee = f.store_fee;
        fees.cvs_item = f.cvs_item;
    }

    // Handling fees the slip holds in 16 bits; a larger one does not fit.
    const qint64 atm_fee = fees.atm_fee > 0 ? fees.atm_fee : 0;
    QString fee_note;
    qint64 counter_fee = 0;
    if (policy.fee_rule == FeeRule::Reprint) {
        // A reprint names the fee the payer paid on top: at the counter, or through the net ATM.
        QString kind;
        // A payment made any other way, or without a fee, leaves counter_fee at 0: no fee note, no
        // fee sentence, and the grand total equals the total. The store fields of the row keep
        // their defaults on a reprint.
        if (f.pay_way == QLatin1String("2") && fees.fee > 0) {
            counter_fee = fees.fee;
            kind = QStringLiteral("另收臨櫃手續費 ");
        } else if (f.pay_way == QLatin1String("5") && f.net_fee > 0) {
            counter_fee = atm_fee;
            kind = QStringLiteral("另收網路ATM手續費 ");
        }
        if (counter_fee > kInt16Max) return fail(QStringLiteral("溢位"));
        if (counter_fee > 0) {
            // Hiding the note drops only this line; the fee still counts in the grand total and in
            // the fee sentence.
            if (!cx.hide_fee_note) fee_note = kind + QString::number(counter_fee) + QStringLiteral(" 元") + kCr;
            r.stdfee = QStringLiteral("上列繳款金額已含手續費 ") + QString::number(fees.fee) + QStringLiteral(" 元");
        }
    } else {
        if (atm_fee > kInt16Max) return fail(QStringLiteral("溢位"));
        // The store fee is held to the limit only on a split slip or when the fees were computed;
        // an all-items slip takes the payment row's figure as it is.
        if ((split || policy.fees_of) && fees.store_fee > kInt16Max) return fail(QStringLiteral("溢位"));
        r.cvs_fee = fees.store_fee;
        r.need_cvs = fees.can_use_cvs;
        if (fees.fee > 0) {
            if (fees.fee > kInt16Max) return fail(QStringLiteral("溢位"));
            counter_fee = fees.fee;
            if (!cx.hide_fee_note) fee_note = policy.fee_note_lead + QString::number(fees.fee) + QStringLiteral(" 元") + kCr;
            // The condition picks between two whole sentences: the amount and its unit belong to
            // the second one only, and the first ends in a carriage return. It looks at the
            // school's setting, even where the store section follows the payment's permission.
            r.stdfee = cx.use_cvs && policy.fee_sentence_by_store
                           ? QStringLiteral("郵局繳款金額已含手續費") + kCr
                           : QStringLiteral("上列繳款金額已含手續費 ") + QString::number(fees.fee) + QStringLiteral(" 元");
        }
    }
    r.autonum = autonum;

    QString identity_line;
    // A student without an entry gets an empty list and so no identity line; blank names are
    // dropped before joining, so no stray commas print.
    const QStringList names = cx.identities.value(f.stdid);
    QStringList kept;
    for (const QString& n : names)
        if (!n.trimmed().isEmpty()) kept << n.trimmed();
    if (!kept.isEmpty()) identity_line = policy.reasons_caption + kept.join(u',') + kCr;

    // The codes get the item total and the added counter fee as separate figures, so both must be
    // settled before this point.
    CodeInput in;
    in.unitno = cx.unitno;
    in.stdid = f.stdid;
    in.tranday = f.tranday;
    in.grpid = f.grpid;
    in.post_deadline = cx.deadline_post;
    in.use_post_deadline = cx.post_deadline;
    in.check_gatm = cx.check_gatm;
    in.use_cvs = policy.store_by_payment ? fees.can_use_cvs : cx.use_cvs;
    in.store_deadline = cx.deadline;
    in.store_name = cx.store_name;
    in.store_item = fees.cvs_item;
    in.store_fee = fees.store_fee;
    in.atm_fee = atm_fee;
    in.total = total;
    in.counter_fee = counter_fee;
    in.hide_remitter = cx.hide_remitter;
    in.store_code_leads = split && cx.split_store_code_leads;
    const SlipCodes codes = make_codes(in);
    r.mailid = codes.mailid;
    r.totalamt1 = codes.totalamt1;
    r.cvs_barcode1 = codes.cvs_barcode1;
    r.cvs_barcode2 = codes.cvs_barcode2;
    r.cvs_barcode3 = codes.cvs_barcode3;
    r.cvs_memo1 = codes.cvs_memo1;
    r.cvs_memo2 = codes.cvs_memo2;

    // A reprint leaves out only the ATM lines; the barcodes and the other codes are still filled
    // in above.
    const QString atm_lines = policy.fee_rule == FeeRule::Reprint ? QString() : codes.atm_section;
    // The cut falls on the end of the joined text, so an overlong note loses the school's own note
    // first and the fee line last. The closing carriage return is added before the cut and may go
    // with it.
    r.memo1 = text::big5_left(QString(fee_note + atm_lines + identity_line + cx.giro_note + kCr), policy.memo_bytes);
    r.totalamt = total;
    // With a total of 1500 and a counter fee of 15, totalname spells 1500 and alltotalname 1515;
    // totalamt stays 1500.
    r.totalname = null_if_empty(text::amount_chinese(QString::number(total)));
    r.alltotalname = null_if_empty(text::amount_chinese(QString::number(total + counter_fee)));
    if (split) {
        r.stotalname1 = null_if_empty(text::amount_chinese(QString::number(r.stotalamt1)));
        r.stotalname2 = null_if_empty(text::amount_chinese(QString::number(r.stotalamt2)));
    }
    return r;
}

// Above grade 12 the grade word stands without 年.
QString student_place(const SelectionRow& f) {
    const QString grade = text::grade_chinese(QString::number(f.grade));
    return grade + (f.grade <= 12 ? QStringLiteral("年") : QString()) + QString::number(f.clsid) + QStringLiteral("班") +
           QString::number(f.seatno) + QStringLiteral("號 ") + f.stdname.trimmed();
}

// Lets a caller find the overflow without building the slip. It must count as build_slip() does:
// only the first 15 rows, and only items both listed and ticked. Fourteen fit, fifteen overflow,
// and a ticked sixteenth row changes nothing.
bool second_band_overflows(const QList<SelectionRow>& rows, StudentSpan span, const Placement& placement) {
    if (placement.kind != Placement::Kind::Split) return false;
    int second = 0, taken = 0;
    for (int i = span.begin; i < span.end && ++taken <= kItemsTaken; ++i)
        if (placement.listed.contains(rows[i].itemid) && placement.ticked.contains(rows[i].itemid)) ++second;
    return second > kPlaces - kFirstBand;
}

// The order here is the bind order of each_value(), and each optional block must hang on the same
// flag in both. All items with the store section and autonum make 54 columns, a split slip 84.
QStringList column_list(const WriteColumns& w) {
    QStringList c{QStringLiteral("Grade"), QStringLiteral("grade_name"), QStringLiteral("Clsid"), QStringLiteral("Seatno"),
                  QStringLiteral("Stdname")};
    if (w.store)
        c << QStringLiteral("NeedCVS") << QStringLiteral("CVSBarcode1") << QStringLiteral("CVSBarcode2")
          << QStringLiteral("CVSBarcode3") << QStringLiteral("CVSFee") << QStringLiteral("CVSMemo1")
          << QStringLiteral("CVSMemo2");
    for (int i = 1; i <= kItemsTaken; ++i) c << QStringLiteral("itemname%1").arg(i) << QStringLiteral("itemamt%1").arg(i);
    c << QStringLiteral("Totalamt") << QStringLiteral("Totalamt1") << QStringLiteral("TotalName")
      << QStringLiteral("AllTotalName") << QStringLiteral("Memo1") << QStringLiteral("stdaddr") << QStringLiteral("stdtel")
      << QStringLiteral("mailid") << QStringLiteral("Clsid_name") << QStringLiteral("Grade_name2") << QStringLiteral("stdfee");
    // Places 16 to 28 follow the fixed columns rather than the first 15 places; with 15 places the
    // loop adds nothing.
    for (int i = kItemsTaken + 1; i <= w.places; ++i)
        c << QStringLiteral("itemname%1").arg(i) << QStringLiteral("itemamt%1").arg(i);
    if (w.subtotals)
        c << QStringLiteral("Stotalamt1") << QStringLiteral("Stotalamt2") << QStringLiteral("StotalName1")
          << QStringLiteral("StotalName2");
    if (w.autonum) c << QStringLiteral("autonum");
    return c;
}

// Names go into the text unquoted, so they must be plain identifiers; the values are left to the
// marks, one per column.
QString insert_statement(const QString& table, const QStringList& columns) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

SlipWriter::SlipWriter(db::Connection& c, WriteColumns columns)
    : c_(c), columns_(columns), sql_(insert_statement(QStringLiteral("KIV3500_tmp"), column_list(columns))) {}

db::Outcome SlipWriter::clear() { return db::exec(c_, QStringLiteral("delete from KIV3500_tmp")); }

QStringList SlipWriter::printed_columns() { return column_list(WriteColumns::split()); }

db::Read<db::RowTable> SlipWriter::written(Order order) const {
    // Built once for all writers, which works because the list does not depend on a writer's own
    // columns.
    static const QString columns = printed_columns().join(QStringLiteral(", "));
    // Seat order alone leaves open which of two slips of one student comes first, as with two fee
    // groups; rowid settles it.
    return db::read_table(c_, QStringLiteral("select %1 from KIV3500_tmp order by Grade, Clsid, Seatno%2")
                                  .arg(columns, order == Order::InWriteOrder ? QStringLiteral(", rowid") : QString()));
}

namespace {

// Each value of a row in the order of column_list(), handed to `put` in its own type:
// the one order both the write and values() follow.
template <class Put>
void each_value(const SlipRow& r, const WriteColumns& columns, Put&& put) {
    put(r.grade);
    put(r.grade_name);
    put(r.clsid);
    put(r.seatno);
    put(r.stdname);
    if (columns.store) {
        put(r.need_cvs);
        put(r.cvs_barcode1);
        put(r.cvs_barcode2);
        put(r.cvs_barcode3);
        put(r.cvs_fee);
        put(r.cvs_memo1);
        put(r.cvs_memo2);
    }
    for (int i = 0; i < kItemsTaken; ++i) {
        put(r.itemname[i]);
        put(r.itemamt[i]);
    }
    put(r.totalamt);
    put(r.totalamt1);
    put(r.totalname);
    put(r.alltotalname);
    put(r.memo1);
    put(r.stdaddr);
    put(r.stdtel);
    put(r.mailid);
    put(r.clsid_name);
    put(r.grade_name2);
    put(r.stdfee);
    // Index 15 is itemname16, as the arrays count from 0 and the columns from 1.
    for (int i = kItemsTaken; i < columns.places; ++i) {
        put(r.itemname[i]);
        put(r.itemamt[i]);
    }
    if (columns.subtotals) {
        put(r.stotalamt1);
        put(r.stotalamt2);
        put(r.stotalname1);
        put(r.stotalname2);
    }
    if (columns.autonum) put(r.autonum);
}

}  // namespace

// Bound in place, without a QVariant per value.
db::Outcome SlipWriter::write(const SlipRow& r) {
    // Prepared on first use and kept for the writer's life, so the connection must outlive the
    // writer.
    if (!insert_) insert_ = std::make_unique<db::Statement>(c_, sql_);
    db::Statement& s = *insert_;
    int at = 0;
    // Positions start at 1. Each row binds every position again, free places included, so nothing
    // of the previous slip carries over.
    each_value(r, columns_, [&](const auto& v) { s.bind(++at, v); });  // a bool binds as 0 or 1
    return s.run();
}

QVariantList SlipWriter::values(const SlipRow& r) const {
    QVariantList v;
    // 28 is the count of columns outside the item places (5 + 7 + 11 + 4 + 1); a split row fills
    // exactly 28 + 56 = 84.
    v.reserve(28 + 2 * columns_.places);
    each_value(r, columns_, [&](const auto& x) { v << QVariant(x); });
    return v;
}

}  // namespace kiv::slips
