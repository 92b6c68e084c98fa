#pragma once
// The steps a user takes in slip entry's header and line grid, as key presses and cell exits:
// for the slip tests and for programs that enter slips as a workstation does.
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/testing/KeyInput.h"
#include "slips/UInpFrm.h"

#include <QTest>

namespace zev::test::slipSteps {

// The customer typed into the code edit and taken over.
inline void chooseCustomer(TInpFrm &f, const QString &code)
{
    UInpFrm::HTable->Edit();
    UInpFrm::HTable->FieldByName("TCD")->SetAsString(code);
    f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
    f.activateWindow();
    (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
}

inline int column(const char *field) { return UInpFrm::CurGrid->FindColumn(QString::fromLatin1(field))->Index(); }

// A new line: the code and the quantity typed into their cells, each left with Enter.
inline void enterLine(const QString &code, const QString &qty)
{
    ui::TDBGrid &grid = *UInpFrm::CurGrid;
    if (UInpFrm::MTable->IsEmpty())
        ui::testing::pressKey(&grid, Qt::Key_Down); // an empty grid opens its first row
    else {
        UInpFrm::MTable->Last();
        ui::testing::pressKey(&grid, Qt::Key_Down);
    }
    ui::testing::typeIntoGridCell(grid, column("HCD"), code);
    ui::testing::typeIntoGridCell(grid, column("QTY"), qty);
}

} // namespace zev::test::slipSteps
