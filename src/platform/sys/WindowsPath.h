#pragma once
// Paths written in settings files on Windows ("C:\DBB", "A:\", "PGFrm", "\DBB") turned into
// local paths of this Linux system.
//
// Mapping rules:
// - "\" and "/" both separate components; empty and "." components are dropped.
// - "X:\rest" and "X:rest": drive X maps to its drive folder: the folder set by
//   setDriveFolder(X, ...), else "<program folder>/drives/X" (X in upper case). Nothing on the
//   machine outside the program folder is reachable through an unmapped letter.
// - "\rest" (rooted, no letter): the root of the program's drive (programDrive(), "C" unless set).
// - "\\server\share\rest": "<program folder>/drives/unc/<server>/<share>/rest".
// - "/rest": a Linux absolute path, as an administrator on this system writes one.
// - Anything else is relative to the base folder given (the program folder by default).
// - ".." never climbs above the root of its mapping (the drive folder, "drives/unc", the base
//   folder or "/"), as ".." stops at a drive's root on Windows: "C:\..\..\etc" is
//   "<drive C>/etc", "..\x" relative to a base is "<base>/x".
// - Below the root of its mapping each component is looked up without regard to case, because
//   Windows names are case-insensitive and Linux names are not: "c:\dbb" finds an existing
//   "<drive C>/DBB". The first component that does not exist and everything after it keep the
//   spelling written, so a new file or folder gets the asked name.
//
// Results are absolute, "/"-separated and without a trailing "/".
#include <QChar>
#include <QString>

namespace zev::sys {

// Maps drive letter `drive` (A-Z, any case) to `folder`; an empty folder removes the mapping.
// Meant to be set once at start (from the program's own configuration or by tests).
void setDriveFolder(QChar drive, const QString &folder);
// The folder of drive letter `drive`: its mapping, else "<program folder>/drives/<LETTER>".
// An invalid letter gives an empty string.
QString driveFolder(QChar drive);
// Whether drive letter `drive` has a mapping of its own (setDriveFolder).
bool isDriveMapped(QChar drive);
// Removes every drive mapping.
void clearDriveFolders();

// The drive that holds the program: a rooted path without letter ("\DBB") lies on it.
void setProgramDrive(QChar drive);
QChar programDrive();

// The drive letter of a path written on Windows ("C:\x" gives 'C'); a null QChar when it has none.
QChar driveLetterOf(const QString &settingsPath);

// A path written in a settings file as a local path (rules above). A relative path lies under
// baseFolder, or under the program folder when baseFolder is empty. An empty path gives the
// base folder itself.
QString localPath(const QString &settingsPath, const QString &baseFolder = QString());

// `relativePath` (a file or folder name from settings or from a user, "\" or "/" separated)
// as a path inside baseFolder: a drive letter, leading separators and ".." cannot lead out of
// baseFolder. Components are looked up without regard to case below baseFolder.
QString pathUnder(const QString &baseFolder, const QString &relativePath);

// An existing file or folder whose absolute path differs from `path` only in letter case,
// component by component from "/"; components from the first missing one keep the spelling
// of `path`. An exact match wins over a match in another case; among several other matches the
// first in sorted order is taken.
QString resolveCaseInsensitive(const QString &path);

} // namespace zev::sys
