#pragma once
// Program 3600's work: the input checks of a request, the unpaid counter
// payments of one collection, and the print run that builds one slip per
// student, locks the payments and issues serials. A run's rows, locks and
// serials are one transaction, kept only when the slips reached the printer
// (or the preview is about to show them).

#include "db/database.h"
#include "report/page.h"
#include "slips/print_run.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kiv::p3600 {

inline const QString kTitle = QStringLiteral("臨櫃存款單列印");
using slips::kDbError;
using slips::kNoSchool;
using slips::kNothingFound;
inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");
inline const QString kNoSmallSeal = QStringLiteral("找不到小官章檔案路徑");
inline const QString kDateWrong = QStringLiteral("日 期 輸 入 錯 誤");
inline const QString kDateNotAfterToday = QStringLiteral("日 期 必 須 大 於 系 統 日 期");

// A deadline typed as ROC year, month and day.
struct DeadlineBoxes {
    QString year, month, day;
    bool all_empty() const;
    bool any_empty() const;
};
struct DeadlineCheck {
    std::optional<QDate> date;  // nullopt: no deadline (all three empty)
    QString refusal;            // the message when refused
};
// All three empty: no deadline; all filled: a real date after today; else refused.
DeadlineCheck check_deadline(const DeadlineBoxes& boxes, const QDate& today);

// Stores the deadlines the request goes on with (Null for none).
db::Outcome store_deadline(const QString& column, const std::optional<QDate>& date);

using slips::Selection;

// The school row's texts the window loads and stores.
struct SchoolTexts {
    bool found = false;
    QString annual, term, pay_basis, giro_note, title, second, third, unitno, flow_abc;
    QVariant deadline;
    bool use_cvs = false;
};
SchoolTexts load_school_texts();
db::Outcome store_school_texts(const SchoolTexts& t);

// The collection uses the post-office deadline: an unpaid payment of it was generated so.
bool uses_post_deadline(const std::optional<QDate>& tranday, const std::optional<qint64>& grpid);

struct RunInput : slips::RunInput {
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2
    bool preview = false;
};

// Layout of a run: split when some but not all listed items are ticked.
QString layout_for(int ticked, int listed, bool use_cvs);

using slips::RunStatus;

struct RunResult {
    RunStatus status = RunStatus::Failed;
    QString message;                 // what the window shows (empty when done)
    QString prefix_box, number_box;  // as the serial left them
    QString layout;
    int slips = 0;
};

// Output of the laid-out slips: printing (before the run commits) or the
// preview (after it). Returns false with *error when the printer failed.
struct Output {
    std::function<bool(const report::Document&, QString* error)> print;
    std::function<void(const report::Document&)> preview;
};

RunResult run(const RunInput& in, const Output& output);

}  // namespace kiv::p3600
