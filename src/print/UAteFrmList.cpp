// The address-label screen: the shipment list of the period's selected slips, built into
// this workstation's courier job table, one record per slip line.
#include "print/UAteFrm.h"

#include "core/data/UDatAte.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/Messages.h"
#include "platform/sys/DateTime.h"
#include "print/JobRecord.h"
#include "print/UOkrIch.h"

using namespace zev;
using job::put;
using job::text;

namespace {

// The carrier's name as the list shows it: the text after its last ":".
QString listedCarrier(const QString &name)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace

void TAteFrm::SpeedButton11Click()
{
    if (!SalesSlipSource())
        return;
    if (!SwitchSelectionOn(ate::shipmentListFilter(Choice())))
        return;
    if (!buildShipmentList())
        return;
    OkrIch->ShowModal();
    SwitchSelectionOff();
}

bool TAteFrm::buildShipmentList()
{
    db::TTable *slips = UAteFrm::HTable;
    db::TTable *lines = DatAte->TUDM;
    db::TTable *list = DatAte->TOKR;
    const QString slipNoField =
        IniGT1->ReadString(UAteFrm::FormSection, QStringLiteral("送状No."), QStringLiteral("FS2"));
    if (list->State() == db::dsEdit || list->State() == db::dsInsert)
        list->Cancel();
    list->First();
    while (!list->IsEmpty())
        list->Delete();
    int packages = 0;
    for (slips->First(); !slips->Eof(); slips->Next()) {
        list->Append();
        put(list, "ONAM", text(slips, "TNA"));
        put(list, "UNAM", text(slips, "NNA"));
        const int carrier = slips->FieldByName(QStringLiteral("TKN"))->AsInteger();
        put(list, "UBUS", carrier >= 0 && carrier <= 2 ? listedCarrier(carrierName(carrier)) : QStringLiteral("その他"));
        packages += slips->FieldByName(QStringLiteral("KGT"))->AsInteger();
        for (lines->First(); !lines->Eof(); lines->Next()) {
            put(list, "QTY", lines->FieldByName(QStringLiteral("HKO"))->AsInteger());
            put(list, "IR1", text(slips, "DNO"));
            put(list, "HN1", text(lines, "NAM"));
            put(list, "HN2", text(lines, "KIK"));
            put(list, "UTAN", lines->FieldByName(slipNoField)->AsString());
            list->Append();
        }
    }
    // The record appended after a slip's last line holds nothing and is dropped here.
    list->CheckBrowseMode();
    const TDateTime from = DateTimePicker1->Date();
    const TDateTime to = DateTimePicker2->Date();
    for (list->First(); !list->Eof(); list->Next()) {
        list->Edit();
        put(list, "OFD", from);
        put(list, "OTD", to);
        put(list, "CAS", packages);
        list->Post();
    }
    return true;
}
