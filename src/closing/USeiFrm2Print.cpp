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

// Open-item invoices are numbered on with every other invoice of the firm: the invoices'
// counter in "ZevSeqNo.DB".
const QString kInvoiceNumberKey = QStringLiteral("請求書No.");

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
    const double typed = num(TSSL, "SNO");
    if (!CheckBox1->Checked() && typed != 0) {
        // One invoice with a number shown: it carries it and draws none, so printing again
        // repeats it.
        printLayout(layout, PrintModeDialog);
        return;
    }
    // Every other invoice draws its number before it prints, so no two invoices of any
    // workstation share one; the typed start number is the lowest the first may take.
    qint64 number = nextDocumentNumber(kInvoiceNumberKey, qint64(typed));
    setConditions({{"SNO", double(number)}});
    if (printLayout(layout, PrintModeDialog) == PrintResultCancelled) {
        setConditions({{"SNO", typed}}); // the drawn number stays a gap
        return;
    }
    if (!CheckBox1->Checked())
        return; // one invoice: its number stays shown, and printing again repeats it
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
