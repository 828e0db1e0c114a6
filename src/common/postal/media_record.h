#pragma once
// The transfer media record: the 90-character detail line (type "1") and the
// trailer line (type "2") of the file the school hands to the post office, and
// the same layout read back from the file it returns. Every character written
// is ASCII, so characters and bytes coincide.

#include <QDate>
#include <QString>
#include <QStringView>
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

// The collection date as 7 digits (1130513) and its year-month (11305).
QString media_date(const QDate& date);
QString media_year_month(const QDate& date);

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
    qint64 count = 0;        // 20-26
    qint64 total = 0;        // 27-37
    QString girono;          // 40-47
    QString fee_girono;      // 48-55
    qint64 done_count = 0;   // 56-62, successful debits in a returned file
    qint64 done_amount = 0;  // 63-73 (yuan; 74-75 hold the hundredths)
};

// The record type of a line: '1', '2' or a null QChar for anything else.
QChar record_type(QStringView line);
ReadDetail read_detail(QStringView line);
ReadTrailer read_trailer(QStringView line);

}  // namespace kiv::postal
