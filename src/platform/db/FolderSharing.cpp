/*
 * Adds the missing group permission bits to a folder, then to both databases in it and their side
 * files, leaving other mode bits alone.
 */
#include "platform/db/FolderSharing.h"

#include "platform/db/StorageLayout.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace zev::db {

void shareFolderWithGroup(const QString &folder)
{
    auto addMode = [](const QString &path, mode_t bits) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        // A side file that does not exist fails stat and is skipped; a database at 0640 becomes
        // 0660.
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & bits) != bits)
            ::chmod(name.constData(), (st.st_mode & 07777) | bits);
    };
    addMode(folder, S_IRWXG | S_ISGID);
    const QDir dir(folder);
    for (const char *db : {layout::kFolderDatabase, layout::kWorkDatabase}) {
        for (const char *suffix : {"", "-wal", "-shm", layout::kLockFileSuffix})
            addMode(dir.filePath(QLatin1String(db) + QLatin1String(suffix)), S_IRGRP | S_IWGRP);
    }
}

} // namespace zev::db
