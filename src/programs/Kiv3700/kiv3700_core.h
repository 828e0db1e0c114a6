#pragma once
// Reading the counter write-off file back: the account check of every line,
// the collection of each record found by its day of year and group (newest
// first), and the write-off, mismatch or added row per record, with the
// anomaly file. The whole import is one transaction.

#include "app/ending.h"
#include "db/database.h"
#include "db/read.h"

#include <QString>
#include <functional>
#include <optional>

namespace kiv::p3700 {

inline const QString kOpenFileTitle = QStringLiteral("選擇欲載入之檔案");
inline const QString kChooseFile = QStringLiteral("請 選 擇 檔 案");
inline const QString kNoSchool = QStringLiteral("查 無 資 料 ( KIV2_School )");
inline const QString kFileMismatch = QStringLiteral("檔 案 不 符\r\n\r\n請 確 認");
inline const QString kReadDone = QStringLiteral("讀 入 成 功");

QString not_found_text(const QString& path);  // "找 不 到 檔 案 ( " + path + " )"

struct Counters {
    qint64 records = 0;
    qint64 total = 0;  // yuan
    qint64 written = 0;
    qint64 mismatched = 0;
    qint64 unsuccessful = 0;  // lines in the anomaly file
};

struct [[nodiscard]] RunResult {
    // Silent when the import ran (counters and log set); a refused file's message before
    // anything was written; the error box of a database or file error, everything rolled back.
    app::Ending ending;
    Counters counters;
    QString log_path;  // set when counters.unsuccessful > 0 and it took its place
};

// get_girono: the school's giro account, trimmed; nullopt when there is no school row.
// A failed read sets *out, and the window stops there.
db::Read<std::optional<QString>> get_girono();

// The import of the file at `path`; `progress(line, records)` before each line of the last pass.
RunResult import_file(const QString& path, const std::function<void(qint64, qint64)>& progress = {});

// "銷 帳 資 料 共  n 筆 錯 誤" CR CR " 是否立刻查看 " path " 檔 案"
QString anomaly_question(qint64 count, const QString& log_path);

}  // namespace kiv::p3700
