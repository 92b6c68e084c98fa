#pragma once
// One table of a demo data folder, opened for the demo extras to read and write.
#include "platform/db/UTable.h"

#include <QString>

#include <memory>

namespace zev::tools {

inline std::unique_ptr<db::TTable> openDemoTable(const QString &folder, const QString &file)
{
    auto t = std::make_unique<db::TTable>();
    t->SetDatabaseName(folder);
    t->SetTableName(file);
    t->Open();
    return t;
}

} // namespace zev::tools
