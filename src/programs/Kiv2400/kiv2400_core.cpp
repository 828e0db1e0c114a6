#include "kiv2400_core.h"
#include "app/sql_messages.h"

#include "app/medium.h"
#include "app/non_big5.h"
#include "app/paths.h"
#include "collection/codes.h"
#include "db/guarded.h"
#include "postal/check_value.h"
#include "postal/media_record.h"
#include "postal/part_files.h"
#include "postal/record_file.h"
#include "text/roc_date.h"

#include <QDir>
#include <QScopeGuard>
#include <algorithm>
#include <tuple>

namespace kiv::p2400 {
namespace {

const QString kNoSchool = QStringLiteral("查 無 學 校 基 本 資 料");
const QString kNoAcctno = QStringLiteral("查 無 學 校 基 本 資 料 之 受 託 局 號");
const QString kNoSchid = QStringLiteral("查 無 學 校 基 本 資 料 之 事 業 單 位 代 號");
const QString kNoGirono = QStringLiteral("查 無 學 校 基 本 資 料 之 撥 款 劃 撥 帳 號");
const QString kNoFeeGirono = QStringLiteral("查 無 學 校 基 本 資 料 之 扣 手 續 費 劃 撥 帳 號");
const QString kNoGroups = QStringLiteral("無 繳 費 群 組");
const QString kNoAgency = QStringLiteral("查 無 資 料 ( KIV10_agency )");
const QString kOverLimit = QStringLiteral("超過扣款上限不能執行");
const QString kNotWritten = QStringLiteral("，不能製作媒體檔");

// Stamps written by one statement (four values each, well within SQLite's limit).
constexpr qsizetype kStampsPerStatement = 50;

struct School {
    QString acctno, schid, stopid, girono, fee_girono;
    qint64 sublimit = 0;
};

// "GrpID IN (?,?)" with the ids appended to `params`.
QString in_groups(const QString& column, const QList<int>& groups, QVariantList& params) {
    QStringList marks;
    for (int g : groups) {
        marks << QStringLiteral("?");
        params << g;
    }
    return column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The open transfer payments of the run, as every step names them.
QString open_transfers(const QString& p, const QDate& date, const QList<int>& groups, QVariantList& params) {
    params << date << collection::pre_way::kTransfer;
    return p + QStringLiteral("TranDay = ? AND ") + p + QStringLiteral("PreWay = ? AND COALESCE(") + p +
           QStringLiteral("PayStas, 0) = 0 AND ") + in_groups(p + QStringLiteral("GrpID"), groups, params);
}

app::Ending inform(const QString& text) { return app::Ending::refusal(text, app::Ending::Box::Information); }
app::Ending refuse(const QString& text) { return app::Ending::refusal(text); }

// A step of the run: nothing when it went through, else how the run ends.
using Stop = std::optional<app::Ending>;

QString seat_text(const QVariant& grade, const QVariant& cls, const QVariant& seat) {
    return QString::number(db::number(grade)) + QStringLiteral("年") + QString::number(db::number(cls)) + QStringLiteral("班") +
           QString::number(db::number(seat)) + QStringLiteral("號") + kOverLimit;
}

// One payment row of the file, in query order.
struct Row {
    QString deposit, giro_no, off_no, acct_no, acct_id, std_id;
    QVariant grade, cls, seat;
    qint64 pay_amt = 0, fee = 0;
    int grp_id = 0;
    QString key() const { return off_no.isEmpty() && acct_no.isEmpty() ? giro_no : off_no + acct_no; }
};

// One detail line: a run of rows debited from one account in one group.
struct Line {
    int first = 0;  // index of its first row
    int rows = 0;
    qint64 amount = 0;
};

}  // namespace

// ---- lists ---------------------------------------------------------------------

db::Read<QStringList> tranday_entries() {
    db::Connection c;
    db::Outcome o;
    const auto rows =
        db::select_rows(c, QStringLiteral("SELECT DISTINCT TranDay FROM KIV10_Agency ORDER BY TranDay DESC"), {}, o);
    if (!o.ok) return db::Read<QStringList>::failed(o);
    QStringList entries;
    for (const auto& row : rows) {
        const QDate d = QDate::fromString(db::text(row[0]).left(10), Qt::ISODate);
        if (d.isValid()) entries << text::roc_list_date(d);
    }
    return entries;
}

std::optional<QDate> entry_date(const QString& entry) { return text::parse_roc_date(entry.trimmed()); }

QString group_entry_text(const QString& id, const QString& name) {
    return id + (id.size() >= 2 ? QStringLiteral(" ") : QStringLiteral("   ")) + name;
}

db::Read<QList<GroupEntry>> group_entries(const QDate& date) {
    db::Connection c;
    db::Outcome o;
    const auto rows = db::select_rows(c,
                                      QStringLiteral("SELECT DISTINCT a.GrpID, g.GrpName FROM KIV10_Agency a "
                                                     "LEFT JOIN KIV6_Group g ON g.GrpID = a.GrpID "
                                                     "WHERE a.TranDay = ? ORDER BY a.GrpID"),
                                      {date}, o);
    if (!o.ok) return db::Read<QList<GroupEntry>>::failed(o);
    QList<GroupEntry> entries;
    for (const auto& row : rows) {
        const QString id = db::text(row[0]);
        if (id.isEmpty()) continue;
        entries.push_back({id, group_entry_text(id, db::text(row[1]))});
    }
    return entries;
}

// ---- the run ---------------------------------------------------------------------

QString part_folder() { return app::medi_dir(); }

db::Outcome kill_tmpfile() { return app::kill_tmpfile(part_folder(), kPartPrefix); }

namespace {

// The school row and the four values every file needs.
Stop read_school(db::Connection& c, School* school) {
    db::Outcome o;
    const auto rows =
        db::select_rows(c, QStringLiteral("SELECT Acctno, Schid, Stopid, Girono, FeeGirono, sublimit FROM KIV2_School"), {}, o);
    if (!o.ok) return app::Ending::failure(o);
    if (rows.isEmpty()) return inform(kNoSchool);
    const auto& s = rows[0];
    *school = {db::text(s[0]), db::text(s[1]), db::text(s[2]), db::text(s[3]), db::text(s[4]), db::number(s[5])};
    if (school->acctno.isEmpty()) return inform(kNoAcctno);
    if (school->schid.isEmpty()) return inform(kNoSchid);
    if (school->girono.isEmpty()) return inform(kNoGirono);
    if (school->fee_girono.isEmpty()) return inform(kNoFeeGirono);
    return std::nullopt;
}

// The groups of the run: the chosen one or those of the list, each made before only when the user says so again.
// An empty list with nothing to show: the user declined every group.
Stop take_groups(db::Connection& c, const Request& request, const Ask& ask, QList<int>* groups) {
    const QDate date = request.date;
    // Whether the collection is there and made; a failed read ends the run with the database's reason.
    const auto agency_made = [&](int g, bool* found, db::Outcome* o) {
        const auto rows =
            db::select_rows(c, QStringLiteral("SELECT Make FROM KIV10_Agency WHERE TranDay = ? AND GrpID = ?"), {date, g}, *o);
        *found = !rows.isEmpty();
        return *found && db::number(rows[0][0]) != 0;
    };
    db::Outcome o;
    bool found = false;
    if (!request.group) {
        if (request.list_entries == 0) return inform(kNoGroups);
        for (int g : request.list_groups) {
            const bool made = agency_made(g, &found, &o);
            if (!o.ok) return app::Ending::failure(o);
            if (!found) continue;
            if (made && !ask(QStringLiteral("此 收 款 日 期 ( %1 ) 及 繳 費 群 組 ( %2 ) 已 做 過 媒 體 磁 片 製 作\r\n\r\n是 "
                                            "否 要 再 製 作 一 次 ？")
                                 .arg(text::slashed_day(date))
                                 .arg(g)))
                continue;
            *groups << g;
        }
        if (groups->isEmpty()) return app::Ending::silent();
        return std::nullopt;
    }
    const bool made = agency_made(*request.group, &found, &o);
    if (!o.ok) return app::Ending::failure(o);
    if (!found) return inform(kNoAgency);
    if (made &&
        !ask(QStringLiteral("此 收 款 日 期 及 繳 費 群 組 已 做 過 媒 體 磁 片 製 作\r\n\r\n是 否 要 再 製 作 一 次 ？")))
        return app::Ending::silent();
    *groups << *request.group;
    return std::nullopt;
}

// The debit limit on single payments: the first student over it is named.
Stop check_single_limit(db::Connection& c, const School& school, const QDate& date, const QList<int>& groups) {
    if (school.sublimit <= 0) return std::nullopt;
    QVariantList params;
    const QString where = open_transfers(QStringLiteral("p."), date, groups, params);
    params << school.sublimit;
    db::Outcome o;
    const auto rows = db::select_rows(c,
                                      QStringLiteral("SELECT s.Grade, s.ClsID, s.SeatNo FROM KIV8_Payment p "
                                                     "JOIN KIV7_Student s ON s.StdID = p.StdID WHERE ") +
                                          where +
                                          QStringLiteral(" AND COALESCE(s.DelMark, 0) = 0 AND "
                                                         "COALESCE(p.PayAmt, 0) + COALESCE(p.Fee, 0) > ? "
                                                         "ORDER BY p.GrpID, p.StdID LIMIT 1"),
                                      params, o);
    if (!o.ok) return app::Ending::failure(o);
    if (!rows.isEmpty()) return refuse(seat_text(rows[0][0], rows[0][1], rows[0][2]));
    return std::nullopt;
}

// The payments of the file, rows of one holder and account in one group together.
Stop read_rows(db::Connection& c, const QDate& date, const QList<int>& groups, QList<Row>* rows) {
    QVariantList params;
    const QString where = open_transfers(QStringLiteral("p."), date, groups, params);
    db::Outcome o;
    const auto found = db::select_rows(
        c,
        QStringLiteral("SELECT s.Deposit, s.GiroNo, s.OffNo, s.AcctNo, s.AcctID, s.Grade, s.ClsID, s.SeatNo, s.StdID, "
                       "p.PayAmt, p.Fee, p.GrpID FROM KIV8_Payment p JOIN KIV7_Student s ON s.StdID = p.StdID WHERE ") +
            where + QStringLiteral(" AND p.PayAmt > 0 AND COALESCE(s.DelMark, 0) = 0"),
        params, o);
    if (!o.ok) return app::Ending::failure(o);
    rows->reserve(found.size());
    for (const auto& f : found) {
        Row r;
        r.deposit = db::text(f[0]);
        r.giro_no = db::text(f[1]);
        r.off_no = db::text(f[2]);
        r.acct_no = db::text(f[3]);
        r.acct_id = db::text(f[4]);
        r.grade = f[5];
        r.cls = f[6];
        r.seat = f[7];
        r.std_id = db::text(f[8]);
        r.pay_amt = db::number(f[9]);
        r.fee = db::number(f[10]);
        r.grp_id = int(db::number(f[11]));
        rows->push_back(r);
    }
    if (rows->isEmpty()) return inform(kNoData);
    // Ties go by student id.
    std::sort(rows->begin(), rows->end(), [](const Row& a, const Row& b) {
        return std::tie(a.grp_id, a.acct_id, a.off_no, a.acct_no, a.giro_no, a.std_id) <
               std::tie(b.grp_id, b.acct_id, b.off_no, b.acct_no, b.giro_no, b.std_id);
    });
    return std::nullopt;
}

// Runs of rows debited from one account: one handling fee a line, whatever the number of payments in it.
QList<Line> merge_lines(const QList<Row>& rows) {
    QList<Line> lines;
    for (int i = 0; i < rows.size();) {
        const Row& head = rows[i];
        Line line{i, 0, head.fee};
        int j = i;
        while (j < rows.size() && rows[j].key() == head.key() && rows[j].grp_id == head.grp_id &&
               rows[j].acct_id == head.acct_id) {
            line.amount += rows[j].pay_amt;
            ++j;
        }
        line.rows = j - i;
        lines.push_back(line);
        i = j;
    }
    return lines;
}

// Everything the file needs is checked before anything is written: the limit on merged
// lines, texts without a Big5 form, and every field against its width (a value that does
// not fit would shift the rest of the record). The details of the lines, in order.
Stop compose_details(const School& school, const QDate& date, const QList<Row>& rows, const QList<Line>& lines,
                     QList<postal::Detail>* details) {
    // The limit holds for what the post office will debit: every merged line.
    if (school.sublimit > 0) {
        for (const Line& line : lines) {
            if (line.rows < 2 || line.amount <= school.sublimit) continue;
            const Row& head = rows[line.first];
            if (!head.acct_id.isEmpty()) return refuse(QStringLiteral("身分證字號") + head.acct_id + kOverLimit);
            return refuse(seat_text(head.grade, head.cls, head.seat));
        }
    }
    const auto student_text = [](const Row& row) {
        return QString::number(db::number(row.grade)) + QStringLiteral("年") + QString::number(db::number(row.cls)) +
               QStringLiteral("班") + QString::number(db::number(row.seat)) + QStringLiteral("號(學生代號 ") + row.std_id +
               QStringLiteral(")");
    };
    // Text without a Big5 form: every student the file could not hold is named at once.
    QList<app::StudentTexts> unwritable;
    for (const Line& line : lines) {
        const Row& head = rows[line.first];
        unwritable << app::StudentTexts{db::text(head.grade),
                                        db::text(head.cls),
                                        db::text(head.seat),
                                        head.std_id,
                                        {head.deposit, head.off_no, head.acct_no, head.giro_no, head.acct_id}};
    }
    if (const QStringList named = app::non_big5_students(unwritable); !named.isEmpty())
        return refuse(app::non_big5_refusal(named));

    details->reserve(lines.size());
    qint64 whole_total = 0;
    for (const Line& line : lines) {
        const Row& head = rows[line.first];
        postal::Detail d{.deposit = head.deposit,
                         .schid = school.schid,
                         .stopid = school.stopid,
                         .tranday = date,
                         .account = postal::account_text(head.deposit, head.off_no, head.acct_no, head.giro_no),
                         .acct_id = head.acct_id,
                         .amount = line.amount,
                         .grade = QString::number(db::number(head.grade)),
                         .cls = int(db::number(head.cls)),
                         .seat = int(db::number(head.seat)),
                         .merged = line.rows >= 2,
                         .std_id = head.std_id,
                         .grp_id = QString::number(head.grp_id)};
        if (const auto fault = postal::detail_fault(d)) return inform(student_text(head) + fault->text() + kNotWritten);
        details->push_back(d);
        whole_total += line.amount;
    }
    // The whole file's trailer carries the largest figures; every part's are smaller.
    if (const auto fault = postal::trailer_fault({.schid = school.schid,
                                                  .stopid = school.stopid,
                                                  .tranday = date,
                                                  .count = lines.size(),
                                                  .total = whole_total,
                                                  .girono = school.girono,
                                                  .fee_girono = school.fee_girono}))
        return inform(QStringLiteral("媒體檔") + fault->text() + kNotWritten);
    return std::nullopt;
}

// The media file (written beside its place, put there after the commit) and its parts in
// medi, with the figures and the check value in `r`.
Stop write_files(const School& school, const QDate& date, const QList<Line>& lines, const QList<postal::Detail>& details,
                 postal::RecordFile& media, Result& r) {
    const auto trailer = [&](qint64 count, qint64 total) {
        return postal::compose_trailer({.schid = school.schid,
                                        .stopid = school.stopid,
                                        .tranday = date,
                                        .count = count,
                                        .total = total,
                                        .girono = school.girono,
                                        .fee_girono = school.fee_girono});
    };
    postal::PartFiles parts(part_folder(), kPartPrefix, kPartBytes, trailer);
    postal::CheckValue check;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const QString text = postal::compose_detail(details[i]);
        check.add_line(text);
        // Every field was found plain ASCII: its Latin-1 bytes are its Big5 bytes.
        const QByteArray bytes = text.toLatin1();
        if (!parts.add(bytes, line.amount)) return app::Ending::file_error(parts.error());
        media.encoded_line(bytes);
        ++r.count;
        r.total += line.amount;
        if (line.rows >= 2) r.merged_payments += line.rows - 1;
    }
    if (!parts.finish()) return app::Ending::file_error(parts.error());
    media.line(trailer(r.count, r.total));
    if (!media.write()) return app::Ending::file_error(media.error());
    r.parts = parts.paths();
    r.part_counts = parts.counts();
    r.part_amounts = parts.amounts();
    r.check_value = check.text();
    return std::nullopt;
}

// The database side: the stamps of merged rows, the lock and the check value.
db::Outcome store_run(db::Connection& c, const QDate& date, const QList<int>& groups, const QList<Row>& rows,
                      const QList<Line>& lines, const Result& r) {
    QVariantList params;
    const QString where = open_transfers(QString(), date, groups, params);
    // Only rows that carry a stamp are rewritten.
    db::Outcome o = db::exec(c,
                             QStringLiteral("UPDATE KIV8_Payment SET Acctid = NULL, offno = NULL WHERE ") + where +
                                 QStringLiteral(" AND PayAmt > 0 AND (Acctid IS NOT NULL OR offno IS NOT NULL)"),
                             params);
    if (!o) return o;
    // The stamps of the merged rows, many rows a statement.
    QList<QVariantList> values;
    for (const Line& line : lines) {
        if (line.rows < 2) continue;
        const Row& head = rows[line.first];
        const QString acct_id = postal::pad_right(head.acct_id, 10);
        const QString key = postal::pad_left(head.key(), 14, u'0');
        for (int k = line.first; k < line.first + line.rows; ++k)
            values.push_back({rows[k].std_id, rows[k].grp_id, acct_id, key});
    }
    for (qsizetype from = 0; from < values.size(); from += kStampsPerStatement) {
        const qsizetype n = std::min<qsizetype>(kStampsPerStatement, values.size() - from);
        QStringList marks;
        QVariantList stamp_params;
        for (qsizetype k = from; k < from + n; ++k) {
            marks << QStringLiteral("(?, ?, ?, ?)");
            stamp_params += values[k];
        }
        stamp_params << date << collection::pre_way::kTransfer;
        o = db::exec(c,
                     QStringLiteral("UPDATE KIV8_Payment SET Acctid = v.column3, offno = v.column4 FROM (VALUES ") +
                         marks.join(QLatin1Char(',')) +
                         QStringLiteral(") AS v WHERE KIV8_Payment.StdID = v.column1 AND KIV8_Payment.GrpID = v.column2 "
                                        "AND KIV8_Payment.TranDay = ? AND COALESCE(KIV8_Payment.PayStas, 0) = 0 "
                                        "AND KIV8_Payment.PayAmt > 0 AND KIV8_Payment.PreWay = ?"),
                     stamp_params);
        if (!o) return o;
    }
    params.clear();
    const QString lock_where = open_transfers(QString(), date, groups, params);
    o = db::exec(c,
                 QStringLiteral("UPDATE KIV8_Payment SET lock_data = ? WHERE ") + lock_where +
                     QStringLiteral(" AND PayAmt > 0 AND COALESCE(lock_data, '') <> '1'"),
                 QVariantList{collection::lock::kLocked} + params);
    if (!o) return o;
    o = db::exec(c, QStringLiteral("DELETE FROM KIV20_Chkvalue WHERE Tranday = ? AND grpid = ?"), {date, r.group_number});
    if (!o) return o;
    return db::exec(c,
                    QStringLiteral("INSERT INTO KIV20_Chkvalue (Tranday, grpid, check_value, count_point, total_amt) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {date, r.group_number, r.check_value, r.count, r.total});
}

}  // namespace

Result generate(db::Connection& c, const Request& request, const Ask& ask) {
    // A run that does not end written tells only its ending.
    const auto ended = [](const app::Ending& e) {
        Result stopped;
        stopped.ending = e;
        return stopped;
    };
    QDir().mkpath(app::medi_dir());
    if (!c.is_open()) return ended(app::Ending::failure(db::open_failure(c)));

    School school;
    if (Stop stop = read_school(c, &school)) return ended(*stop);
    QList<int> groups;
    if (Stop stop = take_groups(c, request, ask, &groups)) return ended(*stop);

    // From here the run reads and writes as one transaction; the database side is
    // committed only with the files complete.
    Result r;
    r.groups = groups;
    r.group_number = request.group ? *request.group : -1;
    r.media_path = request.to_medium ? QDir(app::medi_dir()).filePath(kMediaName) : request.path;
    postal::RecordFile media;
    // From the media file's opening on, a run that does not end written leaves no part behind.
    bool parts = false;
    auto clean_up = qScopeGuard([&parts] {
        if (parts) static_cast<void>(kill_tmpfile());  // the run's own failure is what it tells
    });
    Stop stopped;
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        const auto stop = [&stopped](const app::Ending& e) {
            stopped = e;
            return db::roll_back();
        };
        const QDate date = request.date;
        if (Stop s = check_single_limit(c, school, date, groups)) return stop(*s);
        QList<Row> rows;
        if (Stop s = read_rows(c, date, groups, &rows)) return stop(*s);
        const QList<Line> lines = merge_lines(rows);
        QList<postal::Detail> details;
        if (Stop s = compose_details(school, date, rows, lines, &details)) return stop(*s);
        if (!media.open(r.media_path)) return stop(app::Ending::file_error(media.error()));
        parts = true;
        if (Stop s = write_files(school, date, lines, details, media, r)) return stop(*s);
        return store_run(c, date, groups, rows, lines, r);
    });
    if (stopped) return ended(*stopped);
    if (!o) return ended(app::Ending::failure(o));
    if (!media.commit()) {
        // The rows are stamped and locked: the file, not the run, is to be made again.
        app::Ending e =
            app::Ending::refusal(kMediaNotStored.arg(app::failure_words(media.error()), r.media_path), app::Ending::Box::Critical)
                .written();
        e.number = app::kPathFileAccess;
        return ended(e);
    }
    clean_up.dismiss();
    r.ending = app::Ending::silent().written();
    return r;
}

db::Outcome mark_made(db::Connection& c, const QDate& date, const QList<int>& groups) {
    if (!c.is_open()) return db::open_failure(c);
    QVariantList params{date};
    return db::exec(c,
                    QStringLiteral("UPDATE KIV10_Agency SET Make = 1 WHERE TranDay = ? AND ") +
                        in_groups(QStringLiteral("GrpID"), groups, params),
                    params);
}

QString summary_text(const Result& r) {
    return QStringLiteral("此 次 轉 帳 之 總 筆 數 為 %1\r\n\r\n合 併 轉 帳 之 筆 數 為 %2\r\n\r\n總 金 額 為 %3")
        .arg(r.count)
        .arg(r.merged_payments)
        .arg(app::grouped_amount(r.total));
}

QString part_copied_text(const Result& r, int i) {
    return QStringLiteral(
               "本 張 磁 片 共 %1 筆 資 料\r\n\r\n總 金 額 為 %2\r\n\r\n請 使 用 者 將 筆 數 及 金 額 寫 在 此 磁 片 上 。")
        .arg(r.part_counts.value(i))
        .arg(app::grouped_amount(r.part_amounts.value(i)));
}

}  // namespace kiv::p2400
