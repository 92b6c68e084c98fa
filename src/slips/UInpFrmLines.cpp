// Blank lines and slips left without lines; the line work of the grid comes with its own
// sources (the members below marked as such keep their place until then).
#include "slips/UInpFrm.h"

#include "core/data/UDatJty.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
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
    while (!MTable->IsEmpty() && blankLine()) {
        if (!quietly([] { MTable->Delete(); }))
            break;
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

// Order-line numbering comes with the line work.
void TInpFrm::MTableBeforeInsert() {}
void TInpFrm::MTableNewRecord() {}

// Filled by the line, printing, order take-over and header-handler work.
void TInpFrm::SaiKeisan() {}
void TInpFrm::DGKCalc() {}
void TInpFrm::DBGrid1ColExit(QObject *) {}
void TInpFrm::ReplaceJTY() {}
void TInpFrm::ReplaceSHN() {}
void TInpFrm::JZKQCalc() {}
void TInpFrm::JZKQCalc2() {}
void TInpFrm::JRZKQCalc() {}
void TInpFrm::JRZKQCalc2() {}
void TInpFrm::SerialLastWrite() {}
void TInpFrm::DBEdit79Exit(QObject *) {}
void TInpFrm::MRep() {}
void TInpFrm::HeapDisp() {}
void TInpFrm::SpeedButton45Click(QObject *) {}
void TInpFrm::Action3Execute(QObject *) {}
