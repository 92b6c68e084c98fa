#pragma once
// Why a file could not be written, said the way the user can act on it: the folder is missing,
// the drive is read-only, writing there is not allowed, or the disk is full. Never the system's
// own (English) wording.
#include <QString>

namespace zev::sys {

// The cause for the failed write of `filePath`. `err` is the errno of the failed call when the
// caller has it; 0 (or a cause that names nothing the user can act on) looks at the file's
// folder instead: whether it exists and whether a file can be made there.
QString writeFailureCause(const QString &filePath, int err = 0);

// The cause when the folder cannot take a new file at all, else an empty text.
QString folderWriteProblem(const QString &folder);

} // namespace zev::sys
