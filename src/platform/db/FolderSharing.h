#pragma once
// A data folder shared by the users of one group.
#include <QString>

namespace zev::db {

// Makes a data folder usable by every user of its group: the folder group-writable (files made
// in it later take its group), its databases with their logs and lock files group-readable and
// -writable. The folder's set-up calls it.
void shareFolderWithGroup(const QString &folder);

} // namespace zev::db
