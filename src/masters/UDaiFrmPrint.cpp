// The project ledger's two prints, each on the own company's layout for its page.
#include "masters/UDaiFrm.h"

#include "core/data/UDatDai.h"
#include "platform/db/UTable.h"
#include "print/PrintCall.h"

using namespace zev;

namespace {

int companyLayout(const char *field)
{
    db::TTable *company = DatDai->TJSA;
    if (!company->Active() || company->IsEmpty())
        return 0;
    return company->FieldByName(QString::fromLatin1(field))->AsInteger();
}

} // namespace

void TDaiFrm::PrintSummary()
{
    printLayout(companyLayout("DaiSykFN"), PrintModeDialog);
}

void TDaiFrm::PrintDetail()
{
    MergeSideBySide();
    printLayout(companyLayout("DaiMeiFN"), PrintModeDialog);
}
