// Compresses 8 MiB of table-like data with our -lh5- writer and with zlib level 6 in the same
// run and prints the ratios. With "--out DIR" the archive stays in DIR for an outside reader.
#include "../SmokeRun.h"
#include "platform/archive/LhaArchive.h"
#include "support/SampleBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <cstring>

// Writes generated sample data to a scratch file, has lhaAdd pack that file into an archive, and
// compresses the same bytes with zlib from memory to memory. The LHA time therefore includes file
// access, while the zlib time does not. The targets are only printed: missing one does not change
// the exit code.
int main(int argc, char **argv)
{
    QString outDir;
    // Stops one short of the end so that argv[i + 1] exists; a trailing "--out" without a folder
    // is ignored, and the last of several wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0)
            outDir = QString::fromLocal8Bit(argv[i + 1]);

    const QByteArray data = zev::test::tableLikeBytes(int(zev::bench::sized(8 << 20)));
    QTemporaryDir scratch;
    const QString folder = outDir.isEmpty() ? scratch.path() : outDir;
    QDir().mkpath(folder);
    const QString source = scratch.filePath(QStringLiteral("q72udmdt.DB"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return 1;
    file.close();
    const QString archive = QDir(folder).filePath(QStringLiteral("bench.lzh"));
    // A folder given with "--out" may still hold the archive of an earlier run; removing it makes
    // the size below that of this run alone.
    QFile::remove(archive);

    QElapsedTimer timer;
    timer.start();
    zev::archive::lhaAdd(archive, {{source, {}}});
    const double lhaMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const qint64 lhaSize = QFileInfo(archive).size();

    // Goes in as the buffer's capacity, the worst case for this input, and comes back from
    // compress2 as the compressed length.
    uLongf zlibSize = compressBound(static_cast<uLong>(data.size()));
    QByteArray zlibOut(static_cast<qsizetype>(zlibSize), Qt::Uninitialized);
    timer.restart();
    compress2(reinterpret_cast<Bytef *>(zlibOut.data()), &zlibSize, reinterpret_cast<const Bytef *>(data.constData()),
              static_cast<uLong>(data.size()), 6);
    const double zlibMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("input_bytes %lld\n", static_cast<long long>(data.size()));
    std::printf("lh5_ms %.1f lh5_bytes %lld\n", lhaMs, static_cast<long long>(lhaSize));
    std::printf("zlib6_ms %.1f zlib6_bytes %lu\n", zlibMs, static_cast<unsigned long>(zlibSize));
    std::printf("lh5_time_vs_zlib %.2f (target <= 4)\n", lhaMs / zlibMs);
    std::printf("lh5_size_vs_zlib %.3f (target <= 1.2)\n", static_cast<double>(lhaSize) / static_cast<double>(zlibSize));
    if (!outDir.isEmpty())
        std::printf("archive %s\n", qPrintable(archive));
    return 0;
}
