// Blank lines and slips left without lines; the line work of the grid comes with its own
// sources (the members below marked as such keep their place until then).
#include "slips/UInpFrm.h"

#include "core/data/UDatJty.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "slips/SlipFormHelpers.h"

using namespace zev;
using namespace UInpFrm;

namespace {

bool blankLine()
{
    for (const char *f : {"HCD", "NAM", "KIK"})
        if (!MTable->FieldByName(QString::fromLatin1(f))->AsString().isEmpty())
            return false;
    return true;
}

// A step whose failure leaves the slip as far as it got.
constexpr auto quietly = [](auto &&f) { return zev::slips::skipOnFailure(f); };

} // namespace

void TInpFrm::UDMGYODelete()
{
    if (!SlipHasLines())
        return;
    quietly([] { MTable->Last(); });
    const bool numbered = ActiveTab() == 0
                          && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) == 1;
    while (!MTable->IsEmpty() && blankLine()) {
        // A removed blank order line gives its number back when it held the newest one.
        const QString number = numbered ? MTable->FieldByName(QStringLiteral("MJN"))->AsString() : QString();
        if (!quietly([] { MTable->Delete(); }))
            break;
        quietly([&] { stepOrderLineNumberBack(number); });
        quietly([] { MTable->Last(); });
    }
}

void TInpFrm::UDMGDelete()
{
    if (!HTable || !HTable->Active())
        return;
    UDMGYODelete();
    if (SlipHasLines() || HTable->IsEmpty())
        return;
    // Only the slip shown here or one this window made: another workstation's new slip is
    // that one's to fill.
    if (!HTable->HoldsCurrentRecord() && !showingNewSlip())
        return;
    if (ActiveTab() == 2) {
        // The order this purchase was made from may make another one.
        const QString hno = HTable->FieldByName(QStringLiteral("HNO"))->AsString();
        if (!hno.isEmpty())
            quietly([&] {
                if (DatJty->TJDH->Locate(QStringLiteral("HNO"), hno)) {
                    DatJty->TJDH->Edit();
                    DatJty->TJDH->FieldByName(QStringLiteral("HTS"))->SetAsInteger(0);
                    DatJty->TJDH->Post();
                }
            });
    }
    if (quietly([] { HTable->Delete(); }))
        forgetSlipCounts();
}

