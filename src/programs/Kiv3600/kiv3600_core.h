#pragma once
// Program 3600's work: the input checks of a request, the unpaid counter
// payments of one collection, and the print run that builds one slip per
// student, locks the payments and issues serials. A run's rows, locks and
// serials are one transaction, kept only when the slips reached the printer
// (or the preview is about to show them).

#include "db/database.h"
#include "report/page.h"
#include "slips/serial.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kiv::p3600 {

inline const QString kTitle = QStringLiteral("臨櫃存款單列印");
inline const QString kNoSchool = QStringLiteral("查 無 學 校 資 料 資 料");
inline const QString kNothingFound = QStringLiteral("查 無 資 料");
inline const QString kDbError = QStringLiteral("資料庫發生異常");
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

// What narrows the selection, as typed.
struct Selection {
    QDate tranday;
    std::optional<qint64> grpid;
    QString grade, cls_from, cls_to, seat_from, seat_to, name, std_from, std_to;
    bool zero_items = false;  // Chk_zero: items of amount 0 too
    // None of grade, classes from, seats, name or numbers: the whole school.
    bool whole_school() const;
};

// The unpaid counter payments of the selection, one row per student, payment and
// fee item, in collection date, group, grade, class, seat, item order.
QList<QVariantMap> select_payments(db::Connection& c, const Selection& s, db::Outcome* out = nullptr);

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

struct RunInput {
    Selection selection;
    bool show_identity = false;  // Chk_Status unticked
    bool hide_fee_note = false;  // Chk_memo
    bool hide_remitter = false;  // Chk_net
    bool use_cvs = false;
    bool post_deadline = false;
    slips::SerialMode serial_mode = slips::SerialMode::Typed;
    QString prefix_box, number_box;
    QList<qint64> listed_items;  // the item list's ids, in list order
    QSet<qint64> ticked_items;
    QString band_title1, band_title2;  // Txt_userin_1, Txt_userin_2
    bool preview = false;
};

// Layout of a run: split when some but not all listed items are ticked.
QString layout_for(int ticked, int listed, bool use_cvs);

enum class RunStatus { Done, NoSchool, NothingFound, Failed };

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
