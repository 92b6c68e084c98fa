/*
 * Computes a reflected CRC-16 byte by byte through a 256-entry table built at compile time;
 * passing one call's result as the next call's start value continues the sum.
 */
#include "platform/archive/Crc16.h"

#include <array>

namespace zev::archive {

namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
        table[i] = static_cast<std::uint16_t>(c);
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

std::uint16_t crc16(QByteArrayView bytes, std::uint16_t crc)
{
    // The low byte picks the entry.
    for (const char ch : bytes)
        crc = static_cast<std::uint16_t>(kTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8));
    return crc;
}

} // namespace zev::archive
