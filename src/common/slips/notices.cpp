/*
 * Turns selected item rows into notice rows and stores them in the work table. notice_spans cuts
 * the rows into runs of one student and fee group, build_notice formats each run, and NoticeWriter
 * stores the result while keeping the count and the last refusal. write_notices drives these steps
 * inside one transaction. Only neighbouring rows are compared, so the selection must arrive with
 * each notice's rows together.
 */
#include "slips/notices.h"

#include "text/amounts.h"
#include "text/big5.h"
#include "text/check_digits.h"
#include "text/grades.h"
#include "text/mask.h"
#include "text/roc_date.h"

namespace kiv::slips {
namespace {

const QChar kCr(13);

// An empty text becomes a null QVariant, not an empty string.
QVariant null_if_empty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString who(const NoticeSource& f) {
    return QStringLiteral("%1 年 %2 班 %3 號").arg(text::grade_chinese(QString::number(f.grade))).arg(f.clsid).arg(f.seatno);
}

}  // namespace

// A display name that is blank after trimming loses its parentheses too, leaving the numeral or
// number alone.
QString notice_class_line(qint64 grade, const QString& grade_name, qint64 clsid, const QString& clsid_name, qint64 seatno) {
    QString line = text::grade_chinese(QString::number(grade));
    if (!grade_name.trimmed().isEmpty()) line += u'(' + grade_name.trimmed() + u')';
    line += QStringLiteral(" 年 ") + QString::number(clsid);
    if (!clsid_name.trimmed().isEmpty()) line += u'(' + clsid_name.trimmed() + u')';
    return line + QStringLiteral(" 班 ") + QString::number(seatno) + QStringLiteral("號");
}

// Walks the pattern from right to left, replacing each "@" and leaving other characters in place.
// With "@@@@@@-@", "0040562" gives "004056-2", "123" gives four blanks and "12-3", and "123456789"
// keeps its surplus "12" in front, giving "12345678-9".
QString at_pattern(const QString& text, const QString& pattern) {
    const int places = int(pattern.count(u'@'));
    const QString extra = text.size() > places ? text.left(text.size() - places) : QString();
    int next = int(text.size()) - 1;
    QString out = pattern;
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        if (out.at(i) != u'@') continue;
        out[i] = next >= 0 && next >= extra.size() ? text.at(next) : QChar(u' ');
        --next;
    }
    return extra + out;
}

bool is_passbook(const QString& deposit) { return deposit.trimmed().compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0; }

QString account_kind_line(const QString& deposit) {
    return is_passbook(deposit) ? QStringLiteral("轉帳類別： 存簿") : QStringLiteral("轉帳類別： 劃撥");
}

QString account_line(const QString& deposit, const QString& offno, const QString& acctno, const QString& girono, bool mask) {
    // Trimming comes first so that padding takes no "@" place, and masking comes before the
    // pattern so that the mask sees the bare number without its hyphen.
    auto number = [mask](const QString& n, const QString& kind) {
        return mask ? text::mask_text(n.trimmed(), kind) : n.trimmed();
    };
    if (is_passbook(deposit))
        return QStringLiteral(" 轉帳帳號： ") + at_pattern(number(offno, QStringLiteral("1")), QStringLiteral("@@@@@@-@")) +
               u'/' + at_pattern(number(acctno, QStringLiteral("2")), QStringLiteral("@@@@@@-@"));
    return QStringLiteral(" 劃撥帳號： ") + at_pattern(number(girono, QStringLiteral("3")), QStringLiteral("@@@@@@@-@"));
}

QString identity_number_line(const QString& acctid, bool mask) {
    const QString id = acctid.trimmed();
    return QStringLiteral("轉帳戶身分證字號: ") + (mask ? text::mask_text(id, QStringLiteral("4")) : id);
}

// The group takes at least two digits (3 becomes "03"), and notice_mailid computes its check digit
// over this whole text.
QString notice_code(const QString& stdid, const QDate& tranday, qint64 grpid) {
    return QStringLiteral("7") + stdid.trimmed() + text::mmdd_julian(text::month_day(tranday)) +
           QStringLiteral("%1").arg(grpid, 2, 10, QLatin1Char('0'));
}

QString notice_mailid(const QString& stdid, const QDate& tranday, qint64 grpid) {
    const QString code = notice_code(stdid, tranday, grpid);
    return u'*' + code + text::chk_digit(code) + u'*';
}

// The transfer date and account fields are not compared: rows that differ only there share a
// notice, which shows the first row's values.
bool same_notice(const NoticeSource& first, const NoticeSource& row) {
    // Two students on one seat (a seat given twice) still get a notice each.
    return row.grade == first.grade && row.clsid == first.clsid && row.seatno == first.seatno && row.grpid == first.grpid &&
           row.stdid == first.stdid;
}

// Spans are half-open and cover each row exactly once: three rows of one notice followed by two of
// another give {0,3} and {3,5}. Rows of one notice separated by others yield several spans, and an
// empty list yields none.
QList<StudentSpan> notice_spans(const QList<NoticeSource>& rows) {
    QList<StudentSpan> spans;
    int i = 0;
    while (i < rows.size()) {
        int j = i + 1;
        while (j < rows.size() && same_notice(rows[i], rows[j])) ++j;
        spans.append({i, j});
        i = j;
    }
    return spans;
}

// The span must hold at least one row, since its first row is read before anything else. A refusal
// returns a failure in place of the partly filled row.
db::Read<SlipRow> build_notice(const QList<NoticeSource>& rows, StudentSpan span, const NoticeOptions& o,
                               const Placement& placement, qint64 fee) {
    const NoticeSource& f = rows[span.begin];
    auto refuse = [&](const QString& why) { return db::Read<SlipRow>::failed(db::failed(who(f) + why)); };
    SlipRow r;
    r.grade = f.grade;
    r.clsid = f.clsid;
    r.seatno = f.seatno;
    r.grade_name = text::grade_chinese(QString::number(f.grade));
    r.stdname = f.stdname;
    r.clsid_name = f.clsid_name;
    // From here some columns carry text their names do not suggest: stdaddr takes the class line,
    // stdtel the transfer date and grade_name2 the account kind.
    r.stdaddr = notice_class_line(f.grade, f.grade_name, f.clsid, f.clsid_name, f.seatno);
    r.mailid = notice_mailid(f.stdid, f.tranday, f.grpid);
    r.stdtel = text::slashed_day(f.tranday);
    r.grade_name2 = account_kind_line(f.deposit);
    if (o.show_account) r.stotalname1 = null_if_empty(account_line(f.deposit, f.offno, f.acctno, f.girono, o.mask_numbers));
    if (o.show_identity) r.stotalname2 = null_if_empty(identity_number_line(f.acctid, o.mask_numbers));

    QString reasons;
    QStringList kept;
    for (const QString& n : o.identities.value(f.stdid))
        if (!n.trimmed().isEmpty()) kept << n.trimmed();
    if (!kept.isEmpty()) reasons = o.reasons_caption + kept.join(u',') + kCr;
    const QString fee_line = fee != 0 ? QStringLiteral("另收手續費 ") + QString::number(fee) + QStringLiteral(" 元") : QString();
    // The school's note comes last, so a remark that is too long loses the end of the note before
    // the fee line or the identity names.
    const QString memo = (fee_line.isEmpty() ? QString() : fee_line + kCr) + reasons + o.note.trimmed();
    r.memo1 = text::big5_left(memo, o.memo_bytes);
    // A cut between CR and LF takes the whole line break.
    if (r.memo1.endsWith(kCr) && r.memo1.size() < memo.size() && memo.at(r.memo1.size()) == QChar(10)) r.memo1.chop(1);

    qint64 total = 0;
    if (placement.kind == Placement::Kind::AllItems) {
        // Checked before the loop, because the row's index within the span is used directly as its
        // place.
        if (span.end - span.begin > kPlaces) return refuse(QStringLiteral("的收費項目超過 %1 項,無法列印通知單").arg(kPlaces));
        for (int i = span.begin; i < span.end; ++i) {
            r.itemname[i - span.begin] = rows[i].itemname;
            r.itemamt[i - span.begin] = rows[i].itemamt;
            total += rows[i].itemamt;
        }
    } else {
        // The two parts fill independently: items unticked, ticked, unticked go to indexes 0,
        // kFirstBand and 1. Rows past kItemsTaken get no place and do not enter the total either.
        int first = 0, second = kFirstBand;
        for (int i = span.begin; i < span.end && i - span.begin < kItemsTaken; ++i) {
            const NoticeSource& item = rows[i];
            // Added before the list check, so an unlisted item counts here though it gets no line
            // and enters neither part's subtotal. The two subtotals can therefore add up to less
            // than the total.
            total += item.itemamt;
            if (!placement.listed.contains(item.itemid)) continue;
            const bool ticked = placement.ticked.contains(item.itemid);
            // Each part has 14 lines; a 15th item of one part has none of its own.
            if ((ticked ? second - kFirstBand : first) >= kFirstBand)
                return refuse(QStringLiteral("的分項列印第%1聯超過 %2 項,無法列印通知單")
                                  .arg(ticked ? QStringLiteral("二") : QStringLiteral("一"))
                                  .arg(kFirstBand));
            const int place = ticked ? second++ : first++;
            r.itemname[place] = item.itemname;
            r.itemamt[place] = item.itemamt;
            (ticked ? r.stotalamt2 : r.stotalamt1) += item.itemamt;
        }
    }
    r.totalamt = total;
    // Only the amount in words can include the fee: items of 3000 with a fee of 10 and add_fee set
    // keep totalamt at 3000 while the words say 3010.
    r.totalname = null_if_empty(text::amount_chinese(QString::number(o.add_fee ? total + fee : total)));
    return r;
}

NoticeWriter::NoticeWriter(db::Connection& c, NoticeOptions options, Placement placement)
    : options_(std::move(options)), placement_(std::move(placement)), writer_(c, notice_columns()) {}

// Neither the count nor the refusal text is reset here, so a writer is meant for a single fill.
db::Outcome NoticeWriter::clear() { return writer_.clear(); }

// A refused notice never reaches the table. Its text is kept apart from the outcome, which lets
// the caller tell a refusal from a database failure, and the count rises only after a successful
// store.
db::Outcome NoticeWriter::write(const QList<NoticeSource>& rows, StudentSpan span, qint64 fee) {
    const auto row = build_notice(rows, span, options_, placement_, fee);
    if (!row) {
        refusal_ = row.outcome().description;
        return row.outcome();
    }
    const db::Outcome o = writer_.write(*row);
    if (o) ++notices_;
    return o;
}

NoticeRun write_notices(db::Connection& c, const QList<NoticeSource>& rows, const NoticeOptions& options,
                        const Placement& placement, const std::function<qint64(const NoticeSource& first)>& fee_of) {
    NoticeRun run;
    NoticeWriter writer(c, options, placement);
    // Any failed outcome returned from this function ends the run at once, so no later notice is
    // attempted after a refusal.
    run.outcome = db::in_transaction(c, [&]() -> db::Outcome {
        if (db::Outcome o = writer.clear(); !o) return o;
        // Without a fee_of function the fee is 0, which also drops the fee line from the remark.
        for (const StudentSpan& span : notice_spans(rows))
            if (db::Outcome o = writer.write(rows, span, fee_of ? fee_of(rows[span.begin]) : 0); !o) return o;
        auto written = writer.written(SlipWriter::Order::InWriteOrder);
        if (!written) return written.outcome();
        run.written = std::move(written).value();
        return {};
    });
    run.refusal = writer.refusal();
    // The rows may already have been read back when the transaction itself fails to complete, so
    // they are cleared here to keep a failed run from offering anything to print.
    if (run.outcome)
        run.notices = writer.notices();
    else
        run.written.clear();
    return run;
}

// The identity names are not part of the request and stay empty here; unless the caller adds them,
// the remark has no reasons line and the caption goes unused.
NoticeOptions NoticeRequest::options(const QString& reasons_caption, int memo_bytes, const QString& note) const {
    NoticeOptions o;
    o.show_account = show_account;
    o.show_identity = show_identity;
    o.mask_numbers = mask_numbers;
    o.add_fee = add_fee;
    o.reasons_caption = reasons_caption;
    o.memo_bytes = memo_bytes;
    o.note = note;
    return o;
}

// When the request is not split, the list and its ticks have no effect on the notice: every
// selected row gets a place, listed or not.
Placement NoticeRequest::placement() const {
    return split() ? Placement::split(listed_items, ticked_items) : Placement::all_items();
}

}  // namespace kiv::slips
