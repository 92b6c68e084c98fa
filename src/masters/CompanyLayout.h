#pragma once
// The layout number a screen prints with: a field of the own-company record (names ending in
// "FN"), 0 when the record is missing (the engine then reports the missing layout).
#include <QString>

namespace zev::db {
class TTable;
}

namespace zev::masters {

int companyLayout(db::TTable *company, const QString &field);

} // namespace zev::masters
