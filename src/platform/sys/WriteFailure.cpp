/*
 * Explains a failed write in Japanese words, from an errno or from a test of the folder. The
 * caller's errno is translated first. When it names no known cause, the folder is tested by making
 * and removing a file, and the errno of that attempt goes through the same translation. A general
 * sentence closes the chain, so the caller gets some text for any errno.
 */
#include "platform/sys/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zev::sys {

namespace {

QString causeOf(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。");
    case EROFS:
        return QStringLiteral("ﾌｫﾙﾀﾞに書き込めません（読み取り専用です）。");
    case EACCES:
    case EPERM:
        return QStringLiteral("ﾌｫﾙﾀﾞに書き込む権限がありません。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("ﾌｫﾙﾀﾞがありません。ﾄﾞﾗｲﾌﾞとﾌｫﾙﾀﾞを確認してください。");
    default:
        return {};
    }
}

} // namespace

QString folderWriteProblem(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return causeOf(ENOENT);
    // Make (and remove) an empty file: the system says why it cannot be done.
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zev-write-probe-%1").arg(::getpid())));
    // O_EXCL keeps an existing file of that name untouched; the process id in the name keeps two
    // running programs apart.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        const int err = errno;
        // EEXIST says only that the name is taken, not that the folder refuses files, so it counts
        // as no problem.
        return err == EEXIST ? QString() : causeOf(err);
    }
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

QString writeFailureCause(const QString &filePath, int err)
{
    QString cause = causeOf(err);
    if (cause.isEmpty())
        cause = folderWriteProblem(QFileInfo(filePath).absolutePath());
    if (cause.isEmpty())
        cause = QStringLiteral("ﾌｧｲﾙを書き込めません。ﾃﾞｨｽｸの空き容量と書き込み禁止を確認してください。");
    return cause;
}

} // namespace zev::sys
