#include "kiv3600_core.h"
#include "kiv3600_layouts.h"

#include "app/clock.h"
#include "report/report.h"
#include "report/school_row.h"
#include "slips/rows.h"
#include "text/grades.h"

#include <QFileInfo>

namespace kiv::p3600 {
namespace {

// The leading number of a typed text (0 when none).
qint64 leading_number(const QString& t) {
    const QString s = t.trimmed();
    int n = 0;
    while (n < s.size() && n < 9 && s.at(n).isDigit() && s.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : s.left(n).toLongLong();
}

// The conditions of the payment selection and their bound values.
QString conditions(const Selection& s, QVariantList& params) {
    QString w = QStringLiteral(" where p.TranDay = ?");
    params << s.tranday;
    if (s.grpid) {
        w += QStringLiteral(" and p.GrpID = ?");
        params << *s.grpid;
    }
    w += QStringLiteral(" and p.PreWay = '2' and coalesce(p.PayStas, 0) = 0 and p.PayAmt > 0");
    if (!s.zero_items) w += QStringLiteral(" and i.ItemAmt <> 0");
    if (!s.grade.isEmpty()) {
        w += QStringLiteral(" and s.Grade = ?");
        params << int(text::grade_num(s.grade));
    }
    auto bound = [&](const QString& text, const char* sql) {
        if (text.isEmpty()) return;
        w += QLatin1String(sql);
        params << leading_number(text);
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
    return w;
}

const QString kJoins = QStringLiteral(
    " from KIV7_Student s join KIV8_Payment p on p.StdID = s.StdID"
    " join KIV9_PayItem i on i.StdID = p.StdID and i.TranDay = p.TranDay and i.GrpID = p.GrpID");

QVariant school_value(const QVariantMap& row, const char* name) { return report::column(row, QLatin1String(name)); }

}  // namespace

bool DeadlineBoxes::all_empty() const { return year.trimmed().isEmpty() && month.trimmed().isEmpty() && day.trimmed().isEmpty(); }
bool DeadlineBoxes::any_empty() const { return year.trimmed().isEmpty() || month.trimmed().isEmpty() || day.trimmed().isEmpty(); }

DeadlineCheck check_deadline(const DeadlineBoxes& b, const QDate& today) {
    if (b.all_empty()) return {};
    if (b.any_empty()) return {std::nullopt, kDateWrong};
    const QDate d(int(leading_number(b.year)) + 1911, int(leading_number(b.month)), int(leading_number(b.day)));
    if (!d.isValid()) return {std::nullopt, kDateWrong};
    if (d <= today) return {std::nullopt, kDateNotAfterToday};
    return {d, {}};
}

db::Outcome store_deadline(const QString& column, const std::optional<QDate>& date) {
    db::Connection c;
    if (!c.is_open()) return {false, db::ErrorKind::Other, 0, c.error_text()};
    const QString sql = column == QLatin1String("Deadline_post") ? QStringLiteral("update KIV2_School set Deadline_post = ?")
                                                                 : QStringLiteral("update KIV2_School set Deadline = ?");
    return db::exec(c, sql, {date ? QVariant(*date) : QVariant()});
}

bool Selection::whole_school() const {
    return grade.isEmpty() && cls_from.isEmpty() && seat_from.isEmpty() && seat_to.isEmpty() && name.isEmpty() &&
           std_from.isEmpty() && std_to.isEmpty();
}

QList<QVariantMap> select_payments(db::Connection& c, const Selection& s, db::Outcome* out) {
    QVariantList params;
    const QString where = conditions(s, params);
    const QString sql =
        QStringLiteral(
            "select s.StdID as Stdid, s.Grade as Grade, s.ClsID as Clsid, s.SeatNo as Seatno, s.StdName as StdName,"
            " s.StdAddr as StdAddr, s.StdTel as StdTel, p.TranDay as TranDay, p.GrpID as Grpid, p.Fee as Fee,"
            " p.NetATMFee as NetATMFee, p.CanUseCVS as CanUseCVS, p.CVSFee as CVSFee, p.CVSItem as CVSItem,"
            " p.flow_number as flow_number, i.ItemID as Itemid, i.ItemAmt as Itemamt,"
            " coalesce(t.ItemName, '代號:' || i.ItemID || '已刪除') as itemname,"
            " c.ClsID_name as Clsid_name, g.Grade_name as Grade_name") +
        kJoins +
        QStringLiteral(
            " left join KIV4_Item t on t.ItemID = i.ItemID left join KIV11_Class c on c.Grade = s.Grade and c.ClsID = s.ClsID"
            " left join KIV15_Grade g on g.Grade = s.Grade") +
        where + QStringLiteral(" order by p.TranDay, p.GrpID, s.Grade, s.ClsID, s.SeatNo, i.ItemID");
    return db::select(c, sql, params, out);
}

// Identity names per student of the selection, in identity order.
static QHash<QString, QStringList> select_identities(db::Connection& c, const Selection& s, db::Outcome* out) {
    QVariantList params;
    const QString where = conditions(s, params);
    const QString sql =
        QStringLiteral("select distinct s.StdID as Stdid, st.StsID as Stsid, k.StsName as StsName") + kJoins +
        QStringLiteral(" left join KIV14_StuStas st on st.StdID = s.StdID left join KIV3_Status k on k.StsID = st.StsID") +
        where + QStringLiteral(" order by s.StdID, st.StsID");
    QHash<QString, QStringList> ids;
    for (const QVariantMap& r : db::select(c, sql, params, out))
        ids[db::text(r.value(QStringLiteral("Stdid")))] << db::text(r.value(QStringLiteral("StsName")));
    return ids;
}

SchoolTexts load_school_texts() {
    SchoolTexts t;
    db::Connection c;
    if (!c.is_open()) return t;
    const auto rows = db::select(c, QStringLiteral("select * from KIV2_School"));
    if (rows.isEmpty()) return t;
    const QVariantMap& r = rows.first();
    t.found = true;
    t.annual = report::text_of(r, QStringLiteral("Annual"));
    t.term = report::text_of(r, QStringLiteral("Term"));
    t.pay_basis = report::text_of(r, QStringLiteral("PayBasis"));
    t.giro_note = report::text_of(r, QStringLiteral("GiroNote"));
    t.title = report::text_of(r, QStringLiteral("Title_kiv"));
    t.second = report::text_of(r, QStringLiteral("second_kiv"));
    t.third = report::text_of(r, QStringLiteral("third_kiv"));
    t.unitno = report::text_of(r, QStringLiteral("unitno"));
    const QVariant abc = school_value(r, "Flow_abc");
    t.flow_abc = abc.isNull() ? QString() : abc.toString();
    const QDate d = report::date_of(r, QStringLiteral("Deadline"));
    if (d.isValid()) t.deadline = d;
    t.use_cvs = report::flag_of(r, QStringLiteral("IsUseCVS"));
    return t;
}

db::Outcome store_school_texts(const SchoolTexts& t) {
    db::Connection c;
    if (!c.is_open()) return {false, db::ErrorKind::Other, 0, c.error_text()};
    return db::exec(c,
                    QStringLiteral("update KIV2_School set Annual = ?, Term = ?, PayBasis = ?, GiroNote = ?, Title_kiv = ?,"
                                   " second_kiv = ?, third_kiv = ?"),
                    {t.annual, t.term, t.pay_basis, t.giro_note, t.title, t.second, t.third});
}

bool uses_post_deadline(const std::optional<QDate>& tranday, const std::optional<qint64>& grpid) {
    db::Connection c;
    if (!c.is_open()) return false;
    QString sql = QStringLiteral("select count(*) from KIV8_Payment where coalesce(PayStas, 0) = 0 and Check_DL = 1");
    QVariantList params;
    if (tranday) {
        sql += QStringLiteral(" and TranDay = ?");
        params << *tranday;
        if (grpid) {
            sql += QStringLiteral(" and GrpID = ?");
            params << *grpid;
        }
    }
    return db::number(db::scalar(c, sql, params)) > 0;
}

QString layout_for(int ticked, int listed, bool use_cvs) {
    const bool split = ticked > 0 && ticked != listed;
    if (split) return use_cvs ? QStringLiteral("Kiv3600R5") : QStringLiteral("Kiv3600R4");
    return use_cvs ? QStringLiteral("Kiv3600R3") : QStringLiteral("Kiv3600R1");
}

RunResult run(const RunInput& in, const Output& output) {
    RunResult res;
    res.prefix_box = in.prefix_box;
    res.number_box = in.number_box;
    auto failed = [&](const QString& message) {
        res.status = RunStatus::Failed;
        res.message = message;
        return res;
    };
    db::Connection c;
    if (!c.is_open()) return failed(kDbError + c.error_text());
    db::Outcome out;
    const auto schools = db::select(c, QStringLiteral("select * from KIV2_School"), {}, &out);
    if (!out) return failed(kDbError + out.description);
    if (schools.isEmpty()) {
        res.status = RunStatus::NoSchool;
        res.message = kNoSchool;
        return res;
    }
    const auto selected = select_payments(c, in.selection, &out);
    if (!out) return failed(kDbError + out.description);
    if (selected.isEmpty()) {
        res.status = RunStatus::NothingFound;
        res.message = kNothingFound;
        return res;
    }

    // Everything the run writes is kept only when the slips went out.
    db::Transaction tx(c);
    slips::SerialRun serial(in.serial_mode, in.prefix_box, in.number_box);
    out = serial.prepare(c);
    if (!out) return failed(out.description);

    QList<slips::SelectionRow> rows;
    rows.reserve(selected.size());
    for (const QVariantMap& m : selected) rows << slips::selection_row(m);

    const QVariantMap& school = schools.first();
    slips::SlipContext cx;
    cx.unitno = report::text_of(school, QStringLiteral("unitno"));
    cx.giro_note = report::text_of(school, QStringLiteral("GiroNote"));
    cx.store_name = report::text_of(school, QStringLiteral("CVSName"));
    cx.deadline = report::date_of(school, QStringLiteral("Deadline"));
    cx.deadline_post = report::date_of(school, QStringLiteral("Deadline_post"));
    cx.check_gatm = report::flag_of(school, QStringLiteral("CheckGATM"));
    cx.use_cvs = in.use_cvs;
    cx.post_deadline = in.post_deadline;
    cx.hide_fee_note = in.hide_fee_note;
    cx.hide_remitter = in.hide_remitter;
    if (in.show_identity) {
        cx.identities = select_identities(c, in.selection, &out);
        if (!out) return failed(kDbError + out.description);
    }

    const int ticked = int(in.ticked_items.size());
    const bool split = ticked > 0 && ticked != in.listed_items.size();
    const slips::Placement placement =
        split ? slips::Placement::split(in.listed_items, in.ticked_items) : slips::Placement::all_items();
    slips::SlipWriter writer(c, split ? slips::WriteColumns::split() : slips::WriteColumns::all_items());
    out = writer.clear();
    if (!out) return failed(out.description + writer.statement());

    const QString lock_sql =
        QStringLiteral("update KIV8_Payment set lock_data = '1' where StdID = ? and TranDay = ? and GrpID = ?");
    const QString serial_sql =
        QStringLiteral("update KIV8_Payment set lock_data = '1', flow_number = ? where StdID = ? and TranDay = ? and GrpID = ?");
    for (const slips::StudentSpan& span : slips::student_spans(rows)) {
        const slips::SelectionRow& f = rows[span.begin];
        slips::SerialRun::RowSerial sn;
        out = serial.next(c, f.flow_number, f.stdid, &sn);
        if (!out) return failed(out.description);
        QString error;
        const auto slip = slips::build_slip(rows, span, cx, placement, sn.text, &error);
        if (!slip) return failed(error);
        out = writer.write(*slip);
        // The all-items run names the statement it failed on, the split run only the reason.
        if (!out) return failed(split ? out.description : out.description + writer.statement());
        out = sn.is_new ? db::exec(c, serial_sql, {sn.text, f.stdid, f.tranday, f.grpid})
                        : db::exec(c, lock_sql, {f.stdid, f.tranday, f.grpid});
        if (!out) return failed(out.description);
        ++res.slips;
    }
    out = serial.close(c);
    if (!out) return failed(out.description);
    res.prefix_box = serial.prefix_box();
    res.number_box = serial.number_box();

    const auto slip_rows = db::select(c, QStringLiteral("select * from KIV3500_tmp order by grade, Clsid, seatno"), {}, &out);
    if (!out) return failed(kDbError + out.description);
    if (slip_rows.isEmpty()) {
        res.status = RunStatus::NothingFound;
        res.message = kNothingFound;
        return res;
    }
    // The print row as this run sees it: the deadlines just stored included.
    const QVariantMap print_row = db::select(c, QStringLiteral("select * from KIV2_School")).value(0);
    const QString seal = report::text_of(print_row, QStringLiteral("mast_pic5"));
    if (!seal.isEmpty() && !QFileInfo::exists(seal)) return failed(kNoSmallSeal + seal);

    res.layout = layout_for(ticked, int(in.listed_items.size()), in.use_cvs);
    const auto setup = report::forms::SlipSetupContext::of_school(print_row, in.band_title1.trimmed(), in.band_title2.trimmed());
    QString error;
    auto layout = open_slip(res.layout, setup, &error);
    if (!layout) return failed(kDbError + error);
    const report::Document doc = layout->run(slip_rows);

    if (in.preview) {
        out = tx.commit();
        if (!out) return failed(kDbError + out.description);
        if (output.preview) output.preview(doc);
    } else {
        if (output.print && !output.print(doc, &error)) return failed(kNoPrinter);
        out = tx.commit();
        if (!out) return failed(kDbError + out.description);
    }
    res.status = RunStatus::Done;
    return res;
}

}  // namespace kiv::p3600
