/*
 * Maps a tab number to the header table, line table and their two sources in one data module; a
 * number outside 0 to 2 gets the production set.
 */
#include "slips/SlipTabTables.h"

#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"

using namespace zev;

SlipTabTables slipTabTables(int tab)
{
    switch (tab) {
    case 0: return {DatJty->TJDH, DatJty->TJDM, DatJty->SJDH, DatJty->SJDM};
    case 1: return {DatUri->TUDH, DatUri->TUDM, DatUri->SUDH, DatUri->SUDM};
    case 2: return {DatSir->TSDH, DatSir->TSDM, DatSir->SSDH, DatSir->SSDM};
    default: return {DatSsn->TSSH, DatSsn->TSSM, DatSsn->SSSH, DatSsn->SSSM};
    }
}
