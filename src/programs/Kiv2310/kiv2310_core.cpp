/*
 * Reads and stores the school's notice notes, and selects payments and writes them out as transfer
 * notices. write_transfer_notices() drives the run: it reads the school row, the payment items
 * and, if wanted, the identities, checks the fees, and only then writes. The payment and identity
 * queries both build their filter with conditions(), so they follow the same selection. Errors
 * travel back as a message in the FlowResult, whose ready flag is set only at the very end.
 */
#include "kiv2310_core.h"
#include "app/sql_messages.h"
#include "slips/school_notes.h"

#include "text/grades.h"

#include <limits>

namespace kiv::p2310 {
namespace {

// Over kPaymentItemJoins (items as `i`), or over students and payments only
// (`items` false), where a payment counts when it has an item the selection takes.
QString conditions(const Selection& s, QVariantList& params, bool items = true) {
    // Each helper appends its values to params as it adds its placeholders to the text, so the
    // parts must be joined in the order in which they are called.
    QString w = slips::collection_conditions(s, params);
    // A PayStas of null counts as 0, so payments that never had a status are taken as well.
    w += QStringLiteral(" and coalesce(p.PayStas, 0) = 0 and p.PreWay = '1' and p.PayAmt > 0");
    // Without the items table in the query, the item test becomes an exists clause, which keeps
    // one row per payment. Take a payment with items of 0 and 500 and zero items left out: the
    // payment form returns it once, the item form returns only the 500 row. If both amounts are 0,
    // neither form returns it.
    if (!items)
        w += QStringLiteral(
                 " and exists (select 1 from KIV9_PayItem i where i.StdID = p.StdID and i.TranDay = p.TranDay"
                 " and i.GrpID = p.GrpID") +
             QLatin1String(s.zero_items ? ")" : " and i.ItemAmt <> 0)");
    else if (!s.zero_items)
        w += QStringLiteral(" and i.ItemAmt <> 0");
    // A notice run takes one class; student numbers compare as text, whatever they hold.
    return w + slips::student_conditions(s, params, {.one_class = true, .numbers_as_text = true});
}

// Names a student by grade, class and seat for a refusal message, with the grade in Chinese
// numerals.
QString who(const slips::NoticeSource& f) {
    return QStringLiteral("%1 年 %2 班 %3 號").arg(text::grade_chinese(QString::number(f.grade))).arg(f.clsid).arg(f.seatno);
}

}  // namespace

// ---- Notes

db::Read<Notes> load_notes(db::Connection& c) {
    if (!c.is_open()) return db::Read<Notes>::failed(db::open_failure(c));
    const auto read = slips::school_row(c);
    if (!read) return db::Read<Notes>::failed(read);
    const std::optional<QVariantMap>& row = *read;
    Notes n;
    // A missing school row is a successful read with found still false, which lets the window tell
    // it from a database failure.
    if (!row) return n;
    n.found = true;
    n.annual = db::text(slips::school_column(*row, QStringLiteral("Annual")));
    n.first_term = is_first_term(db::text(slips::school_column(*row, QStringLiteral("Term"))));
    const QVariant note = slips::school_column(*row, QStringLiteral("InfoNote"));
    n.note = note.isNull() ? QString() : note.toString();
    // The whole row is kept because notes_record() needs it as the base that a later save is
    // compared with.
    n.row = *row;
    return n;
}

// Blanks around the mark are ignored. Any other value, an empty one included, counts as the second
// term.
bool is_first_term(const QString& stored) { return stored.trimmed() == QStringLiteral("一"); }

// Cuts a note to kNoteChars characters and reports through cut, which may be null, whether it had
// to. A note of exactly that length is returned whole. When the last kept character is a CR whose
// LF falls outside, the result is one character shorter than the limit.
QString note_within_limit(const QString& note, bool* cut) {
    const bool over = note.size() > kNoteChars;
    if (cut) *cut = over;
    if (!over) return note;
    QString kept = note.left(kNoteChars);
    // The cut fell between CR and LF: the line break goes whole.
    if (kept.endsWith(QChar(13)) && note.at(kNoteChars) == QChar(10)) kept.chop(1);
    return kept;
}

// The keys are the column names, and they must match those that load_notes() reads and
// notes_record() labels.
QVariantMap notes_columns(const QString& annual, bool first_term, const QString& note) {
    return {{QStringLiteral("Annual"), annual},
            {QStringLiteral("Term"), first_term ? QStringLiteral("一") : QStringLiteral("二")},
            {QStringLiteral("InfoNote"), note}};
}

// Pairs the row as read with the values the boxes show, and gives each column the name the user
// knows from the window.
db::LoadedRecord notes_record(const Notes& loaded, const QVariantMap& shown) {
    return slips::school_record(loaded.row,
                                {{QStringLiteral("Annual"), QStringLiteral("空白表單年度")},
                                 {QStringLiteral("Term"), QStringLiteral("學期")},
                                 {QStringLiteral("InfoNote"), QStringLiteral("轉帳通知單備註")}},
                                shown);
}

db::Guarded save_notes(const db::LoadedRecord& loaded, const QVariantMap& now) { return slips::store_school_notes(loaded, now); }

// ---- Selection

db::Read<QList<slips::NoticeSource>> select_transfer_payments(db::Connection& c, const Selection& s) {
    using Sources = db::Read<QList<slips::NoticeSource>>;
    // The student and payment once per payment, the items apart as numbers and
    // their names from the short item table: a school's few thousand students
    // bring tens of thousands of item rows.
    QVariantList params;
    // The form without items is used here, because joining the items would repeat each payment
    // once per item.
    QString where = conditions(s, params, false);
    const auto heads = db::read_rows(
        c,
        QStringLiteral("select p.rowid, s.StdID, p.GrpID, s.Grade, s.ClsID, s.SeatNo, g.Grade_name, k.ClsID_name, s.StdName,"
                       " s.Deposit, s.OffNo, s.AcctNo, s.GiroNo, s.AcctID, p.TranDay, p.Fee from KIV7_Student s"
                       " join KIV8_Payment p on p.StdID = s.StdID"
                       " left join KIV11_Class k on k.Grade = s.Grade and k.ClsID = s.ClsID"
                       " left join KIV15_Grade g on g.Grade = s.Grade") +
            where,
        params);
    if (!heads) return Sources::failed(heads);
    // Keyed by the payment's rowid, which is the first column of both queries and the only link
    // between them.
    QHash<qint64, slips::NoticeSource> head_of;
    head_of.reserve(heads->size());
    for (const QVariantList& r : *heads) {
        slips::NoticeSource n;
        // The indexes follow the order of the select list above, so a column added in the middle
        // shifts all those after it.
        n.stdid = db::text(r[1]);
        n.grpid = db::number(r[2]);
        n.grade = db::number(r[3]);
        n.clsid = db::number(r[4]);
        n.seatno = db::number(r[5]);
        n.grade_name = db::text(r[6]);
        n.clsid_name = db::text(r[7]);
        n.stdname = db::text(r[8]);
        n.deposit = db::text(r[9]);
        n.offno = db::text(r[10]);
        n.acctno = db::text(r[11]);
        n.girono = db::text(r[12]);
        n.acctid = db::text(r[13]);
        // Only the first ten characters are parsed, so a stored value with a time after the date
        // still gives a valid date.
        n.tranday = QDate::fromString(r[14].toString().left(10), Qt::ISODate);
        // The fee stays a variant, so null survives until write_transfer_notices() reads it as 0.
        n.fee = r[15];
        head_of.insert(db::number(r[0]), n);
    }
    const auto names = db::read_rows(c, QStringLiteral("select ItemID, ItemName from KIV4_Item"));
    if (!names) return Sources::failed(names);
    QHash<qint64, QString> item_names;
    for (const QVariantList& r : *names) item_names.insert(db::number(r[0]), db::text(r[1]));

    // conditions() appends to params, so the first query's values must go first; otherwise they
    // would be bound ahead of the ones this query needs.
    params.clear();
    where = conditions(s, params);
    const auto items = db::read_rows(c,
                                     QStringLiteral("select p.rowid, i.ItemID, i.ItemAmt") + slips::kPaymentItemJoins + where +
                                         QStringLiteral(" order by s.Grade, s.ClsID, s.SeatNo, s.StdID, p.GrpID, i.ItemID"),
                                     params);
    if (!items) return Sources::failed(items);
    QList<slips::NoticeSource> sources;
    sources.reserve(items->size());
    // Points into head_of, which is not changed during the loop; an insert there could move the
    // entries and leave the pointer dangling.
    const slips::NoticeSource* head = nullptr;
    qint64 payment = -1;
    for (const QVariantList& r : *items) {
        const qint64 p = db::number(r[0]);
        if (!head || p != payment) {
            payment = p;
            const auto it = head_of.constFind(p);
            if (it == head_of.constEnd()) continue;  // changed between the two reads
            head = &*it;
        }
        // Each item row gets its own copy of the student and payment data, so the result is one
        // flat list with one entry per item.
        slips::NoticeSource n = *head;
        n.itemid = db::number(r[1]);
        const auto name = item_names.constFind(n.itemid);
        // An item whose name is gone from the item table is still kept, under a substitute name:
        // item 7 appears as 代號7已刪除.
        n.itemname = name != item_names.constEnd() ? *name : QStringLiteral("代號%1已刪除").arg(n.itemid);
        n.itemamt = db::number(r[2]);
        sources.append(std::move(n));
    }
    return sources;
}

db::Read<QHash<QString, QStringList>> select_transfer_identities(db::Connection& c, const Selection& s) {
    QVariantList params;
    // Uses the form with items, so identities are read for the same rows that
    // select_transfer_payments() lists.
    const QString where = conditions(s, params);
    return slips::identity_names(c, where, params);
}

// Runs the whole job and returns early at the first problem, with the reason in message and ready
// still false. The reads and the fee check come before write_notices(), so a refusal up to that
// point leaves no notices written.
FlowResult write_transfer_notices(const NoticeInput& in) {
    FlowResult r;
    db::Connection c;
    const auto school = slips::print_school(c, kError, kNoSchoolPrint);
    if (!school) {
        r.message = school.outcome().description;
        return r;
    }
    r.school = *school;

    const auto read = select_transfer_payments(c, in.selection);
    if (!read) {
        r.message = kError + app::outcome_words(read.outcome());
        return r;
    }
    const QList<slips::NoticeSource>& sources = *read;
    // An empty selection is a successful read, so it needs its own message here.
    if (sources.isEmpty()) {
        r.message = kNothingFound;
        return r;
    }

    slips::NoticeOptions o = in.options(QStringLiteral("身分別:"), kNoticeNoteBytes,
                                        db::text(slips::school_column(*school, QStringLiteral("InfoNote"))));
    // Identities are read only when the notice shows them, which spares a query when they are
    // hidden.
    if (!in.hide_statuses) {
        auto identities = select_transfer_identities(c, in.selection);
        if (!identities) {
            r.message = kError + app::outcome_words(identities.outcome());
            return r;
        }
        o.identities = std::move(identities).value();
    }

    // The handling fee is a 16-bit number on the notice; a larger one is refused
    // before anything is written.
    for (const slips::StudentSpan& span : slips::notice_spans(sources)) {
        const slips::NoticeSource& f = sources[span.begin];
        const qint64 fee = f.fee.isNull() ? 0 : db::number(f.fee);
        // A fee of 32767 still passes and 32768 is refused. The message names the student, so the
        // clerk knows which payment to look at.
        if (fee > std::numeric_limits<qint16>::max() || fee < std::numeric_limits<qint16>::min()) {
            r.message = who(f) + QStringLiteral("的轉帳手續費 %1 超出範圍,無法列印通知單").arg(fee);
            return r;
        }
    }
    // A null fee is taken as 0, the same reading as in the range check above, so the value written
    // is one that was checked.
    auto fee_of = [](const slips::NoticeSource& f) -> qint64 { return f.fee.isNull() ? 0 : db::number(f.fee); };

    const slips::NoticeRun run = slips::write_notices(c, sources, o, in.placement(), fee_of);
    if (!run.outcome) {
        // A refusal carries its own text and goes first; without one, the database outcome is put
        // into words.
        r.message = run.refusal.isEmpty() ? app::outcome_words(run.outcome) : run.refusal;
        return r;
    }
    r.ready = true;
    r.rows = run.notices;
    r.printed = run.written;
    // The report has to fit the way the rows were placed, so both depend on the same input: split
    // notices use a form of their own.
    r.report = in.split() ? kReportSplit : kReportAll;
    return r;
}

}  // namespace kiv::p2310
