/*
 * Runs the caller's work between opening and committing a transaction, with two nested handlers
 * that split undoing from reporting. No exception from the work reaches the caller, only false.
 */
#include "masters/AllOrNothing.h"

#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/Events.h"

#include <vector>

namespace zev::masters {

bool allOrNothing(std::initializer_list<db::TTable *> tables, const std::function<void()> &work)
{
    const std::vector<db::TTable *> list(tables);
    try {
        db::TTransaction tx(list);
        try {
            work();
            tx.Commit();
            return true;
        } catch (...) {
            for (db::TTable *t : list)
                if (t->State() == db::dsEdit || t->State() == db::dsInsert)
                    t->Cancel();
            tx.Rollback();
            // Rethrown so that tx is already destroyed when the outer handler refreshes the
            // tables.
            throw;
        }
    } catch (...) {
        for (db::TTable *t : list)
            if (t->Active())
                t->Refresh();
        ui::reportException(std::current_exception());
        return false;
    }
}

} // namespace zev::masters
