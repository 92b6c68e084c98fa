#pragma once
// The writer's turn of a data folder's database held by the test program, as another program
// holds it in the middle of a write, until the object goes: a write of any other program on
// that folder waits meanwhile. Needs the table engine (zev_platform_db) linked.
#include "platform/db/SqliteLocks.h"
#include "platform/db/StorageLayout.h"

#include <QDir>
#include <QString>

namespace zev::test {

class HeldWriterTurn {
public:
    explicit HeldWriterTurn(const QString &folder)
        : file_(QDir(folder).absoluteFilePath(QLatin1String(db::layout::kFolderDatabase)))
        , lock_(file_ + QLatin1String(db::layout::kLockFileSuffix))
    {
        lock_.takeWriterTurn(file_);
    }
    ~HeldWriterTurn() { lock_.releaseWriterTurn(file_); }
    HeldWriterTurn(const HeldWriterTurn &) = delete;
    HeldWriterTurn &operator=(const HeldWriterTurn &) = delete;

private:
    QString file_;
    db::sqlite::LockFile lock_;
};

} // namespace zev::test
