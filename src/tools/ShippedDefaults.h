#pragma once
// The default settings files and layouts the program ships (data/) brought into a program
// folder, on every build:
// - a file the folder lacks is copied;
// - a copy the user never edited is replaced when the shipped file changed: untouched is a
//   copy still as the record ".zev-defaults" in the folder says it was made, or, for a
//   folder made before that record was kept, one equal to an earlier shipped version of the
//   file (the history list);
// - a settings file (".ini") the user edited is kept, and the keys of the shipped file it
//   lacks are added to it (new sections at its end, new keys after their section's last key);
//   its record keeps what the copy was made as, so it stays an edited one.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zev::tools {

// The record's file name in the program folder.
inline constexpr char kDefaultsRecord[] = ".zev-defaults";

// "path sha1" lines (the record's format, a path relative to the data folder with "/") read
// into path → the SHA-1s (lower-case hex) it was shipped as. A missing file reads as none.
QHash<QString, QSet<QString>> readShippedVersions(const QString &file);

// The SHA-1 of a file's bytes as lower-case hex, or "" when it cannot be read.
QString fileSha1(const QString &path);

struct DefaultsInstall {
    QStringList copied;   // missing or untouched copies replaced
    QStringList extended; // edited settings files that got new keys
    QStringList failed;   // files that could not be written, with the reason
};

// Why `source` is not the shipped files: "" when it holds every file of `shipped` (paths from
// the folder, with "/"), else a message naming the folder and the files it lacks.
QString notTheShippedFiles(const QString &source, const QStringList &shipped);

// Brings the shipped files of `source` into `target` as above and rewrites the record. Relative
// folders are taken from the current folder. A source without files, or with one that cannot be
// read, is a failure before anything is written.
DefaultsInstall installShippedDefaults(const QString &source, const QString &target,
                                       const QHash<QString, QSet<QString>> &earlierVersions = {});

} // namespace zev::tools
