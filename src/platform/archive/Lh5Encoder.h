#pragma once
// The -lh5- method of LHA archives: LZSS over an 8 KiB window (matches of 3 to 256 bytes)
// coded in blocks of static Huffman trees, as the LHA readers decode it.
#include <QByteArray>

namespace zev::archive {

// The -lh5- stream of `data`. It may be longer than the data (random bytes); the caller then
// stores the data instead.
QByteArray lh5Compress(const QByteArray &data);

} // namespace zev::archive
