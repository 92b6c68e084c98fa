#pragma once
// LHA archives (".LZH"), the backup format: the archiver's "a" command and the listing it
// needs.
//
// lhaAdd creates the archive or adds to it. An entry of the same name (compared without
// ASCII case) is replaced in its place; every other entry is copied byte for byte (headers of
// levels 0 to 2 are read). New entries are -lh5- compressed, or stored -lh0- when that does
// not make them smaller, with level-2 headers holding the bare name in code page 932 and the
// file's modification time. The archive on disk is always the old one or a complete new one:
// the new one is written beside it and renamed over it only when every write succeeded.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <stdexcept>

namespace zev::archive {

class LhaError : public std::runtime_error {
public:
    enum class Kind {
        NotAnArchive,     // the target exists and is no LHA archive: left as it is
        SourceUnreadable, // a file to add cannot be read
        WriteFailed,      // the new archive could not be written: the old one stays
    };
    LhaError(Kind kind, const QString &path, const QString &message);
    Kind kind() const { return kind_; }
    // The file the error is about.
    QString path() const { return path_; }
    // The message for the user, naming the file.
    QString message() const { return message_; }

private:
    Kind kind_;
    QString path_;
    QString message_;
};

struct LhaSource {
    QString path;      // the file to add
    QString entryName; // its name in the archive; empty: the file's own name
    QDateTime modified = QDateTime(); // its time in the archive; invalid: the file's own
};

struct LhaEntry {
    QByteArray name;   // as stored (code page 932), folder and name joined by "/"
    QByteArray method; // "-lh5-"
    int level = 0;
    qint64 offset = 0; // of its header in the archive
    qint64 size = 0;   // header and data together
    qint64 packedSize = 0;
    qint64 originalSize = 0;
};

// The entries of an archive in their order; LhaError NotAnArchive when the file is none
// (an empty file is an empty archive).
QList<LhaEntry> lhaList(const QString &archivePath);

// The "a" command (see above). Throws LhaError; the archive is then as it was.
void lhaAdd(const QString &archivePath, const QList<LhaSource> &files);

} // namespace zev::archive
