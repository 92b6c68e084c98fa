/*
 * Moves the company table to its first record and reads the field there, so the caller's position
 * is lost.
 */
#include "masters/CompanyLayout.h"

#include "platform/db/UTable.h"

namespace zev::masters {

int companyLayout(db::TTable *company, const QString &field)
{
    if (!company || !company->Active() || company->IsEmpty())
        return 0;
    company->First();
    return company->FieldByName(field)->AsInteger();
}

} // namespace zev::masters
