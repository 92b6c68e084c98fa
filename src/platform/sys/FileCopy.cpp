/*
 * Streams a file in blocks of at most 1 MiB, so memory use does not grow with the file, and
 * reports which stage failed.
 */
#include "platform/sys/FileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace zev::sys {

FileCopyResult copyFileWhole(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return FileCopyResult::SourceUnreadable;
    // Opened after the source, so an unreadable source never reaches the target.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return FileCopyResult::TargetNotCreated;
    constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), chunk);
        if (n < 0) {
            out.cancelWriting();
            return FileCopyResult::CopyFailed;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return FileCopyResult::CopyFailed;
        }
    }
    // commit() can still fail when the temporary file replaces the target.
    return out.commit() ? FileCopyResult::Copied : FileCopyResult::CopyFailed;
}

} // namespace zev::sys
