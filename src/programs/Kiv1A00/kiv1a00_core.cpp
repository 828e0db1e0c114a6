#include "kiv1a00_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "app/medium.h"
#include "app/paths.h"
#include "db/database.h"
#include "postal/media_record.h"
#include "postal/part_files.h"
#include "postal/record_file.h"
#include "text/big5.h"

#include <QDir>
#include <QScopeGuard>

namespace kiv::p1a00 {
namespace {

using postal::pad_left;
using postal::pad_right;

const QString kNoSchool = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kNoAcctno = QStringLiteral("查 無 學 校 基 本 資 料 之 受 託 局 號");
const QString kNoSchid = QStringLiteral("查 無 學 校 基 本 資 料 之 事 業 單 位 代 號");
const QString kNoGirono = QStringLiteral("查 無 學 校 基 本 資 料 之 撥 款 劃 撥 帳 號");
const QString kNoFeeGirono = QStringLiteral("查 無 學 校 基 本 資 料 之 扣 手 續 費 劃 撥 帳 號");
const QString kNoData = QStringLiteral("查 無 資 料");

// A run that does not end written tells only its ending.
Result ended(const app::Ending& e) {
    Result r;
    r.ending = e;
    return r;
}

Result inform(const QString& text) { return ended(app::Ending::refusal(text, app::Ending::Box::Information)); }

}  // namespace

QString file_name(Kind kind) {
    switch (kind) {
        case Kind::TestMedia: return QStringLiteral("post0001.dat");
        case Kind::DataCheck: return QStringLiteral("vlmr-pay");
        case Kind::Backup: return QStringLiteral("paybak.mdb");
    }
    return {};
}

QString join_path(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString test_trailer(const School& school, qint64 count, const QDate& today) {
    QString line = QStringLiteral("2 ");
    line += pad_right(school.schid, 3);
    line += pad_left(school.stopid, 4, u' ');
    line += postal::media_date(today);
    line += QStringLiteral("000");
    line += pad_left(QString::number(count), 7, u'0');
    line += QStringLiteral("0000000000000");
    line += pad_right(school.girono, 8);
    line += pad_right(school.fee_girono, 8);
    line += QStringLiteral("0000000");
    line += QStringLiteral("0000000000000");
    line += QStringLiteral("     ");
    return line;
}

namespace {

// The student columns in the order the query reads them.
enum Column { kGiroNo, kOffNo, kAcctNo, kAcctId, kGrade, kCls, kSeat, kDeposit, kStdNo, kColumns };

const QString kStudents = QStringLiteral(
    "SELECT GiroNo, OffNo, AcctNo, AcctID, Grade, ClsID, SeatNo, Deposit, StdNo FROM KIV7_Student "
    "WHERE COALESCE(Giro, 0) = 0 AND COALESCE(DelMark, 0) = 0 ORDER BY StdID");

// A student's values as the line takes them, in bytes.
struct Fields {
    QByteArrayView v[kColumns];
    db::RowView::Digits digits[kColumns];  // the numbers among them, written out
    QByteArrayView operator[](Column c) const { return v[c]; }
};

// The school's codes as the lines take them.
struct Codes {
    QByteArray acctno, schid, stopid, girono;
    QByteArray date, month;  // the day the file is made (7 digits) and its year and month (5)
    qsizetype size = 0;      // all of them together
};

// Exactly "P": the schema compares text without case, this file does not.
bool takes_check_line(QByteArrayView deposit) { return deposit == "P"; }

// The first field of the student's line that is wider than its place or not plain ASCII.
std::optional<postal::FieldFault> line_fault(Kind kind, const School& school, const Student& s) {
    const postal::FieldValue deposit{QStringLiteral("存款別"), s.deposit, 1};
    const postal::FieldValue acct_id{QStringLiteral("身分證字號"), s.acct_id, 10};
    const postal::FieldValue grade{QStringLiteral("年級"), postal::grade_letter(s.grade), 1};
    const postal::FieldValue cls{QStringLiteral("班級"), s.cls, 2, true};
    const postal::FieldValue seat{QStringLiteral("座號"), s.seat, 3, true};
    if (kind == Kind::TestMedia)
        return postal::first_fault({deposit,
                                    {QStringLiteral("事業單位代號"), school.schid, 3},
                                    {QStringLiteral("區處代號"), school.stopid, 4},
                                    {QStringLiteral("帳號"), postal::account_text(s.deposit, s.off_no, s.acct_no, s.giro_no), 14},
                                    acct_id,
                                    grade,
                                    cls,
                                    seat,
                                    {QStringLiteral("學號"), s.std_no, 10}});
    return postal::first_fault({{QStringLiteral("受託局號"), school.acctno, 7},
                                {QStringLiteral("撥款劃撥帳號"), school.girono, 8},
                                {QStringLiteral("局號"), s.off_no, 7},
                                {QStringLiteral("帳號"), s.acct_no, 7},
                                acct_id,
                                grade,
                                cls,
                                seat});
}

// True when line_fault() finds nothing for certain; a value it might refuse
// (or let through at another width) leaves the verdict to line_fault().
bool surely_fits(Kind kind, bool school_fits, const Fields& f) {
    if (!school_fits || !postal::fits(postal::grade_letter(f[kGrade]), 1) || !postal::fits(f[kCls], 2, true) ||
        !postal::fits(f[kSeat], 3, true) || !postal::fits(f[kAcctId], 10))
        return false;
    if (kind != Kind::TestMedia) return postal::fits(f[kOffNo], 7) && postal::fits(f[kAcctNo], 7);
    if (!postal::fits(f[kDeposit], 1) || !postal::fits(f[kStdNo], 10)) return false;
    if (f[kDeposit] == "G") return postal::fits(f[kGiroNo], 8);
    return postal::fits(f[kOffNo], 7) && postal::fits(f[kAcctNo], 7);
}

// Kind 1: the 90-character test detail line.
void test_detail(postal::LineBytes& out, const Codes& school, const Fields& s) {
    out.put("1")
        .right(s[kDeposit], 1)
        .right(school.schid, 3)
        .left(school.stopid, 4, ' ')
        .put(school.date)
        .put("   ")
        .account(s[kDeposit], s[kOffNo], s[kAcctNo], s[kGiroNo])
        .right(s[kAcctId], 10)
        .put("00000000000")
        .put(postal::grade_letter(s[kGrade]))
        .left(s[kCls], 2, '0')
        .left(s[kSeat], 3, '0')
        .put("    ")
        .right(s[kStdNo], 10)
        .put("1     ")
        .put(school.month)
        .put("     ");
}

// Kind 2: the 78-character data-check line.
void check_line(postal::LineBytes& out, const Codes& school, const Fields& s) {
    out.put("033")
        .right(school.acctno, 7)
        .put("      ")
        .right(school.girono, 8)
        .put(school.date)
        .right(s[kOffNo], 7)
        .right(s[kAcctNo], 7)
        .right(s[kAcctId], 10)
        .put("00")
        .put(postal::grade_letter(s[kGrade]))
        .left(s[kCls], 2, '0')
        .left(s[kSeat], 3, '0')
        .fill(15, ' ');
}

// The lines of the file, checked and built while the students are read: every
// line that is written is plain ASCII, so its bytes are its Big5.
class Lines {
public:
    Lines(Kind kind, const School& school, const QDate& today) : kind_(kind), school_(school) {
        const QByteArray date = postal::media_date(today).toLatin1();
        codes_ = {school.acctno.toLatin1(),
                  school.schid.toLatin1(),
                  school.stopid.toLatin1(),
                  school.girono.toLatin1(),
                  date,
                  date.left(5)};
        codes_.size = codes_.acctno.size() + codes_.schid.size() + codes_.stopid.size() + codes_.girono.size() + date.size() * 2;
        const auto fit = [](const QString& v, int width) {
            for (const QChar ch : v)
                if (ch.unicode() > 0x7E) return false;
            return postal::fits(v.toLatin1(), width);
        };
        school_fits_ = kind == Kind::TestMedia ? fit(school.schid, 3) && fit(school.stopid, 4)
                                               : fit(school.acctno, 7) && fit(school.girono, 8);
    }

    // Takes one student's row; after a refusal the rest are only counted.
    void add(const db::RowView& row) {
        ++found_;
        if (refusal_) return;
        Fields f;
        bool ascii = true;
        for (int c = 0; c < kColumns && ascii; ++c) {
            const auto v = row.ascii(c, f.digits[c]);
            ascii = v.has_value();
            if (ascii) f.v[c] = *v;
        }
        if (ascii && kind_ != Kind::TestMedia && !takes_check_line(f[kDeposit])) return;
        if (ascii && surely_fits(kind_, school_fits_, f)) return put(f);
        add_read(row);
    }

    qint64 found() const { return found_; }
    const std::optional<QString>& refusal() const { return refusal_; }
    qint64 count() const { return count_; }
    // The lines, each ended by CR LF.
    QByteArray& bytes() { return bytes_; }

private:
    void put(const Fields& f) {
        // A field is never cut, so the line has room for its widths and every value whole.
        qsizetype room = postal::kRecordWidth + 2 + codes_.size;
        for (const QByteArrayView v : f.v) room += v.size();
        const qsizetype at = bytes_.size();
        bytes_.resize(at + room);
        postal::LineBytes line(bytes_.data() + at);
        if (kind_ == Kind::TestMedia)
            test_detail(line, codes_, f);
        else
            check_line(line, codes_, f);
        line.put("\r\n");
        bytes_.resize(line.end() - bytes_.constData());
        ++count_;
    }

    // A row with a value that is not plain ASCII or may not fit: read as texts,
    // checked field by field, the first fault refusing the file.
    void add_read(const db::RowView& row) {
        const Student s{row.text(kGiroNo), row.text(kOffNo), row.text(kAcctNo),  row.text(kAcctId), row.text(kGrade),
                        row.text(kCls),    row.text(kSeat),  row.text(kDeposit), row.text(kStdNo)};
        if (kind_ != Kind::TestMedia && s.deposit != u"P") return;
        // Checked before anything is written: a value that does not fit would shift the rest of the line.
        if (const auto fault = line_fault(kind_, school_, s)) {
            refusal_ = s.grade + QStringLiteral("年") + s.cls + QStringLiteral("班") + s.seat + QStringLiteral("號(學號 ") +
                       s.std_no + QStringLiteral(")") + fault->text() + QStringLiteral("，不能製作檔案");
            return;
        }
        // Every value the line takes is plain ASCII now.
        QByteArray bytes[kColumns] = {s.giro_no.toLatin1(), s.off_no.toLatin1(),  s.acct_no.toLatin1(),
                                      s.acct_id.toLatin1(), s.grade.toLatin1(),   s.cls.toLatin1(),
                                      s.seat.toLatin1(),    s.deposit.toLatin1(), s.std_no.toLatin1()};
        Fields f;
        for (int c = 0; c < kColumns; ++c) f.v[c] = bytes[c];
        put(f);
    }

    Kind kind_;
    const School& school_;
    Codes codes_;
    bool school_fits_ = false;
    qint64 found_ = 0;
    std::optional<QString> refusal_;
    QByteArray bytes_;  // the lines, each ended by CR LF
    qint64 count_ = 0;
};

}  // namespace

app::Ending kill_tmpfile() {
    const db::Outcome o = app::kill_tmpfile(app::medi_dir(), kPartPrefix);
    return o ? app::Ending::silent() : app::Ending::file_error(o.description);
}

Result generate(Kind kind, bool to_medium, const QString& path) {
    QDir().mkpath(app::medi_dir());
    db::Connection c;
    if (!c.is_open()) return ended(app::Ending::failure(db::open_failure(c)));

    db::Outcome o;
    const auto schools =
        db::select_rows(c, QStringLiteral("SELECT Acctno, Schid, Stopid, Girono, FeeGirono FROM KIV2_School"), {}, o);
    if (!o.ok) return ended(app::Ending::failure(o));
    School school;
    if (!schools.isEmpty()) {
        const auto& row = schools[0];
        school = {db::text(row[0]), db::text(row[1]), db::text(row[2]), db::text(row[3]), db::text(row[4])};
    }
    // Without the school's codes the students are only read to the end, which may still fail.
    const bool complete = !schools.isEmpty() && !school.acctno.isEmpty() && !school.schid.isEmpty() && !school.girono.isEmpty() &&
                          !school.fee_girono.isEmpty();
    const QDate today = app::today();
    Lines lines(kind, school, today);
    {
        db::Rows rows(c, kStudents);
        while (rows.next())
            if (complete) lines.add(rows.view());
        if (!rows.outcome().ok) return ended(app::Ending::failure(rows.outcome()));
    }

    if (schools.isEmpty()) return inform(kNoSchool);
    if (school.acctno.isEmpty()) return inform(kNoAcctno);
    if (school.schid.isEmpty()) return inform(kNoSchid);
    if (school.girono.isEmpty()) return inform(kNoGirono);
    if (school.fee_girono.isEmpty()) return inform(kNoFeeGirono);
    if (lines.found() == 0) return inform(kNoData);
    if (lines.refusal()) return inform(*lines.refusal());
    if (kind == Kind::TestMedia) {
        if (const auto fault = postal::first_fault({{QStringLiteral("撥款劃撥帳號"), school.girono, 8},
                                                    {QStringLiteral("扣手續費劃撥帳號"), school.fee_girono, 8},
                                                    {QStringLiteral("總筆數"), QString::number(lines.count()), 7, true}}))
            return inform(QStringLiteral("測試檔") + fault->text() + QStringLiteral("，不能製作檔案"));
    }

    Result r;
    r.path = to_medium ? QDir(app::medi_dir()).filePath(file_name(kind)) : path;
    postal::RecordFile whole;
    if (!whole.open(r.path)) return ended(app::Ending::file_error(whole.error()));
    // From here on a run that does not end written leaves no part behind.
    // The window removes the parts again after every run and tells a part that stays.
    auto clean_up = qScopeGuard([] { static_cast<void>(kill_tmpfile()); });
    // Each part of the test media file carries the count of its own lines.
    postal::PartFiles parts(app::medi_dir(), kPartPrefix, kPartBytes,
                            kind == Kind::TestMedia ? postal::PartFiles::Trailer([&](qint64 count, qint64) {
                                return test_trailer(school, count, today);
                            })
                                                    : postal::PartFiles::Trailer());
    QByteArray& bytes = lines.bytes();
    if (!parts.add_lines(bytes) || !parts.finish()) return ended(app::Ending::file_error(parts.error()));
    r.lines = lines.count();
    // Plain ASCII like the lines: its codes were checked with them. The file takes the lines without a copy.
    if (kind == Kind::TestMedia) bytes += test_trailer(school, lines.count(), today).toLatin1() + "\r\n";
    whole.encoded_lines(bytes);
    if (!whole.write() || !whole.commit()) return ended(app::Ending::file_error(whole.error()));
    clean_up.dismiss();
    r.parts = parts.paths();
    r.part_counts = parts.counts();
    r.ending = app::Ending::silent().written();
    return r;
}

QString part_copied_text(qint64 count) { return QStringLiteral("本 張 磁 片 共 %1 筆 資 料\r\n\r\n總 金 額 為 0").arg(count); }

QString summary_text(qint64 lines) { return QStringLiteral("此 次 轉 帳 之 資 料 筆 數 為 %1\r\n\r\n總 金 額 為 0").arg(lines); }

}  // namespace kiv::p1a00
