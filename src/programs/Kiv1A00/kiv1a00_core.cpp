#include "kiv1a00_core.h"
#include "app/sql_messages.h"

#include "app/clock.h"
#include "app/medium.h"
#include "app/paths.h"
#include "db/database.h"
#include "db/text_cache.h"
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

QString test_detail(const School& school, const Student& s, const QDate& today) {
    const QString date = postal::media_date(today);
    QString line;
    line.reserve(postal::kRecordWidth);
    line += u'1';
    postal::append_right(line, s.deposit, 1);
    postal::append_right(line, school.schid, 3);
    postal::append_left(line, school.stopid, 4, u' ');
    line += date;
    line += QLatin1String("   ");
    postal::append_account(line, s.deposit, s.off_no, s.acct_no, s.giro_no);
    postal::append_right(line, s.acct_id, 10);
    line += QLatin1String("00000000000");
    line += postal::grade_letter(s.grade);
    postal::append_left(line, s.cls, 2, u'0');
    postal::append_left(line, s.seat, 3, u'0');
    line += QLatin1String("    ");
    postal::append_right(line, s.std_no, 10);
    line += u'1';
    line += QLatin1String("     ");
    line += QStringView(date).left(5);
    line += QLatin1String("     ");
    return line;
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

// Exactly "P": the schema compares text without case, this file does not.
bool takes_check_line(const Student& s) { return s.deposit == u"P"; }

QString check_line(const School& school, const Student& s, const QDate& today) {
    QString line = QStringLiteral("033");
    line += pad_right(school.acctno, 7);
    line += QStringLiteral("      ");
    line += pad_right(school.girono, 8);
    line += postal::media_date(today);
    line += pad_right(s.off_no, 7);
    line += pad_right(s.acct_no, 7);
    line += pad_right(s.acct_id, 10);
    line += QStringLiteral("00");
    line += postal::grade_letter(s.grade);
    line += pad_left(s.cls, 2, u'0');
    line += pad_left(s.seat, 3, u'0');
    line += QString(15, u' ');
    return line;
}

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

bool kill_tmpfile(QString* error) { return app::kill_tmpfile(app::medi_dir(), kPartPrefix, error); }

Result generate(Kind kind, bool to_medium, const QString& path) {
    QDir().mkpath(app::medi_dir());
    db::Connection c;
    if (!c.is_open()) return ended(app::Ending::error(c.error_text(), 0));

    db::Outcome o;
    const auto schools =
        db::select_rows(c, QStringLiteral("SELECT Acctno, Schid, Stopid, Girono, FeeGirono FROM KIV2_School"), {}, nullptr, &o);
    if (!o.ok) return ended(app::Ending::error(app::outcome_words(o), o.number));
    QList<Student> found;
    // Offices, grades, classes, seats and deposit kinds repeat from student to student.
    db::TextCache offices, grades, classes, seats, deposits;
    o = db::each_row(c,
                     QStringLiteral("SELECT GiroNo, OffNo, AcctNo, AcctID, Grade, ClsID, SeatNo, Deposit, "
                                    "StdNo FROM KIV7_Student WHERE COALESCE(Giro, 0) = 0 "
                                    "AND COALESCE(DelMark, 0) = 0 ORDER BY StdID"),
                     {}, [&](const db::RowView& f) {
                         found.push_back({f.text(0), offices.text(f, 1), f.text(2), f.text(3), grades.text(f, 4),
                                          classes.text(f, 5), seats.text(f, 6), deposits.text(f, 7), f.text(8)});
                     });
    if (!o.ok) return ended(app::Ending::error(app::outcome_words(o), o.number));

    if (schools.isEmpty()) return inform(kNoSchool);
    const auto& row = schools[0];
    const School school{db::text(row[0]), db::text(row[1]), db::text(row[2]), db::text(row[3]), db::text(row[4])};
    if (school.acctno.isEmpty()) return inform(kNoAcctno);
    if (school.schid.isEmpty()) return inform(kNoSchid);
    if (school.girono.isEmpty()) return inform(kNoGirono);
    if (school.fee_girono.isEmpty()) return inform(kNoFeeGirono);
    if (found.isEmpty()) return inform(kNoData);

    QList<Student> students;
    students.reserve(found.size());
    for (Student& s : found) {
        if (kind != Kind::TestMedia && !takes_check_line(s)) continue;
        // Checked before anything is written: a value that does not fit would shift the rest of the line.
        if (const auto fault = line_fault(kind, school, s))
            return inform(s.grade + QStringLiteral("年") + s.cls + QStringLiteral("班") + s.seat + QStringLiteral("號(學號 ") +
                          s.std_no + QStringLiteral(")") + fault->text() + QStringLiteral("，不能製作檔案"));
        students.push_back(std::move(s));
    }
    if (kind == Kind::TestMedia) {
        if (const auto fault = postal::first_fault({{QStringLiteral("撥款劃撥帳號"), school.girono, 8},
                                                    {QStringLiteral("扣手續費劃撥帳號"), school.fee_girono, 8},
                                                    {QStringLiteral("總筆數"), QString::number(students.size()), 7, true}}))
            return inform(QStringLiteral("測試檔") + fault->text() + QStringLiteral("，不能製作檔案"));
    }

    const QDate today = app::today();
    Result r;
    r.path = to_medium ? QDir(app::medi_dir()).filePath(file_name(kind)) : path;
    postal::RecordFile whole;
    if (!whole.open(r.path)) return ended(app::Ending::file_error(whole.error()));
    // From here on a run that does not end written leaves no part behind.
    auto clean_up = qScopeGuard([] { kill_tmpfile(); });
    // Each part of the test media file carries the count of its own lines.
    postal::PartFiles parts(app::medi_dir(), kPartPrefix, kPartBytes,
                            kind == Kind::TestMedia ? postal::PartFiles::Trailer([&](qint64 count, qint64) {
                                return test_trailer(school, count, today);
                            })
                                                    : postal::PartFiles::Trailer());
    QByteArray bytes;  // one line's, its room kept from line to line
    for (const Student& s : std::as_const(students)) {
        const QString line = kind == Kind::TestMedia ? test_detail(school, s, today) : check_line(school, s, today);
        bytes.resize(0);
        if (!text::big5_append(bytes, line)) return ended(app::Ending::file_error(QStringLiteral("Big5")));
        if (!parts.add(bytes)) return ended(app::Ending::file_error(parts.error()));
        whole.encoded_line(bytes);
        ++r.lines;
    }
    if (!parts.finish()) return ended(app::Ending::file_error(parts.error()));
    if (kind == Kind::TestMedia) whole.line(test_trailer(school, students.size(), today));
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
