#pragma once
// The long-lived objects slip entry needs, created in their start-up order over the data
// folder of the alias "ZEV": for the tests, their second process and the bench.
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/UPasDlg.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/UPrtDlg.h"
#include "slips/UInpFrm.h"
#include "slips/USelInp.h"
#include "slips/UTTrDlg.h"
#include "slips/UTnkDlg.h"
#include "slips/UUmeDlg.h"

#include <memory>
#include <vector>

namespace zev::test {

// The long-lived objects slip entry needs, in their start-up order, over a data folder.
class SlipEntryObjects {
public:
    SlipEntryObjects() : SlipEntryObjects(nullptr) {}
    // Beside a menu the test made already: the objects then live as long as that menu.
    explicit SlipEntryObjects(TMenFrm *existingMenu)
    {
        if (!existingMenu) {
            menu = std::make_unique<TMenFrm>();
            existingMenu = menu.get();
        }
        TMenFrm *owner = existingMenu;
        new TPasDlg(owner);
        new TDatUri(owner);
        new TSelInp(owner);
        new TDatSir(owner);
        new TDatSsn(owner);
        new TDatJty(owner);
        new TInpFrm(owner);
        new TDatAte(owner);
        new TTnkDlg(owner);
        new TUmeDlg(owner);
        new TPrtDlg(owner);
        new TTTrDlg(owner);
    }
    ~SlipEntryObjects() { closeTables(); }
    // What the menu does before it shows slip entry.
    void openTables()
    {
        for (QObject *m : modules())
            OpenDataModuleTables(m, TableOpenFailure::Raise);
    }
    void closeTables()
    {
        for (QObject *m : modules())
            CloseDataModuleTables(m);
    }
    static std::vector<QObject *> modules() { return {DatJty, DatUri, DatSir, DatSsn, DatAte}; }

    std::unique_ptr<TMenFrm> menu;
};

// Lets the next modal run of slip entry note whether it shows the sales tab and the id of the
// slip header it shows, then close again (what the correction jump is looked at by).
inline void noteShownSlip(ui::testing::ScriptedUi &ui, bool &onSales, double &did)
{
    ui.onModal(QStringLiteral("InpFrm"), [&onSales, &did](ui::TForm &f) {
        auto &inp = dynamic_cast<TInpFrm &>(f);
        onSales = inp.PageControl1->ActivePage() == inp.InpUri;
        did = UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat();
        inp.SpeedButton13Click(&inp);
    });
}

} // namespace zev::test
