/*
 * Prints or previews one blank template from the school row. run reads the row through
 * school_query, picks a template with layout_for, has it opened and set up, and hands the finished
 * document to one of the caller's two outputs. Each step that fails ends the run at once, with its
 * message in the returned RunResult.
 */
#include "kiv3100_core.h"
#include "app/sql_messages.h"
#include "kiv3100_layouts.h"

#include "db/database.h"
#include "report/report.h"
#include "report/school_row.h"

namespace kiv::p3100 {

QString school_query(bool school_name, bool account) {
    // A blanked column keeps its name, so the template still finds it. With the name off and the
    // account on, the query starts "select '' as SchName, GiroName, Girono, IsUseCVS".
    const QString name = school_name ? QStringLiteral("SchName") : QStringLiteral("'' as SchName");
    const QString giro = account ? QStringLiteral("GiroName, Girono") : QStringLiteral("'' as GiroName, '' as Girono");
    return QStringLiteral(
               "select %1, %2, IsUseCVS, IsUseSubTitle, mast1, mast2, mast3, Mast11, Mast12, Mast13, Title_kiv,"
               " second_kiv, third_kiv, unitno from KIV2_School")
        .arg(name, giro);
}

// Itemized for a school without stores gives Kiv3100R4, with stores Kiv3100R5; the two-choice form
// gives R1 or R3 likewise.
QString layout_for(bool itemized, bool use_cvs) {
    if (itemized) return use_cvs ? QStringLiteral("Kiv3100R5") : QStringLiteral("Kiv3100R4");
    return use_cvs ? QStringLiteral("Kiv3100R3") : QStringLiteral("Kiv3100R1");
}

RunResult run(const Request& request, const Output& output) {
    RunResult res;
    // Fills the shared res and returns a copy, so a failing step can leave run in one statement.
    const auto failed = [&res](const QString& reason, const QString& message) {
        res.reason = reason;
        res.ending = app::Ending::refusal(message);
        return res;
    };
    QList<QVariantMap> rows;
    {
        // The connection lives only in this block, so it is gone before a preview or print dialog
        // opens.
        db::Connection c;
        if (!c.is_open()) return failed(app::outcome_words(db::open_failure(c)), kDbError);
        db::Outcome out;
        rows = db::select(c, school_query(request.school_name, request.account), {}, out);
        if (!out) return failed(app::outcome_words(out), kDbError);
    }
    if (rows.isEmpty()) {
        res.ending = app::Ending::refusal(kNoSchool);
        return res;
    }
    const QVariant cvs = report::column(rows.first(), QStringLiteral("IsUseCVS"));
    // A null would convert to false and quietly choose a template without the store section, so it
    // stops the run instead.
    if (cvs.isNull()) return failed(QStringLiteral("IsUseCVS 沒有值"), kDbError);
    // A stored 0 gives false in both tests; a 1 or a -1 counts as true.
    res.layout = layout_for(request.itemized, cvs.toBool() || cvs.toLongLong() != 0);

    // Set up for every run: a template previewed with the account and printed
    // without it must not keep the account's digits.
    const auto layout = open_template(res.layout, rows.first());
    if (!layout) return failed(layout.outcome().description, kNoPrinter);
    const report::Document doc = layout->run(rows);
    if (request.preview) {
        if (output.preview) output.preview(doc);
        return res;
    }
    // A cancelled print dialog ends silently; a printer that will not start tells why.
    if (!output.print) return res;
    const report::Printed printed = output.print(doc);
    // The cancelled ending is still a refusal, but has no text and no box.
    if (printed.is_cancelled()) res.ending = app::Ending::refusal(QString(), app::Ending::Box::None);
    if (printed.is_failed()) return failed(printed.outcome().description, kNoPrinter);
    return res;
}

}  // namespace kiv::p3100
