#include "slips/SlipCorrection.h"

#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/ini/IniFile.h"
#include "slips/UInpFrm.h"

#include <array>

namespace zev {

int slipEntryTabNo(SlipEntryTab tab)
{
    if (tab == SlipEntryTab::Orders)
        return 1;
    const bool ordersShown = ini::IniFile(QStringLiteral("Q7InpFrm.ini"))
                                 .ReadBool(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("受注ﾍﾟｰｼﾞ"), true);
    return static_cast<int>(tab) + (ordersShown ? 1 : 0);
}

void SlipCorrection(int tabNo, double did)
{
    if (MenFrm) {
        MenFrm->StartPageNo = tabNo;
        MenFrm->CorrectionDID = did;
    }
    const std::array<QObject *, 5> modules = {DatJty, DatUri, DatSir, DatSsn, DatAte};
    // Closed on every way out, also when a later module's table refuses to open.
    struct CloseAfter {
        const std::array<QObject *, 5> &modules;
        ~CloseAfter()
        {
            for (QObject *m : modules)
                CloseDataModuleTables(m);
        }
    } closeAfter{modules};
    for (QObject *m : modules)
        OpenDataModuleTables(m, TableOpenFailure::Raise);
    if (InpFrm)
        InpFrm->ShowModal();
}

void SlipCorrection(SlipEntryTab tab, double did)
{
    SlipCorrection(slipEntryTabNo(tab), did);
}

} // namespace zev
