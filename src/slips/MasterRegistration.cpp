/*
 * Runs the registration window modally between opening and closing the masters module's tables,
 * then brings the selection dialog's own tables up to date.
 */
#include "slips/MasterRegistration.h"

#include "core/DataModuleTables.h"
#include "core/data/UDatTor.h"
#include "masters/UTorFrm.h"
#include "platform/db/UTable.h"
#include "slips/USelInp.h"

namespace zev {

void openMasterRegistration()
{
    OpenDataModuleTables(DatTor, TableOpenFailure::Raise);
    {
        // The destructor also runs when ShowModal throws, so the tables do not stay open.
        struct CloseAfter {
            ~CloseAfter() { CloseDataModuleTables(DatTor); }
        } closeAfter;
        if (TorFrm)
            TorFrm->ShowModal();
    }
    if (!SelInp)
        return;
    OpenDataModuleTables(SelInp);
    for (db::TTable *t : SelInp->findChildren<db::TTable *>())
        if (t->Active())
            t->Refresh();
}

} // namespace zev
