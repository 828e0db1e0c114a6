#pragma once
// Program 1800's survey and statistics: which students and identity columns a
// run covers, the survey sheet and the per-class statistics written into
// rep_1700.TXT, and the school's survey note printed at every page foot.

#include "collection/student_texts.h"
#include "db/database.h"
#include "db/read.h"
#include "print/report_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace kiv::p1800 {

inline constexpr int kSetColumns = 12;      // identity columns of one sheet
inline constexpr int kSurveyPageRows = 40;  // students on a survey page
inline constexpr int kStatsPageRows = 25;   // classes on a statistics page
inline constexpr int kNoteLimit = 255;      // characters the note holds

// The survey tab's criteria as typed; empty texts give no condition.
struct SurveyCriteria : collection::StudentCriteria {
    bool only_holders = false;  // only students holding an identity (of the chosen ones)
    bool all = true;
    QList<qint64> chosen;  // ticked identity ids when not all
};

// The statistics tab's criteria.
struct StatsCriteria {
    QString grade, cls;
    bool all = true;
    QList<qint64> chosen;
};

// One student-identity row; a student holding none has one row with an empty identity.
struct SurveyRow {
    int grade = 0;
    qint64 cls = 0;
    qint64 seat = 0;
    QString name;
    QString identity;
    QString std_id;
    QString grade_name;
    QString cls_name;
};

struct [[nodiscard]] Selection {
    QStringList columns;  // identity names in ascending id
    QList<SurveyRow> rows;
    db::Outcome outcome;
};

Selection select_survey(db::Connection& c, const SurveyCriteria& criteria);
Selection select_statistics(db::Connection& c, const StatsCriteria& criteria);

// The survey note of the school row: null (no note) differs from empty.
struct Note {
    bool null = true;
    QString text;
};

struct [[nodiscard]] NoteLoad {
    bool has_school = false;
    Note note;
    db::Outcome outcome;
};
NoteLoad load_note(db::Connection& c);

struct [[nodiscard]] NoteSave {
    bool has_school = false;
    QString stored;  // the text kept in the box and, on success, in the row
    db::Outcome outcome;
    bool refused = false;  // the note was changed since it was loaded: nothing written
    // On success, the note as the row holds it after the save: another program's
    // kept over the one the box only showed differs from `stored`.
    std::optional<Note> now;
};
db::Check school_row_exists(db::Connection& c);
// Stores the first 255 characters of `text`, untrimmed, over the note as `loaded`
// (the box shows it trimmed: a note left so is stored trimmed, as shown).
NoteSave save_note(db::Connection& c, const Note& loaded, const QString& text);

// The note block of a page foot: nothing for a null note.
void write_note(print::ReportWriter& w, const Note& note);

// Print date: 114年03月05日.
QString print_date(const QDate& day);

// The survey sheet; `merged` lets classes share pages. Returns the pages written.
int write_survey(print::ReportWriter& w, const Selection& s, bool merged, const Note& note, const QDate& today);
// The statistics per class. Returns the pages written.
int write_statistics(print::ReportWriter& w, const Selection& s, const Note& note, const QDate& today);

}  // namespace kiv::p1800
