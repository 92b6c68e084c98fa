#pragma once
// Copying one file so that the target appears only complete: the bytes go to a temporary
// file beside the target, which then replaces it in one rename. A failed copy leaves the
// old target (or none) and no partial file.
#include <QString>

namespace zev::sys {

enum class FileCopyResult {
    Copied,
    SourceUnreadable, // the source cannot be opened: nothing was touched
    TargetNotCreated, // the target (or its temporary file) cannot be created
    CopyFailed,       // reading or writing failed on the way (a full disk …)
};

FileCopyResult copyFileWhole(const QString &source, const QString &target);

} // namespace zev::sys
