#pragma once
// The part files of a media file: its lines cut into the parts one medium
// holds, each part closed with its own trailer and written owner-only beside
// its place, numbered from 1 after a prefix in a folder (kiv2400t1, kiv2400t2).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kiv::postal {

class PartFiles {
public:
    // The trailer of a part from its line count and amount; none when empty.
    using Trailer = std::function<QString(qint64 count, qint64 total)>;
    // A part holds lines up to `part_bytes` bytes (CR LF not counted).
    PartFiles(QString folder, QString prefix, qsizetype part_bytes, Trailer trailer = {});

    // Adds one line (its Big5 bytes) with its amount; a line that would overfill the
    // part starts the next one. False, with error(), when a part could not be written.
    bool add(const QByteArray& line, qint64 amount = 0);
    // Adds lines that each end in CR LF, without amounts, as add() would one by one.
    bool add_lines(QByteArrayView lines);
    // Writes the last part.
    bool finish();

    const QStringList& paths() const { return paths_; }
    const QList<qint64>& counts() const { return counts_; }
    const QList<qint64>& amounts() const { return amounts_; }
    QString error() const { return error_; }

private:
    bool close_part();

    QString folder_;
    QString prefix_;
    qsizetype part_bytes_;
    Trailer trailer_;
    QByteArray part_;
    qsizetype bytes_ = 0;
    qint64 count_ = 0;
    qint64 total_ = 0;
    QStringList paths_;
    QList<qint64> counts_;
    QList<qint64> amounts_;
    QString error_;
};

}  // namespace kiv::postal
