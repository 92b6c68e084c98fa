#pragma once
// The figures of slip entry's memory readout: physical memory from the system, heap figures
// from the allocator.
#include <QString>
#include <QtGlobal>

namespace zev {

struct MemoryFigures {
    double availableKB = 0, totalKB = 0;
    qint64 heapAllocatedBytes = 0, heapFreeBytes = 0, heapReservedBytes = 0;
};

// /proc/meminfo's MemAvailable and MemTotal, and the allocator's in-use, free and arena bytes.
MemoryFigures readMemoryFigures(const QString &meminfoPath = QStringLiteral("/proc/meminfo"));
// "Free 262,144 KB / 524,288 KB".
QString memoryReadoutText(const MemoryFigures &m);

} // namespace zev
