/*
 * Shows slip entry modally at a given slip and reports whether a record was written meanwhile. The
 * request travels through two fields of the menu window, set before the form is shown. The tables
 * of five data modules are watched for writes, then opened, and a local guard ends the watch and
 * closes them.
 */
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

#include "platform/db/UTable.h"

#include <array>
#include <vector>

namespace zev {

int slipEntryTabNo(SlipEntryTab tab)
{
    if (tab == SlipEntryTab::Orders)
        return 1;
    const bool ordersShown = ini::IniFile(QStringLiteral("Q7InpFrm.ini"))
                                 .ReadBool(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("受注ﾍﾟｰｼﾞ"), true);
    // The enum counts from 0, so Sales gives 1 without the orders tab and 2 with it.
    return static_cast<int>(tab) + (ordersShown ? 1 : 0);
}

bool SlipCorrection(int tabNo, double did)
{
    if (MenFrm) {
        MenFrm->StartPageNo = tabNo;
        MenFrm->CorrectionDID = did;
    }
    const std::array<QObject *, 5> modules = {DatJty, DatUri, DatSir, DatSsn, DatAte};
    // Closed on every way out, also when a later module's table refuses to open; the watch on
    // their writes ends with the run.
    bool written = false;
    // The watching lambdas hold a reference to written. Being declared after it, this guard is
    // destroyed first and cuts the connections while the flag still exists.
    struct CloseAfter {
        const std::array<QObject *, 5> &modules;
        std::vector<QMetaObject::Connection> watched;
        ~CloseAfter()
        {
            for (const QMetaObject::Connection &c : watched)
                QObject::disconnect(c);
            for (QObject *m : modules)
                CloseDataModuleTables(m);
        }
    } closeAfter{modules, {}};
    for (QObject *m : modules) {
        if (!m)
            continue;
        for (db::TTable *t : m->findChildren<db::TTable *>())
            closeAfter.watched.push_back(QObject::connect(t, &db::TDataSet::recordWritten, [&written] { written = true; }));
    }
    for (QObject *m : modules)
        OpenDataModuleTables(m, TableOpenFailure::Raise);
    if (InpFrm)
        InpFrm->ShowModal();
    return written;
}

bool SlipCorrection(SlipEntryTab tab, double did)
{
    return SlipCorrection(slipEntryTabNo(tab), did);
}

} // namespace zev
