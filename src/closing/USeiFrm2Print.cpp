// Page 1's open-item invoices and the slip-correction jump; the prints of the other pages
// go through printWith.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/SequenceNumbers.h"
#include "platform/db/UTable.h"
#include "platform/ui/UCheckBox.h"
#include "print/PrintCall.h"
#include "slips/SlipCorrection.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::closing::sei2;

namespace {

// The counter of open-item invoice numbers in "ZevSeqNo.DB".
const QString kInvoiceNumberKey = QStringLiteral("消込請求No.");

} // namespace

void TSeiFrm2::printWith(db::TTable *dataSet, const char *layoutField)
{
    Q_UNUSED(dataSet); // the layout names it; the caller has opened and placed it
    if (!TJSA->Active())
        TJSA->Open();
    TJSA->First();
    printLayout(TJSA->FieldByName(QString::fromLatin1(layoutField))->AsInteger(), PrintModeDialog);
}

void TSeiFrm2::SpeedButton6Click()
{
    if (!TJSA->Active())
        TJSA->Open();
    TJSA->First();
    if (!TSTK->Active())
        TSTK->Open();
    // The billing head of the lines, whichever page the window opened on.
    if (TTOKL->MasterSource() != SNkSk || !TTOKL->Active()) {
        TTOKL->Close();
        TTOKL->SetMasterSource(SNkSk);
        TTOKL->SetMasterFields(QStringLiteral("STCD"));
        TTOKL->Open();
    }
    const int layout = TJSA->FieldByName(QStringLiteral("Yobi17FN"))->AsInteger();
    if (!CheckBox1->Checked()) {
        // One invoice: it carries the number shown and draws none, so printing again repeats it.
        printLayout(layout, PrintModeDialog);
        return;
    }
    // A run: every invoice draws its number before it prints, so no two invoices of any
    // workstation share one; the typed start number is the lowest the first may take.
    const double typed = num(TSSL, "SNO");
    qint64 number = nextDocumentNumber(kInvoiceNumberKey, qint64(typed));
    setConditions({{"SNO", double(number)}});
    if (printLayout(layout, PrintModeDialog) == PrintResultCancelled) {
        setConditions({{"SNO", typed}}); // the drawn number stays a gap
        return;
    }
    for (TSTK->Next(); !TSTK->Eof(); TSTK->Next()) {
        TokFilter();
        SHZanCalc();
        GokSumCalc();
        number = nextDocumentNumber(kInvoiceNumberKey, number + 1);
        setConditions({{"SNO", double(number)}});
        printLayout(layout, PrintModeSilent); // the run goes on whatever the result
    }
    setConditions({{"SNO", double(number + 1)}});
}

void TSeiFrm2::SpeedButton18Click()
{
    if (!TNkSk->Active() || TNkSk->IsEmpty())
        return;
    SlipCorrection(SlipEntryTab::Sales, num(TNkSk, "DID"));
}
