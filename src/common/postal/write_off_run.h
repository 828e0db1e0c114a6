#pragma once
// The driving part of a write-off import (the transfer result file, the counter
// file): one connection, one transaction around the pass over the records, and
// the anomaly file, opened at its first entry, written beside its place and put
// there only after the commit. A failed statement or file anywhere ends the run
// with nothing written: the transaction rolls back and the anomaly file goes.

#include "app/ending.h"
#include "db/database.h"
#include "postal/record_file.h"

#include <QString>
#include <functional>

namespace kiv::postal {

// The lines of the file a write-off imports; nothing, with `ending` set to the
// file's error, when it cannot be read.
std::optional<QStringList> import_lines(const QString& path, app::Ending* ending);

// Thrown by a step of the pass: the run ends with this outcome.
struct [[nodiscard]] Stop {
    db::Outcome outcome;
};

// The statements of a pass; a failure throws Stop.
QList<QVariantList> select_or_stop(db::Connection& c, const QString& sql, const QVariantList& params = {});
void exec_or_stop(db::Connection& c, const QString& sql, const QVariantList& params);
// The rows handed to `row` as they are read.
void each_row_or_stop(db::Connection& c, const QString& sql, const QVariantList& params,
                      const std::function<void(const db::RowView&)>& row);

// Grade, class and seat of a student ("3年2班15號"), empty when there is none.
QString student_place(db::Connection& c, const QString& std_id);

// The anomaly file of a run: two lines an anomaly, the record and its reason.
class AnomalyLog {
public:
    explicit AnomalyLog(QString path) : path_(std::move(path)) {}

    // Opens the file at the first entry; a file that cannot be made throws Stop.
    void add(const QString& record, const QString& reason);
    qint64 count() const { return count_; }
    QString path() const { return path_; }

    // For write_off_run: the file beside its place, then in it.
    bool write();
    bool commit();
    void discard() { file_.discard(); }
    QString file_error() const { return file_.error(); }

private:
    QString path_;
    qint64 count_ = 0;
    RecordFile file_;
};

// Runs `pass` on a connection of its own inside one transaction with the anomaly file at
// `log_path`. Silent when the run went through (`anomalies` then holds the entries of the
// anomaly file, which is in place when there are any); otherwise the error box, with
// nothing written. When the write-off is committed and only the anomaly file then cannot
// take its place, the run went through (written, not failed) and the ending is the
// warning kLogNotStored: the write-off stored, the anomaly file not, and why.
inline const QString kLogNotStored = QStringLiteral("銷帳資料已存檔,但異常記錄檔未能存入:%1\n%2");

app::Ending write_off_run(const QString& log_path, const std::function<void(db::Connection&, AnomalyLog&)>& pass,
                          qint64* anomalies);

}  // namespace kiv::postal
