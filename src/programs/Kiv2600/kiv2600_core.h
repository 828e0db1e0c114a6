#pragma once
// Program 2600's listings of a collection: the detail listing (one column per
// fee item, rep_2600.TXT) and the totals listing (one column per fee group,
// rep_2610.TXT), class by class or merged, and the same rows as workbooks.

#include "app/ending.h"
#include "db/database.h"
#include "print/report_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::p2600 {

// The report kinds of the report-kind list.
inline const QString kDetailAll = QStringLiteral("明細表(全部)");
inline const QString kDetail = QStringLiteral("明細表");
inline const QString kTotalsAll = QStringLiteral("總數表(全部)");
inline const QString kTotals = QStringLiteral("總數表");

// 0 lists payments without item rows too, 1 only those with items, -1 any other text.
int report_mode(const QString& report_kind);
// Whether the kind is one of the totals listings.
bool is_totals(const QString& report_kind);

// The selection as the window leaves it after its checks (texts trimmed).
struct Selection {
    QDate tranday;
    std::optional<qint64> grpid;  // none: every group of the date
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_from, std_to;
    QString giro;  // "轉帳", "臨櫃" or anything else for both
    int report_mode = 1;
};

struct DetailRow {
    QString std_id;
    qint64 grade = 0, cls = 0, seat = 0;
    QString name;
    bool deleted = false;
    QDate tranday;
    qint64 grpid = 0;
    qint64 payamt = 0, fee = 0;
    QString preway;
    bool has_item = false;
    qint64 itemid = 0, itemamt = 0;
    QString itemname, grpname, cls_name, grade_name, acctid2;
};

}  // namespace kiv::p2600

// Its members move as bytes: a list of tens of thousands of rows grows in place.
Q_DECLARE_TYPEINFO(kiv::p2600::DetailRow, Q_RELOCATABLE_TYPE);

namespace kiv::p2600 {

struct TotalsRow {
    QDate tranday;
    qint64 grade = 0, cls = 0, seat = 0;
    QString std_id, name;
    qint64 grpid = 0;
    qint64 payamt = 0;
    QString preway;
    qint64 fee = 0, amt = 0;
    QString grpname, cls_name, grade_name;
    bool deleted = false;
    QString acctid2;
};

// Identity names of every student of the selection, in identity order.
using Identities = QHash<QString, QStringList>;

struct [[nodiscard]] DetailData {
    QList<DetailRow> rows;
    Identities identities;
    db::Outcome outcome;
};
struct [[nodiscard]] TotalsData {
    QList<TotalsRow> rows;
    Identities identities;
    db::Outcome outcome;
};

DetailData select_detail(db::Connection& c, const Selection& s);
TotalsData select_totals(db::Connection& c, const Selection& s);
// How a selection ends when no report follows: "錯誤:" with the engine's reason,
// or "查 無 資 料" for no rows, in a plain box; silent when rows were found.
app::Ending found_ending(const db::Outcome& outcome, bool empty);

// The identity names of a student as the listings print them: joined by one
// space (or line feed), empty when the student has none.
QString identity_names(const QStringList& names, QChar separator = QLatin1Char(' '));

// Writes rep_2600.TXT's lines into `w`; returns the page count for the print module.
int write_detail(print::ReportWriter& w, const DetailData& data, bool merged, const QDate& today);
// Writes rep_2610.TXT's lines into `w`; returns the page count for the print module.
int write_totals(print::ReportWriter& w, const TotalsData& data, bool merged, const QDate& today);

// "一" ... "十二", "幼小", "幼中", "幼大" for a grade number's text; empty otherwise.
QString getGrade(const QString& grade);

}  // namespace kiv::p2600
