#pragma once
// Program 2500: the cover sheet that goes to the post office with a transfer
// media file (rep_2500.TXT), with the file's count, total and check value as
// the media program stored them.

#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kiv::p2500 {

struct School {
    bool found = false;
    QString acctoff, acctno, schid, schname, cashier, schadd, schtel, schfax, mast3, stopid;
};
// The school texts, trimmed; Acctno as "nnnnnn-n" only when it has exactly 7 characters.
db::Read<School> load_school(db::Connection& c);
QString formatted_acctno(const QString& acctno);

struct MediaFigures {
    QString check_value;
    QString count = QStringLiteral("0");
    QString total = QStringLiteral("0");
};
// The stored figures of the media file of the date and group (-1: all groups);
// zeros and no check value when none is stored.
db::Read<MediaFigures> load_figures(db::Connection& c, const QDate& day, std::optional<qint64> group);

// The receiving department's contact block, from the [post] keys of the settings file.
struct PostContact {
    QString department, address, phone, phone2, extension1, extension2, fax, fax2;
};
PostContact post_contact();

// "991231", "1000104": the ROC year and the two-digit month and day.
QString roc_digits(const QDate& day);

// The sheet's lines into `w` (one page, no form feed).
void write_sheet(print::ReportWriter& w, const School& school, const MediaFigures& figures, const QDate& day,
                 const PostContact& contact);

}  // namespace kiv::p2500
