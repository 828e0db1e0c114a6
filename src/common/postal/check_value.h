#pragma once
// The check value of a transfer media file: the standard CRC-32 (the one zlib
// computes) over positions 20-52 (account, holder id, amount) of every detail
// line in file order, written as eight upper-case hexadecimal digits. Whoever
// holds the file and the stored value can tell whether the debits were changed.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace kiv::postal {

// CRC-32 (reflected polynomial 0xEDB88320) continued from `crc` over `bytes`.
std::uint32_t crc32(std::uint32_t crc, QByteArrayView bytes);

class CheckValue {
public:
    // Takes in positions 20-52 of a detail line.
    void add_line(QStringView detail_line);
    // "CBF43926": eight upper-case hexadecimal digits.
    QString text() const;

private:
    std::uint32_t crc_ = 0;
};

}  // namespace kiv::postal
