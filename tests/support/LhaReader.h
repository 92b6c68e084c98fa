#pragma once
// Reads an archive back through liblhasa, the independent reader the writer is proven by.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zev::test {

struct ReadEntry {
    QByteArray name;   // path and file name as stored (code page 932)
    QByteArray method; // "-lh5-"
    QByteArray data;   // extracted
    bool crcOk = false; // the reader's own CRC check
    qint64 timestamp = 0; // seconds since 1970 (UTC)
};

// Every entry of the archive; fails the calling test (ADD_FAILURE) when the reader cannot open it.
QList<ReadEntry> readWithLhasa(const QString &archivePath);

} // namespace zev::test
