#pragma once
// The set-up of the notice forms: the failure notices of program 2900
// (Kiv2900R5 all items, Kiv2900R50 items split into two parts) and the
// transfer notices of program 2310 (Kiv2310R1, Kiv2310R2). All four take the
// same captions from the school row and the printing window: school name,
// year and term, the first signatory (when "主管章" is ticked), the part
// titles of the split editions and the small official seal.
//
// The set-up reads only what its host hands over, never a window.

#include "report/report.h"
#include "report/seals.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kiv::report::forms {

struct NoticeContext {
    QVariantMap school;     // the KIV2_School row the window holds
    bool signatory = true;  // CheckMast1 ticked (value 1)
    QString part_title1;    // Txt_userin_1: the first part (unticked items)
    QString part_title2;    // Txt_userin_2: the second part (ticked items)
    Notify notify;          // tells a seal path naming no file (the window's box)
};

// The four notice forms.
inline const QString kFailureNotice = QStringLiteral("Kiv2900R5");
inline const QString kFailureNoticeSplit = QStringLiteral("Kiv2900R50");
inline const QString kTransferNotice = QStringLiteral("Kiv2310R1");
inline const QString kTransferNoticeSplit = QStringLiteral("Kiv2310R2");

// True for the two split editions.
bool is_split_notice(const QString& report_name);
// The element names the set-up fills (for checks that the layout has them).
QStringList notice_setup_labels(const QString& report_name);

// Fills the captions, the signatory and the seal. A seal path naming no file is
// told through the context's notify ("找不到小官章檔案路徑" and the path) and the seal is hidden; a file that
// holds no picture hides the seal silently: the notices print either way.
// Fails only for a form that lacks one of the elements it names.
db::Outcome run_notice_setup(Report& report, const NoticeContext& context);

// Opens one of the four forms and runs its set-up.
db::Read<Report> open_notice(const QString& report_name, const NoticeContext& context);

}  // namespace kiv::report::forms
