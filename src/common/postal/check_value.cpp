#include "postal/check_value.h"

#include <array>

namespace kiv::postal {
namespace {

constexpr std::array<std::uint32_t, 256> make_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr auto kTable = make_table();

}  // namespace

std::uint32_t crc32(std::uint32_t crc, QByteArrayView bytes) {
    crc = ~crc;
    for (char b : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(b)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void CheckValue::add_line(QStringView detail_line) {
    // The record is ASCII, so its characters are its bytes.
    const QByteArray slice = detail_line.mid(19, 33).toLatin1();
    crc_ = crc32(crc_, slice);
}

QString CheckValue::text() const { return QStringLiteral("%1").arg(crc_, 8, 16, QLatin1Char('0')).toUpper(); }

}  // namespace kiv::postal
