// The project ledger's two prints, each on the own company's layout for its page.
#include "masters/UDaiFrm.h"

#include "core/data/UDatDai.h"
#include "masters/CompanyLayout.h"
#include "print/PrintCall.h"

using namespace zev;

void TDaiFrm::PrintSummary()
{
    printLayout(masters::companyLayout(DatDai->TJSA, QStringLiteral("DaiSykFN")), PrintModeDialog);
}

void TDaiFrm::PrintDetail()
{
    MergeSideBySide();
    printLayout(masters::companyLayout(DatDai->TJSA, QStringLiteral("DaiMeiFN")), PrintModeDialog);
}
