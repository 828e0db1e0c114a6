#pragma once
// The transfer media record: the 90-character detail line (type "1") and the
// trailer line (type "2") of the file the school hands to the post office, and
// the same layout read back from the file it returns. Every character written
// is ASCII, so characters and bytes coincide.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace kiv::postal {

inline constexpr int kRecordWidth = 90;

// Right-padded: the trimmed value, then spaces up to `width`; never cut.
QString pad_right(QStringView value, int width);
// Left-filled with `fill` ("  12", "007"); never cut.
QString pad_left(QStringView value, int width, QChar fill);

// The same appended to a line being built, which then needs no text of its own a field.
void append_right(QString& line, QStringView value, int width);
void append_left(QString& line, QStringView value, int width, QChar fill);

// "1" to "9" stay, "10" to "15" become "A" to "F"; any other text is returned trimmed.
QString grade_letter(QStringView grade);

// The 14-character account: giro ("G") "000000" + GiroNo padded to 8, else OffNo and AcctNo padded to 7 each.
// `deposit` is compared exactly as stored (a lower-case "g" is a passbook account).
QString account_text(QStringView deposit, QStringView off_no, QStringView acct_no, QStringView giro_no);
void append_account(QString& line, QStringView deposit, QStringView off_no, QStringView acct_no, QStringView giro_no);

// A line built straight into its bytes, its fields plain ASCII (Big5 holds them
// as they are) and already trimmed: the same layout as append_right() and
// append_left() give, at a place with room for it.
class LineBytes {
public:
    explicit LineBytes(char* at) : at_(at) {}
    char* end() const { return at_; }
    LineBytes& put(QByteArrayView v) {
        if (!v.isEmpty()) std::memcpy(at_, v.data(), size_t(v.size()));
        at_ += v.size();
        return *this;
    }
    LineBytes& fill(qsizetype n, char c) {
        if (n > 0) std::memset(at_, c, size_t(n));
        at_ += qMax<qsizetype>(n, 0);
        return *this;
    }
    // Padded on the right with spaces, or filled on the left; never cut.
    LineBytes& right(QByteArrayView v, int width) { return put(v).fill(width - v.size(), ' '); }
    LineBytes& left(QByteArrayView v, int width, char fill_with) { return fill(width - v.size(), fill_with).put(v); }
    // As append_account().
    LineBytes& account(QByteArrayView deposit, QByteArrayView off_no, QByteArrayView acct_no, QByteArrayView giro_no) {
        if (deposit == "G") return put("000000").right(giro_no, 8);
        return right(off_no, 7).right(acct_no, 7);
    }

private:
    char* at_;
};
// As grade_letter(), for a trimmed grade in bytes.
inline QByteArrayView grade_letter(QByteArrayView g) {
    if (g.size() == 2 && g[0] == '1' && g[1] >= '0' && g[1] <= '5') return QByteArrayView("ABCDEF").sliced(g[1] - '0', 1);
    return g;
}

// The collection date as 7 digits (1130513).
QString media_date(const QDate& date);

struct Detail {
    QString deposit;  // "P" or "G"
    QString schid;
    QString stopid;
    QDate tranday;
    QString account;  // account_text()
    QString acct_id;
    qint64 amount = 0;  // yuan, fee included
    QString grade;      // grade number as text
    int cls = 0;
    int seat = 0;
    bool merged = false;  // the line debits two or more payments
    QString std_id;
    QString grp_id;
};

struct Trailer {
    QString schid;
    QString stopid;
    QDate tranday;
    qint64 count = 0;  // detail lines of this file
    qint64 total = 0;  // yuan
    QString girono;
    QString fee_girono;
};

QString compose_detail(const Detail& d);
QString compose_trailer(const Trailer& t);

// A value that would break the fixed width: wider than its field, or not plain
// (printable, half-width) ASCII, which would make the Big5 line longer than its
// characters or turn into "?" in a copy.
struct FieldFault {
    QString caption;  // the field's name as the office knows it ("扣款金額")
    QString value;    // the value as it would be written
    int width = 0;
    bool not_ascii = false;

    // "之扣款金額「1000000005」超過 9 位" or "之身分證字號「Ａ12345678」含非半形英數字元"
    QString text() const;
};

// One field of a record as it is about to be written. `digits`: only 0-9 fit (amounts, counts).
struct FieldValue {
    QString caption;
    QString value;
    int width = 0;
    bool digits = false;
};

// The first field that does not fit, in record order; nothing when all fit.
std::optional<FieldFault> first_fault(std::initializer_list<FieldValue> fields);
// A trimmed value in bytes that first_fault() passes: printable ASCII, at most
// `width` long, only 0-9 when `digits`. Lets a line of such values be written
// without a text made for each.
inline bool fits(QByteArrayView value, int width, bool digits = false) {
    if (value.size() > width) return false;
    for (const char c : value)
        if (c < 0x20 || c > 0x7E || (digits && (c < '0' || c > '9'))) return false;
    return true;
}
std::optional<FieldFault> detail_fault(const Detail& d);
std::optional<FieldFault> trailer_fault(const Trailer& t);

// A line read back by positions (1-based in the comments, as the layout counts).
struct ReadDetail {
    QString deposit;      // 2
    QString schid;        // 3-5
    QString stopid;       // 6-9
    QString date;         // 10-16
    QString account;      // 20-33
    QString acct_id;      // 34-43
    qint64 amount = 0;    // 44-52
    QString grade;        // 55
    QString cls;          // 56-57
    QString seat;         // 58-60
    bool merged = false;  // 61
    QString std_id;       // 65-69
    QString grp_id;       // 70-71
    QString result;       // 79-80, the post office's result code
    QString year_month;   // 81-85
};

struct ReadTrailer {
    QString schid;
    QString stopid;
    QString date;
    qint64 count = 0;       // 20-26
    qint64 total = 0;       // 27-37
    QString girono;         // 40-47
    QString fee_girono;     // 48-55
    qint64 done_count = 0;  // 56-62, successful debits in a returned file
};

// The record type of a line: '1', '2' or a null QChar for anything else.
QChar record_type(QStringView line);
ReadDetail read_detail(QStringView line);
ReadTrailer read_trailer(QStringView line);

}  // namespace kiv::postal
