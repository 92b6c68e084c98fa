/*
 * Collects system memory figures by parsing a text file of "name: number kB" lines and heap
 * figures from glibc's mallinfo2, and formats the system pair for display. A file that cannot be
 * opened leaves both system figures at 0, while the heap figures are still filled.
 */
#include "slips/MemoryReadout.h"

#include "platform/db/DisplayFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <malloc.h>

namespace zev {

MemoryFigures readMemoryFigures(const QString &meminfoPath)
{
    MemoryFigures m;
    QFile f(meminfoPath);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+)\\s*kB"));
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const auto match = line.match(QString::fromLatin1(raw));
            if (!match.hasMatch())
                continue;
            if (match.captured(1) == QLatin1String("MemAvailable"))
                m.availableKB = match.captured(2).toDouble();
            else if (match.captured(1) == QLatin1String("MemTotal"))
                m.totalKB = match.captured(2).toDouble();
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    // Blocks obtained by mmap are counted in hblkhd, apart from the arena, so they are added to
    // the allocated figure here and to the reserved one below.
    m.heapAllocatedBytes = qint64(heap.uordblks + heap.hblkhd);
    m.heapFreeBytes = qint64(heap.fordblks);
    m.heapReservedBytes = qint64(heap.arena + heap.hblkhd);
    return m;
}

QString memoryReadoutText(const MemoryFigures &m)
{
    return QStringLiteral("Free ") + db::formatFloat(QStringLiteral("#,##0.#"), m.availableKB) + QStringLiteral(" KB / ")
           + db::formatFloat(QStringLiteral("#,##0.#"), m.totalKB) + QStringLiteral(" KB");
}

} // namespace zev
