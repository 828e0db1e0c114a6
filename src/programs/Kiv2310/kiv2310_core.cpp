#include "kiv2310_core.h"

#include "text/grades.h"

#include <limits>

namespace kiv::p2310 {
namespace {

qint64 leading_number(const QString& t) {
    const QString s = t.trimmed();
    int n = 0;
    while (n < s.size() && n < 9 && s.at(n).isDigit() && s.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : s.left(n).toLongLong();
}

QVariant value_of(const QVariantMap& row, const QString& name) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

db::Outcome failed(const QString& why) { return {false, db::ErrorKind::Other, 0, why}; }

const QString kJoins = QStringLiteral(
    " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
    " join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID");

QString conditions(const Selection& s, QVariantList& params) {
    QString w = QStringLiteral(" where p.TranDay = ?");
    params << s.tranday;
    if (s.grpid) {
        w += QStringLiteral(" and p.GrpID = ?");
        params << *s.grpid;
    }
    w += QStringLiteral(" and coalesce(p.PayStas, 0) = 0 and p.PreWay = '1' and p.PayAmt > 0");
    if (!s.zero_items) w += QStringLiteral(" and i.ItemAmt <> 0");
    if (!s.grade.trimmed().isEmpty()) {
        w += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade.trimmed()));
    }
    auto bound = [&](const QString& text, const char* sql) {
        if (text.trimmed().isEmpty()) return;
        w += QLatin1String(sql);
        params << leading_number(text);
    };
    bound(s.cls_from, " and s.ClsID = ?");
    bound(s.seat_from, " and s.SeatNo >= ?");
    bound(s.seat_to, " and s.SeatNo <= ?");
    if (!s.name.isEmpty()) {
        w += QStringLiteral(" and s.StdName = ?");
        params << s.name;
    }
    // Student numbers compare as text, whatever they hold.
    if (!s.std_from.isEmpty()) {
        w += QStringLiteral(" and cast(s.StdNo as text) >= ?");
        params << s.std_from;
    }
    if (!s.std_to.isEmpty()) {
        w += QStringLiteral(" and cast(s.StdNo as text) <= ?");
        params << s.std_to;
    }
    return w + QStringLiteral(" and coalesce(s.DelMark, 0) = 0");
}

std::optional<QVariantMap> school_row(db::Connection& c, db::Outcome* out) {
    const auto rows = db::select(c, QStringLiteral("select * from KIV2_School"), {}, out);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QString who(const slips::NoticeSource& f) {
    return QStringLiteral("%1 年 %2 班 %3 號").arg(text::grade_chinese(QString::number(f.grade))).arg(f.clsid).arg(f.seatno);
}

}  // namespace

// ---- Notes

Notes load_notes(db::Outcome* out) {
    Notes n;
    db::Connection c;
    if (!c.is_open()) {
        if (out) *out = failed(c.error_text());
        return n;
    }
    const auto row = school_row(c, out);
    if (!row) return n;
    n.found = true;
    n.annual = db::text(value_of(*row, QStringLiteral("Annual")));
    n.first_term = is_first_term(db::text(value_of(*row, QStringLiteral("Term"))));
    const QVariant note = value_of(*row, QStringLiteral("InfoNote"));
    n.note = note.isNull() ? QString() : note.toString();
    return n;
}

bool is_first_term(const QString& stored) { return stored.trimmed() == QStringLiteral("一"); }

QString note_within_limit(const QString& note, bool* cut) {
    const bool over = note.size() > kNoteChars;
    if (cut) *cut = over;
    if (!over) return note;
    QString kept = note.left(kNoteChars);
    // The cut fell between CR and LF: the line break goes whole.
    if (kept.endsWith(QChar(13)) && note.at(kNoteChars) == QChar(10)) kept.chop(1);
    return kept;
}

QString save_notes(const QString& annual, bool first_term, const QString& note) {
    db::Connection c;
    if (!c.is_open()) return kError + c.error_text();
    db::Outcome out;
    if (!school_row(c, &out)) return out ? kNoSchoolNotes : kError + out.description;
    out = db::exec(c, QStringLiteral("update KIV2_School set Annual = ?, Term = ?, InfoNote = ?"),
                   {annual, first_term ? QStringLiteral("一") : QStringLiteral("二"), note});
    return out ? kStored : kError + out.description;
}

// ---- Seat check

bool seat_taken(const QString& grade, const QString& cls, const QString& seat) {
    const qint64 g = grade.trimmed().isEmpty() ? 0 : text::grade_num(grade.trimmed());
    const qint64 k = cls.trimmed().isEmpty() ? 0 : leading_number(cls);
    db::Connection c;
    if (!c.is_open()) return false;
    db::Outcome out;
    const auto rows = db::select_rows(
        c, QStringLiteral("select StdID from KIV7_Student where Grade = ? and ClsID = ? and SeatNo = ? limit 1"),
        {g, k, leading_number(seat)}, nullptr, &out);
    return out && !rows.isEmpty();
}

// ---- Selection

QList<QVariantMap> select_transfer_payments(db::Connection& c, const Selection& s, db::Outcome* out) {
    QVariantList params;
    const QString where = conditions(s, params);
    return db::select(c,
                      // Named as notice_source reads them.
                      QStringLiteral("select s.StdID as Stdid, s.Grade as Grade, s.ClsID as Clsid, s.SeatNo as Seatno,"
                                     " p.GrpID as Grpid, g.Grade_name as Grade_name, k.ClsID_name as Clsid_name,"
                                     " s.StdName as StdName, s.Deposit as Deposit, s.OffNo as OffNo, s.AcctNo as AcctNo,"
                                     " s.GiroNo as GiroNo, s.AcctID as AcctID, p.TranDay as TranDay, p.Fee as Fee,"
                                     " i.ItemID as Itemid, i.ItemAmt as Itemamt,"
                                     " coalesce(t.ItemName, '代號' || i.ItemID || '已刪除') as itemname") +
                          kJoins +
                          QStringLiteral(" left join KIV4_Item t on t.ItemID = i.ItemID"
                                         " left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
                                         " left join KIV15_Grade g on g.Grade = s.Grade") +
                          where + QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, s.StdID, p.GrpID, i.ItemID"),
                      params, out);
}

QHash<QString, QStringList> select_transfer_identities(db::Connection& c, const Selection& s, db::Outcome* out) {
    QVariantList params;
    const QString where = conditions(s, params);
    const auto rows = db::select(c,
                                 QStringLiteral("select distinct s.StdID as StdID, x.StsID as StsID, st.StsName as StsName") +
                                     kJoins +
                                     QStringLiteral(" left join KIV14_StuStas x on x.StdID = s.StdID"
                                                    " left join KIV3_Status st on st.StsID = x.StsID") +
                                     where + QStringLiteral(" order by s.StdID, x.StsID"),
                                 params, out);
    QHash<QString, QStringList> names;
    for (const QVariantMap& r : rows)
        names[db::text(r.value(QStringLiteral("StdID")))] << db::text(r.value(QStringLiteral("StsName")));
    return names;
}

FlowResult write_transfer_notices(const NoticeInput& in) {
    FlowResult r;
    db::Connection c;
    if (!c.is_open()) {
        r.message = kError + c.error_text();
        return r;
    }
    db::Outcome out;
    const auto school = school_row(c, &out);
    if (!out) {
        r.message = kError + out.description;
        return r;
    }
    if (!school) {
        r.message = kNoSchoolPrint;
        return r;
    }
    r.school = *school;

    const auto rows = select_transfer_payments(c, in.selection, &out);
    if (!out) {
        r.message = kError + out.description;
        return r;
    }
    if (rows.isEmpty()) {
        r.message = kNothingFound;
        return r;
    }
    QList<slips::NoticeSource> sources;
    sources.reserve(rows.size());
    for (const QVariantMap& row : rows) sources << slips::notice_source(row);

    slips::NoticeOptions o;
    o.show_account = in.show_account;
    o.show_identity = in.show_identity;
    o.mask_numbers = in.mask_numbers;
    o.add_fee = in.add_fee;
    o.reasons_caption = QStringLiteral("身分別:");
    o.memo_bytes = kNoticeNoteBytes;
    o.note = db::text(value_of(*school, QStringLiteral("InfoNote")));
    if (!in.hide_statuses) {
        o.identities = select_transfer_identities(c, in.selection, &out);
        if (!out) {
            r.message = kError + out.description;
            return r;
        }
    }

    // The handling fee is a 16-bit number on the notice; a larger one is refused
    // before anything is written.
    for (const slips::StudentSpan& span : slips::notice_spans(sources)) {
        const slips::NoticeSource& f = sources[span.begin];
        const qint64 fee = f.fee.isNull() ? 0 : db::number(f.fee);
        if (fee > std::numeric_limits<qint16>::max() || fee < std::numeric_limits<qint16>::min()) {
            r.message = who(f) + QStringLiteral("的轉帳手續費 %1 超出範圍,無法列印通知單").arg(fee);
            return r;
        }
    }
    auto fee_of = [](const slips::NoticeSource& f) -> qint64 { return f.fee.isNull() ? 0 : db::number(f.fee); };

    const bool split = is_split(int(in.ticked_items.size()), int(in.listed_items.size()));
    const slips::Placement placement =
        split ? slips::Placement::split(in.listed_items, in.ticked_items) : slips::Placement::all_items();
    const slips::NoticeRun run = slips::write_notices(c, sources, o, placement, fee_of);
    if (!run.outcome) {
        r.message = run.refusal.isEmpty() ? run.outcome.description : run.refusal;
        return r;
    }
    r.ready = true;
    r.rows = run.notices;
    r.report = split ? kReportSplit : kReportAll;
    return r;
}

QList<QVariantMap> work_rows(db::Outcome* out) {
    db::Connection c;
    if (!c.is_open()) {
        if (out) *out = failed(c.error_text());
        return {};
    }
    // A student's notices of two groups stay in the order they were written.
    return db::select(c, QStringLiteral("select * from KIV3500_tmp order by Grade, Clsid, Seatno, rowid"), {}, out);
}

}  // namespace kiv::p2310
