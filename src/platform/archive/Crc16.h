#pragma once
// The CRC-16 of LHA archives (polynomial 0xA001 reflected, start 0), over entry data and
// over level-2 headers.
#include <QByteArrayView>
#include <cstdint>

namespace zev::archive {

std::uint16_t crc16(QByteArrayView bytes, std::uint16_t crc = 0);

} // namespace zev::archive
