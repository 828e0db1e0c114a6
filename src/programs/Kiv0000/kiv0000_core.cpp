/*
 * Answers two existence questions for the menu and repairs student rows, on a connection the
 * caller supplies. Errors travel back inside the returned structs instead of being shown here:
 * each stage stores its outcome and the function returns at the first failure. update_data wraps
 * the internal repair and adds the message box text only when it failed.
 */
#include "kiv0000_core.h"

#include "app/sql_messages.h"

namespace kiv::p0000 {

// A failed query returns early with the flags still at false, so check `outcome` before reading
// false as "no row".
BasicData get_basic_data(db::Connection& c) {
    BasicData d;
    if (!c.is_open()) {
        d.outcome = db::open_failure(c);
        return d;
    }
    const auto school = db::select(c, QStringLiteral("SELECT schid FROM KIV2_School LIMIT 1"), {}, d.outcome);
    if (!d.outcome) return d;
    d.school = !school.isEmpty();
    const auto students = db::select(c, QStringLiteral("SELECT stdid FROM KIV7_Student LIMIT 1"), {}, d.outcome);
    if (!d.outcome) return d;
    d.students = !students.isEmpty();
    return d;
}

// The order shows in the result: " A \r\n" becomes "A ", because the second blank was not at the
// end while the line break still followed it.
QString clean_name(QString name) {
    while (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    return name;
}

namespace {

// `step` is set before the work it names, so an early return carries the code of the stage that
// failed.
Repair repair(db::Connection& c) {
    Repair r;
    r.step = QStringLiteral("AS051");
    if (!c.is_open()) {
        r.outcome = db::open_failure(c);
        return r;
    }
    r.step = QStringLiteral("AS053");
    // Only an empty Deposit is filled, so values already set survive and a second run finds
    // nothing more to mark. This update stands outside the transaction that rewrites the names.
    r.outcome = db::exec(c, QStringLiteral("UPDATE KIV7_Student SET Deposit = 'P' "
                                           "WHERE DelMark = 0 AND Giro = 0 AND OffNo IS NOT NULL AND OffNo <> '' "
                                           "AND (Deposit IS NULL OR Deposit = '')"));
    if (!r.outcome) return r;

    r.step = QStringLiteral("AS054");
    const auto rows = db::select(c, QStringLiteral("SELECT StdID, StdName FROM KIV7_Student"), {}, r.outcome);
    if (!r.outcome) return r;
    r.step = QStringLiteral("AS055");
    r.outcome = db::in_transaction(c, [&] {
        db::Outcome written;
        // The first failed update ends the loop and its outcome goes to in_transaction. Names
        // without a line break are skipped, even when they have blanks at their ends.
        for (const QVariantMap& row : rows) {
            const QString name = row.value(QStringLiteral("StdName")).toString();
            if (!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'))) continue;
            // Only over the name as read: one another program stored since stays as it stored it.
            written =
                db::exec(c, QStringLiteral("UPDATE KIV7_Student SET StdName = ? WHERE StdID = ? AND StdName IS ?"),
                         {clean_name(name), db::text(row.value(QStringLiteral("StdID"))), row.value(QStringLiteral("StdName"))});
            if (!written) return written;
        }
        return written;
    });
    if (!r.outcome) return r;
    r.step = QStringLiteral("AS056");
    return r;
}

}  // namespace

Repair update_data(db::Connection& c) {
    Repair r = repair(c);
    if (r.outcome) return r;
    // The step code right after the reason, before the lines that name the file.
    QString text = app::outcome_text(r.outcome);
    const qsizetype line_end = text.indexOf(QLatin1Char('\n'));
    // With "reason\nfile" and AS053 the text becomes "reasonAS053\nfile"; a text of one line gets
    // the code at its end.
    text.insert(line_end < 0 ? text.size() : line_end, r.step);
    r.ending = app::Ending::refusal(text);
    r.ending.number = r.outcome.number;
    return r;
}

}  // namespace kiv::p0000
