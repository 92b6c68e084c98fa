#pragma once
// A list print's page loop walks the table it prints to its end. The closing windows' totals
// row is what the statement on screen, the next issue and the journal transfer belong to, so a
// print over the totals puts that row back when it is done.
#include "platform/db/UTable.h"

namespace zev::closing {

class KeptRow {
public:
    explicit KeptRow(db::TTable &table) : table_(table), row_(table.Active() ? table.GetBookmark() : db::TBookmark{}) {}
    ~KeptRow()
    {
        if (table_.BookmarkValid(row_))
            table_.GotoBookmark(row_);
    }
    KeptRow(const KeptRow &) = delete;
    KeptRow &operator=(const KeptRow &) = delete;

private:
    db::TTable &table_;
    db::TBookmark row_;
};

} // namespace zev::closing
