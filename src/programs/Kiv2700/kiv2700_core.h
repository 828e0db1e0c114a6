#pragma once
// Reading the transfer result file back: a check pass over the whole file,
// then the write-off of every detail line on its payment rows (single or
// merged), the failures with their codes, the hand-back of re-collections, and
// the anomaly log. The whole write-off is one transaction.

#include "app/ending.h"
#include "db/database.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kiv::p2700 {

inline const QString kResultName = QStringLiteral("post1003.dat");
inline const QString kChooseFile = QStringLiteral("請 選 擇 檔 案");
inline const QString kWrongFormat = QStringLiteral("此 資 料 檔 格 式 不 符");
inline const QString kSumMismatch = QStringLiteral("銷 帳 明 細 與 銷 帳 總 金 額 不 符\r\n\r\n請 檢 查 檔 案 內 容 是 否 正 確");
inline const QString kOpenFileTitle = QStringLiteral("選擇欲載入之檔案");

QString not_found_text(const QString& path);  // "找 不 到 檔 案 ( " + path + " )"

struct Counters {
    qint64 details = 0;         // detail lines of the file
    qint64 written_amount = 0;  // yuan
    qint64 written = 0;
    qint64 failed = 0;
};

struct [[nodiscard]] RunResult {
    // Silent when the pass ran (counters, summary and log set); a refused file's message
    // before anything was written; the error box of a database or file error, everything rolled back.
    app::Ending ending;
    Counters counters;
    QString summary;  // empty when the file had no trailer
    int anomalies = 0;
    QString log_path;  // the anomaly log when anomalies > 0 and it took its place
};

// read_data: the file at `path` (already copied from the medium when that was chosen).
// `progress(processed, details)` is called before each detail line.
RunResult read_data(const QString& path, const std::function<void(qint64, qint64)>& progress = {});

// "共  n 筆銷帳異常" CR "是否立刻查看" path "檔案"
QString anomaly_question(int anomalies, const QString& log_path);

}  // namespace kiv::p2700
