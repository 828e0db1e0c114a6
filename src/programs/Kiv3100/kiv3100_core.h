#pragma once
// Program 3100's work: the school row as the template shall carry it (the
// school name and the receiving account only when asked for), the choice of
// template, and its set-up and output. Nothing is written.

#include "app/ending.h"
#include "report/forms/slip_print.h"

#include <QString>
#include <QVariantMap>

namespace kiv::p3100 {

inline const QString kTitle = QStringLiteral("臨櫃存款單套板列印");
inline const QString kNoSchool = QStringLiteral("查 無 學 校 資 料,\r\r請 到 1.1 學 校 基 本 資 料 設 定 去 新 增 資 料 ");
inline const QString kDbError = QStringLiteral("資料庫發生異常");
inline const QString kNoPrinter = QStringLiteral("印表機未安裝,無法列印");

// The school query: the name and the account blanked under their own names
// unless the template is to carry them.
QString school_query(bool school_name, bool account);

// "一式二聯" or itemized, by whether the school collects through convenience stores.
QString layout_for(bool itemized, bool use_cvs);

struct Request {
    bool school_name = false;  // Chk_school
    bool account = false;      // Chk_Girno
    bool itemized = false;     // Option8
    bool preview = false;
};

using report::forms::Output;

struct [[nodiscard]] RunResult {
    QString reason;      // told first, in its own box, where the ending has one
    app::Ending ending;  // silent when done or when the clerk cancelled the print dialog
    QString layout;
};

// Reads the school row, chooses the template, sets it up afresh and shows or prints it.
RunResult run(const Request& request, const Output& output);

}  // namespace kiv::p3100
