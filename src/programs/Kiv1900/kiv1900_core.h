#pragma once
// Program 1900's transfer-data survey: the sheet a family fills in to add,
// cancel or change a transfer account. The filled survey lists the chosen
// students class by class; the blank one is a page of 40 empty rows.

#include "collection/student_texts.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kiv::p1900 {

inline constexpr int kPageRows = 40;

// One class, the one cls_from names (cls_to is not read).
using SurveyCriteria = collection::StudentCriteria;

struct SurveyRow {
    int grade = 0;
    qint64 cls = 0;
    qint64 seat = 0;
    QString name, grade_name, cls_name;
};

db::Read<QList<SurveyRow>> select_survey(db::Connection& c, const SurveyCriteria& criteria);

// The filled survey; returns the pages written.
int write_survey(print::ReportWriter& w, const QList<SurveyRow>& rows, const QDate& today);
// The blank survey: one page.
int write_blank(print::ReportWriter& w, const QDate& today);

}  // namespace kiv::p1900
