// Page 1's open-item invoices and the slip-correction jump; the prints of the other pages
// go through printWith.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "platform/db/UTable.h"
#include "platform/ui/UCheckBox.h"
#include "print/PrintCall.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::closing::sei2;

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
    const int layout = TJSA->FieldByName(QStringLiteral("Yobi17FN"))->AsInteger();
    if (printLayout(layout, PrintModeDialog) == PrintResultCancelled || !CheckBox1->Checked())
        return;
    setConditions({{"SNO", num(TSSL, "SNO") + 1}});
    for (TSTK->Next(); !TSTK->Eof(); TSTK->Next()) {
        TokFilter();
        SHZanCalc();
        GokSumCalc();
        printLayout(layout, PrintModeSilent);
        setConditions({{"SNO", num(TSSL, "SNO") + 1}});
    }
}

void TSeiFrm2::SpeedButton18Click() {}
