#include "kiv3600_core.h"
#include "kiv3600_layouts.h"

#include "app/clock.h"
#include "report/report.h"
#include "report/school_row.h"

#include <QFileInfo>
#include <memory>

namespace kiv::p3600 {
namespace {

// The leading number of a typed text (0 when none).
qint64 leading_number(const QString& t) {
    const QString s = t.trimmed();
    int n = 0;
    while (n < s.size() && n < 9 && s.at(n).isDigit() && s.at(n).unicode() < 128) ++n;
    return n == 0 ? 0 : s.left(n).toLongLong();
}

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
    res.layout = layout_for(int(in.ticked_items.size()), int(in.listed_items.size()), in.use_cvs);
    const slips::RunResult r =
        slips::run_slips(in, [&](db::Connection&, const QVariantMap& print_row, const QList<QVariantMap>& rows) {
            slips::Finish f;
            const QString seal = report::text_of(print_row, QStringLiteral("mast_pic5"));
            if (!seal.isEmpty() && !QFileInfo::exists(seal)) {
                f.error = kNoSmallSeal + seal;
                return f;
            }
            const auto setup =
                report::forms::SlipSetupContext::of_school(print_row, in.band_title1.trimmed(), in.band_title2.trimmed());
            auto layout = open_slip(res.layout, setup, &f.error);
            if (!layout) {
                f.error = kDbError + f.error;
                return f;
            }
            auto doc = std::make_shared<report::Document>(layout->run(rows));
            if (in.preview) {
                if (output.preview) f.after_commit = [doc, &output] { output.preview(*doc); };
            } else if (output.print && !output.print(*doc, &f.error)) {
                f.error = kNoPrinter;
            }
            return f;
        });
    res.status = r.status;
    res.message = r.message;
    res.prefix_box = r.prefix_box;
    res.number_box = r.number_box;
    res.slips = r.slips;
    return res;
}

}  // namespace kiv::p3600
