#include "postal/media_record.h"

#include "text/roc_date.h"

namespace kiv::postal {
namespace {

QString number(qint64 v, int width) { return pad_left(QString::number(v), width, u'0'); }

// Positions are 1-based and inclusive, as the layout counts them.
QString field(QStringView line, int from, int to) {
    if (from > line.size()) return {};
    return line.mid(from - 1, to - from + 1).trimmed().toString();
}

qint64 field_number(QStringView line, int from, int to) { return field(line, from, to).toLongLong(); }

}  // namespace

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
    const QString g = grade.trimmed().toString();
    static const QString kLetters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    bool ok = false;
    const int n = g.toInt(&ok);
    if (ok && n >= 10 && n <= 15 && g == QString::number(n)) return kLetters[n - 10];
    return g;
}

QString account_text(QStringView deposit, QStringView off_no, QStringView acct_no, QStringView giro_no) {
    if (deposit.trimmed() == u"G") return QStringLiteral("000000") + pad_right(giro_no, 8);
    return pad_right(off_no, 7) + pad_right(acct_no, 7);
}

QString media_date(const QDate& date) {
    const QString t = text::roc_date7(date);
    return t.right(7);
}

QString media_year_month(const QDate& date) { return media_date(date).left(5); }

QString compose_detail(const Detail& d) {
    QString s;
    s.reserve(kRecordWidth);
    s += u'1';
    s += pad_right(d.deposit, 1);
    s += pad_right(d.schid, 3);
    s += pad_left(d.stopid, 4, u' ');
    s += media_date(d.tranday);
    s += QStringLiteral("   ");
    s += d.account;
    s += pad_right(d.acct_id, 10);
    s += number(d.amount, 9);
    s += QStringLiteral("00");
    s += grade_letter(d.grade);
    s += number(d.cls, 2);
    s += number(d.seat, 3);
    s += d.merged ? u'1' : u' ';
    s += QStringLiteral("   ");
    s += pad_right(d.std_id, 5);
    s += pad_right(d.grp_id, 2);
    s += QStringLiteral("   ");
    s += u'1';
    s += QStringLiteral("     ");
    s += media_year_month(d.tranday);
    s += QStringLiteral("     ");
    return s;
}

QString compose_trailer(const Trailer& t) {
    QString s;
    s.reserve(kRecordWidth);
    s += QStringLiteral("2 ");
    s += pad_right(t.schid, 3);
    s += pad_left(t.stopid, 4, u' ');
    s += media_date(t.tranday);
    s += QStringLiteral("000");
    s += number(t.count, 7);
    s += number(t.total, 11);
    s += QStringLiteral("00");
    s += pad_right(t.girono, 8);
    s += pad_right(t.fee_girono, 8);
    s += QStringLiteral("0000000");
    s += QStringLiteral("0000000000000");
    s += QString(15, u' ');
    return s;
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
    d.account = line.size() >= 33 ? line.mid(19, 14).toString() : field(line, 20, 33);
    d.acct_id = field(line, 34, 43);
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
    t.done_amount = field_number(line, 63, 73);
    return t;
}

}  // namespace kiv::postal
