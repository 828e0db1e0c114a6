/*
 * Builds and reads the fixed-width lines of the media file. The compose functions append field
 * after field to one string, so each position depends on all fields before it having their exact
 * width. Padding never cuts, which is why detail_fault() or trailer_fault() has to pass a record
 * before it is composed. The read functions take the same positions apart again and judge nothing:
 * a missing field comes back empty and an unreadable number as 0.
 */
#include "postal/media_record.h"

#include "text/roc_date.h"

namespace kiv::postal {
namespace {

// Digits come out lowest first, so they are collected in a buffer and appended backwards after the
// zeros. The do loop gives 0 its one digit: 0 at width 3 is "000". `v` must not be negative; the
// fault checks refuse such a value because "-" is no digit.
void put_number(QString& s, qint64 v, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 24);
    for (int i = n; i < width; ++i) s += u'0';
    while (n > 0) s += QLatin1Char(digits[--n]);
}

// Positions are 1-based and inclusive, as the layout counts them.
QString field(QStringView line, int from, int to) {
    if (from > line.size()) return {};
    return line.mid(from - 1, to - from + 1).trimmed().toString();
}

// toLongLong() gives 0 for a blank or unreadable field, so a caller cannot tell that from a
// written 0.
qint64 field_number(QStringView line, int from, int to) { return field(line, from, to).toLongLong(); }

}  // namespace

// Appending in place keeps a line to one allocation.
void append_right(QString& s, QStringView value, int width) {
    const QStringView v = value.trimmed();
    s += v;
    if (v.size() < width) s.resize(s.size() + width - v.size(), u' ');
}

void append_left(QString& s, QStringView value, int width, QChar fill) {
    const QStringView v = value.trimmed();
    if (v.size() < width) s.resize(s.size() + width - v.size(), fill);
    s += v;
}

QString pad_right(QStringView value, int width) {
    QString v = value.trimmed().toString();
    if (v.size() < width) v += QString(width - v.size(), u' ');
    return v;
}

QString pad_left(QStringView value, int width, QChar fill) {
    QString v = value.trimmed().toString();
    if (v.size() < width) v.prepend(QString(width - v.size(), fill));
    return v;
}

QString grade_letter(QStringView grade) {
    const QStringView g = grade.trimmed();
    static const QString kLetters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    // Exactly "10" to "15": a sign, a space or a leading zero keeps the text as it is.
    if (g.size() == 2 && g[0] == u'1' && g[1] >= u'0' && g[1] <= u'5') return kLetters[g[1].unicode() - u'0'];
    return g.toString();
}

QString account_text(QStringView deposit, QStringView off_no, QStringView acct_no, QStringView giro_no) {
    QString s;
    s.reserve(14);
    append_account(s, deposit, off_no, acct_no, giro_no);
    return s;
}

// Both branches add 14 characters as long as no part is wider than its field: 6 + 8 for giro, 7 +
// 7 otherwise.
void append_account(QString& s, QStringView deposit, QStringView off_no, QStringView acct_no, QStringView giro_no) {
    if (deposit.trimmed() == u"G") {
        s += QLatin1String("000000");
        append_right(s, giro_no, 8);
        return;
    }
    append_right(s, off_no, 7);
    append_right(s, acct_no, 7);
}

QString media_date(const QDate& date) {
    // A file's lines carry one or two dates: the last one is kept rather than formatted a line.
    thread_local QDate last;
    thread_local QString text;
    // The isNull() test makes the first call on a thread format its date even when that date
    // equals the default QDate in `last`.
    if (text.isNull() || date != last) {
        last = date;
        // Before "::" only the namespace `text` is found, not the variable of the same name.
        text = text::roc_date7(date).right(7);
    }
    return text;
}

// The widths add up to kRecordWidth, and read_detail() relies on the same positions. A field
// added, removed or resized here moves everything after it.
QString compose_detail(const Detail& d) {
    const QString date = media_date(d.tranday);
    QString s;
    s.reserve(kRecordWidth);
    s += u'1';
    append_right(s, d.deposit, 1);
    append_right(s, d.schid, 3);
    append_left(s, d.stopid, 4, u' ');
    s += date;
    s += QLatin1String("   ");
    // Added without padding, so it must already be the full 14 characters that account_text()
    // gives. The grade below is likewise added as it is and has to come to one character.
    s += d.account;
    append_right(s, d.acct_id, 10);
    put_number(s, d.amount, 9);
    s += QLatin1String("00");
    s += grade_letter(d.grade);
    put_number(s, d.cls, 2);
    put_number(s, d.seat, 3);
    s += d.merged ? u'1' : u' ';
    s += QLatin1String("   ");
    append_right(s, d.std_id, 5);
    append_right(s, d.grp_id, 2);
    // Fills 72-80, with the "1" at 75; 79-80 stay blank, where read_detail() finds the result code
    // in a returned file.
    s += QLatin1String("   1     ");
    // Year and month of the collection date at 81-85: "1130513" gives "11305".
    s += QStringView(date).left(5);
    s += QLatin1String("     ");
    return s;
}

QString compose_trailer(const Trailer& t) {
    QString s;
    s.reserve(kRecordWidth);
    s += QLatin1String("2 ");
    append_right(s, t.schid, 3);
    append_left(s, t.stopid, 4, u' ');
    s += media_date(t.tranday);
    s += QLatin1String("000");
    put_number(s, t.count, 7);
    put_number(s, t.total, 11);
    s += QLatin1String("00");
    append_right(s, t.girono, 8);
    append_right(s, t.fee_girono, 8);
    // Positions 56-62, read back as the count of successful debits, start as zeros; the 13 zeros
    // after them fill 63-75.
    s += QLatin1String("0000000");
    s += QLatin1String("0000000000000");
    s += QString(15, u' ');
    return s;
}

QString FieldFault::text() const {
    const QString shown = QStringLiteral("之") + caption + QStringLiteral("「") + value + QStringLiteral("」");
    if (not_ascii) return shown + QStringLiteral("含非半形英數字元");
    // arg() is applied to this literal alone, before the joining, so a "%1" inside the value is
    // left as it is.
    return shown + QStringLiteral("超過 %1 位").arg(width);
}

std::optional<FieldFault> first_fault(std::initializer_list<FieldValue> fields) {
    for (const FieldValue& f : fields) {
        // Judged trimmed, because the append functions trim too; the width that counts is the one
        // written. An empty value passes, also where digits are asked for.
        const QStringView v = QStringView(f.value).trimmed();
        bool plain = true, digits = true;
        for (QChar c : v) {
            plain = plain && c.unicode() >= 0x20 && c.unicode() <= 0x7E;
            digits = digits && c >= u'0' && c <= u'9';
        }
        // Tested before the width, so a value with a full-width character is reported for that
        // character even when it is also too long.
        if (!plain) return FieldFault{f.caption, v.toString(), f.width, true};
        if (v.size() > f.width || (f.digits && !digits)) return FieldFault{f.caption, v.toString(), f.width, false};
    }
    return std::nullopt;
}

// The list follows the record, so the fault reported is the leftmost one. Numbers are checked as
// text: 1000000005 has ten digits and does not fit the nine of the amount. The grade is checked
// after its conversion, so "12" fits as "C".
std::optional<FieldFault> detail_fault(const Detail& d) {
    return first_fault({{QStringLiteral("存款別"), d.deposit, 1},
                        {QStringLiteral("事業單位代號"), d.schid, 3},
                        {QStringLiteral("區處代號"), d.stopid, 4},
                        {QStringLiteral("帳號"), d.account, 14},
                        {QStringLiteral("身分證字號"), d.acct_id, 10},
                        {QStringLiteral("扣款金額"), QString::number(d.amount), 9, true},
                        {QStringLiteral("年級"), grade_letter(d.grade), 1},
                        {QStringLiteral("班級"), QString::number(d.cls), 2, true},
                        {QStringLiteral("座號"), QString::number(d.seat), 3, true},
                        {QStringLiteral("學生代號"), d.std_id, 5},
                        {QStringLiteral("繳費群組"), d.grp_id, 2}});
}

std::optional<FieldFault> trailer_fault(const Trailer& t) {
    return first_fault({{QStringLiteral("事業單位代號"), t.schid, 3},
                        {QStringLiteral("區處代號"), t.stopid, 4},
                        {QStringLiteral("總筆數"), QString::number(t.count), 7, true},
                        {QStringLiteral("總金額"), QString::number(t.total), 11, true},
                        {QStringLiteral("撥款劃撥帳號"), t.girono, 8},
                        {QStringLiteral("扣手續費劃撥帳號"), t.fee_girono, 8}});
}

QChar record_type(QStringView line) {
    if (line.isEmpty()) return {};
    const QChar c = line.front();
    return (c == u'1' || c == u'2') ? c : QChar();
}

ReadDetail read_detail(QStringView line) {
    ReadDetail d;
    d.deposit = field(line, 2, 2);
    d.schid = field(line, 3, 5);
    d.stopid = field(line, 6, 9);
    d.date = field(line, 10, 16);
    // Kept untrimmed when the line is long enough, so the padding inside the 14 characters
    // survives and the text still equals what account_text() gave. A shorter line falls back to
    // the trimmed remainder.
    d.account = line.size() >= 33 ? line.mid(19, 14).toString() : field(line, 20, 33);
    d.acct_id = field(line, 34, 43);
    // Whole yuan only; the two digits at 53-54 are not part of this number.
    d.amount = field_number(line, 44, 52);
    d.grade = field(line, 55, 55);
    d.cls = field(line, 56, 57);
    d.seat = field(line, 58, 60);
    d.merged = field(line, 61, 61) == u"1";
    d.std_id = field(line, 65, 69);
    d.grp_id = field(line, 70, 71);
    d.result = field(line, 79, 80);
    d.year_month = field(line, 81, 85);
    return d;
}

ReadTrailer read_trailer(QStringView line) {
    ReadTrailer t;
    t.schid = field(line, 3, 5);
    t.stopid = field(line, 6, 9);
    t.date = field(line, 10, 16);
    t.count = field_number(line, 20, 26);
    t.total = field_number(line, 27, 37);
    t.girono = field(line, 40, 47);
    t.fee_girono = field(line, 48, 55);
    t.done_count = field_number(line, 56, 62);
    return t;
}

}  // namespace kiv::postal
