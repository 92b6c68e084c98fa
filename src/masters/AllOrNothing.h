#pragma once
// Several record writes as one: the work runs in one transaction over the tables; an error
// (a record locked elsewhere, a refused post) cancels the pending edit, rolls every write
// back, re-reads the tables as their files now are and shows the engine's message.
#include <functional>
#include <initializer_list>

namespace zev::db {
class TTable;
}

namespace zev::masters {

// True when the work was committed.
bool allOrNothing(std::initializer_list<db::TTable *> tables, const std::function<void()> &work);

} // namespace zev::masters
