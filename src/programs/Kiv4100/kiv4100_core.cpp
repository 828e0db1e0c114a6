#include "kiv4100_core.h"

#include "collection/lists_sql.h"

#include "collection/fees.h"
#include "report/school_row.h"
#include "slips/receipt_rows.h"
#include "text/amounts.h"
#include "text/grades.h"

#include <QSet>

namespace kiv::p4100 {
namespace {

db::Outcome failure(const QString& description) { return {false, db::ErrorKind::Other, 0, description}; }

// The common conditions of the page queries and of the receipt query.
void narrow(const Selection& s, QString& w, QVariantList& params) {
    if (!s.grade.isEmpty()) {
        w += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade));
    }
    auto bound = [&](const QString& t, const char* sql) {
        if (t.isEmpty()) return;
        w += QLatin1String(sql);
        params << leading_value(t);
    };
    bound(s.cls_from, " and s.ClsID >= ?");
    bound(s.cls_to, " and s.ClsID <= ?");
    bound(s.seat_from, " and s.SeatNo >= ?");
    bound(s.seat_to, " and s.SeatNo <= ?");
    if (!s.name.isEmpty()) {
        w += QStringLiteral(" and s.StdName = ?");
        params << s.name;
    }
    if (!s.std_from.isEmpty()) {
        w += QStringLiteral(" and s.StdNo >= ?");
        params << s.std_from;
    }
    if (!s.std_to.isEmpty()) {
        w += QStringLiteral(" and s.StdNo <= ?");
        params << s.std_to;
    }
    w += QStringLiteral(" and coalesce(s.DelMark, 0) = 0");
}

QString page_condition(Page page) {
    switch (page) {
        case Page::Cash:
            return QStringLiteral(" and coalesce(p.PayStas, 0) = 0 and coalesce(p.Unequal, 0) = 0 and p.PreWay <> '3'");
        case Page::Cancel:
            return QStringLiteral(" and coalesce(p.PayStas, 0) <> 0 and coalesce(p.Unequal, 0) = 0 and p.PayWay = '3'");
        case Page::Abnormal:
            return QStringLiteral(
                " and coalesce(p.PayStas, 0) = 0 and coalesce(p.Unequal, 0) <> 0 and p.PayWay in ('1', '2', '4', '5', '6', '7')");
        case Page::None: break;
    }
    return QStringLiteral(" and 0");
}

// A whole number of a grid cell or column; false when there is none (Null).
bool whole(const QVariant& v, qint64* n) {
    if (v.isNull() || !v.isValid()) return false;
    bool ok = false;
    *n = v.toLongLong(&ok);
    if (!ok) *n = qRound64(v.toDouble(&ok));
    return ok;
}

const QString kInvalidNull = QStringLiteral("Invalid use of Null");

}  // namespace

QString paid_groups_sql(bool with_day) {
    // The selection block drops " and p.TranDay = ?" while no date is chosen.
    return collection::collection_groups_sql(QStringLiteral("coalesce(p.PayStas, 0) <> 0") +
                                             (with_day ? QStringLiteral(" and p.TranDay = ?") : QString()));
}

qint64 leading_value(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) negative = t.at(i++) == u'-';
    const int start = i;
    while (i < t.size() && i - start < 15 && t.at(i).unicode() < 128 && t.at(i).isDigit()) ++i;
    if (i == start) return 0;
    const qint64 v = t.mid(start, i - start).toLongLong();
    return negative ? -v : v;
}

bool Selection::whole_school() const {
    return grade.isEmpty() && cls_from.isEmpty() && seat_from.isEmpty() && seat_to.isEmpty() && name.isEmpty() &&
           std_from.isEmpty() && std_to.isEmpty();
}

QStringList grid_columns(Page page) {
    if (page == Page::Abnormal)
        return {QStringLiteral("Check_Box"), QStringLiteral("TranDay"), QStringLiteral("GrpName"), QStringLiteral("Str_Grade"),
                QStringLiteral("ClsID"),     QStringLiteral("SeatNo"),  QStringLiteral("StdName"), QStringLiteral("RealAmt"),
                QStringLiteral("PayAmt"),    QStringLiteral("Fee"),     QStringLiteral("RedAmt"),  QStringLiteral("StdID"),
                QStringLiteral("GrpID"),     QStringLiteral("PreWay")};
    return {QStringLiteral("Check_Box"), QStringLiteral("TranDay"), QStringLiteral("GrpID"),  QStringLiteral("GrpName"),
            QStringLiteral("Str_Grade"), QStringLiteral("ClsID"),   QStringLiteral("SeatNo"), QStringLiteral("StdName"),
            QStringLiteral("PayAmt"),    QStringLiteral("StdID"),   QStringLiteral("PreWay")};
}

db::Outcome refresh_str_grade(const Selection& s) {
    db::Connection c;
    if (!c.is_open()) return failure(c.error_text());
    QString sql = QStringLiteral("select StdID, Grade from KIV7_Student where coalesce(DelMark, 0) = 0");
    QVariantList params;
    if (!s.grade.isEmpty()) {
        sql += QStringLiteral(" and Grade = ?");
        params << int(text::grade_num(s.grade));
        if (!s.cls_from.isEmpty()) {
            sql += QStringLiteral(" and ClsID = ?");
            params << leading_value(s.cls_from);
        }
    }
    sql += QStringLiteral(" order by Grade, ClsID, SeatNo");
    return db::in_transaction(c, [&] {
        db::Outcome out;
        const auto rows = db::select_rows(c, sql, params, nullptr, &out);
        if (!out) return out;
        const QString update = QStringLiteral("update KIV7_Student set Str_Grade = ? where StdID = ?");
        for (const QVariantList& r : rows) {
            out = db::exec(c, update, {text::grade_text(int(db::number(r.value(1)))), r.value(0)});
            if (!out) return out;
        }
        return db::Outcome{};
    });
}

QList<QVariantList> search(Page page, const Selection& s, db::Outcome* out) {
    QStringList cols;
    for (const QString& name : grid_columns(page)) {
        if (name == QLatin1String("Check_Box") || name == QLatin1String("Str_Grade") || name == QLatin1String("ClsID") ||
            name == QLatin1String("SeatNo") || name == QLatin1String("StdName") || name == QLatin1String("StdID"))
            cols << QStringLiteral("s.") + name;
        else if (name == QLatin1String("GrpName"))
            cols << QStringLiteral("coalesce(g.GrpName, '')");
        else
            cols << QStringLiteral("p.") + name;
    }
    QVariantList params{s.day};
    QString where = QStringLiteral(" where p.TranDay = ?");
    narrow(s, where, params);
    const QString sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(
                            " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
                            " left join KIV6_Group g on g.GrpID = p.GrpID") +
                        where + page_condition(page) + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, p.TranDay, p.GrpID");
    db::Connection c;
    if (!c.is_open()) {
        if (out) *out = failure(c.error_text());
        return {};
    }
    return db::select_rows(c, sql, params, nullptr, out);
}

// ---- postings ------------------------------------------------------------------

PostResult post_cash(const QList<PostRow>& rows, const QDate& today) {
    db::Connection c;
    if (!c.is_open()) return {false, c.error_text()};
    const db::Outcome o = db::in_transaction(c, [&] {
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 1, Pay_record = '1', PayWay = '3', PayDay = ?, Fee = 0, NetFee = 0, CVSFee = 0,"
            " NetATMfee = 0, CanUseCVS = 0, CVSItem = '' where StdID = ? and TranDay = ? and GrpID = ?");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 1 where TranDay = ? and GrpID = ?");
        // Each collection touched is marked once: the same end state as marking it per row.
        QSet<QPair<QDate, qint64>> marked;
        for (const PostRow& r : rows) {
            db::Outcome out = db::exec(c, pay, {today, r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
            if (marked.contains({r.day, r.group})) continue;
            marked.insert({r.day, r.group});
            out = db::exec(c, agency, {r.day, r.group});
            if (!out) return out;
        }
        return db::Outcome{};
    });
    if (!o) return {false, o.description};
    if (rows.isEmpty()) return {false, kTickFirst};
    return {true, {}};
}

PostResult cancel_cash(const QList<PostRow>& rows) {
    db::Connection c;
    if (!c.is_open()) return {false, c.error_text()};
    const db::Outcome o = db::in_transaction(c, [&] {
        const QString pay = QStringLiteral(
            "update KIV8_Payment set PayStas = 0, Pay_record = '0', PayWay = null, PayDay = null, NetFee = ?, NetATMfee = ?,"
            " CVSFee = ?, CanUseCVS = ?, CVSItem = ?, Fee = ? where StdID = ? and TranDay = ? and GrpID = ?");
        const QString paid =
            QStringLiteral("select count(*) from KIV8_Payment where TranDay = ? and GrpID = ? and coalesce(PayStas, 0) <> 0");
        const QString agency = QStringLiteral("update KIV10_Agency set PayStas = 0 where TranDay = ? and GrpID = ?");
        for (const PostRow& r : rows) {
            db::Outcome out;
            const collection::FeeSchedule s = collection::read_fee_schedule(c, r.day, r.group, &out);
            if (!out) return out;
            if (!s.found) return failure(kNoFeeSnapshot);
            if (!s.error.isEmpty()) return failure(s.error);
            qint64 amount = 0;
            if (!whole(r.pay_amt, &amount)) return failure(kInvalidNull);
            const bool transfer = r.pre_way.trimmed() == QLatin1String("1");
            const collection::PaymentFees f = collection::payment_fees(amount, !transfer, s.table);
            out = db::exec(
                c, pay,
                {f.net_fee, f.net_atm_fee, f.store.fee, f.store.can_use, f.store.item, f.fee, r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
            const qint64 left = db::number(db::scalar(c, paid, {r.day, r.group}, &out));
            if (!out) return out;
            if (left < 1) {
                out = db::exec(c, agency, {r.day, r.group});
                if (!out) return out;
            }
        }
        return db::Outcome{};
    });
    if (!o) return {false, o.description};
    if (rows.isEmpty()) return {false, kTickFirst};
    return {true, {}};
}

PostResult check_abnormal(QList<PostRow>& rows) {
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        PostRow& r = rows[i];
        if (r.fee_cell.trimmed().isEmpty())
            r.fee_cell = QStringLiteral("0");
        else if (leading_value(r.fee_cell) < 0)
            return {false, kFeeNegative, i};
        if (r.adjustment_cell.trimmed().isEmpty()) r.adjustment_cell = QStringLiteral("0");
        qint64 pay = 0, real = 0;
        if (!whole(r.pay_amt, &pay) || !whole(r.real_amt, &real)) return {false, kInvalidNull, i};
        if (pay + leading_value(r.fee_cell) != leading_value(r.adjustment_cell) + real) return {false, kUnbalanced, i};
    }
    return {true, {}};
}

PostResult write_off_abnormal(const QList<PostRow>& rows) {
    db::Connection c;
    if (!c.is_open()) return {false, c.error_text()};
    const db::Outcome o = db::in_transaction(c, [&] {
        const QString sql = QStringLiteral(
            "update KIV8_Payment set PayStas = 1, Unequal = 0, FailFac = '', Unusual = '', RealAmt = ?, Fee = ?"
            " where StdID = ? and TranDay = ? and GrpID = ?");
        for (const PostRow& r : rows) {
            qint64 real = 0;
            if (!whole(r.real_amt, &real)) return failure(kInvalidNull);
            const db::Outcome out = db::exec(
                c, sql, {real + leading_value(r.adjustment_cell), leading_value(r.fee_cell), r.stdid.trimmed(), r.day, r.group});
            if (!out) return out;
        }
        return db::Outcome{};
    });
    if (!o) return {false, o.description};
    return {true, {}};
}

// ---- receipt page ----------------------------------------------------------------

SchoolRow read_school() {
    SchoolRow s;
    db::Connection c;
    if (!c.is_open()) return s;
    const auto rows = db::select(c, QStringLiteral("select * from KIV2_School"));
    if (rows.isEmpty()) return s;
    s.found = true;
    s.row = rows.first();
    return s;
}

QString cash_note(const SchoolRow& s) { return report::text_of(s.row, QStringLiteral("CashNote")); }

db::Outcome store_cash_note(const QString& note) {
    db::Connection c;
    if (!c.is_open()) return failure(c.error_text());
    return db::exec(c, QStringLiteral("update KIV2_School set CashNote = ?"), {note});
}

db::Outcome store_flow_abc(const QString& prefix_box) {
    db::Connection c;
    if (!c.is_open()) return failure(c.error_text());
    return slips::save_flow_abc(c, prefix_box);
}

QList<QVariantMap> select_receipts(db::Connection& c, const ReceiptInput& in, db::Outcome* out) {
    QVariantList params{in.selection.day, in.group};
    QString where = QStringLiteral(" where p.TranDay = ? and p.GrpID = ? and p.PayWay = '3'");
    narrow(in.selection, where, params);
    if (!in.zero_items) where += QStringLiteral(" and i.ItemAmt > 0");
    if (!in.items.isEmpty()) {
        QStringList marks;
        for (qint64 id : in.items) {
            marks << QStringLiteral("?");
            params << id;
        }
        where += QStringLiteral(" and i.ItemID in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    const QString sql =
        QStringLiteral(
            "select s.StdID as StdID, s.Grade as Grade, s.ClsID as ClsID, s.SeatNo as SeatNo, s.StdName as StdName,"
            " p.PayDay as PayDay, p.flow_number as flow_number, i.ItemAmt as ItemAmt,"
            " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as itemname, c.ClsID_name as ClsID_name,"
            " g.Grade_name as Grade_name"
            " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
            " join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID"
            " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade g on g.Grade = s.Grade") +
        where + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, i.ItemID");
    return db::select(c, sql, params, out);
}

ComposeResult prepare_serial(const ReceiptInput& in) {
    ComposeResult r;
    r.prefix_box = in.prefix_box;
    r.number_box = in.number_box;
    if (in.serial != slips::SerialMode::Computer) return r;
    db::Connection c;
    if (!c.is_open()) {
        r.outcome = failure(c.error_text());
        return r;
    }
    slips::SerialRun serial(in.serial, in.prefix_box, in.number_box);
    r.outcome = db::in_transaction(c, [&] { return serial.prepare(c); });
    r.prefix_box = serial.prefix_box();
    r.number_box = serial.number_box();
    return r;
}

ComposeResult compose_receipts(const ReceiptInput& in, const QList<QVariantMap>& rows, const QString& note) {
    ComposeResult r;
    r.prefix_box = in.prefix_box;
    r.number_box = in.number_box;
    db::Connection c;
    if (!c.is_open()) {
        r.outcome = failure(c.error_text());
        return r;
    }
    // The boxes hold what the preparation left; counting starts from them.
    slips::SerialRun serial(in.serial, in.prefix_box, in.number_box);
    const QString memo = note + QChar(13);
    const QString store = QStringLiteral("update KIV8_Payment set flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?");
    const auto col = [](const QVariantMap& m, const char* name) { return m.value(QLatin1String(name)); };
    int receipts = 0;
    r.outcome = db::in_transaction(c, [&] {
        slips::ReceiptWriter writer(c, slips::ReceiptColumns::Standard);
        db::Outcome out = writer.clear();
        if (!out) return out;
        int in_class = 0;
        int i = 0;
        while (i < rows.size()) {
            const QVariantMap& first = rows[i];
            slips::ReceiptRow row;
            row.grade = db::number(col(first, "Grade"));
            row.clsid = db::number(col(first, "ClsID"));
            row.seatno = db::number(col(first, "SeatNo"));
            const QString stdid = db::text(col(first, "StdID"));
            slips::SerialRun::RowSerial sn;
            out = serial.next(c, db::text(col(first, "flow_number")), stdid, &sn);
            if (!out) return out;
            ++in_class;
            int slot = 0;
            for (; i < rows.size() && db::number(col(rows[i], "Grade")) == row.grade &&
                   db::number(col(rows[i], "ClsID")) == row.clsid && db::number(col(rows[i], "SeatNo")) == row.seatno;
                 ++i) {
                // Items past the fifteenth neither print nor count.
                if (slot >= slips::kReceiptSlots) continue;
                const qint64 amount = db::number(col(rows[i], "ItemAmt"));
                row.itemname[slot] = db::text(col(rows[i], "itemname"));
                row.itemamt[slot] = amount;
                row.totalamt += amount;
                ++slot;
            }
            row.grade_name = slips::receipt_grade_label(row.grade, db::text(col(first, "Grade_name")));
            row.clsid_name = slips::receipt_class_label(row.clsid, db::text(col(first, "ClsID_name")));
            row.stdname = db::text(col(first, "StdName"));
            row.totamt_name = text::amount_chinese(QString::number(row.totalamt));
            row.memo1 = memo;
            row.payday = col(first, "PayDay").isNull() ? QVariant() : col(first, "PayDay");
            row.autonum = sn.text;
            out = writer.write(row);
            if (!out) return out;
            ++receipts;
            if (sn.is_new) {
                out = db::exec(c, store, {sn.text, stdid, in.selection.day, in.group});
                if (!out) return out;
            }
            if (i < rows.size() &&
                (db::number(col(rows[i], "Grade")) != row.grade || db::number(col(rows[i], "ClsID")) != row.clsid)) {
                // Two receipts to a sheet: the next class begins on a sheet of its own.
                if (!in.three_parts && in_class % 2 == 1) {
                    out = writer.write_filler(row.grade, row.grade_name, row.clsid);
                    if (!out) return out;
                }
                in_class = 0;
            }
        }
        return serial.close(c);
    });
    if (r.outcome) {
        r.prefix_box = serial.prefix_box();
        r.number_box = serial.number_box();
        r.receipts = receipts;
    }
    return r;
}

QString receipt_layout(int parts, int mode) {
    if (mode == 1)
        return parts == 1 ? QStringLiteral("Kiv4200R2") : parts == 2 ? QStringLiteral("Kiv4200R5") : QStringLiteral("Kiv4200R8");
    if (parts == 1) return mode == 2 ? QStringLiteral("Kiv4200R3") : QStringLiteral("Kiv4200R1");
    if (parts == 2) return mode == 2 ? QStringLiteral("Kiv4200R6") : QStringLiteral("Kiv4200R4");
    return mode == 2 ? QStringLiteral("Kiv4200R9") : QStringLiteral("Kiv4200R7");
}

QList<QVariantMap> receipt_rows(db::Outcome* out) {
    db::Connection c;
    if (!c.is_open()) {
        if (out) *out = failure(c.error_text());
        return {};
    }
    return db::select(c, QStringLiteral("select * from KIV2800_tmp order by Grade, Clsid, Seatno"), {}, out);
}

}  // namespace kiv::p4100
